// Reads ZIP archives (local headers, central directory, end record; stored
// and deflated entries; the traditional PKWARE encryption with the empty
// password) and extracts their entries into a folder.
//
// Entry names are made safe before anyone sees them: drive prefixes, leading
// separators and everything up to the last ".." component are removed, so
// an entry can only land below the root folder. Extraction writes to a
// temporary file beside the target and renames it into place only after the
// data's size and CRC-32 have been checked; a failed extraction leaves no
// file behind and an existing target untouched.
//
// A ZipReader (and an HZIP) is used by one thread at a time.
#ifndef PLATFORM_SYSAPI_ZIP_READER_H_
#define PLATFORM_SYSAPI_ZIP_READER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysapi/files.h"

namespace zip {

// Result codes.
using ZRESULT = uint32_t;
constexpr ZRESULT kZipOk = 0;
constexpr ZRESULT kZipNoFile = 0x200;      // File missing or not creatable.
constexpr ZRESULT kZipWrite = 0x400;       // Write failed.
constexpr ZRESULT kZipCorrupt = 0x700;     // Corrupt archive or header.
constexpr ZRESULT kZipRead = 0x800;        // Read failed.
constexpr ZRESULT kZipPassword = 0x1000;   // Wrong password (encrypted entry).
constexpr ZRESULT kZipArgs = 0x10000;      // Bad arguments.
constexpr ZRESULT kZipNotUnzip = 0x80000;  // Not an archive opened for unzipping.
constexpr ZRESULT kZipFlate = 0x05000000;  // Decompression failed or data do not match.

// Windows file attributes of an entry.
constexpr uint32_t kZipAttrReadOnly = 0x1;
constexpr uint32_t kZipAttrHidden = 0x2;
constexpr uint32_t kZipAttrSystem = 0x4;
constexpr uint32_t kZipAttrDirectory = 0x10;
constexpr uint32_t kZipAttrArchive = 0x20;

constexpr int kZipNameLength = 260;

// Entries larger than this (uncompressed) are refused with kZipCorrupt.
constexpr uint32_t kDefaultMaxEntrySize = 1u << 30;

struct ZipEntry {
  int32_t index = -1;                 // Entry number; the count for index -1.
  wchar_t name[kZipNameLength] = {};  // Sanitised relative name, zero-terminated.
  uint32_t attributes = 0;
  uint64_t access_time = 0;    // FILETIME (100 ns since 1601), UTC.
  uint64_t creation_time = 0;  // FILETIME, UTC.
  uint64_t write_time = 0;     // FILETIME, UTC.
  int32_t compressed_size = 0;
  int32_t uncompressed_size = 0;
};

class ZipReader {
 public:
  // Opens the archive at |path| (native path; "\" also separates). Null when
  // the file cannot be opened or holds no valid end record. The root folder
  // starts as the current folder.
  static std::unique_ptr<ZipReader> Open(std::wstring_view path);
  // Opens an archive held in memory; the bytes are copied, so |data| may go
  // away afterwards. Null for no bytes or no valid end record. Everything
  // else (entries, extraction, root folder) works as for a file.
  static std::unique_ptr<ZipReader> OpenFromMemory(const void* data, size_t size);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  int entry_count() const { return entry_count_; }

  // At most 259 characters; a "/" is appended unless it ends in a separator.
  // kZipArgs when too long.
  ZRESULT SetRootFolder(std::wstring_view folder);
  // Index -1 gives the entry count in |entry->index|. |*entry| is filled
  // only on success.
  ZRESULT GetEntry(int index, ZipEntry* entry);
  // Writes entry |index| as |name|: below the root folder, or at |name|
  // itself when it is absolute (starts with a separator or "X:"). Missing
  // folders are created. Directory entries create their folder.
  ZRESULT Extract(int index, std::wstring_view name);
  // Writes every entry under its sanitised name (GetEntry's) below the root
  // folder: all written to temporary files first, flushed to disk in one
  // pass, then put in place (each folder flushed once); up to four entries
  // are written, and flushed, at a time. Unless every entry
  // was written and flushed, no file lands (folders made for them stay):
  // each temporary file is removed and every existing target stays as it
  // was. The first error is returned.
  ZRESULT ExtractAll();
  // Decodes entry |index| into |*data| (replaced only on success).
  ZRESULT ExtractToMemory(int index, std::string* data);

  void set_max_entry_size(uint32_t bytes) { max_entry_size_ = bytes; }

 private:
  struct Central;
  ZipReader() = default;

  // Finds the end record and the central directory; false when invalid.
  bool ReadDirectory();
  bool ReadAt(uint64_t offset, void* buf, size_t len) const;
  ZRESULT ReadCentral(int index, Central* central);
  ZRESULT Decode(const Central& central,
                 const std::function<bool(const char*, size_t)>& sink) const;
  struct EntryJob;
  // The records and the target of entry |index| (|name| as Extract takes
  // it); makes the folders, and a folder entry's own folder.
  ZRESULT PrepareEntry(int index, std::wstring_view name, EntryJob* job);
  // Decodes a prepared entry into a temporary file beside its target,
  // left in the job without being committed. Reads only what the archive
  // holds, so entries may be written on several threads at once.
  ZRESULT WriteEntry(EntryJob* job) const;

  int fd_ = -1;
  bool in_memory_ = false;
  std::string memory_;  // The archive's bytes when opened from memory.
  uint64_t file_size_ = 0;
  int64_t shift_ = 0;  // Bytes of a stub in front of the archive.
  uint64_t central_start_ = 0;
  uint64_t central_end_ = 0;
  int entry_count_ = 0;
  std::vector<uint64_t> central_offsets_;  // Offsets of the headers visited so far.
  int cached_index_ = -1;
  std::unique_ptr<ZipEntry> cached_entry_;
  std::string root_;  // Native, ends in "/".
  uint32_t max_entry_size_ = kDefaultMaxEntrySize;
};

// The handle interface over ZipReader.
struct ZipHandle;
using HZIP = ZipHandle*;

HZIP OpenZip(const wchar_t* path);
ZRESULT SetUnzipBaseDir(HZIP zip, const wchar_t* folder);
ZRESULT GetZipItem(HZIP zip, int index, ZipEntry* entry);
ZRESULT UnzipItem(HZIP zip, int index, const wchar_t* name);
// Closes the archive and frees the handle.
ZRESULT CloseZip(HZIP zip);

}  // namespace zip

#endif  // PLATFORM_SYSAPI_ZIP_READER_H_

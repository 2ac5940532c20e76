#ifndef APP_STORE_CACHE_FILE_H_
#define APP_STORE_CACHE_FILE_H_

// The market store's file layer: the cache-file container (a 12-byte head: the payload's
// length as a little-endian uint32, the mark "VC32", the payload's CRC-32; then that many
// bytes of TBC data; files of the earlier form have an 8-byte little-endian length and no
// CRC, they are read and rewritten in the current form), whole-file reads,
// crash-safe writes (temporary file, flush, rename over the target), the
// capped gzip reader for downloads and the EPS text of a finance record.
//
// Paths are wide native paths in which "\" also separates. Every function
// is safe on any thread; concurrent writers of one path must be serialised
// by the caller (the store's per-market lock does that).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"

namespace data_center {

struct CWRecord;

bool FileExists(const std::wstring& path);
// Removes the file; true when it is gone afterwards.
bool RemoveFile(const std::wstring& path);

// The payload of a cache file. False (payload unchanged) when the file is
// missing (logged at info level), shorter than its head, shorter than head +
// length, or when the payload's CRC-32 does not match; bytes after the payload
// are ignored. |*reason| (may be null) then says why in a few words. A file of the
// earlier form (no CRC) is rewritten in the current form after it was read.
bool ReadFileData(const std::wstring& path,
                  std::vector<char>* payload,
                  std::string* reason = nullptr);
// The whole file; false on a missing file (logged) or a short read.
bool ReadWholeFile(const std::wstring& path, std::vector<char>* bytes);

// Writes |size| bytes as a cache file: the head with length and CRC-32, then the bytes;
// no bytes give a 0-byte file without header. The bytes go to a temporary
// file in the same folder that is flushed to disk and renamed over the
// target, so a failure leaves the previous file whole. False on failure.
[[nodiscard]] bool WriteCacheFile(const std::wstring& path, const char* data, size_t size);
// Makes the cache and raw file writes of this thread all-or-nothing: while it is open
// every write goes whole and flushed to a staging name beside its target; Commit() renames
// them all into place, and a batch destroyed without Commit() removes them, leaving every
// target as it was. A batch opened inside another one joins the outer one.
class StagedCacheWrites {
 public:
  StagedCacheWrites();
  ~StagedCacheWrites();
  StagedCacheWrites(const StagedCacheWrites&) = delete;
  StagedCacheWrites& operator=(const StagedCacheWrites&) = delete;
  // Puts every staged file in place; false when a rename failed.
  [[nodiscard]] bool Commit();

 private:
  std::vector<std::pair<std::string, std::string>> staged_;  // staging file, target
  bool active_ = false;
};

// The same for raw bytes without a header.
[[nodiscard]] bool WriteRawFile(const std::wstring& path, const char* data, size_t size);
// An imported file (the bytes of a download, kept as they came): written as WriteRawFile
// does, with the MD5 of its bytes beside it in "<path>.md5" (32 hexadecimal digits), which
// CheckImportedBytes compares at every load.
[[nodiscard]] bool WriteImportedFile(const std::wstring& path, const char* data, size_t size);
// The load check of an imported file's bytes: false with |*reason| for no bytes at all ("a
// listed file that is empty") and for bytes whose MD5 differs from the one written beside
// them (a cut or changed file). A file without an MD5 beside it (written before there were
// any) passes on its bytes alone.
bool CheckImportedBytes(const std::wstring& path,
                        const char* data,
                        size_t size,
                        std::string* reason);
// Copies |from| over |to| the same crash-safe way. False on failure.
[[nodiscard]] bool CopyFileOver(const std::wstring& from, const std::wstring& to);
// Creates the folder and every missing parent; true when it exists after.
bool MakeDirs(const std::wstring& folder);

// Removes the temporary files that writes killed half-way left in |folder| (names
// "<file>.tmp.<pid>.<n>" of a process that no longer runs). Returns how many were removed.
int RemoveStaleTempFiles(const std::wstring& folder);

// The md5 list of the downloads (section = download name, key "md5") that a rejection
// clears; set by the store's Init. Empty: rejections clear nothing.
void SetDownloadMd5File(const std::wstring& path);
// The download a store file comes from: "SecurityInfo.dat.gz" for a market's code list,
// base information and finance table, "harbor_right_factor.dat.gz" for the ex-rights
// factors, the four money-flow downloads for their tables, "<name>.gz" for the rest.
std::wstring DownloadOfStoreFile(const std::wstring& path);
// Refuses a store file that exists but cannot be used: logs its path and |reason|, removes
// it (and the MD5 beside it) and clears the md5 of the download it comes from, so that the
// next check of the data files fetches that download again.
void RejectStoreFile(const std::wstring& path, const std::string& reason);
// True when |path| was refused by RejectStoreFile in this run and not written since: a file
// that several loaders share (both markets read the share-change files) is then missing
// because it was bad, not because there is nothing to load.
bool RejectedInThisRun(const std::wstring& path);

// Default cap of a decompressed download (bytes).
inline constexpr size_t kMaxGunzipSize = size_t{256} << 20;
// Decompresses a gzip stream (several members are concatenated) read in
// blocks of 4096 bytes. False when the data are not gzip, are cut short or
// would decompress to more than |max_size| bytes; |*out| is replaced only
// on success.
bool GunzipBytes(const char* data, size_t size, size_t max_size, std::vector<char>* out);
bool GunzipFile(const std::wstring& path, size_t max_size, std::vector<char>* out);

// Encodes the fields of a file record (no surrounding struct head) with the
// stream's scale at 255 ("none").
template <typename FileRecord>
std::string EncodeFileRecord(const FileRecord& record) {
  qnet::TbcOutputStream os;
  qnet::TbcOutputStream::PrecisionScope scope(os, -1);
  record.WriteTo(os);
  return os.ToString();
}

// Decodes a file record from a cache file's payload; false with the codec's
// text in |*error| when decoding fails.
template <typename FileRecord>
bool DecodeFileRecord(const std::vector<char>& payload, FileRecord* record, std::string* error) {
  return qnet::TbcDecodeRecord(payload.data(), payload.size(), record, error);
}

// The EPS text of a finance record (GBK): empty when |total shares| is below
// 0.000001; else "%.2f" of the earnings per share followed by the circled
// digit 1-4 for a report period of 3, 6, 9 or 12 (its low 32 bits).
std::string MakeEpsText(const CWRecord& record);

namespace internal {
// Test hook: makes the |n|-th file write from now on fail (1 = the next);
// 0 switches the fault off. Counts every write, flush and rename step.
void SetWriteFaultForTesting(int n);
}  // namespace internal

}  // namespace data_center

#endif  // APP_STORE_CACHE_FILE_H_

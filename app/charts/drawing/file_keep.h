// CFileKeep: the drawing file keeper. A drawing file is UTF-16 little-endian
// text as a Windows Unicode text stream writes it: the byte-order mark
// FF FE, then fields each ended by U+001E with no other separators; a line
// feed inside a field is stored as carriage return plus line feed and read
// back as a line feed.
//
// Writing collects the fields in memory; Close stores them with one atomic
// replacement (temporary file beside the target, flushed to disk, renamed
// over it), so a crash or a full disk leaves the old file or the new one,
// never a part. When the store fails the content is kept (TakeUnsaved) so
// the caller can retry it. Reading takes the whole file (at most
// kMaxFileBytes) into memory.
//
// UI thread only (one keeper per draw manager).
#ifndef APP_CHARTS_DRAWING_FILE_KEEP_H_
#define APP_CHARTS_DRAWING_FILE_KEEP_H_

#include <functional>
#include <string>
#include <string_view>

#include "app/charts/drawing/data_keep.h"

class CFileKeep : public IDataKeep {
 public:
  // Stores |bytes| as the file |path| (a native path); false on failure
  // with the old file unchanged.
  using Committer = std::function<bool(const std::string& path, std::string_view bytes)>;

  // Larger files are not read: no drawing comes near this size.
  static constexpr size_t kMaxFileBytes = 64u << 20;

  CFileKeep();
  ~CFileKeep() override;
  CFileKeep(const CFileKeep&) = delete;
  CFileKeep& operator=(const CFileKeep&) = delete;

  // Both close what is open first. OpenWrite always succeeds (the file is
  // stored by Close); OpenRead fails when the file is missing, unreadable or
  // larger than kMaxFileBytes.
  bool OpenWrite(const std::wstring& path, const std::wstring& code, int period) override;
  bool OpenRead(const std::wstring& path, const std::wstring& code, int period) override;
  // Reads the encoded content of a drawing file given as bytes (a drawing
  // kept after a failed save), as OpenRead reads a file.
  bool OpenReadBytes(std::string_view bytes);
  // After writing: stores the file; false when that failed, the encoded
  // content then waits in TakeUnsaved. After reading: true.
  bool Close() override;
  FieldRead ReadField(std::wstring* field, size_t capacity) override;
  bool WriteField(std::wstring_view text) override;

  // The content of the last failed store (empty when none), handed over.
  std::string TakeUnsaved();
  // Stores |bytes| as |path| through the committer.
  bool Commit(const std::string& path, std::string_view bytes);
  // Replaces the store step (tests and benchmarks); null puts back
  // CommitAtomically.
  void set_committer(Committer committer);

  // The default store step: creates the folder when it is missing, then
  // replaces the file atomically with a flush to disk before the rename.
  static bool CommitAtomically(const std::string& path, std::string_view bytes);

  // The native path of a drawing path (sysapi::NativePath).
  static std::string ToNativePath(const std::wstring& path);

  // The file content of a field list: the byte-order mark, then the UTF-16LE
  // text. |text| already holds the separators.
  static std::string EncodeFileText(std::wstring_view text);
  // The text of a file's content: the byte-order mark dropped (a file
  // without one is read as UTF-16LE as well), carriage return plus line feed
  // read as a line feed.
  static std::wstring DecodeFileText(std::string_view bytes);

 private:
  enum class Mode { kClosed, kReading, kWriting };

  Mode mode_ = Mode::kClosed;
  std::string path_;  // Native path being written.
  std::wstring out_;  // Fields written so far, separators included.
  std::wstring in_;   // Decoded text being read.
  size_t in_pos_ = 0;
  std::string unsaved_;
  Committer committer_;
};

#endif  // APP_CHARTS_DRAWING_FILE_KEEP_H_

// Whole-file reads and crash-safe file replacement.
//
// Paths are native paths (UTF-8, "/" separates; NativePath() in paths.h
// makes one from a wide path). A replacement goes to a temporary file beside
// the target that is flushed to disk and then renamed over the target, so a
// reader sees the old content or the new one, never a part; after a failure
// the old file is whole and the temporary file is gone. Reads and writes
// are repeated after EINTR and short transfers.
//
// Every function is safe on any thread; concurrent writers of one path end
// with one of their contents. After a false result errno says why.
#ifndef PLATFORM_SYSAPI_FILES_H_
#define PLATFORM_SYSAPI_FILES_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sysapi {

// Reads the whole file at |path|. True with |*data| replaced (empty for an
// empty file); false with |*data| unchanged when the file cannot be opened
// or a read fails. |*missing| (may be null) is set to whether the file or a
// folder of its path does not exist.
[[nodiscard]] bool ReadFileToString(const std::string& path,
                                    std::string* data,
                                    bool* missing = nullptr);
[[nodiscard]] bool ReadFileToString(const std::string& path,
                                    std::vector<char>* data,
                                    bool* missing = nullptr);

// The steps of a replacement, in their order.
enum class FileWriteStep { kCreate, kWrite, kSync, kRename };

struct AtomicWriteOptions {
  // The new file's mode; < 0 keeps the mode of the file it replaces (a new
  // file gets 0666 less the umask).
  int mode = -1;
  // False: an existing target is kept as it is and the call still succeeds,
  // so the first of several creators wins (the link takes the rename's step).
  bool replace = true;
  // The temporary file is |path| + temp_suffix when set (a file left under
  // that name is replaced), else a name of its own beside the target.
  std::string temp_suffix;
  // Test hook for count-based fault tests: asked before each step (once per
  // Append for kWrite); true makes that step fail with errno EIO.
  std::function<bool(FileWriteStep)> fail_step;
};

// Replaces |path| with |data|. False on any failure, the target unchanged.
[[nodiscard]] bool WriteFileAtomically(const std::string& path,
                                       std::string_view data,
                                       const AtomicWriteOptions& options = {});

// The same for content produced piece by piece: Open(), then Append() or
// positional writes through fd(), then Commit(). A writer destroyed or
// abandoned before Commit() removes its temporary file. One thread uses a
// writer at a time; positional writes through fd() may come from several.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path, AtomicWriteOptions options = {});
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file. False when it cannot be made.
  [[nodiscard]] bool Open();
  // The temporary file's descriptor while open, else -1. Owned by the writer.
  int fd() const { return fd_; }
  // Writes |data| at the file's current end. False on a failed write; the
  // writer is then abandoned.
  [[nodiscard]] bool Append(std::string_view data);
  // Flushes the file to disk and puts it in place of the target, then
  // flushes the folder (a failure of that last flush is not reported: the
  // new content is in place). False on failure, the target unchanged.
  [[nodiscard]] bool Commit();
  // Removes the temporary file; the target is left as it was.
  void Abandon();

  // The steps of Commit for many files at once (an extraction of many
  // entries): Finish after the last write starts the file's way to disk and
  // closes it; Flush, once every file is finished, waits until it is on
  // disk; Place then puts it in place of the target without flushing the
  // folder, which the caller does once per folder (FlushFolder). Each is
  // false on failure, the writer then abandoned, the target unchanged.
  [[nodiscard]] bool Finish();
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool Place();

  const std::string& path() const { return path_; }

 private:
  bool Failing(FileWriteStep step) const;

  const std::string path_;
  const AtomicWriteOptions options_;
  std::string temp_;
  int fd_ = -1;
};

// Flushes the entries of |folder| to disk (best effort).
void FlushFolder(const std::string& folder);

// The folder part of |path| ("." for a bare name).
std::string FolderOfPath(const std::string& path);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_FILES_H_

/*
 * Reads whole files and replaces files by way of a temporary one beside the target. A writer goes
 * through Open, Append and then either Commit or the split sequence Finish, Flush, Place, which
 * lets a caller overlap the disk work of many files. Two members hold its state: fd_ is set while
 * the file is open for writing, and temp_ while a temporary file exists that must be placed or
 * removed. Failures after creation end in Abandon, with errno kept for the caller.
 */
#include "platform/sysapi/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace sysapi {
namespace {

constexpr size_t kFirstReadSize = 16384;
constexpr int kTempNameTries = 100;

// Keeps errno across the clean-up calls of a failure path.
class ErrnoKeeper {
 public:
  // Must be declared before the clean-up calls, in their scope: the destructor then restores errno
  // after close or unlink may have changed it.
  ErrnoKeeper() : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }

 private:
  int saved_;
};

// Fills a local buffer and moves it to |*data| only after the last read, so a failure leaves
// |*data| as it was.
template <typename Bytes>
bool ReadInto(const std::string& path, Bytes* data, bool* missing) {
  if (missing != nullptr)
    *missing = false;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENOTDIR counts as missing too: it means a part of the path is a file, not a folder.
    if (missing != nullptr)
      *missing = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  // The size is a hint only: files of /proc say 0, and a file may grow.
  size_t capacity = kFirstReadSize;
  struct stat st;
  // The extra byte lets the read that finds the end fit without growing: a 100-byte file gets 101,
  // reads 100, then asks for one and gets 0.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    capacity = static_cast<size_t>(st.st_size) + 1;
  Bytes out(capacity, '\0');
  size_t used = 0;
  for (;;) {
    // A full buffer would make the next read ask for zero bytes, and its 0 would pass for the end
    // of the file.
    if (used == out.size())
      out.resize(out.size() * 2);
    ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ErrnoKeeper keep;
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(used);
  *data = std::move(out);
  return true;
}

// The folder that holds |path|, "." for a bare name.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReadFileToString(const std::string& path, std::string* data, bool* missing) {
  return ReadInto(path, data, missing);
}

bool ReadFileToString(const std::string& path, std::vector<char>* data, bool* missing) {
  return ReadInto(path, data, missing);
}

bool WriteFileAtomically(const std::string& path,
                         std::string_view data,
                         const AtomicWriteOptions& options) {
  AtomicFileWriter writer(path, options);
  // Stops at the first step that fails; the writer cleans up after itself.
  return writer.Open() && writer.Append(data) && writer.Commit();
}

AtomicFileWriter::AtomicFileWriter(std::string path, AtomicWriteOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

bool AtomicFileWriter::Failing(FileWriteStep step) const {
  if (!options_.fail_step || !options_.fail_step(step))
    return false;
  errno = EIO;
  return true;
}

bool AtomicFileWriter::Open() {
  static std::atomic<unsigned> counter{0};
  // Drops a temporary file from an earlier Open, so that neither it nor its descriptor leaks.
  Abandon();
  if (Failing(FileWriteStep::kCreate))
    return false;
  int mode = options_.mode;
  if (mode < 0) {
    // Without an existing target |mode| stays negative and the umask decides.
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0)
      mode = static_cast<int>(st.st_mode & 07777);
  }
  // A known mode is set exactly after the file is made private; otherwise
  // the umask shapes 0666 as for any new file.
  const mode_t create_mode = mode >= 0 ? 0600 : 0666;
  if (!options_.temp_suffix.empty()) {
    // The leftover is unlinked so that the open creates a new file with |create_mode| instead of
    // refilling the old one.
    temp_ = path_ + options_.temp_suffix;
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, create_mode);
  } else {
    // Process id and counter make the name distinct, and O_EXCL refuses one already taken; a retry
    // uses the next count.
    for (int i = 0; i < kTempNameTries && fd_ < 0; ++i) {
      temp_ = path_ + ".tmp." + std::to_string(::getpid()) + "." +
              std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
      if (fd_ < 0 && errno != EEXIST && errno != EINTR)
        break;
    }
  }
  if (fd_ < 0) {
    // Nothing was created, so the name is forgotten; otherwise Abandon could unlink a file that
    // belongs to someone else.
    temp_.clear();
    return false;
  }
  // fchmod ignores the umask, so the mode is exact.
  if (mode >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
    ErrnoKeeper keep;
    Abandon();
    return false;
  }
  return true;
}

bool AtomicFileWriter::Append(std::string_view data) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  bool ok = !Failing(FileWriteStep::kWrite);
  while (ok && !data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so one is supplied.
      if (n == 0)
        errno = EIO;
      ok = false;
      break;
    }
    // After a short write the loop goes on with the rest.
    data.remove_prefix(static_cast<size_t>(n));
  }
  if (!ok) {
    ErrnoKeeper keep;
    Abandon();
  }
  return ok;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // Synced before the rename; otherwise a crash could leave the target's name on content that
  // never reached the disk.
  bool ok = !Failing(FileWriteStep::kSync) && ::fsync(fd_) == 0;
  if (ok) {
    ok = ::close(fd_) == 0;
    // Cleared even when close fails, since Linux has released the descriptor by then and Abandon
    // must not close it again.
    fd_ = -1;
  }
  if (ok && Failing(FileWriteStep::kRename))
    ok = false;
  if (ok && options_.replace) {
    ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
  } else if (ok) {
    // link() never replaces: an existing target stays, which is a success.
    ok = ::link(temp_.c_str(), path_.c_str()) == 0 || errno == EEXIST;
    ::unlink(temp_.c_str());
  }
  if (!ok) {
    ErrnoKeeper keep;
    Abandon();
    return false;
  }
  // The temporary name is gone; clearing it keeps the destructor from unlinking.
  temp_.clear();
  int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool AtomicFileWriter::Finish() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // Writing back starts now; Flush waits for what is still under way.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (::close(fd_) != 0) {
    fd_ = -1;
    ErrnoKeeper keep;
    Abandon();
    return false;
  }
  // temp_ stays set: a closed descriptor with a name marks a finished file, which Flush and Place
  // expect.
  fd_ = -1;
  return true;
}

bool AtomicFileWriter::Flush() {
  if (temp_.empty()) {
    errno = EBADF;
    return false;
  }
  bool ok = !Failing(FileWriteStep::kSync);
  if (ok) {
    // fsync works on the file, not the descriptor, so a new read-only one also flushes what was
    // written through the old.
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
      ErrnoKeeper keep;
      ::close(fd);
    }
  }
  if (!ok) {
    ErrnoKeeper keep;
    Abandon();
  }
  return ok;
}

bool AtomicFileWriter::Place() {
  // Refuses a file that is still open, but cannot tell whether Flush ran; the caller keeps that
  // order.
  if (temp_.empty() || fd_ >= 0) {
    errno = EBADF;
    return false;
  }
  bool ok = !Failing(FileWriteStep::kRename);
  if (ok && options_.replace) {
    ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
  } else if (ok) {
    ok = ::link(temp_.c_str(), path_.c_str()) == 0 || errno == EEXIST;
    ::unlink(temp_.c_str());
  }
  if (!ok) {
    ErrnoKeeper keep;
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void FlushFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string FolderOfPath(const std::string& path) {
  return FolderOf(path);
}

// Can be called repeatedly, and does nothing after a successful Commit or Place, as both members
// are then clear.
void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace sysapi

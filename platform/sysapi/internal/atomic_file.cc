#include "platform/sysapi/internal/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace sysapi {
namespace internal {

bool WriteFileAtomically(const std::string& path, std::string_view data, int mode) {
  static std::atomic<unsigned> counter{0};
  int keep_mode = mode;
  if (keep_mode < 0) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
      keep_mode = static_cast<int>(st.st_mode & 07777);
  }
  std::string tmp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
  int fd =
      ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keep_mode >= 0 ? 0600 : 0666);
  if (fd < 0)
    return false;
  bool ok = keep_mode < 0 || ::fchmod(fd, static_cast<mode_t>(keep_mode)) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok)
    ::unlink(tmp.c_str());
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string* data, bool* missing) {
  if (missing != nullptr)
    *missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr)
      *missing = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  *data = std::move(out);
  return true;
}

}  // namespace internal
}  // namespace sysapi

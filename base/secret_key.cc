#include "base/secret_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/log.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace miscutil {
namespace {

constexpr char kKeyFileName[] = "install.key";

bool RandomBytes(unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = getrandom(data, size, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes a fresh key to a private temporary file and links it to |path|, so
// the key file appears only complete. Losing the race to another creator is
// fine: its key is then read.
bool CreateKeyFile(const std::string& path) {
  unsigned char key[kInstallSecretKeySize];
  if (!RandomBytes(key, sizeof(key))) {
    fw::log::LogError("miscutil::LoadInstallSecretKey | getrandom failed: %s",
                      std::strerror(errno));
    return false;
  }
  sysapi::AtomicWriteOptions options;
  options.mode = 0600;
  options.replace = false;
  const bool written = sysapi::WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(key), sizeof(key)), options);
  const int write_errno = errno;
  explicit_bzero(key, sizeof(key));
  if (!written) {
    fw::log::LogError("miscutil::LoadInstallSecretKey | cannot create %s: %s", path.c_str(),
                      std::strerror(write_errno));
    return false;
  }
  return true;
}

bool ReadKeyFile(int fd, const std::string& path, std::string* key) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    fw::log::LogError("miscutil::LoadInstallSecretKey | %s is not a key file of this user",
                      path.c_str());
    return false;
  }
  if (st.st_size != static_cast<off_t>(kInstallSecretKeySize)) {
    fw::log::LogError("miscutil::LoadInstallSecretKey | %s has %lld bytes, not %d", path.c_str(),
                      static_cast<long long>(st.st_size), static_cast<int>(kInstallSecretKeySize));
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    ::fchmod(fd, 0600);
    fw::log::LogWarning("miscutil::LoadInstallSecretKey | %s was open to others; set to 0600",
                        path.c_str());
  }
  key->resize(kInstallSecretKeySize);
  size_t got = 0;
  while (got < kInstallSecretKeySize) {
    const ssize_t n = ::read(fd, key->data() + got, kInstallSecretKeySize - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      fw::log::LogError("miscutil::LoadInstallSecretKey | cannot read %s", path.c_str());
      key->clear();
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string InstallSecretKeyPath() {
  return sysapi::JoinPath(sysapi::UserDataDir(), kKeyFileName);
}

bool LoadInstallSecretKey(std::string* key) {
  key->clear();
  const std::string dir = sysapi::UserDataDir();
  if (dir.empty()) {
    // Never create the key in the working directory.
    fw::log::LogError("miscutil::LoadInstallSecretKey | no data folder named yet");
    return false;
  }
  const std::string path = sysapi::JoinPath(dir, kKeyFileName);
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (!sysapi::CreateDirectories(dir)) {
      fw::log::LogError("miscutil::LoadInstallSecretKey | cannot create folder %s", dir.c_str());
      return false;
    }
    if (!CreateKeyFile(path))
      return false;
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    fw::log::LogError("miscutil::LoadInstallSecretKey | cannot open %s: %s", path.c_str(),
                      std::strerror(errno));
    return false;
  }
  const bool ok = ReadKeyFile(fd, path, key);
  ::close(fd);
  return ok;
}

}  // namespace miscutil

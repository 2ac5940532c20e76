#include "platform/sysapi/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/sysapi/paths.h"

namespace sysapi {
namespace {

std::string_view StripNamespace(std::string_view name) {
  for (std::string_view prefix : {"Global\\", "Local\\", "Global/", "Local/"}) {
    if (name.substr(0, prefix.size()) == prefix)
      return name.substr(prefix.size());
  }
  return name;
}

std::string FileNameFor(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : StripNamespace(name)) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  // "." and ".." would name folders; an empty name still needs a file.
  if (out.empty() || out == "." || out == "..")
    out.insert(0, "%");
  return out + ".lock";
}

}  // namespace

NamedMutex::NamedMutex(std::string_view name) : name_(name) {}

NamedMutex::~NamedMutex() {
  Unlock();
}

std::string NamedMutex::LockFilePath(std::string_view name) {
  return JoinPath(RuntimeDir(), FileNameFor(name));
}

int NamedMutex::OpenLockFile() {
  int fd = ::open(LockFilePath(name_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    error_ = errno;
  return fd;
}

bool NamedMutex::TryLock() {
  if (fd_ >= 0)
    return true;
  error_ = 0;
  int fd = OpenLockFile();
  if (fd < 0)
    return false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK)
      error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool NamedMutex::LockFor(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (TryLock())
      return true;
    if (error_ != 0)
      return false;
    if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void NamedMutex::Unlock() {
  if (fd_ < 0)
    return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool NamedMutex::IsHeldElsewhere(std::string_view name) {
  int fd = ::open(LockFilePath(name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;  // Never created, so never held.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  bool held = rc != 0 && errno == EWOULDBLOCK;
  if (rc == 0)
    ::flock(fd, LOCK_UN);
  ::close(fd);
  return held;
}

}  // namespace sysapi

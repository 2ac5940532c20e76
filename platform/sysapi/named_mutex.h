// Named mutexes shared between processes, standing in for Windows named
// mutexes. Each name maps to a lock file in sysapi::RuntimeDir() that is
// locked with flock(); the kernel drops the lock when its holder exits, so a
// crashed holder never leaves a stale lock. Prefixes "Global\" and "Local\"
// are ignored (one per-user namespace), and any other character outside
// [A-Za-z0-9._-] is written as "%XX" in the file name. Lock files are never
// deleted, which keeps two processes from locking different files of one
// name.
//
// Two NamedMutex objects of one name exclude each other even in one process.
// One object is for one thread at a time; different objects may be used on
// different threads.
#ifndef PLATFORM_SYSAPI_NAMED_MUTEX_H_
#define PLATFORM_SYSAPI_NAMED_MUTEX_H_

#include <chrono>
#include <string>
#include <string_view>

namespace sysapi {

class NamedMutex {
 public:
  // |name| is UTF-8.
  explicit NamedMutex(std::string_view name);
  ~NamedMutex();  // Releases the lock when held.
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the lock without waiting. False when another holder has it or the
  // lock file cannot be opened (see error()).
  [[nodiscard]] bool TryLock();
  // Waits up to |timeout| (polling every 10 ms). A negative timeout waits
  // without limit.
  [[nodiscard]] bool LockFor(std::chrono::milliseconds timeout);
  void Unlock();
  bool held() const { return fd_ >= 0; }
  // errno of the last failure to open or lock, 0 when it was only held by
  // another holder.
  int error() const { return error_; }

  // True when some holder (any process, this one included) has the lock.
  static bool IsHeldElsewhere(std::string_view name);
  // The lock file of |name|.
  static std::string LockFilePath(std::string_view name);

 private:
  int OpenLockFile();

  const std::string name_;
  int fd_ = -1;  // Open and locked while held.
  int error_ = 0;
};

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_NAMED_MUTEX_H_

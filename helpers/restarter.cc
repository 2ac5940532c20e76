#include "helpers/restarter.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace helpers {
namespace {

int PidfdOpen(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool PidfdSignal(int fd, int sig) {
  return ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
}

// True when the process of |fd| ended within |timeout|.
bool WaitEnded(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd p = {fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (rc > 0)
      return true;
    if (rc == 0)
      return false;
    if (errno != EINTR)
      return false;
  }
}

std::string ReadExeLink(pid_t pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
  if (n <= 0)
    return std::string();
  std::string path(target, static_cast<size_t>(n));
  // A program replaced on disk while it runs.
  static const char kDeleted[] = " (deleted)";
  const size_t d = sizeof(kDeleted) - 1;
  if (path.size() > d && path.compare(path.size() - d, d, kDeleted) == 0)
    path.resize(path.size() - d);
  return path;
}

}  // namespace

pid_t ParseProcessId(const char* text) {
  if (text == nullptr)
    return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT_MAX)
      return 0;  // No process has such an id.
  }
  // A negative id would name a process group to kill(): never.
  if (negative)
    return 0;
  return static_cast<pid_t>(value);
}

std::string RestoreBlanks(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '*')
      c = ' ';
  }
  return out;
}

bool ProcessRunsExecutable(pid_t pid, const std::string& path) {
  const std::string exe = ReadExeLink(pid);
  if (exe.empty())
    return false;
  if (exe == path)
    return true;
  struct stat running {
  }, named{};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  return ::stat(link.c_str(), &running) == 0 && ::stat(path.c_str(), &named) == 0 &&
         running.st_dev == named.st_dev && running.st_ino == named.st_ino;
}

int RestarterMain(int argc, char** argv, const RestarterTimings& timings, pid_t* started) {
  if (started != nullptr)
    *started = 0;
  if (argc < 5)
    return -1;
  const pid_t pid = ParseProcessId(argv[1]);
  const std::string path = RestoreBlanks(argv[2]);
  if (pid == 0)
    return -1;

  // The pidfd holds on to the process: once it is open, the id cannot go to
  // another process before this one has ended, so the check of its
  // executable below is about the process the pidfd waits for.
  const int fd = PidfdOpen(pid);
  if (fd >= 0) {
    const bool ours = ProcessRunsExecutable(pid, path);
    if (ours && !WaitEnded(fd, timings.own_exit)) {
      // Not ended by itself: ask for the shutdown, give it time, then end it.
      PidfdSignal(fd, SIGTERM);
      if (!WaitEnded(fd, timings.after_term)) {
        std::fprintf(stderr, "Revive: process %d did not end; it is killed\n",
                     static_cast<int>(pid));
        PidfdSignal(fd, SIGKILL);
        WaitEnded(fd, timings.after_kill);
      }
    }
    ::close(fd);
  }

  std::vector<std::string> args = {path, "-proname=Revive.exe", argv[3], argv[4]};
  std::vector<char*> raw;
  for (std::string& a : args)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t child = 0;
  const int rc = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, raw.data(), environ);
  if (rc != 0) {
    std::fprintf(stderr, "Revive: cannot start %s: %s\n", path.c_str(), std::strerror(rc));
    return 0;
  }
  if (started != nullptr)
    *started = child;
  return 0;
}

}  // namespace helpers

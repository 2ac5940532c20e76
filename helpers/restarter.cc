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

// The kernel's flag of a task that has begun to exit.
constexpr unsigned long kTaskExiting = 0x00000004;

}  // namespace

bool ProcessIsEnding(pid_t pid) {
  const std::string name = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(name.c_str(), "re");
  if (f == nullptr)
    return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof(line), f) != nullptr;
  std::fclose(f);
  if (!read)
    return false;
  // "pid (comm) state ppid pgrp session tty tpgid flags ...": the command
  // name may hold blanks and parentheses, so the fields start after the
  // last ")".
  const char* p = std::strrchr(line, ')');
  if (p == nullptr)
    return false;
  char state = 0;
  int ppid = 0, pgrp = 0, session = 0, tty = 0, tpgid = 0;
  unsigned long flags = 0;
  if (std::sscanf(p + 1, " %c %d %d %d %d %d %lu", &state, &ppid, &pgrp, &session, &tty, &tpgid,
                  &flags) != 7)
    return false;
  return state == 'Z' || state == 'X' || (flags & kTaskExiting) != 0;
}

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
    if (!ours && ProcessIsEnding(pid)) {
      // A process in its exit names no executable any more, but it holds
      // its files (the program's instance lock among them) until its last
      // thread has gone. The pidfd keeps the id from being given again, so
      // this is the process we were asked about: its end is waited for (an
      // exit cannot be hurried by a signal), else the new instance would
      // find the lock still held and leave at once.
      if (!WaitEnded(fd, timings.own_exit + timings.after_term + timings.after_kill))
        std::fprintf(stderr, "Revive: process %d did not finish its exit\n", static_cast<int>(pid));
    } else if (ours && !WaitEnded(fd, timings.own_exit)) {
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
  // The program starts as from a fresh start, whatever this process got
  // from the one that started it: no blocked signals, every signal at its
  // default action, and only the standard descriptors.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  const int rc = ::posix_spawn(&child, path.c_str(), &actions, &attr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "Revive: cannot start %s: %s\n", path.c_str(), std::strerror(rc));
    return 0;
  }
  if (started != nullptr)
    *started = child;
  return 0;
}

}  // namespace helpers

#include "platform/sysapi/process.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace sysapi {
namespace {

std::string BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

int DecodeStatus(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

// Reaps |pid| when it is an ended child of ours. True when it was reaped.
bool ReapChild(pid_t pid, int* exit_code) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid) {
    if (exit_code != nullptr)
      *exit_code = DecodeStatus(status);
    return true;
  }
  return false;
}

}  // namespace

bool SpawnProcess(const std::vector<std::string>& argv,
                  const SpawnOptions& options,
                  DWORD* pid,
                  int* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error != nullptr)
      *error = EINVAL;
    return false;
  }
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.working_dir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with no blocked signals and default handlers, whatever
  // this process has set up.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  bool search = argv[0].find('/') == std::string::npos;
  int rc = search ? posix_spawnp(&child, argv[0].c_str(), &actions, &attr, args.data(), environ)
                  : posix_spawn(&child, argv[0].c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error != nullptr)
      *error = rc;
    return false;
  }
  if (options.detached) {
    std::thread([child]() {
      int status;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  if (pid != nullptr)
    *pid = static_cast<DWORD>(child);
  return true;
}

DWORD CurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

std::string ProcessExecutableName(DWORD pid) {
  std::string proc = "/proc/" + std::to_string(pid);
  char target[4096];
  ssize_t n = ::readlink((proc + "/exe").c_str(), target, sizeof(target) - 1);
  if (n > 0) {
    std::string path(target, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
    return BaseName(path);
  }
  std::ifstream cmdline(proc + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(cmdline, first, '\0');
  return BaseName(first);
}

std::vector<DWORD> FindProcessesByName(std::string_view name) {
  std::vector<DWORD> found;
  if (name.empty())
    return found;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr)
    return found;
  DWORD self = CurrentProcessId();
  while (struct dirent* e = ::readdir(dir)) {
    const char* p = e->d_name;
    if (*p == '\0' ||
        !std::all_of(p, p + std::strlen(p), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    unsigned long id = std::strtoul(p, nullptr, 10);
    if (id == 0 || id > 0x7fffffffUL || id == self)
      continue;
    if (ProcessExecutableName(static_cast<DWORD>(id)) == name)
      found.push_back(static_cast<DWORD>(id));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

bool IsProcessRunning(DWORD pid) {
  if (pid == 0 || pid > 0x7fffffffU)
    return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
    return false;
  // A zombie has ended although it still has an id.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
    return false;
  return true;
}

WaitResult WaitForProcess(DWORD pid, std::chrono::milliseconds timeout, int* exit_code) {
  if (exit_code != nullptr)
    *exit_code = -1;
  if (pid == 0 || pid > 0x7fffffffU)
    return WaitResult::kFailed;
  pid_t p = static_cast<pid_t>(pid);
  int fd = PidfdOpen(p);
  if (fd < 0) {
    if (errno == ESRCH)
      return WaitResult::kExited;
    // No pidfd support: poll the process table.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (ReapChild(p, exit_code) || !IsProcessRunning(pid))
        return WaitResult::kExited;
      if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
        return WaitResult::kTimeout;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  struct pollfd pfd = {fd, POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int rc;
  for (;;) {
    int wait_ms = -1;
    if (timeout.count() >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      wait_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
    }
    rc = ::poll(&pfd, 1, wait_ms);
    if (rc < 0 && errno == EINTR)
      continue;
    break;
  }
  ::close(fd);
  if (rc < 0)
    return WaitResult::kFailed;
  if (rc == 0)
    return WaitResult::kTimeout;
  ReapChild(p, exit_code);
  return WaitResult::kExited;
}

bool TerminateProcess(DWORD pid) {
  if (pid == 0 || pid > 0x7fffffffU)
    return false;
  return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

}  // namespace sysapi

// --- Elevated start ----------------------------------------------------------

namespace sysapi {
namespace {

class PkexecLauncher : public ElevatedLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    const char* named = std::getenv("VSKA_ELEVATED_LAUNCHER");
    std::vector<std::string> full{named && *named ? named : "pkexec"};
    full.insert(full.end(), argv.begin(), argv.end());
    SpawnOptions options;
    options.detached = true;
    return SpawnProcess(full, options, nullptr);
  }

  ElevatedRun Run(const std::vector<std::string>& argv,
                  std::chrono::milliseconds timeout) override {
    const char* named = std::getenv("VSKA_ELEVATED_LAUNCHER");
    std::vector<std::string> full{named && *named ? named : "pkexec"};
    full.insert(full.end(), argv.begin(), argv.end());
    ElevatedRun run;
    DWORD pid = 0;
    if (!SpawnProcess(full, SpawnOptions{}, &pid)) {
      run.kind = ElevatedRun::kFailed;
      return run;
    }
    int code = -1;
    switch (WaitForProcess(pid, timeout, &code)) {
      case WaitResult::kExited:
        break;
      case WaitResult::kTimeout:
      case WaitResult::kFailed: {
        // Left to run; reaped when it ends, so it leaves no zombie.
        const pid_t child = static_cast<pid_t>(pid);
        std::thread([child]() {
          int status;
          while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
          }
        }).detach();
        run.kind = ElevatedRun::kTimedOut;
        return run;
      }
    }
    // pkexec's own codes: 126 the prompt was dismissed, 127 not authorised
    // (or it could not ask).
    if (code == 126 || code == 127) {
      run.kind = ElevatedRun::kRefused;
      return run;
    }
    run.kind = ElevatedRun::kExited;
    run.exit_code = code > 127 ? code - 256 : code;
    return run;
  }
};

std::atomic<ElevatedLauncher*> g_launcher{nullptr};

}  // namespace

bool RecordingElevatedLauncher::Start(const std::vector<std::string>& argv) {
  std::lock_guard<std::mutex> lock(lock_);
  starts_.push_back(argv);
  return result_;
}

ElevatedRun ElevatedLauncher::Run(const std::vector<std::string>& /*argv*/,
                                  std::chrono::milliseconds /*timeout*/) {
  return ElevatedRun{ElevatedRun::kFailed, 0};
}

ElevatedRun RecordingElevatedLauncher::Run(const std::vector<std::string>& argv,
                                           std::chrono::milliseconds /*timeout*/) {
  std::lock_guard<std::mutex> lock(lock_);
  starts_.push_back(argv);
  return run_answer_;
}

void RecordingElevatedLauncher::set_run_answer(ElevatedRun answer) {
  std::lock_guard<std::mutex> lock(lock_);
  run_answer_ = answer;
}

std::vector<std::vector<std::string>> RecordingElevatedLauncher::starts() const {
  std::lock_guard<std::mutex> lock(lock_);
  return starts_;
}

void SetElevatedLauncher(ElevatedLauncher* launcher) {
  g_launcher.store(launcher);
}

ElevatedLauncher* GetElevatedLauncher() {
  static PkexecLauncher* const kDefault = new PkexecLauncher();
  ElevatedLauncher* set = g_launcher.load();
  return set != nullptr ? set : kDefault;
}

std::string ElevationUnsafeReason(const std::string& path) {
  if (path.empty() || path[0] != '/')
    return "not an absolute path";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return "missing";
  if (!S_ISREG(st.st_mode))
    return "not a regular file";
  std::string at = path;
  bool file = true;
  while (true) {
    if (::lstat(at.c_str(), &st) != 0)
      return "cannot be read: " + at;
    if (st.st_uid != 0)
      return "not owned by root: " + at;
    const bool sticky_dir = !file && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky_dir)
      return "writable by other users: " + at;
    if (at == "/")
      return std::string();
    const size_t slash = at.find_last_of('/');
    at = slash == 0 ? "/" : at.substr(0, slash);
    file = false;
  }
}

ElevatedResult LaunchElevated(const std::vector<std::string>& argv, std::string* why) {
  std::string reason = argv.empty() ? "no program" : ElevationUnsafeReason(argv[0]);
  if (!reason.empty()) {
    if (why != nullptr)
      *why = reason;
    return reason == "missing" || argv.empty() ? ElevatedResult::kFailed : ElevatedResult::kRefused;
  }
  if (!GetElevatedLauncher()->Start(argv)) {
    if (why != nullptr)
      *why = "the launcher could not be started";
    return ElevatedResult::kFailed;
  }
  return ElevatedResult::kStarted;
}

ElevatedRun RunElevated(const std::vector<std::string>& argv,
                        std::chrono::milliseconds timeout,
                        std::string* why) {
  std::string reason = argv.empty() ? "no program" : ElevationUnsafeReason(argv[0]);
  if (!reason.empty()) {
    if (why != nullptr)
      *why = reason;
    const bool failed = reason == "missing" || argv.empty();
    return ElevatedRun{failed ? ElevatedRun::kFailed : ElevatedRun::kRefused, 0};
  }
  ElevatedRun run = GetElevatedLauncher()->Run(argv, timeout);
  if (why != nullptr) {
    switch (run.kind) {
      case ElevatedRun::kRefused:
        *why = "the elevation was refused";
        break;
      case ElevatedRun::kFailed:
        *why = "the launcher could not be started";
        break;
      case ElevatedRun::kTimedOut:
        *why = "not ended in time";
        break;
      case ElevatedRun::kExited:
        break;
    }
  }
  return run;
}

}  // namespace sysapi

#include "updater/process_close.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace updater {
namespace {

std::string ExeOf(pid_t pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
  if (n <= 0)
    return std::string();
  std::string path(target, static_cast<size_t>(n));
  // A program whose file was replaced while it runs.
  static const std::string kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() &&
      path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.resize(path.size() - kDeleted.size());
  return path;
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The command name is in parentheses and may hold blanks.
  const size_t close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2)
    return 0;
  return parent;
}

bool Matches(pid_t pid, const std::string& exe_path, const std::string& parent_path) {
  if (ExeOf(pid) != exe_path)
    return false;
  if (parent_path.empty())
    return true;
  const pid_t parent = ParentOf(pid);
  return parent > 0 && ExeOf(parent) == parent_path;
}

int PidfdOpen(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool PidfdSignal(int fd, int sig) {
  return ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
}

bool Ended(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// Waits until every descriptor of |fds| reports its end or |limit| passes.
void WaitAll(const std::vector<int>& fds, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int fd : fds) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      struct pollfd p = {fd, POLLIN, 0};
      const int rc = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (rc < 0 && errno == EINTR)
        continue;
      break;
    }
  }
}

}  // namespace

bool CloseAppWindowsProc(int pidfd) {
  return PidfdSignal(pidfd, SIGTERM);
}

std::vector<pid_t> FindInstalledProcesses(const std::string& bin_folder,
                                          const std::string& exeName,
                                          const std::string& parentExeName) {
  std::vector<pid_t> found;
  if (exeName.empty())
    return found;
  const std::string exe_path = bin_folder + "/" + exeName;
  const std::string parent_path = parentExeName.empty() ? "" : bin_folder + "/" + parentExeName;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr)
    return found;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == self)
      continue;
    if (Matches(static_cast<pid_t>(pid), exe_path, parent_path))
      found.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  std::sort(found.begin(), found.end());
  return found;
}

bool KillProcessByName(const std::string& bin_folder,
                       const std::string& exeName,
                       const std::string& parentExeName,
                       const CloseTimings& timings,
                       std::vector<pid_t>* closed) {
  if (closed != nullptr)
    closed->clear();
  const std::string exe_path = bin_folder + "/" + exeName;
  const std::string parent_path = parentExeName.empty() ? "" : bin_folder + "/" + parentExeName;
  std::vector<int> fds;
  for (pid_t pid : FindInstalledProcesses(bin_folder, exeName, parentExeName)) {
    const int fd = PidfdOpen(pid);
    if (fd < 0)
      continue;  // Ended meanwhile.
    // Checked again through the pidfd's process: the id is held now.
    if (!Matches(pid, exe_path, parent_path) || !CloseAppWindowsProc(fd)) {
      ::close(fd);
      continue;
    }
    fds.push_back(fd);
    if (closed != nullptr)
      closed->push_back(pid);
  }
  if (fds.empty())
    return true;
  WaitAll(fds, timings.shutdown);
  std::vector<int> left;
  for (int fd : fds) {
    if (Ended(fd)) {
      ::close(fd);
      continue;
    }
    std::fprintf(stderr, "Update | a process of %s did not end after SIGTERM; it is killed\n",
                 exe_path.c_str());
    PidfdSignal(fd, SIGKILL);
    left.push_back(fd);
  }
  WaitAll(left, timings.after_kill);
  bool all = true;
  for (int fd : left) {
    all = all && Ended(fd);
    ::close(fd);
  }
  return all;
}

}  // namespace updater

#include "updater/restart.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace updater {
namespace {

bool LookUpUser(uid_t uid, struct passwd* entry, std::vector<char>* buffer) {
  buffer->assign(16384, '\0');
  struct passwd* found = nullptr;
  return ::getpwuid_r(uid, entry, buffer->data(), buffer->size(), &found) == 0 && found != nullptr;
}

// A Desktop Entry string with the characters its Exec key quotes escaped.
std::string QuoteExec(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Shortcut {
  std::string folder;
  std::string name;
};

// Child side, after fork: only system calls on prepared data. The shortcut
// |name| in |folder| written anew; false when it could not be.
bool CreateShellLink(const std::string& text, const std::string& folder, const std::string& name) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0)
    return false;
  ::unlinkat(dir, name.c_str(), 0);
  const int fd =
      ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
  bool ok = false;
  if (fd >= 0) {
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
  }
  ::close(dir);
  return ok;
}

// The desktop and menu shortcuts of the program, as the user; pinned
// launcher entries are left as they are.
bool RepairShortcuts(const std::vector<Shortcut>& shortcuts, const std::string& text) {
  bool all = true;
  for (const Shortcut& shortcut : shortcuts)
    all = CreateShellLink(text, shortcut.folder, shortcut.name) && all;
  return all;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

}  // namespace

bool ParseUserId(const char* text, uid_t* uid) {
  if (text == nullptr || *text == '\0')
    return false;
  unsigned long long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value >= static_cast<unsigned long long>(static_cast<uid_t>(-1)))
      return false;
  }
  struct passwd entry {};
  std::vector<char> buffer;
  if (!LookUpUser(static_cast<uid_t>(value), &entry, &buffer))
    return false;
  *uid = static_cast<uid_t>(value);
  return true;
}

std::vector<std::string> RestartEnvironment(uid_t uid, char** current) {
  std::vector<std::string> env;
  struct passwd entry {};
  std::vector<char> buffer;
  if (LookUpUser(uid, &entry, &buffer)) {
    env.push_back(std::string("HOME=") + entry.pw_dir);
    env.push_back(std::string("USER=") + entry.pw_name);
    env.push_back(std::string("LOGNAME=") + entry.pw_name);
    env.push_back(std::string("SHELL=") + (entry.pw_shell ? entry.pw_shell : "/bin/sh"));
  }
  env.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  static const char* const kKept[] = {
      "DISPLAY=", "WAYLAND_DISPLAY=", "XAUTHORITY=", "LANG=", "LANGUAGE=", "LC_",
      "TZ=", "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
      "XDG_CONFIG_HOME=", "VSKA_", "GDK_BACKEND=", "NO_AT_BRIDGE=",
      // The sanitizers' settings of a checked build: the restarted program
      // reports and stops as the first one did.
      "ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "TSAN_OPTIONS=",
      // The record of the stand-in program of the tests.
      "FAKE_MAIN_RECORD=", "TMPDIR="};
  for (char** p = current; p != nullptr && *p != nullptr; ++p) {
    const std::string item = *p;
    for (const char* kept : kKept) {
      if (item.rfind(kept, 0) == 0) {
        env.push_back(item);
        break;
      }
    }
  }
  return env;
}

std::string DesktopEntryText(const std::string& install_dir,
                             const std::string& exe,
                             const std::string& display_name) {
  return "[Desktop Entry]\nType=Application\nName=" + display_name +
         "\nExec=" + QuoteExec(install_dir + "/bin/" + exe) + "\nPath=" + install_dir +
         "\nTerminal=false\n";
}

bool RunMainProgram(const std::string& install_dir,
                    const std::string& exe,
                    const std::string& display_name,
                    const std::string& shortcut_name,
                    std::string* why,
                    pid_t* started) {
  if (started != nullptr)
    *started = 0;
  uid_t uid = 0;
  if (!ParseUserId(std::getenv("PKEXEC_UID"), &uid)) {
    *why = "no user in PKEXEC_UID: the program is not started again";
    return false;
  }
  struct passwd entry {};
  std::vector<char> buffer;
  if (!LookUpUser(uid, &entry, &buffer)) {
    *why = "no such user";
    return false;
  }
  const gid_t gid = entry.pw_gid;
  const std::string home = entry.pw_dir;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (::getgrouplist(entry.pw_name, gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    ::getgrouplist(entry.pw_name, gid, groups.data(), &count);
  }
  groups.resize(static_cast<size_t>(count));
  const std::vector<std::string> env_strings = RestartEnvironment(uid, environ);
  std::string data_home = home + "/.local/share";
  for (const std::string& item : env_strings) {
    if (item.rfind("XDG_DATA_HOME=", 0) == 0 && item.size() > 15 && item[14] == '/')
      data_home = item.substr(14);
  }
  const std::vector<Shortcut> shortcuts = {{home + "/Desktop", shortcut_name},
                                           {data_home + "/applications", shortcut_name}};
  const std::string text = DesktopEntryText(install_dir, exe, display_name);
  const std::string program = install_dir + "/bin/" + exe;
  std::vector<std::string> arg_strings = {program, "update.exe"};
  std::vector<char*> argv, envp;
  for (std::string& a : arg_strings)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env_strings;
  for (std::string& e : env_copy)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *why = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(report[0]);
    ::close(report[1]);
    *why = std::string("fork failed: ") + std::strerror(errno);
    return false;
  }
  if (middle == 0) {
    ::setsid();
    const pid_t child = ::fork();
    if (child != 0) {
      const pid_t value = child;
      const ssize_t n = ::write(report[1], &value, sizeof(value));
      (void)n;
      ::_exit(0);
    }
    // The program's own process: the user's rights only, for good.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
        ::setuid(uid) != 0 || ::getuid() != uid || ::geteuid() != uid ||
        (uid != 0 && ::setuid(0) == 0))
      ::_exit(126);
    RepairShortcuts(shortcuts, text);
    if (::chdir(install_dir.c_str()) != 0)
      ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(report[1]);
  pid_t child = 0;
  const ssize_t n = ::read(report[0], &child, sizeof(child));
  ::close(report[0]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  if (n != static_cast<ssize_t>(sizeof(child)) || child <= 0) {
    *why = "the start failed";
    return false;
  }
  if (started != nullptr)
    *started = child;
  return true;
}

bool DeleteCacheFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  return ::nftw(folder.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

}  // namespace updater

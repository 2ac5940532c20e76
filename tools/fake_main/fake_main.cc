// fake_main [--live-ms=N] [--ignore-term] [--term-ms=N] [--exit-ms=N]
//
// Stands in for the program in the tests of the restarter and the clock
// tool. On start it appends one line to the file FAKE_MAIN_RECORD names
// (when set):
//   pid=<id> uid=<uid> cwd=<folder> [lock=taken|busy] sigblk=<hex>
//   sigign=<hex> fds=<n> argv=<arg1>|<arg2>|...
// (lock, when FAKE_MAIN_LOCK names a file: whether it got the file's
// exclusive lock, which it then holds as the program holds its instance
// lock; sigblk, sigign: its blocked and
// ignored signals as /proc/self/status gives them, before it sets its own
// SIGTERM handling; fds: its open descriptors beyond 0, 1 and 2), then
// lives N ms (--live-ms, default 0: it ends at once). SIGTERM ends it at
// once, after N ms (--term-ms: a slow shutdown) or not at all
// (--ignore-term). With --exit-ms its end is slow the way a big program's
// is: the main thread ends first and another thread keeps the process, and
// its files, N ms longer. Exit code 15 after SIGTERM, else 0.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <dirent.h>
#include <fstream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t g_term = 0;

void OnTerm(int) {
  g_term = 1;
}

long Option(int argc, char** argv, const char* name, long fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
      return std::strtol(argv[i] + n + 1, nullptr, 10);
  }
  return fallback;
}

bool Flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0)
      return true;
  }
  return false;
}

// The value of a "<key>:" line of /proc/self/status, blanks removed.
std::string StatusField(const char* key) {
  std::ifstream in("/proc/self/status");
  const size_t n = std::strlen(key);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') {
      std::string value;
      for (char c : line.substr(n + 1)) {
        if (c != ' ' && c != '\t')
          value += c;
      }
      return value;
    }
  }
  return "?";
}

// Open descriptors beyond 0, 1 and 2 (the listing's own not counted).
int ExtraDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr)
    return -1;
  int count = 0;
  while (dirent* e = readdir(dir)) {
    const int fd = std::atoi(e->d_name);
    if (e->d_name[0] >= '0' && e->d_name[0] <= '9' && fd > 2 && fd != dirfd(dir))
      ++count;
  }
  closedir(dir);
  return count;
}

long g_exit_ms = 0;
int g_exit_code = 0;

// The process's last thread when the end is slow.
void* FinishLater(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(g_exit_ms));
  std::exit(g_exit_code);
}

// Ends the process with |code|; with --exit-ms the main thread goes first.
int Finish(int code) {
  if (g_exit_ms <= 0)
    return code;
  g_exit_code = code;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &FinishLater, nullptr) != 0)
    return code;
  pthread_exit(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // What the process was started with, before it sets its own handling.
  const std::string sigblk = StatusField("SigBlk");
  const std::string sigign = StatusField("SigIgn");
  const int fds = ExtraDescriptors();
  g_exit_ms = Option(argc, argv, "--exit-ms", 0);
  std::string lock_state;
  if (const char* lock = std::getenv("FAKE_MAIN_LOCK")) {
    const int fd = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    lock_state = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? "taken" : "busy";
  }
  const bool ignore_term = Flag(argc, argv, "--ignore-term");
  if (ignore_term) {
    signal(SIGTERM, SIG_IGN);
  } else {
    struct sigaction sa {};
    sa.sa_handler = OnTerm;
    sigaction(SIGTERM, &sa, nullptr);
  }
  if (const char* record = std::getenv("FAKE_MAIN_RECORD")) {
    std::string line = "pid=" + std::to_string(getpid()) + " uid=" + std::to_string(getuid());
    char cwd[4096];
    line += " cwd=";
    line += getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "?";
    if (!lock_state.empty())
      line += " lock=" + lock_state;
    line += " sigblk=" + sigblk + " sigign=" + sigign + " fds=" + std::to_string(fds);
    line += " argv=";
    for (int i = 1; i < argc; ++i) {
      if (i > 1)
        line += "|";
      line += argv[i];
    }
    if (std::FILE* f = std::fopen(record, "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
  const auto live = std::chrono::milliseconds(Option(argc, argv, "--live-ms", 0));
  const auto term_delay = std::chrono::milliseconds(Option(argc, argv, "--term-ms", 0));
  const auto end = std::chrono::steady_clock::now() + live;
  while (std::chrono::steady_clock::now() < end) {
    if (g_term) {
      std::this_thread::sleep_for(term_delay);
      return Finish(15);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Finish(0);
}

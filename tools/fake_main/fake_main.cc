// fake_main [--live-ms=N] [--ignore-term] [--term-ms=N]
//
// Stands in for the program in the tests of the restarter and the clock
// tool. On start it appends one line to the file FAKE_MAIN_RECORD names
// (when set):
//   pid=<id> uid=<uid> cwd=<folder> argv=<arg1>|<arg2>|...
// then lives N ms (--live-ms, default 0: it ends at once). SIGTERM ends it
// at once, after N ms (--term-ms: a slow shutdown) or not at all
// (--ignore-term). Exit code 15 after SIGTERM, else 0.
#include <signal.h>
#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv) {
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
      return 15;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The web-API simulator serving its local pages, and a wait that pumps the
// window queue and the GLib loop, for the benchmarks that load real pages.
#ifndef BENCH_PEERS_WAPI_PAGE_SERVER_H_
#define BENCH_PEERS_WAPI_PAGE_SERVER_H_

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/winc/winc.h"

namespace bench_peers {

namespace fs = std::filesystem;

// Wall-clock time since the Unix epoch, so it can jump when the system clock is set; RunUntil
// takes its deadline from the steady clock instead.
inline double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Tests |done| before the deadline, so a condition that already holds gives true even with
// |seconds| 0.
inline bool RunUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    // One non-blocking GLib step per round; the 200 us sleep comes only when it dispatched
    // nothing.
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(200);
  }
  return true;
}

// The web-API server with its pages, stopped when its input closes.
class Server {
 public:
  explicit Server(const fs::path& dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // If the child kept this write end, its own input would never reach end of file when the
      // parent closes |stdin_|.
      close(in[1]);
      close(out[0]);
      const std::string root = VSKA_SOURCE_DIR;
      execlp("python3", "python3", (root + "/tools/wapi_sim/wapi_sim.py").c_str(), "--fixtures",
             (root + "/app/webapi/tests/fixtures").c_str(), "--files", dir.c_str(), "--pages",
             nullptr);
      _exit(127);
    }
    close(in[0]);
    // With this copy open, fgets below would block forever if the child exited before its PORT
    // line.
    close(out[1]);
    stdin_ = in[1];
    FILE* output = fdopen(out[0], "r");
    char line[256];
    while (output && fgets(line, sizeof(line), output)) {
      // A line that does not match leaves |port_| as it was: "HTTP 8080" sets 8080, and it stays 0
      // if none came.
      sscanf(line, "HTTP %d", &port_);
      if (strncmp(line, "PORT ", 5) == 0)
        break;
    }
    if (output)
      fclose(output);
  }
  ~Server() {
    if (stdin_ >= 0)
      close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      // Waits at most about 2 s (100 x 20 ms). Once the child is reaped here, the next waitpid
      // returns -1, not 0, so no signal goes to a stale pid.
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        usleep(20000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};

}  // namespace bench_peers

#endif  // BENCH_PEERS_WAPI_PAGE_SERVER_H_

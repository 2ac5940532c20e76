// The restarter from the old program's end to the new instance's start. The
// old process (fake_main, the program's stand-in) has ended and is not yet
// reaped, as a program is when its exit is still under way; the restarter
// opens its pidfd, checks the process, sees its end and starts the program
// again through the same spawn as bin/Revive.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "helpers/restarter.h"

extern char** environ;

namespace {

// Starts the old program, which lives until it is killed.
pid_t Spawn(const std::string& path) {
  pid_t pid = 0;
  std::string arg0 = path, live = "--live-ms=60000";
  char* argv[] = {arg0.data(), live.data(), nullptr};
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
    return 0;
  return pid;
}

void BM_ReviveExitToSpawn(benchmark::State& state) {
  std::string path = VSKA_FAKE_MAIN;
  for (auto _ : state) {
    state.PauseTiming();
    const pid_t old = Spawn(path);
    if (old == 0) {
      state.SkipWithError("fake_main did not start");
      break;
    }
    // Once it runs its own executable, it is ended and left unreaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!helpers::ProcessRunsExecutable(old, path) &&
           std::chrono::steady_clock::now() < deadline)
      ::usleep(200);
    ::kill(old, SIGKILL);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(old), &info, WEXITED | WNOWAIT);
    std::string pid_text = std::to_string(old);
    std::string name = "Revive", keep_browser = "0", keep_data = "0";
    char* argv[] = {name.data(),         pid_text.data(),  path.data(),
                    keep_browser.data(), keep_data.data(), nullptr};
    pid_t started = 0;
    state.ResumeTiming();
    helpers::RestarterMain(5, argv, helpers::RestarterTimings{}, &started);
    state.PauseTiming();
    ::waitpid(old, nullptr, 0);
    if (started <= 0) {
      state.SkipWithError("the program was not started again");
      break;
    }
    ::kill(started, SIGKILL);
    ::waitpid(started, nullptr, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReviveExitToSpawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

/*
 * Forces the process to end when shutdown stalls. Start launches one thread on Run, which polls
 * the progress flag set by ReportProgress and ends the process through the terminate hook once a
 * full timeout passes without a report. The clock, sleep and exit are hooks, so the loop can run
 * without real time or a real exit.
 */
#include "app/main/shutdown_watchdog.h"

#include <unistd.h>

#include <chrono>

#include "base/log.h"

namespace app {

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ShutdownWatchdog* ShutdownWatchdog::GetInstance() {
  // Never deleted, because the thread in Run keeps using this object until the process ends.
  static ShutdownWatchdog* instance = new ShutdownWatchdog();
  return instance;
}

ShutdownWatchdog::ShutdownWatchdog()
    : ShutdownWatchdog(Hooks{
          &SteadyMs, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
          [](int code) { _exit(code); }}) {}

ShutdownWatchdog::ShutdownWatchdog(Hooks hooks) : hooks_(std::move(hooks)) {}

ShutdownWatchdog::~ShutdownWatchdog() {
  // Only instances of tests are destroyed; their thread has ended.
  if (thread_ && thread_->joinable())
    thread_->detach();
}

bool ShutdownWatchdog::Start() {
  if (started_.exchange(true))
    return false;
  // Both flags start fresh: progress reported or logging switched off before Start does not carry
  // over.
  progress_.exchange(0);
  log_enabled_.exchange(1);
  thread_ = std::make_unique<std::thread>([this] { Run(); });
  return true;
}

void ShutdownWatchdog::Run() {
  int64_t deadline = hooks_.now_ms() + kTimeoutMs;
  for (;;) {
    // The exchange reads and clears in one step, so one report extends the deadline once. A report
    // at 1,010 ms seen by the poll at 1,050 moves it to 11,050.
    if (progress_.exchange(0) != 0)
      deadline = hooks_.now_ms() + kTimeoutMs;
    if (hooks_.now_ms() >= deadline)
      break;
    hooks_.sleep_ms(kPollMs);
  }
  if (log_enabled_.load() != 0)
    fw::log::LogInfoForce("[ShutdownWatchdog] exit timeout(%lu ms), force exit.", kTimeoutMs);
  log_enabled_.exchange(0);
  hooks_.terminate(kExitCode);
}

}  // namespace app

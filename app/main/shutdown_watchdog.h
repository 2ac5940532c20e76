#ifndef APP_MAIN_SHUTDOWN_WATCHDOG_H_
#define APP_MAIN_SHUTDOWN_WATCHDOG_H_

// ShutdownWatchdog ends a shutdown that hangs: once started (when the main
// window is destroyed) it polls every 50 ms; 10,000 ms without reported
// progress log "[ShutdownWatchdog] exit timeout(10000 ms), force exit." and
// end the process at once with kExitCode, so a forced exit is never taken
// for a clean one. ReportProgress moves the deadline to 10,000 ms from then.
//
// Threads: Start, ReportProgress and SetLogEnabled on the UI thread; the
// poll loop on the watchdog's own thread. They share only atomic flags.
// Ownership: the process-wide instance lives to process exit; its thread is
// never joined (it ends with the process).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace app {

class ShutdownWatchdog {
 public:
  static constexpr uint32_t kTimeoutMs = 10000;
  static constexpr int kPollMs = 50;
  // The exit code of a forced exit.
  static constexpr int kExitCode = 124;

  struct Hooks {
    std::function<int64_t()> now_ms;     // Monotonic milliseconds.
    std::function<void(int)> sleep_ms;   // Waits one poll period.
    std::function<void(int)> terminate;  // Ends the process.
  };

  static ShutdownWatchdog* GetInstance();

  // Real clock, real sleep, _exit.
  ShutdownWatchdog();
  explicit ShutdownWatchdog(Hooks hooks);
  ~ShutdownWatchdog();
  ShutdownWatchdog(const ShutdownWatchdog&) = delete;
  ShutdownWatchdog& operator=(const ShutdownWatchdog&) = delete;

  // Starts the watchdog thread once per process; false when already started.
  bool Start();
  bool started() const { return started_.load(); }
  void ReportProgress() { progress_.exchange(1); }
  void SetLogEnabled(bool enabled) { log_enabled_.exchange(enabled ? 1 : 0); }

  // The poll loop (the thread body); returns only when |terminate| returns.
  void Run();

 private:
  Hooks hooks_;
  std::atomic<uint8_t> progress_{0};
  std::atomic<uint8_t> log_enabled_{1};
  std::atomic<bool> started_{false};
  std::unique_ptr<std::thread> thread_;
};

}  // namespace app

#endif  // APP_MAIN_SHUTDOWN_WATCHDOG_H_

/*
 * Holds the process's one Backend and supplies the headless one, whose wait sources sleep on a
 * condition variable. SetBackend can replace the backend until the first GetBackend call, which
 * creates the headless one if none was set and fixes the choice. SetMonitors writes the monitor
 * list in the desktop state that the headless backend reads on each Monitors() call.
 */
#include "platform/winc/backend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/winc/headless.h"
#include "platform/winc/internal/desktop.h"

namespace winc {

struct CondVarWaitSource::State {
  std::mutex mu;
  std::condition_variable cv;
  bool signalled = false;  // Guarded by mu.
};

CondVarWaitSource::CondVarWaitSource() : state_(std::make_unique<State>()) {}
CondVarWaitSource::~CondVarWaitSource() = default;

void CondVarWaitSource::Wait(int64_t timeout_us) {
  std::unique_lock<std::mutex> lock(state_->mu);
  if (timeout_us < 0) {
    // The predicate absorbs spurious wakeups and returns at once if Signal() ran first.
    state_->cv.wait(lock, [this] { return state_->signalled; });
  } else {
    state_->cv.wait_for(lock, std::chrono::microseconds(timeout_us),
                        [this] { return state_->signalled; });
  }
  // Cleared after a timeout too. Several signals before this point merge into one wakeup, so the
  // caller must look for all its work, not one item per wakeup.
  state_->signalled = false;
}

void CondVarWaitSource::Signal() {
  // Notify under the lock: a woken waiter may destroy the source at once.
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->signalled = true;
  state_->cv.notify_one();
}

namespace {

class HeadlessBackend : public Backend {
 public:
  std::unique_ptr<WaitSource> CreateWaitSource() override {
    return std::make_unique<CondVarWaitSource>();
  }
  std::vector<MonitorSpec> Monitors() const override {
    return internal::WithDesktop([](internal::Desktop& desk) {
      // An empty list, also one passed to SetMonitors, yields one primary monitor whose work area
      // leaves out the bottom 40 pixels (1080 - 1040).
      if (desk.monitors.empty())
        return std::vector<MonitorSpec>{{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}};
      return desk.monitors;
    });
  }
};

std::mutex g_backend_mu;
Backend* g_backend = nullptr;  // Guarded by g_backend_mu; never freed once set.
bool g_backend_used = false;   // Guarded by g_backend_mu.

}  // namespace

bool SetBackend(std::unique_ptr<Backend> backend) {
  std::lock_guard<std::mutex> lock(g_backend_mu);
  // A refused backend is destroyed with the parameter.
  if (g_backend_used || !backend)
    return false;
  // No reference has been handed out yet, as g_backend_used is still false.
  delete g_backend;
  g_backend = backend.release();
  return true;
}

Backend& GetBackend() {
  std::lock_guard<std::mutex> lock(g_backend_mu);
  if (!g_backend)
    g_backend = headless::MakeHeadlessBackend().release();
  // From here SetBackend refuses, which keeps the returned reference valid after the lock is
  // released.
  g_backend_used = true;
  return *g_backend;
}

namespace headless {

std::unique_ptr<Backend> MakeHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}

void SetMonitors(std::vector<MonitorSpec> monitors) {
  internal::WithDesktop([&](internal::Desktop& desk) { desk.monitors = std::move(monitors); });
}

}  // namespace headless
}  // namespace winc

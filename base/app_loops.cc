/*
 * Keeps the UI and logic loops reachable by handing out counted proxies under one mutex. Publish
 * stores both; a post then copies the proxy it needs, lets go of the lock and posts through its
 * own copy, so a Clear running meanwhile cannot pull the proxy away. The mutex is not recursive,
 * so no method here may call Ui, Logic or LoopsReady while holding it.
 */
#include "base/app_loops.h"

#include <utility>

namespace data_center {

std::mutex AppLoops::lock_;
async_task::scoped_refptr<async_task::MessageLoopProxy> AppLoops::ui_;
async_task::scoped_refptr<async_task::MessageLoopProxy> AppLoops::logic_;
bool AppLoops::ready_ = false;

namespace {

// A proxy for |loop|, which must be the calling thread's current loop (a
// proxy binds to the loop of the thread that makes it).
async_task::scoped_refptr<async_task::MessageLoopProxy> ProxyForCurrent(
    async_task::MessageLoop* loop) {
  // A null loop, or one of another thread, gives a null proxy; Publish then stores no UI loop and
  // PostToUi refuses its tasks.
  if (loop == nullptr || async_task::MessageLoop::current() != loop)
    return nullptr;
  return async_task::MessageLoopProxy::CreateForCurrentThread();
}

}  // namespace

void AppLoops::Publish(async_task::MessageLoop* ui,
                       async_task::scoped_refptr<async_task::MessageLoopProxy> logic) {
  async_task::scoped_refptr<async_task::MessageLoopProxy> ui_proxy = ProxyForCurrent(ui);
  std::lock_guard<std::mutex> lock(lock_);
  // The flag only goes from false to true: publishing again with a null logic proxy keeps it set.
  if (!ready_)
    ready_ = logic.get() != nullptr;
  ui_ = std::move(ui_proxy);
  logic_ = std::move(logic);
}

// |ready_| stays true, so a later PostToUi fails on the null proxy and not on the flag.
void AppLoops::Clear() {
  async_task::scoped_refptr<async_task::MessageLoopProxy> ui;
  async_task::scoped_refptr<async_task::MessageLoopProxy> logic;
  {
    std::lock_guard<std::mutex> lock(lock_);
    ui = std::exchange(ui_, nullptr);
    logic = std::exchange(logic_, nullptr);
  }
  // The proxies are released outside the lock.
}

bool AppLoops::LoopsReady() {
  std::lock_guard<std::mutex> lock(lock_);
  return ready_;
}

bool AppLoops::HasUiLoop() {
  return Ui().get() != nullptr;
}

bool AppLoops::HasLogicLoop() {
  return Logic().get() != nullptr;
}

bool AppLoops::OnUiThread() {
  async_task::scoped_refptr<async_task::MessageLoopProxy> ui = Ui();
  return ui && ui->IsOnCurrentThread();
}

async_task::scoped_refptr<async_task::MessageLoopProxy> AppLoops::Ui() {
  std::lock_guard<std::mutex> lock(lock_);
  return ui_;
}

async_task::scoped_refptr<async_task::MessageLoopProxy> AppLoops::Logic() {
  std::lock_guard<std::mutex> lock(lock_);
  return logic_;
}

bool AppLoops::PostToUi(async_task::Task* task, int64_t delay_ms) {
  async_task::scoped_refptr<async_task::MessageLoopProxy> ui = Ui();
  // UI tasks are also refused until a logic loop has been published once. PostToLogic needs no
  // such test, since storing a non-null logic proxy sets the flag under the same lock.
  if (!ui || !LoopsReady()) {
    delete task;
    return false;
  }
  return delay_ms > 0 ? ui->PostDelayedTask(task, delay_ms) : ui->PostTask(task);
}

bool AppLoops::PostToLogic(async_task::Task* task, int64_t delay_ms) {
  async_task::scoped_refptr<async_task::MessageLoopProxy> logic = Logic();
  if (!logic) {
    delete task;
    return false;
  }
  return delay_ms > 0 ? logic->PostDelayedTask(task, delay_ms) : logic->PostTask(task);
}

}  // namespace data_center

#include "base/message_loop.h"

#include <algorithm>
#include <cassert>

#include "base/message_pump_default.h"
#include "base/message_pump_for_io.h"
#include "base/message_pump_for_ui.h"

namespace async_task {
namespace {

thread_local MessageLoop* t_current_loop = nullptr;

// Rounds of draining at destruction, for tasks that keep posting tasks.
constexpr int kMaxDrainRounds = 100;

}  // namespace

MessageLoop::MessageLoop(Type type, const TickClock* clock)
    : type_(type),
      clock_(clock ? *clock : DefaultTickClock()),
      owner_thread_(std::this_thread::get_id()) {
  switch (type) {
    case TYPE_UI:
      pump_ = new MessagePumpForUI(&clock_);
      break;
    case TYPE_IO:
      pump_ = new MessagePumpForIO(&clock_);
      break;
    default:
      pump_ = new MessagePumpDefault(&clock_);
      break;
  }
  if (!t_current_loop)
    t_current_loop = this;
}

MessageLoop::~MessageLoop() {
  assert(std::this_thread::get_id() == owner_thread_);
  destruction_observers_.ForEach([](DestructionObserver* o) { o->LoopDestroying(); });

  // Immediate tasks still queued run here; those may post more, so repeat a
  // bounded number of times.
  for (int i = 0; i < kMaxDrainRounds; ++i) {
    DeletePendingTasks();
    ReloadWorkQueue();
    if (!DeletePendingTasks())
      break;
  }

  if (t_current_loop == this)
    t_current_loop = nullptr;
  scoped_refptr<MessagePump> pump;
  {
    std::lock_guard<std::mutex> lock(incoming_lock_);
    pump = std::move(pump_);
  }
}

MessageLoop* MessageLoop::current() {
  return t_current_loop;
}

void MessageLoop::PostTask(Task* task, int64_t delay_ms) {
  AddToIncomingQueue(task, delay_ms, true);
}

void MessageLoop::PostNonNestableTask(Task* task) {
  AddToIncomingQueue(task, 0, false);
}

void MessageLoop::PostNonNestableDelayedTask(Task* task, int64_t delay_ms) {
  AddToIncomingQueue(task, delay_ms, false);
}

void MessageLoop::AddToIncomingQueue(Task* task, int64_t delay_ms, bool nestable) {
  PendingTask pending{std::unique_ptr<Task>(task),
                      delay_ms > 0 ? clock_.NowUs() + delay_ms * 1000 : 0, 0, nestable};
  scoped_refptr<MessagePump> pump;
  {
    std::lock_guard<std::mutex> lock(incoming_lock_);
    incoming_queue_.push_back(std::move(pending));
    // The reference keeps the pump alive across WakeUp even if the loop is
    // destroyed meanwhile.
    pump = pump_;
  }
  // Every post wakes the pump (the pumps coalesce wake-ups): a queue that
  // already held tasks does not mean a wake-up is still pending, since a
  // modal loop opened before the pump took them runs tasks only on a
  // wake-up of its own.
  if (pump)
    pump->WakeUp();
}

void MessageLoop::Run() {
  assert(std::this_thread::get_id() == owner_thread_);
  RunState state{state_ ? state_->run_depth + 1 : 1, false};
  RunState* previous = state_;
  state_ = &state;
  pump_->Run(this);
  state_ = previous;
}

void MessageLoop::Quit() {
  assert(std::this_thread::get_id() == owner_thread_);
  if (state_)
    state_->quit_received = true;
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.AddObserver(observer);
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.RemoveObserver(observer);
}

bool MessageLoop::RunsLater(const PendingTask& a, const PendingTask& b) {
  if (a.run_time_us != b.run_time_us)
    return a.run_time_us > b.run_time_us;
  // Sequence numbers may wrap; compare by difference.
  return static_cast<int32_t>(static_cast<uint32_t>(a.sequence_num) -
                              static_cast<uint32_t>(b.sequence_num)) > 0;
}

void MessageLoop::ReloadWorkQueue() {
  if (!work_queue_.empty())
    return;
  std::lock_guard<std::mutex> lock(incoming_lock_);
  if (incoming_queue_.empty())
    return;
  work_queue_.swap(incoming_queue_);
}

void MessageLoop::AddToDelayedWorkQueue(PendingTask pending) {
  pending.sequence_num = next_sequence_num_;
  next_sequence_num_ = static_cast<int32_t>(static_cast<uint32_t>(next_sequence_num_) + 1);
  delayed_work_queue_.push_back(std::move(pending));
  std::push_heap(delayed_work_queue_.begin(), delayed_work_queue_.end(), RunsLater);
}

bool MessageLoop::RunImmediateWork() {
  for (;;) {
    ReloadWorkQueue();
    if (work_queue_.empty())
      return false;
    do {
      PendingTask pending = std::move(work_queue_.front());
      work_queue_.pop_front();
      if (pending.run_time_us != 0) {
        int64_t run_time = pending.run_time_us;
        AddToDelayedWorkQueue(std::move(pending));
        // A new earliest task: tell the pump when to wake.
        if (delayed_work_queue_.front().run_time_us == run_time &&
            delayed_work_queue_.front().sequence_num ==
                static_cast<int32_t>(static_cast<uint32_t>(next_sequence_num_) - 1)) {
          pump_->SetWakeUpTime(run_time);
        }
      } else {
        // The task may open a modal loop; the tasks behind it (those posted
        // meanwhile taken in first) then run there, on the wake-up left for
        // them.
        ReloadWorkQueue();
        if (!work_queue_.empty())
          pump_->WakeUp();
        if (RunOrDefer(std::move(pending)))
          return true;
      }
    } while (!work_queue_.empty());
  }
}

bool MessageLoop::RunDelayedWork(int64_t& next_time_us) {
  if (delayed_work_queue_.empty()) {
    next_time_us = 0;
    return false;
  }
  int64_t top_time = delayed_work_queue_.front().run_time_us;
  if (top_time > clock_.NowUs()) {
    next_time_us = top_time;
    return false;
  }
  std::pop_heap(delayed_work_queue_.begin(), delayed_work_queue_.end(), RunsLater);
  PendingTask pending = std::move(delayed_work_queue_.back());
  delayed_work_queue_.pop_back();
  next_time_us = delayed_work_queue_.empty() ? 0 : delayed_work_queue_.front().run_time_us;
  return RunOrDefer(std::move(pending));
}

bool MessageLoop::RunIdleWork() {
  if (state_ && state_->run_depth == 1 && !deferred_non_nestable_work_queue_.empty()) {
    PendingTask pending = std::move(deferred_non_nestable_work_queue_.front());
    deferred_non_nestable_work_queue_.pop_front();
    RunTask(std::move(pending));
    return true;
  }
  if (state_ && state_->quit_received)
    pump_->Quit();
  return false;
}

bool MessageLoop::RunOrDefer(PendingTask pending) {
  if (pending.nestable || !state_ || state_->run_depth == 1) {
    RunTask(std::move(pending));
    return true;
  }
  deferred_non_nestable_work_queue_.push_back(std::move(pending));
  return false;
}

void MessageLoop::RunTask(PendingTask pending) {
  pending.task->Run();
  pending.task.reset();
}

bool MessageLoop::DeletePendingTasks() {
  bool had_work = !work_queue_.empty() || !deferred_non_nestable_work_queue_.empty() ||
                  !delayed_work_queue_.empty();
  while (!work_queue_.empty()) {
    PendingTask pending = std::move(work_queue_.front());
    work_queue_.pop_front();
    if (pending.run_time_us == 0)
      RunTask(std::move(pending));
    // A delayed task is deleted unrun as |pending| goes.
  }
  while (!deferred_non_nestable_work_queue_.empty()) {
    PendingTask pending = std::move(deferred_non_nestable_work_queue_.front());
    deferred_non_nestable_work_queue_.pop_front();
    RunTask(std::move(pending));
  }
  while (!delayed_work_queue_.empty()) {
    std::pop_heap(delayed_work_queue_.begin(), delayed_work_queue_.end(), RunsLater);
    delayed_work_queue_.pop_back();  // Earliest first, unrun.
  }
  return had_work;
}

MessagePumpWin* MessageLoopForUI::pump_win() const {
  return static_cast<MessagePumpWin*>(pump());
}

MessagePumpForIO* MessageLoopForIO::pump_io() const {
  return static_cast<MessagePumpForIO*>(pump());
}

}  // namespace async_task

// The per-thread task loop. Any thread posts tasks; the loop's thread runs
// them one at a time, in posting order, or after a delay, driven by a message
// pump of the loop's type. At most one current loop per thread.
#ifndef BASE_MESSAGE_LOOP_H_
#define BASE_MESSAGE_LOOP_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/message_pump.h"
#include "base/observer_list.h"
#include "base/ref_counted.h"
#include "base/task.h"
#include "base/tick_clock.h"

namespace async_task {

class MessagePumpForIO;
class MessagePumpWin;

// Methods are for the loop's own thread unless marked "Any thread".
class MessageLoop : public MessagePump::Delegate {
 public:
  enum Type { TYPE_DEFAULT = 0, TYPE_UI = 1, TYPE_IO = 2 };

  // Told when the loop is being destroyed, on the loop's thread, before the
  // queues are drained.
  class DestructionObserver {
   public:
    virtual void LoopDestroying() = 0;
    virtual ~DestructionObserver() = default;
  };

  // Creates the pump of |type| and becomes the calling thread's current loop
  // if it has none. |clock|: run times of delayed tasks; not owned, outlives
  // the loop; null for the steady clock.
  explicit MessageLoop(Type type = TYPE_DEFAULT, const TickClock* clock = nullptr);
  // Runs the immediate tasks still queued (also those they post, up to 100
  // rounds) and deletes the delayed ones unrun.
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The calling thread's loop, or null.
  static MessageLoop* current();

  // Any thread. Takes ownership of |task|. It runs on the loop's thread after
  // at least |delay_ms| (0 or negative: as soon as possible), or is deleted
  // unrun if the loop ends first.
  void PostTask(Task* task, int64_t delay_ms = 0);
  // Any thread. As PostTask, but the task never runs inside a nested run: it
  // waits until the loop is back at its outermost run.
  void PostNonNestableTask(Task* task);
  void PostNonNestableDelayedTask(Task* task, int64_t delay_ms);

  // Runs the pump until a quit is received (nested calls allowed).
  void Run();
  // Ends the innermost Run at its next idle moment, after the immediate and
  // due delayed tasks. REQUIRES: Run() is on the stack.
  void Quit();
  bool is_running() const { return state_ != nullptr; }
  // 0 when not running, 1 in the outermost run.
  int run_depth() const { return state_ ? state_->run_depth : 0; }

  Type type() const { return type_; }
  const TickClock& clock() const { return clock_; }
  const std::string& thread_name() const { return thread_name_; }
  void set_thread_name(const std::string& name) { thread_name_ = name; }

  // |observer| is not owned and must outlive its registration.
  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);

  // MessagePump::Delegate.
  bool RunImmediateWork() override;
  bool RunDelayedWork(int64_t& next_time_us) override;
  bool RunIdleWork() override;

 protected:
  MessagePump* pump() const { return pump_.get(); }

 private:
  struct PendingTask {
    std::unique_ptr<Task> task;
    int64_t run_time_us;   // Loop clock; 0 for an immediate task.
    int32_t sequence_num;  // Set when the task enters the delayed queue.
    bool nestable;
  };
  struct RunState {
    int run_depth;
    bool quit_received;
  };
  // Heap order: the earliest run time on top; of equal times, the lower
  // sequence number.
  static bool RunsLater(const PendingTask& a, const PendingTask& b);

  void AddToIncomingQueue(Task* task, int64_t delay_ms, bool nestable);
  void ReloadWorkQueue();
  void AddToDelayedWorkQueue(PendingTask pending);
  // Runs |pending| or, inside a nested run, defers a non-nestable one.
  bool RunOrDefer(PendingTask pending);
  void RunTask(PendingTask pending);
  bool DeletePendingTasks();

  const Type type_;
  const TickClock& clock_;
  const std::thread::id owner_thread_;
  std::deque<PendingTask> work_queue_;
  std::vector<PendingTask> delayed_work_queue_;  // A heap by RunsLater.
  std::deque<PendingTask> deferred_non_nestable_work_queue_;
  scoped_refptr<MessagePump> pump_;  // Read by posters under incoming_lock_.
  ObserverList<DestructionObserver> destruction_observers_;
  std::string thread_name_;
  std::deque<PendingTask> incoming_queue_;  // Guarded by incoming_lock_.
  std::mutex incoming_lock_;
  RunState* state_ = nullptr;
  int32_t next_sequence_num_ = 0;
};

// The loop of threads that own windows; its pump is a MessagePumpForUI.
class MessageLoopForUI : public MessageLoop {
 public:
  explicit MessageLoopForUI(const TickClock* clock = nullptr) : MessageLoop(TYPE_UI, clock) {}
  MessagePumpWin* pump_win() const;
};

// The loop of I/O threads; its pump is a MessagePumpForIO, which also calls
// handlers of watched file descriptors.
class MessageLoopForIO : public MessageLoop {
 public:
  explicit MessageLoopForIO(const TickClock* clock = nullptr) : MessageLoop(TYPE_IO, clock) {}
  MessagePumpForIO* pump_io() const;
};

}  // namespace async_task

#endif  // BASE_MESSAGE_LOOP_H_

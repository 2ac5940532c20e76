// A named worker thread that owns one message loop for its whole life.
//
// Start() and Stop() are for the owner's thread. message_loop(),
// message_loop_proxy() and thread_id() may be read from any thread while the
// thread runs. A derived class that overrides the hooks must call Stop() in
// its own destructor, so that no hook runs on a half-destroyed object.
#ifndef BASE_THREAD_H_
#define BASE_THREAD_H_

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/ref_counted.h"
#include "base/task.h"
#include "platform/sysapi/win_types.h"

namespace async_task {

class WaitableEvent;

class ThreadDelegate {
 public:
  virtual ~ThreadDelegate() = default;
  virtual void ThreadMain() = 0;
};

// Ends the current run of the loop it runs on, once the tasks already queued
// and due have run.
class ThreadQuitTask : public Task {
 public:
  void Run() override;
};

// How a Thread starts, passed to Start by value.
struct ThreadOptions {
  ThreadOptions() = default;
  ThreadOptions(int type, int size) : message_loop_type(type), stack_size(size) {}
  int message_loop_type = MessageLoop::TYPE_DEFAULT;  // 0 default, 1 UI, 2 I/O.
  int stack_size = 0;                                 // Bytes; 0: the system default.
};

class Thread : public ThreadDelegate {
 public:
  using Options = ThreadOptions;

  explicit Thread(const std::string& name);
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Returns once the new thread's loop accepts tasks (after BeforeLoop), or
  // false when the thread cannot be created. |clock| is handed to the loop
  // (not owned; outlives the thread); null for the steady clock.
  [[nodiscard]] bool Start(Options options = Options(), const TickClock* clock = nullptr);
  // Posts a quit task and waits for the thread without a time limit. Safe
  // when never started and when called twice.
  void Stop();

  // Any thread. The loop while it runs or drains its queue, else null.
  MessageLoop* message_loop() const { return message_loop_.load(std::memory_order_acquire); }
  // Any thread. Null before Start and after the loop has stopped running.
  scoped_refptr<MessageLoopProxy> message_loop_proxy() const;
  // Any thread. 0 when the thread is not running.
  DWORD thread_id() const { return thread_id_.load(std::memory_order_acquire); }
  const std::string& thread_name() const { return name_; }
  bool IsRunning() const { return started_; }

 protected:
  void ThreadMain() override;
  virtual void BeforeLoop() {}
  virtual void RunLoop(MessageLoop* loop);
  virtual void AfterLoop() {}
  virtual void AfterLoopDestroyed() {}

 private:
  struct StartupData;
  static void* ThreadEntry(void* arg);

  bool started_ = false;
  bool stopping_ = false;
  StartupData* startup_data_ = nullptr;  // Set only while Start runs.
  pthread_t thread_{};
  std::atomic<MessageLoop*> message_loop_{nullptr};
  mutable std::mutex proxy_lock_;
  scoped_refptr<MessageLoopProxy> proxy_;  // Guarded by proxy_lock_.
  std::atomic<DWORD> thread_id_{0};
  const std::string name_;
};

// The kernel's thread name: at most 15 bytes, cut on a UTF-8 boundary. Only
// pthread_setname_np needs this; logs keep the full name.
std::string KernelThreadName(const std::string& name);

}  // namespace async_task

#endif  // BASE_THREAD_H_

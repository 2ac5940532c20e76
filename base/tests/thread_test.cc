// Named threads, the logic thread and posted methods.
#include "base/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string>
#include <type_traits>

#include "base/logic_thread.h"
#include "base/ref_counted.h"
#include "base/task.h"
#include "base/tests/async_test_util.h"
#include "base/waitable_event.h"

using async_task::MessageLoop;
using async_task::ScopedRunnableMethodFactory;
using async_task::Thread;
using async_task::WaitableEvent;
using async_test::Fn;

namespace {

// The fields have no lock. Tests that post to the logic thread read them after Stop(); the others
// run the tasks on their own thread.
struct Counter {
  int calls = 0;
  std::string last;
  void Add(int n, const std::string& text) {
    calls += n;
    last = text;
  }
  // Assigns where Add() adds, so the result also depends on the order of the two.
  void Seven(int a, int b, int c, int d, int e, int f, int g) { calls = a + b + c + d + e + f + g; }
};

class Owner {
 public:
  Counter counter;
  ScopedRunnableMethodFactory<Counter> factory{&counter};  // Last: revoked first.
};

// The private destructor leaves deletion to the befriended destruct helper, so the object cannot
// live on the stack or be deleted directly. The flag lies outside the object and can be read after
// it is gone.
class Shared : public async_task::RefCountedThreadSafe<Shared> {
 public:
  explicit Shared(std::atomic<bool>* destroyed) : destroyed_(destroyed) {}
  void Touch() { ++touched; }
  int touched = 0;
  ScopedRunnableMethodFactory<Shared> factory{this};

 private:
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
  ~Shared() { *destroyed_ = true; }
  std::atomic<bool>* destroyed_;
};

// Records the hooks of a thread in order.
class HookThread : public Thread {
 public:
  HookThread() : Thread("hooks") {}
  // Stops here and not only in the base class: the hooks are virtual and use |log|, so the thread
  // must have ended before this part of the object is destroyed.
  ~HookThread() override { Stop(); }
  async_test::Log log;
  // Written on the new thread and read by the test, hence atomic.
  std::atomic<bool> before_loop_done{false};

 protected:
  void BeforeLoop() override {
    log.Add("BeforeLoop");
    before_loop_done = true;
  }
  void AfterLoop() override {
    log.Add("AfterLoop");
    // The loop has quit but is not destroyed yet: this still runs.
    MessageLoop::current()->PostTask(log.Record("posted after quit"));
  }
  void AfterLoopDestroyed() override { log.Add("AfterLoopDestroyed"); }
};

// pthread_self() names the calling thread, so the question has to be put by a task on |thread|
// itself. The task refers to locals of this function, which Wait() keeps in place until it has
// signalled. |thread| must be running, and calling this from that same thread would wait forever.
std::string KernelNameOf(Thread& thread) {
  std::string name;
  WaitableEvent done(false, false);
  thread.message_loop()->PostTask(Fn([&] {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof(buf));
    name = buf;
    done.Signal();
  }));
  done.Wait();
  return name;
}

}  // namespace

static_assert(!std::is_copy_constructible_v<ScopedRunnableMethodFactory<Counter>>);
static_assert(!std::is_copy_constructible_v<Thread>);

// A Stop() before the first Start() must not spoil the object: it can still be started afterwards.
// After a stop the loop pointer is null and the id is 0 again.
TEST(ThreadTest, StopWithoutStartAndTwiceDoesNothing) {
  Thread thread("never");
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  ASSERT_TRUE(thread.Start());
  thread.Stop();
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(nullptr, thread.message_loop());
  EXPECT_EQ(0u, thread.thread_id());
}

TEST(ThreadTest, StartReturnsAfterBeforeLoopAndStopRunsTheHooksInOrder) {
  HookThread thread;
  ASSERT_TRUE(thread.Start());
  // Read without any waiting, so it holds only if Start() blocks until BeforeLoop() has run.
  EXPECT_TRUE(thread.before_loop_done);
  ASSERT_NE(nullptr, thread.message_loop());
  EXPECT_NE(0u, thread.thread_id());
  ASSERT_TRUE(thread.message_loop_proxy());
  EXPECT_FALSE(thread.message_loop_proxy()->IsOnCurrentThread());

  WaitableEvent release(false, false);
  // Holds the loop until the other two tasks are queued, so the order in the log does not depend
  // on how fast the thread gets going.
  thread.message_loop()->PostTask(Fn([&] { release.Wait(); }));
  thread.message_loop()->PostTask(thread.log.Record("queued before stop"));
  // Missing from the expected log: Stop() runs what is already due but does not wait for a delayed
  // task.
  thread.message_loop()->PostTask(thread.log.Record("delayed"), 60'000);
  release.Signal();
  thread.Stop();
  EXPECT_EQ((std::vector<std::string>{"BeforeLoop", "queued before stop", "AfterLoop",
                                      "posted after quit", "AfterLoopDestroyed"}),
            thread.log.entries());
  EXPECT_EQ(nullptr, thread.message_loop_proxy().get());
}

// Linux holds 15 bytes of a thread name plus the closing zero. In the last case "ab" and five
// three-byte characters make 17 bytes; a cut at 15 would leave one byte of the fifth character, so
// the name ends after 14.
TEST(ThreadTest, NamesLongerThanFifteenBytesAreCutOnlyForTheKernel) {
  struct Case {
    const char* label;
    std::string name;
    std::string kernel;
  };
  const Case kCases[] = {
      {"short", "logic_thread", "logic_thread"},
      {"exactly 15", "data_io_thread_", "data_io_thread_"},
      {"long", "data_worker_thread", "data_worker_thr"},
      // Five three-byte characters are 15 bytes; a sixth must not be split.
      {"utf-8", "\xE8\xA1\x8C\xE6\x83\x85\xE7\xBA\xBF\xE7\xA8\x8B\xE6\xB1\xA0\xE5\xAD\x90",
       "\xE8\xA1\x8C\xE6\x83\x85\xE7\xBA\xBF\xE7\xA8\x8B\xE6\xB1\xA0"},
      {"utf-8 cut", "ab\xE8\xA1\x8C\xE6\x83\x85\xE7\xBA\xBF\xE7\xA8\x8B\xE6\xB1\xA0",
       "ab\xE8\xA1\x8C\xE6\x83\x85\xE7\xBA\xBF\xE7\xA8\x8B"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.kernel, async_task::KernelThreadName(c.name));
    Thread thread(c.name);
    ASSERT_TRUE(thread.Start());
    // The line above checks the cut alone, this one what the kernel really holds for a running
    // thread.
    EXPECT_EQ(c.kernel, KernelNameOf(thread));
    EXPECT_EQ(c.name, thread.thread_name());
    EXPECT_EQ(c.name, thread.message_loop()->thread_name());  // Logs keep it whole.
    thread.Stop();
  }
}

TEST(ThreadTest, EveryLoopTypeAndAStackSizeStartAndRunTasks) {
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    Thread thread("typed");
    ASSERT_TRUE(thread.Start(Thread::Options(type, 256 * 1024)));
    EXPECT_EQ(type, thread.message_loop()->type());
    std::atomic<bool> ran{false};
    thread.message_loop()->PostTask(Fn([&] { ran = true; }));
    thread.Stop();
    // The task was posted before Stop(), which has to run it before it returns.
    EXPECT_TRUE(ran);
    // This time without options, on the same object.
    ASSERT_TRUE(thread.Start());  // Again after Stop.
    thread.Stop();
  }
}

TEST(ThreadTest, LogicThreadIsANamedTaskThread) {
  CLogicThread logic;
  EXPECT_EQ("logic_thread", logic.thread_name());
  ASSERT_TRUE(logic.Start());
  EXPECT_EQ(MessageLoop::TYPE_DEFAULT, logic.message_loop()->type());
  EXPECT_EQ("logic_thread", KernelNameOf(logic));
  logic.Stop();
}

TEST(RunnableMethodTest, CallsWithCopiedArgumentsOnTheTargetThread) {
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  Owner owner;
  std::string text = "first";
  logic.message_loop()->PostTask(owner.factory.NewRunnableMethod(&Counter::Add, 2, text));
  text = "changed";  // The task holds its own copy.
  logic.message_loop()->PostTask(
      owner.factory.NewRunnableMethod(&Counter::Seven, 1, 2, 3, 4, 5, 6, 7));
  // Both tasks have run once this returns, so the counter can be read without a lock.
  logic.Stop();
  // Add() leaves 2, then Seven() overwrites it with 1 + 2 + ... + 7 = 28. In the reverse order the
  // result would be 30.
  EXPECT_EQ(28, owner.counter.calls);
  EXPECT_EQ("first", owner.counter.last);
}

// Covers two ways to disarm a task: cancelling it directly and destroying its factory. The
// cancelled task was never posted, so the test deletes it; the other is handed to the loop.
TEST(RunnableMethodTest, TasksOfADestroyedFactoryRunAsNoOps) {
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  auto owner = std::make_unique<Owner>();
  async_task::Task* task = owner->factory.NewRunnableMethod(&Counter::Add, 1, std::string("x"));
  async_task::CancelableTask* cancelled =
      owner->factory.NewRunnableMethod(&Counter::Add, 1, std::string("y"));
  cancelled->Cancel();
  cancelled->Run();
  delete cancelled;
  EXPECT_EQ(0, owner->counter.calls);
  owner.reset();  // Revokes |task|; it must not touch the freed owner.
  logic.message_loop()->PostTask(task);
  // No check follows: a task that still reached the freed owner would show only as a crash or a
  // sanitizer report.
  logic.Stop();
}

TEST(RunnableMethodTest, RevokeAllStopsTheTasksMadeSoFarOnly) {
  Owner owner;
  async_task::Task* before = owner.factory.NewRunnableMethod(&Counter::Add, 1, std::string("a"));
  owner.factory.RevokeAll();
  async_task::Task* after = owner.factory.NewRunnableMethod(&Counter::Add, 2, std::string("b"));
  before->Run();
  after->Run();
  delete before;
  delete after;
  // A task from before RevokeAll() that still ran would make this 3. The factory itself stays
  // usable.
  EXPECT_EQ(2, owner.counter.calls);
  EXPECT_EQ("b", owner.counter.last);
}

// The test and the task each hold a reference. Release() gives up the first, and deleting the task
// gives up the second, which destroys the object. |shared| must not be used after that, so
// |touched| is not read here.
TEST(RunnableMethodTest, ACountedTargetLivesUntilItsTasksAreGone) {
  std::atomic<bool> destroyed{false};
  Shared* shared = new Shared(&destroyed);
  shared->AddRef();
  async_task::Task* task = shared->factory.NewRunnableMethod(&Shared::Touch);
  shared->Release();  // The task's reference keeps it.
  EXPECT_FALSE(destroyed);
  task->Run();
  delete task;
  EXPECT_TRUE(destroyed);
}

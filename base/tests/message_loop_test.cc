// Message loops over the three pump types: ordering, delays, nested runs,
// quit rules, destruction and proxies.
#include "base/message_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/message_loop_proxy.h"
#include "base/tests/async_test_util.h"
#include "base/thread.h"
#include "platform/winc/clock.h"
#include "platform/winc/winc.h"

using async_task::MessageLoop;
using async_task::MessageLoopProxy;
using async_test::Fn;
using async_test::RunUntilIdle;

static_assert(!std::is_copy_constructible_v<MessageLoop>);

namespace {

class MessageLoopTest : public ::testing::TestWithParam<MessageLoop::Type> {
 protected:
  void SetUp() override {
    winc::SetClock(&clock_);
    loop_ = std::make_unique<MessageLoop>(GetParam(), &clock_);
  }
  void TearDown() override {
    loop_.reset();
    // A UI loop destroyed with work pending leaves its wake-up in the
    // thread's queue, where the next case's pump would meet it.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    winc::SetClock(nullptr);
  }

  async_test::TestClock clock_;
  async_test::Log log_;
  std::unique_ptr<MessageLoop> loop_;
};

std::string TypeName(const ::testing::TestParamInfo<MessageLoop::Type>& info) {
  switch (info.param) {
    case MessageLoop::TYPE_UI:
      return "UI";
    case MessageLoop::TYPE_IO:
      return "IO";
    default:
      return "Default";
  }
}

}  // namespace

TEST_P(MessageLoopTest, BecomesTheCurrentLoopOfItsThreadOnly) {
  EXPECT_EQ(loop_.get(), MessageLoop::current());
  MessageLoop second(GetParam(), &clock_);
  EXPECT_EQ(loop_.get(), MessageLoop::current());  // The first loop stays current.
  MessageLoop* elsewhere = loop_.get();
  std::thread([&elsewhere] { elsewhere = MessageLoop::current(); }).join();
  EXPECT_EQ(nullptr, elsewhere);
}

TEST_P(MessageLoopTest, TasksFromSeveralThreadsRunInPostingOrder) {
  for (const char* label : {"A", "B", "C"}) {
    std::thread([&, label] { loop_->PostTask(log_.Record(label)); }).join();
  }
  // Concurrent producers: each producer's tasks keep their order.
  std::vector<std::thread> producers;
  std::vector<std::vector<int>> seen(4);
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < 200; ++i)
        loop_->PostTask(Fn([&seen, p, i] { seen[p].push_back(i); }));
    });
  }
  for (auto& t : producers)
    t.join();
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), log_.entries());
  for (const auto& s : seen) {
    ASSERT_EQ(200u, s.size());
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  }
}

TEST_P(MessageLoopTest, DelayedTasksRunByDueTimeThenByArrival) {
  loop_->PostTask(log_.Record("late"), 20);
  loop_->PostTask(log_.Record("a"), 10);
  loop_->PostTask(log_.Record("b"), 10);  // Same run time: after "a".
  loop_->PostTask(log_.Record("now"));
  loop_->PostTask(log_.Record("negative"), -5);  // Counts as no delay.
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<std::string>{"now", "negative"}), log_.entries());
  clock_.AdvanceMs(9);
  RunUntilIdle(loop_.get());
  EXPECT_EQ(2u, log_.entries().size());
  clock_.AdvanceMs(1);
  RunUntilIdle(loop_.get());
  clock_.AdvanceMs(10);
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<std::string>{"now", "negative", "a", "b", "late"}), log_.entries());
}

TEST_P(MessageLoopTest, SleepingLoopWakesForADelayedTaskWhenItIsDue) {
  bool ran = false;
  loop_->PostTask(Fn([&] {
                    ran = true;
                    MessageLoop::current()->Quit();
                  }),
                  50);
  std::thread helper;
  loop_->PostTask(Fn([&] {
    // Moves time on while the loop sleeps, then wakes it.
    helper = std::thread([this] {
      clock_.AdvanceMs(50);
      loop_->PostTask(Fn([] {}));
    });
  }));
  loop_->Run();
  helper.join();
  EXPECT_TRUE(ran);
}

TEST_P(MessageLoopTest, NonNestableTaskWaitsUntilTheOuterTaskHasFinished) {
  loop_->PostTask(Fn([this] {
    log_.Add("outer begins");
    MessageLoop* loop = MessageLoop::current();
    loop->PostNonNestableTask(log_.Record("non-nestable"));
    loop->PostTask(log_.Record("nestable"));
    loop->PostTask(new async_task::ThreadQuitTask());  // Ends the nested run only.
    EXPECT_EQ(1, loop->run_depth());
    loop->Run();  // A nested run, as a modal window makes.
    log_.Add("outer ends");
    loop->PostTask(new async_task::ThreadQuitTask());
  }));
  // No quit task queued behind the outer task: the nested run would take it.
  loop_->Run();
  EXPECT_EQ((std::vector<std::string>{"outer begins", "nestable", "outer ends", "non-nestable"}),
            log_.entries());
}

TEST_P(MessageLoopTest, QuitIsLazyAndEndsOnlyTheInnermostRun) {
  loop_->PostTask(new async_task::ThreadQuitTask());
  loop_->PostTask(log_.Record("queued after quit"));
  loop_->PostTask(log_.Record("not due"), 10);
  loop_->Run();
  EXPECT_EQ((std::vector<std::string>{"queued after quit"}), log_.entries());
  EXPECT_FALSE(loop_->is_running());

  // Quit inside a nested run leaves the outer run going.
  loop_->PostTask(Fn([this] {
    MessageLoop::current()->PostTask(new async_task::ThreadQuitTask());
    MessageLoop::current()->Run();
    MessageLoop::current()->PostTask(log_.Record("outer still runs"));
    MessageLoop::current()->PostTask(new async_task::ThreadQuitTask());
  }));
  loop_->Run();
  EXPECT_EQ("outer still runs", log_.entries().back());
  // Quit outside a run is ignored.
  async_task::ThreadQuitTask().Run();
  EXPECT_FALSE(loop_->is_running());
}

TEST_P(MessageLoopTest, DestructionRunsImmediateTasksAndDropsDelayedOnes) {
  class Observer : public MessageLoop::DestructionObserver {
   public:
    explicit Observer(async_test::Log* log) : log_(log) {}
    void LoopDestroying() override { log_->Add("observer"); }

   private:
    async_test::Log* log_;
  } observer(&log_);
  loop_->AddDestructionObserver(&observer);
  for (const char* label : {"1", "2", "3"})
    loop_->PostTask(log_.Record(label));
  loop_->PostTask(log_.Record("delayed 1"), 5);
  loop_->PostTask(log_.Record("delayed 2"), 10);
  loop_->PostTask(Fn([this] {
    // Posted during destruction: still runs.
    MessageLoop::current()->PostTask(log_.Record("posted while draining"));
  }));
  loop_.reset();
  EXPECT_EQ((std::vector<std::string>{"observer", "1", "2", "3", "posted while draining"}),
            log_.entries());
  EXPECT_EQ(6, log_.deleted());  // Every task deleted, the delayed ones unrun.
  EXPECT_EQ(nullptr, MessageLoop::current());
}

TEST_P(MessageLoopTest, DestructionDrainsATaskThatKeepsPostingAtMostAHundredTimes) {
  struct Repost {
    int runs = 0;
    void Post() {
      MessageLoop::current()->PostTask(Fn([this] {
        ++runs;
        Post();
      }));
    }
  } repost;
  repost.Post();
  loop_.reset();
  EXPECT_GE(repost.runs, 100);
  EXPECT_LE(repost.runs, 200);
}

TEST_P(MessageLoopTest, ProxyRefusesPostsOnceItsLoopIsGone) {
  async_task::scoped_refptr<MessageLoopProxy> proxy = MessageLoopProxy::CreateForCurrentThread();
  EXPECT_TRUE(proxy->IsOnCurrentThread());
  EXPECT_TRUE(proxy->PostTask(log_.Record("via proxy")));
  EXPECT_TRUE(proxy->PostNonNestableTask(log_.Record("non-nestable via proxy")));
  EXPECT_TRUE(proxy->PostDelayedTask(log_.Record("delayed via proxy"), 1));
  clock_.AdvanceMs(1);
  RunUntilIdle(loop_.get());
  EXPECT_EQ(3u, log_.entries().size());
  bool other_thread = true;
  std::thread([&] { other_thread = proxy->IsOnCurrentThread(); }).join();
  EXPECT_FALSE(other_thread);

  loop_.reset();
  int deleted_before = log_.deleted();
  EXPECT_FALSE(proxy->PostTask(log_.Record("x")));
  EXPECT_FALSE(proxy->PostDelayedTask(log_.Record("x"), 5));
  EXPECT_FALSE(proxy->PostNonNestableTask(log_.Record("x")));
  EXPECT_FALSE(proxy->PostNonNestableDelayedTask(log_.Record("x"), 5));
  EXPECT_FALSE(proxy->IsOnCurrentThread());
  EXPECT_EQ(deleted_before + 4, log_.deleted());
  EXPECT_EQ(3u, log_.entries().size());
}

TEST_P(MessageLoopTest, ProxyReleasedOnAnotherThreadIsDeletedOnTheLoopThread) {
  async_task::scoped_refptr<MessageLoopProxy> proxy = MessageLoopProxy::CreateForCurrentThread();
  std::thread([p = std::move(proxy)]() mutable { p = nullptr; }).join();
  // The deletion was posted to this loop; it runs here.
  RunUntilIdle(loop_.get());
  // A second proxy is a fresh observer of the same loop.
  auto again = MessageLoopProxy::CreateForCurrentThread();
  EXPECT_TRUE(again->PostTask(log_.Record("again")));
  RunUntilIdle(loop_.get());
  EXPECT_EQ(1u, log_.entries().size());
}

INSTANTIATE_TEST_SUITE_P(AllPumps,
                         MessageLoopTest,
                         ::testing::Values(MessageLoop::TYPE_DEFAULT,
                                           MessageLoop::TYPE_UI,
                                           MessageLoop::TYPE_IO),
                         TypeName);

// The loop's clock is the monotonic one: run times never follow the system
// time, so stepping the wall clock back cannot hold delayed tasks.
TEST(LoopClockTest, DefaultClockIsSteady) {
  auto before = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  int64_t now = async_task::DefaultTickClock().NowUs();
  auto after = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  MessageLoop loop;
  EXPECT_EQ(&async_task::DefaultTickClock(), &loop.clock());
}

// The byte budget between the socket and the worker: frames from a flood used to queue
// without bound (+14 MB/s, 1 GB after 70 s); over the budget the reading thread waits.

#include "datacenter/queue_budget.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "datacenter/hq_connection.h"
#include "datacenter/tests/quote_test_util.h"

namespace data_center::net {
namespace {

TEST(FrameQueueBudgetTest, ReaderWaitsOverTheBudgetUntilTheWorkerGivesBytesBack) {
  QueueBudget budget(1000, kFrameQueueLabels);
  EXPECT_TRUE(budget.Take(600, nullptr));
  EXPECT_TRUE(budget.Take(400, nullptr));  // exactly the budget
  std::atomic<bool> taken{false};
  std::thread reader([&] {
    EXPECT_TRUE(budget.Take(10, [] { return true; }));
    taken = true;
  });
  while (budget.waits() == 0)
    std::this_thread::yield();
  EXPECT_FALSE(taken.load());
  EXPECT_EQ(1000u, budget.queued());
  budget.Give(600);
  reader.join();
  EXPECT_TRUE(taken.load());
  EXPECT_EQ(410u, budget.queued());
}

TEST(FrameQueueBudgetTest, FrameLargerThanTheBudgetPassesAnEmptyQueue) {
  QueueBudget budget(100, kFrameQueueLabels);
  EXPECT_TRUE(budget.Take(5000, nullptr));
  EXPECT_EQ(0, budget.waits());
  budget.Give(5000);
  budget.Give(7);  // more than queued: stays at zero
  EXPECT_EQ(0u, budget.queued());
}

// The UI thread counts its own answers but never waits for room.
TEST(FrameQueueBudgetTest, AddCountsWithoutWaitingOverTheBudget) {
  QueueBudget budget(100, kFrameQueueLabels);
  budget.Add(100);
  budget.Add(30);
  EXPECT_EQ(130u, budget.queued());
  EXPECT_EQ(0, budget.waits());
  budget.Give(130);
  EXPECT_TRUE(budget.Take(100, nullptr));
}

TEST(FrameQueueBudgetTest, WaitEndsWhenTheConnectionOrWorkerStops) {
  QueueBudget budget(100, kFrameQueueLabels);
  ASSERT_TRUE(budget.Take(100, nullptr));
  std::atomic<bool> stopping{false};
  std::atomic<bool> result{true};
  std::thread reader([&] { result = budget.Take(50, [&] { return !stopping.load(); }); });
  while (budget.waits() == 0)
    std::this_thread::yield();
  stopping = true;
  reader.join();
  EXPECT_FALSE(result.load());
  EXPECT_EQ(150u, budget.queued());
}

// A flood makes the reader wait before nearly every frame; it is logged at its first wait and
// once more when the worker has worked the queue down to half the budget.
TEST(FrameQueueBudgetTest, AFloodIsLoggedAtItsStartAndAtItsEndOnly) {
  test::ClientLogCapture log;
  QueueBudget budget(1000, kFrameQueueLabels);
  ASSERT_TRUE(budget.Take(1000, nullptr));
  for (int i = 0; i < 20; ++i) {
    std::thread reader([&] { EXPECT_TRUE(budget.Take(100, [] { return true; })); });
    while (budget.waits() == i)
      std::this_thread::yield();
    budget.Give(100);  // the queue stays full: the flood goes on
    reader.join();
  }
  EXPECT_EQ(1u, log.Count("frame queue over 1000 bytes"));
  EXPECT_EQ(0u, log.Count("frame queue has room again"));
  budget.Give(600);  // 400 queued: under half the budget
  EXPECT_EQ(1u, log.Count("frame queue has room again: the socket waited 20 times"));
  budget.Give(400);
  EXPECT_EQ(1u, log.Count("frame queue has room again"));
}

}  // namespace
}  // namespace data_center::net

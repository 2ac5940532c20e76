#include "base/app_loops.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "base/logic_thread.h"
#include "base/tests/async_test_util.h"

namespace data_center {
namespace {

// Used to read a raw loop pointer the UI thread clears: a post after the
// loop is gone must fail and delete the task.
TEST(AppLoopsTest, PostAfterTheUiLoopIsGoneFailsCleanly) {
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  auto ui_loop = std::make_unique<async_task::MessageLoop>();
  AppLoops::Publish(ui_loop.get(), logic.message_loop_proxy());
  ui_loop.reset();  // The loop ends before App::Run clears the globals.
  async_test::Log log;
  std::atomic<bool> posted{true};
  std::thread worker([&] { posted = AppLoops::PostToUi(log.Record("late")); });
  worker.join();
  EXPECT_FALSE(posted.load());
  EXPECT_EQ(log.deleted(), 1);
  EXPECT_TRUE(log.entries().empty());
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center

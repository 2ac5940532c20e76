// The GLib wait source on a private main context (no display needed): Poll
// serves ready sources without blocking, Wait returns on Signal and timeout.
#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/winc/gtk/glib_wait_source.h"

namespace {

class GlibWaitSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = g_main_context_new();
    source_ = winc::gtk::MakeGlibWaitSource(context_);
  }
  void TearDown() override {
    source_.reset();
    g_main_context_unref(context_);
  }

  // Attaches an idle source counting its runs; |again| keeps it ready.
  GSource* AddIdle(int* runs, bool again) {
    struct State {
      int* runs;
      bool again;
    };
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
          auto* st = static_cast<State*>(data);
          ++*st->runs;
          return st->again ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        new State{runs, again}, [](gpointer data) { delete static_cast<State*>(data); });
    g_source_attach(idle, context_);
    return idle;
  }

  GMainContext* context_ = nullptr;
  std::unique_ptr<winc::WaitSource> source_;
};

TEST_F(GlibWaitSourceTest, PollServesReadySourcesAndReturnsWhenIdle) {
  source_->Poll();  // Nothing attached: returns at once.
  int runs = 0;
  GSource* idle = AddIdle(&runs, false);
  source_->Poll();
  EXPECT_EQ(1, runs);
  source_->Poll();
  EXPECT_EQ(1, runs);
  g_source_unref(idle);
}

TEST_F(GlibWaitSourceTest, PollIsBoundedWhenASourceStaysReady) {
  int runs = 0;
  GSource* idle = AddIdle(&runs, true);
  source_->Poll();
  EXPECT_GT(runs, 0);
  EXPECT_LE(runs, 64);
  g_source_destroy(idle);
  g_source_unref(idle);
}

TEST_F(GlibWaitSourceTest, WaitReturnsOnSignalFromAnotherThreadAndOnTimeout) {
  source_->Signal();
  source_->Wait(-1);  // The earlier signal is not lost.
  std::thread signaller([this] { source_->Signal(); });
  source_->Wait(-1);
  signaller.join();
  source_->Wait(1000);  // 1 ms timeout, nothing signalled.
}

}  // namespace

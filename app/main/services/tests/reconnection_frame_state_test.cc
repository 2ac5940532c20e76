/*
 * Drives the state machine of the reconnection panel without a window or real time. A fake view
 * records timers, visibility and label, while the tests feed in losses, reconnects and timer ticks
 * and then read both the view and the state. Each test calls HideAndReset before it reports the
 * first loss.
 */
#include "app/main/services/reconnection_frame_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class TestView : public IReconnectionView {
 public:
  bool HasWindow() const override { return true; }
  void StartTimer(int id, int) override { timers.insert(id); }
  void KillTimer(int id) override { timers.erase(id); }
  void ShowWindow(bool show) override { shown = show; }
  void SetLabelKey(const std::wstring& key) override { label = key; }
  void ShowReconnecting(bool reconnecting) override { failure_panel = !reconnecting; }
  // One second on the test clock: each running timer's tick.
  void Tick(ReconnectionFrameState& state, int seconds, int timer) {
    for (int i = 0; i < seconds; ++i) {
      // Asked anew in every round, because OnTimer may kill the timer; the remaining rounds then
      // do nothing, as with a real timer.
      if (timers.count(timer))
        state.OnTimer(timer);
    }
  }
  std::set<int> timers;
  bool shown = false;
  bool failure_panel = false;
  std::wstring label;
};

constexpr int kCountdown = ReconnectionFrameState::kCountdownTimer;
constexpr int kClose = ReconnectionFrameState::kCloseTimer;

TEST(ReconnectionFrameStateTest, BackWithinFifteenTicksHidesWithoutFailure) {
  TestView view;
  ReconnectionFrameState state(&view);
  state.HideAndReset();
  state.OnDisconnected();
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.label, L"IDR_TEXT_NET_RECONNECTING_TIP");
  // One tick short of the limit, so the failure panel must not show yet.
  view.Tick(state, 14, kCountdown);
  EXPECT_FALSE(view.failure_panel);
  state.OnConnected();
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(view.timers.empty());
  EXPECT_TRUE(state.ready());
}

TEST(ReconnectionFrameStateTest, FailureAtFifteenThenDismissedUntilReset) {
  TestView view;
  ReconnectionFrameState state(&view);
  state.HideAndReset();
  state.OnDisconnected();
  view.Tick(state, 14, kCountdown);
  EXPECT_FALSE(view.failure_panel);
  view.Tick(state, 1, kCountdown);  // The fifteenth tick.
  EXPECT_TRUE(view.failure_panel);
  EXPECT_EQ(view.label, L"IDR_TEXT_NET_RECONNECT_THREE_FAILED");
  // The countdown timer has been killed and the close timer alone is left; its first tick hides
  // the panel.
  EXPECT_EQ(view.timers, std::set<int>{kClose});
  view.Tick(state, 1, kClose);  // Nine seconds later.
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(state.dismissed());
  state.OnDisconnected();  // Stays hidden until the connection came back.
  EXPECT_FALSE(view.shown);
  state.OnConnected();
  state.OnDisconnected();
  EXPECT_TRUE(view.shown);
  EXPECT_FALSE(state.dismissed());
}

TEST(ReconnectionFrameStateTest, RepeatedLossDoesNotRestartAndCloseDismisses) {
  TestView view;
  ReconnectionFrameState state(&view);
  state.HideAndReset();
  state.OnDisconnected();
  view.Tick(state, 5, kCountdown);
  state.OnDisconnected();
  // Five ticks leave 9, so the count began at 14. Had the second loss started it again, this would
  // read 14.
  EXPECT_EQ(state.countdown(), 9);
  // Closing by hand dismisses the panel just as the close timer does, so the next loss stays
  // hidden.
  state.OnClose();
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(state.dismissed());
  state.OnDisconnected();
  EXPECT_FALSE(view.shown);
}

}  // namespace

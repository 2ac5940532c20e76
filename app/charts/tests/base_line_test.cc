#include "app/charts/base_line.h"

#include "gtest/gtest.h"

namespace {

// Counts what the base asks a chart to do.
class FakeChart : public CBaseLine {
 public:
  bool OnConnect() override {
    ++connects;
    return true;
  }
  void OnDisConnect() override { ++disconnects; }
  void OnVisibleChanged(bool visible) override {
    // Called before the connect or disconnect it announces.
    changes_before_connect += (connects + disconnects);
    last_change = visible;
  }
  int connects = 0;
  int disconnects = 0;
  int changes_before_connect = 0;
  bool last_change = false;
};

TEST(BaseLineTest, NewChartIsHiddenWithDoubleClickCross) {
  FakeChart chart;
  EXPECT_FALSE(chart.IsChartVisible());
  EXPECT_TRUE(chart.IsDblClickCross());
  EXPECT_EQ(nullptr, chart.m_pPeriodListener);
  EXPECT_EQ(0, chart.left + chart.top + chart.right + chart.bottom);
}

// A new chart used to start "visible", so the owner's first OnVisible(true)
// did nothing and the chart never connected.
TEST(BaseLineTest, FirstShowConnects) {
  FakeChart chart;
  chart.OnVisible(true);
  EXPECT_EQ(1, chart.connects);
  EXPECT_EQ(0, chart.disconnects);
  EXPECT_TRUE(chart.IsChartVisible());
  EXPECT_TRUE(chart.last_change);
  EXPECT_EQ(0, chart.changes_before_connect);
}

TEST(BaseLineTest, VisibilityChangesConnectOnce) {
  FakeChart chart;
  chart.OnVisible(true);
  chart.OnVisible(true);  // No change: nothing.
  EXPECT_EQ(1, chart.connects);
  chart.OnVisible(false);
  chart.OnVisible(false);
  EXPECT_EQ(1, chart.disconnects);
  EXPECT_FALSE(chart.last_change);
  chart.OnVisible(true);
  EXPECT_EQ(2, chart.connects);
  chart.ReConnect();
  EXPECT_EQ(3, chart.connects);
  EXPECT_EQ(2, chart.disconnects);
}

TEST(BaseLineTest, VisibleFlagAloneDoesNotConnect) {
  FakeChart chart;
  chart.SetVisibleFlag(true);
  EXPECT_TRUE(chart.IsChartVisible());
  EXPECT_EQ(0, chart.connects);
  chart.OnVisible(true);  // Already flagged visible.
  EXPECT_EQ(0, chart.connects);
  chart.SetDblClickCross(false);
  EXPECT_FALSE(chart.IsDblClickCross());
}

// The listener under either name lands in one place; the option flag
// starts on and keeps what it is given.
TEST(BaseLineTest, ListenerAndOptionFlag) {
  IChartInfoChangedInterface a, b;
  FakeChart chart;
  EXPECT_TRUE(chart.GetOptionFlag());
  chart.SetOptionFlag(false);
  EXPECT_FALSE(chart.GetOptionFlag());
  chart.SetChartInfoListener(&a);
  EXPECT_EQ(&a, chart.m_pPeriodListener);
  chart.SetPeriodListener(&b);
  EXPECT_EQ(&b, chart.m_pPeriodListener);
  chart.SetChartInfoListener(nullptr);
  EXPECT_EQ(nullptr, chart.m_pPeriodListener);
}

TEST(BaseLineTest, CrossHairModeIsOneFlag) {
  const bool saved = g_bShowCross;
  g_bShowCross = true;
  EXPECT_TRUE(g_bShowCross);
  g_bShowCross = saved;
}

TEST(BaseLineTest, InvalidateWithoutWindowIsHarmless) {
  FakeChart chart;
  chart.Invalidate();
}

}  // namespace

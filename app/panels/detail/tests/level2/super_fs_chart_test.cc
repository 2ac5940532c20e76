// The level-2 window's one-day chart: binding, the minute of pushed quotes
// (appended or updated), the reconnection after a gap, the blank minutes
// after the newest point, the scales of degenerate panes, and its picture
// rendered headless (written to test_output/level2 for people to look at).
#include "app/charts/timesharing/super_fs_line_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/tests/test_util.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/tests/request_test_util.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;
using fsline::CSuperFSLineChartUI;
using fsline::TLineData;

constexpr int32_t kDay = 20261218;  // the recording services' trading day

// A day's minutes from 570 on, |n| of them (the afternoon after 690).
std::vector<structs::MinutePoint> Minutes(int n, double base = 10.0) {
  std::vector<structs::MinutePoint> out;
  for (int i = 0; i < n; ++i) {
    structs::MinutePoint p;
    p.minute = static_cast<int16_t>(i <= 120 ? 570 + i : 781 + (i - 121));
    p.price = base + 0.2 * std::sin(i / 9.0) + 0.001 * i;
    p.price2 = base + 0.1 * std::sin(i / 15.0);
    p.volume = 100 * (50 + (i * 37) % 400);  // shares
    p.amount = p.volume * p.price;
    out.push_back(p);
  }
  return out;
}

data_center::StockHqRecord QuoteAt(int hhmmss, double now, int64_t volume_hands) {
  data_center::StockHqRecord q;
  q.market = 1;
  q.code = "600000";
  q.lastPrice = now;
  q.preClosePrice = 10.0;
  q.highPrice = now;
  q.lowPrice = now;
  q.volume = volume_hands;
  q.amount = static_cast<double>(volume_hands) * 100 * now;
  q.avgPrice = now;
  q.tradeDate = kDay;
  q.tradeTime = hhmmss;
  q.minuteOfDay = hhmmss / 10000 * 60 + hhmmss / 100 % 100;
  return q;
}

class SuperFsChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bShowCross = false;
    services_.AddCode(1, "600000", "PF");
    services_.AddCode(1, "600001", "NX");
    // The security kinds of the market store: two Shanghai shares.
    store_->AddCode(1, "600000", 2);
    store_->AddCode(1, "600001", 2);
  }
  void TearDown() override { g_bShowCross = false; }
  // The chart bound, shown and given |n| minutes.
  void Load(int n) {
    chart_.m_bCompact = 0;
    chart_.SetPos(RECT{0, 0, 600, 300});
    chart_.SetStock(1, L"600000", 0x7FFFFFFF);
    chart_.OnVisible(true);
    ASSERT_EQ(1, services_.Count("min"));
    structs::GetMinData_ans ans;
    ans.vecMinute = Minutes(n);
    ans.preClose = 10.0;
    structs::GetMinData_req req;
    req.market = 1;
    req.code = "600000";
    structs::ResultMsg msg;
    msg.reqId = 600000;  // the data center marks minute answers with the code
    data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
  }
  void Push(const data_center::StockHqRecord& q) {
    structs::RegStockHq_ans ans;
    ans.stocks = {q};
    data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, {});
  }
  const std::vector<TLineData>& Day() { return chart_.m_mapDayPoints[kDay]; }

  data_center::test::ScopedFakeStore store_;
  fsline::testing::RecordingServices services_;
  CSuperFSLineChartUI chart_;
};

TEST_F(SuperFsChartTest, TheSameSecurityAgainChangesNothingAnotherCancelsTheOld) {
  Load(30);
  ASSERT_EQ(30u, Day().size());
  ASSERT_EQ(1, services_.Count("hq+"));
  chart_.m_bDirty = false;
  chart_.SetStock(1, L"600000", 0);
  EXPECT_EQ(30u, Day().size());
  EXPECT_FALSE(chart_.m_bDirty) << "no reset, no repaint";
  EXPECT_EQ(0, services_.Count("hq-"));
  // Another security: the old quote subscription goes, the new one is asked
  // for at once (the chart is shown).
  chart_.SetStock(1, L"600001", 0);
  EXPECT_EQ(1, services_.Count("hq-"));
  EXPECT_EQ("600000", services_.requests[services_.requests.size() - 2].code);
  EXPECT_EQ(2, services_.Count("min"));
  EXPECT_EQ("600001", services_.requests.back().code);
  EXPECT_TRUE(chart_.m_mapDayPoints.empty() || chart_.m_mapDayPoints.begin()->second.empty());
}

TEST_F(SuperFsChartTest, PushedQuotesTakeTheirTradingMinute) {
  struct Case {
    const char* what;
    int minutes_held;  // of the day
    int time;          // HHMMSS of the quote
    int16_t minute;    // the newest point's minute after it
    size_t points;
  } cases[] = {{"09:30:05 after 09:30: a new 571", 1, 93005, 571, 2},
               {"09:30:59 updates 571", 2, 93059, 571, 2},
               {"09:15 on an empty day: 570", 0, 91500, 570, 1},
               {"13:00 after the morning: 781", 121, 130000, 781, 122}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fsline::testing::RecordingServices services;
    services.AddCode(1, "600000", "PF");
    CSuperFSLineChartUI chart;
    chart.SetPos(RECT{0, 0, 600, 300});
    chart.SetStock(1, L"600000", 0);
    chart.OnVisible(true);
    structs::GetMinData_ans ans;
    ans.vecMinute = Minutes(c.minutes_held);
    ans.preClose = 10.0;
    structs::GetMinData_req req;
    req.market = 1;
    req.code = "600000";
    structs::ResultMsg msg;
    msg.reqId = 600000;
    data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
    const int64_t held_shares = [&] {
      int64_t s = 0;
      for (const auto& p : ans.vecMinute)
        s += p.volume;
      return s;
    }();
    // A cumulative volume (hands) above what the minutes hold (shares).
    const int64_t cumulative = held_shares / 100 + 2500;
    structs::RegStockHq_ans q;
    q.stocks = {QuoteAt(c.time, 10.3, cumulative)};
    data_center::DataCenterSignals::GetInstance()->stockHq(q, {}, {});
    const auto& day = chart.m_mapDayPoints[kDay];
    ASSERT_EQ(c.points, day.size());
    EXPECT_EQ(c.minute, day.back().minute);
    EXPECT_DOUBLE_EQ(10.3, day.back().price);
    // The newest minute holds the day so far less the minutes before it,
    // in shares: cumulative hands x 100 less every share held.
    int64_t before = 0;
    for (size_t k = 0; k + 1 < day.size(); ++k)
      before += day[k].volume;
    EXPECT_EQ(cumulative * 100 - before, day.back().volume);
  }
}

TEST_F(SuperFsChartTest, AGapReconnectsOnceAndAQuoteOutsideTradingChangesNoPoint) {
  Load(31);  // up to 10:00
  const size_t min_requests = services_.Count("min");
  Push(QuoteAt(101500, 10.1, 100));  // 10:15: minutes are missing
  EXPECT_EQ(1, services_.Count("hq-")) << "disconnected";
  EXPECT_EQ(min_requests + 1, static_cast<size_t>(services_.Count("min"))) << "asked again";
  EXPECT_EQ(31u, Day().size());
  // While that query is pending a further gap does nothing more.
  Push(QuoteAt(101600, 10.1, 100));
  EXPECT_EQ(min_requests + 1, static_cast<size_t>(services_.Count("min")));
  // 12:00 is no trading time: no point changes.
  const double last = Day().back().price;
  Push(QuoteAt(120000, 11.0, 100));
  EXPECT_DOUBLE_EQ(last, Day().back().price);
}

TEST_F(SuperFsChartTest, BlankMinutesAfterTheNewestPointAndDegeneratePanes) {
  Load(1);
  struct Case {
    int index;
    int16_t minute;
  } cases[] = {{2, 571}, {120, 689}, {121, 690}, {122, 781}, {200, 859}, {241, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const TLineData* p = chart_.GetTLineDataByOffset(c.index);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.minute, p->minute);
  }
  EXPECT_EQ(nullptr, chart_.GetTLineDataByOffset(242));
  EXPECT_EQ(570, chart_.GetTLineDataByOffset(1)->minute);
  EXPECT_EQ(241, chart_.PointsPerDay(1));
  // One point a day: no x step, no division by zero.
  chart_.m_mapTradePeriods[1] = {};
  chart_.ResetCurData();
  EXPECT_EQ(0.0, chart_.m_dXStep);
  EXPECT_EQ(chart_.m_rcPrice.left, chart_.IndexToX(5));
  // A volume pane under 20 pixels: no rows, no step, no maximum.
  chart_.GetTradePeriod();
  chart_.SetPos(RECT{0, 0, 600, 80});
  EXPECT_EQ(0, chart_.m_nVolumeRows);
  EXPECT_EQ(0, chart_.m_llAxisMaxVolume);
  EXPECT_EQ(0.0, chart_.m_dVolumeStep);
  EXPECT_EQ(chart_.m_rcVolume.bottom, chart_.VolumeToY(0));
  EXPECT_EQ(INT_MAX, chart_.VolumeToY(1));
}

TEST_F(SuperFsChartTest, TheLayerShowsTheDayAndTheCursorFollowsTheKeys) {
  ASSERT_TRUE(fsline::testing::LoadSkinPackage());
  charts_test::Scene scene(600, 300, L"<VerticalLayout name=\"box\"/>");
  auto* box = scene.Get<DuiLib::CContainerUI>(L"box");
  ASSERT_NE(nullptr, box);
  auto* chart = new CSuperFSLineChartUI;
  chart->m_bCompact = 0;
  ASSERT_TRUE(box->Add(chart));
  scene.pm.UpdateLayout();
  chart->SetStock(1, L"600000", 0);
  chart->OnVisible(true);
  // Empty: the grid and the four time columns.
  scene.Render();
  scene.Save("level2_chart_empty");
  EXPECT_GT(scene.Count(0, 0, 600, 300, 0x1C1D21), 100000);
  structs::GetMinData_ans ans;
  ans.vecMinute = Minutes(200);
  ans.preClose = 10.0;
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600000";
  structs::ResultMsg msg;
  msg.reqId = 600000;
  data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
  scene.Render();
  scene.Save("level2_chart_day");
  // The price line (grey) and the average line (yellow) are drawn.
  EXPECT_GT(scene.Count(chart->m_rcPrice.left, chart->m_rcPrice.top, chart->m_rcPrice.right,
                        chart->m_rcPrice.bottom, 0x7D7D7D, 40),
            100);
  EXPECT_GT(scene.Count(chart->m_rcPrice.left, chart->m_rcPrice.top, chart->m_rcPrice.right,
                        chart->m_rcPrice.bottom, 0xF0F888, 40),
            50);
  // The layer is rebuilt only after a change.
  const int builds = chart->layer_builds_;
  scene.Render();
  EXPECT_EQ(builds, chart->layer_builds_);
  // The arrow keys: the cross-hair on the newest point, then one back.
  chart->ShiftLeft();
  EXPECT_TRUE(g_bShowCross);
  EXPECT_EQ(200, chart->m_nKeyIndex);
  chart->ShiftLeft();
  EXPECT_EQ(199, chart->m_nKeyIndex);
  chart->ShiftRight();
  chart->ShiftRight();
  EXPECT_EQ(200, chart->m_nKeyIndex) << "stays on the newest";
  for (int i = 0; i < 250; ++i)
    chart->ShiftLeft();
  EXPECT_EQ(1, chart->m_nKeyIndex) << "stays on the first";
  chart->m_nKeyIndex = 120;
  scene.Render();
  scene.Save("level2_chart_cursor");
  const std::vector<CSuperFSLineChartUI::TipRow> rows = chart->TipRows(120);
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(L"时间", rows[0].label);
  EXPECT_EQ(L"12-18 11:29", rows[0].value);
  box->Remove(chart);
}

}  // namespace

// The chart on a recording stand-in of the data center and the store,
// answers emitted on the real hub: refusals and the window after older
// pages, the window kept by live bars, week bars and the ex-rights mode,
// overlays across periods, header dispatch, and a trading day replayed
// into many charts at once. Its data part alone: kline_data_test.cc.
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "datacenter/data_center_signals.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::EmitMinutes;
using testing::EmitQuote;
using testing::MakeDays;
using testing::MakeMinutes;
using testing::QX;
using testing::RecordingServices;
using testing::ShowChart;

constexpr int32_t kToday = 20261218;  // a Friday

BarMap History(const RecordingServices::Request& r) {
  return testing::StandInHistory(r, kToday);
}

void AnswerAll(RecordingServices& s, size_t from = 0) {
  testing::AnswerAll(s, kToday, from);
}

class KLineChartTest : public ::testing::Test {
 protected:
  void SetUp() override { services_.SetTradeDate(kToday); }
  RecordingServices services_;
};

TEST_F(KLineChartTest, RefusalsAndOneOlderBarRoundAtATime) {
  CKLineChartPanelUI chart;
  ShowChart(&chart, kPeriodDay, 1, L"600000");
  EXPECT_FALSE(chart.Data().HQReq());  // already registered
  EXPECT_EQ(1u, services_.hq_requests.size());
  AnswerAll(services_);
  // 300 days to Thursday and Friday's stand-in bar until its first quote.
  ASSERT_EQ(301u, chart.Data().Series().m_pCurPeriodData->size());
  EXPECT_EQ(0, chart.Data().Series().m_pCurPeriodData->rbegin()->second.volume);
  EXPECT_FALSE(chart.Data().Series().m_bNoMoreHis);
  const size_t before = services_.requests.size();
  chart.Data().KLineDataReq(KLStruct::eZoomOut, false);
  chart.Data().KLineDataReq(KLStruct::eZoomOut, false);
  chart.Data().KLineDataReq(KLStruct::eDragLeft, false);
  EXPECT_EQ(1, services_.Count("kline") - 1);
  EXPECT_EQ(before + 1, services_.requests.size());  // money flow still out: not re-sent
  const auto* hist = services_.Last("kline");
  EXPECT_EQ(0, hist->push_flag);
  EXPECT_EQ(chart.Data().Series().m_pCurPeriodData->begin()->first, hist->date);
  EXPECT_FALSE(chart.Data().KLineSyncReq(hist->date, 300, false));
  // A short page: no more history, but the push is never held back.
  services_.EmitKLine(
      *hist, MakeDays(chart.Data().Series().m_pCurPeriodData->begin()->second.date, 120, 9, 3));
  EXPECT_TRUE(chart.Data().Series().m_bNoMoreHis);
  EXPECT_EQ(420u, chart.Data().Series().m_pCurPeriodData->size());  // one day shared
  EXPECT_EQ(0, chart.Window().nShowBegin);                          // zoomed out: everything
  const int klines = services_.Count("kline");
  chart.Data().KLineDataReq(KLStruct::eZoomOut, false);
  EXPECT_EQ(klines, services_.Count("kline"));
  chart.OnNetStatusChangedCb({structs::NET_STATE_CONNECTED, "", ""});
  EXPECT_EQ(klines + 1, services_.Count("kline"));
  EXPECT_EQ(1, services_.Last("kline")->push_flag);
}

TEST_F(KLineChartTest, SnapshotsKeepTodaysBarAndTheWindow) {
  CKLineChartPanelUI chart;
  ShowChart(&chart, kPeriodDay, 1, L"600000");
  AnswerAll(services_);
  ASSERT_EQ(301u, chart.Data().Series().m_pCurPeriodData->size());
  // Before the open: the last price everywhere.
  EmitQuote(1, "600000", kToday, 10.0, 9.8, 0, 0, 0, 0, 0);
  const KLineBar& bar = chart.Data().Series().m_pCurPeriodData->rbegin()->second;
  ASSERT_EQ(kToday, bar.date);
  EXPECT_EQ(10.0, bar.open);
  EXPECT_EQ(10.0, bar.low);
  EXPECT_EQ(9.8, bar.preClose);
  EXPECT_EQ(301u, chart.Data().Series().m_pCurPeriodData->size());  // replaces the stand-in bar
  EXPECT_EQ(300, chart.Window().nShowEnd);
  EmitQuote(1, "600000", kToday, 10.2, 9.8, 10.0, 10.3, 9.9, 5000, 51000);
  EXPECT_EQ(5000, chart.Data().Series().m_pCurPeriodData->rbegin()->second.volume);
  // A snapshot without volume leaves a traded bar.
  EmitQuote(1, "600000", kToday, 11, 9.8, 10.0, 11, 9.9, 0, 0);
  EXPECT_EQ(5000, chart.Data().Series().m_pCurPeriodData->rbegin()->second.volume);
  // A window scrolled back stays where the user put it.
  chart.Window().nShowBegin = 20;
  chart.Window().nShowEnd = 100;
  chart.ResetCurShowData(false);
  EmitQuote(1, "600000", kToday, 10.4, 9.8, 10.0, 10.5, 9.9, 6000, 61000);
  EXPECT_EQ(20, chart.Window().nShowBegin);
  EXPECT_EQ(100, chart.Window().nShowEnd);
}

TEST_F(KLineChartTest, WeekBarFollowsTodayOnceAndTheExRightsCopies) {
  services_.SetQX(1, "600000", {QX(20261001, 2, 0), QX(20261215, 0, 10)});
  CKLineChartPanelUI chart;
  ShowChart(&chart, kPeriodWeek, 1, L"600000");
  const auto req = *services_.Last("kline");
  BarMap days = History(req);
  services_.EmitKLine(req, days);
  ASSERT_FALSE(chart.Data().Series().m_pCurPeriodData->empty());
  const KLineBar week = chart.Data().Series().m_pCurPeriodData->rbegin()->second;
  for (int i = 0; i < 3; ++i)
    EmitQuote(1, "600000", kToday, 10.2, 9.8, 10.0, 10.3, 9.9, 5000, 51000);
  const KLineBar& now = chart.Data().Series().m_pCurPeriodData->rbegin()->second;
  EXPECT_EQ(week.volume + 5000, now.volume);
  EXPECT_EQ(int64_t{kToday} * 10000, chart.Data().Series().m_pCurPeriodData->rbegin()->first);
  // The shown series is the forward copy; the backward one halves volumes
  // before the 10-for-10 bonus.
  EXPECT_EQ(&chart.Data().Series().m_mapFrontQX, chart.Data().Series().m_pShowData);
  EXPECT_EQ(chart.Data().Series().m_pCurPeriodData->size(),
            chart.Data().Series().m_mapBackQX.size());
  chart.SetQXType(kQXNone);
  EXPECT_EQ(chart.Data().Series().m_pCurPeriodData, chart.Data().Series().m_pShowData);
  EXPECT_EQ(L"周线 不复权", chart.ModeLabel());
}

TEST_F(KLineChartTest, OverlaysTakeCounterIdsAndSkipTheShownStock) {
  CKLineChartPanelUI chart;
  ShowChart(&chart, kPeriodDay, 1, L"600000");
  AnswerAll(services_);
  EXPECT_TRUE(chart.Data().AddOverlay(0, L"399001"));
  const auto* o = services_.Last("overlay");
  ASSERT_NE(nullptr, o);
  EXPECT_NE(CKLineChartPanelUI::OverlayKey(0, "399001"), o->id);
  services_.EmitKLine(*o, History(*o));
  const auto& overlay =
      chart.Data().Series().m_mapOverlay.at(CKLineChartPanelUI::OverlayKey(0, "399001"));
  EXPECT_FALSE(overlay.bars.empty());
  EXPECT_GT(overlay.scale, 0.f);
  const int overlays = services_.Count("overlay");
  EXPECT_TRUE(chart.Data().AddOverlay(1, L"600000"));
  EXPECT_EQ(overlays + 1, services_.Count("overlay"));  // only the 399001 one again
  EXPECT_EQ("399001", services_.Last("overlay")->code);
  // Week and back: the overlays come back from the saved list.
  chart.SetPeriod(kPeriodWeek);
  EXPECT_TRUE(chart.Data().Series().m_mapOverlay.empty());
  chart.SetPeriod(kPeriodDay);
  EXPECT_EQ(2u, chart.Data().Series().m_mapOverlay.size());
}

class Sink : public IKLineCommandSink {
 public:
  void OnKLineCommand(int command, int pane) override { calls.push_back({command, pane}); }
  std::vector<std::pair<int, int>> calls;
};

TEST_F(KLineChartTest, HeaderButtonsDispatchOnceAfterManyPeriodChanges) {
  CKLineChartPanelUI chart;
  Sink sink;
  chart.SetCommandSink(&sink);
  for (int p : {0, 7, 0, 8, 0, 1, 0})
    chart.SetPeriod(p);
  GridEventHandlers::Fire(chart.Controls().m_btnHeader[3].click_handlers,
                          chart.Controls().m_btnHeader[3].id, 0);
  ASSERT_EQ(1u, sink.calls.size());
  EXPECT_EQ(3, sink.calls[0].first);
  struct Case {
    int id;
    int command;  // -1: nothing
    int pane;
  } cases[] = {
      {2 * 65536, 2, 0},   {8 * 65536 + 2, 8, 2}, {22 * 65536, 22, 0},
      {11 * 65536, -1, 0}, {24 * 65536, -1, 0},   {26 * 65536, -1, 0},
  };
  for (const Case& c : cases) {
    sink.calls.clear();
    chart.OnHeaderButtonClick(c.id);
    if (c.command < 0) {
      EXPECT_TRUE(sink.calls.empty()) << c.id;
    } else {
      ASSERT_EQ(1u, sink.calls.size()) << c.id;
      EXPECT_EQ(c.command, sink.calls[0].first);
      EXPECT_EQ(c.pane, sink.calls[0].second);
    }
  }
  int index = 0;
  EXPECT_TRUE(ButtonIdToIndex(107, &index));
  EXPECT_EQ(10, index);
  EXPECT_FALSE(ButtonIdToIndex(999, &index));
  EXPECT_EQ(999, index);
  // The day period's layout places settings and marks (the mark label
  // as soon as the stock, set after the period, is an A share); a compact
  // chart places nothing.
  chart.SetCompact(false);
  chart.AdjustMFButtons({0, 0, 1200, 24});
  EXPECT_EQ(0, chart.Controls().m_btnHeader[14].Width());
  chart.SetStock(1, L"600000", false, INT_MAX, 0);
  chart.AdjustMFButtons({0, 0, 1200, 24});
  EXPECT_GT(chart.Controls().m_btnHeader[16].Width(), 0);
  EXPECT_GT(chart.Controls().m_btnHeader[14].Width(), 0);
  chart.SetCompact(true);
  chart.AdjustMFButtons({0, 0, 1200, 24});
  EXPECT_EQ(0, chart.Controls().m_btnHeader[16].Width());
}

// One trading day replayed: every chart of a shared run equals its run
// alone.
struct ChartSpec {
  int period;
  int16_t market;
  const wchar_t* code;
};

void ReplayDay(RecordingServices& s,
               const std::vector<CKLineChartPanelUI*>& charts,
               const std::vector<ChartSpec>& specs) {
  for (size_t i = 0; i < charts.size(); ++i)
    ShowChart(charts[i], specs[i].period, specs[i].market, specs[i].code);
  AnswerAll(s);
  // The day: quotes and minutes of every security, in time order.
  const std::pair<int16_t, std::string> securities[] = {
      {1, "600000"}, {1, "000001"}, {0, "000001"}};
  for (int step = 1; step <= 24; ++step) {
    for (const auto& [m, code] : securities) {
      const double base = 5 + m * 7 + (code.back() - '0');
      const double last = base + 0.01 * step;
      EmitQuote(m, code, kToday, last, base, base, last + 0.02, base - 0.02, 1000 * step,
                1000.0 * step * last);
      EmitMinutes(m, code, MakeMinutes(kToday, step * 10, base, m));
    }
  }
}

TEST_F(KLineChartTest, AReplayedDayGivesEveryChartItsSingleRun) {
  const std::vector<ChartSpec> specs = {
      {kPeriodDay, 1, L"600000"}, {kPeriodWeek, 1, L"600000"}, {kPeriod1Min, 1, L"600000"},
      {kPeriodDay, 1, L"000001"}, {kPeriodDay, 0, L"000001"},
  };
  std::vector<std::unique_ptr<CKLineChartPanelUI>> together;
  std::vector<CKLineChartPanelUI*> ptrs;
  for (size_t i = 0; i < specs.size(); ++i) {
    together.push_back(std::make_unique<CKLineChartPanelUI>());
    ptrs.push_back(together.back().get());
  }
  ReplayDay(services_, ptrs, specs);
  for (size_t i = 0; i < specs.size(); ++i) {
    RecordingServices alone_services;
    alone_services.SetTradeDate(kToday);
    CKLineChartPanelUI alone;
    ReplayDay(alone_services, {&alone}, {specs[i]});
    const CKLineChartPanelUI& shared = *together[i];
    ASSERT_EQ(alone.m_pCurPeriodData->size(), shared.m_pCurPeriodData->size()) << i;
    ASSERT_FALSE(shared.m_pCurPeriodData->empty()) << i;
    auto a = alone.m_pCurPeriodData->begin();
    for (auto b = shared.m_pCurPeriodData->begin(); b != shared.m_pCurPeriodData->end(); ++a, ++b) {
      ASSERT_EQ(a->first, b->first) << i;
      EXPECT_EQ(a->second.close, b->second.close) << i << " " << a->first;
      EXPECT_EQ(a->second.volume, b->second.volume) << i << " " << a->first;
    }
    EXPECT_EQ(alone.Window().nShowBegin, shared.Window().nShowBegin) << i;
    EXPECT_EQ(alone.Window().nShowEnd, shared.Window().nShowEnd) << i;
    EXPECT_EQ(alone.Window().vecDateLabels.size(), shared.Window().vecDateLabels.size()) << i;
  }
  // Today's bars follow their own security.
  EXPECT_NE(together[3]->m_pCurPeriodData->rbegin()->second.close,
            together[4]->m_pCurPeriodData->rbegin()->second.close);
  EXPECT_EQ(kToday, together[0]->m_pCurPeriodData->rbegin()->second.date);
}

}  // namespace
}  // namespace kline

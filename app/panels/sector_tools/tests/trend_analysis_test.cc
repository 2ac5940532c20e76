/*
 * Checks the trend page at three levels: the chart builders as plain functions, the quote
 * controller alone, and the whole panel driven by hand-made notifications. Nothing here waits:
 * signals are emitted directly on the process-wide hubs, notifications go straight to the panel's
 * NotifyPump, and the outcome is read back in the next statements. The fakes stand in for the
 * services, so the number, order and ids of the requests show what was asked for. Because the hubs
 * are shared, a signal reaches whichever controller or panel is alive in the running test.
 */
#include "app/panels/sector_tools/trend_analysis_panel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/controls/bar_chart_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/panels/sector_tools/trend_analysis_charts.h"
#include "app/webapi/signal_hubs.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/held_group.h"

namespace {

namespace structs = data_center::structs;
using data_center::DayStatRecord;
using sector_test::FakeServices;

// Lays six 32-bit values at byte offsets 0, 4, 8, 12, 16 and 20 of a zeroed record.
// ReadGradeRecord takes the first five as day, rising, falling, flat and grade, while
// ReadBreadthRecord takes just the first three, so the meaning of an argument depends on the
// reader.
DayStatRecord Raw(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t kind) {
  DayStatRecord r{};
  const int32_t v[6] = {a, b, c, d, e, kind};
  std::memcpy(r.data(), v, sizeof v);  // little-endian, as the store reads them
  return r;
}

// Installs itself as the trend services for its own lifetime and clears the pointer on
// destruction, so no later test reaches a dead object. The counter is raised before it is returned
// and is shared by both funds, so ids equals the id of the latest request.
class FakeTrend : public trend_analysis::ITrendAnalysisServices {
 public:
  FakeTrend() { trend_analysis::SetServices(this); }
  ~FakeTrend() override { trend_analysis::SetServices(nullptr); }
  int64_t RequestNorthFund() override { return ++ids; }
  int64_t RequestSouthFund() override { return ++ids; }
  std::wstring PageUrl() override { return L"about:blank"; }
  int64_t ids = 0;
};

TEST(TrendChartsTest, SharesTrimTheirZerosAndSegmentsNeverGoNegative) {
  EXPECT_EQ(trend_analysis::ShareText(1234, 4936), L"25%");
  EXPECT_EQ(trend_analysis::ShareText(0, 4936), L"0%");
  EXPECT_EQ(trend_analysis::ShareText(91, 200), L"45.5%");
  EXPECT_EQ(trend_analysis::ShareText(150, 3000), L"5%");
  EXPECT_EQ(trend_analysis::ShareText(5, 0), L"0%");
  // The first case overshoots its base (2500 + 900 > 3000) and the second has a negative count;
  // without clamping, the grey rest or the red segment would drop below 0.
  for (auto [first, second, base] : {std::tuple{2500, 900, 3000}, {-5, 10, 100}, {10, 20, 100}}) {
    for (const PolygonSegment& s : trend_analysis::SummarySegments(first, second, base))
      EXPECT_GE(s.value, 0) << first << " " << second << " " << base;
  }
  EXPECT_EQ(trend_analysis::SummarySegments(10, 20, 100)[1].value, 70);
}

TEST(TrendChartsTest, GradeBarsLabelsTipsAndPeriods) {
  std::map<int32_t, std::vector<DayStatRecord>> grades;
  // 2023-12-27 .. 2024-02-02 with one day a week, grades 3 and -2 each.
  const int32_t days[] = {20231227, 20231228, 20240102, 20240115, 20240201, 20240202};
  // Grade 3 contributes its rising count 40, grade -2 its falling count as -12, and grade 0 its
  // flat count 9. The other counts of each record must show up neither in the segments nor in the
  // tip.
  for (int32_t d : days)
    grades[d] = {Raw(d, 40, 30, 5, 3, 0), Raw(d, 7, 12, 5, -2, 0), Raw(d, 1, 1, 9, 0, 0)};
  BarChartData all = trend_analysis::BuildGradeBars(grades, 120);
  ASSERT_EQ(all.items.size(), 6u);
  std::vector<std::wstring> labels;
  for (const BarChartItem& b : all.items)
    labels.push_back(b.x_label);
  // December 2023 and January 2024 each bring a new year and show it; February 2024 is a new month
  // of a known year and shows the month.
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"2023", L"", L"2024", L"", L"02", L""}));
  const BarChartItem& bar = all.items.front();
  EXPECT_EQ(bar.segments.at(40).first, 0xFFF51F60u);
  EXPECT_EQ(bar.segments.at(-12).first, 0xFF8F1EF7u);
  EXPECT_EQ(bar.segments.at(9).first, 0xFFFF983Au);
  EXPECT_EQ(bar.tip, L"20231227\r\n涨：40\r\n跌：12\r\n平：9");
  // The axis is symmetric: the largest magnitude, 40, also sets the minimum, although the lowest
  // segment is -12.
  EXPECT_EQ(all.maximum, 40);
  EXPECT_EQ(all.minimum, -40);
  EXPECT_EQ(trend_analysis::BuildGradeBars(grades, 2).items.size(), 2u);
  EXPECT_EQ(trend_analysis::GradeColour(25), 0xFFC32F21u);
  EXPECT_EQ(trend_analysis::GradeColour(-25), 0xFF006C05u);
  EXPECT_EQ(trend_analysis::PeriodDays(L"最近一年"), 240);
  EXPECT_EQ(trend_analysis::PeriodDays(L"最近两年"), 0);
}

TEST(TrendChartsTest, NorthLabelsEveryNinthAndTheLastSouthKeepsTheNewest360) {
  std::vector<data_wapi_signal::NorthFundHistoryItem> north;
  // Days are added newest first, so the expected values below hold only if the builder sorts them.
  for (int i = 19; i >= 0; --i)
    north.push_back({20240101 + i, 1e8f * i, 2e8f, 3e8f});
  LineChartKeyedHeader keyed;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  ASSERT_TRUE(trend_analysis::BuildNorthFund(north, &keyed, &lines, &tips));
  std::vector<int> at;
  for (const auto& [i, label] : keyed.x_labels)
    at.push_back(i);
  // Indexes 0, 9 and 18 are the multiples of nine, but 18 gives way to the last point, 19.
  EXPECT_EQ(at, (std::vector<int>{0, 9, 19}));
  EXPECT_EQ(keyed.x_labels.at(19), L"01-20");
  EXPECT_DOUBLE_EQ(lines.at(0xFF2C7EFF)[19].value, 19);
  EXPECT_EQ(tips[1], L" 2024-01-02\r\n 沪股通：1.00亿\r\n 深股通：2.00亿\r\n 北向资金：3.00亿");

  std::vector<data_wapi_signal::SnFundSouthTrendItem> south;
  for (int i = 399; i >= 0; --i)  // newest first, as answered
    south.push_back({"2024-01-02 " + std::to_string(i), 100000.0 * i, 0, 0, 0});
  LineChartHeader header;
  ASSERT_TRUE(trend_analysis::BuildSouthFund(south, &header, &lines, &tips));
  const LineChartLine& h = lines.at(0xFF2C7EFF);
  ASSERT_EQ(h.size(), 360u);
  // Of the values 0 to 399 the newest 360 remain, 40 to 399, turned round so that the oldest comes
  // first.
  EXPECT_DOUBLE_EQ(h.front().value, 40);
  EXPECT_DOUBLE_EQ(h.back().value, 399);
  EXPECT_EQ(header.x_labels.front(), L"2024-01-02");
  EXPECT_EQ(tips.back().substr(0, 5), L" 399\r");
  EXPECT_FALSE(trend_analysis::BuildSouthFund({}, &header, &lines, &tips));
}

void Net(int state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

TEST(TrendControllerTest, RegistersBothWhileShownAndNotOnAHiddenReconnect) {
  FakeServices services;
  MarketHuShenToolTrendAnalysisController controller;
  controller.StartRequest();
  ASSERT_EQ(services.hq_requests.size(), 2u);
  EXPECT_EQ(services.hq_requests[0].stocks[0].code, "888002");
  EXPECT_EQ(services.hq_requests[1].stocks[0].code, "888003");
  EXPECT_EQ(services.hq_requests[1].stocks[0].market, 9);
  EXPECT_EQ(services.hq_requests[1].kind, 9);
  // Still active, so the reconnect adds two registrations to the first two. The stop then adds two
  // cancels, and the second reconnect must leave the count at six.
  Net(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services.hq_requests.size(), 4u);
  controller.StopRequest();
  ASSERT_EQ(services.hq_requests.size(), 6u);
  EXPECT_EQ(services.hq_requests[4].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  EXPECT_EQ(services.hq_requests[5].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  Net(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services.hq_requests.size(), 6u);
}

class WindowPump : public DuiLib::CNotifyPump {};

// The total is the sum of the three counts, so shares can be worked out from the arguments: 1234,
// 702 and 3000 make 4936. Three zeros give a snapshot with nothing counted.
data_center::StockHqRecord Breadth(int32_t rising, int32_t flat, int32_t falling) {
  data_center::StockHqRecord r;
  r.market = 9;
  r.code = "888002";
  r.stat.totalCount = rising + flat + falling;
  r.stat.riseCount = rising;
  r.stat.flatCount = flat;
  r.stat.fallCount = falling;
  r.stat.kind3Value = 60;
  r.stat.extra.Edit().kind3Second = 12;
  return r;
}

class TrendPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // The statistics are seeded before the panel is created, so they are in place from its first
    // read.
    services_.day_stats[0] = {Raw(20240102, 3000, 1800, 0, 0, 1),
                              Raw(20240103, 1000, 3700, 0, 0, 1)};
    services_.day_stats[2] = {Raw(20240102, 40, 90, 0, 0, 8)};
    services_.percent_stats[2][20240102] = {Raw(20240102, 50, 0, 0, 4, 0)};
    panel_ = new MarketTrendAnalysisPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return panel_->FindSubControl(name); }
  // The name must belong to an existing combo, as neither lookup is checked. GetInterface returns
  // an untyped pointer, so the cast has to name exactly the class asked for.
  DuiLib::CComboUI* Combo(const wchar_t* name) {
    return static_cast<DuiLib::CComboUI*>(Find(name)->GetInterface(L"Combo"));
  }
  // Calls the panel's handler directly, without a message queue. A null sender stands for the
  // panel itself, as the visibility events need; w then carries 1 for shown and 0 for hidden.
  void Send(const wchar_t* type, const wchar_t* sender, WPARAM w = 0) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender ? Find(sender) : panel_;
    msg.wParam = w;
    ASSERT_TRUE(msg.pSender) << sender;
    panel_->NotifyPump(msg);
  }
  // Emits a snapshot answer on the hub, from where the panel's controller filters it by result
  // code, market and stock code. A code other than 0 marks the answer as failed.
  void Answer(const std::vector<data_center::StockHqRecord>& stocks, int code = 0) {
    structs::RegStockHq_ans ans;
    ans.stocks = stocks;
    structs::ResultMsg msg;
    msg.code = code;
    data_center::DataCenterSignals::GetInstance()->stockHq(ans, {}, msg);
  }

  // Members are destroyed in reverse order, so the paint manager goes before the pump and both
  // fakes; keep the fakes declared first so that they outlive it.
  FakeServices services_;
  FakeTrend trend_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketTrendAnalysisPanel* panel_ = nullptr;
};

TEST_F(TrendPanelTest, BreadthLabelsHeatAndTheHighLowBase) {
  EXPECT_EQ(std::wstring(Find(L"market_heat_label")->GetText().GetData()), L"---");
  // Same code but another market: if it were taken for the index, its share would be 33.33%
  // instead of 25%.
  data_center::StockHqRecord other = Breadth(1, 1, 1);
  other.market = 1;
  Answer({other, Breadth(1234, 702, 3000)});
  const std::wstring up = Find(L"up_label")->GetText().GetData();
  EXPECT_NE(up.find(L"}1234{"), std::wstring::npos) << up;
  EXPECT_NE(up.find(L"上涨 25%"), std::wstring::npos) << up;
  EXPECT_EQ(std::wstring(Find(L"market_heat_label")->GetText().GetData()), L"25%");
  EXPECT_NE(std::wstring(Find(L"down_limit_label")->GetText().GetData()).find(L"0.24% 跌停"),
            std::wstring::npos);
  Answer({Breadth(0, 0, 0)});  // no counted stocks: unchanged
  EXPECT_EQ(std::wstring(Find(L"market_heat_label")->GetText().GetData()), L"25%");
  Answer({Breadth(9, 0, 1)}, 1);  // a failed answer
  EXPECT_EQ(std::wstring(Find(L"market_heat_label")->GetText().GetData()), L"25%");

  data_center::StockHqRecord high;
  high.market = 9;
  high.code = "888003";
  // These counts come without a total of their own, so the shares use the last accepted 888002
  // count. 247 of 4936 is 5.004%, shown as 5%; the fallback base of 3000 would give 8.23%. The two
  // rejected answers above must therefore have left that count alone too.
  high.stat.extra.Edit().kind7First = 4000;
  high.stat.extra.Edit().kind7Second = 1500;
  high.stat.extra.Edit().kind8First = 247;
  high.stat.extra.Edit().kind8Second = 100;
  Answer({high});
  EXPECT_NE(std::wstring(Find(L"cross_ma5_label")->GetText().GetData()).find(L"上穿MA5 5%"),
            std::wstring::npos);  // 247 of the 4936 counted
  auto* bar = dynamic_cast<CPolygonMultiLabelUI*>(Find(L"break_high_low_summary_label"));
  ASSERT_TRUE(bar);
}

TEST_F(TrendPanelTest, EventsReachTheirHandlersAndHidingCancelsBoth) {
  Send(L"click", L"op_fjtj_day_1");
  EXPECT_EQ(panel_->bar_category(), 0);
  Send(L"click", L"op_fjtj_day_20");
  EXPECT_EQ(panel_->bar_category(), 2);
  // One bar, because a single day was seeded under category 2.
  EXPECT_EQ(dynamic_cast<CBarChartUI*>(Find(L"barchart"))->data.items.size(), 1u);
  Send(L"click", L"op_qsdt_cxg");
  EXPECT_EQ(panel_->stat_kind(), 2);
  EXPECT_EQ(std::wstring(Find(L"label_up")->GetText().GetData()), L"创新高");
  Send(L"click", L"op_qsdt_day_dxtp");
  EXPECT_EQ(panel_->stat_kind(), 3);
  Send(L"click", L"op_qsdt_zdt");
  EXPECT_EQ(panel_->stat_kind(), 1);
  Send(L"click", L"op_fjtj_day_5");
  EXPECT_EQ(panel_->bar_category(), 1);
  Send(L"click", L"op_qsdt_zd");
  EXPECT_EQ(panel_->stat_kind(), 0);
  const int64_t before = trend_.ids;
  Send(L"click", L"op_nxzj");
  EXPECT_EQ(trend_.ids, before + 1);
  Combo(L"com_period_1")->SelectItem(0);
  Send(L"itemselect", L"com_period_1");
  EXPECT_EQ(panel_->bar_days(), 20);
  Combo(L"com_period_2")->SelectItem(3);
  Send(L"itemselect", L"com_period_2");
  EXPECT_EQ(panel_->stat_days(), 240);
  // PeriodDays answers 0 for this text, which the panel must treat as no choice and keep its 240
  // days.
  Combo(L"com_period_2")->GetItemAt(2)->SetText(L"最近两年");  // a text of no period
  Combo(L"com_period_2")->SelectItem(2);
  Send(L"itemselect", L"com_period_2");
  EXPECT_EQ(panel_->stat_days(), 240);

  Send(L"visibleseted", nullptr, 1);
  // Exactly two requests also proves that creating the panel and clicking through it registered no
  // quotes; showing it does.
  ASSERT_EQ(services_.hq_requests.size(), 2u);
  Send(L"visibleseted", nullptr, 0);
  ASSERT_EQ(services_.hq_requests.size(), 4u);
  EXPECT_EQ(services_.hq_requests[2].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  EXPECT_EQ(services_.hq_requests[3].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  EXPECT_FALSE(panel_->shown());
  Net(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services_.hq_requests.size(), 4u);
}

TEST_F(TrendPanelTest, OnlyTheLatestFundAnswersAreDrawn) {
  data_wapi_signal::GetSnFundSouthDataRsp south;
  south.trend.push_back({"2024-01-02 09:30", 1e6, 2e6, 0, 0});
  Send(L"click", L"op_nxzj");
  // The counter holds the id of the request just sent, so one less is an answer that has been
  // overtaken.
  south.request.requestId = trend_.ids - 1;  // an older request
  data_wapi_signal::GetCommonSignals().sigGetSnFundSouthInfo(1, south);
  auto* nx = dynamic_cast<CLineChartUI*>(Find(L"linechart_nx"));
  ASSERT_TRUE(nx);
  // The flag serves as the sign of drawing: it stays true while answers are refused and turns
  // false once south-bound data fixes the slot count.
  EXPECT_TRUE(nx->auto_slot_count);
  south.request.requestId = trend_.ids;
  // The right id but a first argument of 0, which marks a failed answer, must not draw either.
  data_wapi_signal::GetCommonSignals().sigGetSnFundSouthInfo(0, south);
  EXPECT_TRUE(nx->auto_slot_count);
  data_wapi_signal::GetCommonSignals().sigGetSnFundSouthInfo(1, south);
  EXPECT_FALSE(nx->auto_slot_count);
  // The width is the full 360 slots even though the answer held a single point.
  EXPECT_EQ(nx->slot_count, 360);
}

}  // namespace

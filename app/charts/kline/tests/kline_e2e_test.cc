// The K-line chart end to end: the real network runtime and data center
// started by the adapter over the store fixture, and the quote-server
// simulator serving day-line pages, their daily money flow and quote
// pushes. A day chart takes its pages, hands the money flow to the
// indicator manager for the formulas, keeps today's bar on the pushed
// quote, and after the server drops the connection registers again and
// follows the new line's quote.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "platform/gfx/recording_dc.h"
#include "platform/sysapi/encoding.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

using backbone_test::NetWatcher;

constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "answer_pages": {"kline": {"100600000": {"bars": 400, "first_date": 20250101}}},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100},
      {"op": "sleep", "ms": 500},
      {"op": "push_records", "type": 100, "records": [
        {"security_id": 100600000, "time": 93005123, "pre_close": 100000, "open": 101000,
         "high": 105000, "low": 99000, "last": 102300, "volume": 12399, "amount": 1268477}]},
      {"op": "sleep", "ms": 1000},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100, "timeout_s": 60},
      {"op": "sleep", "ms": 500},
      {"op": "push_records", "type": 100, "records": [
        {"security_id": 100600000, "time": 93105123, "pre_close": 100000, "open": 101000,
         "high": 105000, "low": 99000, "last": 104500, "volume": 22399, "amount": 2268477}]}]}]})";

class KLineEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
  }

  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

TEST_F(KLineEndToEndTest, DayChartTakesItsPagesFollowsPushesAndReconnects) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));

  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kScript, &net));
  {
    kline::CKLineChartPanelUI chart;
    chart.SetCompact(false);
    chart.CBaseLine::m_bVisible = true;
    chart.SetPos({0, 0, 1200, 600}, false);
    chart.SetPeriod(kline::kPeriodDay);
    chart.SetStock(1, L"600000", true, INT_MAX, 0);
    // The day line: the newest 300 of the 400 scripted days.
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return chart.Data().Series().m_pCurPeriodData->size() >= 300; }));
    ASSERT_TRUE(sim.WaitFor("KPAGE", nullptr, {"0"}));
    const kline::KLineBar oldest = chart.Data().Series().m_pCurPeriodData->begin()->second;
    EXPECT_GT(oldest.close, 9.9);
    // The daily money flow of the same 300 days reaches the indicator
    // manager's store, which the formulas' data provider reads (kind 164):
    // the newest day is scripted day 399, its extra-large inflow
    // 1e9 * 0.6 * (1 + 0.35 sin(399 / 4 + 100600000 % 7)) in 1/100 yuan.
    ASSERT_TRUE(sim.WaitFor("MPAGE", nullptr, {"0"}));
    const ZBDatedMap& flow = ZBMgr::GetInstance()->MFlowByDay(1, "600000");
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return flow.size() >= 300; }));
    ASSERT_EQ(20260204, flow.rbegin()->first);
    const ZBDayRecord& newest = flow.rbegin()->second;
    ASSERT_GE(newest.size(), 24u);
    double inflow = 0;
    std::memcpy(&inflow, newest.data() + 16, sizeof inflow);
    EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<int64_t>(
                         1e9 * 0.6 * (1 + 0.35 * std::sin(399 / 4.0 + 100600000 % 7)))) *
                         0.01,
                     inflow);
    EXPECT_GE(ZBMgr::GetInstance()->MFlowByDayEx(1, "600000").size(), 300u);
    // Today's bar follows the pushed quote (volume in the store's units).
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return std::abs(chart.Data().Series().m_pCurPeriodData->rbegin()->second.close - 10.23) <
             1e-6;
    }));
    EXPECT_EQ(123, chart.Data().Series().m_pCurPeriodData->rbegin()->second.volume);
    EXPECT_EQ(static_cast<int>(chart.Data().Series().m_pShowData->size()) - 1,
              chart.Window().nShowEnd);
    // The server drops the line: the chart registers again on the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    ASSERT_TRUE(sim.WaitFor("KPAGE", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return std::abs(chart.Data().Series().m_pCurPeriodData->rbegin()->second.close - 10.45) <
             1e-6;
    }));
    EXPECT_EQ(223, chart.Data().Series().m_pCurPeriodData->rbegin()->second.volume);
    chart.UnRegist();
  }
  DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
  ASSERT_TRUE(net::HqConnection::GetInstance()->Stop());
  sim.Stop();
  AppLoops::Clear();
  logic.Stop();
}

// The network runtime, the data center and the store fixture, a UI loop and
// the quote simulator on |script|, connected.
class Backbone {
 public:
  Backbone(const std::vector<std::string>& names, const std::string& script) {
    ok_ = logic_.Start();
    AppLoops::Publish(&ui_loop_, logic_.message_loop_proxy());
    DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
    adapter->SetStarterForTesting(nullptr);
    ok_ = ok_ && adapter->Init();
    CPTDBEngine* engine = CPTDBEngine::GetInstance();
    engine->ImportDownloadedFiles(names);
    ok_ = ok_ && engine->Reload(names);
    DataCenterSignals::GetInstance()->netStatus.connect(&net_, &NetWatcher::On);
    ok_ = ok_ && sim_.Start(script, qnet::kFrameCheckMask) &&
          net::HqConnection::GetInstance()->Start(sim_.addr(), "S", {}) &&
          sim_.WaitFor("LOGIN", nullptr, {"0"}) && backbone_test::RunUntil(&ui_loop_, [&] {
            return net_.Count(structs::NET_STATE_CONNECTED) == 1;
          });
  }
  ~Backbone() {
    DataCenterSignals::GetInstance()->netStatus.disconnect(&net_);
    net::HqConnection::GetInstance()->Stop();
    sim_.Stop();
    AppLoops::Clear();
    logic_.Stop();
  }
  bool ok() const { return ok_; }
  bool RunUntil(const std::function<bool()>& done) {
    return backbone_test::RunUntil(&ui_loop_, done);
  }
  void RunFor(int ms) { backbone_test::RunFor(&ui_loop_, ms); }
  qnet::test::QuoteSim& sim() { return sim_; }

 private:
  async_task::MessageLoop ui_loop_;
  CLogicThread logic_;
  NetWatcher net_;
  qnet::test::QuoteSim sim_;
  bool ok_ = false;
};

int32_t AddDays(int32_t date, int days) {
  std::tm tm{};
  tm.tm_year = date / 10000 - 1900;
  tm.tm_mon = date / 100 % 100 - 1;
  tm.tm_mday = date % 100 + days;
  tm.tm_hour = 12;
  timegm(&tm);
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::string PagedScript(const std::string& kline) {
  return R"({"lifetime_s": 120,
    "login": {"user": "sim_only_user", "password": "sim_only_secret"},
    "answer_pages": {"kline": )" +
         kline + R"(},
    "connections": [{"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"}]}]})";
}

void ShowFull(kline::CKLineChartPanelUI* chart, int period) {
  chart->SetCompact(false);
  chart->CBaseLine::m_bVisible = true;
  chart->SetPos({0, 0, 1200, 600}, false);
  chart->SetPeriod(period);
}

// Week, month and year bars come from the whole day history: 1,200 days of
// 600001 arrive in two pages, 5,000 days of 000001 in six; every page
// answers the id the chart issued, and the periods' bars reach back to the
// first day.
TEST_F(KLineEndToEndTest, LongerPeriodsBuildFromEveryPageOfTheDayHistory) {
  Backbone net(names_, PagedScript(R"({
      "100600001": {"bars": 1200, "first_date": 20100104},
      "200000001": {"bars": 5000, "first_date": 20000103}})"));
  ASSERT_TRUE(net.ok());
  struct Case {
    int16_t market;
    const wchar_t* code;
    size_t days;
    int32_t first;
    int32_t last;
  };
  const Case cases[] = {
      {1, L"600001", 1200, 20100104, 20130417},
      {0, L"000001", 5000, 20000103, 20130910},
  };
  for (const Case& c : cases) {
    for (int period : {kline::kPeriodWeek, kline::kPeriodMonth, kline::kPeriodYear}) {
      SCOPED_TRACE(testing::Message() << sysapi::WideToUtf8(c.code) << " period " << period);
      kline::CKLineChartPanelUI chart;
      ShowFull(&chart, period);
      chart.SetStock(c.market, c.code, true, INT_MAX, 0);
      ASSERT_TRUE(net.RunUntil([&] {
        return chart.Data().Series().m_pCurPeriodData != nullptr &&
               !chart.Data().Series().m_pCurPeriodData->empty();
      }));
      EXPECT_EQ(c.days, chart.Data().Series().m_mapDayForCycle.size());
      EXPECT_EQ(int64_t{c.first} * 10000, chart.Data().Series().m_mapDayForCycle.begin()->first);
      EXPECT_EQ(int64_t{c.last} * 10000, chart.Data().Series().m_mapDayForCycle.rbegin()->first);
      const kline::BarMap& bars = *chart.Data().Series().m_pCurPeriodData;
      // The oldest bar of the period holds the first day.
      const int32_t oldest = bars.begin()->second.date;
      const int32_t first_year = c.first / 10000, first_month = c.first / 100 % 100;
      if (period == kline::kPeriodYear) {
        EXPECT_EQ(first_year, oldest / 10000);
        EXPECT_EQ(static_cast<size_t>(c.last / 10000 - first_year + 1), bars.size());
      } else if (period == kline::kPeriodMonth) {
        EXPECT_EQ(first_year * 100 + first_month, oldest / 100);
        EXPECT_EQ(static_cast<size_t>((c.last / 10000 - first_year) * 12 + c.last / 100 % 100 -
                                      first_month + 1),
                  bars.size());
      } else {
        EXPECT_LE(oldest, AddDays(c.first, 6));
        EXPECT_GE(bars.size(), c.days / 7);
        EXPECT_LE(bars.size(), c.days / 7 + 2);
      }
      EXPECT_TRUE(chart.Data().issued().empty());
      chart.UnRegist();
    }
  }
}

// A history page the server never answers keeps the period from asking for
// older bars, until the request times out: then it is given up with a log
// line and the next zoom-out asks again and gets the bars.
TEST_F(KLineEndToEndTest, ALostHistoryPageTimesOutAndMayGoAgain) {
  // Query 1 is the push registration (300 bars), query 2 the older page.
  Backbone net(names_, PagedScript(R"({
      "100600002": {"bars": 500, "first_date": 20200101, "lose": [2]}})"));
  ASSERT_TRUE(net.ok());
  kline::CKLineChartPanelUI chart;
  ShowFull(&chart, kline::kPeriodDay);
  chart.SetStock(1, L"600002", true, INT_MAX, 0);
  ASSERT_TRUE(net.RunUntil([&] { return chart.Data().Series().m_pCurPeriodData->size() >= 300; }));
  ASSERT_TRUE(net.sim().WaitFor("KPAGE", nullptr, {"0"}));
  chart.Data().KLineDataReq(kline::KLStruct::eZoomOut, false);
  ASSERT_TRUE(net.sim().WaitFor("KLOST", nullptr, {"0"}));
  // While the lost page is awaited nothing more is asked.
  chart.Data().KLineDataReq(kline::KLStruct::eZoomOut, false);
  EXPECT_FALSE(net.sim().WaitFor("KPAGE", nullptr, {"0"}, std::chrono::milliseconds(500)));
  net.RunFor(100);
  EXPECT_EQ(300u, chart.Data().Series().m_pCurPeriodData->size());
  // Past the time-out the page goes again and is answered.
  chart.Data().set_issued_timeout_ms(0);
  chart.Data().KLineDataReq(kline::KLStruct::eZoomOut, false);
  ASSERT_TRUE(net.RunUntil([&] { return chart.Data().Series().m_pCurPeriodData->size() == 500; }));
  EXPECT_TRUE(chart.Data().Series().m_bNoMoreHis);
  chart.UnRegist();
}

// A reply that claims far more bars than it carries fails the request: the
// chart says it has no data and asks once more; a second such reply ends
// the asking.
TEST_F(KLineEndToEndTest, AReplyBeyondItsBodyFailsAndIsAskedOnce) {
  Backbone net(names_, PagedScript(R"({
      "100600003": {"bars": 1200, "first_date": 20100104, "claim": {"1": [1000000, 5]}},
      "100600004": {"bars": 1200, "first_date": 20100104,
                    "claim": {"1": [1000000, 5], "2": [1000000, 5]}}})"));
  ASSERT_TRUE(net.ok());
  {
    kline::CKLineChartPanelUI chart;
    ShowFull(&chart, kline::kPeriodWeek);
    chart.SetStock(1, L"600003", true, INT_MAX, 0);
    // The failed first reply, then the bars of the second request.
    ASSERT_TRUE(net.RunUntil([&] { return !chart.Data().Series().m_pCurPeriodData->empty(); }));
    EXPECT_EQ(1200u, chart.Data().Series().m_mapDayForCycle.size());
    EXPECT_FALSE(chart.Data().no_data());
    chart.UnRegist();
  }
  // The claimed reply, the first page and its continuation.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(net.sim().WaitFor("KPAGE", nullptr, {"0"})) << i;
  kline::CKLineChartPanelUI chart;
  ShowFull(&chart, kline::kPeriodWeek);
  chart.SetStock(1, L"600004", true, INT_MAX, 0);
  ASSERT_TRUE(
      net.RunUntil([&] { return chart.Data().no_data() && chart.Data().issued().empty(); }));
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(net.sim().WaitFor("KPAGE", nullptr, {"0"})) << i;
  EXPECT_FALSE(net.sim().WaitFor("KPAGE", nullptr, {"0"}, std::chrono::milliseconds(500)));
  net.RunFor(100);
  EXPECT_TRUE(chart.Data().Series().m_pCurPeriodData->empty());
  EXPECT_TRUE(chart.Data().issued().empty());
  // The chart says so.
  HDC dc = gfx::CreateRecordingDc(1200, 600);
  chart.PaintChart(dc);
  bool said = false;
  for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc))
    said = said || (op.kind == gfx::DcOp::kText && op.text == L"暂无数据");
  DeleteDC(dc);
  EXPECT_TRUE(said);
  chart.UnRegist();
}

}  // namespace
}  // namespace data_center

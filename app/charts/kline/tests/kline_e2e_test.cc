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
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

class NetWatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(const structs::NetStatus& s) { states.push_back(s.state); }
  int Count(int state) const {
    int n = 0;
    for (int s : states)
      n += s == state;
    return n;
  }
  std::vector<int> states;
};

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
    ASSERT_NE(factory_, nullptr);
  }

  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

TEST_F(KLineEndToEndTest, DayChartTakesItsPagesFollowsPushesAndReconnects) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  ASSERT_TRUE(adapter->Init());
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  engine->ImportDownloadedFiles(names_);
  ASSERT_TRUE(engine->Reload(names_));

  NetWatcher net;
  DataCenterSignals::GetInstance()->netStatus.connect(&net, &NetWatcher::On);
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
  ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
  ASSERT_TRUE(backbone_test::RunUntil(
      &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 1; }));
  {
    kline::CKLineChartPanelUI chart;
    chart.SetCompact(false);
    chart.CBaseLine::m_bVisible = true;
    chart.SetPos({0, 0, 1200, 600}, false);
    chart.SetPeriod(kline::kPeriodDay);
    chart.SetStock(1, L"600000", true, INT_MAX, 0);
    // The day line: the newest 300 of the 400 scripted days.
    ASSERT_TRUE(
        backbone_test::RunUntil(&ui_loop, [&] { return chart.m_pCurPeriodData->size() >= 300; }));
    ASSERT_TRUE(sim.WaitFor("KPAGE", nullptr, {"0"}));
    const kline::KLineBar oldest = chart.m_pCurPeriodData->begin()->second;
    EXPECT_GT(oldest.close, 9.9);
    // The daily money flow of the same 300 days reaches the indicator
    // manager's store, which the formulas' data provider reads (kind 164):
    // the newest day is scripted day 399, its extra-large inflow
    // 1e6 * (3 + 2 sin(399 / 4)) in 1/100 yuan.
    ASSERT_TRUE(sim.WaitFor("MPAGE", nullptr, {"0"}));
    const ZBDatedMap& flow = ZBMgr::GetInstance()->MFlowByDay(1, "600000");
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return flow.size() >= 300; }));
    ASSERT_EQ(20260204, flow.rbegin()->first);
    const ZBDayRecord& newest = flow.rbegin()->second;
    ASSERT_GE(newest.size(), 24u);
    double inflow = 0;
    std::memcpy(&inflow, newest.data() + 16, sizeof inflow);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(static_cast<int64_t>(1e6 * (3 + 2 * std::sin(399 / 4.0)))) * 0.01,
        inflow);
    EXPECT_GE(ZBMgr::GetInstance()->MFlowByDayEx(1, "600000").size(), 300u);
    // Today's bar follows the pushed quote (volume in the store's units).
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return std::abs(chart.m_pCurPeriodData->rbegin()->second.close - 10.23) < 1e-6;
    }));
    EXPECT_EQ(123, chart.m_pCurPeriodData->rbegin()->second.volume);
    EXPECT_EQ(static_cast<int>(chart.m_pShowData->size()) - 1, chart.m_nShowEnd);
    // The server drops the line: the chart registers again on the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    ASSERT_TRUE(sim.WaitFor("KPAGE", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      return std::abs(chart.m_pCurPeriodData->rbegin()->second.close - 10.45) < 1e-6;
    }));
    EXPECT_EQ(223, chart.m_pCurPeriodData->rbegin()->second.volume);
    chart.UnRegist();
  }
  DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
  ASSERT_TRUE(net::HqConnection::GetInstance()->Stop());
  sim.Stop();
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center

// The status bar's subscriptions over the real quote connection and the
// quote-server simulator: however the connection reports reach the model,
// the data center counts each subscription once, so the one cancel of a
// minimise reaches the server and its pushes stop; a restore subscribes
// once again, and so does the first "connected" after a new login.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/duilib_base/main_frame_state.h"
#include "app/main/panel/status_bar_controller.h"
#include "app/webapi/data_wapi.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/tests/request_test_util.h"

namespace {

namespace structs = data_center::structs;
using data_center::net::HqConnection;

constexpr int32_t kWatching = 900888001;  // market 9, "888001"
constexpr int32_t kShIndex = 100000001;   // market 1, "000001"

// Connection 0: the panel's start, the late reports, a minimise and a
// restore; connection 1: the same after a new login. Each push goes to the
// subscribers of the stock-watching feed only.
constexpr char kConnections[] = R"([
  {"answers": [{"type": "*", "handler": "quote"}], "steps": [
    {"op": "wait_login"},
    {"op": "wait_subscribed", "type": 130, "security_id": 900888001},
    {"op": "push", "type": 130, "to": "subscribed"},
    {"op": "wait_unsubscribed", "type": 130, "security_id": 900888001},
    {"op": "push", "type": 130, "to": "subscribed"},
    {"op": "wait_subscribed", "type": 130, "security_id": 900888001},
    {"op": "wait_unsubscribed", "type": 130, "security_id": 900888001, "timeout_s": 50}]},
  {"answers": [{"type": "*", "handler": "quote"}], "steps": [
    {"op": "wait_login"},
    {"op": "wait_subscribed", "type": 130, "security_id": 900888001},
    {"op": "wait_unsubscribed", "type": 130, "security_id": 900888001},
    {"op": "push", "type": 130, "to": "subscribed"}]}])";

void Report(int state) {
  structs::NetStatus status;
  status.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(status);
}

int32_t Refs(int32_t security, int32_t type) {
  return HqConnection::GetInstance()->HqRefCount(security, type);
}

class StatusBarSubscriptionTest : public data_center::test::RuntimeFixture {
 protected:
  void TearDown() override {
    // The main panel cases before these leave web API requests running
    // (the trading-day list retries); they end before the runtime goes.
    DataWapi::GetInstance()->WaitIdle();
    RuntimeFixture::TearDown();
  }
};

TEST_F(StatusBarSubscriptionTest, EveryReportOrderKeepsOneCountSoTheMinimiseEndsThePushes) {
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(kConnections), kMask));
  ASSERT_TRUE(HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));

  const HWND window = reinterpret_cast<HWND>(0x5a5a);
  MainPanelStatusModel model;
  model.SetMainWindow(window);
  // The main panel's start, on a connection that is already up.
  model.RequestZhishuData();
  model.RequestStockWatching();
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"0", "1"}));
  ASSERT_TRUE(sim.WaitFor("PUSH", nullptr, {"0", "130", std::to_string(kWatching)}));

  // Reports of this connection (and of the ones before it) arrive after
  // the subscriptions were made.
  const std::vector<std::vector<int>> kLateReports = {
      {structs::NET_STATE_CONNECTING, structs::NET_STATE_CONNECTED},
      {structs::NET_STATE_DISCONNECTED, structs::NET_STATE_CONNECTING,
       structs::NET_STATE_CONNECTED},
      {structs::NET_STATE_CONNECTED},
      {structs::NET_STATE_DISCONNECTED, structs::NET_STATE_CONNECTED},
  };
  for (const std::vector<int>& reports : kLateReports) {
    for (int state : reports)
      Report(state);
    EXPECT_EQ(Refs(kWatching, 130), 1) << reports.size() << " reports";
    EXPECT_EQ(Refs(kShIndex, 100), 1) << reports.size() << " reports";
    EXPECT_EQ(Refs(kShIndex, 102), 1) << reports.size() << " reports";
  }
  EXPECT_TRUE(model.active());
  EXPECT_TRUE(model.watching());

  // Minimised: the one cancel reaches the server, which pushes no more.
  MainFrameStateSignal()(kStateMinimized, window);
  EXPECT_EQ(Refs(kWatching, 130), 0);
  EXPECT_EQ(Refs(kShIndex, 100), 0);
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"0", "3"}));
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"0", "4"}));
  EXPECT_EQ(sim.EventsOf("PUSH").size(), 1u);
  // Restored: one subscription again.
  MainFrameStateSignal()(kStateRestored, window);
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"0", "5"}));
  EXPECT_EQ(Refs(kWatching, 130), 1);
  EXPECT_EQ(Refs(kShIndex, 100), 1);
  size_t watching_subscribes = 0;
  for (const qnet::test::SimEvent& e : sim.EventsOf("SUBSCRIBE"))
    if (e.line.find(std::to_string(kWatching) + "=+130") != std::string::npos)
      ++watching_subscribes;
  EXPECT_EQ(watching_subscribes, 2u) << "the start and the restore";

  // A new login: the counts start again, and its "connected" report,
  // after the lost connection's, subscribes once.
  ASSERT_TRUE(HqConnection::GetInstance()->Stop());
  ASSERT_TRUE(HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
  EXPECT_FALSE(model.active());
  EXPECT_FALSE(model.watching());
  for (int state : {structs::NET_STATE_DISCONNECTED, structs::NET_STATE_CONNECTING,
                    structs::NET_STATE_CONNECTED, structs::NET_STATE_CONNECTED})
    Report(state);
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"1", "1"}));
  EXPECT_EQ(Refs(kWatching, 130), 1);
  EXPECT_EQ(Refs(kShIndex, 100), 1);
  MainFrameStateSignal()(kStateHidden, window);
  ASSERT_TRUE(sim.WaitFor("DONE", nullptr, {"1", "3"}));
  EXPECT_EQ(sim.EventsOf("PUSH").size(), 1u);
  EXPECT_EQ(Refs(kWatching, 130), 0);
  EXPECT_FALSE(model.watching());

  ASSERT_TRUE(HqConnection::GetInstance()->Stop());
  sim.Stop();
}

// Minimised between a new login and its "connected" report: the held
// subscription belongs to the lost login, whose counts are gone, so no
// cancel is sent (it would release the count of another holder on the new
// login).
TEST_F(StatusBarSubscriptionTest, CancelOfAnEarlierLoginReleasesNoOtherCount) {
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(R"([{"answers": [{"type": "*", "handler": "quote"}],
      "steps": [{"op": "wait_login"}]}, {"answers": [{"type": "*", "handler": "quote"}],
      "steps": [{"op": "wait_login"}]}])"),
                        kMask));
  ASSERT_TRUE(HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
  const HWND window = reinterpret_cast<HWND>(0x5a5b);
  MainPanelStatusModel model;
  model.SetMainWindow(window);
  ASSERT_TRUE(model.RequestStockWatching());
  ASSERT_TRUE(HqConnection::GetInstance()->Stop());
  ASSERT_TRUE(HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
  // Another holder of the same feed on the new login.
  structs::RegStockHq_req other;
  other.stocks.push_back({9, "888001"});
  other.kind = 8;
  other.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = 0;
  ASSERT_TRUE(datacenter::net::HQ_RegStockHq(other, &id));
  MainFrameStateSignal()(kStateMinimized, window);
  EXPECT_EQ(Refs(kWatching, 130), 1) << "the other holder's count";
  EXPECT_FALSE(model.StopStockWatching()) << "nothing held any more";
  ASSERT_TRUE(HqConnection::GetInstance()->Stop());
  sim.Stop();
}

}  // namespace

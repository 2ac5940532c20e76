// The watchlist grid model's quote subscriptions against the quote-server
// simulator: a start while disconnected sends nothing and does not count,
// the connection's arrival subscribes the group, and a stock added to or
// removed from the shown group subscribes or cancels that stock alone.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/panels/watchlist/zixuangu_data_model.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace {

using qnet::test::SimEvent;
namespace structs = data_center::structs;

// SetGroup fills this group, the model shows it and the test clears it at the end, because
// GetGroup reaches a store that outlives the fixture.
constexpr int kGroup = 9;

// One connection answers every request type with the quote handler. Its steps hold until the login
// and then up to 60 s for a subscription of type 100, inside a simulator lifetime of 120 s.
constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "quote"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100, "timeout_s": 60}]}]})";

class Connected : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The comparison adds 1 for a connected state and 0 for any other, so |up| counts arrivals only
  // and the test can wait for exactly one.
  void On(const structs::NetStatus& s) { up += s.state == structs::NET_STATE_CONNECTED; }
  int up = 0;
};

class ZxgSubscriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names returned here are what the test later imports and reloads into the engine.
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }
  bool RunUntil(async_task::MessageLoop* loop, const std::function<bool()>& done) {
    return backbone_test::RunUntil(loop, done, std::chrono::seconds(20), [] {});
  }
  // The next SUBSCRIBE whose stocks and flags read |text| exactly.
  bool WaitSubscribe(qnet::test::QuoteSim* sim, const std::string& text) {
    // Events that do not match are used up and kept in |seen_|, which the failing expectation
    // prints. An event with four fields or fewer is kept as its whole line.
    SimEvent e;
    while (sim->WaitFor("SUBSCRIBE", &e, {"0"})) {
      // rfind from position 0 can match only at the start, so this compares a prefix: field 4 may
      // go on after |text|.
      if (e.fields.size() > 4 && e.fields[4].rfind(text, 0) == 0)
        return true;
      seen_.push_back(e.fields.size() > 4 ? e.fields[4] : e.line);
    }
    return false;
  }
  // Replaces the rows first and signals afterwards, so a listener reads the new list. The same
  // signal with row -1 goes out whether the list grew or shrank, which leaves the model to find
  // the difference.
  static void SetGroup(const std::vector<std::wstring>& codes) {
    std::vector<ZxgStockRecord> rows;
    for (const std::wstring& c : codes)
      rows.emplace_back(1, c, L"", L"");
    ZxgGroupStore::GetGroup(kGroup).SetRows(std::move(rows));
    int event = 0, row = -1, group = kGroup;
    GetZxgStockAddedSignal().emit(event, row, group);
  }
  std::vector<std::string> names_;
  std::vector<std::string> seen_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

TEST_F(ZxgSubscriptionTest, SubscribesOnlyOnceConnectedAndThenOnlyWhatChanged) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  data_center::DataCenterAdapter* adapter = data_center::DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  ASSERT_TRUE(adapter->Init());
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  engine->ImportDownloadedFiles(names_);
  ASSERT_TRUE(engine->Reload(names_));
  // Every code passes as listed, so the test needs no code table for 600000 and 600001. The lookup
  // is set back to null at the end.
  SetZxgListedLookup([](short, const std::wstring&) { return true; });
  // Set without a signal, since no model exists yet; SwitchGroup is what brings these rows into
  // it.
  ZxgGroupStore::GetGroup(kGroup).SetRows({ZxgStockRecord(1, L"600000", L"", L"")});
  {
    // The inner scope destroys the model, the listener and the simulator before the group, the
    // lookup and the loops they may use are taken down.
    ZiXuanGuDataModel model([](uint32_t) {}, nullptr);
    model.SetListVisible(true);
    model.SwitchGroup(kGroup);  // Not connected: nothing sent, nothing counted.
    EXPECT_FALSE(model.registered());

    Connected net;
    // Connected before the connection starts, so its arrival cannot be missed.
    data_center::DataCenterSignals::GetInstance()->netStatus.connect(&net, &Connected::On);
    qnet::test::QuoteSim sim;
    // The simulator has to run first, because the connection is given its address.
    ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
    ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
    ASSERT_TRUE(RunUntil(&ui_loop, [&] { return net.up == 1; }));
    // The connection's arrival starts the group's subscription.
    EXPECT_TRUE(model.registered());
    EXPECT_TRUE(WaitSubscribe(&sim, "100600000=+")) << testing::PrintToString(seen_);

    SetGroup({L"600000", L"600001"});  // Added: that stock alone.
    // A leading "+" after the equals sign marks a subscription and "-" a cancel. Any event passed
    // over on the way shows up in |seen_|.
    EXPECT_TRUE(WaitSubscribe(&sim, "100600001=+")) << testing::PrintToString(seen_);
    SetGroup({L"600001"});  // Removed: that stock alone is cancelled.
    EXPECT_TRUE(WaitSubscribe(&sim, "100600000=-")) << testing::PrintToString(seen_);
    // 600000 and 600001 were registered and 600000 was cancelled, which leaves one row.
    EXPECT_EQ(model.registered_rows().size(), 1u);

    // Cancels the stock still registered while the connection is up, so that the simulator can see
    // the cancel arrive.
    model.StopGetData();
    EXPECT_TRUE(WaitSubscribe(&sim, "100600001=-")) << testing::PrintToString(seen_);
    data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
    ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Stop());
    sim.Stop();
  }
  ZxgGroupStore::GetGroup(kGroup).Clear();
  SetZxgListedLookup(nullptr);
  data_center::AppLoops::Clear();
  logic.Stop();
}

}  // namespace

// The sector tools' quote sources against the quote-server simulator,
// through the network runtime and the data center: the heat map's three
// whole-market lists and the block trend page's five style indices are
// subscribed once however often the page shows, and cancelled when it hides.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/heatmap_controller.h"
#include "app/store/cptdb_engine.h"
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

// The simulator's script: its one connection answers every request type with the quote handler,
// waits for the login and then up to 60 seconds for a subscription.
constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "quote"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100, "timeout_s": 60}]}]})";

// Counts the connected states it hears. The test waits for the count to reach 1 before it starts
// the controllers.
class Connected : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The comparison adds 1 or 0, so other network states leave the count as it was.
  void On(const structs::NetStatus& s) { up += s.state == structs::NET_STATE_CONNECTED; }
  int up = 0;
};

class SectorQuotesTest : public ::testing::Test {
 protected:
  // Keeps the file names, because the test body must import and reload the same set through the
  // engine.
  void SetUp() override {
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }
  // The texts of the SUBSCRIBE events that arrive within |ms|.
  static std::vector<std::string> Subscriptions(qnet::test::QuoteSim* sim, int ms) {
    std::vector<std::string> texts;
    SimEvent e;
    while (sim->WaitFor("SUBSCRIBE", &e, {}, std::chrono::milliseconds(ms)))
      texts.push_back(e.fields.size() > 4 ? e.fields[3] + " " + e.fields[4] : e.line);
    return texts;
  }
  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

TEST_F(SectorQuotesTest, ListsAndIndicesAreSubscribedOnceAndCancelledOnHiding) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  // The loops are published before the adapter is initialised, and cleared at the end while both
  // still exist.
  data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  data_center::DataCenterAdapter* adapter = data_center::DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  ASSERT_TRUE(adapter->Init());
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  engine->ImportDownloadedFiles(names_);
  ASSERT_TRUE(engine->Reload(names_));
  {
    Connected net;
    // Connected before the connection is started, so the first state change can't be missed.
    data_center::DataCenterSignals::GetInstance()->netStatus.connect(&net, &Connected::On);
    qnet::test::QuoteSim sim;
    ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
    ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
    // Waiting has to run the UI loop, since a blocked loop could not deliver the state change to
    // the counter.
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return net.up == 1; }));

    MarketBlockHeatMapController heat;
    MarketBlockTrendController trend;
    heat.Start();
    heat.Start();  // shown again: nothing more
    trend.Start();
    trend.Start();
    // Lets the posted work of both Start calls run before the simulator's events are collected.
    backbone_test::RunFor(&ui_loop, 300);
    const std::vector<std::string> subscribed = Subscriptions(&sim, 1500);
    // Three whole-market lists and one subscription of the five indices.
    int lists = 0, indices = 0;
    for (const std::string& s : subscribed) {
      // rfind with position 0 tests for the prefix "1 ", and "=+" marks a subscription. The
      // comparison adds 1 or 0.
      lists += s.rfind("1 ", 0) == 0 && s.find("=+") != std::string::npos;
      // Two of the five ids in one text are enough to recognise the joint subscription.
      indices +=
          s.find("100000016") != std::string::npos && s.find("200399678") != std::string::npos;
    }
    EXPECT_EQ(lists, 3) << testing::PrintToString(subscribed);
    // A second Start that subscribed again would give 2 here, and 6 for the lists above.
    EXPECT_EQ(indices, 1) << testing::PrintToString(subscribed);

    heat.Stop();
    trend.Stop();
    backbone_test::RunFor(&ui_loop, 300);
    const std::vector<std::string> cancelled = Subscriptions(&sim, 1500);
    // The lists one by one, the five indices by quote type; nothing else.
    int list_cancels = 0, index_cancels = 0;
    for (const std::string& s : cancelled) {
      // Same prefix as for subscribing, with "=-" in place of "=+".
      list_cancels += s.rfind("1 ", 0) == 0 && s.find("=-") != std::string::npos;
      index_cancels += s.find("100000016") != std::string::npos &&
                       s.find("200399678") != std::string::npos &&
                       s.find("=-") != std::string::npos;
    }
    EXPECT_EQ(list_cancels, 3) << testing::PrintToString(cancelled);
    // At least one and not exactly one, because the indices are cancelled by quote type and may
    // take several events.
    EXPECT_GE(index_cancels, 1) << testing::PrintToString(cancelled);
    // The two counts must account for every event, so a stray subscription or an unknown
    // cancellation fails here.
    EXPECT_EQ(cancelled.size(), static_cast<size_t>(list_cancels + index_cancels))
        << testing::PrintToString(cancelled);

    // The counter is a local of this block, so it leaves the global signal before it is destroyed.
    data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
    // The client side stops while the simulator still runs, and the simulator after it.
    ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Stop());
    sim.Stop();
  }
  // The published loop is a local of this test, so the global reference to it is dropped before
  // the logic thread stops and the loop goes out of scope.
  data_center::AppLoops::Clear();
  logic.Stop();
}

}  // namespace

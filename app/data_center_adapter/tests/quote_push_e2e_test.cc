// A pushed quote from the quote-server simulator through the whole program
// path: the real network runtime, the data center started by the adapter
// over the market store the program installs (the bridge over the store
// engine, here over the small store fixture), the quote
// merge into the store's record, and the "stockHq" answer on the UI loop.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/data_center_adapter/tests/backbone_test_env.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "base/tests/async_test_util.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/market_store_iface.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

// Bounds the wait for the answer; the test fails when it runs out.
constexpr int64_t kAnswerGuardMs = 20000;

// Quits |loop| at the first "stockHq" answer and keeps it.
class StockHqCatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit StockHqCatcher(async_task::MessageLoop* loop) : loop_(loop) {}
  void OnStockHq(const structs::RegStockHq_ans& ans,
                 const structs::RegStockHq_req&,
                 const structs::ResultMsg& msg) {
    if (!answers.empty())
      return;
    answers.push_back(ans);
    results.push_back(msg);
    thread = std::this_thread::get_id();
    loop_->Quit();
  }
  std::vector<structs::RegStockHq_ans> answers;
  std::vector<structs::ResultMsg> results;
  std::thread::id thread;

 private:
  async_task::MessageLoop* loop_;  // Not owned; outlives this.
};

class QuotePushEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    ASSERT_NE(factory_, nullptr);
    backbone_test::InstallMarketStore();
  }

  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

constexpr char kScript[] = R"({"lifetime_s": 60,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [{"answers": [{"type": "*", "handler": "quote"}], "steps": [
    {"op": "wait_login"},
    {"op": "push_records", "type": 100, "records": [
      {"security_id": 100600000, "time": 93005123, "pre_close": 100000, "open": 101000,
       "high": 105000, "low": 99000, "last": 102300, "volume": 12399, "amount": 1268477}]}]}]})";

class ResultCatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnResult(const structs::ResultMsg& msg) { codes.push_back(msg.code); }
  std::vector<int32_t> codes;
};

// The engine's block-changed callback was connected only in tests: after the
// adapter's Init a reloaded block file reaches the hub's ResultMsg signal.
TEST_F(QuotePushEndToEndTest, ReloadedBlockFileReachesTheResultSignal) {
  DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  ASSERT_TRUE(adapter->Init());
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  engine->ImportDownloadedFiles(names_);
  ASSERT_TRUE(engine->Reload(names_));
  ResultCatcher catcher;
  DataCenterSignals::GetInstance()->resultMsg.connect(&catcher, &ResultCatcher::OnResult);
  engine->ReloadBlockFile("VSKA_BLOCK.xml");
  engine->ReloadBlockFile("margin.xml");  // not a block list: no signal
  DataCenterSignals::GetInstance()->resultMsg.disconnect(&catcher);
  EXPECT_EQ(std::vector<int32_t>{0}, catcher.codes);
}

// The store bridge used to leave the quote merges to the interface's
// do-nothing defaults: no push was merged and "stockHq" never fired.
TEST_F(QuotePushEndToEndTest, PushedQuoteIsMergedIntoTheStoreAndReachesTheUiLoop) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());

  DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
  adapter->SetStarterForTesting(nullptr);
  ASSERT_TRUE(adapter->Init());
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  // As the download task does: import the fixture's files, then reload.
  engine->ImportDownloadedFiles(names_);
  ASSERT_TRUE(engine->Reload(names_));
  StockHqRecord before;
  ASSERT_TRUE(engine->GetCurrStockData(1, "600000", &before));

  StockHqCatcher catcher(&ui_loop);
  DataCenterSignals::GetInstance()->stockHq.connect(&catcher, &StockHqCatcher::OnStockHq);
  bool guard_ran = false;
  ui_loop.PostTask(async_test::Fn([&] {
                     guard_ran = true;
                     ui_loop.Quit();
                   }),
                   kAnswerGuardMs);

  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
  ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ui_loop.Run();
  DataCenterSignals::GetInstance()->stockHq.disconnect(&catcher);

  ASSERT_FALSE(guard_ran) << "no stockHq answer arrived";
  ASSERT_EQ(catcher.answers.size(), 1u);
  EXPECT_EQ(catcher.thread, std::this_thread::get_id());
  EXPECT_EQ(catcher.results[0].reqId, -1);
  EXPECT_EQ(catcher.results[0].ansType, 100);
  ASSERT_EQ(catcher.answers[0].stocks.size(), 1u);
  const StockHqRecord& merged = catcher.answers[0].stocks[0];
  // The push's values, scaled.
  EXPECT_EQ(merged.market, 1);
  EXPECT_EQ(merged.code, "600000");
  EXPECT_DOUBLE_EQ(merged.lastPrice, 10.23);
  EXPECT_DOUBLE_EQ(merged.preClosePrice, 10.0);
  EXPECT_DOUBLE_EQ(merged.highPrice, 10.5);
  EXPECT_EQ(merged.volume, 123);
  // The store's other fields: the money flow loaded from the fixture.
  EXPECT_DOUBLE_EQ(merged.periodBlocks[5].values[0], 100);
  EXPECT_DOUBLE_EQ(merged.periodBlocks[5].values[0], before.periodBlocks[5].values[0]);
  EXPECT_DOUBLE_EQ(merged.periodBlocks[0].values[MFlowStatBlock::kCombinedNet],
                   before.periodBlocks[0].values[MFlowStatBlock::kCombinedNet]);
  // The store keeps the merged record.
  StockHqRecord after;
  ASSERT_TRUE(engine->GetCurrStockData(1, "600000", &after));
  EXPECT_DOUBLE_EQ(after.lastPrice, 10.23);

  ASSERT_TRUE(net::HqConnection::GetInstance()->Stop());
  EXPECT_TRUE(sim.WaitFor("CLOSED"));
  sim.Stop();
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center

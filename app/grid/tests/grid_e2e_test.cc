// A quote list end to end: the real network runtime and data center
// started by the adapter over the store fixture, the quote-server
// simulator, and a StockListModel in a CGridCtrlUI of a kit window. The
// list subscribes when shown, shows the pushed prices, cancels when hidden
// or minimised, and after the server drops the connection subscribes again
// only while its panel is active.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/grid/tests/grid_test_util.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

using qnet::test::SimEvent;

// The connection states the UI loop saw.
using backbone_test::NetWatcher;

constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "quote"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100},
      {"op": "push_records", "type": 100, "records": [
        {"security_id": 100600000, "time": 93005123, "pre_close": 100000, "open": 101000,
         "high": 105000, "low": 99000, "last": 102300, "volume": 12399, "amount": 1268477},
        {"security_id": 100600001, "time": 93005123, "pre_close": 100000, "open": 99000,
         "high": 101000, "low": 98000, "last": 99000, "volume": 5000, "amount": 495000}]},
      {"op": "wait_unsubscribed", "type": 100},
      {"op": "wait_subscribed", "type": 100},
      {"op": "wait_unsubscribed", "type": 100},
      {"op": "wait_subscribed", "type": 100},
      {"op": "wait_unsubscribed", "type": 100},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "quote"}], "steps": [
      {"op": "wait_login"},
      {"op": "wait_subscribed", "type": 100, "timeout_s": 60},
      {"op": "push_records", "type": 100, "records": [
        {"security_id": 100600000, "time": 93105123, "pre_close": 100000, "open": 101000,
         "high": 105000, "low": 99000, "last": 104500, "volume": 22399, "amount": 2268477}]}]}]})";

class GridEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid_test::LoadSkin());
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
    grid::SetGridShellServices(&shell_);
  }

  void TearDown() override {
    grid::SetGridShellServices(nullptr);
    EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_));
  }

  // Runs the UI loop (and the window's queue) until |done| or 20 s.
  bool RunUntil(async_task::MessageLoop* loop, const std::function<bool()>& done) {
    return backbone_test::RunUntil(loop, done, std::chrono::seconds(20), [] { grid_test::Pump(); });
  }

  // The next SUBSCRIBE message of connection |conn| whose text has |part|.
  bool WaitSubscribe(qnet::test::QuoteSim* sim, const std::string& conn, const std::string& part) {
    SimEvent e;
    while (sim->WaitFor("SUBSCRIBE", &e, {conn})) {
      if (e.fields.size() > 4 && e.fields[4].find(part) != std::string::npos)
        return true;
    }
    return false;
  }

  std::wstring LastPrice(StockListModel* model, const std::string& code) {
    for (int r = 0; r < model->GetRowCount(); ++r) {
      if (model->rows[static_cast<size_t>(r)].code != code)
        continue;
      std::wstring text;
      COLORREF color = 0, tint = 0;
      UINT format = 0;
      bool markup = false;
      model->GetCellData(r, 2, false, &text, &color, &tint, &format, &markup);
      return text;
    }
    return L"";
  }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
  grid_test::TestShell shell_;
};

TEST_F(GridEndToEndTest, ListSubscribesWhileShownAndActiveAndShowsThePushedPrices) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));

  NetWatcher net;
  DataCenterSignals::GetInstance()->netStatus.connect(&net, &NetWatcher::On);
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(kScript, qnet::kFrameCheckMask));
  ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
  ASSERT_TRUE(RunUntil(&ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 1; }));

  {
    auto window = std::make_unique<grid_test::GridsWindow>();
    ASSERT_NE(nullptr, window->Create(nullptr, L"grids", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 700));
    grid_test::Pump();
    auto* host = static_cast<CGridCtrlUI*>(window->pm().FindControl(L"quote_grid"));
    ASSERT_NE(nullptr, host);
    auto* model = new StockListModel(
        {QuoteRow{1, "600000", "浦发0", 0}, QuoteRow{1, "600001", "浦发1", 0}}, {0, 1, 3, 2});
    host->SetDataModel(model, 0);  // Shown: subscribes.
    EXPECT_TRUE(model->subscribed());
    ASSERT_TRUE(WaitSubscribe(&sim, "0", "100600000,100600001=+100,+102"));
    // The answer reaches the UI loop after the store merged the push.
    ASSERT_TRUE(RunUntil(&ui_loop, [&] { return model->answers() >= 1; }));
    EXPECT_EQ(L"10.23", LastPrice(model, "600000"));
    EXPECT_EQ(L"9.90", LastPrice(model, "600001"));

    host->SetVisible(false);  // Hidden: cancelled.
    EXPECT_TRUE(WaitSubscribe(&sim, "0", "=-100"));
    host->SetVisible(true);
    EXPECT_TRUE(WaitSubscribe(&sim, "0", "=+100,+102"));
    shell_.state(0, window->GetHWND());  // Minimised.
    EXPECT_TRUE(WaitSubscribe(&sim, "0", "=-100"));
    shell_.state(1, window->GetHWND());  // Restored.
    EXPECT_TRUE(WaitSubscribe(&sim, "0", "=+100,+102"));

    // The panel goes to the background, then the server drops the line:
    // the reconnect must not bring the subscription back.
    model->OnActive(false);
    EXPECT_TRUE(WaitSubscribe(&sim, "0", "=-100"));
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(RunUntil(&ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    EXPECT_GE(net.Count(structs::NET_STATE_DISCONNECTED), 1);
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    RunUntil(&ui_loop, [&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_FALSE(model->subscribed());
    for (const SimEvent& e : sim.EventsOf("SUBSCRIBE"))
      EXPECT_NE("1", e.fields[1]) << e.line;

    model->OnActive(true);  // Active again: subscribes on the new line.
    EXPECT_TRUE(model->subscribed());
    EXPECT_TRUE(WaitSubscribe(&sim, "1", "100600000,100600001=+100,+102"));
    const int before = model->answers();
    ASSERT_TRUE(RunUntil(&ui_loop, [&] { return model->answers() > before; }));
    EXPECT_EQ(L"10.45", LastPrice(model, "600000"));

    DestroyWindow(window->GetHWND());
    grid_test::Pump();
  }
  DataCenterSignals::GetInstance()->netStatus.disconnect(&net);
  ASSERT_TRUE(net::HqConnection::GetInstance()->Stop());
  sim.Stop();
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center

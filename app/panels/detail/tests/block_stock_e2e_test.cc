// The block page end to end: the real network runtime and data center over
// the store fixture, and the quote-server simulator's live market. The
// page's header follows the pushes, today's money flow pushed with the
// block's subscription fills the one-day capital flow, the trade-detail view
// fills with the block's ticks, hiding the page cancels its subscription and
// showing it subscribes again, and after the server drops the connection the
// shown page is quoted on the new one.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/tests/dialog_test_util.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

using backbone_test::NetWatcher;

// The fixture's block 880301 (银行) has 60 ticks of the day; the first line
// closes after 60 rounds.
constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "answer_pages": {"ticks": {"800880301": 60}},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 60, "securities": [800880301]},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 0, "securities": [800880301]}]}]})";

class BlockStockEndToEndTest : public ::testing::Test {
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

std::wstring Text(BlockStockPanel* page, const wchar_t* name) {
  DuiLib::CLabelUI* l = page->Label(name);
  return l ? std::wstring(l->GetText().GetData()) : L"";
}
std::wstring Price(BlockStockPanel* page) {
  return Text(page, L"stockPrice");
}

TEST_F(BlockStockEndToEndTest, PushesTicksHidingAndReconnect) {
  ASSERT_TRUE(single_detail_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));

  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kScript, &net));
  {
    dialog_test::HostWindow window(1280, 900);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* page = new BlockStockPanel(&window.pm());
    ASSERT_TRUE(page->CreateContent(host));
    window.AddVirtualWnd(page->DuiLib::CControlUI::GetVirtualWnd(), page);
    host->SetPos(RECT{0, 0, 1280, 900});
    ASSERT_TRUE(page->BindDetail(8, L"880301", 0));

    // Pushes move the header.
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != L"---"; }));
    const std::wstring first = Price(page);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != first; }));

    // Today's money flow comes with the block's own subscription, unasked:
    // the one-day window shows its main-force sums.
    ASSERT_EQ(page->flow_days(), 1);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      const std::wstring in = Text(page, L"totalmainin");
      return !in.empty() && in != L"---";
    }));
    EXPECT_NE(Text(page, L"totalmainout"), L"---");
    EXPECT_NE(Text(page, L"totalmainnetin"), L"---");

    // The trade-detail view asks for the ticks and fills.
    page->SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
    dialog_test::Pump();
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return page->tick_count() >= 40; }));
    page->SetColumnCount(page->columns(), 3);
    page->set_list_height(250);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] {
      DuiLib::CListUI* list = page->DetailsColumn(0);
      return list && list->GetCount() > 0;
    }));

    // Hiding cancels the subscription; showing subscribes again.
    page->OnPanelVisibleChanged(false);
    EXPECT_FALSE(page->controller()->subscribed());
    page->OnPanelVisibleChanged(true);
    EXPECT_TRUE(page->controller()->subscribed());

    // The server drops the line: the shown page subscribes on the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    EXPECT_TRUE(page->controller()->subscribed());
    ASSERT_TRUE(sim.WaitFor("SUBSCRIBE", nullptr, {"1"}));
    const std::wstring before = Price(page);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != before; }));
    host->Remove(page);
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

}  // namespace
}  // namespace data_center

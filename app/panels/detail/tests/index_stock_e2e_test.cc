// The index page end to end: the real network runtime and data center
// started by the adapter over the store fixture, and the quote-server
// simulator running the live market. The page's header (with the counts of
// rising and falling constituents), the main index list and the constituent
// grid follow the pushes; hiding the page cancels both registrations;
// after the server drops the connection the shown page registers again on
// the new one.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/common_grid_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/index_stock_panel.h"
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

constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 60},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 0}]}]})";

class IndexStockEndToEndTest : public ::testing::Test {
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

std::wstring TextOf(IndexStockPanel* page, const wchar_t* name) {
  DuiLib::CControlUI* c = page->Find(name);
  return c ? std::wstring(c->GetText().GetData()) : L"";
}

// The change rate shown in the main-list row of |code|.
std::wstring RowRate(IndexStockPanel* page, const wchar_t* code) {
  auto* list = static_cast<DuiLib::CListUI*>(page->Find(L"main_index_list"));
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
    if (std::wstring(row->GetUserData().GetData()) == code)
      return row->FindSubControl(L"upDownRate")->GetText().GetData();
  }
  return L"";
}

TEST_F(IndexStockEndToEndTest, PushesHidingAndReconnect) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));

  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kScript, &net));
  {
    dialog_test::HostWindow window(1280, 860);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* page = new IndexStockPanel(&window.pm());
    ASSERT_TRUE(page->CreateContent(host));
    window.AddVirtualWnd(page->DuiLib::CControlUI::GetVirtualWnd(), page);
    host->SetPos(RECT{0, 0, 1280, 860});
    ASSERT_TRUE(page->BindDetail(1, L"000001", 0));

    // The header with its member counts, and the list, follow the pushes.
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop,
                                        [&] {
                                          return TextOf(page, L"stockPrice") != L"---" &&
                                                 TextOf(page, L"advance") != L"---";
                                        }))
        << "price " << TextOf(page, L"stockPrice").size();
    const std::wstring first = TextOf(page, L"stockPrice");
    ASSERT_TRUE(
        backbone_test::RunUntil(&ui_loop, [&] { return TextOf(page, L"stockPrice") != first; }));
    ASSERT_TRUE(
        backbone_test::RunUntil(&ui_loop, [&] { return RowRate(page, L"399001") != L"---"; }));

    // The constituents, on their page, take live quotes.
    window.pm().SendNotify(page->Find(L"simple_analysis_tab_index_stock"), L"click", 0, 0, false);
    dialog_test::Pump();
    CCommonGridUI* grid = page->constituent_grid();
    ASSERT_NE(grid, nullptr);
    auto* model = dynamic_cast<StockListModel*>(grid->grid()->model());
    ASSERT_NE(model, nullptr);
    std::vector<StockKey> rows;
    model->GetStockList(&rows, -1);
    EXPECT_GT(rows.size(), 0u);
    const int answers = model->answers();
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return model->answers() > answers; }));

    // Hidden: both registrations cancelled; shown again: both back.
    page->SetVisible(false);
    dialog_test::Pump();
    EXPECT_FALSE(page->controller()->own_registered());
    EXPECT_FALSE(page->controller()->list_registered());
    page->SetVisible(true);
    dialog_test::Pump();
    EXPECT_TRUE(page->controller()->own_registered());
    EXPECT_TRUE(page->controller()->list_registered());

    // The server drops the line: the shown page registers on the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    EXPECT_TRUE(page->controller()->own_registered());
    ASSERT_TRUE(sim.WaitFor("SUBSCRIBE", nullptr, {"1"}));
    const std::wstring before = TextOf(page, L"stockPrice");
    ASSERT_TRUE(
        backbone_test::RunUntil(&ui_loop, [&] { return TextOf(page, L"stockPrice") != before; }));
    host->Remove(page);
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

}  // namespace
}  // namespace data_center

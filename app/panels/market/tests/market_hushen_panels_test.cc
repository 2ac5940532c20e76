#include "app/panels/market/market_hushen_panels.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "base/not_available.h"

namespace {

class WindowPump : public DuiLib::CNotifyPump {};

class MarketHushenPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    data_center::SetMarketStore(&bridge_);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    data_center::MarketCodesAnswer a;
    a.market = 1;
    a.fullFlag = 1;
    for (const char* code : {"600000", "600001", "000001"}) {
      data_center::KeySearchStockInfo info;
      info.code = code;
      info.name = "N";
      info.category = code[0] == '6' ? 2 : 1;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
  }
  void TearDown() override {
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, {});
    data_center::SetMarketStore(nullptr);
  }
  void Select(DuiLib::CControlUI* option) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_SELECTCHANGED;
    msg.pSender = option;
    option->OnNotify(&msg);
  }
  MarketHushenHangqingBaojiaPanel* List(MarketHushenPanel* p) {
    DuiLib::CControlUI* c = p->FindPanel(1);
    return c ? static_cast<MarketHushenHangqingBaojiaPanel*>(
                   c->GetInterface(L"MarketHushenHangqingBaojiaPanel"))
             : nullptr;
  }
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(MarketHushenPanelsTest, ContainerShowsTheListTogglesAndReusesItsSubPanels) {
  auto* panel = new MarketHushenPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_NE(panel->tab_layout(), nullptr);
  EXPECT_EQ(panel->current_type(), 1);
  MarketHushenHangqingBaojiaPanel* list = List(panel);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->list_type(), 8);  // Empty until a list type is set.
  ASSERT_NE(list->grid(), nullptr);

  DuiLib::CControlUI* toggle = panel->FindSubControl(L"switch_btn");
  ASSERT_NE(toggle, nullptr);
  Select(toggle);
  EXPECT_EQ(panel->current_type(), 2);
  // The list while the charts show: back to the list, then its type.
  panel->ShowQuoteList(1);
  EXPECT_EQ(panel->current_type(), 1);
  EXPECT_EQ(List(panel), list);  // Reused, not a second instance.
  EXPECT_EQ(list->list_type(), 1);
  auto* model = dynamic_cast<GridModelHSHQ*>(list->grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetRowCount(), 2);
  EXPECT_TRUE(model->IsKeepSelectionOnSort());
  // The same type keeps the model.
  list->SetListType(1, "");
  EXPECT_EQ(list->grid()->grid()->model(), model);
  // Twice the toggle: back to the list, which kept its type.
  Select(toggle);
  Select(toggle);
  EXPECT_EQ(panel->current_type(), 1);
  EXPECT_EQ(list->list_type(), 1);
  EXPECT_EQ(panel->tab_layout()->GetCount(), 2);
  panel->SwitchToPanel(7);  // Unknown type: the current sub-panel stays.
  EXPECT_EQ(panel->current_type(), 1);
}

TEST_F(MarketHushenPanelsTest, StockRowsReachTheChartsAndIndexRowsDoNot) {
  auto* panel = new MarketHushenPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  MarketHushenHangqingBaojiaPanel* list = List(panel);
  ASSERT_NE(list, nullptr);
  DuiLib::TNotifyUI msg;
  msg.pSender = list;
  msg.sType = L"stockitemselected";
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "600000"));
  list->OnNotify(&msg);
  EXPECT_EQ(list->chart_code(), L"600000");
  // Both charts show the row: the day K-line and the time-sharing chart.
  ASSERT_NE(list->kchart(), nullptr);
  ASSERT_NE(list->fchart(), nullptr);
  EXPECT_EQ(list->kchart()->m_nPeriod, kline::kPeriodDay);
  EXPECT_EQ(list->fchart()->m_nPeriod, kline::kPeriodTLine);
  for (kline::CKLineChartPanelUI* chart : {list->kchart(), list->fchart()}) {
    uint16_t market = 0;
    EXPECT_EQ(chart->GetStock(&market), L"600000");
    EXPECT_EQ(market, 1);
    EXPECT_TRUE(chart->m_bZxgShortcut);
    EXPECT_EQ(chart->m_pPeriodListener, static_cast<IChartInfoChangedInterface*>(list));
  }
  msg.sType = L"indexitemselected";
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "000001"));
  list->OnNotify(&msg);
  EXPECT_EQ(list->chart_code(), L"600000");
  uint16_t market = 0;
  EXPECT_EQ(list->kchart()->GetStock(&market), L"600000");
}

// Page Down and Page Up on either chart turn the list beside them by one
// page (the page's first row becomes the current row); nothing moves past
// the first page.
TEST_F(MarketHushenPanelsTest, PageKeysOnEitherChartTurnTheList) {
  data_center::MarketCodesAnswer a;
  a.market = 1;
  a.fullFlag = 1;
  for (int i = 0; i < 40; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = std::to_string(600000 + i);
    info.name = "N";
    info.category = 2;
    a.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
  auto* panel = new MarketHushenPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  panel->ShowQuoteList(1);
  MarketHushenHangqingBaojiaPanel* list = List(panel);
  ASSERT_NE(list, nullptr);
  GridCtrl* grid = list->grid()->grid();
  ASSERT_EQ(grid->GetRowCount(), 40);
  list->grid()->SetPos(RECT{0, 0, 600, 300}, false);
  grid->Layout();
  const int page = grid->rows_per_page;
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 20);
  auto key = [](kline::CKLineChartPanelUI* chart, WPARAM vk) {
    DuiLib::TEventUI event{};
    event.Type = DuiLib::UIEVENT_KEYDOWN;
    event.chKey = static_cast<TCHAR>(vk);
    event.wParam = vk;
    event.pSender = chart;
    chart->DoEvent(event);
  };
  const struct {
    kline::CKLineChartPanelUI* chart;
    WPARAM vk;
    int top;
  } kSteps[] = {
      {list->kchart(), VK_NEXT, page},      // The day K-line.
      {list->fchart(), VK_NEXT, 2 * page},  // The time-sharing chart.
      {list->kchart(), VK_PRIOR, page},    {list->fchart(), VK_PRIOR, 0},
      {list->kchart(), VK_PRIOR, 0},  // Already on the first page.
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.top);
    key(step.chart, step.vk);
    EXPECT_EQ(grid->top_row, step.top);
    EXPECT_EQ(grid->current_row, step.top);
  }
}

// The side-by-side charts are not built: the toggle that shows their page
// gives the user the notice, and the page names itself in Chinese only.
TEST_F(MarketHushenPanelsTest, TheSideBySideChartsSayTheyAreNotThereYet) {
  auto* panel = new MarketHushenPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  std::vector<std::wstring> notices;
  fw::NotAvailableSink previous =
      fw::SetNotAvailableSink([&](const std::wstring& n) { notices.push_back(n); });
  Select(panel->FindSubControl(L"switch_btn"));
  EXPECT_EQ(panel->current_type(), 2);
  EXPECT_EQ(notices, std::vector<std::wstring>{fw::kNotAvailableNotice});
  DuiLib::CControlUI* page = panel->FindPanel(2);
  ASSERT_NE(page, nullptr);
  DuiLib::CControlUI* label =
      static_cast<DuiLib::CContainerUI*>(page)->FindSubControl(L"placeholder_text");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(std::wstring(label->GetText().GetData()), L"多股同列：该功能暂未开放");
  Select(panel->FindSubControl(L"switch_btn"));  // Back to the list: no notice.
  EXPECT_EQ(panel->current_type(), 1);
  EXPECT_EQ(notices.size(), 1u);
  fw::SetNotAvailableSink(previous);
}

TEST_F(MarketHushenPanelsTest, ALayoutWithoutTheTabLeavesTheContainerEmpty) {
  auto* bare = new MarketHushenPanel(&pm_);
  // The layout is the panel's own; without "hshq_tab" every switch does nothing.
  ASSERT_TRUE(bare->CreateFromXml(host_, L"<Window><VerticalLayout/></Window>", &pump_));
  bare->SwitchToPanel(1);
  bare->ShowQuoteList(0);
  EXPECT_EQ(bare->current_type(), 0);
}

}  // namespace

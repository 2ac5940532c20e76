/*
 * Drives the quote list, the side-by-side charts and the money-flow lists as real controls over a
 * small code table held in the process-wide database engine. The fixture connects that engine to
 * the panels through a store bridge, fills market 1 and clears both markets afterwards. Tests then
 * send notifications, key events or page turns straight to the controls and read back the models,
 * rows, chart stocks and periods. The code table has to be filled before a list builds its model,
 * so tests that need more shares update it before creating their panel.
 */
#include "app/panels/market/market_hushen_panels.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/grid_model_zj.h"
#include "app/panels/market/market_zj_panels.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "base/not_available.h"
#include "platform/sysapi/encoding.h"

namespace {

class WindowPump : public DuiLib::CNotifyPump {};

class MarketHushenPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    // The bridge goes in before any panel exists, because the lists read their codes through it.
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
      // Two shares of category 2 and one code of category 1 in the same market. The tests rely on
      // this split: a share list of type 1 shows two rows, and 000001 serves as the index.
      info.category = code[0] == '6' ? 2 : 1;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
  }
  void TearDown() override {
    // Cases without 深圳 shares leave market 0 one code of no list's kind.
    for (int16_t market : {1, 0})
      data_center::ForgetMarketCodes(market);
    // The store pointer leads to a member of this fixture and has to be reset before the fixture
    // is destroyed.
    data_center::SetMarketStore(nullptr);
  }
  // Sends the change through the option's own OnNotify, so it reaches whoever subscribed to that
  // control, as a real selection would.
  void Select(DuiLib::CControlUI* option) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_SELECTCHANGED;
    msg.pSender = option;
    option->OnNotify(&msg);
  }
  // Returns the list as its own type, or null if the container has not made sub-panel 1. The cast
  // relies on GetInterface answering to exactly this class name.
  MarketHushenHangqingBaojiaPanel* List(MarketHushenPanel* p) {
    DuiLib::CControlUI* c = p->FindPanel(1);
    return c ? static_cast<MarketHushenHangqingBaojiaPanel*>(
                   c->GetInterface(L"MarketHushenHangqingBaojiaPanel"))
             : nullptr;
  }
  // Refers to the shared engine and does not own it, so destroying the fixture leaves the engine
  // in place.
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
  // The toggle leads from the list, type 1, to the charts, type 2; the same control leads back
  // further down.
  Select(toggle);
  EXPECT_EQ(panel->current_type(), 2);
  // The list while the charts show: back to the list, then its type.
  panel->ShowQuoteList(1);
  EXPECT_EQ(panel->current_type(), 1);
  EXPECT_EQ(List(panel), list);  // Reused, not a second instance.
  EXPECT_EQ(list->list_type(), 1);
  auto* model = dynamic_cast<GridModelHSHQ*>(list->grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  // 600000 and 600001; the code of category 1 is left out.
  EXPECT_EQ(model->GetRowCount(), 2);
  EXPECT_TRUE(model->IsKeepSelectionOnSort());
  // The same type keeps the model.
  list->SetListType(1, "");
  // The same address shows that setting the type again did not rebuild the model, which would lose
  // the user's selection and scroll position.
  EXPECT_EQ(list->grid()->grid()->model(), model);
  // Twice the toggle: back to the list, which kept its type.
  Select(toggle);
  Select(toggle);
  EXPECT_EQ(panel->current_type(), 1);
  EXPECT_EQ(list->list_type(), 1);
  // After several switches there are still two pages, one per type, so sub-panels are made once
  // and then selected.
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
  // The row travels as one number in wParam, packed from market and code, and the panel has to
  // unpack both.
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "600000"));
  list->OnNotify(&msg);
  EXPECT_EQ(list->chart_code(), L"600000");
  // Both charts show the row: the day K-line and the time-sharing chart.
  ASSERT_NE(list->kchart(), nullptr);
  ASSERT_NE(list->fchart(), nullptr);
  EXPECT_EQ(list->kchart()->Period(), kline::kPeriodDay);
  EXPECT_EQ(list->fchart()->Period(), kline::kPeriodTLine);
  for (kline::CKLineChartPanelUI* chart : {list->kchart(), list->fchart()}) {
    // Starts at 0, which is itself a valid market, so the check for 1 shows that GetStock filled
    // it in.
    uint16_t market = 0;
    EXPECT_EQ(chart->GetStock(&market), L"600000");
    EXPECT_EQ(market, 1);
    EXPECT_TRUE(chart->WatchlistKeys());
    // The cast matters: the list derives from several bases, so the address of its listener part
    // may differ from that of the object, and the two pointers must have the same type to be
    // compared.
    EXPECT_EQ(chart->m_pPeriodListener, static_cast<IChartInfoChangedInterface*>(list));
  }
  msg.sType = L"indexitemselected";
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "000001"));
  // An index row is announced under a different notification name, and the charts must keep the
  // share selected before.
  list->OnNotify(&msg);
  EXPECT_EQ(list->chart_code(), L"600000");
  uint16_t market = 0;
  EXPECT_EQ(list->kchart()->GetStock(&market), L"600000");
}

// Page Down and Page Up on either chart turn the list beside them by one
// page (the page's first row becomes the current row); nothing moves past
// the first page.
TEST_F(MarketHushenPanelsTest, PageKeysOnEitherChartTurnTheList) {
  // 40 shares give room for at least two full page steps with the page size limited below.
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
  // Without a window the grid gets no size by itself. The position is set by hand and Layout is
  // run, because rows_per_page is read right after.
  list->grid()->SetPos(RECT{0, 0, 600, 300}, false);
  grid->Layout();
  const int page = grid->rows_per_page;
  ASSERT_GT(page, 2);
  // Below 20 rows a page, the first row after two steps, 2 * page, is at most 38 and so still
  // within the 40 rows. Above 2, a step cannot be confused with moving by a single row.
  ASSERT_LT(page, 20);
  // Hands the key to the chart's event handler directly, so neither focus nor a window is needed.
  auto key = [](kline::CKLineChartPanelUI* chart, WPARAM vk) {
    DuiLib::TEventUI event{};
    event.Type = DuiLib::UIEVENT_KEYDOWN;
    event.chKey = static_cast<TCHAR>(vk);
    event.wParam = vk;
    event.pSender = chart;
    chart->DoEvent(event);
  };
  // The steps build on each other: top is the row expected after this key and all those before it.
  // The charts alternate to show that they move the same list.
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

// The side-by-side charts page through the 沪深 list: 20 shares in nine
// cells are rows 0-8, 9-17, then 18 and 19 with the other seven cells
// cleared; a page back shows 9-17 again, and nothing moves past either end.
TEST_F(MarketHushenPanelsTest, SideBySideChartsPageThroughTheListAndClearThePastTheEnd) {
  data_center::MarketCodesAnswer a;
  a.market = 1;
  a.fullFlag = 1;
  for (int i = 0; i < 20; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = std::to_string(600000 + i);
    info.name = "N";
    info.category = 2;
    a.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
  data_center::MarketCodesAnswer none;  // No 深圳 shares: one code of a kind no list takes.
  none.market = 0;
  none.fullFlag = 1;
  none.codes.push_back(data_center::KeySearchStockInfo{});
  none.codes.back().code = "999999";
  none.codes.back().category = 99;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, none);
  auto* panel = new MarketHushenPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  // The toggle creates the side-by-side page, which is why FindPanel(2) is called after it.
  Select(panel->FindSubControl(L"switch_btn"));
  EXPECT_EQ(panel->current_type(), 2);
  DuiLib::CControlUI* page = panel->FindPanel(2);
  auto* dgtl = page ? static_cast<MarketHushenHangqingDuoGuTongLiePanel*>(
                          page->GetInterface(L"MarketHushenHangqingDuoGuTongLiePanel"))
                    : nullptr;
  ASSERT_NE(dgtl, nullptr);
  EXPECT_EQ(dgtl->FindSubControl(L"placeholder_text"), nullptr);
  DuiLib::TNotifyUI shown;
  shown.sType = DUI_MSGTYPE_VISIBLESETED;
  shown.pSender = dgtl;
  shown.wParam = 1;
  // Showing the page is what fills it: the first four shares are in the cells right after this
  // call.
  dgtl->OnNotify(&shown);
  EXPECT_EQ(dgtl->cell_count(), 4);
  EXPECT_EQ(dgtl->period(), kline::kPeriodTLine);
  EXPECT_EQ(dgtl->cell_code(0), "600000");
  EXPECT_EQ(dgtl->cell_code(3), "600003");

  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = dgtl->FindSubControl(L"dgtl_bt_9");
  ASSERT_NE(click.pSender, nullptr);
  std::vector<kline::CKLineChartPanelUI*> four;
  // The four charts are remembered before the change to nine, since cell(i) hands out other charts
  // afterwards. They are hidden and not destroyed, so they can still be asked for their
  // visibility.
  for (int i = 0; i < 4; ++i)
    four.push_back(dgtl->cell(i));
  click.pSender->OnNotify(&click);
  ASSERT_EQ(dgtl->cell_count(), 9);
  // The nine charts ask for data while the page shows, the four left do not.
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(dgtl->cell(i)->IsChartVisible()) << i;
  for (kline::CKLineChartPanelUI* chart : four)
    EXPECT_FALSE(chart->IsChartVisible());
  // Captures by reference and reads the cells on each call, so it reflects the page as it stands
  // at that moment.
  auto codes = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < dgtl->cell_count(); ++i)
      out.push_back(dgtl->cell_code(i));
    return out;
  };
  auto range = [](int first, int count, int cleared) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
      out.push_back(std::to_string(600000 + first + i));
    // Resizing appends empty strings, the code of a cleared cell: range(18, 2, 7) is 600018,
    // 600019 and seven empty texts.
    out.resize(out.size() + cleared);
    return out;
  };
  EXPECT_EQ(codes(), range(0, 9, 0));
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(dgtl->cell(i), nullptr) << i;
    uint16_t market = 0;
    // Appending one digit to 60000 is enough because i stays below 10.
    EXPECT_EQ(dgtl->cell(i)->GetStock(&market), std::wstring(L"60000") + std::to_wstring(i)) << i;
    EXPECT_EQ(dgtl->cell(i)->Period(), kline::kPeriodTLine);
  }
  const struct {
    int direction;
    int top;
    std::vector<std::string> cells;
  } kSteps[] = {
      {1, 9, range(9, 9, 0)}, {1, 18, range(18, 2, 7)}, {1, 18, range(18, 2, 7)},
      {0, 9, range(9, 9, 0)}, {0, 0, range(0, 9, 0)},   {0, 0, range(0, 9, 0)},
  };
  for (const auto& step : kSteps) {
    dgtl->OnChartPageTurn(step.direction);
    EXPECT_EQ(dgtl->top_row(), step.top);
    EXPECT_EQ(codes(), step.cells) << "top " << step.top;
  }
  // The steps ended on the first page, so two turns lead to row 18 again, where cells 2 to 8 are
  // empty.
  dgtl->OnChartPageTurn(1);
  dgtl->OnChartPageTurn(1);
  uint16_t market = 0;
  // The chart itself must drop its stock; an empty cell code alone would leave the old curve on
  // the screen.
  EXPECT_EQ(dgtl->cell(5)->GetStock(&market), L"") << "a cleared cell shows no stock";

  // A period option changes every cell's period; another option name none.
  DuiLib::TNotifyUI select;
  select.sType = DUI_MSGTYPE_SELECTCHANGED;
  select.pSender = dgtl->FindSubControl(L"klineday");
  ASSERT_NE(select.pSender, nullptr);
  select.pSender->OnNotify(&select);
  EXPECT_EQ(dgtl->period(), kline::kPeriodDay);
  EXPECT_EQ(dgtl->cell(0)->Period(), kline::kPeriodDay);
  select.pSender = dgtl->FindSubControl(L"dgtl_bt_16");
  // The cell-count options send the same kind of notification as the period options, so the page
  // has to go by the control's name.
  select.pSender->OnNotify(&select);
  EXPECT_EQ(dgtl->period(), kline::kPeriodDay);
  // Showing it again starts over: four cells, time-sharing, the first page.
  dgtl->OnNotify(&shown);
  EXPECT_EQ(dgtl->cell_count(), 4);
  EXPECT_EQ(dgtl->period(), kline::kPeriodTLine);
  EXPECT_EQ(dgtl->top_row(), 0);
}

TEST_F(MarketHushenPanelsTest, ALayoutWithoutTheTabLeavesTheContainerEmpty) {
  auto* bare = new MarketHushenPanel(&pm_);
  // The layout is the panel's own; without "hshq_tab" every switch does nothing.
  ASSERT_TRUE(bare->CreateFromXml(host_, L"<Window><VerticalLayout/></Window>", &pump_));
  bare->SwitchToPanel(1);
  bare->ShowQuoteList(0);
  // Type 0 means that no sub-panel was ever shown; the two calls before must also get by without a
  // tab control to switch.
  EXPECT_EQ(bare->current_type(), 0);
}

// The money-flow lists: each showing a new model of its kind sorted by
// today's net buy (资金选股 only its first 50 rows), and a selected row in
// both charts.
TEST_F(MarketHushenPanelsTest, MoneyFlowListsShowTheirModelsAndBindTheCharts) {
  data_center::MarketCodesAnswer a;
  a.market = 1;
  a.fullFlag = 1;
  // 120 shares are more than the 50 rows that one of the two lists takes, so its limit becomes
  // visible.
  for (int i = 0; i < 120; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = std::to_string(600000 + i);
    info.name = "N";
    info.category = 2;
    a.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
  data_center::MarketCodesAnswer none;  // No 深圳 shares: one code of a kind no list takes.
  none.market = 0;
  none.fullFlag = 1;
  none.codes.push_back(data_center::KeySearchStockInfo{});
  none.codes.back().code = "999999";
  none.codes.back().category = 99;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, none);
  // Both panels are created when the table is built. The sort column also identifies the page: 4
  // goes with all 120 rows, 2 with the first 50.
  const struct {
    MarketZjListPanel* panel;
    const wchar_t* name;
    int sort;
    int rows;
  } kPages[] = {{new MarketHushenHangqingZJPMPanel(&pm_), L"MarketHushenHangqingZJPMPanel", 4, 120},
                {new MarketHushenHangqingZJXGPanel(&pm_), L"MarketHushenHangqingZJXGPanel", 2, 50}};
  for (const auto& page : kPages) {
    SCOPED_TRACE(sysapi::WideToUtf8(page.name));
    MarketZjListPanel* panel = page.panel;
    ASSERT_TRUE(panel->Create(host_, &pump_));
    EXPECT_EQ(panel->GetInterface(page.name), panel);
    ASSERT_NE(panel->grid(), nullptr);
    ASSERT_NE(panel->kchart(), nullptr);
    ASSERT_NE(panel->fchart(), nullptr);
    EXPECT_EQ(panel->kchart()->Period(), kline::kPeriodDay);
    EXPECT_EQ(panel->fchart()->Period(), kline::kPeriodTLine);
    GridCtrl* g = panel->grid()->grid();
    // The sort column is in place before the page is first shown, so the first model can be sorted
    // by it at once.
    EXPECT_EQ(g->sort_column, page.sort);
    DuiLib::TNotifyUI shown;
    shown.sType = DUI_MSGTYPE_VISIBLESETED;
    shown.pSender = panel;
    shown.wParam = 1;
    panel->OnNotify(&shown);
    GridListDataModel* first = g->model();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRowCount(), page.rows);
    // Comparing two truth values checks both directions: the page sorted by column 4 must have
    // this model, and the other page must not.
    EXPECT_EQ(page.sort == 4, dynamic_cast<GridModelZJPM*>(first) != nullptr);
    EXPECT_EQ(page.sort == 2, dynamic_cast<GridModelZJXG*>(first) != nullptr);
    panel->OnNotify(&shown);  // Every showing: a new list.
    // The new model is not compared with the old pointer, since a new object may be given the
    // address of one already freed.
    EXPECT_NE(g->model(), nullptr);

    DuiLib::TNotifyUI msg;
    msg.pSender = panel;
    msg.sType = L"stockitemselected";
    msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "600007"));
    // Sent after the second showing, so the row is selected with the replacement model in the
    // grid.
    panel->OnNotify(&msg);
    EXPECT_EQ(panel->chart_code(), L"600007");
    for (kline::CKLineChartPanelUI* chart : {panel->kchart(), panel->fchart()}) {
      uint16_t market = 0;
      EXPECT_EQ(chart->GetStock(&market), L"600007");
      EXPECT_EQ(market, 1);
      EXPECT_EQ(chart->m_pPeriodListener, static_cast<IChartInfoChangedInterface*>(panel));
    }
  }
}

}  // namespace

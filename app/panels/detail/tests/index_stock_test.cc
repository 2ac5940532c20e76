// The index page built from the skin package in a headless window, bound to
// 399001 with the recording services: its controller's requests and
// answers, the header, the main index list and its order, the constituent
// grid's menu, the money flow and the analysis area, the view options, the
// week menu's periods and F8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/grid/stock_list_model.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_center::kNoValueDouble;

// The common grid's services: the menu, the batch watchlist calls and the
// opened details recorded.
class GridServices : public common_grid::DefaultCommonGridServices {
 public:
  GridServices() { common_grid::SetCommonGridServices(this); }
  ~GridServices() override { common_grid::SetCommonGridServices(nullptr); }
  int AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int) override {
    ++adds;
    return stocks.size() > common_grid::kAddBatchMax ? common_grid::kZxgAddBatchLimit : 0;
  }
  int DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) override {
    ++deletes;
    return stocks.size() > common_grid::kDeleteBatchMax ? common_grid::kZxgDeleteBatchLimit : 0;
  }
  bool HasPageTagHandler() override { return true; }
  int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& entry) override {
    entries.push_back(entry);
    return static_cast<int>(entries.size());
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring&, int) override {
    shown.emplace_back(market, code);
  }
  void ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int) override {
    shown.emplace_back(market, code);
  }
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest&) override { ++menus; }

  int adds = 0, deletes = 0, menus = 0;
  std::vector<SingleDetailPanelListEnter> entries;
  std::vector<std::pair<int16_t, std::wstring>> shown;
};

data_center::StockHqRecord Quote(int16_t market,
                                 const char* code,
                                 double last,
                                 double pre,
                                 double rate) {
  data_center::StockHqRecord hq;
  hq.kind = 2;
  hq.market = market;
  hq.code = code;
  hq.lastPrice = last;
  hq.openPrice = last;
  hq.highPrice = last;
  hq.lowPrice = last;
  hq.preClosePrice = pre;
  hq.changePercent = rate;
  hq.change = last - pre;
  hq.volume = 123456789;
  hq.amount = 9.87e10;
  return hq;
}

class IndexPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    for (const auto& table :
         {app_controls::DialogControlClasses(), app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    }
    charts_test::RegisterCharts();
    services_.AddCode(0, "399001", "深证成指", 6);
    services_.AddCode(1, "000001", "上证指数", 6);
    // The time-sharing chart asks the same quote access: both are indices.
    services_.kinds[{0, "399001"}].index = true;
    services_.kinds[{1, "000001"}].index = true;
    for (int i = 0; i < 60; ++i)
      stocks_.push_back({0, sysapi::FormatA("%06d", i + 1), "S", 0});
    services_.index_stocks["200399001"] = stocks_;
    window_ = std::make_unique<dialog_test::OwnerWindow>(
        L"<Window size=\"1280,860\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(window_->Create(nullptr, L"index page", WS_POPUP, 0, 0, 0, 1280, 860), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
    panel_ = new IndexStockPanel(&window_->pm());
    ASSERT_TRUE(panel_->CreateContent(host_));
    window_->AddVirtualWnd(panel_->DuiLib::CControlUI::GetVirtualWnd(), panel_);
    host_->SetPos(RECT{0, 0, 1280, 860});
    ASSERT_TRUE(panel_->Bind(0, L"399001", 0));
    dialog_test::Pump();
  }
  void TearDown() override {
    if (!window_)
      return;
    window_->Close();
    dialog_test::Pump();
    window_.reset();
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  DWORD Colour(const wchar_t* name) {
    auto* l = static_cast<DuiLib::CLabelUI*>(panel_->Find(name)->GetInterface(L"Label"));
    return l->GetTextColor();
  }
  void Select(const wchar_t* name) {
    static_cast<DuiLib::COptionUI*>(panel_->Find(name))->Selected(true, true);
    dialog_test::Pump();
  }
  void Click(const wchar_t* name) {
    window_->pm().SendNotify(panel_->Find(name), L"click", 0, 0, false);
    dialog_test::Pump();
  }
  void Key(int id) {
    panel_->OnShortCut(id, false, shortcut_rel::ShortCutKey{});
    dialog_test::Pump();
  }
  // The (main list) row texts in list order.
  std::vector<std::wstring> Rows(const wchar_t* label) {
    std::vector<std::wstring> out;
    auto* list = static_cast<DuiLib::CListUI*>(panel_->Find(L"main_index_list"));
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
      out.emplace_back(row->FindSubControl(label)->GetText().GetData());
    }
    return out;
  }

  // The time-sharing chart's own services; made first, so that the page's
  // services below are the quote access the page and its chart ask.
  fsline::testing::RecordingServices fs_services_;
  single_detail_test::RecordingServices services_;
  GridServices grid_services_;
  std::vector<data_center::StockDateItem> stocks_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  IndexStockPanel* panel_ = nullptr;
};

// ---- Controller ----

TEST_F(IndexPageTest, BindingRegistersTheIndexAndTheSevenOtherMainIndicesOnce) {
  ASSERT_EQ(services_.Subscribes(), 2);
  const structs::RegStockHq_req own = services_.PageQuoteRequests()[0];
  EXPECT_EQ(own.kind, 11);
  EXPECT_EQ(own.level, 0);
  ASSERT_EQ(own.stocks.size(), 1u);
  const structs::RegStockHq_req list = services_.PageQuoteRequests()[1];
  EXPECT_EQ(list.kind, 0);
  EXPECT_EQ(list.level, 1);
  ASSERT_EQ(list.stocks.size(), 7u);
  for (const structs::StkInfo& s : list.stocks)
    EXPECT_FALSE(s.market == 0 && s.code == "399001");
  ASSERT_FALSE(services_.mflow_requests.empty());
  EXPECT_EQ(services_.mflow_requests.back().count, 20);
  // The constituents come when their page is first shown; another
  // activation registers nothing again and keeps the grid's model.
  EXPECT_EQ(panel_->constituent_grid()->grid()->model(), nullptr);
  // The grid's default order is its third column.
  EXPECT_EQ(panel_->constituent_grid()->grid()->default_sort_column, 2);
  Click(L"simple_analysis_tab_index_stock");
  GridListDataModel* model = panel_->constituent_grid()->grid()->model();
  ASSERT_NE(model, nullptr);
  panel_->SwitchHQ(true);
  EXPECT_EQ(services_.Subscribes(), 2);
  EXPECT_EQ(panel_->constituent_grid()->grid()->model(), model);
  EXPECT_EQ(services_.index_lookups.size(), 1u);
  // An index whose list was empty (its files not in yet) is looked up again.
  services_.index_stocks.clear();
  panel_->BindDetail(1, L"000001", 0);
  services_.index_stocks["100000001"] = stocks_;
  panel_->controller()->RefreshGrid();
  std::vector<StockKey> keys;
  panel_->constituent_grid()->grid()->model()->GetStockList(&keys, -1);
  EXPECT_EQ(keys.size(), stocks_.size());
  panel_->BindDetail(0, L"399001", 0);
  // Hidden: both cancelled.
  const int cancels = services_.Cancels();
  panel_->SetVisible(false);
  dialog_test::Pump();
  EXPECT_EQ(services_.Cancels(), cancels + 2);
  EXPECT_FALSE(panel_->controller()->own_registered());
}

TEST_F(IndexPageTest, AReconnectRegistersAgainOnlyWhileShown) {
  structs::NetStatus status;
  status.state = 1;
  panel_->controller()->OnNetStatusChangedCallback(status);
  panel_->SetVisible(false);
  dialog_test::Pump();
  const size_t sent = services_.PageQuoteRequests().size();
  status.state = 0;
  panel_->controller()->OnNetStatusChangedCallback(status);
  EXPECT_EQ(services_.PageQuoteRequests().size(), sent);
  panel_->SetVisible(true);
  dialog_test::Pump();
  EXPECT_EQ(services_.Subscribes(), 4);
  EXPECT_TRUE(panel_->controller()->own_registered());
  EXPECT_TRUE(panel_->controller()->list_registered());
}

TEST_F(IndexPageTest, AnswersGoToTheHeaderAndTheListAndLongHistoriesAreDropped) {
  structs::RegStockHq_ans ans;
  ans.stocks = {Quote(0, "399001", 10100, 10000, 1.0), Quote(1, "000001", 3100, 3000, 3.33),
                Quote(1, "600000", 10, 9, 11)};
  panel_->controller()->OnRegStockHq(ans, {}, {});
  EXPECT_EQ(Text(L"stockPrice"), L"10100.00");
  EXPECT_EQ(Rows(L"upDownRate").front(), L"3.33%");
  structs::GetStockMFlowByDay_ans days;
  for (int i = 0; i < 21; ++i) {
    structs::MoneyFlowRecord r;
    r.market = 0;
    r.date = 20240101 + i;
    std::strcpy(r.code, "399001");
    days.records.push_back(r);
  }
  panel_->controller()->OnGetStockMFlowByDay(days, {}, {});
  EXPECT_TRUE(panel_->money_flow().days.empty());
  days.records.resize(20);
  panel_->controller()->OnGetStockMFlowByDay(days, {}, {});
  EXPECT_EQ(panel_->money_flow().days.size(), 20u);
}

TEST_F(IndexPageTest, AMarketStatusPushTakesTheFirstEntryOfTheIndexsOwnType) {
  // The recording services give the index the status type 1.
  struct Case {
    const char* what;
    std::vector<structs::MarketTypeStatus> entries;
    int32_t result;
    bool found;
    int32_t status;
  };
  const Case cases[] = {
      {"another type only", {{2, 3}}, 0, false, 0},
      {"no entries", {}, 0, false, 0},
      {"the first of its own type", {{2, 3}, {1, 2}, {1, 3}}, 0, true, 2},
      {"a failed answer", {{1, 3}}, 5, true, 3},
  };
  auto status_text = [this](int status) {
    panel_->SetTradeStatus(status);
    return Text(L"tradeStae");
  };
  const std::wstring idle = status_text(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    structs::RegMarketStatus_ans ans;
    ans.vTypeStatus = c.entries;
    int32_t status = -1;
    EXPECT_EQ(panel_->controller()->FindMarketStatus(ans, &status), c.found);
    if (c.found)
      EXPECT_EQ(status, c.status);
    const bool taken = c.found && c.result == 0;
    const std::wstring want = taken ? status_text(c.status) : idle;
    if (taken)
      ASSERT_NE(want, idle);
    panel_->SetTradeStatus(0);
    structs::ResultMsg msg;
    msg.code = c.result;
    panel_->controller()->OnRegMarketStatus(ans, {}, msg);
    EXPECT_EQ(Text(L"tradeStae"), want);
    panel_->SetTradeStatus(0);
  }
}

// ---- Header ----

TEST_F(IndexPageTest, HeaderBeforeTheOpenSentinelsAndStatus) {
  data_center::StockHqRecord hq = Quote(0, "399001", 0, 10000, 0);
  hq.stat.riseCount = 5;
  panel_->header().PushHQInfo(hq);
  EXPECT_EQ(Text(L"yesPrice"), L"10000.00");
  for (const wchar_t* name : {L"stockPrice", L"updown", L"startPrice", L"lVolume", L"advance"})
    EXPECT_EQ(Text(name), L"---") << name;
  // Full quote, then one whose pre-close is missing: the old reference stays.
  hq = Quote(0, "399001", 10100, 10000, 1.0);
  hq.stat.riseCount = 0;
  hq.stat.fallCount = 7;
  hq.stat.flatCount = 3;
  panel_->header().PushHQInfo(hq);
  EXPECT_EQ(Text(L"advance"), L"0");
  EXPECT_EQ(Text(L"decline"), L"7");
  EXPECT_EQ(Text(L"flatIndex"), L"3");
  hq.preClosePrice = kNoValueDouble;
  panel_->header().PushHQInfo(hq);
  EXPECT_EQ(Text(L"yesPrice"), L"---");
  EXPECT_DOUBLE_EQ(panel_->header().reference_price(), 10000);
  EXPECT_EQ(Colour(L"stockPrice"), 0xFFEA2827u);
  // A rate of exactly 0 and the missing rate: both "0.00%" in the equal grey.
  for (double rate : {0.0, kNoValueDouble}) {
    hq.changePercent = rate;
    panel_->header().PushHQInfo(hq);
    EXPECT_EQ(Text(L"updownrange"), L"0.00%");
    EXPECT_EQ(Colour(L"updownrange"), 0xFFBCBFC4u);
  }
  // Call auction: the day's figures go, price and change stay.
  panel_->header().SetTradeStatus(3);
  EXPECT_EQ(Text(L"startPrice"), L"---");
  EXPECT_EQ(Text(L"fAmount"), L"---");
  EXPECT_EQ(Text(L"stockPrice"), L"10100.00");
  // A statistics-only record writes the counts and leaves the prices.
  data_center::StockHqRecord counts;
  counts.market = 0;
  counts.code = "399001";
  counts.stat.riseCount = 40;
  panel_->header().PushHQInfo(counts);
  EXPECT_EQ(Text(L"advance"), L"40");
  EXPECT_EQ(Text(L"stockPrice"), L"10100.00");
}

// ---- Main index list ----

TEST_F(IndexPageTest, MainListStartsGreyAndSortsMissingValuesAsZero) {
  for (const std::wstring& t : Rows(L"upDownRate"))
    EXPECT_EQ(t, L"---");
  EXPECT_EQ(panel_->main_list().sort_type(), 3);
  EXPECT_EQ(Rows(L"indexName").front(), L"上证指数");
  // 399006 not traded yet shows "---" and sorts between the rising and
  // the falling indices.
  panel_->main_list().Update({Quote(1, "000001", 3100, 3000, 1.5), Quote(0, "399006", 0, 2000, 0),
                              Quote(1, "000300", 3900, 4000, -2.5)});
  const std::vector<std::wstring> order = panel_->main_list().Order();
  EXPECT_EQ(order.front(), L"000001");
  EXPECT_EQ(order.back(), L"000300");
  EXPECT_EQ(Rows(L"upDownRate")[1], L"---");
  // "updown_header": ascending first, then descending.
  panel_->main_list().OnHeaderClick(L"updown_header");
  EXPECT_EQ(panel_->main_list().sort_type(), 4);
  EXPECT_EQ(panel_->main_list().Order().front(), L"000300");
  EXPECT_TRUE(panel_->Find(L"sort_updown")->IsVisible());
  EXPECT_FALSE(panel_->Find(L"sort_name")->IsVisible());
  panel_->main_list().OnHeaderClick(L"updown_header");
  EXPECT_EQ(panel_->main_list().sort_type(), 3);
  EXPECT_EQ(panel_->main_list().Order().front(), L"000001");
}

TEST(MainIndexOrderTest, TheComparatorIsAStrictWeakOrderOnRandomRows) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 5);
  const wchar_t* rates[] = {L"---", L"0.00%", L"1.25%", L"-1.25%", L"1.25%", L"3.10%"};
  const wchar_t* values[] = {L"---", L"0.00", L"3100.50", L"12.00", L"3100.50", L"999.99"};
  const wchar_t* names[] = {L"上证指数", L"深证成指", L"沪深300", L"上证50", L"科创50", L"中证500"};
  std::vector<index_detail::MainIndexRowTexts> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back({names[pick(rng)], rates[pick(rng)], values[pick(rng)]});
  for (int type : {1, 2, 3, 4, 7, 8}) {
    SCOPED_TRACE(type);
    for (const auto& a : rows) {
      EXPECT_EQ(index_detail::CompareMainIndexTexts(a, a, type), 0);
      for (const auto& b : rows) {
        const int ab = index_detail::CompareMainIndexTexts(a, b, type);
        EXPECT_EQ(ab, -index_detail::CompareMainIndexTexts(b, a, type));
        for (const auto& c : rows) {
          if (ab < 0 && index_detail::CompareMainIndexTexts(b, c, type) < 0)
            EXPECT_LT(index_detail::CompareMainIndexTexts(a, c, type), 0);
        }
      }
    }
  }
  EXPECT_EQ(index_detail::MainIndexRateText(-0.001), L"0.00%");
  // "---" reads as 0 for both numbers.
  EXPECT_EQ(index_detail::CompareMainIndexTexts({L"a", L"---", L"---"}, {L"b", L"0.00%", L"0"}, 3),
            0);
}

TEST_F(IndexPageTest, ActivatingARowOpensThatIndexWithTheOthersAsItsList) {
  auto* list = static_cast<DuiLib::CListUI*>(panel_->Find(L"main_index_list"));
  DuiLib::CControlUI* row = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (std::wstring(list->GetItemAt(i)->GetUserData().GetData()) == L"399006")
      row = list->GetItemAt(i);
  }
  ASSERT_NE(row, nullptr);
  panel_->main_list().OpenRow(row);
  ASSERT_EQ(grid_services_.shown.size(), 1u);
  EXPECT_EQ(grid_services_.shown[0], std::make_pair(int16_t{0}, std::wstring(L"399006")));
  ASSERT_EQ(grid_services_.entries.size(), 1u);
  EXPECT_EQ(grid_services_.entries[0].list.size(), 8u);
  EXPECT_EQ(grid_services_.entries[0].index, 2);
}

TEST_F(IndexPageTest, AnItemActivateOfAMainListRowOpensItsIndexAndOthersNothing) {
  auto* list = static_cast<DuiLib::CListUI*>(panel_->Find(L"main_index_list"));
  DuiLib::CControlUI* row = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (std::wstring(list->GetItemAt(i)->GetUserData().GetData()) == L"000300")
      row = list->GetItemAt(i);
  }
  ASSERT_NE(row, nullptr);
  // A control outside the main list (the chart) opens nothing.
  window_->pm().SendNotify(panel_->Find(L"kline"), L"itemactivate", 0, 0, false);
  dialog_test::Pump();
  EXPECT_TRUE(grid_services_.shown.empty());
  window_->pm().SendNotify(row, L"itemactivate", 0, 0, false);
  dialog_test::Pump();
  ASSERT_EQ(grid_services_.shown.size(), 1u);
  EXPECT_EQ(grid_services_.shown[0], std::make_pair(int16_t{1}, std::wstring(L"000300")));
  ASSERT_EQ(grid_services_.entries.size(), 1u);
  EXPECT_EQ(grid_services_.entries[0].index, 4);
}

TEST_F(IndexPageTest, TheListSortsThroughItsRowComparator) {
  // Two rows of the list, compared by their labels; a row without the
  // labels compares equal to anything.
  auto* list = static_cast<DuiLib::CListUI*>(panel_->Find(L"main_index_list"));
  panel_->main_list().Update(
      {Quote(1, "000001", 3100, 3000, 1.5), Quote(1, "000300", 3900, 4000, -2.5)});
  DuiLib::CControlUI *up = nullptr, *down = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    const std::wstring code = list->GetItemAt(i)->GetUserData().GetData();
    if (code == L"000001")
      up = list->GetItemAt(i);
    if (code == L"000300")
      down = list->GetItemAt(i);
  }
  ASSERT_TRUE(up && down);
  DuiLib::CLabelUI bare;
  auto cmp = [](DuiLib::CControlUI* a, DuiLib::CControlUI* b, int type) {
    return index_detail::MainIndexList::CompareItems(
        reinterpret_cast<UINT_PTR>(a), reinterpret_cast<UINT_PTR>(b), static_cast<UINT_PTR>(type));
  };
  struct Case {
    int type;
    int up_first;  // sign of the comparison of the rising row with the falling one
  };
  const Case cases[] = {{3, -1}, {4, 1}, {7, 1}, {8, -1}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int r = cmp(up, down, c.type);
    EXPECT_EQ((r > 0) - (r < 0), c.up_first);
    EXPECT_EQ(cmp(up, &bare, c.type), 0);
    EXPECT_EQ(cmp(&bare, down, c.type), 0);
  }
}

// ---- Constituents ----

TEST_F(IndexPageTest, ConstituentMenuItemsAndTheirLimits) {
  CCommonGridUI* grid = panel_->constituent_grid();
  ASSERT_NE(grid, nullptr);
  std::vector<HQRowIndex> many(51, HQRowIndex{0, "000001", "S"});
  MenuClickInfo item;
  item.command = L"menu_delete";
  // The constituent page is hidden while the area is closed.
  item.command = L"menu_add";
  panel_->OnGridMenu(&many, &item);
  EXPECT_EQ(grid_services_.adds, 0);
  Click(L"simple_analysis_tab_index_stock");
  ASSERT_TRUE(grid->IsVisible());
  item.command = L"menu_delete";
  panel_->OnGridMenu(&many, &item);
  dialog_test::Pump();
  EXPECT_EQ(grid_services_.deletes, 1);
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_NE(services_.boxes[0].second.find(L"50"), std::wstring::npos);
  // A stock the grid's list does not hold opens nothing.
  panel_->OpenStockFromMenu(1, L"688888", L"X");
  EXPECT_TRUE(grid_services_.shown.empty());
  panel_->OpenStockFromMenu(0, L"000002", L"S");
  ASSERT_EQ(grid_services_.shown.size(), 1u);
  EXPECT_EQ(grid_services_.entries.back().index, 1);
  // A right click off the rows opens no menu.
  DuiLib::TNotifyUI msg;
  msg.sType = L"notify_grid_right_click";
  msg.pSender = grid;
  msg.wParam = 9999;
  panel_->OnGridRightOrDoubleClick(&msg);
  EXPECT_EQ(grid_services_.menus, 0);
}

// ---- Analysis area and money flow ----

TEST_F(IndexPageTest, EachTabOptionOpensTheAreaOnItsPageWithItsRequests) {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  struct Case {
    const wchar_t* option;
    int page;
    size_t flows;  // money-flow history requests sent
    size_t files;  // valuation requests sent
  };
  const Case cases[] = {{L"simple_analysis_tab_cost_fund", 0, 1, 0},
                        {L"simple_analysis_tab_news", 1, 0, 0},
                        {L"simple_analysis_tab_index_stock", 2, 0, 0},
                        {L"simple_analysis_tab_index_valuation_space", 3, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.option));
    // Closed before each click.
    if (panel_->analysis_open())
      panel_->ToggleAnalysisPanel();
    const size_t flows = services_.mflow_requests.size();
    const size_t files = services_.valuation_requests.size();
    Click(c.option);
    EXPECT_TRUE(panel_->analysis_open());
    EXPECT_EQ(tab->GetCurSel(), c.page);
    EXPECT_EQ(services_.mflow_requests.size() - flows, c.flows);
    EXPECT_EQ(services_.valuation_requests.size() - files, c.files);
  }
  // The constituent page made the grid's list only when it was shown.
  Click(L"simple_analysis_tab_index_stock");
  EXPECT_NE(panel_->constituent_grid()->grid()->model(), nullptr);
  // The full-screen switch by its click.
  DuiLib::CControlUI* sw = panel_->Find(L"ss_clear_switch");
  Click(L"ss_clear_switch");
  EXPECT_EQ(sw->GetTag(), 1);
  Click(L"ss_clear_switch");
  EXPECT_EQ(sw->GetTag(), 0);
}

TEST_F(IndexPageTest, TheValuationCrossHairReadsTheDayUnderItInPeModeOnly) {
  Click(L"simple_analysis_tab_index_valuation_space");
  CLineChartValSExUI* chart = panel_->valuation().Chart();
  ASSERT_NE(chart, nullptr);
  auto cross = [chart](int index) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"mousemove_when_drawcross";
    msg.pSender = chart;
    msg.wParam = static_cast<WPARAM>(index);
    msg.lParam = 1;
    chart->OnNotify(&msg);
  };
  auto pe_item = [](int date, int pe, int percentile) {
    ZbGzfwItem item;
    item.date = date;
    item.current = pe;
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j)
        item.ranges[k][j] = 300000 - 100000 * j;
      const uint32_t v = static_cast<uint32_t>(percentile + 10 * k);
      for (int b = 0; b < 4; ++b)
        item.reserved[4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return item;
  };
  auto* seat = static_cast<DuiLib::COptionUI*>(panel_->Find(L"op_index_seat"));
  ASSERT_NE(seat, nullptr);
  seat->Selected(true, false);
  window_->pm().SendNotify(seat, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
  dialog_test::Pump();
  ASSERT_FALSE(panel_->valuation().channel_mode());
  data_wapi_signal::GetDataGzfwRsp pe;
  pe.request.requestId = panel_->valuation().pe_request_id();
  for (int i = 0; i < 3; ++i) {
    const ZbGzfwItem item = pe_item(miscutil::DateDaysAgo(30 - 10 * i), 150000 + i, 40 + i);
    pe.items[item.date] = item;
  }
  panel_->OnGetDataGzfwRsp(1, pe);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"42.00%");
  // The chart's own cross-hair notify reaches the readout: the first day.
  cross(0);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"40.00%");
  cross(1);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"41.00%");
  // Past the records nothing changes.
  cross(7);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"41.00%");
  // In the channel mode the cross-hair reads nothing.
  auto* channel = static_cast<DuiLib::COptionUI*>(panel_->Find(L"op_index_channel"));
  channel->Selected(true, false);
  window_->pm().SendNotify(channel, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
  dialog_test::Pump();
  ASSERT_TRUE(panel_->valuation().channel_mode());
  cross(2);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"41.00%");
}

TEST_F(IndexPageTest, TheAreaStartsClosedOnTheNewsAndOpensWithItsRequests) {
  EXPECT_FALSE(panel_->analysis_open());
  EXPECT_FALSE(panel_->Find(L"simple_analysis_tab_cost_fund")->IsVisible());
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  EXPECT_EQ(tab->GetCurSel(), 1);
  size_t asked = services_.mflow_requests.size();
  panel_->ToggleAnalysisPanel();
  EXPECT_TRUE(panel_->analysis_open());
  EXPECT_EQ(services_.mflow_requests.size(), asked);
  panel_->ToggleAnalysisPanel();
  tab->SelectItem(0);
  panel_->ToggleAnalysisPanel();
  EXPECT_EQ(services_.mflow_requests.size(), asked + 1);
  // The valuation tab asks for both files; a failed P/E answer leaves the
  // channel on its chart page.
  const size_t files = services_.valuation_requests.size();
  Click(L"simple_analysis_tab_index_valuation_space");
  EXPECT_EQ(tab->GetCurSel(), 3);
  EXPECT_EQ(services_.valuation_requests.size(), files + 2);
  data_wapi_signal::GetZbDataGztdRsp channel;
  channel.request.requestId = panel_->valuation().channel_request_id();
  ZbGztdItem item;
  item.date = 20991231;
  item.unused = 100000;
  channel.items[item.date] = item;
  panel_->OnGetZbDataGztdRsp(1, channel);
  data_wapi_signal::GetDataGzfwRsp pe;
  pe.request.requestId = panel_->valuation().pe_request_id();
  panel_->OnGetDataGzfwRsp(0, pe);
  EXPECT_EQ(static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"gzkj_tab"))->GetCurSel(), 0);
}

TEST_F(IndexPageTest, TwentyDaysSumTodayAndNineteenEarlierDays) {
  structs::GetStockMFlowByDay_ans days;
  for (int i = 20; i >= 1; --i) {
    structs::MoneyFlowRecord r;
    r.market = 0;
    r.date = 20240200 - i;
    std::strcpy(r.code, "399001");
    for (int k = 0; k < 8; ++k)
      r.amounts[k] = 100;
    days.records.push_back(r);
  }
  panel_->OnStockMFlowByDay(days);
  structs::GetStockMFlow_ans today;
  static_cast<structs::MoneyFlowRecord&>(today) = days.records.back();
  today.date = 20240200;
  panel_->OnStockMFlow(today);
  Select(L"fundflowtwentydayBtn");
  EXPECT_EQ(panel_->money_flow().day_count, 20);
  EXPECT_EQ(detail_views::SumMoneyFlow(panel_->money_flow()).records, 20);
  EXPECT_EQ(Text(L"superintotal"), L"2000");
  // An older history replaces the stored one here.
  days.records.resize(3);
  panel_->OnStockMFlowByDay(days);
  EXPECT_EQ(panel_->money_flow().days.size(), 3u);
}

// ---- Panel and chart area ----

TEST_F(IndexPageTest, RebindingTheSameIndexSendsNothing) {
  const size_t sent = services_.PageQuoteRequests().size();
  EXPECT_FALSE(panel_->Bind(0, L"399001", 0));
  EXPECT_EQ(services_.PageQuoteRequests().size(), sent);
}

// On a first start the page can open before the data files bring the code
// tables: the charts refuse the index then, and take it when the updater
// announces every market's renewed table (market -1).
TEST_F(IndexPageTest, ChartsRefusedBeforeTheCodeTablesTakeTheIndexWhenTheyAreRenewed) {
  // The one code table lacks the index until the renewal.
  const data_center::KeySearchStockInfo index = services_.codes.at({1, "000001"});
  services_.codes.erase({1, "000001"});
  Select(L"klineday");
  ASSERT_TRUE(panel_->Bind(1, L"000001", 0));
  dialog_test::Pump();
  auto asked = [&] {
    const auto* r = services_.Last("kline");
    return r && r->market == 1 && r->code == "000001";
  };
  // What the K-line chart sends: its bars, overlays, money flow, chips and
  // quote registrations (kind 10).
  auto chart_requests = [&] {
    size_t n = 0;
    for (const char* kind : {"kline", "overlay", "mflow", "mflowex", "chip"})
      n += static_cast<size_t>(services_.Count(kind));
    for (const auto& r : services_.hq_requests)
      n += r.kind == 10;
    return n;
  };
  EXPECT_FALSE(asked());
  structs::RegCodes_ans ans;
  structs::RegCodes_req req;
  structs::ResultMsg ok;
  ans.fullFlag = 1;
  ans.market = req.market = -1;
  // Still unknown: nothing yet.
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, req, ok);
  EXPECT_FALSE(asked());
  services_.codes[{1, "000001"}] = index;
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, req, ok);
  dialog_test::Pump();
  EXPECT_TRUE(asked());
  // Once bound, a later renewal leaves the chart and its bars alone.
  const size_t sent = chart_requests();
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, req, ok);
  EXPECT_EQ(chart_requests(), sent);
}

TEST_F(IndexPageTest, ViewOptionsWeekPeriodsAndF8) {
  kline::CKLineChartPanelUI* chart = panel_->kline();
  ASSERT_NE(chart, nullptr);
  Select(L"kline30");
  EXPECT_EQ(panel_->GetViewKind(), 6);
  EXPECT_EQ(chart->Period(), 4);
  chart->Data().Series().m_nPeriod = 77;
  Select(L"kline30");
  EXPECT_EQ(chart->Period(), 77);
  // The chart switching itself to the month.
  panel_->OnChartPeriodChanged(8);
  EXPECT_EQ(panel_->GetViewKind(), 9);
  EXPECT_EQ(Text(L"klineweek"), L"月线");
  // F8: 7 goes to the week menu's period, quarter here, then back to 0.
  panel_->SelectViewOption(7);
  panel_->OnChartPeriodChanged(9);
  panel_->SelectViewOption(7);
  Key(9);
  EXPECT_EQ(panel_->GetViewKind(), 10);
  Key(9);
  EXPECT_EQ(panel_->GetViewKind(), 0);
  // F8 while the page is hidden does nothing.
  panel_->SetVisible(false);
  Key(9);
  EXPECT_EQ(panel_->GetViewKind(), 0);
}

// The time-sharing views show the page's own time-sharing chart of the
// bound index (the full chart, the strip bound, index kind), subscribed
// to it: one day, then several days; a K-line view shows the K-line
// chart in its place; a rebind moves the chart to the new index.
TEST_F(IndexPageTest, TheTimeSharingViewsShowTheBoundIndexInThePagesOwnChart) {
  single_detail::DetailFsChart* fs = panel_->fs_chart();
  ASSERT_NE(fs, nullptr);
  DuiLib::CControlUI* box = panel_->Find(L"idx_fs_box");
  ASSERT_NE(box, nullptr);
  kline::CKLineChartPanelUI* chart = panel_->kline();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(fs->GetParent(), box);
  EXPECT_EQ(fs->nMarket, 0);
  EXPECT_EQ(fs->strCode, L"399001");
  EXPECT_EQ(fs->nPanelKind, 3);
  EXPECT_EQ(fs->nCompactMode, 0);
  ASSERT_NE(fs->pRegionMgr, nullptr);
  EXPECT_NE(fs->pZBStrip, nullptr);
  // The chart's own quote registration (kind 10) of the index.
  EXPECT_GE(std::count_if(services_.hq_requests.begin(), services_.hq_requests.end(),
                          [](const structs::RegStockHq_req& r) {
                            return r.kind == 10 && r.ePushFlag == structs::E_HQ_PUSH_REG &&
                                   r.stocks.size() == 1 && r.stocks[0].market == 0 &&
                                   r.stocks[0].code == "399001";
                          }),
            1);
  struct Step {
    const wchar_t* option;
    bool time_sharing;
    int days;
  };
  for (const Step& s : {Step{L"timeline", true, 1}, Step{L"moretimeline", true, 5},
                        Step{L"klineday", false, 5}, Step{L"timeline", true, 1}}) {
    SCOPED_TRACE(sysapi::WideToUtf8(s.option));
    Select(s.option);
    EXPECT_EQ(box->IsVisible(), s.time_sharing);
    EXPECT_EQ(chart->IsVisible(), !s.time_sharing);
    EXPECT_EQ(fs->nDayNum, s.days);
  }
  ASSERT_TRUE(panel_->Bind(1, L"000001", 0));
  dialog_test::Pump();
  EXPECT_EQ(fs->nMarket, 1);
  EXPECT_EQ(fs->strCode, L"000001");
  EXPECT_TRUE(box->IsVisible());
}

TEST_F(IndexPageTest, TheReplayTimeAndUpdateSignalsReachTheKLineChart) {
  // The main panel passes both through the detail page's base.
  SingleDetailPanelBase* page = panel_;
  page->OnLiveTimeChanged(935);
  page->SetUpdateSignals({L"kline_refresh", L"zb_refresh"});
  ASSERT_NE(panel_->kline(), nullptr);
  EXPECT_EQ(panel_->kline()->m_nLiveTime, 935);
  EXPECT_EQ(panel_->kline()->m_vecUpdateSignals,
            (std::vector<std::wstring>{L"kline_refresh", L"zb_refresh"}));
}

TEST_F(IndexPageTest, FullScreenFollowsTheHolderAndKeepsAClosedAreaClosed) {
  DuiLib::CControlUI* sw = panel_->Find(L"ss_clear_switch");
  ASSERT_NE(sw, nullptr);
  // Already in the holder's mode (none): nothing.
  window_->pm().SendNotify(panel_, L"zs_applyallscreen", 0, 0, false);
  EXPECT_EQ(sw->GetTag(), 0);
  panel_->ToggleClearSwitch();
  EXPECT_EQ(sw->GetTag(), 1);
  EXPECT_FALSE(panel_->Find(L"ss_details_layout")->IsVisible());
  panel_->ToggleClearSwitch();
  EXPECT_TRUE(panel_->Find(L"ss_details_layout")->IsVisible());
  EXPECT_FALSE(panel_->analysis_open());
}

}  // namespace

namespace {

// A press on the header item reaches the page as its "headerclick".
TEST_F(IndexPageTest, PressingTheChangeRateHeaderSortsAscending) {
  DuiLib::CControlUI* h = panel_->Find(L"updown_header");
  ASSERT_NE(h, nullptr);
  DuiLib::TEventUI e{};
  e.Type = DuiLib::UIEVENT_BUTTONDOWN;
  e.pSender = h;
  e.ptMouse =
      POINT{(h->GetPos().left + h->GetPos().right) / 2, (h->GetPos().top + h->GetPos().bottom) / 2};
  h->Event(e);
  dialog_test::Pump();
  EXPECT_EQ(panel_->main_list().sort_type(), 4);
}
}  // namespace

namespace {

// Insert on a full watchlist: both full answers (4 and 5) show the box.
TEST_F(IndexPageTest, InsertOnAFullWatchlistShowsTheBox) {
  for (int result : {4, 5}) {
    services_.add_result = result;
    const size_t boxes = services_.boxes.size();
    Key(11);
    EXPECT_EQ(services_.boxes.size(), boxes + 1) << result;
  }
}

// The news page's info-list command: its UTF-8 address in the pop-up, and
// nothing but a web address.
TEST_F(IndexPageTest, TheInfoListCommandOpensOnlyWebAddresses) {
  struct Case {
    const char* json;
    const wchar_t* opened;  // null: nothing
  } const cases[] = {
      {R"({"url":"https://news.vska.test/list?t=\u8d44\u8baf"})",
       L"https://news.vska.test/list?t=资讯"},
      {"{\"url\":\"https://news.vska.test/\xe5\xa4\xa7\xe7\x9b\x98\"}",
       L"https://news.vska.test/大盘"},
      {R"({"url":"file:///etc/passwd"})", nullptr},
      {R"({"url":"javascript:void"})", nullptr},
      {R"({"url":""})", nullptr},
      {"not json", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    services_.popups.clear();
    cefrel::JsonInfo info;
    info.name = "open.zx-info-list";
    info.json = c.json;
    panel_->controller()->OnjsCallback(info, nullptr);
    if (!c.opened) {
      EXPECT_TRUE(services_.popups.empty());
      continue;
    }
    ASSERT_EQ(services_.popups.size(), 1u);
    EXPECT_EQ(services_.popups[0].second, c.opened);
  }
}

}  // namespace

namespace {

class Remembered : public ISingleDetailPanelRememberStateInfoGetter {
 public:
  explicit Remembered(int16_t type) : type_(type) {}
  bool GetRememberStateInfo(SingleDetailRememberState* state) override {
    state->stockType = type_;
    state->dayCount = 3;
    state->period = 0;
    return true;
  }

 private:
  int16_t type_;
};

// A stock's remembered chart state (here the day period) reaches the chart;
// an index's (type 1) leaves it as it is.
TEST_F(IndexPageTest, TheRememberedChartStateOfAStockOnly) {
  ASSERT_EQ(panel_->kline()->Period(), 100);
  Remembered index(1), stock(2);
  panel_->TakeOverState(&index);
  EXPECT_EQ(panel_->kline()->Period(), 100);
  panel_->TakeOverState(&stock);
  EXPECT_EQ(panel_->kline()->Period(), 0);
}

// The preset button shows the day K-line with its four indicators.
TEST_F(IndexPageTest, ThePresetButtonShowsTheDayKLine) {
  Click(L"zb_sbqlzf_btn");
  EXPECT_EQ(panel_->GetViewKind(), 2);
}

// The page leaves its indicator panes to the next index page of the user.
TEST_F(IndexPageTest, TeardownSavesTheIndicatorPanesForTheUser) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("index_user_" + std::to_string(getpid()));
  {
    UserDataMgr store(dir.wstring());
    store.UpsertUserItem(0, 0, 0, L"user", L"", L"", L"u1", L"");
    store.currentUserId = L"u1";
    UserDataMgr::SetInstance(&store);
    ASSERT_NE(store.GetLoginUserItem(), nullptr);
    store.GetLoginUserItem()->indexzbname = L"x";
    store.GetLoginUserItem()->indexfszbname = L"x";
    std::vector<std::wstring> names;
    panel_->kline()->ZBPanes()->GetAllZBNames(&names);
    std::wstring joined;
    for (const std::wstring& n : names)
      joined += (joined.empty() ? L"" : L",") + n;
    window_->Close();
    dialog_test::Pump();
    window_.reset();
    EXPECT_EQ(store.GetLoginUserItem()->indexzbname, joined);
    EXPECT_NE(store.GetLoginUserItem()->indexfszbname, L"x");
    UserDataMgr::SetInstance(nullptr);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

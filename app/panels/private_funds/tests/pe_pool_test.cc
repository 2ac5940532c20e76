// The stock pools, the followed view (我的关注) and the outstanding funds
// (牛散大家) of 私募论剑 against the local web-API server's
// private-fund module: report periods, pool answers, the local criteria,
// follows, retries, the rows' cells, the block combo, the page opener and
// the "私募变动" pane, in a headless kit window.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/private_funds/market_private_equity_debate_panel.h"
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"
#include "app/panels/private_funds/market_private_equity_nsm_panel.h"
#include "app/panels/private_funds/market_private_equity_smlj_panel.h"
#include "app/panels/private_funds/pe_pool_panel.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"

namespace {

using private_funds::Cell;
using private_funds::PoolKind;

// A window with one empty layout. SetUp finds it by the name "host" and puts the page into it.
constexpr wchar_t kHostSkin[] =
    L"<Window size=\"1500,900\"><VerticalLayout name=\"host\"/></Window>";
// A security id is the market's base plus the six-digit code: kSh + 600519 is 100600519, and kSz +
// 2594 is 200002594 for code 002594. Dividing by 1000 or by the base takes the prefix or the
// market out again.
constexpr int kSh = 100000000;
constexpr int kSz = 200000000;

// Builds a language table for the requests of these panels: each matching entry of the skin's URL
// bundle keeps its id and its path, while the scheme and host become the local server's address
// and port. The panels look their URLs up by id, so they reach the simulator without knowing it.
bool LoadPeUrls(int port) {
  std::ifstream in(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::string xml = "<Language>";
  std::regex line(
      "<Text id=\"(IDR_URL?_[A-Z_]*(CIR_HOLDER|CIR_CHANGE|FUNCTION_EXPLAIN)[A-Z_]*)\" "
      "value=\"https://#DOMAINNAME#([^\"]*)\"/>");
  // Group 1 is the id and group 3 the path; group 2 is just the keyword inside the id. The
  // iterators point into text, which therefore has to be a named string that outlives the loop.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    xml += "<Text id=\"" + (*it)[1].str() + "\" value=\"http://127.0.0.1:" + std::to_string(port) +
           (*it)[3].str() + "\"/>";
  }
  xml += "</Language>";
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str());
}

// The stocks the pools show, as the market store would hold them: the
// 科创板 one is category 4, the 创业板 ones 10.
bool CodeInfo(int16_t market, const std::string& code, data_center::KeySearchStockInfo* info) {
  static const std::map<std::string, std::pair<const char*, int>> kKnown = {
      {"600000", {"浦发银行", 1}},  {"600036", {"招商银行", 1}}, {"600519", {"贵州茅台", 1}},
      {"601318", {"中国平安", 1}},  {"601398", {"工商银行", 1}}, {"601857", {"中国石油", 1}},
      {"688981", {"中芯国际", 4}},  {"000001", {"平安银行", 1}}, {"000002", {"万科A", 1}},
      {"000858", {"五粮液", 1}},    {"002415", {"海康威视", 1}}, {"002594", {"比亚迪", 1}},
      {"300750", {"宁德时代", 10}}, {"300059", {"东方财富", 10}}};
  (void)market;
  // The lookup goes by code alone, which is enough because no code appears twice in the table. An
  // unknown code returns false and leaves info as it was.
  auto it = kKnown.find(code);
  if (it == kKnown.end())
    return false;
  info->code = code;
  // The table's names are UTF-8 and the record takes GBK, so the name goes through wide text.
  info->name = sysapi::WideToGbk(sysapi::Utf8ToWide(it->second.first));
  info->category = static_cast<int16_t>(it->second.second);
  return true;
}

// Fixed answers in place of the live services: no stock has a quote, and 600519 is the one stock
// in the watchlist. The cell checks can then rely on exact texts and colours.
private_funds::QuoteCells TestCells() {
  private_funds::QuoteCells cells;
  cells.code_info = &CodeInfo;
  cells.in_watchlist = [](int16_t, const std::string& code) { return code == "600519"; };
  cells.quote = [](int16_t, const std::string&, data_center::StockHqRecord*) { return false; };
  return cells;
}

// Gives 0 for a missing control or one that is no label. No expected colour in the tests is 0, so
// a missing cell fails the comparison and does not crash.
DWORD Colour(DuiLib::CControlUI* c) {
  auto* label = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
  return label ? label->GetTextColor() : 0;
}

// Stands in for the main panel and records what would have been opened. The prefix of each entry,
// such as "stock:", tells which of the three opening calls was used, so one list is enough to
// check both the kind and the code.
class Pages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t,
                       const std::wstring& code,
                       const std::wstring&,
                       int entry,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    opened.push_back(L"stock:" + code);
    last_entry = entry;
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    opened.push_back(L"block:" + code);
    return true;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    opened.push_back(L"index:" + code);
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> e) override {
    // The cast is unchecked: the code under test has to pass a SingleDetailListEnterInfo. The
    // returned number is the count so far, so the first entry gets 1.
    entries.push_back(std::static_pointer_cast<SingleDetailListEnterInfo>(e));
    return static_cast<int>(entries.size());
  }
  std::vector<std::wstring> opened;
  std::vector<std::shared_ptr<SingleDetailListEnterInfo>> entries;
  int last_entry = 0;
};

class PePoolTest : public ::testing::Test {
 protected:
  // One simulator serves the whole suite. SetUp resets it before each test, so the failures, seeds
  // and row counts that a test orders through Control do not reach the next one.
  static void SetUpTestSuite() {
    qnet::GetQnetFactory()->Init();
    sim_ = new wapi_test::WapiSim(nullptr, "");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // The order matters. The control classes are registered before the window and the page are built
  // from their layouts, and the URLs are loaded before the page exists and can send a request.
  void SetUp() override {
    ASSERT_TRUE(sim_->ok());
    ASSERT_TRUE(sim_->Reset());
    ASSERT_TRUE(dialog_test::LoadSkin());
    kline::testing::UseTestKernel();
    auto* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()})
      for (const app_controls::ControlClass& c : *table)
        factory->RegistControl(c.name, c.create);
    ASSERT_TRUE(LoadPeUrls(sim_->http_port()));
    window_ = std::make_unique<dialog_test::OwnerWindow>(kHostSkin);
    ASSERT_NE(window_->Create(nullptr, L"pe", WS_POPUP, 0, 0, 0, 1500, 900), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    // The fixture holds a plain pointer and does not delete the page, so page_ must not be used
    // once TearDown has closed the window.
    page_ = new MarketPrivateEquityDebatePanel(&window_->pm());
    ASSERT_TRUE(page_->Create(host_, window_.get()));
    host_->SetPos(RECT{0, 0, 1500, 900});
  }
  void TearDown() override {
    // A test may have registered a handler that lives on its own stack and is gone by now, so the
    // global pointer is cleared before the window closes. window_ can still be null when SetUp
    // stopped at an early assertion.
    global::SetMainPanelPageHandler(nullptr);
    if (window_) {
      window_->Close();
      dialog_test::Pump();
    }
    window_.reset();
  }
  // Pumps window messages between the checks, because the answers and the rows built from them
  // arrive through the loops. The condition runs many times, so it should just look and change
  // nothing.
  bool Wait(const std::function<bool()>& done) {
    return loops_.RunUntil([&] {
      dialog_test::Pump();
      return done();
    });
  }
  // Opens pool |type| and waits for its first rows.
  PePoolPanel* Open(int type, bool wait_rows = true) {
    page_->ShowPanel(type);
    DuiLib::CControlUI* view = page_->FindPanel(type);
    // Null when the view was not made or is no pool, so the callers assert on the result before
    // they use it.
    auto* pool = view ? static_cast<PePoolPanel*>(view->GetInterface(L"PePoolPanel")) : nullptr;
    if (!pool)
      return nullptr;
    // Set before the wait, so that the rows filled while it runs already use the test's names and
    // watchlist.
    pool->set_quote_cells(TestCells());
    pool->set_code_lookup(&CodeInfo);
    host_->SetPos(RECT{0, 0, 1500, 900});
    // A caller that expects the load to fail passes false and gets the pool without rows;
    // otherwise a timeout gives null.
    if (wait_rows && !Wait([pool] { return pool->stock_list()->GetCount() > 0; }))
      return nullptr;
    return pool;
  }
  // The requests the simulator received for one path, oldest entries included. Tests compare the
  // size before and after an action to see what was asked again.
  std::vector<Json::Value> Log(const std::string& path) {
    std::vector<Json::Value> out;
    for (const Json::Value& e : sim_->Log(path))
      out.push_back(e);
    return out;
  }
  // Calls the handlers directly, without a mouse message. The retry buttons share the name
  // retry_load and have their own handler, so the sender's name picks the call.
  void Click(PePoolPanel* pool, DuiLib::CControlUI* sender) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = sender;
    if (sender && sender->GetName() == L"retry_load")
      pool->OnRetryLoad(msg);
    else
      pool->OnClick(msg);
  }
  std::vector<int> VisibleIds(PePoolPanel* pool) {
    std::vector<int> ids;
    DuiLib::CListUI* list = pool->stock_list();
    for (int i = 0; i < list->GetCount(); ++i) {
      // A row's user data is its security id as decimal text. Hidden rows stay in the list, so
      // GetCount alone does not tell what a filter kept.
      if (list->GetItemAt(i)->IsVisible())
        ids.push_back(std::stoi(list->GetItemAt(i)->GetUserData().GetData()));
    }
    return ids;
  }

  static wapi_test::WapiSim* sim_;
  wapi_test::AppLoopsEnv loops_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  MarketPrivateEquityDebatePanel* page_ = nullptr;
};
wapi_test::WapiSim* PePoolTest::sim_ = nullptr;

TEST_F(PePoolTest, PeriodsFillTheComboAndLoadTheNewestOnce) {
  // The two periods are ordered before the pool is opened, since opening it sends the request for
  // them.
  Json::Value order;
  order["pe"]["end_dates"].append(20231231);
  order["pe"]["end_dates"].append(20230930);
  ASSERT_TRUE(sim_->Control(order));
  PePoolPanel* pool = Open(5);
  ASSERT_NE(nullptr, pool);
  DuiLib::CComboUI* combo = pool->period_combo();
  ASSERT_EQ(2, combo->GetCount());
  EXPECT_EQ(L"2023-12-31", std::wstring(combo->GetItemAt(0)->GetText().GetData()));
  EXPECT_EQ(L"2023-09-30", std::wstring(combo->GetItemAt(1)->GetText().GetData()));
  // The tag keeps the date as the number yyyymmdd, the same form the request sends as ENDDATE; the
  // dashes are for display.
  EXPECT_EQ(20231231u, combo->GetItemAt(0)->GetTag());
  EXPECT_EQ(20230930u, combo->GetItemAt(1)->GetTag());
  std::vector<Json::Value> asked = Log("/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST");
  // Filling the combo and selecting its first item must lead to one pool request and not to two.
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0]["query"].asString().find("ENDDATE=20231231"));
  EXPECT_NE(std::string::npos, asked[0]["query"].asString().find("SERVICETYPE=1"));
  EXPECT_EQ(0, pool->TabPage(L"tab_main"));
  // The first row is selected: its funds and, after them, the fund's series.
  ASSERT_TRUE(Wait([pool] { return pool->fund_list()->GetCount() > 0; }));
  ASSERT_TRUE(Wait([pool] { return pool->chart()->FindShownZB(L"私募变动") >= 0; }));
  const int panes = pool->chart()->ZBPanes()->region_count();
  // Adding an indicator that is already shown returns the index of its pane, and the pane count
  // below stays the same.
  EXPECT_EQ(pool->chart()->FindShownZB(L"私募变动"), pool->chart()->AddZBPane(L"私募变动"));
  EXPECT_EQ(panes, pool->chart()->ZBPanes()->region_count());  // One pane, not two.

  // A quick switch: only the newest period's answer fills the list.
  pool->SelectPeriod(1);
  pool->SelectPeriod(0);
  ASSERT_TRUE(Wait([&] {
    // One request from the opening and one for each switch make three. The log grows when a
    // request arrives, so the row count is checked as well.
    return Log("/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST").size() == 3 &&
           pool->stock_list()->GetCount() > 0;
  }));
  for (int i = 0; i < 20; ++i)
    dialog_test::Pump();
  // An answer for 20230930 that was let through would leave its date in these records.
  for (const auto& r : pool->records())
    EXPECT_EQ(20231231, r.endDateInt);
}

TEST_F(PePoolTest, CriteriaCombineAndAnEmptySearchRemovesItself) {
  PePoolPanel* pool = Open(7);
  ASSERT_NE(nullptr, pool);
  // The size of the unfiltered list, to which each later removal of the criteria has to return.
  const size_t all = VisibleIds(pool).size();
  ASSERT_GT(all, 3u);
  // Hide 科创板 and 创业板, then one block.
  pool->SetStockTypeCriterion(0, true);
  pool->SetStockTypeCriterion(1, true);
  // 688981 has the id 100688981, which divided by 1000 gives 100688, that is kSh / 1000 + 688. In
  // the same way 300750 gives 200300.
  for (int id : VisibleIds(pool))
    EXPECT_TRUE(id / 1000 != kSh / 1000 + 688 && id / 1000 != kSz / 1000 + 300) << id;
  // Slot 0 is the block, slot 1 the search text and slot 2 the value filter. The last argument is
  // true when the slot is to be cleared. Slots and type criteria are kept apart and combined, so a
  // new block leaves the hidden boards hidden.
  pool->SetCriterion(0, L"银行", false);
  std::vector<int> banks = VisibleIds(pool);
  ASSERT_FALSE(banks.empty());
  for (const auto& r : pool->records()) {
    const bool shown = std::find(banks.begin(), banks.end(), r.stockId) != banks.end();
    // Checks both directions: each bank is still shown and nothing else is.
    EXPECT_EQ(r.blockName == L"银行", shown) << r.stockId;
  }
  // Renumbered from 1 and the first visible row selected.
  DuiLib::CListUI* list = pool->stock_list();
  int first = -1;
  // Stops at the first visible row; the index cell and the selection are then checked against that
  // row, not against row 0, which may be hidden.
  for (int i = 0; i < list->GetCount() && first < 0; ++i)
    first = list->GetItemAt(i)->IsVisible() ? i : -1;
  EXPECT_EQ(L"1", std::wstring(Cell(list->GetItemAt(first), L"index")->GetText().GetData()));
  EXPECT_EQ(first, list->GetCurSel());
  // "全部" drops the block, the type criteria stay.
  pool->SetCriterion(0, L"全部", true);
  // More rows than the banks alone, though not yet all of them: the full count is back once both
  // type criteria are off.
  EXPECT_GT(VisibleIds(pool).size(), banks.size());
  pool->SetStockTypeCriterion(0, false);
  pool->SetStockTypeCriterion(1, false);
  EXPECT_EQ(all, VisibleIds(pool).size());
  // A search by code, then an empty search: every row again.
  pool->SetCriterion(1, L"600", false);
  // Integer division drops the code and leaves the base: 100600519 / kSh * kSh is 100000000.
  for (int id : VisibleIds(pool))
    EXPECT_EQ(kSh, id / kSh * kSh) << id;
  pool->SetCriterion(1, L"", true);
  EXPECT_EQ(all, VisibleIds(pool).size());
  // A filter that hides everything shows the empty page.
  pool->SetCriterion(1, L"999999", false);
  // No stock has this code, so the main tab turns to page 2. Clearing the search must bring page 0
  // back as well as the rows.
  EXPECT_EQ(0u, VisibleIds(pool).size());
  EXPECT_EQ(2, pool->TabPage(L"tab_main"));
  pool->SetCriterion(1, L"", true);
  EXPECT_EQ(0, pool->TabPage(L"tab_main"));
  // "查询" with every value edit empty keeps the current value filter.
  pool->SetCriterion(2, L"zc_nsm_count=5", false);
  const size_t five = VisibleIds(pool).size();
  Click(pool, pool->FindSubControl(L"btn_search"));
  EXPECT_EQ(five, VisibleIds(pool).size());
  // Unlike the search button, the clear button does drop the value filter.
  Click(pool, pool->FindSubControl(L"btn_clear_search"));
  EXPECT_EQ(all, VisibleIds(pool).size());
}

TEST_F(PePoolTest, FailuresKeepRowsAndRetriesAskWhatFailedWithoutCopies) {
  Json::Value fail;
  // The failure is ordered before the pool opens, so the first request for the periods already
  // fails and no row is ever built for it.
  fail["pe"]["fail"].append("end_dates");
  ASSERT_TRUE(sim_->Control(fail));
  PePoolPanel* pool = Open(6, false);
  ASSERT_NE(nullptr, pool);
  ASSERT_TRUE(Wait([pool] { return pool->TabPage(L"tab_main") == 3; }));
  Json::Value ok;
  // An empty array replaces the list of failing requests, so the next ones succeed.
  ok["pe"]["fail"] = Json::Value(Json::arrayValue);
  ASSERT_TRUE(sim_->Control(ok));
  // The failure page's retry asks the periods again.
  DuiLib::CTabLayoutUI* main = static_cast<DuiLib::CTabLayoutUI*>(
      pool->FindSubControl(L"tab_main")->GetInterface(L"TabLayout"));
  auto* failed = static_cast<DuiLib::CContainerUI*>(main->GetItemAt(3)->GetInterface(L"Container"));
  // Each tab's failure page has a button of this name, so the search starts in page 3 of the tab
  // meant. A search from the pool could find the button of another area.
  Click(pool, failed->FindSubControl(L"retry_load"));
  ASSERT_TRUE(Wait([pool] { return pool->stock_list()->GetCount() > 0; }));
  // Kept to show below that a retry replaces the rows: appending them would double the count, and
  // a failed answer must not empty the list.
  const int rows = pool->stock_list()->GetCount();
  // The stock area's retry replaces the rows.
  auto* stock_tab = static_cast<DuiLib::CTabLayoutUI*>(
      pool->FindSubControl(L"tab_sm_stock")->GetInterface(L"TabLayout"));
  auto* stock_failed =
      static_cast<DuiLib::CContainerUI*>(stock_tab->GetItemAt(3)->GetInterface(L"Container"));
  const size_t pools = Log("/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST").size();
  Click(pool, stock_failed->FindSubControl(L"retry_load"));
  ASSERT_TRUE(Wait(
      [&] { return Log("/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST").size() == pools + 1; }));
  // The log shows that the request arrived, not that its answer was used, so the loop leaves time
  // for the rows to be filled again.
  for (int i = 0; i < 30; ++i)
    dialog_test::Pump();
  EXPECT_EQ(rows, pool->stock_list()->GetCount());
  // The funds' retry asks the funds of the selected stock, not the pool.
  ASSERT_TRUE(Wait([pool] { return pool->selected_stock() > 0; }));
  auto* fund_tab = static_cast<DuiLib::CTabLayoutUI*>(
      pool->FindSubControl(L"tab_sm_analysis")->GetInterface(L"TabLayout"));
  auto* fund_failed =
      static_cast<DuiLib::CContainerUI*>(fund_tab->GetItemAt(3)->GetInterface(L"Container"));
  const size_t funds = Log("/IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST").size();
  Click(pool, fund_failed->FindSubControl(L"retry_load"));
  ASSERT_TRUE(
      Wait([&] { return Log("/IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST").size() > funds; }));
  // The pool's request count has not moved, so the retry went to the funds alone.
  EXPECT_EQ(pools + 1, Log("/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST").size());
  // A failed pool answer keeps the rows and shows the failure pages.
  Json::Value fail_pool;
  fail_pool["pe"]["fail"].append("pool");
  ASSERT_TRUE(sim_->Control(fail_pool));
  Click(pool, stock_failed->FindSubControl(L"retry_load"));
  ASSERT_TRUE(Wait([pool] { return pool->TabPage(L"tab_sm_stock") == 3; }));
  // Without a fresh pool there is no stock to analyse, so the analysis area turns to its failure
  // page together with the stock area.
  EXPECT_EQ(3, pool->TabPage(L"tab_sm_analysis"));
  EXPECT_EQ(rows, pool->stock_list()->GetCount());
}

TEST_F(PePoolTest, AStockFollowAnswerFindsItsRowsAfterANewPeriod) {
  PePoolPanel* pool = Open(7);
  ASSERT_NE(nullptr, pool);
  DuiLib::CControlUI* row = pool->stock_list()->GetItemAt(0);
  // The id is copied now because the row itself goes when the period changes; row and add must not
  // be used after that.
  const int stock = std::stoi(row->GetUserData().GetData());
  DuiLib::CControlUI* add = Cell(row, L"btn_listitem_add_attention");
  ASSERT_TRUE(add->IsVisible());
  Click(pool, add);
  EXPECT_EQ(1u, pool->pending_follow_requests());
  // A new period empties the list (the clicked button goes) before the answer.
  pool->SelectPeriod(0);
  // Both answers are needed, in whichever order they come: the follow has to be settled and the
  // new rows have to be there.
  ASSERT_TRUE(Wait([pool] {
    return pool->pending_follow_requests() == 0 && pool->stock_list()->GetCount() > 0;
  }));
  ASSERT_TRUE(Wait([pool] { return pool->stock_list()->GetCount() > 0; }));
  for (int i = 0; i < pool->stock_list()->GetCount(); ++i) {
    // The rows are new objects, so the stock is found again by its id. A visible delete button
    // means that the row shows the follow.
    DuiLib::CControlUI* r = pool->stock_list()->GetItemAt(i);
    if (std::stoi(r->GetUserData().GetData()) == stock)
      EXPECT_TRUE(Cell(r, L"btn_listitem_del_attention")->IsVisible());
  }
}

TEST_F(PePoolTest, AMirroredStockFollowChangesOnlyThatFundsRow) {
  PePoolPanel* pool = Open(5);
  ASSERT_NE(nullptr, pool);
  DuiLib::CControlUI* row = pool->stock_list()->GetItemAt(0);
  // The tag is the index of the row's record in the last answer. rec is a reference into that
  // answer and holds until the next one replaces it.
  const auto& rec = pool->records()[row->GetTag()];
  // The three values are the follow's id, the fund and the stock. The stock matches here and the
  // fund does not, so the refresh must leave the row alone.
  pool->pending_follows().Put({777, rec.holderId + 1, rec.stockId});  // Another fund's follow.
  pool->RefreshFollowButtons();
  EXPECT_TRUE(Cell(row, L"btn_listitem_add_attention")->IsVisible());
  pool->pending_follows().Put({778, rec.holderId, rec.stockId});
  pool->RefreshFollowButtons();
  EXPECT_TRUE(Cell(row, L"btn_listitem_del_attention")->IsVisible());
  // The delete button carries the follow's id, which is what an unfollow has to name.
  EXPECT_EQ(778u, Cell(row, L"btn_listitem_del_attention")->GetTag());
  // A refresh uses up the noted changes, including the one that matched no row.
  EXPECT_TRUE(pool->pending_follows().empty());
}

TEST_F(PePoolTest, RowsShowTheirCellsAndAFailedBuildKeepsLaterTags) {
  PePoolPanel* pool = Open(7);
  ASSERT_NE(nullptr, pool);
  DuiLib::CPaintManagerUI* pm = &window_->pm();
  // A store of the test's own, so the rows built by hand leave no values in the panel's store.
  private_funds::RowValueStore values;
  DuiLib::CListUI* list = pool->stock_list();
  // A bidding row.
  data_wapi_signal::CirHolderRobberyItem bid;
  bid.stockId = kSh + 600519;
  bid.floatProfitRatio = -3.5;
  bid.maxHolderName = L"远航1号私募证券投资基金";
  bid.holderType = 1;
  bid.attentionId = -1;
  bid.declareDateInt = 20231030;
  DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_biding_pool_panel_Item.xml", pm);
  ASSERT_NE(nullptr, row);
  // 9 is the record's index and ends up as the row's tag. The row is not added to the list, so the
  // test has to delete it.
  private_funds::FillPoolRow(PoolKind::kBidding, list, row, 9, private_funds::PoolRecordOf(bid),
                             &bid, &values, TestCells());
  EXPECT_EQ(L"-3.50%", std::wstring(Cell(row, L"float_yk")->GetText().GetData()));
  EXPECT_EQ(0xFF0FBA0Fu, Colour(Cell(row, L"float_yk")));
  EXPECT_EQ(0xFF02E2F4u, Colour(Cell(row, L"code")));  // In the watchlist.
  EXPECT_EQ(L"2023-10-30", std::wstring(Cell(row, L"zxplsj")->GetText().GetData()));
  EXPECT_EQ(9u, row->GetTag());
  delete row;
  // A fund that left.
  data_wapi_signal::CirHolderStockHoldStatsItem fund;
  fund.holderId = 10005;
  fund.holderName = L"景林1号私募证券投资基金";
  // Status 4 is a fund that sold out. Its cost is shown as dashes although the record holds 23.5,
  // and the row sorts as 0, so a stale cost affects neither the text nor the order.
  fund.holdingStatus = 4;
  fund.holdingCosts = 23.5;
  fund.bullFlag = 1;
  fund.attentionId = -1;
  row = private_funds::BuildRow(L"pe_analysis_pool_Item.xml", pm);
  ASSERT_NE(nullptr, row);
  private_funds::FillAnalysisRow(pool->fund_list(), row, fund, &values);
  EXPECT_EQ(L"退出", std::wstring(Cell(row, L"holder_orient")->GetText().GetData()));
  EXPECT_EQ(0xFF7DA5DCu, Colour(Cell(row, L"holder_orient")));
  EXPECT_EQ(L"---", std::wstring(Cell(row, L"holder_cost")->GetText().GetData()));
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  // Sort values are stored under the cell's index inside the row, so the index is taken from the
  // container and not from the cell's name.
  const SortValue* cost = values.Get(row, box->GetItemIndex(Cell(row, L"holder_cost")));
  ASSERT_NE(nullptr, cost);
  EXPECT_EQ(SortValue::Float(0.f), *cost);
  EXPECT_TRUE(Cell(row, L"label_nsm")->IsVisible());
  delete row;
  // The block combo of X, Y, X.
  std::set<std::wstring> blocks = {L"银行", L"电子", L"银行"};
  private_funds::FillBlockCombo(pool->block_combo(), blocks, false);
  // The set already holds 银行 once, so two blocks remain, and the entry for all of them goes in
  // front.
  ASSERT_EQ(3, pool->block_combo()->GetCount());
  EXPECT_EQ(L"全部", std::wstring(pool->block_combo()->GetItemAt(0)->GetText().GetData()));
  EXPECT_EQ(L"电子", std::wstring(pool->block_combo()->GetItemAt(1)->GetText().GetData()));
  EXPECT_EQ(L"银行", std::wstring(pool->block_combo()->GetItemAt(2)->GetText().GetData()));
  EXPECT_EQ(0, pool->block_combo()->GetCurSel());
  // The second row of four fails to build: the others keep their answer's index.
  int builds = 0;
  // Fails the second stock row alone. The layout is tested before the counter is raised, so the
  // fund rows built through the same hook do not shift the count.
  pool->set_row_builder([&builds](const wchar_t* layout, DuiLib::CPaintManagerUI* m) {
    const bool stock_row = std::wstring(layout) == L"pe_biding_pool_panel_Item.xml";
    return stock_row && ++builds == 2 ? nullptr : private_funds::BuildRow(layout, m);
  });
  Json::Value order;
  order["pe"]["pool_rows"] = 4;
  ASSERT_TRUE(sim_->Control(order));
  pool->SelectPeriod(1);
  // All four records are kept while three rows were built, so records and rows no longer line up
  // by position.
  ASSERT_TRUE(Wait([&] { return pool->records().size() == 4u && list->GetCount() == 3; }));
  EXPECT_EQ(0u, list->GetItemAt(0)->GetTag());
  // Row 1 shows record 2. A tag taken from the row's position would give 1 here and lead clicks to
  // the wrong stock.
  EXPECT_EQ(2u, list->GetItemAt(1)->GetTag());
  EXPECT_EQ(3u, list->GetItemAt(2)->GetTag());
  for (int i = 0; i < 3; ++i) {
    // The stock id in the row's user data confirms that the tag leads to the record the row was
    // filled from.
    EXPECT_EQ(std::to_wstring(pool->records()[list->GetItemAt(i)->GetTag()].stockId),
              std::wstring(list->GetItemAt(i)->GetUserData().GetData()));
  }
}

TEST_F(PePoolTest, TheOpenerListsVisibleStocksOnceAndIndexesTheBuiltList) {
  PePoolPanel* pool = Open(5);
  ASSERT_NE(nullptr, pool);
  Pages pages;
  global::SetMainPanelPageHandler(&pages);
  DuiLib::CListUI* list = pool->stock_list();
  // Rows 1 to 3 are changed below, and row 0 has to stay in front of them as the first stock
  // listed.
  ASSERT_GE(list->GetCount(), 4);
  // Row 1 hidden, row 3 a second copy of row 2's stock.
  list->GetItemAt(1)->SetVisible(false);
  list->GetItemAt(3)->SetUserData(list->GetItemAt(2)->GetUserData());
  DuiLib::CControlUI* opened = list->GetItemAt(3);
  ASSERT_TRUE(pool->OpenRow(opened));
  ASSERT_EQ(1u, pages.entries.size());
  const SingleDetailPanelListEnter& entry = pages.entries[0]->list;
  // Two rows are missing from the list handed over: the hidden one and the second copy.
  EXPECT_EQ(static_cast<size_t>(list->GetCount() - 2), entry.list.size());
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(std::stoi(opened->GetUserData().GetData()));
  EXPECT_EQ(1, entry.index);  // Row 3 is row 2's stock: the second listed.
  EXPECT_EQ(sysapi::GbkToWide(mc.code), entry.list[entry.index].code);
  // The stock is opened once, after the list was registered, with the code of the clicked row.
  ASSERT_EQ(1u, pages.opened.size());
  EXPECT_EQ(L"stock:" + sysapi::GbkToWide(mc.code), pages.opened[0]);
}

// ---- 我的关注 ----

MarketPrivateEquityMyConcernPanel* Followed(MarketPrivateEquityDebatePanel* page) {
  // Type 4 is the followed view. The result is null until the page has made it.
  DuiLib::CControlUI* view = page->FindPanel(4);
  return view ? static_cast<MarketPrivateEquityMyConcernPanel*>(
                    view->GetInterface(L"MarketPrivateEquityMyConcernPanel"))
              : nullptr;
}

// The id decides the name and the follow id: fund 1 is 基金1 with follow 901. A positive follow id
// marks the fund as followed, and has_new marks new moves.
data_wapi_signal::CirHolderData Fund(int id, double success, int has_new = 0) {
  data_wapi_signal::CirHolderData f;
  f.holderId = id;
  f.holderName = L"基金" + std::to_wstring(id);
  f.successRate = success;
  f.maxReturnAvg = 30;
  f.hasNew = has_new;
  f.attentionId = 900 + id;
  return f;
}

TEST_F(PePoolTest, FollowedViewEmptyAnswersAndTheClientFilters) {
  page_->ShowPanel(4);
  MarketPrivateEquityMyConcernPanel* view = Followed(page_);
  ASSERT_NE(nullptr, view);
  // Its own instance name: a click on its controls reaches it, not 私募英雄榜.
  EXPECT_STREQ(L"market_hs_pe_myconcern_container",
               MarketPrivateEquityMyConcernPanel::kInstanceName);
  DuiLib::CControlUI* open = view->FindSubControl(L"btn_myconcern_open_filter");
  ASSERT_NE(nullptr, open);
  // rfind with position 0 finds the text just at the start, so this tests a prefix: controls
  // deeper in the view may carry a longer name.
  EXPECT_EQ(
      0u,
      std::wstring(open->GetVirtualWnd().GetData()).rfind(L"market_hs_pe_myconcern_container", 0));
  // Sent through the paint manager and not by calling the view, since the point is which view the
  // notice reaches. The filter of panel 1 must stay closed.
  window_->pm().SendNotify(open, L"click", 0, 0, false);
  EXPECT_TRUE(view->FindSubControl(L"layout_myconcern_filter")->IsOwnVisible());
  auto* list_view = static_cast<DuiLib::CContainerUI*>(page_->FindPanel(1));
  EXPECT_FALSE(list_view->FindSubControl(L"layout_smlj_filter")->IsOwnVisible());
  // Nothing followed: the funds' pages 5 and 2, the stocks' page 5.
  ASSERT_TRUE(Wait([view] { return view->TabPage(L"tab_pe_sm") == 5; }));
  EXPECT_EQ(2, view->TabPage(L"tab_main"));
  ASSERT_TRUE(Wait([view] { return view->TabPage(L"tab_stock_sm") == 5; }));

  data_wapi_signal::GetCirHolderAttentionOrgStatsListRsp rsp;
  // The view accepts an answer whose id is that of its last request, so a hand-made answer has to
  // carry it.
  rsp.request.requestId = view->fund_list_id();
  rsp.items = {Fund(1, 55.0), Fund(2, 54.0), Fund(3, -1.0)};
  view->OnGetCirHolderAttentionOrgStatsListRsp(1, rsp);
  ASSERT_EQ(3, view->fund_list()->GetCount());
  EXPECT_EQ(0, view->TabPage(L"tab_pe_sm"));
  // Fund 3 has a success rate of -1, so a limit of 0 hides it as well. With "55.9" read as 55,
  // fund 1 at 55.0 stays and fund 2 at 54.0 goes.
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {L"filterSuccessRate", L"55.9", {1}},    // Read as the integer 55.
      {L"filterSuccessRate", L"abc", {1, 2}},  // No integer: 0.
      {L"filterMaxReturnAvg", L"abc", {}},     // No double: hides every fund.
      {L"filterUnknown", L"1", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Starts each case from the full list: the first one keeps fund 1 alone, and the next expects
    // funds 1 and 2 again.
    view->OnSearch();
    view->ApplyFilterCondition(c.key, c.value);
    EXPECT_EQ(c.kept, view->VisibleFundIds()) << c.key << "=" << c.value;
  }
  view->ShowFilteredFunds();
  EXPECT_EQ(0, view->TabPage(L"tab_pe_sm"));  // The last case keeps all.
  view->OnSearch();
  view->ApplyFilterCondition(L"filterMaxReturnAvg", L"abc");
  // Applying a condition hides rows; this call then picks the page, 0 while a fund is visible and
  // 2 when none is.
  view->ShowFilteredFunds();
  EXPECT_EQ(2, view->TabPage(L"tab_pe_sm"));
  // A late answer is ignored.
  rsp.request.requestId = view->fund_list_id() + 1000;
  rsp.items = {Fund(7, 1)};
  view->OnGetCirHolderAttentionOrgStatsListRsp(1, rsp);
  // The id matches no request of the view, so the single fund of that answer must not replace the
  // three.
  EXPECT_EQ(3, view->fund_list()->GetCount());
}

TEST_F(PePoolTest, NewFollowedFundsOnAFreshAndOnAnExistingView) {
  Json::Value seed;
  seed["pe"]["seed_follows"] = true;
  ASSERT_TRUE(sim_->Control(seed));
  // Fresh: the choice comes before the answer, which then shows only the
  // funds with new moves (10001 and 10008 of the three).
  page_->ShowNewFollowedFunds(0);
  MarketPrivateEquityMyConcernPanel* view = Followed(page_);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(4u, page_->FindPanel(4)->GetTag());
  // The list holds all three followed funds; the choice hides one of them and does not remove it,
  // so the count and the visible ids differ.
  ASSERT_TRUE(Wait([view] { return view->fund_list()->GetCount() == 3; }));
  EXPECT_EQ((std::vector<int>{10001, 10008}), view->VisibleFundIds());
  EXPECT_EQ(1, view->TabPage(L"tab_myconcern_main"));
  // The first shown fund's trade records.
  ASSERT_TRUE(Wait([view] { return view->trade_list(0) && view->trade_list(0)->GetCount() > 0; }));
  // Selection goes to the first visible fund, and the trade records asked for are that fund's.
  EXPECT_EQ(10001, view->selected_holder_id());
  EXPECT_EQ(page_->tab()->GetItemIndex(page_->FindPanel(4)), page_->tab()->GetCurSel());
  // Existing: back to all, then the choice again.
  view->OnClearSearch();
  EXPECT_EQ(3u, view->VisibleFundIds().size());
  // Leaves the view first, so that the second call has to bring it back. created(4) staying at 1
  // shows that the same view was used again.
  page_->ShowPanel(1);
  page_->ShowNewFollowedFunds(0);
  EXPECT_EQ(1, page_->created(4));
  EXPECT_EQ((std::vector<int>{10001, 10008}), view->VisibleFundIds());
}

TEST_F(PePoolTest, FollowedStocksChangeSinceTheFollowAndTheirOwnRecords) {
  page_->ShowPanel(4);
  MarketPrivateEquityMyConcernPanel* view = Followed(page_);
  ASSERT_NE(nullptr, view);
  view->set_quote_cells(TestCells());
  ASSERT_TRUE(Wait([view] { return view->TabPage(L"tab_stock_sm") == 5; }));
  // Two follows of one fund with their own report dates, and a third
  // follow of the first stock under another fund.
  data_wapi_signal::GetCirHolderAttentionStockStatsListRsp rsp;
  rsp.request.requestId = view->stock_list_id();
  // The third argument is the follow's own id and the fourth the price at the time of the follow.
  // The same stock can appear more than once, so the follow id is what tells the rows apart.
  auto stock = [](int id, int holder, int attention, double price, int end) {
    data_wapi_signal::CirHolderAttentionStockItem s;
    s.stockId = id;
    s.holderId = holder;
    s.holderName = L"基金";
    s.attentionId = attention;
    s.attentionPriceFwd = price;
    s.endDateInt = end;
    return s;
  };
  rsp.items = {stock(kSh + 600519, 10001, 71, 10.009, 20260630),
               stock(kSz + 2594, 10001, 72, 0.004, 20260930),
               stock(kSh + 600519, 10002, 73, 10.0, 20260930)};
  view->OnGetCirHolderAttentionStockStatsListRsp(1, rsp);
  DuiLib::CListUI* list = view->stock_list();
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ(1000u, Cell(list->GetItemAt(0), L"gzZd")->GetTag());  // 10.009: the reference 10.00.
  // The price and the change since the follow.
  struct Case {
    double price;
    int row;
    const wchar_t* text;
    DWORD colour;
  };
  // The price is cut to whole cents before it is used: 10.009 becomes 10.00, so 11.00 gives 10.00%
  // where the uncut price would give 9.90%. 0.004 becomes 0, which cannot be divided by, hence the
  // dashes. 9.00 against 10.00 gives -10.00%.
  for (const Case& c : {Case{11.0, 0, L"10.00%", 0xFFEA2827u}, Case{11.0, 1, L"---", 0x00999999u},
                        Case{9.0, 2, L"-10.00%", 0xFF31ED24u}}) {
    DuiLib::CControlUI* row = list->GetItemAt(c.row);
    auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    // The text is set to a number unlike the price on purpose: the change has to come from the
    // stored sort value, not from what the cell shows.
    Cell(row, L"new_price")->SetText(L"1");
    view->row_values().Set(row, box->GetItemIndex(Cell(row, L"new_price")),
                           SortValue::Float(static_cast<float>(c.price)));
    MarketPrivateEquityMyConcernPanel::UpdateFollowChange(row, &view->row_values());
    EXPECT_EQ(c.text, std::wstring(Cell(row, L"gzZd")->GetText().GetData())) << c.row;
    EXPECT_EQ(c.colour, Colour(Cell(row, L"gzZd"))) << c.row;
  }
  // Row 2's holdings are asked with its own report date.
  list->SelectItem(2, false, true);
  ASSERT_TRUE(Wait([&] {
    // Date and stock must be in the same request. Row 0 has the same stock with the date 20260630,
    // so the stock id alone would not show whose date was sent.
    for (const Json::Value& e : Log("/IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST"))
      if (e["query"].asString().find("ENDDATE=20260930") != std::string::npos &&
          e["query"].asString().find("STOCKID=" + std::to_string(kSh + 600519)) !=
              std::string::npos)
        return true;
    return false;
  }));
  // An empty change series leaves the chart.
  ASSERT_TRUE(Wait([view] { return view->zb_id() != 0; }));
  ASSERT_TRUE(Wait([view] { return view->chart()->FindShownZB(L"私募变动") >= 0; }));
  data_wapi_signal::GetCirHolderChangeZbDataRsp empty;
  empty.request.requestId = view->zb_id();
  view->OnGetCirHolderChangeZbDataRsp(1, empty);
  EXPECT_GE(view->chart()->FindShownZB(L"私募变动"), 0);
  // Unfollowing row 0 removes that follow only, not the other of its stock.
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = Cell(list->GetItemAt(0), L"btn_stock_del_attention");
  view->OnClick(click);
  ASSERT_TRUE(Wait([list] { return list->GetCount() == 2; }));
  // The remaining follows are 72 and 73, and 73 belongs to the stock that was just unfollowed
  // under another fund. Matching by stock id would have removed both.
  EXPECT_EQ(72u, Cell(list->GetItemAt(0), L"btn_stock_del_attention")->GetTag());
  EXPECT_EQ(73u, Cell(list->GetItemAt(1), L"btn_stock_del_attention")->GetTag());
}

TEST_F(PePoolTest, AFollowInTheFollowedViewShowsInTheOtherViews) {
  Json::Value seed;
  seed["pe"]["seed_follows"] = true;
  ASSERT_TRUE(sim_->Control(seed));
  // The pool is opened before the follow is made, because the change is handed to views that
  // already exist.
  PePoolPanel* pool = Open(5);
  ASSERT_NE(nullptr, pool);
  ASSERT_TRUE(Wait([pool] { return pool->fund_list()->GetCount() > 0; }));
  page_->ShowPanel(2);  // A placeholder view keeps the changes too.
  page_->ShowPanel(4);
  MarketPrivateEquityMyConcernPanel* view = Followed(page_);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(Wait([view] { return view->analysis_list()->GetCount() > 0; }));
  // A holding fund not followed yet.
  DuiLib::CControlUI* row = nullptr;
  for (int i = 0; i < view->analysis_list()->GetCount() && !row; ++i) {
    DuiLib::CControlUI* r = view->analysis_list()->GetItemAt(i);
    if (Cell(r, L"btn_add_anlysis_like")->IsVisible())
      row = r;
  }
  ASSERT_NE(nullptr, row);
  DuiLib::CControlUI* add = Cell(row, L"btn_add_anlysis_like");
  // In the fund rows the tag is the fund's id, whereas in the pool's stock rows it is an index
  // into the records.
  const int holder = static_cast<int>(row->GetTag());
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = add;
  view->OnClick(click);
  // The button changes when the server's answer is in, so the other views are looked at after this
  // point.
  ASSERT_TRUE(Wait([row] { return Cell(row, L"btn_del_anlysis_like")->IsVisible(); }));
  for (int type : {1, 2, 5}) {
    // Asked for by the shared interface, since the three panels are of different classes and each
    // keeps its own pending changes.
    auto* other = static_cast<PeFollowView*>(page_->FindPanel(type)->GetInterface(L"PeFollowView"));
    ASSERT_NE(nullptr, other) << type;
    bool found = false;
    // A positive follow id means a follow; an unfollow of the same fund would not count.
    for (const auto& c : other->pending_follows().Changes())
      found |= c.holderId == holder && c.attentionId > 0;
    EXPECT_TRUE(found) << type;
  }
  // Shown again, the pool applies it to that fund's rows.
  pool->pending_follows().Put({4321, holder, 0});
  pool->RefreshFollowButtons();
  for (int i = 0; i < pool->fund_list()->GetCount(); ++i) {
    DuiLib::CControlUI* r = pool->fund_list()->GetItemAt(i);
    if (static_cast<int>(r->GetTag()) == holder)
      EXPECT_EQ(4321u, Cell(r, L"btn_del_anlysis_like")->GetTag());
  }
}

// ---- 牛散大家 ----

TEST_F(PePoolTest, OutstandingFundsFilterSortAndFollowTheFundAskedFor) {
  page_->ShowPanel(2);
  auto* view = static_cast<MarketPrivateEquityNsmPanel*>(
      page_->FindPanel(2)->GetInterface(L"MarketPrivateEquityNsmPanel"));
  ASSERT_NE(nullptr, view);
  // Rows 5, 7 and 9 are selected further down, so the list has to be long enough for them.
  ASSERT_TRUE(Wait([view] { return view->fund_list()->GetCount() > 10; }));
  // The first fund's trade records come.
  ASSERT_TRUE(Wait([view] { return view->trade_list(0) && view->trade_list(0)->GetCount() > 0; }));
  const std::vector<int> all = view->VisibleFundIds();
  // "远航&b=1" in the name edit: the name term, then "b=1" (an unknown key).
  auto* box = static_cast<DuiLib::CContainerUI*>(
      view->FindSubControl(L"layout_nsm_filter")->GetInterface(L"Container"));
  DuiLib::CControlUI* name_edit = nullptr;
  for (int i = 0; i < box->GetCount() && !name_edit; ++i)
    if (box->GetItemAt(i)->GetUserData() == L"filterName")
      name_edit = box->GetItemAt(i);
  ASSERT_NE(nullptr, name_edit);
  name_edit->SetText(L"远航&b=1");
  view->OnSearch();
  const std::vector<int> named = view->VisibleFundIds();
  ASSERT_FALSE(named.empty());
  EXPECT_LT(named.size(), all.size());
  for (int id : named) {
    for (const auto& f : view->funds())
      if (f.holderId == id)
        EXPECT_NE(std::wstring::npos, f.holderName.find(L"远航")) << id;
  }
  // A new answer runs the shown filter again.
  Json::Value order;
  order["pe"]["delay_ms"] = 0;
  ASSERT_TRUE(sim_->Control(order));
  const int64_t before = view->fund_list_id();
  view->RequestFunds();
  ASSERT_TRUE(Wait([&] {
    // The request id has to change as well: without that test the old list would meet the other
    // two conditions at once.
    return view->fund_list_id() != before && view->VisibleFundIds() == named &&
           view->fund_list()->GetCount() == static_cast<int>(all.size());
  }));
  view->OnClearSearch();
  EXPECT_EQ(all.size(), view->VisibleFundIds().size());
  // Doubles: a success rate that is no number hides all; a count that is
  // no number hides none.
  view->OnSearch();
  view->ApplyFilterCondition(L"filterSuccessRate", L"abc");
  EXPECT_TRUE(view->VisibleFundIds().empty());
  view->OnSearch();
  view->ApplyFilterCondition(L"filterStockCountOperate", L"abc");
  EXPECT_EQ(all.size(), view->VisibleFundIds().size());
  view->OnSearch();
  // Three selected rows sorted by 成功率 go to the top.
  DuiLib::CListUI* list = view->fund_list();
  // The rows are kept as pointers because their positions change in the sort.
  std::vector<DuiLib::CControlUI*> picked = {list->GetItemAt(5), list->GetItemAt(7),
                                             list->GetItemAt(9)};
  list->SelectItem(-1, false, false);
  for (int i : {5, 7, 9})
    list->SelectMultiItem(i, false);
  ASSERT_EQ(3, list->GetSelectItemCount());
  auto* header = list->GetHeader();
  // The column is taken from the header by name, so the test does not depend on the order of the
  // columns.
  const int column = header->GetItemIndex(header->FindSubControl(L"succuessrate_header"));
  view->SortFunds(column);
  std::vector<double> rates;
  for (int i = 0; i < 3; ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    // Sorting moves the row objects and does not rebuild them, so a row can be recognised by its
    // address. The other rows follow below the selected ones.
    EXPECT_NE(picked.end(), std::find(picked.begin(), picked.end(), row)) << i;
    rates.push_back(view->funds()[row->GetTag()].successRate);
  }
  // The first sort of a list puts larger values first.
  EXPECT_GE(rates[0], rates[1]);
  EXPECT_GE(rates[1], rates[2]);
  EXPECT_EQ(L"1", std::wstring(Cell(list->GetItemAt(0), L"index")->GetText().GetData()));
  // A fund follow answer goes to the fund asked for, though another is
  // selected when it comes.
  list->SelectItem(-1, false, false);
  list->SelectItem(0, false, true);
  const int asked = view->selected_holder_id();
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = view->FindSubControl(L"btn_add_like");
  view->OnClick(click);
  list->SelectItem(-1, false, false);
  list->SelectItem(1, false, true);
  // The selection moves on while the request is still under way; the answer must not be applied to
  // whichever fund is selected when it arrives.
  const int other = view->selected_holder_id();
  ASSERT_NE(asked, other);
  auto attention_of = [view](int id) {
    for (const auto& f : view->funds())
      if (f.holderId == id)
        return f.attentionId;
    // -2 stands for a fund that is not in the list, which keeps it apart from -1, not followed.
    return -2;
  };
  ASSERT_TRUE(Wait([&] { return attention_of(asked) > 0; }));
  EXPECT_EQ(-1, attention_of(other));
  EXPECT_TRUE(view->FindSubControl(L"btn_add_like")->IsOwnVisible());  // The selected one's.
}

}  // namespace

// The dragon-tiger page end to end: the container and its compound-filter
// page against the local web-API server (tools/wapi_sim: the day's list,
// the selected stock's seats), the row cells over a table of stock facts,
// the seat frames, the explanation link and the star chart answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/browser/block_category_menu_frame.h"
#include "app/browser/edit_search_frame.h"
#include "app/browser/longhubang_frames.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/longhubang/lhb_star_drop_down.h"
#include "app/panels/longhubang/lhb_zxsb_filter_panel.h"
#include "app/panels/longhubang/lhb_zxsb_rows.h"
#include "app/panels/longhubang/market_longhubang_panel.h"
#include "app/panels/longhubang/tests/lhb_test_util.h"
#include "app/store/cptdb_engine.h"
#include "app/store/tests/store_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"

#ifndef VSKA_SOURCE_DIR
#error "VSKA_SOURCE_DIR must name the source tree"
#endif

namespace {

namespace fs = std::filesystem;
using data_wapi_signal::LhbBranchItem;

// Passed to the container's Create in OpenPage as its notification pump; it adds no handling of
// its own.
class WindowPump : public DuiLib::CNotifyPump {};

// The main panel's page opener, recording the detail pages asked for.
class Pages : public global::IPageTagHandler {
 public:
  // Codes in the order they were asked for; market and name are dropped, so a test can check which
  // stock was opened and how often.
  std::vector<std::wstring> opened;
  bool ShowSingleStock(int16_t,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    opened.push_back(code);
    return true;
  }
  // Block and index pages are refused and not recorded, so a row that asked for one of these would
  // leave the opened list empty.
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 1;
  }
};

std::wstring CellText(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* c = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  DuiLib::CControlUI* cell = c ? c->FindSubControl(name) : nullptr;
  return cell ? cell->GetText().str() : L"<none>";
}

// Builds one list row from its layout file without a page around it. The result has no parent yet;
// callers check it for null and add it to host_ before reading or painting it.
DuiLib::CControlUI* BuildRow(const wchar_t* layout, DuiLib::CPaintManagerUI* pm) {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, pm);
}

// Shared set-up for the page tests: it points the web addresses at the local server, fixes the
// trading days, registers fourteen stocks and opens a bare window. A test then calls OpenPage,
// usually followed by ListArrived, before it looks at rows.
class LhbPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs; that is
    // why it checks owner_ before destroying the window.
    ASSERT_TRUE(dialog_test::LoadSkin());
    ASSERT_TRUE(wapi_test::Peers().sim->ok());
    wapi_test::ResetPeers();
    std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
    std::stringstream text;
    text << file.rdbuf();
    std::string xml = text.str();
    // The search text ends with the opening quote of the value, so from is the first character of
    // the address and the next quote closes it. Just that span is replaced, and the changed XML is
    // loaded from memory, leaving the skin file on disk as it was.
    const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
    const size_t at = xml.find(head);
    ASSERT_NE(std::string::npos, at);
    const size_t from = at + head.size();
    xml.replace(from, xml.find('"', from) - from,
                sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
    ASSERT_TRUE(
        DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
    ASSERT_TRUE(wapi_test::Peers().sim->Reset());
    // The process id keeps test processes running at the same time apart. Tests within one process
    // share the path, so TearDown has to remove the folder.
    root_ = fs::temp_directory_path() / ("lhb_panel_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    setenv("VSKA_USER_DATA_DIR", root_.string().c_str(), 1);
    // A fixed calendar whose last day is 20261218. The date tests depend on it: 20261218 has no
    // next trading day, while 20261217 has one.
    DuiLib::CDateTimeExUI::SetTradeDaySource([] {
      return std::vector<int32_t>{20261216, 20261217, 20261218};
    });
    // Each report gets its position as request id: the first 1, the second 2. A test can therefore
    // answer the latest report by using reports_.size() as the id.
    duilib_base::SetStayReportSender([this](const data_wapi::DurationStatisticInfo& info) {
      reports_.push_back(info);
      return static_cast<uint64_t>(reports_.size());
    });
    // The list's stocks: well-known shares of both exchanges.
    const std::vector<std::vector<std::string>> kCodes = {
        {"000001", "000002", "000858", "002415", "002594", "300059", "300750"},
        {"600000", "600036", "600519", "601318", "601398", "601857", "688981"}};
    // The market number is also the index into kCodes: row 0 belongs to market 0, row 1 to market
    // 1. Each code goes both into the code table and into facts_, since names and quotes are
    // looked up apart from the list answer.
    for (int market : {1, 0}) {
      data_center::MarketCodesAnswer a;
      a.market = static_cast<int16_t>(market);
      a.fullFlag = 1;
      for (const std::string& code : kCodes[static_cast<size_t>(market)]) {
        data_center::KeySearchStockInfo info;
        info.code = code;
        info.name = "N" + code;
        info.category = 2;
        a.codes.push_back(info);
        facts_.AddStock(static_cast<int16_t>(market), info.code, "平安");
      }
      data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(a.market, a);
    }
    // The routes must stand before OpenPage, because opening the page already asks for the list. A
    // test that wants another answer routes the path again before it changes the date.
    Route("/IDR_URL_GET_LHB_ZXSB_STOCK", "GetLhbLastestOnListStock/day");
    Route("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH", "GetLhbLastestOnListStockBranch/day");
    // The window holds one empty layout, host_, into which tests put the container or single rows.
    owner_ = new dialog_test::OwnerWindow(
        L"<Window size=\"1400,900\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(nullptr, owner_->Create(nullptr, L"main", WS_POPUP, 0, 0, 0, 1400, 900));
    host_ = static_cast<DuiLib::CContainerUI*>(owner_->pm().FindControl(L"host"));
  }
  // Undoes SetUp in an order that matters: the window goes first, then pending work is run out,
  // then the process-wide hooks and codes are cleared, and the user folder is removed last.
  void TearDown() override {
    if (owner_) {
      ::DestroyWindow(owner_->GetHWND());
      delete owner_;
    }
    // What the page left to the loop (a day's star chart asked for) runs,
    // and the web-API tasks it started (a download makes its folder) end,
    // before the user folder goes.
    dialog_test::Pump();
    DataWapi::GetInstance()->WaitIdle();
    // The code table lives in a singleton, so codes left in it would be seen by later tests in the
    // same process.
    for (int market : {1, 0})
      data_center::ForgetMarketCodes(static_cast<int16_t>(market));
    // The sender captures this fixture; left in place it would write into reports_ after the
    // fixture is gone.
    duilib_base::SetStayReportSender(nullptr);
    DuiLib::CDateTimeExUI::SetTradeDaySource(nullptr);
    wapi_test::ResetPeers();
    unsetenv("VSKA_USER_DATA_DIR");
    // With an error_code, remove_all reports a failure there instead of throwing, so a leftover
    // folder does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The ASSERT returns from this helper alone: a refused route marks the test as failed, but the
  // test goes on running.
  void Route(const std::string& path, const std::string& fixture) {
    ASSERT_TRUE(wapi_test::Peers().sim->Route(path, fixture));
  }
  // Creates the container in host_ and looks through its tab for the compound-filter page by
  // interface name. Returns null if Create fails or no tab item answers to that name, so tests
  // check the result before using page_.
  MarketLongHuBangZxsbCompoundFilterPanel* OpenPage() {
    container_ = new MarketLongHuBangPanel(&owner_->pm());
    if (!container_->Create(host_, &pump_))
      return nullptr;
    for (int i = 0; i < container_->tab()->GetCount(); ++i) {
      // GetInterface gives null for pages of another kind; the cast keeps it null and the item is
      // passed over.
      if (auto* p = static_cast<MarketLongHuBangZxsbCompoundFilterPanel*>(
              container_->tab()->GetItemAt(i)->GetInterface(
                  L"MarketLongHuBangZxsbCompoundFilterPanel")))
        page_ = p;
    }
    return page_;
  }
  // Runs the loops until the list tab leaves index 1, which is taken as the state of waiting for
  // an answer. An empty day ends the wait as well as a filled one, so a test still has to check
  // which of them came.
  bool ListArrived() {
    return loops_.RunUntil([&] { return page_->list_tab()->GetCurSel() != 1; });
  }
  // Filters hide rows and leave them in the list, so GetCount would not show their effect; the
  // visible rows are counted instead.
  int VisibleRows() const {
    int n = 0;
    for (int i = 0; i < page_->row_list()->GetCount(); ++i)
      n += page_->row_list()->GetItemAt(i)->IsVisible() ? 1 : 0;
    return n;
  }
  // Sets a named option of the page as a click would: the second argument of Selected sends the
  // change notification, and that is what makes the page filter again.
  void Select(const wchar_t* option, bool on) {
    auto* o =
        static_cast<DuiLib::COptionUI*>(page_->FindSubControl(option)->GetInterface(L"Option"));
    o->Selected(on, true);
  }

  // Members are destroyed in reverse order, so the loops outlive the facts and the pump declared
  // after them.
  wapi_test::AppLoopsEnv loops_;
  lhb_test::TableFacts facts_;
  fs::path root_;
  std::vector<data_wapi::DurationStatisticInfo> reports_;
  WindowPump pump_;
  // Owned by the fixture and deleted in TearDown. The three pointers below lead into this window's
  // control tree; the fixture does not delete them, and they must not be used once the window is
  // gone.
  dialog_test::OwnerWindow* owner_ = nullptr;
  DuiLib::CContainerUI* host_ = nullptr;
  MarketLongHuBangPanel* container_ = nullptr;
  MarketLongHuBangZxsbCompoundFilterPanel* page_ = nullptr;
};

// Follows one day's answer through the page: the rows, the date picker, the first row's seats and
// chart, then a filter, a sort and the Return key on the same rows.
TEST_F(LhbPanelTest, TheDaysListFillsTheRowsAndTheSeats) {
  ASSERT_NE(nullptr, OpenPage());
  EXPECT_EQ(2, container_->front_type());
  ASSERT_TRUE(ListArrived());
  EXPECT_EQ(0, page_->list_tab()->GetCurSel());
  EXPECT_EQ(14u, page_->all_rows().size());
  // Opening the page asks for the list once.
  EXPECT_EQ(1u, wapi_test::Peers().sim->Log("/IDR_URL_GET_LHB_ZXSB_STOCK").size());
  EXPECT_EQ(14, VisibleRows());
  // The answer's day reaches the picker; the last trading day keeps the
  // next-day option off.
  EXPECT_EQ(20261218, page_->list_date());
  EXPECT_EQ(20261218, page_->date_picker()->GetDateValue());
  // The relation is 1 on the last trading day; the older-day test below gets 2 for 20261217.
  EXPECT_EQ(1, page_->date_relation());
  EXPECT_FALSE(page_->FindSubControl(L"op_nex_tday_zjsx")->IsEnabled());
  // The first row is selected and its seats asked for and shown.
  EXPECT_TRUE(loops_.RunUntil(
      [&] { return page_->seat_tab()->GetCurSel() == 0 && !page_->buy_seats().empty(); }));
  EXPECT_EQ(5u, page_->buy_seats().size());
  // The shown page's K-line chart is shown too and bound to the first row's
  // stock, so that its K-line answers are taken.
  ASSERT_NE(nullptr, page_->kchart());
  EXPECT_TRUE(page_->kchart()->IsChartVisible());
  // Starts with a value that is neither market, so the comparison below passes only if GetStock
  // really wrote one.
  uint16_t market = 0xFFFF;
  const std::wstring code = page_->kchart()->GetStock(&market);
  // A row keeps its security id as decimal text in its user data. The id is split into market and
  // code, and the code is converted from GBK because the chart returns wide text.
  const auto first_row = data_center::MarketCodeFromSecurityId(static_cast<int32_t>(
      std::wcstol(page_->row_list()->GetItemAt(0)->GetUserData().GetData(), nullptr, 10)));
  EXPECT_EQ(first_row.market, market);
  EXPECT_EQ(sysapi::GbkToWide(first_row.code), code);
  const Json::Value seats = wapi_test::Peers().sim->Log("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH");
  ASSERT_TRUE(seats.isArray() && seats.size() >= 1u);
  // The seats are asked for with the day the list answered, although the test itself chose no
  // date.
  EXPECT_NE(std::string::npos, seats[0]["query"].asString().find("TRADEDATE=20261218"));
  // Seat kinds other than ordinary seats: fewer rows.
  Select(L"op_mrxw", true);
  EXPECT_LT(VisibleRows(), 14);
  EXPECT_GT(VisibleRows(), 0);
  Select(L"op_mrxw", false);
  EXPECT_EQ(14, VisibleRows());
  // A header sorts descending first, then ascending.
  page_->SortByColumn(94);
  EXPECT_FALSE(page_->sort_ascending());
  page_->SortByColumn(94);
  EXPECT_TRUE(page_->sort_ascending());
  const auto first = page_->SortValuesOf(page_->row_list()->GetItemAt(0));
  const auto last = page_->SortValuesOf(page_->row_list()->GetItemAt(13));
  // Equal values are allowed, hence LE. Row 13 is the last of the fourteen, and the index cell
  // below shows that rows are numbered anew from 1 after a sort.
  EXPECT_LE(first->Get(94)->float_value(), last->Get(94)->float_value());
  EXPECT_EQ(L"1", CellText(page_->row_list()->GetItemAt(0), L"index"));
  // Return on a row opens its stock's detail page.
  Pages pages;
  // The handler is a plain pointer to a local. It is taken back before the ASSERT below, which may
  // leave the test early, so that nothing keeps pointing at pages after it is gone.
  global::SetMainPanelPageHandler(&pages);
  DuiLib::CControlUI* row = page_->row_list()->GetItemAt(1);
  DuiLib::TEventUI key;
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.chKey = VK_RETURN;
  key.pSender = row;
  // The key event is handed straight to the row, so the test needs neither keyboard focus nor a
  // message queue.
  row->Event(key);
  global::SetMainPanelPageHandler(nullptr);
  ASSERT_EQ(1u, pages.opened.size());
}

TEST_F(LhbPanelTest, ContainerMakesEachPageOnceAndReportsItsStay) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  const int pages = container_->tab()->GetCount();
  // The first switch to 4 makes its page, the second finds it there, and going back to 2 uses the
  // page made at opening. The count therefore rises by one in all.
  container_->SwitchToPanelCreatePanel(4);
  container_->SwitchToPanelCreatePanel(4);
  EXPECT_EQ(pages + 1, container_->tab()->GetCount());
  EXPECT_EQ(4, container_->front_type());
  container_->SwitchToPanelCreatePanel(2);
  EXPECT_EQ(pages + 1, container_->tab()->GetCount());
  // No page belongs to type 9: the page in front stays 2.
  container_->SwitchToPanelCreatePanel(9);
  EXPECT_EQ(2, container_->front_type());
  // The container's stay: opened when shown, the final one when hidden.
  container_->SetVisible(true);
  // The notification is built by hand; wParam 1 says shown, and the same object with wParam 0
  // later says hidden.
  DuiLib::TNotifyUI shown;
  shown.sType = DUI_MSGTYPE_VISIBLESETED;
  shown.pSender = container_;
  shown.wParam = 1;
  container_->OnNotify(&shown);
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ("lhjj", reports_.front().moduleCode);
  // The server's record id: the interim report every period, the final one
  // when hidden, both with that id.
  data_wapi_signal::DurationStatisticRsp rsp;
  // The sender returned the number of reports as request id, so this answers the latest report,
  // and the container can match it to its own request. The answer's data is the record id that
  // later reports must carry.
  rsp.request.requestId = static_cast<int64_t>(reports_.size());
  rsp.data = "rec-7";
  data_wapi_signal::GetCommonSignals().sigDurationStatistic(1, rsp);
  const size_t opened = reports_.size();
  DuiLib::TNotifyUI tick;
  // A tick made by hand with the container's own timer id stands in for waiting a whole reporting
  // period.
  tick.sType = DUI_MSGTYPE_TIMER;
  tick.pSender = container_;
  tick.wParam = container_->stay_timer_id();
  container_->OnNotify(&tick);
  ASSERT_EQ(opened + 1, reports_.size());
  EXPECT_EQ("rec-7", reports_.back().id);
  shown.wParam = 0;
  container_->OnNotify(&shown);
  ASSERT_EQ(opened + 2, reports_.size());
  // Hiding sends one more report under the same record id and ends the timing, so the stay is
  // closed on the record it was opened with.
  EXPECT_EQ("rec-7", reports_.back().id);
  EXPECT_FALSE(container_->timing());
  // Its options: a second choice of one makes no second page.
  const int made = container_->tab()->GetCount();
  for (int i = 0; i < 2; ++i) {
    auto* o = static_cast<DuiLib::COptionUI*>(
        container_->FindSubControl(L"opyztp")->GetInterface(L"Option"));
    // Cleared without a notification first, so that selecting it is a real change in both rounds.
    // Each round then asks for page 4, which already exists.
    o->Selected(false, false);
    o->Selected(true, true);
  }
  EXPECT_EQ(4, container_->front_type());
  EXPECT_EQ(made, container_->tab()->GetCount());
}

TEST_F(LhbPanelTest, AnOlderDayEnablesTheNextDayOptionAndAnEmptyDayKeepsTheRows) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // Routed before the date changes, since the change itself sends the request.
  Route("/IDR_URL_GET_LHB_ZXSB_STOCK", "GetLhbLastestOnListStock/next_day");
  page_->OnDateChanged(20261217);
  ASSERT_TRUE(ListArrived());
  // 2 stands for a day that has a later trading day; with it the next-day option becomes usable.
  EXPECT_EQ(2, page_->date_relation());
  EXPECT_TRUE(page_->FindSubControl(L"op_nex_tday_zjsx")->IsEnabled());
  Route("/IDR_URL_GET_LHB_ZXSB_STOCK", "GetLhbLastestOnListStock/empty");
  page_->OnDateChanged(20261216);
  ASSERT_TRUE(ListArrived());
  EXPECT_TRUE(page_->FindSubControl(L"list_zxsb_stock_nodata_tip")->IsVisible());
  // The empty answer shows the no-data tip but leaves the fourteen records of the day before in
  // place.
  EXPECT_EQ(14u, page_->all_rows().size());
  // The reset empties the chosen industries and switches the board
  // filters back on.
  page_->criteria().industry_codes = {"801010"};
  page_->ResetFilters();
  EXPECT_TRUE(page_->criteria().industry_codes.empty());
  EXPECT_TRUE(page_->criteria().IsEnabled(lhb_criteria::kRemoveKcb));
  EXPECT_TRUE(page_->criteria().IsEnabled(lhb_criteria::kRemoveCyb));
}

TEST_F(LhbPanelTest, ExplanationOpensOnlyWebLinks) {
  ASSERT_NE(nullptr, OpenPage());
  std::vector<std::vector<std::string>> spawned;
  // Replaces the start of a browser by recording its arguments; the link is expected as the last
  // of them.
  page_->set_browser_spawn([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  for (const char* fixture : {"GetFunctionExplainInfo/lhb_file", "GetFunctionExplainInfo/lhb"}) {
    SCOPED_TRACE(fixture);
    Route("/IDR_URL_FUNCTION_EXPLAIN", fixture);
    const size_t before = spawned.size();
    page_->OnExplainClick();
    const int64_t id = page_->explain_request();
    // The result is not checked, because for the file link a timeout is the expected end: nothing
    // is spawned, the wait runs its full three seconds and the count stays at before. For the web
    // link the wait ends as soon as the count goes from 0 to 1.
    loops_.RunUntil([&] { return spawned.size() > before; }, std::chrono::milliseconds(3000));
    if (std::string(fixture).find("file") != std::string::npos) {
      EXPECT_EQ(before, spawned.size());
    } else {
      ASSERT_EQ(before + 1, spawned.size());
      EXPECT_EQ("https://www.svc.vska.test/help/lhjj", spawned.back().back());
    }
    // The id read right after the click still holds, so handling the answer started no further
    // request.
    EXPECT_EQ(id, page_->explain_request());
  }
}

TEST_F(LhbPanelTest, LateStarChartAnswerIsFiledUnderItsDay) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // The block has to be known to the facts: the valid line of the file below carries 800880500,
  // which ends in this code.
  facts_.AddBlock("880500", "锂电池", 3);
  // The file of one day is asked for; the user moves on to another day
  // before it answers.
  page_->OnDateChanged(20261217);
  // star_requests maps a request id to the day it was sent for. Searching it by day finds the id;
  // 0 means that no request was made.
  int64_t id = 0;
  for (const auto& [request, day] : page_->star_requests()) {
    if (day == 20261217)
      id = request;
  }
  ASSERT_NE(0, id);
  page_->OnDateChanged(20261216);
  // The test puts the file where a finished download would have left it, under the user folder
  // named in SetUp.
  fs::create_directories(root_ / "work" / "tcxk2");
  // Of the three lines only the middle one has all seven fields, so one record is expected; the
  // heading and the short line are dropped. The stream is a temporary and is closed at the end of
  // this statement, before the answer below makes the page read the file.
  std::ofstream(root_ / "work" / "tcxk2" / "sector_star_chart_20261217.txt")
      << "h\nx\t800880500\tx\t3\t4\t5\t6\nshort\n";
  data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
  // The answer carries nothing but its request id. The page must find the day through that id, for
  // the day now shown is 20261216.
  rsp.request.requestId = id;
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.emit(1, rsp);
  ASSERT_EQ(1u, page_->star_cache().count(20261217));
  EXPECT_EQ(1u, page_->star_cache().at(20261217).size());
  EXPECT_EQ(0u, page_->star_cache().count(20261216));
  // An answer of another id changes nothing.
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.emit(1, rsp);
  EXPECT_EQ(1u, page_->star_cache().at(20261217).size());
  // A failed download of the shown day: no cache entry, no concepts.
  int64_t shown_day = 0;
  for (const auto& [request, day] : page_->star_requests()) {
    if (day == 20261216)
      shown_day = request;
  }
  ASSERT_NE(0, shown_day);
  rsp.request.requestId = shown_day;
  // The first argument is the result: 1 above for success, 0 here for failure.
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.emit(0, rsp);
  EXPECT_EQ(0u, page_->star_cache().count(20261216));
  // The pop-up exists even after the failure and simply has no tiles.
  ASSERT_NE(nullptr, page_->hot_concepts());
  EXPECT_EQ(0, page_->hot_concepts()->tile_count());
}

TEST_F(LhbPanelTest, QuotesRunOnlyWhileShownAndConnected) {
  ASSERT_NE(nullptr, OpenPage());
  auto& c = page_->controller();
  std::vector<int> actions;
  bool connected = false;
  // Takes the place of the real sender: it notes each request's push flag and reports success, so
  // no quote connection is needed.
  c.set_sender([&](const data_center::structs::RegType2StockSimple_req& req) {
    actions.push_back(req.ePushFlag);
    return true;
  });
  // Asks the local variable each time, so the loop below can change the connection without setting
  // the hook again.
  c.set_connected([&] { return connected; });
  const struct {
    bool shown;
    bool connected;
    // The lists start only with the page shown and the connection up. The last case comes right
    // after the started one and so checks that hiding stops them.
    bool started;
  } kCases[] = {{false, false, false},
                {false, true, false},
                {true, false, false},
                {true, true, true},
                {false, true, false}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.shown << k.connected);
    // Changing the variable tells the controller nothing; SetShown after it is what makes it look
    // again, so the order matters.
    connected = k.connected;
    page_->SetShown(k.shown);
    EXPECT_EQ(k.started, c.started());
  }
  // Minimised stops the lists, restored starts them again.
  connected = true;
  page_->SetShown(true);
  // State 0 is the minimised main window and 1 the restored one. The page itself stays shown
  // throughout, so being minimised stops the lists on its own.
  page_->OnMainFrameState(0, owner_->GetHWND());
  EXPECT_FALSE(c.started());
  page_->OnMainFrameState(1, owner_->GetHWND());
  EXPECT_TRUE(c.started());
  page_->SetShown(false);
  // Hiding has to cancel the subscription, not merely stop asking: the last request sent carries
  // the cancel flag.
  EXPECT_EQ(data_center::structs::E_HQ_PUSH_CANCEL, actions.back());
  // Both hooks refer to locals of this test, while the page lives on until TearDown, so they are
  // removed here.
  c.set_sender(nullptr);
  c.set_connected(nullptr);
}

// ---- Row cells ----

TEST_F(LhbPanelTest, RowCellsFollowTheRecordAndTheQuote) {
  DuiLib::CControlUI* row =
      BuildRow(MarketLongHuBangZxsbCompoundFilterPanel::kRowLayout, &owner_->pm());
  ASSERT_NE(nullptr, row);
  host_->Add(row);
  std::map<std::string, int> priority, icon;
  lhb::DefaultSeatKinds(&priority, &icon);
  lhb::FillContext context;
  // The context keeps pointers to the two maps, so they must live as long as it is used.
  context.seat_priority = &priority;
  context.seat_icon = &icon;
  facts_.AddStock(1, "600001", "浦发");
  data_wapi_signal::LhbOnListStockItem r = lhb_test::Row(0, 1, "600001");
  r.starType = 7;
  // Without a traded amount there is nothing to divide by: both the amount and the buy rate show
  // "---", although buyAllMoney is set.
  r.tradeMoney = 0;
  r.buyAllMoney = 5e7;
  // The first seat goes into the option cell; the others are joined as "b,c" in its user data,
  // where the drop-down finds them.
  r.seatNameList = {"a", "b", "c"};
  r.continueLimitDays = 5;
  data_center::StockHqRecord q;
  q.lastPrice = 10;
  q.change = -0.1;
  // Already a percentage, not a fraction: -0.006 is rounded to two places and shown as "-0.01%".
  q.changePercent = -0.006;
  q.extPrices2[2] = 3.5;
  facts_.quotes[{1, "600001"}] = q;
  lhb::RowSortValues values;
  lhb::FillRow(row, 1, r, 0, false, "600001", context, &values);
  EXPECT_EQ(L"-0.01%", CellText(row, L"rate"));
  EXPECT_EQ(L"3.50%", CellText(row, L"turn_over_rate"));
  EXPECT_EQ(L"---", CellText(row, L"amount"));
  EXPECT_EQ(L"---", CellText(row, L"buy_rate"));
  EXPECT_EQ(L"5连板", CellText(row, L"limit_up_tag"));
  EXPECT_EQ(L"a", CellText(row, L"buy_attention_seat_op"));
  auto* c = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  EXPECT_EQ(L"b,c", c->FindSubControl(L"buy_attention_seat_op")->GetUserData().str());
  EXPECT_EQ(L"三星", lhb::StarText(r.starType));
  // A suspended stock: no rate or turnover; the list cells stay as they
  // were on a quote refresh.
  q.statusCode = 9;
  q.preClosePrice = 9.87;
  // The facts hold their own copy of the quote, so the changed one has to be stored again.
  facts_.quotes[{1, "600001"}] = q;
  const std::wstring name = CellText(row, L"name");
  // The record passed is empty and the flag says quote refresh. If the list cells were written
  // here, the name kept above would be lost.
  lhb::FillRow(row, 1, {}, 0, true, "600001", context, &values);
  EXPECT_EQ(L"---", CellText(row, L"rate"));
  EXPECT_EQ(L"---", CellText(row, L"turn_over_rate"));
  EXPECT_EQ(L"9.87", CellText(row, L"price"));
  EXPECT_EQ(name, CellText(row, L"name"));
  EXPECT_EQ(L"1", CellText(row, L"index"));
  // A small negative value that rounds to zero loses its minus sign: "0.00%", not "-0.00%".
  EXPECT_EQ(L"0.00%", lhb::PercentText(-0.001));
  float rate = 0;
  // 5e7 of 1e8 is a half. The text and the number written through the pointer are both in percent,
  // so the number is 50 and not 0.5.
  EXPECT_EQ(L"50.00%", lhb::BuyRateText(5e7, 1e8, &rate));
  EXPECT_FLOAT_EQ(50.0f, rate);
}

// ---- Seat frames ----

TEST_F(LhbPanelTest, SeatItemsAndCopyMenu) {
  LhbBranchItem seat;
  seat.seatType = sysapi::WideToGbk(L"机构");
  seat.branchName = sysapi::WideToGbk(L"机构专用");
  // A negative amount shows as "---".
  seat.buyMoney = -1;
  seat.sellMoney = 2e6;
  // The empty part between the commas is skipped and takes up no cell: a goes to tag1, b to tag2,
  // and tag3 stays hidden.
  seat.tagType = "a,,b";
  // Here the rate is a fraction: 0.5 is shown as "50.00%", unlike the quote's change, which comes
  // in percent.
  seat.successRateNext = 0.5;
  DuiLib::CControlUI* row = BuildRow(
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml",
      &owner_->pm());
  ASSERT_NE(nullptr, row);
  host_->Add(row);
  FillSeatItem(row, {seat}, 0);
  EXPECT_EQ(L"---", CellText(row, L"buyamount"));
  EXPECT_EQ(L"50.00%", CellText(row, L"rate"));
  EXPECT_EQ(L"a", CellText(row, L"tag1"));
  EXPECT_EQ(L"b", CellText(row, L"tag2"));
  auto* c = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  EXPECT_TRUE(c->FindSubControl(L"tag2")->IsVisible());
  EXPECT_FALSE(c->FindSubControl(L"tag3")->IsVisible());
  EXPECT_EQ(0xFF4883F1u, c->FindSubControl(L"xwType")->GetBkColor());
  // The copy menu takes the text of the cell under the point.
  owner_->pm().NeedUpdate();
  // Cells have no positions until the window is laid out, which happens while painting. Without
  // the update and the paint message the centre points below would hit nothing useful.
  dialog_test::Pump();
  ::SendMessageW(owner_->GetHWND(), WM_PAINT, 0, 0);
  LongHuBangFrame frame;
  // Installed before the copy, so that CopyText writes to the fake and leaves the desktop's
  // clipboard alone.
  desktop::FakeClipboard* clip = desktop::InstallFakeClipboard();
  DuiLib::CControlUI* office = c->FindSubControl(L"rate");
  // Returns the text under the point and also keeps it; CopyText, which takes no argument, copies
  // what was picked last.
  const std::wstring picked = frame.PickCopyText(row, dialog_test::Center(office), false);
  EXPECT_EQ(L"50.00%", picked);
  frame.CopyText();
  EXPECT_EQ("50.00%", desktop::ClipboardText());
  (void)clip;
  // The row's first child has no text to copy at its centre, so the pick is empty.
  EXPECT_EQ(L"", frame.PickCopyText(row, dialog_test::Center(c->GetItemAt(0)), false));
}

}  // namespace

namespace {

// ---- Compound sort editor ----

class Handed : public IZxsbFilterHandle {
 public:
  // One entry for each confirmed set of conditions; a refused Confirm adds none.
  std::vector<std::vector<LhbZxsbSortCondition>> got;
  void OnSortConditions(const std::vector<LhbZxsbSortCondition>& c) override { got.push_back(c); }
};

// Modes 0 and 1 take whole numbers from 1 to 9999, modes 2 and 3 from 1 to 99. The cases stand on
// both sides of these limits and add a leading zero, an empty text, a decimal and a minus sign,
// all of them refused.
TEST(ZxsbFilterFrameTest, RangeMessagesNameTheItem) {
  const struct {
    uint32_t mode;
    const wchar_t* text;
    bool ok;
  } kCases[] = {{0, L"0", false},   {0, L"10000", false}, {0, L"05", false},  {0, L"", false},
                {0, L"9999", true}, {1, L"1", true},      {2, L"100", false}, {3, L"99", true},
                {2, L"1.5", false}, {0, L"-1", false}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.mode << " " << sysapi::WideToUtf8(k.text));
    const std::wstring m = ZxsbConditionMessage(L"第2排序", k.mode, k.text);
    // An empty message means that the value is accepted; otherwise it names the item and the range
    // of its mode.
    EXPECT_EQ(k.ok, m.empty());
    if (!k.ok)
      EXPECT_EQ(
          k.mode >= 2 ? L"*第2排序中,N值请输入1-99的整数" : L"*第2排序中,N值请输入1-9999的整数", m);
  }
}

// Walks one editor through its limits in order; each step builds on the conditions left by the one
// before.
TEST(ZxsbFilterFrameTest, EditsLimitsAndDuplicates) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  Handed handed;
  // Given no conditions, the frame starts with its defaults. There are three, which is why two
  // additions bring the count to five, the most allowed, and the third addition gives just the
  // tip.
  ZxsbFilterFrame frame(false, {}, &handed);
  ASSERT_TRUE(frame.CreateOver(nullptr));
  EXPECT_EQ(ZxsbFilterFrame::Defaults(), frame.ReadConditions());
  frame.AddCondition();
  frame.AddCondition();
  EXPECT_EQ(5, frame.count());
  frame.AddCondition();
  EXPECT_EQ(L"*抱歉，您添加的排序指标已达到最大条件数", frame.tip());
  // Two new conditions share key 0: refused.
  EXPECT_FALSE(frame.Confirm());
  EXPECT_EQ(L"*当前排序条件与前面条件重复，请重新设置", frame.tip());
  // Deleted from the end, so that removing one does not shift the index of the other. The three
  // defaults remain.
  frame.DeleteCondition(4);
  frame.DeleteCondition(3);
  frame.SetValueText(0, L"500");
  // 500 was valid in mode 0 but is beyond the 99 allowed in mode 2. The tip counts from 1, so
  // index 0 is named as the first sort.
  frame.SetMode(0, 2);
  EXPECT_FALSE(frame.Confirm());
  EXPECT_EQ(L"*第1排序中,N值请输入1-99的整数", frame.tip());
  frame.SetValueText(0, L"10");
  // One step up from 10 gives 11, the value handed over below. The two refused confirmations
  // handed over nothing, so this is the first entry.
  frame.Step(0, 1);
  EXPECT_TRUE(frame.Confirm());
  ASSERT_EQ(1u, handed.got.size());
  EXPECT_EQ((LhbZxsbSortCondition{1, 2, 11}), handed.got[0][0]);
  // Deletes down to a single condition; the next delete is refused and gives the tip that one must
  // remain.
  while (frame.count() > 1)
    frame.DeleteCondition(0);
  frame.DeleteCondition(0);
  EXPECT_EQ(L"*复合排序至少需要一个排序条件，无法再删除", frame.tip());
  ::DestroyWindow(frame.GetHWND());
}

}  // namespace

TEST_F(LhbPanelTest, CompoundSortAndIndustryChoicesNarrowTheRows) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // The last number is how many rows to keep, so three of the fourteen stay visible.
  page_->OnSortConditions({{4, 0, 3}});
  // The choice takes effect through posted work, so the queue and the loops run before the rows
  // are counted.
  dialog_test::Pump();
  loops_.RunPending();
  EXPECT_TRUE(page_->compound_active());
  EXPECT_TRUE(page_->criteria().IsEnabled(lhb_criteria::kCompound));
  EXPECT_EQ(3, VisibleRows());
  // Two industries chosen from the menu: the rows of either.
  facts_.AddBlock("801010", "银行", 5);
  facts_.AddBlock("801020", "非银金融", 5);
  // Each industry gets one of the listed stocks, so the visible count tells directly how many
  // industries are in force.
  facts_.blocks[{1, "600000"}] = {"801010"};
  facts_.blocks[{1, "600036"}] = {"801020"};
  // Taken off first, so that the industries choose from all fourteen rows and not from the three
  // kept above.
  page_->SetCriterion(false, lhb_criteria::kCompound);
  page_->OnIndustryChosen(L"801010");
  EXPECT_EQ(1, VisibleRows());
  // A menu choice adds to the earlier ones: one row becomes two, and the button names the latest
  // choice.
  page_->OnIndustryChosen(L"801020");
  EXPECT_EQ(2, VisibleRows());
  EXPECT_EQ(L"非银金融", page_->FindSubControl(L"hy_category_btn")->GetText().str());
  // An unknown code is ignored and the two choices stand.
  page_->OnIndustryChosen(L"999999");
  EXPECT_EQ(2, VisibleRows());
}

TEST_F(LhbPanelTest, IndustryMenuSearchAndReset) {
  facts_.AddBlock("801010", "银行", 5);
  facts_.AddBlock("801020", "非银金融", 5);
  facts_.AddBlock("801021", "证券", 6);
  // The names are read from the facts by market 8 and code, so the AddBlock calls above have to
  // come first; a code not yet there would give an empty name.
  facts_.categories["SWYJHYBK"] = {{"801010", facts_.codes[{8, "801010"}].name},
                                   {"801020", facts_.codes[{8, "801020"}].name}};
  facts_.categories["SWEJHYBK"] = {{"801021", facts_.codes[{8, "801021"}].name}};
  facts_.categories["ALL_BLOCK"] = facts_.categories["SWYJHYBK"];
  facts_.blocks[{1, "600000"}] = {"801010"};
  facts_.blocks[{1, "600036"}] = {"801020", "801021"};
  // Set before the page is opened, so that its search box gets a pop-up. The small guard below
  // takes it back on every way out, including a failed ASSERT.
  CSearchEditUI::SetPopupFactory(&EditSearchFrame::Make);
  struct NoFactory {
    ~NoFactory() { CSearchEditUI::SetPopupFactory(nullptr); }
  } no_factory;
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // Level one, then level two; the menu groups them by pinyin initial.
  ASSERT_EQ(3u, page_->industries().size());
  // The two level-one blocks come first, so the single level-two block is the last of the three.
  EXPECT_EQ("801021", page_->industries().back().first);
  ASSERT_NE(nullptr, page_->industry_menu());
  EXPECT_EQ((std::vector<std::wstring>{L"F", L"Y", L"Z"}), [&] {
    std::vector<std::wstring> keys;
    for (const auto& [initial, blocks] : page_->industry_menu()->categories())
      keys.push_back(initial);
    return keys;
  }());
  ASSERT_NE(nullptr, page_->search_edit());
  // The search's suggestions are the industries.
  ASSERT_NE(nullptr, EditSearchFrame::Of(page_->search_edit()));
  EXPECT_EQ(page_->industries(), EditSearchFrame::Of(page_->search_edit())->candidates());
  // The menu's notification carries the block code.
  const std::wstring bank = L"801010";
  // The message carries the address of a local string. It is sent synchronously, the last argument
  // being false, so the string is still there when the page reads it.
  owner_->pm().SendNotify(page_, BlockCategoryMenuFrame::kChosenNotify,
                          reinterpret_cast<WPARAM>(&bank), 0, false);
  EXPECT_EQ(1, VisibleRows());
  EXPECT_EQ(L"银行", page_->FindSubControl(L"hy_category_btn")->GetText().str());
  // A search: by code or by name with spaces typed in; just that block.
  DuiLib::CControlUI* tip = page_->FindSubControl(L"zxsb_search_tip_label");
  // The order of the cases counts: a search that finds nothing keeps the choice of the case before
  // it. The third and fourth therefore still expect 801010, along with the tip and an emptied box.
  const struct {
    const wchar_t* text;
    std::vector<std::string> chosen;
    bool tip;
  } kSearches[] = {{L"非银 金融", {"801020"}, false},
                   {L"801010", {"801010"}, false},
                   {L"不存在", {"801010"}, true},
                   {L"", {"801010"}, true}};
  for (const auto& k : kSearches) {
    SCOPED_TRACE(testing::Message() << sysapi::WideToUtf8(k.text));
    // Hidden again for each case, so that a tip left by an earlier one is not taken for a new one.
    tip->SetVisible(false);
    page_->search_edit()->SetText(k.text);
    page_->SearchIndustry();
    EXPECT_EQ(k.chosen, page_->criteria().industry_codes);
    EXPECT_EQ(k.tip, tip->IsVisible());
    EXPECT_EQ(k.tip, page_->search_edit()->GetText().IsEmpty());
  }
  EXPECT_EQ(1, VisibleRows());
  // A suggestion chosen in the pop-up searches for it at once.
  EditSearchFrame::Of(page_->search_edit())->ChooseEntry(L"801020", L"非银金融");
  EXPECT_EQ((std::vector<std::string>{"801020"}), page_->criteria().industry_codes);
  page_->SearchIndustry();  // The box keeps the chosen name.
  EXPECT_EQ((std::vector<std::string>{"801020"}), page_->criteria().industry_codes);
  EXPECT_EQ(1, VisibleRows());
  // The industry reset empties the choices: a later menu choice keeps only
  // its own industry.
  page_->OnIndustryChosen(L"801010");
  EXPECT_EQ(2, VisibleRows());
  page_->ClearIndustry();
  EXPECT_TRUE(page_->criteria().industry_codes.empty());
  EXPECT_FALSE(page_->criteria().IsEnabled(lhb_criteria::kIndustry));
  EXPECT_EQ(L"行业名称", page_->FindSubControl(L"hy_category_btn")->GetText().str());
  page_->OnIndustryChosen(L"801021");
  EXPECT_EQ((std::vector<std::string>{"801021"}), page_->criteria().industry_codes);
  EXPECT_EQ(1, VisibleRows());
}

// Opens the star list and goes through three of its items, checking the option's text, the filter
// switch and the level after each.
TEST_F(LhbPanelTest, StarDropDownSetsTheLevel) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  page_->OnStarOption(true);
  LhbStarDropDownFrame* list = page_->star_list();
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->shown());
  ASSERT_EQ(4, list->item_count());
  // Four items in 112 make 28 for each.
  EXPECT_EQ(112, list->list_height());
  DuiLib::CControlUI* option = page_->FindSubControl(L"star_type_option");
  // The first item means all levels: its level is 4 and it turns the filter off. It stands last
  // here, so that the count after the loop is again all fourteen rows.
  const struct {
    int item;
    const wchar_t* text;
    bool on;
    int level;
  } kItems[] = {{3, L"三星及以上", true, 3}, {1, L"一星", true, 1}, {0, L"全部星级", false, 4}};
  for (const auto& k : kItems) {
    SCOPED_TRACE(k.item);
    // Choosing an item closes the list, so it is opened again for each case; the same frame is
    // used each time.
    page_->OnStarOption(true);
    list->Choose(k.item);
    EXPECT_FALSE(list->shown());
    EXPECT_EQ(k.text, option->GetText().str());
    EXPECT_EQ(k.on, page_->criteria().IsEnabled(lhb_criteria::kStarType));
    EXPECT_EQ(k.level, page_->criteria().star_level);
  }
  EXPECT_EQ(14, VisibleRows());
}

TEST_F(LhbPanelTest, WatchlistErrorsShowTheirLimitBoxes) {
  ASSERT_NE(nullptr, OpenPage());
  std::vector<std::wstring> bodies;
  // Takes the place of the real box, which would wait for a click. It checks that there is a
  // caption and keeps the body for the comparison below.
  page_->set_message_box([&](HWND, const std::wstring& caption, const std::wstring& body) {
    EXPECT_FALSE(caption.empty());
    bodies.push_back(body);
  });
  // The expected texts come from the loaded resources, so the test follows their wording.
  auto text = [](const wchar_t* id) {
    return DuiLib::CResourceManager::GetInstance()->GetText(id).str();
  };
  // Codes 4 and 5 share one text. Codes 6 and 7 put their limit, 10 or 50, between two halves of a
  // text, and code 2 shows no box.
  const struct {
    int code;
    std::wstring body;
  } kCodes[] = {
      {4, text(L"IDR_TIP_ZXG_NUM_MAX")},
      {5, text(L"IDR_TIP_ZXG_NUM_MAX")},
      {6,
       text(L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_1") + L"10" + text(L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_2")},
      {7, text(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_1") + L"50" +
              text(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_2")},
      {2, L""},
  };
  for (const auto& k : kCodes) {
    SCOPED_TRACE(k.code);
    bodies.clear();
    owner_->pm().SendNotify(page_, L"errorforioptionzxgzjxg", static_cast<WPARAM>(k.code), 0,
                            false);
    if (k.body.empty()) {
      EXPECT_TRUE(bodies.empty());
    } else {
      ASSERT_EQ(1u, bodies.size());
      EXPECT_EQ(k.body, bodies[0]);
    }
  }
}

TEST_F(LhbPanelTest, RowMenuOffersGroupsOnlyOutsideTheWatchlist) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // A reference into a singleton: the list is saved, replaced for this test and put back at the
  // end.
  std::vector<ZxgPlateInfo>& plates = ZxgMgrCenter::GetInstance()->plate_list;
  const std::vector<ZxgPlateInfo> kept = plates;
  plates = {{7, L"自选股", L"", 0, 0}, {8, L"持仓", L"", 0, 0}, {9, L"短线", L"", 0, 1}};
  DuiLib::CControlUI* row = page_->row_list()->GetItemAt(0);
  const auto mc = data_center::MarketCodeFromSecurityId(
      static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  const common_grid::QuoteMenuRequest outside = page_->RowMenuRequest(0, POINT{10, 10});
  EXPECT_TRUE(outside.not_in_zxg);
  // The first plate is offered under the name for the default group, the second is left out, and
  // the third keeps its own name.
  EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"默认", 7}, {L"短线", 9}}),
            outside.groups);
  EXPECT_STREQ(L"menu_layout/menu_star.xml", outside.skin);
  ASSERT_EQ(1u, outside.selected.size());
  EXPECT_EQ(mc.code, outside.selected[0].code);
  // Putting the row's own stock on the watchlist is the one change between the two requests, so
  // the missing groups follow from it alone.
  facts_.watchlist.insert({mc.market, mc.code});
  const common_grid::QuoteMenuRequest inside = page_->RowMenuRequest(0, POINT{10, 10});
  EXPECT_FALSE(inside.not_in_zxg);
  EXPECT_TRUE(inside.groups.empty());
  // There is no row 99; the request comes back without a grid, which marks it as empty.
  EXPECT_EQ(nullptr, page_->RowMenuRequest(99, POINT{}).grid);
  plates = kept;
}

TEST_F(LhbPanelTest, HotConceptsPickTilesAndFilterTheRows) {
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  std::vector<SectorStarChartRecord> records;
  const struct {
    const wchar_t* code;
    const wchar_t* name;
    int c3, c4;
    int64_t c6;
  } kBlocks[] = {{L"880501", L"锂电池", 5, 1, 10},
                 {L"880502", L"光伏", 1, 9, 20},
                 {L"880503", L"算力", 9, 2, 90},
                 {L"880504", L"创新药", 2, 8, 50}};
  for (const auto& b : kBlocks) {
    SectorStarChartRecord r;
    r.code = b.code;
    r.name = b.name;
    r.column3 = b.c3;
    r.column4 = b.c4;
    r.column6 = b.c6;
    records.push_back(r);
  }
  // Records are handed over directly, so the tile order is that of the table above and no download
  // is involved.
  page_->ShowStarChartData(records);
  PopupWindowRMGN* pop = page_->hot_concepts();
  ASSERT_NE(nullptr, pop);
  EXPECT_EQ(4, pop->tile_count());
  auto* option =
      static_cast<DuiLib::COptionUI*>(page_->FindSubControl(L"rmgnbk")->GetInterface(L"Option"));
  // One quick pick: its first two; two: the union of theirs, in tile
  // order, no code twice.
  pop->Find(L"op_limit")->Selected(true, false);
  pop->OnQuickPicks();
  EXPECT_EQ(L"光伏/创新药", option->GetText().str());
  // This pick takes the two highest in column4: 880502 with 9 and 880504 with 8.
  EXPECT_EQ((std::vector<std::string>{"880502", "880504"}), page_->criteria().concept_codes);
  // The second pick takes the two highest in column6: 880503 with 90 and 880504 with 50. The
  // latter is already chosen, so the union has three codes, listed in tile order.
  pop->Find(L"op_main")->Selected(true, false);
  pop->OnQuickPicks();
  EXPECT_EQ(L"光伏/算力/创新药", option->GetText().str());
  EXPECT_EQ((std::vector<std::string>{"880502", "880503", "880504"}),
            page_->criteria().concept_codes);
  // A press toggles one tile and its name.
  pop->PressTile(2);
  EXPECT_EQ(L"光伏/创新药", option->GetText().str());
  EXPECT_EQ(2u, page_->criteria().concept_codes.size());
  pop->OnSelectAll(true);
  EXPECT_EQ(4u, page_->criteria().concept_codes.size());
  pop->OnSelectAll(false);
  EXPECT_EQ(PopupWindowRMGN::kNone, option->GetText().str());
  // Closing with nothing chosen removes the concept filter.
  page_->OnHotConceptOption(false);
  EXPECT_FALSE(page_->criteria().IsEnabled(lhb_criteria::kConcept));
  pop->PressTile(0);
  page_->OnHotConceptOption(false);
  EXPECT_TRUE(page_->criteria().IsEnabled(lhb_criteria::kConcept));
  // None of the listed stocks was given the block of tile 0, so with the filter on no row is left.
  EXPECT_EQ(0, VisibleRows());
}

TEST_F(LhbPanelTest, FollowedSeatsDropDownUnderTheirOption) {
  // A line is 20 high and 285 wide: 285 still fits on one line, 286 needs a second, and no width
  // needs no height.
  EXPECT_EQ(0, ZxsbBuyAttentionSeatFrame::LabelHeight(0));
  EXPECT_EQ(20, ZxsbBuyAttentionSeatFrame::LabelHeight(285));
  EXPECT_EQ(40, ZxsbBuyAttentionSeatFrame::LabelHeight(286));
  ASSERT_NE(nullptr, OpenPage());
  ASSERT_TRUE(ListArrived());
  // The fixture's rows with three followed seats show the first on the
  // option; the other two drop down.
  DuiLib::CControlUI* option = nullptr;
  // Looks for the first row whose option is visible and has a comma in its user data. That data
  // holds the seats after the first, so a comma means at least two more.
  for (int i = 0; i < page_->row_list()->GetCount() && !option; ++i) {
    auto* c = static_cast<DuiLib::CContainerUI*>(
        page_->row_list()->GetItemAt(i)->GetInterface(L"Container"));
    DuiLib::CControlUI* op = c->FindSubControl(L"buy_attention_seat_op");
    if (op && op->IsVisible() && op->GetUserData().str().find(L",") != std::wstring::npos)
      option = op;
  }
  ASSERT_NE(nullptr, option);
  page_->OnAttentionSeatOption(option, true);
  ASSERT_NE(nullptr, page_->attention_seats());
  EXPECT_EQ(60, page_->attention_seats()->window_height());
  page_->OnAttentionSeatOption(option, false);
}

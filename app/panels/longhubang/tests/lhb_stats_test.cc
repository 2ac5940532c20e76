// The stock statistics page of the dragon-tiger container against the
// local web-API server: its statistics files from a file folder the server
// serves (tools/fixtures/make_hero_stat_files.py), their version stamps in
// md5config.ini, the seat list of the selected stock, the search, and the
// cells and order of its two grid models.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/browser/block_category_menu_frame.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/longhubang/grid_model_branch_seat.h"
#include "app/panels/longhubang/grid_model_stock_seat.h"
#include "app/panels/longhubang/grid_model_yztp.h"
#include "app/panels/longhubang/grid_model_zxsb.h"
#include "app/panels/longhubang/lhb_ggts_panel.h"
#include "app/panels/longhubang/lhb_stat_files.h"
#include "app/panels/longhubang/lhb_xwjj_panel.h"
#include "app/panels/longhubang/lhb_yztp_panel.h"
#include "app/panels/longhubang/lhb_zxsb_panel.h"
#include "app/panels/longhubang/tests/lhb_test_util.h"
#include "app/store/cptdb_engine.h"
#include "app/store/tests/store_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

#ifndef VSKA_SOURCE_DIR
#error "VSKA_SOURCE_DIR must name the source tree"
#endif

namespace {

namespace fs = std::filesystem;
using qnet::http::testing::ReadFile;
using qnet::http::testing::RunCommand;

// Overrides nothing, so it swallows notifications. The panels' Create takes a pump, and this one
// satisfies it without a real main window behind it.
class WindowPump : public DuiLib::CNotifyPump {};

// The trade date the files are generated for. It is also the folder in the expected request paths,
// as in 20261218/HeroStockStat_One_Week.xml.gz.
constexpr const char* kDate = "20261218";

// The process id in the name keeps test processes running side by side out of each other's
// folders. The static makes the path once, so each caller gets the same one until the process
// ends.
std::string Root() {
  static const std::string root =
      (fs::temp_directory_path() / ("lhb_stats_" + std::to_string(::getpid()))).string();
  return root;
}

// Reads one cell through GetCellData, which fills all of its outputs in one call. Only the text,
// and the colour when asked for, reach the caller; the starting values keep the outputs defined
// for cells the model leaves alone.
std::wstring Cell(GridListDataModel* model, int row, int column, COLORREF* colour = nullptr) {
  std::wstring text;
  COLORREF c = 0, tint = 0;
  UINT format = 0;
  bool markup = false;
  model->GetCellData(row, column, false, &text, &c, &tint, &format, &markup);
  if (colour)
    *colour = c;
  return text;
}

// One file server serves a whole suite, while the owner window and the user folder are made anew
// for each test. The fixtures derived from this one inherit the suite functions too, so each of
// their suites starts and deletes a server of its own through the shared files_ pointer.
class LhbStatsTest : public ::testing::Test {
 protected:
  // Besides the common API peer, a second server is started on a folder of its own. Keeping them
  // apart lets a test count the file downloads without the API requests in between.
  static void SetUpTestSuite() {
    ASSERT_TRUE(wapi_test::Peers().sim->ok());
    files_ = new wapi_test::WapiSim(nullptr, "", Root() + "/served");
    ASSERT_TRUE(files_->ok());
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
    // The error_code overload keeps a failed removal from throwing; a folder left behind does not
    // fail the suite.
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
  }
  // The order matters: the folders, the environment variable and the patched URL bundle must be in
  // place before a test creates a panel, because the panel looks for its local files and its
  // servers there.
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    wapi_test::ResetPeers();
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    fs::create_directories(Root() + "/served/http");
    fs::create_directories(Root() + "/user");
    // Points the panel's local files into the test folder, so that no real user data is read or
    // written. Folder() builds its path on the same value.
    setenv("VSKA_USER_DATA_DIR", (Root() + "/user/").c_str(), 1);
    ASSERT_TRUE(files_->Reset());
    ASSERT_TRUE(wapi_test::Peers().sim->Reset());
    // The real bundle with the server as the service domain, the files from
    // the file server.
    std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
    std::stringstream text;
    text << file.rdbuf();
    std::string xml = text.str();
    // The replacement covers just the text between the quotes of the value attribute: it starts
    // behind this head and runs up to the next quote, so the rest of the element stays as shipped.
    const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
    const size_t at = xml.find(head) + head.size();
    xml.replace(at, xml.find('"', at) - at,
                sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
    const std::string files = "http://127.0.0.1:" + std::to_string(files_->http_port());
    // For the two file URLs only the part before "/hero/" is exchanged. The path from "/hero/" on
    // remains the bundle's own, so the tests check the real paths, and Asked() relies on that
    // prefix.
    for (const char* key : {"IDR_URL_GET_LHB_FILE_UPDATE_TIME", "IDR_URL_GET_LHB_FILES"}) {
      const std::string k = std::string("<Text id=\"") + key + "\" value=\"";
      const size_t from = xml.find(k) + k.size();
      xml.replace(from, xml.find("/hero/", from) - from, files);
    }
    ASSERT_TRUE(
        DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
    // The answer for the seat list of a selected stock. Selecting a row, which the panel does by
    // itself for the first one, asks for it; it holds the two seats the tests count.
    ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_LHB_STOCK_SUMMARY_LIST",
                                              "GetLhbStockToStocksSummary/ok"));
    // The panels are put into the "host" container of this window, which gives them a paint
    // manager and a size of 1400 by 900 to lay out in.
    owner_ = new dialog_test::OwnerWindow(
        L"<Window size=\"1400,900\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(nullptr, owner_->Create(nullptr, L"main", WS_POPUP, 0, 0, 0, 1400, 900));
    host_ = static_cast<DuiLib::CContainerUI*>(owner_->pm().FindControl(L"host"));
  }
  // Runs even when a fatal assertion ended SetUp early, hence the check of owner_. The window is
  // destroyed before the object that handles its messages is deleted.
  void TearDown() override {
    if (owner_) {
      ::DestroyWindow(owner_->GetHWND());
      delete owner_;
    }
    // The variable belongs to the whole process; left set, it would send later tests to a folder
    // that is removed.
    unsetenv("VSKA_USER_DATA_DIR");
    wapi_test::ResetPeers();
  }
  // The served files under |stamp|, spoilt by |fault| when set.
  static void Publish(const std::string& stamp, const std::string& fault = "") {
    // Publish("s2", "cut") passes --stamp s2 --fault cut to the script. The quotes keep paths with
    // spaces whole in the shell. A failed assertion here returns from this helper only: the test
    // is marked failed but runs on.
    ASSERT_TRUE(RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                           "/tools/fixtures/make_hero_stat_files.py' '" + Root() +
                           "/served/http' --date " + kDate + " --stamp " + stamp +
                           (fault.empty() ? "" : " --fault " + fault)));
  }
  // A second call stands for showing the page again: the old panel leaves the host and a new one
  // starts with empty members, so whatever it still knows must come from the files in Folder().
  // EXPECT is used because ASSERT cannot return from a function with a result.
  MarketLongHuBangGgtsPanel* Open() {
    if (panel_)
      host_->Remove(panel_);
    panel_ = new MarketLongHuBangGgtsPanel(&owner_->pm());
    EXPECT_TRUE(panel_->Create(host_, &pump_));
    return panel_;
  }
  // Runs until the statistics tab leaves its loading page.
  bool Settle() {
    // Page 1 is the loading page. Leaving it is no sign of success: the tab then stands on 0 for
    // the list, 2 for no match or 3 for the error page, so callers check the index as well.
    return loops_.RunUntil([&] { return panel_->stock_tab()->GetCurSel() != 1; });
  }
  // The statistics files asked for since the last call.
  std::vector<std::string> Asked() {
    // Reads the server's log from seen_ on and then moves seen_ to its end, so a call whose result
    // is dropped simply discards the requests so far. The order of the requests is kept.
    std::vector<std::string> names;
    const Json::Value log = files_->Log();
    for (Json::ArrayIndex i = seen_; i < log.size(); ++i) {
      const std::string path = log[i]["path"].asString();
      if (path.rfind("/hero/", 0) == 0 && log[i]["method"].asString() == "GET")
        names.push_back(path.substr(6));
    }
    seen_ = log.size();
    return names;
  }
  // Where the panel keeps its unpacked data files and md5config.ini, below the folder named by
  // VSKA_USER_DATA_DIR.
  std::string Folder() { return Root() + "/user/work/lhb/"; }
  // The whole text of the stamp file. It has a section for each data file, named after the packed
  // file, with the stamp as its md5 value.
  std::string Ini() { return ReadFile(Folder() + "md5config.ini"); }

  static wapi_test::WapiSim* files_;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  dialog_test::OwnerWindow* owner_ = nullptr;
  DuiLib::CContainerUI* host_ = nullptr;
  // Lives inside host_ after Open(); nothing in the fixture deletes it directly.
  MarketLongHuBangGgtsPanel* panel_ = nullptr;
  // The number of log entries Asked() has already gone through, not only those it returned.
  Json::ArrayIndex seen_ = 0;
};
wapi_test::WapiSim* LhbStatsTest::files_ = nullptr;

// Both branches of the stamp check: without a local stamp the data file is fetched, and with an
// equal one a new panel reads the local copy after fetching just the small update-time file.
TEST_F(LhbStatsTest, FirstRunDownloadsThenTheSameStampParsesOnly) {
  Publish("s1");
  Open();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, panel_->stock_tab()->GetCurSel());
  // Two requests in this order, and no others: first the update-time file, then the week's data
  // from the folder of the trade date. Period 1, the week, is what a new panel shows.
  EXPECT_EQ((std::vector<std::string>{"Hero_New_Trade_Date.xml",
                                      std::string(kDate) + "/HeroStockStat_One_Week.xml.gz"}),
            Asked());
  EXPECT_EQ(60u, panel_->rows(1).size());
  EXPECT_EQ("s1", panel_->stamp(1));
  EXPECT_NE(std::string::npos, Ini().find("[HeroStockStat_One_Week.xml.gz]"));
  EXPECT_NE(std::string::npos, Ini().find("md5=s1"));
  GridListDataModel* model = panel_->stock_grid()->grid()->model();
  ASSERT_NE(nullptr, model);
  EXPECT_EQ(60, model->GetRowCount());
  // The first row is selected: its seats are asked for and shown with
  // their paging head.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel_->seat_tab()->GetCurSel() == 0; }));
  EXPECT_FALSE(panel_->selected_code().empty());
  EXPECT_EQ(2, panel_->seat_grid()->grid()->model()->GetRowCount());
  EXPECT_EQ(L"第1/1页", panel_->FindSubControl(L"page_info_label")->GetText().str());
  EXPECT_FALSE(panel_->FindSubControl(L"page_up_btn")->IsEnabled());
  EXPECT_FALSE(panel_->FindSubControl(L"page_down_btn")->IsEnabled());
  // A reply to an older request is not the list shown.
  data_wapi_signal::GetLhbStockSeatStockRsp stale;
  stale.request.requestId = 1;
  // Five items, so that a wrongly accepted reply would be seen as a change of the row count from 2
  // to 5.
  stale.items.resize(5);
  panel_->OnStockSeats(1, stale);
  EXPECT_EQ(2, panel_->seat_grid()->grid()->model()->GetRowCount());

  // Shown again with the same stamp: the local file, no data download.
  Open();
  ASSERT_TRUE(Settle());
  // The stamp in md5config.ini equals the served one, so the update-time file is the only request,
  // yet the 60 rows are there again.
  EXPECT_EQ(std::vector<std::string>{"Hero_New_Trade_Date.xml"}, Asked());
  EXPECT_EQ(60u, panel_->rows(1).size());
}

// Stamps are compared when a period is shown, not for all periods at once. Each switch fetches the
// update-time file anew and then only that period's data.
TEST_F(LhbStatsTest, ANewStampDownloadsEachPeriodWhenItIsShown) {
  Publish("s1");
  Open();
  ASSERT_TRUE(Settle());
  // Drops the requests of the first showing, so that the next check sees those of the switch
  // alone.
  Asked();
  Publish("s2");
  panel_->SetPeriod(2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::string>{"Hero_New_Trade_Date.xml",
                                      std::string(kDate) + "/HeroStockStat_One_Month.xml.gz"}),
            Asked());
  EXPECT_EQ("s2", panel_->stamp(2));
  // The week still has its old stamp after the month took s2. Were the new stamp recorded for
  // both, the switch back would skip the download and show old rows.
  EXPECT_EQ("s1", panel_->stamp(1));
  panel_->SetPeriod(1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::string>{"Hero_New_Trade_Date.xml",
                                      std::string(kDate) + "/HeroStockStat_One_Week.xml.gz"}),
            Asked());
  EXPECT_EQ("s2", panel_->stamp(1));
}

// A download must be proven readable before it replaces anything. Each kind of spoilt file leaves
// the file of s1, its stamp and its section in the ini file in place, so the next showing will
// compare against s1 and try again.
TEST_F(LhbStatsTest, ASpoiltDataFileShowsTheErrorPageAndKeepsTheOldFileAndStamp) {
  for (const char* fault : {"corrupt", "cut", "badxml"}) {
    SCOPED_TRACE(fault);
    std::error_code ignored;
    // Each round starts like a first run; otherwise the stamp s1 left by the round before would
    // make the first Open() parse only.
    fs::remove_all(Folder(), ignored);
    Publish("s1");
    Open();
    ASSERT_TRUE(Settle());
    Publish("s2", fault);
    Open();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(3, panel_->stock_tab()->GetCurSel());
    // The update-time file arrived intact and the data file did not, so the retry has to begin at
    // the data step.
    EXPECT_EQ(MarketLongHuBangGgtsPanel::kRetryData, panel_->retry_step());
    EXPECT_EQ("s1", panel_->stamp(1));
    EXPECT_NE(std::string::npos, Ini().find("md5=s1"));
    // Parses the local copy directly, apart from the panel, to show that the file on disk is still
    // the whole one with 60 rows.
    std::vector<lhb::HeroStockStat> rows;
    EXPECT_TRUE(
        lhb::ParseDataFile(sysapi::Utf8ToWide(Folder() + "HeroStockStat_One_Week.xml"), &rows));
    EXPECT_EQ(60u, rows.size());
    // New data is first placed in the "incoming" folder. A spoilt file must not stay there either.
    EXPECT_FALSE(fs::exists(Folder() + "incoming/HeroStockStat_One_Week.xml"));
  }
}

// The week's download is overtaken by the switch to the month. The month finishes with stamp s1,
// while the abandoned week gets neither rows nor a stamp nor a section in the ini file.
TEST_F(LhbStatsTest, APeriodSwitchDuringADownloadRecordsNothingForEitherPeriod) {
  Publish("s1");
  // The data files come slowly; the update-time file is small.
  Json::Value order(Json::objectValue);
  // Slow enough that the data file is still on its way when the switch comes; at full speed it
  // could arrive first and the test would check nothing.
  order["throttle_bps"] = 3000;
  ASSERT_TRUE(files_->Control(order));
  Open();
  // True once the data file has been asked for, so the switch falls into the download and not into
  // the update-time step.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel_->awaiting_data(); }));
  panel_->SetPeriod(2);
  // The throttle applies to the month's file as well, hence the longer limit.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel_->stamp(2) == "s1"; }, std::chrono::seconds(20)));
  EXPECT_EQ(2, panel_->period());
  EXPECT_EQ("", panel_->stamp(1));
  EXPECT_TRUE(panel_->rows(1).empty());
  EXPECT_EQ(std::string::npos, Ini().find("[HeroStockStat_One_Week.xml.gz]"));
  EXPECT_EQ(0, panel_->stock_tab()->GetCurSel());
}

// SearchStock filters the rows at hand: the results are checked directly after each call, without
// running the message loop.
TEST_F(LhbStatsTest, ASearchWithoutMatchShowsTheNoMatchPages) {
  Publish("s1");
  Open();
  ASSERT_TRUE(Settle());
  // The page function before any stock was chosen.
  EXPECT_EQ("remoteIndividualFunc(" + std::to_string(panel_->selected_id()) + ")",
            panel_->PageFunctionScript());
  // None of the 60 codes fits this text. Both the list and the web part beside it go to their page
  // 2, so no figures of the former stock remain visible.
  panel_->FindSubControl(L"xwjj_search_edit")->SetText(L"999999");
  panel_->SearchStock();
  EXPECT_EQ(2, panel_->stock_tab()->GetCurSel());
  EXPECT_EQ(2, panel_->web_tab()->GetCurSel());
  // A partial code is enough and keeps ten of the 60 rows. The tab also has to come back from the
  // no-match page.
  panel_->FindSubControl(L"xwjj_search_edit")->SetText(L"60000");
  panel_->SearchStock();
  EXPECT_EQ(0, panel_->stock_tab()->GetCurSel());
  EXPECT_EQ(10, panel_->stock_grid()->grid()->model()->GetRowCount());
  // An empty search text means no filter, so all 60 rows return.
  panel_->FindSubControl(L"xwjj_search_edit")->SetText(L"");
  panel_->SearchStock();
  EXPECT_EQ(60, panel_->stock_grid()->grid()->model()->GetRowCount());
}

// The model gets fractions and shows them times 100 with two decimals, so 0.35 reads 35.00%.
TEST(LhbStatsModels, StatisticsCellsReadFractionsAsPercentages) {
  lhb::HeroStockStat r;
  r.stockCode = "600000";
  r.market = 1;
  r.tradingLimitUp2 = 0.35;
  // As a percentage this is -0.001, which rounds to zero; the sign has to go with it.
  r.successRate[0] = -0.00001;
  r.pricechgAvg[0] = -0.00001;
  r.onlistCountMonth = 7;
  GridModelStockSeat model;
  // Period 2 is the month, which makes column 4 show onlistCountMonth.
  model.SetData({r}, 2);
  EXPECT_EQ(L"7", Cell(&model, 0, 4));
  EXPECT_EQ(L"35.00%", Cell(&model, 0, 5));
  EXPECT_EQ(L"0.00%", Cell(&model, 0, 6));
  COLORREF colour = 0;
  EXPECT_EQ(L"0.00%", Cell(&model, 0, 11, &colour));
  // The colour comes from the value and not from the text: the cell reads 0.00% but is still
  // coloured as a fall, since the change is below zero.
  EXPECT_EQ(GridModelHQBase::kDown, colour);
}

// Each percentage reads as printf's "%.2f%%" would (ties to even), never
// "-0.00%", in and beyond the range of shared texts; equal texts repeat.
TEST(LhbStatsModels, PercentagesRoundAsPrintf) {
  // 0.00125 becomes 0.125, a tie that goes to the even 0.12, where rounding half up would give
  // 0.13. -0.00004 becomes -0.004, which printf alone would write as -0.00.
  const struct {
    double fraction;
    const wchar_t* text;
  } kCases[] = {
      {0.00125, L"0.12%"}, {0.00135, L"0.14%"},  {-0.00125, L"-0.12%"},
      {0.285, L"28.50%"},  {-0.00004, L"0.00%"}, {-1.00004, L"-100.00%"},
      {1.005, L"100.50%"}, {-1.5, L"-150.00%"},  {1e13, L"1000000000000000.00%"},
      {0.00125, L"0.12%"},
  };
  std::vector<lhb::HeroStockStat> records;
  for (const auto& c : kCases) {
    lhb::HeroStockStat r;
    // A code of its own for each record, from 600000 up, while the row number stays the index of
    // the case.
    r.stockCode = std::to_string(600000 + records.size());
    r.market = 1;
    r.pricechgAvg[0] = c.fraction;
    records.push_back(r);
  }
  GridModelStockSeat model;
  model.SetData(records, 1);
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(kCases[i].text, Cell(&model, static_cast<int>(i), 11)) << kCases[i].fraction;
}

// A ratio without selling has no value, so such a trade is kept out of the ordering and stands
// last whether the column ascends or descends.
TEST(LhbStatsModels, SeatTradesWithoutSellingSortLastBothWays) {
  std::vector<LhbSeatStockItem> items(3);
  items[0].tradeDate = 20261201;
  // Not zero, but below the limit under which an amount is shown as dashes.
  items[0].buyAllMoney = 0.000001;
  items[0].sellAllMoney = 0;
  items[1].tradeDate = 20261105;
  items[1].buyAllMoney = 3e8;
  items[1].sellAllMoney = 1e8;
  items[2].tradeDate = 20261218;
  items[2].buyAllMoney = 1e8;
  // The buy to sell ratios are now none, 3.00 and 0.50, so rows 1 and 2 change places between the
  // two directions while the first trade goes to the end.
  items[2].sellAllMoney = 2e8;
  GridModelStockSeatStock model;
  model.SetData(items);
  EXPECT_EQ(L"---", Cell(&model, 0, 3));  // 买入 below 0.00001.
  COLORREF colour = 0;
  EXPECT_EQ(L"---", Cell(&model, 0, 6, &colour));  // 买卖比 without selling.
  EXPECT_EQ(RGB(0xbc, 0xbf, 0xc4), colour);
  EXPECT_EQ(L"3.00", Cell(&model, 1, 6));
  // Passed in as the selected row and rewritten by SortRows to where that row went: 0 becomes 2 in
  // the first sort and stays 2 in the second.
  int current = 0;  // The trade without selling stays the current row.
  for (bool ascending : {true, false}) {
    ASSERT_EQ(0, model.SortRows(6, ascending, &current, nullptr));
    EXPECT_EQ(0.0, model.items()[2].sellAllMoney) << ascending;
    EXPECT_EQ(2, current);
  }
  // Trade dates sort as integers.
  ASSERT_EQ(0, model.SortRows(0, true, nullptr, nullptr));
  EXPECT_EQ(20261105, model.items()[0].tradeDate);
  EXPECT_EQ(20261218, model.items()[2].tradeDate);
}

// ---- Seat statistics ----

class LhbSeatsTest : public LhbStatsTest {
 protected:
  // The base part goes first because it resets the server; the route for the stocks of a chosen
  // seat is added after that.
  void SetUp() override {
    LhbStatsTest::SetUp();
    ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_LHB_BRANCH_STOCK_LIST",
                                              "GetLhbSeatToStocksSummary/ok"));
  }
  MarketLongHuBangXwjjPanel* OpenSeats() {
    seats_ = new MarketLongHuBangXwjjPanel(&owner_->pm());
    EXPECT_TRUE(seats_->Create(host_, &pump_));
    // The number of rows on a page follows from the grid's height. If the layout has not given one
    // yet, 25 is set by hand, since the length of a slice depends on it: the first request then
    // covers 0-50.
    if (seats_->page_size() == 0)
      seats_->OnGridSized(25);
    return seats_;
  }
  // The seat slices asked for since the last call, as "first-last".
  std::vector<std::string> Slices(std::vector<std::string>* queries = nullptr) {
    std::vector<std::string> out;
    const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_GET_LHB_HERO_BRANCH_STAT");
    for (Json::ArrayIndex i = slices_seen_; i < log.size(); ++i) {
      const std::string q = log[i]["query"].asString();
      // Takes the text between "key=" and the next "&". In "LIMITSTART=51&LIMITEND=100" the first
      // key gives 51. For the last key no "&" follows; the length is then huge and substr stops at
      // the end of the text. An absent key gives an empty text.
      auto value = [&q](const std::string& key) {
        const size_t at = q.find(key + "=");
        return at == std::string::npos
                   ? std::string()
                   : q.substr(at + key.size() + 1, q.find('&', at) - at - key.size() - 1);
      };
      out.push_back(value("LIMITSTART") + "-" + value("LIMITEND"));
      if (queries)
        queries->push_back(q);
    }
    // A position in the log of this one route, kept apart from the seen_ of the file server's log.
    slices_seen_ = log.size();
    return out;
  }
  bool Rows() {
    // OnScrolled sets in_flight before it returns, so waiting right after it cannot end too early.
    // The model is checked too because none exists before the first answer.
    return loops_.RunUntil([&] { return !seats_->in_flight() && seats_->model(); });
  }
  MarketLongHuBangXwjjPanel* seats_ = nullptr;
  Json::ArrayIndex slices_seen_ = 0;
};

// The grid has the full row count from the start, but records are fetched two pages at a time as
// they come into view. With 25 rows a page the requests are 0-50 and then 51-100.
TEST_F(LhbSeatsTest, TheListComesInSlicesAroundTheRowsOnScreen) {
  OpenSeats();
  const int p = seats_->page_size();
  ASSERT_GT(p, 0);
  ASSERT_TRUE(Rows());
  EXPECT_EQ(std::vector<std::string>{"0-" + std::to_string(2 * p)}, Slices());
  EXPECT_EQ(400, seats_->total());
  // All 400 rows exist for the scroll bar although only the first slice has been loaded.
  EXPECT_EQ(400, seats_->model()->GetRowCount());
  ASSERT_GE(seats_->loaded_pages().size(), 4u);
  EXPECT_TRUE(seats_->loaded_pages()[0] && seats_->loaded_pages()[1]);
  EXPECT_FALSE(seats_->loaded_pages()[2]);
  // The first seat is chosen: its stocks.
  ASSERT_TRUE(loops_.RunUntil([&] { return seats_->stock_tab()->GetCurSel() == 0; }));
  EXPECT_EQ("80036000", seats_->selected_code());
  // Scrolled down past the first page: the next two pages, once.
  seats_->OnScrolled(p + 5);
  EXPECT_TRUE(seats_->in_flight());
  seats_->OnScrolled(p + 9);  // Nothing while a slice is awaited.
  ASSERT_TRUE(Rows());
  EXPECT_EQ(std::vector<std::string>{std::to_string(2 * p + 1) + "-" + std::to_string(4 * p)},
            Slices());
  // A slice is stored at its place in the whole list: with 25 rows a page, index 50 holds the seat
  // with id 51.
  EXPECT_EQ(2 * p + 1, seats_->model()->records()[static_cast<size_t>(2 * p)].id);
  EXPECT_TRUE(seats_->loaded_pages()[2] && seats_->loaded_pages()[3]);
  // A header click sorts on the server; the same column again flips it.
  seats_->model()->OnColumnSorted(1);
  ASSERT_TRUE(Rows());
  seats_->model()->OnColumnSorted(1);
  ASSERT_TRUE(Rows());
  seats_->model()->OnColumnSorted(0);
  ASSERT_TRUE(Rows());
  std::vector<std::string> queries;
  Slices(&queries);
  ASSERT_EQ(3u, queries.size());
  EXPECT_NE(std::string::npos, queries[0].find("SORTFILED=onlistCount&SORTDIRECTION=false"));
  EXPECT_NE(std::string::npos, queries[1].find("SORTFILED=onlistCount&SORTDIRECTION=true"));
  // Another column begins with its own direction: branchName goes out as true, whereas the first
  // click on onlistCount went out as false.
  EXPECT_NE(std::string::npos, queries[2].find("SORTFILED=branchName&SORTDIRECTION=true"));
}

TEST_F(LhbSeatsTest, ASearchIsSentEncodedAndNoMatchKeepsTheOldModel) {
  OpenSeats();
  ASSERT_TRUE(Rows());
  // Kept to compare the address later: an empty answer must leave this very model in the grid.
  GridModelBranchSeat* first = seats_->model();
  Slices();
  seats_->FindSubControl(L"xwjj_search_edit")->SetText(L"a b中信");
  seats_->ReloadSeatList(false);
  ASSERT_TRUE(loops_.RunUntil([&] { return !seats_->in_flight(); }));
  std::vector<std::string> queries;
  Slices(&queries);
  ASSERT_EQ(1u, queries.size());
  // The space is sent as "+" and the two Chinese characters as the percent-encoded bytes of their
  // UTF-8 form. The "&" at the end of the pattern shows that nothing follows the name.
  EXPECT_NE(std::string::npos, queries[0].find("BRANCHNAME=a+b%E4%B8%AD%E4%BF%A1&"));
  // Nothing matches: the no-data pages over the grid's old model.
  EXPECT_EQ(0, seats_->total());
  EXPECT_EQ(2, seats_->list_tab()->GetCurSel());
  EXPECT_EQ(first, seats_->model());
}

TEST_F(LhbSeatsTest, ThePageFunctionGetsItsArgumentsAsJson) {
  // Holds the characters that could end a script string or the script element itself.
  SignedInUser::GetInstance()->SetCentralToken(L"t'o\"k</script>");
  OpenSeats();
  ASSERT_TRUE(Rows());
  ASSERT_TRUE(loops_.RunUntil([&] { return !seats_->selected_code().empty(); }));
  // Both quotes and the angle brackets arrive escaped, so the token stays one string argument; the
  // slash needs no escape.
  EXPECT_EQ("remoteSeatFunc(1, \"80036000\", \"t\\u0027o\\\"k\\u003c/script\\u003e\", 5)",
            seats_->PageFunctionScript());
  // The user object is shared by the whole process, so the token is emptied again for the tests
  // that follow.
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

// The model knows the total before it has the records. Rows without a record must still answer:
// with a zero text and with null as their user data, which callers have to expect.
TEST(LhbStatsModels, SeatRowsBeyondTheSlicesAreEmptyAndSortOnTheServer) {
  data_wapi_signal::LhbHeroBranchStatItem item;
  item.branchName = "X";
  item.branchCode = "80036000";
  item.successRateNext = -0.00001;
  item.pricechgAvgNext = -0.00001;
  GridModelBranchSeat model;
  // One record for a list of three rows, which leaves rows 1 and 2 without data.
  model.SetData({item}, 1, 3);
  EXPECT_EQ(3, model.GetRowCount());
  EXPECT_EQ(L"0.00%", Cell(&model, 0, 2));
  EXPECT_EQ(L"0.00%", Cell(&model, 0, 7));
  EXPECT_EQ(L"0", Cell(&model, 2, 1));
  EXPECT_EQ(nullptr, model.GetRowUserData(2));
  std::vector<std::wstring> fields;
  // The model does not reorder its rows on a header click; it passes the name of the sort field to
  // this callback, and the owner asks the server.
  model.on_sort_field = [&](const std::wstring& f) { fields.push_back(f); };
  model.OnColumnSorted(0);
  model.OnColumnSorted(11);
  // No field belongs to column 12, so the callback is not called and only two names are recorded.
  model.OnColumnSorted(12);
  EXPECT_EQ((std::vector<std::wstring>{L"branchName", L"pricechgAvgDay20"}), fields);
}

// ---- The plain latest-on-list page ----

TEST_F(LhbStatsTest, ThePlainListAnswerMovesTheDatePickerToItsDay) {
  ASSERT_TRUE(
      wapi_test::Peers().sim->Route("/IDR_URL_GET_LHB_ZXSB_STOCK", "GetLhbLastestOnListStock/day"));
  ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH",
                                            "GetLhbLastestOnListStockBranch/day"));
  // The answer keeps the stocks of the local market lists.
  for (int market : {1, 0}) {
    data_center::MarketCodesAnswer a;
    a.market = static_cast<int16_t>(market);
    a.fullFlag = 1;
    for (const char* code :
         {"000001", "000002", "000858", "002415", "002594", "300059", "300750", "600000", "600036",
          "600519", "601318", "601398", "601857", "688981"}) {
      data_center::KeySearchStockInfo info;
      info.code = code;
      info.name = std::string("N") + code;
      info.category = 2;
      // Puts each code into one market only: those starting with 6 into market 1, the others into
      // market 0. Thus 600000 is in the first list and 000001 in the second.
      if ((code[0] == '6') == (market == 1))
        a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(a.market, a);
  }
  // Two industries, the bank one holding 600000.
  lhb_test::TableFacts facts;
  facts.AddBlock("801780", "银行", 5);
  facts.AddBlock("801120", "食品饮料", 5);
  facts.categories["SWYJHYBK"] = {{"801780", facts.codes[{8, "801780"}].name},
                                  {"801120", facts.codes[{8, "801120"}].name}};
  // The only stock with an industry, so choosing the bank industry later leaves exactly one row.
  facts.blocks[{1, "600000"}] = {"801780"};
  auto* page = new MarketLongHuBangZxsbPanel(&owner_->pm());
  ASSERT_TRUE(page->Create(host_, &pump_));
  EXPECT_EQ(2u, page->industries().size());
  ASSERT_NE(nullptr, page->menu());
  EXPECT_EQ(2u, page->menu()->categories().size());
  // Asks for a day other than the one the answer is for. The picker then has to show the answer's
  // 20261218 and not the 20261101 asked for.
  page->LoadList(20261101);
  ASSERT_TRUE(loops_.RunUntil([&] { return page->list_tab()->GetCurSel() != 1; }));
  ASSERT_EQ(0, page->list_tab()->GetCurSel());
  EXPECT_FALSE(page->rows().empty());
  EXPECT_EQ(20261218, page->date_picker()->GetDateValue());
  // The first row is chosen: its seats.
  ASSERT_TRUE(loops_.RunUntil([&] { return page->seat_tab()->GetCurSel() != 1; }));
  EXPECT_EQ(0, page->seat_tab()->GetCurSel());
  // An industry none of the rows is in: the no-data page; reset: all rows.
  page->ShowIndustry(L"不存在的行业", false);
  EXPECT_EQ(2, page->list_tab()->GetCurSel());
  page->ResetIndustry();
  EXPECT_EQ(0, page->list_tab()->GetCurSel());
  // The menu's choice: the rows of that industry.
  page->OnIndustryChosen(L"801780");
  EXPECT_EQ(0, page->list_tab()->GetCurSel());
  EXPECT_EQ(1, page->grid()->grid()->model()->GetRowCount());
  EXPECT_EQ(L"银行", page->FindSubControl(L"hy_category_btn")->GetText().str());
  page->ResetIndustry();
  EXPECT_EQ(static_cast<int>(page->rows().size()), page->grid()->grid()->model()->GetRowCount());
  // The code lists sit in a store shared by the process and would otherwise be found by later
  // tests.
  for (int market : {1, 0})
    data_center::ForgetMarketCodes(static_cast<int16_t>(market));
}

// The share is buying divided by trade amount: 5e7 / 1e8 is 50% and 1e8 / 4e8 is 25%. The larger
// amount has the smaller share, so sorting by the amount bought would give the opposite order and
// fail.
TEST(LhbStatsModels, TheBuyShareSortsByTheValueItShows) {
  std::vector<data_wapi_signal::LhbOnListStockItem> rows(3);
  const double kTrade[] = {1e8, 0, 4e8};
  const double kBuy[] = {5e7, 3e7, 1e8};
  const double kSell[] = {1e8, 0, 1e7};
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].market = 1;
    rows[i].stockCode = "60000" + std::to_string(i);
    rows[i].tradeMoney = kTrade[i];
    rows[i].buyAllMoney = kBuy[i];
    rows[i].sellAllMoney = kSell[i];
  }
  GridModelZxsb model;
  model.SetRows(rows);
  EXPECT_EQ(L"50.00%", Cell(&model, 0, 5));
  EXPECT_EQ(L"---", Cell(&model, 1, 5));  // No trade amount.
  EXPECT_EQ(L"---", Cell(&model, 1, 6));
  EXPECT_EQ(L"25.00%", Cell(&model, 2, 5));
  for (bool ascending : {true, false}) {
    ASSERT_EQ(0, model.SortRows(5, ascending, nullptr, nullptr));
    EXPECT_EQ(ascending ? L"25.00%" : L"50.00%", Cell(&model, 0, 5));
    // A row without a trade amount has no share and stays last in both directions.
    EXPECT_EQ(L"---", Cell(&model, 2, 5)) << ascending;
  }
  // Starting twice registers once; the row keeps its wave type.
  model.StartGetData();
  model.StartGetData();
  EXPECT_TRUE(model.started());
  // One stop is enough after two starts: the state is a flag and not a count.
  model.StopGetData();
  EXPECT_FALSE(model.started());
}

// ---- Hot money ----

Json::Value Fund(int id, const char* name, bool followed) {
  Json::Value f;
  f["refCapId"] = id;
  f["refCapName"] = name;
  f["updateTime"] = "2026-12-18 15:30:00";
  f["followFlag"] = followed;
  return f;
}

class LhbYztpTest : public LhbStatsTest {
 protected:
  void SetUp() override {
    LhbStatsTest::SetUp();
    // The stock rows are the kit's right-clickable list items.
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_CAP_SEAT_LIST", "GetCapSeatList/ok"));
    ASSERT_TRUE(wapi_test::Peers().sim->Route("/IDR_URL_CAP_STOCK_LIST", "GetCapStockList/ok"));
  }
  // Queues the answers for the fund list: the first request gets the first one, the next request
  // the second. The number given has to match the list requests a test causes.
  void Funds(const std::vector<Json::Value>& answers) {
    Json::Value order;
    order["route"] = "/IDR_URL_CAP_INFO_LIST";
    for (const Json::Value& a : answers)
      order["inline"].append(a);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  // The list hands out plain controls; the container behind an item is reached through
  // GetInterface, and the named cell is looked up inside that one row.
  DuiLib::CControlUI* SeatCell(int item, const wchar_t* name) {
    auto* c = static_cast<DuiLib::CContainerUI*>(
        page_->seat_list()->GetItemAt(item)->GetInterface(L"Container"));
    return c->FindSubControl(name);
  }
  MarketLongHuBangYztpPanel* page_ = nullptr;
};

// Three lists are requested: by Create and by the two switches. Only the third answer has a single
// fund, so the list's size tells which answer was used.
TEST_F(LhbYztpTest, OnlyTheLastFundListFillsTheGridAndSeatsWithoutFiguresShowDashes) {
  Json::Value two(Json::arrayValue), one(Json::arrayValue);
  two.append(Fund(7, "章盟主", true));
  two.append(Fund(9, "炒股养家", false));
  one.append(Fund(9, "炒股养家", false));
  Funds({wapi_test::Envelope(1, two), wapi_test::Envelope(1, two), wapi_test::Envelope(1, one)});
  page_ = new MarketLongHuBangYztpPanel(&owner_->pm());
  ASSERT_TRUE(page_->Create(host_, &pump_));
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->fund_tab()->GetCurSel() == 0; }));
  // Two quick switches: the answer of the last one.
  page_->SwitchFundList(true);
  page_->SwitchFundList(false);
  ASSERT_TRUE(loops_.RunUntil(
      [&] { return page_->fund_tab()->GetCurSel() == 0 && page_->funds().size() == 1u; }));
  // Gives a late answer of the first switch the chance to arrive; if it were accepted, the list
  // would be back at two funds.
  loops_.RunPending();
  EXPECT_EQ(1u, page_->funds().size());
  EXPECT_EQ(1, page_->model()->GetRowCount());
  // The first fund is chosen: its seats, the second without its figures.
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->seat_tab()->GetCurSel() == 0; }));
  EXPECT_EQ(9, page_->current().refCapId);
  ASSERT_EQ(2, page_->seat_list()->GetCount());
  EXPECT_EQ(L"--", SeatCell(1, L"sb_times")->GetText().str());
  EXPECT_EQ(L"--", SeatCell(1, L"money")->GetText().str());
  // Without its figures the follow state of a seat is unknown too, so neither the button to follow
  // nor the one to stop following is offered.
  EXPECT_FALSE(SeatCell(1, L"btn_add_seat_like")->IsVisible());
  EXPECT_FALSE(SeatCell(1, L"btn_del_seat_like")->IsVisible());
  EXPECT_EQ(L"128", SeatCell(0, L"sb_times")->GetText().str());
  EXPECT_EQ(L"营业部(2)", page_->FindSubControl(L"lbl_branch_title")->GetText().str());
}

// The page changes the follow flag at once and takes it back when the server refuses. The answer
// has to go to fund 7, for which it was asked, although fund 9 is the current one by then.
TEST_F(LhbYztpTest, AFailedFollowIsUndoneOnTheFundItWasAskedFor) {
  Json::Value two(Json::arrayValue);
  two.append(Fund(7, "章盟主", true));
  two.append(Fund(9, "炒股养家", false));
  Funds({wapi_test::Envelope(1, two)});
  Json::Value order;
  order["route"] = "/IDR_URL_CANCEL_FOLLOW_CAP";
  // Code "0" is the refusal here; the good answers in these tests carry 1.
  order["inline"] = wapi_test::Envelope("0", Json::Value());
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  page_ = new MarketLongHuBangYztpPanel(&owner_->pm());
  ASSERT_TRUE(page_->Create(host_, &pump_));
  // A negative refCapId means that no fund has been chosen yet.
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->current().refCapId >= 0; }));
  data_wapi_signal::Cap first = page_->current();
  ASSERT_EQ(7, first.refCapId);
  page_->FollowFund(false);  // 7 is followed: unfollow it.
  // Already changed although the message loop has not run: the page does not wait for the server.
  EXPECT_FALSE(page_->funds()[0].followFlag);
  // A copy, so the argument of ChooseFund does not depend on the page's own list.
  data_wapi_signal::Cap other = page_->funds()[1];
  page_->ChooseFund(other);  // Another fund before the answer.
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->funds()[0].followFlag; }));
  EXPECT_EQ(9, page_->current().refCapId);
  EXPECT_FALSE(page_->current().followFlag);
  EXPECT_TRUE(page_->FindSubControl(L"btn_add_like")->IsVisible());
}

// The first sort by a column descends and a repeat reverses it. The row numbers are written again
// after each sort, so they count positions: the top row reads 1 whatever stock it holds.
TEST_F(LhbYztpTest, TheStockListSortsDescendingThenAscending) {
  Json::Value funds(Json::arrayValue);
  funds.append(Fund(7, "章盟主", true));
  Funds({wapi_test::Envelope(1, funds)});
  Json::Value stocks(Json::arrayValue);
  // 3.5 occurs twice, at 600000 and 600002, to show that the sort is stable.
  const double kChanges[] = {3.5, -1.25, 3.5, 9.9};
  for (int i = 0; i < 4; ++i) {
    Json::Value s;
    s["stockId"] = 100600000 + i;
    s["stockCode"] = "60000" + std::to_string(i);
    s["stockName"] = "N" + std::to_string(i);
    s["tradeDate"] = 20261210 + i;
    s["priceChg"] = kChanges[i];
    s["buyAllMoney"] = 1e7 * (i + 1);
    s["waveName"] = i % 2 ? "" : "赵老哥";
    s["blockName"] = "银行";
    stocks.append(s);
  }
  Json::Value order;
  order["route"] = "/IDR_URL_CAP_STOCK_LIST";
  order["inline"] = wapi_test::Envelope(1, stocks);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  page_ = new MarketLongHuBangYztpPanel(&owner_->pm());
  ASSERT_TRUE(page_->Create(host_, &pump_));
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->stock_tab()->GetCurSel() == 0; }));
  auto cell = [&](int item, const wchar_t* name) {
    auto* c = static_cast<DuiLib::CContainerUI*>(
        page_->stock_list()->GetItemAt(item)->GetInterface(L"Container"));
    return c->FindSubControl(name)->GetText().str();
  };
  page_->SortStocks(2);
  EXPECT_FALSE(page_->sort_ascending());
  EXPECT_EQ(L"9.90%", cell(0, L"day_zf"));
  EXPECT_EQ(L"600000", cell(1, L"code"));  // Equal changes keep their order.
  EXPECT_EQ(L"600002", cell(2, L"code"));
  EXPECT_EQ(L"-1.25%", cell(3, L"day_zf"));
  page_->SortStocks(2);
  EXPECT_TRUE(page_->sort_ascending());
  EXPECT_EQ(L"-1.25%", cell(0, L"day_zf"));
  EXPECT_EQ(L"1", cell(0, L"index"));
  EXPECT_EQ(L"4", cell(3, L"index"));
  // Texts, empty ones among them: still an order.
  page_->SortStocks(234);
  EXPECT_EQ(4, page_->stock_list()->GetCount());
}

// The watchlist and the quote menu of the program, recorded.
class RecordingGridServices : public common_grid::DefaultCommonGridServices {
 public:
  // Installs itself for as long as it lives and puts null back when destroyed, so it has to be
  // created before the page first asks for these services.
  RecordingGridServices() { common_grid::SetCommonGridServices(this); }
  ~RecordingGridServices() override { common_grid::SetCommonGridServices(nullptr); }
  // No stock counts as being in the watchlist, which is why the menu request must come with
  // not_in_zxg set.
  bool IsInZxg(int16_t, const std::string&, int) override { return false; }
  std::vector<common_grid::ZxgGroup> ZxgGroups() override { return {{0, L"默认"}, {12, L"短线"}}; }
  // Notes the first stock's code and the group, then answers with the result the test has set: 0
  // for success, 5 for a full watchlist.
  int AddToZxgBatchEx(const std::vector<HQRowIndex>& stocks, int group) override {
    added.push_back({stocks.empty() ? std::string() : stocks[0].code, group});
    return result;
  }
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest& request) override {
    menus.push_back(request);
  }
  std::vector<common_grid::QuoteMenuRequest> menus;
  std::vector<std::pair<std::string, int>> added;
  int result = 0;
};

TEST_F(LhbYztpTest, TheStockMenuAddsToTheChosenGroupAndShowsARefusal) {
  Json::Value funds(Json::arrayValue);
  funds.append(Fund(7, "章盟主", true));
  Funds({wapi_test::Envelope(1, funds)});
  RecordingGridServices services;
  page_ = new MarketLongHuBangYztpPanel(&owner_->pm());
  ASSERT_TRUE(page_->Create(host_, &pump_));
  ASSERT_TRUE(loops_.RunUntil([&] { return page_->stock_tab()->GetCurSel() == 0; }));
  ASSERT_GT(page_->stock_list()->GetCount(), 0);
  std::vector<std::wstring> refused;
  // Collects the message text in place of showing it to a user, which would hold up the test.
  page_->set_refusal([&](const std::wstring& body) { refused.push_back(body); });
  DuiLib::CControlUI* item = page_->stock_list()->GetItemAt(0);
  DuiLib::TEventUI right;
  right.Type = DuiLib::UIEVENT_RBUTTONUP;
  right.pSender = item;
  item->DoEvent(right);  // the row's "itemrclick"
  ASSERT_EQ(1u, services.menus.size());
  // A reference into the recorder's vector. It remains valid because no further menu is requested
  // in this test.
  const common_grid::QuoteMenuRequest& menu = services.menus[0];
  EXPECT_EQ(page_, menu.grid);
  EXPECT_TRUE(menu.not_in_zxg);
  ASSERT_EQ(2u, menu.groups.size());
  EXPECT_EQ(12, menu.groups[1].second);
  ASSERT_EQ(1u, menu.selected.size());
  // The row carries its security id as text. The same id must result from the code and market in
  // the menu request, which ties the menu to the row that was clicked.
  EXPECT_EQ(std::wstring(item->GetUserData().GetData()),
            std::to_wstring(data_center::SecurityIdFromMarketCode(menu.selected[0].code,
                                                                  menu.selected[0].market)));
  // Added to group 12; a full watchlist (code 5) says so, success says nothing.
  common_grid::QuoteMenuItem add;
  add.command = L"menu_add";
  add.group_id = 12;
  page_->OnMenuCommand(add, menu.selected);
  EXPECT_TRUE(refused.empty());
  services.result = 5;
  page_->OnMenuCommand(add, menu.selected);
  // Both calls reached the watchlist; only the second one, answered with 5, produced a message.
  ASSERT_EQ(2u, services.added.size());
  EXPECT_EQ(12, services.added[1].second);
  ASSERT_EQ(1u, refused.size());
  EXPECT_EQ(CCommonGridUI::LimitText(5), refused[0]);
  EXPECT_FALSE(refused[0].empty());
  // The callback refers to a local variable of this test, and the page outlives the test body
  // until TearDown, so the callback is taken out first.
  page_->set_refusal(nullptr);
}

// Blank lines do not count. Two lines with text pass unchanged, blank line included. With a third
// one the text is cut: blank lines go, and the second line gives up its last character for the
// dots, so "secondX" becomes "second...".
TEST(LhbStatsModels, AFundDescriptionIsClippedToTwoNonEmptyLines) {
  EXPECT_EQ(L"a\n\nb", ClipToTwoLines(L"a\n\nb"));
  EXPECT_EQ(L"first\nsecond...", ClipToTwoLines(L"first\n\nsecondX\nthird"));
  EXPECT_EQ(L"one line", ClipToTwoLines(L"one line"));
}

}  // namespace

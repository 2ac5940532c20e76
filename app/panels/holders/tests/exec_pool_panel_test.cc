// The executive pools against the local web-API servers: the trade dates
// from the shared server, the dated files (tools/fixtures/make_holder_files.py)
// from a file server of this program, the names from the market store.
#include "app/panels/holders/exec_pool_panel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/exec_like_panel.h"
#include "app/panels/holders/exec_like_store.h"
#include "app/panels/holders/exec_month_panel.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "qnet/tests/http_test_util.h"

namespace holders {
namespace {

namespace fs = std::filesystem;
using qnet::http::testing::RunCommand;

// Made on the first call and the same for the whole process, so the generator, the file server and
// the panels' user files agree on one path. mkdtemp replaces the X characters in place, hence the
// writable string.
const std::string& Root() {
  static const std::string root = [] {
    std::string templ = (fs::temp_directory_path() / "vska-exec-pool.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    // The handler is registered while root is still being initialised, so root is destroyed before
    // the handler runs. This heap copy is never freed and can still be read then.
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}

// Puts a full code list for one market into the engine. The panel leaves out records of stocks the
// engine does not know, so these lists decide the row counts below. TearDown passes an empty list
// to undo the fill.
void FillMarket(int16_t market, const std::vector<std::string>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  for (const std::string& code : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = "N" + code;
    info.category = 2;
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

class WindowPump : public DuiLib::CNotifyPump {};

// The file server lives for the whole suite; the market lists and the served files are made anew
// for each test. The panel asks over local HTTP, so a test prepares the answers, acts, then runs
// loops_ until the panel has moved on. loops_ is declared before pm_ and is therefore destroyed
// after it.
class ExecPoolPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new wapi_test::WapiSim(nullptr, "", Root() + "/served");
    ASSERT_TRUE(files_->ok());
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    // The port is known only once the server runs, so the address texts are put into the string
    // table here, before a panel exists. $DATE$ and $FILENAME$ stay in the text to be filled for
    // each download.
    const std::wstring cdn = L"127.0.0.1:" + std::to_wstring(files_->http_port());
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        (L"<Language><Text id=\"IDR_URL_GET_EXEC_FILES\" value=\"http://" + cdn +
         L"/manage/$DATE$/$FILENAME$\"/><Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"" + cdn +
         L"\"/></Language>")
            .c_str());
    std::error_code ignored;
    // Files of an earlier test would change the outcome: the first test counts on 20261216 having
    // none until it makes them.
    fs::remove_all(Root() + "/served", ignored);
    fs::remove_all(Root() + "/user", ignored);
    fs::create_directories(Root() + "/served/http");
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    std::vector<std::string> sh, sz;
    for (int i = 0; i < 10; ++i) {
      sh.push_back(std::to_string(600000 + i));
      // i % 9 brings 1 to 9 and then 1 again for i = 9, so 000001 is listed twice. The engine
      // knows ten codes of market 1 and nine of market 0, from which the 19 rows come.
      sz.push_back("00000" + std::to_string(1 + i % 9));
    }
    FillMarket(1, sh);
    FillMarket(0, sz);
  }
  void TearDown() override {
    FillMarket(1, {});
    FillMarket(0, {});
  }
  // Has the script write twenty records for one date and family under served/http. When the
  // command fails, ASSERT leaves this helper only; the calling test goes on and fails at its own
  // checks.
  static void Make(const std::string& date, const std::string& families, int seed) {
    ASSERT_TRUE(RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                           "/tools/fixtures/make_holder_files.py' '" + Root() +
                           "/served/http' --date " + date + " --families " + families +
                           " --count 20 --seed " + std::to_string(seed) + " >/dev/null"));
  }
  // Sets the answer of the date list until another order for the route replaces it. Envelope code
  // 1 is success; the retry test sends 0 for a failure.
  static void Dates(const std::vector<int>& days) {
    Json::Value list(Json::arrayValue);
    for (int d : days)
      list.append(d);
    Json::Value order;
    order["route"] = "/IDR_URL_GET_EXEC_DATE_LIST";
    order["inline"] = wapi_test::Envelope(1, list);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  // Leaves the panel loading inside host_; the caller waits with Settled. The data root is set
  // before Create, as no later call is needed to start the load. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  ExecPoolPanel* Make(HolderFamily family) {
    auto* panel = new ExecPoolPanel(&pm_, family, L"高管监控");
    panel->chain().set_data_root(sysapi_root());
    EXPECT_TRUE(panel->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1200, 700});
    return panel;
  }
  static std::wstring sysapi_root() {
    return std::wstring(L"") + std::wstring(Root().begin(), Root().end()) + L"/user/";
  }
  // Waits for the panel to leave page 1, its loading page; 0 shows data and 3 a failure. A panel
  // already on a settled page meets the condition too, so this tells something only after a call
  // that has put it back to loading.
  bool Settled(ExecPoolPanel* panel) {
    return loops_.RunUntil([&] { return panel->page() == 0 || panel->page() >= 2; });
  }

  static wapi_test::WapiSim* files_;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};
wapi_test::WapiSim* ExecPoolPanelTest::files_ = nullptr;

// One panel goes through first load, other term, earlier date, failure, retry and a chosen stock.
// Each step starts from the state the last one left, so the blocks cannot change places. Files are
// made just before the step that asks for them, except where their absence is the point.
TEST_F(ExecPoolPanelTest, MonitorPoolShowsTheNewestDateAndStepsTermsAndDates) {
  Dates({20261216, 20261218});
  Make("20261218", "exec_short", 1);
  ExecPoolPanel* panel = Make(HolderFamily::kExecMonitor);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(20261218, panel->date());
  EXPECT_EQ(0, panel->page());
  // Twenty records, the ten Shanghai and nine of the Shenzhen codes known.
  EXPECT_EQ(19u, panel->records().size());
  EXPECT_EQ(19, panel->shown_rows());
  EXPECT_EQ((std::vector<int32_t>{20261216, 20261218}),
            DateListCache::GetInstance()->panel_dates());

  // The long term of the same date: its own files.
  Make("20261218", "exec_long", 2);
  panel->SelectTerm(1);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(0, panel->page());
  EXPECT_EQ(L"TopManagerTrade_Long.xml.gz", panel->chain().files().data_name);

  // The day before has no files yet: the time list fails, the retry asks
  // again once they are there.
  panel->StepDate(-1);
  // The date changes at once, before an answer, and stays through the failure. The retry therefore
  // asks for 20261216 and the long term, which is what the files made below are for.
  EXPECT_EQ(20261216, panel->date());
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->page());
  EXPECT_EQ(DatedFileChain::kTimeListStep, panel->failed_step());
  Make("20261216", "exec_long", 3);
  panel->Retry();
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(0, panel->page());
  panel->StepDate(-1);
  EXPECT_EQ(20261216, panel->date()) << "held at the first date";
  // A stock chosen: its success ratio and return ranges.
  ASSERT_NE(nullptr, panel->bars());
  EXPECT_DOUBLE_EQ(100, panel->bars()->data.maximum) << "the empty bars before a choice";
  // The answer has to be ordered before the stock is chosen, because OnStockSelected sends the
  // request. Its two entries are the two rows waited for below.
  Json::Value data;
  data["total"] = 2;
  for (int day : {20261201, 20261215}) {
    Json::Value item;
    item["stockCode"] = "600000";
    item["mngName"] = "张伟";
    item["chngDay"] = day;
    item["chngVol"] = 1500;
    data["list"].append(item);
  }
  Json::Value order;
  order["route"] = "/IDR_URL_GET_EXEC_LIST";
  order["inline"] = wapi_test::Envelope(1, data);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  panel->OnStockSelected(1, "600000");
  // The four bars are there before the loop has run, so they do not depend on the list request;
  // the grid's rows do and are waited for.
  EXPECT_EQ(4u, panel->bars()->data.items.size());
  ASSERT_NE(nullptr, panel->exec_grid());
  ASSERT_TRUE(loops_.RunUntil([&] {
    GridCtrl* g = panel->exec_grid()->grid();
    return g && g->model() && g->GetRowCount() == 2;
  })) << "the stock's two changes";

  panel->SelectDayType(5);
  EXPECT_EQ(19, panel->shown_rows()) << "another day type passes every record";
}

// Stands in for the main panel: the visual-picking requests.
class PickHandler : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t,
                       const std::wstring&,
                       const std::wstring&,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    return false;
  }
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
    return 0;
  }
  // The one call the export test looks at; the other overrides do nothing and return false or 0
  // where a value is needed.
  void ShowStockPickVisualPanel(const std::vector<std::wstring>& codes,
                                const std::wstring& name) override {
    picks.emplace_back(codes, name);
  }
  std::vector<std::pair<std::vector<std::wstring>, std::wstring>> picks;
};

// Exports before and after the files are parsed. The first call follows Make with no run of the
// loop between, so there are no stocks yet: it gives one notice and no pick, which the count of
// one at the end confirms.
TEST_F(ExecPoolPanelTest, ExportHandsTheFilesStocksToVisualPicking) {
  Dates({20261218});
  Make("20261218", "exec_short", 1);
  ExecPoolPanel* panel = Make(HolderFamily::kExecMonitor);
  std::vector<std::wstring> notices;
  panel->set_notice([&](const std::wstring& body, int) { notices.push_back(body); });
  PickHandler handler;
  // The panel finds the main panel through this global pointer. It refers to a local object here,
  // so it is set back to null once the second export is done.
  global::SetMainPanelPageHandler(&handler);
  panel->OnExport();
  EXPECT_EQ((std::vector<std::wstring>{L"没有符合条件的股票可以导入到可视化选股"}), notices)
      << "nothing parsed yet";
  ASSERT_TRUE(Settled(panel));
  panel->OnExport();
  global::SetMainPanelPageHandler(nullptr);
  ASSERT_EQ(1u, handler.picks.size());
  EXPECT_EQ(19u, handler.picks[0].first.size());
  // The id is a market prefix and the code: 100 and 600000 for market 1. The follow tests use 200
  // and 000001 for market 0.
  EXPECT_EQ(L"100600000", handler.picks[0].first[0]);
  EXPECT_EQ(L"高管监控", handler.picks[0].second);
}

// Here the chain fails at its first request, so no date is known and Retry has to begin with the
// date list. The new answer and the files are in place before it is called.
TEST_F(ExecPoolPanelTest, AFailedDateListIsRetriedAsTheFirstStep) {
  Json::Value order;
  order["route"] = "/IDR_URL_GET_EXEC_DATE_LIST";
  order["inline"] = wapi_test::Envelope(0, Json::Value());
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  ExecPoolPanel* panel = Make(HolderFamily::kExecDecrease);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->page());
  EXPECT_EQ(1, panel->failed_step());
  Dates({20261218});
  Make("20261218", "exec_decr", 4);
  panel->Retry();
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->page() == 0; }));
  EXPECT_EQ(L"TopManagerTrade_Decr.xml.gz", panel->chain().files().data_name);
}

// Checks which items PopupLikeMenu removes and what a chosen item does. No files are made, as the
// menu works from the stock passed to it. The watchlist is replaced by two functions, and contains
// says false throughout, even after an add.
TEST_F(ExecPoolPanelTest, TheFollowMenuFollowsAndAddsToTheWatchlist) {
  Dates({20261218});
  ExecPoolPanel* panel = Make(HolderFamily::kExecMonitor);
  std::vector<std::pair<std::wstring, int>> notices;
  std::vector<std::string> added;
  panel->set_notice([&](const std::wstring& body, int icon) { notices.emplace_back(body, icon); });
  ExecPoolPanel::Watchlist watchlist;
  watchlist.contains = [](int, const std::string&) { return false; };
  watchlist.add = [&](int market, const std::string& code) {
    added.push_back(std::to_string(market) + ":" + code);
  };
  panel->set_watchlist(watchlist);
  ExecLikeStore::GetInstance()->Clear();
  Json::Value data;
  data["followContent"] = "100600000";
  Json::Value order;
  order["route"] = "/IDR_URL_ADD_LIKE";
  // Answers in an array are used up one per request: the first follow succeeds, the second is
  // refused.
  order["inline"] = Json::Value(Json::arrayValue);
  order["inline"].append(wapi_test::Envelope(1, data));
  order["inline"].append(wapi_test::Envelope(0, Json::Value()));
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));

  // The popup also settles which stock OnLikeMenuItem acts on, since the item name does not carry
  // one.
  panel->PopupLikeMenu(1, "600000", POINT{10, 10});
  EXPECT_EQ((std::vector<std::wstring>{L"menu_delete_zx", L"menu_delete_like"}),
            panel->last_menu_removed());
  panel->OnLikeMenuItem(L"menu_add_zx_and_like");
  // The watchlist is changed at once; the follow has to wait for the server's answer.
  EXPECT_EQ((std::vector<std::string>{"1:600000"}), added);
  ASSERT_TRUE(loops_.RunUntil([&] { return notices.size() == 1; }));
  EXPECT_EQ(L"关注成功", notices[0].first);
  EXPECT_TRUE(ExecLikeStore::GetInstance()->Contains("100600000"));
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_ADD_LIKE");
  ASSERT_EQ(1u, log.size());
  EXPECT_NE(std::string::npos, log[0]["body"].asString().find("content=100600000&moduleCode=300"))
      << log[0]["body"].asString();
  // userId has to open the body, so the order of the fields counts, not just their presence.
  EXPECT_EQ(0u, log[0]["body"].asString().find("userId="));

  // Followed now: the menu offers the unfollow; a refused follow changes
  // nothing.
  panel->PopupLikeMenu(1, "600000", POINT{10, 10});
  EXPECT_EQ(
      (std::vector<std::wstring>{L"menu_delete_zx", L"menu_add_like", L"menu_add_zx_and_like"}),
      panel->last_menu_removed());
  // The ampersand must travel as %26, or the form would take B for the start of another field. The
  // refusal leaves the store at its one item.
  panel->AddLike("A&B");
  ASSERT_TRUE(loops_.RunUntil([&] { return notices.size() == 2; }));
  EXPECT_EQ(L"关注失败，请重试", notices[1].first);
  EXPECT_EQ(4, notices[1].second);
  EXPECT_EQ(1u, ExecLikeStore::GetInstance()->items().size());
  const Json::Value again = wapi_test::Peers().sim->Log("/IDR_URL_ADD_LIKE");
  ASSERT_EQ(2u, again.size());
  EXPECT_NE(std::string::npos, again[1]["body"].asString().find("content=A%26B&moduleCode=300"))
      << "one field however the content reads";
}

// This pool reads the follow store and not the dated files. The first panel is created over an
// empty store and shows page 2; the second is created after the three items are put in and shows
// the two valid ones.
TEST_F(ExecPoolPanelTest, TheFollowedPoolShowsTheStoreAndUnfollows) {
  ExecLikeStore::GetInstance()->Clear();
  auto* empty = new MarketHuShenToolExecLikePanel(&pm_, L"高管关注");
  ASSERT_TRUE(empty->Create(host_, &pump_));
  EXPECT_EQ(2, empty->page()) << "no follow";
  for (const char* content : {"100600000", "200000001", "12abc"}) {
    data_wapi_signal::LikeListItem item;
    item.followContent = content;
    item.hasNew = std::string(content) == "100600000";
    ExecLikeStore::GetInstance()->Put(item);
  }
  auto* panel = new MarketHuShenToolExecLikePanel(&pm_, L"高管关注");
  std::vector<std::wstring> notices;
  panel->set_notice([&](const std::wstring& body, int) { notices.push_back(body); });
  ASSERT_TRUE(panel->Create(host_, &pump_));
  EXPECT_EQ(0, panel->page());
  EXPECT_EQ(2, panel->shown_rows()) << "a content that is no security id is skipped";
  // The model is filled from the same store items. The last field of QuoteRow is the record's
  // index: 0 is 600000 with news, whose cell is markup with an icon, and 1 is 000001 without,
  // whose cell stays plain.
  GridModelExecLikeStock model;
  model.InitColumns(ExecLikeStore::GetInstance()->items(),
                    [](int, const std::string&) { return false; });
  const GridCellData marked =
      model.FormatCell(QuoteRow{1, "600000", "", 0}, data_center::StockHqRecord(),
                       data_center::CWRecord(), data_center::KeySearchStockInfo(), 0);
  EXPECT_TRUE(marked.isMarkup);
  EXPECT_EQ(L"{f 1400} {c #F4F636}600000{/c}{/f}{i util/new.png} ", marked.text.str());
  EXPECT_FALSE(model
                   .FormatCell(QuoteRow{0, "000001", "", 1}, data_center::StockHqRecord(),
                               data_center::CWRecord(), data_center::KeySearchStockInfo(), 0)
                   .isMarkup);

  Json::Value data;
  data["followContent"] = "100600000";
  Json::Value order;
  order["route"] = "/IDR_URL_DEL_LIKE";
  order["inline"] = wapi_test::Envelope(1, data);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  // Needed before OnLikeMenuItem, for the stock it names. Once the answer is in, the item leaves
  // the store and its row leaves the panel, so two rows become one.
  panel->PopupLikeMenu(1, "600000", POINT{5, 5});
  EXPECT_EQ(
      (std::vector<std::wstring>{L"menu_delete_zx", L"menu_add_like", L"menu_add_zx_and_like"}),
      panel->last_menu_removed());
  panel->OnLikeMenuItem(L"menu_delete_like");
  ASSERT_TRUE(loops_.RunUntil([&] { return notices.size() == 1; }));
  EXPECT_EQ(L"取消关注成功", notices[0]);
  EXPECT_FALSE(ExecLikeStore::GetInstance()->Contains("100600000"));
  EXPECT_EQ(1, panel->shown_rows());
  ExecLikeStore::GetInstance()->Clear();
}

// A link is opened when it is a web address and its answer carries the id of the panel's own
// request. The browser start is replaced by a function that records the arguments, so no process
// runs.
TEST_F(ExecPoolPanelTest, TheHelpLinkOpensOnlyAWebAddressOfItsOwnRequest) {
  Dates({20261218});
  ExecPoolPanel* panel = Make(HolderFamily::kExecMonitor);
  std::vector<std::vector<std::string>> spawned;
  panel->set_browser_spawn([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  DuiLib::CControlUI* button = panel->FindSubControl(L"execmonitor_btn_jump2detail");
  ASSERT_NE(nullptr, button);
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = button;
  // Goes through the button's own notification, which covers the wiring from button to request as
  // well. help_id holds the new id without a run of the loop.
  button->OnNotify(&click);
  const int64_t asked = panel->help_id();
  ASSERT_NE(2147483647, asked);
  // The first two cases have the right id and another scheme, the third a web address with an id
  // one too high; the last is right in both. Calling the signal directly takes the place of a
  // server answer, so spawned can be read straight after it.
  const struct {
    int64_t id;
    const char* link;
    bool opened;
  } kCases[] = {
      {asked, "file:///etc/passwd", false},
      {asked, "javascript:alert(1)", false},
      {asked + 1, "https://help.vska.test/ggjy", false},
      {asked, "https://help.vska.test/ggjy", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    spawned.clear();
    data_wapi_signal::GetFunctionExplainInfoRsp rsp;
    rsp.request.requestId = c.id;
    rsp.link = c.link;
    data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo(1, rsp);
    ASSERT_EQ(c.opened ? 1u : 0u, spawned.size());
    if (c.opened)
      EXPECT_EQ(c.link, spawned[0].back());
  }
}

// The route refuses first and answers second, so one order serves both the failure and the retry.
// The months run from December down; for m = 12 the record has 32 increases, 22 decreases and the
// day 20261228.
TEST_F(ExecPoolPanelTest, TheMonthlyChartsShowTheAnswerAndRetryAFailure) {
  Json::Value months(Json::arrayValue);
  for (int m = 12; m >= 1; --m) {
    Json::Value month;
    month["incrNum"] = 20 + m;
    month["decrNum"] = 10 + m;
    month["incrRatio"] = 0.5;
    month["decrRatio"] = 0.25;
    month["lastTradeDay"] = 20260000 + m * 100 + 28;
    months.append(month);
  }
  Json::Value order;
  order["route"] = "/IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST";
  order["inline"] = Json::Value(Json::arrayValue);
  order["inline"].append(wapi_test::Envelope(0, Json::Value()));
  order["inline"].append(wapi_test::Envelope(1, months));
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  auto* panel = new MarketHuShenToolExecPositionPerMonthPanel(&pm_, L"高管每月加减仓");
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->page() == 3; }));
  // Kept for the late answer further down: the retry takes a new id, which makes this one out of
  // date.
  const int64_t failed = panel->request_id();
  DuiLib::CControlUI* retry = panel->FindSubControl(L"retry_load");
  ASSERT_NE(nullptr, retry);
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = retry;
  retry->OnNotify(&click);
  EXPECT_NE(failed, panel->request_id());
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->page() == 0; }));
  EXPECT_EQ(12u, panel->months().size());
  // An answer of the older request changes nothing.
  data_wapi_signal::GetExecPerMonthPositionRsp stale;
  // It reports success with an empty list, so accepting it would leave 0 months in place of 12.
  stale.request.requestId = failed;
  data_wapi_signal::GetCommonSignals().sigGetExecPerMonthPosition(1, stale);
  EXPECT_EQ(12u, panel->months().size());
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::string::npos, log[0]["headers"].toStyledString().find("accessVerify"))
      << "the client information goes with the request";
}

// The list is newest first and the chart oldest first. m = 1 is the last entry and has values of
// its own, 35 and 20240131, so a missing reversal shows at index 0. For m = 12 the day is 20240028
// + 1200 = 20241228.
TEST(ExecMonthChartsTest, TwelveMonthsGiveTwelvePointsAndElevenLabels) {
  std::vector<data_wapi_signal::ExecMonthPositionItem> months;
  for (int m = 12; m >= 1; --m) {
    data_wapi_signal::ExecMonthPositionItem item;
    item.incrNum = m == 1 ? 35 : m;
    item.decrNum = 100 + m;
    item.lastTradeDay = m == 1 ? 20240131 : 20240028 + m * 100;
    months.push_back(item);
  }
  const MonthCharts charts = BuildMonthCharts(months);
  EXPECT_EQ(12u, charts.increases.size());
  EXPECT_EQ(12u, charts.reductions.size());
  // One label fewer than points: twelve months give eleven, a single month gives none.
  ASSERT_EQ(11u, charts.header.x_labels.size());
  EXPECT_EQ(L"20240131", charts.header.x_labels[0]) << "plotted from the last month of the list";
  EXPECT_DOUBLE_EQ(35, charts.increases[0].value);
  EXPECT_EQ(L"20240131\r\n增仓数：35", charts.increase_tips[0]);
  EXPECT_EQ(L"20240131\r\n减仓数：101", charts.reduction_tips[0]);
  EXPECT_DOUBLE_EQ(12, charts.increases.back().value);
  std::vector<data_wapi_signal::ExecMonthPositionItem> one(months.begin(), months.begin() + 1);
  const MonthCharts single = BuildMonthCharts(one);
  EXPECT_EQ(1u, single.increases.size());
  EXPECT_TRUE(single.header.x_labels.empty());
}

// A number is read up to the first character that does not belong to it, so 12abc gives 12. An
// empty edit leaves kNoValue, which means no minimum. The amount is scaled, 50 * 10000 = 500000.
TEST(ExecPoolRulesTest, ConditionsReadTheEditsAndMissingValuesNeverMeetAMinimum) {
  const PoolConditions c = ReadConditions(L"6 00", L"12abc", L"", L"1.5", L"", L"50");
  EXPECT_EQ(12, c.min_days);
  EXPECT_DOUBLE_EQ(kNoValue, c.min_strength);
  EXPECT_DOUBLE_EQ(1.5, c.min_ratio);
  EXPECT_DOUBLE_EQ(500000, c.min_amount) << "typed in 万";
  EXPECT_TRUE(c.any());
  EXPECT_FALSE(ReadConditions(L"", L"", L"", L"", L"", L"").any());

  // Meets each minimum set in c: 20 days against 12, a ratio of 2 against 1.5 and 600000 against
  // 500000. Day type 7 selects the Month6 fields for the comparison.
  TopManagerTradeStockStat r;
  r.stockCode = "600000";
  r.limitUpProfitDay = 20;
  r.chngPctMonth6 = 2;
  r.chngMoneyMonth6 = 600000;
  EXPECT_TRUE(MatchConditions(r, c, 7, true, "浦发 银行")) << "\"6 00\" matches 600000";
  PoolConditions name_only;
  name_only.text = L"发银";
  // Spaces are ignored in the name as in the typed text, so 发银 is found across the gap. Names are
  // expected in GBK, hence the conversion.
  EXPECT_TRUE(MatchConditions(r, name_only, 7, true, sysapi::WideToGbk(L"浦发 银行")));
  name_only.text = L"平安";
  EXPECT_FALSE(MatchConditions(r, name_only, 7, true, sysapi::WideToGbk(L"浦发银行")));
  // The fourth argument says whether the stock is known. 平安 matches neither its code nor a name,
  // yet the record passes, because the text is not applied.
  EXPECT_TRUE(MatchConditions(r, name_only, 7, false, "")) << "unknown stocks skip the text";
  TopManagerTradeStockStat missing = r;
  missing.chngMoneyMonth6 = kNoValue;
  EXPECT_FALSE(MatchConditions(missing, c, 7, true, "")) << "no amount never reaches 50万";
  missing = r;
  missing.limitUpProfitDay = kNoValueInt;
  EXPECT_FALSE(MatchConditions(missing, c, 7, true, ""));
  TopManagerTradeStockStat low = r;
  // One short of 500000, so the amount alone decides: refused with day type 7, accepted with 5,
  // where it is not looked at.
  low.chngMoneyMonth6 = 499999;
  EXPECT_FALSE(MatchConditions(low, c, 7, true, ""));
  EXPECT_TRUE(MatchConditions(low, c, 5, true, ""))
      << "no period: the period minimums do not apply";
}

// The axis ends at one and a half times the largest bar, 40 * 1.5 = 60, but not below 10, so 5 *
// 1.5 = 7.5 becomes 10. Two numbers where four are needed give no bars and the least axis.
TEST(ExecPoolRulesTest, ReturnRangeBarsScaleTheAxis) {
  const BarChartData bars = ReturnRangeBars("40,20,10,2");
  ASSERT_EQ(4u, bars.items.size());
  EXPECT_DOUBLE_EQ(60, bars.maximum);
  EXPECT_EQ(L">100%", bars.items[3].x_label);
  EXPECT_EQ(L"2", bars.items[3].value_text);
  EXPECT_DOUBLE_EQ(10, ReturnRangeBars("3,5,1,0").maximum) << "7.5 is below the least maximum";
  const BarChartData two = ReturnRangeBars("1,2");
  EXPECT_TRUE(two.items.empty());
  EXPECT_DOUBLE_EQ(10, two.maximum);
  EXPECT_EQ(L"12", ReturnRangeBars("12abc,1,1,1").items[0].value_text);
}

// A and C share a date and B is later, so sorting by date in descending order has to give B, A, C.
// A alone has a volume; the others stay at 0 for the colour check.
TEST(GridModelExecPositionChgTest, CellsAndAStableSortWhoseCurrentRowFollowsItsChange) {
  std::vector<data_wapi_signal::ExecListItem> changes(3);
  changes[0].chngDay = 20261201;
  changes[0].holder = "A";
  changes[0].chngVol = 1500;
  changes[0].chngPct = 0.1234;
  changes[1].chngDay = 20261215;
  changes[1].holder = "B";
  changes[2].chngDay = 20261201;
  changes[2].holder = "C";
  GridModelExecPositionChg model(GridModelExecPositionChg::Kind::kIncrease);
  model.SetRecords(changes);
  ASSERT_EQ(3, model.GetRowCount());
  auto cell = [&](int row, int column) {
    return model.FormatCell(QuoteRow{0, "", "", row}, data_center::StockHqRecord(),
                            data_center::CWRecord(), data_center::KeySearchStockInfo(), column);
  };
  EXPECT_EQ(L"1500", cell(0, 156).text.str());
  // Red is in the lowest byte: 0x2728EA is red EA, green 28, blue 27. A volume of 0 is not an
  // increase and takes the green.
  EXPECT_EQ(0x2728EAu, cell(0, 156).textColor) << "an increase in red";
  EXPECT_EQ(0x24ED31u, cell(1, 156).textColor) << "0 in green";
  EXPECT_EQ(L"0.123%", cell(0, 158).text.str());
  EXPECT_EQ(L"变动日期", model.columns[0].title);
  int current = 0;
  std::vector<int> selected;
  // Rows move, so the current index goes in and out by pointer: it enters as 0, on A, and leaves
  // as 1, where A now stands.
  ASSERT_EQ(0, model.SortRows(0, false, &current, &selected));
  EXPECT_EQ("B", model.RecordOfRow(0)->holder) << "the latest first";
  EXPECT_EQ("A", model.RecordOfRow(1)->holder) << "equal dates keep their order";
  EXPECT_EQ("C", model.RecordOfRow(2)->holder);
  EXPECT_EQ(1, current) << "the current row stays on its change";
  GridModelExecPositionChg both;
  both.SetRecords({});
  EXPECT_EQ(L"增减持数量", both.columns[6].title);
  EXPECT_EQ(0, both.GetRowCount());
}

// Each case lists what is taken out of the full menu, in a fixed order that the comparison also
// checks. The combined add stays only when the stock is neither watched nor followed. For a
// watched stock that is not followed, menu_delete_zx and menu_add_like remain.
TEST(ExecPoolRulesTest, FollowMenuMatrix) {
  const struct {
    bool in_watchlist, followed;
    std::vector<std::wstring> removed;
  } kCases[] = {
      {false, false, {L"menu_delete_zx", L"menu_delete_like"}},
      {true, false, {L"menu_add_zx", L"menu_delete_like", L"menu_add_zx_and_like"}},
      {false, true, {L"menu_delete_zx", L"menu_add_like", L"menu_add_zx_and_like"}},
      {true, true, {L"menu_add_zx", L"menu_add_like", L"menu_add_zx_and_like"}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.removed, LikeMenuRemovedItems(c.in_watchlist, c.followed))
        << c.in_watchlist << c.followed;
}

TEST(ExecPoolRulesTest, FiltersAndDateTexts) {
  TopManagerTradeStockStat r;
  // A ratio this close to zero counts as none: 0.0000005 is refused and 0.000002 passes. Day type
  // 2 reads chngPctMonth1, 7 reads a ratio not set here, and 5 tests none.
  r.chngPctMonth1 = 0.0000005;
  EXPECT_FALSE(MatchDayType(r, 2));
  r.chngPctMonth1 = 0.000002;
  EXPECT_TRUE(MatchDayType(r, 2));
  EXPECT_FALSE(MatchDayType(r, 7)) << "no 180-day ratio";
  EXPECT_TRUE(MatchDayType(r, 5));
  // The price must be strictly below the cost and both must be present. A price of 0 or 0.000001
  // counts as missing, although it is less than 10.
  const struct {
    double price, cost;
    bool below;
  } kHook[] = {{9.5, 10, true},       {10, 10, false},        {0, 10, false},
               {kNoValue, 10, false}, {9.5, kNoValue, false}, {0.000001, 10, false}};
  for (const auto& c : kHook)
    EXPECT_EQ(c.below, BelowExecCost(c.price, c.cost)) << c.price << " " << c.cost;
  EXPECT_EQ(20261218, DateOfText(L"2026-12-18"));
  // The text needs exactly three parts split by dashes; eight plain digits, two parts or four give
  // 0.
  EXPECT_EQ(0, DateOfText(L"20261218"));
  EXPECT_EQ(0, DateOfText(L"2026-12"));
  EXPECT_EQ(0, DateOfText(L"2026-12-18-1"));
}

TEST(GridModelExecStockTest, PeriodColumnsFollowTheDayTypeAndMissingValuesSortLast) {
  TopManagerTradeStockStat a;
  a.market = 1;
  a.stockCode = "600000";
  a.chngPctMonth6 = 12.5;
  a.chngVolMonth6 = 123456;
  a.limitUpProfitDay = 12;
  TopManagerTradeStockStat b = a;
  b.stockCode = "600001";
  b.limitUpProfitDay = kNoValueInt;
  b.incrStrength = kNoValue;
  GridModelExecAddStock model;
  // Day type 7 ties the period columns to the Month6 fields, so column 158 shows 12.5 with four
  // decimals. b copies a except for its code and two missing values, so the rows differ just
  // there.
  model.InitColumns(ExecRecordMap({a, b}), 7);
  ASSERT_EQ(2, model.GetRowCount());
  EXPECT_EQ((std::vector<int>{0, 1, 152, 154, 153, 158, 156, 157, 3, 2}),
            GridModelExecStock::ColumnIdsOf(GridModelExecStock::Kind::kAdd));
  const QuoteRow row{1, "600000", "", 0};
  auto text = [&](const QuoteRow& r, int column) {
    return std::wstring(model
                            .FormatCell(r, data_center::StockHqRecord(), data_center::CWRecord(),
                                        data_center::KeySearchStockInfo(), column)
                            .text.str());
  };
  EXPECT_EQ(L"12.5000‰", text(row, 158));
  EXPECT_EQ(0xE5E5E5u, model
                           .FormatCell(row, data_center::StockHqRecord(), data_center::CWRecord(),
                                       data_center::KeySearchStockInfo(), 158)
                           .textColor);
  EXPECT_EQ(L"12天", text(row, 153));
  const QuoteRow missing{1, "600001", "", 1};
  EXPECT_EQ(L"---", text(missing, 153));
  EXPECT_EQ(L"---", text(missing, 152));
  // The first argument is the row, so 1 is 600001. hasValue keeps a missing number apart from a
  // real one in the sort.
  EXPECT_FALSE(model.GetSortValue(1, 153).hasValue) << "87654321 sorts as no value";
  EXPECT_TRUE(model.GetSortValue(0, 153).hasValue);
  GridModelExecAddStock other;
  // Day type 5 has no period, so the record whose six-month ratio is 12.5 shows 0 here.
  other.InitColumns(ExecRecordMap({a}), 5);
  EXPECT_EQ(L"0.0000‰", [&] {
    return std::wstring(other
                            .FormatCell(row, data_center::StockHqRecord(), data_center::CWRecord(),
                                        data_center::KeySearchStockInfo(), 158)
                            .text.str());
  }());
  GridModelExecDecStock dec;
  dec.InitColumns(std::vector<TopManagerTradeStockStat>{a, a}, 7);
  EXPECT_EQ(2, dec.GetRowCount()) << "a stock listed twice: two rows";
}

}  // namespace
}  // namespace holders

/*
 * Drives a MarketJuecePoolPanel for the four strategy families through the JSON commands its web
 * page sends. A command enters by TakePageCommand or through the web view, becomes the stock pool,
 * and is then seen as pages, row texts, row colours and chart stocks. A search leaves through
 * PoolServices::PostSearch and its answer returns on a shared signal, matched by request id.
 * PoolServices records what the panel asks of the outside, such as menus, watchlist changes and
 * opened stocks, and the tests steer it by setting its fields. One test swaps the recorded search
 * for the real client against a local server.
 */
#include "app/panels/decision/market_juece_pool_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/sysapi/encoding.h"

namespace decision {
namespace {

// The watchlist, the names, the A shares (6xxxxx of Shanghai, 000xxx of
// Shenzhen) and the searches sent.
class PoolServices : public IJuecePoolServices {
 public:
  bool IsInZxg(int16_t market, const std::string& code) override {
    return watched.count({market, code}) > 0;
  }
  // The name is built from the code, so a row's name also proves which stock it was looked up for.
  bool SecurityName(int16_t, const std::string& code, std::wstring* name) override {
    *name = L"名" + std::wstring(code.begin(), code.end());
    return true;
  }
  // The market and the prefix have to agree: 600000 passes only with market 1 and 000001 only with
  // market 0.
  bool IsAShare(int16_t market, const std::string& code) override {
    return code.size() == 6 &&
           ((market == 1 && code[0] == '6') || (market == 0 && code.compare(0, 3, "000") == 0));
  }
  int64_t PostSearch(JueceFamily family,
                     const std::wstring& code,
                     int article,
                     int column,
                     int cid) override {
    // The base class version sends the request for real; only the test with the local server turns
    // this on.
    if (real_search)
      return IJuecePoolServices::PostSearch(family, code, article, column, cid);
    // Column and cId are packed into one number, so column 9 with cId 3 is stored as 9003. This
    // stays readable as long as the cId is below 1000.
    searches.push_back({code, column * 1000 + cid});
    return ++next_id;
  }
  bool real_search = false;
  bool OpenStock(int16_t market, const std::string& code) override {
    opened.push_back({market, code});
    return true;
  }
  std::wstring PageUrl(JueceFamily family) override {
    return L"https://juece.svc.vska.test/" + std::to_wstring(FamilySpec(family).page_id) + L".html";
  }
  std::vector<std::pair<std::wstring, int>> MenuGroups() override {
    return {{L"默认", 1}, {L"科技", 7}};
  }
  void ShowStockMenu(const common_grid::QuoteMenuRequest& request) override {
    menus.push_back(request);
  }
  // Records the number of stocks and the target group, then answers with whatever result the test
  // has set, so that refusals can be played through.
  int AddToZxg(const std::vector<HQRowIndex>& stocks, int group) override {
    changes.push_back({static_cast<int>(stocks.size()), group});
    return change_result;
  }
  int DeleteFromZxg(const std::vector<HQRowIndex>& stocks) override {
    changes.push_back({static_cast<int>(stocks.size()), -1});
    return change_result;
  }
  void ShowRefusal(HWND, const std::wstring& body) override { refusals.push_back(body); }
  std::vector<common_grid::QuoteMenuRequest> menus;
  std::vector<std::pair<int, int>> changes;  // (stocks, group; -1 a delete)
  // In these tests 0 means the change was done, and kZxgAddBatchLimit makes it a refusal.
  int change_result = 0;
  std::vector<std::wstring> refusals;
  std::set<std::pair<int16_t, std::string>> watched;
  std::vector<std::pair<std::wstring, int>> searches;
  std::vector<std::pair<int16_t, std::string>> opened;
  // Raised before it is returned, so the first search gets 101 and each later one a different id.
  int64_t next_id = 100;
};

// A "user.info" text of |type| with |count| Shanghai stocks 600000 +i.
std::string PoolCommand(const std::string& type, int count, const std::string& extra = "") {
  std::string stocks;
  for (int i = 0; i < count; ++i) {
    if (i)
      stocks += ",";
    // Codes follow the index, so the place of a stock in the pool can be read from its code: the
    // 21st entry is 600020.
    stocks += "{\"id\":" + std::to_string(70 + i) + ",\"stockCode\":\"" +
              std::to_string(600000 + i) +
              ".SH\",\"blockCode\":\"BK0001\",\"blockName\":\"算力\",\"subjectNature\":\"龙头\","
              "\"publishTime\":\"2026-12-18\"}";
  }
  // The extra text is spliced in right after the last parameter, so a non-empty one has to start
  // with a comma to keep the JSON valid.
  return "{\"type\":\"" + type +
         "\",\"params\":{\"cId\":3,\"productColumnId\":9,\"articleType\":2" + extra +
         "},\"data\":{\"hotspotName\":\"算力\",\"blockCode\":\"BK0001\",\"stock\":[" + stocks +
         "]}}";
}

class WindowPump : public DuiLib::CNotifyPump {};

// Hosts one panel at a time. SetUp builds it for kCbjj, and a test for another family calls Make
// again, which drops the first panel and its state.
class MarketJuecePoolPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // Registration lasts for the whole process, so names left by an earlier test are skipped.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    Make(JueceFamily::kCbjj);
  }
  void Make(JueceFamily family) {
    // The old panel has to leave the host first; otherwise two panels would share the layout and
    // the same services.
    if (panel_)
      host_->Remove(panel_);
    panel_ = new MarketJuecePoolPanel(&pm_, family, &services_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  // The order of these members matters. They are destroyed from the last to the first, so the
  // paint manager, which owns the root layout and with it the panel, goes before the services and
  // the pump that the panel was given pointers to.
  PoolServices services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketJuecePoolPanel* panel_ = nullptr;
};

// Takes the expected type text from the family table, so the paging tests don't depend on its
// wording.
const char* CommandType(JueceFamily f) {
  return FamilySpec(f).command_type;
}

TEST_F(MarketJuecePoolPanelTest, PagesOfTwentyThreeAtTenWalkOneToThree) {
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand(CommandType(JueceFamily::kCbjj), 23)));
  // The state page numbers used throughout are 0 for the list, 1 while a search is waiting and 2
  // for an empty result.
  EXPECT_EQ(0, panel_->StatePage());
  // 23 stocks at ten a page need three pages, the last of them with three rows.
  EXPECT_EQ(L"1/3", panel_->PageLabel());
  EXPECT_FALSE(panel_->PageUpEnabled());
  EXPECT_TRUE(panel_->PageDownEnabled());
  panel_->PageDown();
  EXPECT_EQ(L"2/3", panel_->PageLabel());
  panel_->PageDown();
  EXPECT_EQ(L"3/3", panel_->PageLabel());
  EXPECT_TRUE(panel_->PageUpEnabled());
  EXPECT_FALSE(panel_->PageDownEnabled());
  // Row numbers count through the whole pool and don't restart on each page, so the last page
  // begins at 21.
  EXPECT_EQ((std::vector<std::wstring>{L"21", L"22", L"23"}), panel_->RowTexts(L"num"));
  EXPECT_EQ((std::vector<std::wstring>{L"600020", L"600021", L"600022"}),
            panel_->RowTexts(L"code"));
  panel_->PageDown();  // No page after the last.
  EXPECT_EQ(L"3/3", panel_->PageLabel());
  EXPECT_EQ((std::vector<std::wstring>{L"算力", L"算力", L"算力"}),
            panel_->RowTexts(L"subjectName"));
  EXPECT_EQ(L"名600020", panel_->RowTexts(L"name")[0]);
}

TEST_F(MarketJuecePoolPanelTest, EachPageLoadsItsAddressAndTakesThePoolFromItsWebView) {
  for (JueceFamily family :
       {JueceFamily::kJrfk, JueceFamily::kCbjj, JueceFamily::kJzcl, JueceFamily::kKestrixxt}) {
    // A fresh panel is made for each family because the address is loaded for the family it was
    // created with.
    Make(family);
    ASSERT_NE(nullptr, panel_->web());
    EXPECT_TRUE(panel_->commands_registered());
    EXPECT_EQ(
        L"https://juece.svc.vska.test/" + std::to_wstring(FamilySpec(family).page_id) + L".html",
        panel_->loaded_url());
  }
  // The page's command reaches the panel through the web view.
  // The web view takes the command and frees it.
  panel_->web()->DispatchJsCommand(
      new cefrel::JsonInfo{"user.info", "", PoolCommand("Kestrix形态", 4)});
  // The loop ended with the kKestrixxt panel, so that one is still in place and accepts this
  // command type.
  EXPECT_EQ(4u, panel_->pool().size());
  EXPECT_EQ(L"1/1", panel_->PageLabel());
}

TEST_F(MarketJuecePoolPanelTest, TheChartsShowTheFirstRowOfEachPage) {
  ASSERT_NE(nullptr, panel_->kchart());
  ASSERT_NE(nullptr, panel_->fchart());
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 23)));
  EXPECT_TRUE(panel_->kchart()->Series().IsShownStock(1, "600000"));
  EXPECT_TRUE(panel_->fchart()->Series().IsShownStock(1, "600000"));
  // Turning the page moves both charts along: the second page starts at pool index 10, which is
  // 600010.
  panel_->PageDown();
  EXPECT_TRUE(panel_->kchart()->Series().IsShownStock(1, "600010"));
  EXPECT_TRUE(panel_->fchart()->Series().IsShownStock(1, "600010"));
}

// Guards the rounding of the page count: 10 stocks at ten a page must give one page, not a second
// one without rows.
TEST_F(MarketJuecePoolPanelTest, ExactlyOnePageLeavesBothButtonsOff) {
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand(CommandType(JueceFamily::kCbjj), 10)));
  EXPECT_EQ(L"1/1", panel_->PageLabel());
  EXPECT_FALSE(panel_->PageUpEnabled());
  EXPECT_FALSE(panel_->PageDownEnabled());
}

TEST_F(MarketJuecePoolPanelTest, OnlyShanghaiAndShenzhenSuffixesEnterThePool) {
  // Three of the eight entries qualify. SH and SS both map to market 1 and SZ to market 0. Dropped
  // are the code without a suffix, the one with two suffixes, the BJ one, the code given as a
  // number and the entry without a code.
  const std::string text = R"({"type":"财报掘金","params":{"cId":1,"productColumnId":2},
    "data":{"stock":[{"stockCode":"600000.SH"},{"stockCode":"600001.SS"},
    {"stockCode":"000001.SZ"},{"stockCode":"600002"},{"stockCode":"600000.SH.X"},
    {"stockCode":"830000.BJ"},{"stockCode":7},{"blockName":"x"}]}})";
  ASSERT_TRUE(panel_->TakePageCommand(text));
  ASSERT_EQ(3u, panel_->pool().size());
  EXPECT_EQ("600000", panel_->pool()[0].stockCode);
  EXPECT_EQ(1, panel_->pool()[0].market);
  EXPECT_EQ(1, panel_->pool()[1].market);
  EXPECT_EQ("000001", panel_->pool()[2].stockCode);
  EXPECT_EQ(0, panel_->pool()[2].market);
  // A missing block name is stored as "--" when the command is parsed.
  EXPECT_EQ("--", panel_->pool()[0].themeName);
}

TEST_F(MarketJuecePoolPanelTest, MalformedCommandsKeepThePool) {
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 4)));
  struct Case {
    const char* text;
    int cid;  // what the stored cId is after it
  } cases[] = {
      {R"({"type":"财报掘金","params":{"cId":5,"productColumnId":6},"data":{"stock":{}}})", 5},
      {R"({"type":"财报掘金","params":{"cId":5,"productColumnId":6},"data":{"stock":"x"}})", 5},
      {R"({"type":"财报掘金","params":{"cId":7,"productColumnId":6},"data":{}})", 7},
      {R"({"type":"Kestrix形态","params":{"cId":8,"productColumnId":6},"data":{"stock":[]}})", 8},
      {R"({"type":"财报掘金","params":{"cId":9},"data":{"stock":7}})", 8},
      {R"({"type":"财报掘金","data":{"stock":[]}})", 8},
      {R"(not json)", 8},
  };
  // The cases run in order on one panel, so the stored cId carries over. The parameters are taken
  // before the stock list is checked, which is why failed commands still move it from 5 to 7 to 8.
  // The cId of 9 is not taken because productColumnId is missing there, and the last two cases
  // have no usable parameters, so 8 stays.
  for (const Case& c : cases) {
    EXPECT_FALSE(panel_->TakePageCommand(c.text)) << c.text;
    EXPECT_EQ(4u, panel_->pool().size()) << c.text;
    EXPECT_EQ(c.cid, panel_->cid()) << c.text;
    EXPECT_EQ(0, panel_->StatePage()) << c.text;
  }
}

TEST_F(MarketJuecePoolPanelTest, AnEmptyStockListShowsTheEmptyPage) {
  // A null stock list counts as an empty one and is accepted, unlike a missing list or one of
  // another type, which leave the pool alone.
  ASSERT_TRUE(panel_->TakePageCommand(R"({"type":"财报掘金","params":{},"data":{"stock":null}})"));
  EXPECT_TRUE(panel_->pool().empty());
  EXPECT_EQ(2, panel_->StatePage());
}

TEST_F(MarketJuecePoolPanelTest, SearchesOnlyAShareCodesAndShowsTheLatestAnswer) {
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 12)));
  // Index, fund and non-code texts: no request, the list empties.
  for (const wchar_t* text : {L"000300x", L"510300", L"abc", L""}) {
    EXPECT_FALSE(panel_->Search(text)) << text;
    EXPECT_TRUE(panel_->pool().empty());
    EXPECT_EQ(2, panel_->StatePage());
  }
  EXPECT_TRUE(services_.searches.empty());
  ASSERT_TRUE(panel_->Search(L"600000"));
  // The first id is kept so that its answer can be delivered after a newer search has replaced it.
  const int64_t first = panel_->search_request_id();
  EXPECT_EQ(1, panel_->StatePage());
  ASSERT_TRUE(panel_->Search(L"000001"));
  const int64_t second = panel_->search_request_id();
  ASSERT_EQ(2u, services_.searches.size());
  EXPECT_EQ(L"000001", services_.searches[1].first);
  EXPECT_EQ(9 * 1000 + 3, services_.searches[1].second);  // the page's column and cId
  data_wapi_signal::GetJueceStockSearchResultRsp old_answer;
  old_answer.request.requestId = first;
  // Three rows would make a wrongly accepted answer visible, since the panel would leave the
  // waiting state.
  old_answer.stocks.resize(3);
  data_wapi_signal::GetJueceSignals().sigGetStrategyStockPoolStockSearchResult.emit(1, old_answer);
  EXPECT_EQ(1, panel_->StatePage());  // still waiting for the second
  data_wapi_signal::GetJueceStockSearchResultRsp answer;
  answer.request.requestId = second;
  answer.stocks.resize(1);
  answer.stocks[0].stockCode = "000001";
  answer.stocks[0].themeName = "\xd2\xf8\xd0\xd0";  // 银行 (GBK)
  data_wapi_signal::GetJueceSignals().sigGetStrategyStockPoolStockSearchResult.emit(1, answer);
  EXPECT_EQ(0, panel_->StatePage());
  EXPECT_EQ((std::vector<std::wstring>{L"000001"}), panel_->RowTexts(L"code"));
  EXPECT_EQ((std::vector<std::wstring>{L"银行"}), panel_->RowTexts(L"subjectName"));
  // Clearing restores the page's pool on its first page.
  panel_->ClearSearch();
  // The pool from the page is kept apart from the search results, so all 12 stocks return although
  // the rejected searches had emptied the list.
  EXPECT_EQ(12u, panel_->pool().size());
  EXPECT_EQ(L"1/2", panel_->PageLabel());
}

// The search through the web API client against the local server: the
// request carries the code and the page's column and cId; the answer's
// entries become the list.
TEST_F(MarketJuecePoolPanelTest, ASearchAsksTheServerAndShowsItsAnswer) {
  ASSERT_TRUE(wapi_test::Peers().sim->ok());
  wapi_test::ResetPeers();
  // The address bundle is changed only in memory. The value of one domain entry is replaced by the
  // local server's domain, and the result is loaded as the language resource, from which the
  // client then resolves its addresses. The file on disk stays as it is.
  std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream text;
  text << file.rdbuf();
  std::string xml = text.str();
  const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
  const size_t at = xml.find(head);
  ASSERT_NE(std::string::npos, at);
  const size_t from = at + head.size();
  // Replaces the text from the opening quote of the value up to the next quote, whatever its
  // length.
  xml.replace(from, xml.find('"', from) - from,
              sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
  ASSERT_TRUE(
      DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
  const std::string route = "/IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT";
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());
  Json::Value order;
  order["route"] = route;
  Json::Value entry;
  entry["stockCode"] = "600000.SH";
  entry["themeName"] = "业绩预增";
  // A null theme type has to come out as "--" in the subjectNature column.
  entry["themeType"] = Json::Value();
  // The time of day is cut off for display, so the row shows 2026-12-18.
  entry["publishTime"] = "2026-12-18 09:30:00";
  entry["id"] = 7;
  Json::Value data(Json::arrayValue);
  data.append(entry);
  order["inline"] = wapi_test::Envelope(1, data);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));

  // The answer arrives through the application's loops, so they have to exist before the search is
  // sent.
  wapi_test::AppLoopsEnv loops;
  services_.real_search = true;
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 12)));
  ASSERT_TRUE(panel_->Search(L"600000"));
  // Search puts the panel into state 1, so reaching 0 again means that the answer has been taken.
  EXPECT_TRUE(loops.RunUntil([&] { return panel_->StatePage() == 0; }));
  EXPECT_EQ((std::vector<std::wstring>{L"600000"}), panel_->RowTexts(L"code"));
  EXPECT_EQ((std::vector<std::wstring>{L"业绩预增"}), panel_->RowTexts(L"subjectName"));
  EXPECT_EQ((std::vector<std::wstring>{L"--"}), panel_->RowTexts(L"subjectNature"));
  EXPECT_EQ((std::vector<std::wstring>{L"2026-12-18"}), panel_->RowTexts(L"date"));
  const Json::Value log = wapi_test::Peers().sim->Log(route);
  // Exactly one request may have reached the route; the query checks below read that single entry.
  ASSERT_TRUE(log.isArray() && log.size() == 1u);
  const std::string query = log[0]["query"].asString();
  EXPECT_NE(std::string::npos, query.find("STOCKCODE=600000")) << query;
  EXPECT_NE(std::string::npos, query.find("PRODUCTCOLUMNID=9")) << query;
  EXPECT_NE(std::string::npos, query.find("CID=3")) << query;
  // The peers are shared with other tests, so the prepared answer must not stay behind.
  wapi_test::ResetPeers();
}

TEST_F(MarketJuecePoolPanelTest, WatchedStocksAreDrawnInTheWatchlistColour) {
  services_.watched.insert({1, "600001"});
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 3)));
  EXPECT_EQ(MarketJuecePoolPanel::kPlainColour, panel_->RowTextColour(0, L"name"));
  EXPECT_EQ(MarketJuecePoolPanel::kWatchedColour, panel_->RowTextColour(1, L"code"));
  // Emptying the set alone repaints nothing. The signal is what makes the panel ask IsInZxg again,
  // and its three values don't matter for this check.
  services_.watched.clear();
  int kind = 0, a = 0, b = 0;
  GetZxgStockAddedSignal().emit(kind, a, b);
  EXPECT_EQ(MarketJuecePoolPanel::kPlainColour, panel_->RowTextColour(1, L"code"));
}

TEST_F(MarketJuecePoolPanelTest, ARowsMenuChangesTheWatchlistAndTellsARefusal) {
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 3)));
  // DuiLib finds the control by name, and GetInterface returns an untyped pointer, so the
  // interface name and the cast have to agree.
  auto* list = static_cast<DuiLib::CListUI*>(
      panel_->FindSubControl(L"stock_info_list")->GetInterface(L"List"));
  ASSERT_NE(nullptr, list);
  DuiLib::TNotifyUI click;
  click.sType = L"itemrclick";
  click.pSender = list->GetItemAt(1);
  panel_->OnItemRightClick(click);
  ASSERT_EQ(1u, services_.menus.size());
  // This reference points into the menus vector, and the address of its selection is passed on
  // below, so no second menu may be opened while it is in use.
  const common_grid::QuoteMenuRequest& menu = services_.menus[0];
  EXPECT_EQ(1, menu.market);
  EXPECT_EQ(L"600001", menu.code);
  // An unwatched stock is offered for adding, so the request also carries the two groups from
  // MenuGroups.
  EXPECT_TRUE(menu.not_in_zxg);
  EXPECT_EQ(2u, menu.groups.size());
  EXPECT_EQ(static_cast<DuiLib::CControlUI*>(panel_), menu.grid);
  // 加入自选 refused (more than the batch allows), then 删除自选 done.
  common_grid::QuoteMenuItem item;
  item.market = 1;
  item.code = "600001";
  item.command = L"menu_add";
  item.group_id = 7;
  DuiLib::TNotifyUI chosen;
  chosen.sType = L"gridlist_menu";
  chosen.pSender = panel_;
  // The message carries plain pointers, the selected stocks in wParam and the chosen item in
  // lParam. Both objects must live until OnPanelNotify returns.
  chosen.wParam = reinterpret_cast<WPARAM>(&menu.selected);
  chosen.lParam = reinterpret_cast<LPARAM>(&item);
  services_.change_result = common_grid::kZxgAddBatchLimit;
  panel_->OnPanelNotify(chosen);
  item.command = L"menu_delete";
  services_.change_result = 0;
  panel_->OnPanelNotify(chosen);
  // The refused add is recorded as well: one stock into group 7, then one stock with -1 for the
  // delete.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 7}, {1, -1}}), services_.changes);
  // The refusal comes back to the panel later and shows its box.
  DuiLib::TNotifyUI refused;
  refused.sType = L"errorforioptionzxgzjxg";
  refused.pSender = panel_;
  // The refusal code travels in wParam, and the text of the box has to name the limit of 10.
  refused.wParam = common_grid::kZxgAddBatchLimit;
  panel_->OnPanelNotify(refused);
  ASSERT_EQ(1u, services_.refusals.size());
  EXPECT_NE(std::wstring::npos, services_.refusals[0].find(L"10"));
}

// A watched stock's menu offers no groups; deleting it through the menu
// redraws its row in the plain colour at once.
TEST_F(MarketJuecePoolPanelTest, AWatchedStocksMenuHasNoGroupsAndItsDeleteRedrawsTheRow) {
  // The stock is watched before the command arrives, so its row is drawn in the watchlist colour
  // from the start and the later change can be seen.
  services_.watched.insert({1, "600002"});
  ASSERT_TRUE(panel_->TakePageCommand(PoolCommand("财报掘金", 3)));
  ASSERT_EQ(MarketJuecePoolPanel::kWatchedColour, panel_->RowTextColour(2, L"name"));
  auto* list = static_cast<DuiLib::CListUI*>(
      panel_->FindSubControl(L"stock_info_list")->GetInterface(L"List"));
  DuiLib::TNotifyUI click;
  click.sType = L"itemrclick";
  click.pSender = list->GetItemAt(2);
  panel_->OnItemRightClick(click);
  ASSERT_EQ(1u, services_.menus.size());
  EXPECT_FALSE(services_.menus[0].not_in_zxg);
  EXPECT_TRUE(services_.menus[0].groups.empty());
  common_grid::QuoteMenuItem item;
  item.market = 1;
  item.code = "600002";
  item.command = L"menu_delete";
  DuiLib::TNotifyUI chosen;
  chosen.sType = L"gridlist_menu";
  chosen.pSender = panel_;
  chosen.wParam = reinterpret_cast<WPARAM>(&services_.menus[0].selected);
  chosen.lParam = reinterpret_cast<LPARAM>(&item);
  services_.watched.clear();  // what the watchlist holds after the delete
  panel_->OnPanelNotify(chosen);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, -1}}), services_.changes);
  // No watchlist signal is sent here, so the new colour has to come from the handling of the
  // delete itself.
  EXPECT_EQ(MarketJuecePoolPanel::kPlainColour, panel_->RowTextColour(2, L"name"));
  // The same message is sent again with only the command changed; menu_check opens the stock and
  // leaves the watchlist alone.
  item.command = L"menu_check";
  panel_->OnPanelNotify(chosen);
  EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{1, "600002"}}), services_.opened);
}

TEST_F(MarketJuecePoolPanelTest, ValueStrategyListsTheInstitutionsOfItsOwnRequestOnly) {
  Make(JueceFamily::kJzcl);
  // Both helpers look the control up anew on each call and expect the name to exist, as the result
  // is used without a null check.
  auto tab = [this](const wchar_t* name) {
    return static_cast<DuiLib::CTabLayoutUI*>(
        panel_->FindSubControl(name)->GetInterface(L"TabLayout"));
  };
  auto count = [this](const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(panel_->FindSubControl(name)->GetInterface(L"List"))
        ->GetCount();
  };
  data_wapi_signal::GetStockInstitutionDetailsRsp rsp;
  rsp.summary = {{L"基金", L"12", L"3.2亿", L"增持"}, {L"社保", L"2", L"0.8亿", L"减持"}};
  rsp.details = {{0, L"某某价值混合", L"+120万股"}};
  rsp.request.requestId = 5;  // Not the panel's: nothing changes.
  data_wapi_signal::GetJueceSignals().sigGetStockInstitutionDetails(1, rsp);
  EXPECT_EQ(0, count(L"summary_info_list"));
  // The panel has sent no institution request yet, so the id it compares with is still 0 and this
  // answer counts as its own.
  rsp.request.requestId = 0;
  data_wapi_signal::GetJueceSignals().sigGetStockInstitutionDetails(1, rsp);
  EXPECT_EQ(0, tab(L"summary_tab")->GetCurSel());
  EXPECT_EQ(2, count(L"summary_info_list"));
  EXPECT_EQ(1, count(L"details_info_list"));
  // A status of 0 means failure: both tabs switch to page 3 even though the answer carries data.
  data_wapi_signal::GetJueceSignals().sigGetStockInstitutionDetails(0, rsp);
  EXPECT_EQ(3, tab(L"summary_tab")->GetCurSel());
  EXPECT_EQ(3, tab(L"details_tab")->GetCurSel());
}

// This family shows five rows a page instead of ten, so six valid stocks already make two pages.
TEST_F(MarketJuecePoolPanelTest, ValueStrategyPagesFiveAndRowsCarryTheSecurityId) {
  Make(JueceFamily::kJzcl);
  const std::string text = R"({"type":"价值策略","params":{"productColumnId":4},"data":{"stock":[
    {"id":1,"stockCode":"600000.SH"},{"id":2,"stockCode":"600001.SH"},{"id":3,"stockCode":"600002.SH"},
    {"id":4,"stockCode":"600003.SH"},{"id":5,"stockCode":"600004.SH"},{"id":6,"stockCode":"000002.SZ"},
    {"stockCode":"600009.SH"}]}})";
  ASSERT_TRUE(panel_->TakePageCommand(text));
  EXPECT_EQ(6u, panel_->pool().size());  // an entry without "id" is skipped
  EXPECT_EQ(4, panel_->product_column_id());
  EXPECT_EQ(L"1/2", panel_->PageLabel());
  panel_->PageDown();
  // Only the sixth stock is left for the second page.
  EXPECT_EQ((std::vector<std::wstring>{L"000002"}), panel_->RowTexts(L"code"));
  // The row's security id opens the Shenzhen stock with its leading zeros.
  auto* list = static_cast<DuiLib::CListUI*>(
      panel_->FindSubControl(L"stock_info_list")->GetInterface(L"List"));
  DuiLib::TNotifyUI activate;
  activate.sType = L"itemactivate";
  // Item 0 is counted within the shown page, so here it stands for the sixth stock of the pool,
  // not the first.
  activate.pSender = list->GetItemAt(0);
  panel_->OnItemActivate(activate);
  EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{0, "000002"}}), services_.opened);
}

TEST_F(MarketJuecePoolPanelTest, HotTopicSkipsStocksWithoutBlockAndKeepsDates) {
  Make(JueceFamily::kJrfk);
  // For this family the block code is required in two places. The stock without one is skipped,
  // and a command without one is refused as a whole. An empty date does not drop a stock; it is
  // shown as "--".
  const std::string text =
      R"({"type":"风口","params":{"articleType":6},"data":{"hotspotName":"算力",
    "blockCode":"BK0001","stock":[{"stockCode":"600000.SH","blockCode":"BK0001","date":"2026-12-18"},
    {"stockCode":"600001.SH"},{"stockCode":"600002.SH","blockCode":"BK0001","date":""}]}})";
  ASSERT_TRUE(panel_->TakePageCommand(text));
  EXPECT_EQ(6, panel_->article_type());
  EXPECT_EQ("BK0001", panel_->block_code());
  ASSERT_EQ(2u, panel_->pool().size());
  EXPECT_EQ((std::vector<std::wstring>{L"2026-12-18", L"--"}), panel_->RowTexts(L"date"));
  // A hot-topic command without "blockCode" leaves the pool.
  EXPECT_FALSE(panel_->TakePageCommand(
      R"({"type":"风口","params":{},"data":{"hotspotName":"x","stock":[]}})"));
  EXPECT_EQ(2u, panel_->pool().size());
}

TEST_F(MarketJuecePoolPanelTest, KestrixPanelTakesOnlyItsOwnType) {
  Make(JueceFamily::kKestrixxt);
  EXPECT_FALSE(panel_->TakePageCommand(PoolCommand("财报掘金", 2)));
  EXPECT_TRUE(panel_->pool().empty());
  EXPECT_EQ(3, panel_->cid());  // the params are taken even then
  // The same kind of content is accepted once the type matches the family, so the type alone
  // caused the refusal above.
  EXPECT_TRUE(panel_->TakePageCommand(PoolCommand("Kestrix形态", 2)));
  EXPECT_EQ(2u, panel_->pool().size());
}

TEST(JueceFamilyTest, PageIdsMapToTheirFamilies) {
  const std::pair<int, JueceFamily> cases[] = {{17, JueceFamily::kJrfk},
                                               {45, JueceFamily::kCbjj},
                                               {22, JueceFamily::kJzcl},
                                               {18, JueceFamily::kKestrixxt}};
  // Checks both directions, from page id to family and back through FamilySpec, so the two
  // mappings can't drift apart for these four pages.
  for (const auto& [page, family] : cases) {
    JueceFamily got;
    ASSERT_TRUE(FamilyOfPage(page, &got));
    EXPECT_EQ(family, got);
    EXPECT_EQ(page, FamilySpec(got).page_id);
  }
  // Left without a value on purpose of the check: an unknown page returns false, and the output
  // must not be read after that.
  JueceFamily got;
  EXPECT_FALSE(FamilyOfPage(72, &got));
}

}  // namespace
}  // namespace decision

/*
 * Runs the web page panels against a fake browser page and services that record what they are
 * asked. A panel gets its address from WebServices and loads it; a page command enters through
 * DispatchJsCommand, and the panel either answers it with a script on the page, drops it or hands
 * it to a chained handler. The tests read these outcomes from the fake page's scripts, from
 * Recorder and from the list registrations. Visibility messages and connection states, both sent
 * by hand here, decide when lists are registered and cancelled.
 */
#include "app/panels/decision/web_page_panels.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/decision/block_sentiment_panel.h"
#include "app/panels/decision/market_celue_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "base/base64.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace decision {
namespace {

// Addresses named by key and parameter bits, a store of snapshots and the
// list registrations asked for.
class WebServices : public IWebPanelServices {
 public:
  std::wstring PageUrl(const wchar_t* key, uint32_t params) override {
    return std::wstring(L"https://page.svc.vska.test/") + key + L"?p=" + std::to_wstring(params);
  }
  std::wstring PageUrlWith(
      const wchar_t* key,
      uint32_t params,
      const std::vector<std::pair<std::wstring, std::wstring>>& extra) override {
    // Extra parameters are appended in the order given and without escaping, so an expected
    // address can be written out by hand.
    std::wstring url = PageUrl(key, params);
    for (const auto& [name, value] : extra)
      url += L"&" + name + L"=" + value;
    return url;
  }
  bool Snapshot(int16_t market, const std::string& code, data_center::StockHqRecord* q) override {
    // Recorded before the lookup, so a miss appears in |asked| too and can be told from a security
    // that was not looked up at all.
    asked.push_back({market, code});
    auto it = store.find({market, code});
    if (it == store.end())
      return false;
    *q = it->second;
    return true;
  }
  size_t BlockStockCount(const std::string& code) override { return code == "880001" ? 20 : 0; }
  // An |op| of 1 registers a list and 2 cancels it.
  void RegisterList(int32_t kind, int32_t op) override { lists.push_back({kind, op}); }

  std::map<std::pair<int16_t, std::string>, data_center::StockHqRecord> store;
  std::vector<std::pair<int16_t, std::string>> asked;
  std::vector<std::pair<int32_t, int32_t>> lists;
};

// Sets only the four values that most answers are built from. Tests that need flow values or rise
// and fall counts add them to the returned record.
data_center::StockHqRecord Quote(double price, int64_t volume, double amount, double ratio) {
  data_center::StockHqRecord q;
  q.lastPrice = price;
  q.volume = volume;
  q.amount = amount;
  q.changePercent = ratio;
  return q;
}

// Serves as the chained handler: a name in |names| means that the panel passed the command on, an
// empty list that it kept the command to itself.
class Recorder : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override {
    names.push_back(info.name);
  }
  std::vector<std::string> names;
};

class WebPagePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    window_ = std::make_unique<dialog_test::OwnerWindow>(
        L"<Window size=\"1280,800\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(window_->Create(nullptr, L"web pages", WS_POPUP, 0, 0, 0, 1280, 800), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    // The panels hold pointers to the window's paint manager, to services_ and to pump_. The host
    // is emptied first, while all three still exist.
    host_->RemoveAll();
    window_->Close();
  }
  template <typename T>
  T* Make(uint16_t page_id = 0) {
    auto* panel = new T(&window_->pm(), &services_);
    // The id has to be set before Create, which loads the address belonging to it. For other panel
    // types the branch is discarded at compile time, so they need no SetPageId and |page_id| is
    // ignored.
    if constexpr (std::is_same_v<T, MarketCeluePanel>)
      panel->SetPageId(page_id);
    // This is an EXPECT because a fatal ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(panel->Create(host_, &pump_));
    return panel;
  }
  // Gives null when the panel has no web control or when its page is not the fake one.
  static webview::FakeWebPage* Page(WebPagePanel* panel) {
    return panel->web() ? dynamic_cast<webview::FakeWebPage*>(panel->web()->page()) : nullptr;
  }
  // Hands a command to the panel as if its page had sent it, with no browser in between. The
  // panel's web control must already exist.
  static void Send(WebPagePanel* panel, const std::string& name, const std::string& json) {
    panel->web()->DispatchJsCommand(new cefrel::JsonInfo{name, "", json});
  }

  WebServices services_;
  DuiLib::CNotifyPump pump_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
};

TEST_F(WebPagePanelTest, EachPageLoadsTheAddressOfItsIdWithItsParameters) {
  const uint32_t all = kParamUserId | kParamToken | kParamProductId | kParamVersionCode;
  // The number after "?p=" is the parameter bits joined with OR, so one parameter too many or too
  // few changes the expected address.
  const struct {
    uint16_t id;
    std::wstring key;
    uint32_t params;
  } kCases[] = {{15, L"IDR_URL_DSCP", all},
                {23, L"IDR_URL_ZZDS", kParamUserId | kParamToken | kParamProductId},
                {27, L"IDR_URL_ZZBG", 0},
                {29, L"IDR_URL_ZZJT", kParamToken | kParamProductId},
                {73, L"IDR_URL_DZJY", kParamUserId | kParamToken | kParamProductId}};
  for (const auto& c : kCases) {
    MarketCeluePanel* panel = Make<MarketCeluePanel>(c.id);
    EXPECT_TRUE(panel->registered());
    EXPECT_EQ(L"https://page.svc.vska.test/" + c.key + L"?p=" + std::to_wstring(c.params),
              panel->loaded_url())
        << c.id;
  }
  // The web tag's panel (id 0) waits for its controller's address.
  MarketCeluePanel* tag = Make<MarketCeluePanel>(0);
  EXPECT_TRUE(Page(tag)->loads.empty());
  tag->LoadAddress(L"https://www.svc.vska.test/tag");
  EXPECT_EQ(1u, Page(tag)->loads.size());

  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_JCFJ?p=0",
            Make<MarketJueceJcfjPanel>()->loaded_url());
  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_JGWJ?p=5",
            Make<MarketJueceJgwjPanel>()->loaded_url());
  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_PUBLIC_OFFERING?p=9",
            Make<MarketPublicOfferingPanel>()->loaded_url());
  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_RZRQ_INFO?p=0",
            Make<MarketRongZiRongQuanPanel>()->loaded_url());
  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_SENTIMENT?p=0",
            Make<MarketHuShenToolBlockSentimentPanel>()->loaded_url());
  // 股权质押 and 融资融券 register no command.
  EXPECT_FALSE(Make<MarketGuQuanZhiYaPanel>()->registered());
}

TEST_F(WebPagePanelTest, TheQuoteConnectionBackReloadsThePledgePageOnce) {
  MarketGuQuanZhiYaPanel* panel = Make<MarketGuQuanZhiYaPanel>();
  data_center::structs::NetStatus status;
  // Only state 0 means that the connection is back. The states 1 and 2 come first and must not
  // reload; a reload on each state would count 3.
  for (int state : {1, 2, 0}) {
    status.state = state;
    data_center::DataCenterSignals::GetInstance()->netStatus(status);
  }
  EXPECT_EQ(1, Page(panel)->reloads);
}

TEST_F(WebPagePanelTest, GetDataAnswersTheKnownSecuritiesInOneJsonString) {
  data_center::StockHqRecord q = Quote(10.5, 123456, 1296288.0, 1.2);
  q.flowValues[data_center::MFlowStatBlock::kCombinedNet] = 5000.0;
  q.flowValues[data_center::MFlowStatBlock::kCombinedShare] = 1.25;
  services_.store[{1, "600000"}] = q;
  MarketCeluePanel* panel = Make<MarketCeluePanel>(20);
  Send(panel, "user.info",
       R"({"type":"get_data","data":{"reqid":"7","callback":"app.onQuotes",)"
       R"("stock":["sh.600000","bj.430001","600000"]}})");
  ASSERT_EQ(1u, Page(panel)->scripts.size());
  // After the id, each known security adds its own text, the last price, volume, amount and the
  // two flow values, and closes with a semicolon. The change ratio of 1.2 set above is not among
  // them, and bj.430001, which has no quote, adds nothing.
  EXPECT_EQ(L"app.onQuotes(\"id=7;sh.600000,10.50,123456,1296288.00,5000.00,1.25;\");",
            Page(panel)->scripts[0]);
  // The other prefix is looked up under market -1; the bare code never.
  EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{1, "600000"}, {-1, "430001"}}),
            services_.asked);
}

TEST_F(WebPagePanelTest, PageTextsNeverBecomeScript) {
  MarketCeluePanel* panel = Make<MarketCeluePanel>(20);
  Recorder chained;
  panel->SetJsHandler(&chained);
  // The callback is written into the script outside of any quotes, so only a dotted path of names
  // may pass; "a." fails because nothing follows the dot. All five commands are user.info, which
  // the panel keeps to itself even when it refuses the content.
  const char* kBad[] = {// A callback that is no name path.
                        R"({"type":"get_data","data":{"callback":"alert(1);x","stock":[]}})",
                        R"({"type":"get_data","data":{"callback":"a.","stock":[]}})",
                        // An object where the list belongs; no callback; another type.
                        R"({"type":"get_data","data":{"callback":"cb","stock":{}}})",
                        R"({"type":"get_data","data":{"stock":[]}})",
                        R"({"type":"other","data":{"callback":"cb","stock":[]}})"};
  for (const char* text : kBad)
    Send(panel, "user.info", text);
  EXPECT_TRUE(Page(panel)->scripts.empty());
  EXPECT_TRUE(chained.names.empty());
  // A quote in the page's texts stays inside the string argument.
  Send(panel, "user.info",
       R"({"type":"get_data","data":{"callback":"cb","reqid":"\");x(\"",)"
       R"("stock":[]}})");
  ASSERT_EQ(1u, Page(panel)->scripts.size());
  // The request id comes back with both of its quotes escaped, so the call still has a single
  // string argument.
  EXPECT_EQ(L"cb(\"id=\\\");x(\\\";\");", Page(panel)->scripts[0]);
  // Other commands go on to the chained handler.
  Send(panel, "open.web", R"({"url":"https://www.svc.vska.test/a","title":"t"})");
  EXPECT_EQ(std::vector<std::string>{"open.web"}, chained.names);
}

TEST_F(WebPagePanelTest, HidingTwiceCancelsOnce) {
  MarketCeluePanel* panel = Make<MarketCeluePanel>(20);
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel;
  // The first pass registers the lists 6 and 30, the second cancels them, and the third finds
  // nothing subscribed and does nothing.
  for (WPARAM shown : {1, 0, 0}) {
    msg.wParam = shown;
    panel->OnVisibleSet(msg);
  }
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{6, 1}, {30, 1}, {6, 2}, {30, 2}}),
            services_.lists);
}

TEST_F(WebPagePanelTest, SentimentAnswersBlocksInBase64Json) {
  data_center::StockHqRecord block = Quote(1020.0, 100, 5000.0, 1.5);
  // These two counts come back as upNum and downNum, while constituentStockNum is the 20 from
  // BlockStockCount.
  block.stat.riseCount = 12;
  block.stat.fallCount = 3;
  // Blocks are kept under market 8, so blockId 800880001 is looked up as 8 and 880001. The stock
  // ids split the same way: 100600000 is 1 and 600000.
  services_.store[{8, "880001"}] = block;
  services_.store[{8, "880002"}] = Quote(0.0, 0, 0.0, 0.0);  // not traded yet
  services_.store[{1, "600000"}] = Quote(10.5, 9, 94.5, -2.25);
  auto* panel = Make<MarketHuShenToolBlockSentimentPanel>();
  Send(panel, "user.info",
       R"({"type":"get_data","data":{"reqid":"r1","callback":"yq.cb","block":[)"
       R"({"blockId":800880001,"stock":[100600000,200000001,800000002]},)"
       R"({"blockId":800880002},{"blockId":100600000}]}})");
  ASSERT_EQ(1u, Page(panel)->scripts.size());
  const std::string script = sysapi::WideToUtf8(Page(panel)->scripts[0]);
  ASSERT_EQ(0u, script.find("yq.cb(\""));
  std::string document;
  // The opening part up to the quote has 7 characters and the closing quote, bracket and semicolon
  // are 3 more, which leaves size() - 10 characters of Base64 text.
  ASSERT_TRUE(miscutil::Base64DecodeString(script.substr(7, script.size() - 10), &document));
  // The keys are in alphabetical order and the text ends in a line feed. Stocks without a quote
  // are missing from the list, and the stock id given as a block is left out. The block with a
  // last price of 0 stays in the answer with the ratio 7654321.0.
  EXPECT_EQ(
      "{\"block\":[{\"blockId\":800880001,\"chgRatio\":1.5,\"constituentStockNum\":20,"
      "\"downNum\":3,\"stock\":[{\"chgRatio\":-2.25,\"stockId\":100600000}],\"upNum\":12},"
      "{\"blockId\":800880002,\"chgRatio\":7654321.0,\"constituentStockNum\":0,\"downNum\":0,"
      "\"stock\":[],\"upNum\":0}],\"reqid\":\"r1\"}\n",
      document);
  // Only a stock: no answer at all.
  Send(panel, "user.info",
       R"({"type":"get_data","data":{"callback":"yq.cb","block":[{"blockId":100600000}]}})");
  // Still the one script of the first request: with no block left, the callback is not called with
  // an empty list either.
  EXPECT_EQ(1u, Page(panel)->scripts.size());
}

TEST_F(WebPagePanelTest, SentimentRunsNoPageTextAndPassesOnOnlyWhatItCannotRead) {
  services_.store[{8, "880001"}] = Quote(1020.0, 100, 5000.0, 1.5);
  auto* panel = Make<MarketHuShenToolBlockSentimentPanel>();
  Recorder chained;
  panel->SetJsHandler(&chained);
  const struct {
    const char* json;
    bool passed_on;
  } kCases[] = {
      // A callback that is no name path; an object where the list belongs;
      // no type: no answer, and the command ends here.
      {R"({"type":"get_data","data":{"callback":"alert(1);x","block":[{"blockId":800880001}]}})",
       false},
      {R"({"type":"get_data","data":{"callback":"cb","block":{"blockId":800880001}}})", false},
      {R"({"data":{"callback":"cb","block":[{"blockId":800880001}]}})", false},
      // A block id that is no number ends the panel's own reading.
      {R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":"x"}]}})", true},
  };
  for (const auto& c : kCases) {
    // One panel serves all cases, so the names are cleared for each, while |scripts| is left to
    // grow if any case so far had run one.
    chained.names.clear();
    Send(panel, "user.info", c.json);
    EXPECT_TRUE(Page(panel)->scripts.empty()) << c.json;
    EXPECT_EQ(c.passed_on, !chained.names.empty()) << c.json;
  }
  // The same request twice is answered twice.
  for (int i = 0; i < 2; ++i) {
    Send(
        panel, "user.info",
        R"({"type":"get_data","data":{"reqid":"9","callback":"cb","block":[{"blockId":800880001}]}})");
  }
  EXPECT_EQ(2u, Page(panel)->scripts.size());
}

TEST_F(WebPagePanelTest, SentimentSubscribesItsThreeListsWhileShown) {
  auto* panel = Make<MarketHuShenToolBlockSentimentPanel>();
  data_center::structs::NetStatus status;
  status.state = 0;
  // The panel is visible from the start, so state 0 registers the lists before any visibility
  // message has come.
  data_center::DataCenterSignals::GetInstance()->netStatus(status);
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel;
  msg.wParam = 0;
  panel->OnVisibleSet(msg);
  EXPECT_EQ(
      (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 1}, {30, 1}, {0, 2}, {2, 2}, {30, 2}}),
      services_.lists);
}

TEST_F(WebPagePanelTest, SentimentRegistersAgainOnEachNewConnectionOnlyWhileShown) {
  auto* panel = Make<MarketHuShenToolBlockSentimentPanel>();
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel;
  msg.wParam = 1;
  panel->OnVisibleSet(msg);
  data_center::structs::NetStatus status;
  const std::vector<std::pair<int32_t, int32_t>> kRegister = {{0, 1}, {2, 1}, {30, 1}};
  // Lost (1), back (0): the new connection gets the three lists again.
  for (int state : {1, 0}) {
    status.state = state;
    data_center::DataCenterSignals::GetInstance()->netStatus(status);
  }
  std::vector<std::pair<int32_t, int32_t>> expected = kRegister;
  // Two rounds are expected, one from the message and one from state 0. State 1 neither registers
  // nor cancels anything.
  expected.insert(expected.end(), kRegister.begin(), kRegister.end());
  EXPECT_EQ(expected, services_.lists);
  // Hidden: cancelled once, and a connection back registers nothing.
  panel->SetVisible(false);
  msg.wParam = 0;
  panel->OnVisibleSet(msg);
  status.state = 0;
  data_center::DataCenterSignals::GetInstance()->netStatus(status);
  expected.insert(expected.end(), {{0, 2}, {2, 2}, {30, 2}});
  EXPECT_EQ(expected, services_.lists);
  EXPECT_FALSE(panel->subscribed());
}

// A restored connection registers the lists again for a strategy page on
// screen, and nothing for a hidden one.
TEST_F(WebPagePanelTest, TheStrategyPageRegistersAgainOnAReconnectOnlyWhileShown) {
  MarketCeluePanel* panel = Make<MarketCeluePanel>(15);
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel;
  data_center::structs::NetStatus up;
  up.state = 0;
  struct Step {
    bool shown;
    std::vector<std::pair<int32_t, int32_t>> lists;
  };
  // The hidden step runs first, on a panel that has not subscribed yet; the second step then shows
  // the same panel.
  const Step kSteps[] = {{false, {}}, {true, {{6, 1}, {30, 1}}}};
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.shown);
    panel->SetVisible(step.shown);
    msg.wParam = step.shown;
    panel->OnVisibleSet(msg);
    // Drops what OnVisibleSet has just registered, so that the comparison sees only what the
    // reconnect adds.
    services_.lists.clear();
    data_center::DataCenterSignals::GetInstance()->netStatus(up);
    EXPECT_EQ(step.lists, services_.lists);
    EXPECT_EQ(step.shown, panel->subscribed());
  }
}

// The main panel's side of the report page: the chains it is asked for.
class ChainPages : public global::IPageTagHandler {
 public:
  // The interface has to be implemented in full, but only ShowCYZTDetailPanel records a call here;
  // the other methods do nothing and return false or 0 where a result is needed.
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
  void ShowCYZTDetailPanel(int chain_id) override { chains.push_back(chain_id); }
  std::vector<int> chains;
};

// The stocks a page opens: (code, source) and the indicator set.
class StockPages : public ChainPages {
 public:
  // Records the call and returns true. |opened| and |sets| grow together, so the same index in
  // both belongs to one call.
  bool ShowSingleStock(int16_t,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int source,
                       const global::ZBConfigs& indicators) override {
    opened.push_back({code, source});
    sets.push_back(indicators);
    return true;
  }
  std::vector<std::pair<std::wstring, int>> opened;
  std::vector<global::ZBConfigs> sets;
};

// "open.stock" of type "Vantor智选" opens the stock with the three
// indicators of that set on; any other type opens it as the common
// handling does.
TEST_F(WebPagePanelTest, AVantorStockOpensWithItsThreeIndicators) {
  // This test enters only the stock of the second command, the one that goes through the common
  // handling.
  data_center::MarketCodesAnswer codes;  // 600036, a Shanghai A share
  codes.market = 1;
  codes.fullFlag = 1;
  codes.codes.push_back(data_center::KeySearchStockInfo{});
  codes.codes.back().code = "600036";
  codes.codes.back().decimals = 2;
  codes.codes.back().category = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
  data_center::CPTDBMarketStore store;
  // The store pointer is shared by the process and |store| is a local, so the former pointer is
  // kept to be put back.
  data_center::IMarketStore* store_before = data_center::MarketStore();
  data_center::SetMarketStore(&store);
  StockPages pages;
  // The handler is attached to the window handle, so commands from panels in this window reach
  // |pages|.
  global::SetPageTagHandlerOfWindow(window_->GetHWND(), &pages);
  MarketCeluePanel* panel = Make<MarketCeluePanel>(33);
  Send(panel, "open.stock", R"({"setcode":"1","code":"600000","type":"Vantor智选"})");
  Send(panel, "open.stock", R"({"setcode":"1","code":"600036","type":"个股"})");
  // Handler and store are reset before the ASSERT below. A failed ASSERT returns at once and would
  // leave pointers to the locals |pages| and |store| behind.
  global::SetPageTagHandlerOfWindow(window_->GetHWND(), nullptr);
  data_center::SetMarketStore(store_before);
  ASSERT_EQ((std::vector<std::pair<std::wstring, int>>{{L"600000", 2}, {L"600036", 18}}),
            pages.opened);
  const global::ZBConfigs& set = pages.sets[0];
  EXPECT_EQ(1, set.flag);
  std::vector<std::wstring> on;
  // The set yields pairs of name and value. Only names with a true value are collected, so entries
  // that are switched off do not disturb the comparison.
  for (const auto& [name, value] : set) {
    if (value)
      on.push_back(name);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"主力控盘", L"主力控盘副", L"黄金筹码"}), on);
  // The common handling passes on an empty indicator set.
  EXPECT_TRUE(pages.sets[1].empty());
}

TEST_F(WebPagePanelTest, TheReportPageLoadsItsReportAndOpensOnlyAnIntegerChain) {
  auto* panel = Make<MarketCYJYReportPanel>();
  EXPECT_TRUE(Page(panel)->loads.empty());  // no page before a report
  panel->LoadReport(L"");
  EXPECT_TRUE(Page(panel)->loads.empty());
  panel->LoadReport(L"2003");
  // The report number is the extra parameter of PageUrlWith, which is why it follows the parameter
  // bits.
  EXPECT_EQ(L"https://page.svc.vska.test/IDR_URL_CHAIN_INDUSTRY_REPORT?p=1&REPORTID=2003",
            panel->loaded_url());
  ChainPages pages;
  // The main panel's handler is shared by the process, so it is put back at the end. The checks in
  // between are all EXPECT, so a failed one does not return before that.
  global::IPageTagHandler* before = global::MainPanelPageHandler();
  global::SetMainPanelPageHandler(&pages);
  Recorder chained;
  panel->SetJsHandler(&chained);
  // Only an object with an integer chainid opens a chain: "12" in quotes is text, 1.5 is not
  // whole, an array has no member of that name, and the last payload is not JSON at all.
  const struct {
    const char* json;
    std::vector<int> chains;
  } kCases[] = {{R"({"chainid":12})", {12}},
                {R"({"chainid":"12"})", {}},
                {R"({"chainid":1.5})", {}},
                {"[12]", {}},
                {"not json", {}}};
  for (const auto& c : kCases) {
    pages.chains.clear();
    chained.names.clear();
    Send(panel, "open.chaindetail", c.json);
    EXPECT_EQ(c.chains, pages.chains) << c.json;
    // Every payload goes on to the chained handler as well.
    EXPECT_EQ(std::vector<std::string>{"open.chaindetail"}, chained.names) << c.json;
  }
  global::SetMainPanelPageHandler(before);
}

TEST(PanelControlsTest, AnyMissingControlMakesTheSetIncomplete) {
  // One control can stand in all the places, because the test is only about null entries.
  DuiLib::CControlUI control;
  PanelControls set;
  // The generic parameter takes arrays of any length by reference, and |p| refers to the array's
  // own pointer, so the assignment lands in the set and not in a copy.
  auto fill = [&](auto& array) {
    for (auto*& p : array)
      p = &control;
  };
  fill(set.c);
  for (auto& s : set.large)
    fill(s.c);
  for (auto& s : set.small)
    fill(s.c);
  // Holds only after |c| and the nested groups in |large| and |small| are filled, since a null
  // entry anywhere makes the set incomplete.
  EXPECT_FALSE(set.IsIncomplete());
  // A single null inside a nested group is enough, so the check has to look into the groups and
  // not just at the set's own array.
  set.small[3].c[5] = nullptr;
  EXPECT_TRUE(set.IsIncomplete());
  PanelControlGroup group;
  fill(group.c);
  EXPECT_FALSE(group.IsIncomplete());
  group.c[13] = nullptr;
  EXPECT_TRUE(group.IsIncomplete());
}

}  // namespace
}  // namespace decision

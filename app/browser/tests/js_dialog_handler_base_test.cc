// The common receiver of page commands: securities by category with the
// page's stock list, PDFs and pop-ups (UTF-8 addresses, web addresses
// only), the system browser, the expired token, logged texts without their
// secrets, and the main panel it addresses.
#include "app/browser/js_dialog_handler_base.h"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/browser/common_pop_web_frm_registry.h"
#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/client_log_mgr.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "base/not_available.h"
#include "datacenter/market_store_iface.h"
#include "platform/sysapi/encoding.h"

namespace {

// Security types by code: 6xxxxx and 000001 on Shenzhen are stocks, 000001
// on Shanghai and 399001 indices, 880xxx blocks, anything else a fund.
class TypeStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    // A prefix or the market decides, so the same digits give different types: 000001 is 1 on
    // market 1 and 7 on market 0, 600000 on market 1 is 2, and 510050 falls through to 40. The
    // other fields of info stay untouched.
    if (code.rfind("880", 0) == 0)
      info->securityType = 22;
    else if ((market == 1 && code == "000001") || code == "399001")
      info->securityType = 1;
    else if (code[0] == '6' || (market == 0 && code.rfind("00", 0) == 0))
      info->securityType = market == 1 ? 2 : 7;
    else
      info->securityType = 40;
    return true;
  }
  bool GetMarketStatus(int16_t,
                       const std::string&,
                       data_center::MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t, const std::string&, data_center::StockHqRecord*) const override {
    return false;
  }
};

// Carries the page's list behind the base pointer that the panel takes; a dynamic_cast to it tells
// such an entry from the keyboard wizard's kind.
struct ListEntry : SingleDetailPanelEnterInfo {
  SingleDetailPanelListEnter list;
};

// Writes an opening as one line of text, so a test compares the whole call at once; arguments left
// out of the text are not checked. Entry infos are kept apart in entries.
class Pages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int entry,
                       int,
                       int kind,
                       const global::ZBConfigs&) override {
    calls.push_back(L"stock " + std::to_wstring(market) + L" " + code + L" entry " +
                    std::to_wstring(entry) + L" kind " + std::to_wstring(kind));
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring& name,
                      int entry,
                      int,
                      int kind,
                      const global::ZBConfigs&) override {
    calls.push_back(L"block " + code + L" [" + name + L"] kind " + std::to_wstring(kind));
    return true;
  }
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int kind,
                      const global::ZBConfigs&) override {
    calls.push_back(L"index " + std::to_wstring(market) + L" " + code + L" kind " +
                    std::to_wstring(kind));
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> e) override {
    entries.push_back(e);
    // The id is the count after the push plus 100: the first entry gets 101, which comes back as
    // "entry 101" in ShowSingleStock.
    return static_cast<int>(entries.size()) + 100;
  }
  bool ShowWebTagPanel(global::MainWeblayoutType main,
                       global::WebLayoutType web,
                       const std::wstring& title,
                       const std::wstring& url) override {
    calls.push_back(L"tag " + std::to_wstring(main) + L"/" + std::to_wstring(web) + L" " + title +
                    L" " + url);
    return true;
  }
  CommonPopWebFrmRegistry* GetCommonPopWebFrmRegistry(int flag) override {
    // The request itself is recorded, so a refused address can be seen by its absence from calls.
    calls.push_back(L"registry " + std::to_wstring(flag));
    return &registry;
  }

  std::vector<std::wstring> calls;
  std::vector<std::shared_ptr<SingleDetailPanelEnterInfo>> entries;
  CommonPopWebFrmRegistry registry{nullptr};
};

// The handler reaches the market data, the main panel, the entry maker and the browser through
// process-wide settings. SetUp points them at members of the fixture, Send delivers a page
// command, and the tests read pages_, opened_ and the log file. TearDown has to undo the settings,
// or they would point into a destroyed fixture.
class JsDialogHandlerBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_center::SetMarketStore(&store_);
    global::SetMainPanelPageHandler(&pages_);
    CJsDialogHandlerBase::SetListEntryMaker([](const SingleDetailPanelListEnter& e) {
      auto entry = std::make_shared<ListEntry>();
      entry->list = e;
      return entry;
    });
    CJsDialogHandlerBase::SetBrowserOpener([this](const std::vector<std::string>& argv) {
      opened_.push_back(argv);
      return true;
    });
    // The former sink is kept because TearDown restores it and does not reset it to null.
    previous_sink_ =
        fw::SetNotAvailableSink([this](const std::wstring& n) { notices_.push_back(n); });
    dir_ =
        std::filesystem::temp_directory_path() / ("js_dialog_handler_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    log_mgr_ = fw::log::ClientLogMgr::Create({"info"});
    log_mgr_->Init((dir_ / "client.log").wstring(), 1 << 20, 1);
  }
  void TearDown() override {
    // The logger is shared by the process, so this test's file appender is detached before its
    // directory is removed and the next test adds its own.
    log4cplus::Logger::getInstance("client").removeAllAppenders();
    log_mgr_.reset();
    // With an error code a failed removal does not throw out of TearDown and skip the resets
    // below.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    fw::SetNotAvailableSink(previous_sink_);
    CJsDialogHandlerBase::SetBrowserOpener(nullptr);
    CJsDialogHandlerBase::SetListEntryMaker(nullptr);
    global::SetMainPanelPageHandler(nullptr);
    data_center::SetMarketStore(nullptr);
  }
  void Send(const std::string& name, const std::string& json) {
    base_.OnjsCallback(cefrel::JsonInfo{name, "1", json}, nullptr);
  }
  // The log's lines so far.
  std::vector<std::wstring> Lines() const {
    // Lines may still wait in the log's buffers; without the flush the file could be read too
    // early.
    fw::log::FlushLogFiles();
    std::ifstream in(dir_ / "client.log");
    std::vector<std::wstring> lines;
    std::string line;
    while (std::getline(in, line))
      lines.push_back(sysapi::Utf8ToWide(line));
    return lines;
  }
  bool Logged(const std::wstring& fragment) const {
    // A part of a line is enough, so the text a log line starts with does not matter. The file is
    // read again on each call.
    for (const std::wstring& line : Lines()) {
      if (line.find(fragment) != std::wstring::npos)
        return true;
    }
    return false;
  }

  TypeStore store_;
  Pages pages_;
  CJsDialogHandlerBase base_;
  std::vector<std::vector<std::string>> opened_;
  std::vector<std::wstring> notices_;
  std::filesystem::path dir_;
  std::unique_ptr<fw::log::ClientLogMgr> log_mgr_;
  fw::NotAvailableSink previous_sink_;
};

TEST_F(JsDialogHandlerBaseTest, OpenStockByCategoryWithThePagesList) {
  // list_size has a third value: -2 marks input refused before an entry was made. The fund
  // differs: its entry is registered, but nothing opens, so it has -1 together with a null call.
  // In the mixed list three of the five entries stay, and the position is that of the last,
  // SH.600000 at index 2, not that of the earlier sh.600000.
  struct Case {
    const char* label;
    const char* json;
    const wchar_t* call;  // nullptr: nothing opens
    int list_size;        // -1: the keyboard wizard's kind of entry
    int position;
  };
  const Case cases[] = {
      {"a Shanghai stock with a two-entry list",
       R"({"setcode":"1","code":"600000","type":"0","stockList":"SH.600000,SZ.000001"})",
       L"stock 1 600000 entry 101 kind 18", 2, 0},
      {"a Shenzhen stock, no list", R"({"setcode":"0","code":"000001","type":"0"})",
       L"stock 0 000001 entry 101 kind 18", -1, 0},
      {"lower-case prefix, dropped entries, the later position",
       R"({"setcode":"1","code":"600000","type":1,)"
       R"("stockList":"BJ.430047,sh.600000,600036,SS.600036,SH.600000"})",
       L"stock 1 600000 entry 101 kind 18", 3, 2},
      {"an empty list", R"({"setcode":"1","code":"600000","type":"0","stockList":""})",
       L"stock 1 600000 entry 101 kind 18", -1, 0},
      {"an index", R"({"setcode":"1","code":"000001","type":"0"})", L"index 1 000001 kind 18", -1,
       0},
      {"a block, its name left empty", R"({"setcode":"1","code":"880301","type":"0"})",
       L"block 880301 [] kind 18", -1, 0},
      {"a fund opens nothing", R"({"setcode":"1","code":"510050","type":"0"})", nullptr, -1, 0},
      {"the code as a number", R"({"setcode":"1","code":600000,"type":"0"})", nullptr, -2, 0},
      {"no type", R"({"setcode":"1","code":"600000"})", nullptr, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    pages_.calls.clear();
    // Emptying the entries also restarts the ids, which is why the expected calls can say 101 in
    // each case.
    pages_.entries.clear();
    Send("open.stock", c.json);
    if (!c.call) {
      EXPECT_TRUE(pages_.calls.empty());
    } else {
      ASSERT_EQ(1u, pages_.calls.size());
      EXPECT_EQ(c.call, pages_.calls[0]);
    }
    if (c.list_size == -2) {
      EXPECT_TRUE(pages_.entries.empty());
      continue;
    }
    ASSERT_EQ(1u, pages_.entries.size());
    if (c.list_size < 0) {
      EXPECT_EQ(1, pages_.entries[0]->kind);  // SingleDetailPanelJPJLEnter
    } else {
      auto* list = dynamic_cast<ListEntry*>(pages_.entries[0].get());
      // A null here would mean the entry was made as the wizard's kind and the list was lost.
      ASSERT_NE(nullptr, list);
      EXPECT_EQ(static_cast<size_t>(c.list_size), list->list.list.size());
      EXPECT_EQ(c.position, list->list.index);
    }
  }
  EXPECT_TRUE(Logged(L"[CJsDialogHandlerBase] OnjsCallback ShowSingleStock[101]..."));
  // Without a main panel nothing opens.
  global::SetMainPanelPageHandler(nullptr);
  pages_.calls.clear();
  Send("open.stock", R"({"setcode":"1","code":"600000","type":"0"})");
  EXPECT_TRUE(pages_.calls.empty());
}

TEST_F(JsDialogHandlerBaseTest, AddressesAreUtf8AndOnlyWebAddressesOpen) {
  Send("open.pdf", R"({"url":"https://svc.test/研报?名称=浦发","title":"年度报告"})");
  Send("open.pdf", R"({"url":"file:///etc/passwd","title":"x"})");
  Send("open.pdf", R"({"url":"https://svc.test/a"})");  // no title
  Send("popup.webwnd", R"({"url":"https://svc.test/弹窗","title":"资讯","type":2})");
  Send("popup.webwnd", R"({"url":"https://svc.test/b","title":"T","type":"2"})");
  Send("popup.webwnd", R"j({"url":"javascript:alert(1)","title":"T"})j");
  // Six commands give three calls: the PDF becomes a tag of the main panel and the two web pop-ups
  // ask for the registry, while the file address, the missing title and the javascript address
  // leave none.
  EXPECT_EQ((std::vector<std::wstring>{L"tag 101/7 年度报告 https://svc.test/研报?名称=浦发",
                                       L"registry 0", L"registry 0"}),
            pages_.calls);
  EXPECT_TRUE(Logged(L"open.pdf refused address[file:///etc/passwd]"));
  EXPECT_TRUE(Logged(L"popup.webwnd refused address[javascript:alert(1)]"));
  // The registry is asked for the two web addresses, by their types (a
  // type given as text is no type: 0).
  EXPECT_TRUE(Logged(L"[CommonPopWebFrmRegistry] OpenPopWeb title[资讯], type[2]"));
  EXPECT_TRUE(Logged(L"[CommonPopWebFrmRegistry] OpenPopWeb title[T], type[0]"));
  EXPECT_TRUE(notices_.empty());

  Send("open_browser", R"({"url":"https://svc.test/浏览器?token=abc"})");
  Send("open_browser", R"({"url":"file:///etc/passwd"})");
  Send("open_browser", R"({"url":"ftp://svc.test/x"})");
  Send("open_browser", R"({"url":)");  // silent
  // Of the four commands the https one alone reaches the opener; file, ftp and broken JSON do not.
  ASSERT_EQ(1u, opened_.size());
  // The address is one argument of its own, with its non-ASCII text and its query unchanged.
  EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://svc.test/浏览器?token=abc"}),
            opened_[0]);
  EXPECT_TRUE(Logged(L"OpenInBrowser | refused address[file:///etc/passwd]"));
  // The browser got the token, but no log line may show it: abc is looked for in the whole log.
  for (const std::wstring& line : Lines())
    EXPECT_EQ(std::wstring::npos, line.find(L"abc")) << line;
}

TEST_F(JsDialogHandlerBaseTest, TokenExpiredNeedsJsonAndOthersOnlyLog) {
  int expired = 0;
  struct Counter : sigslot::has_slots<sigslot::multi_threaded_local> {
    int* n;
    void On() { ++*n; }
  } counter;
  counter.n = &expired;
  data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(&counter, &Counter::On);
  Send("tokenExpired", "");
  Send("tokenExpired", "not json");
  // Empty text and text that is no JSON do not pass; an empty object does, since no member is
  // needed.
  EXPECT_FALSE(Logged(L"DataWapi::TokenExpiredEmit"));
  Send("tokenExpired", "{}");
  EXPECT_TRUE(Logged(L"DataWapi::TokenExpiredEmit | token expired."));
  data_wapi_signal::GetCommonSignals().sigTokenExpired.disconnect(&counter);

  Send("userbase.info", "not json");
  // This command is logged even though its text does not parse, unlike the three sent next, which
  // must leave the line count as it is.
  EXPECT_TRUE(Logged(L"[CJsDialogHandlerBase][OnjsCallback]handle JSONCMD_TYPE_USER_BASE_INFO"));
  const size_t lines = Lines().size();
  Send("user.info", "not json");
  Send("click.id", "not json");
  Send("cmd_setopenid", "{}");
  EXPECT_EQ(lines, Lines().size());
  EXPECT_TRUE(pages_.calls.empty());
  // A page's broken parameter text is a warning, its secrets masked.
  Send("open.stock", R"({"url":"https://svc.test/p?token=abc",)");
  EXPECT_TRUE(Logged(L"[CJsDialogHandlerBase][OnjsCallback]unparsable json!"));
  for (const std::wstring& line : Lines())
    EXPECT_EQ(std::wstring::npos, line.find(L"abc")) << line;
  // A member of the wrong kind where text is read is caught and logged.
  Send("open.stock", R"({"setcode":{"x":1},"code":"600000","type":"0"})");
  EXPECT_TRUE(Logged(L"[CJsDialogHandlerBase][OnjsCallback]parse json crashed!"));
}

TEST_F(JsDialogHandlerBaseTest, AnOwnerWindowAddressesItsOwnMainPanel) {
  Pages other;
  // The handle is just the key for the lookup of a handler; no window is created for it.
  HWND window = reinterpret_cast<HWND>(0x1234);
  CJsDialogHandlerBase framed(window);
  framed.OnjsCallback({"open.pdf", "", R"({"url":"https://svc.test/a","title":"A"})"}, nullptr);
  // A handler with an owner window does not fall back to the main panel of the process: pages_ is
  // registered there and still gets nothing.
  EXPECT_TRUE(other.calls.empty());  // no panel registered for the window
  EXPECT_TRUE(pages_.calls.empty());
  global::SetPageTagHandlerOfWindow(window, &other);
  framed.OnjsCallback({"open.pdf", "", R"({"url":"https://svc.test/a","title":"A"})"}, nullptr);
  EXPECT_EQ(1u, other.calls.size());
  EXPECT_TRUE(pages_.calls.empty());
  // The registration would outlast this test, while other is a local; it has to be taken back
  // before other goes.
  global::SetPageTagHandlerOfWindow(window, nullptr);
  EXPECT_EQ(nullptr, global::PageTagHandlerOfWindow(window));
}

// The names run from 0 to 19. Just outside, at 20 and -1, the result is an empty string and not
// null, which EXPECT_STREQ tells apart.
TEST(JsonCmdNamesTest, TheTableNamesTwentyCommands) {
  EXPECT_STREQ("click.id", mainpanel::GetJsonCmdName(mainpanel::JSONCMD_TYPE_CLICKID));
  EXPECT_STREQ("open.stock", mainpanel::GetJsonCmdName(mainpanel::JSONCMD_TYPE_OPENSTOCK));
  EXPECT_STREQ("tokenExpired", mainpanel::GetJsonCmdName(mainpanel::JSONCMD_TYPE_TOKEN_EXPIRED));
  EXPECT_STREQ("open.chaindetail", mainpanel::GetJsonCmdName(19));
  EXPECT_STREQ("", mainpanel::GetJsonCmdName(20));
  EXPECT_STREQ("", mainpanel::GetJsonCmdName(-1));
}

}  // namespace

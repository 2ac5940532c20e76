/*
 * Feeds page commands, each a name, a callback id and JSON text, to the command handler and checks
 * where they come out: as calls recorded by fake actions, as statements given to an SQL runner, or
 * as scripts in a fake page. Posted tasks wait in a queue until a test runs them, which makes the
 * order of events visible. The later tests run the reply script in node, which must be installed,
 * and send commands through the common receiver while a real log file is written.
 */
#include "app/main/panel/page_commands.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <stdio.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <log4cplus/logger.h>
#include <unistd.h>

#include <filesystem>

#include "app/main/panel/web_rules.h"
#include "base/client_log_mgr.h"
#include "base/log_backend.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/webview/web_page.h"

namespace mainpanel {
namespace {

const std::vector<std::wstring> kDomains = ParseServiceDomains(L"svc.example");
const std::wstring kOnDomain = L"https://svc.example/page";

// Records what the handler asks for; posted tasks run when RunPosted says.
class RecordingActions : public IPageCommandActions {
 public:
  // Flattens a request into one string, so a test compares the whole call at once. An empty
  // address leaves a trailing space, as in "tag 0 活动 ".
  bool ShowWebTagPanel(uint16_t type,
                       const std::wstring& title,
                       const std::wstring& url,
                       bool with_pump) override {
    calls.push_back(L"tag " + std::to_wstring(type) + L" " + title + L" " + url +
                    (with_pump ? L" pump" : L""));
    return true;
  }
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override {
    calls.push_back(L"pop " + title + L" " + url);
  }
  void PostTask(std::function<void()> task) override { posted.push_back(std::move(task)); }
  // Behaves like a modal window: during_login acts while it is open, and tasks posted meanwhile
  // run before it returns. A second login request that was not ignored would therefore show up as
  // a second "login".
  void RunLoginWindow() override {
    calls.push_back(L"login");
    if (during_login)
      during_login();
    RunPosted();
  }
  void OpenOnlineService() override { calls.push_back(L"online"); }
  bool OpenBrowser(const std::wstring& url) override {
    calls.push_back(L"browser " + url);
    return true;
  }

  void RunPosted() {
    while (!posted.empty()) {
      // The task leaves the queue before it runs, because a login task enters RunPosted again;
      // still at the front, it would be picked up a second time.
      auto task = std::move(posted.front());
      posted.pop_front();
      task();
    }
  }

  std::vector<std::wstring> calls;
  std::deque<std::function<void()>> posted;
  std::function<void()> during_login;
};

class PageCommandsTest : public ::testing::Test {
 protected:
  // handler_ keeps working with actions_, which is declared earlier and so is built before it and
  // destroyed after it. The runner touches sql_calls_ and sql_answer_ when a command arrives, by
  // which time both exist.
  PageCommandsTest() : handler_(&actions_, kDomains) {
    handler_.SetSqlRunner([this](const char* db, const char* sql) {
      sql_calls_.push_back(std::string(db) + "|" + sql);
      return sql_answer_;
    });
  }
  void Send(const std::string& name,
            const std::string& json,
            const std::wstring& url = kOnDomain,
            const std::string& callback = "cb1") {
    // The message takes the callback id before the JSON, the reverse of this helper's own
    // parameters.
    handler_.OnjsCallback({name, callback, json}, &page_, url);
  }

  RecordingActions actions_;
  PageCommandHandler handler_;
  webview::FakeWebPage page_;
  std::vector<std::string> sql_calls_;
  SqliteResult sql_answer_;
};

// open_browser opens http and https addresses in the browser, nothing else.
TEST_F(PageCommandsTest, OpenBrowserTable) {
  struct Case {
    const char* label;
    const char* json;
    const wchar_t* call;  // nullptr: nothing happens.
  };
  // An address followed by a space and an option is refused as a whole, not cut at the space.
  const Case cases[] = {
      {"https", R"({"url":"https://a.cn/帮助"})", L"browser https://a.cn/帮助"},
      {"http", R"({"url":"http://a.cn/p?x=1"})", L"browser http://a.cn/p?x=1"},
      {"file address", R"({"url":"file:///etc/passwd"})", nullptr},
      {"script address", R"j({"url":"javascript:alert(1)"})j", nullptr},
      {"a command line", R"({"url":"https://a.cn/ --new-window"})", nullptr},
      {"url not a text", R"({"url":7})", nullptr},
      {"not an object", R"(["https://a.cn/"])", nullptr},
      {"unparsable", R"({"url":)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    actions_.calls.clear();
    // The sending page lies outside kDomains, which shows that this command does not depend on the
    // sender's address.
    Send("open_browser", c.json, L"https://other.example/page");
    if (c.call) {
      // Stops the test here when nothing was recorded, since reading calls[0] of an empty vector
      // is undefined.
      ASSERT_EQ(actions_.calls.size(), 1u);
      EXPECT_EQ(actions_.calls[0], c.call);
    } else {
      EXPECT_TRUE(actions_.calls.empty());
    }
  }
}

TEST_F(PageCommandsTest, OpenWebTable) {
  struct Case {
    const char* label;
    const char* json;
    const wchar_t* call;  // nullptr: nothing happens.
  };
  // The number after "tag" is the web tag type: a promotion opens type 0 under its own fixed title
  // and without the pump, popuptype 0 opens type 8 with it. A promotion without data still opens,
  // with an empty address.
  const Case cases[] = {
      {"promotion without data", R"({"type":"promotion"})", L"tag 0 活动 "},
      {"promotion address is UTF-8", R"({"type":"promotion","data":{"url":"https://a.cn/活动"}})",
       L"tag 0 活动 https://a.cn/活动"},
      {"promotion to a script address", R"j({"type":"promotion","data":{"url":"javascript:x()"}})j",
       nullptr},
      {"popuptype 0 is a web tag", R"({"url":"https://a.cn/p","title":"标题","popuptype":0})",
       L"tag 8 标题 https://a.cn/p pump"},
      {"popuptype 1 is the pop-up window", R"({"url":"http://a.cn/q","title":"T","popuptype":1})",
       L"pop T http://a.cn/q"},
      {"popuptype 2 does nothing", R"({"url":"https://a.cn/p","title":"T","popuptype":2})",
       nullptr},
      {"file address refused", R"({"url":"file:///etc/passwd","title":"T","popuptype":0})",
       nullptr},
      {"no title", R"({"url":"https://a.cn/p","popuptype":0})", nullptr},
      {"unparsable", R"({"url":)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    actions_.calls.clear();
    Send("open.web", c.json);
    if (c.call) {
      ASSERT_EQ(actions_.calls.size(), 1u);
      EXPECT_EQ(actions_.calls[0], c.call);
    } else {
      EXPECT_TRUE(actions_.calls.empty());
    }
  }
}

TEST_F(PageCommandsTest, DbOperationRepliesOnlyToServicePages) {
  sql_answer_.ok = true;
  // Each of these four sends breaks one condition: empty database name, no statement, a page off
  // the domain list, no page address. The runner must not be reached, and the page gets no reply,
  // not even an error.
  Send("db.operation", R"({"dbname":"","dboperation":"select 1"})");
  Send("db.operation", R"({"dbname":"d"})");
  Send("db.operation", R"({"dbname":"d","dboperation":"select 1"})", L"https://evil.example/");
  Send("db.operation", R"({"dbname":"d","dboperation":"select 1"})", L"");
  EXPECT_TRUE(sql_calls_.empty());
  EXPECT_TRUE(page_.scripts.empty());

  Send("db.operation", R"({"dbname":"d","dboperation":"select 1"})");
  ASSERT_EQ(sql_calls_, std::vector<std::string>{"d|select 1"});
  ASSERT_EQ(page_.scripts.size(), 1u);
  // In this raw literal the backslashes are real characters: the reply travels as a single-quoted
  // JavaScript string with its JSON quotes escaped, so the callback receives text, not an object.
  EXPECT_EQ(page_.scripts[0],
            LR"(nativeCallback('cb1', 0, '{\"errcode\":0,\"errmsg\":\"\",\"ret\":0}');)");
}

TEST_F(PageCommandsTest, ReplyKeepsDataAndFailure) {
  SqliteResult ok;
  ok.ok = true;
  // Indexing a null Json::Value creates the array and the object on the way. The reply then
  // carries the "data" key at its top level, beside errcode, errmsg and ret.
  ok.data["data"][0]["id"] = 7;
  EXPECT_EQ(DbOperationReply(ok), R"({"data":[{"id":7}],"errcode":0,"errmsg":"","ret":0})");
  SqliteResult failed;
  failed.code = 19;
  failed.message = "UNIQUE constraint failed:\nt.name";
  // The \n in this raw literal is a two-character JSON escape, while the message above holds a
  // real line break. The database code 19 passes through unchanged and ret becomes -1.
  EXPECT_EQ(DbOperationReply(failed),
            R"({"errcode":19,"errmsg":"UNIQUE constraint failed:\nt.name","ret":-1})");
}

// The script must stay one statement whatever the page and the database
// put into it: node runs it and reports the two strings the callback got.
TEST_F(PageCommandsTest, ReplyScriptIsValidJavaScript) {
  // The bytes E2 80 A8 and E2 80 A9 are the Unicode line and paragraph separators, which older
  // JavaScript treats as line ends inside a string. The spaces after them also end the hex
  // escapes; "\xA9e" would be read as one longer escape.
  const std::string hostile[] = {
      "it's \"quoted\" \\ back",
      "</script><script>alert(1)</script>",
      "line\nbreak\rreturn\x01 sep\xE2\x80\xA8 and \xE2\x80\xA9 end",
      "');alert(1);//",
      "中文",
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    // The same text serves as callback id and as reply, so both quoted arguments are tested.
    const std::string script = NativeCallbackScript(text, text);
    // An HTML parser ends a script element at "</script" even inside a string literal, so the pair
    // must not appear.
    EXPECT_EQ(script.find("</"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);
    const std::string program = "let got;function nativeCallback(a,b,c){got=[a,b,c];}" + script +
                                "process.stdout.write(JSON.stringify(got));";
    std::string path = (std::filesystem::temp_directory_path() / "vska-js-XXXXXX").string();
    // mkstemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fwrite(program.data(), 1, program.size(), f);
    // Closing flushes the buffered program to disk before node reads it, and also closes fd, which
    // the stream took over.
    fclose(f);
    const std::string cmd = std::string("timeout 20 node ") + path;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    // The exit status is nonzero if node rejects the script or the timeout ends it. A failed
    // expectation does not leave the test, so the file is still removed.
    EXPECT_EQ(pclose(p), 0);
    remove(path.c_str());
    Json::Value got;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    ASSERT_TRUE(r->parse(out.data(), out.data() + out.size(), &got, nullptr)) << out;
    EXPECT_EQ(got[0].asString(), text);
    EXPECT_EQ(got[1].asInt(), 0);
    EXPECT_EQ(got[2].asString(), text);
  }
}

TEST_F(PageCommandsTest, SecondLoginFrameWhileOpenIsIgnored) {
  // Sends a second request from inside the open window; the test expects one "login" although the
  // window runs posted tasks before it closes.
  actions_.during_login = [this] { Send("open.loginframe", "{}"); };
  Send("open.loginframe", "{}");
  EXPECT_TRUE(actions_.calls.empty());  // Opens from the posted task only.
  actions_.RunPosted();
  EXPECT_EQ(actions_.calls, std::vector<std::wstring>{L"login"});
  EXPECT_FALSE(handler_.login_window_open());
  actions_.during_login = nullptr;
  // Once the window has closed, a new request must open it again, bringing the count to 2.
  Send("open.loginframe", "{}");
  actions_.RunPosted();
  EXPECT_EQ(actions_.calls.size(), 2u);
}

TEST_F(PageCommandsTest, ClickIdOpensOnlineServiceOnly) {
  Send("click.id", R"({"type":"onlineservice"})");
  Send("click.id", R"({"type":"other"})");
  Send("click.id", R"(not json)");
  // The same payload under another command name must not open the service.
  Send("user.info", R"({"type":"onlineservice"})");
  EXPECT_EQ(actions_.calls, std::vector<std::wstring>{L"online"});
}

// The common receiver: the main panel's own commands go to its handler,
// the others to the common base; no logged line holds a token the page's
// text carries.
TEST_F(PageCommandsTest, TheCommonReceiverRoutesAndTheLogKeepsNoToken) {
  // The process id in the name keeps test runs going on at the same time out of each other's log.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("page_commands_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto log = fw::log::ClientLogMgr::Create({"info"});
  log->Init((dir / "client.log").wstring(), 1 << 20, 1);
  std::vector<std::vector<std::string>> opened;
  // The opener is static and captures a local by reference, so it has to be reset before this test
  // ends.
  CJsDialogHandlerBase::SetBrowserOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  });
  MainPageCommandReceiver receiver(&handler_);
  receiver.Dispatch(
      {"open.web", "1", R"({"url":"https://a.cn/p?token=SECRET-1","title":"T","popuptype":0})"},
      &page_, kOnDomain);
  // Through the receiver this command goes to the common base, so it lands in opened and not in
  // actions_.calls, although the handler also answers it when called directly.
  receiver.Dispatch({"open_browser", "2", R"({"url":"https://a.cn/b?token=SECRET-2"})"}, nullptr,
                    L"");
  // The JSON is cut short, so a token has to be kept out of the log even when the text cannot be
  // parsed.
  receiver.Dispatch({"open.web", "3", R"({"url":"https://a.cn/p?token=SECRET-3",)"}, nullptr, L"");
  CJsDialogHandlerBase::SetBrowserOpener(nullptr);
  EXPECT_EQ(actions_.calls,
            std::vector<std::wstring>{L"tag 8 T https://a.cn/p?token=SECRET-1 pump"});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), "https://a.cn/b?token=SECRET-2");
  // Flushing brings the lines to disk before the file is read; dropping the appenders then
  // detaches the process-wide logger from a file that is about to be deleted.
  fw::log::FlushLogFiles();
  log4cplus::Logger::getInstance("client").removeAllAppenders();
  std::string text;
  ASSERT_TRUE(sysapi::ReadFileToString((dir / "client.log").string(), &text));
  // Proves that commands were logged at all; an empty log would pass the next check without
  // meaning anything.
  EXPECT_NE(text.find("cmdline:open.web"), std::string::npos) << text;
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

// The command numbers name the commands the pages send.
TEST(JsonCmdNamesTest, NumbersNameTheirCommands) {
  struct Row {
    int type;
    const char* name;
  };
  const Row kRows[] = {{JSONCMD_TYPE_CLICKID, "click.id"},
                       {JSONCMD_TYPE_WEB_USER_LOGIN, "web_user_login"},
                       {JSONCMD_TYPE_OPEN_WEB, "open.web"},
                       {JSONCMD_TYPE_DB_OPERATION, "db.operation"},
                       {JSONCMD_TYPE_OPEN_LOGINFRAME, "open.loginframe"},
                       {JSONCMD_TYPE_USER_BASE_INFO, "userbase.info"},
                       {JSONCMD_TYPE_OPEN_CHAIN_DETAIL, "open.chaindetail"},
                       {-1, ""},
                       {JSONCMD_TYPE_COUNT, ""}};
  // Numbers just outside the range, -1 and JSONCMD_TYPE_COUNT, must give an empty string and not
  // null, which EXPECT_STREQ tells apart.
  for (const Row& r : kRows)
    EXPECT_STREQ(GetJsonCmdName(r.type), r.name) << r.type;
}

}  // namespace
}  // namespace mainpanel

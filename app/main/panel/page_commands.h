// The main panel's handler of the commands hosted pages send through the
// page bridge: "open.web" (a campaign page, a page as a web tag or in the
// pop-up web window), "open_browser" (an address in the default browser),
// "db.operation" (the page SQL bridge), "open.loginframe" (the login
// window) and "click.id" (the online-service window). Every other command
// is left to the panel that hosts the page.
//
// Outside input is held to these rules: "open.web" and "open_browser" open
// http and https addresses only (a campaign page without an address opens empty); only
// pages on the service domains may use "db.operation"; the reply script
// carries the callback id and the reply as JavaScript string literals, so
// no text of the page or of the database can end the literal or the
// script element around it.
//
// Threads: UI thread only. The login window opens from a posted task, so
// its modal loop does not run inside the page bridge's callback.
#ifndef APP_MAIN_PANEL_PAGE_COMMANDS_H_
#define APP_MAIN_PANEL_PAGE_COMMANDS_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main/services/sqlite_operator.h"

namespace webview {
class IWebPage;
}

namespace mainpanel {

// The page command numbers and their names (JsonCmdNames, by number).
enum JsonCmdType : int {
  JSONCMD_TYPE_CLICKID = 0,
  JSONCMD_TYPE_USERINFO = 1,
  JSONCMD_TYPE_OPEN_ZX_INFO_LIST = 2,
  JSONCMD_TYPE_WEB_USER_LOGIN = 3,
  JSONCMD_TYPE_CMD_SETOPENID = 4,
  JSONCMD_TYPE_REGISTER = 5,
  JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT = 6,
  JSONCMD_TYPE_OPEN_WEB = 7,
  JSONCMD_TYPE_OPENSTOCK = 8,
  JSONCMD_TYPE_DB_OPERATION = 9,
  JSONCMD_TYPE_OPEN_LOGINFRAME = 10,
  JSONCMD_TYPE_VKGO_NOTIFY_UNREAD_MSG_COUNT = 11,
  JSONCMD_TYPE_OPEN_PDF = 12,
  JSONCMD_TYPE_USER_BASE_INFO = 13,
  JSONCMD_TYPE_POPUP_WEBWND = 14,
  JSONCMD_TYPE_OPEN_BROWSER = 15,
  JSONCMD_TYPE_LOGIN_OUT = 16,
  JSONCMD_TYPE_GET_CAPTCHA_VERIFY_PARAM = 17,
  JSONCMD_TYPE_TOKEN_EXPIRED = 18,
  JSONCMD_TYPE_OPEN_CHAIN_DETAIL = 19,
  JSONCMD_TYPE_COUNT = 20,
};
extern const char* const JsonCmdNames[JSONCMD_TYPE_COUNT];
// The name of command |type|; "" outside the table.
const char* GetJsonCmdName(int type);

// One page command: name, callback id and JSON text, all UTF-8.
struct PageCommand {
  std::string name;
  std::string callback_id;
  std::string json;
};

// What the handler asks of the main panel.
class IPageCommandActions {
 public:
  virtual ~IPageCommandActions() = default;
  // A web tag of |web_type|; |with_pump| passes the main panel's notify pump.
  virtual bool ShowWebTagPanel(uint16_t web_type,
                               const std::wstring& title,
                               const std::wstring& url,
                               bool with_pump) = 0;
  // Posts message 1130 to the main window, then shows the pop-up web window.
  virtual void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) = 0;
  // Runs |task| later on the UI thread.
  virtual void PostTask(std::function<void()> task) = 0;
  // Runs the login window modally (800 x 572, centred, titled by
  // "IDR_TEXT_TITLE_LOGIN"); returns when it closes.
  virtual void RunLoginWindow() = 0;
  virtual void OpenOnlineService() = 0;
  // Opens |url| (http or https, checked) in the default browser; false
  // when it was not started.
  virtual bool OpenBrowser(const std::wstring& url);
};

// |text| as a single-quoted JavaScript string literal: backslash, both
// quotes, line breaks, U+2028/U+2029, other control characters and "</"
// are escaped.
std::string JsStringLiteral(std::string_view utf8);

// The reply of "db.operation": the data value with "ret" (0 or -1),
// "errcode" and "errmsg", written compactly with its members in name order,
// without line breaks.
std::string DbOperationReply(const SqliteResult& result);

// The script that hands |reply| to the page's callback |callback_id|.
std::string NativeCallbackScript(std::string_view callback_id, std::string_view reply);

using SqlRunner = std::function<SqliteResult(const char* db_name, const char* statement)>;

class PageCommandHandler {
 public:
  // |actions| is not owned and outlives the handler; |domains| are the
  // service domains.
  PageCommandHandler(IPageCommandActions* actions, std::vector<std::wstring> domains);
  // Tests replace the SQL bridge.
  void SetSqlRunner(SqlRunner runner) { sql_ = std::move(runner); }

  // |page| (may be null) sent |command|; |page_url| is the address it shows.
  void OnjsCallback(const PageCommand& command,
                    webview::IWebPage* page,
                    const std::wstring& page_url);

  bool login_window_open() const { return login_open_; }

 private:
  void OpenWeb(const PageCommand& command);
  void OpenBrowser(const PageCommand& command);
  void DbOperation(const PageCommand& command, webview::IWebPage* page, const std::wstring& url);
  void OpenLoginFrame();
  void ClickId(const PageCommand& command);

  IPageCommandActions* actions_;  // not owned
  std::vector<std::wstring> domains_;
  SqlRunner sql_;
  bool login_open_ = false;
  // Posted tasks hold it weakly: none runs after the handler is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_PAGE_COMMANDS_H_

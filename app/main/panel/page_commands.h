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

#include "app/browser/js_dialog_handler_base.h"
#include "app/main/services/sqlite_operator.h"
#include "app/panels/web/page_command.h"

namespace webview {
class IWebPage;
}

namespace mainpanel {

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

// Who serves the page commands the pages leave to the common handling
// while a main panel exists: the main panel. The shared page-command handler
// finds it behind the main panel's page handler
// (global::MainPanelPageHandler), so it needs no main panel of its own.
class IPageCommandSink {
 public:
  // |page| (may be null) showing |page_url| sent |command|.
  virtual void OnPageCommand(const PageCommand& command,
                             webview::IWebPage* page,
                             const std::wstring& page_url) = 0;

 protected:
  ~IPageCommandSink() = default;
};

// The program's common receiver of page commands: the main panel's own
// commands ("open.web", "db.operation", "open.loginframe", "click.id") go to
// its handler, every other command to the common base
// (CJsDialogHandlerBase: securities, PDFs, pop-ups, the browser, the
// expired token). The main panel's controller owns one and makes it the
// process-wide receiver the web panels pass their commands to.
class MainPageCommandReceiver : public CJsDialogHandlerBase {
 public:
  // |handler| is not owned and outlives the receiver (null: the main
  // panel's commands are dropped).
  explicit MainPageCommandReceiver(PageCommandHandler* handler) : handler_(handler) {}

  // A command of the page in |owner| (the page's address decides what
  // "db.operation" may do).
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  // A command of |page| (may be null) showing |page_url|.
  void Dispatch(const PageCommand& command, webview::IWebPage* page, const std::wstring& page_url);

  // True for the commands the main panel's handler answers.
  static bool IsMainPanelCommand(const std::string& name);

 private:
  PageCommandHandler* handler_;  // not owned
};

// A web panel's receiver: hands every command it gets to the common
// receiver of the moment (a log line when there is none), so the order in
// which panels and the main panel are made does not matter.
class CommonReceiverForwarder : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_PAGE_COMMANDS_H_

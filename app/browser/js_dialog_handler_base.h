// The JSON command bridge: the table of the 20 page command names and the
// common receiver CJsDialogHandlerBase. Frames and panels that show pages
// derive from it, register under the names they serve
// (CCefWebUI::AddJsCallbackHandler), answer their own commands and pass
// the rest on to the base, which does what is the same everywhere:
//
// - "open.stock": the security's detail page (single stock, index or
//   block) in the main panel, with the page's stock list for stepping;
// - "open.pdf": the address as a web tag (kind 101, value 7);
// - "popup.webwnd": the address in a common web pop-up;
// - "open_browser": the address in the system's browser;
// - "tokenExpired": the web-API client's expired-sign-in notice (only for a
//   JSON parameter text; an empty one changes nothing);
// - "userbase.info" is logged; "user.info" and "click.id" do nothing.
//
// Outside input is held to these rules: addresses are UTF-8 (as the whole
// command is); only http and https addresses are opened, in a tag, a
// pop-up or the browser (anything else is refused with a log line); a
// parameter text that is no JSON is a warning; every logged text has its
// secret values masked.
//
// Threads: UI thread only. Ownership: the receiver is not owned by the
// controls it registers with and removes itself before it goes.
#ifndef APP_BROWSER_JS_DIALOG_HANDLER_BASE_H_
#define APP_BROWSER_JS_DIALOG_HANDLER_BASE_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/cef_web_ui.h"
#include "platform/winc/types.h"

struct SingleDetailPanelEnterInfo;
struct SingleDetailPanelListEnter;

namespace global {
class IPageTagHandler;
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

}  // namespace mainpanel

class CJsDialogHandlerBase : public cefrel::IOnjsDialogHandler {
 public:
  // Makes the detail container's list entry (a list the detail page steps
  // through) from a page's stock list; the program binds it.
  using ListEntryMaker =
      std::function<std::shared_ptr<SingleDetailPanelEnterInfo>(const SingleDetailPanelListEnter&)>;
  // Starts the system's browser with an argument vector (the default: a
  // detached "xdg-open"); only addresses the browser rule allows get there.
  using BrowserOpener = std::function<bool(const std::vector<std::string>& argv)>;

  // |owner_window| picks the main panel the commands address: 0 the
  // process-wide one, else the one registered for that window.
  explicit CJsDialogHandlerBase(HWND owner_window = nullptr) : owner_window_(owner_window) {}
  ~CJsDialogHandlerBase() override = default;

  // cefrel::IOnjsDialogHandler
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;

  static void SetListEntryMaker(ListEntryMaker maker);
  // Tests replace the system's browser.
  static void SetBrowserOpener(BrowserOpener opener);

  HWND owner_window() const { return owner_window_; }

 private:
  global::IPageTagHandler* MainPanel() const;
  void OpenStock(const std::string& json);
  void OpenPdf(const std::string& json);
  void PopupWebWindow(const std::string& json);
  void OpenBrowser(const std::string& json);
  void TokenExpired(const std::string& json);

  HWND owner_window_ = nullptr;
};

#endif  // APP_BROWSER_JS_DIALOG_HANDLER_BASE_H_

// PopWebFrame: the program's general web pop-up. A resizable top-level
// window with its own taskbar button, a title bar drawn by its layout
// ("global_web_pop_frame.xml": title label, minimise, maximise, restore and
// close buttons) and one web view ("cefWeb", a CCefWebUI with its
// loading, failed and off-line layers). Owners show pages in it with ShowWebPopWindow; closing it
// (the close button or Escape) loads the blank page and hides it, ready for the next page, which is
// then reached by script instead of a fresh load.
//
// It follows its owner window: it minimises with the owner and comes back
// with it, and it reloads a shown page when the quote connection comes back.
// Without a page engine the web view says so and shows the address (its
// token hidden) instead of looking like a page that is still loading.
//
// Threads: UI thread only (both signals are emitted there). Ownership: the
// creator owns the frame (the main panel keeps one for the program's life);
// the window is created once in the constructor and goes with the frame.
#ifndef APP_BROWSER_POP_WEB_FRAME_H_
#define APP_BROWSER_POP_WEB_FRAME_H_

#include <functional>
#include <memory>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

// |text| as the body of a JavaScript template string: back-slashes,
// back-quotes and dollar signs escaped, so that nothing in it runs.
std::wstring TemplateStringBody(const std::wstring& text);

class PopWebFrame : public duilib_base::FrameBase,
                    public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // A page command of the shown page: its name and its JSON argument.
  using CommandHandler = std::function<void(const std::wstring& name, const std::string& json)>;

  static constexpr const wchar_t* kLayout = L"global_web_pop_frame.xml";
  // What the web view shows before the address while no page engine exists.
  static constexpr const wchar_t* kNoEngineText = L"网页引擎不可用，未能显示：";
  // The page commands the frame registers with its web view.
  static constexpr const wchar_t* kCommands[] = {L"click.id", L"open.pdf", L"open_browser",
                                                 L"open.stock", L"tokenExpired"};

  // Creates the (hidden) window owned by |parent| and connects the owner's
  // show-state and the quote connection's status.
  explicit PopWebFrame(HWND parent);
  ~PopWebFrame() override;

  // Shows |url| under |title| (either may be empty: an empty title keeps
  // the last one, an empty URL only shows the window with its page). The
  // first URL is loaded; later ones are navigated to by script, with the
  // service domain filled in. Only http and https addresses and the blank
  // page are shown; any other is refused (logged) and nothing changes.
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url);
  // Loads the blank page, hides the window and forgets the minimised and
  // maximised marks.
  void ClosePopup();

  // Where the page commands go after the frame's own step (null: dropped).
  void SetCommandHandler(CommandHandler handler) { command_handler_ = std::move(handler); }
  // From the page engine: "open.pdf" and "open.stock" first minimise the
  // pop-up (the main window opens their page).
  void OnjsCallback(const std::wstring& name, const std::string& json);

  // The owner's show state (MainFrameStateSignal) and the quote connection.
  void OnOwnerShowState(int state, HWND hwnd);
  void OnNetStatus(const data_center::structs::NetStatus& status);

  // The web view's page (null until the first page is loaded).
  webview::IWebPage* page() const { return web_view_ ? web_view_->page() : nullptr; }
  CCefWebUI* web_view() const { return web_view_; }
  bool has_web_view() const { return web_view_ != nullptr; }
  bool loaded_once() const { return loaded_once_; }
  bool maximised() const { return maximised_; }
  bool minimised_by_user() const { return minimised_by_user_; }
  bool minimised_with_owner() const { return minimised_with_owner_; }
  HWND owner() const { return owner_; }

  // The system-command hook: a restore while not maximised runs the page's
  // "restorePopup()" before the window is restored.
  void restorePopup(WPARAM command);

  // Escape: both key messages are consumed; the key release closes.
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("pop_web_frame"); }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT OnSysCommand(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  // Says in the web view what is loaded (or that nothing can be shown).
  void ShowAddress(const std::wstring& url);
  void ShowButtons(bool restore);

  HWND owner_ = nullptr;           // not owned
  CCefWebUI* web_view_ = nullptr;  // owned by the control tree
  // The page commands reach the frame through it.
  cefrel::JsCallbackFunction receiver_{[this](const cefrel::JsonInfo& c, CCefWebUI*) {
    OnjsCallback(std::wstring(c.name.begin(), c.name.end()), c.json);
  }};
  std::wstring url_;  // the last address loaded
  bool minimised_with_owner_ = false;
  bool maximised_ = false;
  bool minimised_by_user_ = false;
  bool loaded_once_ = false;
  CommandHandler command_handler_;
};

// Shows |url| under |title| in the main panel's web pop-up; false (logged,
// the address redacted) while there is no main panel or it has none.
bool ShowInMainPopWeb(const std::wstring& title, const std::wstring& url);

#endif  // APP_BROWSER_POP_WEB_FRAME_H_

// CCefWebUI: the kit control that shows one embedded browser page in a
// window of the program (layouts write it as <CefWeb name="..."/>). It is a
// tab layout whose items are the page's placeholder (item 0, over which the
// page lies) and three layers built from layout files: loading, load
// failed and no network connection. The failed and off-line layers reload
// the page with their "retry_load" button.
//
// Hosts load an address (the service domain goes in place of
// "#DOMAINNAME#"), reload, run script, register receivers of the page's
// commands by name, and set receivers of pop-up requests, titles,
// addresses, keys and the token text (the frame handler). The control owns
// its browser client (CBrowserClient, browser_client.h), which turns the
// page engine's events into page states through the relay window.
//
// Without a page engine (webview::HasPageEngine) nothing renders: the
// control shows its placeholder, whose text the host sets (SetText).
//
// Threads: UI thread only. Ownership: the control tree owns the control;
// receivers and the frame handler are not owned and must be removed (or
// outlive the control).
#ifndef PLATFORM_WEBVIEW_CEF_WEB_UI_H_
#define PLATFORM_WEBVIEW_CEF_WEB_UI_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/duikit/tab_layout_ui.h"
#include "platform/webview/browser_client.h"
#include "platform/webview/page_bridge.h"
#include "platform/webview/relay_window.h"
#include "platform/webview/web_page.h"

class CCefWebUI;

// The host of a web view: what a page's getToken receives. Pop-up frames
// and feature panels implement it.
class ICefFrameHandler {
 public:
  virtual ~ICefFrameHandler() = default;
  // Replaces |json| with the client-information JSON of the signed-in user.
  virtual void GetClientInfoJson(std::string& json) = 0;
};

namespace cefrel {

// One page command: name, second field and parameter text, all UTF-8.
using JsonInfo = webview::JsCommand;

class IOnjsDialogHandler {
 public:
  virtual ~IOnjsDialogHandler() = default;
  virtual void OnjsCallback(const JsonInfo& info, CCefWebUI* owner) = 0;
};

class IOnBeforePopup {
 public:
  virtual ~IOnBeforePopup() = default;
  // True lets the engine open its own pop-up window.
  virtual bool OnBeforePopup(const std::wstring& url, CCefWebUI* owner) = 0;
};

// The title receiver; the address receiver has the same shape.
class IOnTitleChangeHandler {
 public:
  virtual ~IOnTitleChangeHandler() = default;
  virtual bool OnTitleChange(const std::wstring* text, CCefWebUI* owner) = 0;
};

class IPreKeyEventHandler {
 public:
  virtual ~IPreKeyEventHandler() = default;
  // May set |info|'s handled flag.
  virtual void OnPreKeyEvent(PreKeyEventInfo* info, CCefWebUI* owner) = 0;
};

// A command receiver over a function, for hosts that keep one as a member.
class JsCallbackFunction : public IOnjsDialogHandler {
 public:
  using Fn = std::function<void(const JsonInfo& info, CCefWebUI* owner)>;
  explicit JsCallbackFunction(Fn fn) : fn_(std::move(fn)) {}
  void OnjsCallback(const JsonInfo& info, CCefWebUI* owner) override {
    if (fn_)
      fn_(info, owner);
  }

 private:
  Fn fn_;
};

}  // namespace cefrel

class CCefWebUI : public DuiLib::CTabLayoutUI {
 public:
  // Host load callbacks: (page URL, state, user value).
  using LoadCallback = void (*)(const std::wstring& url, WebPageState* state, void* user);

  static constexpr const wchar_t* kDefaultLoadingPage = L"control_layout/web_loading.xml";
  static constexpr const wchar_t* kDefaultLoadFailedPage = L"control_layout/web_load_error.xml";
  static constexpr const wchar_t* kDefaultOffNetPage = L"control_layout/web_off_net.xml";
  static constexpr uint32_t kDefaultBackground = 0xff090910;

  CCefWebUI();
  ~CCefWebUI() override;
  CCefWebUI(const CCefWebUI&) = delete;
  CCefWebUI& operator=(const CCefWebUI&) = delete;

  // The control factory's creator (the class is registered as "CCefWebUI").
  static DuiLib::CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR name) override;
  void DoInit() override;
  void SetPos(RECT rc, bool need_invalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetAttribute(LPCTSTR name, LPCTSTR value) override;
  // The placeholder's text (what shows without a page engine).
  void SetText(LPCTSTR text) override;
  DuiLib::CDuiString GetText() const override;

  void LoadUrl(const std::wstring& url);
  void Reload();
  void ExecuteJavaScript(const std::string& utf8_script);
  bool AddJsCallbackHandler(const std::string& name, cefrel::IOnjsDialogHandler* receiver);
  bool RemoveJsCallbackHandler(cefrel::IOnjsDialogHandler* receiver);
  // Calls the receivers of the command's name in registration order (a
  // copy of the list: receivers added or removed meanwhile change nothing),
  // then frees the command.
  void DispatchJsCommand(cefrel::JsonInfo* command);

  void SetPopupHandler(cefrel::IOnBeforePopup* handler) { popup_ = handler; }
  void SetTitleChangeHandler(cefrel::IOnTitleChangeHandler* handler) { title_ = handler; }
  void SetAddressChangeHandler(cefrel::IOnTitleChangeHandler* handler) { address_ = handler; }
  void SetPreKeyEventHandler(cefrel::IPreKeyEventHandler* handler) { keys_ = handler; }
  void SetFrameHandler(ICefFrameHandler* handler) { frame_ = handler; }
  void SetLoadStartCallback(LoadCallback fn, void* user) { load_start_ = {fn, user}; }
  void SetLoadEndCallback(LoadCallback fn, void* user) { load_end_ = {fn, user}; }
  void SetLoadErrorCallback(LoadCallback fn, void* user) { load_error_ = {fn, user}; }
  void SetSetWebFocus(bool on) { set_web_focus_ = on; }
  CBrowserClient* GetBrowserClient() const { return client_.get(); }
  // The developer tools of the page (F12, when the setting allows it).
  void ShowDevTools();
  // Whether F12 opens the developer tools (a setting; off by default).
  static void SetDevToolsByF12(bool on);
  static bool DevToolsByF12();

  // The work functions the relay window runs.
  void OnBrowserCreated(WebPageState* state);
  void OnBrowserLoadEnd(WebPageState* state);
  void OnBrowserLoadError(WebPageState* state);

  void SetPageState(const WebPageState* state);
  void SetPageStateShown(bool created, bool visible);
  void ShowBrowserWindow(bool show);
  void CreateBrowser(const std::wstring& url);
  bool OnRetryClick(void* param);
  bool OnSetWebFocus(void* param);

  // ---- For the relay window, hosts and tests ----
  cefrel::IOnBeforePopup* popup_handler() const { return popup_; }
  cefrel::IOnTitleChangeHandler* title_handler() const { return title_; }
  cefrel::IOnTitleChangeHandler* address_handler() const { return address_; }
  cefrel::IPreKeyEventHandler* pre_key_handler() const { return keys_; }
  ICefFrameHandler* frame_handler() const { return frame_; }
  // The browser's page control (null until the control is initialised; it
  // becomes the client's browser at the first load).
  webview::IWebPage* page() const { return page_.get(); }
  int32_t page_state() const { return page_state_; }
  bool browser_created() const { return created_; }
  bool initialised() const { return initialised_; }
  const std::wstring& web_url() const { return web_url_; }
  uint32_t background_color() const { return background_; }
  bool set_web_focus() const { return set_web_focus_; }
  // The layer shown: the placeholder or one of the three layers (null when
  // that layer does not exist).
  DuiLib::CControlUI* placeholder() const { return placeholder_; }
  DuiLib::CControlUI* loading_layer() const { return loading_; }
  DuiLib::CControlUI* failed_layer() const { return failed_; }
  DuiLib::CControlUI* offnet_layer() const { return offnet_; }
  size_t receiver_count(const std::string& name) const;

 private:
  enum class Layer { kLoading, kFailed, kOffNet };
  struct Callback {
    LoadCallback fn = nullptr;
    void* user = nullptr;
  };
  void LoadFilledUrl(const std::wstring& url);
  void MakePage();
  DuiLib::CControlUI* BuildLayer(const std::wstring& layout);
  void RebuildPage(Layer layer);
  void BindRetry(DuiLib::CControlUI* layer);
  HWND HostWindow() const;
  bool CountsVisible() const;
  bool HasMainBrowser() const;

  DuiLib::CControlUI* placeholder_ = nullptr;  // owned by the tab layout
  DuiLib::CControlUI* loading_ = nullptr;
  DuiLib::CControlUI* failed_ = nullptr;
  DuiLib::CControlUI* offnet_ = nullptr;
  std::wstring loading_page_ = kDefaultLoadingPage;
  std::wstring failed_page_ = kDefaultLoadFailedPage;
  std::wstring offnet_page_ = kDefaultOffNetPage;
  std::wstring web_url_;
  std::unique_ptr<CBrowserClient> client_;
  std::unique_ptr<webview::IWebPage> page_;
  int32_t page_state_ = kPageLoading;
  bool created_ = false;
  bool browser_shown_ = false;
  std::unordered_map<std::string, std::vector<cefrel::IOnjsDialogHandler*>> registry_;
  std::vector<std::string> names_;  // the registry's names in registration order
  cefrel::IOnBeforePopup* popup_ = nullptr;
  cefrel::IOnTitleChangeHandler* title_ = nullptr;
  cefrel::IOnTitleChangeHandler* address_ = nullptr;
  cefrel::IPreKeyEventHandler* keys_ = nullptr;
  ICefFrameHandler* frame_ = nullptr;
  Callback load_start_;
  Callback load_end_;
  Callback load_error_;
  uint32_t background_ = kDefaultBackground;
  bool set_web_focus_ = false;
  bool initialised_ = false;
  // The placeholder's text and attributes until it exists.
  std::wstring text_;
  std::vector<std::pair<std::wstring, std::wstring>> placeholder_attributes_;
  // Receivers and callbacks may destroy the control: they hold it weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

#endif  // PLATFORM_WEBVIEW_CEF_WEB_UI_H_

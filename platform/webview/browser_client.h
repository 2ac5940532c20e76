// CBrowserClient: the page engine's client of one web view control
// (CCefWebUI). It decides what the page may do (pop-ups, focus, keys,
// dialogs), turns the engine's load events into page states of its control
// and answers the token requests of the page's frames. Whatever touches the
// control or a host object goes through the relay window's procedure
// (relay_window.h, messages 6024 to 6031), called directly: the engine
// raises its events on the UI thread.
//
// Rules for what the page sends: a command text (a prompt whose default
// text begins "vk://[") is taken only from frames whose origin the program
// loaded itself (page_bridge.h); a frame gets the token only when the
// program's token rule allows its address (TokenFrameAllowed, web_page.h).
// Refused requests get nothing (the token answer is empty) and a log line
// without the address's query.
//
// Threads: UI thread only. Ownership: the control owns its client; the
// owner and the work functions are cleared before the control goes.
#ifndef PLATFORM_WEBVIEW_BROWSER_CLIENT_H_
#define PLATFORM_WEBVIEW_BROWSER_CLIENT_H_

#include <cstdint>
#include <string>

#include "platform/webview/relay_window.h"
#include "platform/webview/web_page.h"

class CCefWebUI;

class CBrowserClient : public webview::IWebPageClient {
 public:
  CBrowserClient() = default;
  CBrowserClient(const CBrowserClient&) = delete;
  CBrowserClient& operator=(const CBrowserClient&) = delete;

  // Set by the control at its initialisation.
  void SetOwner(CCefWebUI* owner,
                HWND host,
                WebPageWork after_created,
                WebPageWork load_end,
                WebPageWork load_error);
  // The control goes: late events reach nobody.
  void ClearOwner();
  // Pop-up frames let a navigation take the focus.
  void SetAllowNavigationFocus(bool allow) { allow_navigation_focus_ = allow; }
  bool allow_navigation_focus() const { return allow_navigation_focus_; }

  // Closes the main browser (the page leaves its window first).
  void CloseAllBrowsers(bool force);

  // The first page created with this client; null before and after it closed.
  webview::IWebPage* main_browser() const { return main_; }
  int32_t main_browser_id() const { return main_id_; }
  CCefWebUI* owner() const { return owner_; }
  HWND host_window() const { return host_; }

  // webview::IWebPageClient
  void OnAfterCreated(webview::IWebPage* page) override;
  void OnBeforeClose(webview::IWebPage* page) override;
  bool OnBeforePopup(webview::IWebPage* page, const std::string& target_url) override;
  void OnAddressChange(webview::IWebPage* page, const std::string& url) override;
  void OnTitleChange(webview::IWebPage* page, const std::string& title) override;
  void OnLoadEnd(webview::IWebPage* page, const std::string& url, int http_status) override;
  void OnLoadError(webview::IWebPage* page,
                   int error_code,
                   const std::string& error_text,
                   const std::string& failed_url) override;
  bool OnPreKeyEvent(webview::IWebPage* page, const webview::WebKeyEvent& event) override;
  bool OnSetFocus(webview::IWebPage* page, webview::FocusSource source) override;
  std::string OnTokenRequest(webview::IWebPage* page, const std::string& frame_url) override;
  bool OnJsDialog(webview::IWebPage* page,
                  const std::string& default_text,
                  const std::string& frame_url) override;

 private:
  bool IsMain(const webview::IWebPage* page) const { return page && page == main_; }
  WebPageState State(int32_t state, bool visible) const;

  webview::IWebPage* main_ = nullptr;  // not owned
  int32_t main_id_ = 0;
  CCefWebUI* owner_ = nullptr;  // not owned
  HWND host_ = nullptr;
  WebPageWork after_created_;
  WebPageWork load_end_;
  WebPageWork load_error_;
  bool allow_navigation_focus_ = false;
};

#endif  // PLATFORM_WEBVIEW_BROWSER_CLIENT_H_

#include "platform/webview/browser_client.h"

#include <cwctype>
#include <memory>

#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

int32_t NextBrowserId() {
  static int32_t id = 0;
  return ++id;
}

LRESULT Relay(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ClientTempWindowProc(ClientTempWindow(), msg, wparam, lparam);
}

bool StartsWithCommandPrefix(const std::string& text) {
  constexpr char kPrefix[] = "vk://[";
  if (text.size() < sizeof(kPrefix) - 1)
    return false;
  for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i])
      return false;
  }
  return true;
}

// The character a virtual key gives on a US layout: letters and digits are
// their own code.
int32_t VirtualKeyToChar(int32_t key) {
  return key;
}

}  // namespace

void CBrowserClient::SetOwner(CCefWebUI* owner,
                              HWND host,
                              WebPageWork after_created,
                              WebPageWork load_end,
                              WebPageWork load_error) {
  owner_ = owner;
  host_ = host;
  after_created_ = std::move(after_created);
  load_end_ = std::move(load_end);
  load_error_ = std::move(load_error);
}

void CBrowserClient::ClearOwner() {
  owner_ = nullptr;
  after_created_ = nullptr;
  load_end_ = nullptr;
  load_error_ = nullptr;
}

WebPageState CBrowserClient::State(int32_t state, bool visible) const {
  WebPageState s;
  s.owner = owner_;
  s.created = 1;
  s.visible = visible ? 1 : 0;
  s.state = state;
  return s;
}

void CBrowserClient::CloseAllBrowsers(bool force) {
  (void)force;  // the page engine closes at once
  if (!main_)
    return;
  webview::IWebPage* page = main_;
  page->Place(host_, RECT{}, false);
  page->Close();
  main_ = nullptr;
}

void CBrowserClient::OnAfterCreated(webview::IWebPage* page) {
  if (!main_) {
    main_ = page;
    main_id_ = NextBrowserId();
  }
  WebPageState state = State(kPageLoading, false);
  Relay(kTempMsgRunCallback, reinterpret_cast<WPARAM>(&after_created_),
        reinterpret_cast<LPARAM>(&state));
}

void CBrowserClient::OnBeforeClose(webview::IWebPage* page) {
  if (IsMain(page))
    main_ = nullptr;
}

bool CBrowserClient::OnBeforePopup(webview::IWebPage* page, const std::string& target_url) {
  if (!IsMain(page) || !ClientTempWindow())
    return false;
  CommandPromptResult record;
  record.owner = owner_;
  const std::wstring url = sysapi::Utf8ToWide(target_url);
  Relay(kTempMsgBeforePopup, reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&url));
  return record.result == 0;
}

void CBrowserClient::OnAddressChange(webview::IWebPage* page, const std::string& url) {
  if (!IsMain(page) || !ClientTempWindow())
    return;
  CommandPromptResult record;
  record.owner = owner_;
  const std::wstring text = sysapi::Utf8ToWide(url);
  Relay(kTempMsgAddressChange, reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&text));
}

void CBrowserClient::OnTitleChange(webview::IWebPage* page, const std::string& title) {
  if (!IsMain(page) || title.empty())
    return;
  // A title that is an address is not the page's own.
  if (title.compare(0, 4, "http") == 0 || title.compare(0, 3, "www") == 0)
    return;
  if (!ClientTempWindow())
    return;
  CommandPromptResult record;
  record.owner = owner_;
  const std::wstring text = sysapi::Utf8ToWide(title);
  Relay(kTempMsgTitleChange, reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&text));
}

void CBrowserClient::OnLoadEnd(webview::IWebPage* page, const std::string& url, int http_status) {
  if (!IsMain(page))
    return;
  // The engine's own error page keeps the failed layer.
  if (url == webview::kEngineErrorPageUrl)
    return;
  WebPageState state = State(kPageBrowser, true);
  state.http_status = http_status;
  state.url = sysapi::Utf8ToWide(url);
  Relay(kTempMsgLoadEnd, reinterpret_cast<WPARAM>(&load_end_), reinterpret_cast<LPARAM>(&state));
}

void CBrowserClient::OnLoadError(webview::IWebPage* page,
                                 int error_code,
                                 const std::string&,
                                 const std::string&) {
  // An aborted load (a new navigation, a stop) is no failure.
  if (error_code == webview::kErrAborted || !IsMain(page))
    return;
  WebPageState state = State(webview::InternetConnected() ? kPageLoadFailed : kPageOffNet, false);
  state.error_code = error_code;
  state.url = sysapi::Utf8ToWide(page->MainFrameUrl());
  Relay(kTempMsgLoadError, reinterpret_cast<WPARAM>(&load_error_),
        reinterpret_cast<LPARAM>(&state));
}

bool CBrowserClient::OnPreKeyEvent(webview::IWebPage* page, const webview::WebKeyEvent& event) {
  if (!IsMain(page) || event.focus_on_editable_field)
    return false;
  const int mods = event.modifiers & ~webview::kEventFlagCapsLock;
  // Control shortcuts stay the page's (copy, select all ...), but for Tab.
  if (mods == webview::kEventFlagControl && event.key_code != VK_TAB)
    return false;
  // Paging and the arrows scroll the page.
  if (event.key_code >= VK_PRIOR && event.key_code <= VK_DOWN)
    return false;
  PreKeyEventInfo info;
  info.key_code = event.key_code;
  info.editable = 0;
  info.handled = 0;
  if (event.type == webview::KeyEventType::kChar) {
    info.message = WM_CHAR;
    int32_t c = VirtualKeyToChar(event.key_code);
    const bool caps = (event.modifiers & webview::kEventFlagCapsLock) != 0;
    const bool shift = (event.modifiers & webview::kEventFlagShift) != 0;
    if (caps == shift)
      c = static_cast<int32_t>(std::towlower(static_cast<wint_t>(c)));
    info.character = c;
  } else {
    info.message = event.type == webview::KeyEventType::kKeyUp ? WM_KEYUP : WM_KEYDOWN;
    info.character = event.key_code;
  }
  if (event.native_message != 0)
    info.message = event.native_message;
  Relay(kTempMsgPreKeyEvent, reinterpret_cast<WPARAM>(owner_), reinterpret_cast<LPARAM>(&info));
  return info.handled != 0;
}

bool CBrowserClient::OnSetFocus(webview::IWebPage* page, webview::FocusSource source) {
  (void)page;
  if (source != webview::FocusSource::kNavigation || allow_navigation_focus_)
    return false;
  if (host_ && ::IsWindow(host_)) {
    ::SetFocus(host_);
    ::SendMessageW(host_, kHostMsgFocusKept, 0, 0);
  }
  return true;
}

std::string CBrowserClient::OnTokenRequest(webview::IWebPage*, const std::string& frame_url) {
  std::string token;
  ICefFrameHandler* frame = owner_ ? owner_->frame_handler() : nullptr;
  if (!frame)
    return token;
  if (!webview::TokenFrameAllowed(frame_url)) {
    webview::Log(webview::LogLevel::kWarning, "[CBrowserClient] getToken refused for the frame " +
                                                  webview::UrlForLog(frame_url) +
                                                  ": not on a service domain");
    return token;
  }
  frame->GetClientInfoJson(token);
  return token;
}

bool CBrowserClient::OnJsDialog(webview::IWebPage* page,
                                const std::string& default_text,
                                const std::string& frame_url) {
  if (!IsMain(page) || !StartsWithCommandPrefix(default_text))
    return false;
  auto command = std::make_unique<cefrel::JsonInfo>();
  if (!webview::SplitCommandUrl(default_text, command.get()))
    return false;
  if (!webview::PageOriginAllowed(frame_url)) {
    webview::Log(webview::LogLevel::kWarning,
                 "[CBrowserClient] page command [" + command->name + "] refused: the frame " +
                     webview::UrlForLog(frame_url) + " is not one the program loaded");
    return true;
  }
  if (!ClientTempWindow())
    return false;
  Relay(kTempMsgJsCommand, reinterpret_cast<WPARAM>(owner_),
        reinterpret_cast<LPARAM>(command.release()));
  return true;
}

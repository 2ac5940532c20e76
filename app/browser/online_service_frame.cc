/*
 * Runs the customer-service chat window around one embedded web view. CreateFrame builds the
 * window and hooks the view, and Open shows it and loads the address that InitChatWeb stored. A
 * matching "user.info" call from the page starts a repeating timer on the view; OnChatTimer keeps
 * flashing the window until it is active, then stops the timer and posts a message to the owner.
 * Closing hides the window, so the web view and its page live on until the frame is destroyed.
 */
#include "app/browser/online_service_frame.h"

#include <json/json.h>

#include <memory>

#include "app/browser/internal/web_frame_util.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"

// Makes no window yet; that waits for CreateFrame, so m_hWnd and chat_web_ may still be null in
// the other methods.
OnlineServiceFrame::OnlineServiceFrame(HWND owner) : CJsDialogHandlerBase(owner), owner_(owner) {}

// The view was given raw pointers to this object as script, popup and frame handler and as timer
// delegate. They are taken back here, while the base class that holds the control tree still
// exists.
OnlineServiceFrame::~OnlineServiceFrame() {
  if (chat_web_) {
    if (handlerRegistered)
      chat_web_->RemoveJsCallbackHandler(this);
    chat_web_->SetPopupHandler(nullptr);
    chat_web_->SetFrameHandler(nullptr);
    chat_web_->OnNotify -= DuiLib::MakeDelegate(this, &OnlineServiceFrame::OnChatTimer);
  }
}

// Safe to repeat: with a window present it returns true at once, which lets Open call it each
// time.
bool OnlineServiceFrame::CreateFrame() {
  if (m_hWnd)
    return true;
  if (!Create(nullptr, L"在线客服", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW))
    return false;
  // The creation style includes a sizing border and a maximise button. Removing both leaves a
  // window of fixed size that can still be minimised.
  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME | WS_MAXIMIZEBOX));
  SetIcon(118);
  InitChatWeb();
  ::ShowWindow(m_hWnd, SW_HIDE);
  return true;
}

// Must follow window creation, because the view is looked up in the loaded layout. GetInterface
// yields the view only if the control really is one; otherwise chat_web_ stays null and the window
// works without a page.
void OnlineServiceFrame::InitChatWeb() {
  DuiLib::CControlUI* c = m_pm.FindControl(L"chat_web");
  chat_web_ = c ? static_cast<CCefWebUI*>(c->GetInterface(L"CCefWebUI")) : nullptr;
  if (!chat_web_)
    return;
  chat_web_->OnNotify += DuiLib::MakeDelegate(this, &OnlineServiceFrame::OnChatTimer);
  chat_web_->SetPopupHandler(this);
  handlerRegistered = chat_web_->AddJsCallbackHandler("user.info", this);
  if (!handlerRegistered)
    fw::log::LogError(L"[OnlineServiceFrame] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败");
  handlerRegistered = chat_web_->AddJsCallbackHandler("open_browser", this);
  if (!handlerRegistered)
    fw::log::LogError(L"[OnlineServiceFrame] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败");
  handlerRegistered = chat_web_->AddJsCallbackHandler("tokenExpired", this);
  if (!handlerRegistered)
    fw::log::LogError(L"[OnlineServiceFrame] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败");
  chat_web_->SetFrameHandler(this);
  // Only stored here; Open does the loading, so a window made in advance doesn't fetch the page.
  pageUrl = browser_frames::TokenUrl(L"IDR_URL_ONLINE_SERVICE");
}

bool OnlineServiceFrame::IsForeground() const {
  return m_hWnd && ::GetForegroundWindow() == m_hWnd;
}

// Creates the window if needed, shows it and loads the chat page anew on each call, even if the
// window was already in front.
void OnlineServiceFrame::Open() {
  if (!CreateFrame())
    return;
  CenterWindow();
  if (::GetForegroundWindow() != m_hWnd) {
    // Centred on the work area of the main window's monitor, in front.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = ::MonitorFromWindow(owner_ ? owner_ : m_hWnd, MONITOR_DEFAULTTONEAREST);
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    // Centres by half the spare space, starting from the monitor's own origin: a window 800 wide
    // on a 1920-wide work area starting at -1920 gets x = -1920 + 560 = -1360. Going topmost and
    // straight back lifts it over other windows without pinning it there. If the monitor query
    // fails, the position from CenterWindow stands.
    if (monitor && ::GetMonitorInfoW(monitor, &info)) {
      const RECT& work = info.rcWork;
      const int x = work.left + ((work.right - work.left) - (rc.right - rc.left)) / 2;
      const int y = work.top + ((work.bottom - work.top) - (rc.bottom - rc.top)) / 2;
      ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
      ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE);
    }
    ::SetForegroundWindow(m_hWnd);
  } else {
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  }
  if (chat_web_ && !pageUrl.empty()) {
    // The address is checked before every load; a refused one is logged in redacted form, and the
    // window stays open with whatever it showed.
    if (browser_frames::IsLoadableUrl(pageUrl))
      chat_web_->LoadUrl(miscutil::AppendDateParam(pageUrl));
    else
      fw::log::LogWarning(L"[OnlineServiceFrame] refused address[%s].",
                          mainpanel::RedactForLog(pageUrl).c_str());
  }
  RECT shown{};
  ::GetWindowRect(m_hWnd, &shown);
  // Scripted runs photograph the window where this line puts it.
  fw::log::LogInfoForce(L"[OnlineServiceFrame] shown, screen rect[%d,%d,%d,%d]", shown.left,
                        shown.top, shown.right, shown.bottom);
}

// Handles "user.info" itself and leaves other names to the base class. A "user.info" call that
// isn't the agent notice is dropped without a log line.
void OnlineServiceFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name != "user.info") {
    CJsDialogHandlerBase::OnjsCallback(info, owner);
    return;
  }
  try {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(info.json.data(), info.json.data() + info.json.size(), &root, nullptr) ||
        !root.isObject() || !root.isMember("type") || !root.isMember("msg"))
      return;
    const Json::Value& type = root["type"];
    const Json::Value& msg = root["msg"];
    // A type that isn't text is turned into its JSON form rather than throwing, so 5 or an object
    // simply fails the comparison with "kefu".
    const std::string type_text = type.isString() ? type.asString() : type.toStyledString();
    if (type_text != "kefu" || !msg.isString() || msg.asString() != "kefuMsg")
      return;
    if (!chat_web_ || !m_hWnd)
      return;
    // Stopping before starting restarts the second: several messages in a row leave one timer
    // running, not several. The first flash comes at once, the next a second later.
    m_pm.KillTimer(chat_web_, kChatTimerId);
    ::FlashWindow(m_hWnd, TRUE);
    flashing_ = true;
    m_pm.SetTimer(chat_web_, kChatTimerId, kChatTimerMs);
    fw::log::LogInfo("[OnlineServiceFrame] an agent's message: the window asks for attention");
  } catch (const std::exception&) {
    CJsDialogHandlerBase::OnjsCallback(info, owner);
  }
}

bool OnlineServiceFrame::OnBeforePopup(const std::wstring&, CCefWebUI*) {
  return false;
}

// Receives the view's other notifications too, so it filters by type and timer id first.
bool OnlineServiceFrame::OnChatTimer(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_TIMER || msg->wParam != kChatTimerId || !msg->pSender)
    return true;
  // Activation is noticed at the next tick, up to a second late. The timer is killed before the
  // owner is told, so one alert posts one message however long it flashed.
  if (m_hWnd && ::GetActiveWindow() == m_hWnd) {
    m_pm.KillTimer(chat_web_, kChatTimerId);
    flashing_ = false;
    ::FlashWindow(m_hWnd, FALSE);
    if (owner_)
      ::PostMessageW(owner_, kServiceActiveMessage, 0, 0);
    fw::log::LogInfo("[OnlineServiceFrame] active: the notice of the agent's message goes");
  } else if (m_hWnd) {
    ::FlashWindow(m_hWnd, TRUE);
  }
  return true;
}

void OnlineServiceFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? std::wstring(msg.pSender->GetName().str()) : L"";
  if (name == L"close_btn")
    ::ShowWindow(m_hWnd, SW_HIDE);
  else if (name == L"min_btn")
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
}

LRESULT OnlineServiceFrame::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  // Hidden, never closed: the conversation stays.
  ::ShowWindow(m_hWnd, SW_HIDE);
  // Marking it handled keeps the default processing away, which would destroy the window on
  // WM_CLOSE.
  handled = TRUE;
  return 0;
}

LRESULT OnlineServiceFrame::HandleCustomMessage(UINT msg,
                                                WPARAM wparam,
                                                LPARAM lparam,
                                                BOOL& handled) {
  // The low word holds the activation state; the high word tells whether the window is minimised
  // and must not enter the comparison. The message still goes to the base class, so normal
  // activation is unaffected.
  if (msg == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && on_activate_)
    on_activate_();
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

/*
 * Opens web pages in pop-up windows that are hidden on closing and used again. OpenPopWeb keeps
 * one CommonPopWebFrm per type number and reloads it in place, shows it again or makes it; closing
 * one sends it to a blank page. MarketTrendPopWebFrame is independent of the registry: its page
 * stays loaded while hidden, and it passes keys on to its owner. Both follow the main frame
 * through MainFrameStateSignal, connected in the constructor and disconnected in the destructor.
 * Addresses handed in by callers must pass IsLoadableUrl and are logged in redacted form.
 */
#include "app/browser/common_pop_web_frm_registry.h"

#include "app/browser/internal/web_frame_util.h"
#include "app/charts/chart_tooltip.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "platform/webview/browser_client.h"

namespace {

std::wstring NameOf(const DuiLib::TNotifyUI& msg) {
  return msg.pSender ? std::wstring(msg.pSender->GetName().str()) : std::wstring();
}

CCefWebUI* WebViewOf(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  DuiLib::CControlUI* c = pm->FindControl(name);
  // GetInterface answers null for a control of another kind, so the callers see it as a missing
  // view.
  return c ? static_cast<CCefWebUI*>(c->GetInterface(L"CCefWebUI")) : nullptr;
}

// CommonPopWebFrm installs this and LogCommonLoadEnd, so its load results are found in the log
// under the tag [PdfPopWebFrame].
void LogCommonLoadError(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[PdfPopWebFrame] failed to load url[%s].",
                    mainpanel::RedactForLog(url).c_str());
}

void LogCommonLoadEnd(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogDebug(L"[PdfPopWebFrame] success to load url[%s].",
                    mainpanel::RedactForLog(url).c_str());
}

void LogTrendLoadError(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[MarketTrendPopWebFrame] failed to load url[%s].",
                    mainpanel::RedactForLog(url).c_str());
}

void LogTrendLoadEnd(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogDebug(L"[MarketTrendPopWebFrame] success to load url[%s].",
                    mainpanel::RedactForLog(url).c_str());
}

}  // namespace

// ---- CommonPopWebFrm ----

CommonPopWebFrm::CommonPopWebFrm(HWND owner) : CJsDialogHandlerBase(owner), owner_(owner) {
  // Visible by its style and hidden again before this constructor ends; ShowOnTop brings it up
  // once it has a page.
  Create(owner, _T("CefWeb"),
         WS_POPUPWINDOW | WS_DLGFRAME | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
         WS_EX_APPWINDOW, 0, 0, kWidth, kHeight);
  // A window may exist without a view, so later methods test m_hWnd and cefWeb separately.
  if (m_hWnd && (cefWeb = WebViewOf(&m_pm, L"cefWeb")) != nullptr) {
    cefWeb->SetLoadErrorCallback(&LogCommonLoadError, nullptr);
    cefWeb->SetLoadEndCallback(&LogCommonLoadEnd, nullptr);
    cefWeb->SetFrameHandler(this);
    registered_ = cefWeb->AddJsCallbackHandler("click.id", this);
    // A command that cannot be registered is logged and construction goes on, as the page can
    // still be shown.
    if (!cefWeb->AddJsCallbackHandler("open.pdf", this))
      fw::log::LogError(L"[CommonPopWebFrm] JSONCMD_TYPE_OPEN_PDF OnjsCallback 注册失败");
    if (!cefWeb->AddJsCallbackHandler("open.stock", this))
      fw::log::LogError(L"[CommonPopWebFrm] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败");
    if (!cefWeb->AddJsCallbackHandler("popup.webwnd", this))
      fw::log::LogError(L"[WebLayoutPanel] JSONCMD_TYPE_POPUP_WEBWND OnjsCallback 注册失败");
    registered_ = true;
  }
  if (m_hWnd) {
    title_label_ = m_pm.FindControl(L"title");
    // The general pop-up's layout also has the window-size buttons; this one
    // keeps its size.
    for (const wchar_t* name : {L"maxbtn", L"restorebtn"}) {
      if (DuiLib::CControlUI* c = m_pm.FindControl(name))
        c->SetVisible(false);
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  MainFrameStateSignal().connect(this, &CommonPopWebFrm::OnMainWndShowState);
}

CommonPopWebFrm::~CommonPopWebFrm() {
  // Disconnected first, so that no state change is delivered to a frame that is being destroyed.
  MainFrameStateSignal().disconnect(this);
  if (cefWeb) {
    if (registered_)
      cefWeb->RemoveJsCallbackHandler(this);
    // Undoes the constructor's settings, so that the view keeps no pointer to this frame.
    cefWeb->SetLoadErrorCallback(nullptr, nullptr);
    cefWeb->SetLoadEndCallback(nullptr, nullptr);
    cefWeb->SetFrameHandler(nullptr);
  }
}

void CommonPopWebFrm::SetPage(const std::wstring& title,
                              const std::wstring& url,
                              const wchar_t* log_line) {
  // The title changes even if the address below is the same as before or is refused.
  if (title_label_ && !title.empty()) {
    title_label_->SetText(title.c_str());
    ::SetWindowTextW(m_hWnd, title.c_str());
  }
  // The same address is not loaded again, so asking twice for one page just brings it up as the
  // user left it. currentUrl holds the address without the date parameter, because the comparison
  // is with the address as the caller gives it.
  if (url == currentUrl || !cefWeb)
    return;
  // A refusal keeps the present page and currentUrl, so the same request is checked again next
  // time.
  if (!browser_frames::IsLoadableUrl(url)) {
    fw::log::LogWarning(L"[CommonPopWebFrm] refused address[%s].",
                        mainpanel::RedactForLog(url).c_str());
    return;
  }
  cefWeb->LoadUrl(miscutil::AppendDateParam(url));
  currentUrl = url;
  // log_line is used as the format, so it has to contain exactly one %s.
  fw::log::LogInfo(log_line, mainpanel::RedactForLog(url).c_str());
}

void CommonPopWebFrm::ShowOnTop() {
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  // Raises the window without giving it the keyboard; with these flags the zero position and size
  // are ignored.
  if (::GetForegroundWindow() != m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CommonPopWebFrm::ShowWebPopWindow(const std::wstring& title, const std::wstring& url) {
  if (!m_hWnd)
    return;
  SetPage(title, url, L"CommonPopWebFrm::ShowWebPopWindow| ShowWebPopWindow(url[%s]) ");
  // The size comes first, since centring depends on it, and both come before the showing, so that
  // a hidden window does not appear and then jump.
  ResizeClient(kWidth, kHeight);
  CenterWindow();
  ShowOnTop();
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  // Scripted runs photograph the pop-up where this line puts it.
  fw::log::LogInfoForce(L"[CommonPopWebFrm] shown, screen rect[%d,%d,%d,%d]", rc.left, rc.top,
                        rc.right, rc.bottom);
}

void CommonPopWebFrm::Reload(const std::wstring& title, const std::wstring& url) {
  if (!m_hWnd)
    return;
  // Unlike ShowWebPopWindow, this leaves size and position alone, so a window the user has moved
  // stays where it is.
  SetPage(title, url, L"CommonPopWebFrm::Reload| ShowWebPopWindow(url[%s]) ");
  ShowOnTop();
}

void CommonPopWebFrm::CloseToBlank() {
  if (!m_hWnd)
    return;
  if (cefWeb) {
    const std::wstring blank = browser_frames::SkinText(L"IDR_URL_ABOUT_BLANK");
    // Without a blank address in the skin the window is just hidden with its page kept, and
    // reopening the same address then loads nothing.
    if (!blank.empty()) {
      cefWeb->LoadUrl(miscutil::AppendDateParam(blank));
      // With currentUrl on the blank address, opening the former page again counts as a change and
      // loads it.
      currentUrl = blank;
    }
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
}

void CommonPopWebFrm::OnMainWndShowState(int state, HWND hwnd) {
  // Without an owner, a signal that names a window is ignored; with one, the signal is followed
  // whichever window it names.
  if (!owner_ && hwnd)
    return;
  // minimisedWithOwner goes by address, so that the helper can keep its state from one signal to
  // the next.
  browser_frames::FollowOwnerShowState(m_hWnd, state, &minimisedWithOwner);
}

void CommonPopWebFrm::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  // Closing hides the window. Minimising goes through WM_SYSCOMMAND, so that the button and the
  // system menu share OnSysCommand.
  if (name == L"closebtn")
    CloseToBlank();
  else if (name == L"minbtn")
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

LRESULT CommonPopWebFrm::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Both halves of Escape are consumed and the window closes on the release. Closing on the press
  // would let the release reach whichever window has the focus next.
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wparam == VK_ESCAPE) {
    handled = true;
    if (msg == WM_KEYUP)
      CloseToBlank();
    return 0;
  }
  return FrameBase::MessageHandler(msg, wparam, lparam, handled);
}

// Windows uses the low four bits of wparam itself, so they are masked out: 0xF022 still counts as
// SC_MINIMIZE, 0xF020. The message goes on to FrameBase afterwards.
LRESULT CommonPopWebFrm::OnSysCommand(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  // The window kit leaves the minimise to the window.
  if ((wparam & 0xFFF0) == SC_MINIMIZE)
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
  return FrameBase::OnSysCommand(msg, wparam, lparam, handled);
}

// ---- CommonPopWebFrmRegistry ----

CommonPopWebFrm* CommonPopWebFrmRegistry::Find(uint16_t type) const {
  // The registry keeps the ownership; null means that no window has been stored for the type.
  auto it = frames_.find(type);
  return it == frames_.end() ? nullptr : it->second.get();
}

bool CommonPopWebFrmRegistry::OpenPopWeb(const std::wstring& title,
                                         const std::wstring& url,
                                         uint16_t type) {
  fw::log::LogInfo(L"[CommonPopWebFrmRegistry] OpenPopWeb title[%s], type[%u], url[%s].",
                   title.c_str(), static_cast<unsigned>(type),
                   mainpanel::RedactForLog(url).c_str());
  CommonPopWebFrm* frame = Find(type);
  // A visible window is reloaded where it stands; a hidden one goes on to ShowWebPopWindow, which
  // sizes and centres it again.
  if (frame && frame->GetHWND() && ::IsWindowVisible(frame->GetHWND())) {
    frame->Reload(title, url);
    return true;
  }
  if (!frame) {
    auto made = std::make_unique<CommonPopWebFrm>(owner_);
    // A frame without a window is dropped and not stored, so the next request for the type tries
    // again.
    if (!made->GetHWND()) {
      fw::log::LogError(L"[CommonPopWebFrmRegistry] the pop-up of type %u could not be made.",
                        static_cast<unsigned>(type));
      return false;
    }
    // Taken before the move below, which leaves made empty.
    frame = made.get();
    frames_[type] = std::move(made);
  }
  frame->ShowWebPopWindow(title, url);
  // True means that a frame was found or made; a refused address does not show in the result.
  return true;
}

// ---- MarketTrendPopWebFrame ----

MarketTrendPopWebFrame::MarketTrendPopWebFrame(HWND owner) : owner_(owner) {
  Create(owner, _T("MarketTrendPopWeb"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE);
  if (m_hWnd) {
    // Without WS_THICKFRAME the user cannot size the window by its edges. It is removed before
    // ResizeClient, so that the client size is set with the final style.
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
    ResizeClient(kWidth, kHeight);
    if ((cefWeb = WebViewOf(&m_pm, L"cefWeb")) != nullptr) {
      cefWeb->SetLoadErrorCallback(&LogTrendLoadError, nullptr);
      cefWeb->SetLoadEndCallback(&LogTrendLoadEnd, nullptr);
      if (CBrowserClient* client = cefWeb->GetBrowserClient())
        client->SetAllowNavigationFocus(true);
      cefWeb->SetFrameHandler(this);
      // Escape and typed characters reach the frame even while the page
      // has the keyboard.
      cefWeb->SetPreKeyEventHandler(this);
    }
    // A control in the layout, not the tooltip window: OnMouseMoveTooltip compares the pointer
    // with its rectangle.
    market_trend_tooltip = m_pm.FindControl(L"market_trend_tooltip");
    if (DuiLib::CControlUI* min = m_pm.FindControl(L"minbtn"))
      min->SetVisible(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  MainFrameStateSignal().connect(this, &MarketTrendPopWebFrame::OnMainWndShowState);
}

MarketTrendPopWebFrame::~MarketTrendPopWebFrame() {
  MainFrameStateSignal().disconnect(this);
  if (cefWeb) {
    // Left in place, the key handler could be called by a key press after this frame is gone.
    cefWeb->SetPreKeyEventHandler(nullptr);
    cefWeb->SetLoadErrorCallback(nullptr, nullptr);
    cefWeb->SetLoadEndCallback(nullptr, nullptr);
    cefWeb->SetFrameHandler(nullptr);
  }
}

void MarketTrendPopWebFrame::ShowTrendPop(const std::wstring& url) {
  if (!m_hWnd)
    return;
  // A loadable address is loaded even if it is already shown, unlike in CommonPopWebFrm. An empty
  // or refused one still shows the window, with the page it had.
  if (cefWeb && !url.empty()) {
    if (browser_frames::IsLoadableUrl(url))
      cefWeb->LoadUrl(miscutil::AppendDateParam(url));
    else
      fw::log::LogWarning(L"[MarketTrendPopWebFrame] refused address[%s].",
                          mainpanel::RedactForLog(url).c_str());
  }
  CenterWindow();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void MarketTrendPopWebFrame::HideTrendPop() {
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
  // The tooltip is a window of its own and has to be hidden separately.
  if (CCustomMarketTrendToolTip* tip = CCustomMarketTrendToolTip::GetInstance(m_hWnd)) {
    if (tip->GetHWND())
      ::ShowWindow(tip->GetHWND(), SW_HIDE);
  }
}

void MarketTrendPopWebFrame::OnMainWndShowState(int state, HWND hwnd) {
  // With an owner, just the signals that name it count; without one, all of them do.
  if (owner_ && hwnd != owner_)
    return;
  browser_frames::FollowOwnerShowState(m_hWnd, state, &minimisedWithOwner);
}

void MarketTrendPopWebFrame::OnMouseMoveTooltip(POINT pt) {
  if (!market_trend_tooltip)
    return;
  CCustomMarketTrendToolTip* tip = CCustomMarketTrendToolTip::GetInstance(m_hWnd);
  if (!tip || !tip->GetHWND())
    return;
  const RECT rc = market_trend_tooltip->GetPos();
  // Both are in client coordinates, and PtInRect counts the right and bottom edges as outside.
  if (::PtInRect(&rc, pt)) {
    // Five pixels past the lower right corner, so that the tooltip does not cover the area: a
    // corner at (200, 40) gives (205, 45), which is then turned into screen coordinates.
    POINT at{rc.right + 5, rc.bottom + 5};
    ::ClientToScreen(m_hWnd, &at);
    ::SetWindowPos(tip->GetHWND(), nullptr, at.x, at.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!::IsWindowVisible(tip->GetHWND()))
      ::ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
  } else {
    ::ShowWindow(tip->GetHWND(), SW_HIDE);
  }
}

void MarketTrendPopWebFrame::OnPreKeyEvent(PreKeyEventInfo* info, CCefWebUI*) {
  // While a text field is being edited the page keeps its keys, Escape included.
  if (!info || info->editable)
    return;
  if (info->key_code == VK_ESCAPE) {
    HideTrendPop();
    info->handled = 1;
    return;
  }
  // A character typed outside a text field goes to the owner instead of the page; apart from
  // Escape, other keys stay with the page. It is posted, so the owner's handling does not run
  // inside this callback.
  if (info->message == WM_CHAR && owner_) {
    ::PostMessageW(owner_, WM_CHAR, static_cast<WPARAM>(info->character), 0);
    info->handled = 1;
  }
}

void MarketTrendPopWebFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = NameOf(msg);
  if (name == L"closebtn")
    HideTrendPop();
  else if (name == L"minbtn")
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
}

// Covers the keys that arrive while the window itself, and not the page, has the keyboard;
// OnPreKeyEvent does this for the page.
LRESULT MarketTrendPopWebFrame::MessageHandler(UINT msg,
                                               WPARAM wparam,
                                               LPARAM lparam,
                                               bool& handled) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wparam == VK_ESCAPE) {
        handled = true;
        // As in CommonPopWebFrm, the press is swallowed and the release does the hiding.
        if (msg == WM_KEYUP)
          HideTrendPop();
        return 0;
      }
      // Sent, because the owner's answer becomes this message's result. Key releases other than
      // Escape go to FrameBase.
      if (msg == WM_KEYDOWN && owner_) {
        handled = true;
        return ::SendMessageW(owner_, msg, wparam, lparam);
      }
      break;
    case WM_CHAR:
      if (owner_) {
        // Marked as handled and returned at once, so that FrameBase does not process the same
        // character as well.
        handled = true;
        ::PostMessageW(owner_, msg, wparam, lparam);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      // The casts to short keep the sign: 0xFFFB is -5, left of the client area, and not 65531.
      // The move still goes on to FrameBase.
      OnMouseMoveTooltip(
          POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      break;
    default:
      break;
  }
  return FrameBase::MessageHandler(msg, wparam, lparam, handled);
}

LRESULT MarketTrendPopWebFrame::HandleCustomMessage(UINT msg,
                                                    WPARAM wparam,
                                                    LPARAM lparam,
                                                    BOOL& handled) {
  if (msg == WM_NCLBUTTONDOWN) {
    // A drag by the caption keeps the frame from growing a sizing border.
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
  } else if (msg == WM_NCLBUTTONDBLCLK) {
    // Swallowed, so that a double click on the caption does not maximise the window; the single
    // press above goes on to FrameBase.
    handled = TRUE;
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

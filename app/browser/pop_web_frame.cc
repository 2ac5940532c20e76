/*
 * Runs a reusable pop-up window around one web view. ShowWebPopWindow fills in and checks an
 * address, then loads the first page directly and moves to later ones by script. ClosePopup only
 * hides the window, so the same view and its loaded_once_ mark serve the next page. Button clicks
 * are sent to the window as system commands and come back through OnSysCommand, where restorePopup
 * reads maximised_ to decide whether the page's script runs. Two signals, the owner's show state
 * and the network status, also drive the window until the destructor disconnects them.
 */
#include "app/browser/pop_web_frame.h"

#include "app/browser/internal/web_frame_util.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_command_registration.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "constants/domain_placeholder.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"

namespace {

constexpr const wchar_t* kRestoreScript = L"restorePopup()";

DuiLib::CControlUI* Find(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  return pm->FindControl(name);
}

}  // namespace

std::wstring TemplateStringBody(const std::wstring& text) {
  // A back-quote would end the string and "${" would run the rest as code:
  // an address from a page must never become script.
  std::wstring out;
  // Only a starting size: escapes can make the result longer than the input.
  out.reserve(text.size());
  for (wchar_t c : text) {
    // The back-slash is escaped too, or one already in the text would cancel the escape added
    // after it. For example, a`${b} becomes a\`\${b}.
    if (c == L'\\' || c == L'`' || c == L'$')
      out += L'\\';
    out += c;
  }
  return out;
}

PopWebFrame::PopWebFrame(HWND parent) {
  // Hidden until the first page is shown.
  Create(parent, _T("CefWeb"), WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 0, 0, 0, 0);
  // If creation fails, web_view_ stays null. The other methods test m_hWnd or web_view_ before
  // they use them.
  if (m_hWnd) {
    SetIcon(102);
    if (DuiLib::CControlUI* view = Find(&m_pm, L"cefWeb"))
      web_view_ = static_cast<CCefWebUI*>(view->GetInterface(L"CCefWebUI"));
    if (web_view_) {
      web_view_->SetFrameHandler(this);
      web_view_->SetLoadEndCallback(
          [](const std::wstring& url, WebPageState*, void*) {
            fw::log::LogDebug(L"[PopWebFrame] success to load url[%s].",
                              mainpanel::RedactForLog(url).c_str());
          },
          nullptr);
      // The page's commands come here (their names are plain ASCII).
      std::vector<duilib_base::PageCommandRegistration> regs;
      for (const wchar_t* command : kCommands)
        regs.push_back({command, sysapi::FormatW(L"[PopWebFrame] failed to register the page "
                                                 L"command %ls.",
                                                 command)});
      duilib_base::RegisterPageCommands(web_view_, &receiver_, regs,
                                        duilib_base::RegistrationResult::kAll);
    }
  }
  loaded_once_ = false;
  // Connected even when no window was made, so both slots check m_hWnd themselves.
  MainFrameStateSignal().connect(this, &PopWebFrame::OnOwnerShowState);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(this, &PopWebFrame::OnNetStatus);
  RECT size_box{4, 4, 6, 6};
  m_pm.SetSizeBox(size_box);
  if (DuiLib::CControlUI* max = Find(&m_pm, L"maxbtn"))
    max->SetVisible(true);
  maximised_ = false;
  owner_ = parent;
}

PopWebFrame::~PopWebFrame() {
  // receiver_ is a member that captures this, and the control tree owns the web view. The view
  // must drop both pointers before the members go.
  if (web_view_) {
    web_view_->RemoveJsCallbackHandler(&receiver_);
    web_view_->SetFrameHandler(nullptr);
  }
  MainFrameStateSignal().disconnect(this);
  data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(this);
}

void PopWebFrame::InitWindow() {
  // Reads the current style first so that its other bits are kept.
  LONG ex = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_APPWINDOW));
}

void PopWebFrame::ShowAddress(const std::wstring& url) {
  if (!web_view_)
    return;
  // The text is visible to the user, so it gets the same redaction as the log.
  const std::wstring shown = mainpanel::RedactForLog(url);
  if (webview::HasPageEngine()) {
    web_view_->SetText(shown.c_str());
    return;
  }
  fw::log::LogInfo(L"[PopWebFrame] no page engine: %s is not shown.", shown.c_str());
  web_view_->SetText((std::wstring(kNoEngineText) + shown).c_str());
}

void PopWebFrame::ShowWebPopWindow(const std::wstring& title, const std::wstring& url) {
  fw::log::LogInfo(L"PopWebFrame::ShowWebPopWindow|title:%s, url:%s", title.c_str(),
                   mainpanel::RedactForLog(url).c_str());
  if (!m_hWnd || !::IsWindow(m_hWnd))
    return;
  if (!title.empty()) {
    if (DuiLib::CControlUI* label = Find(&m_pm, L"title")) {
      label->SetText(title.c_str());
      ::SetWindowTextW(m_hWnd, title.c_str());
    }
  }
  if (!url.empty() && web_view_) {
    // Every address gets the service domain in place of its placeholder:
    // the page engine does not fill it.
    const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
    // The check below runs on the filled address, because that is the one that gets loaded.
    const std::wstring filled = FillDomainPlaceholder(url, domain);
    // Pages and menus name these addresses: a script or file address would
    // run or read in the pop-up.
    if (!browser_frames::IsLoadableUrl(filled)) {
      fw::log::LogWarning(L"[PopWebFrame] refused address[%s].",
                          mainpanel::RedactForLog(filled).c_str());
      // Leaves before url_ is changed and before the window is shown: the current page stays, and
      // a hidden pop-up stays hidden.
      return;
    }
    // Kept for OnNetStatus, which takes an empty url_ to mean that no page was asked for yet.
    url_ = miscutil::AppendDateParam(filled);
    if (loaded_once_) {
      // Later pages are reached by script.
      web_view_->ExecuteJavaScript(
          sysapi::WideToUtf8(L"window.location.href=`" + TemplateStringBody(url_) + L"`"));
    } else {
      // Stays true after ClosePopup, so a pop-up that is opened again also takes the script path.
      loaded_once_ = true;
      web_view_->LoadUrl(url_);
    }
    ShowAddress(url_);
  }
  CenterWindow();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  // Raises the pop-up above other windows without taking the keyboard focus from the one in use.
  if (::GetForegroundWindow() != m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The restore button is offered only if the window was both maximised and then minimised. A
  // click on maxbtn and then on minbtn sets both marks, so the next page shows restorebtn. The
  // second mark is used up here.
  ShowButtons(maximised_ && minimised_by_user_);
  minimised_by_user_ = false;
}

void PopWebFrame::ShowButtons(bool restore) {
  DuiLib::CControlUI* max = Find(&m_pm, L"maxbtn");
  DuiLib::CControlUI* rest = Find(&m_pm, L"restorebtn");
  // The two buttons are switched as a pair; with either one absent, neither is touched.
  if (!max || !rest)
    return;
  max->SetVisible(!restore);
  rest->SetVisible(restore);
}

void PopWebFrame::ClosePopup() {
  if (!web_view_ || !m_hWnd)
    return;
  std::wstring blank =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_ABOUT_BLANK").str();
  // Getting the key itself back is treated as having no text for it. The load is then skipped, but
  // the window is still hidden.
  if (blank == L"IDR_URL_ABOUT_BLANK")
    blank.clear();
  if (!blank.empty()) {
    web_view_->LoadUrl(miscutil::AppendDateParam(blank));
    web_view_->SetText(L"");
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  minimised_with_owner_ = false;
  maximised_ = false;
}

void PopWebFrame::OnjsCallback(const std::wstring& name, const std::string& json) {
  // SendMessage returns only after the minimise is handled, so the pop-up is out of the way before
  // the handler opens anything.
  if ((name == L"open.pdf" || name == L"open.stock") && m_hWnd)
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  if (command_handler_)
    command_handler_(name, json);
}

void PopWebFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_VISIBLESETED && msg.wParam != 0)
    minimised_by_user_ = false;
  FrameBase::Notify(msg);
}

void PopWebFrame::OnClick(DuiLib::TNotifyUI& msg) {
  // A message without a sender gives an empty name, which matches none of the buttons.
  const DuiLib::CDuiString name = msg.pSender ? msg.pSender->GetName() : DuiLib::CDuiString();
  if (name == _T("closebtn")) {
    ClosePopup();
  } else if (name == _T("minbtn")) {
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    minimised_by_user_ = true;
  } else if (name == _T("maxbtn")) {
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    maximised_ = true;
  } else if (name == _T("restorebtn")) {
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Cleared only after SendMessage returns. While the command is handled maximised_ is still
    // true, so restorePopup does not run the page's script when the user just leaves the maximised
    // size.
    maximised_ = false;
  }
}

LRESULT PopWebFrame::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) {
  // The press is swallowed without closing, so a held key that repeats closes the pop-up once, on
  // release.
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wparam == VK_ESCAPE) {
    handled = true;
    if (msg == WM_KEYUP)
      ClosePopup();
    return 0;
  }
  return FrameBase::MessageHandler(msg, wparam, lparam, handled);
}

LRESULT PopWebFrame::OnSysCommand(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  // Windows uses the low four bits of this value itself. Masking them turns 0xF122 into 0xF120,
  // which is SC_RESTORE.
  const WPARAM cmd = wparam & 0xFFF0;
  restorePopup(wparam);
  // The window kit leaves these commands to the window.
  if (cmd == SC_MINIMIZE)
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
  else if (cmd == SC_MAXIMIZE)
    ::ShowWindow(m_hWnd, SW_MAXIMIZE);
  else if (cmd == SC_RESTORE)
    ::ShowWindow(m_hWnd, SW_RESTORE);
  return FrameBase::OnSysCommand(msg, wparam, lparam, handled);
}

void PopWebFrame::restorePopup(WPARAM command) {
  if (command == SC_RESTORE && !maximised_ && web_view_)
    web_view_->ExecuteJavaScript(sysapi::WideToUtf8(kRestoreScript));
}

void PopWebFrame::OnOwnerShowState(int state, HWND hwnd) {
  // The signal carries the window it is about, and states of other windows are ignored. With a
  // null owner, states of every window are accepted.
  if (owner_ && owner_ != hwnd)
    return;
  if (!m_hWnd)
    return;
  switch (state) {
    case kStateHidden:
      // A pop-up that is hidden gets no mark, so the owner's return does not bring up a closed
      // one.
      if (::IsWindowVisible(m_hWnd)) {
        minimised_with_owner_ = true;
        // Set here as well, so that a maximised pop-up gets its restore button when the next page
        // is shown.
        minimised_by_user_ = true;
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
      }
      break;
    case kStateShown:
      if (minimised_with_owner_) {
        minimised_with_owner_ = false;
        // The user may have brought the pop-up back already; then it is left as it is.
        if (::IsIconic(m_hWnd))
          ::ShowWindow(m_hWnd, SW_RESTORE);
      }
      break;
    case kStateRestored:
      ShowButtons(false);
      minimised_by_user_ = false;
      break;
    default:
      break;
  }
}

void PopWebFrame::OnNetStatus(const data_center::structs::NetStatus& status) {
  // A hidden pop-up is not reloaded, nor one that was never given an address.
  if (status.state != 0 || !m_hWnd || !::IsWindowVisible(m_hWnd) || !web_view_ || url_.empty())
    return;
  web_view_->Reload();
}

bool ShowInMainPopWeb(const std::wstring& title, const std::wstring& url) {
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (PopWebFrame* frame = handler ? handler->GetPopWebFrame() : nullptr) {
    frame->ShowWebPopWindow(title, url);
    // True means that the pop-up was found and called. It is also returned when ShowWebPopWindow
    // refuses the address.
    return true;
  }
  fw::log::LogWarning(L"[PopWebFrame] no main panel pop-up yet; %s [%s] not shown", title.c_str(),
                      mainpanel::RedactForLog(url).c_str());
  return false;
}

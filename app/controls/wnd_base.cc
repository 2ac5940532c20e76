#include "app/controls/wnd_base.h"

#include "base/log.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/cursor.h"

namespace {

CWndBase* g_modal_top = nullptr;

constexpr DWORD kBaseStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                             WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Class names of controls that take the mouse inside the caption.
bool TakesMouseInCaption(DuiLib::CControlUI* c) {
  const LPCTSTR cls = c->GetClass();
  return std::wcscmp(cls, _T("ButtonUI")) == 0 || std::wcscmp(cls, _T("OptionUI")) == 0 ||
         std::wcscmp(cls, _T("EditUI")) == 0;
}

}  // namespace

CWndBase::ModalScope::ModalScope(CWndBase* wnd) : wnd_(wnd) {
  ++wnd_->scopes_;
}

CWndBase::ModalScope::~ModalScope() {
  if (--wnd_->scopes_ == 0 && (wnd_->window_gone_ || !wnd_->had_window_))
    delete wnd_;
}

CWndBase::CWndBase() = default;

CWndBase::~CWndBase() {
  if (g_modal_top == this)
    g_modal_top = outer_modal_;
}

CWndBase* CWndBase::ModalTop() {
  return g_modal_top;
}

bool CWndBase::CreateWnd(HWND owner, int x, int y) {
  return Create(owner, GetWindowTitle(), GetStyle(), GetExStyle(), x, y, 0, 0) != nullptr;
}

DWORD CWndBase::GetStyle() const {
  return kBaseStyle;
}

DWORD CWndBase::GetExStyle() const {
  return WS_EX_STATICEDGE | WS_EX_APPWINDOW;
}

LPCTSTR CWndBase::GetSuperClassName() const {
  return nullptr;
}

UINT CWndBase::GetClassStyle() const {
  return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
}

int CWndBase::ShowModal() {
  if (!::IsWindow(m_hWnd))
    return 0;
  ModalScope hold(this);
  in_modal_loop_ = true;
  const HWND self = m_hWnd;
  const HWND owner = ::GetWindow(self, GW_OWNER);
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner)
    ::EnableWindow(owner, FALSE);
  outer_modal_ = g_modal_top;
  g_modal_top = this;

  ModalRun run;
  m_pModalRun = &run;
  bool quit = false;
  int quit_code = 0;
  MSG msg{};
  while (::IsWindow(self)) {
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      if (owner && ::IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
      }
    }
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Close asked and its WM_CLOSE handled (a window that outlives it ends
    // the loop too).
    if (close_requested_ && run.closed)
      break;
  }

  g_modal_top = outer_modal_;
  outer_modal_ = nullptr;
  in_modal_loop_ = false;
  m_pModalRun = nullptr;  // ModalScope keeps the object alive
  if (owner && ::IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  if (quit)
    ::PostQuitMessage(quit_code);
  return static_cast<int>(run.result);
}

void CWndBase::Close(int code) {
  if (!::IsWindow(m_hWnd))
    return;
  if (in_modal_loop_)
    close_requested_ = true;
  ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(code), 0);
}

void CWndBase::OnFinalMessage(HWND hWnd) {
  window_gone_ = true;
  if (scopes_ == 0)
    delete this;
}

LRESULT CWndBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  had_window_ = true;
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      lRes = OnCreate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SIZE:
      lRes = OnSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_GETMINMAXINFO:
      lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCCALCSIZE:
      lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCHITTEST:
      lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCPAINT:
      lRes = OnNcPaint(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCACTIVATE:
      lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      break;
    default:
      bHandled = FALSE;
      break;
  }
  if (bHandled)
    return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
    return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWndBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_CAPTION));
  m_pm.Init(m_hWnd);
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(GetSkinFile(), nullptr, nullptr, &m_pm);
  if (root)
    m_pm.AttachDialog(root);
  else
    fw::log::LogError(L"[CWndBase][OnCreate]layout %s not built: %s", GetSkinFile(),
                      builder.GetLastError().GetData());
  InitWindow();
  return 0;
}

LRESULT CWndBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE && !IsCloseAllowed())
    return 0;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWndBase::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_MAXIMIZE) == 0) {
    const RECT& box = m_pm.GetSizeBox();
    if (pt.y < rc.top + box.top) {
      if (pt.x < rc.left + box.left)
        return HTTOPLEFT;
      if (pt.x > rc.right - box.right)
        return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > rc.bottom - box.bottom) {
      if (pt.x < rc.left + box.left)
        return HTBOTTOMLEFT;
      if (pt.x > rc.right - box.right)
        return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (pt.x < rc.left + box.left)
      return HTLEFT;
    if (pt.x > rc.right - box.right)
      return HTRIGHT;
  }
  const RECT& cap = m_pm.GetCaptionRect();
  if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top &&
      pt.y < cap.bottom) {
    DuiLib::CControlUI* c = m_pm.FindControl(pt);
    if (c && !TakesMouseInCaption(c))
      return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT CWndBase::OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (::IsIconic(m_hWnd))
    bHandled = FALSE;
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT CWndBase::OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL);
  if (!monitor)
    monitor = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
  if (auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam); mmi && ::GetMonitorInfoW(monitor, &info)) {
    mmi->ptMaxPosition = POINT{0, 0};
    mmi->ptMaxSize =
        POINT{info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
  }
  bHandled = FALSE;
  return 0;
}

LRESULT CWndBase::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const SIZE corner = m_pm.GetRoundCorner();
  if (!::IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0)) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    HRGN rgn = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx,
                                    corner.cy);
    ::SetWindowRgn(m_hWnd, rgn, TRUE);
  }
  bHandled = FALSE;
  return 0;
}

LRESULT CWndBase::OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return 0;
}

LRESULT CWndBase::OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return 0;
}

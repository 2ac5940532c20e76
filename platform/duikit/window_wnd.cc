#include "platform/duikit/window_wnd.h"

#include "platform/duikit/paint_manager_ui.h"

namespace DuiLib {

CWindowWnd::CWindowWnd() : m_OldWndProc(::DefWindowProcW) {}

CWindowWnd::~CWindowWnd() = default;

LPCTSTR CWindowWnd::GetSuperClassName() const {
  return nullptr;
}

UINT CWindowWnd::GetClassStyle() const {
  return 0;
}

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetWindowClassName(), &wc))
    return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::__WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  return ::RegisterClassExW(&wc) != 0;
}

HWND CWindowWnd::Create(HWND hwndParent,
                        LPCTSTR pstrName,
                        DWORD dwStyle,
                        DWORD dwExStyle,
                        const RECT& rc,
                        HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent,
                        LPCTSTR pstrName,
                        DWORD dwStyle,
                        DWORD dwExStyle,
                        int x,
                        int y,
                        int cx,
                        int cy,
                        HMENU hMenu) {
  if (!RegisterWindowClass())
    return nullptr;
  m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                             hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
  return m_hWnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent,
                                 LPCTSTR pstrWindowName,
                                 DWORD dwStyle,
                                 DWORD dwExStyle) {
  return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(m_hWnd))
    return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  if (!::IsWindow(m_hWnd))
    return 0;
  ModalRun run;
  HWND hWndParent = ::GetWindow(m_hWnd, GW_OWNER);
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  if (hWndParent)
    ::EnableWindow(hWndParent, FALSE);
  m_bInModal = true;
  m_bExitModal = false;
  m_pModalRun = &run;
  MSG msg{};
  bool quit = false;
  int quit_code = 0;
  HWND self = m_hWnd;
  while (::IsWindow(self)) {
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      if (hWndParent) {
        ::EnableWindow(hWndParent, TRUE);
        ::SetFocus(hWndParent);
      }
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (!::IsWindow(self) || m_bExitModal)
      break;
  }
  if (hWndParent) {
    ::EnableWindow(hWndParent, TRUE);
    ::SetFocus(hWndParent);
  }
  // A window gone may have taken its object with it.
  if (::IsWindow(self)) {
    m_bInModal = false;
    m_pModalRun = nullptr;
  }
  if (quit)
    ::PostQuitMessage(quit_code);
  return run.result;
}

void CWindowWnd::Close(UINT nRet) {
  if (!::IsWindow(m_hWnd))
    return;
  ::PostMessageW(m_hWnd, WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
  if (!::IsWindow(m_hWnd))
    return;
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (owner && ::IsWindowVisible(owner))
    ::GetWindowRect(owner, &area);
  int w = rc.right - rc.left;
  int h = rc.bottom - rc.top;
  int x = (area.left + area.right - w) / 2;
  int y = (area.top + area.bottom - h) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT rc;
  if (!::GetClientRect(m_hWnd, &rc))
    return;
  if (cx != -1)
    rc.right = cx;
  if (cy != -1)
    rc.bottom = cy;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND hWnd) {}

LRESULT CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* pThis = nullptr;
  if (uMsg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
    pThis->m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
  } else {
    pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCDESTROY && pThis) {
      LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      pThis->m_hWnd = nullptr;
      pThis->m_pModalRun = nullptr;  // the loop's record is on its stack
      pThis->OnFinalMessage(hWnd);
      return lRes;
    }
  }
  if (uMsg == WM_CLOSE && pThis && pThis->m_pModalRun) {
    pThis->m_pModalRun->result = static_cast<UINT>(wParam);
    pThis->m_pModalRun->closed = true;
  }
  if (pThis)
    return pThis->HandleMessage(uMsg, wParam, lParam);
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace DuiLib

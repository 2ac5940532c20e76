#include "platform/duikit/window_impl_base.h"

#include <cstdio>

#include "platform/duikit/control_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace DuiLib {

DUI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, WindowImplBase::OnClick)
DUI_END_MESSAGE_MAP()

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::OnFinalMessage(HWND hWnd) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  NotifyPump(msg);
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR pstrClass) {
  return nullptr;
}

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
  return nullptr;
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (name == _T("closebtn"))
    Close();
  else if (name == _T("minbtn"))
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == _T("maxbtn"))
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == _T("restorebtn"))
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
  if (wParam == VK_RETURN)
    return FALSE;
  if (wParam == VK_ESCAPE)
    return TRUE;
  return FALSE;
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    LRESULT r = ResponseDefaultKeyEvent(wParam);
    bHandled = r != FALSE;
    return r;
  }
  return FALSE;
}

LRESULT WindowImplBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_CAPTION));
  m_pm.Init(m_hWnd);
  m_pm.AddPreMessageFilter(this);
  CDialogBuilder builder;
  CDuiString skin = GetSkinFile();
  CDuiString folder = GetSkinFolder();
  if (!folder.IsEmpty() && skin.GetAt(0) != L'<' && skin.Left(4) != _T("IDR_"))
    skin = folder + _T("/") + skin;
  CControlUI* root = builder.Create(skin, GetSkinType(), this, &m_pm);
  if (!root) {
    std::fprintf(stderr, "WindowImplBase::OnCreate | layout failed: %s\n",
                 sysapi::WideToUtf8(skin.str()).c_str());
    return -1;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  SIZE init = m_pm.GetInitSize();
  if (init.cx > 0 && init.cy > 0) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::MoveWindow(m_hWnd, rc.left, rc.top, init.cx, init.cy, FALSE);
  }
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  return wParam == 0 ? TRUE : FALSE;
}
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return 0;
}
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  RECT box = m_pm.GetSizeBox();
  if (!::IsWindowVisible(m_hWnd))
    return HTCLIENT;
  if (pt.y < client.top + box.top) {
    if (pt.x < client.left + box.left)
      return HTTOPLEFT;
    if (pt.x > client.right - box.right)
      return HTTOPRIGHT;
    return HTTOP;
  }
  if (pt.y > client.bottom - box.bottom) {
    if (pt.x < client.left + box.left)
      return HTBOTTOMLEFT;
    if (pt.x > client.right - box.right)
      return HTBOTTOMRIGHT;
    return HTBOTTOM;
  }
  if (pt.x < client.left + box.left)
    return HTLEFT;
  if (pt.x > client.right - box.right)
    return HTRIGHT;
  RECT cap = m_pm.GetCaptionRect();
  if (pt.x >= client.left + cap.left && pt.x < client.right - cap.right && pt.y >= cap.top &&
      pt.y < cap.bottom) {
    CControlUI* c = m_pm.FindControl(pt);
    if (c && !c->GetInterface(_T("Button")) && !c->GetInterface(_T("Edit")) &&
        !c->GetInterface(_T("Text")))
      return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (wParam == SC_CLOSE) {
    bHandled = TRUE;
    ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return 0;
  }
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      lRes = OnCreate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_CLOSE:
      lRes = OnClose(uMsg, wParam, lParam, bHandled);
      break;
    case WM_DESTROY:
      lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCACTIVATE:
      lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCCALCSIZE:
      lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCPAINT:
      lRes = OnNcPaint(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCHITTEST:
      lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
      break;
    case WM_GETMINMAXINFO:
      lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SIZE:
      lRes = OnSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      break;
    case WM_KILLFOCUS:
      lRes = OnKillFocus(uMsg, wParam, lParam, bHandled);
      break;
    case WM_KEYDOWN:
      lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
      break;
    default:
      bHandled = FALSE;
      break;
  }
  if (bHandled)
    return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled)
    return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
    return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib

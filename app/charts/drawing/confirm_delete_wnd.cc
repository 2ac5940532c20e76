#include "app/charts/drawing/confirm_delete_wnd.h"

#include "platform/duikit/control_ui.h"

namespace {
constexpr DWORD kDialogStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
ConfirmDeleteWnd* g_running = nullptr;
}  // namespace

ConfirmDeleteWnd* ConfirmDeleteWnd::Running() {
  return g_running;
}

ConfirmDeleteWnd::ConfirmDeleteWnd() = default;

ConfirmDeleteWnd::~ConfirmDeleteWnd() {
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

bool ConfirmDeleteWnd::Confirm(HWND parent) {
  ConfirmDeleteWnd wnd;
  if (!wnd.Create(parent, L"画线工具确认", kDialogStyle, 0, 0, 0, kWidth, kHeight))
    return false;
  ::MoveWindow(wnd.GetHWND(), 0, 0, kWidth, kHeight, FALSE);
  wnd.CenterWindow();
  ConfirmDeleteWnd* outer = g_running;
  g_running = &wnd;
  wnd.ShowModal();
  g_running = outer;
  return wnd.result_ == 1;
}

void ConfirmDeleteWnd::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CDuiString name = msg.pSender ? msg.pSender->GetName() : DuiLib::CDuiString();
  if (name == _T("ok_btn")) {
    result_ = 1;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  } else if (name == _T("close_btn") || name == _T("cancel_btn")) {
    result_ = 0;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  }
}

/*
 * Keeps one tip window for the process and shows, hides and moves it on request. GetInstance
 * creates it on first use, and the option in its layout sets m_bNoMore, which Show obeys. Show,
 * Hide and the TipWnd methods check the window first, so they do nothing harmful once it is gone.
 */
#include "app/charts/fs_jhjj_tip.h"

namespace {
CFsJhjjTip* g_tip = nullptr;
}  // namespace

DUI_BEGIN_MESSAGE_MAP(CFsJhjjTip, duilib_base::FrameBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CFsJhjjTip::OnSelectChanged)
DUI_END_MESSAGE_MAP()

CFsJhjjTip* CFsJhjjTip::GetInstance() {
  if (g_tip == nullptr) {
    g_tip = new CFsJhjjTip();
    g_tip->Create(nullptr, _T("JhjjTip"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 330, 148);
  }
  return g_tip;
}

void CFsJhjjTip::DestroyInstance() {
  delete g_tip;  // FrameBase destroys the window when it still exists.
  // Cleared so that the next GetInstance builds a new tip, whose m_bNoMore starts as false again.
  g_tip = nullptr;
}

void CFsJhjjTip::Show() {
  if (!m_bNoMore && m_hWnd && ::IsWindow(m_hWnd))
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CFsJhjjTip::Hide() {
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CFsJhjjTip::TipWndIsVisible() const {
  return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

void CFsJhjjTip::TipWndMoveTo(int x, int y) {
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFsJhjjTip::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != _T("OptShowNomore"))
    return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(_T("Option")));
  if (!option)
    return;
  // Unticking does not bring the tip back by itself; that waits for the next Show.
  m_bNoMore = option->IsSelected();
  if (m_bNoMore)
    Hide();
}

/*
 * Shows an indicator's explanation in a single popup whose lifetime is kept by one HostPopup
 * holder. GetInstance with a parent puts a new window in the holder, ShowText then fills and
 * reveals it, and OnFinalMessage takes it out again when the window goes away. Pointers from
 * GetInstance or Current are therefore good only until the next replacement or close.
 */
#include "app/charts/zb_set_wnd.h"

#include "app/charts/host_popup.h"
#include "base/miscutil_text.h"
#include "platform/duikit/resource_manager.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

HostPopup<KLine_ZBSet> g_zbset;

}  // namespace

KLine_ZBSet* KLine_ZBSet::GetInstance(HWND parent) {
  if (parent == nullptr)
    return g_zbset.current();
  return g_zbset.Replace(
      parent, [] { return new KLine_ZBSet; }, _T("指标介绍"), kWidth, kHeight);
}

KLine_ZBSet* KLine_ZBSet::Current() {
  return g_zbset.current();
}

void KLine_ZBSet::DestroyInstance() {
  g_zbset.Destroy();
}

// The handle alone is not enough, since it can still be set after the window behind it has gone.
bool KLine_ZBSet::HasWindow() const {
  return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

// The base class finishes with the window first; Release comes last, and no member is used after
// it.
void KLine_ZBSet::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  g_zbset.Release(this);
}

// Without a window nothing is stored either, so title() and content() keep their former values.
void KLine_ZBSet::ShowText(const std::wstring& title, const std::wstring& content) {
  if (!HasWindow())
    return;
  auto* rm = DuiLib::CResourceManager::GetInstance();
  m_strTitle = miscutil::FilterWString(title);
  if (rm->HasText(L"IDR_TEXT_KLINE_ZBSET_TITLE"))
    m_strTitle += rm->GetText(L"IDR_TEXT_KLINE_ZBSET_TITLE").GetData();
  m_strContent = content;
  if (auto* c = m_pm.FindControl(_T("zbset_title")))
    c->SetText(m_strTitle.c_str());
  if (auto* c = m_pm.FindControl(_T("zbset_contet")))
    c->SetText(m_strContent.c_str());
  DuiLib::CControlUI* web = m_pm.FindControl(_T("web"));
  DuiLib::CControlUI* edit = m_pm.FindControl(_T("edit"));
  // Swapped only when both controls exist, so a layout with just one of them keeps it as it is.
  if (web != nullptr && edit != nullptr) {
    edit->SetVisible(true);
    web->SetVisible(false);
  }
  DuiLib::CControlUI* max = m_pm.FindControl(_T("maxbtn"));
  DuiLib::CControlUI* restore = m_pm.FindControl(_T("restorebtn"));
  DuiLib::CControlUI* min = m_pm.FindControl(_T("minbtn"));
  if (max != nullptr && restore != nullptr && min != nullptr) {
    max->SetVisible(false);
    restore->SetVisible(false);
    min->SetVisible(false);
  }
  // Centring comes before showing, so the window does not appear in one place and jump to another.
  CenterWindow();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

// Size commands are sent, so the window has changed state before the buttons are swapped. Close is
// posted instead: destroying the window deletes this object, which must not happen while the click
// is still being handled.
void KLine_ZBSet::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  auto show = [this](const wchar_t* n, bool on) {
    if (auto* c = m_pm.FindControl(n))
      c->SetVisible(on);
  };
  if (name == _T("maxbtn")) {
    ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    show(L"maxbtn", false);
    show(L"restorebtn", true);
  } else if (name == _T("restorebtn")) {
    ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    show(L"maxbtn", true);
    show(L"restorebtn", false);
  } else if (name == _T("minbtn")) {
    ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == _T("closebtn")) {
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
  }
}

LRESULT KLine_ZBSet::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) {
  // Key-down is consumed as well as key-up, so the base class sees neither half of the Escape
  // press.
  if ((msg == WM_KEYUP || msg == WM_KEYDOWN) && wp == VK_ESCAPE) {
    // Escape keeps the explanation open: shown again, on top, not active.
    handled = TRUE;
    if (msg == WM_KEYUP) {
      ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
      ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wp, lp, handled);
}

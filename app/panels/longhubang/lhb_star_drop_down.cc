#include "app/panels/longhubang/lhb_star_drop_down.h"

#include "base/log.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"

bool LhbStarDropDownFrame::CreateOver(HWND parent) {
  if (!Create(parent, L"LhbStarDropDown", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 80, 112))
    return false;
  ::ShowWindow(GetHWND(), SW_HIDE);
  return true;
}

void LhbStarDropDownFrame::InitWindow() {
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"star_list"))
    list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
}

int LhbStarDropDownFrame::item_count() const {
  return list_ ? list_->GetCount() : 0;
}

int LhbStarDropDownFrame::list_height() const {
  int height = 0;
  for (int i = 0; i < item_count(); ++i)
    height += list_->GetItemAt(i)->GetFixedHeight();
  return height;
}

bool LhbStarDropDownFrame::shown() const {
  return GetHWND() && ::IsWindowVisible(GetHWND());
}

void LhbStarDropDownFrame::ShowUnder(DuiLib::CControlUI* option) {
  if (!option || !option->GetManager() || !GetHWND())
    return;
  option_ = option;
  const RECT r = option->GetPos();
  POINT at{r.left, r.bottom};
  ::ClientToScreen(option->GetManager()->GetPaintWindow(), &at);
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, at.x, at.y, option->GetFixedWidth(), list_height(),
                 SWP_NOACTIVATE);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
  fw::log::LogInfo(L"[LhbStarDropDownFrame] [%d] items shown at [%ld,%ld].", item_count(),
                   static_cast<long>(at.x), static_cast<long>(at.y));
}

void LhbStarDropDownFrame::Hide() {
  if (GetHWND())
    ::ShowWindow(GetHWND(), SW_HIDE);
}

void LhbStarDropDownFrame::Choose(int n) {
  if (n < 0 || n >= item_count())
    return;
  Hide();
  DuiLib::CControlUI* option = option_;
  if (!option || !option->GetManager())
    return;
  option->SetText(list_->GetItemAt(n)->GetText());
  // The list is closed: the option's next click opens it again.
  if (auto* o = static_cast<DuiLib::COptionUI*>(option->GetInterface(L"Option")))
    o->Selected(false, false);
  option->GetManager()->SendNotify(option, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(n), 0,
                                   false);
}

void LhbStarDropDownFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && list_ && msg.pSender) {
    const int n = list_->GetItemIndex(msg.pSender);
    if (n >= 0) {
      Choose(n);
      return;
    }
  }
  FrameBase::Notify(msg);
}

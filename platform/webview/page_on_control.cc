/*
 * Keeps a page's window lying over a DuiLib control. Size and paint events of the control, and
 * paint messages of its window, lead to Update, which places the page at the control's position or
 * hides it. When the control is destroyed the page is hidden and all links are cut.
 */
#include "platform/webview/page_on_control.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/winc/constants.h"

namespace webview {

PageOnControl::PageOnControl(IWebPage* page, DuiLib::CControlUI* control)
    : page_(page), control_(control) {
  if (!page_ || !control_)
    return;
  control_->OnSize += DuiLib::MakeDelegate(this, &PageOnControl::OnControlLaidOut);
  control_->OnPaint += DuiLib::MakeDelegate(this, &PageOnControl::OnControlLaidOut);
  control_->OnDestroy += DuiLib::MakeDelegate(this, &PageOnControl::OnControlGone);
  manager_ = control_->GetManager();
  if (manager_)
    manager_->AddMessageFilter(this);
  Update();
}

PageOnControl::~PageOnControl() {
  Detach();
}

void PageOnControl::Detach() {
  // A null control_ marks the detached state, so the destructor can run this again after
  // OnControlGone without effect.
  if (!control_)
    return;
  control_->OnSize -= DuiLib::MakeDelegate(this, &PageOnControl::OnControlLaidOut);
  control_->OnPaint -= DuiLib::MakeDelegate(this, &PageOnControl::OnControlLaidOut);
  control_->OnDestroy -= DuiLib::MakeDelegate(this, &PageOnControl::OnControlGone);
  if (manager_)
    manager_->RemoveMessageFilter(this);
  manager_ = nullptr;
  control_ = nullptr;
}

void PageOnControl::Update() {
  if (!page_ || !control_)
    return;
  if (!manager_) {
    // The control joined a window after this object was made.
    manager_ = control_->GetManager();
    if (!manager_)
      return;
    manager_->AddMessageFilter(this);
  }
  const RECT& pos = control_->GetPos();
  // An empty rectangle hides the page: left 10 and right 10 give no width, even if the control is
  // visible.
  const bool has_area = pos.right > pos.left && pos.bottom > pos.top;
  page_->Place(manager_->GetPaintWindow(), pos, control_->IsVisible() && has_area);
}

bool PageOnControl::OnControlLaidOut(void*) {
  Update();
  return true;
}

bool PageOnControl::OnControlGone(void*) {
  // The page must be hidden before Detach, which clears the manager needed to find the window.
  if (page_ && manager_)
    page_->Place(manager_->GetPaintWindow(), RECT{}, false);
  Detach();
  return true;
}

LRESULT PageOnControl::MessageHandler(UINT msg, WPARAM, LPARAM, bool&) {
  // A control that is hidden is not painted: the window's paint is where
  // the page learns that it must hide.
  if (msg == WM_PAINT && control_ && !control_->IsVisible())
    Update();
  // The handled flag is left untouched, so the window still processes the message itself.
  return 0;
}

}  // namespace webview

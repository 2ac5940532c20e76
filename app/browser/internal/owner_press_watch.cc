#include "app/browser/internal/owner_press_watch.h"

#include <utility>

namespace browser_internal {

bool IsButtonPress(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
         msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
}

OwnerPressWatch::OwnerPressWatch(std::function<void()> hide) : hide_(std::move(hide)) {}

OwnerPressWatch::~OwnerPressWatch() {
  Detach();
}

bool OwnerPressWatch::Attach(DuiLib::CPaintManagerUI* owner_pm) {
  Detach();
  if (!owner_pm || !owner_pm->AddPreMessageFilter(this))
    return false;
  owner_pm_ = owner_pm;
  return true;
}

void OwnerPressWatch::Detach() {
  if (owner_pm_)
    owner_pm_->RemovePreMessageFilter(this);
  owner_pm_ = nullptr;
}

void OwnerPressWatch::NotePopupMessage(UINT msg) {
  if (IsButtonPress(msg))
    press_inside_ = true;
}

LRESULT OwnerPressWatch::MessageHandler(UINT msg, WPARAM, LPARAM, bool& handled) {
  handled = false;
  if (!IsButtonPress(msg))
    return 0;
  if (press_inside_)
    press_inside_ = false;
  else if (hide_)
    hide_();
  return 0;
}

}  // namespace browser_internal

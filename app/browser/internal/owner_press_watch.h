// Hides a pop-up when the user presses a mouse button in its owner window
// outside the pop-up.
#ifndef APP_BROWSER_INTERNAL_OWNER_PRESS_WATCH_H_
#define APP_BROWSER_INTERNAL_OWNER_PRESS_WATCH_H_

#include <functional>

#include "platform/duikit/duilib.h"

namespace browser_internal {

// True for the mouse-button presses that close a pop-up.
bool IsButtonPress(UINT msg);

// A pre-message filter on the owner's paint manager. The owner's managers
// see the pop-up's own presses after the pop-up does, so the pop-up reports
// each message it handles through NotePopupMessage(): a press the pop-up saw
// first is its own and keeps it; any other press hides it.
class OwnerPressWatch : public DuiLib::IMessageFilterUI {
 public:
  explicit OwnerPressWatch(std::function<void()> hide);
  ~OwnerPressWatch() override;
  OwnerPressWatch(const OwnerPressWatch&) = delete;
  OwnerPressWatch& operator=(const OwnerPressWatch&) = delete;

  // Starts watching |owner_pm| (which must outlive this or be detached
  // first); false when there is none or the filter could not be added.
  bool Attach(DuiLib::CPaintManagerUI* owner_pm);
  void Detach();

  bool attached() const { return owner_pm_ != nullptr; }

  // Called by the pop-up's own message handler for every message.
  void NotePopupMessage(UINT msg);
  // Forgets a press of the pop-up's that the owner has not seen, as when
  // the pop-up is shown again.
  void ForgetPress() { press_inside_ = false; }

  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  std::function<void()> hide_;
  DuiLib::CPaintManagerUI* owner_pm_ = nullptr;  // Not owned.
  bool press_inside_ = false;
};

}  // namespace browser_internal

#endif  // APP_BROWSER_INTERNAL_OWNER_PRESS_WATCH_H_

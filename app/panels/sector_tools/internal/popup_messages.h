// The window rules the sector tools' member pop-ups share: dragged by their
// caption without a sizing frame, no double-click maximise, Esc hides them
// on key-up, and typed characters go to the window they float over.
#ifndef APP_PANELS_SECTOR_TOOLS_INTERNAL_POPUP_MESSAGES_H_
#define APP_PANELS_SECTOR_TOOLS_INTERNAL_POPUP_MESSAGES_H_

#include "platform/winc/winc.h"

namespace sector_tools {

// True when |msg| is taken (the window procedure returns 0); |*hide| then
// says whether the pop-up hides. Untaken messages go on to the frame.
bool PopupTakesMessage(HWND self, HWND parent, UINT msg, WPARAM wparam, LPARAM lparam, bool* hide);

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_INTERNAL_POPUP_MESSAGES_H_

/*
 * Decides for a pop-up window which messages it takes itself, which it passes to its parent and
 * which go on to the frame.
 */
#include "app/panels/sector_tools/internal/popup_messages.h"

namespace sector_tools {

bool PopupTakesMessage(HWND self, HWND parent, UINT msg, WPARAM wparam, LPARAM lparam, bool* hide) {
  *hide = false;
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      if (wparam == HTCAPTION) {
        const LONG style = ::GetWindowLongW(self, GWL_STYLE);
        ::SetWindowLongW(self, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
      }
      return false;
    case WM_NCLBUTTONDBLCLK:
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wparam != VK_ESCAPE)
        return false;
      *hide = msg == WM_KEYUP;
      return true;
    // Without a parent the character stays untaken, so the frame still gets it.
    case WM_CHAR:
      if (!parent)
        return false;
      ::PostMessageW(parent, msg, wparam, lparam);
      return true;
    default:
      return false;
  }
}

}  // namespace sector_tools

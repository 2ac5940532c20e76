#include "app/main/kit_paint_bridge.h"

#include "platform/winc/gtk/paint.h"

namespace app {

LRESULT KitPaintBridge::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) {
  const HWND hwnd = pm_->GetPaintWindow();
  if (hwnd == nullptr)
    return 0;
  if (uMsg == WM_PAINT) {
    PAINTSTRUCT ps{};
    if (HDC hdc = ::BeginPaint(hwnd, &ps)) {
      pm_->Paint(hdc, ps.rcPaint);
      ::EndPaint(hwnd, &ps);
    }
    bHandled = true;
    return 0;
  }
  // A control asked for a repaint while the previous message was handled.
  if (pm_->IsInvalidated())
    ::InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

}  // namespace app

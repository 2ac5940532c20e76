/*
 * Builds a hidden help pop-up window and later places it by a button without activating it.
 * CreateFor must succeed first, because ShowUnder returns at once while there is no window.
 */
#include "app/panels/tools/tcxk_tip_frame.h"

#include "base/log.h"

namespace {

// MulDiv: the product rounded to the nearest.
int MulDiv(int value, int num, int den) {
  // Adding half the divisor rounds positive values: a height of 93 at 150 percent gives (13950 +
  // 50) / 100 = 140.
  return (value * num + den / 2) / den;
}

}  // namespace

bool TcxkTipFrame::CreateFor(HWND owner, int scale_percent) {
  constexpr DWORD kStyle =
      WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
  if (!Create(owner, kTitle, kStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight))
    return false;
  m_pm.SetDPI(scale_percent > 0 ? MulDiv(scale_percent, 96, 100) : 96);
  // Made visible by its style: hidden until the pointer is on the button.
  ::ShowWindow(GetHWND(), SW_HIDE);
  return true;
}

void TcxkTipFrame::ShowUnder(HWND owner, const RECT& button) {
  if (!GetHWND())
    return;
  POINT at{button.left - kLeftOfButton, button.bottom + kBelow};
  ::ClientToScreen(owner, &at);
  // A scale of zero or less counts as 100, so the frame keeps its 520 by 93 size.
  const int scale = m_pm.GetScale() > 0 ? m_pm.GetScale() : 100;
  const int width = MulDiv(kWidth, scale, 100);
  const int height = MulDiv(kHeight, scale, 100);
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
  fw::log::LogInfo(L"[TcxkTipFrame] shown at [%d,%d] size [%d,%d]", static_cast<int>(at.x),
                   static_cast<int>(at.y), width, height);
}

/*
 * Shows a small topmost window with one label per seat name, sized to the text, and hides it again
 * on focus loss. ShowSeats remembers the owner control, refills the container and adds up the
 * label heights to get the window height. The kill-focus handler later uses that remembered owner
 * to decide whether its option must be unselected.
 */
#include "app/panels/longhubang/zxsb_buy_attention_seat_frame.h"

#include "base/miscutil_text.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/gfx/gdiplus.h"

namespace {

// Gives the unwrapped width of the text in pixels. The 1x1 bitmap exists just to obtain a Graphics
// to measure with, so no window is needed.
int MeasureYahei14(const std::wstring& text) {
  if (text.empty())
    return 0;
  Gdiplus::Bitmap bitmap(1, 1);
  Gdiplus::Graphics g(&bitmap);
  Gdiplus::Font font(L"微软雅黑", 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::RectF box;
  g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0),
                  Gdiplus::StringFormat::GenericTypographic(), &box);
  return static_cast<int>(box.Width);
}

}  // namespace

int ZxsbBuyAttentionSeatFrame::LabelHeight(int width) {
  // Integer division rounding up: a width of 285 gives 569 / 285 = 1 line, 20 pixels, and 286
  // gives 570 / 285 = 2 lines, 40 pixels.
  return width <= 0 ? 0 : 20 * ((width + 284) / 285);
}

void ZxsbBuyAttentionSeatFrame::ShowSeats(int x,
                                          int y,
                                          const std::wstring& names,
                                          DuiLib::CControlUI* owner) {
  owner_ = owner;
  DuiLib::CControlUI* c = m_pm.FindControl(L"seat");
  auto* seats = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  // Starts with 20 pixels beyond the labels: names 100 and 300 wide give 20 + 20 + 40 = 80.
  height_ = 20;
  if (seats) {
    seats->RemoveAll();
    for (const std::wstring& name : miscutil::SplitWString(names, L",", false)) {
      auto* label = new DuiLib::CLabelUI;
      const int h = LabelHeight(MeasureYahei14(name));
      label->SetFixedHeight(h);
      label->SetText(name.c_str());
      label->SetTextColor(0xFF333333);
      label->SetFont(1400);
      label->SetAttribute(L"wordbreak", L"true");
      // The container takes over the label, so it is not deleted here.
      seats->Add(label);
      height_ += h;
    }
  }
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, x, y, kWidth, height_, SWP_NOACTIVATE | SWP_NOREDRAW);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
}

LRESULT ZxsbBuyAttentionSeatFrame::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
  // Stays FALSE on each path, so the message still gets its normal handling.
  bHandled = FALSE;
  if (uMsg != WM_KILLFOCUS)
    return 0;
  ::ShowWindow(GetHWND(), SW_HIDE);
  if (!owner_ || !owner_->GetManager())
    return 0;
  // The cursor comes in screen coordinates, but GetPos is relative to the owner's window, so it is
  // converted before the comparison.
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(owner_->GetManager()->GetPaintWindow(), &pt);
  const RECT r = owner_->GetPos();
  const bool over = pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
  // With the pointer on the option it stays selected, so a click there finds it in that state and
  // can toggle it off itself.
  if (!over) {
    if (auto* o = static_cast<DuiLib::COptionUI*>(owner_->GetInterface(L"Option")))
      o->Selected(false, false);
  }
  return 0;
}

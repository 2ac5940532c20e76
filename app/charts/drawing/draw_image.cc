/*
 * Paints a skin image at one anchor point and hit-tests a box around it. OnCreate picks the image
 * by type_, so the type must be set before it runs, and a new type needs another call.
 */
#include "app/charts/drawing/draw_image.h"

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "platform/gfx/gdiplus.h"

CDrawImage::CDrawImage() = default;

CDrawImage::~CDrawImage() = default;

bool CDrawImage::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kImage;
}

int CDrawImage::OnCreate() {
  image_ = drawing::LoadSkinImage(type_ == kToolArrowUp ? L"draw_layout\\images\\red.png"
                                                        : L"draw_layout\\images\\green.png");
  width_px_ = 10;
  height_px_ = 12;
  return 1;
}

void CDrawImage::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (!image_ || count_ < 1)
    return;
  POINT p = PixelOf(0, canvas);
  Gdiplus::Graphics g(dc);
  g.DrawImage(image_.get(), static_cast<INT>(p.x - width_px_ / 2), static_cast<INT>(p.y));
}

bool CDrawImage::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  *handle = -1;
  if (count_ < 1)
    return false;
  POINT p = PixelOf(0, canvas);
  // Uses the nominal size, not the loaded image's: a point at (100, 50) is hit from x 90 to 110
  // and y 45 to 67.
  return p.x - width_px_ / 2 - 5 <= pt.x && pt.x <= p.x + width_px_ / 2 + 5 && p.y - 5 <= pt.y &&
         pt.y <= p.y + height_px_ + 5;
}

/*
 * Turns one or two anchor points into a single segment, paints it and answers hit tests from it.
 * Draw maps the anchors to pixels, stretches or clips the segment by type and hands it to
 * DrawStored, which keeps it in seg_ before painting. HitTest works on that stored segment, so it
 * reflects the last paint, not later changes to the points.
 */
#include "app/charts/drawing/draw_line.h"

#include <cmath>

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"

using drawing::internal::ClipLine;
using drawing::internal::Distance;
using drawing::internal::NearSegment;
using drawing::internal::Seg;

namespace {

constexpr double kArrowAngle = 0.3490658503888889;  // 20 degrees.
constexpr double kArrowLength = 12;

}  // namespace

bool CDrawLine::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kLine;
}

void CDrawLine::DrawStored(HDC dc, const Seg& seg) {
  seg_ = seg;
  DrawSegment(dc, POINT{seg.x1, seg.y1}, POINT{seg.x2, seg.y2}, PS_SOLID);
}

void CDrawLine::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT p0 = PixelOf(0, canvas);
  // With one point placed, both ends are P0, so types that are not clipped get a segment of zero
  // length.
  POINT p1 = count_ > 1 ? PixelOf(1, canvas) : p0;
  Seg seg{p0.x, p0.y, p1.x, p1.y};
  if (type_ == 20) {
    ClipLine(p0, p1, pane, &seg);
  } else if (type_ == 22) {
    POINT first;
    POINT second;
    if (ClipLine(p0, p1, pane, &first, &second)) {
      // Picks the border point on P1's side, the one nearer to P1 than to P0. With P0 at x = 10,
      // P1 at x = 20 and borders at 0 and 100, the border at 100 wins (90 > 80) and the one at 0
      // loses (10 < 20). Without a crossing the plain P0-P1 segment stays.
      POINT end = Distance(first, p0) > Distance(first, p1) ? first : second;
      seg = Seg{p0.x, p0.y, end.x, end.y};
    }
  }
  DrawStored(dc, seg);
  if (type_ == 57 || type_ == 58)
    DrawArrowHead(dc, p0, p1);
  if (type_ == 58)
    DrawArrowHead(dc, p1, p0);
}

void CDrawLine::DrawArrowHead(HDC dc, POINT start, POINT tip) {
  // The angle runs from the tip back towards start, so both corners lie behind the tip. For start
  // (0, 0) and tip (100, 0) the corners are (89, -4) and (89, 4).
  double a = std::atan2(static_cast<double>(start.y - tip.y), static_cast<double>(start.x - tip.x));
  POINT corners[3] = {
      tip,
      POINT{tip.x + static_cast<LONG>(kArrowLength * std::cos(a + kArrowAngle)),
            tip.y + static_cast<LONG>(kArrowLength * std::sin(a + kArrowAngle))},
      POINT{tip.x + static_cast<LONG>(kArrowLength * std::cos(a - kArrowAngle)),
            tip.y + static_cast<LONG>(kArrowLength * std::sin(a - kArrowAngle))},
  };
  HPEN outline = CreatePen(PS_SOLID, 1, color_);
  HGDIOBJ old_pen = SelectObject(dc, outline);
  HGDIOBJ old_brush = SelectObject(dc, Brush());
  Polygon(dc, corners, 3);
  // Both old objects go back first: GDI must not delete a pen that is still selected into a DC.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(outline);
}

bool CDrawLine::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (!NearSegment(pt, seg_, kHitDistance))
    return false;
  *handle = HitHandle(pt, canvas);
  return true;
}

bool CDrawHVLine::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kHVLine;
}

int CDrawHVLine::OnCreate() {
  // The unused coordinate is marked free, so CDrawManager::Draw skips its off-screen check for it.
  free_x_ = type_ == kToolHLine ? 1 : 0;
  free_y_ = type_ == kToolVLine ? 1 : 0;
  return 1;
}

void CDrawHVLine::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT p0 = PixelOf(0, canvas);
  if (type_ == kToolHLine)
    DrawStored(dc, Seg{pane.left, p0.y, pane.right, p0.y});
  else
    DrawStored(dc, Seg{p0.x, pane.top, p0.x, pane.bottom});
}

// Rectangle, size and point helpers of the kit (CDuiRect, CDuiSize,
// CDuiPoint) over the Windows records. Value types; any thread.
#ifndef PLATFORM_DUIKIT_UI_RECT_H_
#define PLATFORM_DUIKIT_UI_RECT_H_

#include "platform/gfx/rect_util.h"
#include "platform/winc/types.h"

namespace DuiLib {

class CDuiRect : public RECT {
 public:
  CDuiRect() : RECT{0, 0, 0, 0} {}
  CDuiRect(const RECT& rc) : RECT(rc) {}  // NOLINT: implicit.
  CDuiRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  int GetWidth() const { return right - left; }
  int GetHeight() const { return bottom - top; }
  void Empty() { left = top = right = bottom = 0; }
  bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  void Join(const RECT& rc) {
    if (rc.left < left)
      left = rc.left;
    if (rc.top < top)
      top = rc.top;
    if (rc.right > right)
      right = rc.right;
    if (rc.bottom > bottom)
      bottom = rc.bottom;
  }
  void ResetOffset() { ::OffsetRect(this, -left, -top); }
  void Normalize() {
    if (left > right)
      std::swap(left, right);
    if (top > bottom)
      std::swap(top, bottom);
  }
  void Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }
  void Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }
  void Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }
  void Union(const CDuiRect& rc) { ::UnionRect(this, this, &rc); }
};

class CDuiSize : public SIZE {
 public:
  CDuiSize() : SIZE{0, 0} {}
  CDuiSize(const SIZE& s) : SIZE(s) {}  // NOLINT: implicit.
  CDuiSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
};

class CDuiPoint : public POINT {
 public:
  CDuiPoint() : POINT{0, 0} {}
  CDuiPoint(const POINT& p) : POINT(p) {}  // NOLINT: implicit.
  CDuiPoint(int x_, int y_) : POINT{x_, y_} {}
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_UI_RECT_H_

// The Windows rectangle helpers (SetRect, IntersectRect, PtInRect ...) as
// inline functions. Guarded so the window layer may supply the same set.
// Pure functions; any thread.
#ifndef PLATFORM_GFX_RECT_UTIL_H_
#define PLATFORM_GFX_RECT_UTIL_H_

#include <algorithm>

#include "platform/gfx/gdi_types.h"

#ifndef VSKA_WIN_RECT_FUNCS_DEFINED
#define VSKA_WIN_RECT_FUNCS_DEFINED
// Stores the edges as given, without swapping reversed ones.
inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r)
    return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
inline BOOL SetRectEmpty(RECT* r) {
  return SetRect(r, 0, 0, 0, 0);
}
inline BOOL IsRectEmpty(const RECT* r) {
  // Null and reversed rectangles count as empty too, and the functions below rely on that.
  return !r || r->right <= r->left || r->bottom <= r->top;
}
inline BOOL CopyRect(RECT* out, const RECT* src) {
  if (!out || !src)
    return FALSE;
  *out = *src;
  return TRUE;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) {
  // Compares edges, not areas: two empty rectangles at different places are unequal, and so are
  // two nulls.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
// Empty result (all zero) and FALSE when the rectangles do not meet.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b)
    return FALSE;
  // Built in a local, so |out| may be |a| or |b|. For 0..10 and 5..20 the overlap is 5..10; for
  // 0..10 and 10..20 it is 10..10, which is empty, so touching edges do not meet.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}
inline BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b)
    return FALSE;
  // An empty rectangle is ignored, so its position does not stretch the result: all zero joined
  // with 50..60 gives 50..60, not 0..60.
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(out);
}
inline BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r)
    return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
inline BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r)
    return FALSE;
  // Both sides move, so the width grows by 2 * dx. Negative values shrink and can reverse the
  // edges: 0..10 with dx = -6 becomes 6..4, which IsRectEmpty reports as empty.
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
inline BOOL PtInRect(const RECT* r, POINT pt) {
  // Right and bottom are exclusive: 0..10 holds 9 but not 10, so a point on a shared edge belongs
  // to one neighbour only.
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
#endif  // VSKA_WIN_RECT_FUNCS_DEFINED

#endif  // PLATFORM_GFX_RECT_UTIL_H_

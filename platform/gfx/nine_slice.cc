/*
 * Cuts source and destination into a 3 x 3 grid and alpha-blends each source cell onto its
 * destination cell. The border sizes are first fitted to both rectangles, then turned into four
 * column edges and four row edges per side, so neighbouring cells share an edge and leave no gap.
 */
#include "platform/gfx/nine_slice.h"

#include <algorithm>

namespace gfx {

namespace {

// Shrinks two border sizes so that they fit into |room| together.
void Fit(LONG* a, LONG* b, LONG room) {
  *a = std::max<LONG>(0, *a);
  *b = std::max<LONG>(0, *b);
  if (*a + *b <= room)
    return;
  // Scales in proportion: borders of 30 and 10 in a room of 20 become 30 * 20 / 40 = 15 and 5. The
  // second takes the remainder, so rounding never loses a pixel.
  LONG total = *a + *b;
  *a = total > 0 ? static_cast<LONG>(static_cast<long long>(*a) * room / total) : 0;
  *b = room - *a;
}

}  // namespace

bool DrawNineSlice(HDC hdc,
                   HBITMAP bitmap,
                   const RECT& dest,
                   const RECT& src,
                   const RECT& corners,
                   BYTE alpha,
                   bool hole) {
  if (!hdc || !bitmap || IsRectEmpty(&dest) || IsRectEmpty(&src))
    return false;
  LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  LONG sw = src.right - src.left, sh = src.bottom - src.top;
  LONG l = corners.left, r = corners.right, t = corners.top, b = corners.bottom;
  // The smaller extent limits both sides, so a corner has the same size in source and destination
  // and is not scaled.
  Fit(&l, &r, std::min(dw, sw));
  Fit(&t, &b, std::min(dh, sh));
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem)
    return false;
  HGDIOBJ old = SelectObject(mem, bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  // Column and row edges in destination and source.
  const LONG dx[4] = {dest.left, dest.left + l, dest.right - r, dest.right};
  const LONG dy[4] = {dest.top, dest.top + t, dest.bottom - b, dest.bottom};
  const LONG sx[4] = {src.left, src.left + l, src.right - r, src.right};
  const LONG sy[4] = {src.top, src.top + t, src.bottom - b, src.bottom};
  bool drawn = false;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (hole && row == 1 && col == 1)
        continue;
      LONG w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
      LONG pw = sx[col + 1] - sx[col], ph = sy[row + 1] - sy[row];
      if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        continue;
      drawn |= AlphaBlend(hdc, dx[col], dy[row], w, h, mem, sx[col], sy[row], pw, ph, blend) != 0;
    }
  }
  // The caller's bitmap is taken out of the DC before the DC is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  return drawn;
}

}  // namespace gfx

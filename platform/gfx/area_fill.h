// The shaded area under a chart's line: the figure from a line whose x
// never decreases straight down to a horizontal baseline, along the
// baseline back to the line's first x and up to its first point, filled
// anti-aliased with a vertical gradient.
//
// Drawn as a Graphics over the DC fills that path, Cairo spends most of a
// dense chart's fill (thousands of points over a wide price area) on its
// general scan conversion and on compositing the gradient through a mask
// as large as the figure's box. Here each pixel column's coverage is the
// exact area of the figure inside its pixels, computed from the few line
// pieces over that column, and only the covered pixels are blended, with
// the gradient's colour of their row. The result depends on the pixel
// alone, not on the clip, so a part of the area drawn again under a clip
// matches the whole drawn at once. Edge pixels may differ from Cairo's
// sampled coverage by a few levels of the gradient's alpha; covered
// pixels are blended exactly as Cairo blends them.
//
// Threads: as for every DC, one thread at a time; scratch rows are per
// thread.
#ifndef PLATFORM_GFX_AREA_FILL_H_
#define PLATFORM_GFX_AREA_FILL_H_

#include <span>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"

namespace gfx {

// A LinearGradientBrush(rect, top, bottom, LinearGradientModeVertical) in
// WrapModeTile: |top| at the rectangle's top edge, |bottom| at its bottom,
// repeated above and below it.
struct AreaGradient {
  Gdiplus::RectF rect;
  Gdiplus::ARGB top = 0;
  Gdiplus::ARGB bottom = 0;
};

// Paints on |dc| what a Graphics over it with SmoothingModeAntiAlias paints
// when it fills (FillModeAlternate) the closed path through |points|, then
// (last x, baseline), (first x, baseline), with the gradient brush, in the
// DC's coordinates (GDI+ pixel centres on whole numbers) and clip. Lines
// whose x decreases somewhere, points below the baseline, targets other
// than 32-bit images, clips of several rectangles and recording DCs go
// through Graphics::FillPath itself. Fewer than two points fill nothing.
void FillAreaUnderLine(HDC dc,
                       std::span<const Gdiplus::PointF> points,
                       float baseline,
                       const AreaGradient& gradient);

// Paints on |dc| what a new Graphics over it paints when it fills |rect|
// (whole DC coordinates) with a SolidBrush of |argb|, pixel for pixel, in
// the DC's clip: the colour blended over the pixels as Cairo blends it,
// without a Cairo context. A window's translucent backgrounds (rows, marks,
// hot items) are many small fills, for which making the context costs more
// than the blending. False, with nothing drawn, for targets other than
// 32-bit images and for recording DCs: the caller fills through Graphics.
bool BlendSolidRect(HDC dc, const RECT& rect, Gdiplus::ARGB argb);

}  // namespace gfx

#endif  // PLATFORM_GFX_AREA_FILL_H_

// Nine-slice image drawing: the corners of a source rectangle keep their
// size, the edges stretch along one axis and the middle along both, the way
// skin images with corner sizes are drawn on buttons, frames and panels.
// Same thread rules as gdi.h.
#ifndef PLATFORM_GFX_NINE_SLICE_H_
#define PLATFORM_GFX_NINE_SLICE_H_

#include "platform/gfx/gdi.h"

namespace gfx {

// Draws |src| of |bitmap| (premultiplied alpha) into |dest| on |hdc| with
// the constant |alpha|. |corners| holds the widths of the left and right
// columns and the heights of the top and bottom rows; they shrink evenly
// when |dest| or |src| is too small to hold them. With |hole| the middle
// piece is left out. False when nothing could be drawn.
bool DrawNineSlice(HDC hdc,
                   HBITMAP bitmap,
                   const RECT& dest,
                   const RECT& src,
                   const RECT& corners,
                   BYTE alpha = 255,
                   bool hole = false);

}  // namespace gfx

#endif  // PLATFORM_GFX_NINE_SLICE_H_

// A recording DC for picture tests: a memory DC over a 32-bit image that
// also writes down, in call order, what was drawn on it (fills, frames,
// texts, lines, inversions, block transfers and the GDI+ fills and images
// of a Graphics made over it), in device coordinates. Tests check both the
// pixels and the list, e.g. that a cell's text went into the right
// rectangle in the right colour, or that no text was drawn at all.
//
// The object counters count every pen, brush, font, bitmap, DC and decoded
// image made in the process, so a test or benchmark can show that a
// steady-state paint makes none.
//
// Threads: a recording DC belongs to one thread, as every DC does; the
// counters may be read on any thread.
#ifndef PLATFORM_GFX_RECORDING_DC_H_
#define PLATFORM_GFX_RECORDING_DC_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"

namespace gfx {

struct DcOp {
  enum Kind {
    kFillRect,    // FillRect: |rect|, |color| of the brush.
    kFrameRect,   // FrameRect: |rect|, |color| of the brush.
    kText,        // DrawTextW (not DT_CALCRECT) and TextOutW: |rect|, |text|,
                  // |format|, |color| the text colour.
    kLine,        // LineTo: |rect| = (from.x, from.y, to.x, to.y), |color|.
    kInvert,      // InvertRect and PatBlt(DSTINVERT): |rect|.
    kPatBlt,      // PatBlt with another raster code: |rect|, |rop|.
    kBlt,         // BitBlt, StretchBlt: destination |rect|, |rop|.
    kAlphaBlend,  // AlphaBlend: destination |rect|, |alpha| the constant alpha.
    kPlusFill,    // Graphics fills: bounding |rect|, |color| (0x00RRGGBB of a
                  // solid brush as COLORREF), |alpha| of the brush.
    kPlusImage,   // Graphics::DrawImage: destination |rect|.
  };
  Kind kind = kFillRect;
  RECT rect{0, 0, 0, 0};
  COLORREF color = 0;
  std::wstring text;
  UINT format = 0;
  DWORD rop = 0;
  int alpha = 255;
};

// A memory DC with a |width| x |height| 32-bit bitmap selected (cleared to
// black) that records its drawing. Delete it with DeleteDC. Null for an
// empty size.
HDC CreateRecordingDc(int width, int height);

// The operations recorded since the DC was made or last taken; empties the
// record. Empty for a DC that does not record.
std::vector<DcOp> TakeRecordedOps(HDC hdc);

struct ObjectCounts {
  uint64_t pens = 0;
  uint64_t brushes = 0;
  uint64_t fonts = 0;
  uint64_t bitmaps = 0;
  uint64_t dcs = 0;
  uint64_t images = 0;  // GDI+ images decoded from files or memory.
};

// Objects made since the process started.
ObjectCounts CreatedObjectCounts();

}  // namespace gfx

#endif  // PLATFORM_GFX_RECORDING_DC_H_

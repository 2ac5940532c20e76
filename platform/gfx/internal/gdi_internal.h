// Object and device-context records behind the GDI handles. Private to
// platform/gfx.
#ifndef PLATFORM_GFX_INTERNAL_GDI_INTERNAL_H_
#define PLATFORM_GFX_INTERNAL_GDI_INTERNAL_H_

#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/recording_dc.h"

namespace gfx::internal {

void Ref(GdiObject* obj);
void Unref(GdiObject* obj);

// The state SaveDC keeps. Object members hold a reference each.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int stretch_mode = BLACKONWHITE;
  int fill_mode = ALTERNATE;
  POINT origin{0, 0};
  POINT pos{0, 0};
  cairo_region_t* clip = nullptr;  // Device coordinates; null = no clip. Owned.
};

DcState CopyState(const DcState& s);
void ReleaseState(DcState* s);

}  // namespace gfx::internal

struct HDC__ {
  HDC__() = default;
  ~HDC__();
  HDC__(const HDC__&) = delete;
  HDC__& operator=(const HDC__&) = delete;

  // The surface drawn on: the selected bitmap of a memory DC or the
  // external surface of a DC made over a window or image surface.
  cairo_surface_t* Target() const;
  int TargetWidth() const;
  int TargetHeight() const;
  // A Cairo context on the target with the DC's clip applied, identity
  // matrix and anti-aliasing off. Callers bracket their use with
  // cairo_save / cairo_restore. Null when the target is unusable.
  cairo_t* Cairo();
  // Drops the Cairo context after the target or the clip changed.
  void Invalidate();

  HBITMAP bitmap = nullptr;          // Memory DC: selected bitmap (one ref).
  HBITMAP default_bitmap = nullptr;  // Memory DC: its 1 x 1 bitmap (one ref).
  int external_width = 0;            // Size of a non-image external surface.
  int external_height = 0;
  cairo_surface_t* external = nullptr;  // Surface DC: the surface (one ref).
  gfx::internal::DcState state;
  std::vector<gfx::internal::DcState> saved;
  cairo_t* cr = nullptr;
  // What a recording DC drew (recording_dc.h); null for other DCs. Shared
  // with the GDI+ Graphics made over the DC.
  std::shared_ptr<std::vector<gfx::DcOp>> recording;
};

namespace gfx::internal {

// Pango description for a LOGFONTW, with the cell-height rule applied for a
// positive lfHeight.
PangoFontDescription* DescriptionForLogFont(const LOGFONTW& lf);
// The default font of a DC when none was selected.
HFONT DefaultFont();

// Counts of the objects made (recording_dc.h).
struct ObjectCounters {
  std::atomic<uint64_t> pens{0};
  std::atomic<uint64_t> brushes{0};
  std::atomic<uint64_t> fonts{0};
  std::atomic<uint64_t> bitmaps{0};
  std::atomic<uint64_t> dcs{0};
  std::atomic<uint64_t> images{0};
};
ObjectCounters& Counters();

// Appends |op| to a recording DC's record; nothing for other DCs.
inline void Record(HDC hdc, gfx::DcOp op) {
  if (hdc && hdc->recording)
    hdc->recording->push_back(std::move(op));
}
inline RECT DeviceRect(HDC hdc, int left, int top, int right, int bottom) {
  return RECT{left + hdc->state.origin.x, top + hdc->state.origin.y, right + hdc->state.origin.x,
              bottom + hdc->state.origin.y};
}

// A DC whose pixels can be written straight: a 32-bit image surface that
// is not recorded, with at most one clip rectangle. |box| is the part of
// the surface the clip leaves, in device pixels (empty for an empty clip).
// False for every other DC, which the caller then draws through Cairo.
struct DirectPixels {
  cairo_surface_t* surface = nullptr;
  cairo_format_t format = CAIRO_FORMAT_INVALID;
  RECT box{0, 0, 0, 0};
};
inline bool DirectPixelsOf(HDC dc, DirectPixels* out) {
  if (!dc || dc->recording)
    return false;
  cairo_surface_t* s = dc->Target();
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
    return false;
  RECT box{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  if (dc->state.clip) {
    const int n = cairo_region_num_rectangles(dc->state.clip);
    if (n > 1)
      return false;
    if (n == 0) {
      box = RECT{0, 0, 0, 0};
    } else {
      cairo_rectangle_int_t c;
      cairo_region_get_rectangle(dc->state.clip, 0, &c);
      using Coord = decltype(box.left);
      box.left = std::max(box.left, static_cast<Coord>(c.x));
      box.top = std::max(box.top, static_cast<Coord>(c.y));
      box.right = std::min(box.right, static_cast<Coord>(c.x + c.width));
      box.bottom = std::min(box.bottom, static_cast<Coord>(c.y + c.height));
    }
  }
  *out = DirectPixels{s, format, box};
  return true;
}

// Whether the pixels of |s| can be written straight at device coordinates:
// a 32-bit image surface in a good state without a device offset.
inline bool IsPlainPixelSurface(cairo_surface_t* s) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
    return false;
  double offset_x = 0, offset_y = 0;
  cairo_surface_get_device_offset(s, &offset_x, &offset_y);
  return offset_x == 0 && offset_y == 0;
}

inline double R(COLORREF c) {
  return GetRValue(c) / 255.0;
}
inline double G(COLORREF c) {
  return GetGValue(c) / 255.0;
}
inline double B(COLORREF c) {
  return GetBValue(c) / 255.0;
}
inline void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, R(c), G(c), B(c));
}

}  // namespace gfx::internal

#endif  // PLATFORM_GFX_INTERNAL_GDI_INTERNAL_H_

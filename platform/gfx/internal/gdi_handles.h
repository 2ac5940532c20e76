// Definitions of the GDI object handles, complete so that every handle
// converts to HGDIOBJ as on Windows. The fields are private to platform/gfx:
// other code uses the functions of gdi.h only.
#ifndef PLATFORM_GFX_INTERNAL_GDI_HANDLES_H_
#define PLATFORM_GFX_INTERNAL_GDI_HANDLES_H_

#include <cairo.h>
#include <pango/pango.h>

#include <atomic>
#include <string>

#include "platform/gfx/gdi_types.h"

enum class GdiKind { kPen, kBrush, kFont, kBitmap, kRegion };

// Reference counted so that DeleteObject on a selected object only drops the
// creator's reference; the DC holding it keeps it alive until deselected.
struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const GdiKind kind;
  bool stock = false;
  std::atomic<bool> deleted{false};
  std::atomic<int> refs{1};
};

struct HPEN__ : GdiObject {
  HPEN__() : GdiObject(GdiKind::kPen) {}
  int style = PS_SOLID;  // Full style word (PS_* style, cap, join, type).
  int width = 1;
  COLORREF color = 0;
};

struct HBRUSH__ : GdiObject {
  HBRUSH__() : GdiObject(GdiKind::kBrush) {}
  bool hollow = false;
  COLORREF color = 0;
};

struct HFONT__ : GdiObject {
  HFONT__() : GdiObject(GdiKind::kFont) {}
  ~HFONT__() override;
  LOGFONTW lf{};
  PangoFontDescription* desc = nullptr;  // Owned.
  std::string key;                       // Description string, cache key.
};

struct HBITMAP__ : GdiObject {
  HBITMAP__() : GdiObject(GdiKind::kBitmap) {}
  ~HBITMAP__() override;
  cairo_surface_t* surface = nullptr;  // Owned reference; image surface.
  int width = 0;
  int height = 0;
};

struct HRGN__ : GdiObject {
  HRGN__() : GdiObject(GdiKind::kRegion) {}
  ~HRGN__() override;
  cairo_region_t* region = nullptr;  // Owned.
};

#endif  // PLATFORM_GFX_INTERNAL_GDI_HANDLES_H_

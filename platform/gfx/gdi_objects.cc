// GDI objects (pens, brushes, fonts, bitmaps, regions), device contexts and
// their state.
#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/gfx/gdi.h"
#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"

// Provides a GDI-style API of pens, brushes, fonts, bitmaps, regions and device contexts on top of
// cairo surfaces and regions and Pango font descriptions. Objects are reference counted: a create
// call hands the caller one reference, selecting a pen, brush, font or bitmap adds one for the DC,
// and DeleteObject drops the caller's, so an object outlives its deletion while a DC still holds
// it. A DC keeps its drawing attributes in a state that SaveDC and RestoreDC stack, and builds its
// cairo context on demand from the target surface and the clip. Code that changes the clip or the
// target must therefore call Invalidate, or drawing goes on with the stale context. Clips are kept
// in device coordinates, while the viewport origin is applied separately by the calls that take or
// return logical rectangles.
HFONT__::~HFONT__() {
  if (desc)
    pango_font_description_free(desc);
}

HBITMAP__::~HBITMAP__() {
  if (surface)
    cairo_surface_destroy(surface);
}

HRGN__::~HRGN__() {
  if (region)
    cairo_region_destroy(region);
}

namespace gfx::internal {

void Ref(GdiObject* obj) {
  if (obj)
    obj->refs.fetch_add(1, std::memory_order_relaxed);
}

// Stock objects are skipped, so they live for the whole process and their count has no effect.
void Unref(GdiObject* obj) {
  if (!obj || obj->stock)
    return;
  // fetch_sub returns the value before the decrement, so 1 means this was the last reference. The
  // acquire-release order makes writes done by other threads before they dropped their references
  // visible to the delete. The delete goes through the base pointer, so running the destructors of
  // the derived objects relies on a virtual one in GdiObject.
  if (obj->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete obj;
}

// The struct copy duplicates raw pointers, so the copy takes its own references and its own clip
// region. Both states can then be released independently with ReleaseState.
DcState CopyState(const DcState& s) {
  DcState c = s;
  Ref(c.pen);
  Ref(c.brush);
  Ref(c.font);
  c.clip = s.clip ? cairo_region_copy(s.clip) : nullptr;
  return c;
}

// Clears each pointer after letting it go, so releasing the same state twice does no harm.
void ReleaseState(DcState* s) {
  Unref(s->pen);
  Unref(s->brush);
  Unref(s->font);
  s->pen = nullptr;
  s->brush = nullptr;
  s->font = nullptr;
  if (s->clip)
    cairo_region_destroy(s->clip);
  s->clip = nullptr;
}

// Builds the Pango description for a LOGFONTW; the caller owns the result and must free it.
PangoFontDescription* DescriptionForLogFont(const LOGFONTW& lf) {
  size_t n = 0;
  // The scan stops at the array's end, so a face name that fills it without a terminator is still
  // read within bounds.
  while (n < static_cast<size_t>(LF_FACESIZE) && lf.lfFaceName[n])
    ++n;
  std::string face = sysapi::WideToUtf8(std::wstring_view(lf.lfFaceName, n));
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face.empty() ? "sans-serif" : face.c_str());
  // Zero or negative weight means normal, and larger values are capped: 1200 becomes 1000.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Used when lfHeight is 0. A negative height gives the em size directly, so -12 yields 12.
  double em = 12.0;
  if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    // A positive height is the cell height (ascent + descent): scale the em
    // size by the face's own ratio.
    PangoFontDescription* probe = pango_font_description_copy(desc);
    // Measuring at 1000 units gives the ratio of cell to em with little rounding error. If ascent
    // plus descent is 1250, a requested cell height of 20 gives an em of 20 * 1000 / 1250 = 16.
    pango_font_description_set_absolute_size(probe, 1000.0 * PANGO_SCALE);
    char* probe_key = pango_font_description_to_string(probe);
    int ascent = 0, descent = 0;
    TextEngine::Current()->GetMetrics(probe, probe_key, &ascent, &descent, nullptr);
    g_free(probe_key);
    pango_font_description_free(probe);
    double cell = ascent + descent;
    // Without usable metrics the height itself serves as the em size, which also avoids a division
    // by zero.
    em = cell > 0 ? lf.lfHeight * 1000.0 / cell : lf.lfHeight;
  }
  // The size is absolute, in device units, so it does not scale with the font map's resolution. It
  // is kept at 1 or more.
  pango_font_description_set_absolute_size(desc, std::max(1.0, em) * PANGO_SCALE);
  return desc;
}

namespace {

// Runs with GetStockObject's mutex held, so nothing called from here may call GetStockObject: the
// mutex is not recursive and the thread would deadlock. Stock pens and brushes are built directly
// and do not touch the creation counters, while stock fonts go through CreateFontIndirectW and are
// counted.
HGDIOBJ MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH: {
      auto* b = new HBRUSH__();
      // Indexed by the stock constant itself, so the order must follow WHITE_BRUSH to BLACK_BRUSH.
      static const COLORREF kColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64), RGB(0, 0, 0)};
      b->hollow = index == NULL_BRUSH;
      // NULL_BRUSH and DC_BRUSH lie past the end of the table and take white instead of reading
      // beyond it.
      b->color = index <= BLACK_BRUSH ? kColors[index] : RGB(255, 255, 255);
      b->stock = true;
      return b;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: {
      auto* p = new HPEN__();
      p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      p->color = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
      p->stock = true;
      return p;
    }
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      LOGFONTW lf{};
      // The system font asks for a cell height of 16, the GUI font for an em size of 12;
      // DescriptionForLogFont treats the two signs differently.
      lf.lfHeight = index == SYSTEM_FONT ? 16 : -12;
      lf.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      lf.lfCharSet = GB2312_CHARSET;
      const wchar_t* face = L"宋体";
      std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
      HFONT f = CreateFontIndirectW(&lf);
      if (f)
        f->stock = true;
      return f;
    }
    // Indexes inside the range that name no supported object end up here. GetStockObject then
    // leaves its slot empty and returns null.
    default:
      return nullptr;
  }
}

}  // namespace

HFONT DefaultFont() {
  return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace gfx::internal

using gfx::internal::Ref;
using gfx::internal::Unref;

// ---------------------------------------------------------------------------
// Device contexts.

HDC__::~HDC__() {
  if (cr)
    cairo_destroy(cr);
  for (auto& s : saved)
    gfx::internal::ReleaseState(&s);
  gfx::internal::ReleaseState(&state);
  Unref(bitmap);
  Unref(default_bitmap);
  if (external)
    cairo_surface_destroy(external);
}

// An external surface takes precedence over a bitmap. The result is borrowed: the DC keeps its
// reference.
cairo_surface_t* HDC__::Target() const {
  if (external)
    return external;
  return bitmap ? bitmap->surface : nullptr;
}

// Image surfaces report their own size; other external surfaces fall back to the width measured in
// CreateDcForSurface.
int HDC__::TargetWidth() const {
  if (bitmap && !external)
    return bitmap->width;
  cairo_surface_t* s = Target();
  if (s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE)
    return cairo_image_surface_get_width(s);
  return external_width;
}

int HDC__::TargetHeight() const {
  if (bitmap && !external)
    return bitmap->height;
  cairo_surface_t* s = Target();
  if (s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE)
    return cairo_image_surface_get_height(s);
  return external_height;
}

// Drops the cached context; the next call to Cairo builds a new one from the current target and
// clip.
void HDC__::Invalidate() {
  if (cr)
    cairo_destroy(cr);
  cr = nullptr;
}

// Returns the cached context, or null if there is no usable target. The DC owns the context, and
// the pointer goes stale at the next Invalidate, so callers should fetch it anew after changing
// the clip or the bitmap.
cairo_t* HDC__::Cairo() {
  if (cr)
    return cr;
  cairo_surface_t* target = Target();
  if (!target || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  cr = cairo_create(target);
  // cairo_create reports failure through an error context rather than null, so the status is
  // checked and the object still destroyed.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cr = nullptr;
    return nullptr;
  }
  // A null clip means unrestricted drawing, whereas a region with no rectangles still reaches
  // cairo_clip and blocks all drawing.
  if (state.clip) {
    int n = cairo_region_num_rectangles(state.clip);
    if (n == 0) {
      cairo_rectangle(cr, 0, 0, 0, 0);
    }
    // The rectangles of a region do not overlap, so adding them to one path and clipping once
    // gives exactly their union.
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(state.clip, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

HDC CreateCompatibleDC(HDC) {
  gfx::internal::Counters().dcs.fetch_add(1, std::memory_order_relaxed);
  auto* dc = new HDC__();
  // A memory DC starts with a 1 x 1 bitmap, which the DC keeps alive so it
  // can be selected back before DeleteDC.
  dc->default_bitmap = CreateCompatibleBitmap(nullptr, 1, 1);
  if (!dc->default_bitmap) {
    delete dc;
    return nullptr;
  }
  dc->bitmap = dc->default_bitmap;
  // The creation reference belongs to default_bitmap; this second one belongs to bitmap. Selecting
  // another bitmap drops just the second, so the 1 x 1 bitmap stays valid for selecting back.
  Ref(dc->bitmap);
  dc->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->state.font = gfx::internal::DefaultFont();
  return dc;
}

BOOL DeleteDC(HDC hdc) {
  if (!hdc)
    return FALSE;
  delete hdc;
  return TRUE;
}

// Returns the new depth, counted from 1, which RestoreDC accepts as its level. The selected bitmap
// is not part of the state, so a save and restore pair leaves it alone.
int SaveDC(HDC hdc) {
  if (!hdc)
    return 0;
  hdc->saved.push_back(gfx::internal::CopyState(hdc->state));
  return static_cast<int>(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  if (!hdc || saved == 0)
    return FALSE;
  int depth = static_cast<int>(hdc->saved.size());
  // A negative value counts back from the top: at depth 3, -1 gives level 3 and -3 gives level 1.
  // A positive value names the level itself.
  int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth)
    return FALSE;
  // Levels above the target are discarded. With three saved states and target 1, the third and
  // second are released and the first becomes current.
  while (static_cast<int>(hdc->saved.size()) > target) {
    gfx::internal::ReleaseState(&hdc->saved.back());
    hdc->saved.pop_back();
  }
  gfx::internal::ReleaseState(&hdc->state);
  hdc->state = hdc->saved.back();  // Takes over the references.
  // The popped entry must not go through ReleaseState, since its pen, brush, font and clip now
  // belong to the current state.
  hdc->saved.pop_back();
  // The restored clip may differ from the one built into the cached context.
  hdc->Invalidate();
  return TRUE;
}

namespace gfx {

// Takes its own reference, so the caller keeps and later releases its own. Such a DC has an
// external target, and SelectObject refuses bitmaps for it.
HDC CreateDcForSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  gfx::internal::Counters().dcs.fetch_add(1, std::memory_order_relaxed);
  auto* dc = new HDC__();
  dc->external = cairo_surface_reference(surface);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_t* probe = cairo_create(surface);
  // The clip extents of a fresh context give the drawable area even for surfaces that have no
  // width or height query. The right and bottom edges are stored as the size, with fractions cut
  // off.
  cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
  cairo_destroy(probe);
  dc->external_width = static_cast<int>(x2);
  dc->external_height = static_cast<int>(y2);
  dc->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->state.font = gfx::internal::DefaultFont();
  return dc;
}

cairo_surface_t* GetDcSurface(HDC hdc) {
  return hdc ? hdc->Target() : nullptr;
}

cairo_surface_t* GetBitmapSurface(HBITMAP bitmap) {
  return bitmap ? bitmap->surface : nullptr;
}

}  // namespace gfx

// ---------------------------------------------------------------------------
// Objects.

HPEN CreatePen(int style, int width, COLORREF color) {
  gfx::internal::Counters().pens.fetch_add(1, std::memory_order_relaxed);
  auto* p = new HPEN__();
  p->style = style;
  // Widths below 1 become 1, so a pen of width 0 draws one unit wide.
  p->width = width < 1 ? 1 : width;
  p->color = color & 0x00FFFFFF;
  return p;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  gfx::internal::Counters().brushes.fetch_add(1, std::memory_order_relaxed);
  auto* b = new HBRUSH__();
  b->color = color & 0x00FFFFFF;
  return b;
}

// Copies the LOGFONTW, so the caller's struct need not outlive the call. GetObjectW later returns
// this copy.
HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf)
    return nullptr;
  gfx::internal::Counters().fonts.fetch_add(1, std::memory_order_relaxed);
  auto* f = new HFONT__();
  f->lf = *lf;
  // Forces a terminator, since the caller's array may be full.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->desc = gfx::internal::DescriptionForLogFont(f->lf);
  char* key = pango_font_description_to_string(f->desc);
  f->key = key;
  g_free(key);
  // The Pango description carries neither underline nor strikeout, so both are added to the key;
  // otherwise fonts that differ just in these would share one. A font with both ends in "|u|s".
  if (f->lf.lfUnderline)
    f->key += "|u";
  if (f->lf.lfStrikeOut)
    f->key += "|s";
  return f;
}

HFONT CreateFontW(int height,
                  int width,
                  int escapement,
                  int orientation,
                  int weight,
                  DWORD italic,
                  DWORD underline,
                  DWORD strike_out,
                  DWORD charset,
                  DWORD out_precision,
                  DWORD clip_precision,
                  DWORD quality,
                  DWORD pitch_and_family,
                  const wchar_t* face) {
  // Zero-initialising matters for the face name: copying at most LF_FACESIZE - 1 characters leaves
  // the last element as the terminator. A null face leaves the name empty, which selects the
  // sans-serif family.
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike_out);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  if (face)
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// The DC argument is ignored: the result is 32 bits per pixel without alpha. Sizes outside 1 to
// 32767 give null.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // cairo returns an error surface instead of null, and it still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // New image surfaces are zeroed: black, as GDI's compatible bitmaps are.
  gfx::internal::Counters().bitmaps.fetch_add(1, std::memory_order_relaxed);
  auto* b = new HBITMAP__();
  b->surface = s;
  b->width = width;
  b->height = height;
  return b;
}

namespace gfx {

// On success |bits| receives the surface's own pixel memory, valid for as long as the bitmap lives
// and not to be freed by the caller. On failure it is set to null. The pixels start fully
// transparent.
HBITMAP CreateArgbBitmap(int width, int height, void** bits) {
  if (bits)
    *bits = nullptr;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  gfx::internal::Counters().bitmaps.fetch_add(1, std::memory_order_relaxed);
  auto* b = new HBITMAP__();
  b->surface = s;
  b->width = width;
  b->height = height;
  if (bits) {
    // Pending drawing must reach the memory before the pixels are accessed directly.
    cairo_surface_flush(s);
    *bits = cairo_image_surface_get_data(s);
  }
  return b;
}

HDC CreateRecordingDc(int width, int height) {
  HBITMAP bitmap = CreateArgbBitmap(width, height);
  if (!bitmap)
    return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // Opaque black, like a compatible bitmap, so pixel reads see colours.
  cairo_t* cr = cairo_create(bitmap->surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Selecting before deleting is essential: the DC takes its reference first, so the delete drops
  // the creation reference without freeing the bitmap.
  SelectObject(dc, bitmap);
  DeleteObject(bitmap);  // The DC keeps it.
  dc->recording = std::make_shared<std::vector<DcOp>>();
  return dc;
}

// Swapping moves the operations out and leaves an empty list, so recording continues and each
// operation is handed out once. A null or non-recording DC gives an empty vector.
std::vector<DcOp> TakeRecordedOps(HDC hdc) {
  std::vector<DcOp> ops;
  if (hdc && hdc->recording)
    ops.swap(*hdc->recording);
  return ops;
}

// These are totals of creations, which Unref does not lower, not counts of live objects. A memory
// DC also adds one bitmap for its 1 x 1 default. The counters are read one by one, so the result
// is not a single snapshot while other threads create objects.
ObjectCounts CreatedObjectCounts() {
  internal::ObjectCounters& c = internal::Counters();
  ObjectCounts out;
  out.pens = c.pens.load(std::memory_order_relaxed);
  out.brushes = c.brushes.load(std::memory_order_relaxed);
  out.fonts = c.fonts.load(std::memory_order_relaxed);
  out.bitmaps = c.bitmaps.load(std::memory_order_relaxed);
  out.dcs = c.dcs.load(std::memory_order_relaxed);
  out.images = c.images.load(std::memory_order_relaxed);
  return out;
}

namespace internal {
// A function-local static is initialised on first use, thread-safely, so callers do not depend on
// static initialisation order.
ObjectCounters& Counters() {
  static ObjectCounters counters;
  return counters;
}
}  // namespace internal

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  if (!surface)
    return false;
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WritePng(HBITMAP bitmap, const std::string& path) {
  return bitmap && WritePng(bitmap->surface, path);
}

}  // namespace gfx

// Creates each object on first request and then returns the same handle. The lock keeps two
// threads from building the same entry twice.
HGDIOBJ GetStockObject(int index) {
  static std::mutex mu;
  static HGDIOBJ stock[DC_PEN + 1] = {};
  if (index < 0 || index > DC_PEN)
    return nullptr;
  std::lock_guard<std::mutex> lock(mu);
  if (!stock[index])
    stock[index] = gfx::internal::MakeStock(index);
  return stock[index];
}

// Puts |obj| into the slot that matches its kind and returns the previous object, or null on
// failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  if (!hdc || !obj)
    return nullptr;
  auto swap = [&](auto*& slot) -> HGDIOBJ {
    using T = std::remove_reference_t<decltype(*slot)>;
    T* old = slot;
    // The new object is referenced before the old one is released. When both are the same object,
    // the opposite order could free it while it is being selected.
    slot = static_cast<T*>(obj);
    Ref(obj);
    // The caller gets the old object back; the DC's reference is dropped.
    // Objects the caller created still hold the caller's reference.
    Unref(old);
    return old;
  };
  switch (obj->kind) {
    case GdiKind::kPen:
      return swap(hdc->state.pen);
    case GdiKind::kBrush:
      return swap(hdc->state.brush);
    case GdiKind::kFont:
      return swap(hdc->state.font);
    case GdiKind::kBitmap: {
      if (hdc->external)
        return nullptr;  // Only memory DCs take bitmaps.
      HGDIOBJ old = swap(hdc->bitmap);
      // The cached context still draws on the previous bitmap's surface.
      hdc->Invalidate();
      return old;
    }
    case GdiKind::kRegion:
      // A region is copied into the clip, so the DC takes no reference. Success is reported by
      // returning the region itself, not the previous clip.
      return SelectClipRgn(hdc, static_cast<HRGN>(obj)) == RGN_ERROR ? nullptr : obj;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  if (!hdc)
    return nullptr;
  switch (type) {
    case OBJ_PEN:
      return hdc->state.pen;
    case OBJ_BRUSH:
      return hdc->state.brush;
    case OBJ_FONT:
      return hdc->state.font;
    case OBJ_BITMAP:
      return hdc->bitmap;
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  if (!obj)
    return FALSE;
  // Deleting a stock object succeeds without doing anything.
  if (obj->stock)
    return TRUE;
  // The atomic exchange lets just the first call drop the caller's reference. A bitmap still
  // selected in a DC stays alive until the DC lets go of it.
  if (obj->deleted.exchange(true))
    return FALSE;  // Deleted twice while a DC still held it.
  Unref(obj);
  return TRUE;
}

// With a null |out| it returns the size needed, otherwise the bytes written. A buffer that is too
// small gives 0 and is left untouched, as are kinds other than bitmaps and fonts.
int GetObjectW(HGDIOBJ obj, int size, void* out) {
  if (!obj)
    return 0;
  if (obj->kind == GdiKind::kBitmap) {
    if (!out)
      return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
      return 0;
    auto* b = static_cast<HBITMAP__*>(obj);
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = cairo_image_surface_get_stride(b->surface);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    // The flush makes finished drawing visible through bmBits, which points at the live pixels and
    // not at a copy.
    cairo_surface_flush(b->surface);
    bm.bmBits = cairo_image_surface_get_data(b->surface);
    std::memcpy(out, &bm, sizeof(bm));
    return sizeof(BITMAP);
  }
  if (obj->kind == GdiKind::kFont) {
    if (!out)
      return sizeof(LOGFONTW);
    if (size < static_cast<int>(sizeof(LOGFONTW)))
      return 0;
    std::memcpy(out, &static_cast<HFONT__*>(obj)->lf, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  return 0;
}

namespace {

// Stores the colour (without the top byte) in |slot|; returns the old one.
COLORREF SwapColor(COLORREF& slot, COLORREF color) {
  COLORREF old = slot;
  slot = color & 0x00FFFFFF;
  return old;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return hdc ? SwapColor(hdc->state.text_color, color) : CLR_INVALID;
}

COLORREF GetTextColor(HDC hdc) {
  return hdc ? hdc->state.text_color : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return hdc ? SwapColor(hdc->state.bk_color, color) : CLR_INVALID;
}

COLORREF GetBkColor(HDC hdc) {
  return hdc ? hdc->state.bk_color : CLR_INVALID;
}

// An unknown mode returns 0 and leaves the current one in place.
int SetBkMode(HDC hdc, int mode) {
  if (!hdc || (mode != TRANSPARENT && mode != OPAQUE))
    return 0;
  int old = hdc->state.bk_mode;
  hdc->state.bk_mode = mode;
  return old;
}

int GetBkMode(HDC hdc) {
  return hdc ? hdc->state.bk_mode : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
  if (!hdc || mode < BLACKONWHITE || mode > HALFTONE)
    return 0;
  int old = hdc->state.stretch_mode;
  hdc->state.stretch_mode = mode;
  return old;
}

int SetPolyFillMode(HDC hdc, int mode) {
  if (!hdc || (mode != ALTERNATE && mode != WINDING))
    return 0;
  int old = hdc->state.fill_mode;
  hdc->state.fill_mode = mode;
  return old;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  if (!hdc)
    return FALSE;
  if (old)
    *old = hdc->state.origin;
  // No Invalidate is needed: Cairo does not build the origin into the context, and the stored clip
  // stays in device coordinates.
  hdc->state.origin = POINT{x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  if (!hdc)
    return FALSE;
  if (old)
    *old = hdc->state.origin;
  hdc->state.origin.x += dx;
  hdc->state.origin.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* out) {
  if (!hdc || !out)
    return FALSE;
  *out = hdc->state.origin;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Regions.

namespace {

int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Takes ownership of |r| in every case: a region in an error state is destroyed here and null is
// returned.
HRGN WrapRegion(cairo_region_t* r) {
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r);
    return nullptr;
  }
  auto* g = new HRGN__();
  g->region = r;
  return g;
}

// Accepts corners in either order: (10, 5, 2, 9) gives x 2, y 5, width 8, height 4.
cairo_rectangle_int_t Normalized(int left, int top, int right, int bottom) {
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  return cairo_rectangle_int_t{left, top, right - left, bottom - top};
}

// Rows of a rounded rectangle [left, right) x [top, bottom) whose corners are
// quarter ellipses of |w| x |h|, sampled at pixel centres.
cairo_region_t* RoundRegion(int left, int top, int right, int bottom, int w, int h) {
  cairo_region_t* r = cairo_region_create();
  if (right <= left || bottom <= top)
    return r;
  // Limiting the corner size to the box keeps opposite corners from overlapping.
  double rx = std::min(std::abs(w), right - left) / 2.0;
  double ry = std::min(std::abs(h), bottom - top) / 2.0;
  for (int y = top; y < bottom; ++y) {
    double cy = y + 0.5;
    // Distance from the row's centre to the line where the corner curve ends; it stays 0 for rows
    // between the corners, which get full width.
    double dy = 0;
    if (cy < top + ry)
      dy = top + ry - cy;
    else if (cy > bottom - ry)
      dy = cy - (bottom - ry);
    double inset = 0;
    if (dy > 0 && ry > 0) {
      double t = dy / ry;
      // The ellipse equation gives the cut on each side. For a box 0 to 10 with w and h of 4, both
      // radii are 2; row 0 has dy 1.5, t 0.75 and inset 0.68, rounded to 1, so it covers 1 to 9.
      // Row 1 has inset 0.06 and covers 0 to 10.
      inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    }
    int x0 = left + static_cast<int>(std::lround(inset));
    int x1 = right - static_cast<int>(std::lround(inset));
    if (x1 > x0) {
      cairo_rectangle_int_t row{x0, y, x1 - x0, 1};
      cairo_region_union_rectangle(r, &row);
    }
  }
  return r;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  cairo_rectangle_int_t r = Normalized(left, top, right, bottom);
  return WrapRegion(cairo_region_create_rectangle(&r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// GDI's round and elliptic regions leave out the last row and column of the
// given box; callers add one to width and height to cover a window.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  cairo_rectangle_int_t n = Normalized(left, top, right, bottom);
  // The subtraction follows normalising, so it trims the true right and bottom edges even when the
  // corners came in swapped. A box of 0 to 11 covers pixels 0 to 9.
  return WrapRegion(RoundRegion(n.x, n.y, n.x + n.width - 1, n.y + n.height - 1, width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // Corners as large as the trimmed box meet in the middle and form an ellipse: a box of 0 to 11
  // gives diameters of 10.
  cairo_rectangle_int_t n = Normalized(left, top, right, bottom);
  return WrapRegion(
      RoundRegion(n.x, n.y, n.x + n.width - 1, n.y + n.height - 1, n.width - 1, n.height - 1));
}

// Replaces the contents of |dest|, which must already exist, and returns the kind of the result.
// |b| is ignored for RGN_COPY.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (!dest || !a || (mode != RGN_COPY && !b))
    return RGN_ERROR;
  // Working on a copy lets |dest| be the same handle as |a| or |b|, and leaves it unchanged if the
  // operation fails.
  cairo_region_t* result = cairo_region_copy(a->region);
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_AND:
      st = cairo_region_intersect(result, b->region);
      break;
    case RGN_OR:
      st = cairo_region_union(result, b->region);
      break;
    case RGN_XOR:
      st = cairo_region_xor(result, b->region);
      break;
    case RGN_DIFF:
      st = cairo_region_subtract(result, b->region);
      break;
    case RGN_COPY:
      break;
    default:
      cairo_region_destroy(result);
      return RGN_ERROR;
  }
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return RGN_ERROR;
  }
  cairo_region_destroy(dest->region);
  dest->region = result;
  return RegionKind(result);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  if (!rgn)
    return RGN_ERROR;
  cairo_region_translate(rgn->region, dx, dy);
  return RegionKind(rgn->region);
}

int GetRgnBox(HRGN rgn, RECT* out) {
  if (!rgn || !out)
    return RGN_ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(rgn->region, &e);
  *out = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  return RegionKind(rgn->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  return rgn && cairo_region_contains_point(rgn->region, x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  return a && b && cairo_region_equal(a->region, b->region);
}

// Swaps the region inside the handle, so existing copies of the handle see the new shape. DCs
// clipped with it earlier keep their own copy.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  if (!rgn)
    return FALSE;
  cairo_rectangle_int_t r = Normalized(left, top, right, bottom);
  cairo_region_destroy(rgn->region);
  rgn->region = cairo_region_create_rectangle(&r);
  return TRUE;
}

namespace gfx {

std::vector<RECT> RegionRects(HRGN region) {
  std::vector<RECT> out;
  if (!region)
    return out;
  int n = cairo_region_num_rectangles(region->region);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region->region, i, &r);
    // Converts width to an exclusive right edge: x 2 with width 8 gives left 2, right 10.
    out.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return out;
}

}  // namespace gfx

// ---------------------------------------------------------------------------
// Clipping.

namespace {

// Takes ownership of |clip|; null removes the clip. Callers must not destroy the region
// afterwards.
void SetClip(HDC hdc, cairo_region_t* clip) {
  if (hdc->state.clip)
    cairo_region_destroy(hdc->state.clip);
  hdc->state.clip = clip;
  hdc->Invalidate();
}

// The clip as a region; without a clip, the whole target.
cairo_region_t* EffectiveClip(HDC hdc) {
  if (hdc->state.clip)
    return cairo_region_copy(hdc->state.clip);
  cairo_rectangle_int_t all{0, 0, hdc->TargetWidth(), hdc->TargetHeight()};
  return cairo_region_create_rectangle(&all);
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN rgn) {
  return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

// Combines the clip with |rgn|, which is taken in device coordinates without the viewport origin.
// A null region is accepted just with RGN_COPY, where it removes the clip.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  if (!hdc)
    return RGN_ERROR;
  if (!rgn) {
    if (mode != RGN_COPY)
      return RGN_ERROR;
    SetClip(hdc, nullptr);
    return SIMPLEREGION;
  }
  if (mode == RGN_COPY) {
    SetClip(hdc, cairo_region_copy(rgn->region));
    return RegionKind(hdc->state.clip);
  }
  // Without a clip the combination starts from the whole target: on a 100 x 50 target, RGN_DIFF
  // with a region of 0 to 10 across the full height leaves 10 to 100.
  cairo_region_t* clip = EffectiveClip(hdc);
  switch (mode) {
    case RGN_AND:
      cairo_region_intersect(clip, rgn->region);
      break;
    case RGN_OR:
      cairo_region_union(clip, rgn->region);
      break;
    case RGN_XOR:
      cairo_region_xor(clip, rgn->region);
      break;
    case RGN_DIFF:
      cairo_region_subtract(clip, rgn->region);
      break;
    default:
      // The current clip has not been touched yet, so an unknown mode changes nothing.
      cairo_region_destroy(clip);
      return RGN_ERROR;
  }
  SetClip(hdc, clip);
  // |clip| now belongs to the DC state but is still alive, so it can be inspected.
  return RegionKind(clip);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc)
    return RGN_ERROR;
  // Logical coordinates become device coordinates by adding the origin: with origin (10, 20), the
  // rectangle (0, 0, 5, 5) becomes (10, 20, 15, 25).
  cairo_rectangle_int_t r = Normalized(left + hdc->state.origin.x, top + hdc->state.origin.y,
                                       right + hdc->state.origin.x, bottom + hdc->state.origin.y);
  cairo_region_t* clip = EffectiveClip(hdc);
  cairo_region_intersect_rectangle(clip, &r);
  SetClip(hdc, clip);
  return RegionKind(clip);
}

// Counterpart of IntersectClipRect: removes the rectangle, and without a clip cuts it out of the
// whole target.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc)
    return RGN_ERROR;
  cairo_rectangle_int_t r = Normalized(left + hdc->state.origin.x, top + hdc->state.origin.y,
                                       right + hdc->state.origin.x, bottom + hdc->state.origin.y);
  cairo_region_t* clip = EffectiveClip(hdc);
  cairo_region_subtract_rectangle(clip, &r);
  SetClip(hdc, clip);
  return RegionKind(clip);
}

// Returns the bounds in logical coordinates by subtracting the origin, the reverse of
// IntersectClipRect. A complex clip is reported by its bounding box.
int GetClipBox(HDC hdc, RECT* out) {
  if (!hdc || !out)
    return RGN_ERROR;
  cairo_region_t* clip = EffectiveClip(hdc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  int kind = RegionKind(clip);
  cairo_region_destroy(clip);
  *out = RECT{e.x - hdc->state.origin.x, e.y - hdc->state.origin.y,
              e.x + e.width - hdc->state.origin.x, e.y + e.height - hdc->state.origin.y};
  return kind;
}

// Returns 1 when a clip was copied into |rgn|, 0 when the DC has none, with |rgn| unchanged, and
// -1 for a null argument. The copy stays in device coordinates, so it can be passed back to
// SelectClipRgn as it is.
int GetClipRgn(HDC hdc, HRGN rgn) {
  if (!hdc || !rgn)
    return -1;
  if (!hdc->state.clip)
    return 0;
  cairo_region_destroy(rgn->region);
  rgn->region = cairo_region_copy(hdc->state.clip);
  return 1;
}

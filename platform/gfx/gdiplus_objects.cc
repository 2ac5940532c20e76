// GDI+ brushes, pens, fonts, string formats and images.
#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/internal/image_decode.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace Gdiplus {

namespace {

// Scales the 0-255 channel bytes to the 0.0-1.0 doubles cairo takes, so 255 gives 1.0 and 51 gives
// 0.2. Alpha is passed separately and the colour channels are not multiplied by it, because
// cairo's rgba calls expect unpremultiplied colour.
void AddStop(cairo_pattern_t* p, double offset, const Color& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                    c.GetA() / 255.0);
}

// Cairo's reflect mode has no per-axis choice, so the three flip modes share it. Clamp maps to
// PAD, which continues the edge colour outward; TextureBrush::CreatePattern handles clamp itself
// and does not use that case.
cairo_extend_t ExtendFor(WrapMode mode) {
  switch (mode) {
    case WrapModeClamp:
      return CAIRO_EXTEND_PAD;
    case WrapModeTileFlipX:
    case WrapModeTileFlipY:
    case WrapModeTileFlipXY:
      return CAIRO_EXTEND_REFLECT;
    default:
      return CAIRO_EXTEND_REPEAT;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Brushes.

Status SolidBrush::GetColor(Color* out) const {
  if (!out)
    return InvalidParameter;
  *out = color_;
  return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
  color_ = color;
  return Ok;
}

// The caller owns the returned pattern and must destroy it. Pen::Apply, for one, does so as soon
// as cairo_set_source has taken its own reference.
cairo_pattern_t* SolidBrush::CreatePattern() const {
  return cairo_pattern_create_rgba(color_.GetR() / 255.0, color_.GetG() / 255.0,
                                   color_.GetB() / 255.0, color_.GetA() / 255.0);
}

// to_user_ maps a unit gradient space, where the colour runs from x = 0 to x = 1, into user space.
// Each constructor only has to build this matrix; CreatePattern inverts it. If p1 equals p2 the
// matrix is all zeros in its linear part, and CreatePattern then falls back to a solid colour.
LinearGradientBrush::LinearGradientBrush(const PointF& p1,
                                         const PointF& p2,
                                         const Color& c1,
                                         const Color& c2)
    : c1_(c1), c2_(c2) {
  double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  // Unit x runs from p1 to p2; unit y is perpendicular.
  cairo_matrix_init(&to_user_, dx, dy, -dy, dx, p1.X, p1.Y);
  // The stored rectangle is the bounding box of the two points, so min and abs keep its size
  // non-negative whichever way the line runs. A vertical line from (10,0) to (10,40) gives a
  // rectangle of width 0 and height 40.
  rect_ = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::abs(p2.X - p1.X),
                std::abs(p2.Y - p1.Y));
}

LinearGradientBrush::LinearGradientBrush(const Point& p1,
                                         const Point& p2,
                                         const Color& c1,
                                         const Color& c2)
    : LinearGradientBrush(PointF(p1), PointF(p2), c1, c2) {}

LinearGradientBrush::LinearGradientBrush(const RectF& r,
                                         const Color& c1,
                                         const Color& c2,
                                         LinearGradientMode mode)
    : rect_(r), c1_(c1), c2_(c2) {
  // In each case the first two numbers are where the unit x axis lands, the next two where the
  // unit y axis lands, and the last two the start point. A rectangle with zero width or height
  // makes the matrix singular, which CreatePattern deals with.
  switch (mode) {
    case LinearGradientModeVertical:
      // Unit x maps to (0, Height), so the colour changes from top to bottom only.
      cairo_matrix_init(&to_user_, 0, r.Height, r.Width, 0, r.X, r.Y);
      break;
    case LinearGradientModeForwardDiagonal:
      // Colour constant along the other diagonal: t = (u + v) / 2 in the
      // rectangle's unit square.
      cairo_matrix_init(&to_user_, r.Width, r.Height, -r.Width, r.Height, r.X, r.Y);
      break;
    case LinearGradientModeBackwardDiagonal:
      // Starts at the top-right corner, where t = 0, and reaches t = 1 at the bottom-left. The
      // top-left and bottom-right corners both fall on t = 0.5.
      cairo_matrix_init(&to_user_, -r.Width, r.Height, r.Width, r.Height, r.X + r.Width, r.Y);
      break;
    default:
      cairo_matrix_init(&to_user_, r.Width, 0, 0, r.Height, r.X, r.Y);
      break;
  }
}

LinearGradientBrush::LinearGradientBrush(const Rect& r,
                                         const Color& c1,
                                         const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(r), c1, c2, mode) {}

// The trailing BOOL is accepted but not used. Whatever the angle, rect_ keeps the caller's
// rectangle, while the gradient line is worked out from its size and centre.
LinearGradientBrush::LinearGradientBrush(const RectF& r,
                                         const Color& c1,
                                         const Color& c2,
                                         REAL angle,
                                         BOOL)
    : rect_(r), c1_(c1), c2_(c2) {
  // The gradient line runs through the centre at |angle|, long enough that
  // the rectangle's corners meet its two ends.
  double a = angle * 3.14159265358979323846 / 180.0;
  double ux = std::cos(a), uy = std::sin(a);
  // Half the length of the rectangle's projection onto the gradient direction. For a 100 by 50
  // rectangle it is 50 at 0 degrees and 25 at 90 degrees, so the full line is 100 or 50 long. The
  // abs calls keep it non-negative for angles in any quadrant.
  double half = (std::abs(r.Width * ux) + std::abs(r.Height * uy)) / 2.0;
  double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0;
  double len = 2 * half;
  // The origin is the centre moved back by half the line, so t = 0 and t = 1 lie at equal
  // distances on either side of the centre. The second axis is the first turned by 90 degrees at
  // the same length, which keeps the matrix invertible while the line has length.
  cairo_matrix_init(&to_user_, ux * len, uy * len, -uy * len, ux * len, cx - ux * half,
                    cy - uy * half);
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  wrap_ = mode;
  return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
  c1_ = c1;
  c2_ = c2;
  return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (!colors)
    return InvalidParameter;
  colors[0] = c1_;
  colors[1] = c2_;
  return Ok;
}

// Replaces the whole stop list. Arguments are checked before the list is cleared, so a rejected
// call leaves the earlier stops in place. Both arrays must hold at least count entries.
Status LinearGradientBrush::SetInterpolationColors(const Color* colors,
                                                   const REAL* positions,
                                                   INT count) {
  if (!colors || !positions || count < 2)
    return InvalidParameter;
  stops_.clear();
  // Positions outside 0 to 1 are pulled to the nearest end, so -0.2 becomes 0 and 1.5 becomes 1.
  for (INT i = 0; i < count; ++i)
    stops_.emplace_back(std::clamp(positions[i], 0.0f, 1.0f), colors[i]);
  return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* out) const {
  if (!out)
    return InvalidParameter;
  *out = rect_;
  return Ok;
}

// Returns a new pattern owned by the caller. The gradient is defined on the fixed line
// (0,0)-(1,0), and the pattern matrix does all the placing, so every constructor shares this one
// path.
cairo_pattern_t* LinearGradientBrush::CreatePattern() const {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 1, 0);
  // Any explicit stops take the place of c1_ and c2_; the two end colours are used only while the
  // list is empty.
  if (stops_.empty()) {
    AddStop(p, 0, c1_);
    AddStop(p, 1, c2_);
  } else {
    for (const auto& [pos, color] : stops_)
      AddStop(p, pos, color);
  }
  // A cairo pattern matrix goes from user space to pattern space, the opposite direction to
  // to_user_, so it has to be inverted first. Work is done on a copy because to_user_ must stay
  // unchanged for later calls.
  cairo_matrix_t to_pattern = to_user_;
  if (cairo_matrix_invert(&to_pattern) != CAIRO_STATUS_SUCCESS) {
    // A degenerate gradient paints its first colour.
    cairo_pattern_destroy(p);
    // The linear pattern has already been released here, so the fallback is a separate object and
    // the caller still has exactly one pattern to destroy.
    return cairo_pattern_create_rgba(c1_.GetR() / 255.0, c1_.GetG() / 255.0, c1_.GetB() / 255.0,
                                     c1_.GetA() / 255.0);
  }
  cairo_pattern_set_matrix(p, &to_pattern);
  cairo_pattern_set_extend(p, ExtendFor(wrap_));
  return p;
}

// Shares the image's surface by taking a reference instead of copying pixels. The brush therefore
// stays usable after the Image is destroyed, and pixels written later through that same surface
// show up in the brush.
TextureBrush::TextureBrush(Image* image, WrapMode mode) : wrap_(mode) {
  if (!image || !image->surface()) {
    status_ = InvalidParameter;
    return;
  }
  surface_ = cairo_surface_reference(image->surface());
}

TextureBrush::TextureBrush(Image* image, WrapMode mode, const RectF& src) : wrap_(mode) {
  // Non-positive source sizes are refused before any surface is created, leaving surface_ empty;
  // CreatePattern then yields a transparent pattern.
  if (!image || !image->surface() || src.Width <= 0 || src.Height <= 0) {
    status_ = InvalidParameter;
    return;
  }
  // The piece is copied so that tiling repeats exactly the source rectangle.
  int w = static_cast<int>(std::lround(src.Width)), h = static_cast<int>(std::lround(src.Height));
  // The size is rounded to whole pixels and kept at 1 or more: a width of 0.4 rounds to 0 and is
  // raised to 1.
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
  cairo_t* cr = cairo_create(surface_);
  // The negative offset brings the source rectangle's top-left corner to (0,0) of the copy. With
  // src.X = 10, image column 10 lands in column 0.
  cairo_set_source_surface(cr, image->surface(), -src.X, -src.Y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

TextureBrush::TextureBrush(Image* image, WrapMode mode, const Rect& src)
    : TextureBrush(image, mode, RectF(src)) {}

// Drops only this brush's reference; the surface lives on while an Image or a cloned brush still
// holds one.
TextureBrush::~TextureBrush() {
  if (surface_)
    cairo_surface_destroy(surface_);
}

Status TextureBrush::SetWrapMode(WrapMode mode) {
  wrap_ = mode;
  return Ok;
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  return transform_.Translate(dx, dy, order);
}

Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  return transform_.Scale(sx, sy, order);
}

Status TextureBrush::ResetTransform() {
  return transform_.Reset();
}

// The clone shares the pixels through another reference but gets its own wrap mode and transform,
// so changing those on one brush does not affect the other. A brush that failed to construct is
// cloned with its error status.
Brush* TextureBrush::Clone() const {
  auto* b = new TextureBrush();
  b->surface_ = surface_ ? cairo_surface_reference(surface_) : nullptr;
  b->wrap_ = wrap_;
  b->transform_ = transform_;
  b->status_ = status_;
  return b;
}

cairo_pattern_t* TextureBrush::CreatePattern() const {
  if (!surface_)
    return cairo_pattern_create_rgba(0, 0, 0, 0);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(surface_);
  // As with gradients, the brush transform goes from texture to user space and cairo wants the
  // reverse. If it cannot be inverted, for example after scaling by 0, the pattern keeps its
  // default identity matrix.
  cairo_matrix_t m = transform_.cairo();
  if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS)
    cairo_pattern_set_matrix(p, &m);
  // Clamp means NONE here, so nothing is painted outside the image. PAD, which ExtendFor would
  // return, would smear the edge pixels outward.
  cairo_pattern_set_extend(p, wrap_ == WrapModeClamp ? CAIRO_EXTEND_NONE : ExtendFor(wrap_));
  cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  return p;
}

// ---------------------------------------------------------------------------
// Pen.

Pen::Pen(const Color& color, REAL width) : color_(color), width_(width) {}

// The pen keeps its own clone, so the caller may change or delete its brush afterwards. With a
// null brush the pen has no brush_ and Apply paints with color_.
Pen::Pen(const Brush* brush, REAL width) : width_(width) {
  if (brush)
    brush_ = brush->Clone();
}

Pen::~Pen() {
  delete brush_;
}

// brush_ is cloned instead of copied as a pointer because each pen deletes its own brush; sharing
// it would free it twice. A new Pen field has to be added to this list to survive cloning.
Pen* Pen::Clone() const {
  auto* p = new Pen();
  p->color_ = color_;
  p->brush_ = brush_ ? brush_->Clone() : nullptr;
  p->width_ = width_;
  p->dash_style_ = dash_style_;
  p->dash_pattern_ = dash_pattern_;
  p->dash_offset_ = dash_offset_;
  p->dash_cap_ = dash_cap_;
  p->start_cap_ = start_cap_;
  p->end_cap_ = end_cap_;
  p->join_ = join_;
  return p;
}

// Apply prefers brush_ over color_, so the brush must be dropped for the new colour to show.
// Clearing the pointer after the delete also keeps the destructor from freeing it again.
Status Pen::SetColor(const Color& color) {
  color_ = color;
  delete brush_;
  brush_ = nullptr;
  return Ok;
}

Status Pen::GetColor(Color* out) const {
  if (!out)
    return InvalidParameter;
  *out = color_;
  return Ok;
}

Status Pen::SetBrush(const Brush* brush) {
  if (!brush)
    return InvalidParameter;
  delete brush_;
  brush_ = brush->Clone();
  return Ok;
}

Status Pen::SetWidth(REAL width) {
  width_ = width;
  return Ok;
}

// Pattern entries alternate between drawn and skipped lengths, measured in pen widths.
// DashStyleDash on a pen 2 units wide draws 6 and skips 2, because Apply multiplies by the width.
Status Pen::SetDashStyle(DashStyle style) {
  dash_style_ = style;
  switch (style) {
    case DashStyleDash:
      dash_pattern_ = {3, 1};
      break;
    case DashStyleDot:
      dash_pattern_ = {1, 1};
      break;
    case DashStyleDashDot:
      dash_pattern_ = {3, 1, 1, 1};
      break;
    case DashStyleDashDotDot:
      dash_pattern_ = {3, 1, 1, 1, 1, 1};
      break;
    case DashStyleSolid:
      dash_pattern_.clear();
      break;
    // Custom leaves the current pattern as it is. If that pattern is empty, Apply still draws a
    // solid line.
    case DashStyleCustom:
      break;
  }
  return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count) {
  if (!pattern || count <= 0)
    return InvalidParameter;
  // Every entry is checked before anything is stored, so a rejected pattern leaves the pen
  // unchanged. Writing the test as !(x > 0) turns away NaN along with zero and negative lengths.
  for (INT i = 0; i < count; ++i)
    if (!(pattern[i] > 0))
      return InvalidParameter;
  dash_pattern_.assign(pattern, pattern + count);
  dash_style_ = DashStyleCustom;
  return Ok;
}

// The offset is in pen widths like the dash lengths, and Apply scales it at drawing time, so it
// follows later width changes.
Status Pen::SetDashOffset(REAL offset) {
  dash_offset_ = offset;
  return Ok;
}

Status Pen::SetDashCap(DashCap cap) {
  dash_cap_ = cap;
  return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
  start_cap_ = cap;
  return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
  end_cap_ = cap;
  return Ok;
}

Status Pen::SetLineCap(LineCap start, LineCap end, DashCap dash) {
  start_cap_ = start;
  end_cap_ = end;
  dash_cap_ = dash;
  return Ok;
}

Status Pen::SetLineJoin(LineJoin join) {
  join_ = join;
  return Ok;
}

// Loads the pen's source, width, cap, join and dashes into the context; stroking is left to the
// caller. The width depends on the transform in force at this call, so the transform has to be set
// on cr beforehand.
void Pen::Apply(cairo_t* cr) const {
  if (brush_) {
    cairo_pattern_t* p = brush_->CreatePattern();
    cairo_set_source(cr, p);
    // cairo_set_source holds its own reference, so releasing ours here leaves the pattern alive
    // for as long as the context uses it.
    cairo_pattern_destroy(p);
  } else {
    cairo_set_source_rgba(cr, color_.GetR() / 255.0, color_.GetG() / 255.0, color_.GetB() / 255.0,
                          color_.GetA() / 255.0);
  }
  // A zero width is one device pixel whatever the transform.
  double width = width_;
  if (width <= 0) {
    double dx = 1, dy = 0;
    // Converts a one-pixel step in device space to user units. Under a scale of 2 the step (1,0)
    // becomes (0.5,0), giving a width of 0.5 that is drawn as one pixel. Negative widths take this
    // path too.
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  // Cairo has one cap for every end: dashes take the dash cap, solid lines
  // the start cap.
  bool dashed = dash_style_ != DashStyleSolid && !dash_pattern_.empty();
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  if (dashed) {
    cap = dash_cap_ == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
  } else {
    switch (start_cap_) {
      case LineCapSquare:
      case LineCapSquareAnchor:
        cap = CAIRO_LINE_CAP_SQUARE;
        break;
      case LineCapRound:
      case LineCapRoundAnchor:
        cap = CAIRO_LINE_CAP_ROUND;
        break;
      default:
        cap = CAIRO_LINE_CAP_BUTT;
        break;
    }
  }
  cairo_set_line_cap(cr, cap);
  cairo_set_line_join(cr, join_ == LineJoinBevel   ? CAIRO_LINE_JOIN_BEVEL
                          : join_ == LineJoinRound ? CAIRO_LINE_JOIN_ROUND
                                                   : CAIRO_LINE_JOIN_MITER);
  if (dashed) {
    std::vector<double> d;
    d.reserve(dash_pattern_.size());
    // Uses the resolved width, not width_, so dashes on a zero-width pen still have length. With a
    // resolved width of 0.5, the pattern {3,1} becomes {1.5,0.5}.
    for (REAL v : dash_pattern_)
      d.push_back(v * width);
    cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), dash_offset_ * width);
  } else {
    // Dashes persist in a cairo context, so a solid pen has to clear what an earlier pen may have
    // left there.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// ---------------------------------------------------------------------------
// Fonts.

FontFamily::FontFamily(const wchar_t* name, void*) {
  if (name)
    name_ = name;
}

// The buffer must have room for LF_FACESIZE characters, since wcsncpy pads with zeros and the last
// slot is written regardless of the name's length. The int argument is not used.
Status FontFamily::GetFamilyName(wchar_t* name, int) const {
  if (!name)
    return InvalidParameter;
  std::wcsncpy(name, name_.c_str(), LF_FACESIZE - 1);
  // wcsncpy writes no terminator when the name fills its limit, so the last slot is set by hand
  // and longer names are cut.
  name[LF_FACESIZE - 1] = 0;
  return Ok;
}

const FontFamily* FontFamily::GenericSansSerif() {
  // Built on the first call and shared by every caller after that, so the returned pointer must
  // not be deleted.
  static const FontFamily family(L"微软雅黑");
  return &family;
}

const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily family(L"宋体");
  return &family;
}

// Common end of the Font constructors. It allocates desc_ without freeing an earlier one, so it
// may run only once per object. size_ and unit_ keep the caller's values, while em_px_ holds the
// size in pixels at 96 per inch.
void Font::Init(const std::wstring& family, REAL em_size, INT style, Unit unit, LONG weight) {
  family_ = family;
  size_ = em_size;
  style_ = style;
  unit_ = unit;
  weight_ = weight;
  switch (unit) {
    case UnitPoint:
      // A point is 1/72 inch, so 12 points become 12 * 96 / 72 = 16 pixels.
      em_px_ = em_size * 96.0f / 72.0f;
      break;
    case UnitInch:
      em_px_ = em_size * 96.0f;
      break;
    case UnitMillimeter:
      em_px_ = em_size * 96.0f / 25.4f;
      break;
    case UnitDocument:
      em_px_ = em_size * 96.0f / 300.0f;
      break;
    // UnitPixel and any unit not listed above are taken as pixels already.
    default:
      em_px_ = em_size;
      break;
  }
  // The negated test also catches NaN. Returning here leaves the font without a Pango description,
  // which is why the destructor and GetHeight test desc_.
  if (!(em_px_ > 0)) {
    status_ = InvalidParameter;
    return;
  }
  desc_ = pango_font_description_new();
  std::string face = sysapi::WideToUtf8(family_);
  pango_font_description_set_family(desc_, face.empty() ? "sans-serif" : face.c_str());
  // Boldness reaches Pango through the weight alone; FontStyleBold in style is not looked at here,
  // so constructors must pass a matching weight. Zero or negative weights become FW_NORMAL and
  // values above 1000 are capped.
  pango_font_description_set_weight(
      desc_, static_cast<PangoWeight>(weight_ > 0 ? std::min<LONG>(weight_, 1000) : FW_NORMAL));
  pango_font_description_set_style(
      desc_, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Absolute size is in device units times PANGO_SCALE, so Pango does not apply its own
  // dots-per-inch setting on top of the conversion made above.
  pango_font_description_set_absolute_size(desc_, em_px_ * PANGO_SCALE);
  char* key = pango_font_description_to_string(desc_);
  // The text is copied into key_ before the Pango string is freed, which has to be done with
  // g_free.
  key_ = key;
  g_free(key);
  // Underline and strikeout are not part of the Pango description. Without these suffixes, fonts
  // that differ only in those lines would have equal keys.
  if (style & FontStyleUnderline)
    key_ += "|u";
  if (style & FontStyleStrikeout)
    key_ += "|s";
}

// Copies what it needs out of the GDI font and builds its own description, so the HFONT is not
// kept. The device context is ignored.
Font::Font(HDC, HFONT font) {
  if (!font) {
    status_ = InvalidParameter;
    return;
  }
  const LOGFONTW& lf = font->lf;
  // The GDI font's pixel em size, which already applies the cell-height rule.
  REAL em = static_cast<REAL>(pango_font_description_get_size(font->desc)) / PANGO_SCALE;
  INT style = (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
              (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
  // lfFaceName is a fixed array that may be filled without a terminator, so wcsnlen bounds the
  // read to LF_FACESIZE.
  Init(std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)), em, style, UnitPixel,
       lf.lfWeight);
}

Font::Font(HDC hdc, const LOGFONTW* lf) {
  if (!lf) {
    status_ = InvalidParameter;
    return;
  }
  // A temporary GDI font is created just to have its em size in pixels worked out the same way as
  // in the HFONT constructor. It is deleted once Init has run, and the name and weight come from
  // lf itself.
  HFONT f = CreateFontIndirectW(lf);
  REAL em = static_cast<REAL>(pango_font_description_get_size(f->desc)) / PANGO_SCALE;
  INT style = (lf->lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf->lfItalic ? FontStyleItalic : 0) |
              (lf->lfUnderline ? FontStyleUnderline : 0) |
              (lf->lfStrikeOut ? FontStyleStrikeout : 0);
  Init(std::wstring(lf->lfFaceName, wcsnlen(lf->lfFaceName, LF_FACESIZE)), em, style, UnitPixel,
       lf->lfWeight);
  DeleteObject(f);
}

Font::Font(const wchar_t* family, REAL em_size, INT style, Unit unit, void*) {
  Init(family ? family : L"", em_size, style, unit, (style & FontStyleBold) ? FW_BOLD : FW_NORMAL);
}

Font::Font(const FontFamily* family, REAL em_size, INT style, Unit unit) {
  Init(family ? family->name() : std::wstring(), em_size, style, unit,
       (style & FontStyleBold) ? FW_BOLD : FW_NORMAL);
}

Font::~Font() {
  if (desc_)
    pango_font_description_free(desc_);
}

Font* Font::Clone() const {
  auto* f = new Font(family_.c_str(), size_, style_, unit_);
  return f;
}

// The engine's ascent and descent are treated as pixels at 96 dpi and scaled to the requested
// resolution: 15 + 4 gives 19 at 96 dpi and 38 at 192. A font that failed to initialise reports 0.
REAL Font::GetHeight(REAL dpi) const {
  if (!desc_)
    return 0;
  int ascent = 0, descent = 0;
  gfx::TextEngine::Current()->GetMetrics(desc_, key_, &ascent, &descent, nullptr);
  return static_cast<REAL>(ascent + descent) * dpi / 96.0f;
}

Status Font::GetLogFontW(const Graphics*, LOGFONTW* out) const {
  if (!out)
    return InvalidParameter;
  LOGFONTW lf{};
  // A negative lfHeight tells GDI that the value is the em height and not the cell height. A
  // 12-point font, 16 pixels high, is reported as -16.
  lf.lfHeight = -static_cast<LONG>(std::lround(em_px_));
  lf.lfWeight = weight_;
  lf.lfItalic = (style_ & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (style_ & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (style_ & FontStyleStrikeout) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lf starts out zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
  // terminated even when it is cut.
  std::wcsncpy(lf.lfFaceName, family_.c_str(), LF_FACESIZE - 1);
  *out = lf;
  return Ok;
}

Status Font::GetFamily(FontFamily* out) const {
  if (!out)
    return InvalidParameter;
  *out = FontFamily(family_.c_str());
  return Ok;
}

// ---------------------------------------------------------------------------
// StringFormat.

StringFormat::StringFormat(const StringFormat* other) {
  if (other)
    *this = *other;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat format;
  return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
  // The lambda lets the shared object be adjusted before it becomes const. It runs once, on the
  // first call, and later calls return the same object.
  static const StringFormat format = [] {
    StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                   StringFormatFlagsNoClip);
    f.trimming_ = StringTrimmingNone;
    f.typographic_ = true;
    return f;
  }();
  return &format;
}

Status StringFormat::SetFormatFlags(INT flags) {
  flags_ = flags;
  return Ok;
}

Status StringFormat::SetAlignment(StringAlignment a) {
  align_ = a;
  return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment a) {
  line_align_ = a;
  return Ok;
}

Status StringFormat::SetTrimming(StringTrimming t) {
  trimming_ = t;
  return Ok;
}

Status ImageAttributes::SetAlpha(REAL alpha) {
  // Alpha outside 0 to 1 is clamped and still reported as Ok.
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
  return Ok;
}

// ---------------------------------------------------------------------------
// Images.

namespace {

// Shared by the file constructors of Image and Bitmap. The returned surface belongs to the caller.
// *status is written only on failure, so on success it keeps the value it had before the call.
cairo_surface_t* DecodeWidePath(const wchar_t* file, Status* status) {
  // Counts attempts, including null names and failed decodes. Relaxed ordering is enough for a
  // tally that does not order access to other data.
  gfx::internal::Counters().images.fetch_add(1, std::memory_order_relaxed);
  if (!file) {
    *status = InvalidParameter;
    return nullptr;
  }
  const std::string path = sysapi::NativePath(file);
  std::string error;
  cairo_surface_t* s = gfx::internal::DecodeFile(path, &error);
  // The decoder reports errors as text, so the status is picked by looking for known phrases. A
  // message containing "No such file" gives FileNotFound; one with neither phrase gives
  // UnknownImageFormat. Changing the decoder's wording would change the status returned here.
  if (!s)
    *status = error.find("No such file") != std::string::npos ||
                      error.find("Failed to open") != std::string::npos
                  ? FileNotFound
                  : UnknownImageFormat;
  return s;
}

}  // namespace

Image::Image(const wchar_t* file, BOOL) {
  surface_ = DecodeWidePath(file, &status_);
}

// Releases this object's reference only, so a TextureBrush made from the whole image can go on
// using the surface.
Image::~Image() {
  if (surface_)
    cairo_surface_destroy(surface_);
}

// Returns an object even when loading fails; the failure is in its status. The caller must delete
// it either way.
Image* Image::FromFile(const wchar_t* file, BOOL use_icm) {
  return new Image(file, use_icm);
}

// Like FromFile, hands back an object for undecodable data too, with UnknownImageFormat as its
// status and no surface.
Image* Image::FromMemory(const void* data, size_t size) {
  auto* image = new Image();
  std::string error;
  gfx::internal::Counters().images.fetch_add(1, std::memory_order_relaxed);
  image->surface_ = gfx::internal::DecodeMemory(data, size, &error);
  if (!image->surface_)
    image->status_ = UnknownImageFormat;
  return image;
}

// Makes a separate pixel copy, unlike TextureBrush::Clone, which shares the surface. Later drawing
// on one image leaves the other alone. An image with no surface yields a clone with just the
// status.
Image* Image::Clone() const {
  auto* image = new Image();
  image->status_ = status_;
  if (surface_) {
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    image->surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(image->surface_);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // SOURCE replaces the destination pixels, alpha included, so transparent areas are carried
    // over as they are instead of being blended.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return image;
}

UINT Image::GetWidth() const {
  return surface_ ? static_cast<UINT>(cairo_image_surface_get_width(surface_)) : 0;
}

UINT Image::GetHeight() const {
  return surface_ ? static_cast<UINT>(cairo_image_surface_get_height(surface_)) : 0;
}

// The pixel format argument is ignored and storage is 32-bit ARGB. Each side must lie between 1
// and 32767.
Bitmap::Bitmap(INT width, INT height, PixelFormat) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    status_ = InvalidParameter;
    return;
  }
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo returns an error surface instead of null when creation fails. Turning that into a null
  // surface_ lets the other methods detect failure with a plain pointer test.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    status_ = OutOfMemory;
  }
}

Bitmap::Bitmap(const wchar_t* file, BOOL) {
  surface_ = DecodeWidePath(file, &status_);
}

// Copies the pixels into a surface of its own, so the bitmap handle can be deleted or drawn on
// afterwards without affecting this object.
Bitmap::Bitmap(HBITMAP bitmap, void*) {
  cairo_surface_t* src = gfx::GetBitmapSurface(bitmap);
  if (!src) {
    status_ = InvalidParameter;
    return;
  }
  int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface_);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

Bitmap* Bitmap::FromFile(const wchar_t* file, BOOL use_icm) {
  return new Bitmap(file, use_icm);
}

Bitmap* Bitmap::FromMemory(const void* data, size_t size) {
  auto* bitmap = new Bitmap();
  std::string error;
  gfx::internal::Counters().images.fetch_add(1, std::memory_order_relaxed);
  bitmap->surface_ = gfx::internal::DecodeMemory(data, size, &error);
  if (!bitmap->surface_)
    bitmap->status_ = UnknownImageFormat;
  return bitmap;
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, void* palette) {
  return new Bitmap(bitmap, palette);
}

// Returns straight, unpremultiplied colour. Coordinates count from 0, so x equal to the width is
// already out of range and gives InvalidParameter.
Status Bitmap::GetPixel(INT x, INT y, Color* out) const {
  if (!out || !surface_ || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) ||
      y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  // Pending drawing has to be flushed before the pixel memory is read directly, or the value could
  // be out of date.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // Rows are stride bytes apart, so y is applied to the byte pointer before the cast, and x then
  // counts whole 32-bit pixels.
  uint32_t v =
      reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
  uint32_t a = v >> 24;
  // Undoes the alpha multiplication with rounding: with a = 128, a stored 64 gives (64 * 255 + 64)
  // / 128 = 128. Zero alpha returns 0 to avoid dividing by zero, and the cap at 255 covers a
  // stored channel larger than its alpha.
  auto un = [a](uint32_t c) {
    return static_cast<BYTE>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
  };
  *out = Color(static_cast<BYTE>(a), un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& c) {
  if (!surface_ || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) ||
      y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  uint32_t a = c.GetA();
  // ARGB32 stores channels multiplied by alpha, so they are scaled here with rounding. A red of
  // 128 at alpha 128 is stored as (16384 + 127) / 255 = 64, which GetPixel turns back into 128. At
  // low alpha, nearby values merge and do not come back exactly.
  uint32_t r = (c.GetR() * a + 127) / 255, g = (c.GetG() * a + 127) / 255,
           b = (c.GetB() * a + 127) / 255;
  reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x] =
      (a << 24) | (r << 16) | (g << 8) | b;
  // Tells cairo that this pixel was changed behind its back, so that it drops anything it cached
  // for that spot.
  cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
  return Ok;
}

// On success the new bitmap belongs to the caller. Once the arguments pass, *out is cleared first,
// so an allocation failure leaves it null and not stale.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const {
  if (!out || !surface_)
    return InvalidParameter;
  *out = nullptr;
  HBITMAP bitmap =
      gfx::CreateArgbBitmap(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
  if (!bitmap)
    return OutOfMemory;
  cairo_t* cr = cairo_create(gfx::GetBitmapSurface(bitmap));
  // The background has to go down before the image, which is then blended over it with cairo's
  // default operator. A fully transparent background would add nothing, so it is skipped.
  if (background.GetA() != 0) {
    cairo_set_source_rgba(cr, background.GetR() / 255.0, background.GetG() / 255.0,
                          background.GetB() / 255.0, background.GetA() / 255.0);
    cairo_paint(cr);
  }
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_paint(cr);
  // The context is destroyed before the handle is passed out, so no drawing context is left on the
  // bitmap.
  cairo_destroy(cr);
  *out = bitmap;
  return Ok;
}

}  // namespace Gdiplus

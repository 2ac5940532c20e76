// GDI text: DrawTextW with its DT_* flags, TextOutW and measuring, laid out
// by Pango through the calling thread's TextEngine.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"

namespace {

HFONT__* FontOf(HDC hdc) {
  return hdc->state.font ? hdc->state.font : gfx::internal::DefaultFont();
}

std::wstring_view TextView(const wchar_t* text, int count) {
  if (!text)
    return std::wstring_view();
  if (count < 0)
    return std::wstring_view(text, std::wcslen(text));
  return std::wstring_view(text, static_cast<size_t>(count));
}

// Applies GDI's mnemonic prefix rule: "&&" shows "&", a single "&" is
// dropped and underlines the next character (unless |hide|).
std::string PrefixedUtf8(std::wstring_view text, bool hide, int* underline_byte) {
  *underline_byte = -1;
  if (text.find(L'&') == std::wstring_view::npos)
    return sysapi::WideToUtf8(text);
  std::wstring plain;
  plain.reserve(text.size());
  size_t underline_char = std::wstring::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') {
        plain.push_back(L'&');
        ++i;
        continue;
      }
      if (i + 1 < text.size())
        underline_char = plain.size();
      continue;
    }
    plain.push_back(text[i]);
  }
  if (!hide && underline_char != std::wstring::npos)
    *underline_byte = static_cast<int>(
        sysapi::WideToUtf8(std::wstring_view(plain).substr(0, underline_char)).size());
  return sysapi::WideToUtf8(plain);
}

// Cairo's rounding of a glyph position to whole pixels (halves up).
int RoundPosition(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

// Each 8-bit channel of |x| times |a| / 255, rounded as the compositor
// rounds; two channels at a time.
inline uint32_t MulChannels(uint32_t x, uint32_t a) {
  uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// The text colour over one fill for every coverage value; a few kept per
// thread (a grid has a handful of text colours and row fills).
struct BlendTable {
  uint32_t color = 0;
  uint32_t back = 0;
  bool made = false;
  uint32_t over_back[256];
};

const BlendTable* TableFor(uint32_t color, uint32_t back) {
  constexpr size_t kTables = 16;
  thread_local BlendTable tables[kTables];
  thread_local size_t next = 0;
  for (const BlendTable& t : tables)
    if (t.made && t.color == color && t.back == back)
      return &t;
  BlendTable& t = tables[next];
  next = (next + 1) % kTables;
  t.color = color;
  t.back = back;
  t.made = true;
  for (uint32_t m = 0; m < 256; ++m)
    t.over_back[m] = MulChannels(color, m) + MulChannels(back, 0xFF - m);
  return &t;
}

// Blends the glyphs of |line|, its top left corner at device pixel (x, y),
// in the opaque |color| straight into the DC's 32-bit image target, within
// |box| (device pixels, when given) and the DC's clip. Each glyph's mask is
// laid over the pixels in turn with the arithmetic of Cairo's solid-colour
// glyph compositing, so the pixels are those cairo_show_glyphs makes,
// without its per-call set-up (a context save, a source pattern, a glyph
// cache lookup per glyph), which costs more than the blending of a number.
// False, with nothing drawn, when the target is no 32-bit image surface or
// two glyphs' pictures overlap.
bool BlendGlyphLine(HDC hdc,
                    const gfx::GlyphLine& line,
                    int x,
                    int y,
                    COLORREF color,
                    const RECT* box) {
  cairo_surface_t* s = hdc->Target();
  if (!gfx::internal::IsPlainPixelSurface(s) || line.masks.size() != line.glyphs.size())
    return false;
  // Cairo gathers glyphs whose boxes overlap into one mask before it
  // blends, which rounds differently where two glyphs cover one pixel:
  // such a line is left to Cairo (number texts of one font seldom are).
  RECT ink_union{0, 0, 0, 0};
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    const gfx::GlyphMask* mask = line.masks[i];
    if (mask && mask->color)
      return false;
    if (!mask || mask->width <= 0)
      continue;
    const int gx = RoundPosition(line.glyphs[i].x + x) + mask->x;
    const int gy = RoundPosition(line.glyphs[i].y + y) + mask->y;
    const RECT g{gx, gy, gx + mask->width, gy + mask->height};
    if (ink_union.right > ink_union.left) {
      if (g.left < ink_union.right && ink_union.left < g.right && g.top < ink_union.bottom &&
          ink_union.top < g.bottom)
        return false;
      ink_union = RECT{std::min(ink_union.left, g.left), std::min(ink_union.top, g.top),
                       std::max(ink_union.right, g.right), std::max(ink_union.bottom, g.bottom)};
    } else {
      ink_union = g;
    }
  }
  // Where the glyphs may go: the surface, the DC's clip, the box.
  RECT bounds{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  if (box)
    bounds = RECT{std::max(bounds.left, box->left), std::max(bounds.top, box->top),
                  std::min(bounds.right, box->right), std::min(bounds.bottom, box->bottom)};
  RECT one_clip[1] = {bounds};
  thread_local std::vector<RECT> region_clip;
  const RECT* clips = one_clip;
  size_t clip_count = 1;
  if (hdc->state.clip) {
    region_clip.clear();
    const int n = cairo_region_num_rectangles(hdc->state.clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t c;
      cairo_region_get_rectangle(hdc->state.clip, i, &c);
      const RECT r{std::max<LONG>(bounds.left, c.x), std::max<LONG>(bounds.top, c.y),
                   std::min<LONG>(bounds.right, c.x + c.width),
                   std::min<LONG>(bounds.bottom, c.y + c.height)};
      if (r.left < r.right && r.top < r.bottom)
        region_clip.push_back(r);
    }
    clips = region_clip.data();
    clip_count = region_clip.size();
  }
  const uint32_t src = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
                       (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Most pixels under a number are the cell's fill: the colour over that
  // fill is looked up per coverage value (the pixel under the first glyph's
  // corner names the fill).
  uint32_t back = 0;
  for (size_t i = 0; i < line.glyphs.size(); ++i)
    if (line.masks[i] && line.masks[i]->width > 0) {
      const int gx = RoundPosition(line.glyphs[i].x + x) + line.masks[i]->x;
      const int gy = RoundPosition(line.glyphs[i].y + y) + line.masks[i]->y;
      if (gx >= 0 && gy >= 0 && gx < cairo_image_surface_get_width(s) &&
          gy < cairo_image_surface_get_height(s))
        back = reinterpret_cast<const uint32_t*>(data + gy * stride)[gx];
      break;
    }
  const uint32_t* over_back = TableFor(src, back)->over_back;
  RECT dirty{0, 0, 0, 0};
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    const gfx::GlyphMask* mask = line.masks[i];
    if (!mask || mask->width <= 0)
      continue;
    const int gx = RoundPosition(line.glyphs[i].x + x) + mask->x;
    const int gy = RoundPosition(line.glyphs[i].y + y) + mask->y;
    for (size_t k = 0; k < clip_count; ++k) {
      const RECT& c = clips[k];
      const int l = std::max<int>(c.left, gx), t = std::max<int>(c.top, gy);
      const int r = std::min<int>(c.right, gx + mask->width);
      const int b = std::min<int>(c.bottom, gy + mask->height);
      if (l >= r || t >= b)
        continue;
      for (int py = t; py < b; ++py) {
        auto* out = reinterpret_cast<uint32_t*>(data + py * stride);
        const uint8_t* cover = mask->alpha.data() + (py - gy) * mask->width - gx;
        const auto [first, last] = mask->spans[static_cast<size_t>(py - gy)];
        const int row_l = std::max(l, gx + first), row_r = std::min(r, gx + last);
        // The colour in the coverage over what the pixel had: per channel
        // c * m / 255 + d * (255 - m) / 255, which never passes 255 (each
        // term is at most its weight), so the channels add without carry.
        // Coverage 0 keeps the pixel and 255 sets the colour exactly.
        for (int px = row_l; px < row_r; ++px) {
          const uint32_t m = cover[px], d = out[px];
          out[px] = d == back ? over_back[m] : MulChannels(src, m) + MulChannels(d, 0xFF - m);
        }
      }
      dirty = dirty.right > dirty.left
                  ? RECT{std::min<LONG>(dirty.left, l), std::min<LONG>(dirty.top, t),
                         std::max<LONG>(dirty.right, r), std::max<LONG>(dirty.bottom, b)}
                  : RECT{l, t, r, b};
    }
  }
  if (dirty.right > dirty.left)
    cairo_surface_mark_dirty_rectangle(s, dirty.left, dirty.top, dirty.right - dirty.left,
                                       dirty.bottom - dirty.top);
  return true;
}

gfx::LayoutRef SingleLineLayout(HFONT__* font, std::wstring_view text) {
  std::string utf8 = sysapi::WideToUtf8(text);
  gfx::LayoutSpec spec;
  spec.font = font->desc;
  spec.font_key = font->key;
  spec.utf8 = utf8;
  spec.single_paragraph = true;
  spec.underline_all = font->lf.lfUnderline != 0;
  spec.strikethrough = font->lf.lfStrikeOut != 0;
  return gfx::TextEngine::Current()->GetLayout(spec);
}

}  // namespace

int DrawTextW(HDC hdc, const wchar_t* text, int count, RECT* rect, UINT format) {
  if (!hdc || !rect)
    return 0;
  HFONT__* font = FontOf(hdc);
  std::wstring_view wide = TextView(text, count);
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool calc = (format & DT_CALCRECT) != 0;
  const bool wrap = !single && (format & DT_WORDBREAK) != 0;
  const int box_w = std::max<LONG>(0, rect->right - rect->left);
  const int box_h = std::max<LONG>(0, rect->bottom - rect->top);

  int underline = -1;
  std::string utf8 = (format & DT_NOPREFIX)
                         ? sysapi::WideToUtf8(wide)
                         : PrefixedUtf8(wide, (format & DT_HIDEPREFIX) != 0, &underline);
  gfx::LayoutSpec spec;
  spec.font = font->desc;
  spec.font_key = font->key;
  spec.utf8 = utf8;
  spec.single_paragraph = single;
  spec.underline_byte = underline;
  spec.underline_all = font->lf.lfUnderline != 0;
  spec.strikethrough = font->lf.lfStrikeOut != 0;
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
    spec.ellipsize = PANGO_ELLIPSIZE_END;
  else if (format & DT_PATH_ELLIPSIS)
    spec.ellipsize = PANGO_ELLIPSIZE_MIDDLE;
  if (wrap) {
    spec.wrap = true;
    spec.width = box_w;
    if (spec.ellipsize != PANGO_ELLIPSIZE_NONE && !calc)
      spec.height = std::max(1, box_h);
    spec.align = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                 : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                       : PANGO_ALIGN_LEFT;
  } else if (spec.ellipsize != PANGO_ELLIPSIZE_NONE) {
    spec.width = box_w;
  }
  if (!wrap && !single) {
    // Lines of different widths are aligned against each other too.
    spec.align = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                 : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                       : PANGO_ALIGN_LEFT;
  }
  // A single line of number text is drawn from its glyphs without a layout
  // when it fits its box (an ellipsis is Pango's to place).
  gfx::TextEngine* engine = gfx::TextEngine::Current();
  thread_local gfx::GlyphLine glyph_line;
  const bool glyphs = single && underline < 0 && !spec.underline_all && !spec.strikethrough &&
                      engine->GetGlyphLine(font->desc, font->key, utf8, &glyph_line) &&
                      (spec.ellipsize == PANGO_ELLIPSIZE_NONE || glyph_line.width <= box_w);
  gfx::LayoutRef layout;
  PangoLayout* pl = nullptr;
  PangoRectangle ink, logical;
  if (glyphs) {
    ink = glyph_line.ink;
    logical = PangoRectangle{0, 0, glyph_line.width, glyph_line.height};
  } else {
    layout = engine->GetLayout(spec);
    if (!layout)
      return 0;
    pl = layout.get();
    pango_layout_get_pixel_extents(pl, &ink, &logical);
  }
  int text_w = logical.width;
  int text_h = logical.height;
  // Offset of the text box inside the layout (right/centred lines of a
  // width-bound layout start inside it).
  int layout_x = logical.x;

  if (!calc && !single && (format & DT_EDITCONTROL)) {
    // An edit control shows no partly visible last line.
    int visible = 0;
    PangoLayoutIter* it = pango_layout_get_iter(pl);
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(it, nullptr, &line);
      int bottom = PANGO_PIXELS(line.y + line.height);
      if (bottom > box_h && visible > 0)
        break;
      text_h = bottom;
      ++visible;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
  }

  if (calc) {
    rect->right = rect->left + text_w;
    rect->bottom = rect->top + text_h;
    return text_h;
  }
  if (hdc->recording) {
    gfx::DcOp op;
    op.kind = gfx::DcOp::kText;
    op.rect = gfx::internal::DeviceRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    op.text.assign(wide.begin(), wide.end());
    op.format = format;
    op.color = hdc->state.text_color;
    gfx::internal::Record(hdc, std::move(op));
  }

  int x = rect->left;
  if (!wrap) {
    if (format & DT_CENTER)
      x = rect->left + (box_w - text_w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - text_w;
    x -= layout_x;
  }
  int y = rect->top;
  if (single) {
    if (format & DT_VCENTER)
      y = rect->top + (box_h - text_h) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - text_h;
  }

  const POINT o = hdc->state.origin;
  // The clip is only needed when the drawn glyphs or background would
  // leave the box (clipping costs more than the text itself).
  bool inside = ink.x + x >= rect->left && ink.y + y >= rect->top &&
                ink.x + ink.width + x <= rect->right && ink.y + ink.height + y <= rect->bottom &&
                (hdc->state.bk_mode != OPAQUE ||
                 (x + layout_x >= rect->left && y >= rect->top &&
                  x + layout_x + text_w <= rect->right && y + text_h <= rect->bottom));
  const int result =
      single && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top + text_h : text_h;
  // A single laid-out line is blended from its glyphs' masks too.
  const bool blend =
      hdc->state.bk_mode != OPAQUE &&
      (glyphs ? !glyph_line.masks.empty()
              : single && underline < 0 && !spec.underline_all && !spec.strikethrough &&
                    text_h == logical.height && engine->GetLayoutGlyphLine(pl, &glyph_line));
  if (blend) {
    const RECT box{rect->left + o.x, rect->top + o.y, rect->right + o.x, rect->bottom + o.y};
    const bool clip_box = !(format & DT_NOCLIP) && !inside;
    if (BlendGlyphLine(hdc, glyph_line, x + o.x, y + o.y, hdc->state.text_color,
                       clip_box ? &box : nullptr))
      return result;
  }
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return 0;
  cairo_save(cr);
  if (!(format & DT_NOCLIP) && !inside) {
    cairo_rectangle(cr, rect->left + o.x, rect->top + o.y, box_w, box_h);
    cairo_clip(cr);
  }
  if (hdc->state.bk_mode == OPAQUE) {
    gfx::internal::SetSourceColor(cr, hdc->state.bk_color);
    cairo_rectangle(cr, x + layout_x + o.x, y + o.y, text_w, text_h);
    cairo_fill(cr);
  }
  if (text_h < logical.height) {
    // Edit-control rule: only the fully visible lines are drawn.
    cairo_rectangle(cr, rect->left + o.x, rect->top + o.y, box_w, text_h);
    cairo_clip(cr);
  }
  gfx::internal::SetSourceColor(cr, hdc->state.text_color);
  if (glyphs) {
    thread_local std::vector<cairo_glyph_t> placed;
    placed.assign(glyph_line.glyphs.begin(), glyph_line.glyphs.end());
    for (cairo_glyph_t& g : placed) {
      g.x += x + o.x;
      g.y += y + o.y;
    }
    cairo_set_scaled_font(cr, glyph_line.font);
    cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
  } else {
    cairo_move_to(cr, x + o.x, y + o.y);
    pango_cairo_show_layout(cr, pl);
  }
  cairo_restore(cr);
  return result;
}

BOOL TextOutW(HDC hdc, int x, int y, const wchar_t* text, int count) {
  if (!hdc || !text || count < 0)
    return FALSE;
  HFONT__* font = FontOf(hdc);
  const POINT o = hdc->state.origin;
  const bool plain = font->lf.lfUnderline == 0 && font->lf.lfStrikeOut == 0;
  auto record = [&](int width, int height) {
    if (!hdc->recording)
      return;
    gfx::DcOp op;
    op.kind = gfx::DcOp::kText;
    op.rect = gfx::internal::DeviceRect(hdc, x, y, x + width, y + height);
    op.text.assign(text, text + count);
    op.color = hdc->state.text_color;
    gfx::internal::Record(hdc, std::move(op));
  };
  // A number text on a transparent background is blended from its cached
  // glyphs, as DrawTextW does, without a layout (the parts of a markup
  // text, such as the trade lists' hands, are mostly numbers).
  gfx::TextEngine* engine = gfx::TextEngine::Current();
  thread_local gfx::GlyphLine glyph_line;
  if (plain && hdc->state.bk_mode != OPAQUE) {
    const std::string utf8 = sysapi::WideToUtf8(TextView(text, count));
    if (engine->GetGlyphLine(font->desc, font->key, utf8, &glyph_line) &&
        !glyph_line.masks.empty() &&
        BlendGlyphLine(hdc, glyph_line, x + o.x, y + o.y, hdc->state.text_color, nullptr)) {
      record(glyph_line.width, glyph_line.height);
      return TRUE;
    }
  }
  gfx::LayoutRef layout = SingleLineLayout(font, TextView(text, count));
  if (!layout)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  if (plain && hdc->state.bk_mode != OPAQUE &&
      engine->GetLayoutGlyphLine(layout.get(), &glyph_line) &&
      BlendGlyphLine(hdc, glyph_line, x + o.x - logical.x, y + o.y, hdc->state.text_color,
                     nullptr)) {
    record(logical.width, logical.height);
    return TRUE;
  }
  record(logical.width, logical.height);
  cairo_save(cr);
  if (hdc->state.bk_mode == OPAQUE) {
    gfx::internal::SetSourceColor(cr, hdc->state.bk_color);
    cairo_rectangle(cr, x + o.x, y + o.y, logical.width, logical.height);
    cairo_fill(cr);
  }
  gfx::internal::SetSourceColor(cr, hdc->state.text_color);
  cairo_move_to(cr, x + o.x - logical.x, y + o.y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, const wchar_t* text, int count, SIZE* out) {
  if (!hdc || !out || count < 0 || (!text && count > 0))
    return FALSE;
  HFONT__* font = FontOf(hdc);
  gfx::LayoutRef layout = SingleLineLayout(font, TextView(text ? text : L"", count));
  if (!layout)
    return FALSE;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  out->cx = logical.width;
  out->cy = logical.height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* out) {
  if (!hdc || !out)
    return FALSE;
  HFONT__* font = FontOf(hdc);
  int ascent = 0, descent = 0, average = 0;
  gfx::TextEngine::Current()->GetMetrics(font->desc, font->key, &ascent, &descent, &average);
  TEXTMETRICW tm{};
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  int em = pango_font_description_get_size(font->desc) / PANGO_SCALE;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
  tm.tmAveCharWidth = average;
  tm.tmMaxCharWidth = std::max(average, em);
  tm.tmWeight = font->lf.lfWeight <= 0 ? FW_NORMAL : font->lf.lfWeight;
  *out = tm;
  return TRUE;
}

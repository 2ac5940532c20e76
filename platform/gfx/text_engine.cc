/*
 * Shapes text with Pango and hands it out either as a reference-counted layout or as bare glyphs
 * with coverage masks. GetLayout serves any text through a least-recently-used cache. GetGlyphLine
 * skips layouts for number text by adding up advances from a per-font table that BuildNumberFont
 * fills once, while GetLayoutGlyphLine turns a finished one-line layout into glyphs and masks.
 * Both return false when plain glyphs cannot stand for the text, and the caller must then draw a
 * layout. All caches hang on one Pango context and take no locks, which is why Current() gives
 * each thread its own engine.
 */
#include "platform/gfx/text_engine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/gfx/font_config.h"

namespace gfx {

// The reference taken here is separate from the cache's own, so the layout outlives its eviction
// or a ClearCache() for as long as this object holds it.
LayoutRef::LayoutRef(PangoLayout* layout) : layout_(layout) {
  if (layout_)
    g_object_ref(layout_);
}

LayoutRef::~LayoutRef() {
  if (layout_)
    g_object_unref(layout_);
}

// The source is left null, so its destructor releases nothing and the reference count stays as it
// was.
LayoutRef::LayoutRef(LayoutRef&& other) noexcept : layout_(std::exchange(other.layout_, nullptr)) {}

LayoutRef& LayoutRef::operator=(LayoutRef&& other) noexcept {
  // Without this test a self-move would drop the reference and then store the released pointer
  // again.
  if (this != &other) {
    if (layout_)
      g_object_unref(layout_);
    layout_ = std::exchange(other.layout_, nullptr);
  }
  return *this;
}

// The engine is destroyed when its thread ends, so the pointer must not be kept longer or passed
// to another thread. Plain new is used because make_unique cannot reach the private constructor.
TextEngine* TextEngine::Current() {
  thread_local std::unique_ptr<TextEngine> engine;
  if (!engine)
    engine.reset(new TextEngine());
  return engine.get();
}

TextEngine::TextEngine() {
  // This must come before FcConfigGetCurrent() below, so that the font map is given the
  // configuration with the project's file loaded.
  EnsureFontConfig();
  font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  // The typed constructor returns null when Cairo lacks the FreeType backend. The default map
  // taken instead may not be a fontconfig one, hence the type check before the config is set.
  if (!font_map_)
    font_map_ = pango_cairo_font_map_new();
  if (PANGO_IS_FC_FONT_MAP(font_map_))
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), FcConfigGetCurrent());
  // Sizes are given in pixels, so the resolution is the one GDI assumes.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font_map_), 96.0);
  context_ = pango_font_map_create_context(font_map_);
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey antialiasing gives one coverage value per pixel, the form in which GlyphMask stores a
  // glyph.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  // The context keeps its own copy of the options, so they can be destroyed right after.
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  // The language steers which font is chosen for Han characters, and GetMetrics relies on it too,
  // since it passes no language of its own.
  pango_context_set_language(context_, pango_language_from_string("zh-cn"));
}

TextEngine::~TextEngine() {
  ClearCache();
  ClearLayoutMasks();
  // NumberFont has no destructor and can be copied freely; the one reference behind |scaled| is
  // dropped here and nowhere else.
  for (auto& [key, nf] : number_fonts_)
    if (nf.scaled)
      cairo_scaled_font_destroy(nf.scaled);
  if (context_)
    g_object_unref(context_);
  if (font_map_)
    g_object_unref(font_map_);
}

// Empties only the layouts and their index. Number fonts, metrics and glyph masks stay, so
// last_number_font_ and mask pointers already handed out remain valid.
void TextEngine::ClearCache() {
  for (Entry& e : lru_)
    g_object_unref(e.layout);
  lru_.clear();
  index_.clear();
}

// Looks the spec up by a text key built from its fields. A hit moves the entry to the front; a
// miss builds the layout, stores it in front and drops the oldest entry once there are more than
// kMaxCachedLayouts. |spec.font| itself is not in the key, so equal font_key values must mean
// equal fonts.
LayoutRef TextEngine::GetLayout(const LayoutSpec& spec) {
  // The member buffer keeps its capacity between calls, so a hit seldom needs to allocate for the
  // key.
  std::string& key = key_buf_;
  key.clear();
  key.append(spec.font_key);
  key.push_back('\x1f');
  key.append(std::to_string(spec.width));
  key.push_back(',');
  key.append(std::to_string(spec.height));
  key.push_back(',');
  // Two flags share one digit: wrap adds 1 and single_paragraph adds 2, so both together give '3'.
  key.push_back(static_cast<char>('0' + (spec.wrap ? 1 : 0) + (spec.single_paragraph ? 2 : 0)));
  key.push_back(static_cast<char>('0' + spec.ellipsize));
  key.push_back(static_cast<char>('0' + spec.align));
  // The offset varies in length, but exactly one digit and the separator follow it, so it cannot
  // run into its neighbours. Offset 3 with strikethrough gives "32", and no offset with neither
  // flag gives "-10".
  key.append(std::to_string(spec.underline_byte));
  key.push_back(
      static_cast<char>('0' + (spec.underline_all ? 1 : 0) + (spec.strikethrough ? 2 : 0)));
  key.push_back('\x1f');
  // The text goes last, so whatever bytes it holds cannot be mistaken for a setting.
  key.append(spec.utf8);

  auto found = index_.find(key);
  if (found != index_.end()) {
    ++hits_;
    // Splicing relinks the node without copying it, so the iterator stored in index_ stays valid.
    lru_.splice(lru_.begin(), lru_, found->second);
    return LayoutRef(found->second->layout);
  }

  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, spec.font);
  pango_layout_set_single_paragraph_mode(layout, spec.single_paragraph);
  // Pango takes widths in its own units, 1024 to the pixel: 100 pixels become 102400. A negative
  // width leaves Pango's default of no width.
  if (spec.width >= 0)
    pango_layout_set_width(layout, spec.width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, spec.ellipsize);
  if (spec.height > 0)
    pango_layout_set_height(layout, spec.height * PANGO_SCALE);
  pango_layout_set_alignment(layout, spec.align);
  pango_layout_set_text(layout, spec.utf8.data(), static_cast<int>(spec.utf8.size()));
  // An offset outside the text, including the default -1, means no mnemonic. This also keeps the
  // read of the character's first byte below inside the text.
  bool mnemonic =
      spec.underline_byte >= 0 && static_cast<size_t>(spec.underline_byte) < spec.utf8.size();
  if (mnemonic || spec.underline_all || spec.strikethrough) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (spec.underline_all) {
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    } else if (mnemonic) {
      PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      u->start_index = static_cast<guint>(spec.underline_byte);
      const char* p = spec.utf8.data() + spec.underline_byte;
      // The range must cover the whole UTF-8 character, so the offset has to point at its first
      // byte. In "aé" offset 1 gives the range 1 to 3, as é takes two bytes.
      u->end_index = static_cast<guint>(g_utf8_next_char(p) - spec.utf8.data());
      pango_attr_list_insert(attrs, u);
    }
    if (spec.strikethrough)
      pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, and the list owns the attributes inserted
    // into it.
    pango_attr_list_unref(attrs);
  }

  // The reference from pango_layout_new passes to the entry here; the LayoutRef returned below
  // adds one for the caller.
  lru_.push_front(Entry{key, layout});
  index_.emplace(lru_.front().key, lru_.begin());
  if (lru_.size() > kMaxCachedLayouts) {
    Entry& last = lru_.back();
    // The index entry goes first, because last.key is gone once the list node is popped.
    index_.erase(last.key);
    g_object_unref(last.layout);
    lru_.pop_back();
  }
  return LayoutRef(layout);
}

namespace {

// The one glyph run of a laid-out single line, or null.
PangoGlyphItem* OnlyRun(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  // An empty text has no run, and a second run means a change of font, script or attributes;
  // neither can be described by one glyph table.
  if (!line || !line->runs || line->runs->next)
    return nullptr;
  return static_cast<PangoGlyphItem*>(line->runs->data);
}

// Draws |glyph| once at a whole-pixel place of an alpha surface, as the
// text calls draw it: Cairo places a glyph's picture at its position
// rounded to whole pixels, so the coverage is the same wherever it lands.
GlyphMask RenderGlyphMask(cairo_scaled_font_t* font, unsigned long glyph) {
  GlyphMask mask;
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(font, &g, 1, &ext);
  if (ext.width <= 0 || ext.height <= 0)
    return mask;  // A blank: nothing to blend.
  constexpr int kPad = 2;
  // Places the origin so that the ink starts at least kPad pixels inside the picture. With
  // x_bearing -0.4 the floor is -1 and px is 3, so the ink starts at 2.6. A width of 7.3 gives w =
  // 8 + 4 + 1 = 13, which leaves room for the ink's end at 9.9.
  const int px = kPad - static_cast<int>(std::floor(ext.x_bearing));
  const int py = kPad - static_cast<int>(std::floor(ext.y_bearing));
  const int w = static_cast<int>(std::ceil(ext.width)) + 2 * kPad + 1;
  const int h = static_cast<int>(std::ceil(ext.height)) + 2 * kPad + 1;
  // Drawn in red on a transparent picture: the alpha is the coverage (a
  // solid colour over nothing leaves exactly it), and any pixel that is not
  // pure red in its own coverage tells a glyph of its own colours.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_set_scaled_font(cr, font);
  g.x = px;
  g.y = py;
  cairo_show_glyphs(cr, &g, 1);
  cairo_destroy(cr);
  cairo_surface_flush(argb);
  const unsigned char* pixels = cairo_image_surface_get_data(argb);
  const int argb_stride = cairo_image_surface_get_stride(argb);
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // ARGB32 pixels are native-endian words with premultiplied colour, so red at half coverage
      // reads 0x80800000: alpha and red are equal, green and blue are zero.
      const uint32_t v = reinterpret_cast<const uint32_t*>(pixels + y * argb_stride)[x];
      alpha[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(v >> 24);
      if ((v & 0xFFFFu) != 0 || ((v >> 16) & 0xFFu) != (v >> 24))
        mask.color = true;
    }
  cairo_surface_destroy(argb);
  // A colour glyph returns with only the flag set; its size stays zero and it has no alpha or
  // spans.
  if (mask.color)
    return mask;
  const unsigned char* data = alpha.data();
  const int stride = w;
  // Trimmed to the rows and columns the glyph covers.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[y * stride + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    // Turns the picture's column into an offset from the glyph's origin: with px = 3 and the first
    // covered column x0 = 2, mask.x is -1.
    mask.x = x0 - px;
    mask.y = y0 - py;
    mask.width = x1 - x0 + 1;
    mask.height = y1 - y0 + 1;
    mask.alpha.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y)
      std::copy_n(data + (y0 + y) * stride + x0, mask.width,
                  mask.alpha.begin() + static_cast<std::ptrdiff_t>(y) * mask.width);
    mask.spans.resize(static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
      const uint8_t* row = mask.alpha.data() + static_cast<std::ptrdiff_t>(y) * mask.width;
      // A row of 0 0 128 255 0 gives the span [2, 4). A row without coverage gives first == last,
      // an empty span. The values are clamped to fit uint16_t.
      int first = 0, last = mask.width;
      while (first < last && row[first] == 0)
        ++first;
      while (last > first && row[last - 1] == 0)
        --last;
      mask.spans[static_cast<size_t>(y)] = {static_cast<uint16_t>(std::min(first, 65535)),
                                            static_cast<uint16_t>(std::min(last, 65535))};
    }
  }
  return mask;
}

}  // namespace

// Shapes every number character alone, then every ordered pair, and records what Pango did. A
// result with |usable| false is cached by GetGlyphLine like any other, so a font that does not
// qualify is not tried again.
TextEngine::NumberFont TextEngine::BuildNumberFont(const PangoFontDescription* font) {
  NumberFont nf;
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  PangoFont* first_font = nullptr;
  for (int i = 0; i < kNumberCharCount; ++i) {
    pango_layout_set_text(layout, &kNumberChars[i], 1);
    PangoGlyphItem* run = OnlyRun(layout);
    if (!run || run->glyphs->num_glyphs != 1)
      continue;
    const PangoGlyphInfo& g = run->glyphs->glyphs[0];
    if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
      continue;
    PangoFont* f = run->item->analysis.font;
    if (!first_font) {
      first_font = f;
      // Setting the next text frees the layout's runs, so a reference of our own keeps the font
      // alive for the comparisons below.
      g_object_ref(first_font);
      // The baseline and height come from the first usable character and then serve every line in
      // this font.
      nf.baseline = pango_layout_get_baseline(layout);
      PangoRectangle logical;
      pango_layout_get_pixel_extents(layout, nullptr, &logical);
      nf.height = logical.height;
    } else if (f != first_font) {
      continue;  // Drawn by a fallback font: laid out by Pango.
    }
    NumberFont::Glyph& out = nf.glyphs[i];
    out.usable = true;
    out.glyph = g.glyph;
    out.width = g.geometry.width;
    out.x_offset = g.geometry.x_offset;
    out.y_offset = g.geometry.y_offset;
    pango_font_get_glyph_extents(f, g.glyph, &out.ink, nullptr);
  }
  // Every pair as Pango shapes it: a pair that kerns or changes its glyphs
  // keeps the texts holding it on the layout path.
  for (int a = 0; a < kNumberCharCount; ++a) {
    for (int b = 0; b < kNumberCharCount; ++b) {
      const NumberFont::Glyph& ga = nf.glyphs[a];
      const NumberFont::Glyph& gb = nf.glyphs[b];
      if (!ga.usable || !gb.usable)
        continue;
      const char pair[2] = {kNumberChars[a], kNumberChars[b]};
      pango_layout_set_text(layout, pair, 2);
      PangoGlyphItem* run = OnlyRun(layout);
      if (!run || run->item->analysis.font != first_font || run->glyphs->num_glyphs != 2)
        continue;
      const PangoGlyphInfo* g = run->glyphs->glyphs;
      // Order matters, so [a][b] and [b][a] are tested separately. Kerning shows up as a changed
      // advance or offset: if "1" is 7168 units wide alone but 6656 before "1", that pair is
      // refused.
      nf.pair_ok[a][b] =
          g[0].glyph == ga.glyph && g[1].glyph == gb.glyph && g[0].geometry.width == ga.width &&
          g[1].geometry.width == gb.width && g[0].geometry.x_offset == ga.x_offset &&
          g[1].geometry.x_offset == gb.x_offset && g[0].geometry.y_offset == ga.y_offset &&
          g[1].geometry.y_offset == gb.y_offset;
    }
  }
  g_object_unref(layout);
  if (first_font) {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(first_font));
    if (scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
      // The scaled font belongs to the Pango font, which is released below, so the table needs its
      // own reference.
      nf.scaled = cairo_scaled_font_reference(scaled);
      nf.usable = true;
      // Masks are rendered even while masks are turned off, so the switch can be flipped later
      // without rebuilding the table.
      for (NumberFont::Glyph& g : nf.glyphs)
        if (g.usable)
          g.mask = RenderGlyphMask(nf.scaled, g.glyph);
    }
    g_object_unref(first_font);
  }
  return nf;
}

// Checks the characters, finds the font's table, then adds up advances. |font| is read only when
// |font_key| is new. On false the line may hold old or partly filled contents and must not be
// used.
bool TextEngine::GetGlyphLine(const PangoFontDescription* font,
                              std::string_view font_key,
                              std::string_view utf8,
                              GlyphLine* line) {
  if (!glyph_lines_enabled_ || utf8.empty() || utf8.size() > 64)
    return false;
  // Maps an ASCII code to its place in kNumberChars, or -1 when it is not there. "12.5" becomes 1,
  // 2, 12, 5.
  static const auto kIndex = [] {
    std::array<int8_t, 128> index;
    index.fill(-1);
    for (int i = 0; i < kNumberCharCount; ++i)
      index[static_cast<unsigned char>(kNumberChars[i])] = static_cast<int8_t>(i);
    return index;
  }();
  int chars[64];
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 128 || kIndex[c] < 0)
      return false;
    chars[i] = kIndex[c];
  }
  // Runs of calls with the same font skip the map lookup and the string it needs. The kept pointer
  // stays good because unordered_map does not move its elements on rehash and nothing is erased
  // from number_fonts_.
  if (!last_number_font_ || font_key != last_number_key_) {
    auto found = number_fonts_.find(std::string(font_key));
    if (found == number_fonts_.end())
      found = number_fonts_.emplace(std::string(font_key), BuildNumberFont(font)).first;
    last_number_key_.assign(font_key);
    last_number_font_ = &found->second;
  }
  const NumberFont& nf = *last_number_font_;
  if (!nf.usable)
    return false;
  line->glyphs.clear();
  line->masks.clear();
  int pen = 0;
  PangoRectangle ink{0, 0, 0, 0};
  bool have_ink = false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const NumberFont::Glyph& g = nf.glyphs[chars[i]];
    if (!g.usable || (i > 0 && !nf.pair_ok[chars[i - 1]][chars[i]]))
      return false;
    // Positions stay in whole Pango units while they add up and become pixels only when stored, so
    // no rounding error builds up: 7680 units give x = 7.5.
    const int gx = pen + g.x_offset, gy = nf.baseline + g.y_offset;
    line->glyphs.push_back(cairo_glyph_t{g.glyph, static_cast<double>(gx) / PANGO_SCALE,
                                         static_cast<double>(gy) / PANGO_SCALE});
    if (glyph_masks_enabled_)
      line->masks.push_back(&g.mask);
    // Blanks move the pen but have no ink, so they must not widen the box. Adding gy turns the
    // ink's offset from the baseline into one from the line's top.
    if (g.ink.width > 0 && g.ink.height > 0) {
      PangoRectangle r{gx + g.ink.x, gy + g.ink.y, g.ink.width, g.ink.height};
      if (!have_ink) {
        ink = r;
        have_ink = true;
      } else {
        const int x0 = std::min(ink.x, r.x), y0 = std::min(ink.y, r.y);
        const int x1 = std::max(ink.x + ink.width, r.x + r.width);
        const int y1 = std::max(ink.y + ink.height, r.y + r.height);
        ink = PangoRectangle{x0, y0, x1 - x0, y1 - y0};
      }
    }
    pen += g.width;
  }
  // As the first argument the box is rounded outwards, so it covers every partly touched pixel.
  // The logical width below rounds up in the same way: 22000 units, about 21.5 pixels, give 22.
  pango_extents_to_pixels(&ink, nullptr);
  PangoRectangle logical{0, 0, pen, 0};
  pango_extents_to_pixels(&logical, nullptr);  // As the layouts' pixel extents.
  line->font = nf.scaled;
  line->width = logical.width;
  line->height = nf.height;
  line->ink = ink;
  return true;
}

// Drops the one font reference that each key holds. Every mask pointer handed out by
// GetLayoutGlyphLine is invalid afterwards.
void TextEngine::ClearLayoutMasks() {
  for (auto& [key, mask] : layout_masks_)
    cairo_scaled_font_destroy(key.font);
  layout_masks_.clear();
}

// Fills only |glyphs| and |masks|; font, width, height and ink are left as they were, since the
// runs may use different fonts. The masks must be used before the next call, which may empty the
// cache.
bool TextEngine::GetLayoutGlyphLine(PangoLayout* layout, GlyphLine* line) {
  if (!glyph_masks_enabled_ || !layout || pango_layout_get_line_count(layout) != 1)
    return false;
  line->glyphs.clear();
  line->masks.clear();
  // Emptied between lines only: the line hands out pointers to masks.
  if (layout_masks_.size() >= kMaxCachedMasks)
    ClearLayoutMasks();
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  PangoRectangle logical;
  pango_layout_iter_get_line_extents(iter, nullptr, &logical);
  const int baseline = pango_layout_iter_get_baseline(iter);
  PangoLayoutLine* layout_line = pango_layout_iter_get_line_readonly(iter);
  pango_layout_iter_free(iter);
  // As the renderer walks the line: runs one after the other, each glyph
  // at the run's pen plus its offsets.
  int run_x = logical.x;
  for (GSList* r = layout_line->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    // Attributes that only steered the shaping are in the glyphs already;
    // any other (rise, colours, lines, shapes) is the renderer's work.
    for (GSList* a = run->item->analysis.extra_attrs; a; a = a->next) {
      switch (static_cast<PangoAttribute*>(a->data)->klass->type) {
        case PANGO_ATTR_SHOW:
        case PANGO_ATTR_LANGUAGE:
        case PANGO_ATTR_FALLBACK:
        case PANGO_ATTR_ALLOW_BREAKS:
        case PANGO_ATTR_INSERT_HYPHENS:
        case PANGO_ATTR_FONT_FEATURES:
          break;
        // Underline and strikethrough set by GetLayout end here as well, so such texts are left to
        // the renderer.
        default:
          return false;
      }
    }
    cairo_scaled_font_t* font =
        pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
    if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
      return false;
    int pen = 0;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& g = run->glyphs->glyphs[i];
      if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
        return false;
      // An empty glyph draws nothing, but its advance below still counts.
      if (g.glyph != PANGO_GLYPH_EMPTY) {
        // The lookup uses the borrowed font pointer; a reference is taken only when a new key is
        // stored, which keeps it at one per key as ClearLayoutMasks expects.
        auto found = layout_masks_.find(GlyphKey{font, g.glyph});
        if (found == layout_masks_.end()) {
          found = layout_masks_
                      .emplace(GlyphKey{cairo_scaled_font_reference(font), g.glyph},
                               RenderGlyphMask(font, g.glyph))
                      .first;
        }
        line->glyphs.push_back(cairo_glyph_t{
            g.glyph, static_cast<double>(run_x + pen + g.geometry.x_offset) / PANGO_SCALE,
            static_cast<double>(baseline + g.geometry.y_offset) / PANGO_SCALE});
        // Later insertions may rehash the map but do not move its values, so pointers collected
        // earlier in this line stay valid.
        line->masks.push_back(&found->second);
      }
      pen += g.geometry.width;
    }
    run_x += pen;
  }
  return true;
}

// Results are cached by |font_key| alone and kept for the engine's lifetime. Any output pointer
// may be null.
void TextEngine::GetMetrics(const PangoFontDescription* font,
                            std::string_view font_key,
                            int* ascent,
                            int* descent,
                            int* average_char_width) {
  std::string key(font_key);
  auto it = metrics_.find(key);
  if (it == metrics_.end()) {
    PangoFontMetrics* m = pango_context_get_metrics(context_, font, nullptr);
    // PANGO_PIXELS rounds to the nearest pixel, with halves going up: an ascent of 12800 units,
    // 12.5 pixels, becomes 13.
    Metrics value{PANGO_PIXELS(pango_font_metrics_get_ascent(m)),
                  PANGO_PIXELS(pango_font_metrics_get_descent(m)),
                  PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m))};
    pango_font_metrics_unref(m);
    it = metrics_.emplace(std::move(key), value).first;
  }
  if (ascent)
    *ascent = it->second.ascent;
  if (descent)
    *descent = it->second.descent;
  if (average_char_width)
    *average_char_width = it->second.average;
}

}  // namespace gfx

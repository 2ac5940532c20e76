// Text layout through Pango with fontconfig fallback, shared by the GDI and
// GDI+ text calls. One engine per thread (Current()); it owns that thread's
// Pango context and a cache of laid-out texts, so a text drawn on every frame
// with the same font and box is shaped only once.
#ifndef PLATFORM_GFX_TEXT_ENGINE_H_
#define PLATFORM_GFX_TEXT_ENGINE_H_

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {

// What a layout is made from. Every field is part of the cache key.
struct LayoutSpec {
  const PangoFontDescription* font = nullptr;  // Not owned.
  std::string_view font_key;                   // Stable text naming |font|.
  std::string_view utf8;
  int width = -1;     // Pixels; -1 = no width (lines break only at newlines).
  int height = 0;     // Pixels; > 0 limits wrapped, ellipsized text.
  bool wrap = false;  // Break lines at |width| (words first, then chars).
  bool single_paragraph = false;
  PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
  PangoAlignment align = PANGO_ALIGN_LEFT;
  int underline_byte = -1;  // Byte offset of one underlined character.
  bool underline_all = false;
  bool strikethrough = false;
};

// A counted reference to a cached layout; valid after later lookups.
class LayoutRef {
 public:
  LayoutRef() = default;
  explicit LayoutRef(PangoLayout* layout);  // Takes a new reference.
  ~LayoutRef();
  LayoutRef(LayoutRef&& other) noexcept;
  LayoutRef& operator=(LayoutRef&& other) noexcept;
  LayoutRef(const LayoutRef&) = delete;
  LayoutRef& operator=(const LayoutRef&) = delete;
  PangoLayout* get() const { return layout_; }
  explicit operator bool() const { return layout_ != nullptr; }

 private:
  PangoLayout* layout_ = nullptr;
};

// The coverage of one glyph as Cairo draws it on an image surface: |width|
// x |height| alpha values, row after row, whose top left pixel lies at
// (x, y) from the glyph's position rounded to whole pixels.
struct GlyphMask {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
  // Per row, the columns [first, last) that hold coverage.
  std::vector<std::pair<uint16_t, uint16_t>> spans;
  // The glyph draws colours of its own (a colour font): no mask stands for
  // it, and lines holding it are drawn by Cairo.
  bool color = false;
};

// A single line of number text ready to draw without a layout: the glyphs
// of the line's one font at their positions (x from the line's left edge,
// y on its baseline, in pixels), its logical size and its ink box (pixels,
// relative to the line's top left corner).
struct GlyphLine {
  cairo_scaled_font_t* font = nullptr;  // Owned by the engine.
  std::vector<cairo_glyph_t> glyphs;
  // Each glyph's coverage (owned by the engine), in the order of |glyphs|;
  // empty when the masks are turned off.
  std::vector<const GlyphMask*> masks;
  int width = 0;
  int height = 0;
  PangoRectangle ink{};
};

// Thread-bound: use only the engine of the calling thread.
class TextEngine {
 public:
  // The calling thread's engine, created on first use (which also loads the
  // project's fontconfig file, see font_config.h).
  static TextEngine* Current();

  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  PangoContext* context() const { return context_; }

  // The layout for |spec|, from the cache when the same text was laid out
  // with the same settings before.
  LayoutRef GetLayout(const LayoutSpec& spec);

  // Ascent and descent in pixels of |font| (metrics of its primary face).
  void GetMetrics(const PangoFontDescription* font,
                  std::string_view font_key,
                  int* ascent,
                  int* descent,
                  int* average_char_width);

  // The glyphs of |utf8| as GetLayout would place them on one line, when
  // the text is made only of the characters of number cells (digits, "+-.,%"
  // and blanks) and |font| draws them without fallback or kerning between
  // them (checked once per font against Pango's own shaping of every pair).
  // False otherwise; GetLayout then lays the text out. Most grid cells are
  // numbers that change every second: their shaping is the cost of a
  // redraw, and for these characters it is a table lookup.
  bool GetGlyphLine(const PangoFontDescription* font,
                    std::string_view font_key,
                    std::string_view utf8,
                    GlyphLine* line);
  // The glyphs of a laid-out single line (|layout| from GetLayout) placed
  // as pango_cairo_show_layout places them from the layout's top left
  // corner, with their masks, for DrawTextW to blend. False for several
  // lines, an unknown glyph (Pango draws a box for it) or masks turned off.
  bool GetLayoutGlyphLine(PangoLayout* layout, GlyphLine* line);
  // Tests and benchmarks compare the glyph lines with laid-out texts.
  void set_glyph_lines_enabled(bool enabled) { glyph_lines_enabled_ = enabled; }
  // Glyph lines carry their glyphs' masks, which the text calls blend
  // straight into image surfaces; off, they go through Cairo (tests and
  // benchmarks compare the two).
  void set_glyph_masks_enabled(bool enabled) { glyph_masks_enabled_ = enabled; }

  size_t cache_size() const { return lru_.size(); }
  size_t cache_hits() const { return hits_; }
  void ClearCache();

  static constexpr size_t kMaxCachedLayouts = 4096;

 private:
  TextEngine();

  struct Entry {
    std::string key;
    PangoLayout* layout;  // Owned reference.
  };
  struct Metrics {
    int ascent;
    int descent;
    int average;
  };

  // The number characters of one font (GetGlyphLine).
  static constexpr char kNumberChars[] = "0123456789+-.,% ";
  static constexpr int kNumberCharCount = sizeof(kNumberChars) - 1;
  struct NumberFont {
    bool usable = false;
    cairo_scaled_font_t* scaled = nullptr;  // Owned reference.
    int baseline = 0;                       // Pango units.
    int height = 0;                         // Pixels.
    struct Glyph {
      bool usable = false;
      PangoGlyph glyph = 0;
      int width = 0, x_offset = 0, y_offset = 0;  // Pango units.
      PangoRectangle ink{};                       // Pango units, from the pen.
      GlyphMask mask;
    };
    Glyph glyphs[kNumberCharCount];
    bool pair_ok[kNumberCharCount][kNumberCharCount] = {};
  };
  NumberFont BuildNumberFont(const PangoFontDescription* font);

  PangoFontMap* font_map_ = nullptr;  // Owned.
  PangoContext* context_ = nullptr;   // Owned.
  std::list<Entry> lru_;              // Most recent first.
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_map<std::string, Metrics> metrics_;
  std::unordered_map<std::string, NumberFont> number_fonts_;
  // Masks of the glyphs of laid-out lines, by font and glyph; each key's
  // font holds a reference, so its address is not reused while cached.
  struct GlyphKey {
    cairo_scaled_font_t* font;
    unsigned long glyph;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return std::hash<const void*>()(k.font) ^ (k.glyph * 0x9E3779B97F4A7C15ull);
    }
  };
  static constexpr size_t kMaxCachedMasks = 8192;
  std::unordered_map<GlyphKey, GlyphMask, GlyphKeyHash> layout_masks_;
  void ClearLayoutMasks();
  bool glyph_lines_enabled_ = true;
  bool glyph_masks_enabled_ = true;
  // The number font of the last GetGlyphLine (its key and table).
  std::string last_number_key_;
  const NumberFont* last_number_font_ = nullptr;
  size_t hits_ = 0;
  std::string key_buf_;
};

}  // namespace gfx

#endif  // PLATFORM_GFX_TEXT_ENGINE_H_

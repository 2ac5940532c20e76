#include "platform/gfx/text_engine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <utility>

#include "platform/gfx/font_config.h"

namespace gfx {

LayoutRef::LayoutRef(PangoLayout* layout) : layout_(layout) {
  if (layout_)
    g_object_ref(layout_);
}

LayoutRef::~LayoutRef() {
  if (layout_)
    g_object_unref(layout_);
}

LayoutRef::LayoutRef(LayoutRef&& other) noexcept : layout_(std::exchange(other.layout_, nullptr)) {}

LayoutRef& LayoutRef::operator=(LayoutRef&& other) noexcept {
  if (this != &other) {
    if (layout_)
      g_object_unref(layout_);
    layout_ = std::exchange(other.layout_, nullptr);
  }
  return *this;
}

TextEngine* TextEngine::Current() {
  thread_local std::unique_ptr<TextEngine> engine;
  if (!engine)
    engine.reset(new TextEngine());
  return engine.get();
}

TextEngine::TextEngine() {
  EnsureFontConfig();
  font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!font_map_)
    font_map_ = pango_cairo_font_map_new();
  if (PANGO_IS_FC_FONT_MAP(font_map_))
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), FcConfigGetCurrent());
  // Sizes are given in pixels, so the resolution is the one GDI assumes.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font_map_), 96.0);
  context_ = pango_font_map_create_context(font_map_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_language(context_, pango_language_from_string("zh-cn"));
}

TextEngine::~TextEngine() {
  ClearCache();
  if (context_)
    g_object_unref(context_);
  if (font_map_)
    g_object_unref(font_map_);
}

void TextEngine::ClearCache() {
  for (Entry& e : lru_)
    g_object_unref(e.layout);
  lru_.clear();
  index_.clear();
}

LayoutRef TextEngine::GetLayout(const LayoutSpec& spec) {
  std::string& key = key_buf_;
  key.clear();
  key.append(spec.font_key);
  key.push_back('\x1f');
  key.append(std::to_string(spec.width));
  key.push_back(',');
  key.append(std::to_string(spec.height));
  key.push_back(',');
  key.push_back(static_cast<char>('0' + (spec.wrap ? 1 : 0) + (spec.single_paragraph ? 2 : 0)));
  key.push_back(static_cast<char>('0' + spec.ellipsize));
  key.push_back(static_cast<char>('0' + spec.align));
  key.append(std::to_string(spec.underline_byte));
  key.push_back(
      static_cast<char>('0' + (spec.underline_all ? 1 : 0) + (spec.strikethrough ? 2 : 0)));
  key.push_back('\x1f');
  key.append(spec.utf8);

  auto found = index_.find(key);
  if (found != index_.end()) {
    ++hits_;
    lru_.splice(lru_.begin(), lru_, found->second);
    return LayoutRef(found->second->layout);
  }

  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, spec.font);
  pango_layout_set_single_paragraph_mode(layout, spec.single_paragraph);
  if (spec.width >= 0)
    pango_layout_set_width(layout, spec.width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, spec.ellipsize);
  if (spec.height > 0)
    pango_layout_set_height(layout, spec.height * PANGO_SCALE);
  pango_layout_set_alignment(layout, spec.align);
  pango_layout_set_text(layout, spec.utf8.data(), static_cast<int>(spec.utf8.size()));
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
      u->end_index = static_cast<guint>(g_utf8_next_char(p) - spec.utf8.data());
      pango_attr_list_insert(attrs, u);
    }
    if (spec.strikethrough)
      pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }

  lru_.push_front(Entry{key, layout});
  index_.emplace(lru_.front().key, lru_.begin());
  if (lru_.size() > kMaxCachedLayouts) {
    Entry& last = lru_.back();
    index_.erase(last.key);
    g_object_unref(last.layout);
    lru_.pop_back();
  }
  return LayoutRef(layout);
}

void TextEngine::GetMetrics(const PangoFontDescription* font,
                            std::string_view font_key,
                            int* ascent,
                            int* descent,
                            int* average_char_width) {
  std::string key(font_key);
  auto it = metrics_.find(key);
  if (it == metrics_.end()) {
    PangoFontMetrics* m = pango_context_get_metrics(context_, font, nullptr);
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

/*
 * Checks text drawing by reading back pixels, measured sizes and the engine's cache counters. A
 * test typically selects a font into the DC of a fresh canvas, draws through DrawTextW and looks
 * at where the ink landed. Two tests draw the same text by a fast path and by a slower reference
 * path and demand equal pictures. TextEngine::Current() is state shared by the tests, so switches
 * turned off for a reference pass have to be turned on again afterwards.
 */
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tests/test_util.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"

namespace gfx {
namespace {

using testing::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Keeps a font selected in a DC for one scope. Declare it after the Canvas that owns the DC:
// locals are destroyed in reverse order, so the font is deselected while the DC still exists.
class FontScope {
 public:
  // A negative height asks for the character height in pixels, a positive one for the whole cell,
  // as in Win32.
  FontScope(HDC dc, const wchar_t* face, int height, int weight = FW_NORMAL) : dc_(dc) {
    font_ = CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
    old_ = SelectObject(dc_, font_);
  }
  ~FontScope() {
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // in a DC.
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  HFONT font() const { return font_; }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

TEST(DrawTextTest, AlignmentPlacesTextInTheBox) {
  struct Case {
    const char* label;
    UINT format;
  };
  const Case kCases[] = {{"left-top", DT_LEFT | DT_TOP | DT_SINGLELINE},
                         {"centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
                         {"right-bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(200, 60);
    FontScope font(canvas.dc(), L"微软雅黑", -14);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    RECT r{10, 5, 190, 55};
    SIZE ext{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"600000", 6, &ext));
    int h = DrawTextW(canvas.dc(), L"600000", -1, &r, c.format);
    EXPECT_GT(h, 0);
    RECT ink = canvas.InkBox(kWhite);
    ASSERT_LT(ink.left, ink.right);
    // The box {10, 5, 190, 55} has its centre at (100, 30). The vertical tolerance is wider
    // because the ink of digits need not sit in the middle of the line's height.
    int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    // DT_LEFT and DT_TOP are zero and cannot be tested with a mask, so the left-top case is
    // whatever reaches the last branch.
    if (c.format & DT_CENTER) {
      EXPECT_NEAR(100, cx, 2);
      EXPECT_NEAR(30, cy, 3);
    } else if (c.format & DT_RIGHT) {
      EXPECT_GE(190, ink.right);
      EXPECT_LE(190 - 3, ink.right);
      // The bottom of the line touches 55, but digits stand on the baseline above the space for
      // descenders, so their ink may end up to 6 pixels higher.
      EXPECT_LE(55 - 6, ink.bottom);
    } else {
      EXPECT_LE(10, ink.left);
      EXPECT_GE(13, ink.left);
      EXPECT_GE(5 + ext.cy / 2, ink.top);
    }
  }
}

TEST(DrawTextTest, EndEllipsisKeepsTheTextInsideAndCalcRectMeasures) {
  Canvas canvas(200, 40);
  FontScope font(canvas.dc(), L"微软雅黑", -14);
  SetBkMode(canvas.dc(), TRANSPARENT);
  const wchar_t* text = L"上海浦东发展银行股份有限公司 600000";
  RECT calc{0, 0, 0, 0};
  DrawTextW(canvas.dc(), text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  // The full text must be wider than the 80-pixel box used below, or the ellipsis case would test
  // nothing.
  EXPECT_GT(calc.right, 150);
  EXPECT_GT(calc.bottom, 14);
  EXPECT_EQ(0, canvas.CountNot(0, 0, 200, 40, kWhite));  // CALCRECT draws nothing.

  RECT r{10, 5, 90, 35};
  DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  RECT ink = canvas.InkBox(kWhite);
  // The shortened text must end within 18 pixels of the box's right edge: a 14-pixel character
  // that no longer fits leaves a gap, but two of them would not.
  EXPECT_GE(90, ink.right);
  EXPECT_LE(72, ink.right);  // Ellipsised text fills the box.

  // Without the ellipsis the text is cut at the box (clipped).
  Canvas cut(200, 40);
  FontScope font2(cut.dc(), L"微软雅黑", -14);
  SetBkMode(cut.dc(), TRANSPARENT);
  DrawTextW(cut.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(0, cut.CountNot(90, 0, 200, 40, kWhite));
  canvas.Save("draw_text_ellipsis");
}

TEST(DrawTextTest, WordBreakWrapsAndCalcRectGrowsDown) {
  Canvas canvas(120, 200);
  FontScope font(canvas.dc(), L"宋体", -12);
  const wchar_t* text = L"这是一段需要换行显示的比较长的提示文字，用来检查折行。";
  RECT one{0, 0, 100, 0};
  // The height of one line is the unit for the wrapped height below; DT_SINGLELINE ignores the
  // box's width of 100.
  int single = DrawTextW(canvas.dc(), text, -1, &one, DT_SINGLELINE | DT_CALCRECT);
  RECT wrapped{0, 0, 100, 0};
  int multi =
      DrawTextW(canvas.dc(), text, -1, &wrapped, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL);
  // The text has 27 full-width characters of 12 pixels. A width of 100 holds 8 of them (96
  // pixels), so it takes at least 4 lines; asking for 3 leaves room for differing line heights.
  EXPECT_GE(multi, 3 * single);
  EXPECT_LE(wrapped.right, 100);
  // The rectangle starts at top 0, so its new bottom equals the returned height.
  EXPECT_EQ(multi, wrapped.bottom);
}

TEST(DrawTextTest, OpaqueBackgroundFillsTheTextBox) {
  Canvas canvas(100, 30);
  FontScope font(canvas.dc(), L"微软雅黑", -12);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 255, 0));
  TextOutW(canvas.dc(), 5, 5, L"ABC", 3);
  EXPECT_EQ(RGB(0, 255, 0), canvas.Color(6, 6));
  SIZE ext{};
  GetTextExtentPoint32W(canvas.dc(), L"ABC", 3, &ext);
  // The box starts at (5, 5) and excludes its far edges: 5 + cx - 1 is the last filled column, and
  // 5 + cx on the next check is white again.
  EXPECT_EQ(RGB(0, 255, 0), canvas.Color(5 + ext.cx - 1, 5 + ext.cy - 1));
  EXPECT_EQ(kWhite, canvas.Color(5 + ext.cx, 5));
}

TEST(DrawTextTest, PrefixAmpersandIsHiddenUnlessNoPrefix) {
  Canvas canvas(100, 30);
  FontScope font(canvas.dc(), L"微软雅黑", -12);
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
  DrawTextW(canvas.dc(), L"A&&B", -1, &a, DT_SINGLELINE | DT_CALCRECT);
  DrawTextW(canvas.dc(), L"A&&B", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_LT(a.right, b.right);  // "A&B" is narrower than "A&&B".
}

// Number texts are drawn from the engine's glyph table instead of a layout;
// the pixels must be those of the laid-out text in every placement, and the
// texts the table does not cover (an ellipsis, letters, CJK) still draw.
TEST(DrawTextTest, NumberTextsFromGlyphsMatchTheirLayouts) {
  struct Case {
    const char* label;
    const wchar_t* text;
    UINT format;
    int box_width;
    bool from_glyphs;  // No layout is made for the text.
  };
  const UINT kCell = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX;
  // Overflow alone does not rule out the glyph table: twelve digits in a 30-pixel box are simply
  // clipped, while fifteen in a 40-pixel box with DT_END_ELLIPSIS need an ellipsis and thus a
  // layout.
  const Case kCases[] = {
      {"price right", L"1234.56", kCell, 90, true},
      {"signed percent", L"-10.02%", kCell, 90, true},
      {"plus and comma", L"+1,234,567", kCell, 90, true},
      {"blanks", L" 12 34 ", kCell, 90, true},
      {"left", L"98.7", DT_SINGLELINE | DT_LEFT | DT_NOPREFIX, 90, true},
      {"centre", L"0.01", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 90, true},
      {"clipped without ellipsis", L"123456789012", DT_SINGLELINE | DT_RIGHT, 30, true},
      {"ellipsis", L"123456789012345", kCell, 40, false},
      {"letters", L"12.3亿", kCell, 90, false},
      {"name", L"浦发银行", kCell, 90, false},
  };
  TextEngine* engine = TextEngine::Current();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Canvas glyphs(120, 24, RGB(16, 9, 9)), layout(120, 24, RGB(16, 9, 9));
    int widths[2] = {};
    // Pass 0 allows the glyph table, pass 1 turns it off so that the same text goes through a
    // layout.
    for (int pass = 0; pass < 2; ++pass) {
      const bool fast = pass == 0;
      Canvas& canvas = fast ? glyphs : layout;
      engine->set_glyph_lines_enabled(fast);
      FontScope font(canvas.dc(), L"微软雅黑", -13);
      SetBkMode(canvas.dc(), TRANSPARENT);
      SetTextColor(canvas.dc(), RGB(234, 40, 39));
      RECT box{10, 2, 10 + c.box_width, 22};
      // With the cache emptied right before the draw, any entry found afterwards was made by this
      // text.
      engine->ClearCache();
      DrawTextW(canvas.dc(), c.text, -1, &box, c.format);
      if (fast) {
        // An empty cache means no layout was needed. The check stands before the measuring call
        // below so that it sees the drawing call alone.
        EXPECT_EQ(c.from_glyphs, engine->cache_size() == 0);
      }
      // Measuring writes its result into the rectangle, so it gets a fresh one. Both paths have to
      // agree on the width as well as on the pixels.
      RECT calc{10, 2, 10 + c.box_width, 22};
      DrawTextW(canvas.dc(), c.text, -1, &calc, c.format | DT_CALCRECT);
      widths[pass] = calc.right - calc.left;
    }
    EXPECT_EQ(widths[0], widths[1]);
    engine->set_glyph_lines_enabled(true);
    int differences = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x)
        differences += glyphs.Color(x, y) != layout.Color(x, y);
    EXPECT_EQ(0, differences);
    // Two blank pictures would also be equal; this makes sure that something was drawn.
    EXPECT_GT(glyphs.CountNot(0, 0, 120, 24, RGB(16, 9, 9)), 0);
  }
}

// Single lines (number texts from the glyph table, others from their
// layouts) blend their glyph masks into the image themselves; every pixel
// (alpha included) must be the one Cairo's glyph drawing makes, for
// each colour, over opaque and transparent pictures, moved by the DC's
// origin, cut by the box and by the DC's clip region.
TEST(DrawTextTest, BlendedNumberGlyphsAreCairosPixels) {
  struct Case {
    const char* label;
    const wchar_t* text;
    UINT format;
    // In logical coordinates, unlike the clip: the case with origin {33, 3} moves its box {0, 0,
    // 60, 20} to {33, 3, 93, 23} on the device.
    RECT box;
    POINT origin;
    RECT clip;  // Device pixels; empty = no clip region.
    // Starts from a bitmap with alpha that gets no background fill, so the blending has to produce
    // the right alpha too.
    bool argb;
    COLORREF color;
  };
  const UINT kCell = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX;
  const RECT kNoClip{0, 0, 0, 0};
  const Case kCases[] = {
      {"red price", L"1234.56", kCell, {10, 2, 100, 22}, {0, 0}, kNoClip, false, RGB(234, 40, 39)},
      {"green percent",
       L"-10.02%",
       kCell,
       {10, 2, 100, 22},
       {0, 0},
       kNoClip,
       false,
       RGB(15, 186, 15)},
      {"grey on a transparent picture",
       L"+1,234,567",
       kCell,
       {10, 2, 100, 22},
       {0, 0},
       kNoClip,
       true,
       RGB(200, 200, 200)},
      {"cut by the box",
       L"123456789012",
       DT_SINGLELINE | DT_RIGHT,
       {10, 2, 40, 22},
       {0, 0},
       kNoClip,
       false,
       RGB(255, 255, 255)},
      {"cut by a short box",
       L"88.88",
       DT_SINGLELINE | DT_LEFT,
       {10, 4, 100, 12},
       {0, 0},
       kNoClip,
       false,
       RGB(255, 255, 0)},
      {"moved by the origin",
       L"0.01",
       DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {0, 0, 60, 20},
       {33, 3},
       kNoClip,
       false,
       RGB(1, 2, 3)},
      {"cut by the clip region",
       L"9876.54",
       kCell,
       {10, 2, 100, 22},
       {0, 0},
       {40, 0, 70, 15},
       false,
       RGB(234, 40, 39)},
      {"partly off the picture",
       L"55555",
       DT_SINGLELINE | DT_LEFT | DT_NOCLIP,
       {100, 10, 160, 30},
       {0, 0},
       kNoClip,
       false,
       RGB(0, 255, 255)},
      // Laid-out single lines: names, units, an ellipsis, full-width forms.
      {"name", L"浦发银行", kCell, {10, 2, 100, 22}, {0, 0}, kNoClip, false, RGB(255, 255, 0)},
      {"number with a unit",
       L"12.3亿",
       kCell,
       {10, 2, 100, 22},
       {0, 0},
       kNoClip,
       false,
       RGB(234, 40, 39)},
      {"ellipsized name",
       L"瀚蓝环境股份有限公司",
       kCell,
       {10, 2, 60, 22},
       {0, 0},
       kNoClip,
       false,
       RGB(200, 200, 200)},
      {"full-width name cut by the clip region",
       L"ＸＤ中国石",
       kCell,
       {10, 2, 110, 22},
       {0, 0},
       {30, 5, 80, 24},
       true,
       RGB(15, 186, 15)},
      {"kerned letters (overlapping: Cairo draws them)",
       L"Wave AVG",
       DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {0, 0, 70, 20},
       {25, 2},
       kNoClip,
       false,
       RGB(255, 255, 255)},
  };
  TextEngine* engine = TextEngine::Current();
  {
    // The texts below are drawn from masks (else both passes are Cairo's).
    Canvas canvas(10, 10);
    FontScope font(canvas.dc(), L"微软雅黑", -13);
    GlyphLine line;
    // Uses the face and height of the cases below, since the masks looked up here have to be those
    // of the font under test.
    ASSERT_TRUE(engine->GetGlyphLine(font.font()->desc, font.font()->key, "1234.56%-+,", &line));
    ASSERT_EQ(line.glyphs.size(), line.masks.size());
    for (const GlyphMask* mask : line.masks)
      EXPECT_GT(mask->width * mask->height, 0);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Canvas blended(120, 24, RGB(16, 9, 9), c.argb), drawn(120, 24, RGB(16, 9, 9), c.argb);
    for (int pass = 0; pass < 2; ++pass) {
      Canvas& canvas = pass == 0 ? blended : drawn;
      // Only the mask switch differs between the passes; the glyph table stays on in both, so a
      // difference points at the blending.
      engine->set_glyph_masks_enabled(pass == 0);
      FontScope font(canvas.dc(), L"微软雅黑", -13);
      SetBkMode(canvas.dc(), TRANSPARENT);
      SetTextColor(canvas.dc(), c.color);
      SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
      // An empty rectangle must not be turned into a region: an empty clip region would hide all
      // drawing instead of leaving it unclipped.
      if (c.clip.right > c.clip.left) {
        HRGN rgn = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        SelectClipRgn(canvas.dc(), rgn);
        // SelectClipRgn works on a copy of the region, as in Win32, so the handle can go at once.
        DeleteObject(rgn);
      }
      RECT box = c.box;
      DrawTextW(canvas.dc(), c.text, -1, &box, c.format);
      SelectClipRgn(canvas.dc(), nullptr);
    }
    engine->set_glyph_masks_enabled(true);
    int differences = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x)
        differences += blended.Argb(x, y) != drawn.Argb(x, y);
    EXPECT_EQ(0, differences);
    // A bitmap with alpha starts as zero pixels, which Color() reports as black, hence the two
    // backgrounds.
    EXPECT_GT(drawn.CountNot(0, 0, 120, 24, c.argb ? RGB(0, 0, 0) : RGB(16, 9, 9)), 0);
  }
}

TEST(FontTest, WindowsFaceNamesResolveToNotoCjk) {
  struct Case {
    const wchar_t* face;
    const char* family;
  };
  const Case kCases[] = {{L"微软雅黑", "Noto Sans CJK SC"}, {L"宋体", "Noto Serif CJK SC"}};
  for (const Case& c : kCases) {
    Canvas canvas(10, 10);
    FontScope font(canvas.dc(), c.face, -14);
    PangoContext* ctx = TextEngine::Current()->context();
    // The description in the font object only states what was asked for. Loading it and describing
    // the result gives the family Pango really picked, which depends on the fonts installed on the
    // machine.
    PangoFont* loaded = pango_context_load_font(ctx, font.font()->desc);
    ASSERT_NE(nullptr, loaded);
    PangoFontDescription* d = pango_font_describe(loaded);
    EXPECT_STREQ(c.family, pango_font_description_get_family(d)) << sysapi::WideToUtf8(c.face);
    // Both the description and the loaded font belong to the caller and are released here.
    pango_font_description_free(d);
    g_object_unref(loaded);
  }
}

TEST(FontTest, SecurityNamesHaveNoUnknownGlyphs) {
  const wchar_t* kNames[] = {L"浦发银行", L"中国平安",   L"贵州茅台", L"招商银行", L"万科Ａ",
                             L"五粮液",   L"璞泰来",     L"瀚蓝环境", L"琏",       L"㵘",
                             L"*ST 长康", L"ＸＤ中国石", L"600000"};
  // One row of 40 pixels for each of the 13 names.
  Canvas canvas(320, 40 * 13);
  for (const wchar_t* face : {L"微软雅黑", L"宋体"}) {
    FontScope font(canvas.dc(), face, -16);
    int y = 0;
    for (const wchar_t* name : kNames) {
      std::string utf8 = sysapi::WideToUtf8(name);
      LayoutSpec spec;
      spec.font = font.font()->desc;
      spec.font_key = font.font()->key;
      spec.utf8 = utf8;
      spec.single_paragraph = true;
      LayoutRef layout = TextEngine::Current()->GetLayout(spec);
      ASSERT_TRUE(layout);
      // Counts the characters for which no font had a glyph. A wrong picture would not fail this
      // test by itself, so the layout is asked directly.
      EXPECT_EQ(0, pango_layout_get_unknown_glyphs_count(layout.get())) << utf8;
      // The two faces share the canvas: names in 宋体 start at x = 160, those in the other face at
      // 0, so that they can be compared row by row.
      RECT r{face[0] == L'宋' ? 160 : 0, y, 320, y + 40};
      SetBkMode(canvas.dc(), TRANSPARENT);
      DrawTextW(canvas.dc(), name, -1, &r, DT_SINGLELINE | DT_VCENTER);
      y += 40;
    }
  }
  canvas.Save("security_names");
}

TEST(TextEngineTest, RepeatedTextComesFromTheCache) {
  Canvas canvas(100, 30);
  FontScope font(canvas.dc(), L"微软雅黑", -12);
  RECT r{0, 0, 100, 30};
  // The text is Chinese on purpose: a number text could be drawn from the glyph table without any
  // layout to cache.
  DrawTextW(canvas.dc(), L"缓存测试", -1, &r, DT_SINGLELINE);
  // Read after the first draw, because the shared engine may already have counted hits from other
  // tests. The second draw must then add exactly one.
  size_t hits = TextEngine::Current()->cache_hits();
  DrawTextW(canvas.dc(), L"缓存测试", -1, &r, DT_SINGLELINE);
  EXPECT_EQ(hits + 1, TextEngine::Current()->cache_hits());
}

}  // namespace
}  // namespace gfx

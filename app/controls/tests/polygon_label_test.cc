// The polygon labels: slanted fills and segment widths on the picture.
#include <gtest/gtest.h>

#include "app/controls/polygon_label_ui.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::Scene;

constexpr uint32_t kBackground = 0x101216;

TEST(PolygonMultiLabelTest, SegmentWidthsFollowTheValuesWithSlantedGaps) {
  struct Case {
    const char* label;
    std::vector<double> values;
    std::vector<int> widths;
  };
  // 300 pixels less 5 per gap, shared by value, truncated.
  const Case kCases[] = {
      {"rising, flat, falling", {1, 1, 2}, {72, 72, 145}},
      {"one segment takes the whole width", {7}, {300}},
      {"all zero: nothing", {0, 0, 0}, {}},
      {"none: nothing", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Scene s(300, 60, L"<PolygonMultiLabel name=\"p\" height=\"20\"/>");
    auto* bar = s.Get<CPolygonMultiLabelUI>(L"p");
    std::vector<PolygonSegment> segments;
    const DWORD colors[] = {0xFFEA2827, 0xFF666666, 0xFF61C869};
    for (size_t i = 0; i < c.values.size(); ++i)
      segments.push_back(PolygonSegment{c.values[i], colors[i % 3]});
    bar->SetPolygons(segments, true);
    s.Render();
    EXPECT_EQ(c.widths, bar->drawn_widths());
    if (c.widths.empty()) {
      EXPECT_EQ(300 * 20, s.Count(0, 0, 300, 20, kBackground));
      continue;
    }
    if (c.widths.size() == 1) {
      // No slants: the corners are filled.
      EXPECT_EQ(0xEA2827u, s.Color(1, 1));
      EXPECT_EQ(0xEA2827u, s.Color(298, 18));
      continue;
    }
    s.Save("polygon_multi_label");
    // Segment 0 from 0 to 72 (its right edge slants 5 left at the bottom),
    // a 5-pixel gap, segment 1 from 77 to 149, segment 2 from 154 to 299.
    EXPECT_EQ(0xEA2827u, s.Color(1, 1));
    EXPECT_EQ(0xEA2827u, s.Color(70, 1));
    EXPECT_EQ(kBackground, s.Color(70, 19));  // The slant.
    EXPECT_EQ(kBackground, s.Color(74, 1));   // The gap.
    EXPECT_EQ(0x666666u, s.Color(110, 10));
    EXPECT_EQ(0x61C869u, s.Color(290, 10));
    EXPECT_EQ(0x61C869u, s.Color(298, 1));  // The last segment's right edge is upright.
    EXPECT_EQ(0x61C869u, s.Color(298, 18));
  }
}

TEST(PolygonMultiLabelTest, TextsNeedOneRecordPerSegmentAndRoomInIt) {
  Scene s(300, 80, L"<VerticalLayout height=\"30\"/><PolygonMultiLabel name=\"p\" height=\"20\"/>");
  auto* bar = s.Get<CPolygonMultiLabelUI>(L"p");
  bar->SetPolygons({{10, 0xFFEA2827}, {1, 0xFF666666}, {10, 0xFF61C869}}, false);
  HFONT font = s.pm.GetFont(0);
  bar->inner_texts = {{L"1024", 0xFFFFFFFF, font},
                      {L"很长的平盘文字", 0xFFFFFFFF, font},
                      {L"2048", 0xFFFFFFFF, font}};
  bar->upper_texts = {{L"涨", 0xFFEA2827, font}, {L"平", 0xFF666666, font}};  // One short.
  bar->upper_text_offset = 24;
  s.Render();
  s.Save("polygon_texts");
  // White text inside the first and last segments, none in the narrow one.
  EXPECT_GT(s.Count(0, 30, 140, 50, 0xFFFFFF, 40), 5);
  EXPECT_GT(s.Count(160, 30, 300, 50, 0xFFFFFF, 40), 5);
  const std::vector<int>& w = bar->drawn_widths();
  ASSERT_EQ(3u, w.size());
  EXPECT_EQ(0, s.Count(w[0] + 5, 30, w[0] + 5 + w[1], 50, 0xFFFFFF, 40));
  // No upper texts: two records for three segments.
  EXPECT_EQ(0, s.Count(0, 0, 300, 30, 0xEA2827, 40));
}

TEST(PolygonLabelTest, ClipPaddingCutsTheTopLeftAndBottomRightCorners) {
  Scene s(200, 40,
          L"<PolygonLabel name=\"a\" height=\"20\" width=\"100\" bkcolor=\"#FF2985FF\" "
          L"clippadding=\"10,0,10,0\" text=\"不画\"/>"
          L"<PolygonLabel name=\"b\" height=\"20\" width=\"100\" bkcolor=\"#FF2985FF\" "
          L"clippadding=\"0,0,0,0\"/>");
  s.Render();
  EXPECT_EQ(kBackground, s.Color(2, 1));  // Top-left cut.
  EXPECT_EQ(0x2985FFu, s.Color(12, 1));
  EXPECT_EQ(0x2985FFu, s.Color(2, 18));     // Bottom-left kept.
  EXPECT_EQ(kBackground, s.Color(97, 18));  // Bottom-right cut.
  EXPECT_EQ(0x2985FFu, s.Color(97, 1));     // Top-right kept.
  // A padding of 0 fills the plain rectangle.
  EXPECT_EQ(0x2985FFu, s.Color(1, 21));
  EXPECT_EQ(0x2985FFu, s.Color(98, 38));
}

}  // namespace

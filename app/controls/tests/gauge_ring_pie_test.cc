// Pictures of the pie, the dashboard gauge and the ring progress, probed
// pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controls/chart_pie_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/ring_progress_ui.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::ColorDistance;
using charts_test::Scene;

constexpr uint32_t kBackground = 0x101216;

// A 120 x 120 pie at the scene's origin: the slices fill the circle
// (2, 2, 116, 116) around (60, 60).
std::wstring Pie(const std::wstring& attributes) {
  return L"<ChartPie name=\"pie\" width=\"120\" height=\"120\" bordercolor1=\"#FF303030\" "
         L"bordercolor2=\"#FF202020\" " +
         attributes + L"/>";
}

TEST(ChartPieTest, SlicesTurnClockwiseFromTwelveAndTheHoleFollowsTheHollowAttribute) {
  struct Case {
    const char* label;
    std::wstring attributes;
    std::vector<std::pair<double, DWORD>> slices;
    uint32_t centre, right, left;  // At (60, 60), (95, 60), (25, 60).
  };
  const Case kCases[] = {
      {"one slice takes the whole disc", L"", {{5, 0xFFEA2827}}, 0xEA2827, 0xEA2827, 0xEA2827},
      {"halves: the first from twelve to six o'clock",
       L"",
       {{1, 0xFFEA2827}, {1, 0xFF26DE5B}},
       0,
       0xEA2827,
       0x26DE5B},
      {"TRUE turns the hole on",
       L"hollow=\"TRUE\" hollowradius=\"20\" hollowbkcolor=\"#FF0000FF\"",
       {{1, 0xFFEA2827}},
       0x0000FF,
       0xEA2827,
       0xEA2827},
      {"1 does not",
       L"hollow=\"1\" hollowradius=\"20\" hollowbkcolor=\"#FF0000FF\"",
       {{1, 0xFFEA2827}},
       0xEA2827,
       0xEA2827,
       0xEA2827},
      {"a zero radius draws no hole",
       L"hollow=\"true\" hollowradius=\"0\" hollowbkcolor=\"FF0000FF\"",
       {{1, 0xFFEA2827}},
       0xEA2827,
       0xEA2827,
       0xEA2827},
      {"all slices 0: only the frame circles",
       L"",
       {{0, 0xFFEA2827}, {0, 0xFF26DE5B}},
       0x202020,
       0x202020,
       0x202020},
      {"alpha 00 draws nothing visible", L"", {{1, 0x00EA2827}}, 0x202020, 0x202020, 0x202020},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Scene s(200, 200, Pie(c.attributes));
    auto* pie = s.Get<CChartPieUI>(L"pie");
    ASSERT_NE(nullptr, pie);
    for (const auto& [value, color] : c.slices)
      EXPECT_TRUE(pie->AddItem(L"s", value, color));
    s.Render();
    if (c.centre) {
      EXPECT_LE(ColorDistance(c.centre, s.Color(60, 60)), 2);
    }
    EXPECT_LE(ColorDistance(c.right, s.Color(95, 60)), 2);
    EXPECT_LE(ColorDistance(c.left, s.Color(25, 60)), 2);
    // Nothing outside the frame.
    EXPECT_EQ(kBackground, s.Color(150, 60));
    EXPECT_EQ(kBackground, s.Color(60, 125));
  }
}

TEST(ChartPieTest, ColoursReadTheSameWithAndWithoutTheHash) {
  for (const wchar_t* hole : {L"#FF0000FF", L"FF0000FF"}) {
    Scene s(
        200, 200,
        Pie(std::wstring(L"hollow=\"true\" hollowradius=\"20\" hollowbkcolor=\"") + hole + L"\""));
    s.Get<CChartPieUI>(L"pie")->AddItem(L"a", 1, 0xFFEA2827);
    s.Render();
    EXPECT_EQ(0x0000FFu, s.Color(60, 60));
  }
}

// The colour of a gauge of |size| at |radius| from the centre and |degrees|
// (clockwise from +x).
uint32_t GaugeAt(const Scene& s, int size, double radius, double degrees) {
  const double a = degrees * 3.14159265358979 / 180;
  return s.Color(static_cast<int>(size / 2 + std::cos(a) * radius),
                 static_cast<int>(size / 2 + std::sin(a) * radius));
}

TEST(DashboardTest, LabelsBandAndNeedleFollowSizeValueAndMaximum) {
  struct Case {
    const char* label;
    int size;
    std::wstring attributes;
    std::vector<int> labels;
    double needle;
  };
  const Case kCases[] = {
      {"a large gauge labels every major tick",
       300,
       L"",
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
       130 + 193},
      {"a < 50 shows the odd labels only", 160, L"", {10, 30, 50, 70, 90}, 130 + 193},
      {"value 0 still moves the needle one degree",
       300,
       L"value=\"0\"",
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
       131},
      {"the maximum rescales labels and needle",
       300,
       L"maximum=\"200\" value=\"100\"",
       {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200},
       270},
      {"a value past the maximum turns past the end",
       300,
       L"value=\"150\"",
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
       130 + 420},
      {"a maximum of 0 is ignored",
       300,
       L"maximum=\"0\"",
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
       130 + 193},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Scene s(
        c.size, c.size,
        L"<Dashboard name=\"g\" bkcolor=\"#FF1B1E24\" text=\"资金情绪\" textcolor=\"#FFBCBFC4\" " +
            c.attributes + L"/>");
    auto* gauge = s.Get<CDashboardUI>(L"g");
    ASSERT_NE(nullptr, gauge);
    s.Render();
    EXPECT_EQ(c.labels, gauge->drawn_labels());
    EXPECT_DOUBLE_EQ(c.needle, gauge->needle_angle());
  }
}

TEST(DashboardTest, BandRunsFromGreenThroughYellowToRedAndAnswersItsInterfaces) {
  Scene s(300, 300, L"<Dashboard name=\"g\" bkcolor=\"#FF1B1E24\"/>");
  auto* gauge = s.Get<CDashboardUI>(L"g");
  s.Render();
  s.Save("dashboard");
  // The band lies 10 to 20 pixels inside the edge: green at the start of
  // the scale, yellow at the top, red at the end.
  const uint32_t start = GaugeAt(s, 300, 135, 135);
  const uint32_t top = GaugeAt(s, 300, 135, 270);
  const uint32_t end = GaugeAt(s, 300, 135, 45);
  EXPECT_GT((start >> 8) & 0xFF, (start >> 16) & 0xFF) << std::hex << start;  // G > R.
  EXPECT_LE(ColorDistance(0xFFC75C, top), 40) << std::hex << top;
  EXPECT_GT((end >> 16) & 0xFF, 0xC0u) << std::hex << end;
  EXPECT_LT((end >> 8) & 0xFF, 0x70u) << std::hex << end;
  // The opening at the bottom shows the background.
  EXPECT_EQ(0x1B1E24u, GaugeAt(s, 300, 135, 90));
  // The outer grey ring.
  EXPECT_LE(ColorDistance(0x63646A, GaugeAt(s, 300, 149, 200)), 40);

  EXPECT_EQ(gauge, gauge->GetInterface(L"Dashboard"));
  EXPECT_EQ(gauge, gauge->GetInterface(L"Control"));
  EXPECT_EQ(nullptr, gauge->GetInterface(L"Button"));
  EXPECT_STREQ(L"DashboardUI", gauge->GetClass());
}

// A 100 x 100 ring: radius 42 around (50, 50), 12 wide.
TEST(RingProgressTest, ArcRunsFromTheBeginToTheEndColourAndSmallControlsDrawNothing) {
  struct Case {
    const char* label;
    std::wstring value;
    int pieces;
    uint32_t top, right, left;  // On the ring at twelve, three and nine o'clock.
  };
  const Case kCases[] = {
      {"0 draws only the track", L"0", 0, 0x3A3A48, 0x3A3A48, 0x3A3A48},
      {"1 is one piece in the begin colour", L"1", 1, 0xFF0000, 0x3A3A48, 0x3A3A48},
      {"50 runs to six o'clock", L"50", 90, 0xFF0000, 0x7E0080, 0x3A3A48},
      {"above 100 is clamped: the last piece closes the ring at twelve", L"150", 180, 0x0000FF,
       0xBF0040, 0x3F00BF},
      {"below 0 is clamped", L"-5", 0, 0x3A3A48, 0x3A3A48, 0x3A3A48},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Scene s(100, 100,
            L"<RingProgress name=\"r\" width=\"100\" height=\"100\" begincolor=\"#FFFF0000\" "
            L"endcolor=\"#FF0000FF\" title=\"完成度\" value=\"" +
                c.value + L"\"/>");
    auto* ring = s.Get<CRingProgressUI>(L"r");
    s.Render();
    EXPECT_EQ(c.pieces, ring->drawn_pieces());
    EXPECT_LE(ColorDistance(c.top, s.Color(50, 8)), 40) << std::hex << s.Color(50, 8);
    EXPECT_LE(ColorDistance(c.right, s.Color(92, 50)), 40) << std::hex << s.Color(92, 50);
    EXPECT_LE(ColorDistance(c.left, s.Color(8, 50)), 40) << std::hex << s.Color(8, 50);
    // The dashed inner circle (radius 42 - 7 - 6 = 29) and the background
    // between it and the ring.
    EXPECT_EQ(kBackground, s.Color(50, 50 - 33));
  }

  Scene small(100, 100,
              L"<RingProgress name=\"r\" width=\"4\" height=\"60\" value=\"80\" "
              L"begincolor=\"#FFFF0000\" endcolor=\"#FF0000FF\"/>");
  small.Render();
  EXPECT_EQ(0, small.Get<CRingProgressUI>(L"r")->drawn_pieces());
  EXPECT_EQ(400, small.Count(0, 0, 4, 100, kBackground));
}

TEST(RingProgressTest, ValueAttributeStoresOnlyChangesAndRingWidthDoesNotRepaint) {
  Scene s(100, 100, L"<RingProgress name=\"r\" width=\"100\" height=\"100\"/>");
  auto* ring = s.Get<CRingProgressUI>(L"r");
  s.Render();
  ASSERT_FALSE(s.pm.IsInvalidated());
  ring->SetAttribute(L"value", L"0");
  EXPECT_FALSE(s.pm.IsInvalidated());  // Unchanged.
  ring->SetAttribute(L"ringwidth", L"8");
  EXPECT_FALSE(s.pm.IsInvalidated());
  ring->SetAttribute(L"value", L"42");
  EXPECT_TRUE(s.pm.IsInvalidated());
  EXPECT_DOUBLE_EQ(42, ring->value());
}

}  // namespace

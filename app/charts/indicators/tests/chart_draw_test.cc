/*
 * Checks the chart drawing helpers: number, unit and weekday texts, colours, trade times as
 * minutes, and what text and line drawing leave on a device context. Most pure functions run
 * through tables of inputs and expected results, while drawing goes to an image whose pixels are
 * then read. The weekday names come from skin texts loaded once for the whole suite, so a test
 * that clears them has to load them again.
 */
#include "app/charts/indicators/chart_draw.h"

#include <gtest/gtest.h>

#include "app/charts/indicators/tests/test_util.h"
#include "platform/duikit/resource_manager.h"

namespace {

class ChartDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { zb_testing::LoadSkinTexts(); }
};

TEST_F(ChartDrawTest, FormatNumberWanYi) {
  struct Case {
    double value;
    const wchar_t* text;
  };
  // The magnitude picks the unit and the sign is kept: -123456789012 is below 1e12, so it is
  // divided by 1e8 and rounds to -1234.57. A value that rounds to zero loses its minus sign.
  const Case kCases[] = {
      {0, L"0"},
      {12.345, L"12.35"},
      {9999.999, L"10000"},  // the unit is chosen before the rounding
      {20000, L"2万"},
      {12345678, L"1234.57万"},
      {-25000, L"-2.5万"},
      {250000000, L"2.5亿"},
      {-123456789012.0, L"-1234.57亿"},
      {3e12, L"3万亿"},
      {-0.001, L"0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatNumberWanYi(c.value), c.text);
  }
}

TEST_F(ChartDrawTest, TrimTrailingZeros) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Zeros go only after a decimal point, so "100" stays whole, and a point left bare goes too.
  const Case kCases[] = {{"1.50", "1.5"}, {"2.00", "2"}, {"0.00", "0"}, {"12.345", "12.345"},
                         {"100", "100"},  {"", ""},      {"10.0", "10"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    TrimTrailingZeros(&s);
    EXPECT_EQ(s, c.out);
    std::wstring w(s.begin(), s.end());
    // Starts again from the untrimmed input, so the wide overload has to do its own trimming.
    std::string again = c.in;
    std::wstring wide(again.begin(), again.end());
    TrimTrailingZeros(&wide);
    EXPECT_EQ(wide, std::wstring(c.out, c.out + std::strlen(c.out)));
  }
}

TEST_F(ChartDrawTest, TextOutMeasuresOrDraws) {
  zb_testing::ImageDc image(200, 40, RGB(0, 0, 0));
  HFONT font = ChartCreateFont(12, FW_NORMAL, L"微软雅黑");
  LOGFONTW lf{};
  ASSERT_GT(GetObjectW(font, sizeof lf, &lf), 0);
  // A positive height means cell height to GDI, so the size must arrive with its sign unchanged.
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
  HGDIOBJ old = SelectObject(image.dc(), font);
  // With kMeasureOnly as x the call returns the text's size and paints nothing; with a real
  // position it paints and returns a zero size.
  const SIZE measured = ChartTextOut(image.dc(), kMeasureOnly, 0, 0xFF0000, "%s %d", "MA", 5);
  EXPECT_GT(measured.cx, 10);
  EXPECT_GT(measured.cy, 5);
  EXPECT_EQ(image.CountNot(RECT{0, 0, 200, 40}, RGB(0, 0, 0)), 0);
  const SIZE drawn = ChartTextOut(image.dc(), 4, 4, 0xFF0000, "%s %d", "MA", 5);
  EXPECT_EQ(drawn.cx, 0);
  EXPECT_GT(image.CountNot(RECT{0, 0, 200, 40}, RGB(0, 0, 0)), 10);
  // The font must be out of the device context before it is deleted.
  SelectObject(image.dc(), old);
  DeleteObject(font);
  EXPECT_EQ(ChartTextOut(nullptr, 1, 1, 0, "x").cx, 0);
  EXPECT_EQ(ChartTextOut(image.dc(), 1, 1, 0, nullptr).cx, 0);
}

TEST_F(ChartDrawTest, StyledLineUsesTheColourAndRestoresThePen) {
  zb_testing::ImageDc image(40, 10, RGB(0, 0, 0));
  HGDIOBJ before = GetCurrentObject(image.dc(), OBJ_PEN);
  ChartDrawStyledLine(image.dc(), 0, 5, 40, 5, 0x00FF00, PS_SOLID);
  EXPECT_EQ(image.Pixel(10, 5), RGB(0, 255, 0));
  // Comparing handles shows that the caller's own pen is back, not just one that looks like it.
  EXPECT_EQ(GetCurrentObject(image.dc(), OBJ_PEN), before);
  RECT r{0, 0, 40, 10};
  ChartDrawText(image.dc(), &r, L"X", DT_SINGLELINE | DT_LEFT, 0xFF0000);
  EXPECT_EQ(GetTextColor(image.dc()), RGB(0, 0, 0));
}

TEST_F(ChartDrawTest, AmountUnitsRiseFallAndWeekdays) {
  long long divisor = 0;
  // 50000 stays without a unit here, while the Wan variant below already divides it by 10000.
  EXPECT_EQ(L"", ChooseAmountUnit(50000, &divisor));
  EXPECT_EQ(1, divisor);
  EXPECT_EQ(L"万", ChooseAmountUnitWan(50000, &divisor));
  EXPECT_EQ(10000, divisor);
  EXPECT_EQ(L"亿", ChooseAmountUnit(-3e8, &divisor));
  EXPECT_EQ(100000000, divisor);
  EXPECT_EQ(L"万亿", ChooseAmountUnit(2e12, &divisor));
  unsigned color = 0;
  // A difference of 0.0000005 counts as unchanged. The result is true only for a rise, but the
  // colour is set in all three cases, so flat and fall differ by colour alone.
  EXPECT_FALSE(RiseFallColor(&color, 1.0000005, 1.0));
  EXPECT_EQ(0xFFBCBFC4u, color);
  EXPECT_TRUE(RiseFallColor(&color, 1.1, 1.0));
  EXPECT_EQ(0xFFEA2827u, color);
  EXPECT_FALSE(RiseFallColor(&color, 0.9, 1.0));
  EXPECT_EQ(0xFF02E2F4u, color);
  EXPECT_EQ(L"五", WeekdayName(2026, 12, 18));
  EXPECT_EQ(L"日", WeekdayName(2026, 12, 20));
  // 2023 is not a leap year, so the date does not exist and the name is empty.
  EXPECT_EQ(L"", WeekdayName(2023, 2, 29));
  EXPECT_TRUE(IsVolIndicator("VOL"));
  EXPECT_FALSE(IsVolIndicator("vol"));
  EXPECT_FALSE(IsVolIndicator("VOL2"));
}

// Colours read as 0xAABBGGRR: red, blue and yellow too.
// The weekday names follow the texts loaded now: a call made before the
// skin loaded must not leave the missing text's id behind.
TEST_F(ChartDrawTest, WeekdayNamesFollowTheLoadedTexts) {
  DuiLib::CResourceManager::GetInstance()->ResetTextMap();
  EXPECT_EQ(L"", WeekdayName(2026, 12, 18));
  // Also puts the texts back for the tests that run after this one.
  zb_testing::LoadSkinTexts();
  EXPECT_EQ(L"五", WeekdayName(2026, 12, 18));
}

TEST_F(ChartDrawTest, ColorFromName) {
  struct Case {
    const char* name;
    unsigned value;
  } cases[] = {
      {"red", 0xFF0000FF},  {"RED", 0xFF0000FF},  {"blue", 0xFFFF0000},   {"yellow", 0xFF00FFFF},
      {"GOLD", 0xFF327FCD}, {"cyan", 0xFFFFFF00}, {"123456", 0xFF563412}, {"zzz", 0xFF000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value, ColorFromName(c.name)) << c.name;
}

TEST_F(ChartDrawTest, TradeTimeToMinute) {
  // Minutes count from midnight and a started minute counts as whole: 93000 is 9 * 60 + 30 = 570,
  // 93001 is 571. Times before the open, in the midday break and after the close give 570, 690 and
  // 900.
  struct Case {
    int time;
    int minute;
  } cases[] = {{93000, 570},  {93001, 571},  {112959, 690}, {120000, 690},
               {130000, 781}, {145959, 900}, {153000, 900}, {80000, 570}};
  for (const Case& c : cases)
    EXPECT_EQ(c.minute, SessionMinuteOfTime(c.time)) << c.time;
  EXPECT_EQ(570, TradeTimeToMinute(1, "999999", 140000));  // not a known security
}

}  // namespace

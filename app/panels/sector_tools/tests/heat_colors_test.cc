/*
 * Pins the colour bands, legends and number texts of the heat maps. Tables of values sit on and
 * just beside the band edges, so a changed comparison shows up as a wrong colour. Two heat schemes
 * run through one table and must agree with each other.
 */
#include "app/panels/sector_tools/heat_color_schemes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Comparisons with NaN are false, so it falls through the bands and must end at the white
// fallback.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(HeatColorsTest, HeatBandsTakeTheirUpperBoundAndWhiteBelowZero) {
  const struct {
    double v;
    uint32_t colour;
  } kCases[] = {
      {0, 0xFF3B3D46},   {10, 0xFF3B3D46}, {10.5, 0xFF685455}, {11, 0xFF685455},
      {50, 0xFF782128},  {55, 0xFFEA8183}, {100, 0xFFA32424},  {100.5, 0xFFD2080B},
      {101, 0xFFD2080B}, {-1, 0xFFFFFFFF}, {kNaN, 0xFFFFFFFF},
  };
  const BlockTrendHotValColorScheme trend;
  const BlockZhishuHotValColorScheme index;
  for (const auto& c : kCases) {
    EXPECT_EQ(trend.GetColor(c.v), c.colour) << c.v;
    EXPECT_EQ(index.GetColor(c.v), c.colour) << c.v;
  }
}

TEST(HeatColorsTest, HeatLegendHasElevenBandsKeyedByText) {
  const HeatLegend legend = BlockTrendHotValColorScheme().GetLegend();
  ASSERT_EQ(legend.size(), 11u);
  EXPECT_EQ(legend.begin()->first, L"0");
  EXPECT_EQ(std::next(legend.begin())->first, L"10");
  // The legend is sorted by its text keys, where "100" comes before "20".
  EXPECT_EQ(std::next(legend.begin(), 2)->first, L"100");  // text order
  EXPECT_EQ(legend.at(L"100"), 0xFFD2080B);
  EXPECT_EQ(legend, BlockZhishuHotValColorScheme().GetLegend());
  // The legend labels run in numeric order.
  const auto bands = sector_tools::HeatBandsInOrder();
  ASSERT_EQ(bands.size(), 11u);
  EXPECT_EQ(bands.front().first, L"0");
  EXPECT_EQ(bands.back().first, L"100");
  // This is the colour 55 gets above. A label names the lower end of its band, so "100" carries
  // the colour of 100.5, not that of 100.
  EXPECT_EQ(bands[5].second, 0xFFEA8183u);
}

// A tiny fall of -0.0000005 still gets the mildest falling colour, while an equally tiny rise
// counts as unchanged. Swapping the two tests would turn the tiny fall neutral.
TEST(HeatColorsTest, ChangeBandsTestTheNegativeSideBeforeZero) {
  const struct {
    double x;
    uint32_t colour;
  } kCases[] = {
      {-5, 0xFF34CC5C},         {-3, 0xFF31AF55}, {-2.5, 0xFF31AF55},      {-1, 0xFF245A36},
      {-0.0000005, 0xFF245A36}, {0, 0xFF3B3D46},  {0.0000005, 0xFF3B3D46}, {1, 0xFF692F34},
      {2.5, 0xFFEF3F47},        {3, 0xFFEF3F47},  {3.01, 0xFFFF383B},      {kNaN, 0xFFFFFFFF},
  };
  const HeatMapStockChgRateColorScheme scheme;
  for (const auto& c : kCases)
    EXPECT_EQ(scheme.GetColor(c.x), c.colour) << c.x;
  const HeatLegend legend = scheme.GetLegend();
  ASSERT_EQ(legend.size(), 9u);
  std::wstring order;
  for (const auto& [label, colour] : legend)
    order += label + L" ";
  // Text order again: "+" sorts before "-", and "-" before the digit 0.
  EXPECT_EQ(order, L"+1% +2% +3% +4% -1% -2% -3% -4% 0 ");
  EXPECT_EQ(sector_tools::ChangeBandsInOrder().front().first, L"-4%");
}

TEST(HeatColorsTest, RatioTextsDropANegativeZeroAndMarkRises) {
  // Rounding -0.004 to two places would print "-0.00%"; the sign has to go.
  EXPECT_EQ(sector_tools::RatioText(-0.004, 0, false), L"0.00%");
  EXPECT_EQ(sector_tools::RatioText(-0.001, -0.01, true), L"0.00%");
  EXPECT_EQ(sector_tools::RatioText(-0.016, -0.01, true), L"-0.02%");
  // The last argument asks for a plus sign on rises.
  EXPECT_EQ(sector_tools::RatioText(1.234, 0.1, true), L"+1.23%");
  EXPECT_EQ(sector_tools::RatioText(1.234, 0.1, false), L"1.23%");
  EXPECT_TRUE(sector_tools::PriceMissing(0));
  // 7654321 is treated as a missing price in the same way as 0.
  EXPECT_TRUE(sector_tools::PriceMissing(7654321.0));
  EXPECT_FALSE(sector_tools::PriceMissing(0.01));
  EXPECT_EQ(sector_tools::RatioColour(0), 0xFF999999u);
  EXPECT_EQ(sector_tools::PriceColour(0), 0xFFE6E6E6u);
  EXPECT_EQ(sector_tools::PriceColour(-1), 0xFF31ED24u);
}

}  // namespace

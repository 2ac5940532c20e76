/*
 * Maps block heat and percent changes to opaque ARGB colours, and supplies matching legends, price
 * colours and ratio texts. Both heat scales share HeatColour and its band table, and the heat
 * legend is read from that same table, so a changed band shows up in both. The change scale has no
 * table: its comparisons and ChangeBandsInOrder repeat the same nine colours and must be edited
 * together.
 */
#include "app/panels/sector_tools/heat_color_schemes.h"

#include <cmath>

#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/format.h"

namespace {

struct HeatBand {
  double upper;
  uint32_t colour;
  const wchar_t* label;
};

// Upper bounds of the heat bands, each lower < v <= upper (the first from 0).
constexpr HeatBand kHeatBands[] = {
    {10, 0xFF3B3D46, L"0"},   {20, 0xFF685455, L"10"}, {30, 0xFF5F3B3D, L"20"},
    {40, 0xFF692F34, L"30"},  {50, 0xFF782128, L"40"}, {60, 0xFFEA8183, L"50"},
    {70, 0xFFF8696B, L"60"},  {80, 0xFFFF383B, L"70"}, {90, 0xFFA74747, L"80"},
    {100, 0xFFA32424, L"90"},
};
constexpr uint32_t kHeatTop = 0xFFD2080B;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// NaN needs its own test: it fails every comparison, so it would otherwise fall through the table
// and come out as kHeatTop.
uint32_t HeatColour(double v) {
  if (std::isnan(v) || v < 0)
    return kWhite;
  // The first bound not below v wins, so the table must stay ascending. 10 takes the "0" band,
  // 10.5 the "10" band, and 100.5 passes all the bounds.
  for (const HeatBand& b : kHeatBands) {
    if (v <= b.upper)
      return b.colour;
  }
  return kHeatTop;
}

// The map sorts labels as text, which puts "100" between "10" and "20"; HeatBandsInOrder keeps the
// numeric order.
HeatLegend HeatLegendMap() {
  HeatLegend out;
  for (const auto& [label, colour] : sector_tools::HeatBandsInOrder())
    out[label] = colour;
  return out;
}

}  // namespace

uint32_t BlockTrendHotValColorScheme::GetColor(double value) const {
  return HeatColour(value);
}

HeatLegend BlockTrendHotValColorScheme::GetLegend() const {
  return HeatLegendMap();
}

uint32_t BlockZhishuHotValColorScheme::GetColor(double value) const {
  return HeatColour(value);
}

HeatLegend BlockZhishuHotValColorScheme::GetLegend() const {
  return HeatLegendMap();
}

uint32_t HeatMapStockChgRateColorScheme::GetColor(double x) const {
  // Tested in this order; the first that holds decides (a tiny negative
  // ratio takes the "-1%" colour before the zero band is tried).
  if (x < -3)
    return 0xFF34CC5C;
  if (x >= -3 && x < -2)
    return 0xFF31AF55;
  if (x >= -2 && x < -1)
    return 0xFF33914E;
  if (x >= -1 && x < 0)
    return 0xFF245A36;
  if (std::fabs(x) <= 0.000001)
    return 0xFF3B3D46;
  if (x > 0 && x <= 1)
    return 0xFF692F34;
  if (x > 1 && x <= 2)
    return 0xFFA5383D;
  if (x > 2 && x <= 3)
    return 0xFFEF3F47;
  if (x > 3)
    return 0xFFFF383B;
  // Reached by NaN only, for which all the tests above are false.
  return kWhite;
}

HeatMapLegend HeatMapStockChgRateColorScheme::GetLegend() const {
  HeatMapLegend out;
  for (const auto& [label, colour] : sector_tools::ChangeBandsInOrder())
    out[label] = colour;
  return out;
}

namespace sector_tools {

std::vector<std::pair<std::wstring, uint32_t>> HeatBandsInOrder() {
  std::vector<std::pair<std::wstring, uint32_t>> out;
  for (const HeatBand& b : kHeatBands)
    out.emplace_back(b.label, b.colour);
  out.emplace_back(L"100", kHeatTop);
  return out;
}

// Labels name the band's outer edge: "+1%" covers above 0 up to 1, and "-4%" everything below -3.
std::vector<std::pair<std::wstring, uint32_t>> ChangeBandsInOrder() {
  return {{L"-4%", 0xFF34CC5C}, {L"-3%", 0xFF31AF55}, {L"-2%", 0xFF33914E},
          {L"-1%", 0xFF245A36}, {L"0", 0xFF3B3D46},   {L"+1%", 0xFF692F34},
          {L"+2%", 0xFFA5383D}, {L"+3%", 0xFFEF3F47}, {L"+4%", 0xFFFF383B}};
}

bool PriceMissing(double price) {
  return price < 0.00001 || price == data_center::kNoValueDouble;
}

// The sign in front comes from the change, not the ratio. Without it, -0.004 is formatted as
// "-0.00%" and loses its minus, while -0.01 keeps it.
std::wstring RatioText(double ratio, double change, bool plus_when_rising) {
  if (plus_when_rising && change > 0)
    return sysapi::FormatW(L"+%.2f%%", ratio);
  std::wstring text = sysapi::FormatW(L"%.2f%%", ratio);
  if (!text.empty() && text[0] == L'-' && text.find_first_of(L"123456789") == std::wstring::npos)
    text.erase(0, 1);
  return text;
}

uint32_t PriceColour(double change) {
  if (change > 0)
    return 0xFFEA2827;
  if (change < 0)
    return 0xFF31ED24;
  return 0xFFE6E6E6;
}

uint32_t RatioColour(double change) {
  if (change > 0)
    return 0xFFEA2827;
  if (change < 0)
    return 0xFF31ED24;
  return kGreyText;
}

}  // namespace sector_tools

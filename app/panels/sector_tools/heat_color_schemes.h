// The colour scales of the sector-tool pages and their legends, and the
// quote texts those pages share.
//
// BlockTrendHotValColorScheme (block trend page) and
// BlockZhishuHotValColorScheme (block index page) colour a block's heat
// (an integer, normally 0 to 100) in eleven bands; negative or not a number
// is white. HeatMapStockChgRateColorScheme colours a change ratio in percent
// in nine bands for the heat map; not a number is white. Each legend maps
// the band labels to their colours, ordered by the labels' text.
//
// Stateless; any thread.
#ifndef APP_PANELS_SECTOR_TOOLS_HEAT_COLOR_SCHEMES_H_
#define APP_PANELS_SECTOR_TOOLS_HEAT_COLOR_SCHEMES_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using HeatLegend = std::map<std::wstring, uint32_t>;
// The change-ratio scale's legend: label to colour, in label order.
using HeatMapLegend = HeatLegend;

class BlockTrendColorScheme {
 public:
  virtual ~BlockTrendColorScheme() = default;
  virtual uint32_t GetColor(double value) const = 0;
  virtual HeatLegend GetLegend() const = 0;
};

class BlockTrendHotValColorScheme : public BlockTrendColorScheme {
 public:
  uint32_t GetColor(double value) const override;
  HeatLegend GetLegend() const override;
};

class BlockZhishuColorScheme {
 public:
  virtual ~BlockZhishuColorScheme() = default;
  virtual uint32_t GetColor(double value) const = 0;
  virtual HeatLegend GetLegend() const = 0;
};

class BlockZhishuHotValColorScheme : public BlockZhishuColorScheme {
 public:
  uint32_t GetColor(double value) const override;
  HeatLegend GetLegend() const override;
};

class HeatMapColorScheme {
 public:
  virtual ~HeatMapColorScheme() = default;
  virtual uint32_t GetColor(double value) const = 0;
  virtual HeatMapLegend GetLegend() const = 0;
};

class HeatMapStockChgRateColorScheme : public HeatMapColorScheme {
 public:
  uint32_t GetColor(double change_ratio) const override;
  HeatMapLegend GetLegend() const override;
};

namespace sector_tools {

// The legend entries in numeric band order (lowest band first), for
// legend labels numbered from 1: "limit1_label" the lowest band.
std::vector<std::pair<std::wstring, uint32_t>> HeatBandsInOrder();
std::vector<std::pair<std::wstring, uint32_t>> ChangeBandsInOrder();

// A price the store holds no value for: below 0.00001 or the sentinel.
bool PriceMissing(double price);
// "%.2f%%" of |ratio| with a minus sign dropped when no digit 1-9 follows
// it ("-0.00%" reads "0.00%"); with |plus_when_rising| a "+" goes in front
// when |change| is above 0.
std::wstring RatioText(double ratio, double change, bool plus_when_rising);
// The colours of a price and of a change ratio by the sign of |change|.
uint32_t PriceColour(double change);
uint32_t RatioColour(double change);
inline constexpr uint32_t kGreyText = 0xFF999999;

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_HEAT_COLOR_SCHEMES_H_

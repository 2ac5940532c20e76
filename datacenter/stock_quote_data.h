#ifndef DATACENTER_STOCK_QUOTE_DATA_H_
#define DATACENTER_STOCK_QUOTE_DATA_H_

// The per-security quote record that the quote pushes and the whole-market
// blocks fill, and the update parameter with which the market store merges
// it into its current `StockHqRecord`.
//
// A new record has every number 0 and every text and list empty. The
// producers write the members named in their decoders; the other members
// are read only by the store's merge and keep 0 unless a producer sets them.
// What the store takes from where (item member → snapshot member):
//   price group: lastPrice .. amount → the same; extPrice1/extPrice2 → the
//     two price bounds (extPrices[0], [1], taken as a pair when both are
//     non-zero); auxPrice1/auxPrice2 (whole-market only: the previous
//     settlement, the open interest) → extPrices[3]/extPrices[2] (crosswise);
//   summary: extValue1, extRatio1, extVolume1, extVolume2 → extValues[0..3],
//     riseCount2 → extCount, extDiff = extVolume1 - extVolume2;
//   book group: bookCounts → extCounts, the four order-book lists, avgPrice,
//     extValue2/extRatio2/extPercent → extPrices2[0..2], minuteOfDay,
//     tradeDate, tradeTime, tradeStatus, statusByte → statusCode;
//   extra group: statShort, statText, auxPrice3 (whole-market only: the
//     rise speed)/ratioValues[7] → stat.statValues, totalCount .. fallCount,
//     extPrice1/extPrice2 → stat.boundValues, and (whole-market only)
//     statCount, ratioValues[0..2] → stat.statValues3;
//   money-flow part: flowTime, market2, code2, flowValues[0..7] amounts,
//     [8] base price, [9] net figure, [10] today's extra value;
//   trailing counters: ratioValues[3..4] → periodValues, periodCount,
//     periodExtra, periodBase; whole-market only: ratioValues[5..6] and
//     tailValues[0..5] → tailValues, tailCount.
//
// Plain value: no thread rules of its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace data_center {

struct StockQuoteData {
  static constexpr int kFlowValueCount = 11;
  static constexpr int kRatioValueCount = 8;

  int8_t doublePrecision = -1;
  int16_t kind = 0;
  int16_t market = 0;
  std::string code;
  // Price group.
  double lastPrice = 0;
  double openPrice = 0;
  double highPrice = 0;
  double lowPrice = 0;
  double preClosePrice = 0;
  int64_t volume = 0;
  double amount = 0;
  double auxPrice1 = 0;
  double auxPrice2 = 0;
  double auxPrice3 = 0;
  double extPrice1 = 0;
  double extPrice2 = 0;
  int64_t extVolume1 = 0;
  int64_t extVolume2 = 0;
  // Book group.
  std::array<int64_t, 3> bookCounts{};
  std::vector<double> bidPrices;
  std::vector<int64_t> bidVolumes;
  std::vector<double> askPrices;
  std::vector<int64_t> askVolumes;
  double avgPrice = 0;
  double extPercent = 0;
  int32_t minuteOfDay = 0;
  int32_t tradeDate = 0;
  int32_t tradeTime = 0;
  char tradeStatus = 0;
  int8_t statusByte = 0;
  // Money-flow part (the layout of a stored money-flow item).
  int32_t flowTime = 0;
  int16_t market2 = 0;
  std::string code2;
  std::array<double, kFlowValueCount> flowValues{};
  // Extra group.
  int16_t statShort = 0;
  std::string statText;
  int32_t totalCount = 0;
  int32_t flatCount = 0;
  int32_t kind3Value = 0;
  int32_t riseCount = 0;
  int32_t fallCount = 0;
  double extValue1 = 0;
  double extValue2 = 0;
  double extRatio1 = 0;
  double extRatio2 = 0;
  std::array<double, kRatioValueCount> ratioValues{};
  int32_t riseCount2 = 0;
  int32_t statCount = 0;
  // Trailing counters.
  int32_t periodCount = 0;
  int32_t periodExtra = 0;
  int32_t periodBase = 0;
  std::array<double, 6> tailValues{};
  int32_t tailCount = 0;

  bool operator==(const StockQuoteData&) const = default;
};

// How the store merges a list of StockQuoteData.
struct StockDataUpdateInfo {
  std::string answerName;     // "stockHq", "type2StockSimple", ...
  int32_t answerType = 0;     // quote kind; 100 = a push of the full market
  int32_t groupSelector = 0;  // field mask; 15 takes every member group
  int32_t kind = 0;           // request kind: 0 quote pushes, 2 whole market
};

}  // namespace data_center

#endif  // DATACENTER_STOCK_QUOTE_DATA_H_

// The quote snapshot's members by the role the grid columns read them in.
// StockHqRecord names most members by their place in the snapshot; this
// table says, in one place, which member carries which quote figure:
//
//   flash value (+ the last update raised the price)   tickChange
//   trading status (9 suspended)                        statusCode
//   turnover rate, %                                    extPrices2[2]
//   P/E ratio                                           extPrices2[1]
//   circulating market value                            extPrices2[0]
//   total market value                                  extValues[0]
//   volume ratio                                        extValues[1]
//   rise speed, %                                       stat.statValues[0]
//   P/B ratio                                           stat.statValues[1]
//   previous settlement                                 extPrices[3]
//   open interest                                       extPrices[2]
//   open-interest change of the day                     periodValues[0]
//   main / order-size net buy and ratios                today's money-flow block
//   change rate and its base price (涨跌幅)             today's block
//   3-, 5-, 10-day change                               the extended blocks of
//                                                       periods 64, 128, 256
//                                                       (3 days: else nDays)
//   5- to 60-day, half-year, one-year change against    nDays (the store fills
//   the reference closes                                them as it hands out)
//   rising, falling, unchanged, limit-up members        stat counts
//   leading member (GBK)                                stat.statText1
//   consecutive rising days                             periodCount
//
// Plain functions of a record; any thread.
#ifndef APP_GRID_HQ_QUOTE_FIELDS_H_
#define APP_GRID_HQ_QUOTE_FIELDS_H_

#include <string>

#include "datacenter/stock_hq_record.h"

namespace hq_fields {

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

// Order sizes of the money flow: 0 super-large, 1 large, 2 medium, 3 small.
inline constexpr int kOrderSizes = 4;

inline double FlashValue(const StockHqRecord& r) {
  return r.tickChange;
}
inline int TradingStatus(const StockHqRecord& r) {
  return r.statusCode == data_center::kNoValueShort ? data_center::kNoValueInt : r.statusCode;
}
inline double TurnoverRate(const StockHqRecord& r) {
  return r.extPrices2[2];
}
inline double PeRatio(const StockHqRecord& r) {
  return r.extPrices2[1];
}
inline double CirculatingMarketValue(const StockHqRecord& r) {
  return r.extPrices2[0];
}
inline double TotalMarketValue(const StockHqRecord& r) {
  return r.extValues[0];
}
inline double VolumeRatio(const StockHqRecord& r) {
  return r.extValues[1];
}
inline double RiseSpeed(const StockHqRecord& r) {
  return r.stat.statValues[0];
}
inline double PbRatio(const StockHqRecord& r) {
  return r.stat.statValues[1];
}
inline double PreSettlement(const StockHqRecord& r) {
  return r.extPrices[3];
}
inline double OpenInterest(const StockHqRecord& r) {
  return r.extPrices[2];
}
inline double OpenInterestChange(const StockHqRecord& r) {
  return r.periodValues[0];
}
inline double MainNetBuy(const StockHqRecord& r) {
  return r.flowValues[MFlowStatBlock::kCombinedNet];
}
inline double MainNetRatio(const StockHqRecord& r) {
  return r.flowValues[MFlowStatBlock::kCombinedShare];
}
inline double OrderNetBuy(const StockHqRecord& r, int size) {
  return r.flowValues[MFlowStatBlock::kNetFirst + size];
}
inline double OrderNetRatio(const StockHqRecord& r, int size) {
  return r.flowValues[MFlowStatBlock::kShareFirst + size];
}
inline double ChangeRateBase(const StockHqRecord& r) {
  return r.flowValues[MFlowStatBlock::kBasePrice];
}
inline double ChangeRate(const StockHqRecord& r) {
  return r.flowValues[MFlowStatBlock::kPeriodChange];
}
// |days| 3, 5 or 10. The three-day change falls back on the change against
// the close three trading days back when no quote filled its block (the
// whole-market lists fill today's block only).
inline double DaysChange(const StockHqRecord& r, int days) {
  const int block = days == 3 ? 1 : days == 5 ? 2 : 3;
  const double v = r.periodBlocks.value(block, MFlowStatBlock::kPeriodChange);
  if (days == 3 && v == data_center::kNoValueDouble)
    return r.nDays->threeDays;
  return v;
}
inline int RisingMembers(const StockHqRecord& r) {
  return r.stat.riseCount;
}
inline int FallingMembers(const StockHqRecord& r) {
  return r.stat.fallCount;
}
inline int UnchangedMembers(const StockHqRecord& r) {
  return r.stat.flatCount;
}
inline int LimitUpMembers(const StockHqRecord& r) {
  return r.stat.kind3Value;
}
inline const std::string& LeadingMember(const StockHqRecord& r) {
  return r.stat.statText1;
}
inline int ConsecutiveRisingDays(const StockHqRecord& r) {
  return r.periodCount;
}

}  // namespace hq_fields

#endif  // APP_GRID_HQ_QUOTE_FIELDS_H_

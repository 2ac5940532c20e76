// The records and constants every part of the K-line chart shares: the bar
// and its key, the per-period bar maps, the ex-rights event, the reasons of
// a K-line request, the period codes and the no-value markers.
//
// Plain values: no thread rules of their own.
#ifndef APP_CHARTS_KLINE_KLINE_TYPES_H_
#define APP_CHARTS_KLINE_KLINE_TYPES_H_

#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include "datacenter/structs.h"

namespace kline {

namespace structs = data_center::structs;

// One bar, 64 bytes, exactly as the data center delivers it and as the
// day-bar cache stores it.
using KLineBar = structs::KLineBar;
using StockHqRecord = data_center::StockHqRecord;
static_assert(sizeof(KLineBar) == 64, "KLineBar is the 64-byte bar record");

// Bars by key: date * 10000 + hour * 100 + minute of the bar's end (date *
// 10000 for day and longer bars). A key / 10000 is the bar's date.
using BarMap = std::map<int64_t, KLineBar>;

inline int64_t BarKey(const KLineBar& bar) {
  return structs::KLineBarKey(bar.date, bar.minutes);
}

// Period codes.
enum Period : int32_t {
  kPeriodDay = 0,
  kPeriod1Min = 1,
  kPeriod5Min = 2,
  kPeriod15Min = 3,
  kPeriod30Min = 4,
  kPeriod60Min = 5,
  kPeriodWeek = 7,
  kPeriodMonth = 8,
  kPeriodQuarter = 9,
  kPeriodYear = 10,
  kPeriodTLine = 100,
  kPeriodMoreTLine = 101,
};

inline bool IsDayBased(int32_t period) {
  return period == kPeriodDay || (period >= kPeriodWeek && period <= kPeriodYear);
}
inline bool IsCyclePeriod(int32_t period) {
  return period >= kPeriodWeek && period <= kPeriodYear;
}
inline bool IsMinutePeriod(int32_t period) {
  return period >= kPeriod1Min && period <= kPeriod60Min;
}
inline bool IsTimeSharing(int32_t period) {
  return period == kPeriodTLine || period == kPeriodMoreTLine;
}
// Minutes of one bar of a minute period; 0 for others.
int32_t PeriodMinutes(int32_t period);

// Ex-rights modes.
enum QXMode : int32_t { kQXNone = 0, kQXFront = 1, kQXBack = 2 };

namespace KLStruct {

// Why the last K-line request was made.
enum EHisDataType : int32_t {
  eHisDataNone = 0,
  ePushRegist = 1,
  eZoomOut = 2,
  eShiftLeft = 3,
  eDragLeft = 4,
};

// The data of one period: its bars and the ids of its outstanding requests
// (INT_MAX when none).
struct CycleData {
  BarMap bars;
  int32_t nHisReqID = INT_MAX;
  int32_t nSyncPushReqID = INT_MAX;
};

// One ex-rights event: the date and ten values, of which d1 cash dividend
// per 10 shares, d2 bonus shares per 10, d3 converted shares per 10, d4
// rights shares per 10, d5 rights issue price and d8 a direct price factor
// (0 when the event is given by the amounts) are read.
struct QXItem {
  int64_t date = 0;
  std::array<double, 10> d{};

  double Cash() const { return d[0]; }
  double Bonus() const { return d[1]; }
  double Converted() const { return d[2]; }
  double Rights() const { return d[3]; }
  double RightsPrice() const { return d[4]; }
  double Ratio() const { return d[7]; }
};

}  // namespace KLStruct

using QXList = std::vector<KLStruct::QXItem>;

// One daily money-flow record, kept whole.
using MFlowRecord = structs::MoneyFlowRecord;
static_assert(sizeof(MFlowRecord) == 192, "the money-flow record is 192 bytes");
using MFlowMap = std::map<int32_t, MFlowRecord>;

inline constexpr int32_t kNoId = INT_MAX;
inline constexpr int kFullVisibleBars = 150;
inline constexpr int kCompactVisibleBars = 60;

// Bar maps by position.
// The iterator of position |index| (0 <= index <= size) of |bars|, walked
// from the nearer end.
BarMap::const_iterator Nth(const BarMap& bars, int index);
// The bar at |index| of |bars| in key order; null outside.
const KLineBar* BarAt(const BarMap* bars, int index);
int64_t KeyAt(const BarMap* bars, int index);
// The index of |key| in |bars|; -1 when absent.
int IndexOfKey(const BarMap* bars, int64_t key);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_TYPES_H_

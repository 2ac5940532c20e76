#ifndef APP_STORE_STORE_RECORDS_H_
#define APP_STORE_STORE_RECORDS_H_

// The in-memory records of the market store: ex-rights events, previous
// closes and money-flow history. The records its lookups hand out to the
// data center (code-list entries, former names, finance records, share
// changes, stock-list items) are in datacenter/market_store_records.h.
// Plain values: no thread rules of their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/market_records.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

namespace data_center {

// One ex-rights event and the events of one security.
using QXRecord = ExRightsItem;
struct QXEntry {
  int16_t market = 0;
  std::string code;
  std::vector<QXRecord> records;
  bool operator==(const QXEntry&) const = default;
};

// The raw 24-byte share-change record.
inline constexpr size_t kShareChgRecordSize = 24;
// The raw 80-byte previous-close record, kept byte for byte.
inline constexpr size_t kNDaysPreCloseRecordSize = 80;
using NDaysPreCloseRecord = std::array<char, kNDaysPreCloseRecordSize>;

// Money-flow history kinds.
inline constexpr int32_t kHisMFlow2Days = 8192;
inline constexpr int32_t kHisMFlow3Days = 12288;
inline constexpr int32_t kHisMFlow5Days = 20480;

struct HisMFlowRecord {
  int32_t date = kNoValueInt;
  int16_t market = kNoValueShort;
  std::string code;
  double value2Days = kNoValueDouble;
  double value3Days = kNoValueDouble;
  double value5Days = kNoValueDouble;
  // The value of |kind|; 0 for other kinds.
  double ValueOf(int32_t kind) const;
  bool operator==(const HisMFlowRecord&) const = default;
};

inline double HisMFlowRecord::ValueOf(int32_t kind) const {
  switch (kind) {
    case kHisMFlow2Days:
      return value2Days;
    case kHisMFlow3Days:
      return value3Days;
    case kHisMFlow5Days:
      return value5Days;
    default:
      return 0;
  }
}

}  // namespace data_center

#endif  // APP_STORE_STORE_RECORDS_H_

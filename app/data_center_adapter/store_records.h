#ifndef APP_DATA_CENTER_ADAPTER_STORE_RECORDS_H_
#define APP_DATA_CENTER_ADAPTER_STORE_RECORDS_H_

// The in-memory records of the market store: a market's code-list entry,
// former names, the finance record with its EPS text, share changes,
// previous closes, money-flow history and the stock-list item of the list
// queries. Plain values: no thread rules of their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/market_records.h"
#include "datacenter/stock_hq_record.h"

namespace data_center {

// A name a security had before.
struct FormerNameItem {
  int64_t date = 0;  // YYYYMMDD as delivered
  std::string name;  // GBK
  int32_t flag = 0;
  bool operator==(const FormerNameItem&) const = default;
};

// A security's entry of a market's code list; the market is the list's owner.
struct KeySearchStockInfo {
  std::string code;  // GBK, six characters as stored
  int16_t tradeUnit = 0;
  std::string name;  // GBK, trimmed
  int64_t volBase = 0;
  int8_t decimals = 0;
  int16_t category = 0;
  int32_t attribute = 0;
  std::vector<FormerNameItem> formerNames;
  bool operator==(const KeySearchStockInfo&) const = default;
};

// {market, code, name, date} of the list queries.
struct StockDateItem {
  int16_t market = 0;
  std::string code;
  std::string name;
  int32_t date = 0;
  bool operator==(const StockDateItem&) const = default;
};

// The finance record as cached: the stored fields plus the EPS text.
struct CWRecord : FinanceRecord {
  std::string epsText;  // GBK; see MakeEpsText
  bool operator==(const CWRecord&) const = default;
};

// One ex-rights event and the events of one security.
using QXRecord = ExRightsItem;
struct QXEntry {
  int16_t market = 0;
  std::string code;
  std::vector<QXRecord> records;
  bool operator==(const QXEntry&) const = default;
};

struct ShareChgPoint {
  int32_t date = 0;
  int64_t count = 0;
  bool operator==(const ShareChgPoint&) const = default;
};

// A security's share-capital history: history A and history B.
struct ShareChgEntry {
  int16_t market = 0;
  std::string code;
  std::vector<ShareChgPoint> historyA;
  std::vector<ShareChgPoint> historyB;
  bool operator==(const ShareChgEntry&) const = default;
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

#endif  // APP_DATA_CENTER_ADAPTER_STORE_RECORDS_H_

#ifndef DATACENTER_MARKET_STORE_RECORDS_H_
#define DATACENTER_MARKET_STORE_RECORDS_H_

// The records the local market store hands out through its lookups: a
// market's code-list entry with its former names, the stock-list item of the
// list queries, the finance record with its EPS text and a security's
// share-capital history. The store fills them; the data center passes them
// on. Plain values: no thread rules of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/market_records.h"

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

}  // namespace data_center

#endif  // DATACENTER_MARKET_STORE_RECORDS_H_

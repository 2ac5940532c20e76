#ifndef APP_STORE_CURR_STOCK_DATA_H_
#define APP_STORE_CURR_STOCK_DATA_H_

// How one live quote item (StockQuoteData) or one stored money-flow item is
// merged into a security's current StockHqRecord: the money-flow block
// fillers and the group updaters the store's quote updates apply.
//
// Pure functions over the given records; the caller holds the lock that
// guards |record| (CMarket's quote lock).

#include "datacenter/market_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"

namespace data_center {

// The position of a period code (32, 64, 128, 256, 288) in the extended and
// standard block lists; -1 for any other code.
int MFlowPeriodIndex(int32_t period_code);
// Record positions of the blocks of period index i.
inline int ExtendedBlockIndex(int i) {
  return i;
}
inline int StandardBlockIndex(int i) {
  return 5 + i;
}

// The money-flow fields of a stored item or of a live item's money-flow part.
struct MFlowSource {
  int32_t time = 0;  // tag 1: read as seconds since 1970 for the block date
  int32_t market = 0;
  std::string_view code;
  const double* amounts = nullptr;  // 8 values: inflow 1, outflow 1, ...
  double net = 0;                   // the net figure (tag 13)
};
MFlowSource MFlowSourceOf(const MoneyFlowRecord& item);
MFlowSource MFlowSourceOf(const StockQuoteData& item);

// The YYYYMMDD date (UTC) of |seconds| + 8 hours after 1970-01-01.
int32_t MFlowBlockDate(int64_t seconds);

// Fill a full block from |item|: its date, market and code bytes, then the
// standard or extended flow (see MFlowStatBlock::SetFlow).
void FillMFlowStatBlock(const MFlowSource& item, MFlowStatBlock* block);
void FillMFlowExStatBlock(const MFlowSource& item, MFlowStatBlock* block);
// The same for period block |index| of |blocks|, which keeps it compact.
void FillMFlowPeriodBlock(const MFlowSource& item,
                          MFlowStatBlock::Flow flow,
                          int index,
                          MFlowPeriodBlocks* blocks);

// Applies a stored money-flow item: standard (|extended| false) or extended
// block of its period; other period codes leave the record as it is.
void ApplyStoredMFlow(const MoneyFlowRecord& item, bool extended, StockHqRecord* record);

// The group updaters.
void MergeQuotePrice(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* record);
void MergeQuoteSummary(const StockQuoteData& item,
                       const StockDataUpdateInfo& info,
                       StockHqRecord* record);
void MergeQuoteBook(const StockQuoteData& item,
                    const StockDataUpdateInfo& info,
                    StockHqRecord* record);
void MergeQuoteExtra(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* record);
void MergeQuoteMFlow(const StockQuoteData& item,
                     const StockDataUpdateInfo& info,
                     StockHqRecord* record);
void MergeQuoteCounters(const StockQuoteData& item, StockHqRecord* record);
// Kind 2 only: the eight tail values and the tail count.
void MergeQuoteTail(const StockQuoteData& item, StockHqRecord* record);

// The pieces of UpdateCurrStockData: group 1, group 2, counters, group 3,
// summary rule.
void MergeFullQuote(const StockQuoteData& item,
                    const StockDataUpdateInfo& info,
                    StockHqRecord* record);
// The pieces of UpdateCurrStockDataFields for the request's kind and mask;
// false when the kind is not known (the caller stops there).
bool MergeQuoteFields(const StockQuoteData& item,
                      const StockDataUpdateInfo& info,
                      StockHqRecord* record);

}  // namespace data_center

#endif  // APP_STORE_CURR_STOCK_DATA_H_

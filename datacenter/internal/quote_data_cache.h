#ifndef DATACENTER_INTERNAL_QUOTE_DATA_CACHE_H_
#define DATACENTER_INTERNAL_QUOTE_DATA_CACHE_H_

// QuoteDataCache: the process-wide cache of one StockQuoteData per security
// id that the quote pushes and the statistic items fill while no market store
// is installed or the store keeps no pushed records of its own (the default
// IMarketStore::MergeQuotePushes); the program's store keeps them itself. Each push type
// writes only its own members, so a cached record accumulates the latest
// values of every push type of its security. The pushes keep records only of
// ids the market store lists (ListedQuoteRecord). Records are never removed
// and the cache is kept across reconnections.
//
// DeliverStockHq: hands a list of cached records to the market store, which
// merges them into its current StockHqRecord of each security, and delivers
// the merged records to the "stockHq" callback.
//
// Threads: data_worker_thread only (all frame handlers run there, one frame
// at a time); no lock. Ownership: one instance, created on first use, lives
// to process exit.

#include <cstdint>
#include <map>
#include <vector>

#include "datacenter/market_store_iface.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"
#include "datacenter/structs.h"

namespace data_center {

class QuoteDataCache {
 public:
  static QuoteDataCache* GetInstance();

  QuoteDataCache(const QuoteDataCache&) = delete;
  QuoteDataCache& operator=(const QuoteDataCache&) = delete;

  // The record of |security_id|; a new one (initial values) when the id has
  // none yet. The reference stays valid for the life of the process.
  StockQuoteData& FindOrInsert(int32_t security_id);
  // The record of |security_id| or null (for tests and diagnostics).
  const StockQuoteData* Find(int32_t security_id) const;
  size_t size() const { return records_.size(); }

 private:
  QuoteDataCache() = default;
  ~QuoteDataCache() = default;

  std::map<int32_t, StockQuoteData> records_;
};

// FindOrInsert(|security_id|) with kind 2 and the market and code of the id
// set (decoded once, when the record is new).
StockQuoteData& CachedQuoteRecord(int32_t security_id);

// CachedQuoteRecord(|security_id|) when the id has a record or the market store lists its
// code (or no store is installed); null for an id the store does not list, which gets no
// record.
StockQuoteData* ListedQuoteRecord(int32_t security_id);

// The result record of a pushed answer: the handler's |code| and |req_id|,
// answer type 100, flag false.
structs::ResultMsg PushResult(int32_t code, int32_t req_id);

// Merges |items| into the market store ("stockHq", the result's answer type,
// group selector 15, kind 0) and calls the "stockHq" callback with the
// merged records, an empty request and |result|. Nothing is delivered when
// no store is installed, the store merged nothing or no callback is
// registered.
void DeliverStockHq(const std::vector<StockQuoteData>& items, const structs::ResultMsg& result);

// The one merge of a push: the store writes each item into its security's
// pushed record (with the store's counts when |counts|) and merges it into
// the current record in one visit (IMarketStore::MergeQuotePushes); the ids
// it changed go to the quote-change sink and the merged copies to the
// "stockHq" callback with an empty request and |result| (none when no
// callback is registered). Without a store the items are written into the
// cache only, and nothing is delivered.
void DeliverQuotePushes(const QuotePushItem* items,
                        size_t count,
                        bool counts,
                        const structs::ResultMsg& result);

}  // namespace data_center

#endif  // DATACENTER_INTERNAL_QUOTE_DATA_CACHE_H_

#ifndef DATACENTER_MARKET_STORE_IFACE_H_
#define DATACENTER_MARKET_STORE_IFACE_H_

// data_center::IMarketStore: what the data center asks of the local market
// store (CPTDBEngine). The store lives above the data center, so the data
// center reaches it through this interface; the data-center adapter installs
// the process's store with SetMarketStore at start-up, before the first
// request.
//
// Threads: SetMarketStore runs on the UI thread before the data center is
// used and again (with null) at shutdown; MarketStore() is safe on any
// thread. The store's operations are called from the UI thread and
// data_worker_thread; the store locks itself.
// Ownership: the installed store is not owned; it outlives its use here.

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"

namespace data_center {

// A security's entry in its market's code list (the field read here).
struct MarketCodeInfo {
  // 1 Shanghai index, 2 and 4 Shanghai A, 3 Shanghai B, 6 Shenzhen index,
  // 7, 9 and 10 Shenzhen A, 8 Shenzhen B, 22 to 32 blocks, 70 to 75 Beijing.
  int16_t securityType = 0;
};

// A market's trading status; the first field is the status code (0 unknown,
// 1 closed, 2 not yet open, 3 call auction, 4 about to open, 5 trading,
// 6 morning session, 7 midday break, 8 afternoon session, 20 call auction).
struct MarketStatusRecord {
  int32_t status = 0;
};

// One pushed item: the security and how its push writes the members it
// carries into the security's pushed record (the StockQuoteData that keeps
// the latest members of every push type of the security).
struct QuotePushItem {
  int32_t securityId = 0;
  void (*write)(StockQuoteData& record, const void* context) = nullptr;
  const void* context = nullptr;
};

class IMarketStore {
 public:
  // Creates the cache folders and loads every market's cache files.
  virtual bool Init(const std::wstring& home_dir, const std::wstring& cache_dir) = 0;
  // Reloads every market's cache files after the data files changed.
  virtual bool LoadData() = 0;
  // True when the market's data are loaded (the market table holds it).
  virtual bool IsMarketLoaded(int16_t market) const = 0;
  // True when the market is loaded and its code index holds |code|.
  virtual bool IsCodeExist(int16_t market, const std::string& code) const = 0;
  // False (the store logs why) for an empty code or an unloaded market;
  // false for an unknown code; else true with |*info| filled.
  virtual bool GetMarketCodeInfo(int16_t market,
                                 const std::string& code,
                                 MarketCodeInfo* info) const = 0;
  // True with |*record| filled when the market's status is known.
  virtual bool GetMarketStatus(int16_t market,
                               const std::string& code,
                               MarketStatusRecord* record) const = 0;
  // True with a copy of the store's current record of the security.
  virtual bool GetCurrStockData(int16_t market,
                                const std::string& code,
                                StockHqRecord* record) const = 0;

  // --- Lookups behind DataCenterManager's market-store queries. Each call
  // is about one market; the facade walks the markets. A store that does not
  // answer one keeps its default (no markets, nothing found).

  // The markets of the store's market table, in ascending order.
  virtual std::vector<int16_t> MarketIds() const { return {}; }
  // True with a copy of the loaded market's code list in |*codes|.
  virtual bool GetMarketCodes(int16_t market, std::vector<KeySearchStockInfo>* codes) const {
    (void)market, (void)codes;
    return false;
  }
  // Appends {market, code, name, 0} of the loaded market's securities whose
  // type is listed in |types|, type by type in the order of |types|; false
  // when the market is not loaded.
  virtual bool GetMarketRecords(int16_t market,
                                const std::vector<int32_t>& types,
                                std::vector<StockDateItem>* out) const {
    (void)market, (void)types, (void)out;
    return false;
  }
  // True with a copy of the security's cached finance record.
  virtual bool GetCWData(int16_t market, const std::string& code, CWRecord* record) const {
    (void)market, (void)code, (void)record;
    return false;
  }
  // True with a copy of the security's share-capital change history.
  virtual bool GetHistoryShareChgData(int16_t market,
                                      const std::string& code,
                                      ShareChgEntry* entry) const {
    (void)market, (void)code, (void)entry;
    return false;
  }
  // True with |*stocks| replaced by the constituents of |block_code| (which
  // may be none) when the block table holds the block; false otherwise.
  virtual bool GetBlockStocks(const std::string& block_code,
                              std::vector<MarketCode>* stocks) const {
    (void)block_code, (void)stocks;
    return false;
  }
  // Money-flow history selections. |kind| 8192, 12288 or 20480 picks one of
  // the three stored values (2, 3 or 5 days); entries whose value is 0 or
  // unset (kNoValueDouble) are left out. GetMarketStocks appends
  // {market, code, name, date} of every security with a value on |date|;
  // GetMarketStocksEx appends one item per date on which |code| has a value.
  // False when the market, the date or the code is unknown.
  virtual bool GetMarketStocks(int16_t market,
                               int32_t kind,
                               int32_t date,
                               std::vector<StockDateItem>* out) const {
    (void)market, (void)kind, (void)date, (void)out;
    return false;
  }
  virtual bool GetMarketStocksEx(int16_t market,
                                 const std::string& code,
                                 int32_t kind,
                                 std::vector<StockDateItem>* out) const {
    (void)market, (void)code, (void)kind, (void)out;
    return false;
  }
  // Quote merges, called on data_worker_thread by the quote pushes and the
  // whole-market blocks. UpdateCurrStockData merges every item of a loaded
  // market and known code into the store's current record (the members
  // |info| selects) and appends a copy of each merged record to |out|;
  // returns the number merged (0 after an internal failure).
  // UpdateCurrStockDataFields merges the same way without output. A store
  // that keeps no quotes may leave them as they are (nothing merged).
  virtual int UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                                  const StockDataUpdateInfo& info,
                                  std::vector<StockHqRecord>* out) {
    (void)items, (void)info, (void)out;
    return 0;
  }
  virtual void UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                         const StockDataUpdateInfo& info) {
    (void)items, (void)info;
  }
  // The merge of a push, in one visit of the store: each item of a security
  // the store lists (or already has a pushed record of) is written into the
  // security's pushed record, which with |counts| first takes the current
  // record's rising, falling and kind-3 counts where they hold a value;
  // the pushed record is then merged into the current record (the members
  // |info| selects). A copy of each merged record goes to |out| when given
  // (the pushed answer), its security id to |changed| when given. Returns
  // the number merged. This default keeps the pushed records in the data
  // center's own cache and merges through UpdateCurrStockData (the stores of
  // the tests); the program's store keeps them beside its current records.
  virtual int MergeQuotePushes(const QuotePushItem* items,
                               size_t count,
                               bool counts,
                               const StockDataUpdateInfo& info,
                               std::vector<StockHqRecord>* out,
                               std::vector<int32_t>* changed);
  // UpdateCurrStockDataFields that also appends the security id of every
  // record it merged to |changed|: the ids this merge changed. A store
  // without it merges the plain way and reports every listed item's id.
  virtual void MergeQuoteFields(const std::vector<StockQuoteData>& items,
                                const StockDataUpdateInfo& info,
                                std::vector<int32_t>* changed) {
    UpdateCurrStockDataFields(items, info);
    if (changed == nullptr)
      return;
    for (const StockQuoteData& item : items) {
      if (!item.code.empty() && IsCodeExist(item.market, item.code))
        changed->push_back(SecurityIdFromMarketCode(item.code, item.market));
    }
  }

 protected:
  ~IMarketStore() = default;
};

// Installs the process's market store (null: none). Not owned.
void SetMarketStore(IMarketStore* store);
// The installed store, or null.
IMarketStore* MarketStore();

}  // namespace data_center

#endif  // DATACENTER_MARKET_STORE_IFACE_H_

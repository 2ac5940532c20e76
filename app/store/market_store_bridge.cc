/*
 * Passes the data center's store calls to one CPTDBEngine and, for lists, to the CMarket or block
 * data that the engine hands out. Calls on a single security go straight through, two of them by
 * way of a local value from which one field is copied. List calls that return bool first fetch the
 * pointer, give false on null, and then run the lookup inside Guarded, so a standard exception
 * there ends as false too.
 */
#include "app/store/market_store_bridge.h"

#include <exception>
#include <map>

#include "base/log.h"

namespace data_center {

namespace {

// Runs |lookup|; an exception (a failed copy) is logged once under |name|
// and reported as "not found".
template <typename Lookup>
bool Guarded(const char* name, Lookup lookup) {
  // Only std::exception and its subclasses are caught, such as std::bad_alloc from a large copy;
  // anything else passes on to the caller. |name| is given by hand because __func__ in here would
  // name this template, not the store method.
  try {
    return lookup();
  } catch (const std::exception& e) {
    fw::log::LogError("[CPTDBMarketStore::%s] except:%s", name, e.what());
    return false;
  }
}

}  // namespace

// The methods dereference engine_ without a check, so a null argument is replaced once, before the
// const pointer is set.
CPTDBMarketStore::CPTDBMarketStore(CPTDBEngine* engine)
    : engine_(engine != nullptr ? engine : CPTDBEngine::GetInstance()) {}

// Both folders are wide strings, so the compiler would accept them in either order; a change to
// this call must keep the swap.
bool CPTDBMarketStore::Init(const std::wstring& home_dir, const std::wstring& cache_dir) {
  // The engine takes the cache folder first.
  return engine_->Init(cache_dir, home_dir);
}

bool CPTDBMarketStore::LoadData() {
  return engine_->LoadData();
}

bool CPTDBMarketStore::IsMarketLoaded(int16_t market) const {
  return engine_->GetMarket(market) != nullptr;
}

bool CPTDBMarketStore::IsCodeExist(int16_t market, const std::string& code) const {
  return engine_->IsCodeExist(market, code);
}

bool CPTDBMarketStore::GetMarketCodeInfo(int16_t market,
                                         const std::string& code,
                                         MarketCodeInfo* info) const {
  // The engine writes to a local entry, so |info| stays untouched on false. On true only
  // securityType changes, taken from category; any other field keeps what the caller had.
  KeySearchStockInfo entry;
  if (!engine_->GetMarketCodeInfo(market, code, &entry))
    return false;
  info->securityType = entry.category;
  return true;
}

bool CPTDBMarketStore::GetMarketStatus(int16_t market,
                                       const std::string& code,
                                       MarketStatusRecord* record) const {
  int32_t status = 0;
  if (!engine_->GetMarketStatus(market, code, &status))
    return false;
  record->status = status;
  return true;
}

bool CPTDBMarketStore::GetCurrStockData(int16_t market,
                                        const std::string& code,
                                        StockHqRecord* record) const {
  return engine_->GetCurrStockData(market, code, record);
}

int CPTDBMarketStore::UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                                          const StockDataUpdateInfo& info,
                                          std::vector<StockHqRecord>* out) {
  return engine_->UpdateCurrStockData(items, info, out);
}

void CPTDBMarketStore::UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                                 const StockDataUpdateInfo& info) {
  engine_->UpdateCurrStockDataFields(items, info);
}

int CPTDBMarketStore::MergeQuotePushes(const QuotePushItem* items,
                                       size_t count,
                                       bool counts,
                                       const StockDataUpdateInfo& info,
                                       std::vector<StockHqRecord>* out,
                                       std::vector<int32_t>* changed) {
  return engine_->MergeQuotePushes(items, count, counts, info, out, changed);
}

void CPTDBMarketStore::MergeQuoteFields(const std::vector<StockQuoteData>& items,
                                        const StockDataUpdateInfo& info,
                                        std::vector<int32_t>* changed) {
  engine_->UpdateCurrStockDataFields(items, info, changed);
}

std::vector<int16_t> CPTDBMarketStore::MarketIds() const {
  // The market table is fixed at construction; its names list every market.
  std::map<int16_t, std::wstring> names;
  engine_->GetMarketNames(&names);
  std::vector<int16_t> ids;
  for (const auto& entry : names) {
    // A name alone is not enough: with names for 1, 2 and 5 and no CMarket for 2, the result is 1,
    // 5. The map keeps the ids ascending and without repeats.
    if (engine_->GetMarket(entry.first) != nullptr)
      ids.push_back(entry.first);
  }
  return ids;
}

bool CPTDBMarketStore::GetMarketCodes(int16_t market,
                                      std::vector<KeySearchStockInfo>* codes) const {
  CMarket* m = engine_->GetMarket(market);
  if (m == nullptr)
    return false;
  return Guarded("GetMarketCodes", [&] {
    *codes = m->GetAllCodes();
    // Reached once the list is assigned, so an empty list also gives true; false means no such
    // market or an exception in the copy.
    return true;
  });
}

bool CPTDBMarketStore::GetMarketRecords(int16_t market,
                                        const std::vector<int32_t>& types,
                                        std::vector<StockDateItem>* out) const {
  CMarket* m = engine_->GetMarket(market);
  if (m == nullptr)
    return false;
  // The CMarket's own bool comes back through Guarded, so false may mean an unknown market, a
  // refusal by the lookup or an exception; only the last is logged here.
  return Guarded("GetMarketRecords", [&] { return m->GetStockUpInfoByType(types, out); });
}

bool CPTDBMarketStore::GetCWData(int16_t market, const std::string& code, CWRecord* record) const {
  return engine_->GetCWData(market, code, record);
}

bool CPTDBMarketStore::GetHistoryShareChgData(int16_t market,
                                              const std::string& code,
                                              ShareChgEntry* entry) const {
  return engine_->GetHistoryShareChgData(market, code, entry);
}

bool CPTDBMarketStore::GetBlockStocks(const std::string& block_code,
                                      std::vector<MarketCode>* stocks) const {
  BlockFileData* blocks = engine_->blocks();
  if (blocks == nullptr)
    return false;
  return Guarded("GetBlockStocks", [&] { return blocks->FindBlockStocks(block_code, stocks); });
}

bool CPTDBMarketStore::GetMarketStocks(int16_t market,
                                       int32_t kind,
                                       int32_t date,
                                       std::vector<StockDateItem>* out) const {
  CMarket* m = engine_->GetMarket(market);
  if (m == nullptr)
    return false;
  // Date and kind change places on the way to the CMarket. Both are int32_t, so a wrong order
  // would still compile and look up the wrong entries.
  return Guarded("GetMarketStocks", [&] { return m->GetHisMFlowStocksByDate(date, kind, out); });
}

bool CPTDBMarketStore::GetMarketStocksEx(int16_t market,
                                         const std::string& code,
                                         int32_t kind,
                                         std::vector<StockDateItem>* out) const {
  CMarket* m = engine_->GetMarket(market);
  if (m == nullptr)
    return false;
  return Guarded("GetMarketStocksEx", [&] { return m->GetHisMFlowDatesByCode(code, kind, out); });
}

}  // namespace data_center

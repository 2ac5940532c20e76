#ifndef APP_STORE_MARKET_STORE_BRIDGE_H_
#define APP_STORE_MARKET_STORE_BRIDGE_H_

// CPTDBMarketStore: the local market database (CPTDBEngine, its CMarket
// stores and the block data) as the data center sees it, through
// data_center::IMarketStore. The data center lives below the store and
// reaches it only through this object once it is installed with
// SetMarketStore.
//
// Any thread: every call forwards to the engine, whose markets and block
// data lock themselves; the bridge keeps no state of its own. Results are
// copies. Ownership: the engine is not owned and outlives the bridge.

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "datacenter/market_store_iface.h"

namespace data_center {

class CPTDBMarketStore final : public IMarketStore {
 public:
  // |engine| is not owned; null stands for CPTDBEngine::GetInstance().
  explicit CPTDBMarketStore(CPTDBEngine* engine = nullptr);
  ~CPTDBMarketStore() = default;
  CPTDBMarketStore(const CPTDBMarketStore&) = delete;
  CPTDBMarketStore& operator=(const CPTDBMarketStore&) = delete;

  bool Init(const std::wstring& home_dir, const std::wstring& cache_dir) override;
  bool LoadData() override;
  bool IsMarketLoaded(int16_t market) const override;
  bool IsCodeExist(int16_t market, const std::string& code) const override;
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         MarketCodeInfo* info) const override;
  bool GetMarketStatus(int16_t market,
                       const std::string& code,
                       MarketStatusRecord* record) const override;
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        StockHqRecord* record) const override;
  int UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                          const StockDataUpdateInfo& info,
                          std::vector<StockHqRecord>* out) override;
  void UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                 const StockDataUpdateInfo& info) override;
  int MergeQuotePushes(const QuotePushItem* items,
                       size_t count,
                       bool counts,
                       const StockDataUpdateInfo& info,
                       std::vector<StockHqRecord>* out,
                       std::vector<int32_t>* changed) override;
  void MergeQuoteFields(const std::vector<StockQuoteData>& items,
                        const StockDataUpdateInfo& info,
                        std::vector<int32_t>* changed) override;

  std::vector<int16_t> MarketIds() const override;
  bool GetMarketCodes(int16_t market, std::vector<KeySearchStockInfo>* codes) const override;
  bool GetMarketRecords(int16_t market,
                        const std::vector<int32_t>& types,
                        std::vector<StockDateItem>* out) const override;
  bool GetCWData(int16_t market, const std::string& code, CWRecord* record) const override;
  bool GetHistoryShareChgData(int16_t market,
                              const std::string& code,
                              ShareChgEntry* entry) const override;
  bool GetBlockStocks(const std::string& block_code,
                      std::vector<MarketCode>* stocks) const override;
  bool GetMarketStocks(int16_t market,
                       int32_t kind,
                       int32_t date,
                       std::vector<StockDateItem>* out) const override;
  bool GetMarketStocksEx(int16_t market,
                         const std::string& code,
                         int32_t kind,
                         std::vector<StockDateItem>* out) const override;

  CPTDBEngine* engine() const { return engine_; }

 private:
  CPTDBEngine* const engine_;  // Not owned.
};

}  // namespace data_center

#endif  // APP_STORE_MARKET_STORE_BRIDGE_H_

#ifndef APP_STORE_CPTDB_ENGINE_H_
#define APP_STORE_CPTDB_ENGINE_H_

// CPTDBEngine: the process-wide local market database. It owns one CMarket
// per market (0 "SZ", 1 "SH", 8 "BLOCK"), the folders of their cache files,
// the former-name table, the market-status and trading-period tables, and
// drives the block data. Every per-stock question is forwarded to the
// market's CMarket after the market is checked.
//
// Any thread: set-up, reloads and lookups run on the UI thread, quote merges
// on the data thread, the import of downloads on a web-API worker. The
// markets lock themselves (see CMarket); the engine's own tables are guarded
// by |lock_|. No lock is held while a market, the block data or a callback
// is called. The market table itself is fixed at construction.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/market.h"
#include "app/store/store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"

namespace data_center {

// A market-code answer of the data center.
struct MarketCodesAnswer {
  int16_t market = 0;
  int16_t fullFlag = 0;  // 1 = the whole list
  std::string checkCode;
  std::vector<KeySearchStockInfo> codes;
};

struct TypeStatus {
  int32_t type = 0;
  int32_t status = 0;
};

struct TradePeriod {
  int32_t first = 0;
  int32_t start_minute = 0;
  int32_t end_minute = 0;
  bool operator==(const TradePeriod&) const = default;
};

// The outcome of one downloaded file.
struct FileImportResult {
  std::string name;
  bool ok = false;
  bool operator==(const FileImportResult&) const = default;
};

// The keyboard search index builder the engine feeds after every load.
class ISearchIndexHandler {
 public:
  virtual ~ISearchIndexHandler() = default;
  virtual void BeginBuild() = 0;
  virtual void AddSearchEntry(int16_t market, int index, const KeySearchStockInfo& entry) = 0;
  virtual void EndBuild() = 0;
};

class CPTDBEngine {
 public:
  // The singleton, over BlockFileData::GetInstance().
  static CPTDBEngine* GetInstance();
  // |blocks| is not owned and outlives the engine.
  explicit CPTDBEngine(BlockFileData* blocks);
  ~CPTDBEngine();
  CPTDBEngine(const CPTDBEngine&) = delete;
  CPTDBEngine& operator=(const CPTDBEngine&) = delete;

  // Set-up and loading.
  bool Init(const std::wstring& sCacheDir, const std::wstring& sHomeDir);
  bool LoadData();
  // Reloads what freshly imported files changed. |results| (may be null)
  // gets one entry per name: false where the reload of that file failed.
  bool Reload(const std::vector<std::string>& file_names,
              std::vector<FileImportResult>* results = nullptr);
  bool ReloadBlockFile(const std::string& name);
  // Unpacks and imports downloaded files of cache + "data\TEMP\"; one result
  // per name, in order (false: skipped or failed).
  std::vector<FileImportResult> ImportDownloadedFiles(const std::vector<std::string>& file_names);
  bool BuildKeySearchIndex();
  // Not owned; may be null.
  void SetSearchIndexHandler(ISearchIndexHandler* handler);
  // Called on the reloading thread when block data changed.
  void SetBlockDataChangedCallback(std::function<void()> callback);

  // Updates.
  void UpdateMarketCodes(int16_t market, const MarketCodesAnswer& answer);
  void UpdateCPTMin(int16_t market, const TradeMinute& minute);
  void UpdateMarketStatus(int16_t market, const std::vector<TypeStatus>& vTypeStatus);
  // Merges each item of a listed market and known code; copies of the merged
  // records go to |out|. Returns the number merged.
  int UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                          const StockDataUpdateInfo& info,
                          std::vector<StockHqRecord>* out);
  // The merge of a push (IMarketStore::MergeQuotePushes): consecutive items
  // of one market in one call of their market.
  int MergeQuotePushes(const QuotePushItem* items,
                       size_t count,
                       bool counts,
                       const StockDataUpdateInfo& info,
                       std::vector<StockHqRecord>* out,
                       std::vector<int32_t>* changed);
  // |changed| (may be null) gets the security id of every merged record, in
  // item order: the ids this merge changed.
  void UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                 const StockDataUpdateInfo& info,
                                 std::vector<int32_t>* changed = nullptr);

  // Stores: false for an unlisted market or a failed write.
  bool StoreMarketCodes(int16_t market, const MarketCodesAnswer& answer, const std::string& bytes);
  bool StoreBaseInfo(int16_t market, const std::string& bytes);
  bool StoreCWInfo(int16_t market, const std::string& bytes);
  bool StoreQXInfo(int16_t market, const std::string& bytes);
  bool StoreMFlowInfo(int16_t market, const std::string& bytes);
  bool StoreMFlowInfoEx(int16_t market, const std::string& bytes);
  bool StoreHisMFlowInfo(int16_t market, const std::string& bytes);
  bool StoreTodayMFlowInfo(int16_t market, const std::string& bytes);

  // Lookups.
  bool GetMarketCodeInfo(int16_t market, const std::string& code, KeySearchStockInfo* info) const;
  // GetMarketCodeInfo's name alone.
  bool GetMarketCodeName(int16_t market, const std::string& code, std::string* name) const;
  // Calls |read| with a CMarket::NameReader of the market's code list: the
  // names of many codes under one hold of the market's lock, for readers of
  // long lists. False (after an error line) for an unlisted market; |read|
  // must not call back into the store.
  template <class Read>
  bool ReadMarketCodeNames(int16_t market, Read&& read) const {
    CMarket* m = ListedMarket(market, "[CPTDBEngine::ReadMarketCodeNames] fail,market:%d");
    if (m == nullptr)
      return false;
    const CMarket::NameReader names(*m);
    read(names);
    return true;
  }
  bool GetMarketCodeNextCodeInfo(int16_t market,
                                 const std::string& code,
                                 bool next,
                                 KeySearchStockInfo* info) const;
  bool GetCurrStockData(int16_t market, const std::string& code, StockHqRecord* record) const;
  // Calls |read| with the security's current record under its market's quote
  // lock, without copying it (the N-day changes are not filled in); false
  // when the market or the record is missing. For readers of a few fields,
  // such as a sort key; |read| must not call back into the store.
  template <class Read>
  bool VisitCurrStockData(int16_t market, const std::string& code, Read&& read) const {
    CMarket* m = GetMarket(market);
    if (m == nullptr || code.empty())
      return false;
    quote_visits_.fetch_add(1, std::memory_order_relaxed);
    return m->VisitCurrStockData(code, std::forward<Read>(read));
  }
  // How often a current quote record was read: copied whole (GetCurrStockData
  // and the copies a push merge hands out) and visited (VisitCurrStockData, a
  // push merge's visit of a market), since the process started. The tests
  // count the store's work per push with them.
  int64_t quote_copies() const { return quote_copies_.load(std::memory_order_relaxed); }
  int64_t quote_visits() const { return quote_visits_.load(std::memory_order_relaxed); }
  bool GetCWData(int16_t market, const std::string& code, CWRecord* record) const;
  bool GetHistoryShareChgData(int16_t market, const std::string& code, ShareChgEntry* out) const;
  bool GetNDaysHisPreClosePriceData(int16_t market,
                                    const std::string& code,
                                    NDaysPreCloseRecord* out) const;
  bool GetBaseInfo(int16_t market, const std::string& code, BaseInfoRecord* out) const;
  bool GetQXInfo(int16_t market, const std::string& code, std::vector<QXRecord>* out) const;
  bool GetStockHisMFlowInfoByDate(int16_t market,
                                  const std::string& code,
                                  int32_t date,
                                  HisMFlowRecord* out) const;
  bool GetRZRQInfo(int16_t market, const std::string& code, std::string* out) const;
  void GetCPTMin(int16_t market, TradeMinute* previous, TradeMinute* current) const;
  bool GetMarketStatusType(int16_t market, const std::string& code, int32_t* type) const;
  bool GetMarketStatus(int16_t market, const std::string& code, int32_t* status) const;
  bool IsCodeExist(int16_t market, const std::string& code) const;
  bool IsInKeySearchList(int16_t market, const std::string& code) const;
  // A copy of the index-th key-search entry (the list is rebuilt by reloads,
  // so no pointer into it is handed out).
  bool GetMarketInfo(int16_t market, int index, KeySearchStockInfo* info) const;
  size_t GetBlockStockInfos(const std::string& block_code, std::vector<StockDateItem>* out) const;
  size_t GetIndexStockInfos(const std::string& index_id, std::vector<StockDateItem>* out) const;
  size_t GetBlockStockList(int32_t block_id,
                           const std::string& key,
                           std::vector<StockDateItem>* out) const;
  // The securities of |markets| whose kind is in |kinds|, market by market
  // in code-list order; false and nothing appended when either list is
  // empty.
  bool GetMarketRecords(const std::vector<int16_t>& markets,
                        const std::vector<int16_t>& kinds,
                        std::vector<StockDateItem>* out) const;
  bool GetMarketCodeList(const std::vector<int16_t>& markets,
                         std::vector<StockDateItem>* out) const;
  void GetMarketNames(std::map<int16_t, std::wstring>* names) const;
  std::vector<TradePeriod> GetTradePeriods(int16_t market) const;
  std::map<int16_t, std::map<int32_t, int32_t>> GetMarketStatusTable() const;

  // The market of a listed number (the table is fixed); null otherwise.
  CMarket* GetMarket(int16_t market) const;
  BlockFileData* blocks() const { return blocks_; }
  const std::wstring& cache_dir() const { return cache_dir_; }
  const std::wstring& home_dir() const { return home_dir_; }

  // The former-name table (security id → names).
  void ReplaceHistoryNames(std::map<int32_t, std::vector<FormerNameItem>> names);
  bool GetHistoryNames(int32_t security_id, std::vector<FormerNameItem>* names) const;
  size_t history_name_count() const;

 private:
  bool CreatFileSys(const std::wstring& sCacheDir, const std::wstring& sHomeDir);
  bool StoreFile(int16_t market,
                 const wchar_t* kind,
                 const std::string& bytes,
                 const char* warning);
  // The store of |market| for a lookup of |code|, or null after logging |empty_code_error|
  // (code empty) or |market_error| (formatted with the market; market unknown).
  // The store of |market|, or null after logging |market_error| (formatted
  // with the market).
  CMarket* ListedMarket(int16_t market, const char* market_error) const;
  CMarket* LookupMarket(int16_t market,
                        const std::string& code,
                        const char* empty_code_error,
                        const char* market_error) const;
  std::string MarketStatusText(const char* head) const;

  BlockFileData* blocks_;   // Not owned; outlives this.
  std::wstring home_dir_;   // Set once by Init.
  std::wstring cache_dir_;  // Set once by Init.
  std::map<int16_t, std::wstring> market_names_;
  std::map<int16_t, std::unique_ptr<CMarket>> markets_;
  std::map<int16_t, std::vector<TradePeriod>> trade_periods_;

  mutable std::mutex lock_;
  std::map<int32_t, std::vector<FormerNameItem>> history_names_;      // Guarded by lock_.
  std::map<int16_t, std::map<int32_t, int32_t>> m_mMarketStatusData;  // Guarded by lock_.
  ISearchIndexHandler* search_handler_ = nullptr;                     // Guarded by lock_.
  std::function<void()> block_changed_;                               // Guarded by lock_.
  std::mutex index_lock_;  // Serialises BuildKeySearchIndex.
  mutable std::atomic<int64_t> quote_copies_{0};
  mutable std::atomic<int64_t> quote_visits_{0};
};

}  // namespace data_center

#endif  // APP_STORE_CPTDB_ENGINE_H_

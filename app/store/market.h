#ifndef APP_STORE_MARKET_H_
#define APP_STORE_MARKET_H_

// CMarket: the in-memory cache of one market (code list and its index, the
// key-search list, base information, finance, ex-rights, share changes,
// previous closes, money-flow history) and the current quote record of
// every stock that has one, loaded from the market's cache files.
//
// Any thread. The tables are guarded by |lock_| (shared for lookups,
// exclusive only to swap in tables that were decoded beforehand without the
// lock); the current-quote table by its own |quote_lock_|. Results are
// copied out under the lock; nothing outside the class is called while a
// lock is held. Cache-file writes of this market are serialised by
// |file_lock_|. Tables are keyed by the upper-cased code text, so lookups
// ignore letter case; paging and the money-flow history compare exactly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/store/frozen_code_table.h"
#include "app/store/store_records.h"
#include "datacenter/market_records.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/stock_quote_data.h"

namespace data_center {

// The trade-time record of UpdateCPTMin / GetCPTMin.
struct TradeMinute {
  int32_t dwTradeSequence = 0;
  int32_t dwTradeDate = 0;
  int32_t dwTradeTime = 0;
  bool operator==(const TradeMinute&) const = default;
};

// Which tables a reload renews.
struct MarketLoadFlags {
  bool codes = false;
  bool ex_rights = false;
  bool money_flow = false;
  bool money_flow_ex = false;
  bool his_money_flow = false;
  bool share_change = false;
  bool pre_close = false;
};

// Per-table outcome of a load: false where a file existed but could not be
// read or decoded (the table then keeps what it held before the load).
struct MarketLoadResult {
  bool codes = true;
  bool base_info = true;
  bool finance = true;
  bool ex_rights = true;
  bool money_flow = true;
  bool money_flow_ex = true;
  bool his_money_flow = true;
  bool share_change = true;
  bool pre_close = true;
};

// The integer key of a code in every table: the upper-cased bytes of a code
// of at most 7 bytes packed with its length (so two codes share a key only
// when they differ in letter case alone), a 64-bit hash with the top bit set
// for a longer code. The code text itself stays in the records for lookups
// that compare it exactly.
using CodeId = uint64_t;
CodeId CodeKey(std::string_view code);

// An immutable snapshot of a market's key-search list. Its entries are the
// code list's own entries (shared with the code list it was made from, not
// copied), except an entry with former names, which the snapshot holds as
// a copy carrying them.
class KeySearchSnapshot {
 public:
  using CodeList = std::shared_ptr<const std::vector<KeySearchStockInfo>>;

  KeySearchSnapshot() = default;
  // |refs|: per entry, its position in |codes| or kOwnEntry | its position
  // in |own|.
  KeySearchSnapshot(CodeList codes, std::vector<uint32_t> refs, std::vector<KeySearchStockInfo> own)
      : codes_(std::move(codes)), refs_(std::move(refs)), own_(std::move(own)) {}

  static constexpr uint32_t kOwnEntry = 0x80000000u;

  size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  const KeySearchStockInfo& operator[](size_t i) const {
    const uint32_t ref = refs_[i];
    return (ref & kOwnEntry) != 0 ? own_[ref & ~kOwnEntry] : (*codes_)[ref];
  }

 private:
  CodeList codes_;
  std::vector<uint32_t> refs_;
  std::vector<KeySearchStockInfo> own_;
};

class CMarket {
  struct Tables;

 public:
  using KeySearchList = std::shared_ptr<const KeySearchSnapshot>;

  CMarket();
  ~CMarket();
  CMarket(const CMarket&) = delete;
  CMarket& operator=(const CMarket&) = delete;

  // Set once by the engine before the market is shared.
  void SetMarket(int16_t market,
                 const std::wstring& name,
                 const std::map<std::wstring, bool>& file_kinds);
  void SetDirs(const std::wstring& home_dir, const std::wstring& cache_dir);
  int16_t market() const { return market_; }
  const std::wstring& name() const { return name_; }
  bool HasKind(const wchar_t* kind) const;
  // The cache or home path of a file kind ("stkinfo2", "baseinfo", ...) or of
  // a DB-folder file ("ShareChgInfo.dat", ...).
  std::wstring CachePath(const std::wstring& file) const;
  std::wstring HomePath(const std::wstring& file) const;

  // Copies shipped files to the cache folder where vercontrol.ini says the
  // versions differ.
  void SyncFromHome();
  // Clears everything and loads every enabled table; false only when the
  // base information fails. |result| (may be null) gets the per-table outcome.
  bool LoadData(MarketLoadResult* result = nullptr);
  // Reloads the flagged tables; false only when the base information fails.
  bool LoadData(const MarketLoadFlags& flags, MarketLoadResult* result = nullptr);
  void Clear();

  // Writes |bytes| (TBC payload) as the cache file of |kind|; false on a
  // write failure (the previous file stays whole).
  [[nodiscard]] bool StoreCacheFile(const std::wstring& kind, const std::string& bytes);
  // Kinds 4 and 5 rewrite the cache "version" file empty.
  [[nodiscard]] bool StoreVersionFile(int kind);

  std::string check_code() const;
  void set_check_code(const std::string& check_code);
  void UpdateCPTMin(const TradeMinute& current);
  void GetCPTMin(TradeMinute* previous, TradeMinute* current) const;

  // Lookups: copies, false when absent.
  bool IsCodeExist(const std::string& code) const;
  bool GetStockUpInfo(const std::string& code, KeySearchStockInfo* info) const;
  // The name alone (assigned into |*name|, whose memory it reuses), for
  // readers of long lists that need nothing else of the record.
  bool GetStockName(const std::string& code, std::string* name) const;
  // The names of the code list for many look-ups under one hold of the
  // market's lock, for readers that name a long list of codes: no write of
  // the market waits on each of them, nor each on the lock. The store must
  // not be called while one lives on the same thread.
  class NameReader {
   public:
    explicit NameReader(const CMarket& market);
    NameReader(const NameReader&) = delete;
    NameReader& operator=(const NameReader&) = delete;
    // The name of |code| (GBK), null when the list does not hold it; valid
    // while this reader lives.
    const std::string* Find(std::string_view code) const;

   private:
    std::shared_lock<std::shared_mutex> guard_;
    const Tables* tables_;
  };
  // Appends every security whose kind is in |kinds|, in the order of the
  // code list (GetStockUpInfoByType goes kind by kind).
  void GetStocksOfKinds(const std::vector<int16_t>& kinds, std::vector<StockDateItem>* out) const;
  bool GetStockUpInfoByType(const std::vector<int32_t>& types,
                            std::vector<StockDateItem>* out) const;
  bool GetMarketCodeNextCodeInfo(const std::string& code,
                                 bool next,
                                 KeySearchStockInfo* info) const;
  // A copy of the code's current quote record, with the N-day changes of
  // its price against the reference closes filled in.
  bool GetCurrStockData(const std::string& code, StockHqRecord* record) const;
  bool GetCWData(const std::string& code, CWRecord* record) const;
  bool GetBaseInfo(const std::string& code, BaseInfoRecord* record) const;
  bool GetQXInfo(const std::string& code, std::vector<QXRecord>* records) const;
  bool GetHistoryShareChgData(const std::string& code, ShareChgEntry* entry) const;
  bool GetNDaysHisPreClosePriceData(const std::string& code, NDaysPreCloseRecord* record) const;
  bool GetCurrStockHisMFlowDataByDate(const std::string& code,
                                      int32_t date,
                                      HisMFlowRecord* record) const;
  bool GetHisMFlowStocksByDate(int32_t date, int32_t kind, std::vector<StockDateItem>* out) const;
  bool GetHisMFlowDatesByCode(const std::string& code,
                              int32_t kind,
                              std::vector<StockDateItem>* out) const;
  // A copy of the whole code list.
  std::vector<KeySearchStockInfo> GetAllCodes() const;
  size_t code_count() const;

  // The key-search list as an immutable snapshot; with |rebuild| it is
  // rebuilt from the code list first, each entry's former names replaced by
  // |former_names| (may be empty) for the entry.
  using FormerNamesLookup =
      std::function<bool(const std::string& code, std::vector<FormerNameItem>* names)>;
  KeySearchList GetKeySearchList(bool rebuild, const FormerNamesLookup& former_names = {});
  // A copy of the index-th key-search entry; false when out of range.
  bool GetKeySearchEntry(int index, KeySearchStockInfo* info) const;
  bool IsInKeySearchList(const std::string& code) const;

  // Replaces the code list (a non-empty one) and rebuilds the index.
  void ReplaceCodeList(const std::vector<KeySearchStockInfo>& list);

  // Quote merges: each item whose code the market lists is merged into its
  // current record (created when absent); a copy of every merged record is
  // appended to |out| when given. Returns the number merged. The field form
  // stops at a request kind it does not know.
  int MergeFullQuotes(std::span<const StockQuoteData> items,
                      const StockDataUpdateInfo& info,
                      std::vector<StockHqRecord>* out);
  // |changed| (may be null) gets the security id of every merged record.
  int MergeQuoteFieldsList(std::span<const StockQuoteData> items,
                           const StockDataUpdateInfo& info,
                           bool* stopped,
                           std::vector<int32_t>* changed = nullptr);
  // Calls |read| with the code's current record under the quote lock,
  // without copying it (the N-day changes are not filled in); false when the
  // code has no record. |read| must not call back into the store.
  template <class Read>
  bool VisitCurrStockData(const std::string& code, Read&& read) const {
    const CodeId key = CodeKey(code);
    std::lock_guard<std::mutex> guard(quote_lock_);
    auto it = curr_stock_data_.find(key);
    if (it == curr_stock_data_.end())
      return false;
    read(it->second);
    return true;
  }
  // The merge of a push (IMarketStore::MergeQuotePushes) for the items of
  // this market, under one quote lock: each item's pushed record (kept here,
  // beside the current records) is written, takes the current record's
  // counts with |counts|, and is merged into the current record, created
  // when absent. Items of codes the market does not list get no pushed
  // record. Returns the number merged.
  int MergeQuotePushes(std::span<const QuotePushItem> items,
                       bool counts,
                       const StockDataUpdateInfo& info,
                       std::vector<StockHqRecord>* out,
                       std::vector<int32_t>* changed);
  // The code's current record, created when absent (the caller merges into
  // it under the quote lock).
  size_t curr_stock_count() const;

  // Writes the text dumps whose marker files exist in the cache folder.
  void DumpConvertData() const;
  void DumpConvertData2(int kind) const;

 private:
  // The record keys of the items; kNoCode for an item without a code.
  static constexpr CodeId kNoCode = 0;
  static std::vector<CodeId> QuoteKeys(std::span<const StockQuoteData> items);
  // The current record of each key that has one, null for the others (the
  // merges create those only when they reach them). Under quote_lock_; the
  // pointers stay valid while records are added.
  std::vector<StockHqRecord*> FoundRecords(const std::vector<CodeId>& keys);
  // Fills |record->nDays| from the reference closes of |key| (takes |lock_|
  // shared; called without |quote_lock_|).
  void FillNDayChanges(CodeId key, StockHqRecord* record) const;

  using CategoryMap = std::unordered_map<CodeId, int16_t>;

  // Loaders: decode into the given containers without touching the live
  // tables. Each returns false when a file existed but failed to decode.
  bool LoadData_MB(std::vector<KeySearchStockInfo>* list,
                   std::string* check_code,
                   bool* loaded) const;
  bool LoadData_BaseInfo(FrozenCodeTable<CodeId, BaseInfoRecord>* table) const;
  bool LoadData_CW(FrozenCodeTable<CodeId, CWRecord>* table) const;
  bool LoadData_QX(std::unordered_map<CodeId, QXEntry>* table) const;
  bool LoadData_MFlow(bool extended, std::vector<MoneyFlowRecord>* items) const;
  bool LoadData_HisMFlow(const CategoryMap& categories,
                         std::map<int32_t, std::map<std::string, HisMFlowRecord>>* table) const;
  bool LoadData_ShareChg(std::unordered_map<CodeId, ShareChgEntry>* table) const;
  bool LoadData_ShareChg_Base(std::unordered_map<CodeId, ShareChgEntry>* table) const;
  bool LoadData_ShareChg_Increase(std::unordered_map<CodeId, ShareChgEntry>* table) const;
  bool LoadData_NDaysHisPreClosePrice(FrozenCodeTable<CodeId, NDaysPreCloseRecord>* table) const;
  // Reads a cache file, falling back to its home copy. |*empty| is set when
  // there is nothing to read in either place.
  bool ReadWithFallback(const std::wstring& kind, std::vector<char>* payload, bool* empty) const;
  // Reads cache file |kind| for loader |loader|; false (after a warning) when it is missing or
  // unreadable, which the loaders treat as nothing to load.
  bool ReadCacheFile(const wchar_t* kind, const char* loader, std::vector<char>* payload) const;
  void LogMissingFile(const char* loader, const std::wstring& path) const;
  void LogUnreadableFile(const char* loader, const std::wstring& path) const;
  bool ReadRawRecords(const std::wstring& path,
                      size_t record_size,
                      const char* loader,
                      std::vector<char>* bytes) const;
  // Applies the stored rows of the standard and the extended money-flow
  // file (either may be empty), creating the records of codes without one.
  void ApplyMFlow(const std::vector<MoneyFlowRecord>& standard,
                  const std::vector<MoneyFlowRecord>& extended);
  // Position in the code list by code key.
  using CodeIndex = FrozenCodeTable<CodeId, uint32_t>;
  static CodeIndex BuildCodeIndex(const std::vector<KeySearchStockInfo>& list);
  static CategoryMap CategoriesOf(const std::vector<KeySearchStockInfo>& list);
  void DumpCodeList(const std::wstring& path) const;

  int16_t market_ = 0;
  std::wstring name_ = L"SZ";
  std::map<std::wstring, bool> file_kinds_;
  std::wstring home_dir_;
  std::wstring cache_dir_;

  mutable std::shared_mutex lock_;
  std::unique_ptr<Tables> tables_;  // Guarded by lock_.
  std::string check_code_;          // Guarded by lock_.
  TradeMinute previous_minute_;     // Guarded by lock_.
  TradeMinute current_minute_;      // Guarded by lock_.

  mutable std::mutex quote_lock_;
  std::unordered_map<CodeId, StockHqRecord> curr_stock_data_;  // Guarded by quote_lock_.
  // The latest members of every push type per security; kept across reloads
  // and reconnections, as the pushes only ever write their own members.
  std::unordered_map<CodeId, StockQuoteData> pushed_;  // Guarded by quote_lock_.

  std::mutex file_lock_;  // Serialises this market's cache-file writes.
};

}  // namespace data_center

#endif  // APP_STORE_MARKET_H_

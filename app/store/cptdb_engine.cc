/*
 * Routes store requests to one CMarket object per market number and to the block file store,
 * adding the few tables that belong to neither: market statuses, trade periods and former security
 * names. Init has to run first: it sets the directories, syncs the files, loads the tables and
 * builds the key search index. After that, Store calls write downloaded bytes to the cache, Reload
 * loads named files again, Update and Merge calls change live data, and Get calls read it. lock_
 * guards the status table, the former names and the two registered listeners; index_lock_ lets one
 * index build run at a time.
 */
#include "app/store/cptdb_engine.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <span>

#include "app/store/cache_file.h"
#include "app/store/global_data_import.h"
#include "base/log.h"
#include "base/perf_log.h"
#include "platform/sysapi/encoding.h"

namespace data_center {

namespace {

// Perf-log scope.
class PerfScope {
 public:
  // Pairs Begin with End on each way out of a function, early returns included. Only the pointer
  // is kept, so the name must outlive the scope; the callers pass string literals.
  explicit PerfScope(const char* name) : name_(name) { PerfLog::Begin(name_); }
  ~PerfScope() { PerfLog::End(name_); }

 private:
  const char* name_;
};

// Lets paths be built by plain appending: L"D:\\c" becomes L"D:\\c\\", while L"D:/c/" comes back
// as it is. An empty string would become a lone backslash, so CreatFileSys rejects empty
// directories before calling this.
std::wstring WithSeparator(const std::wstring& dir) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
    return dir;
  return dir + L"\\";
}

// Milliseconds of the steady clock cut to 32 bits, so the value wraps after about 49.7 days. Use
// it for differences only: unsigned subtraction stays right across one wrap.
uint32_t TickCount() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// No market of the store.
constexpr int16_t kNoStoreMarket = -1;

// The store market whose quotes |item| goes to: its own, but none for a
// code of market 9 that is not one of its listed contracts (the
// pseudo-securities such as "888001" keep no quotes in the store).
int16_t StoreMarketOf(const StockQuoteData& item) {
  // The constructor creates no market -1, so GetMarket answers null for kNoStoreMarket and the
  // merge loops step over such items without logging.
  if (item.market == 9 && SecurityIdFromMarketCode(item.code, 9) < kForeignIdBase)
    return kNoStoreMarket;
  return item.market;
}

}  // namespace

// The engine is built on the first call, and initialisation of a function-local static is
// thread-safe. Callers share the one object and must not delete it.
CPTDBEngine* CPTDBEngine::GetInstance() {
  static CPTDBEngine engine(BlockFileData::GetInstance());
  return &engine;
}

// Builds the market objects and the default tables only; no directory is known yet and no file is
// read until Init.
CPTDBEngine::CPTDBEngine(BlockFileData* blocks) : blocks_(blocks) {
  // The A-share markets and the blocks, then the foreign markets of the
  // global lists: Hong Kong, the United States, foreign exchange, gold and
  // international gold.
  market_names_ = {{0, L"SZ"},  {1, L"SH"},  {8, L"BLOCK"}, {2, L"HK"},
                   {15, L"US"}, {39, L"FX"}, {49, L"GOLD"}, {9, L"WGOLD"}};
  // The three kind tables list the same nine kinds and differ only in their flags, so a new kind
  // has to be entered in all three. SetMarket below gets the table that fits the market.
  const std::map<std::wstring, bool> kStockKinds = {
      {L"stkinfo2", true}, {L"version", true},  {L"caiwu", true},
      {L"ltginfo", true},  {L"baseinfo", true}, {L"chuquanfactor", true},
      {L"mflow", true},    {L"mflowex", true},  {L"hismflow", true}};
  const std::map<std::wstring, bool> kBlockKinds = {
      {L"stkinfo2", true}, {L"version", false},  {L"caiwu", false},
      {L"ltginfo", false}, {L"baseinfo", false}, {L"chuquanfactor", false},
      {L"mflow", true},    {L"mflowex", true},   {L"hismflow", false}};
  // Code tables, base information and finance rows of the security file.
  const std::map<std::wstring, bool> kForeignKinds = {
      {L"stkinfo2", true}, {L"version", true},  {L"caiwu", true},
      {L"ltginfo", false}, {L"baseinfo", true}, {L"chuquanfactor", false},
      {L"mflow", false},   {L"mflowex", false}, {L"hismflow", false}};
  // Market, then the type found by GetMarketStatusType, then status. These are starting values
  // that UpdateMarketStatus overwrites entry by entry.
  m_mMarketStatusData = {{0, {{0, 1}, {2, 1}}}, {1, {{1, 1}, {2, 1}}}, {3, {{2, 1}, {3, 1}}}};
  // Markets left out here have no periods, and GetTradePeriods answers them with an empty list.
  for (int16_t m : {0, 1, 3, 8})
    trade_periods_[m] = {{0, 570, 690}, {0, 780, 900}};
  // One CMarket for each named market. The later methods look markets up in this map without
  // changing its entries, which is why GetMarket takes no lock.
  for (const auto& [market, name] : market_names_) {
    auto cmarket = std::make_unique<CMarket>();
    cmarket->SetMarket(market, name,
                       market == 8                   ? kBlockKinds
                       : HasForeignCodeTable(market) ? kForeignKinds
                                                     : kStockKinds);
    markets_[market] = std::move(cmarket);
  }
  // The block store calls back through this hook to ask whether a code is known. It captures this,
  // so it must not stay installed once the engine is gone.
  blocks_->SetCodeKnown([this](int16_t market, const std::string& code) {
    CMarket* m = GetMarket(market);
    return m && m->IsCodeExist(code);
  });
}

CPTDBEngine::~CPTDBEngine() {
  // blocks_ is a plain pointer that the engine does not own, so the block store can live on;
  // without this reset it would keep a hook into a destroyed engine.
  blocks_->SetCodeKnown(nullptr);
}

// The pointer is borrowed from markets_ and must not be deleted. Null means the market number is
// unknown, and callers have to test for it.
CMarket* CPTDBEngine::GetMarket(int16_t market) const {
  auto it = markets_.find(market);
  return it == markets_.end() ? nullptr : it->second.get();
}

// Sets the directories that later steps rely on, so it comes before any sync or load. Empty
// arguments or a missing block cache folder make it fail; a market folder that can't be made costs
// only a warning.
bool CPTDBEngine::CreatFileSys(const std::wstring& sCacheDir, const std::wstring& sHomeDir) {
  if (sCacheDir.empty() || sHomeDir.empty()) {
    fw::log::LogError(L"[CPTDBEngine::CreatFileSys] param error,sCacheDir:%s,sHomeDir:%s",
                      sCacheDir.c_str(), sHomeDir.c_str());
    return false;
  }
  home_dir_ = WithSeparator(sHomeDir);
  cache_dir_ = WithSeparator(sCacheDir);
  for (const auto& [market, name] : market_names_) {
    // With sCacheDir L"D:\\c", market 1 gets the cache folder D:\c\data\DB\SH\, and its home
    // folder has the same layout under sHomeDir.
    std::wstring home = home_dir_ + L"data\\DB\\" + name + L"\\";
    std::wstring cache = cache_dir_ + L"data\\DB\\" + name + L"\\";
    markets_[market]->SetDirs(home, cache);
    if (!MakeDirs(cache)) {
      fw::log::LogWarning(
          L"[CPTDBEngine::CreatFileSys] market Creat Market CacheDir fail,market:%s", name.c_str());
    }
  }
  if (!MakeDirs(cache_dir_ + L"data\\BLOCK\\")) {
    fw::log::LogWarning("[CPTDBEngine::CreatFileSys] market Creat Block CacheDir fail");
    return false;
  }
  (void)MakeDirs(cache_dir_ + L"data\\TEMP\\");
  blocks_->SetDirs(home_dir_ + L"data\\BLOCK\\", cache_dir_ + L"data\\BLOCK\\");
  // Writes killed half-way leave their temporary files behind.
  std::vector<std::wstring> folders = {cache_dir_ + L"data\\DB\\", cache_dir_ + L"data\\BLOCK\\",
                                       cache_dir_ + L"data\\TEMP\\"};
  // The DB folder is in the list already; this adds each market's own folder below it, so both
  // levels are cleaned.
  for (const auto& [market, name] : market_names_)
    folders.push_back(cache_dir_ + L"data\\DB\\" + name + L"\\");
  for (const std::wstring& folder : folders)
    RemoveStaleTempFiles(folder);
  SetDownloadMd5File(cache_dir_ + L"data\\BLOCK\\md5config.ini");
  return true;
}

// The order matters: CreatFileSys hands out the directories, the syncs work on them, and LoadData
// comes last so that it reads the synced files. A failed block sync is only logged. Exceptions end
// here and turn into false.
bool CPTDBEngine::Init(const std::wstring& sCacheDir, const std::wstring& sHomeDir) {
  try {
    if (!CreatFileSys(sCacheDir, sHomeDir)) {
      fw::log::LogError(L"[CPTDBEngine::Init] CreatFileSys fail,sCacheDir:%s,sHomeDir:%s",
                        sCacheDir.c_str(), sHomeDir.c_str());
      return false;
    }
    for (auto& [market, cmarket] : markets_)
      cmarket->SyncFromHome();
    if (!blocks_->SyncBlockFile())
      fw::log::LogWarning("[CPTDBEngine::SyncBlockFile]SyncBlockFile fail");
    if (!LoadData()) {
      fw::log::LogError("[CPTDBEngine::Init] LoadData fail!!!");
      return false;
    }
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::Init]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
}

// A market or block store that fails to load is logged and the rest still load, so true does not
// mean that every table is filled. Only an exception gives false.
bool CPTDBEngine::LoadData() {
  try {
    for (auto& [market, cmarket] : markets_) {
      if (!cmarket->LoadData())
        fw::log::LogWarning(L"[CPTDBEngine::LoadData] fail,market:%s", cmarket->name().c_str());
    }
    // Has to follow the loop above, because the index is made from the lists of the loaded
    // markets.
    BuildKeySearchIndex();
    if (!blocks_->LoadData())
      fw::log::LogWarning("[CPTDBEngine::LoadData]LoadData fail");
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::LoadData]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
}

// Turns file names into table flags, reloads the flagged tables in all markets in a single pass,
// and hands every other name to the block store. The return value is false only after an
// exception; whether a given file loaded is told by results, which may be null and otherwise gets
// one entry per name in the order given.
bool CPTDBEngine::Reload(const std::vector<std::string>& file_names,
                         std::vector<FileImportResult>* results) {
  try {
    MarketLoadFlags flags;
    bool any_market_file = false;
    std::vector<std::string> others;
    for (const std::string& name : file_names) {
      bool market_file = true;
      // Several names can set the same flag, so passing both of these files still loads the code
      // tables once.
      if (name == "SecurityInfo.dat.gz" || name == "security_history_name.txt.gz")
        flags.codes = true;
      else if (name == "harbor_right_factor.dat.gz")
        flags.ex_rights = true;
      else if (name == "stat_summary.dat.gz")
        flags.money_flow = true;
      else if (name == "stat_ex_summary.dat.gz")
        flags.money_flow_ex = true;
      else if (name == "120_days_inst_stat.dat.gz" || name == "inst_stat_summary.dat.gz")
        flags.his_money_flow = true;
      else if (name == "ShareChgInfo.dat.gz" || name == "ShareChgInfoHis.dat.gz")
        flags.share_change = true;
      else if (name == "n_days_his_pre_close_px.dat.gz")
        flags.pre_close = true;
      else
        market_file = false;
      if (market_file)
        any_market_file = true;
      else
        others.push_back(name);
    }
    // Per table: did every market reload it?
    MarketLoadResult all;
    if (any_market_file) {
      for (auto& [market, cmarket] : markets_) {
        // A fresh result for each market, so that one market's outcome does not leak into the
        // next. ok serves the log alone; the per-table fields feed the answer.
        MarketLoadResult r;
        bool ok = cmarket->LoadData(flags, &r);
        if (!ok)
          fw::log::LogWarning(L"[CPTDBEngine::LoadData] fail,market:%s", cmarket->name().c_str());
        // One failing market spoils the table for all: if ex_rights is false for a single market,
        // harbor_right_factor.dat.gz is reported as failed. The code table counts as reloaded only
        // if base information and finance rows loaded with it.
        all.codes &= r.codes && r.base_info && r.finance;
        all.ex_rights &= r.ex_rights;
        all.money_flow &= r.money_flow;
        all.money_flow_ex &= r.money_flow_ex;
        all.his_money_flow &= r.his_money_flow;
        all.share_change &= r.share_change;
        all.pre_close &= r.pre_close;
      }
      // The index still holds entries from the old code lists, so it is rebuilt, once, after all
      // markets have been reloaded.
      if (flags.codes)
        BuildKeySearchIndex();
    }
    std::map<std::string, bool> block_ok;
    for (const std::string& name : others) {
      // Cuts the name at ".gz": "VSKA_HK.xml.gz" is reloaded as "VSKA_HK.xml", and a name without
      // it is used whole. The outcome is kept under the full name, since the results below look it
      // up that way.
      size_t gz = name.find(".gz");
      std::string base = gz == std::string::npos ? name : name.substr(0, gz);
      block_ok[name] = ReloadBlockFile(base);
    }
    if (results) {
      results->clear();
      // This chain must name the same files as the one above. A market file added only there would
      // fall through to block_ok, where the missing key is created as false and the file is
      // reported as failed.
      for (const std::string& name : file_names) {
        bool ok = true;
        if (name == "SecurityInfo.dat.gz" || name == "security_history_name.txt.gz")
          ok = all.codes;
        else if (name == "harbor_right_factor.dat.gz")
          ok = all.ex_rights;
        else if (name == "stat_summary.dat.gz")
          ok = all.money_flow;
        else if (name == "stat_ex_summary.dat.gz")
          ok = all.money_flow_ex;
        else if (name == "120_days_inst_stat.dat.gz" || name == "inst_stat_summary.dat.gz")
          ok = all.his_money_flow;
        else if (name == "ShareChgInfo.dat.gz" || name == "ShareChgInfoHis.dat.gz")
          ok = all.share_change;
        else if (name == "n_days_his_pre_close_px.dat.gz")
          ok = all.pre_close;
        else
          ok = block_ok[name];
        results->push_back({name, ok});
      }
    }
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::LoadData]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
}

// Reloads one block file and, for the names listed below, tells the registered listener. The
// result is that of ReloadFile alone; the name is taken as GBK text.
bool CPTDBEngine::ReloadBlockFile(const std::string& name) {
  std::wstring wide = sysapi::GbkToWide(name);
  bool ok = blocks_->ReloadFile(wide);
  static const char* const kNotify[] = {"sector_SecuritySample.xml",
                                        "VSKA_HK.xml",
                                        "VSKA_Hgt.xml",
                                        "VSKA_SGT.xml",
                                        "VSKA_HKInd.xml",
                                        "VSKA_AH.xml",
                                        "VSKA_AHA.xml",
                                        "VSKA_US.xml",
                                        "VSKA_BLOCK.xml",
                                        "VSKA_CNJJ.xml",
                                        "VSKA_CWJJ.xml",
                                        "VSKA_ZQBlock.xml",
                                        "VSKA_GJINDBlock.xml",
                                        "VSKA_INDBlock.xml",
                                        "VSKA_NewThreeBlock.xml",
                                        "VSKA_ThreeBLOCK.xml",
                                        "VSKA_ForexBlock.xml"};
  bool notify = false;
  // The comparison is exact, including case and the .xml ending, so the name must arrive without
  // ".gz".
  for (const char* n : kNotify)
    notify |= name == n;
  if (notify) {
    // The callback is copied under the lock and called after its release. Called under lock_, a
    // listener that used an engine method taking the same non-recursive mutex would deadlock.
    std::function<void()> callback;
    {
      std::lock_guard<std::mutex> guard(lock_);
      callback = block_changed_;
    }
    if (callback)
      callback();
  }
  return ok;
}

// The handler is not owned and must stay alive as long as a build may use it. Setting it starts no
// build: it takes effect at the next one, while a running build keeps the pointer it has read.
// Null turns the feeding off.
void CPTDBEngine::SetSearchIndexHandler(ISearchIndexHandler* handler) {
  std::lock_guard<std::mutex> guard(lock_);
  search_handler_ = handler;
}

// An empty function switches the notification off.
void CPTDBEngine::SetBlockDataChangedCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> guard(lock_);
  block_changed_ = std::move(callback);
}

// The swap keeps the locked part short: the old map leaves in the parameter and is destroyed after
// the guard has released lock_.
void CPTDBEngine::ReplaceHistoryNames(std::map<int32_t, std::vector<FormerNameItem>> names) {
  std::lock_guard<std::mutex> guard(lock_);
  history_names_.swap(names);
}

// Copies the names out under the lock, so the caller's list is unaffected by a later
// ReplaceHistoryNames. On false, names is left as it was.
bool CPTDBEngine::GetHistoryNames(int32_t security_id, std::vector<FormerNameItem>* names) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = history_names_.find(security_id);
  if (it == history_names_.end())
    return false;
  *names = it->second;
  return true;
}

size_t CPTDBEngine::history_name_count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return history_names_.size();
}

// The check code is taken from every answer, but only fullFlag 1 replaces the code list. For other
// answers the list and the index stay as they are.
void CPTDBEngine::UpdateMarketCodes(int16_t market, const MarketCodesAnswer& answer) {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogWarning("[CPTDBEngine::UpdateMarketCodes] fail,market:%d", market);
    return;
  }
  m->set_check_code(answer.checkCode);
  if (answer.fullFlag == 1) {
    m->ReplaceCodeList(answer.codes);
    // Runs after the list has been replaced, as it reads the new one. It rebuilds all indexed
    // markets, not just this one.
    BuildKeySearchIndex();
    m->DumpConvertData2(1);
  }
}

void CPTDBEngine::UpdateCPTMin(int16_t market, const TradeMinute& minute) {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogWarning("[CPTDBEngine::UpdateCPTMin] fail,market:%d", market);
    return;
  }
  m->UpdateCPTMin(minute);
}

// There is no result to test: for an unknown market both outputs keep what the caller put in them,
// so initialise them first.
void CPTDBEngine::GetCPTMin(int16_t market, TradeMinute* previous, TradeMinute* current) const {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogError("[CPTDBEngine::GetCPTMin] fail,market:%d", market);
    return;
  }
  m->GetCPTMin(previous, current);
}

// Reads the table without locking, so the caller must hold lock_; taking it here would deadlock
// with UpdateMarketStatus. The starting row of market 1 gives "market:1,type:1,status:1,
// type:2,status:1, " after the head.
std::string CPTDBEngine::MarketStatusText(const char* head) const {
  std::string text = head;
  for (const auto& [market, types] : m_mMarketStatusData) {
    text += "market:" + std::to_string(market) + ",";
    for (const auto& [type, status] : types)
      text += "type:" + std::to_string(type) + ",status:" + std::to_string(status) + ", ";
  }
  return text;
}

// Merges the received statuses into the table; types that are not mentioned keep theirs. Unknown
// markets and empty lists are refused, so neither can create a row.
void CPTDBEngine::UpdateMarketStatus(int16_t market, const std::vector<TypeStatus>& vTypeStatus) {
  if (!GetMarket(market)) {
    fw::log::LogWarning("[CPTDBEngine::UpdateMarketStatus] fail,market:%d", market);
    return;
  }
  if (vTypeStatus.empty()) {
    fw::log::LogWarning("[CPTDBEngine::UpdateMarketStatus] vTypeStatus is empty!");
    return;
  }
  std::string received = " vMarketStatus from server:market:" + std::to_string(market) + ", ";
  for (const TypeStatus& ts : vTypeStatus)
    received += "type:" + std::to_string(ts.type) + ",status:" + std::to_string(ts.status) + ", ";
  std::string old_text;
  std::string new_text;
  {
    std::lock_guard<std::mutex> guard(lock_);
    old_text = MarketStatusText("[CPTDBEngine::UpdateMarketStatus] old,");
    // If market 1 holds {1:1, 2:1} and type 2 arrives with status 5, the row becomes {1:1, 2:5}. A
    // repeated type takes its last status. A market without a row gets one here, and from then on
    // GetMarketStatus no longer answers from market 1's row.
    for (const TypeStatus& ts : vTypeStatus)
      m_mMarketStatusData[market][ts.type] = ts.status;
    new_text = MarketStatusText("[CPTDBEngine::UpdateMarketStatus] new,");
  }
  // The texts were built under the lock to match the table before and after the change; writing
  // them waits until the lock is free.
  fw::log::LogInfo("%s", old_text.c_str());
  fw::log::LogInfo("[CPTDBEngine::UpdateMarketStatus] %s", received.c_str());
  fw::log::LogInfo("%s", new_text.c_str());
}

// Returns the sum of what the markets report as merged. An exception gives 0 even if earlier runs
// have already been merged.
int CPTDBEngine::UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                                     const StockDataUpdateInfo& info,
                                     std::vector<StockHqRecord>* out) {
  try {
    // Consecutive items of one market go in one call, so the merged copies
    // come out in item order and each run takes its market's lock once.
    int merged = 0;
    size_t i = 0;
    while (i < items.size()) {
      // Items are neither sorted nor regrouped: markets 0, 0, 1, 0 make three calls, for the items
      // [0,2), [2,3) and [3,4).
      const int16_t market = StoreMarketOf(items[i]);
      size_t j = i;
      // The first item always matches its own market, so j moves by at least one; the run is never
      // empty and the outer loop is sure to end.
      while (j < items.size() && StoreMarketOf(items[j]) == market)
        ++j;
      if (CMarket* m = GetMarket(market))
        merged += m->MergeFullQuotes(std::span(items).subspan(i, j - i), info, out);
      i = j;
    }
    return merged;
  } catch (const std::exception&) {
    return 0;
  }
}

// Works in runs as UpdateCurrStockData does, but finds the market from the numeric security id.
// items must hold count entries; with count 0 it is not read. out may be null, and then no copies
// are counted.
int CPTDBEngine::MergeQuotePushes(const QuotePushItem* items,
                                  size_t count,
                                  bool counts,
                                  const StockDataUpdateInfo& info,
                                  std::vector<StockHqRecord>* out,
                                  std::vector<int32_t>* changed) {
  try {
    // Market 9's pseudo-securities (ids below the listed contracts') have
    // no quotes in the store.
    auto market_of = [](int32_t id) {
      const int16_t market = MarketOfSecurityId(id);
      return market == 9 && id < kForeignIdBase ? kNoStoreMarket : market;
    };
    int merged = 0;
    size_t i = 0;
    while (i < count) {
      const int16_t market = market_of(items[i].securityId);
      size_t j = i;
      while (j < count && market_of(items[j].securityId) == market)
        ++j;
      if (CMarket* m = GetMarket(market)) {
        // Counts one visit per run that reaches a market. Relaxed order is enough for a plain
        // counter that guards no other data.
        quote_visits_.fetch_add(1, std::memory_order_relaxed);
        // The size before the call, so that only this run's additions are counted: 5 records
        // before and 8 after add 3.
        const size_t copies = out ? out->size() : 0;
        merged += m->MergeQuotePushes(std::span(items + i, j - i), counts, info, out, changed);
        if (out)
          quote_copies_.fetch_add(static_cast<int64_t>(out->size() - copies),
                                  std::memory_order_relaxed);
      }
      i = j;
    }
    return merged;
  } catch (const std::exception&) {
    return 0;
  }
}

// The caller gets no result: exceptions are swallowed, and whatever was merged before one stays
// merged.
void CPTDBEngine::UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                            const StockDataUpdateInfo& info,
                                            std::vector<int32_t>* changed) {
  try {
    // Consecutive items of one market go in one call; an unknown request
    // kind stops the whole operation.
    size_t i = 0;
    while (i < items.size()) {
      const int16_t market = StoreMarketOf(items[i]);
      size_t j = i;
      while (j < items.size() && StoreMarketOf(items[j]) == market)
        ++j;
      CMarket* m = GetMarket(market);
      if (m) {
        // When the market sets this, the runs after the current one are dropped, while those
        // before it keep their changes.
        bool stopped = false;
        m->MergeQuoteFieldsList(std::span(items).subspan(i, j - i), info, &stopped, changed);
        if (stopped)
          return;
      }
      i = j;
    }
  } catch (const std::exception&) {
  }
}

// Common path of the Store methods that write market files. warning is used as a format string
// with the market as its argument, so it needs exactly one %d.
bool CPTDBEngine::StoreFile(int16_t market,
                            const wchar_t* kind,
                            const std::string& bytes,
                            const char* warning) {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogWarning(warning, market);
    return false;
  }
  if (!m->StoreCacheFile(kind, bytes)) {
    fw::log::LogError(L"[CPTDBEngine::StoreFile] write fail,path:%s,errorCode:%ld",
                      m->CachePath(kind).c_str(), static_cast<long>(errno));
    return false;
  }
  return true;
}

// The cache counterpart of UpdateMarketCodes: the check code is set on the market object whatever
// the flag, and bytes are written only for a full list.
bool CPTDBEngine::StoreMarketCodes(int16_t market,
                                   const MarketCodesAnswer& answer,
                                   const std::string& bytes) {
  PerfScope perf("data_center::CPTDBEngine::StoreMarketCodes");
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogWarning("[CPTDBEngine::StoreMarketCodes] fail,market:%d", market);
    return false;
  }
  m->set_check_code(answer.checkCode);
  // Success without writing: an answer that is not a full list must not overwrite the stored one.
  if (answer.fullFlag != 1)
    return true;
  return StoreFile(market, L"stkinfo2", bytes, "[CPTDBEngine::StoreMarketCodes] fail,market:%d");
}

bool CPTDBEngine::StoreBaseInfo(int16_t market, const std::string& bytes) {
  PerfScope perf("data_center::CPTDBEngine::StoreBaseInfo");
  return StoreFile(market, L"baseinfo", bytes, "[CPTDBEngine::StoreBaseInfo] fail,market:%d");
}

bool CPTDBEngine::StoreCWInfo(int16_t market, const std::string& bytes) {
  PerfScope perf("data_center::CPTDBEngine::StoreCWInfo");
  if (!StoreFile(market, L"caiwu", bytes, "[CPTDBEngine::StoreCWInfo] fail,market:%d"))
    return false;
  // The version file is written only after the data file has succeeded, so a failed write does not
  // mark new data as present. GetMarket can't be null here, because StoreFile returns true only
  // for a known market.
  return GetMarket(market)->StoreVersionFile(4);
}

bool CPTDBEngine::StoreQXInfo(int16_t market, const std::string& bytes) {
  if (!StoreFile(market, L"chuquanfactor", bytes, "[CPTDBEngine::StoreQXInfo] fail,market:%d"))
    return false;
  // Same order as in StoreCWInfo: data first, then version.
  return GetMarket(market)->StoreVersionFile(5);
}

// The money flow kinds write no version file, so the result speaks for a single write.
bool CPTDBEngine::StoreMFlowInfo(int16_t market, const std::string& bytes) {
  return StoreFile(market, L"mflow", bytes, "[CPTDBEngine::StoreMFlowInfo] fail,market:%d");
}

bool CPTDBEngine::StoreMFlowInfoEx(int16_t market, const std::string& bytes) {
  return StoreFile(market, L"mflowex", bytes, "[CPTDBEngine::StoreMFlowInfoEx] fail,market:%d");
}

bool CPTDBEngine::StoreHisMFlowInfo(int16_t market, const std::string& bytes) {
  return StoreFile(market, L"hismflow", bytes, "[CPTDBEngine::StoreHisMFlowInfo] fail,market:%d");
}

bool CPTDBEngine::StoreTodayMFlowInfo(int16_t market, const std::string& bytes) {
  return StoreFile(market, L"todaymflow", bytes,
                   "[CPTDBEngine::StoreTodayMFlowInfo] fail,market:%d");
}

// Feeds the searchable codes of the indexed markets to the handler between BeginBuild and
// EndBuild. index_lock_ is held throughout, so two builds can't interleave their entries. Neither
// lock may be held on entry, and a handler that started another build from its own calls would
// deadlock.
bool CPTDBEngine::BuildKeySearchIndex() {
  std::lock_guard<std::mutex> build(index_lock_);
  // Former names are read from the downloaded file only while none are held. If the file is
  // missing or can't be unpacked, the build goes on without them and the next one tries again. An
  // empty cache_dir_ means that Init has not set the folders yet.
  if (history_name_count() == 0) {
    std::wstring path = cache_dir_ + L"data\\TEMP\\security_history_name.txt.gz";
    std::vector<char> text;
    if (!cache_dir_.empty() && FileExists(path) && GunzipFile(path, kMaxGunzipSize, &text))
      ReplaceHistoryNames(ParseHistoryNames(text));
  }
  // Read once, so that BeginBuild, the entries and EndBuild all go to the same handler even if
  // another is set meanwhile.
  ISearchIndexHandler* handler;
  {
    std::lock_guard<std::mutex> guard(lock_);
    handler = search_handler_;
  }
  uint32_t begin_tick = TickCount();
  if (handler)
    handler->BeginBuild();
  for (auto& [market, cmarket] : markets_) {
    // Of the markets made by the constructor, 0, 1 and 8 pass; the foreign ones stay out of the
    // key search.
    if (market != 0 && market != 1 && market != 3 && market != 8)
      continue;
    const int16_t mk = market;
    // The list is fetched even without a handler. The callback turns each code into a security id
    // to find its former names, and GetHistoryNames takes lock_, so lock_ must not be held around
    // this call.
    CMarket::KeySearchList list = cmarket->GetKeySearchList(
        true, [this, mk](const std::string& code, std::vector<FormerNameItem>* names) {
          return GetHistoryNames(SecurityIdFromMarketCode(code, mk), names);
        });
    if (list->empty())
      continue;
    fw::log::LogDebug("[keyboarddebug] market[%d], size[%d].", market,
                      static_cast<int>(list->size()));
    if (handler) {
      for (size_t i = 0; i < list->size(); ++i)
        handler->AddSearchEntry(market, static_cast<int>(i), (*list)[i]);
    }
  }
  if (handler)
    handler->EndBuild();
  // The division leaves whole seconds: 2700 ms is logged as 2.
  fw::log::LogInfo(L"[keyboarddebug] 建索引结束耗时[%lu](begin_init_index_tick_[%lu])",
                   static_cast<unsigned int>((TickCount() - begin_tick) / 1000),
                   static_cast<unsigned int>(begin_tick));
  return true;
}

// Shared entry check of the lookups: an empty code is reported before the market is tried, so one
// bad call logs one error. market_error is a format string that needs one %d.
CMarket* CPTDBEngine::LookupMarket(int16_t market,
                                   const std::string& code,
                                   const char* empty_code_error,
                                   const char* market_error) const {
  if (code.empty()) {
    fw::log::LogError(empty_code_error);
    return nullptr;
  }
  return ListedMarket(market, market_error);
}

CMarket* CPTDBEngine::ListedMarket(int16_t market, const char* market_error) const {
  CMarket* m = GetMarket(market);
  if (!m)
    fw::log::LogError(market_error, market);
  return m;
}

namespace {

// Runs a store lookup; a store that throws answers "not found".
template <typename F>
bool GuardedLookup(F lookup) {
  try {
    return lookup();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// This lookup and the next two are not wrapped in GuardedLookup, so an exception from the market
// object reaches the caller.
bool CPTDBEngine::GetMarketCodeInfo(int16_t market,
                                    const std::string& code,
                                    KeySearchStockInfo* info) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetMarketCodeInfo] fail,code is NULL",
                            "[CPTDBEngine::GetMarketCodeInfo] fail,market:%d");
  return m && m->GetStockUpInfo(code, info);
}

bool CPTDBEngine::GetMarketCodeName(int16_t market,
                                    const std::string& code,
                                    std::string* name) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetMarketCodeName] fail,code is NULL",
                            "[CPTDBEngine::GetMarketCodeName] fail,market:%d");
  return m && m->GetStockName(code, name);
}

bool CPTDBEngine::GetMarketCodeNextCodeInfo(int16_t market,
                                            const std::string& code,
                                            bool next,
                                            KeySearchStockInfo* info) const {
  CMarket* m =
      LookupMarket(market, code, "[CPTDBEngine::GetMarketCodeNextCodeInfo] fail,code is NULL",
                   "[CPTDBEngine::GetMarketCodeNextCodeInfo] fail,market invalid,market:%d");
  return m && m->GetMarketCodeNextCodeInfo(code, next, info);
}

bool CPTDBEngine::GetCurrStockData(int16_t market,
                                   const std::string& code,
                                   StockHqRecord* record) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetCurrStockData] fail,code is NULL",
                            "[CPTDBEngine::GetCurrStockData] fail,market:%d");
  quote_copies_.fetch_add(1, std::memory_order_relaxed);
  // The test of m comes first, so the lambda never runs with a null market. The guarded lookups
  // below follow the same pattern.
  return m && GuardedLookup([&] { return m->GetCurrStockData(code, record); });
}

bool CPTDBEngine::GetCWData(int16_t market, const std::string& code, CWRecord* record) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetCWData] fail,code is NULL",
                            "[CPTDBEngine::GetCWData] fail,market:%d");
  return m && GuardedLookup([&] { return m->GetCWData(code, record); });
}

bool CPTDBEngine::GetHistoryShareChgData(int16_t market,
                                         const std::string& code,
                                         ShareChgEntry* out) const {
  CMarket* m = LookupMarket(market, code,
                            "data_center::CPTDBEngine::GetHistoryShareChgData fail,code is NULL",
                            "data_center::CPTDBEngine::GetHistoryShareChgData fail,market:%d");
  return m && GuardedLookup([&] { return m->GetHistoryShareChgData(code, out); });
}

bool CPTDBEngine::GetNDaysHisPreClosePriceData(int16_t market,
                                               const std::string& code,
                                               NDaysPreCloseRecord* out) const {
  CMarket* m = LookupMarket(
      market, code, "data_center::CPTDBEngine::GetNDaysHisPreClosePriceData fail,code is NULL",
      "data_center::CPTDBEngine::GetNDaysHisPreClosePriceData fail,market:%d");
  return m && GuardedLookup([&] { return m->GetNDaysHisPreClosePriceData(code, out); });
}

bool CPTDBEngine::GetBaseInfo(int16_t market, const std::string& code, BaseInfoRecord* out) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetBaseInfo] fail,code is NULL",
                            "[CPTDBEngine::GetBaseInfo] fail,market:%d");
  return m && GuardedLookup([&] { return m->GetBaseInfo(code, out); });
}

bool CPTDBEngine::GetQXInfo(int16_t market,
                            const std::string& code,
                            std::vector<QXRecord>* out) const {
  CMarket* m = LookupMarket(market, code, "[CPTDBEngine::GetQXInfo] fail,code is NULL",
                            "[CPTDBEngine::GetQXInfo] fail,market:%d");
  return m && GuardedLookup([&] { return m->GetQXInfo(code, out); });
}

bool CPTDBEngine::GetStockHisMFlowInfoByDate(int16_t market,
                                             const std::string& code,
                                             int32_t date,
                                             HisMFlowRecord* out) const {
  CMarket* m =
      LookupMarket(market, code, "[CPTDBEngine::GetStockHisMFlowInfoByDate] fail,code is NULL",
                   "[CPTDBEngine::GetStockHisMFlowInfoByDate] fail,market:%d");
  return m && GuardedLookup([&] { return m->GetCurrStockHisMFlowDataByDate(code, date, out); });
}

// The market object only serves to validate the arguments; the data itself comes from the block
// store.
bool CPTDBEngine::GetRZRQInfo(int16_t market, const std::string& code, std::string* out) const {
  if (!LookupMarket(market, code, "[CPTDBEngine::GetRZRQInfo] fail,code is empty!",
                    "[CPTDBEngine::GetRZRQInfo] fail,market:%d"))
    return false;
  return blocks_->GetRZRQInfo(market, code, out);
}

// Picks the status group of a code from its market and category; GetMarketStatus uses it as the
// second key of the status table. On false, type is left untouched.
bool CPTDBEngine::GetMarketStatusType(int16_t market,
                                      const std::string& code,
                                      int32_t* type) const {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] fail,market:%d", market);
    return false;
  }
  if (code.empty()) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] fail,code is null");
    return false;
  }
  KeySearchStockInfo info;
  if (!m->GetStockUpInfo(code, &info)) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] GetStockUpInfo fail");
    return false;
  }
  const int t = info.category;
  // No two of these tests overlap, so their order is free. Category 3 gives type 1 in any market,
  // but 6 and 7 count only in market 0, and 1 and 2 only in market 1: category 2 in market 0 ends
  // in the error below.
  if ((market == 1 && t == 2) || t == 3 || t == 4)
    *type = 1;
  else if (market == 1 && t == 1)
    *type = 2;
  else if ((t >= 22 && t <= 25) || t == 32)
    *type = 2;
  else if (market == 0 && t == 7)
    *type = 0;
  else if (t >= 8 && t <= 10)
    *type = 0;
  else if (market == 0 && t == 6)
    *type = 2;
  else {
    fw::log::LogError(
        "[CPTDBEngine::GetMarketStatus] Unkonw stock type,market:%d,code:%s,shtType:%d", market,
        code.c_str(), t);
    return false;
  }
  return true;
}

// Finds the type of the code, then its status in the market's row. status is written only when
// true is returned.
bool CPTDBEngine::GetMarketStatus(int16_t market, const std::string& code, int32_t* status) const {
  int32_t type = 0;
  if (!GetMarketStatusType(market, code, &type)) {
    // GetMarketStatusType has already logged the reason. This second message is kept for codes the
    // market does list.
    if (GetMarket(market) && !code.empty() && IsCodeExist(market, code))
      fw::log::LogError("[CPTDBEngine::GetMarketStatus] GetMarketStatusType fail");
    return false;
  }
  // The outcome is noted in flags under the lock and logged after it is released.
  bool fallback = false;
  bool found_table = true;
  bool found = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = m_mMarketStatusData.find(market);
    if (it == m_mMarketStatusData.end()) {
      // A market with no row borrows that of market 1. With the starting table, a category 3 code
      // of market 2 has type 1 and gets status 1, plus a warning. A row that exists but lacks the
      // type does not fall back, and the call fails.
      fallback = true;
      it = m_mMarketStatusData.find(1);
    }
    if (it == m_mMarketStatusData.end()) {
      found_table = false;
    } else {
      auto s = it->second.find(type);
      if (s != it->second.end()) {
        *status = s->second;
        found = true;
      }
    }
  }
  if (fallback)
    fw::log::LogWarning("[CPTDBEngine::GetMarketStatus] m_mMarketStatusData.find(%d) fail!",
                        market);
  if (!found_table) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] m_mMarketStatusData.find SH fail!");
    return false;
  }
  if (!found) {
    fw::log::LogError(
        "[CPTDBEngine::GetMarketStatus] m_mMarketStatusData.find(market) fail! market[%d], "
        "sCode[%s], eType[%d]",
        market, code.c_str(), type);
  }
  return found;
}

// Logs nothing, unlike the Get methods, so it suits callers for whom an unknown code or market is
// a normal answer.
bool CPTDBEngine::IsCodeExist(int16_t market, const std::string& code) const {
  CMarket* m = GetMarket(market);
  return !code.empty() && m && m->IsCodeExist(code);
}

bool CPTDBEngine::IsInKeySearchList(int16_t market, const std::string& code) const {
  CMarket* m = GetMarket(market);
  return !code.empty() && m && m->IsInKeySearchList(code);
}

// Only the market is checked here; index goes to GetKeySearchEntry as it is.
bool CPTDBEngine::GetMarketInfo(int16_t market, int index, KeySearchStockInfo* info) const {
  CMarket* m = GetMarket(market);
  if (!m) {
    fw::log::LogError("[CPTDBEngine::GetMarketInfo] fail,market:%d", market);
    return false;
  }
  return m->GetKeySearchEntry(index, info);
}

// Appends to out without clearing it and returns its whole size: with 2 entries already there and
// 3 added, the answer is 5. Stocks whose market or code is unknown are dropped silently. The two
// methods below work the same way.
size_t CPTDBEngine::GetBlockStockInfos(const std::string& block_code,
                                       std::vector<StockDateItem>* out) const {
  std::vector<MarketCode> stocks;
  blocks_->GetStks(block_code, &stocks);
  for (const MarketCode& mc : stocks) {
    KeySearchStockInfo info;
    CMarket* m = GetMarket(mc.market);
    if (m && m->GetStockUpInfo(mc.code, &info))
      out->push_back({mc.market, mc.code, info.name, 0});
  }
  return out->size();
}

size_t CPTDBEngine::GetIndexStockInfos(const std::string& index_id,
                                       std::vector<StockDateItem>* out) const {
  std::vector<MarketCode> stocks;
  blocks_->GetIndexStks(index_id, &stocks);
  for (const MarketCode& mc : stocks) {
    KeySearchStockInfo info;
    CMarket* m = GetMarket(mc.market);
    if (m && m->GetStockUpInfo(mc.code, &info))
      out->push_back({mc.market, mc.code, info.name, 0});
  }
  return out->size();
}

size_t CPTDBEngine::GetBlockStockList(int32_t block_id,
                                      const std::string& key,
                                      std::vector<StockDateItem>* out) const {
  std::vector<MarketCode> stocks;
  blocks_->GetBlockList(block_id, key, &stocks);
  for (const MarketCode& mc : stocks) {
    KeySearchStockInfo info;
    CMarket* m = GetMarket(mc.market);
    if (m && m->GetStockUpInfo(mc.code, &info))
      out->push_back({mc.market, mc.code, info.name, 0});
  }
  return out->size();
}

// False means that one of the input lists is empty. Unknown markets are skipped, so true can come
// with nothing added to out.
bool CPTDBEngine::GetMarketRecords(const std::vector<int16_t>& markets,
                                   const std::vector<int16_t>& kinds,
                                   std::vector<StockDateItem>* out) const {
  if (markets.empty() || kinds.empty())
    return false;
  for (int16_t market : markets) {
    if (CMarket* m = GetMarket(market))
      m->GetStocksOfKinds(kinds, out);
  }
  return true;
}

bool CPTDBEngine::GetMarketCodeList(const std::vector<int16_t>& markets,
                                    std::vector<StockDateItem>* out) const {
  if (markets.empty())
    return false;
  // A market given twice is listed twice, as duplicates are not filtered.
  for (int16_t market : markets) {
    CMarket* m = GetMarket(market);
    if (!m)
      continue;
    for (const KeySearchStockInfo& info : m->GetAllCodes())
      out->push_back({market, info.code, info.name, 0});
  }
  return true;
}

void CPTDBEngine::GetMarketNames(std::map<int16_t, std::wstring>* names) const {
  *names = market_names_;
}

// Returns a copy; an empty list means that no periods are set for the market, known or not.
std::vector<TradePeriod> CPTDBEngine::GetTradePeriods(int16_t market) const {
  auto it = trade_periods_.find(market);
  return it == trade_periods_.end() ? std::vector<TradePeriod>() : it->second;
}

// A full copy made under the lock, so the caller sees one consistent state and can read it without
// locking.
std::map<int16_t, std::map<int32_t, int32_t>> CPTDBEngine::GetMarketStatusTable() const {
  std::lock_guard<std::mutex> guard(lock_);
  return m_mMarketStatusData;
}

}  // namespace data_center

// The facade part of data_center::DataCenterManager: start-up, the quote
// server connection, the request stores' clearing, the block-to-stock
// bookkeeping and the market store lookups (the store answers per market;
// the lookups here walk the markets and apply the argument checks).

#include <exception>
#include <utility>

#include "base/log.h"
#include "base/perf_log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_protocal.h"
#include "datacenter/internal/request_stores.h"
#include "datacenter/market_store_iface.h"

namespace data_center {

namespace {

constexpr char kInitName[] = "data_center::DataCenterManager::Init";
constexpr int kLogInfo = 1;
constexpr int kLogError = 3;

// Times a scope: End runs in the destructor, so each early return of Init is measured too. Only
// the pointer is kept, so the name must outlive the scope, as the constant kInitName does.
class PerfScope {
 public:
  explicit PerfScope(const char* name) : name_(name) { PerfLog::Begin(name_); }
  ~PerfScope() { PerfLog::End(name_); }
  PerfScope(const PerfScope&) = delete;
  PerfScope& operator=(const PerfScope&) = delete;

 private:
  const char* name_;
};

// Credentials count as well: a new password alone makes the proxies differ, and ConnectHqServer
// then reconnects.
bool SameProxy(const net::HqProxySettings& a, const net::HqProxySettings& b) {
  return a.type == b.type && a.host == b.host && a.port == b.port && a.user == b.user &&
         a.password == b.password;
}

// |req| with no block codes and |push_flag|.
structs::RegBlock2Stock_req EmptyPart(const structs::RegBlock2Stock_req& req, int32_t push_flag) {
  // Copying the whole request keeps the market and the data selectors, so the part can take block
  // codes later and still describe the same kind of data.
  structs::RegBlock2Stock_req part = req;
  part.vBlockCode.clear();
  part.ePushFlag = push_flag;
  return part;
}

// Runs |collect| for each loaded market of |markets|; an exception fails the whole call and
// is logged as "[DataCenterManager::<method>] except:<reason>".
template <typename F>
bool CollectFromLoadedMarkets(IMarketStore* store,
                              const std::vector<int16_t>& markets,
                              const char* method,
                              F collect) {
  // Markets that are not loaded are skipped without failing the call, so true can come with
  // nothing collected. After an exception the remaining markets are not visited, but what
  // |collect| already appended stays in the caller's output.
  try {
    for (int16_t market : markets) {
      if (store->IsMarketLoaded(market))
        collect(market);
    }
  } catch (const std::exception& e) {
    fw::log::LogError("[DataCenterManager::%s] except:%s", method, e.what());
    return false;
  }
  return true;
}

}  // namespace

// Works in a fixed order: threads, parameter check, stored folders, market store. Each step
// returns false at once on failure, so a later step can rely on the earlier ones.
bool DataCenterManager::Init(const DataCenterInitParam& param) {
  PerfScope timing(kInitName);
  fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::Init", kLogInfo).stream() << "";
  if (!AsyncTaskManager::GetInstance()->Init()) {
    fw::log::LogMessage(__FILE__, __LINE__, kInitName, kLogError).stream()
        << "async task manager init fail";
    return false;
  }
  fw::log::LogInfo(L"[DataCenterManager::Init]sHomeDir:%s,sCacheDir:%s", param.homeDir.c_str(),
                   param.cacheDir.c_str());
  if (param.homeDir.empty() || param.cacheDir.empty()) {
    fw::log::LogError("[DataCenterManager::Init] param error!");
    return false;
  }
  {
    // The lock covers only the assignments and is released before the store loads, so the folder
    // getters don't wait for loading. The folders stay stored even if the store then fails to
    // start.
    std::lock_guard<std::mutex> lock(state_lock_);
    home_dir_ = param.homeDir;
    cache_dir_ = param.cacheDir;
    compress_ = param.compress;
  }
  IMarketStore* store = MarketStore();
  if (store == nullptr || !store->Init(param.homeDir, param.cacheDir)) {
    fw::log::LogError("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Init fail");
    return false;
  }
  return true;
}

// Loads data again without touching the threads or the stored folders. The store gets no paths
// here, so the overload with the parameter has to run first.
bool DataCenterManager::Init() {
  IMarketStore* store = MarketStore();
  if (store == nullptr || !store->LoadData()) {
    fw::log::LogError("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Reload fail");
    return false;
  }
  return true;
}

bool DataCenterManager::ConnectHqServer(const HqServerParam& param) {
  // Held for the whole attempt, so two callers can't interleave their disconnect and start steps.
  // Lock order is connect_lock_, then state_lock_; code holding state_lock_ must not call this
  // method.
  std::lock_guard<std::mutex> connect(connect_lock_);
  {
    std::lock_guard<std::mutex> lock(state_lock_);
    // The proxy is part of the comparison: a changed proxy needs a new
    // connection even to the same server.
    if (param.addr == hq_param_.addr && param.serverName == hq_param_.serverName &&
        SameProxy(param.proxy, hq_param_.proxy) && net::HqConnection::GetInstance()->connected()) {
      return true;
    }
    // Stored before the attempt, so a failed connect leaves the new parameter behind. A retry with
    // the same parameter still goes through, because the shortcut above also demands a live
    // connection.
    hq_param_ = param;
  }
  net::HqProtocal* protocal = net::HqProtocal::GetInstance();
  // A failed disconnect is only logged; the new connection is tried regardless, and its result
  // alone decides the return value.
  if (!protocal->Disconnect())
    fw::log::LogError("[DataCenterManager::ConnectHqServer] DisConnectHqServer fail");
  if (protocal->Init(param.addr, param.serverName, param.proxy)) {
    fw::log::LogDebug(
        "[DataCenterManager::ConnectHqServer] net::HqProtocal::GetInstance()->Init ok");
    return true;
  }
  fw::log::LogError(
      "[DataCenterManager::ConnectHqServer] net::HqProtocal::GetInstance()->Init fail");
  return false;
}

bool DataCenterManager::SetReconnectAddrList(const std::vector<net::HqServerAddr>& primary,
                                             const std::vector<net::HqServerAddr>& secondary) {
  // One empty list is accepted and passed on as it is; only two empty lists are refused, which
  // leaves the current candidates unchanged.
  if (primary.empty() && secondary.empty()) {
    fw::log::LogError("[DataCenterManager::SetReconnectAddrList] param empty");
    return false;
  }
  net::HqConnection::GetInstance()->SetReconnectAddrList(primary, secondary);
  return true;
}

void DataCenterManager::ClearAllReqInfo() {
  fw::log::LogInfo("[DataCenterManager::ClearAllReqInfo] ClearAllReqInfo begin");
  try {
    datacenter::requst::ClearAllStores();
    // The three maps describe the same registrations, so they are emptied under one lock.
    // Afterwards the next registration of a block counts as its first again, and a cancel for an
    // earlier one finds no entry and yields no message. If clearing the stores throws, the maps
    // keep their content.
    std::lock_guard<std::mutex> lock(block_lock_);
    block_reqs_.clear();
    block_reg_count_.clear();
    block_first_req_.clear();
  } catch (const std::exception&) {
    fw::log::LogWarning("[DataCenterManager::ClearAllReqInfo] ClearAllReqInfo end");
    return;
  }
  fw::log::LogInfo("[DataCenterManager::ClearAllReqInfo] ClearAllReqInfo end");
}

// Requests share a registration only if market, block code and both selectors agree. Market 1,
// code BK01 and selectors 2 and 3 give 01BK0123, with the market padded to two digits.
std::string DataCenterManager::Block2StockKey(const structs::RegBlock2Stock_req& req,
                                              const std::string& blockCode) {
  return datacenter::requst::FormatReqKey("%02d%s%d%d", req.market, blockCode.c_str(),
                                          req.eStockHqData, req.eStockDataEnv);
}

// Counts the request ids behind each block key so that the server sees one registration per key.
// Example: id 5 registers a block and the code goes to |regPart|; id 7 registers it too and the
// code goes to |getPart|. Cancelling 5 sends nothing, as 7 remains; cancelling 7 puts the code in
// |regPart| with the cancel flag. Both output pointers must be valid, distinct and not point at
// |req|, since they are overwritten before its codes are read.
bool DataCenterManager::ManagerReq_block2Stock(int32_t reqId,
                                               const structs::RegBlock2Stock_req& req,
                                               structs::RegBlock2Stock_req* getPart,
                                               structs::RegBlock2Stock_req* regPart) {
  constexpr char kName[] = "[datacenter::DataCenterManager::ManagerReq_block2Stock]";
  const int hq_data = req.eStockHqData;
  const int env = req.eStockDataEnv;
  *getPart = EmptyPart(req, structs::E_HQ_PUSH_GET);
  *regPart = EmptyPart(req, req.ePushFlag);
  std::lock_guard<std::mutex> lock(block_lock_);
  switch (req.ePushFlag) {
    case structs::E_HQ_PUSH_GET:
      *getPart = req;
      // A one-time request is remembered by id but leaves the registration counts alone.
      block_reqs_[reqId] = req;
      for (const std::string& code : req.vBlockCode) {
        fw::log::LogInfo(
            "%s,RegBlock2Stock->GET,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
            "E_STOCK_DATA_ENV:%d",
            kName, reqId, code.c_str(), hq_data, env);
      }
      return true;
    case structs::E_HQ_PUSH_REG:
      block_reqs_[reqId] = req;
      for (const std::string& code : req.vBlockCode) {
        const std::string key = Block2StockKey(req, code);
        auto it = block_reg_count_.find(key);
        if (it == block_reg_count_.end()) {
          // First id for this key: a server registration is needed. The id is also noted as the
          // first one, because its stored request has to last as long as the registration.
          block_reg_count_[key] = {reqId};
          block_first_req_[key] = reqId;
          regPart->vBlockCode.push_back(code);
          fw::log::LogInfo(
              "%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
              "E_STOCK_DATA_ENV:%d,COUNT:1,--Reg",
              kName, reqId, code.c_str(), hq_data, env);
          continue;
        }
        // The server already pushes this block, so the newcomer only needs the present data once.
        // The set ignores a repeated id, so registering twice does not raise the count.
        it->second.insert(reqId);
        getPart->vBlockCode.push_back(code);
        fw::log::LogInfo(
            "%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
            "E_STOCK_DATA_ENV:%d,COUNT:%d,--Reg",
            kName, reqId, code.c_str(), hq_data, env, static_cast<int>(it->second.size()));
      }
      return true;
    case structs::E_HQ_PUSH_CANCEL:
      for (const std::string& code : req.vBlockCode) {
        const std::string key = Block2StockKey(req, code);
        auto it = block_reg_count_.find(key);
        // Nothing is registered under the key, so no cancellation goes out for this code. The
        // other codes are still handled and the result stays true.
        if (it == block_reg_count_.end()) {
          fw::log::LogWarning(
              "%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
              "E_STOCK_DATA_ENV:%d,--cancel fail,no reqinfo",
              kName, reqId, code.c_str(), hq_data, env);
          continue;
        }
        it->second.erase(reqId);
        if (!it->second.empty()) {
          // Other ids still use the block. The request of the first id is kept even when that id
          // cancels, since it stands for the live server registration; the request of a later id
          // can go.
          auto first = block_first_req_.find(key);
          if (first == block_first_req_.end() || first->second != reqId)
            block_reqs_.erase(reqId);
          fw::log::LogInfo(
              "%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
              "E_STOCK_DATA_ENV:%d,COUNT:%d,--UnReg",
              kName, reqId, code.c_str(), hq_data, env, static_cast<int>(it->second.size()));
          continue;
        }
        // Last id gone: the entry is erased, so a key in this map has at least one id, and the
        // code goes out for cancellation.
        block_reg_count_.erase(it);
        regPart->vBlockCode.push_back(code);
        auto first = block_first_req_.find(key);
        if (first != block_first_req_.end()) {
          // The first id may have cancelled long ago with its request kept back; it is released
          // here together with the registration. In the example of 5 and 7, this drops 5 and the
          // erase below drops 7.
          block_reqs_.erase(first->second);
          block_first_req_.erase(first);
        }
        block_reqs_.erase(reqId);
        fw::log::LogInfo(
            "%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
            "E_STOCK_DATA_ENV:%d,COUNT:0,--UnReg",
            kName, reqId, code.c_str(), hq_data, env);
      }
      return true;
    default:
      // An unknown flag changes no map, and both parts go back without block codes.
      for (const std::string& code : req.vBlockCode) {
        fw::log::LogWarning(
            "%s push_flag error,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
            "E_STOCK_DATA_ENV:%d,E_HQ_PUSH_REG:%d",
            kName, reqId, code.c_str(), hq_data, env, static_cast<int>(req.ePushFlag));
      }
      return false;
  }
}

void DataCenterManager::UnInit() {
  // Threads first, so no frame is decoded while the connection goes away.
  AsyncTaskManager::GetInstance()->UnInit();
  net::HqProtocal::GetInstance()->UnInit();
}

// A missing market store reads as "no record", the same answer as for a failed lookup.
bool DataCenterManager::GetCurrStockData(int16_t market,
                                         const std::string& code,
                                         StockHqRecord* record) const {
  IMarketStore* store = MarketStore();
  return store != nullptr && store->GetCurrStockData(market, code, record);
}

void DataCenterManager::GetAllMarketCodes(
    std::map<int16_t, std::vector<KeySearchStockInfo>>* codes) const {
  IMarketStore* store = MarketStore();
  if (store == nullptr || codes == nullptr)
    return;
  try {
    for (int16_t market : store->MarketIds()) {
      std::vector<KeySearchStockInfo> list;
      // The map entry is replaced only after a successful read, so a market that fails keeps what
      // the caller's map already held. The map is not cleared first, and an exception keeps the
      // markets done so far.
      if (store->GetMarketCodes(market, &list))
        (*codes)[market] = std::move(list);
    }
  } catch (const std::exception& e) {
    fw::log::LogError("[DataCenterManager::GetAllMarketCodes] except:%s", e.what());
  }
}

bool DataCenterManager::GetMarketRecords(const std::vector<int16_t>& markets,
                                         std::vector<StockDateItem>* out,
                                         const std::vector<int32_t>& types) const {
  IMarketStore* store = MarketStore();
  // Bad arguments are refused before anything is appended. If the store throws later, the result
  // is false, yet |out| may already hold securities of earlier markets.
  if (markets.empty() || types.empty() || out == nullptr || store == nullptr)
    return false;
  try {
    for (int16_t market : markets) {
      if (store->IsMarketLoaded(market))
        store->GetMarketRecords(market, types, out);
    }
  } catch (const std::exception& e) {
    fw::log::LogError("[DataCenterManager::GetMarketRecords] except:%s", e.what());
    return false;
  }
  return true;
}

bool DataCenterManager::GetCWData(int16_t market, const std::string& code, CWRecord* record) const {
  IMarketStore* store = MarketStore();
  return store != nullptr && record != nullptr && store->GetCWData(market, code, record);
}

bool DataCenterManager::GetHistoryShareChgData(int16_t market,
                                               const std::string& code,
                                               ShareChgEntry* entry) const {
  IMarketStore* store = MarketStore();
  return store != nullptr && entry != nullptr && store->GetHistoryShareChgData(market, code, entry);
}

bool DataCenterManager::GetBlockStocks(const std::string& blockCode,
                                       std::vector<MarketCode>* stocks) const {
  IMarketStore* store = MarketStore();
  if (store == nullptr || stocks == nullptr || blockCode.empty())
    return false;
  // Collected in a local list, so |*stocks| stays untouched when the lookup fails.
  std::vector<MarketCode> found;
  if (!store->GetBlockStocks(blockCode, &found))
    return false;
  *stocks = std::move(found);
  return true;
}

bool DataCenterManager::GetMarketStocks(const std::vector<int16_t>& markets,
                                        int32_t kind,
                                        std::vector<StockDateItem>* out,
                                        int32_t date) const {
  IMarketStore* store = MarketStore();
  if (markets.empty() || out == nullptr || store == nullptr)
    return false;
  // A market without history on |date| adds nothing.
  return CollectFromLoadedMarkets(store, markets, "GetMarketStocks", [&](int16_t market) {
    store->GetMarketStocks(market, kind, date, out);
  });
}

bool DataCenterManager::GetMarketStocksEx(const std::vector<int16_t>& markets,
                                          const std::string& code,
                                          int32_t kind,
                                          std::vector<StockDateItem>* out) const {
  IMarketStore* store = MarketStore();
  if (markets.empty() || out == nullptr || store == nullptr)
    return false;
  // A market that does not list |code| adds nothing.
  return CollectFromLoadedMarkets(store, markets, "GetMarketStocksEx", [&](int16_t market) {
    store->GetMarketStocksEx(market, code, kind, out);
  });
}

// Returns a copy made under the lock, so a later ConnectHqServer can't change it in the caller's
// hands.
HqServerParam DataCenterManager::hq_server_param() const {
  std::lock_guard<std::mutex> lock(state_lock_);
  return hq_param_;
}

std::wstring DataCenterManager::home_dir() const {
  std::lock_guard<std::mutex> lock(state_lock_);
  return home_dir_;
}

std::wstring DataCenterManager::cache_dir() const {
  std::lock_guard<std::mutex> lock(state_lock_);
  return cache_dir_;
}

bool DataCenterManager::compress() const {
  std::lock_guard<std::mutex> lock(state_lock_);
  return compress_;
}

// True for one-time requests too, not just registrations, as both are stored by id.
bool DataCenterManager::HasBlockReq(int32_t reqId) const {
  std::lock_guard<std::mutex> lock(block_lock_);
  return block_reqs_.count(reqId) != 0;
}

// |key| has to be built by Block2StockKey. The result is the number of distinct request ids, and 0
// once the last one has cancelled.
size_t DataCenterManager::BlockRegCount(const std::string& key) const {
  std::lock_guard<std::mutex> lock(block_lock_);
  auto it = block_reg_count_.find(key);
  return it == block_reg_count_.end() ? 0 : it->second.size();
}

}  // namespace data_center

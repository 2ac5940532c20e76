#ifndef DATACENTER_DATA_CENTER_MANAGER_H_
#define DATACENTER_DATA_CENTER_MANAGER_H_

// data_center::DataCenterManager: the data center's front object. This part
// holds the answer callback table: answers leave the data center through
// callbacks registered under the answer's name (the names of
// datacenter/answer_kinds.h plus "netStatus" and "serverInfo"). The
// data-center adapter registers one callback per name before the first
// connect; every producer looks its name up and calls the callback with the
// signature of that name:
//   "netStatus"   void(const structs::NetStatus*)
//   "serverInfo"  void(const structs::GetTestNetRes_ans*)
//   any other     void(const K_ans*, const K_req*, const structs::ResultMsg*)
// The table keeps them in one untyped form (AnswerCallback); the typed
// helpers below convert on both sides.
//
// The facade part (data_center_facade.cc) starts the data center (threads
// and local market store), connects to a quote server, empties the request
// stores, keeps the bookkeeping of block-to-stock registrations and answers
// a few lookups in the market store.
//
// Threads: callbacks are registered on the UI thread before the first
// connect; registration and lookup are guarded by a reader-writer lock, so a
// late registration is still safe. Lookups run on data_worker_thread and the
// network runtime's worker thread. Init, ConnectHqServer and
// SetReconnectAddrList run on the UI and logic threads: the stored folders
// and connection parameter are guarded by |state_lock_|, and ConnectHqServer
// calls are serialised by |connect_lock_| (never held while a callback of
// this object runs). The block-to-stock maps are guarded by |block_lock_|.
// Ownership: one instance, created on first use, lives to process exit.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/answer_kinds.h"
#include "datacenter/hq_connection.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace data_center {

// The untyped form of every answer callback.
using AnswerCallback = void (*)();

using NetStatusCallback = void (*)(const structs::NetStatus*);
using ServerInfoCallback = void (*)(const structs::GetTestNetRes_ans*);
template <class Ans, class Req>
using ResultCallback = void (*)(const Ans*, const Req*, const structs::ResultMsg*);

// The start-up parameter of the data center.
struct DataCenterInitParam {
  std::wstring homeDir;
  std::wstring cacheDir;
  bool compress = false;  // kept; not used by the data center
};

// The quote server to connect to and the proxy in front of it.
struct HqServerParam {
  std::string addr;  // host:port
  std::string serverName;
  net::HqProxySettings proxy;
};

class DataCenterManager {
 public:
  static DataCenterManager* GetInstance();

  DataCenterManager(const DataCenterManager&) = delete;
  DataCenterManager& operator=(const DataCenterManager&) = delete;

  // False when |name| is empty or |fn| null. A name already registered keeps
  // its first callback (the new one is ignored; still true).
  bool AddCallback(const std::string& name, AnswerCallback fn);
  template <class Fn>
  bool AddTypedCallback(const std::string& name, Fn fn) {
    return AddCallback(name, reinterpret_cast<AnswerCallback>(fn));
  }

  // The callback of |name|, or null.
  AnswerCallback FindCallback(std::string_view name) const;
  // The callback of |name| in the signature of |Fn|, or null.
  template <class Fn>
  Fn FindTypedCallback(std::string_view name) const {
    return reinterpret_cast<Fn>(FindCallback(name));
  }
  // The callback of an answer kind.
  template <class Fn>
  Fn FindTypedCallback(AnswerKind kind) const {
    return reinterpret_cast<Fn>(FindCallback(AnswerKindName(kind)));
  }

  // --- Facade (data_center_facade.cc).

  // Starts the data center's threads and the market store. False when the
  // threads cannot start, a folder is empty or the store fails to load.
  bool Init(const DataCenterInitParam& param);
  // Reloads the market store after the data files changed.
  bool Init();
  // Connects to |param|'s server. Nothing is done (true) while connected to
  // the same address and server name through the same proxy; otherwise the
  // old connection is stopped and the new one started.
  bool ConnectHqServer(const HqServerParam& param);
  // Replaces the reconnection candidates; false when both lists are empty.
  bool SetReconnectAddrList(const std::vector<net::HqServerAddr>& primary,
                            const std::vector<net::HqServerAddr>& secondary);
  // Empties the request stores and the block-to-stock maps.
  void ClearAllReqInfo();
  // Books a block-to-stock request: |*getPart| receives the block codes that
  // need a one-time request, |*regPart| those that need a registration or a
  // cancellation message. False for an invalid push flag.
  bool ManagerReq_block2Stock(int32_t reqId,
                              const structs::RegBlock2Stock_req& req,
                              structs::RegBlock2Stock_req* getPart,
                              structs::RegBlock2Stock_req* regPart);
  // Shutdown: stops the data center's threads, then the quote connection.
  void UnInit();
  // The market store's current record of the security.
  bool GetCurrStockData(int16_t market, const std::string& code, StockHqRecord* record) const;
  // Lookups in the market store, synchronous on the caller's thread.
  // The code list of every loaded market, market by market, into |*codes|
  // (one entry per market, replacing what the map held for it).
  void GetAllMarketCodes(std::map<int16_t, std::vector<KeySearchStockInfo>>* codes) const;
  // False when |markets| or |types| is empty; else appends the securities of
  // the listed types of every listed market that is loaded; true.
  bool GetMarketRecords(const std::vector<int16_t>& markets,
                        std::vector<StockDateItem>* out,
                        const std::vector<int32_t>& types) const;
  // The security's cached finance record.
  bool GetCWData(int16_t market, const std::string& code, CWRecord* record) const;
  // The security's share-capital change history.
  bool GetHistoryShareChgData(int16_t market, const std::string& code, ShareChgEntry* entry) const;
  // False when the block data have no block |blockCode|; else |*stocks|
  // becomes a copy of its constituents.
  bool GetBlockStocks(const std::string& blockCode, std::vector<MarketCode>* stocks) const;
  // False when |markets| is empty; else appends, for every listed market
  // that is loaded, the securities whose money-flow history value of |kind|
  // (8192, 12288, 20480) is set on |date|; true.
  bool GetMarketStocks(const std::vector<int16_t>& markets,
                       int32_t kind,
                       std::vector<StockDateItem>* out,
                       int32_t date) const;
  // As GetMarketStocks, selecting the dates on which |code| has a value of
  // |kind|.
  bool GetMarketStocksEx(const std::vector<int16_t>& markets,
                         const std::string& code,
                         int32_t kind,
                         std::vector<StockDateItem>* out) const;

  // The stored connection parameter.
  HqServerParam hq_server_param() const;
  std::wstring home_dir() const;
  std::wstring cache_dir() const;
  bool compress() const;
  // Inspection of the block-to-stock maps.
  bool HasBlockReq(int32_t reqId) const;
  size_t BlockRegCount(const std::string& key) const;
  // The key of one block code of |req|.
  static std::string Block2StockKey(const structs::RegBlock2Stock_req& req,
                                    const std::string& blockCode);

 private:
  DataCenterManager() = default;

  mutable std::shared_mutex callbacks_lock_;
  std::map<std::string, AnswerCallback, std::less<>> callbacks_;

  std::mutex connect_lock_;  // Serialises ConnectHqServer.
  mutable std::mutex state_lock_;
  std::wstring home_dir_;   // Guarded by state_lock_.
  std::wstring cache_dir_;  // Guarded by state_lock_.
  bool compress_ = false;   // Guarded by state_lock_.
  HqServerParam hq_param_;  // Guarded by state_lock_.

  mutable std::mutex block_lock_;
  std::map<int32_t, structs::RegBlock2Stock_req> block_reqs_;  // Guarded by block_lock_.
  std::map<std::string, std::set<int32_t>> block_reg_count_;   // Guarded by block_lock_.
  std::map<std::string, int32_t> block_first_req_;             // Guarded by block_lock_.
};

// The same as DataCenterManager::GetInstance()->AddCallback(name, fn).
bool RegisterCallback(const std::string& name, AnswerCallback fn);

}  // namespace data_center

#endif  // DATACENTER_DATA_CENTER_MANAGER_H_

#ifndef DATACENTER_HQ_CONNECTION_H_
#define DATACENTER_HQ_CONNECTION_H_

// data_center::net::HqConnection: the data center's one framed connection to
// a quote server. It owns the runtime connection id, the buffers every
// outgoing message is built in (the builders are in hq_request_messages.cc),
// the subscription counts, the candidate server lists for reconnection and
// the three runtime callbacks (status, receive, heartbeat). Received frames
// are copied and posted to data_worker_thread, where they are dispatched by
// frame type through the frame handler registry.
//
// Threads:
// - the runtime callbacks run on the network runtime's worker thread (the
//   status callback also on a thread that closes the connection);
// - HandleRecvDataWrapper runs on data_worker_thread;
// - Start, Stop and SetReconnectAddrList are called by the server
//   connectivity code and at shutdown;
// - the builders are called from the UI thread, data_worker_thread and the
//   runtime's worker thread; each message is built and sent under the send
//   lock, which also guards the count tables.
// The connection id and the connected flag are atomic; the current address,
// server name and the three address lists are guarded by |addr_lock_|, never
// held across a runtime call.
//
// Ownership: one process-wide instance, reference-counted; every receive task
// holds a reference while it exists. The process-wide reference is kept to
// process exit (the runtime may still call back while static objects die).

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "base/task.h"
#include "datacenter/queue_budget.h"
#include "datacenter/structs.h"
#include "qnet/i_connection_manager.h"

namespace data_center::net {

// One candidate quote server. Equal when host, port and server name are.
struct HqServerAddr {
  std::string host;
  int32_t port = 0;
  std::string serverName;
  int32_t weight = 0;

  bool operator==(const HqServerAddr& o) const {
    return host == o.host && port == o.port && serverName == o.serverName;
  }
};

// The proxy in front of the quote server.
struct HqProxySettings {
  qnet::enum_ProxyType type = qnet::PROXY_TYPE_NONE;
  std::string host;
  int32_t port = 0;
  std::string user;
  std::string password;
};

// The 16-byte head of every message, least significant byte first.
struct HqMsgHead {
  int32_t reqId = 0;
  int32_t kind = 0;
  int32_t time = 0;  // hhmmss, local time
  int32_t subCode = 0;
};

// Frame types of the client's messages.
inline constexpr int32_t kFrameHeartbeat = 10000;
inline constexpr int32_t kFrameLogin = 10001;
// Sub-code of the login message that carries the level-2 verification.
inline constexpr int32_t kLevel2LoginSubCode = 2;
inline constexpr int32_t kFrameSubscribe = 10010;
inline constexpr int32_t kFrameQuery = 10020;
// Sub-code of the query (and its reply) of a page of level-2 trades.
inline constexpr int32_t kTransQuerySubCode = 62;

// Quote types (push frame types and subscription numbers).
enum QuoteType : int32_t {
  QUOTE_TYPE_SNAPSHOT = 100,
  QUOTE_TYPE_SNAPSHOT_AUX = 101,
  QUOTE_TYPE_SNAPSHOT_CALC = 102,
  QUOTE_TYPE_QUOTE_INFO = 110,
  QUOTE_TYPE_KLINE_MIN = 120,
  QUOTE_TYPE_AUTO_MIN_KLINE = 121,
  QUOTE_TYPE_MIN_DATA = 122,
  QUOTE_TYPE_KLINE_AUCTION_PRICE = 123,
  QUOTE_TYPE_KLINE_AU_PR_PRV_CHG = 124,
  QUOTE_TYPE_LEADER_INDEX_MIN = 125,
  QUOTE_TYPE_TRADE_RECORD = 130,
  QUOTE_TYPE_TRADE_STAT_BY_PX = 131,
  QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER = 132,
  QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER_MIN = 133,
  QUOTE_TYPE_TRADE_STAT_EX_BY_VOL_TURNVOER = 134,
  QUOTE_TYPE_TRADE_RECORD_EX = 136,
  QUOTE_TYPE_TRADE_STATUS = 140,
  QUOTE_TYPE_MARKET_TIME = 141,
  QUOTE_TYPE_ORDER_RECORD = 160,
  QUOTE_TYPE_ENTRUST_CHANGE_DETAIL = 165,
  QUOTE_TYPE_ORDER_QUEUE = 166,
  QUOTE_TYPE_UDE_INFO = 170,
  QUOTE_TYPE_UDE_INFO_MIN = 171,
  QUOTE_TYPE_LIMIT_INFO = 175,
};

// Block types of whole-market subscriptions.
enum BlockType : int32_t {
  EBT_SH_A = 0,
  EBT_SH_B = 1,
  EBT_SZ_A = 2,
  EBT_SZ_B = 3,
  EBT_A = 6,
  EBT_B = 7,
  EBT_BLK_ALL = 30,
  EBT_ZS = 10422,
  EBT_SH_ZS = 10423,
  EBT_SZ_ZS = 10424,
  // The contracts of the Shanghai gold exchange (market 49) and the
  // international gold and silver contracts (market 9).
  EBT_GOLD = 24,
  EBT_WORLD_GOLD = 25,
};

// The names used in log lines; "" for other values.
const char* QuoteTypeName(int32_t type);
const char* BlockTypeName(int32_t type);

// The process-wide request counter: each call returns a new id (the counter
// starts at 0, so the first id is 1). Any thread.
int32_t NextRequestId();
// The last id handed out.
int32_t CurrentRequestId();

// Reads the quote-server account from the installation's configuration
// (config/hq_account.ini, section "HqAccount", keys "UserName" and
// "Password"). False when the file or either value is missing. The values are
// never logged.
bool LoadHqAccount(std::string* user, std::string* password);

// How the byte budget of the frames queued from the socket to data_worker_thread logs a flood.
inline constexpr QueueBudget::Labels kFrameQueueLabels{
    "HqConnection::RecvDataCallback|frame queue", "bytes", "the socket",
    "the socket is not read until the worker catches up"};

// A received frame counted in the queue budget until it is destroyed (defined
// in hq_connection.cc).
class QueuedFrame;

class HqConnection {
 public:
  static constexpr size_t kRequestBufferSize = 1 << 20;
  static constexpr size_t kHeartbeatBufferSize = 128;
  static constexpr size_t kSendBufferSize = 1 << 20;
  static constexpr size_t kHeadLen = 16;
  // Bytes of frame header and check word around a payload.
  static constexpr size_t kFrameOverhead = 16;

  // The process-wide instance (created on first use).
  static HqConnection* GetInstance();

  HqConnection(const HqConnection&) = delete;
  HqConnection& operator=(const HqConnection&) = delete;

  void AddRef();
  void Release();

  // Opens a runtime connection and starts connecting to |addr| (host:port).
  // True while connected to |addr| already.
  bool Start(const std::string& addr, const std::string& server_name, const HqProxySettings& proxy);
  // Closes the runtime connection; true when there is none.
  bool Stop();
  // Replaces both candidate lists.
  void SetReconnectAddrList(const std::vector<HqServerAddr>& primary,
                            const std::vector<HqServerAddr>& secondary);

  // Runtime callbacks.
  static void ConnStatusChangedCallback(long conn_id, qnet::enum_ConnStatus status);
  static void RecvDataCallback(long conn_id, const char* data, uint32_t length);
  static void SendHeartbeat(long conn_id);
  static void SendDataCallback(long conn_id, long send_id, bool success);

  // data_worker_thread: dispatches one received frame (header included).
  void HandleRecvDataWrapper(long conn_id, const std::string& frame);
  // data_worker_thread: the task of a frame queued from the socket.
  void HandleQueuedFrame(long conn_id, const QueuedFrame& frame);

  // Internal steps of reconnection (public for the status callback's tests).
  bool ConnectNextAddr(long conn_id);
  void GetNextAddr(std::string* addr, std::string* server_name);
  void DealAfterConnected(long conn_id);
  void AddConnectedAddr(const std::string& addr, const std::string& server_name);

  bool connected() const { return connected_.load(std::memory_order_acquire); }
  long conn_id() const { return conn_id_.load(std::memory_order_acquire); }
  std::string current_addr() const;
  std::string current_server_name() const;
  std::vector<HqServerAddr> tried_addrs() const;

  // --- Messages (hq_request_messages.cc). Builders that report a result
  // return true when the runtime accepted the frame.
  // Without an account (none in the request, none in the configuration)
  // nothing at all is sent on the connection until a login goes out: the
  // server would answer no query of an unauthenticated session.
  bool SendUserLogin(const structs::GetUserLogin_req& req);
  bool no_account() const { return no_account_.load(std::memory_order_acquire); }
  // How many logins this connection object has sent. Each one starts the
  // server, and the subscription counts, without subscriptions: a
  // subscription counted under one value is gone once the value moved on.
  uint64_t login_generation() const { return login_generation_.load(std::memory_order_acquire); }
  // The level-2 verification on the logged-in connection: a login message
  // (frame type 10001, sub-code kLevel2LoginSubCode, |req_id| in the head)
  // whose text is "Version=1.20\nLevel2=<first>,<second>\nLoginTime=<time>
  // \nToken=<Base64>\nData=<Base64>". The server answers it as a login
  // (status 200 accepted), with |req_id|. Subscriptions are kept; the
  // buffers keep neither token nor data once the frame has gone. False
  // when the runtime refused the frame or the text does not fit.
  bool SendLevel2Verification(int32_t req_id,
                              int16_t first,
                              int16_t second,
                              const std::string& login_time,
                              const std::string& token_bytes,
                              const std::string& data_bytes);
  bool SendStockHqSubscribe(const structs::RegStockHq_req& req, int32_t req_id);
  void AddHqRef(const structs::RegStockHq_req& req, int32_t type);
  void ReleaseHqRef(const structs::RegStockHq_req& req, int32_t type);
  void SubscribeFullMarketData(int32_t block_type);
  void UnSubscribeFullMarketData(int32_t block_type);
  bool SendType2StockSimple(const structs::RegType2StockSimple_req& req);
  bool SendMinDataRequest(const structs::GetMinData_req& req, int32_t req_id);
  bool SendFileInfoQuery(const std::string& file_name, int32_t req_id);
  bool SendFileRangeQuery(const std::string& file_name,
                          int32_t first,
                          int32_t count,
                          int32_t req_id);
  bool SendKLineQuery(const structs::RegKLine_req& req, int32_t req_id);
  bool SendHisMinBatchQuery(const structs::GetHisMinBatchData_req& req, int32_t req_id);
  bool SendMFlowByDayQuery(const structs::GetStockMFlowByDay_req& req, int32_t req_id);
  bool SendMFlowByDayExQuery(const structs::GetStockMFlowByDay_req& req, int32_t req_id);
  bool SendZhRankQuery(const structs::GetZhRank_req& req, int32_t req_id);
  // Tick data items |first| to |last|; |req_id| is sent in the head.
  bool SendTickQuery(int16_t market,
                     const std::string& code,
                     int32_t first,
                     int32_t last,
                     int32_t req_id);
  bool SendNXMQuery(int16_t market, const std::string& code);
  bool SendCMFBQuery(const structs::GetChip_req& req);
  // Level 2: the trade-by-trade pushes of a security on or off ("<id>=+160"
  // / "<id>=-160"), a page of its trades (sub-code 62, "<id>=<position>,
  // <count>,<start>": position -1 the newest |count|, else the |count|
  // before index |start|), and the order-queue pushes on or off
  // ("<id>=+166" / "<id>=-166"); |req_id| goes in the head.
  bool SendTransSubscription(int16_t market, const std::string& code, bool on, int32_t req_id);
  bool SendTransQuery(const structs::RegTransData_req& req, int32_t req_id);
  bool SendOrderQueueSubscription(int16_t market, const std::string& code, bool on, int32_t req_id);
  // The heartbeat message with request id |req_id|.
  bool SendHeartbeatMessage(int32_t req_id);

  // Subscription counts (0 for entries never counted).
  int32_t HqRefCount(int32_t security_id, int32_t type) const;
  int32_t FullMarketRefCount(int32_t block_type) const;

  // --- Seams for tests and measurements.
  // The connection manager to use instead of the runtime factory's (null:
  // the factory's again).
  void SetConnectionManagerForTesting(qnet::IConnectionManager* manager);
  // The local wall clock for the head's time and "today" (null: the system's).
  void SetLocalTimeForTesting(std::function<std::tm()> now);
  // Seeds the address choice.
  void SeedAddressChoiceForTesting(uint32_t seed);

 private:
  HqConnection();
  ~HqConnection();

  qnet::IConnectionManager* Manager() const;
  std::tm LocalNow() const;
  int32_t Today() const;

  // Send procedure. REQUIRES: |send_lock_| held. Frames the head at |head|
  // with the |text_len| text behind it.
  bool DirectSendLocked(int32_t frame_type, unsigned char* head, size_t text_len);
  // Writes |head| into the request buffer and |text| behind it, then sends.
  // False without sending when the text does not fit. REQUIRES: send lock.
  bool SendTextLocked(int32_t frame_type, const HqMsgHead& head, const char* text, size_t len);
  bool SendFormattedLocked(int32_t frame_type, const HqMsgHead& head, const char* fmt, ...)
      __attribute__((format(printf, 4, 5)));
  bool SendDailyQuery(const structs::GetStockMFlowByDay_req& req,
                      int32_t req_id,
                      int32_t sub_code,
                      const char* name);
  void AddHqRefLocked(const structs::RegStockHq_req& req, int32_t type);
  void ReleaseHqRefLocked(const structs::RegStockHq_req& req, int32_t type);
  void SubscribeFullMarketDataLocked(int32_t block_type);
  void UnSubscribeFullMarketDataLocked(int32_t block_type);

  std::atomic<int32_t> refs_{1};

  // Request builder block.
  std::unique_ptr<unsigned char[]> request_buffer_;
  std::unique_ptr<unsigned char[]> heartbeat_buffer_;
  std::unique_ptr<unsigned char[]> send_buffer_;
  mutable std::mutex send_lock_;
  std::map<int32_t, std::map<int32_t, int32_t>> hq_refs_;  // Guarded by send_lock_.
  std::map<int32_t, int32_t> full_market_refs_;            // Guarded by send_lock_.

  std::atomic<long> conn_id_{-1};
  std::atomic<bool> connected_{false};
  // Set when a login could not be sent for want of an account; every send is
  // refused while it is set.
  std::atomic<bool> no_account_{false};
  std::atomic<uint64_t> login_generation_{0};  // Moved under send_lock_.

  mutable std::mutex addr_lock_;
  std::string curr_addr_;                           // Guarded by addr_lock_.
  std::string curr_server_name_;                    // Guarded by addr_lock_.
  std::vector<HqServerAddr> primary_addrs_;         // Guarded by addr_lock_.
  std::vector<HqServerAddr> secondary_addrs_;       // Guarded by addr_lock_.
  std::vector<HqServerAddr> have_connected_addrs_;  // Guarded by addr_lock_.
  std::mt19937 addr_random_;                        // Guarded by addr_lock_.

  std::atomic<qnet::IConnectionManager*> test_manager_{nullptr};
  std::function<std::tm()> local_now_;  // Set before use by tests only.

  // Declared last: dies first and revokes queued receive tasks.
  async_task::ScopedRunnableMethodFactory<HqConnection> method_factory_;
};

}  // namespace data_center::net

#endif  // DATACENTER_HQ_CONNECTION_H_

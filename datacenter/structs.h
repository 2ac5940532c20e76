#ifndef DATACENTER_STRUCTS_H_
#define DATACENTER_STRUCTS_H_

// The records every data-center answer travels in. An answer of kind K is the
// triple (K_ans, K_req, ResultMsg): the answer record its decoder filled, a
// copy of the request that caused it and how the answer came about. The
// connection status (NetStatus) and the speed-test result (GetTestNetRes_ans)
// travel alone.
//
// Request records list the members the data center reads, in their order.
// The answer records of the code tables, market status, trade-by-trade data,
// order queues, trading periods and overlay minutes carry the members their
// receivers read; the records of kinds that nothing decodes or reads yet are
// declared empty so the signal hub and the callbacks can name them.
//
// Plain values: no thread rules of their own; every answer is copied before it
// crosses a thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

namespace data_center::structs {

// ePushFlag values of the request records.
enum : int32_t {
  E_HQ_PUSH_GET = 0,     // one-time query
  E_HQ_PUSH_REG = 1,     // registration for pushed updates
  E_HQ_PUSH_CANCEL = 2,  // cancellation of a registration
};

// How an answer came about.
struct ResultMsg {
  int32_t code = 0;     // 0 for a normal answer
  std::string text;     // empty for a normal answer
  int32_t reqId = -1;   // the answered request; -1 for pushed data
  int16_t ansType = 0;  // 100 for pushed updates
  bool flag = false;
  uint8_t flagB = 0;  // 1 on the last page of a paged history
};

// NetStatus::state values.
enum : int32_t {
  NET_STATE_CONNECTED = 0,
  NET_STATE_DISCONNECTED = 1,
  NET_STATE_CONNECTING = 2,
};

// The quote connection's status.
struct NetStatus {
  int32_t state = NET_STATE_DISCONNECTED;
  std::string addr;        // host:port of the current quote server
  std::string serverName;  // current server name
};

// One speed-tested server.
struct GetTestNetRes_ans {
  std::string ip;
  int32_t port = 0;
  int64_t tickTime = 0;  // ms from request to answer; 0 when the test failed
  int32_t rspValue0 = 0;
  int32_t rspValue1 = 0;
  std::string text;
  int32_t state = 2;  // 0 tested, 1 failed, 2 waiting
};

// An element of request lists.
struct StkInfo {
  int16_t market = 0;
  std::string code;  // six digits (GBK where not plain digits)
};

// ---------------------------------------------------------------------------
// Requests the data center reads.

struct RegStockHq_req {
  std::vector<StkInfo> stocks;
  int32_t level = 0;
  int32_t kind = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

struct RegType2StockSimple_req {
  int32_t market = 0;
  int32_t blockType = 0;
  int32_t reserved[6] = {};  // carried along unread
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

struct RegBlock2Stock_req {
  int16_t market = 0;
  std::vector<std::string> vBlockCode;
  int32_t param0 = 0;
  int32_t param1 = 0;
  int32_t eStockHqData = 0;   // E_STOCK_HQ_DATA
  int32_t eStockDataEnv = 0;  // E_STOCK_DATA_ENV
  int32_t param4 = 0;
  int32_t param5 = 0;
  int32_t param6 = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

struct RegKLine_req {
  int16_t market = 0;
  std::string code;
  int32_t eLineType = 0;
  int64_t lDate = 0;
  int32_t iWantNum = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
  int32_t extra = 0;
};

struct RegTransData_req {
  int16_t market = 0;
  std::string code;
  int32_t startIndex = 0;
  int32_t wantNum = 0;
  int32_t option = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
  int32_t date = 0;
};

struct RegOrderQueue_req {
  int16_t market = 0;
  std::string code;
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

struct GetTickData_req {
  int16_t market = 0;
  std::string code;
  int16_t source = 0;  // -1 in answers to pushed ticks, 0 for a tick query
  // A part of the day: the |count| ticks before the newest |start|; count 0
  // asks for the whole day.
  int16_t start = 0;
  int16_t count = 0;
};

struct GetMinData_req {
  int16_t market = 0;
  std::string code;
  int32_t param0 = 0;
  int32_t param1 = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

struct GetHisMinBatchData_req {
  int16_t market = 0;
  std::string code;
  int32_t date = 0;
  int32_t count = 0;
};

// Also the request of the extended daily money flow.
struct GetStockMFlowByDay_req {
  int16_t market = 0;
  std::string code;
  int32_t date = 0;
  int32_t count = 0;
};

struct GetZhRank_req {
  int32_t market = 0;
  int32_t rankType = 0;
  int32_t count = 0;
  int32_t sortType = 0;
  int32_t ePushFlag = E_HQ_PUSH_GET;
};

// The login record; an empty user name means the configured account.
struct GetUserLogin_req {
  std::string userName;
  std::string password;
};

struct GetChip_req {
  int16_t market = 0;
  std::string code;
};

struct GetMarketNMX_req {
  int16_t market = 0;
  std::string code;
};

// A file of the quote server: the name, the first byte and the piece length
// asked for, and a check text; the data center's own answers carry it empty.
struct GetFile_req {
  std::string sFileName;  // GBK
  int32_t iPos = 0;
  std::string sCheckSum;
  int32_t iLen = 0;
  uint8_t flag = 0;  // left 0 by the requester
};

struct RegCodes_req {
  int16_t market = 0;
};

struct RegMarketStatus_req {
  int16_t market = 0;
};

// ---------------------------------------------------------------------------
// Answers with members of this module.

// Quote snapshots of the "stockHq" answer.
struct RegStockHq_ans {
  std::vector<StockHqRecord> stocks;
};

// A market's code table: |fullFlag| 1 means |codes| is the whole table,
// which replaces the stored one; otherwise only the check code counts.
struct RegCodes_ans {
  int16_t market = 0;
  int16_t fullFlag = 0;
  std::string checkCode;
  std::vector<KeySearchStockInfo> codes;
};

// One trading status of a market, by status type.
struct MarketTypeStatus {
  int32_t type = 0;
  int32_t status = 0;
};

// The market is the request's.
struct RegMarketStatus_ans {
  std::vector<MarketTypeStatus> vTypeStatus;
};

// The snapshots of a market list; empty when the answer only tells that the
// market's data changed (the request's market names the market).
struct RegType2StockSimple_ans {
  std::vector<StockHqRecord> stocks;
};

// One trade of the trade-by-trade data.
struct TransRecord {
  int64_t time = 0;  // HHMMSS
  int64_t serialNo = 0;
  uint8_t side = 0;  // 1 sell, 2 buy, other neutral
  double price = 0;
  int64_t volume = 0;  // shares
  int64_t buyOrderNo = 0;
  int64_t sellOrderNo = 0;
};

struct RegTransData_ans {
  std::vector<TransRecord> records;  // oldest first
  int32_t total = 0;                 // the index after the last record of the answer
};

// An order waiting in a price level's queue.
struct QueuedOrder {
  int64_t volume = 0;
  int32_t mark = 0;
};

// One price level of the order queue.
struct OrderQueueLevel {
  double price = 0;
  int64_t volume = 0;  // lots
  uint8_t side = 0;    // 1 bid, 2 ask
  int64_t orderCount = 0;
  std::vector<QueuedOrder> orders;
};

struct RegOrderQueue_ans {
  std::vector<OrderQueueLevel> levels;
};

// One trading period of a market, in minutes of the day.
struct TradePeriod {
  int32_t first = 0;
  int32_t beginMinute = 0;
  int32_t endMinute = 0;
};

struct GetTradePeriod_ans {
  std::map<int16_t, std::vector<TradePeriod>> periods;  // by market
};

// ---------------------------------------------------------------------------
// Records whose members come with the decoders of their kind.

struct RegOptStockHq_ans {};
struct RegOptStockHq_req {};
struct RegType2Stock_ans {};
struct RegType2Stock_req {};
struct RegBlock2Stock_ans {};
struct RegStock2Block_ans {};
struct RegStock2Block_req {};
struct GetTradePeriod_req {};
struct GetStockBaseBatch_ans {};
struct GetStockBaseBatch_req {};
struct GetHisTickData_ans {};
struct GetHisTickData_req {};
struct KLineData_ans {};
struct KLineData_req {};
struct GetStockMFlowBatch_ans {};
struct GetStockMFlowBatch_req {};
struct GetStockMFlowByTrade_ans {};
struct GetStockMFlowByTrade_req {};
struct GetQXData_ans {};
struct GetQXData_req {};
struct GetCWData_ans {};
struct GetCWData_req {};
struct GetCWVer_ans {};
struct GetCWVer_req {};
struct GetMfRankSimp_ans {};
struct GetMfRankSimp_req {};
struct GetBkLed_ans {};
struct GetBkLed_req {};
struct GetStockAHList_ans {};
struct GetStockAHList_req {};

}  // namespace data_center::structs

// The records of the quote answer decoders.
#include "datacenter/answer_records.h"  // IWYU pragma: export

#endif  // DATACENTER_STRUCTS_H_

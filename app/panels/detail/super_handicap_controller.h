// CSuperHandicapStockController: the data side of the level-2 super handicap
// window. It holds the one security the window shows, asks the quote data
// center for its quote snapshot, its ticks, its order queues and its
// trade-by-trade records, keeps the tick and trade series the window shows,
// makes a tick from every pushed snapshot, and hands everything to its panel
// through ISuperHandicapStockHanlder.
//
// Each of the three subscriptions (quote, order queue, trades) has its own
// flag; DoHQRequest starts only what is not running, so calling it again
// (reconnection, visibility, level-2 login) is safe; UnHQRequest cancels what
// runs and forgets the series. Ticks come in parts: the newest 40 first,
// then 100 older at a time on request, one query at a time (a failed send or
// answer frees the next). Trades come as the newest 100 with the
// subscription, pushes after them, and older pages of 1,000 on request.
// Ticks are kept in the data center's direction codes (kind 1 buy, 0 none,
// others sell): a tick made from a snapshot takes 1 above, 0 level and 2
// below.
//
// UI thread only (the data center's adapter emits the hub's signals there).
// The panel owns the controller; the handler is not owned.
#ifndef APP_PANELS_DETAIL_SUPER_HANDICAP_CONTROLLER_H_
#define APP_PANELS_DETAIL_SUPER_HANDICAP_CONTROLLER_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/panels/detail/detail_services.h"
#include "app/store/market.h"
#include "base/sigslot.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace single_detail {

// The market's current date and minute (the second of the store's two
// trading-time records).
using MarketTimeRecord = data_center::TradeMinute;
// The trade-by-trade series, oldest first: growing at both ends without
// moving what it holds.
using TransSeries = std::deque<structs::TransRecord>;

// What the controller tells its panel, in the panel's table order.
class ISuperHandicapStockHanlder {
 public:
  virtual ~ISuperHandicapStockHanlder() = default;
  virtual void PushHQInfo(const data_center::StockHqRecord& hq) = 0;
  virtual void PushTickData(const std::vector<structs::TickRecord>& ticks, bool reserved) = 0;
  virtual void SetHQRequest(bool on) = 0;
  virtual void PushMarketTime(const MarketTimeRecord& time) = 0;
  virtual void OnNetReconnected(bool reconnected) = 0;
  virtual bool IsHandlerVisible() = 0;
  virtual void PushStockName(const std::wstring& name) = 0;
  virtual void PushMarketStatus(int* status) = 0;
  virtual void PushOrderQueue(const structs::RegOrderQueue_ans& queues) = 0;
  virtual void PushTransData(const TransSeries& trades, int start) = 0;
};

class CSuperHandicapStockController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int16_t kFirstTicks = 40;
  static constexpr int16_t kOlderTicks = 100;
  static constexpr int32_t kFirstTrades = 100;
  static constexpr int32_t kOlderTrades = 1000;

  CSuperHandicapStockController();
  ~CSuperHandicapStockController() override;
  CSuperHandicapStockController(const CSuperHandicapStockController&) = delete;
  CSuperHandicapStockController& operator=(const CSuperHandicapStockController&) = delete;

  void SetHandler(ISuperHandicapStockHanlder* handler) { m_pHandler = handler; }
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);
  void DoHQRequest();
  void UnHQRequest();
  // One tick query: the first 40, or (|older|) 100 before those held; true
  // when it went out.
  bool RequestTickData(bool older);
  // The 1,000 trades before the oldest held; true when the query went out.
  bool RequestTransHistory();
  void ResetRequests();

  // The data center's answers.
  void OnHqInfoCallback(const structs::RegStockHq_ans& ans,
                        const structs::RegStockHq_req& req,
                        const structs::ResultMsg& msg);
  void OnGetTickDataCallback(const structs::GetTickData_ans& ans,
                             const structs::GetTickData_req& req,
                             const structs::ResultMsg& msg);
  void OnNetStatusChangedCallback(const structs::NetStatus& status);
  void OnRegCPTMinCallback(const structs::RegCPTMin_ans& ans,
                           const structs::RegCPTMin_req& req,
                           const structs::ResultMsg& msg);
  void OnMarketStatusCallback(const structs::RegMarketStatus_ans& ans,
                              const structs::RegMarketStatus_req& req,
                              const structs::ResultMsg& msg);
  void OnRegCodesCallBack(const structs::RegCodes_ans& ans,
                          const structs::RegCodes_req& req,
                          const structs::ResultMsg& msg);
  void OnOrderQueueCallback(const structs::RegOrderQueue_ans& ans,
                            const structs::RegOrderQueue_req& req,
                            const structs::ResultMsg& msg);
  void RegTransDataHandleData(const structs::RegTransData_ans& ans,
                              const structs::RegTransData_req& req,
                              const structs::ResultMsg& msg);

  // The request records of the bound security.
  structs::RegStockHq_req QuoteRequest(int32_t flag) const;
  structs::RegTransData_req TransRequest(int32_t flag) const;

  // State (panel, tests).
  int16_t market() const { return m_nMarket; }
  const std::string& code() const { return m_strCode; }
  const std::vector<structs::TickRecord>& ticks() const { return m_vecTick; }
  const TransSeries& trades() const { return m_vecTrans; }
  int32_t tick_total() const { return m_nTickTotal; }
  bool tick_pending() const { return m_bTickReqPending; }
  int32_t trans_first_index() const { return m_nTransFirstIndex; }
  int32_t market_status() const { return m_nMarketStatus; }
  bool hq_registered() const { return m_bHqRegistered; }
  bool queue_registered() const { return m_bQueueRegistered; }
  bool trans_registered() const { return m_bTransRegistered; }

  int32_t m_nMarket = 0;
  std::string m_strCode;  // GBK
  std::wstring m_strName;
  int32_t m_nStatusType = 0;
  ISuperHandicapStockHanlder* m_pHandler = nullptr;  // not owned
  int32_t m_nHqReqId = 0;
  bool m_bHqRegistered = false;
  int32_t m_nTickReqId = 0;
  int32_t m_nQueueReqId = 0;
  bool m_bQueueRegistered = false;
  int32_t m_nTransHisReqId = 0;
  int32_t m_nTransReqId = 0;
  bool m_bTransRegistered = false;
  int32_t m_nMarketStatus = 0;
  std::vector<structs::TickRecord> m_vecTick;
  data_center::StockHqRecord m_lastHq;
  int32_t m_nTickTotal = 0;
  bool m_bTickReqPending = false;
  TransSeries m_vecTrans;
  int32_t m_nTransFirstIndex = 0;
  bool m_bTransMoreAllowed = true;

 private:
  void AppendSynthesisedTick(const data_center::StockHqRecord& hq);
  // Takes |records| into the series by sequence number: newer ones at the
  // end, older ones at the front, those it holds already dropped.
  void TakeTrades(const std::vector<structs::TransRecord>& records);
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SUPER_HANDICAP_CONTROLLER_H_

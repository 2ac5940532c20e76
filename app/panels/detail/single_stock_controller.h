// CSingleStockMarketController: the quote source of one single-stock page.
// It keeps the bound stock, sends the data center's requests for it (the
// quote subscription, the ticks, the 10-day money flow), listens to eight
// signals of the data center's hub, lets through what belongs to the bound
// stock and hands it to the page through ISingleStockHanlder.
//
// One subscription per controller: DoHQRequest subscribes once and, called
// again, only re-reads the trading status and asks for the money flow. With
// the quote go the level-2 subscriptions: the stock's trade-by-trade records
// (the newest 100, then the pushed ones; older pages of 1,000 on request)
// and its best levels' order queues; cancelling the quote cancels them. A
// lost connection (status 1) forgets the subscriptions; when the connection
// is back (status 0) and the page is visible, DoHQRequest runs again, so a
// shown page is quoted again after a reconnect.
//
// UI thread only (the data-center adapter emits the hub's signals there).
// The handler is not owned; the page sets it before every use.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_CONTROLLER_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_CONTROLLER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace single_detail {

namespace structs = data_center::structs;
using TickMap = std::map<int32_t, structs::TickRecord>;

// What the controller tells its page, in the page's table order.
class ISingleStockHanlder {
 public:
  virtual ~ISingleStockHanlder() = default;
  virtual void PushHQInfo(const data_center::StockHqRecord& hq) = 0;
  virtual void OnOwnTicks(const TickMap& ticks) = 0;
  virtual void OnWatchingTicks(const TickMap& ticks) = 0;
  virtual void EnableHqRequest(bool on) = 0;
  virtual void OnStockMFlow(const structs::GetStockMFlow_ans& flow) = 0;
  virtual void OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows) = 0;
  virtual void ReapplyViewKind() = 0;
  virtual void SelectCompanyPageOption() = 0;
  virtual void SelectTradeDetailsOption() = 0;
  virtual void SelectTimeSharingView() = 0;
  virtual void OnMarketTime(const structs::RegCPTMin_ans& time) = 0;
  virtual void NetStatusChanged(bool connected) = 0;
  virtual bool IsPanelVisible() = 0;
  virtual void OnStockNameChanged(const std::wstring& name) = 0;
  virtual void SetLimitPrices(double up, double down) = 0;
  virtual void OnTradeStatusChanged(int status) = 0;
  virtual void SelectViewKind(int16_t kind) = 0;
  virtual void OnOrderQueue(const structs::RegOrderQueue_ans& queues) = 0;
  virtual void OnTransData(const structs::RegTransData_ans& trans) = 0;
  virtual int16_t GetViewKind() = 0;
};

class CSingleStockMarketController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kMFlowDays = 20;

  CSingleStockMarketController();
  ~CSingleStockMarketController() override;
  CSingleStockMarketController(const CSingleStockMarketController&) = delete;
  CSingleStockMarketController& operator=(const CSingleStockMarketController&) = delete;

  void SetHandler(ISingleStockHanlder* handler) { handler_ = handler; }
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);
  void DoHQRequest();
  void RegisterQuote();
  // Cancels an active subscription (operation 2) and resets; false when
  // nothing was subscribed.
  bool CancelQuote();
  bool RequestTickData();
  void RequestMFlowByDay();
  void ResetRequests();
  // The 1,000 level-2 transactions before the start index (the index of
  // the oldest held): false without sending during trading status 2 or 3,
  // after a request since the last reset, or for a start index of 0 or less.
  bool RegisterTransData();
  // The newest transactions, asked for once at a time while the
  // subscription's transactions are not pushed.
  void RequestNewestTransactions();
  // The request records of the level-2 subscriptions.
  structs::RegTransData_req TransRequest(int32_t flag) const;
  structs::RegOrderQueue_req QueueRequest(int32_t flag) const;
  void OnTransData(const structs::RegTransData_ans& ans,
                   const structs::RegTransData_req& req,
                   const structs::ResultMsg& msg);
  void OnOrderQueue(const structs::RegOrderQueue_ans& ans,
                    const structs::RegOrderQueue_req& req,
                    const structs::ResultMsg& msg);
  bool trans_subscribed() const { return trans_subscribed_; }
  bool queue_subscribed() const { return queue_subscribed_; }
  int32_t trans_start() const { return trans_start_; }
  int32_t trans_subscription_id() const { return trans_sub_req_id_; }
  bool trans_pushed() const { return trans_pushed_; }
  int32_t queue_subscription_id() const { return queue_req_id_; }
  const structs::RegTransData_ans& transactions() const { return trans_; }
  void set_trans_start(int32_t index) { trans_start_ = index; }

  // The data center's answers.
  void OnRegStockHq(const structs::RegStockHq_ans& ans,
                    const structs::RegStockHq_req& req,
                    const structs::ResultMsg& msg);
  void OnGetTickData(const structs::GetTickData_ans& ans,
                     const structs::GetTickData_req& req,
                     const structs::ResultMsg& msg);
  bool IsOwnFlow(const structs::MoneyFlowRecord& r) const;
  void OnGetStockMFlow(const structs::GetStockMFlow_ans& ans,
                       const structs::GetStockMFlow_req& req,
                       const structs::ResultMsg& msg);
  void OnGetStockMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                            const structs::GetStockMFlowByDay_req& req,
                            const structs::ResultMsg& msg);
  void OnNetStatusChangedCallback(const structs::NetStatus& status);
  void OnRegCPTMin(const structs::RegCPTMin_ans& ans,
                   const structs::RegCPTMin_req& req,
                   const structs::ResultMsg& msg);
  void OnRegMarketStatus(const structs::RegMarketStatus_ans& ans,
                         const structs::RegMarketStatus_req& req,
                         const structs::ResultMsg& msg);
  void OnRegCodesCallBack(const structs::RegCodes_ans& ans,
                          const structs::RegCodes_req& req,
                          const structs::ResultMsg& msg);

  bool subscribed() const { return subscribed_; }
  int16_t market() const { return market_; }
  const std::string& code() const { return code_; }
  int32_t trade_status() const { return trade_status_; }
  int32_t status_type() const { return status_type_; }
  const TickMap& ticks() const { return ticks_; }
  const TickMap& watching_ticks() const { return watching_; }

  // The subscription request of the bound stock with |operation|.
  structs::RegStockHq_req QuoteRequest(int32_t operation) const;

 private:
  void ReadTradeStatus();

  int16_t market_ = -1;
  std::string code_;  // GBK
  std::wstring name_;
  int32_t status_type_ = 0;
  ISingleStockHanlder* handler_ = nullptr;  // not owned
  int32_t quote_req_id_ = 0;
  bool subscribed_ = false;
  int32_t tick_req_id_ = 0;
  int32_t mflow_req_id_ = 0;
  int32_t trade_status_ = 0;
  int32_t trans_req_id_ = 0;
  int32_t trans_start_ = 0;
  bool trans_allowed_ = true;
  int32_t trans_sub_req_id_ = 0;
  bool trans_subscribed_ = false;
  // Whether the subscription's transactions are pushed (a level-2 server);
  // without pushes every pushed tick of the stock asks for the newest
  // transactions under |trans_newest_req_id_| (0: none outstanding).
  bool trans_pushed_ = false;
  int32_t trans_newest_req_id_ = 0;
  int32_t queue_req_id_ = 0;
  bool queue_subscribed_ = false;
  // The transactions held, oldest first (the handler gets them whole).
  structs::RegTransData_ans trans_;
  TickMap ticks_;
  TickMap watching_;
};

// The time key (HHMMSS) of a tick.
int32_t TickTimeKey(const structs::TickRecord& tick);

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_CONTROLLER_H_

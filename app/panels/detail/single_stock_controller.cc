/*
 * Serves one bound stock from data that the hub broadcasts to every connected object. Requests go
 * out through QuoteAccess, answers come back later through the hub's signals, and each slot keeps
 * what matches the bound stock, a stored request id or the status type before it calls the
 * handler. SetStock comes first, then DoHQRequest, which opens the quote subscription and with it
 * the two level-2 ones. The subscription flags and request ids are the shared state: they stop
 * double registration and decide which answers still count. ResetRequests clears them with the
 * held ticks and transactions, both after a cancel and after a lost connection.
 */
#include "app/panels/detail/single_stock_controller.h"

#include <algorithm>
#include <cstring>

#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

namespace single_detail {
namespace {

// This market and code pair marks a tick request whose answer mixes many stocks. OnGetTickData
// tests for it before it compares with the bound stock.
constexpr int16_t kAllMarketTickMarket = 9;
constexpr char kAllMarketTickCode[] = "888001";

}  // namespace

// Integer division drops the last three digits, so 93015250 and 93015900 both give 93015. Ticks of
// one second therefore share one entry in a TickMap, and the one stored last stands.
int32_t TickTimeKey(const structs::TickRecord& tick) {
  return tick.time / 1000;
}

// The slots can fire from here on, before a stock or a handler is set. That is why they test
// handler_ before calling it.
CSingleStockMarketController::CSingleStockMarketController() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &CSingleStockMarketController::OnRegStockHq);
  hub->tickData.connect(this, &CSingleStockMarketController::OnGetTickData);
  hub->stockMFlow.connect(this, &CSingleStockMarketController::OnGetStockMFlow);
  hub->stockMFlowByDayEx.connect(this, &CSingleStockMarketController::OnGetStockMFlowByDay);
  hub->netStatus.connect(this, &CSingleStockMarketController::OnNetStatusChangedCallback);
  hub->regCPTMin.connect(this, &CSingleStockMarketController::OnRegCPTMin);
  hub->regStatus.connect(this, &CSingleStockMarketController::OnRegMarketStatus);
  hub->regCodes.connect(this, &CSingleStockMarketController::OnRegCodesCallBack);
  hub->transData.connect(this, &CSingleStockMarketController::OnTransData);
  hub->orderQueue.connect(this, &CSingleStockMarketController::OnOrderQueue);
  fw::log::LogInfo(L"[CSingleStockMarketController] SignalsManager connect");
}

CSingleStockMarketController::~CSingleStockMarketController() {
  fw::log::LogInfo(L"[CSingleStockMarketController] SignalsManager disconnect");
  // Cuts the connections while the members still exist. Left to the base class destructor, this
  // would happen only after trans_ and the tick maps are gone.
  disconnect_all();
}

// Only rebinds: no request is sent and no subscription is dropped. CancelQuote builds its requests
// from market_ and code_, so an active subscription has to be cancelled before this call, while
// the old stock is still bound.
void CSingleStockMarketController::SetStock(int16_t market,
                                            const std::wstring& code,
                                            const std::wstring& name) {
  market_ = market;
  code_ = sysapi::WideToGbk(code);
  name_ = name;
  // Zeroed first so that a failed lookup does not leave the previous stock's type, which
  // OnRegMarketStatus would then match.
  status_type_ = 0;
  quote_access::QuoteAccess().GetMarketStatusType(market_, code_, &status_type_);
}

// Registering and cancelling use the same record and differ only in ePushFlag.
structs::RegStockHq_req CSingleStockMarketController::QuoteRequest(int32_t operation) const {
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{market_, code_});
  req.level = 15;
  req.kind = 0;
  req.ePushFlag = operation;
  return req;
}

void CSingleStockMarketController::ReadTradeStatus() {
  int32_t status = 0;
  // A failed read keeps the last known status. The handler is told in either case, even when the
  // value has not changed.
  if (quote_access::QuoteAccess().GetMarketStatus(market_, code_, &status))
    trade_status_ = status;
  if (handler_)
    handler_->OnTradeStatusChanged(trade_status_);
}

// The trading status is read and handed over before the quote is registered, so the page knows it
// before it draws the first record of a new subscription. Without a connection nothing is sent and
// the state stays as it was.
void CSingleStockMarketController::DoHQRequest() {
  if (!quote_access::QuoteAccess().IsQuoteConnected()) {
    fw::log::LogInfo(L"[CSingleStockMarketController] DoHQRequest, 网络连接失败");
    return;
  }
  ReadTradeStatus();
  RegisterQuote();
  RequestMFlowByDay();
}

// Describes the newest 100 records. The start index of an older page travels in the date field,
// which RegisterTransData fills along with its own count and position.
structs::RegTransData_req CSingleStockMarketController::TransRequest(int32_t flag) const {
  structs::RegTransData_req req;
  req.market = market_;
  req.code = code_;
  req.startIndex = -1;  // the newest
  req.wantNum = 100;
  req.option = 0;
  req.ePushFlag = flag;
  req.date = 0;  // start index
  return req;
}

structs::RegOrderQueue_req CSingleStockMarketController::QueueRequest(int32_t flag) const {
  return structs::RegOrderQueue_req{market_, code_, flag};
}

// Each of the three subscriptions has its own flag, set only when its request was accepted. A
// repeated call therefore sends just those still lacking, and the level-2 pair is tried only once
// the quote itself is registered.
void CSingleStockMarketController::RegisterQuote() {
  if (!subscribed_) {
    quote_req_id_ = 0;
    if (quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_REG),
                                               &quote_req_id_))
      subscribed_ = true;
  }
  if (subscribed_) {
    // The level-2 data of the stock come with its quote.
    if (!trans_subscribed_ && quote_access::QuoteAccess().RegTransData(
                                  TransRequest(structs::E_HQ_PUSH_REG), &trans_sub_req_id_))
      trans_subscribed_ = true;
    if (!queue_subscribed_ && quote_access::QuoteAccess().RegOrderQueue(
                                  QueueRequest(structs::E_HQ_PUSH_REG), &queue_req_id_))
      queue_subscribed_ = true;
    return;
  }
  fw::log::LogError(
      L"[CSingleStockMarketController] 请求行情数据失败，调用接口为HQ_RegStockHq，股票信息为.. "
      L"setcode[%d], code[%S], name[%s].",
      market_, code_.c_str(), name_.c_str());
}

// Has to run before the ids are reset, since each cancel passes the id of its registration. The
// results are not looked at: the local state is dropped even when a cancel could not be sent.
bool CSingleStockMarketController::CancelQuote() {
  if (!subscribed_)
    return false;
  int32_t id = quote_req_id_;
  quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_CANCEL), &id);
  if (trans_subscribed_) {
    id = trans_sub_req_id_;
    quote_access::QuoteAccess().RegTransData(TransRequest(structs::E_HQ_PUSH_CANCEL), &id);
  }
  if (queue_subscribed_) {
    id = queue_req_id_;
    quote_access::QuoteAccess().RegOrderQueue(QueueRequest(structs::E_HQ_PUSH_CANCEL), &id);
  }
  ResetRequests();
  return true;
}

// The answer is recognised in OnGetTickData by the market and code of the request that comes back
// with it.
bool CSingleStockMarketController::RequestTickData() {
  tick_req_id_ = 0;
  structs::GetTickData_req req;
  req.market = market_;
  req.code = code_;
  if (quote_access::QuoteAccess().GetTickData(req, &tick_req_id_))
    return true;
  fw::log::LogError(
      L"[CSingleStockMarketController] "
      L"请求成交明细数据失败，调用接口为HQ_GetTickData，股票信息为.. "
      L"setcode[%d], code[%S], name[%s].",
      market_, code_.c_str(), name_.c_str());
  return false;
}

// Each call replaces mflow_req_id_, so OnGetStockMFlowByDay drops the answer to an earlier request
// that arrives late.
void CSingleStockMarketController::RequestMFlowByDay() {
  mflow_req_id_ = 0;
  structs::GetStockMFlowByDay_req req;
  req.market = market_;
  req.code = code_;
  req.date = 0;
  req.count = kMFlowDays;
  if (quote_access::QuoteAccess().GetStockMFlowByDayEx(req, &mflow_req_id_))
    return;
  fw::log::LogError(
      L"[CSingleStockMarketController] "
      L"请求深沪市场个股历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDay，股票信息为.. "
      L"setcode[%d], code[%S], name[%s].",
      market_, code_.c_str(), name_.c_str());
}

bool CSingleStockMarketController::RegisterTransData() {
  // A start index of 0 means that the oldest record is already held. trans_allowed_ keeps a second
  // page from being asked for while one is under way.
  if (trade_status_ == 2 || trade_status_ == 3 || !trans_allowed_ || trans_start_ <= 0)
    return false;
  // The page of 1,000 before the start index (position 0).
  structs::RegTransData_req req = TransRequest(structs::E_HQ_PUSH_GET);
  req.startIndex = 0;
  req.wantNum = 1000;
  req.date = trans_start_;
  if (!quote_access::QuoteAccess().RegTransData(req, &trans_req_id_))
    return false;
  // Lowered only after the request was accepted, so a refused one can be tried again at once. The
  // page's answer in OnTransData or a reset raises it.
  trans_allowed_ = false;
  return true;
}

// Works on local state only and tells the server nothing. The bound stock, its trading status and
// the handler stay. With flags and ids cleared, late quote, transaction and queue answers of the
// old subscriptions no longer pass their slots' tests.
void CSingleStockMarketController::ResetRequests() {
  subscribed_ = false;
  quote_req_id_ = 0;
  trans_start_ = 0;
  trans_allowed_ = true;
  trans_subscribed_ = queue_subscribed_ = false;
  trans_sub_req_id_ = queue_req_id_ = trans_req_id_ = 0;
  trans_pushed_ = false;
  trans_newest_req_id_ = 0;
  trans_ = {};
  ticks_.clear();
  watching_.clear();
}

void CSingleStockMarketController::OnRegStockHq(const structs::RegStockHq_ans& ans,
                                                const structs::RegStockHq_req&,
                                                const structs::ResultMsg& msg) {
  if (msg.code != 0 || !subscribed_ || !handler_)
    return;
  // One answer may carry several stocks, so each record is compared, not the request.
  for (const data_center::StockHqRecord& hq : ans.stocks) {
    if (hq.market == market_ && hq.code == code_)
      handler_->PushHQInfo(hq);
  }
}

void CSingleStockMarketController::OnGetTickData(const structs::GetTickData_ans& ans,
                                                 const structs::GetTickData_req& req,
                                                 const structs::ResultMsg& msg) {
  if (req.market == kAllMarketTickMarket && req.code == kAllMarketTickCode) {
    // Each tick names its own stock here, and only A shares are kept. The map grows from answer to
    // answer until ResetRequests clears it, and the handler gets the whole map each time.
    for (const structs::TickRecord& t : ans.ticks) {
      if (stockcategory::Is_A_stock(t.market, sysapi::GbkToWide(t.code)))
        watching_[TickTimeKey(t)] = t;
    }
    if (handler_)
      handler_->OnWatchingTicks(watching_);
    return;
  }
  if (req.market != market_ || req.code != code_)
    return;
  // A failed answer carries no ticks: the stored ones stay.
  if (msg.code != 0)
    return;
  // A query answer (from the first tick) is the whole day: it replaces.
  if (req.source == 0)
    ticks_.clear();
  // Assignment, not insert: a later record of the same second has to replace the stored one.
  for (const structs::TickRecord& t : ans.ticks)
    ticks_[TickTimeKey(t)] = t;
  if (handler_)
    handler_->OnOwnTicks(ticks_);
  // A pushed tick is a new trade: a server that pushes no transactions
  // (no level-2) gives them only when asked, so the newest are asked for
  // now rather than the list standing at the subscription's first page.
  if (req.source != 0 && !ans.ticks.empty())
    RequestNewestTransactions();
}

void CSingleStockMarketController::RequestNewestTransactions() {
  // A nonzero id means a request is under way, so a burst of pushed ticks leads to one request and
  // not one per tick.
  if (!trans_subscribed_ || trans_pushed_ || trans_newest_req_id_ != 0)
    return;
  // The id returns to 0 after a refused send, or the test above could block every later request.
  if (!quote_access::QuoteAccess().RegTransData(TransRequest(structs::E_HQ_PUSH_GET),
                                                &trans_newest_req_id_))
    trans_newest_req_id_ = 0;
}

void CSingleStockMarketController::OnTransData(const structs::RegTransData_ans& ans,
                                               const structs::RegTransData_req&,
                                               const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  // The request id tells the three sources apart: the subscription, an older page and the newest
  // records on demand. An answer with none of these ids belongs to another request or to a
  // subscription already reset.
  const bool subscription = trans_subscribed_ && msg.reqId == trans_sub_req_id_;
  const bool page = trans_req_id_ != 0 && msg.reqId == trans_req_id_;
  const bool newest = trans_newest_req_id_ != 0 && msg.reqId == trans_newest_req_id_;
  if (!subscription && !page && !newest)
    return;
  // From the first push on, RequestNewestTransactions sends nothing more.
  if (subscription && msg.ansType == 100)
    trans_pushed_ = true;
  if (newest)
    trans_newest_req_id_ = 0;
  // By sequence number: newer ones at the end, older ones in front, those
  // held already dropped (a push may come before the subscription's page).
  std::vector<structs::TransRecord>& held = trans_.records;
  if (held.empty()) {
    held = ans.records;
  } else {
    // With 101 to 200 held, an answer of 195 to 205 appends 201 to 205 and drops the rest, while
    // an answer of 1 to 100 goes in front as a block. The answer must be in ascending order:
    // held.back() moves with each append, so after 205 a following 204 would be dropped.
    const int64_t first = held.front().serialNo;
    std::vector<structs::TransRecord> older;
    for (const structs::TransRecord& t : ans.records) {
      if (t.serialNo > held.back().serialNo)
        held.push_back(t);
      else if (t.serialNo < first)
        older.push_back(t);
    }
    held.insert(held.begin(), older.begin(), older.end());
  }
  const int32_t count = static_cast<int32_t>(ans.records.size());
  // The start index moves only for answers that settle where the held list begins. A first page of
  // 100 records with a total of 5000 gives 4900. Pushed and newest records join at the end and
  // leave it alone.
  if (page) {
    trans_allowed_ = true;
    trans_start_ = ans.total - count;
  } else if (subscription && msg.ansType != 100) {
    trans_start_ = ans.total - count;
  }
  // The larger total is kept, so an answer with a smaller one cannot lower it.
  trans_.total = std::max(trans_.total, ans.total);
  if (handler_ && !held.empty())
    handler_->OnTransData(trans_);
}

// The queues are passed on and not stored. After a reset queue_subscribed_ is false, which stops
// answers to the old subscription.
void CSingleStockMarketController::OnOrderQueue(const structs::RegOrderQueue_ans& ans,
                                                const structs::RegOrderQueue_req&,
                                                const structs::ResultMsg& msg) {
  if (msg.code != 0 || !queue_subscribed_ || msg.reqId != queue_req_id_ || !handler_)
    return;
  handler_->OnOrderQueue(ans);
}

bool CSingleStockMarketController::IsOwnFlow(const structs::MoneyFlowRecord& r) const {
  // Pushes and pages come without their request: the record names its
  // stock.
  return r.market == market_ && std::string(r.code, strnlen(r.code, sizeof r.code)) == code_;
}

void CSingleStockMarketController::OnGetStockMFlow(const structs::GetStockMFlow_ans& ans,
                                                   const structs::GetStockMFlow_req&,
                                                   const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handler_ || !IsOwnFlow(ans))
    return;
  handler_->OnStockMFlow(ans);
}

void CSingleStockMarketController::OnGetStockMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                                                        const structs::GetStockMFlowByDay_req&,
                                                        const structs::ResultMsg& msg) {
  // The empty test has to come before front() is read below. The first record then speaks for the
  // whole answer.
  if (msg.code != 0 || msg.reqId != mflow_req_id_ || !handler_ || ans.records.empty())
    return;
  if (!IsOwnFlow(ans.records.front()))
    return;
  handler_->OnStockMFlowByDay(ans);
}

void CSingleStockMarketController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  fw::log::LogInfo(
      L"[CSingleStockMarketController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
      status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state == structs::NET_STATE_DISCONNECTED) {
    // Without this reset subscribed_ would stay true and RegisterQuote would skip the quote
    // registration after the reconnect.
    ResetRequests();
    if (handler_)
      handler_->NetStatusChanged(false);
    return;
  }
  // A hidden page is not subscribed again here. States other than these two are only logged.
  if (status.state != structs::NET_STATE_CONNECTED || !handler_ || !handler_->IsPanelVisible())
    return;
  fw::log::LogInfo(
      L"[CSingleStockMarketController] HQ_RegStockHq setcode[%u], code[%S]. "
      L"网络连接上后继续发起请求...",
      static_cast<unsigned>(market_), code_.c_str());
  handler_->NetStatusChanged(true);
  // The server knows no registration after a reconnect: subscribe again.
  handler_->EnableHqRequest(true);
}

void CSingleStockMarketController::OnRegCPTMin(const structs::RegCPTMin_ans& ans,
                                               const structs::RegCPTMin_req&,
                                               const structs::ResultMsg&) {
  if (handler_)
    handler_->OnMarketTime(ans);
}

void CSingleStockMarketController::OnRegMarketStatus(const structs::RegMarketStatus_ans& ans,
                                                     const structs::RegMarketStatus_req& req,
                                                     const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handler_)
    return;
  // The answer lists one status per type, and only the entry with the type found by SetStock
  // counts. The first match ends the search.
  for (const structs::MarketTypeStatus& s : ans.vTypeStatus) {
    if (s.type != status_type_)
      continue;
    // Logged before the assignment, while trade_status_ still holds the old value.
    fw::log::LogInfo(L"[CSingleStockMarketController] 市场[%d]的交易状态由[%d]转换为[%d].",
                     req.market, trade_status_, s.status);
    trade_status_ = s.status;
    handler_->OnTradeStatusChanged(trade_status_);
    return;
  }
}

// The answer itself is not read. It serves as the signal to look up the name and base data again.
void CSingleStockMarketController::OnRegCodesCallBack(const structs::RegCodes_ans&,
                                                      const structs::RegCodes_req&,
                                                      const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handler_)
    return;
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(market_, code_, &info)) {
    std::wstring name = sysapi::GbkToWide(info.name);
    // The handler hears of the name only when it differs from the stored one, whereas the limit
    // prices below are set again each time they can be worked out.
    if (name != name_) {
      fw::log::LogInfo(
          L"[CSingleStockMarketController] OnRegCodesCallBack setcode[%u], code[%S]. "
          L"股票名称有更新，原先的名称为[%s], 现在的名称为[%s]",
          static_cast<unsigned>(market_), code_.c_str(), name_.c_str(), name.c_str());
      name_ = name;
      handler_->OnStockNameChanged(name);
    }
  }
  data_center::BaseInfoRecord base;
  double up = 0, down = 0;
  // The order of the two conditions matters: LimitPricesOf needs the record that GetBaseInfo
  // fills.
  if (quote_access::QuoteAccess().GetBaseInfo(market_, code_, &base) &&
      LimitPricesOf(base, &up, &down))
    handler_->SetLimitPrices(up, down);
}

}  // namespace single_detail

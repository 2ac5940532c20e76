/*
 * Holds one push registration for 888002 and hands quote and market-state answers from the data
 * center's hub to the handler. registered_ decides what is sent: StartRequest sets it, StopRequest
 * and a lost connection clear it, and quote answers pass only while it is set. connected_ merely
 * mirrors the network status; StartRequest asks the quote access itself.
 */
#include "app/tool_base/pioneer_strategy_controller.h"

#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"

namespace structs = data_center::structs;

CMarketHsToolPoineerStrategyController::CMarketHsToolPoineerStrategyController()
    : connected_(quote_access::QuoteAccess().IsQuoteConnected()) {
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->nmx.connect(this, &CMarketHsToolPoineerStrategyController::OnMarketNmx);
  hub->netStatus.connect(this, &CMarketHsToolPoineerStrategyController::OnNetStatusChangedCallback);
  hub->stockHq.connect(this, &CMarketHsToolPoineerStrategyController::OnStockHq);
}

CMarketHsToolPoineerStrategyController::~CMarketHsToolPoineerStrategyController() {
  disconnect_all();
}

// Builds the register and the cancel request alike, so both name the same security, level and kind
// and differ only in the push flag.
structs::RegStockHq_req CMarketHsToolPoineerStrategyController::Request(int32_t flag) const {
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{9, "888002"});
  req.level = 0;
  req.kind = 9;
  req.ePushFlag = flag;
  return req;
}

void CMarketHsToolPoineerStrategyController::StartRequest() {
  if (!quote_access::QuoteAccess().IsQuoteConnected()) {
    fw::log::LogError(L"[CHsHqAgrdController] DoIndexRequest, 网络连接失败");
  } else if (!registered_) {
    request_id_ = 0;
    // registered_ is set only on success, so a refused registration is tried again at the next
    // StartRequest.
    if (quote_access::QuoteAccess().RegStockHq(Request(structs::E_HQ_PUSH_REG), &request_id_)) {
      registered_ = true;
      fw::log::LogInfo("[CHsHqAgrdController] 888002 registered, id[%d]", request_id_);
    }
  }
  // Outside the branches on purpose of the flow: the state is asked again even offline or when
  // 888002 is already registered.
  quote_access::QuoteAccess().SendNXMQuery(1, "000300");
}

void CMarketHsToolPoineerStrategyController::StopRequest() {
  if (!registered_)
    return;
  int32_t id = request_id_;
  quote_access::QuoteAccess().RegStockHq(Request(structs::E_HQ_PUSH_CANCEL), &id);
  registered_ = false;
  fw::log::LogInfo("[CHsHqAgrdController] 888002 cancelled, id[%d]", id);
}

void CMarketHsToolPoineerStrategyController::OnNetStatusChangedCallback(
    const structs::NetStatus& status) {
  fw::log::LogInfo(L"[CHsHqAgrdController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state == 0 ? L"长连接正常" : L"网络断了？？？");
  if (status.state == structs::NET_STATE_CONNECTED) {
    connected_ = true;
    // The disconnect cleared registered_, so StartRequest registers afresh here; while the page is
    // hidden nothing is sent and its next StartRequest does it.
    if (handler_ && handler_->IsPanelVisible()) {
      fw::log::LogInfo(L"[CHsHqAgrdController] HQ_RegStockHq . 网络连接上后继续发起请求...");
      StartRequest();
    }
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // No cancel is sent. Without this reset StartRequest would take the old registration for a
    // live one and skip the new one.
    registered_ = false;
    connected_ = false;
    request_id_ = 0;
  }
}

void CMarketHsToolPoineerStrategyController::OnStockHq(const structs::RegStockHq_ans& ans,
                                                       const structs::RegStockHq_req&,
                                                       const structs::ResultMsg& msg) {
  if (msg.code != 0 || !registered_ || !handler_)
    return;
  handler_->OnIndexQuote(ans.stocks, 0);
}

void CMarketHsToolPoineerStrategyController::OnMarketNmx(const structs::GetMarketNMX_ans& ans,
                                                         const structs::GetMarketNMX_req&,
                                                         const structs::ResultMsg&) {
  // Not tied to registered_, since the state query also goes out without a registration.
  if (handler_)
    handler_->OnMarketState(ans.value);
}

bool MarketHeatOf(const data_center::StockHqRecord& record, double* heat) {
  if (record.market != 9 || record.code != "888002")
    return false;
  const int32_t counted = record.stat.totalCount;
  const int32_t rising = record.stat.riseCount;
  // The test for 0 also guards the division. 100.0 makes the product a double, so 579 of 1000
  // gives 57.9; on false |*heat| keeps its old value.
  if (counted <= 0 || counted == data_center::kNoValueInt || rising == data_center::kNoValueInt)
    return false;
  *heat = rising * 100.0 / counted;
  return true;
}

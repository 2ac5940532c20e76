#include "app/browser/market_tcxk_controller.h"

#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"

namespace structs = data_center::structs;

CMarketTcxkController::CMarketTcxkController() {
  side_.connected = [] { return data_center::net::HqConnection::GetInstance()->connected(); };
  side_.reg_stock_hq = [](const structs::RegStockHq_req& req, int32_t* id) {
    return datacenter::net::HQ_RegStockHq(req, id);
  };
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &CMarketTcxkController::OnRegStockHqAnswer);
  hub->netStatus.connect(this, &CMarketTcxkController::OnNetStatusChangedCallback);
}

CMarketTcxkController::~CMarketTcxkController() {
  disconnect_all();
}

void CMarketTcxkController::SetTheme(const std::string& code_gbk) {
  if (market_ == kThemeMarket && code_ == code_gbk)
    return;
  CancelQuote();
  market_ = kThemeMarket;
  code_ = code_gbk;
  RegisterQuote();
}

void CMarketTcxkController::Start() {
  if (!side_.connected || !side_.connected()) {
    fw::log::LogError(L"[CMarketTcxkController] DoHqDataRequest, 网络连接失败");
    return;
  }
  RegisterQuote();
}

void CMarketTcxkController::Stop() {
  CancelQuote();
  request_id_ = 0;
}

structs::RegStockHq_req CMarketTcxkController::Request(int32_t operation) const {
  structs::RegStockHq_req req;
  structs::StkInfo info;
  info.market = market_;
  info.code = code_;
  req.stocks.push_back(info);
  req.kind = kThemeQuoteType;
  req.ePushFlag = operation;
  return req;
}

void CMarketTcxkController::RegisterQuote() {
  if (registered_ || code_.empty())
    return;
  request_id_ = 0;
  if (side_.reg_stock_hq && side_.reg_stock_hq(Request(structs::E_HQ_PUSH_REG), &request_id_))
    registered_ = true;
  else
    fw::log::LogError(L"[CMarketTcxkController] HQ_RegStockHq 请求失败");
}

void CMarketTcxkController::CancelQuote() {
  if (!registered_)
    return;
  int32_t id = 0;
  if (side_.reg_stock_hq)
    side_.reg_stock_hq(Request(structs::E_HQ_PUSH_CANCEL), &id);
  registered_ = false;
}

void CMarketTcxkController::OnRegStockHqAnswer(const structs::RegStockHq_ans& ans,
                                               const structs::RegStockHq_req&,
                                               const structs::ResultMsg& result) {
  if (result.code != 0 || !registered_)
    return;
  for (const data_center::StockHqRecord& r : ans.stocks) {
    if (r.code == code_ && r.market == market_) {
      if (listener_)
        listener_->OnThemeQuote(r);
      return;
    }
  }
}

void CMarketTcxkController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  fw::log::LogInfo(L"[CMarketTcxkController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state == structs::NET_STATE_CONNECTED) {
    if (listener_ && listener_->IsPanelVisible())
      Start();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    registered_ = false;
    request_id_ = 0;
  }
}

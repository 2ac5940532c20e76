#include "app/panels/longhubang/lhb_zxsb_controller.h"

#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"

namespace structs = data_center::structs;

namespace {

constexpr int kShanghaiA = 0;  // EBT_SH_A
constexpr int kShenzhenA = 2;  // EBT_SZ_A

}  // namespace

MarketLongHuBangZxsbCompoundFilterController::MarketLongHuBangZxsbCompoundFilterController() {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketLongHuBangZxsbCompoundFilterController::OnNetStatus);
}

MarketLongHuBangZxsbCompoundFilterController::~MarketLongHuBangZxsbCompoundFilterController() {
  Stop();
  disconnect_all();
}

void MarketLongHuBangZxsbCompoundFilterController::Send(int list, int32_t action) {
  structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = list;
  req.ePushFlag = action;
  if (sender_) {
    sender_(req);
    return;
  }
  int32_t id = 0;
  datacenter::net::HQ_RegType2StockSimple(req, &id);
}

void MarketLongHuBangZxsbCompoundFilterController::Start() {
  if (started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback);
  lists_.clear();
  lists_[kShanghaiA] = true;
  lists_[kShenzhenA] = true;
  for (const auto& [list, registered] : lists_)
    Send(list, structs::E_HQ_PUSH_REG);
  started_ = true;
}

void MarketLongHuBangZxsbCompoundFilterController::StartIfConnected() {
  const bool connected =
      connected_ ? connected_() : data_center::net::HqConnection::GetInstance()->connected();
  if (connected)
    Start();
}

void MarketLongHuBangZxsbCompoundFilterController::Stop() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (const auto& [list, registered] : lists_) {
    if (registered)
      Send(list, structs::E_HQ_PUSH_CANCEL);
  }
  lists_.clear();
  started_ = false;
}

void MarketLongHuBangZxsbCompoundFilterController::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    // Only a page that is on screen wants the lists again.
    if (wanted_)
      StartIfConnected();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The server dropped the registration with the connection.
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    lists_.clear();
    started_ = false;
  }
}

void MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback|Enter, "
        "All market data ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  if (handler_)
    handler_->OnMarketQuotes();
}

/*
 * Keeps market-list pushes registered while connected and turns each good answer into a bare
 * change notice that carries no data. Start and a connected status both lead to
 * RegisterMarketLists, where subscribed_ keeps out a second registration. The net-status
 * connection lasts as long as the object, the answer connection only while subscribed.
 */
#include "app/panels/sector_tools/heatmap_controller.h"

#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"

namespace structs = data_center::structs;

namespace {

constexpr int kListKinds[] = {0, 2, 30};

}  // namespace

MarketBlockHeatMapController::MarketBlockHeatMapController() {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketBlockHeatMapController::OnNetStatusCallback);
}

MarketBlockHeatMapController::~MarketBlockHeatMapController() {
  disconnect_all();
}

// Without a connection this does nothing; the connected status calls it again later.
void MarketBlockHeatMapController::Start() {
  if (quote_access::QuoteAccess().IsQuoteConnected())
    RegisterMarketLists();
}

void MarketBlockHeatMapController::RegisterMarketLists() {
  if (subscribed_)
    return;
  // Connected before the requests go out, so the slot is in place when the first answer comes.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketBlockHeatMapController::OnType2StockSimpleHQInfoCallback);
  lists_.clear();
  for (int kind : kListKinds)
    lists_[kind] = true;
  for (const auto& [kind, registered] : lists_)
    quote_access::QuoteAccess().RegType2StockSimple(
        sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_REG), nullptr);
  subscribed_ = true;
}

void MarketBlockHeatMapController::Stop() {
  if (!subscribed_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (const auto& [kind, registered] : lists_) {
    if (registered)
      quote_access::QuoteAccess().RegType2StockSimple(
          sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_CANCEL), nullptr);
  }
  // Cleared only after the loop, which reads the kinds to cancel from it.
  lists_.clear();
  subscribed_ = false;
}

void MarketBlockHeatMapController::OnNetStatusCallback(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    Start();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // No cancel is sent here. subscribed_ must still fall, or the next RegisterMarketLists would
    // return at once.
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    lists_.clear();
    subscribed_ = false;
  }
}

void MarketBlockHeatMapController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& result) {
  // A failed answer is logged and not passed on, so the page is told of good pushes only.
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketBlockHeatMapController::OnType2StockSimpleHQInfoCallback|Enter, All market data "
        "ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  if (handler_)
    handler_->OnMarketDataChanged();
}

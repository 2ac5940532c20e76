/*
 * Keeps server pushes registered while the connection is up and passes their arrival on to the
 * handler. Start does nothing without a connection; the status callback, connected from
 * construction on, calls it again once one exists. Two flags, one for the lists and one for the
 * index quotes, let a repeated Start skip what is already registered and tell Stop what to cancel.
 * Losing the connection clears both flags without sending cancels.
 */
#include "app/panels/sector_tools/block_trend_controller.h"

#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"

namespace structs = data_center::structs;

namespace sector_tools {

// Registering and cancelling both build their request here, so for a given kind the two differ in
// ePushFlag alone.
structs::RegType2StockSimple_req MarketListRequest(int kind, int32_t operation) {
  structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kind;
  req.reserved[0] = 15;
  req.reserved[1] = 0;
  req.ePushFlag = operation;
  return req;
}

}  // namespace sector_tools

namespace {

// The whole-market lists: all blocks, Shanghai A, Shenzhen A.
constexpr int kListKinds[] = {30, 0, 2};
constexpr int32_t kIndexDataType = 11;

}  // namespace

MarketBlockTrendController::MarketBlockTrendController() {
  InitIndexList();
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketBlockTrendController::OnNetStatusCallback);
}

MarketBlockTrendController::~MarketBlockTrendController() {
  // Drops all signal connections, so no signal calls into a destroyed object; no cancel is sent
  // from here, that is left to Stop.
  disconnect_all();
}

void MarketBlockTrendController::InitIndexList() {
  index_list_ = {{1, "000016"}, {1, "000905"}, {0, "399006"}, {1, "000300"}, {0, "399678"}};
}

void MarketBlockTrendController::Start() {
  if (!quote_access::QuoteAccess().IsQuoteConnected())
    return;
  RegisterMarketLists();
  RegisterIndexQuotes();
}

void MarketBlockTrendController::RegisterMarketLists() {
  if (lists_subscribed_)
    return;
  // Connected before the requests go out, so an answer that comes at once is not missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketBlockTrendController::OnType2StockSimpleHQInfoCallback);
  market_lists_.clear();
  for (int kind : kListKinds)
    market_lists_[kind] = 1;
  // The map is ordered by key, so the requests go out as 0, 2, 30 and not in the order of
  // kListKinds.
  for (const auto& [kind, flag] : market_lists_)
    quote_access::QuoteAccess().RegType2StockSimple(
        sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_REG), nullptr);
  lists_subscribed_ = true;
}

structs::RegStockHq_req MarketBlockTrendController::IndexRequest(int32_t operation) const {
  structs::RegStockHq_req req;
  for (const IndexKey& key : index_list_) {
    structs::StkInfo info;
    info.market = key.market;
    info.code = key.code;
    req.stocks.push_back(info);
  }
  req.level = 1;
  req.kind = kIndexDataType;
  req.ePushFlag = operation;
  return req;
}

void MarketBlockTrendController::RegisterIndexQuotes() {
  if (index_registered_)
    return;
  data_center::DataCenterSignals::GetInstance()->stockHq.connect(
      this, &MarketBlockTrendController::OnStockHqCallback);
  int32_t id = 0;
  if (quote_access::QuoteAccess().RegStockHq(IndexRequest(structs::E_HQ_PUSH_REG), &id))
    index_registered_ = true;
  else
    fw::log::LogError(L"[MarketBlockTrendController] 请求行情失败");
}

void MarketBlockTrendController::Stop() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  if (lists_subscribed_) {
    // Disconnecting first means the handler hears nothing of the lists while the cancels go out.
    hub->type2StockSimple.disconnect(this);
    for (const auto& [kind, flag] : market_lists_) {
      if (flag != 0)
        quote_access::QuoteAccess().RegType2StockSimple(
            sector_tools::MarketListRequest(kind, structs::E_HQ_PUSH_CANCEL), nullptr);
    }
    market_lists_.clear();
    lists_subscribed_ = false;
  }
  if (index_registered_) {
    hub->stockHq.disconnect(this);
    int32_t id = 0;
    if (quote_access::QuoteAccess().RegStockHq(IndexRequest(structs::E_HQ_PUSH_CANCEL), &id))
      index_registered_ = false;
    else
      fw::log::LogError(L"[MarketBlockTrendController] 请求行情失败");
  }
}

void MarketBlockTrendController::OnNetStatusCallback(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    // Also covers a Start that came before the connection: what that call skipped is registered
    // now.
    Start();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The server forgets every registration with the connection: the next
    // connected status registers again instead of trusting stale flags.
    auto* hub = data_center::DataCenterSignals::GetInstance();
    hub->type2StockSimple.disconnect(this);
    hub->stockHq.disconnect(this);
    market_lists_.clear();
    lists_subscribed_ = false;
    index_registered_ = false;
  }
}

void MarketBlockTrendController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketBlockTrendController::OnType2StockSimpleHQInfoCallback|Enter, All market data ans "
        "size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  // The answer itself is not read: the handler only learns that something changed and has to get
  // the data elsewhere.
  if (handler_)
    handler_->OnMarketDataChanged();
}

void MarketBlockTrendController::OnStockHqCallback(const structs::RegStockHq_ans& ans,
                                                   const structs::RegStockHq_req&,
                                                   const structs::ResultMsg& result) {
  if (result.code != 0 || !handler_)
    return;
  std::vector<data_center::StockHqRecord> kept;
  for (const data_center::StockHqRecord& r : ans.stocks) {
    for (const IndexKey& key : index_list_) {
      // Market and code must both match, since the same code can exist in another market; the
      // break keeps a record from being added twice.
      if (r.market == key.market && r.code == key.code) {
        kept.push_back(r);
        break;
      }
    }
  }
  // The handler is never called with an empty list, so an answer without any listed index passes
  // silently.
  if (!kept.empty())
    handler_->OnIndexQuotes(kept);
}

/*
 * Keeps money-flow rows for two levels of blocks and for the stocks of the selected block, plus
 * that block's ticks, and hands them to a handler. Loading fills only market, code and name; the
 * figures come later, when a refresh copies them from the quote store. A market-list push triggers
 * that refresh while real-time mode is on, whereas ticks arrive through their own subscription,
 * which follows the selected block. Init loads the rows, and Start and Stop follow the connection
 * state. The subscription flags let Start and Stop be called repeatedly without registering or
 * cancelling twice.
 */
#include "app/panels/sector_tools/block_money_flow_controller.h"

#include <algorithm>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/sector_tools/block_trend_controller.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"

namespace structs = data_center::structs;
using data_center::kNoValueDouble;
using data_center::MFlowStatBlock;

namespace sector_tools {
namespace {

// The whole-market lists, in the order they are registered.
constexpr int kListKinds[] = {30, 0, 2};
// Every block row carries this market, tick requests are made with it, and both push callbacks
// compare against it to recognise block data.
constexpr int16_t kBlockMarket = 8;

// The period record of a day count among the extended period blocks of
// the quote snapshot (2, 3, 5, 10, 20 days).
int PeriodSlot(int days) {
  // The index found here is also the index into a row's flows, where slot 0 is today and slot i
  // from 1 on was copied from periodBlocks[i - 1]. The order of kMoneyFlowPeriods must therefore
  // match that layout.
  for (int i = 0; i < 6; ++i) {
    if (kMoneyFlowPeriods[i] == days)
      return i;
  }
  return -1;
}

// The A-share types of the market store (Shanghai, Shenzhen, Beijing), as
// stockcategory::Is_A_stock reads them, through the quote access.
bool IsAShare(int16_t market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  // A code the store cannot resolve counts as not an A share, so LoadBlockStocks leaves it out.
  if (code.empty() || !quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
    return false;
  return stockcategory::IsAShareType(info.category);
}

}  // namespace

// Adds today's net to the stored period net, since the period record is treated as not containing
// today: a period net of 120 and a net of -20 today give 100. An unknown day count gives
// kNoValueDouble, and slot 0 returns today's figure alone, missing or not.
double PeriodValue(const BlockMoneyFlowRow& row, int days) {
  const int slot = PeriodSlot(days);
  if (slot < 0)
    return kNoValueDouble;
  const double today = row.flows[0].values[MFlowStatBlock::kCombinedNet];
  if (slot == 0)
    return today;
  const double period = row.flows[static_cast<size_t>(slot)].values[MFlowStatBlock::kCombinedNet];
  // A sum with a missing figure would be a made-up number.
  if (today == kNoValueDouble || period == kNoValueDouble)
    return kNoValueDouble;
  return period + today;
}

WatchingDataItem WatchingDataItem::FromTick(const data_center::structs::TickRecord& tick) {
  WatchingDataItem item;
  item.market = tick.market;
  item.code = tick.code;
  // The serial number becomes the key in ticks_, so a tick delivered twice replaces itself instead
  // of being counted again.
  item.key = tick.serialNo;
  item.time = tick.minutes;
  item.volume = tick.volume;
  item.amount = tick.amount;
  item.direction = tick.kind;
  return item;
}

MarketBlockMoneyFlowController::MarketBlockMoneyFlowController() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &MarketBlockMoneyFlowController::OnNetStatusCallback);
  hub->resultMsg.connect(this, &MarketBlockMoneyFlowController::OnBlockDataReloaded);
}

MarketBlockMoneyFlowController::~MarketBlockMoneyFlowController() {
  disconnect_all();
}

void MarketBlockMoneyFlowController::Init() {
  LoadBlocks();
  // Needed when LoadBlocks did not change the selection, because only SelectBlock loads member
  // stocks otherwise.
  LoadBlockStocks(current_block_);
}

// Rebuilds both block lists from the store. The new rows have no figures until the next refresh.
// Level 1 is sorted by name while level 2 keeps the store's order.
void MarketBlockMoneyFlowController::LoadBlocks() {
  auto fill = [](const char* category, std::vector<BlockMoneyFlowRow>* rows) {
    rows->clear();
    std::vector<data_center::BlockItem> blocks;
    quote_access::QuoteAccess().GetBlks(category, &blocks);
    for (const data_center::BlockItem& b : blocks) {
      BlockMoneyFlowRow row;
      row.market = kBlockMarket;
      row.code = b.code;
      row.name = b.name;
      rows->push_back(std::move(row));
    }
  };
  fill("SWYJHYBK", &level1_rows_);
  // Names compared as GBK bytes (std::string's order is unsigned bytes).
  std::sort(level1_rows_.begin(), level1_rows_.end(),
            [](const BlockMoneyFlowRow& a, const BlockMoneyFlowRow& b) { return a.name < b.name; });
  fill("SWEJHYBK", &level2_rows_);
  if (first_load_pending_) {
    // Runs after the sort, so the block selected at first is the first by name. Later reloads
    // leave the selection alone.
    if (!level1_rows_.empty())
      SelectBlock(level1_rows_.front().code);
    first_load_pending_ = false;
  }
}

void MarketBlockMoneyFlowController::LoadBlockStocks(const std::string& code) {
  stock_rows_.clear();
  std::vector<data_center::StockDateItem> members;
  quote_access::QuoteAccess().GetBlockStockInfos(code, &members);
  for (const data_center::StockDateItem& m : members) {
    if (!IsAShare(m.market, m.code))
      continue;
    BlockMoneyFlowRow row;
    row.market = m.market;
    row.code = m.code;
    row.name = m.name;
    stock_rows_.push_back(std::move(row));
  }
}

void MarketBlockMoneyFlowController::Refresh(std::vector<BlockMoneyFlowRow>* rows, bool stocks) {
  for (BlockMoneyFlowRow& row : *rows) {
    data_center::StockHqRecord q;
    // A row without a quote keeps the figures it already had.
    if (!quote_access::QuoteAccess().GetCurrStockData(row.market, row.code, &q))
      continue;
    row.flows[0] = q.TodayBlock();
    for (size_t i = 1; i < 6; ++i)
      row.flows[i] = std::as_const(q).periodBlocks[i - 1];
    if (stocks)
      row.circulating = hq_fields::CirculatingMarketValue(q);
    if (row.name.empty())
      row.name = q.name;
  }
}

void MarketBlockMoneyFlowController::RefreshLevel1Blocks() {
  Refresh(&level1_rows_, false);
  if (handle_)
    handle_->OnLevel1BlocksChanged(level1_rows_);
}

void MarketBlockMoneyFlowController::RefreshLevel2Blocks() {
  Refresh(&level2_rows_, false);
  if (handle_)
    handle_->OnLevel2BlocksChanged(level2_rows_);
}

void MarketBlockMoneyFlowController::RefreshBlockStocks() {
  Refresh(&stock_rows_, true);
  if (handle_)
    handle_->OnBlockStocksChanged(stock_rows_, false);
}

void MarketBlockMoneyFlowController::Start() {
  if (!quote_access::QuoteAccess().IsQuoteConnected())
    return;
  // The list and tick subscriptions have separate flags, so a later Start can retry a failed tick
  // registration without registering the lists again.
  if (!quotes_subscribed_) {
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
        this, &MarketBlockMoneyFlowController::OnType2StockSimpleHQInfoCallback);
    for (int kind : kListKinds)
      quote_access::QuoteAccess().RegType2StockSimple(
          MarketListRequest(kind, structs::E_HQ_PUSH_REG), nullptr);
    quotes_subscribed_ = true;
  }
  SubscribeTicks();
}

void MarketBlockMoneyFlowController::Stop() {
  ticks_.clear();
  if (quotes_subscribed_) {
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    for (int kind : kListKinds)
      quote_access::QuoteAccess().RegType2StockSimple(
          MarketListRequest(kind, structs::E_HQ_PUSH_CANCEL), nullptr);
    quotes_subscribed_ = false;
  }
  UnsubscribeTicks();
}

std::string MarketBlockMoneyFlowController::TickCode() const {
  return current_block_ == kAllBlocks ? std::string(kMarketTickCode) : current_block_;
}

// The code comes from the current selection, so a cancel matches its registration only while
// current_block_ is unchanged.
structs::RegStockHq_req MarketBlockMoneyFlowController::TickRequest(int32_t operation) const {
  structs::RegStockHq_req req;
  structs::StkInfo info;
  info.market = kBlockMarket;
  info.code = TickCode();
  req.stocks.push_back(info);
  req.kind = kTickDataType;
  req.ePushFlag = operation;
  return req;
}

void MarketBlockMoneyFlowController::SubscribeTicks() {
  if (ticks_subscribed_)
    return;
  auto& signal = data_center::DataCenterSignals::GetInstance()->tickData;
  // Connected before the request goes out, so an answer that arrives during the call is not lost.
  if (!tick_signal_connected_) {
    signal.connect(this, &MarketBlockMoneyFlowController::OnTickDataCallback);
    tick_signal_connected_ = true;
  }
  int32_t id = 0;
  if (quote_access::QuoteAccess().RegStockHq(TickRequest(structs::E_HQ_PUSH_REG), &id)) {
    ticks_subscribed_ = true;
    return;
  }
  // Not registered: cut the connection again, so the next attempt makes the
  // only one.
  signal.disconnect(this);
  tick_signal_connected_ = false;
  fw::log::LogWarning(L"[MarketBlockMoneyFlowController] SubscribeTicks | registration failed");
}

void MarketBlockMoneyFlowController::UnsubscribeTicks() {
  if (!ticks_subscribed_)
    return;
  data_center::DataCenterSignals::GetInstance()->tickData.disconnect(this);
  tick_signal_connected_ = false;
  int32_t id = 0;
  quote_access::QuoteAccess().RegStockHq(TickRequest(structs::E_HQ_PUSH_CANCEL), &id);
  ticks_subscribed_ = false;
}

void MarketBlockMoneyFlowController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req& req,
    const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketBlockMoneyFlowController::OnType2StockSimpleHQInfoCallback|Enter, All market data "
        "ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  if (!real_time_)
    return;
  // Only the block level on show is refreshed; the other keeps its old figures until SetBlockLevel
  // refreshes it. A push for market 0 or 1 refreshes all stock rows, whichever market they belong
  // to.
  if (req.market == kBlockMarket) {
    if (level1_shown_)
      RefreshLevel1Blocks();
    else
      RefreshLevel2Blocks();
  } else if (req.market == 0 || req.market == 1) {
    RefreshBlockStocks();
  }
}

void MarketBlockMoneyFlowController::OnTickDataCallback(const structs::GetTickData_ans& ans,
                                                        const structs::GetTickData_req& req,
                                                        const structs::ResultMsg& result) {
  // Drops answers for another code, such as a late one for the block selected before.
  if (req.market != kBlockMarket || req.code != TickCode())
    return;
  if (ans.ansType == data_center::structs::kTickAnswerType && result.code == 0) {
    for (const data_center::structs::TickRecord& t : ans.ticks) {
      WatchingDataItem item = WatchingDataItem::FromTick(t);
      // The key is read before the move assignment runs, so moving the item here does not disturb
      // the lookup.
      ticks_[item.key] = std::move(item);
    }
  }
  // Also reached when the answer failed or was of another type; the ticks already held are then
  // published again.
  if (handle_)
    PublishBigOrders();
}

// Groups the held ticks by direction and drops those that are neither 1 nor -1. Directions 1, 0,
// -1, 1 give two ticks under 1 and one under -1. A direction without ticks has no entry, so the
// handler must not expect both keys. No size limit is applied here.
void MarketBlockMoneyFlowController::PublishBigOrders() {
  if (!handle_)
    return;
  std::map<int16_t, std::vector<WatchingDataItem>> groups;
  for (const auto& [key, tick] : ticks_) {
    if (tick.direction == 1 || tick.direction == -1)
      groups[tick.direction].push_back(tick);
  }
  handle_->OnBigOrdersChanged(groups);
}

void MarketBlockMoneyFlowController::SelectBlock(const std::string& code) {
  if (code == current_block_)
    return;
  // Must come before current_block_ changes, or the cancel would name the new block and leave the
  // old one registered. Clearing the ticks keeps the two blocks' orders apart.
  UnsubscribeTicks();
  ticks_.clear();
  current_block_ = code;
  SubscribeTicks();
  LoadBlockStocks(code);
  // In real-time mode the new block is published at once, with empty groups if no tick has arrived
  // yet, which replaces the old block's orders. Otherwise the handler is asked to request history.
  if (real_time_) {
    RefreshBlockStocks();
    PublishBigOrders();
  } else if (handle_) {
    handle_->RequestBlockStockHistory();
  }
}

// With refresh false the level is only remembered, and it then decides which list the next block
// push updates.
void MarketBlockMoneyFlowController::SetBlockLevel(bool level1, bool refresh) {
  level1_shown_ = level1;
  if (!refresh)
    return;
  if (level1)
    RefreshLevel1Blocks();
  else
    RefreshLevel2Blocks();
}

void MarketBlockMoneyFlowController::OnNetStatusCallback(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    // Ticks held from before the connection are dropped so they do not mix with the new ones.
    // States other than connected and disconnected are ignored.
    ticks_.clear();
    Start();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    Stop();
  }
}

void MarketBlockMoneyFlowController::OnBlockDataReloaded(const structs::ResultMsg&) {
  // Only the block lists are rebuilt; once the first load is done, the selected block and its
  // stock rows stay as they are.
  LoadBlocks();
}

}  // namespace sector_tools

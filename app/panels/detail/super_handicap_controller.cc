/*
 * Requests one security's market data and turns the data center's signals into pushes to the
 * panel's handler. SetStock binds the security and DoHQRequest starts the tick query and the three
 * subscriptions; answers come back through hub signals, where callbacks compare request ids, code
 * or status type with the stored state before taking the data. Snapshots can also add ticks to the
 * queried series, using the volume difference from the previous snapshot. UnHQRequest builds its
 * cancels from the bound market and code, so it must run before SetStock binds another security,
 * and a lost connection clears the request state without sending anything.
 */
#include "app/panels/detail/super_handicap_controller.h"

#include <algorithm>
#include <cmath>

#include "app/panels/detail/single_stock_controller.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace single_detail {
namespace {

ISingleStockServices& Services() {
  return SingleStockServices();
}

// Treats the no-value marker and anything within 0.000001 of zero as no price, so 0.0 counts as
// missing while 0.01 is a price.
bool NoPrice(double v) {
  return v == data_center::kNoValueDouble || std::fabs(v) <= 1e-6;
}

}  // namespace

// Connects to the hub for the controller's whole lifetime, independent of SetStock. Callbacks can
// therefore arrive before a handler or a security is set, which is why they test m_pHandler before
// using it.
CSuperHandicapStockController::CSuperHandicapStockController() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &CSuperHandicapStockController::OnHqInfoCallback);
  hub->tickData.connect(this, &CSuperHandicapStockController::OnGetTickDataCallback);
  hub->netStatus.connect(this, &CSuperHandicapStockController::OnNetStatusChangedCallback);
  hub->regCPTMin.connect(this, &CSuperHandicapStockController::OnRegCPTMinCallback);
  hub->regStatus.connect(this, &CSuperHandicapStockController::OnMarketStatusCallback);
  hub->regCodes.connect(this, &CSuperHandicapStockController::OnRegCodesCallBack);
  hub->orderQueue.connect(this, &CSuperHandicapStockController::OnOrderQueueCallback);
  hub->transData.connect(this, &CSuperHandicapStockController::RegTransDataHandleData);
  fw::log::LogInfo(L"[SuperHandicapStockController] SignalsManager connect");
}

CSuperHandicapStockController::~CSuperHandicapStockController() {
  fw::log::LogInfo(L"[SuperHandicapStockController] SignalsManager disconnect");
  // Disconnecting here, while the members still exist, keeps a signal from reaching a
  // half-destroyed controller. It sends no cancel for running subscriptions; that is UnHQRequest's
  // work.
  disconnect_all();
}

// Rebinds the controller and requests at once. Subscriptions of the previous security must be
// cancelled first: DoHQRequest skips those whose flags are still set, so the new security would
// get none.
void CSuperHandicapStockController::SetStock(int16_t market,
                                             const std::wstring& code,
                                             const std::wstring& name) {
  m_nMarket = market;
  m_strCode = sysapi::WideToGbk(code);
  m_strName = name;
  // Cleared first, so that a lookup which writes nothing does not leave the previous security's
  // type, by which OnMarketStatusCallback picks its entry.
  m_nStatusType = 0;
  quote_access::QuoteAccess().GetMarketStatusType(market, m_strCode, &m_nStatusType);
  m_lastHq.market = market;
  m_lastHq.code = m_strCode;
  DoHQRequest();
}

// Builds both the registration and its cancel, which differ only in |flag|. Market and code are
// read at call time, so a cancel names the right security only while the binding is unchanged.
structs::RegStockHq_req CSuperHandicapStockController::QuoteRequest(int32_t flag) const {
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(m_nMarket), m_strCode});
  req.level = 15;
  req.kind = 0;
  req.ePushFlag = flag;
  return req;
}

structs::RegTransData_req CSuperHandicapStockController::TransRequest(int32_t flag) const {
  structs::RegTransData_req req;
  req.market = static_cast<int16_t>(m_nMarket);
  req.code = m_strCode;
  req.startIndex = -1;  // the newest
  req.wantNum = kFirstTrades;
  req.option = 0;
  req.ePushFlag = flag;
  req.date = 0;  // start index
  return req;
}

void CSuperHandicapStockController::DoHQRequest() {
  if (!quote_access::QuoteAccess().IsQuoteConnected()) {
    fw::log::LogError(L"[SuperHandicapStockController] DoHQRequest, 网络连接失败");
    return;
  }
  // The lookup writes to a local, so a failed one keeps the last known status, which is then
  // pushed all the same.
  int32_t status = m_nMarketStatus;
  if (quote_access::QuoteAccess().GetMarketStatus(static_cast<int16_t>(m_nMarket), m_strCode,
                                                  &status))
    m_nMarketStatus = status;
  if (m_pHandler)
    m_pHandler->PushMarketStatus(&m_nMarketStatus);
  // The tick query has no subscription flag: it goes out on each call unless an earlier query is
  // still pending.
  RequestTickData(false);
  // A flag is set only when the send succeeded, so a refused subscription is tried again on the
  // next call while the others keep running.
  if (!m_bHqRegistered) {
    if (quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_REG), &m_nHqReqId)) {
      m_bHqRegistered = true;
    } else {
      fw::log::LogError(
          L"[SuperHandicapStockController] 请求行情数据失败，调用接口为HQ_RegStockHq，股票信息为.. "
          L"setcode[%d], code[%S], name[%s].",
          m_nMarket, m_strCode.c_str(), m_strName.c_str());
    }
  }
  if (!m_bQueueRegistered) {
    structs::RegOrderQueue_req req{static_cast<int16_t>(m_nMarket), m_strCode,
                                   structs::E_HQ_PUSH_REG};
    if (quote_access::QuoteAccess().RegOrderQueue(req, &m_nQueueReqId)) {
      fw::log::LogInfo(
          L"[SuperHandicapStockController] DoOrderQueueRequest setcode[%u], code[%S]...",
          static_cast<unsigned>(m_nMarket), m_strCode.c_str());
      m_bQueueRegistered = true;
    }
  }
  if (!m_bTransRegistered) {
    if (quote_access::QuoteAccess().RegTransData(TransRequest(structs::E_HQ_PUSH_REG),
                                                 &m_nTransReqId)) {
      fw::log::LogInfo(
          L"[SuperHandicapStockController] DoTransDataRequest setcode[%u], code[%S]...",
          static_cast<unsigned>(m_nMarket), m_strCode.c_str());
      m_bTransRegistered = true;
    }
  }
}

// Cancels only what is registered, passing copies of the request ids. A failed cancel is not
// repeated: ResetRequests at the end clears all three flags and both series in any case.
void CSuperHandicapStockController::UnHQRequest() {
  if (m_bHqRegistered) {
    int32_t id = m_nHqReqId;
    quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_CANCEL), &id);
    fw::log::LogInfo(L"[SuperHandicapStockController] UnHQRequest setcode[%u], code[%S]...",
                     static_cast<unsigned>(m_nMarket), m_strCode.c_str());
    m_bHqRegistered = false;
  }
  if (m_bQueueRegistered) {
    structs::RegOrderQueue_req req{static_cast<int16_t>(m_nMarket), m_strCode,
                                   structs::E_HQ_PUSH_CANCEL};
    int32_t id = m_nQueueReqId;
    if (quote_access::QuoteAccess().RegOrderQueue(req, &id)) {
      fw::log::LogInfo(
          L"[SuperHandicapStockController] UnOrderQueueRequest setcode[%u], code[%S]...",
          static_cast<unsigned>(m_nMarket), m_strCode.c_str());
      m_bQueueRegistered = false;
    }
  }
  if (m_bTransRegistered) {
    int32_t id = m_nTransReqId;
    if (quote_access::QuoteAccess().RegTransData(TransRequest(structs::E_HQ_PUSH_CANCEL), &id)) {
      fw::log::LogInfo(
          L"[SuperHandicapStockController] UnTransDataRequest setcode[%u], code[%S]...",
          static_cast<unsigned>(m_nMarket), m_strCode.c_str());
      m_bTransRegistered = false;
    }
  }
  ResetRequests();
}

// Resets local state only and tells neither the data center nor the panel. With flags false and
// ids 0, late answers for the old subscriptions and the old tick query fail the callbacks' tests
// and are dropped.
void CSuperHandicapStockController::ResetRequests() {
  m_bHqRegistered = m_bQueueRegistered = m_bTransRegistered = false;
  m_nHqReqId = m_nQueueReqId = m_nTransReqId = 0;
  m_bTransMoreAllowed = true;
  m_vecTrans.clear();
  m_nTransFirstIndex = 0;
  m_bTickReqPending = false;
  m_vecTick.clear();
}

bool CSuperHandicapStockController::RequestTickData(bool older) {
  if (m_bTickReqPending)
    return false;
  m_bTickReqPending = true;
  // Zeroed until the send fills it in; OnGetTickDataCallback refuses an answer while the id is 0.
  m_nTickReqId = 0;
  int32_t start = 0;
  int32_t count = kFirstTicks;
  if (older) {
    // Offsets count back from the newest tick, so the number held is where the older part begins.
    // With 100 held of 120, the query starts at 100 and asks for 20 instead of 100; with all 120
    // held the count is 0 and nothing is sent. A total of 0 means not known, and the full 100 are
    // asked for.
    start = static_cast<int32_t>(m_vecTick.size());
    count = kOlderTicks;
    if (m_nTickTotal > 0 && m_nTickTotal < start + kOlderTicks)
      count = m_nTickTotal - start;
  }
  if (count <= 0) {
    // No query is outstanding: the mark goes too.
    m_bTickReqPending = false;
    fw::log::LogWarning(
        L"[SuperHandicapStockController] 该股票所有分笔成交数目已请求，总数目为[%d]，股票信息为.. "
        L"setcode[%d], code[%S], name[%s].",
        m_nTickTotal, m_nMarket, m_strCode.c_str(), m_strName.c_str());
    return false;
  }
  structs::GetTickData_req req;
  req.market = static_cast<int16_t>(m_nMarket);
  req.code = m_strCode;
  // The request's start field has 16 bits, so the offset is capped at 32767 rather than wrapping
  // to a negative number.
  req.start = static_cast<int16_t>(std::min<int32_t>(start, INT16_MAX));
  req.count = static_cast<int16_t>(count);
  if (quote_access::QuoteAccess().GetTickData(req, &m_nTickReqId))
    return true;
  // Nothing went out: the next query may.
  m_bTickReqPending = false;
  fw::log::LogError(
      L"[SuperHandicapStockController] "
      L"请求成交明细数据失败，调用接口为HQ_GetTickData，股票信息为.. "
      L"setcode[%d], code[%S], name[%s].",
      m_nMarket, m_strCode.c_str(), m_strName.c_str());
  return false;
}

// Sends nothing in market status 2 or 3, while an earlier page is outstanding, or when the oldest
// index held is already 0 or less.
bool CSuperHandicapStockController::RequestTransHistory() {
  if (m_nMarketStatus == 2 || m_nMarketStatus == 3 || !m_bTransMoreAllowed ||
      m_nTransFirstIndex <= 0)
    return false;
  structs::RegTransData_req req = TransRequest(structs::E_HQ_PUSH_GET);
  req.startIndex = 0;
  req.wantNum = kOlderTrades;
  // The date field carries the index of the oldest trade held, from which the older page is taken.
  req.date = m_nTransFirstIndex;
  if (!quote_access::QuoteAccess().RegTransData(req, &m_nTransHisReqId))
    return false;
  // Blocks further pages until RegTransDataHandleData takes the answer to this one.
  m_bTransMoreAllowed = false;
  return true;
}

void CSuperHandicapStockController::OnHqInfoCallback(const structs::RegStockHq_ans& ans,
                                                     const structs::RegStockHq_req&,
                                                     const structs::ResultMsg& msg) {
  if (msg.code != 0 || !m_bHqRegistered)
    return;
  const data_center::StockHqRecord* found = nullptr;
  for (const data_center::StockHqRecord& hq : ans.stocks) {
    // A push may carry several securities, and the same code can exist in another market, so both
    // must match.
    if (hq.code == m_strCode && hq.market == m_nMarket) {
      found = &hq;
      break;
    }
  }
  if (!found)
    return;
  const data_center::StockHqRecord hq = *found;
  if (m_pHandler) {
    m_pHandler->PushHQInfo(hq);
    // In these two states the status is pushed again with each matching snapshot, not only when it
    // changes.
    if (m_nMarketStatus == 2 || m_nMarketStatus == 3)
      m_pHandler->PushMarketStatus(&m_nMarketStatus);
  }
  // The market status decides whether a snapshot may become a tick. Status 1 adds one only when
  // the snapshot's minute differs from the last tick's, 3 and 4 only to start an empty series. For
  // 5, 6, 8 and 20 an empty series asks for the real ticks and a filled one is extended. Other
  // states add nothing.
  switch (m_nMarketStatus) {
    case 1:
      if (!m_vecTick.empty() && m_vecTick.back().minutes != hq.minuteOfDay)
        AppendSynthesisedTick(hq);
      break;
    case 3:
    case 4:
      if (m_vecTick.empty())
        AppendSynthesisedTick(hq);
      if (hq.volume > 0 && hq.volume != data_center::kNoValueInt64)
        fw::log::LogInfo(
            L"[SuperHandicapStockController] OnHqInfoCallback 状态[%d]时来了一笔分笔数据, "
            L"时间为[%d], 成交量为[%d], 成交价为[%f]",
            m_nMarketStatus, hq.tradeTime, static_cast<int>(hq.volume), hq.lastPrice);
      break;
    case 5:
    case 6:
    case 8:
    case 20:
      if (m_vecTick.empty()) {
        fw::log::LogInfo(
            L"[SuperHandicapStockController] OnHqInfoCallback setcode[%u], code[%S]. "
            L"行情回来了，但是tick_data_vec_为空，此时的交易状态为[%d]",
            static_cast<unsigned>(m_nMarket), m_strCode.c_str(), m_nMarketStatus);
        RequestTickData(false);
      } else {
        AppendSynthesisedTick(hq);
      }
      break;
    default:
      break;
  }
  // Replaced last, because AppendSynthesisedTick takes the previous volume and price from it.
  m_lastHq = hq;
}

// Makes a tick from the change between m_lastHq and |hq|: volumes of 1200 and then 1500 give a
// tick of 300. It returns without a tick when a side of the book is empty, the code differs, or
// time, price or volume is missing.
void CSuperHandicapStockController::AppendSynthesisedTick(const data_center::StockHqRecord& hq) {
  if (hq.book->bidPrices.empty() || hq.book->askPrices.empty() || hq.code != m_lastHq.code)
    return;
  structs::TickRecord t;
  t.market = hq.market;
  t.code = hq.code;
  t.minutes = hq.minuteOfDay == data_center::kNoValueInt ? 0 : static_cast<int16_t>(hq.minuteOfDay);
  const int32_t hms = hq.tradeTime == data_center::kNoValueInt ? 0 : hq.tradeTime;
  // The tick's time has three more digits than the snapshot's: 93015 becomes 93015000. The largest
  // time of day, 235959000, still fits 32 bits.
  t.time = hms * 1000;
  // Either the minute or the time is enough; only a snapshot with neither is dropped.
  if (t.minutes <= 0 && hms <= 0)
    return;
  t.price = hq.lastPrice;
  if (NoPrice(t.price) || t.price <= 0)
    return;
  // Without a previous volume there is nothing to take the difference of.
  if (hq.volume == data_center::kNoValueInt64 || m_lastHq.volume == data_center::kNoValueInt64)
    return;
  const int64_t now = hq.volume;
  const int64_t before = m_lastHq.volume;
  t.volume = now - before;
  // Every push of the security (its snapshot, its calculated values, its
  // book) hands over the whole quote: one that brought no new volume is the
  // snapshot seen before, not a trade, and would show as a tick without
  // hands.
  if (t.volume <= 0)
    return;
  if (t.volume > 10000)
    fw::log::LogWarning(
        L"[SuperHandicapStockController] 分笔成交数量太大了，打个日志记录下, "
        L"上一次行情成交量为[%d], "
        L"当前行情成交量为[%d], 当前时间为[%d], 当前价格为[%d]",
        static_cast<int>(before), static_cast<int>(now), hms, static_cast<int>(t.price));
  const double bid = hq.book->bidPrices.front();
  const double ask = hq.book->askPrices.front();
  int direction = 0;
  // The best bid and ask are tried first, the previous price only between them. With bid 10.00 and
  // ask 10.02, a trade at 10.01 after 10.02 is a sell, after 10.00 a buy, and after 10.01 has no
  // direction. The test ask > 0 matters: against an ask of 0 every remaining price would count as
  // a buy.
  if (bid > 0 && t.price <= bid)
    direction = -1;
  else if (ask > 0 && t.price >= ask)
    direction = 1;
  else if (t.price < m_lastHq.lastPrice)
    direction = -1;
  else if (t.price > m_lastHq.lastPrice)
    direction = 1;
  // The data center's codes: 1 a buy, 0 none, 2 a sell.
  t.kind = static_cast<int16_t>(direction > 0 ? 1 : direction < 0 ? 2 : 0);
  m_vecTick.push_back(t);
  // The total grows with the series, so the offset and the remaining count in RequestTickData stay
  // in step after a made tick.
  ++m_nTickTotal;
  if (m_pHandler)
    m_pHandler->PushTickData(m_vecTick, false);
}

void CSuperHandicapStockController::OnGetTickDataCallback(const structs::GetTickData_ans& ans,
                                                          const structs::GetTickData_req&,
                                                          const structs::ResultMsg& msg) {
  // The hub's signal is not tied to this controller's query, so only the answer with the pending
  // id is taken.
  if (!m_bTickReqPending || msg.reqId != m_nTickReqId || m_nTickReqId == 0)
    return;
  // The answer to the query, whatever it says: the next query may go.
  m_bTickReqPending = false;
  if (msg.code != 0)
    return;
  fw::log::LogInfo(
      L"[SuperHandicapStockController] OnGetTickDataCallback setcode[%u], code[%S]. "
      L"通过发送请求返回的tick数据, 大小为[%d]",
      static_cast<unsigned>(m_nMarket), m_strCode.c_str(), static_cast<int>(ans.ticks.size()));
  // An answer as long as the held series and sharing its first or last time key is taken for the
  // same ticks and ignored, so they are not shown twice.
  if (ans.ticks.size() == m_vecTick.size() && !ans.ticks.empty() &&
      (TickTimeKey(ans.ticks.front()) == TickTimeKey(m_vecTick.front()) ||
       TickTimeKey(ans.ticks.back()) == TickTimeKey(m_vecTick.back())))
    return;
  m_nTickTotal = ans.count;
  std::vector<structs::TickRecord> series;
  // The answer goes in front of what is held, since it is the older part; ticks made from
  // snapshots meanwhile stay at the end.
  series.reserve(ans.ticks.size() + m_vecTick.size());
  series.insert(series.end(), ans.ticks.begin(), ans.ticks.end());
  series.insert(series.end(), m_vecTick.begin(), m_vecTick.end());
  m_vecTick = std::move(series);
  if (m_pHandler)
    m_pHandler->PushTickData(m_vecTick, false);
}

// Expects |records| in ascending serial order. With 101 to 200 held, records 51 to 205 append 201
// to 205 and put 51 to 100 in front, while 101 to 200 are skipped. The first batch is stored as it
// comes.
void CSuperHandicapStockController::TakeTrades(const std::vector<structs::TransRecord>& records) {
  if (m_vecTrans.empty()) {
    m_vecTrans.assign(records.begin(), records.end());
    return;
  }
  const int64_t first = m_vecTrans.front().serialNo;
  std::vector<structs::TransRecord> older;
  for (const structs::TransRecord& t : records) {
    // The end is read anew for each record, so a serial repeated within the batch is also appended
    // only once.
    if (t.serialNo > m_vecTrans.back().serialNo)
      m_vecTrans.push_back(t);
    else if (t.serialNo < first)
      older.push_back(t);
  }
  m_vecTrans.insert(m_vecTrans.begin(), older.begin(), older.end());
}

void CSuperHandicapStockController::RegTransDataHandleData(const structs::RegTransData_ans& ans,
                                                           const structs::RegTransData_req&,
                                                           const structs::ResultMsg& msg) {
  // Without a handler the trades are not stored either, so the panel has to set one before
  // requesting.
  if (msg.code != 0 || !m_pHandler)
    return;
  const int32_t count = static_cast<int32_t>(ans.records.size());
  if (m_bTransRegistered && msg.reqId == m_nTransReqId) {
    if (m_vecTrans.empty())
      fw::log::LogInfo(
          L"[SuperHandicapStockController] RegTransDataHandleData setcode[%u], code[%S]. "
          L"第一笔逐笔数据到来[%d]...",
          static_cast<unsigned>(m_nMarket), m_strCode.c_str(), count);
    TakeTrades(ans.records);
    // The index of the oldest trade held is the total less the number received: 5000 in total and
    // 100 received give 4900, where RequestTransHistory continues. Answers of type 100 leave it
    // alone.
    if (msg.ansType != 100)
      m_nTransFirstIndex = ans.total - count;
  } else if (m_nTransHisReqId != 0 && msg.reqId == m_nTransHisReqId) {
    TakeTrades(ans.records);
    m_bTransMoreAllowed = true;
    m_nTransFirstIndex = ans.total - count;
  } else {
    return;
  }
  m_pHandler->PushTransData(m_vecTrans, -1);
}

void CSuperHandicapStockController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  fw::log::LogInfo(
      L"[SuperHandicapStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
      status.state, status.state == 0 ? L"长连接正常" : L"网络断了？？？");
  // The flags have to go with the connection, or DoHQRequest would take the lost subscriptions for
  // running ones after the reconnection.
  if (status.state == structs::NET_STATE_DISCONNECTED) {
    ResetRequests();
    return;
  }
  // A hidden panel requests nothing on reconnection; its flags stay false, so a later DoHQRequest
  // subscribes everything.
  if (status.state != structs::NET_STATE_CONNECTED || !m_pHandler ||
      !m_pHandler->IsHandlerVisible())
    return;
  fw::log::LogInfo(
      L"[SuperHandicapStockController] HQ_RegStockHq setcode[%u], code[%S]. "
      L"网络连接上后继续发起请求...",
      static_cast<unsigned>(m_nMarket), m_strCode.c_str());
  // On a level-2 line the panel asks again once the level-2 login holds.
  if (!Services().IsLevel2Line())
    DoHQRequest();
  int32_t status_now = m_nMarketStatus;
  if (quote_access::QuoteAccess().GetMarketStatus(static_cast<int16_t>(m_nMarket), m_strCode,
                                                  &status_now))
    m_nMarketStatus = status_now;
  m_pHandler->PushMarketStatus(&m_nMarketStatus);
  m_pHandler->OnNetReconnected(true);
}

// The signal serves only as a trigger: its contents are ignored and the bound market's time is
// read from the store.
void CSuperHandicapStockController::OnRegCPTMinCallback(const structs::RegCPTMin_ans&,
                                                        const structs::RegCPTMin_req&,
                                                        const structs::ResultMsg&) {
  data_center::TradeMinute previous, current;
  quote_access::QuoteAccess().GetCPTMin(static_cast<int16_t>(m_nMarket), &previous, &current);
  if (m_pHandler)
    m_pHandler->PushMarketTime(current);
}

void CSuperHandicapStockController::OnMarketStatusCallback(const structs::RegMarketStatus_ans& ans,
                                                           const structs::RegMarketStatus_req&,
                                                           const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  for (const structs::MarketTypeStatus& s : ans.vTypeStatus) {
    // Status entries come by type, not by security; the one found in SetStock selects the entry,
    // and the first match ends the search. Without a handler the stored status is not changed
    // either.
    if (s.type != m_nStatusType)
      continue;
    if (!m_pHandler)
      return;
    fw::log::LogInfo(L"[SuperHandicapStockController] 市场[%d]的交易状态由[%d]转换为[%d].",
                     m_nMarket, m_nMarketStatus, s.status);
    m_nMarketStatus = s.status;
    m_pHandler->PushMarketStatus(&m_nMarketStatus);
    return;
  }
}

void CSuperHandicapStockController::OnRegCodesCallBack(const structs::RegCodes_ans&,
                                                       const structs::RegCodes_req&,
                                                       const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  // The answer itself is not searched; the bound security's name is looked up again and pushed
  // only if it differs from m_strName.
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(static_cast<int16_t>(m_nMarket), m_strCode,
                                                     &info))
    return;
  const std::wstring name = sysapi::GbkToWide(info.name);
  if (!m_pHandler || name == m_strName)
    return;
  m_pHandler->PushStockName(name);
  fw::log::LogInfo(
      L"[SuperHandicapStockController] OnRegCodesCallBack setcode[%u], code[%S]. "
      L"股票名称有更新，原先的名称为[%s], 现在的名称为[%s]",
      static_cast<unsigned>(m_nMarket), m_strCode.c_str(), m_strName.c_str(), name.c_str());
}

void CSuperHandicapStockController::OnOrderQueueCallback(const structs::RegOrderQueue_ans& ans,
                                                         const structs::RegOrderQueue_req&,
                                                         const structs::ResultMsg& msg) {
  // The flag and the id together drop queues that arrive after a cancel or belong to another
  // request.
  if (msg.code == 0 && m_bQueueRegistered && msg.reqId == m_nQueueReqId && m_pHandler)
    m_pHandler->PushOrderQueue(ans);
}

}  // namespace single_detail

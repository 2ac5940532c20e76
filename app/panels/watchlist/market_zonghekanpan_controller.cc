/*
 * Turns the data center's signals into calls on two handlers that the board sets: quote, tick and
 * ranking answers are matched with the current stock or a known code and passed on. SelectStock
 * changes the followed stock by cancelling the old subscription, storing the new market and code,
 * and subscribing through Start. The registered_ mark ties this together: it stops a second
 * subscription of the same stock, and quote answers are dropped while it is unset. Rankings have
 * no timer of their own; a quote of the Shanghai index may set off a batch.
 */
#include "app/panels/watchlist/market_zonghekanpan_controller.h"

#include <chrono>

#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

namespace {

// The moment of the last ranking batch, shared by every board; a steady
// clock's seconds (never set back).
bool g_ranked = false;
int64_t g_last_batch = 0;

constexpr int kRankOpenMinute = 565;  // 09:25
constexpr int64_t kRankPause = 3;

}  // namespace

MarketZonghekanpanController::Requests MarketZonghekanpanController::ProgramRequests() {
  Requests r;
  r.connected = [] { return data_center::net::HqConnection::GetInstance()->connected(); };
  // The id the API gives back is dropped here: answers are matched by market and code, or by the
  // request echoed with them.
  r.reg_stock_hq = [](const structs::RegStockHq_req& req) {
    int32_t id = 0;
    return datacenter::net::HQ_RegStockHq(req, &id);
  };
  r.get_zh_rank = [](const structs::GetZhRank_req& req) {
    int32_t id = 0;
    return datacenter::net::HQ_GetZhRank(req, &id);
  };
  r.now_seconds = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
  return r;
}

MarketZonghekanpanController::MarketZonghekanpanController()
    : MarketZonghekanpanController(ProgramRequests()) {}

// The slots are connected here, but an answer has nowhere to go until SetHandlers is called, so
// the answer slots test the handler pointers first.
MarketZonghekanpanController::MarketZonghekanpanController(Requests requests)
    : requests_(std::move(requests)) {
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &MarketZonghekanpanController::OnNetStatus);
  hub->stockHq.connect(this, &MarketZonghekanpanController::OnRegStockHq);
  hub->tickData.connect(this, &MarketZonghekanpanController::OnGetTickData);
  hub->zhRank.connect(this, &MarketZonghekanpanController::OnGetZhRank);
}

MarketZonghekanpanController::~MarketZonghekanpanController() {
  disconnect_all();
}

// Clears the shared throttle state, so that the next batch is not held back by an earlier one in
// the same process.
void MarketZonghekanpanController::ResetRankingClock() {
  g_ranked = false;
  g_last_batch = 0;
}

void MarketZonghekanpanController::SelectStock(int market,
                                               const std::wstring& code,
                                               const std::wstring& name) {
  const std::string gbk = sysapi::WideToGbk(code);
  // Choosing the same stock again changes nothing, which keeps its ticks and its subscription.
  // After Stop the stock is not subscribed from here either; Start does that.
  if (market == market_ && gbk == code_)
    return;
  ClearTicks();
  // Must run before market_ and code_ change, since the cancel request is built from them.
  UnregisterCurrentStock();
  market_ = market;
  code_ = gbk;
  name_ = name;
  Start(true);
}

// Registers or cancels both breadth securities in one request; action is the push flag. No mark is
// kept as there is for the current stock, so Start(false) sends it on every call.
void MarketZonghekanpanController::SubscribeBreadth(int32_t action) {
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{9, "888002"});
  req.stocks.push_back(structs::StkInfo{9, "888201"});
  req.level = 0;
  req.kind = 9;
  req.ePushFlag = action;
  requests_.reg_stock_hq(req);
}

// Without a connection nothing is sent; OnNetStatus calls Start(false) once there is one.
// SelectStock passes true, so a mere change of stock does not repeat the breadth request. Market
// -1 or an empty code means that no stock is chosen yet.
void MarketZonghekanpanController::Start(bool resume) {
  if (!requests_.connected())
    return;
  if (!resume)
    SubscribeBreadth(structs::E_HQ_PUSH_REG);
  if (market_ != -1 && !code_.empty())
    RegisterCurrentStock();
}

// market_ and code_ are left as they are, so a later Start can subscribe the same stock again.
void MarketZonghekanpanController::Stop() {
  ClearTicks();
  UnregisterCurrentStock();
  SubscribeBreadth(structs::E_HQ_PUSH_CANCEL);
}

// Level and kind follow the security's category: 15 and 0 for an A share and for whatever passes
// none of the tests, 0 and 11 for an index, 0 and 12 for a block. Register and cancel both come
// from here, so they differ only in the push flag.
structs::RegStockHq_req MarketZonghekanpanController::StockRequest(int32_t action) const {
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{static_cast<int16_t>(market_), code_});
  const auto m = static_cast<int16_t>(market_);
  if (stockcategory::Is_A_stock_Ansi(m, code_.c_str())) {
    req.level = 15;
    req.kind = 0;
  } else if (stockcategory::IsZhiShu_Ansi(m, code_.c_str())) {
    req.level = 0;
    req.kind = 11;
  } else if (stockcategory::IsBlock_Ansi(m, code_.c_str())) {
    req.level = 0;
    req.kind = 12;
  } else {
    req.level = 15;
    req.kind = 0;
  }
  req.ePushFlag = action;
  return req;
}

void MarketZonghekanpanController::RegisterCurrentStock() {
  if (registered_)
    return;
  // The mark is set only on success, so a failed request is tried again at the next Start.
  if (requests_.reg_stock_hq(StockRequest(structs::E_HQ_PUSH_REG)))
    registered_ = true;
}

void MarketZonghekanpanController::UnregisterCurrentStock() {
  if (!registered_)
    return;
  requests_.reg_stock_hq(StockRequest(structs::E_HQ_PUSH_CANCEL));
  registered_ = false;
}

void MarketZonghekanpanController::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    ClearTicks();
    Start(false);
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The server forgot the subscription with the connection: the
    // reconnect must make it again.
    registered_ = false;
  }
}

void MarketZonghekanpanController::RequestRankings(const data_center::StockHqRecord& index) {
  if (index.minuteOfDay == data_center::kNoValueInt || index.minuteOfDay < kRankOpenMinute)
    return;
  // With the last batch at second 100, second 102 is refused (2 < 3) and second 103 goes through.
  const int64_t now = requests_.now_seconds();
  // A clock that went back (only a replaced clock can) starts the pause
  // anew rather than stopping the rankings until it catches up.
  if (g_ranked && now >= g_last_batch && now - g_last_batch < kRankPause)
    return;
  // Set before the requests go out, so a failed one waits for the pause too instead of being
  // repeated at the next quote.
  g_ranked = true;
  g_last_batch = now;
  // The block, Shanghai and Shenzhen lists. OnGetZhRank routes the answers by the same type and
  // sort, so both places must change together.
  const struct { int32_t type, count, sort; } kRanks[] = {{33, 15, 1}, {0, 7, 4}, {2, 7, 4}};
  for (const auto& r : kRanks) {
    structs::GetZhRank_req req;
    req.market = 0;
    req.rankType = r.type;
    req.count = r.count;
    req.sortType = r.sort;
    req.ePushFlag = structs::E_HQ_PUSH_REG;
    if (!requests_.get_zh_rank(req))
      fw::log::LogError(L"[MarketZonghekanpanController] 请求排名数据失败");
  }
}

void MarketZonghekanpanController::OnRegStockHq(const structs::RegStockHq_ans& ans,
                                                const structs::RegStockHq_req& /*req*/,
                                                const structs::ResultMsg& msg) {
  // Index and breadth quotes are dropped as well while no current stock is registered, and the
  // rankings rest with them.
  if (msg.code != 0 || !registered_)
    return;
  for (const data_center::StockHqRecord& q : ans.stocks) {
    if (q.market == 1 && q.code == "000001") {
      RequestRankings(q);
      if (zhkp_)
        zhkp_->OnIndexQuote(q);
    } else if (q.market == 0 && q.code == "399001") {
      if (zhkp_)
        zhkp_->OnIndexQuote(q);
    }
    // Tested apart from the index codes above: when the current stock is the Shanghai composite
    // itself, its quote goes to both handlers.
    if (q.code == code_ && q.market == market_) {
      if (zxg_)
        zxg_->OnCurrentStockQuote(q);
    } else if (q.market == 9 && zhkp_) {
      if (q.code == "888002")
        zhkp_->OnRiseFallCountQuote(q);
      else if (q.code == "888201")
        zhkp_->OnRiseFallDistributionQuote(q);
    }
  }
}

void MarketZonghekanpanController::OnGetTickData(const structs::GetTickData_ans& ans,
                                                 const structs::GetTickData_req& req,
                                                 const structs::ResultMsg& msg) {
  // The echoed request tells whose ticks these are; an answer for a stock that was left in the
  // meantime is ignored.
  if (req.code != code_ || req.market != market_)
    return;
  // The request's range word holds the source too: pushed ticks (source
  // -1) are kept as well as the ticks of a part of the day; a whole-day
  // query's answer (all zero) is not.
  if ((req.source != 0 || req.start != 0 || req.count != 0) && msg.code == 0) {
    // Keyed by serial number: a tick that arrives twice replaces itself, and parts that arrive
    // late fall into their order.
    for (const structs::TickRecord& t : ans.ticks)
      ticks_[t.serialNo] = t;
  }
  if (!zxg_)
    return;
  // The full kept list goes out even if this answer added nothing to it.
  std::vector<structs::TickRecord> list;
  list.reserve(ticks_.size());
  for (const auto& [key, t] : ticks_)
    list.push_back(t);
  zxg_->OnCurrentStockTicks(list, true);
}

void MarketZonghekanpanController::OnGetZhRank(const structs::GetZhRank_ans& ans,
                                               const structs::GetZhRank_req& req,
                                               const structs::ResultMsg& /*msg*/) {
  if (!zxg_ || !zhkp_)
    return;
  if (req.rankType == 0 && req.sortType == 4)
    zhkp_->OnShanghaiRank(ans.items);
  else if (req.rankType == 2 && req.sortType == 4)
    zhkp_->OnShenzhenRank(ans.items);
  else if (req.rankType >= 30 && req.rankType <= 33 && req.sortType == 1)
    zhkp_->OnBlockRank(ans.items);
}

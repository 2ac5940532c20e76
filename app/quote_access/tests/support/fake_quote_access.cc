#include "app/quote_access/tests/support/fake_quote_access.h"

#include <iterator>

#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"

namespace quote_access::testing {
namespace {

constexpr int32_t kCancel = structs::E_HQ_PUSH_CANCEL;

template <class Map, class Out>
bool Find(const Map& map, const typename Map::key_type& key, Out* out) {
  auto it = map.find(key);
  if (it == map.end())
    return false;
  if (out)
    *out = it->second;
  return true;
}

structs::ResultMsg AnswerOf(int32_t id) {
  structs::ResultMsg msg;
  msg.reqId = id;
  return msg;
}

}  // namespace

FakeQuoteAccess::FakeQuoteAccess() : before_(InstallQuoteAccess(this)) {}

FakeQuoteAccess::~FakeQuoteAccess() {
  InstallQuoteAccess(before_);
}

bool FakeQuoteAccess::Sent(const char* kind,
                           int16_t market,
                           const std::string& code,
                           int32_t push_flag,
                           bool new_id,
                           bool cancel,
                           size_t index,
                           int32_t* req_id) {
  // The data center takes no id and sends nothing while disconnected.
  const bool ok = accept && connected;
  if (ok && new_id && req_id)
    *req_id = ++next_id;
  Request r;
  r.kind = kind;
  r.market = market;
  r.code = code;
  r.id = req_id ? *req_id : 0;
  r.push_flag = push_flag;
  r.index = index;
  requests.push_back(r);
  if (!connected)
    return cancel;
  return accept;
}

bool FakeQuoteAccess::RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) {
  const bool cancel = req.ePushFlag == kCancel;
  hq_requests.push_back(req);
  if (req.stocks.empty())
    return Sent(cancel ? "hq-" : "hq+", 0, {}, req.ePushFlag, new_quote_ids && !cancel, cancel,
                hq_requests.size() - 1, req_id);
  // One id for the whole request: the first security's record takes it.
  bool ok = Sent(cancel ? "hq-" : "hq+", req.stocks[0].market, req.stocks[0].code, req.ePushFlag,
                 new_quote_ids && !cancel, cancel, hq_requests.size() - 1, req_id);
  for (size_t i = 1; i < req.stocks.size(); ++i)
    ok = Sent(cancel ? "hq-" : "hq+", req.stocks[i].market, req.stocks[i].code, req.ePushFlag,
              false, cancel, hq_requests.size() - 1, req_id);
  return ok;
}

bool FakeQuoteAccess::RegType2StockSimple(const structs::RegType2StockSimple_req& req,
                                          int32_t* req_id) {
  const bool cancel = req.ePushFlag == kCancel;
  list_requests.push_back(req);
  return Sent("list", static_cast<int16_t>(req.market), {}, req.ePushFlag, !cancel, cancel,
              list_requests.size() - 1, req_id);
}

bool FakeQuoteAccess::SentKLine(const char* kind,
                                const structs::RegKLine_req& req,
                                bool new_id,
                                std::vector<structs::RegKLine_req>* records,
                                int32_t* req_id) {
  const bool cancel = req.ePushFlag == kCancel;
  records->push_back(req);
  const bool ok = Sent(kind, req.market, req.code, req.ePushFlag, new_id && !cancel, cancel,
                       records->size() - 1, req_id);
  Request& r = requests.back();
  r.date = req.lDate;
  r.count = req.iWantNum;
  r.line_type = req.eLineType;
  // A line type without a query is refused after the id is taken.
  if (!connected)
    return ok;
  return ok && datacenter::net::KLineLineTypeSendable(req.eLineType);
}

bool FakeQuoteAccess::RegKLine(const structs::RegKLine_req& req, int32_t* req_id) {
  return SentKLine("kline", req, /*new_id=*/true, &kline_requests, req_id);
}

bool FakeQuoteAccess::RegKLineOverlay(const structs::RegKLine_req& req, int32_t* req_id) {
  return SentKLine("overlay", req, /*new_id=*/false, &overlay_requests, req_id);
}

bool FakeQuoteAccess::GetMinData(const structs::GetMinData_req& req, int32_t* req_id) {
  min_requests.push_back(req);
  return Sent("min", req.market, req.code, 0, false, false, min_requests.size() - 1, req_id);
}

bool FakeQuoteAccess::GetHisMinBatchData(const structs::GetHisMinBatchData_req& req,
                                         int32_t* req_id) {
  batch_requests.push_back(req);
  const bool ok =
      Sent("batch", req.market, req.code, 0, false, false, batch_requests.size() - 1, req_id);
  requests.back().date = req.date;
  requests.back().count = req.count;
  return ok;
}

bool FakeQuoteAccess::GetTickData(const structs::GetTickData_req& req, int32_t* req_id) {
  tick_requests.push_back(req);
  return Sent("tick", req.market, req.code, 0, true, false, tick_requests.size() - 1, req_id);
}

bool FakeQuoteAccess::GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req,
                                         int32_t* req_id) {
  plain_mflow_requests.push_back(req);
  const bool ok =
      Sent("mflow", req.market, req.code, 0, true, false, plain_mflow_requests.size() - 1, req_id);
  requests.back().date = req.date;
  requests.back().count = req.count;
  return ok;
}

bool FakeQuoteAccess::GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                           int32_t* req_id) {
  mflow_requests.push_back(req);
  const bool ok =
      Sent("mflowex", req.market, req.code, 0, true, false, mflow_requests.size() - 1, req_id);
  requests.back().date = req.date;
  requests.back().count = req.count;
  return ok;
}

bool FakeQuoteAccess::RegTransData(const structs::RegTransData_req& req, int32_t* req_id) {
  const bool cancel = req.ePushFlag == kCancel;
  trans_requests.push_back(req);
  return Sent("trans", req.market, req.code, req.ePushFlag, !cancel, cancel,
              trans_requests.size() - 1, req_id);
}

bool FakeQuoteAccess::RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* req_id) {
  const bool cancel = req.ePushFlag == kCancel;
  queue_requests.push_back(req);
  return Sent("queue", req.market, req.code, req.ePushFlag, !cancel, cancel,
              queue_requests.size() - 1, req_id);
}

bool FakeQuoteAccess::SendNXMQuery(int16_t market, const std::string& code) {
  return Sent("nxm", market, code, 0, false, false, 0, nullptr);
}

bool FakeQuoteAccess::SendChipQuery(const structs::GetChip_req& req) {
  return Sent("chip", req.market, req.code, 0, false, false, 0, nullptr);
}

bool FakeQuoteAccess::IsCodeExist(int16_t market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  return GetMarketCodeInfo(market, code, &info);
}

bool FakeQuoteAccess::IsInKeySearchList(int16_t market, const std::string& code) {
  return key_search.count({market, code}) > 0;
}

bool FakeQuoteAccess::GetMarketCodeInfo(int16_t market,
                                        const std::string& code,
                                        data_center::KeySearchStockInfo* info) {
  if (Find(codes, {market, code}, info))
    return true;
  return unknown_code && unknown_code(market, code, info);
}

bool FakeQuoteAccess::GetMarketCodeNextCodeInfo(int16_t market,
                                                const std::string& code,
                                                bool next,
                                                data_center::KeySearchStockInfo* info) {
  auto it = codes.find({market, code});
  if (it == codes.end())
    return false;
  const auto first = codes.lower_bound({market, std::string()});
  const auto end = codes.lower_bound({static_cast<int16_t>(market + 1), std::string()});
  if (next) {
    it = std::next(it) == end ? first : std::next(it);
  } else {
    it = it == first ? std::prev(end) : std::prev(it);
  }
  if (info)
    *info = it->second;
  return true;
}

bool FakeQuoteAccess::GetMarketStatusType(int16_t, const std::string&, int32_t* type) {
  *type = status_type;
  return true;
}

bool FakeQuoteAccess::GetMarketStatus(int16_t, const std::string&, int32_t* status) {
  *status = market_status;
  return true;
}

bool FakeQuoteAccess::GetBaseInfo(int16_t market,
                                  const std::string& code,
                                  data_center::BaseInfoRecord* out) {
  return Find(base_infos, {market, code}, out);
}

bool FakeQuoteAccess::GetCurrStockData(int16_t market,
                                       const std::string& code,
                                       data_center::StockHqRecord* out) {
  return Find(quotes, {market, code}, out);
}

bool FakeQuoteAccess::GetCWData(int16_t market,
                                const std::string& code,
                                data_center::CWRecord* out) {
  return Find(finance, {market, code}, out);
}

bool FakeQuoteAccess::GetRZRQInfo(int16_t market, const std::string& code, std::string* out) {
  return Find(margin, {market, code}, out);
}

bool FakeQuoteAccess::GetQXInfo(int16_t market,
                                const std::string& code,
                                std::vector<data_center::ExRightsItem>* out) {
  return Find(ex_rights, {market, code}, out);
}

void FakeQuoteAccess::GetCPTMin(int16_t,
                                data_center::TradeMinute* previous,
                                data_center::TradeMinute* current) {
  if (previous)
    *previous = previous_minute;
  if (current)
    *current = current_minute;
}

std::vector<structs::TradePeriod> FakeQuoteAccess::GetTradePeriods(int16_t market) {
  std::vector<structs::TradePeriod> out;
  Find(periods, market, &out);
  return out;
}

SecurityKind FakeQuoteAccess::GetKind(int16_t market, const std::string& code) {
  SecurityKind kind;
  if (!Find(kinds, {market, code}, &kind))
    kind.a_share = kind.single_stock = true;
  return kind;
}

size_t FakeQuoteAccess::GetIndexStockInfos(const std::string& index_id,
                                           std::vector<data_center::StockDateItem>* out) {
  index_lookups.push_back(index_id);
  auto it = index_stocks.find(index_id);
  if (it != index_stocks.end())
    out->insert(out->end(), it->second.begin(), it->second.end());
  return out->size();
}

size_t FakeQuoteAccess::GetBlockStockInfos(const std::string& block_code,
                                           std::vector<data_center::StockDateItem>* out) {
  auto it = members.find(block_code);
  if (it != members.end())
    out->insert(out->end(), it->second.begin(), it->second.end());
  return out->size();
}

size_t FakeQuoteAccess::GetBlks(const std::string& category,
                                std::vector<data_center::BlockItem>* out) {
  ++blks_reads[category];
  if (!Find(categories, category, out))
    return 0;
  return out->size();
}

size_t FakeQuoteAccess::GetRelatedBlocks(const std::string& parent,
                                         std::vector<data_center::BlockItem>* out) {
  ++sub_reads;
  if (!Find(children, parent, out))
    return 0;
  return out->size();
}

size_t FakeQuoteAccess::GetBlockMembers(const std::string& block_code,
                                        std::vector<data_center::MarketCode>* out) {
  ++member_reads[block_code];
  if (!Find(block_members, block_code, out))
    return 0;
  return out->size();
}

int FakeQuoteAccess::GetBlockType(const std::string& block_code) {
  int type = 0;
  Find(block_types, block_code, &type);
  return type;
}

data_center::KeySearchStockInfo& FakeQuoteAccess::AddCode(int16_t market,
                                                          const std::string& code,
                                                          const std::string& gbk_name,
                                                          int16_t category) {
  data_center::KeySearchStockInfo& info = codes[{market, code}];
  info.code = code;
  info.name = gbk_name;
  info.category = category;
  info.decimals = code_decimals;
  return info;
}

data_center::StockHqRecord& FakeQuoteAccess::Quote(int16_t market,
                                                   const std::string& code,
                                                   double last,
                                                   double change,
                                                   double ratio) {
  data_center::StockHqRecord& r = quotes[{market, code}];
  r.market = market;
  r.code = code;
  r.lastPrice = last;
  r.change = change;
  r.changePercent = ratio;
  r.preClosePrice = last - change;
  return r;
}

int FakeQuoteAccess::Count(const std::string& kind) const {
  int n = 0;
  for (const Request& r : requests)
    n += r.kind == kind;
  return n;
}

int32_t FakeQuoteAccess::LastId(const std::string& kind) const {
  const Request* r = Last(kind);
  return r ? r->id : 0;
}

int FakeQuoteAccess::Subscribes() const {
  int n = 0;
  for (const auto& r : hq_requests)
    n += r.ePushFlag != kCancel;
  return n;
}

int FakeQuoteAccess::Cancels() const {
  int n = 0;
  for (const auto& r : hq_requests)
    n += r.ePushFlag == kCancel;
  return n;
}

const FakeQuoteAccess::Request* FakeQuoteAccess::Last(const std::string& kind) const {
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (it->kind == kind)
      return &*it;
  }
  return nullptr;
}

void FakeQuoteAccess::AnswerStockHq(const structs::RegStockHq_ans& ans) {
  const Request* r = Last("hq+");
  data_center::DataCenterSignals::GetInstance()->stockHq(
      ans, r ? hq_requests[r->index] : structs::RegStockHq_req{}, AnswerOf(r ? r->id : 0));
}

void FakeQuoteAccess::AnswerMinData(const structs::GetMinData_ans& ans) {
  const Request* r = Last("min");
  data_center::DataCenterSignals::GetInstance()->rtMinData(
      ans, r ? min_requests[r->index] : structs::GetMinData_req{}, AnswerOf(r ? r->id : 0));
}

void FakeQuoteAccess::AnswerHisMinBatch(const structs::GetHisMinBatchData_ans& ans) {
  const Request* r = Last("batch");
  data_center::DataCenterSignals::GetInstance()->hisMinBatch(
      ans, r ? batch_requests[r->index] : structs::GetHisMinBatchData_req{},
      AnswerOf(r ? r->id : 0));
}

void FakeQuoteAccess::AnswerTickData(const structs::GetTickData_ans& ans) {
  const Request* r = Last("tick");
  data_center::DataCenterSignals::GetInstance()->tickData(
      ans, r ? tick_requests[r->index] : structs::GetTickData_req{}, AnswerOf(r ? r->id : 0));
}

void FakeQuoteAccess::AnswerMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                                       const Request* request) {
  const Request* r = request ? request : Last("mflowex");
  const bool plain = r && r->kind == "mflow";
  const auto& records = plain ? plain_mflow_requests : mflow_requests;
  const structs::GetStockMFlowByDay_req req =
      r && r->index < records.size() ? records[r->index] : structs::GetStockMFlowByDay_req{};
  auto* hub = data_center::DataCenterSignals::GetInstance();
  if (plain)
    hub->stockMFlowByDay(ans, req, AnswerOf(r->id));
  else
    hub->stockMFlowByDayEx(ans, req, AnswerOf(r ? r->id : 0));
}

void FakeQuoteAccess::AnswerKLine(const structs::RegKLine_ans& ans,
                                  const Request* request,
                                  bool last_page,
                                  int32_t code) {
  const Request* r = request ? request : Last("kline");
  const bool overlay = r && r->kind == "overlay";
  const auto& records = overlay ? overlay_requests : kline_requests;
  const structs::RegKLine_req req =
      r && r->index < records.size() ? records[r->index] : structs::RegKLine_req{};
  structs::ResultMsg msg = AnswerOf(r ? r->id : 0);
  msg.code = code;
  msg.flagB = last_page ? 1 : 0;
  auto* hub = data_center::DataCenterSignals::GetInstance();
  if (overlay)
    hub->regKLineOverlay(ans, req, msg);
  else
    hub->regKLine(ans, req, msg);
}

void FakeQuoteAccess::PushStockHq(const structs::RegStockHq_ans& ans) {
  structs::ResultMsg msg;
  msg.ansType = 100;
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, structs::RegStockHq_req{}, msg);
}

}  // namespace quote_access::testing

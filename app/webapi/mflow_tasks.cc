// The sector money-flow and leader-model operations: the money-flow history
// of the blocks and of one block's stocks (named from the market store),
// the money-flow trade days, the leader model's pool and enter-pool dates
// and the real-time values of its two K-line indicators. All are POSTs of
// JSON under the integer status.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/market_readers.h"
#include "base/number_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {
// The bounds' no-data marker of the money-flow panel.
constexpr double kNoBound = 7654321.0;
}  // namespace

namespace data_wapi {
namespace {

namespace r = reply;

// The market, code and listed name of a security id.
template <class Item>
void ReadSecurity(int security_id, Item* item) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(security_id);
  item->market = mc.market;
  item->code = mc.code;
  data_center::KeySearchStockInfo known;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &known))
    item->name = known.name;
}

void ReadIntList(const JsonValue& data, const char* name, std::vector<int>* out) {
  if (const JsonValue* list = r::Array(data, name)) {
    for (const JsonValue& v : list->GetArray()) {
      if (v.IsInt())
        out->push_back(v.GetInt());
    }
  }
}

// "tradeDate" is a text holding the date.
int TradeDateText(const JsonValue& data) {
  const JsonValue* v = JsonMember(data, "tradeDate");
  return v != nullptr ? miscutil::WStringToInt(r::Wide(*v)) : 0;
}

}  // namespace

}  // namespace data_wapi

std::string data_wapi::params::ExactDecimalText(double value) {
  if (value == kNoBound || !std::isfinite(value))
    return std::string();
  // The shortest text that reads back as |value|, without an exponent.
  char buffer[400];
  const std::to_chars_result done =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  return done.ec == std::errc() ? std::string(buffer, done.ptr) : std::string();
}

namespace data_wapi {

bool ReadGetBlockHisMFlow(const JsonValue& root, data_wapi_signal::GetBlockHisMFlowRsp* rsp) {
  if (const JsonValue* data = r::Array(root, "data")) {
    for (const JsonValue& e : data->GetArray()) {
      if (!e.IsObject())
        continue;
      data_wapi_signal::BlockHisMFlowItem item;
      ReadSecurity(r::Int(e, "blockId"), &item);
      item.value = JsonNumber(e, "value");
      rsp->blocks.push_back(std::move(item));
    }
  }
  return true;
}

bool ReadGetBlockStockHisMFlow(const JsonValue& root,
                               data_wapi_signal::GetBlockStockHisMFlowRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::BlockStockHisMFlowItem item;
    ReadSecurity(r::Int(e, "stockId"), &item);
    item.value = JsonNumber(e, "value");
    item.cirShare = JsonNumber(e, "cirShare");
    rsp->stocks.push_back(std::move(item));
  }
  return true;
}

bool ReadGetMFlowDayList(const JsonValue& root, data_wapi_signal::GetDayListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  if (data->IsArray()) {
    for (const JsonValue& v : data->GetArray()) {
      if (v.IsInt())
        rsp->days.push_back(v.GetInt());
    }
    std::sort(rsp->days.begin(), rsp->days.end());
  }
  return true;
}

bool ReadGetLtmxStockPoolList(const JsonValue& root,
                              data_wapi_signal::GetLtmxStockPoolListRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data"))
    ReadIntList(*data, "stockIdList", &rsp->stockIdList);
  return true;
}

bool ReadGetLtmxStockEnterPoolDateList(const JsonValue& root,
                                       data_wapi_signal::GetLtmxStockEnterPoolDateListRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data"))
    ReadIntList(*data, "tradeDateList", &rsp->tradeDateList);
  return true;
}

bool ReadGetLtmxZbDataRealTimeGzzz(const JsonValue& root,
                                   data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data")) {
    rsp->tradeDate = TradeDateText(*data);
    rsp->rd = r::Int(*data, "rd");
    rsp->gr = r::Int(*data, "gr");
    rsp->m1 = r::Int(*data, "m1");
    rsp->m2 = r::Int(*data, "m2");
    rsp->pu = r::Int(*data, "pu");
  }
  return true;
}

bool ReadGetLtmxZbDataRealTimeQsqb(const JsonValue& root,
                                   data_wapi_signal::GetLtmxZbDataRealTimeQsqbRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data")) {
    rsp->tradeDate = TradeDateText(*data);
    rsp->nx = r::Int(*data, "nx");
    rsp->dpzx = r::Int(*data, "dpzx");
    rsp->s = r::Int(*data, "s");
    rsp->m = r::Int(*data, "m");
    rsp->w = r::Int(*data, "w");
    rsp->redStart = r::Int(*data, "redStart");
  }
  return true;
}

}  // namespace data_wapi

namespace {

HttpRequestInfo JsonRequest(DataWapi* wapi,
                            const wchar_t* key,
                            const data_wapi::JsonBodyWriter& body) {
  return wapi->NewRequest(key, nullptr, true, body.Wide());
}

}  // namespace

BlockHisMFlowRequest DataWapi::MakeBlockHisMFlowRequest(const std::string& blockTypeInt,
                                                        int tradeDate,
                                                        int capSection) {
  data_wapi::JsonBodyWriter body;
  body.GbkText("blockTypeInt", blockTypeInt)
      .Text("tradeDate", std::to_string(tradeDate))
      .Text("capSection", std::to_string(capSection))
      .Int("moneyType", 2);
  BlockHisMFlowRequest request;
  static_cast<HttpRequestInfo&>(request) =
      JsonRequest(this, data_wapi::ops::GetBlockHisMFlow::kUrlKey, body);
  request.blockTypeInt = blockTypeInt;
  return request;
}

void DataWapi::GetBlockHisMFlow(const BlockHisMFlowRequest& request) {
  Schedule([this, request] { DoGetBlockHisMFlow(request); });
}

HttpRequestInfo DataWapi::MakeBlockStockHisMFlowRequest(int tradeDate,
                                                        const std::string& blockCode,
                                                        int capSection,
                                                        const std::string& orderType,
                                                        const std::string& sortType,
                                                        double gteCirShare,
                                                        double gteNetTurnover) {
  data_wapi::JsonBodyWriter body;
  body.Int("tradeDate", tradeDate)
      .Text("blockId", std::to_string(data_center::SecurityIdFromMarketCode(blockCode, 8)))
      .Text("capSection", std::to_string(capSection))
      .Text("pageNum", "1")
      .Text("pageSize", "600")
      .GbkText("orderType", orderType)
      .GbkText("sortType", sortType)
      .Text("gteCirShare", data_wapi::params::ExactDecimalText(gteCirShare))
      .Text("gteNetTurnover", gteNetTurnover == kNoBound
                                  ? std::string()
                                  : data_wapi::params::ExactDecimalText(gteNetTurnover * 10000.0))
      .Int("moneyType", 2);
  return JsonRequest(this, data_wapi::ops::GetBlockStockHisMFlow::kUrlKey, body);
}

void DataWapi::PostGetBlockStockHisMFlow(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetBlockStockHisMFlow>(request);
}

HttpRequestInfo DataWapi::MakeMFlowDayListRequest(bool wholeList) {
  data_wapi::JsonBodyWriter body;
  body.Text("limitSize", wholeList ? "500" : "5").Int("moneyType", 2);
  return JsonRequest(this, data_wapi::ops::GetMFlowDayList::kUrlKey, body);
}

void DataWapi::PostGetMFlowDayList(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetMFlowDayList>(request);
}

int64_t DataWapi::GetLtmxStockPoolList(int techType, int tradeDate, int signalType) {
  data_wapi::JsonBodyWriter body;
  body.Int("techType", techType).Int("tradeDate", tradeDate);
  if (techType == 1)
    body.Int("signalType", signalType);
  return SendOp<data_wapi::ops::GetLtmxStockPoolList>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetLtmxStockEnterPoolDateList(int stockId, int techType) {
  data_wapi::JsonBodyWriter body;
  body.Int("stockId", stockId).Int("techType", techType);
  return SendOp<data_wapi::ops::GetLtmxStockEnterPoolDateList>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetLtmxZbDataRealTimeGzzz(int stockId) {
  data_wapi::JsonBodyWriter body;
  body.Int("stockId", stockId);
  return SendOp<data_wapi::ops::GetLtmxZbDataRealTimeGzzz>(nullptr, true, body.Wide());
}

int64_t DataWapi::GetLtmxZbDataRealTimeQsqb(int stockId) {
  data_wapi::JsonBodyWriter body;
  body.Int("stockId", stockId);
  return SendOp<data_wapi::ops::GetLtmxZbDataRealTimeQsqb>(nullptr, true, body.Wide());
}

void DataWapi::DoGetBlockHisMFlow(const BlockHisMFlowRequest& request) {
  const std::string level = request.blockTypeInt;
  RunJsonTask<data_wapi::ops::GetBlockHisMFlow>(
      request,
      [&level](const data_wapi::JsonValue& root, data_wapi_signal::GetBlockHisMFlowRsp* rsp) {
        rsp->blockTypeInt = level;
        return data_wapi::ReadGetBlockHisMFlow(root, rsp);
      });
}

WAPI_JSON_TASK(GetBlockStockHisMFlow)
WAPI_JSON_TASK(GetMFlowDayList)
WAPI_JSON_TASK(GetLtmxStockPoolList)
WAPI_JSON_TASK(GetLtmxStockEnterPoolDateList)
WAPI_JSON_TASK(GetLtmxZbDataRealTimeGzzz)
WAPI_JSON_TASK(GetLtmxZbDataRealTimeQsqb)

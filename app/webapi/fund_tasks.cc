// The connect panel's fund operations and the hotness of a block's
// constituents: the north-bound net value by minute, the south-bound and
// north-bound fund figures with their top stocks, the day's top traded
// connect stocks, and the constituents' hot values.
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/market_readers.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"

namespace data_wapi {
namespace {

using data_wapi_signal::SnFundTopStockItem;
namespace r = reply;

// The non-empty array |name| of |object|; null otherwise.
const JsonValue* NonEmptyArray(const JsonValue& object, const char* name) {
  const JsonValue* list = r::Array(object, name);
  return list != nullptr && !list->Empty() ? list : nullptr;
}

// A fresh record per element: nothing of one stock reaches the next.
void ReadTopStocks(const JsonValue* list, int market, std::vector<SnFundTopStockItem>* out) {
  if (list == nullptr)
    return;
  for (const JsonValue& e : list->GetArray()) {
    if (!e.IsObject())
      continue;
    SnFundTopStockItem item;
    item.market = market;
    item.securityCode = r::Gbk(e, "securityCode");
    item.securityName = r::Gbk(e, "securityName");
    item.closePrice = JsonNumber(e, "closePrice");
    item.changeRate = JsonNumber(e, "changeRate");
    item.netBuyAmt = r::Gbk(e, "netBuyAmt");
    item.buyAmt = r::Gbk(e, "buyAmt");
    item.sellAmt = r::Gbk(e, "sellAmt");
    item.dealAmt = JsonNumber(e, "dealAmt");
    item.tradeDate = r::Gbk(e, "tradeDate");
    out->push_back(std::move(item));
  }
}

}  // namespace

bool ReadGetNetValMinute(const JsonValue& root, data_wapi_signal::GetNetValMinuteRsp* rsp) {
  if (const JsonValue* data = NonEmptyArray(root, "data")) {
    for (const JsonValue& e : data->GetArray()) {
      if (!e.IsObject())
        continue;
      data_wapi_signal::NetValMinuteItem item;
      item.upNum = r::Int(e, "upNum");
      item.flatNum = r::Int(e, "flatNum");
      item.downNum = r::Int(e, "downNum");
      item.priceChg = JsonNumber(e, "priceChg");
      item.tradeDate = r::Gbk(e, "tradeDate");
      item.dayAmtRemain = r::Gbk(e, "dayAmtRemain");
      item.indexCode = r::Gbk(e, "indexCode");
      item.indexName = r::Gbk(e, "indexName");
      item.stockCode = r::Gbk(e, "stockCode");
      item.stockName = r::Gbk(e, "stockName");
      rsp->byDataType.emplace(r::Gbk(e, "dataType"), std::move(item));
    }
  }
  return true;
}

bool ReadGetSnFundSouthInfo(const JsonValue& root, data_wapi_signal::GetSnFundSouthDataRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return true;
  if (const JsonValue* change = NonEmptyArray(*data, "change")) {
    for (const JsonValue& e : change->GetArray()) {
      const std::string type = r::Gbk(e, "type");
      if (type != "sh2hk" && type != "sz2hk")
        continue;
      data_wapi_signal::SnFundSouthChangeItem item;
      item.up = r::TruncatedInt(e, "up");
      item.chp = r::TruncatedInt(e, "chp");
      item.down = r::TruncatedInt(e, "down");
      item.dayNetAmtIn = JsonNumber(e, "dayNetAmtIn");
      item.dayAmtRemain = JsonNumber(e, "dayAmtRemain");
      item.blockChange = JsonNumber(e, "blockChange");
      rsp->change.emplace(type, item);
    }
  }
  if (const JsonValue* stock = NonEmptyArray(*data, "stock")) {
    for (const JsonValue& e : stock->GetArray()) {
      const std::string type = r::Gbk(e, "type");
      std::vector<data_wapi_signal::SnFundSouthStockItem>* out = type == "sh2hk" ? &rsp->sh2hkStocks
                                                                 : type == "sz2hk"
                                                                     ? &rsp->sz2hkStocks
                                                                     : nullptr;
      if (out == nullptr)
        continue;
      data_wapi_signal::SnFundSouthStockItem item;
      item.stockCode = r::Gbk(e, "stockCode");
      item.stockName = r::Gbk(e, "stockName");
      item.latest_price = JsonNumber(e, "latest_price");
      item.px_change_rate = JsonNumber(e, "px_change_rate");
      item.business_amount = JsonNumber(e, "business_amount");
      item.px_change_balance = JsonNumber(e, "px_change_balance");
      out->push_back(std::move(item));
    }
  }
  if (const JsonValue* trend = NonEmptyArray(*data, "trend")) {
    for (const JsonValue& e : trend->GetArray()) {
      // Only a day with all four figures (a null one reads 0).
      if (r::Gbk(e, "type") != "n2s" || !r::Has(e, "hBalance") || !r::Has(e, "zBalance") ||
          !r::Has(e, "hNetFlowIn") || !r::Has(e, "zNetFlowIn"))
        continue;
      data_wapi_signal::SnFundSouthTrendItem item;
      item.tradeDate = r::Gbk(e, "tradeDate");
      item.hBalance = JsonNumber(e, "hBalance");
      item.zBalance = JsonNumber(e, "zBalance");
      item.hNetFlowIn = JsonNumber(e, "hNetFlowIn");
      item.zNetFlowIn = JsonNumber(e, "zNetFlowIn");
      rsp->trend.push_back(std::move(item));
    }
  }
  return true;
}

bool ReadGetSnFundDataInfo(const JsonValue& root, data_wapi_signal::GetSnFundDataRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return true;
  if (const JsonValue* history = r::Object(*data, "snNorthFundHistory")) {
    if (const JsonValue* list = NonEmptyArray(*history, "list")) {
      for (const JsonValue& e : list->GetArray()) {
        if (!e.IsObject())
          continue;
        data_wapi_signal::NorthFundHistoryItem item;
        item.tradeDate = r::Int(e, "tradeDate");
        item.netValSh = static_cast<float>(JsonNumber(e, "netValSh"));
        item.netValSz = static_cast<float>(JsonNumber(e, "netValSz"));
        item.netValSum = static_cast<float>(JsonNumber(e, "netValSum"));
        rsp->snNorthFundHistory.push_back(item);
      }
    }
  }
  if (const JsonValue* top = r::Object(*data, "topStockMap")) {
    ReadTopStocks(NonEmptyArray(*top, "sh"), 1, &rsp->topSh);
    ReadTopStocks(NonEmptyArray(*top, "sz"), 0, &rsp->topSz);
  }
  return true;
}

bool ReadGetSDCJG(const JsonValue& root, data_wapi_signal::GetSDCJGRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  ReadTopStocks(r::Array(*data, "sh"), 1, &rsp->sh);
  ReadTopStocks(r::Array(*data, "sz"), 0, &rsp->sz);
  return true;
}

bool ReadGetBlockConstituentStockHot(const JsonValue& root,
                                     data_wapi_signal::GetBlockConstituentStockHotRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    if (!e.IsObject())
      continue;
    data_wapi_signal::BlockConstituentStockHotItem item;
    item.market = data_center::MarketCodeFromSecurityId(r::Int(e, "blockId")).market;
    item.blockCode = r::Gbk(e, "blockCode", item.blockCode);
    item.blockHotValue = r::TruncatedInt(e, "blockHotValue");
    rsp->blocks.push_back(std::move(item));
  }
  return true;
}

}  // namespace data_wapi

namespace p = data_wapi::params;

HttpRequestInfo DataWapi::MakeNetValMinuteRequest() {
  return NewRequest(data_wapi::ops::GetNetValMinute::kUrlKey, nullptr, false);
}

void DataWapi::PostGetNetValMinute(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetNetValMinute>(request);
}

HttpRequestInfo DataWapi::MakeSnFundSouthInfoRequest() {
  return NewRequest(data_wapi::ops::GetSnFundSouthInfo::kUrlKey, nullptr, false);
}

void DataWapi::GetSnFundSouthInfo(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetSnFundSouthInfo>(request);
}

HttpRequestInfo DataWapi::MakeSnFundDataInfoRequest() {
  return NewRequest(data_wapi::ops::GetSnFundDataInfo::kUrlKey, nullptr, false);
}

void DataWapi::GetSnFundDataInfo(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetSnFundDataInfo>(request);
}

HttpRequestInfo DataWapi::MakeSDCJGRequest(int tradeDate) {
  miscutil::ParamBuilder params;
  params.SetParam(L"TRADEDATE", p::Decimal(tradeDate).c_str());
  return NewRequest(data_wapi::ops::GetSDCJG::kUrlKey, &params, false);
}

void DataWapi::PostGetSDCJG(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetSDCJG>(request);
}

HttpRequestInfo DataWapi::MakeBlockConstituentStockHotRequest(const std::string& blockCode) {
  miscutil::ParamBuilder params;
  params.SetParam(L"BLOCKCODE", p::EncodeGbkText(blockCode).c_str());
  params.SetParam(L"LIMIT", L"20");
  return NewRequest(data_wapi::ops::GetBlockConstituentStockHot::kUrlKey, &params, false);
}

void DataWapi::PostGetBlockConstituentStockHot(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetBlockConstituentStockHot>(request);
}

WAPI_JSON_TASK(GetNetValMinute)
WAPI_JSON_TASK(GetSnFundSouthInfo)
WAPI_JSON_TASK(GetSnFundDataInfo)
WAPI_JSON_TASK(GetSDCJG)
WAPI_JSON_TASK(GetBlockConstituentStockHot)

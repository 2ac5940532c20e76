// The single-stock page's lists: the block trades of a stock and its top
// holders by report date.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"

namespace {

using data_wapi::JsonMember;
using data_wapi::JsonNumber;
using data_wapi::JsonValue;
using data_wapi::JsonWText;
using data_wapi_signal::BlockTradeItem;
using data_wapi_signal::StockHolderGroup;
using data_wapi_signal::StockHolderItem;

int Integer(const JsonValue& object, const char* name, int fallback = 0) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsInt() ? v->GetInt() : fallback;
}

int64_t Integer64(const JsonValue& object, const char* name) {
  const JsonValue* v = JsonMember(object, name);
  if (v == nullptr)
    return 0;
  if (v->IsInt64())
    return v->GetInt64();
  // A holding written as a float: its whole part, when it fits.
  if (v->IsNumber() && std::fabs(v->GetDouble()) < 9.2e18)
    return static_cast<int64_t>(v->GetDouble());
  return 0;
}

BlockTradeItem ReadBlockTrade(const JsonValue& e) {
  BlockTradeItem item;
  item.id = Integer(e, "id");
  item.tradeDate = JsonWText(e, "tradeDate");
  item.stockCode = JsonWText(e, "stockCode");
  item.stockName = JsonWText(e, "stockName");
  item.changeRate = JsonNumber(e, "changeRate");
  item.dealPrice = JsonNumber(e, "dealPrice");
  item.closePrice = JsonNumber(e, "closePrice");
  item.premiunRatio = JsonNumber(e, "premiunRatio");
  item.premiunRatioType = Integer(e, "premiunRatioType");
  // Read as a number and truncated toward zero.
  if (const JsonValue* volume = JsonMember(e, "dealVolume"))
    item.dealVolume = data_wapi::JsonTruncatedInt(*volume);
  item.dealAmt = JsonNumber(e, "dealAmt");
  item.turnoverRate = JsonNumber(e, "turnoverRate");
  item.buyerName = JsonWText(e, "buyerName");
  item.buyerCode = JsonWText(e, "buyerCode");
  item.sellerName = JsonWText(e, "sellerName");
  item.sellerCode = JsonWText(e, "sellerCode");
  return item;
}

StockHolderItem ReadHolder(const JsonValue& e) {
  StockHolderItem item;
  item.addNum = JsonNumber(e, "addNum");
  item.holdNum = Integer64(e, "holdNum");
  item.holdPct = JsonNumber(e, "holdPct");
  item.originalNum = Integer(e, "originalNum");
  item.rank = Integer(e, "rank");
  item.orgCode = Integer(e, "orgCode", 87654321);
  item.name = JsonWText(e, "name");
  item.inrDecNum = JsonWText(e, "inrDecNum");
  item.inrDecPct = JsonWText(e, "inrDecPct");
  item.orgType = JsonWText(e, "orgType");
  item.shrClsName = JsonWText(e, "shrClsName");
  item.endDate = JsonWText(e, "endDate");
  return item;
}

}  // namespace

void DataWapi::DoGetBlockTradeList(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetBlockTradeList>(
      request, [](const JsonValue& root, data_wapi_signal::GetBlockTradeListRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr)
          return false;
        rsp->total = Integer(*data, "total");
        rsp->size = Integer(*data, "size");
        rsp->current = Integer(*data, "current");
        rsp->pages = Integer(*data, "pages");
        const JsonValue* records = JsonMember(*data, "records");
        if (records != nullptr && records->IsArray()) {
          for (const JsonValue& e : records->GetArray()) {
            if (e.IsObject())
              rsp->items.push_back(ReadBlockTrade(e));
          }
        }
        return true;
      });
}

void DataWapi::DoGetStockHolderList(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetStockHolderList>(
      request, [](const JsonValue& root, data_wapi_signal::GetStockHolderListRsp* rsp) {
        // A reply without its list, or with a holder that is no object,
        // fails whole: the page never shows part of a report.
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr || !data->IsObject())
          return false;
        for (auto m = data->MemberBegin(); m != data->MemberEnd(); ++m) {
          if (!m->value.IsArray())
            continue;
          StockHolderGroup group;
          bool first = true;
          for (const JsonValue& e : m->value.GetArray()) {
            if (!e.IsObject()) {
              rsp->groups.clear();
              return false;
            }
            if (first) {
              group.allHoldPct = JsonNumber(e, "allHoldPct");
              group.allInrDecPct = JsonNumber(e, "allInrDecPct");
              group.endDate = JsonWText(e, "endDate");
              first = false;
            }
            group.holders.push_back(ReadHolder(e));
          }
          rsp->groups.push_back(std::move(group));
        }
        std::stable_sort(rsp->groups.begin(), rsp->groups.end(),
                         [](const StockHolderGroup& a, const StockHolderGroup& b) {
                           return a.endDate > b.endDate;
                         });
        return true;
      });
}

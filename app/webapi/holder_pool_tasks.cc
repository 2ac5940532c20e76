// The holder pool operations: the top-ten circulating holders of a
// security in the last reported season, the base information of a foreign
// or institutional holder with its latest positions and trade records
// (paged), the report seasons the pools offer, and the private-fund change
// detail of one security at one declaration date (new, increased,
// decreased and exited holders).
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi {
namespace {

namespace r = reply;

// The market and code of the security id of |e|["stockId"].
template <class Item>
void ReadSecurity(const JsonValue& e, Item* item) {
  // The id is split once and both fields are set from the same result, so market and code cannot
  // disagree. Item can be any type with these two members, which lets three readers share this.
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(r::Int(e, "stockId"));
  item->market = static_cast<uint16_t>(mc.market);
  item->stockCode = mc.code;
}

// "holdNum" read as a number and truncated toward zero (0 beyond 64 bits).
int64_t HoldNum(const JsonValue& e) {
  // A missing member gives 0, the same as a value that is no number, so a 0 in the item does not
  // prove that the reply reported zero.
  const JsonValue* v = JsonMember(e, "holdNum");
  return v != nullptr ? JsonTruncatedInt64(*v) : 0;
}

}  // namespace

// Integers are returned directly because a detour through double would lose digits beyond 2^53:
// 9007199254740993 would come back as 9007199254740992. Anything that is not a number gives 0,
// including a quoted "12".
int64_t JsonTruncatedInt64(const JsonValue& value) {
  if (value.IsInt64())
    return value.GetInt64();
  if (!value.IsNumber())
    return 0;
  // Casting a double outside the 64-bit range is undefined, hence the range test before it. The
  // upper bound is exclusive because 2^63 is itself a double but no int64_t. So 1234.9 gives 1234,
  // -1234.9 gives -1234 and 1e19 gives 0.
  const double d = value.GetDouble();
  // [-2^63, 2^63): the doubles whose truncation fits.
  return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : 0;
}

// Here a missing array is a failure, while an array without elements is a success with no items.
// The caller can thus tell a malformed reply from a security without holders.
bool ReadGetLastSeasonTop10Holders(const JsonValue& root,
                                   data_wapi_signal::GetStockTop10HoldersRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::StockTop10HolderItem item;
    ReadSecurity(e, &item);
    item.name = r::Gbk(e, "name");
    item.orgCode = r::Int(e, "orgCode");
    item.holdNum = r::Int64(e, "holdNum");
    // Any nonzero number counts as true, not just 1.
    item.isRetail = r::Int(e, "isRetail") != 0;
    rsp->items.push_back(std::move(item));
  }
  return true;
}

// Both parts must pass r::Has before anything is stored, so a refusal leaves rsp->info as it was.
// After that each part is read only if it is an object; one of another type leaves its fields
// untouched and the reply still succeeds.
bool ReadGetCirHolderBaseInfo(const JsonValue& root,
                              data_wapi_signal::GetCirHolderBaseInfoRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr || !r::Has(*data, "stat") || !r::Has(*data, "holder"))
    return false;
  data_wapi_signal::CirHolderBaseInfo& info = rsp->info;
  if (const JsonValue* holder = r::Object(*data, "holder")) {
    info.firstDeclareDate = r::Gbk(*holder, "firstDeclareDate");
    info.firstEndDate = r::Gbk(*holder, "firstEndDate");
    info.holderName = r::Gbk(*holder, "holderName");
    info.holderNameDigest = r::Gbk(*holder, "holderNameDigest");
    info.latestDeclareDate = r::Gbk(*holder, "latestDeclareDate");
    info.orgCode = r::Int(*holder, "orgCode");
    info.orgType = r::Gbk(*holder, "orgType");
  }
  if (const JsonValue* stat = r::Object(*data, "stat")) {
    if (const JsonValue* industries = r::Array(*stat, "industryStat")) {
      // The weight is assigned under the industry's name and not added up, so if a name comes
      // twice, with 10 and then 25, the entry ends at 25. Rows whose name reads as the same text
      // share one entry.
      for (const JsonValue& e : industries->GetArray())
        info.industryStat[r::Gbk(e, "industry")] = r::Int(e, "weight");
    }
    info.avgProfitRatio = JsonNumber(*stat, "avgProfitRatio");
    info.maxProfitRatio = JsonNumber(*stat, "maxProfitRatio");
    // The four profit counts sit in an object of their own; without it they keep their earlier
    // values, while the two ratios above are still read.
    if (const JsonValue* profit = r::Object(*stat, "profitStat")) {
      info.negativeProfitRatio = r::Int(*profit, "negativeProfitRatio");
      info.lteThirtyProfitRatio = r::Int(*profit, "lteThirtyProfitRatio");
      info.lteHundredProfitRatio = r::Int(*profit, "lteHundredProfitRatio");
      info.gtHundredProfitRatio = r::Int(*profit, "gtHundredProfitRatio");
    }
  }
  return true;
}

// The page data is read before the rows and does not depend on them, so a reply without "list"
// still fills rsp->page and succeeds with no rows.
bool ReadGetCirHolderLastPosition(const JsonValue& root,
                                  data_wapi_signal::GetCirHolderLastPositionRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  r::ReadListPage(*data, &rsp->page);
  if (const JsonValue* list = r::Array(*data, "list")) {
    r::TextCache texts;
    rsp->list.reserve(list->Size());
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::CirHolderLastPositionItem item;
      item.declareClosePrice = JsonNumber(e, "declareClosePrice");
      item.declareDate = texts.Gbk(JsonMember(e, "declareDate"));
      item.endDate = texts.Gbk(JsonMember(e, "endDate"));
      // Goes through HoldNum so that a quantity sent with a fraction is kept: 1200.5 becomes 1200.
      item.holdNum = HoldNum(e);
      item.addNum = r::Int64(e, "addNum");
      item.holderRetailNum = r::Int(e, "holderRetailNum");
      item.holderForeignNum = r::Int(e, "holderForeignNum");
      item.holdDirection = r::Gbk(e, "holdDirection");
      item.industry = texts.Gbk(JsonMember(e, "industry"));
      ReadSecurity(e, &item);
      item.highestProfitRatio = JsonNumber(e, "highestProfitRatio");
      rsp->list.push_back(std::move(item));
    }
  }
  return true;
}

// Works as the last-position reader does, page first and then optional rows; a change to the
// paging rules has to be made in both.
bool ReadGetCirHolderTradeRecord(const JsonValue& root,
                                 data_wapi_signal::GetCirHolderTradeRecordRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  r::ReadListPage(*data, &rsp->page);
  if (const JsonValue* list = r::Array(*data, "list")) {
    r::TextCache texts;
    rsp->list.reserve(list->Size());
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::CirHolderTradeItem item;
      item.declareClosePrice = JsonNumber(e, "declareClosePrice");
      item.declareDate = texts.Gbk(JsonMember(e, "declareDate"));
      item.endDate = texts.Gbk(JsonMember(e, "endDate"));
      item.holdNum = HoldNum(e);
      item.holderName = texts.Gbk(JsonMember(e, "holderName"));
      item.holderNameDigest = texts.Gbk(JsonMember(e, "holderNameDigest"));
      item.industry = texts.Gbk(JsonMember(e, "industry"));
      // The item holds this code as text, although the reply is read as an integer. The text is
      // therefore never empty and carries no leading zeros.
      item.orgCode = std::to_string(r::Int(e, "orgCode"));
      ReadSecurity(e, &item);
      item.profitRatio = JsonNumber(e, "profitRatio");
      item.highestProfitRatio = JsonNumber(e, "highestProfitRatio");
      rsp->list.push_back(std::move(item));
    }
  }
  return true;
}

// Seasons keep the order of the reply, and nothing here checks the quarter's range or drops
// repeats.
bool ReadGetCirHolderSeasons(const JsonValue& root, data_wapi_signal::GetCirHolderSeasonsRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray())
    rsp->seasons.push_back({r::Int(e, "YEAR"), r::Int(e, "QUARTER")});
  return true;
}

// Splits one flat array into four lists by each row's status. Rows keep their reply order within a
// list, but their order across lists is lost. A row with an unusable status is dropped without
// failing the reply.
bool ReadGetSmChangeDetail(const JsonValue& root, data_wapi_signal::GetSmChangeDetailRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    // A status text of one character, "1" to "4"; any other is skipped.
    const JsonValue* status = JsonMember(e, "holdingStatus");
    // The length is tested before the first character is looked at, so "12" is not taken for "1"
    // and an empty text is skipped. A status sent as the number 1 is skipped too.
    if (status == nullptr || !status->IsString() || status->GetStringLength() != 1)
      continue;
    // Each case below either sets this pointer or moves on to the next row, so it is not null when
    // the item is added. A new case has to keep to that.
    std::vector<data_wapi_signal::SmChangeDetailItem>* list = nullptr;
    switch (status->GetString()[0]) {
      case '1':
        list = &rsp->enterList;
        break;
      case '2':
        list = &rsp->addList;
        break;
      case '3':
        list = &rsp->decrList;
        break;
      case '4':
        list = &rsp->exitList;
        break;
      // Inside the switch, continue applies to the loop around it, so the row is left before an
      // item is built.
      default:
        continue;
    }
    data_wapi_signal::SmChangeDetailItem item;
    item.bullFlag = r::Int(e, "bullFlag") != 0;
    item.holderName = r::Gbk(e, "holderName");
    item.holdVolume = JsonNumber(e, "holdVolume");
    item.changeVolume = JsonNumber(e, "changeVolume");
    item.avgHoldingCost = JsonNumber(e, "avgHoldingCost");
    // Both dates stay text in this item, despite the names; the per-period readers store the same
    // keys as integers.
    item.declareDateInt = r::Gbk(e, "declareDateInt");
    item.endDateInt = r::Gbk(e, "endDateInt");
    item.holderId = r::WText(e, "holderId");
    list->push_back(std::move(item));
  }
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

}  // namespace

// --- Makers, posters and the builder ------------------------------------------------

HttpRequestInfo DataWapi::MakeLastSeasonTop10HoldersRequest(int stockId, const std::string& date) {
  // The makers only build a request and send nothing. The result has to go to the poster of the
  // same operation, because the URL key is chosen here and the operation type there.
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKID", p::Decimal(stockId).c_str());
  params.SetParam(L"DATE", p::EncodeGbkText(date).c_str());
  return NewRequest(data_wapi::ops::GetLastSeasonTop10Holders::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeCirHolderBaseInfoRequest(const std::string& code) {
  miscutil::ParamBuilder params;
  params.SetParam(L"CODE", p::EncodeGbkText(code).c_str());
  return NewRequest(data_wapi::ops::GetCirHolderBaseInfo::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeCirHolderLastPositionRequest(const std::string& code,
                                                           int pageNo,
                                                           int pageSize) {
  miscutil::ParamBuilder params;
  params.SetParam(L"CODE", p::EncodeGbkText(code).c_str());
  // The list is fixed, so the request names all five values from 0 to 4 and a caller cannot narrow
  // it. Being a plain literal, it does not pass through the encoder as the code does.
  params.SetParam(L"HOLDERDIRECTIONSTR", L"0,1,2,3,4");
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", p::Decimal(pageSize).c_str());
  return NewRequest(data_wapi::ops::GetCirHolderLastPosition::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeCirHolderTradeRecordRequest(const std::string& code,
                                                          int pageNo,
                                                          int pageSize) {
  miscutil::ParamBuilder params;
  params.SetParam(L"CODE", p::EncodeGbkText(code).c_str());
  // Page number and size go out as given, with no range check here.
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", p::Decimal(pageSize).c_str());
  return NewRequest(data_wapi::ops::GetCirHolderTradeRecord::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeCirHolderSeasonsRequest() {
  miscutil::ParamBuilder params;
  // The limit is fixed at 8 in the request. The reader does not enforce it and keeps as many
  // seasons as the reply holds.
  params.SetParam(L"LIMIT", L"8");
  return NewRequest(data_wapi::ops::GetCirHolderSeasons::kUrlKey, &params, false);
}

// Takes a finished request, so parameters can no longer be changed here, and returns nothing; a
// caller that needs to recognise the reply has to keep hold of the request it made.
void DataWapi::PostGetLastSeasonTop10Holders(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLastSeasonTop10Holders>(request);
}

void DataWapi::PostGetCirHolderBaseInfo(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetCirHolderBaseInfo>(request);
}

void DataWapi::PostGetCirHolderLastPosition(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetCirHolderLastPosition>(request);
}

void DataWapi::PostGetCirHolderTradeRecord(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetCirHolderTradeRecord>(request);
}

// Despite its name this is a poster like those above: it expects the request from
// MakeCirHolderSeasonsRequest and does not build one.
void DataWapi::GetCirHolderSeasons(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetCirHolderSeasons>(request);
}

// Builds and sends in one call, without the maker and poster pair used above, and returns the
// result of SendOp.
int64_t DataWapi::GetSmChangeDetail(int stockId,
                                    int declareDate,
                                    const std::wstring& holderStatus) {
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKID", p::Decimal(stockId).c_str());
  params.SetParam(L"DECLAREDATE", p::Decimal(declareDate).c_str());
  // The status is wide text, so it goes through EncodeText and not through the GBK encoder that
  // the makers use for their narrow strings.
  params.SetParam(L"HOLDERSTATUS", p::EncodeText(holderStatus).c_str());
  return SendOp<data_wapi::ops::GetSmChangeDetail>(&params, false);
}

// --- Tasks ---------------------------------------------------------------------------------

WAPI_JSON_TASK(GetLastSeasonTop10Holders)
WAPI_JSON_TASK(GetCirHolderBaseInfo)
WAPI_JSON_TASK(GetCirHolderLastPosition)
WAPI_JSON_TASK(GetCirHolderTradeRecord)
WAPI_JSON_TASK(GetCirHolderSeasons)
WAPI_JSON_TASK(GetSmChangeDetail)

// The circulating-holder operations of the private-fund views: the holder
// lists with their return statistics (the bull list, the data page, the
// series relation page and the followed organisations of ten and two
// years), the records of one holder (held securities, quits and
// reductions, joint operations, return buckets), and following holders and
// securities. Status 1 alone is a success: a payload of another shape
// leaves the lists empty.
#include <array>
#include <string>
#include <string_view>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "base/param_builder.h"

namespace data_wapi {
namespace {

using data_wapi_signal::CirHolderData;
using data_wapi_signal::CirHolderHoldRecordItem;
namespace r = reply;

// A member read only when present and not null, else the default: the
// readers' "defaulted" fields.
double Defaulted(const JsonValue& e, const char* name) {
  return JsonNumber(e, name, 0.0);
}

// The members of a holder, in the order replies give them.
enum HolderKey : size_t {
  kHolderId,
  kHolderName,
  kStockCountOperate,
  kStockCountCurrentHold,
  kSuccessRate,
  kReturnAvg,
  kHoldCostMax,
  kHoldMoneyCurrent,
  kHoldPeriodAvg,
  kRelatedFunds,
  kAttentionId,
  kCompanyId,
  kProductsId,
  kHolderLinksType,
  kHasNew,
  kMaxReturnAvg,
  kAvgChangeThirtyDays,
  kAvgChangeSixtyDays,
  kAvgChangeNinetyDays,
  kRiseThirty,
  kRiseSixty,
  kRiseNinety,
  kIndustryStatistics,
  kHolderKeys
};
constexpr std::array<std::string_view, kHolderKeys> kHolderKeyNames = {
    "holderId",
    "holderName",
    "stockCountOperate",
    "stockCountCurrentHold",
    "successRate",
    "returnAvg",
    "holdCostMax",
    "holdMoneyCurrent",
    "holdPeriodAvg",
    "relatedFunds",
    "attentionId",
    "companyId",
    "productsId",
    "holderLinksType",
    "hasNew",
    "maxReturnAvg",
    "avgChangeThirtyDays",
    "avgChangeSixtyDays",
    "avgChangeNinetyDays",
    "riseTwentyPercentRatioThirtyDays",
    "riseTwentyPercentRatioSixtyDays",
    "riseTwentyPercentRatioNinetyDays",
    "industryStatistics"};

// One holder, its members found in one pass over the element; |texts|
// converts each repeated name (holders, blocks) once.
CirHolderData ReadHolder(const JsonValue& e,
                         bool related_funds,
                         bool has_new,
                         r::TextCache* texts,
                         std::array<const JsonValue*, kHolderKeys>* f) {
  r::PickMembers(e, kHolderKeyNames, f);
  const auto& v = *f;
  CirHolderData h;
  h.holderId = r::IntOf(v[kHolderId]);
  h.holderName = texts->Wide(v[kHolderName]);
  h.stockCountOperate = r::IntOf(v[kStockCountOperate]);
  h.stockCountCurrentHold = r::IntOf(v[kStockCountCurrentHold]);
  h.successRate = r::NumberOf(v[kSuccessRate]);
  h.returnAvg = r::NumberOf(v[kReturnAvg]);
  h.holdCostMax = r::NumberOf(v[kHoldCostMax]);
  h.holdMoneyCurrent = r::NumberOf(v[kHoldMoneyCurrent]);
  h.holdPeriodAvg = r::NumberOf(v[kHoldPeriodAvg]);
  if (related_funds)
    h.relatedFunds = r::IntOf(v[kRelatedFunds]);
  h.attentionId = r::IntOf(v[kAttentionId], -1);
  h.companyId = r::IntOf(v[kCompanyId]);
  h.productsId = r::IntOf(v[kProductsId]);
  h.holderLinksType = r::IntOf(v[kHolderLinksType]);
  if (has_new)
    h.hasNew = r::IntOf(v[kHasNew]);
  h.maxReturnAvg = r::NumberOf(v[kMaxReturnAvg]);
  h.avgChangeThirtyDays = r::NumberOf(v[kAvgChangeThirtyDays]);
  h.avgChangeSixtyDays = r::NumberOf(v[kAvgChangeSixtyDays]);
  h.avgChangeNinetyDays = r::NumberOf(v[kAvgChangeNinetyDays]);
  h.riseTwentyPercentRatioThirtyDays = r::NumberOf(v[kRiseThirty]);
  h.riseTwentyPercentRatioSixtyDays = r::NumberOf(v[kRiseSixty]);
  h.riseTwentyPercentRatioNinetyDays = r::NumberOf(v[kRiseNinety]);
  // Entries need both members; a null ratio stores 0.
  if (const JsonValue* blocks = v[kIndustryStatistics]; blocks != nullptr && blocks->IsArray()) {
    for (const JsonValue& b : blocks->GetArray()) {
      if (!r::Has(b, "blockName") || !r::Has(b, "ratio"))
        continue;
      h.industryStatistics[texts->Wide(JsonMember(b, "blockName"))] = JsonNumber(b, "ratio");
    }
  }
  return h;
}

// The holders of |list| (when it is an array).
void ReadHolders(const JsonValue* list,
                 bool related_funds,
                 bool has_new,
                 std::vector<CirHolderData>* out) {
  if (list == nullptr || !list->IsArray())
    return;
  out->reserve(list->Size());
  r::TextCache texts;
  std::array<const JsonValue*, kHolderKeys> fields;
  for (const JsonValue& e : list->GetArray())
    out->push_back(ReadHolder(e, related_funds, has_new, &texts, &fields));
}

const JsonValue* RecordsOfData(const JsonValue& root) {
  const JsonValue* data = r::Object(root, "data");
  return data != nullptr ? r::Array(*data, "records") : nullptr;
}

void ReadHoldRecords(const JsonValue& root, std::vector<CirHolderHoldRecordItem>* out) {
  const JsonValue* list = RecordsOfData(root);
  if (list == nullptr)
    return;
  out->reserve(list->Size());
  for (const JsonValue& e : list->GetArray()) {
    CirHolderHoldRecordItem item;
    item.stockId = r::Int(e, "stockId");
    item.maxHoldingCost = Defaulted(e, "maxHoldingCost");
    item.holdingStatus = r::Int(e, "holdingStatus");
    item.holdingQuantity = r::Int(e, "holdingQuantity");
    item.holdingPeriod = r::Int(e, "holdingPeriod");
    item.changeVolume = r::Int(e, "changeVolume");
    item.floatingProfitLoss = Defaulted(e, "floatingProfitLoss");
    item.endDateInt = r::Int(e, "endDateInt");
    item.attentionId = r::Int(e, "attentionId", -1);
    item.productsName = r::WText(e, "productsName");
    item.holderId = r::Int(e, "holderId");
    item.currentValue = Defaulted(e, "currentValue");
    item.holdingShareValue = Defaulted(e, "holdingShareValue");
    item.startEndDateInt = r::Int(e, "startEndDateInt");
    item.floatRatioHigh = Defaulted(e, "floatRatioHigh");
    out->push_back(std::move(item));
  }
}

}  // namespace

bool ReadGetCirHolderBullList(const JsonValue& root,
                              data_wapi_signal::GetCirHolderBullListRsp* rsp) {
  ReadHolders(RecordsOfData(root), false, true, &rsp->records);
  return true;
}

bool ReadGetCirHolderHoldRecordList(const JsonValue& root,
                                    data_wapi_signal::GetCirHolderHoldRecordListRsp* rsp) {
  ReadHoldRecords(root, &rsp->records);
  return true;
}

bool ReadGetCirHolderQuitAndReduceRecordList(const JsonValue& root,
                                             data_wapi_signal::GetCirHolderHoldRecordListRsp* rsp) {
  ReadHoldRecords(root, &rsp->records);
  return true;
}

bool ReadGetCirHolderJointOperationList(const JsonValue& root,
                                        data_wapi_signal::GetCirHolderJointOperationListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return true;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::CirHolderJointOperationItem item;
    item.jointHolderName = r::WText(e, "jointHolderName");
    item.attentionId = r::Int(e, "attentionId", -1);
    item.commonStockNum = r::Int(e, "commonStockNum");
    if (const JsonValue* stocks = r::Array(e, "operateStockList")) {
      for (const JsonValue& s : stocks->GetArray()) {
        data_wapi_signal::CirHolderOperateStockItem stock;
        stock.stockCode = r::WText(s, "stockCode");
        stock.stockName = r::WText(s, "stockName");
        stock.declareDate = r::WText(s, "declareDate");
        item.operateStockList.push_back(std::move(stock));
      }
    }
    rsp->items.push_back(std::move(item));
  }
  return true;
}

bool ReadGetCirHolderReturnInvestList(const JsonValue& root,
                                      data_wapi_signal::GetCirHolderReturnInvestListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return true;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::CirHolderReturnInvestItem item;
    item.updateTime = r::WText(e, "updateTime");
    item.profit = r::Int(e, "profit");
    item.loss = r::Int(e, "loss");
    item.profit20 = r::Int(e, "profit20");
    item.profit50 = r::Int(e, "profit50");
    item.profitBeyond50 = r::Int(e, "profitBeyond50");
    item.loss20 = r::Int(e, "loss20");
    item.loss50 = r::Int(e, "loss50");
    item.lossBeyond50 = r::Int(e, "lossBeyond50");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

bool ReadCirHolderAddAttention(const JsonValue& root,
                               data_wapi_signal::CirHolderAddAttentionRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data")) {
    rsp->id = r::Int(*data, "id");
    rsp->holderId = r::Int(*data, "holderId", -1);
    rsp->stockId = r::Int(*data, "stockId", -1);
  }
  return true;
}

bool ReadCirHolderDelAttention(const JsonValue& root,
                               data_wapi_signal::CirHolderDelAttentionRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data")) {
    rsp->holderId = r::Int(*data, "holderId", -1);
    rsp->stockId = r::Int(*data, "stockId", -1);
  }
  return true;
}

bool ReadGetCirHolderAttentionStockStatsList(
    const JsonValue& root,
    data_wapi_signal::GetCirHolderAttentionStockStatsListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return true;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::CirHolderAttentionStockItem item;
    item.stockId = r::Int(e, "stockId");
    item.holderName = r::WText(e, "holderName");
    item.maxHoldingCost = Defaulted(e, "maxHoldingCost");
    item.floatingProfitLoss = Defaulted(e, "floatingProfitLoss");
    // The date part of a time text.
    item.attentionStockTime = r::WText(e, "attentionStockTime").substr(0, 10);
    item.attentionPriceFwd = Defaulted(e, "attentionPriceFwd");
    item.endDateInt = r::Int(e, "endDateInt");
    item.blockName = r::WText(e, "blockName");
    item.holderId = r::Int(e, "holderId");
    item.attentionId = r::Int(e, "attentionId", -1);
    item.holderType = r::Int(e, "holderType");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

bool ReadGetCirHolderAttentionOrgStatsList(
    const JsonValue& root,
    data_wapi_signal::GetCirHolderAttentionOrgStatsListRsp* rsp) {
  ReadHolders(r::Array(root, "data"), false, true, &rsp->items);
  return true;
}

bool ReadGetCirHolderAttentionOrgStats2YearList(
    const JsonValue& root,
    data_wapi_signal::GetCirHolderAttentionOrgStatsListRsp* rsp) {
  return ReadGetCirHolderAttentionOrgStatsList(root, rsp);
}

bool ReadGetCirHolderDataPageList(const JsonValue& root,
                                  data_wapi_signal::GetCirHolderDataPageListRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  const JsonValue* records = RecordsOfData(root);
  if (records == nullptr)
    return true;
  rsp->total = r::Int(*data, "total");
  rsp->limitStart = r::Int(*data, "limitStart");
  rsp->limitEnd = r::Int(*data, "limitEnd");
  ReadHolders(records, true, true, &rsp->records);
  return true;
}

bool ReadGetCirHolderSeriesRelaPageList(const JsonValue& root,
                                        data_wapi_signal::GetCirHolderSeriesRelaPageListRsp* rsp) {
  ReadHolders(RecordsOfData(root), false, false, &rsp->records);
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

}  // namespace

// --- Builders --------------------------------------------------------------------------

int64_t DataWapi::GetCirHolderBullList(bool holderTypeFlag, int dataRangeType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERTYPE", holderTypeFlag ? L"1" : L"2");
  params.SetParam(L"DATARANGETYPE", p::Decimal(dataRangeType).c_str());
  return SendOp<data_wapi::ops::GetCirHolderBullList>(&params, false);
}

int64_t DataWapi::GetCirHolderHoldRecordList(int holderId,
                                             int productsId,
                                             bool withProductsId,
                                             const std::wstring& holderDirections) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  params.SetParam(L"PRODUCTSID", withProductsId ? p::Decimal(productsId).c_str() : L"");
  params.SetParam(L"HOLDERDIRECTIONS", p::EncodeText(holderDirections).c_str());
  return SendOp<data_wapi::ops::GetCirHolderHoldRecordList>(&params, false);
}

int64_t DataWapi::GetCirHolderQuitAndReduceRecordList(int holderId,
                                                      int productsId,
                                                      bool withProductsId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  params.SetParam(L"PRODUCTSID", withProductsId ? p::Decimal(productsId).c_str() : L"");
  return SendOp<data_wapi::ops::GetCirHolderQuitAndReduceRecordList>(&params, false);
}

int64_t DataWapi::GetCirHolderJointOperationList(int holderId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  return SendOp<data_wapi::ops::GetCirHolderJointOperationList>(&params, false);
}

int64_t DataWapi::GetCirHolderReturnInvestList(int holderId,
                                               int companyId,
                                               int productsId,
                                               int holderLinksType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  params.SetParam(L"COMPANYID", p::Decimal(companyId).c_str());
  params.SetParam(L"PRODUCTSID", p::Decimal(productsId).c_str());
  params.SetParam(L"HOLDERLINKSTYPE", p::Decimal(holderLinksType).c_str());
  return SendOp<data_wapi::ops::GetCirHolderReturnInvestList>(&params, false);
}

int64_t DataWapi::CirHolderAddAttention(int attentionType, int holderId, int stockId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"ATTENTIONTYPE", p::Decimal(attentionType).c_str());
  if (attentionType == 1) {
    // A holder in one security.
    params.SetParam(L"STOCKID", p::Decimal(stockId).c_str());
    params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  } else if (attentionType == 2) {
    // A holder.
    params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
    params.SetParam(L"STOCKID", L"");
  }
  return SendOp<data_wapi::ops::CirHolderAddAttention>(&params, false);
}

int64_t DataWapi::CirHolderDelAttention(int attentionId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"ATTENTIONID", p::Decimal(attentionId).c_str());
  return SendOp<data_wapi::ops::CirHolderDelAttention>(&params, false);
}

int64_t DataWapi::GetCirHolderAttentionStockStatsList() {
  return SendOp<data_wapi::ops::GetCirHolderAttentionStockStatsList>(nullptr, false);
}

int64_t DataWapi::GetCirHolderAttentionOrgStatsList() {
  return SendOp<data_wapi::ops::GetCirHolderAttentionOrgStatsList>(nullptr, false);
}

int64_t DataWapi::GetCirHolderAttentionOrgStats2YearList() {
  return SendOp<data_wapi::ops::GetCirHolderAttentionOrgStats2YearList>(nullptr, false);
}

int64_t DataWapi::GetCirHolderDataPageList(int limitStart,
                                           int limitEnd,
                                           bool sortDirection,
                                           bool byHolderType,
                                           int holderType,
                                           int dataRangeType,
                                           const std::wstring& sortField,
                                           const std::wstring& filterText) {
  miscutil::ParamBuilder params;
  params.SetParam(L"HOLDERLINKSTYPE", byHolderType ? L"" : L"1");
  params.SetParam(L"HOLDERTYPE", byHolderType ? p::Decimal(holderType).c_str() : L"");
  params.SetParam(L"LIMITSTART", p::Decimal(limitStart).c_str());
  params.SetParam(L"LIMITEND", p::Decimal(limitEnd).c_str());
  params.SetParam(L"SORTFILED", p::EncodeText(sortField).c_str());
  params.SetParam(L"SORTDIRECTION", p::TrueFalse(sortDirection));
  params.SetParam(L"FILTERSTR", p::EncodeText(filterText).c_str());
  params.SetParam(L"DATARANGETYPE", p::Decimal(dataRangeType).c_str());
  return SendOp<data_wapi::ops::GetCirHolderDataPageList>(&params, false);
}

int64_t DataWapi::GetCirHolderSeriesRelaPageList(int seriesId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"SERIESID", p::Decimal(seriesId).c_str());
  params.SetParam(L"DATARANGETYPE", L"1");
  return SendOp<data_wapi::ops::GetCirHolderSeriesRelaPageList>(&params, false);
}

// --- Tasks -------------------------------------------------------------------------------

WAPI_JSON_TASK(GetCirHolderBullList)
WAPI_JSON_TASK(GetCirHolderHoldRecordList)
WAPI_JSON_TASK(GetCirHolderQuitAndReduceRecordList)
WAPI_JSON_TASK(GetCirHolderJointOperationList)
WAPI_JSON_TASK(GetCirHolderReturnInvestList)
WAPI_JSON_TASK(CirHolderAddAttention)
WAPI_JSON_TASK(CirHolderDelAttention)
WAPI_JSON_TASK(GetCirHolderAttentionStockStatsList)
WAPI_JSON_TASK(GetCirHolderAttentionOrgStatsList)
WAPI_JSON_TASK(GetCirHolderAttentionOrgStats2YearList)
WAPI_JSON_TASK(GetCirHolderDataPageList)
WAPI_JSON_TASK(GetCirHolderSeriesRelaPageList)

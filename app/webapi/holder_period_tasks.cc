// The circulating-holder statistics per report period: the end dates the
// pools offer, the securities' statistics and the robbery list of one end
// date, the holders of one security at one end date, and the change series
// of one holder in one security (the K-line chart's private-fund change
// indicator), which the reply carries as one text.
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/reply_texts.h"
#include "base/param_builder.h"

namespace data_wapi {
namespace {

namespace r = reply;

}  // namespace

// Elements that are not integers are dropped one by one, so [20240331, "x", 20231231] gives two
// dates in reply order, with no sorting and no removal of duplicates. A reply without the array
// still succeeds and adds nothing, so a caller cannot tell it from an empty array.
bool ReadGetCirHolderEndDateIntList(const JsonValue& root,
                                    data_wapi_signal::GetCirHolderEndDateIntListRsp* rsp) {
  if (const JsonValue* data = r::Array(root, "data")) {
    for (const JsonValue& e : data->GetArray()) {
      // The type test has to come first, as RapidJSON's GetInt requires a value that fits a 32-bit
      // int. A number written as 20240331.0 is a double to RapidJSON and is skipped.
      if (e.IsInt())
        rsp->endDates.push_back(e.GetInt());
    }
  }
  return true;
}

// Adds one item per array element and never rejects a row. A missing array counts as success with
// no items, unlike in the change series reader below, so an empty result is no sign of a failed
// request.
bool ReadGetCirHolderStockPeriodStatsList(
    const JsonValue& root,
    data_wapi_signal::GetCirHolderStockPeriodStatsListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return true;
  // Declared outside the loop so that one instance serves the whole array; moved inside, nothing
  // could carry over from row to row.
  r::TextCache texts;
  rsp->items.reserve(data->Size());
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::CirHolderStockPeriodStatsItem item;
    item.stockId = r::Int(e, "stockId");
    item.holdChangeCount = r::Int(e, "holdChangeCount");
    item.holdingQuantityChange = r::Int(e, "holdingQuantityChange");
    item.increaseRatioToCirculating = JsonNumber(e, "increaseRatioToCirculating");
    item.increasedAmount = JsonNumber(e, "increasedAmount");
    item.maxBullHolderName = texts.Wide(JsonMember(e, "maxBullHolderName"));
    item.declareDateInt = r::Int(e, "declareDateInt");
    item.declareDate = texts.Wide(JsonMember(e, "declareDate"));
    item.endDateInt = r::Int(e, "endDateInt");
    item.trappedBullHolderName = texts.Wide(JsonMember(e, "trappedBullHolderName"));
    item.holdingCost = JsonNumber(e, "holdingCost");
    item.trappedRatio = JsonNumber(e, "trappedRatio");
    item.holdVolume = r::Int(e, "holdVolume");
    item.bullHoldVolume = r::Int(e, "bullHoldVolume");
    // Passes -1 as the fallback, which the other integer reads here do not, so that a row without
    // an attention id stays distinct from one whose id is 0.
    item.attentionId = r::Int(e, "attentionId", -1);
    item.holderId = r::Int(e, "holderId");
    item.blockName = texts.Wide(JsonMember(e, "blockName"));
    item.floatProfitRatio = JsonNumber(e, "floatProfitRatio");
    item.holderType = r::Int(e, "holderType");
    item.declareProfitRatio = JsonNumber(e, "declareProfitRatio");
    item.declareRangeProfitRatio = JsonNumber(e, "declareRangeProfitRatio");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

// The rows lie one level deeper here, under "data" and then "list". If either is missing the reply
// still succeeds and rsp->list gets no rows.
bool ReadGetCirHolderRobbery(const JsonValue& root, data_wapi_signal::GetCirHolderRobberyRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  // The null test guards the dereference, and a missing "data" then ends in the same null list as
  // a missing "list".
  const JsonValue* list = data != nullptr ? r::Array(*data, "list") : nullptr;
  if (list == nullptr)
    return true;
  r::TextCache texts;
  for (const JsonValue& e : list->GetArray()) {
    data_wapi_signal::CirHolderRobberyItem item;
    item.stockId = r::Int(e, "stockId");
    item.holdChangeCount = r::Int(e, "holdChangeCount");
    item.holdVolume = r::Int(e, "holdVolume");
    item.changeVolume = r::Int(e, "changeVolume");
    item.maxHolderName = texts.Wide(JsonMember(e, "maxHolderName"));
    item.floatProfitRatio = JsonNumber(e, "floatProfitRatio");
    item.blockName = texts.Wide(JsonMember(e, "blockName"));
    item.declareDateInt = r::Int(e, "declareDateInt");
    item.endDateInt = r::Int(e, "endDateInt");
    item.attentionId = r::Int(e, "attentionId", -1);
    item.holderId = r::Int(e, "holderId");
    item.holderType = r::Int(e, "holderType");
    rsp->list.push_back(std::move(item));
  }
  return true;
}

// Follows the same rule as the other list readers: no array means success without items, and each
// element gives exactly one item, in reply order.
bool ReadGetCirHolderStockHoldStatsLatList(
    const JsonValue& root,
    data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return true;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::CirHolderStockHoldStatsItem item;
    item.holderId = r::Int(e, "holderId");
    item.holderName = r::WText(e, "holderName");
    item.holdingStatus = r::Int(e, "holdingStatus");
    item.holdingCosts = JsonNumber(e, "holdingCosts");
    item.recordHoldPct = JsonNumber(e, "recordHoldPct");
    item.floatingProfitLoss = JsonNumber(e, "floatingProfitLoss");
    item.attentionId = r::Int(e, "attentionId", -1);
    item.bullFlag = r::Int(e, "bullFlag");
    item.holderType = r::Int(e, "holderType");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

// The result tells only whether the text was there. Once it is handed to ReadCirHolderChangeText
// the reply counts as good, whatever points come out of it, and an empty text passes as well.
bool ReadGetCirHolderChangeZbData(const JsonValue& root,
                                  data_wapi_signal::GetCirHolderChangeZbDataRsp* rsp) {
  // "data" must be a text; none, null or another type is a failure.
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr || !data->IsString())
    return false;
  // The length is passed along so that a NUL character inside the text does not cut it short. The
  // view points into the document behind root, which must stay alive during the call. A quarter
  // end that the reader adds is all zeros, so such a point need not be a reported change.
  ReadCirHolderChangeText(std::string_view(data->GetString(), data->GetStringLength()),
                          &rsp->points);
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

}  // namespace

// --- Builders --------------------------------------------------------------------------

int64_t DataWapi::GetCirHolderEndDateIntList() {
  // This operation takes no parameters, so a null pointer stands in for the builder.
  return SendOp<data_wapi::ops::GetCirHolderEndDateIntList>(nullptr, false);
}

// Returns whatever SendOp returns for the operation named in the template argument. That argument
// alone ties the request to its operation, so a copied method needs it changed along with the
// parameters.
int64_t DataWapi::GetCirHolderStockPeriodStatsList(int endDate, int serviceType) {
  miscutil::ParamBuilder params;
  // The text from p::Decimal is a temporary that dies at the end of this statement, so the pointer
  // is good only during the SetParam call.
  params.SetParam(L"ENDDATE", p::Decimal(endDate).c_str());
  params.SetParam(L"SERVICETYPE", p::Decimal(serviceType).c_str());
  return SendOp<data_wapi::ops::GetCirHolderStockPeriodStatsList>(&params, false);
}

int64_t DataWapi::GetCirHolderRobbery(int endDate) {
  miscutil::ParamBuilder params;
  params.SetParam(L"ENDDATE", p::Decimal(endDate).c_str());
  // SendOp gets the address of a local builder, which is gone once this method returns.
  return SendOp<data_wapi::ops::GetCirHolderRobbery>(&params, false);
}

int64_t DataWapi::GetCirHolderStockHoldStatsLatList(int stockId, int endDate) {
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKID", p::Decimal(stockId).c_str());
  params.SetParam(L"ENDDATE", p::Decimal(endDate).c_str());
  return SendOp<data_wapi::ops::GetCirHolderStockHoldStatsLatList>(&params, false);
}

// The holder id is 64 bits wide here while the security id is an int; p::Decimal takes both, so no
// cast is needed and none should narrow the id.
int64_t DataWapi::GetCirHolderChangeZbData(int stockId, int64_t holderId) {
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKID", p::Decimal(stockId).c_str());
  params.SetParam(L"HOLDERID", p::Decimal(holderId).c_str());
  return SendOp<data_wapi::ops::GetCirHolderChangeZbData>(&params, false);
}

// --- Tasks ---------------------------------------------------------------------------

WAPI_JSON_TASK(GetCirHolderEndDateIntList)
WAPI_JSON_TASK(GetCirHolderStockPeriodStatsList)
WAPI_JSON_TASK(GetCirHolderRobbery)
WAPI_JSON_TASK(GetCirHolderStockHoldStatsLatList)
WAPI_JSON_TASK(GetCirHolderChangeZbData)

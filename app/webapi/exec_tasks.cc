// The like, executive-trade and staff stock operations: adding and deleting
// a like and listing a module's likes, the paged executive holding changes
// (for the executive panels and the K-line chart's executive pop-up), the
// monthly counts of executives who raised or cut their holdings, and the
// paged employee stock-ownership plans.
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "base/param_builder.h"
#include "qnet/signed_in_user.h"

namespace data_wapi {
namespace {

namespace r = reply;

}  // namespace

bool ReadGetAddLike(const JsonValue& root, data_wapi_signal::GetAddLikeRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr || !r::Has(*data, "followContent"))
    return false;
  rsp->followContent = r::Gbk(*data, "followContent");
  return true;
}

bool ReadGetDelLike(const JsonValue& root, data_wapi_signal::GetDelLikeRsp* rsp) {
  if (const JsonValue* data = r::Object(root, "data"))
    rsp->followContent = r::Gbk(*data, "followContent");
  return true;
}

bool ReadGetLikeList(const JsonValue& root, data_wapi_signal::GetLikeListRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  rsp->items.reserve(data->Size());
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::LikeListItem item;
    item.moduleCode = r::Gbk(e, "moduleCode");
    item.moduleName = r::Gbk(e, "moduleName");
    item.followContent = r::Gbk(e, "followContent");
    item.followDate = r::Gbk(e, "followDate");
    item.comment = r::Gbk(e, "comment");
    item.hasNew = r::True(e, "hasNew");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

bool ReadGetExecList(const JsonValue& root, data_wapi_signal::GetExecListRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  r::ReadListPage(*data, &rsp->page);
  const JsonValue* list = r::Array(*data, "list");
  if (list == nullptr)
    return true;
  r::TextCache texts;
  rsp->items.reserve(list->Size());
  for (const JsonValue& e : list->GetArray()) {
    data_wapi_signal::ExecListItem item;
    item.id = r::Int(e, "id");
    item.comCode = r::Int(e, "comCode");
    item.itemId = r::Int64(e, "itemId");
    item.stockCode = r::Gbk(e, "stockCode");
    item.mngName = r::Gbk(e, "mngName");
    item.post = texts.Gbk(JsonMember(e, "post"));
    item.indiId = r::Int(e, "indiId");
    item.holder = r::Gbk(e, "holder");
    item.relation = texts.Gbk(JsonMember(e, "relation"));
    item.beginVol = JsonNumber(e, "beginVol");
    item.chngVol = JsonNumber(e, "chngVol");
    item.chngPct = JsonNumber(e, "chngPct");
    item.chngMoney = JsonNumber(e, "chngMoney");
    item.endVol = JsonNumber(e, "endVol");
    item.chngRsn = texts.Gbk(JsonMember(e, "chngRsn"));
    item.chngDay = r::Int(e, "chngDay");
    item.chegEp = JsonNumber(e, "chegEp");
    item.curncy = texts.Gbk(JsonMember(e, "curncy"));
    item.holderCode = r::Int(e, "holderCode");
    item.isShortTrade = r::TruncatedInt(e, "isShortTrade");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

bool ReadGetExecPerMonthPosition(const JsonValue& root,
                                 data_wapi_signal::GetExecPerMonthPositionRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::ExecMonthPositionItem item;
    item.incrNum = r::Int(e, "incrNum");
    item.decrNum = r::Int(e, "decrNum");
    item.incrRatio = JsonNumber(e, "incrRatio");
    item.decrRatio = JsonNumber(e, "decrRatio");
    item.lastTradeDay = r::Int(e, "lastTradeDay");
    rsp->items.push_back(item);
  }
  return true;
}

bool ReadGetStaffStock(const JsonValue& root, data_wapi_signal::GetStaffStockRsp* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr)
    return false;
  r::ReadListPage(*data, &rsp->page);
  const JsonValue* list = r::Array(*data, "list");
  if (list == nullptr)
    return true;
  for (const JsonValue& e : list->GetArray()) {
    data_wapi_signal::StaffStockItem item;
    switch (r::Int(e, "mktType", -1)) {
      case 1:
        item.market = 0;
        break;
      case 2:
        item.market = 1;
        break;
      default:
        continue;  // Another market: not listed.
    }
    item.stockCode = r::Gbk(e, "stockCode");
    item.planName = r::Gbk(e, "planName");
    item.stkSrc = r::Gbk(e, "stkSrc");
    item.fundSrc = r::Gbk(e, "fundSrc");
    item.prg = r::Int(e, "prg");
    item.partyTarg = r::Gbk(e, "partyTarg");
    item.objStkNum = JsonNumber(e, "objStkNum");
    item.objStkPct = JsonNumber(e, "objStkPct");
    item.refCostPrc = JsonNumber(e, "refCostPrc");
    item.declareDay = r::Int(e, "declareDay");
    rsp->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace data_wapi

namespace {

namespace p = data_wapi::params;

// A URL key of the skin's bundle as the text table names it.
#define WAPI_URL_KEY(key) L"" #key

// The form of adding and deleting a like: every value percent-encoded.
std::wstring LikeForm(const std::wstring& content, int moduleCode) {
  const int user = SignedInUser::GetInstance()->GetAccount().userId;
  return L"userId=" + p::Decimal(user < 0 ? 0 : user) + L"&content=" + p::EncodeText(content) +
         L"&moduleCode=" + p::Decimal(moduleCode);
}

}  // namespace

// --- Makers and posters -------------------------------------------------------------

HttpRequestInfo DataWapi::MakeAddLikeRequest(const std::wstring& content, int moduleCode) {
  return NewRequest(data_wapi::ops::GetAddLike::kUrlKey, nullptr, false,
                    LikeForm(content, moduleCode));
}

HttpRequestInfo DataWapi::MakeDelLikeRequest(const std::wstring& content, int moduleCode) {
  return NewRequest(data_wapi::ops::GetDelLike::kUrlKey, nullptr, false,
                    LikeForm(content, moduleCode));
}

HttpRequestInfo DataWapi::MakeLikeListRequest(int moduleCode) {
  miscutil::ParamBuilder params;
  params.SetParam(L"MODULECODE", p::Decimal(moduleCode).c_str());
  return NewRequest(data_wapi::ops::GetLikeList::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeExecListRequest(const std::wstring& code,
                                              const std::wstring& deadline,
                                              int dayType,
                                              int pageNo,
                                              int pageSize,
                                              int statType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"CODE", p::EncodeText(code).c_str());
  params.SetParam(L"DEADLINE", p::EncodeText(deadline).c_str());
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", p::Decimal(pageSize).c_str());
  params.SetParam(L"STATTYPE", p::Decimal(statType).c_str());
  return NewRequest(data_wapi::ops::GetExecList::kUrlKey, &params, false);
}

HttpRequestInfo DataWapi::MakeKLineExecListRequest(const std::wstring& stockCode,
                                                   const std::wstring& deadline,
                                                   int pageNo,
                                                   int statType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKCODE", p::EncodeText(stockCode).c_str());
  params.SetParam(L"DEADLINE", p::EncodeText(deadline).c_str());
  params.SetParam(L"PAGENO", p::Decimal(pageNo).c_str());
  params.SetParam(L"PAGESIZE", L"50");
  params.SetParam(L"STATTYPE", p::Decimal(statType).c_str());
  params.SetParam(L"DAYTYPE", L"9");
  params.SetParam(L"SORTFILED", L"0");
  params.SetParam(L"SORTDIRECTION", L"desc");
  return NewRequest(WAPI_URL_KEY(IDR_URL_GET_MANAGER_KLINE), &params, false);
}

HttpRequestInfo DataWapi::MakeExecPerMonthPositionRequest() {
  return NewRequest(data_wapi::ops::GetExecPerMonthPosition::kUrlKey, nullptr, false);
}

HttpRequestInfo DataWapi::MakeStaffStockRequest(const std::wstring& stockCode, int dayType) {
  miscutil::ParamBuilder params;
  params.SetParam(L"PAGENO", L"1");
  params.SetParam(L"PAGESIZE", L"100");
  params.SetParam(L"STOCKCODE", p::EncodeText(stockCode).c_str());
  params.SetParam(L"DAYTYPE", p::Decimal(dayType).c_str());
  return NewRequest(data_wapi::ops::GetStaffStock::kUrlKey, &params, false);
}

void DataWapi::GetAddLike(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetAddLike>(request);
}

void DataWapi::GetDelLike(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetDelLike>(request);
}

void DataWapi::GetLikeList(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetLikeList>(request);
}

void DataWapi::GetExecList(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetExecList>(request);
}

void DataWapi::PostGetExecPerMonthPosition(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetExecPerMonthPosition>(request);
}

void DataWapi::PostGetStaffStock(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetStaffStock>(request);
}

// --- Tasks -----------------------------------------------------------------------------

WAPI_JSON_TASK(GetAddLike)
WAPI_JSON_TASK(GetDelLike)
WAPI_JSON_TASK(GetLikeList)
WAPI_JSON_TASK(GetExecList)
WAPI_JSON_TASK(GetExecPerMonthPosition)
WAPI_JSON_TASK(GetStaffStock)

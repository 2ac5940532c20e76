// The stock diagnosis operations: the hot stocks to pick from and, for one
// stock, its scored detail, its price history against its industry, its
// daily money flow (POSTs under the integer status, status 1 alone giving
// success), and its support and resistance from the chosen quote server's
// HTTP service, whose answer has no envelope.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/market_readers.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "qnet/autil_net.h"

namespace data_wapi {
namespace {

using data_wapi_signal::kDiagnoseNoId;
using data_wapi_signal::kDiagnoseNoValue;
namespace r = reply;

// The members of a metric and of a trend point, in the order replies give
// them.
constexpr std::array<std::string_view, 3> kMetricNames = {"value", "rank", "trend"};
constexpr std::array<std::string_view, 3> kPointNames = {"year", "stockValue", "industryValue"};
constexpr std::array<std::string_view, 3> kValuationNames = {"value", "percentile", "rank"};
constexpr std::array<std::string_view, 3> kProfitabilityNames = {"roe", "grossMargin",
                                                                 "operatingMargin"};
constexpr std::array<std::string_view, 3> kOperationNames = {"arTurnover", "assetTurnover",
                                                             "inventoryTurnover"};
constexpr std::array<std::string_view, 3> kGrowthNames = {"netProfitGrowth", "revenueGrowth",
                                                          "assetGrowth"};
constexpr std::array<std::string_view, 4> kValuationGroupNames = {"pe", "pb", "pcf", "ps"};
constexpr std::array<std::string_view, 7> kBasicNames = {
    "stockId",   "stockCode",  "stockName",      "industryName",
    "aiSummary", "totalScore", "peerBetterRatio"};

// A metric or a valuation picked from its group (null when missing).
void ReadMetric(const JsonValue* metric, data_wapi_signal::DiagnoseMetric* out) {
  if (metric == nullptr || !metric->IsObject())
    return;
  std::array<const JsonValue*, 3> m;
  r::PickMembers<kMetricNames>(*metric, &m);
  out->value = r::NumberOf(m[0], kDiagnoseNoValue);
  r::WideInto(m[1], &out->rank);
  if (const JsonValue* trend = m[2]; trend != nullptr && trend->IsArray()) {
    out->trend.reserve(trend->Size());
    std::array<const JsonValue*, 3> f;
    for (const JsonValue& e : trend->GetArray()) {
      data_wapi_signal::DiagnoseTrendPoint& point = out->trend.emplace_back();
      if (e.IsObject()) {
        r::PickMembers<kPointNames>(e, &f);
        r::WideInto(f[0], &point.year);
        point.stockValue = r::NumberOf(f[1], kDiagnoseNoValue);
        point.industryValue = r::NumberOf(f[2], kDiagnoseNoValue);
      }
    }
  }
}

void ReadValuation(const JsonValue* item, data_wapi_signal::DiagnoseValuationItem* out) {
  if (item == nullptr || !item->IsObject())
    return;
  std::array<const JsonValue*, 3> f;
  r::PickMembers<kValuationNames>(*item, &f);
  out->value = r::NumberOf(f[0], kDiagnoseNoValue);
  out->percentile = r::NumberOf(f[1], kDiagnoseNoValue);
  r::WideInto(f[2], &out->rank);
}

// The three metrics of a group (|kNames|), in one pass over its members.
template <const std::array<std::string_view, 3>& kNames>
void ReadMetrics(const JsonValue& data,
                 const char* group,
                 const std::array<data_wapi_signal::DiagnoseMetric*, 3>& out) {
  const JsonValue* g = r::Object(data, group);
  if (g == nullptr)
    return;
  std::array<const JsonValue*, 3> m;
  r::PickMembers<kNames>(*g, &m);
  for (size_t i = 0; i < out.size(); ++i)
    ReadMetric(m[i], out[i]);
}

void ReadPricePoints(const JsonValue& data,
                     const char* name,
                     std::vector<data_wapi_signal::DiagnosePricePoint>* out) {
  if (const JsonValue* list = r::Array(data, name)) {
    out->reserve(list->Size());
    for (const JsonValue& e : list->GetArray()) {
      data_wapi_signal::DiagnosePricePoint point;
      if (e.IsObject()) {
        point.tradeDate = r::Int(e, "tradeDate");
        point.priceNowFwd = JsonNumber(e, "priceNowFwd", kDiagnoseNoValue);
      }
      out->push_back(point);
    }
  }
}

// A host name or address of letters, digits, "." and "-" only.
bool PlainHost(const std::wstring& host) {
  if (host.empty())
    return false;
  for (wchar_t c : host) {
    const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                    (c >= L'0' && c <= L'9') || c == L'.' || c == L'-';
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace

bool ReadGetDiagnoseHotStock(const JsonValue& root, data_wapi_signal::GetDiagnoseHotStockRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::DiagnoseHotStockItem item;
    if (e.IsObject()) {
      item.stockId = r::Int(e, "stockId");
      item.stockName = r::WText(e, "stockName");
      item.stockCode = r::WText(e, "stockCode");
    }
    rsp->stocks.push_back(std::move(item));
  }
  return true;
}

bool ReadGetDiagnoseStockDetail(const JsonValue& root,
                                data_wapi_signal::GetDiagnoseStockDetailRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  if (const JsonValue* basic = r::Object(*data, "basicInfo")) {
    std::array<const JsonValue*, kBasicNames.size()> f;
    r::PickMembers<kBasicNames>(*basic, &f);
    rsp->stockId = r::IntOf(f[0], kDiagnoseNoId);
    r::WideInto(f[1], &rsp->stockCode);
    r::WideInto(f[2], &rsp->stockName);
    r::WideInto(f[3], &rsp->industryName);
    rsp->aiSummary = r::Wide(f[4]);
    rsp->totalScore = r::NumberOf(f[5], kDiagnoseNoValue);
    rsp->peerBetterRatio = r::NumberOf(f[6], kDiagnoseNoValue);
  }
  ReadMetrics<kProfitabilityNames>(*data, "profitability",
                                   {&rsp->roe, &rsp->grossMargin, &rsp->operatingMargin});
  ReadMetrics<kOperationNames>(*data, "operation",
                               {&rsp->arTurnover, &rsp->assetTurnover, &rsp->inventoryTurnover});
  ReadMetrics<kGrowthNames>(*data, "growth",
                            {&rsp->netProfitGrowth, &rsp->revenueGrowth, &rsp->assetGrowth});
  if (const JsonValue* g = r::Object(*data, "valuation")) {
    std::array<const JsonValue*, 4> v;
    r::PickMembers<kValuationGroupNames>(*g, &v);
    ReadValuation(v[0], &rsp->pe);
    ReadValuation(v[1], &rsp->pb);
    ReadValuation(v[2], &rsp->pcf);
    ReadValuation(v[3], &rsp->ps);
  }
  return true;
}

bool ReadGetDiagnoseTechnicalAnalysis(const JsonValue& root,
                                      data_wapi_signal::GetDiagnoseTechnicalAnalysisRsp* rsp) {
  const JsonValue* data = r::Object(root, "data");
  if (data == nullptr)
    return false;
  rsp->stockId = r::Int(*data, "stockId");
  const JsonValue* block = JsonMember(*data, "blockId");
  rsp->blockId = block != nullptr ? miscutil::WStringToInt(r::Wide(*block)) : 0;
  ReadPricePoints(*data, "stockHistoryList", &rsp->stockHistoryList);
  ReadPricePoints(*data, "industryHistoryList", &rsp->industryHistoryList);
  return true;
}

bool ReadGetDiagnoseCapitalFlowAnalysis(const JsonValue& root,
                                        data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp* rsp) {
  const JsonValue* data = r::Array(root, "data");
  if (data == nullptr)
    return false;
  for (const JsonValue& e : data->GetArray()) {
    data_wapi_signal::DiagnoseCapitalFlowDay day;
    if (e.IsObject()) {
      day.tradeDate = r::Int(e, "tradeDate");
      day.mainNetTurnover = JsonNumber(e, "mainNetTurnover", kDiagnoseNoValue);
      day.tradeValue = JsonNumber(e, "tradeValue", kDiagnoseNoValue);
    }
    rsp->days.push_back(day);
  }
  return true;
}

bool ReadSupportResistance(
    const JsonValue& root,
    data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp* rsp) {
  if (!root.IsArray() || root.Empty())
    return false;
  const JsonValue* pieces_list = r::Array(*root.Begin(), "562s");
  if (pieces_list == nullptr || pieces_list->Empty())
    return false;
  const JsonValue* text = JsonMember(*pieces_list->Begin(), "562");
  if (text == nullptr || !text->IsString())
    return false;
  const std::vector<std::wstring> pieces = miscutil::SplitWString(r::Wide(*text), L",", false);
  if (pieces.size() < 6)
    return false;
  int* const fields[6] = {&rsp->firstValue,   &rsp->price,          &rsp->upperRangeFrom,
                          &rsp->upperRangeTo, &rsp->lowerRangeFrom, &rsp->lowerRangeTo};
  for (size_t i = 0; i < 6; ++i) {
    *fields[i] = i > 0 && pieces[i].empty() ? kDiagnoseNoId : miscutil::WStringToInt(pieces[i]);
  }
  return true;
}

}  // namespace data_wapi

namespace {

std::wstring StockIdBody(int stockId) {
  data_wapi::JsonBodyWriter body;
  body.Int("stockId", stockId);
  return body.Wide();
}

}  // namespace

std::wstring DataWapi::QuoteServerAddress() const {
  QuoteServerSource source;
  {
    std::lock_guard<std::mutex> lock(lock_);
    source = quote_server_;
  }
  return source ? source() : std::wstring();
}

int64_t DataWapi::GetDiagnoseHotStock() {
  return SendOp<data_wapi::ops::GetDiagnoseHotStock>(nullptr, false);
}

int64_t DataWapi::GetDiagnoseStockDetail(int stockId) {
  return SendOp<data_wapi::ops::GetDiagnoseStockDetail>(nullptr, true, StockIdBody(stockId));
}

int64_t DataWapi::GetDiagnoseTechnicalAnalysis(int stockId) {
  return SendOp<data_wapi::ops::GetDiagnoseTechnicalAnalysis>(nullptr, true, StockIdBody(stockId));
}

int64_t DataWapi::GetDiagnoseTechnicalAnalysisSupportResistance(int stockId) {
  using Op = data_wapi::ops::GetDiagnoseTechnicalAnalysisSupportResistance;
  const std::wstring server = QuoteServerAddress();
  if (!data_wapi::PlainHost(server)) {
    return RefuseOp<Op>("GetDiagnoseTechnicalAnalysisSupportResistance",
                        server.empty() ? "no quote server chosen"
                                       : "the quote server's address is not a plain host");
  }
  const data_wapi::QuoteServiceSettings service = quote_service_settings();
  HttpRequestInfo request;
  request.requestId = AllocTaskId();
  request.url = service.scheme + L"://" + server + L":" + std::to_wstring(service.port) +
                L"/10021/562/" + std::to_wstring(stockId);
  // The quote server is not the web API: the user's token stays here.
  request.headers = data_wapi::CurrentClientInfoParams();
  request.headers.erase("centralToken");
  Schedule([this, request] { DoGetDiagnoseTechnicalAnalysisSupportResistance(request); });
  return request.requestId;
}

int64_t DataWapi::GetDiagnoseCapitalFlowAnalysis(int stockId) {
  return SendOp<data_wapi::ops::GetDiagnoseCapitalFlowAnalysis>(nullptr, true,
                                                                StockIdBody(stockId));
}

void DataWapi::DoGetDiagnoseTechnicalAnalysisSupportResistance(const HttpRequestInfo& request) {
  using Op = data_wapi::ops::GetDiagnoseTechnicalAnalysisSupportResistance;
  Op::Record rsp;
  rsp.request = request;
  int flag = 0;
  std::vector<char> reply;
  int http_status = 0;
  {
    data_wapi::CancelingHttpManager http = TaskHttp();
    if (!AUtil::Net::HttpRequestMethodWith(&http, request.url, L"", &http_status, request.headers,
                                           reply, false)) {
      fw::log::LogError(L"%S | 数据获取失败，%d, %s", Op::kFrame.task, http_status,
                        data_wapi::LogRedactor::Url(request.url).c_str());
      Op::Emit(this, 0, rsp);
      return;
    }
  }
  try {
    size_t length = 0;
    while (length < reply.size() && reply[length] != '\0')
      ++length;
    data_wapi::JsonDocument doc;
    if (!data_wapi::ParseWapiReplyOrLog(Op::kFrame.task, std::string_view(reply.data(), length),
                                        &doc)) {
      // Logged by the parse.
    } else if (data_wapi::ReadSupportResistance(doc, &rsp)) {
      flag = 1;
    }
  } catch (const std::exception& e) {
    fw::log::LogError(L"%S | response exception, reason:%S", Op::kFrame.task, e.what());
    rsp = Op::Record();
    rsp.request = request;
    flag = 0;
  }
  Op::Emit(this, flag, rsp);
}

WAPI_JSON_TASK(GetDiagnoseHotStock)
WAPI_JSON_TASK(GetDiagnoseStockDetail)
WAPI_JSON_TASK(GetDiagnoseTechnicalAnalysis)
WAPI_JSON_TASK(GetDiagnoseCapitalFlowAnalysis)

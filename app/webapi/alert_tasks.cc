// A stock's price alerts: the save of its four thresholds and the read of
// those stored for it.
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/response_frame.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

namespace p = data_wapi::params;
using data_wapi::JsonMember;
using data_wapi::JsonValue;

// A missing member or one that is not a number leaves the output untouched. The present flag thus
// tells a stored threshold of 0 from no threshold at all.
void ReadAlertValue(const JsonValue& data,
                    const char* name,
                    data_wapi_signal::OptionalAlertValue* out) {
  const JsonValue* v = JsonMember(data, name);
  if (v == nullptr || !v->IsNumber())
    return;
  out->present = true;
  out->value = v->GetDouble();
}

}  // namespace

// Builds the form body of the save request. All four thresholds are written whatever they hold;
// they are passed on as the text given, without being parsed or checked here.
std::wstring DataWapi::AlertSaveForm(int16_t market,
                                     const std::string& gbk_code,
                                     const std::string& gbk_name,
                                     const AlertThresholds& values) {
  const int user = SignedInUser::GetInstance()->GetAccount().userId;
  std::wstring body = L"sourceApp=vskapc&sourceDataType=1";
  body += L"&checkCode=" + edition::CodeWText();
  // A negative user id is sent as 0.
  body += L"&userId=" + p::Decimal(user < 0 ? 0 : user);
  // The id is derived from market and code together, so the pair must belong to the same stock.
  body += L"&stockId=" + p::Decimal(data_center::SecurityIdFromMarketCode(gbk_code, market));
  // The code is digits as the market store lists it; anything else would
  // steer the form, so it goes encoded like the name.
  body += L"&stockCode=" + p::EncodeGbkText(gbk_code);
  body += L"&stockName=" + p::EncodeGbkText(gbk_name);
  body += L"&alertPriceHigh=" + p::EncodeText(values.high);
  body += L"&alertPriceLow=" + p::EncodeText(values.low);
  body += L"&alertPriceChgUp=" + p::EncodeText(values.chg_up);
  body += L"&alertPriceChgDown=" + p::EncodeText(values.chg_down);
  return body;
}

// The values travel in the form body, so no parameter builder is passed.
HttpRequestInfo DataWapi::MakeUpdateMineMonitorWarningRequest(int16_t market,
                                                              const std::string& gbk_code,
                                                              const std::string& gbk_name,
                                                              const AlertThresholds& values) {
  return NewRequest(data_wapi::ops::UpdateMineMonitorWarning::kUrlKey, nullptr, false,
                    AlertSaveForm(market, gbk_code, gbk_name, values));
}

// Unlike the save, the read names the stock by its code alone, without market or user id among the
// parameters set here.
HttpRequestInfo DataWapi::MakeGetMineMonitorWarningRequest(const std::string& gbk_code) {
  miscutil::ParamBuilder params;
  params.SetParam(L"STOCKCODE", p::EncodeGbkText(gbk_code).c_str());
  return NewRequest(data_wapi::ops::GetMineMonitorWarning::kUrlKey, &params, false);
}

int64_t DataWapi::UpdateMineMonitorWarning(const HttpRequestInfo& request) {
  return ScheduleOp<data_wapi::ops::UpdateMineMonitorWarning>(request);
}

int64_t DataWapi::GetMineMonitorWarning(const HttpRequestInfo& request) {
  return ScheduleOp<data_wapi::ops::GetMineMonitorWarning>(request);
}

void DataWapi::DoUpdateMineMonitorWarning(const HttpRequestInfo& request) {
  // The callback accepts the parsed reply without looking at it or filling the response.
  RunJsonTask<data_wapi::ops::UpdateMineMonitorWarning>(
      request, [](const JsonValue&, data_wapi_signal::UpdateMineMonitorWarningRsp*) {
        return true;  // Only "status" is read.
      });
}

// Runs the response frame itself and then chooses between three ends: the token signal, an emitted
// reply, or silence. The values are collected into the reply while the frame is still running,
// before the outcome is known.
void DataWapi::DoGetMineMonitorWarning(const HttpRequestInfo& request) {
  using Op = data_wapi::ops::GetMineMonitorWarning;
  data_wapi_signal::SetMineMonitorWarningRsp rsp;
  rsp.request = request;
  data_wapi::CancelingHttpManager http = TaskHttp();
  const data_wapi::FrameResult result =
      data_wapi::RunResponseFrame(&http, Op::kFrame, request, [&](const JsonValue& root) {
        const JsonValue* data = JsonMember(root, "data");
        // A missing, null or empty-array "data" stands for no stored alert, and returning false
        // keeps it from counting as a success.
        if (data == nullptr || data->IsNull() || (data->IsArray() && data->Empty()))
          return false;
        // Data of another shape, such as a filled array, is still accepted, but with none of the
        // four values marked present.
        if (data->IsObject()) {
          ReadAlertValue(*data, "alertPriceChgDown", &rsp.alertPriceChgDown);
          ReadAlertValue(*data, "alertPriceChgUp", &rsp.alertPriceChgUp);
          ReadAlertValue(*data, "alertPriceHigh", &rsp.alertPriceHigh);
          ReadAlertValue(*data, "alertPriceLow", &rsp.alertPriceLow);
        }
        return true;
      });
  switch (result.outcome) {
    case data_wapi::FrameOutcome::kTokenExpired:
      // The expired token is announced by its own signal, and no alert reply is emitted for this
      // request.
      TokenExpiredEmit();
      return;
    case data_wapi::FrameOutcome::kSuccess:
      break;
    case data_wapi::FrameOutcome::kHttpFailure:
    case data_wapi::FrameOutcome::kParseError:
    case data_wapi::FrameOutcome::kException:
      // The window empties its fields: nothing is marked present.
      rsp = data_wapi_signal::SetMineMonitorWarningRsp();
      // The reset above also discards values read before a failure, and the request with them, so
      // the request is put back for the reply to name what it answers.
      rsp.request = request;
      break;
    default:
      return;  // No stored alert, or a refusal: nothing is delivered.
  }
  // Reached after a success and after the three failures; the flag from the frame is what tells
  // the receiver which it was.
  Op::Emit(this, result.flag, rsp);
}

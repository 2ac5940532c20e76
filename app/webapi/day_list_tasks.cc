// The day lists: the search server's list of trade days (also the trading
// days of the login window and the main panel), retried on a failed
// exchange.
#include <algorithm>
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/param_builder.h"

namespace {

using data_wapi::JsonMember;
using data_wapi::JsonValue;

// The integers of "data"."dateList"; other elements are skipped. Nothing
// when the list is missing, empty or not an array.
void ReadDateList(const JsonValue& data, std::vector<int>* days) {
  const JsonValue* list = JsonMember(data, "dateList");
  if (list == nullptr || !list->IsArray() || list->Empty())
    return;
  for (const JsonValue& day : list->GetArray()) {
    if (day.IsInt())
      days->push_back(day.GetInt());
  }
}

}  // namespace

HttpRequestInfo DataWapi::DayListRequest(const std::wstring& key, int size) {
  miscutil::ParamBuilder params;
  params.SetParam(L"SIZE", std::to_wstring(size).c_str());
  return NewRequest(key, &params, false);
}

std::vector<int32_t> DataWapi::TradeDaysUpTo(const std::vector<int32_t>& days, int32_t today) {
  if (!days.empty() && days.back() > today)
    return std::vector<int32_t>(days.begin(), days.end() - 1);
  return days;
}

void DataWapi::GetSearchServerDayList(const HttpRequestInfo& request) {
  ScheduleOp<data_wapi::ops::GetSearchServerDayList>(request);
}

void DataWapi::DoGetSearchServerDayList(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetSearchServerDayList>(
      request,
      [](const JsonValue& root, data_wapi_signal::GetDayListRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr)
          return false;
        ReadDateList(*data, &rsp->days);
        std::sort(rsp->days.begin(), rsp->days.end());
        return true;
      },
      TaskRetry(kDayListAttempts, kDayListRetryPause));
}

int64_t DataWapi::GetSpecifiedSizeSearchServerDayList(int size) {
  return ScheduleOp<data_wapi::ops::GetSpecifiedSizeSearchServerDayList>(
      DayListRequest(data_wapi::ops::GetSpecifiedSizeSearchServerDayList::kUrlKey, size));
}

void DataWapi::DoGetSpecifiedSizeSearchServerDayList(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetSpecifiedSizeSearchServerDayList>(
      request, [](const JsonValue& root, data_wapi_signal::GetDayListRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr)
          return false;
        ReadDateList(*data, &rsp->days);
        return true;
      });
}

int64_t DataWapi::GetExecDayList(const HttpRequestInfo& request) {
  return ScheduleOp<data_wapi::ops::GetExecDayList>(request);
}

void DataWapi::DoGetExecDayList(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetExecDayList>(
      request, [](const JsonValue& root, data_wapi_signal::GetDayListRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr || !data->IsArray())
          return false;
        for (const JsonValue& day : data->GetArray()) {
          if (day.IsInt())
            rsp->days.push_back(day.GetInt());
        }
        return true;
      });
}

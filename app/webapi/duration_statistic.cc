// The dwell-time reports (DurationStatistic / DoDurationStatistic): the
// buried-point log's JSON body and the reply that names the record id.
#include <cstdint>
#include <ctime>
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

// |text| as a JSON string: quotes, backslashes and control characters are
// escaped, other bytes (GBK) go in as they are.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string LocalTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Members written in order: "name":value pairs joined by commas.
class Members {
 public:
  Members& Text(const char* name, const std::string& value) { return Raw(name, Quoted(value)); }
  Members& Raw(const char* name, const std::string& json) {
    if (!out_.empty())
      out_ += ",";
    out_ += Quoted(name) + ":" + json;
    return *this;
  }
  std::string Object() const { return "{" + out_ + "}"; }

 private:
  std::string out_;
};

}  // namespace

std::string DataWapi::BuildDurationStatisticBody(const data_wapi::DurationStatisticInfo& info) {
  // Nobody signs in yet: the user id, product id and phone text are those
  // of a guest (0, 0, empty).
  const std::string token = sysapi::WideToGbk(SignedInUser::GetInstance()->GetCentralToken());
  const std::string user_id = "0";
  const std::string product_id = "0";
  const std::string phone;

  Members user_extra;
  user_extra.Text("phoneMask", phone);
  Members device;
  device.Text("deviceType", "pc")
      .Text("os", miscutil::system::GetOSVersionName())
      .Text("brand", "")
      .Text("model", "")
      .Text("osVersion", "")
      .Text("browser", "")
      .Text("browserVersion", "");
  Members network;
  network.Text("clientIp", "")
      .Text("area", "")
      .Text("city", "")
      .Text("operator", "")
      .Text("netType", "");
  Members app;
  app.Text("productType", "vska_pc")
      .Raw("productId", product_id)
      .Text("productVersion", sysapi::WideToGbk(miscutil::GetProductVersion()))
      .Raw("checkCode", std::to_string(edition::kFields.appInfo.checkcode))
      .Text("channel", "");
  // Truncated toward zero; a cost outside int64 (never from a steady
  // clock) is sent as 0 rather than as an undefined conversion.
  const double cost = info.timeCost;
  const int64_t cost_ms = (cost > -9.2e18 && cost < 9.2e18) ? static_cast<int64_t>(cost) : 0;
  Members event;
  event.Text("eventError", "")
      .Text("eventType", info.eventType)
      .Text("eventCode", info.eventCode)
      .Text("eventId", info.eventId)
      .Text("moduleCode", info.moduleCode)
      .Text("eventPage", info.eventPage)
      .Text("place", info.place);
  for (const char* empty :
       {"pageName", "pageUrl", "referPage", "pageElement", "eventKeyId", "stockId", "teacherId"})
    event.Text(empty, "");
  event.Text("startTime", LocalTime(info.startTime))
      .Text("endTime", LocalTime(info.endTime))
      .Text("upTime", LocalTime(info.endTime))
      .Raw("timeCost", std::to_string(cost_ms));

  Members body;
  body.Text("centralToken", token)
      .Raw("userId", user_id)
      .Text("id", info.id)
      .Text("deviceId", miscutil::system::GetNetWorkAddress())
      .Text("oid", "")
      .Text("android_id", "")
      .Text("idfa", "")
      .Text("eventExtra", info.eventExtra)
      .Text("errorExtra", "")
      .Text("stockList", "")
      .Raw("userExtra", user_extra.Object())
      .Raw("deviceInfo", device.Object())
      .Raw("networkInfo", network.Object())
      .Raw("appInfo", app.Object())
      .Raw("eventInfo", event.Object());
  return body.Object();
}

int64_t DataWapi::DurationStatistic(const data_wapi::DurationStatisticInfo& info) {
  HttpRequestInfo request = NewRequest(L"IDR_URL_BURIED_POINT_ADD_LOG", nullptr, true,
                                       sysapi::GbkToWide(BuildDurationStatisticBody(info)));
  const int64_t id = request.requestId;
  if (!Schedule([this, request] { DoDurationStatistic(request); }))
    fw::log::LogInfo("DataWapi::DurationStatistic | request %lld dropped after stop",
                     static_cast<long long>(id));
  return id;
}

void DataWapi::DoDurationStatistic(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::DurationStatistic>(
      request, [](const data_wapi::JsonValue& root, data_wapi_signal::DurationStatisticRsp* rsp) {
        // Status 1 alone is a success; the record id comes only with "OK".
        if (data_wapi::JsonText(root, "message") == "OK" && data_wapi::JsonMember(root, "data"))
          rsp->data = sysapi::Utf8ToGbk(data_wapi::JsonText(root, "data"));
        return true;
      });
}

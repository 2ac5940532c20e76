/*
 * Builds the client information in two forms, a key/value map and a one-line JSON text, from a
 * token, the system version name, the product version and the edition code. The Current functions
 * supply the signed-in user's token and pass it to the matching Build function. The map also holds
 * a time, a zone and a digest over both, all derived from one time value. The clock pointer is the
 * only state kept here, and it is atomic so that it can be replaced while other threads read it.
 */
#include "app/webapi/client_info.h"

#include <time.h>

#include <atomic>
#include <cstdlib>

#include "base/md5.h"
#include "base/miscutil_system.h"
#include "base/time_format.h"
#include "edition/edition.h"
#include "json/json.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"

namespace data_wapi {
namespace {

constexpr char kAccessSource[] = "3";

// Null means the system clock.
std::atomic<ClientInfoClock> g_clock{nullptr};

std::string ProductVersionGbk() {
  return sysapi::WideToGbk(miscutil::GetProductVersion());
}

// The zone's offset east of UTC at |t| and whether daylight saving is on.
bool OffsetAt(time_t t, long* offset_seconds, bool* dst) {
  struct tm local;
  // On failure the outputs stay untouched, so callers must give them starting values.
  if (localtime_r(&t, &local) == nullptr)
    return false;
  *offset_seconds = local.tm_gmtoff;
  *dst = local.tm_isdst > 0;
  return true;
}

}  // namespace

std::string AccessZoneFromOffset(int offset_minutes) {
  const char sign = offset_minutes >= 0 ? '+' : '-';
  // Splitting off the sign keeps the division and remainder on a non-negative number: -210 gives
  // "-", 3 and 30, so "GMT-0330".
  const int magnitude = offset_minutes >= 0 ? offset_minutes : -offset_minutes;
  return sysapi::FormatA("GMT%c%02d%02d", sign, magnitude / 60, magnitude % 60);
}

int StandardZoneOffsetMinutes(int64_t now_ms) {
  const time_t now = static_cast<time_t>(now_ms / 1000);
  long offset = 0;
  bool dst = false;
  if (!OffsetAt(now, &offset, &dst))
    return 0;
  if (dst) {
    // Look half a year away (and a quarter either side) for standard time.
    const time_t kDay = 24 * 3600;
    // The first moment without daylight saving wins. In a July at 7200 seconds, 182 days ahead is
    // January at 3600, so the result is 60 minutes. If all four probes fail, the current offset
    // stays.
    for (time_t shift : {182 * kDay, -182 * kDay, 91 * kDay, -91 * kDay}) {
      long other = 0;
      bool other_dst = true;
      if (OffsetAt(now + shift, &other, &other_dst) && !other_dst) {
        offset = other;
        break;
      }
    }
  }
  return static_cast<int>(offset / 60);
}

ClientInfoParams BuildClientInfoParams(const std::wstring& token, int64_t now_ms) {
  ClientInfoParams params;
  params["centralToken"] = sysapi::WideToGbk(token);
  params["osType"] = miscutil::system::GetOSVersionName();
  params["osVersion"] = miscutil::system::GetOSVersionName();
  params["productVersion"] = ProductVersionGbk();
  const std::string product_code = std::to_string(edition::kFields.productCode);
  params["productCode"] = product_code;
  params["accessSource"] = kAccessSource;
  const std::string time = std::to_string(now_ms);
  const std::string zone = AccessZoneFromOffset(StandardZoneOffsetMinutes(now_ms));
  params["accessTime"] = time;
  params["accessZone"] = zone;
  // The digest must use the same strings as the entries above, in this order, for example
  // "3_1700000000000_GMT+0800_5".
  params["accessVerify"] =
      AUtil::Md5Hex(std::string(kAccessSource) + "_" + time + "_" + zone + "_" + product_code);
  return params;
}

ClientInfoParams CurrentClientInfoParams() {
  return BuildClientInfoParams(SignedInUser::GetInstance()->GetCentralToken(), ClientInfoNowMs());
}

std::string CurrentClientInfoJson() {
  return BuildClientInfoJson(SignedInUser::GetInstance()->GetCentralToken());
}

std::string BuildClientInfoJson(const std::wstring& token) {
  Json::Value root(Json::objectValue);
  root["centralToken"] = sysapi::WideToGbk(token);
  root["osType"] = miscutil::system::GetOSVersionName();
  root["osVersion"] = miscutil::system::GetOSVersionName();
  root["productCode"] = edition::kFields.productCode;
  root["productVersion"] = ProductVersionGbk();
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root) + "\n";
}

void SetClientInfoClock(ClientInfoClock clock) {
  g_clock.store(clock);
}

int64_t ClientInfoNowMs() {
  // Loaded once, so the pointer tested is the one called even if another thread stores null in
  // between.
  const ClientInfoClock clock = g_clock.load();
  return clock ? clock() : miscutil::NowMs();
}

}  // namespace data_wapi

// The client information: the ordered key/value set that every web-API
// request carries as header lines (DataWapi's builders, and the pop-up
// frames through FrameBase::GetClientInfoParams) and the JSON that a hosted
// page's getToken receives (ICefFrameHandler::GetClientInfoJson).
//
// The set's nine entries: "centralToken" (the signed-in user's token in
// GBK, empty when nobody is signed in), "osType" and "osVersion" (both the
// system version name, "linux X.Y"), "productVersion" (the file version cut
// to three parts, GBK), "productCode" (the edition code, "5" in the first
// edition), "accessSource" "3",
// "accessTime" (milliseconds since 1970 UTC), "accessZone" (the local
// zone's standard offset as "GMT+0800"; daylight saving time is not used)
// and "accessVerify" (the MD5 hex of source_time_zone_code).
//
// Any thread: the token is read as a copy under the user store's lock.
#ifndef APP_WEBAPI_CLIENT_INFO_H_
#define APP_WEBAPI_CLIENT_INFO_H_

#include <cstdint>
#include <map>
#include <string>

namespace data_wapi {

using ClientInfoParams = std::map<std::string, std::string>;

// The set for |token| (UTF-16) at |now_ms|.
ClientInfoParams BuildClientInfoParams(const std::wstring& token, int64_t now_ms);
// The set of the signed-in user (SignedInUser's token) now.
ClientInfoParams CurrentClientInfoParams();
// The page JSON for |token|: {"centralToken","osType","osVersion",
// "productCode" (the edition code as a number),"productVersion"} written compactly with the
// keys in order, then a line feed.
std::string BuildClientInfoJson(const std::wstring& token);
// The page JSON of the signed-in user.
std::string CurrentClientInfoJson();

// "GMT%c%02d%02d" of an offset east of UTC in minutes (-300 gives
// "GMT-0500", 345 "GMT+0545").
std::string AccessZoneFromOffset(int offset_minutes);
// The local zone's standard offset east of UTC, in minutes, in the year of
// |now_ms| (the offset of a moment of that year without daylight saving).
int StandardZoneOffsetMinutes(int64_t now_ms);

// The clock of "accessTime": null restores the system clock (for tests
// and benchmarks).
using ClientInfoClock = int64_t (*)();
void SetClientInfoClock(ClientInfoClock clock);
int64_t ClientInfoNowMs();

}  // namespace data_wapi

#endif  // APP_WEBAPI_CLIENT_INFO_H_

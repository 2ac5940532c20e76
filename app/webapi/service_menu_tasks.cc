// The branded-service menu of the main panel and the single-login address
// check of the QR login window: two POSTs without a body, answered with an
// integer status under the token check.
#include <cwctype>
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi::JsonMember;
using data_wapi::JsonValue;

// The lower-case scheme |link| starts with ("name:" before any '/', '?' or
// '#'); empty when it has none.
std::wstring SchemeOf(const std::wstring& link) {
  const size_t colon = link.find(L':');
  if (colon == std::wstring::npos || colon == 0 || link.find_first_of(L"/?#") < colon)
    return std::wstring();
  std::wstring scheme;
  for (size_t i = 0; i < colon; ++i) {
    const wchar_t c = link[i];
    const bool alpha = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    if (!alpha && (i == 0 || !((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.')))
      return std::wstring();
    scheme += static_cast<wchar_t>(std::towlower(c));
  }
  return scheme;
}

}  // namespace

std::wstring DataWapi::PnwfMenuLink(const std::wstring& link,
                                    const std::wstring& site,
                                    const std::wstring& domain) {
  const std::wstring scheme = SchemeOf(link);
  if (link.empty() || (!scheme.empty() && scheme != L"http" && scheme != L"https"))
    return std::wstring();
  std::wstring full = link;
  if (scheme.empty() && link.find(L"http") == std::wstring::npos) {
    std::wstring prefix = site;
    const std::wstring marker = L"#DOMAINNAME#";
    for (size_t at = prefix.find(marker); at != std::wstring::npos;
         at = prefix.find(marker, at + domain.size())) {
      prefix.replace(at, marker.size(), domain);
    }
    full = prefix + link;
  }
  // The menu opens its links in a web tag: only http and https.
  return mainpanel::IsBrowserUrl(full) ? full : std::wstring();
}

int64_t DataWapi::GetPnwfMenu() {
  const HttpRequestInfo request = NewRequest(L"IDR_URL_GET_PNWF_MENU", nullptr, false);
  Schedule([this, request] { DoGetPnwfMenu(request); });
  return request.requestId;
}

void DataWapi::DoGetPnwfMenu(const HttpRequestInfo& request) {
  const std::wstring site = UrlTemplate(L"IDR_URL_PNWF_WEB_SITE");
  const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
  RunJsonTask<data_wapi::ops::GetPnwfMenu>(
      request, [&](const JsonValue& root, data_wapi_signal::GetPnwfMenuRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr || !data->IsArray())
          return true;
        int refused = 0;
        for (const JsonValue& entry : data->GetArray()) {
          data_wapi_signal::PnwfMenuItem item;
          item.name = data_wapi::JsonWText(entry, "name");
          const std::wstring link = data_wapi::JsonWText(entry, "pcJumpUrl");
          item.pcJumpUrl = PnwfMenuLink(link, site, domain);
          refused += !link.empty() && item.pcJumpUrl.empty();
          rsp->items.push_back(std::move(item));
        }
        if (refused > 0)
          fw::log::LogWarning("DataWapi::DoGetPnwfMenu | %d link(s) not http or https, dropped",
                              refused);
        return true;
      });
}

int64_t DataWapi::CheckSingleLoginIpRestricted() {
  const HttpRequestInfo request =
      NewRequest(L"IDR_URL_CHECK_SINGLE_LOGIN_IP_RESTRICTED", nullptr, false);
  Schedule([this, request] { DoCheckSingleLoginIpRestricted(request); });
  return request.requestId;
}

void DataWapi::DoCheckSingleLoginIpRestricted(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::CheckSingleLoginIpRestricted>(
      request, [](const JsonValue& root, data_wapi_signal::CheckSingleLoginIpRestrictedRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data != nullptr) {
          if (const JsonValue* allow = JsonMember(*data, "allowIp"))
            rsp->allowIp = allow->IsBool() && allow->GetBool();
        }
        return true;
      });
}

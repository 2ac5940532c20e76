// DataWapi::TestDomainName: the choice of the service domain.
#include <exception>
#include <string>
#include <vector>

#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/log.h"
#include "constants/domain_placeholder.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/signed_in_user.h"

namespace {

// libcurl's results for a server certificate that does not verify (60) and
// for a certificate store that cannot be read (77).
constexpr int kCurlPeerFailedVerification = 60;
constexpr int kCurlCaCertBadFile = 77;

struct Candidate {
  std::wstring domain;
  std::wstring probe_url;
};

// What one probe's reply says.
enum class ProbeVerdict { kAnswered, kParseError, kNoStatus, kWrongStatus };

ProbeVerdict ReadProbeReply(const std::wstring& reply, std::string* parse_error) {
  const std::string text = sysapi::WideToUtf8(reply);
  data_wapi::JsonDocument doc;
  // The probe's text ends at its first NUL, as the reply text does.
  const data_wapi::ReplyParse parsed =
      data_wapi::ParseWapiReply(std::string_view(text.c_str()), &doc);
  if (!parsed) {
    *parse_error = parsed.reason;
    return ProbeVerdict::kParseError;
  }
  const data_wapi::JsonValue* status = data_wapi::JsonMember(doc, "status");
  if (!doc.IsObject() || status == nullptr)
    return ProbeVerdict::kNoStatus;
  if (!status->IsInt() || status->GetInt() != 1)
    return ProbeVerdict::kWrongStatus;
  return ProbeVerdict::kAnswered;
}

}  // namespace

bool DataWapi::UsesCaBundle() const {
  return SignedInUser::GetInstance()->GetWebAccess().use_ca_file;
}

bool DataWapi::TestDomainName() {
  using data_wapi::LogRedactor;
  std::vector<Candidate> candidates;
  for (int n = 1;; ++n) {
    const std::wstring key = IDR_URL_DOMAIN_NAME + std::to_wstring(n);
    const std::wstring domain = UrlTemplate(key);
    if (domain == key)
      break;
    std::wstring probe = UrlTemplate(IDR_URL_TEST);
    const size_t at = probe.find(kDomainNamePlaceholder);
    if (at == std::wstring::npos)
      continue;
    probe.replace(at, std::wstring(kDomainNamePlaceholder).size(), domain);
    candidates.push_back({domain, probe});
  }

  SignedInUser* user = SignedInUser::GetInstance();
  std::vector<std::wstring> domains;
  for (const Candidate& c : candidates)
    domains.push_back(c.domain);
  // Requests that carry the token may be redirected to these only.
  user->SetServiceDomains(domains);
  if (!candidates.empty())
    user->SetWebDomain(candidates.front().domain);

  const AUtil::Net::HeaderMap headers = data_wapi::CurrentClientInfoParams();
  data_wapi::CancelingHttpManager http = TaskHttp();
  for (const Candidate& c : candidates) {
    const std::wstring url = LogRedactor::Url(c.probe_url);
    try {
      std::wstring reply;
      int status = 0;
      int curl_code = 0;
      bool ok = AUtil::Net::HttpRequestMethodWith(&http, reply, false, c.probe_url, L"", &status,
                                                  headers, &curl_code);
      if (!ok) {
        fw::log::LogError(L"DataWapi::TestDomainName | 数据获取失败，%d, %s", status, url.c_str());
        if (curl_code != kCurlPeerFailedVerification && curl_code != kCurlCaCertBadFile)
          continue;
        // The bundle did not verify the server: once more with the
        // system's certificate store.
        user->SetUseCaFile(false);
        status = 0;
        ok = AUtil::Net::HttpRequestMethodWith(&http, reply, false, c.probe_url, L"", &status,
                                               headers, nullptr);
        if (!ok) {
          user->SetUseCaFile(true);
          fw::log::LogError(
              L"DataWapi::TestDomainName | 数据获取失败(使用操作系统自带的证书)，%d, %s", status,
              url.c_str());
          continue;
        }
      }
      std::string parse_error;
      switch (ReadProbeReply(reply, &parse_error)) {
        case ProbeVerdict::kParseError:
          fw::log::LogError(
              L"DataWapi::TestDomainName | doc parse error, url:%s, reason:%s", url.c_str(),
              LogRedactor::Reply(sysapi::WideToUtf8(reply).size(), parse_error).c_str());
          continue;
        case ProbeVerdict::kNoStatus:
          fw::log::LogError(L"DataWapi::TestDomainName | strRet error, url:%s, reason:%s",
                            url.c_str(),
                            LogRedactor::Reply(sysapi::WideToUtf8(reply).size()).c_str());
          continue;
        case ProbeVerdict::kWrongStatus:
          fw::log::LogError(L"DataWapi::TestDomainName | status error, url:%s, reason:%s",
                            url.c_str(),
                            LogRedactor::Reply(sysapi::WideToUtf8(reply).size()).c_str());
          continue;
        case ProbeVerdict::kAnswered:
          break;
      }
      user->SetWebDomain(c.domain);
      break;
    } catch (const std::exception& e) {
      fw::log::LogError("DataWapi::TestDomainName | probe exception, reason:%s", e.what());
    }
  }

  const SignedInUser::WebAccess access = user->GetWebAccess();
  fw::log::LogInfoForce(L"DataWapi::TestDomainName | domain name: %s", access.domain.c_str());
  fw::log::LogInfoForce("DataWapi::TestDomainName | certificate source: %s",
                        access.use_ca_file ? "bundle cacert.pem" : "system store");
  return !access.domain.empty();
}

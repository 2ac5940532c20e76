// The HTTP convenience calls on an explicit manager, and the helpers that
// need no runtime. The factory-facing wrappers are in autil_net.cc.
#include <sys/stat.h>

#include <exception>

#include <json/value.h>

#include "base/log.h"
#include "base/miscutil_text.h"
#include "constants/domain_placeholder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"
#include "qnet/i_http_manager.h"
#include "qnet/signed_in_user.h"
#include "qnet/url_redact.h"

namespace AUtil::Net {
namespace {

// The URL as the logs show it: GBK, secrets masked.
std::string LogUrl(const std::string& gbk_url) {
  return qnet::RedactUrl(gbk_url);
}

// Opens a client for |url| after filling the placeholder; null when there is
// no manager or no client. |*gbk_url| receives the narrow URL.
qnet::IHttpClient* OpenClient(qnet::IHttpManager* manager,
                              const std::wstring& url,
                              std::string* gbk_url) {
  std::wstring filled = FillCurrentDomain(url);
  *gbk_url = miscutil::WideToAnsi(filled.c_str());
  return manager->Open(gbk_url->c_str());
}

// The header that carries the user's token; requests with it (the
// client-information set of web-API requests) may be redirected only over
// https to the service domains.
constexpr char kTokenHeader[] = "centralToken";

qnet::RedirectRule TokenRedirectRule(const SignedInUser::WebAccess& access) {
  qnet::RedirectRule rule;
  rule.restricted = true;
  for (const std::wstring& domain : access.service_domains)
    rule.https_hosts.push_back(miscutil::WideToAnsi(domain.c_str()));
  return rule;
}

// Steps shared by both request forms up to the transfer. Returns the status.
int RunRequest(qnet::IHttpClient* client,
               bool is_post,
               const std::wstring& post_data,
               const HeaderMap& headers,
               const SignedInUser::WebAccess& access,
               int* curl_code,
               std::string* error) {
  if (!headers.empty())
    client->SetHeaders(headers);
  if (headers.count(kTokenHeader) != 0)
    client->SetRedirectRule(TokenRedirectRule(access));
  std::string body = miscutil::WideToUtf8(post_data.c_str());
  if (is_post && !body.empty())
    client->SetPostData(body.data(), body.size());
  client->SetUseCaFile(access.use_ca_file);
  client->SendHttpRequest(is_post, false);
  *curl_code = client->GetCurlCode();
  client->GetErrorString(*error);
  return client->GetHttpCode();
}

// One request through |manager| for both answer forms: opens a client for |url|, runs the
// request and on status 200 hands the client to |take| for the answer. Other statuses are
// logged with |status_log| (status, curl code, error, url); an exception is logged with
// |exception_log| (reason, url) and runs |drop| to discard a partial answer.
template <typename Take, typename Drop>
bool Exchange(qnet::IHttpManager* manager,
              bool is_post,
              const std::wstring& url,
              const std::wstring& post_data,
              const HeaderMap& headers,
              int* http_status,
              int* curl_code,
              const char* status_log,
              const char* exception_log,
              Take take,
              Drop drop) {
  if (manager == nullptr)
    return false;
  SignedInUser::WebAccess access = SignedInUser::GetInstance()->GetWebAccess();
  std::string gbk_url;
  qnet::IHttpClient* client = OpenClient(manager, url, &gbk_url);
  if (client == nullptr)
    return false;
  bool success = false;
  try {
    int code = 0;
    std::string error;
    int status = RunRequest(client, is_post, post_data, headers, access, &code, &error);
    if (http_status != nullptr)
      *http_status = status;
    if (curl_code != nullptr)
      *curl_code = code;
    if (status == 200) {
      take(client);
      success = true;
    } else {
      fw::log::LogError(status_log, status, code, error.c_str(), LogUrl(gbk_url).c_str());
    }
  } catch (const std::exception& e) {
    fw::log::LogError(exception_log, e.what(), LogUrl(gbk_url).c_str());
    drop();
    success = false;
  }
  manager->Close(client);
  return success;
}

}  // namespace

std::wstring FillCurrentDomain(const std::wstring& url) {
  if (url.find(kDomainNamePlaceholder) == std::wstring::npos)
    return url;
  return FillDomainPlaceholder(url, SignedInUser::GetInstance()->GetWebAccess().domain);
}

bool HttpRequestMethodWith(qnet::IHttpManager* manager,
                           std::wstring& response,
                           bool is_post,
                           const std::wstring& url,
                           const std::wstring& post_data,
                           int* http_status,
                           const HeaderMap& headers,
                           int* curl_code) {
  return Exchange(
      manager, is_post, url, post_data, headers, http_status, curl_code,
      "[HttpRequestMethod] error status code %d, curl_code %d, error_string: %s, url:%s",
      "AUtil::Net::HttpRequestMethod | http_request_exception, reason:%s, url:%s.",
      [&](qnet::IHttpClient* client) {
        response = miscutil::Utf8ToWide(client->GetResponseText());
      },
      [] {});
}

bool HttpRequestMethodWith(qnet::IHttpManager* manager,
                           const std::wstring& url,
                           const std::wstring& post_data,
                           int* http_status,
                           const HeaderMap& headers,
                           std::vector<char>& bytes,
                           bool is_post) {
  bytes.clear();
  return Exchange(
      manager, is_post, url, post_data, headers, http_status, nullptr,
      "[HttpRequestMethod1] error status code %d, curl_code %d, error_string: %s, url:%s",
      "AUtil::Net::HttpRequestMethod | http_request_exception_1, reason:%s, url:%s.",
      [&](qnet::IHttpClient* client) {
        size_t length = 0;
        const char* data = client->GetResponseData(&length);
        bytes.insert(bytes.end(), data, data + length);
      },
      [&] { bytes.clear(); });
}

bool DownloadFileWith(qnet::IHttpManager* manager,
                      const std::wstring& url,
                      const std::wstring& path,
                      int timeout_seconds) {
  std::string gbk_url = miscutil::WideToAnsi(FillCurrentDomain(url).c_str());
  if (manager == nullptr) {
    fw::log::LogError("[DownloadFile] error http_manager,url:%s", LogUrl(gbk_url).c_str());
    return false;
  }
  SignedInUser::WebAccess access = SignedInUser::GetInstance()->GetWebAccess();
  qnet::IHttpClient* client = manager->Open(gbk_url.c_str());
  if (client == nullptr) {
    fw::log::LogError("[DownloadFile] error http_manager Open,url:%s", LogUrl(gbk_url).c_str());
    return false;
  }

  size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos)
    slash = path.rfind(L'/');
  if (slash != std::wstring::npos && slash > 0)
    sysapi::CreateDirectories(sysapi::NativePath(path.substr(0, slash)));

  client->SetDownloadFilePath(path.c_str());
  client->SetUseCaFile(access.use_ca_file);
  if (timeout_seconds != -1)
    client->SetDownloadTimeout(timeout_seconds);
  bool downloaded = client->DownloadFile();
  int status = client->GetHttpCode();
  int code = client->GetCurlCode();
  std::string error;
  client->GetErrorString(error);
  manager->Close(client);

  if (status != 200 && status != 206) {
    fw::log::LogError("[DownloadFile] error status code %d, curl_code %d, error_string: %s, url:%s",
                      status, code, error.c_str(), LogUrl(gbk_url).c_str());
    return false;
  }
  struct stat info;
  if (::stat(sysapi::NativePath(path).c_str(), &info) != 0) {
    fw::log::LogError("[DownloadFile] error file %s not exist, url:%s",
                      miscutil::WideToAnsi(path.c_str()).c_str(), LogUrl(gbk_url).c_str());
    return false;
  }
  return downloaded;
}

}  // namespace AUtil::Net

namespace miscutil {

bool GetJsonString(const Json::Value& object, const std::string& name, std::string* out) {
  if (out == nullptr || !object.isObject() || !object.isMember(name))
    return false;
  const Json::Value& member = object[name];
  if (!member.isString())
    return false;
  *out = member.asString();
  return true;
}

}  // namespace miscutil

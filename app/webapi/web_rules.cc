#include "app/webapi/web_rules.h"

#include <cwctype>

#include "base/base64.h"
#include "base/log.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/process.h"
#include "qnet/url_redact.h"

namespace mainpanel {
namespace {

std::wstring Lower(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out)
    c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && std::iswspace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && std::iswspace(s.back()))
    s.remove_suffix(1);
  return s;
}

// Length of "http://" or "https://" at the start of |url|, or 0.
size_t SchemeLength(std::wstring_view url) {
  std::wstring head = Lower(url.substr(0, 8));
  if (head.rfind(L"http://", 0) == 0)
    return 7;
  if (head.rfind(L"https://", 0) == 0)
    return 8;
  return 0;
}

}  // namespace

std::vector<std::wstring> ParseServiceDomains(std::wstring_view setting) {
  std::vector<std::wstring> out;
  while (!setting.empty()) {
    size_t comma = setting.find(L',');
    std::wstring_view part = Trim(setting.substr(0, comma));
    while (!part.empty() && part.front() == L'.')
      part.remove_prefix(1);
    if (!part.empty())
      out.push_back(Lower(part));
    if (comma == std::wstring_view::npos)
      break;
    setting.remove_prefix(comma + 1);
  }
  return out;
}

std::wstring UrlHost(std::wstring_view url) {
  size_t start = SchemeLength(url);
  if (start == 0)
    return {};
  std::wstring_view rest = url.substr(start);
  size_t end = rest.find_first_of(L"/?#");
  std::wstring_view authority = rest.substr(0, end);
  size_t at = authority.rfind(L'@');
  if (at != std::wstring_view::npos)
    authority.remove_prefix(at + 1);
  std::wstring_view host = authority;
  if (!host.empty() && host.front() == L'[') {
    size_t close = host.find(L']');
    if (close == std::wstring_view::npos)
      return {};
    host = host.substr(0, close + 1);
  } else {
    host = host.substr(0, host.find(L':'));
  }
  for (wchar_t c : host) {
    if (c <= 0x20 || c == 0x7f || c == L'\\')
      return {};
  }
  while (!host.empty() && host.back() == L'.')
    host.remove_suffix(1);
  return Lower(host);
}

bool IsOnServiceDomain(std::wstring_view url, const std::vector<std::wstring>& domains) {
  std::wstring host = UrlHost(url);
  if (host.empty())
    return false;
  for (const std::wstring& d : domains) {
    if (d.empty())
      continue;
    if (host == d)
      return true;
    if (host.size() > d.size() + 1 && host.compare(host.size() - d.size(), d.size(), d) == 0 &&
        host[host.size() - d.size() - 1] == L'.') {
      return true;
    }
  }
  return false;
}

std::wstring EncodeTokenValue(std::wstring_view token) {
  return sysapi::Utf8ToWide(miscutil::UrlEncodeA(sysapi::WideToUtf8(std::wstring(token))));
}

std::wstring AppendTokenParam(std::wstring_view url,
                              std::wstring_view token,
                              const std::vector<std::wstring>& domains) {
  std::wstring out(url);
  if (token.empty() || !IsOnServiceDomain(url, domains))
    return out;
  out += out.find(L'?') == std::wstring::npos ? L"?token=" : L"&token=";
  out += EncodeTokenValue(token);
  return out;
}

std::wstring BuildTokenUrl(std::wstring_view templ,
                           const std::vector<std::pair<std::wstring, std::wstring>>& params,
                           std::wstring_view token,
                           const std::vector<std::wstring>& domains) {
  std::wstring t(templ);
  std::wstring probe;
  {
    miscutil::ParamBuilder b;
    for (const auto& [name, value] : params)
      b.SetParam(name.c_str(), value.c_str());
    b.SetParam(L"TOKEN", L"");
    probe = b.Build(t.c_str());
  }
  if (token.empty() || !IsOnServiceDomain(probe, domains))
    return probe;
  miscutil::ParamBuilder b;
  for (const auto& [name, value] : params)
    b.SetParam(name.c_str(), value.c_str());
  std::wstring encoded = EncodeTokenValue(token);
  b.SetParam(L"TOKEN", encoded.c_str());
  return b.Build(t.c_str());
}

bool MayReceiveToken(std::wstring_view page_url, const std::vector<std::wstring>& domains) {
  return IsOnServiceDomain(page_url, domains);
}

std::optional<std::wstring> TokenForPage(std::wstring_view page_url,
                                         const std::wstring& token,
                                         const std::vector<std::wstring>& domains) {
  if (MayReceiveToken(page_url, domains))
    return token;
  fw::log::LogWarning(L"[MainPanel] TokenForPage | refused page[%s].",
                      RedactForLog(page_url).c_str());
  return std::nullopt;
}

bool IsBrowserUrl(std::wstring_view url) {
  if (SchemeLength(url) == 0)
    return false;
  for (wchar_t c : url) {
    if (c <= 0x20 || c == 0x7f)
      return false;
  }
  return !UrlHost(url).empty();
}

bool OpenInBrowser(std::wstring_view url, const SpawnFn& spawn) {
  std::wstring shown = RedactForLog(url);
  if (!IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[MainPanel] OpenInBrowser | refused address[%s].", shown.c_str());
    return false;
  }
  std::vector<std::string> argv = {"xdg-open", sysapi::WideToUtf8(std::wstring(url))};
  bool ok = false;
  if (spawn) {
    ok = spawn(argv);
  } else {
    sysapi::SpawnOptions options;
    options.detached = true;
    ok = sysapi::SpawnProcess(argv, options, nullptr);
  }
  if (!ok)
    fw::log::LogWarning(L"[MainPanel] OpenInBrowser | failed to start[%s].", shown.c_str());
  return ok;
}

std::wstring RedactForLog(std::wstring_view url) {
  return qnet::RedactUrl(url);
}

}  // namespace mainpanel

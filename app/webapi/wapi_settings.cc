#include "app/webapi/wapi_settings.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "base/base64.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"

namespace data_wapi {
namespace {

constexpr wchar_t kSection[] = L"wapi";
// The DES key the client has shipped with, used when the installation
// names none.
constexpr char kShippedDesKey[] = "Qm9xWv2LhZ4=";
constexpr DWORD kValueChars = 256;

std::string ReadValue(const std::wstring& path, const wchar_t* key) {
  wchar_t buffer[kValueChars] = {};
  sysapi::GetPrivateProfileStringW(kSection, key, L"", buffer, kValueChars, path.c_str());
  return sysapi::WideToUtf8(buffer);
}

}  // namespace

std::wstring WapiSettingsPath(const std::wstring& install_dir) {
  return install_dir + L"config/wapi.ini";
}

WapiSecrets LoadWapiSecrets(const std::wstring& path) {
  WapiSecrets secrets;
  secrets.sign_key = ReadValue(path, L"sign_key");
  secrets.des_key = ReadValue(path, L"des_key");
  secrets.client_type = ReadValue(path, L"client_type");
  if (!secrets.has_des_key()) {
    secrets.des_key = kShippedDesKey;
    fw::log::LogInfo("DataWapi::LoadSettings | des_key not in config\\wapi.ini: the shipped key");
  } else {
    std::string key;
    if (!miscutil::Base64Decode(secrets.des_key.data(), secrets.des_key.size(), &key) ||
        key.size() != 8) {
      fw::log::LogError("DataWapi::LoadSettings | des_key is not the base64 text of 8 bytes");
      secrets.des_key.clear();
    }
  }
  const char* missing[2] = {};
  int count = 0;
  if (!secrets.has_sign_key())
    missing[count++] = "sign_key";
  if (!secrets.has_client_type())
    missing[count++] = "client_type";
  for (int i = 0; i < count; ++i) {
    fw::log::LogWarning(
        "DataWapi::LoadSettings | %s missing from config\\wapi.ini: signed and encrypted "
        "requests that need it are not sent",
        missing[i]);
  }
  return secrets;
}

QuoteServiceSettings LoadQuoteServiceSettings(const std::wstring& path) {
  QuoteServiceSettings settings;
  wchar_t buffer[kValueChars] = {};
  sysapi::GetPrivateProfileStringW(L"quote_service", L"scheme", L"", buffer, kValueChars,
                                   path.c_str());
  const std::wstring scheme = buffer;
  if (scheme == L"http" || scheme == L"https")
    settings.scheme = scheme;
  else if (!scheme.empty())
    fw::log::LogWarning("DataWapi::LoadSettings | quote_service scheme is not http or https");
  std::fill(std::begin(buffer), std::end(buffer), L'\0');
  sysapi::GetPrivateProfileStringW(L"quote_service", L"port", L"", buffer, kValueChars,
                                   path.c_str());
  if (buffer[0] != L'\0') {
    wchar_t* end = nullptr;
    const long port = std::wcstol(buffer, &end, 10);
    if (end != buffer && *end == L'\0' && port >= 1 && port <= 65535)
      settings.port = static_cast<int>(port);
    else
      fw::log::LogWarning("DataWapi::LoadSettings | quote_service port is not 1 to 65535");
  }
  return settings;
}

}  // namespace data_wapi

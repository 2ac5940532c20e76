// proxy_setting: writes the proxy of the quote connection into the user's
// data/custom.ini ([Proxy] Type, IP, Port, User, Pwd), the password sealed
// with this installation's own key, as the quote-server manager reads it.
//
//   proxy_setting <type> <host> <port> [<user>]   < password
//
// The type is the network runtime's proxy number (0 none, 1 HTTP, 2 SOCKS4,
// 3 SOCKS5). The password comes from the first line of standard input, so
// that it shows in no process list; an empty line stores no password.
// Type 0 removes the section. The folder is that of the edition this tool
// is linked with (VSKA_USER_DATA_DIR overrides it).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/login/token_seal.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: proxy_setting <type> <host> <port> [<user>] < password\n");
  return 2;
}

bool ParseNumber(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high)
    return false;
  *out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5)
    return Usage();
  long type = 0;
  long port = 0;
  if (!ParseNumber(argv[1], 0, 3, &type) || !ParseNumber(argv[3], 0, 65535, &port))
    return Usage();
  sysapi::SetProductFolderName(edition::AppDataFolderWord());
  const std::wstring file = miscutil::GetAppDataDir() + L"data/custom.ini";
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(sysapi::WideToUtf8(file)).parent_path(),
                                      ignored);
  if (type == 0) {
    sysapi::WritePrivateProfileStringW(L"Proxy", nullptr, nullptr, file.c_str());
    std::printf("proxy removed from %s\n", sysapi::WideToUtf8(file).c_str());
    return 0;
  }
  std::string password;
  std::getline(std::cin, password);
  std::string sealed;
  if (!password.empty()) {
    sealed = login::TokenSeal().Seal(password);
    if (sealed.empty()) {
      std::fprintf(stderr, "proxy_setting: this installation's key is not available\n");
      return 1;
    }
  }
  const auto write = [&file](const wchar_t* key, const std::string& value) {
    return sysapi::WritePrivateProfileStringW(L"Proxy", key, sysapi::Utf8ToWide(value).c_str(),
                                              file.c_str()) != 0;
  };
  const bool ok = write(L"Type", std::to_string(type)) && write(L"IP", argv[2]) &&
                  write(L"Port", std::to_string(port)) &&
                  write(L"User", argc == 5 ? argv[4] : "") && write(L"Pwd", sealed);
  if (!ok) {
    std::fprintf(stderr, "proxy_setting: %s could not be written\n",
                 sysapi::WideToUtf8(file).c_str());
    return 1;
  }
  std::printf("proxy written to %s\n", sysapi::WideToUtf8(file).c_str());
  return 0;
}

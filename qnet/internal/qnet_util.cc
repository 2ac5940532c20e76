#include "qnet/internal/qnet_util.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/base64.h"
#include "base/byte_order.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/guid.h"
#include "platform/sysapi/network_adapters.h"
#include "platform/sysapi/registry.h"
#include "qnet/internal/qnet_config.h"
#include "qnet/qnet_log.h"

namespace qnet {
namespace util {

namespace {

// Windows status numbers of the registry calls, for the log lines.
constexpr int kStatusNotFound = 2;      // ERROR_FILE_NOT_FOUND
constexpr int kStatusAccessDenied = 5;  // ERROR_ACCESS_DENIED

std::string& MachineIdPathForTesting() {
  static std::string path;
  return path;
}

// Reads a machine-id file: 32 hexadecimal digits on the first line.
bool ReadMachineIdFile(const std::string& path, std::string* hex) {
  std::ifstream file(path);
  if (!file)
    return false;
  std::string line;
  std::getline(file, line);
  while (!line.empty() && isspace(static_cast<unsigned char>(line.back())))
    line.pop_back();
  if (line.size() != 32)
    return false;
  for (char& c : line) {
    if (!isxdigit(static_cast<unsigned char>(c)))
      return false;
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  *hex = line;
  return true;
}

}  // namespace

void SetMachineIdPathForTesting(const std::string& path) {
  MachineIdPathForTesting() = path;
}

void GetMacAddress(char* buffer) {
  if (buffer == nullptr)
    return;
  std::vector<sysapi::NetworkAdapter> adapters;
  if (!sysapi::ListNetworkAdapters(&adapters))
    return;
  for (const sysapi::NetworkAdapter& adapter : adapters) {
    const std::vector<unsigned char>& a = adapter.hardware_address;
    if (adapter.loopback || a.size() != 6)
      continue;
    bool all_zero = true;
    for (unsigned char b : a)
      all_zero = all_zero && b == 0;
    if (all_zero)
      continue;
    snprintf(buffer, 13, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return;
  }
}

bool GetVolumeId(char* buffer) {
  if (buffer == nullptr)
    return false;
  std::string hex;
  const std::string& test_path = MachineIdPathForTesting();
  bool found = test_path.empty() ? (ReadMachineIdFile("/etc/machine-id", &hex) ||
                                    ReadMachineIdFile("/var/lib/dbus/machine-id", &hex))
                                 : ReadMachineIdFile(test_path, &hex);
  if (!found)
    return false;
  std::string text = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                     hex.substr(16, 4) + "-" + hex.substr(20, 12);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

int GetUUID(char* buffer) {
  static const char kName[] = "qnet::util::GetUUID";
  if (buffer == nullptr)
    return 0;
  sysapi::RegistryStore* store = sysapi::RegistryStore::GetInstance();
  const std::wstring software = common::Configuration::kSoftwareKey;
  if (!store->KeyExists(software) && !store->CreateKey(software)) {
    QNET_LOG_ERROR(kName, "open regedit fail software, status=%d", kStatusNotFound);
    return 0;
  }
  const std::string& app = common::Configuration::GetInstance().temp_dir_name();
  const std::wstring app_key = software + L"\\" + sysapi::Utf8ToWide(app);
  if (app.empty() || !store->KeyExists(app_key)) {
    QNET_LOG_ERROR(kName, "open regedit fail app, status=%d, app_tag=%s", kStatusNotFound,
                   app.c_str());
    if (app.empty() || !store->CreateKey(app_key)) {
      QNET_LOG_ERROR(kName, "create regedit fail app, status=%d, app_tag=%s", kStatusAccessDenied,
                     app.c_str());
      return 0;
    }
  }
  sysapi::RegValue value;
  std::string id;
  if (store->GetValue(app_key, L"device_id", &value) && value.type == sysapi::RegType::kBinary &&
      value.binary.size() >= 16 && value.binary.size() <= 260) {
    id = value.binary.substr(0, 16);
  } else {
    sysapi::GUID guid;
    if (!sysapi::CreateGuid(&guid))
      return 0;
    // The GUID's bytes as they lie in memory on the program's platform
    // (little-endian fields).
    unsigned char bytes[16];
    byte_order::WriteLe<uint32_t>(bytes, guid.Data1);
    byte_order::WriteLe<uint16_t>(bytes + 4, guid.Data2);
    byte_order::WriteLe<uint16_t>(bytes + 6, guid.Data3);
    memcpy(bytes + 8, guid.Data4, 8);
    id.assign(reinterpret_cast<const char*>(bytes), 16);
    if (!store->SetBinary(app_key, L"device_id", id)) {
      QNET_LOG_ERROR(kName, "save device_id fail, status=%d", kStatusAccessDenied);
    }
  }
  const unsigned char* b = reinterpret_cast<const unsigned char*>(id.data());
  snprintf(buffer, 37,
           "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%"
           "02X",
           b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
           b[14], b[15]);
  return 1;
}

std::string GetMachineId() {
  char buffer[260] = {0};
  if (GetVolumeId(buffer))
    return buffer;
  memset(buffer, 0, sizeof(buffer));
  if (GetUUID(buffer))
    return buffer;
  return std::string();
}

std::string GetMacText() {
  char buffer[260] = {0};
  GetMacAddress(buffer);
  return buffer;
}

bool Base64Encode(const std::string& input, std::string& output) {
  miscutil::Base64Encode(input.data(), input.size(), &output);
  return !output.empty();
}

std::string HexEncode(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0x0F]);
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& utf8) {
  return sysapi::Utf8ToWide(std::string_view(utf8.c_str()));
}

std::string WideToUtf8(const std::wstring& wide) {
  return sysapi::WideToUtf8(std::wstring_view(wide.c_str()));
}

void EnsureTrailingBackslash(std::wstring& path) {
  if (path.empty()) {
    path = L"\\";
    return;
  }
  wchar_t last = path.back();
  if (last != L'\\' && last != L'/')
    path.push_back(L'\\');
}

bool GetIpPortFromAddr(const std::string& addr, std::string& host, int& port) {
  static const char kName[] = "qnet::util::GetIpPortFromAddr";
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t colon = addr.find(':', start);
    pieces.push_back(addr.substr(start, colon - start));
    if (colon == std::string::npos)
      break;
    start = colon + 1;
  }
  if (pieces.size() < 2) {
    QNET_LOG_ERROR(kName, "wrong addr format. addr=%s", addr.c_str());
    return false;
  }
  // The port's decimal value as the C library reads it: blanks, a sign,
  // then digits up to the first other character. Anything outside 0-65535
  // (negative values included) is refused.
  const std::string& text = pieces[1];
  size_t i = 0;
  while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 65535)
      break;
  }
  if (value > 65535 || (negative && value != 0)) {
    QNET_LOG_ERROR(kName, "wrong addr format. addr=%s", addr.c_str());
    return false;
  }
  host = pieces[0];
  port = static_cast<int>(value);
  return true;
}

bool IsAddrValid(const std::string& addr) {
  static const char kName[] = "qnet::util::IsAddrValid";
  if (addr.empty()) {
    QNET_LOG_ERROR(kName, "addr is empty");
    return false;
  }
  QNET_LOG_INFO(kName, "addr=%s", addr.c_str());
  std::string host;
  int port = 0;
  return GetIpPortFromAddr(addr, host, port);
}

std::string FormatString(const char* format, ...) {
  std::string result;
  if (format == nullptr)
    return result;
  va_list args;
  va_start(args, format);
  result = sysapi::VFormatA(format, args);
  va_end(args);
  return result;
}

}  // namespace util
}  // namespace qnet

/*
 * Decides whether an update is due from the caller's version, a local upgrade code and the
 * server's JSON reply. NormalizeCallerVersion brings the caller's text to the dotted form
 * VersionIsOlder splits, and ParseVersionReply fills the struct whose two codes IsNeedUpdate
 * compares. The functions share no state, and bad input comes back as a message or false.
 */
#include "updater/update_version.h"

#include <json/json.h>

#include <cwctype>
#include <memory>

#include "platform/sysapi/encoding.h"
#include "updater/edition_profile.h"

namespace updater {
namespace {

// Empty parts vanish, so "2..0." gives "2" and "0", and an empty text gives no parts.
std::vector<std::wstring> SplitDropEmpty(const std::wstring& text, wchar_t sep) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::wstring::npos)
      end = text.size();
    if (end > start)
      parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Leading white space skipped, the digits up to the first other character,
// 0 without any.
int64_t LeadingNumber(const std::wstring& part) {
  // Blanks matter here because NormalizeCallerVersion keeps those inside the text: "2. 0. 7"
  // splits into "2", " 0" and " 7".
  size_t i = 0;
  while (i < part.size() && std::iswspace(part[i]))
    ++i;
  int64_t value = 0;
  for (; i < part.size() && part[i] >= L'0' && part[i] <= L'9'; ++i) {
    // Tested before the multiplication, so value * 10 + 9 still fits; larger numbers saturate
    // instead of overflowing.
    if (value > (INT64_MAX - 9) / 10)
      return INT64_MAX;
    value = value * 10 + (part[i] - L'0');
  }
  return value;
}

bool AllDigits(const std::wstring& text) {
  if (text.empty())
    return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9')
      return false;
  }
  return true;
}

}  // namespace

std::string CheckUpdateArguments(const std::vector<std::wstring>& args) {
  if (args.size() != 3)
    return "expected three arguments (version, edition code, exe-name flag), got " +
           std::to_string(args.size());
  // The number of parts is not checked: "2.0" passes here, but VersionIsOlder then finds two parts
  // and returns false.
  bool digit = false;
  for (wchar_t c : args[0]) {
    if (c >= L'0' && c <= L'9') {
      digit = true;
      continue;
    }
    if (c != L'.' && c != L',' && c != L'\uFF0C' && c != L' ')
      return "the version \"" + sysapi::WideToUtf8(args[0]) +
             "\" holds other characters than digits, dots and commas";
  }
  if (!digit)
    return "the version \"" + sysapi::WideToUtf8(args[0]) + "\" holds no digit";
  if (!IsListedEditionCode(args[1]))
    return "the edition code \"" + sysapi::WideToUtf8(args[1]) + "\" is not an edition";
  if (args[2] != L"0" && args[2] != L"1")
    return "the exe-name flag \"" + sysapi::WideToUtf8(args[2]) + "\" is neither 0 nor 1";
  return std::string();
}

std::wstring NormalizeCallerVersion(const std::wstring& text) {
  const std::wstring blanks = L"\r\n\t ";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos)
    return std::wstring();
  // A non-blank character exists at this point, so find_last_not_of cannot return npos.
  std::wstring version = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  for (wchar_t& c : version) {
    if (c == L',' || c == L'\uFF0C')
      c = L'.';
  }
  if (SplitDropEmpty(version, L'.').size() == 4)
    version = version.substr(0, version.rfind(L'.'));
  return version;
}

bool ParseVersionReply(const std::string& body, UpdateVersionInfo* info) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject())
    return false;
  const Json::Value& status = root["status"];
  // A numeric 1 is refused too; only the string counts.
  if (!status.isString() || status.asString() != "1")
    return false;
  const Json::Value& data = root["data"];
  if (!data.isObject())
    return false;
  // productName must be present but may have any type, since its value is not read.
  for (const char* name : {"description", "updateTime", "productName", "versionCode", "checkCode",
                           "upgradeCode", "isUpgrade"}) {
    if (!data.isMember(name))
      return false;
  }
  // The types the reader takes; a member of another type makes the reply
  // not count instead of a thrown conversion.
  if (!data["description"].isString() || !data["versionCode"].isString() ||
      !data["checkCode"].isString() || !data["updateTime"].isIntegral() ||
      !data["upgradeCode"].isIntegral() || !data["isUpgrade"].isIntegral())
    return false;
  // Filled aside and assigned at the end, so a failed check leaves the caller's struct alone.
  UpdateVersionInfo parsed;
  parsed.description = sysapi::Utf8ToWide(data["description"].asString());
  while (!parsed.description.empty() && parsed.description.back() == L'\n')
    parsed.description.pop_back();
  parsed.updateTime = data["updateTime"].asInt64();
  parsed.versionCode = sysapi::Utf8ToWide(data["versionCode"].asString());
  parsed.checkCode = sysapi::Utf8ToWide(data["checkCode"].asString());
  // Decimal text lets UpgradeCodeIsOlder compare a non-negative code as a number; a minus sign
  // would make it fall back to text order.
  parsed.upgradeCode = std::to_wstring(data["upgradeCode"].asInt64());
  parsed.isUpgrade = data["isUpgrade"].asInt64() > 0;
  *info = parsed;
  return true;
}

bool VersionIsOlder(const std::wstring& caller, const std::wstring& server) {
  const std::vector<std::wstring> mine = SplitDropEmpty(caller, L'.');
  const std::vector<std::wstring> theirs = SplitDropEmpty(server, L'.');
  if (mine.size() != 3 || theirs.size() != 3)
    return false;
  // The first differing part decides. For "2. 0. 7" against "2.0.10" the first two are equal and 7
  // < 10 gives true, where text order would put "10" before "7".
  for (size_t i = 0; i < 3; ++i) {
    const int64_t a = LeadingNumber(mine[i]);
    const int64_t b = LeadingNumber(theirs[i]);
    if (a != b)
      return a < b;
  }
  return false;
}

bool UpgradeCodeIsOlder(const std::wstring& local, const std::wstring& server) {
  if (AllDigits(local) && AllDigits(server)) {
    // Without leading zeros the longer number is the larger, and equal lengths sort as text, so
    // codes of any length compare without conversion. "0099" becomes "99", shorter than "100",
    // hence older; "0" and "000" both become empty and are equal.
    const size_t a = local.find_first_not_of(L'0');
    const size_t b = server.find_first_not_of(L'0');
    const std::wstring x = a == std::wstring::npos ? L"" : local.substr(a);
    const std::wstring y = b == std::wstring::npos ? L"" : server.substr(b);
    if (x.size() != y.size())
      return x.size() < y.size();
    return x < y;
  }
  // An empty local code lands here and sorts below any non-empty server code, which makes an
  // update due.
  return local < server;
}

bool IsNeedUpdate(const std::wstring& callerVersion,
                  const std::wstring& localUpgradeCode,
                  const UpdateVersionInfo& info) {
  // An older upgrade code is enough even when the caller's version is equal or higher;
  // info.isUpgrade has no part in the decision.
  return VersionIsOlder(callerVersion, info.versionCode) ||
         UpgradeCodeIsOlder(localUpgradeCode, info.upgradeCode);
}

}  // namespace updater

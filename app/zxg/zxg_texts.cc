#include "app/zxg/zxg_texts.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "base/base64.h"
#include "base/order_key.h"
#include "platform/sysapi/encoding.h"

namespace {

std::string Code(const std::string& raw) {
  std::string coded = miscutil::CompressOrderKey(raw);
  std::string text;
  miscutil::Base64Encode(coded.data(), coded.size(), &text);
  return text;
}

// The raw key of a stored position; false when it does not decode whole.
bool Raw(const std::string& position, std::string* raw) {
  miscutil::DecodedOrderKey decoded = miscutil::DecodeOrderKey(position);
  if (!decoded.complete)
    return false;
  *raw = miscutil::ExpandOrderKey(decoded.key);
  return !raw->empty();
}

int UCompare(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string Checked(const std::string& raw) {
  if (raw.size() > kMaxPositionKeyBytes)
    return std::string();
  return Code(raw);
}

std::string Tail(const std::string& bytes, size_t n) {
  return bytes.size() > n ? bytes.substr(bytes.size() - n) : bytes;
}

}  // namespace

std::wstring MakeStockText(const std::wstring& code, short market) {
  wchar_t c;
  if (market >= 0 && market <= 9)
    c = static_cast<wchar_t>(L'0' + market);
  else if (market >= 10 && market <= 35)
    c = static_cast<wchar_t>(L'A' + market - 10);
  else if (market >= 36 && market <= 48)
    c = static_cast<wchar_t>(L'a' + market - 36);
  else
    return std::wstring();
  return std::wstring(1, c) + code;
}

bool ParseStockText(const std::wstring& text, short& market, std::wstring& code) {
  if (text.empty())
    return false;
  const wchar_t c = text[0];
  if (c >= L'0' && c <= L'9')
    market = static_cast<short>(c - L'0');
  else if (c >= L'A' && c <= L'Z')
    market = static_cast<short>(c - L'A' + 10);
  else if (c >= L'a' && c <= L'z')
    market = static_cast<short>(c - L'a' + 36);
  else
    return false;
  code = text.substr(1);
  return market <= 48;
}

int64_t GetNowMs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

std::wstring FormatZxgDate(const std::wstring& text) {
  if (text.empty())
    return std::wstring();
  long long value = 0;
  try {
    value = std::stoll(text);
  } catch (...) {
    return std::wstring();
  }
  if (text.size() >= 11)
    value /= 1000;
  time_t t = static_cast<time_t>(value);
  tm local{};
  if (value < 0 || localtime_r(&t, &local) == nullptr)
    return std::wstring();
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%4d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

std::string GetStockSuffix(short market,
                           int groupId,
                           const std::wstring& code,
                           const std::wstring& user) {
  char head[32];
  std::snprintf(head, sizeof(head), "%02d|%02d|", market, groupId);
  std::string out = head;
  const std::string gbk_code = sysapi::WideToGbk(code);
  if (gbk_code.size() > 6)
    out += Tail(gbk_code, 6) + "|";
  else
    out += std::string(6 - gbk_code.size(), '0') + gbk_code + "|";
  const std::string gbk_user = sysapi::WideToGbk(user);
  if (gbk_user.size() > 15)
    out += Tail(gbk_user, 15);
  else
    out += std::string(15 - gbk_user.size(), '0') + gbk_user;
  return out.size() == 28 ? out : std::string();
}

std::string GetGroupSuffix(const std::wstring& user, int groupId) {
  char head[16];
  std::snprintf(head, sizeof(head), "%02d|", groupId % 100);
  const std::string gbk_user = sysapi::WideToGbk(user);
  std::string tail =
      gbk_user.size() > 25 ? Tail(gbk_user, 25) : std::string(25 - gbk_user.size(), '0') + gbk_user;
  std::string out = std::string(head) + tail;
  return out;
}

std::string GetPositionString(const std::string& suffix) {
  return suffix.empty() ? std::string() : Code(suffix);
}

std::string GetPositionStringBefore(const std::string& suffix, const std::string& position) {
  std::string key;
  if (suffix.empty() || !Raw(position, &key))
    return std::string();
  const std::string made = miscutil::OrderKeyBefore(key, suffix) + suffix;
  if (UCompare(made, key) >= 0)
    return std::string();
  return Checked(made);
}

std::string GetPositionStringAfter(const std::string& suffix, const std::string& position) {
  std::string key;
  if (suffix.empty() || !Raw(position, &key))
    return std::string();
  const std::string made = miscutil::OrderKeyAfter(key, suffix) + suffix;
  if (UCompare(key, made) >= 0)
    return std::string();
  return Checked(made);
}

std::string GetPositionStringBetween(const std::string& suffix,
                                     const std::string& position1,
                                     const std::string& position2) {
  std::string lower, upper;
  if (suffix.empty() || !Raw(position1, &lower) || !Raw(position2, &upper))
    return std::string();
  if (UCompare(lower, upper) >= 0)
    return std::string();  // Out of order: no gap to fill.
  const std::string made = miscutil::OrderKeyBetween(lower, upper, suffix) + suffix;
  if (UCompare(lower, made) >= 0 || UCompare(made, upper) >= 0)
    return std::string();
  return Checked(made);
}

bool IsPositionValid(const std::string& position) {
  std::string raw;
  return Raw(position, &raw);
}

bool PositionLess(const std::string& a, const std::string& b) {
  std::string x, y;
  miscutil::Base64Decode(a.data(), a.size(), &x);
  miscutil::Base64Decode(b.data(), b.size(), &y);
  return UCompare(x, y) < 0;
}

std::vector<std::string> RenumberPositions(const std::vector<std::string>& suffixes) {
  std::vector<std::string> out;
  out.reserve(suffixes.size());
  const uint32_t n = static_cast<uint32_t>(suffixes.size());
  for (uint32_t i = 0; i < n; ++i) {
    // Two prefix bytes, evenly spread over 0x0101..0xFEFE (no zero byte,
    // room on both sides of every key).
    const uint32_t span = 0xFEFE - 0x0101;
    const uint32_t v = 0x0101 + static_cast<uint32_t>((uint64_t{i} + 1) * span / (n + 1));
    std::string prefix;
    prefix.push_back(static_cast<char>((v >> 8) & 0xFF ? (v >> 8) & 0xFF : 1));
    prefix.push_back(static_cast<char>(v & 0xFF ? v & 0xFF : 1));
    out.push_back(Code(prefix + suffixes[i]));
  }
  return out;
}

namespace {

bool AsciiWiden(const char* text, std::wstring* out) {
  size_t n = 0;
  for (; text[n]; ++n) {
    if (static_cast<unsigned char>(text[n]) >= 0x80)
      return false;
  }
  out->resize(n);
  for (size_t i = 0; i < n; ++i)
    (*out)[i] = static_cast<wchar_t>(text[i]);
  return true;
}

}  // namespace

std::wstring ZxgUtf8ToWide(const char* text) {
  std::wstring out;
  if (text && !AsciiWiden(text, &out))
    out = sysapi::Utf8ToWide(text);
  return out;
}

std::wstring ZxgGbkToWide(const char* text) {
  std::wstring out;
  if (text && !AsciiWiden(text, &out))
    out = sysapi::GbkToWide(text);
  return out;
}

std::string ZxgWideToUtf8(const std::wstring& text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= 0x80)
      return sysapi::WideToUtf8(text);
    out[i] = static_cast<char>(c);
  }
  return out;
}

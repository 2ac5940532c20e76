#ifndef APP_WEBAPI_INTERNAL_REQUEST_PARAMS_H_
#define APP_WEBAPI_INTERNAL_REQUEST_PARAMS_H_

// The texts the market families' builders put into URLs and form bodies:
// free text as percent-encoded UTF-8 (letters, digits and "-_.~" kept, a
// blank as "+", every other byte "%XX" in upper case), codes checked to be
// digits only, numbers in decimal.
//
// Stateless; any thread.

#include <cstdint>
#include <string>

#include "base/base64.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi::params {

inline std::wstring EncodeText(const std::wstring& text) {
  return sysapi::Utf8ToWide(AUtil::UrlEncode(sysapi::WideToUtf8(text)));
}

// |utf8| percent-encoded with a blank as "%20" (the search texts that go
// into JSON bodies).
inline std::string EncodeBodyText(const std::string& utf8) {
  return miscutil::UrlEncodeA(utf8);
}

// |gbk| (GBK) as EncodeText does.
inline std::wstring EncodeGbkText(const std::string& gbk) {
  return sysapi::Utf8ToWide(AUtil::UrlEncode(sysapi::GbkToUtf8(gbk)));
}

// True for a non-empty text of the digits 0 to 9 only.
inline bool DigitsOnly(const std::wstring& code) {
  if (code.empty())
    return false;
  for (wchar_t c : code) {
    if (c < L'0' || c > L'9')
      return false;
  }
  return true;
}

inline std::wstring Decimal(int64_t value) {
  return std::to_wstring(value);
}

// |value| as the shortest decimal text that reads back as it, without an
// exponent ("1234567890", "0.1"); empty for the money-flow panel's no-data
// marker 7654321 and for a value that is not finite.
std::string ExactDecimalText(double value);

inline const wchar_t* TrueFalse(bool value) {
  return value ? L"true" : L"false";
}

}  // namespace data_wapi::params

#endif  // APP_WEBAPI_INTERNAL_REQUEST_PARAMS_H_

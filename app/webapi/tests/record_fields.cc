/*
 * Turns text into quoted UTF-8 for the record printer: the two conversions hand over to sysapi,
 * and QuoteText escapes what they return.
 */
#include "app/webapi/tests/record_fields.h"

#include <cstdio>

#include "platform/sysapi/encoding.h"

namespace wapi_test {

std::string QuoteText(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Unsigned for the compare below: a signed char holding 0xE6 is negative and would be escaped
    // as a control character.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof(buffer), "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RecordWriter::GbkToUtf8(const std::string& gbk) {
  return sysapi::GbkToUtf8(gbk);
}

std::string RecordWriter::WideToUtf8(const std::wstring& wide) {
  return sysapi::WideToUtf8(wide);
}

}  // namespace wapi_test

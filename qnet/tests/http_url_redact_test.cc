// Masking of secrets in URLs that reach log lines.
#include "qnet/url_redact.h"

#include <gtest/gtest.h>

namespace qnet {
namespace {

// The rows fix these rules: parameter names match in any letter case and inside longer names such
// as AccessToken, parameters are found after '?' and after '#', and both '&' and ';' separate
// them. Names, order and separators stay as they were.
TEST(UrlRedactTest, SensitiveValuesAreMasked) {
  struct Case {
    const char* label;
    const char* url;
    const char* redacted;
  };
  const Case kCases[] = {
      {"no query", "http://h/a/b", "http://h/a/b"},
      {"harmless", "http://h/q?code=600000&date=20240305", "http://h/q?code=600000&date=20240305"},
      {"token and sign", "http://h/q?token=abc&x=1&sign=def", "http://h/q?token=***&x=1&sign=***"},
      {"case and variants", "https://h/?AccessToken=1&userId=2&PassWord=3&api_key=4",
       "https://h/?AccessToken=***&userId=***&PassWord=***&api_key=***"},
      {"uid and key", "http://h/?uid=42&key=k&appkey=z", "http://h/?uid=***&key=***&appkey=***"},
      {"empty value stays", "http://h/?token=&a=1", "http://h/?token=&a=1"},
      {"user info", "http://user:secret@h:80/p?a=1", "http://***@h:80/p?a=1"},
      {"fragment query", "http://h/#/page?token=t1&a=2", "http://h/#/page?token=***&a=2"},
      {"query and fragment", "http://h/?sign=s#token=t", "http://h/?sign=***#token=***"},
      {"semicolons", "http://h/?a=1;session_id=9", "http://h/?a=1;session_id=***"},
      {"not a url", "token=abc", "token=abc"},
  };
  for (const Case& c : kCases) {
    // EXPECT_EQ does not stop the loop, so the label tells which row failed.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.redacted, RedactUrl(std::string(c.url)));
  }
}

// Covers the std::wstring overload: the non-ASCII path, name and value survive, and only the value
// of token is replaced.
TEST(UrlRedactTest, WideUrlsKeepTheirOtherCharacters) {
  EXPECT_EQ(L"http://h/行情?名=值&token=***",
            RedactUrl(std::wstring(L"http://h/行情?名=值&token=秘密")));
}

}  // namespace
}  // namespace qnet

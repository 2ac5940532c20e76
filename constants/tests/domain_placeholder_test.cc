#include "constants/domain_placeholder.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

TEST(DomainPlaceholderTest, OnlyTheFirstOccurrenceIsReplaced) {
  EXPECT_EQ(std::wstring(L"#DOMAINNAME#"), kDomainNamePlaceholder);
  struct Case {
    const wchar_t* url;
    const wchar_t* domain;
    const wchar_t* filled;
  };
  const Case kCases[] = {
      {L"https://#DOMAINNAME#/api/news", L"www.example.test", L"https://www.example.test/api/news"},
      {L"https://#DOMAINNAME#/r?back=#DOMAINNAME#", L"a.test",
       L"https://a.test/r?back=#DOMAINNAME#"},
      {L"https://fixed.test/api", L"a.test", L"https://fixed.test/api"},
      // While the domain is still empty the placeholder simply disappears.
      {L"https://#DOMAINNAME#/x", L"", L"https:///x"},
      {L"#DOMAINNAME#", L"a.test", L"a.test"},
      {L"#domainname#/x", L"a.test", L"#domainname#/x"},
      {L"", L"a.test", L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.url));
    EXPECT_EQ(std::wstring(c.filled), FillDomainPlaceholder(c.url, c.domain));
  }
}

}  // namespace

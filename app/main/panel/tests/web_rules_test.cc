/*
 * Pins down which hosts count as service domains and how the token reaches an address, a page, the
 * log and the service menu. The tests share one domain list and one token, built before any test
 * runs, so the parsing checked first also underlies the later token checks. Nothing here opens a
 * browser: the launcher is replaced by a recording function.
 */
#include "app/main/panel/web_rules.h"

#include <gtest/gtest.h>

#include "app/main/panel/service_answers.h"

namespace mainpanel {
namespace {

// The input carries blanks, a leading dot and empty pieces on purpose: blanks and the dot are
// trimmed, empty pieces dropped, which leaves two domains.
const std::vector<std::wstring> kDomains = ParseServiceDomains(L" svc.example , .vska.test,,");
// Holds &, = and a space, which would split or end a query value if they were not escaped; the
// space must become %20, not a plus sign.
const std::wstring kToken = L"tok&en=1 2";
const std::wstring kEncoded = L"tok%26en%3D1%202";

TEST(WebRulesTest, DomainsAndHosts) {
  EXPECT_EQ(kDomains, (std::vector<std::wstring>{L"svc.example", L"vska.test"}));
  struct Case {
    const wchar_t* url;
    bool on;
  };
  const Case kCases[] = {
      {L"https://svc.example/a", true},
      {L"http://SVC.example:8080/a?x=1", true},
      {L"https://m.svc.example/", true},
      {L"https://evilsvc.example/", false},
      {L"https://svc.example.evil.com/", false},
      {L"https://svc.example@evil.com/", false},
      {L"https://evil.com/?u=svc.example", false},
      {L"ftp://svc.example/", false},
      {L"javascript:alert(1)//svc.example", false},
      {L"file:///etc/passwd", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(IsOnServiceDomain(c.url, kDomains), c.on) << c.url;
}

TEST(WebRulesTest, TokenOnlyForServiceDomainsAndEncoded) {
  EXPECT_EQ(AppendTokenParam(L"https://svc.example/p", kToken, kDomains),
            L"https://svc.example/p?token=" + kEncoded);
  EXPECT_EQ(AppendTokenParam(L"https://svc.example/p?a=1", kToken, kDomains),
            L"https://svc.example/p?a=1&token=" + kEncoded);
  EXPECT_EQ(AppendTokenParam(L"https://other.example/p", kToken, kDomains),
            L"https://other.example/p");
  EXPECT_EQ(BuildTokenUrl(L"https://svc.example/h?t=$TOKEN$&v=$VERSION$", {{L"VERSION", L"VANTOR"}},
                          kToken, kDomains),
            L"https://svc.example/h?t=" + kEncoded + L"&v=VANTOR");
  // Outside the service domains the placeholder is replaced by nothing, so neither the token nor
  // the raw $TOKEN$ text goes out.
  EXPECT_EQ(BuildTokenUrl(L"https://other.example/h?t=$TOKEN$", {}, kToken, kDomains),
            L"https://other.example/h?t=");
  EXPECT_TRUE(MayReceiveToken(L"https://svc.example/page", kDomains));
  EXPECT_FALSE(MayReceiveToken(L"https://ads.example/page", kDomains));
  EXPECT_EQ(TokenForPage(L"https://m.svc.example/x", L"T", kDomains),
            std::optional<std::wstring>(L"T"));
  // A token already in the page's own address earns it nothing; only the host decides.
  EXPECT_FALSE(TokenForPage(L"https://ads.example/x?token=old", L"T", kDomains).has_value());
  EXPECT_FALSE(TokenForPage(L"file:///tmp/page.html", L"T", kDomains).has_value());
}

TEST(WebRulesTest, OnlyHttpAddressesOpenWithAnArgumentVector) {
  std::vector<std::vector<std::string>> calls;
  // Always reports success, so a false from OpenInBrowser in the loop below comes from the address
  // check and not from a failed launch.
  auto spawn = [&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  };
  EXPECT_TRUE(OpenInBrowser(L"https://svc.example/a?b=1;rm", spawn));
  ASSERT_EQ(calls.size(), 1u);
  // The address stays a single argument, so the semicolon never reaches a shell as a command
  // separator.
  EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://svc.example/a?b=1;rm"}));
  for (const wchar_t* bad : {L"file:///etc/passwd", L"calc.exe", L"https://a b/", L"--help",
                             L"javascript:alert(1)", L"https:///nohost", L""}) {
    EXPECT_FALSE(OpenInBrowser(bad, spawn)) << bad;
  }
  // Still the one call from the accepted address: the refused ones never reached the launcher.
  EXPECT_EQ(calls.size(), 1u);
}

TEST(WebRulesTest, LoggedAddressesHideTheToken) {
  std::wstring url = AppendTokenParam(L"https://svc.example/p?a=1", L"SECRET123", kDomains);
  std::wstring shown = RedactForLog(url);
  EXPECT_EQ(shown.find(L"SECRET123"), std::wstring::npos);
  EXPECT_NE(shown.find(L"a=1"), std::wstring::npos);
}

TEST(ServiceMenuTest, TokenTypesTitlesAndPositions) {
  std::vector<PnwfEntry> entries = {{L"一", L"https://svc.example/1"},
                                    {L"二", L""},
                                    {L"三", L"https://svc.example/3?x=1"},
                                    {L"四", L"https://other.example/4"}};
  ServiceMenu menu = BuildServiceMenu(entries, L"T", kDomains);
  ASSERT_EQ(menu.items.size(), 3u);
  // The type is 2600 plus the entry's index in the input, counting skipped entries: 三 has index 2
  // and gets 2602, and 2601 stays unused because 二 has no address.
  EXPECT_EQ(menu.items[0].type, 2600);
  EXPECT_EQ(menu.items[0].address, L"https://svc.example/1?token=T");
  EXPECT_EQ(menu.items[1].type, 2602);
  EXPECT_EQ(menu.items[1].address, L"https://svc.example/3?x=1&token=T");
  EXPECT_EQ(menu.items[2].type, 2603);
  EXPECT_EQ(menu.items[2].address, L"https://other.example/4");  // not a service domain
  // Positions count inserted items, so nothing lands past the menu's end.
  EXPECT_EQ(menu.items[0].position, 1);
  EXPECT_EQ(menu.items[1].position, 2);
  EXPECT_EQ(menu.items[2].position, 3);
  EXPECT_EQ(menu.titles.size(), 3u);
  EXPECT_EQ(menu.titles.count(2601), 0u);
  EXPECT_EQ(menu.titles.at(2602), L"三");
}

}  // namespace
}  // namespace mainpanel

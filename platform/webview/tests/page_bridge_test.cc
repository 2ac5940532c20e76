#include "platform/webview/page_bridge.h"

#include <gtest/gtest.h>

namespace webview {
namespace {

TEST(SplitCommandUrlTest, SplitsAtTheFirstTwoCommasOnly) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    const char* second;
    const char* json;
  };
  const Case cases[] = {
      {R"(vk://["open.stock",7,{"code":"600000"}])", true, "open.stock", "7",
       R"({"code":"600000"})"},
      // The prefix in capitals is a command too.
      {R"(VK://["click.id",,{}])", true, "click.id", "", "{}"},
      // Commas inside the parameter text stay.
      {R"(vk://["db.operation",cb_1,{"a":1,"b":[2,3]}])", true, "db.operation", "cb_1",
       R"({"a":1,"b":[2,3]})"},
      // A comma right after the bracket, or one character after it: the name
      // runs from the body's second character to the end.
      {"vk://[,x,y]", true, "x,y]", "x", "y"},
      {"vk://[a,x,y]", true, ",x,y]", "x", "y"},
      // Not commands.
      {R"(vk://["name"])", false, "", "", ""},
      {R"(vk://["name",second])", false, "", "", ""},
      {R"(vk://["name",second,)", false, "", "", ""},
      {R"(http://["name",1,{}])", false, "", "", ""},
      {"vk://", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsCommand command;
    ASSERT_EQ(c.ok, SplitCommandUrl(c.text, &command));
    if (!c.ok)
      continue;
    EXPECT_EQ(c.name, command.name);
    EXPECT_EQ(c.second, command.second);
    EXPECT_EQ(c.json, command.json);
  }
}

TEST(PageOriginTest, OriginsKeepSchemeHostAndPort) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8080/a.html?token=x", "http://127.0.0.1:8080"},
      {"HTTPS://Www.Example.COM/path#frag", "https://www.example.com:443"},
      {"http://example.com", "http://example.com:80"},
      {"http://user:pw@example.com:81/x", "http://example.com:81"},
      {"http://[::1]:9000/x", "http://[::1]:9000"},
      {"http://example.com:/x", "http://example.com:80"},
      {"http://example.com:80x/", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"about:blank", ""},
      {"http:///x", ""},
  };
  for (const auto& [url, origin] : cases)
    EXPECT_EQ(origin, UrlOrigin(url)) << url;
}

TEST(PageOriginTest, OnlyOriginsTheProgramLoadedMaySendCommands) {
  ClearAllowedPageOrigins();
  AllowPageOrigin("http://127.0.0.1:8080/index.html?token=secret");
  AllowPageOrigin("file:///tmp/page.html");  // no origin: allows nothing
  EXPECT_TRUE(PageOriginAllowed("http://127.0.0.1:8080/other.html"));
  EXPECT_TRUE(PageOriginAllowed("HTTP://127.0.0.1:8080/"));
  EXPECT_FALSE(PageOriginAllowed("http://127.0.0.1:8081/index.html"));   // other port
  EXPECT_FALSE(PageOriginAllowed("https://127.0.0.1:8080/index.html"));  // other scheme
  EXPECT_FALSE(PageOriginAllowed("http://localhost:8080/index.html"));   // other host
  EXPECT_FALSE(PageOriginAllowed("http://127.0.0.1:8080@evil.test/"));   // the host is evil.test
  EXPECT_FALSE(PageOriginAllowed("file:///tmp/page.html"));
  EXPECT_FALSE(PageOriginAllowed(""));
  ClearAllowedPageOrigins();
  EXPECT_FALSE(PageOriginAllowed("http://127.0.0.1:8080/other.html"));
}

TEST(PageOriginTest, LogAddressesLeaveQueryAndFragmentOut) {
  EXPECT_EQ("http://h/p", UrlForLog("http://h/p?USERID=1&TOKEN=abc"));
  EXPECT_EQ("http://h/p", UrlForLog("http://h/p#token=abc"));
  EXPECT_EQ("http://h/p", UrlForLog("http://h/p"));
}

}  // namespace
}  // namespace webview

// The blocking HTTP convenience calls, the domain placeholder, the date
// parameter, JSON strings, and a scan of every log line for secrets.
#include "qnet/autil_net.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include "qnet/internal/http_globals.h"
#include "qnet/internal/http_manager.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

namespace qnet::http {
namespace {

using testing::FileExists;

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

class AutilNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, sim_.port());
    ASSERT_TRUE(manager_.Init());
    SignedInUser::GetInstance()->SetWebDomain(L"127.0.0.1:" + std::to_wstring(sim_.port()));
    SignedInUser::GetInstance()->SetUseCaFile(true);
  }
  void TearDown() override {
    manager_.UnInit();
    SignedInUser::GetInstance()->SetWebDomain(L"");
  }

  testing::SimServer sim_;
  testing::TempDir dir_;
  HttpManager manager_;
};

TEST_F(AutilNetTest, PlaceholderTakesTheCurrentDomain) {
  struct Case {
    const char* label;
    std::wstring domain;
    std::wstring url;
    std::wstring filled;
  };
  const Case kCases[] = {
      {"no placeholder", L"d.example", L"http://h/a", L"http://h/a"},
      {"one", L"d.example", L"https://#DOMAINNAME#/a", L"https://d.example/a"},
      {"only the first", L"d", L"http://#DOMAINNAME#/#DOMAINNAME#", L"http://d/#DOMAINNAME#"},
      {"empty domain", L"", L"http://#DOMAINNAME#/a", L"http:///a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    SignedInUser::GetInstance()->SetWebDomain(c.domain);
    EXPECT_EQ(c.filled, AUtil::Net::FillCurrentDomain(c.url));
  }
}

TEST_F(AutilNetTest, TextRequestThroughThePlaceholder) {
  std::wstring response = L"untouched";
  int status = 0;
  int curl_code = -5;
  EXPECT_TRUE(AUtil::Net::HttpRequestMethodWith(&manager_, response, true,
                                                L"http://#DOMAINNAME#/echo", L"名=值", &status,
                                                {{"X-A", "1"}}, &curl_code));
  EXPECT_EQ(200, status);
  EXPECT_EQ(0, curl_code);
  EXPECT_EQ(L"POST 7 yes 名=值", response);  // The post data goes as UTF-8.

  // An empty POST has no body; a GET never sends the post data.
  EXPECT_TRUE(AUtil::Net::HttpRequestMethodWith(
      &manager_, response, true, L"http://#DOMAINNAME#/echo", L"", nullptr, {}, nullptr));
  EXPECT_EQ(L"POST 0 yes ", response);
  EXPECT_TRUE(AUtil::Net::HttpRequestMethodWith(
      &manager_, response, false, L"http://#DOMAINNAME#/echo", L"a=1", nullptr, {}, nullptr));
  EXPECT_EQ(L"GET 0 no ", response);
}

TEST_F(AutilNetTest, NotFoundFailsWithItsStatusAndOneErrorLine) {
  testing::LogCapture capture;
  std::wstring response = L"untouched";
  int status = 0;
  int curl_code = -5;
  EXPECT_FALSE(AUtil::Net::HttpRequestMethodWith(
      &manager_, response, false, L"http://#DOMAINNAME#/status/404", L"", &status, {}, &curl_code));
  EXPECT_EQ(404, status);
  EXPECT_EQ(0, curl_code);
  EXPECT_EQ(L"untouched", response);
  int errors = 0;
  for (const std::string& line : capture.Lines()) {
    if (line.find("[HttpRequestMethod] error status code 404") == 0)
      ++errors;
  }
  EXPECT_EQ(1, errors);

  std::vector<char> bytes = {'x'};
  EXPECT_FALSE(AUtil::Net::HttpRequestMethodWith(&manager_, L"http://#DOMAINNAME#/status/500", L"",
                                                 &status, {}, bytes, false));
  EXPECT_EQ(500, status);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(AutilNetTest, ByteRequestReplacesTheList) {
  std::vector<char> bytes = {'o', 'l', 'd'};
  int status = 0;
  ASSERT_TRUE(AUtil::Net::HttpRequestMethodWith(&manager_, L"http://#DOMAINNAME#/data/300", L"",
                                                &status, {}, bytes, false));
  EXPECT_EQ(200, status);
  ASSERT_EQ(300u, bytes.size());
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(static_cast<char>((i * 7) % 256), bytes[i]) << i;
}

TEST_F(AutilNetTest, DownloadCreatesTheFolderAndReportsFailures) {
  const std::string target = dir_.File("a/b/c.bin");
  EXPECT_TRUE(
      AUtil::Net::DownloadFileWith(&manager_, L"http://#DOMAINNAME#/data/5000", Wide(target), -1));
  EXPECT_EQ(testing::Md5OfPattern(5000), testing::Md5OfFile(target));

  testing::LogCapture capture;
  EXPECT_FALSE(AUtil::Net::DownloadFileWith(&manager_, L"http://#DOMAINNAME#/status/404",
                                            Wide(dir_.File("missing.bin")), 5));
  EXPECT_FALSE(FileExists(dir_.File("missing.bin")));
  EXPECT_FALSE(AUtil::Net::DownloadFileWith(nullptr, L"http://h/x", Wide(target), -1));
  bool status_line = false;
  bool manager_line = false;
  for (const std::string& line : capture.Lines()) {
    status_line |= line.find("[DownloadFile] error status code") == 0;
    manager_line |= line.find("[DownloadFile] error http_manager,url:http://h/x") == 0;
  }
  EXPECT_TRUE(status_line);
  EXPECT_TRUE(manager_line);
}

// Used to go wrong: URLs carrying tokens and signatures were logged whole by
// HttpManager::Open and by the error lines of these calls.
TEST_F(AutilNetTest, NoSecretReachesAnyLogLine) {
  testing::LogCapture capture;
  const std::wstring query =
      L"?token=SECRETTOKEN&sign=SECRETSIGN&uid=SECRETUID&password=SECRETPASS&code=600000";
  std::wstring response;
  int status = 0;
  EXPECT_FALSE(AUtil::Net::HttpRequestMethodWith(
      &manager_, response, true, L"http://#DOMAINNAME#/status/403" + query, L"x=1", &status,
      {{"Authorization", "Bearer SECRETHEADER"}}, nullptr));
  std::vector<char> bytes;
  EXPECT_FALSE(AUtil::Net::HttpRequestMethodWith(
      &manager_, L"http://#DOMAINNAME#/status/401" + query, L"", &status, {}, bytes, false));
  EXPECT_FALSE(AUtil::Net::DownloadFileWith(&manager_, L"http://#DOMAINNAME#/nolength/10" + query,
                                            Wide(dir_.File("x.bin")), -1));
  EXPECT_FALSE(AUtil::Net::DownloadFileWith(nullptr, L"http://#DOMAINNAME#/x" + query,
                                            Wide(dir_.File("y.bin")), -1));
  EXPECT_FALSE(AUtil::Net::HttpRequestMethodWith(&manager_, response, false,
                                                 L"http://user:SECRETUSERPASS@127.0.0.1:1/" + query,
                                                 L"", &status, {}, nullptr));

  const std::vector<std::string> lines = capture.Lines();
  int redacted = 0;
  for (const std::string& line : lines) {
    EXPECT_EQ(std::string::npos, line.find("SECRET")) << line;
    if (line.find("token=***") != std::string::npos)
      ++redacted;
  }
  EXPECT_GE(redacted, 5);  // Open lines and error lines were written.
}

TEST(GetJsonStringTest, OnlyStringMembers) {
  Json::Value object(Json::objectValue);
  object["name"] = "平安";
  object["number"] = 5;
  object["none"] = Json::Value();
  std::string out = "unchanged";
  EXPECT_TRUE(miscutil::GetJsonString(object, "name", &out));
  EXPECT_EQ("平安", out);
  out = "unchanged";
  for (const char* name : {"number", "none", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(miscutil::GetJsonString(object, name, &out));
    EXPECT_EQ("unchanged", out);
  }
  EXPECT_FALSE(miscutil::GetJsonString(Json::Value(3), "name", &out));
}

}  // namespace
}  // namespace qnet::http

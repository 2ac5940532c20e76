// A scan of every log line the client writes while it probes, signs,
// encrypts, fails and sees its token expire: no secret may appear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/response_frame.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

namespace {

using wapi_test::Peers;

// Failure lines used to log bodies, replies, tokens and DES texts.
TEST(LogScanTest, NoSecretReachesTheLog) {
  ASSERT_TRUE(Peers().sim->ok());
  wapi_test::ResetPeers();
  wapi_test::AppLoopsEnv loops;
  DataWapi* wapi = DataWapi::GetInstance();
  const std::string token = "tok-SCAN-7f3a9c";
  const std::string password = "pw-SCAN-2b81";
  std::vector<std::string> secrets = {Peers().secrets.sign_key, Peers().secrets.des_key,
                                      Peers().secrets.client_type, token, password};
  qnet::http::testing::LogCapture capture;
  SignedInUser::GetInstance()->SetCentralToken(sysapi::Utf8ToWide(token));

  EXPECT_TRUE(wapi->TestDomainName());
  const std::string cipher = wapi->DesEncryptWithBuiltinKey(password);
  ASSERT_FALSE(cipher.empty());
  secrets.push_back(cipher);
  HttpRequestInfo auth;
  std::wstring qr_url;
  ASSERT_TRUE(wapi->MakeAuthTokenRequest("", &auth, &qr_url));
  const std::string auth_body = sysapi::WideToUtf8(auth.body);
  secrets.push_back(auth_body.substr(auth_body.find("&sign=") + 6));

  // Failures of every kind, each with the token and the cipher text in the
  // URL, the headers and the body.
  const char* kFixtures[] = {"http500", "html_200",  "status_int_1_wrong_types",
                             "reset",   "truncated", "token_expired"};
  for (const char* fixture : kFixtures) {
    ASSERT_TRUE(
        Peers().sim->Route("/IDR_URL_STOCK_RADAR", std::string("ResponseFrame/") + fixture));
    HttpRequestInfo request = wapi->NewRequest(
        L"IDR_URL_STOCK_RADAR", nullptr, true,
        sysapi::Utf8ToWide("{\"token\":\"" + token + "\",\"pwd\":\"" + cipher + "\"}\n"));
    request.url += sysapi::Utf8ToWide("&token=" + token + "&pwd=" + cipher);
    wapi->RunJsonTask<data_wapi::ops::GetStockRadar>(
        request, [](const data_wapi::JsonValue& root, data_wapi_signal::GetStockRadarRsp*) {
          return root["data"][0]["name"].GetString() != nullptr;
        });
  }
  HttpRequestInfo exchange;
  ASSERT_TRUE(wapi->MakeTokenExchangeRequest(token, "", &exchange));
  loops.RunPending();

  const std::vector<std::string> lines = capture.Lines();
  EXPECT_GT(lines.size(), 10u);
  for (const std::string& line : lines) {
    for (const std::string& secret : secrets) {
      EXPECT_EQ(std::string::npos, line.find(secret)) << "secret in: " << line;
    }
  }
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

}  // namespace

// Request signing and the DES of login secrets: signatures against Python's
// hashlib, the cipher against the openssl command line with the legacy
// provider, the signed builders' requests against the strict web-API server,
// and the behaviour without the installation's settings.
#include "app/webapi/request_signing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/response_frame.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/base64.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

namespace {

using qnet::http::testing::ReadFile;
using qnet::http::testing::RunCommand;
using qnet::http::testing::TempDir;
using qnet::http::testing::WriteFile;
using wapi_test::Peers;

// Gives two upper-case digits for each byte, high half first: 0xDF is 13 and 15 and becomes "DF".
// The loop variable is unsigned because a plain char may be negative above 0x7F and would then
// index before the table.
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Python's MD5 of the bytes of |text|, upper case.
std::string PythonMd5Upper(const TempDir& dir, const std::string& text) {
  // The text goes through a file, not the command line, so its '&' and its GBK bytes never meet
  // the shell.
  const std::string in = dir.File("md5.in");
  const std::string out = dir.File("md5.out");
  WriteFile(in, text);
  // The script writes no newline, so the output is just the 32 digits. A failed run gives an empty
  // text, which the caller's length check stops on.
  if (!RunCommand("python3 -c 'import hashlib,sys; sys.stdout.write(hashlib.md5(open(sys.argv[1],"
                  "\"rb\").read()).hexdigest().upper())' " +
                  in + " > " + out))
    return "";
  return ReadFile(out);
}

// The request form of the openssl command line's DES-ECB of |plain|.
std::string OpensslDes(const TempDir& dir, const std::string& plain, const std::string& key) {
  const std::string in = dir.File("des.in");
  const std::string out = dir.File("des.out");
  WriteFile(in, plain);
  // "-K" takes the raw key in hex, so no password derivation takes part. OpenSSL 3 keeps single
  // DES in the legacy provider, and naming one provider stops the default one from loading by
  // itself, hence both. The failure text is not empty because DesEncryptText reports its own
  // failures as "", and two failures would then compare equal.
  if (!RunCommand("openssl enc -des-ecb -nosalt -K " + Hex(key) +
                  " -provider legacy -provider default -in " + in + " -out " + out))
    return "<openssl failed>";
  const std::string cipher = ReadFile(out);
  std::string text;
  miscutil::Base64Encode(cipher.data(), cipher.size(), &text);
  // In a form body '+' reads as a space and '=' parts a name from its value, so the Base64 marks
  // are exchanged for others. One '=' of padding thus shows as a final '_'.
  for (char& c : text) {
    if (c == '+')
      c = '.';
    else if (c == '=')
      c = '_';
    else if (c == '/')
      c = ',';
  }
  return text;
}

TEST(RequestSigningTest, SignatureOfTheGivenSets) {
  TempDir dir;
  const std::string key = "k3yTEXT0123";
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string query;
  };
  // The pairs are given out of order where order matters; the wanted query has them by the bytes
  // of their names, joined with '&', and the values unescaped, the GBK ones included.
  const Case kCases[] = {
      {"one pair", {{"os", "3"}}, "os=3"},
      {"empty", {}, ""},
      {"byte order",
       {{"width", "50"},
        {"os", "3"},
        {"timestamp", "1720000000000"},
        {"loginVersion", "5"},
        {"loginSource", "3"},
        {"loginFunction", "0"},
        {"deviceId", "A1B2C3D4E5F6"},
        {"authToken", "tok"}},
       "authToken=tok&deviceId=A1B2C3D4E5F6&loginFunction=0&loginSource=3&loginVersion=5&os=3&"
       "timestamp=1720000000000&width=50"},
      {"account before captcha",
       {{"captchaVerifyParam", "c"}, {"accountName", "a"}},
       "accountName=a&captchaVerifyParam=c"},
      {"GBK value", {{"name", "\xC6\xBD\xB0\xB2"}}, "name=\xC6\xBD\xB0\xB2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    data_wapi::SignParamMap params;
    for (const auto& [name, value] : c.pairs)
      data_wapi::AddSignParam(&params, name, value);
    std::wstring sign;
    std::wstring query;
    data_wapi::SignQuery(params, key, &sign, &query);
    EXPECT_EQ(c.query, sysapi::WideToGbk(query));
    // The hashed text is the query with the key added last: the first case hashes
    // "os=3&key=k3yTEXT0123". The empty set still hashes "&key=k3yTEXT0123", with its leading '&'.
    const std::string expected = PythonMd5Upper(dir, c.query + "&key=" + key);
    ASSERT_EQ(32u, expected.size());
    EXPECT_EQ(expected, sysapi::WideToGbk(sign));
    EXPECT_EQ(std::wstring::npos, sign.find_first_not_of(L"0123456789ABCDEF"));
  }
}

TEST(RequestSigningTest, DesMatchesTheOpensslLegacyCipher) {
  ASSERT_TRUE(data_wapi::DesAvailable());
  TempDir dir;
  // Eight raw bytes, several above 0x7F, so a sign or text conversion of the key would show.
  // DesEncryptText takes the key in Base64, openssl in hex.
  const std::string key = "\x13\x57\x9B\xDF\x02\x46\x8A\xCE";
  std::string key64;
  miscutil::Base64Encode(key.data(), key.size(), &key64);
  // The lengths lie around the 8-byte block. Padding adds 1 to 8 bytes, so the empty text still
  // gives one block, 7 bytes fill one, and 8 bytes need a second.
  const std::string kPlains[] = {"",
                                 "a",
                                 "1234567",
                                 "12345678",
                                 "123456789",
                                 "\xC3\xDC\xC2\xEB",  // 密码 in GBK
                                 std::string(100, 'x'),
                                 "13800138000"};
  for (const std::string& plain : kPlains) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(OpensslDes(dir, plain, key), data_wapi::DesEncryptText(plain, key64));
  }
}

TEST(RequestSigningTest, CipherTextLengths) {
  std::string key64;
  miscutil::Base64Encode("12345678", 8, &key64);
  std::string cipher;
  ASSERT_TRUE(data_wapi::DesEcbEncrypt("12345678", "12345678", &cipher));
  EXPECT_EQ(16u, cipher.size());  // A whole block of padding.
  // 16 cipher bytes make six Base64 groups of up to three bytes, which is 24 characters.
  EXPECT_EQ(24u, data_wapi::DesEncryptText("12345678", key64).size());
  // Seven bytes and one of padding are a single block; its 8 bytes make three groups, 12
  // characters, the last group one byte short and so ending in the replaced '='.
  const std::string seven = data_wapi::DesEncryptText("1234567", key64);
  ASSERT_EQ(12u, seven.size());
  EXPECT_EQ('_', seven.back());
  // 5000 bytes pad to 5008 and give 6680 characters. The set leaves out '+', '/' and '=' and also
  // line breaks, so a Base64 writer that wraps long lines would fail here.
  EXPECT_EQ(
      std::string::npos,
      data_wapi::DesEncryptText(std::string(5000, 'p'), key64)
          .find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._,"));
  // A fixed 4096-byte buffer used to overrun on long texts.
  ASSERT_TRUE(data_wapi::DesEcbEncrypt(std::string(8191, 'p'), "12345678", &cipher));
  // 8191 bytes take one byte of padding and end exactly on a block, 1024 blocks in all.
  EXPECT_EQ(8192u, cipher.size());
  // A key that cannot be used gives an empty text. No real cipher text is empty, since even an
  // empty plain text yields a block, so callers can tell the two apart.
  EXPECT_EQ("", data_wapi::DesEncryptText("x", "not base64!"));
  EXPECT_EQ("", data_wapi::DesEncryptText("x", "MTIz"));  // 3 bytes.
}

class SignedRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
  }
  // Runs even after a fatal failure in SetUp or in the test, so a mode or route set by a test is
  // not left to the next one.
  void TearDown() override { wapi_test::ResetPeers(); }

  // Sends |request| as a POST through the response frame; the flag.
  int Send(const HttpRequestInfo& request) {
    // The token check is off and the reader below is null, so the flag rests on the exchange and
    // the reply's status, not on any payload.
    const data_wapi::FrameSpec spec{"DataWapi::DoTest", data_wapi::HttpMethod::kPost,
                                    data_wapi::FrameVariant::kInteger, false};
    data_wapi::CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
    return data_wapi::RunResponseFrame(&http, spec, request, nullptr).flag;
  }
  std::string LastStrict(const std::string& path) {
    // The verdict the server logged for the latest request on the path. With no request it is "",
    // which differs from "ok", and the early return keeps the size minus one from wrapping round.
    const Json::Value log = Peers().sim->Log(path);
    return log.empty() ? "" : log[log.size() - 1]["strict"].asString();
  }
};

TEST_F(SignedRequestTest, TheStrictServerAcceptsTheSignedRequests) {
  DataWapi* wapi = DataWapi::GetInstance();
  ASSERT_TRUE(Peers().sim->Mode("strict"));
  for (const char* path : {"/IDR_URL_GET_AUTH_TOKEN", "/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"})
    ASSERT_TRUE(Peers().sim->Route(path, "TestDomainName/ok"));

  HttpRequestInfo request;
  std::wstring qr_url;
  ASSERT_TRUE(wapi->MakeAuthTokenRequest("1720000000000", &request, &qr_url));
  EXPECT_EQ(1, Send(request));
  EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_AUTH_TOKEN"));
  EXPECT_NE(std::wstring::npos, qr_url.find(L"IDR_URL_GET_XCX_QRCODE"));

  ASSERT_TRUE(wapi->MakeTokenExchangeRequest("auth-token-1", "1720000000001", &request));
  const std::string body = sysapi::WideToUtf8(request.body);
  // Four pairs are signed; only these three are sent, in this order.
  EXPECT_EQ(0u, body.find("authToken=auth-token-1&timestamp=1720000000001&sign="));
  EXPECT_EQ(std::string::npos, body.find("&c="));
  // The plain search is enough: "timestamp=" ends in "mp=" and does not match.
  EXPECT_EQ(std::string::npos, body.find("ts="));
  EXPECT_NE(std::wstring::npos,
            request.url.find(sysapi::Utf8ToWide(AUtil::Md5Hex("auth-token-1"))));
  EXPECT_EQ(1, Send(request));
  EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"));

  // A changed value no longer matches its signature.
  HttpRequestInfo tampered = request;
  // Only the first pair is exchanged. The rest, from "&timestamp=" on, keeps the signature made
  // for the old value.
  tampered.body = sysapi::Utf8ToWide("authToken=auth-token-2" +
                                     body.substr(std::string("authToken=auth-token-1").size()));
  EXPECT_EQ(0, Send(tampered));
  EXPECT_EQ("signature does not verify", LastStrict("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"));

  // The client information must verify and carry the signed-in user's token.
  HttpRequestInfo forged = request;
  // The body and its signature stay valid; only the time that accessVerify covers is altered, so
  // the logged reason must name the client information.
  forged.headers["accessTime"] = "1";
  EXPECT_EQ(0, Send(forged));
  EXPECT_EQ("accessVerify does not verify", LastStrict("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"));
  Json::Value order(Json::objectValue);
  // From here the server expects this token. The very request it accepted above now fails, because
  // its headers were filled before the user had the token; setting the token helps only a request
  // built afterwards, hence the second MakeTokenExchangeRequest.
  order["token"] = "tok-user";
  ASSERT_TRUE(Peers().sim->Control(order));
  EXPECT_EQ(0, Send(request));
  SignedInUser::GetInstance()->SetCentralToken(L"tok-user");
  ASSERT_TRUE(wapi->MakeTokenExchangeRequest("auth-token-1", "1720000000001", &request));
  EXPECT_EQ(1, Send(request));
}

TEST_F(SignedRequestTest, StrictModeChecksTheDesPlainTexts) {
  ASSERT_TRUE(Peers().sim->Mode("strict"));
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "TestDomainName/ok"));
  Json::Value order(Json::objectValue);
  // Tells the server which plain text the password field must decrypt to. Both ciphers below are
  // well formed and use the same key, so only the decrypted text can set them apart.
  order["plain"]["password"] = "pass-word-9";
  ASSERT_TRUE(Peers().sim->Control(order));
  DataWapi* wapi = DataWapi::GetInstance();
  for (const char* plain : {"pass-word-9", "other"}) {
    const std::string cipher = wapi->DesEncryptWithBuiltinKey(plain);
    ASSERT_FALSE(cipher.empty());
    HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_PWD_LOGIN", nullptr, false,
                                               sysapi::Utf8ToWide("password=" + cipher));
    // The flag is not looked at; the verdicts are read from the log, which holds both requests in
    // the order sent.
    Send(request);
  }
  const Json::Value log = Peers().sim->Log("/IDR_URL_PWD_LOGIN");
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("ok", log[0]["strict"].asString());
  EXPECT_EQ("password decrypts to another text", log[1]["strict"].asString());
}

TEST_F(SignedRequestTest, AnEmptyTimestampTakesTheLocalClock) {
  HttpRequestInfo request;
  std::wstring qr_url;
  ASSERT_TRUE(DataWapi::GetInstance()->MakeAuthTokenRequest("", &request, &qr_url));
  const std::string body = sysapi::WideToUtf8(request.body);
  const size_t at = body.find("timestamp=");
  ASSERT_NE(std::string::npos, at);
  // 10 is the length of "timestamp=". In "deviceId=A&timestamp=1720000000000&" the name is at 11
  // and the next '&' at 34, which leaves 13 characters.
  const std::string stamp = body.substr(at + 10, body.find('&', at) - at - 10);
  // Milliseconds since 1970 have 13 digits from 2001 until 2286; seconds would have 10.
  EXPECT_EQ(13u, stamp.size());
  EXPECT_EQ(std::string::npos, stamp.find_first_not_of("0123456789"));
  // The closing '&' makes the whole value match, not just its beginning.
  const std::string device = "deviceId=" + miscutil::system::GetNetWorkAddress() + "&";
  EXPECT_EQ(0u, body.find(device));
}

// The signing key and "ts" used to be built in; without the installation's
// values nothing may be sent, and the caller still hears of the failure.
// The DES key falls back to the shipped one; a malformed one encrypts
// nothing.
TEST_F(SignedRequestTest, WithoutTheSettingsNothingIsSent) {
  wapi_test::AppLoopsEnv loops;
  DataWapi* wapi = DataWapi::GetInstance();
  TempDir dir;
  // Nothing was written at this path, so the settings are loaded from a file that does not exist.
  wapi->LoadSettings(sysapi::Utf8ToWide(dir.File("config/wapi.ini")));
  EXPECT_EQ(wapi->DesEncrypt("secret", "Qm9xWv2LhZ4="), wapi->DesEncryptWithBuiltinKey("secret"));
  // Needed beside the comparison above, which two empty texts would also pass.
  EXPECT_FALSE(wapi->DesEncryptWithBuiltinKey("secret").empty());
  {
    TempDir bad;
    // The value is valid Base64 but holds five bytes, not the eight of a DES key. A key that is
    // present and malformed must not fall back to the shipped one.
    WriteFile(bad.File("wapi.ini"), "[wapi]\ndes_key=c2hvcnQ=\n");
    wapi->LoadSettings(sysapi::Utf8ToWide(bad.File("wapi.ini")));
    EXPECT_EQ("", wapi->DesEncryptWithBuiltinKey("secret"));
    // Back to the absent file, so that the calls below run without settings and not with those of
    // the malformed file.
    wapi->LoadSettings(sysapi::Utf8ToWide(dir.File("config/wapi.ini")));
  }
  // One receiver for both signals. Its vectors have no lock, and the wait below reads them on the
  // test's thread, so the slots must be called from the loop that RunUntil runs. As a has_slots it
  // disconnects itself when it goes out of scope.
  struct Got : public sigslot::has_slots<sigslot::multi_threaded_local> {
    void Auth(int flag, const data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp& rsp) {
      flags.push_back(flag);
      ids.push_back(rsp.request.requestId);
    }
    void Exchange(int flag, const data_wapi_signal::GetAuthTokenExchangeTokenRsp& rsp) {
      flags.push_back(flag);
      ids.push_back(rsp.request.requestId);
    }
    std::vector<int> flags;
    std::vector<int64_t> ids;
  } got;
  data_wapi_signal::GetLoginSignals().sigGetAuthTokenAndXcxQrcode.connect(&got, &Got::Auth);
  data_wapi_signal::GetLoginSignals().sigGetAuthTokenExchangeToken.connect(&got, &Got::Exchange);
  const int64_t first = wapi->GetAuthTokenAndXcxQrcode("");
  const int64_t second = wapi->GetAuthTokenExchangeToken("auth", "");
  ASSERT_TRUE(loops.RunUntil([&] { return got.flags.size() == 2; }));
  EXPECT_EQ((std::vector<int>{0, 0}), got.flags);
  std::sort(got.ids.begin(), got.ids.end());  // Two workers: either may end first.
  // Sorting the received ids is enough only because the ids rise from call to call, so first is
  // below second.
  EXPECT_EQ((std::vector<int64_t>{first, second}), got.ids);
  // Both callers got their failure, and the empty logs show that it arose before any exchange with
  // the server.
  EXPECT_TRUE(Peers().sim->Log("/IDR_URL_GET_AUTH_TOKEN").empty());
  EXPECT_TRUE(Peers().sim->Log("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN").empty());
}

}  // namespace

#include "app/webapi/tests/market_test_util.h"

#include <json/reader.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/store/cptdb_engine.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace market_test {

TokenWatch::TokenWatch() {
  data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(this, &TokenWatch::On);
}

TokenWatch::~TokenWatch() {
  data_wapi_signal::GetCommonSignals().sigTokenExpired.disconnect(this);
}

Json::Value Parse(const char* text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
  return value;
}

Json::Value List(std::initializer_list<Json::Value> items) {
  Json::Value list(Json::arrayValue);
  for (const Json::Value& i : items)
    list.append(i);
  return list;
}

void LoadSkinBundle(const std::wstring& domain) {
  std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream text;
  text << file.rdbuf();
  std::string xml = text.str();
  const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
  const size_t at = xml.find(head);
  ASSERT_NE(std::string::npos, at);
  const size_t from = at + head.size();
  xml.replace(from, xml.find('"', from) - from, sysapi::WideToUtf8(domain));
  const std::wstring wide = sysapi::Utf8ToWide(xml);
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->LoadLanguage(wide.c_str()));
}

void FillMarketStore() {
  std::ifstream file(wapi_test::FixturesDir() + "/market_codes.json");
  Json::Value codes;
  Json::CharReaderBuilder builder;
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(builder, file, &codes, &errors)) << errors;
  for (int market : {0, 1, 8}) {
    data_center::MarketCodesAnswer answer;
    answer.market = static_cast<int16_t>(market);
    answer.fullFlag = 1;
    for (const Json::Value& c : codes) {
      if (c["market"].asInt() != market)
        continue;
      data_center::KeySearchStockInfo info;
      info.code = c["code"].asString();
      info.name = sysapi::Utf8ToGbk(c["name"].asString());
      answer.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(answer.market, answer);
  }
}

void MarketTest::SetUp() {
  ASSERT_TRUE(wapi_test::Peers().sim->ok());
  wapi_test::ResetPeers();
  LoadSkinBundle(wapi_test::Peers().sim->Domain("https_a"));
  FillMarketStore();
}

void MarketTest::TearDown() {
  wapi_test::ResetPeers();
}

bool MarketTest::Route(const std::string& route, const Json::Value& answer) {
  if (!wapi_test::Peers().sim->Reset())
    return false;
  Json::Value order;
  order["route"] = route;
  order["inline"] = answer;
  return wapi_test::Peers().sim->Control(order);
}

std::string MarketTest::Gbk(const std::string& utf8) {
  return sysapi::Utf8ToGbk(utf8);
}

std::string Query(const Json::Value& log) {
  return log.isArray() && log.size() > 0 ? log[0]["query"].asString() : std::string();
}

std::string Body(const Json::Value& log) {
  return log.isArray() && log.size() > 0 ? log[0]["body"].asString() : std::string();
}

std::string Header(const Json::Value& log, const std::string& name) {
  if (!log.isArray() || log.size() == 0)
    return std::string();
  const Json::Value& headers = log[0]["headers"];
  for (const std::string& key : headers.getMemberNames()) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return headers[key].asString();
  }
  return std::string();
}

bool HasHeader(const Json::Value& log, const std::string& name) {
  if (!log.isArray() || log.size() == 0)
    return false;
  const Json::Value& headers = log[0]["headers"];
  for (const std::string& key : headers.getMemberNames()) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return true;
  }
  return false;
}

}  // namespace market_test

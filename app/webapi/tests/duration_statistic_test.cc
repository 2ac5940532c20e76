// The dwell-time reports against the local web-API server: the body the
// server receives (members in order, local times, "upTime" = "endTime", an
// integer "timeCost") and the replies: "OK" with the record id, another
// message, a text status, the token-expiry notice and an HTTP failure.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

using wapi_test::Peers;

constexpr char kPath[] = "/IDR_URL_BURIED_POINT_ADD_LOG";

// The has_slots base disconnects its slots when the object is destroyed. The signals live as long
// as the process, so without that a later report would call into the receiver of a finished test.
class StayReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The three vectors grow together, so the same index in each belongs to one reply.
  void On(int flag, const data_wapi_signal::DurationStatisticRsp& rsp) {
    flags.push_back(flag);
    ids.push_back(rsp.request.requestId);
    data.push_back(rsp.data);
  }
  void OnExpired() { ++expired; }
  std::vector<int> flags;
  std::vector<int64_t> ids;
  std::vector<std::string> data;
  int expired = 0;
};

// Expected times are formatted in the zone of the machine, as the report's are, so the test holds
// in any time zone.
std::string LocalText(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// The times lie 150 seconds apart, and timeCost has a fraction of .9 so that truncation (150000)
// can be told from rounding (150001). The module code is given in GBK, the encoding the caller's
// side uses.
data_wapi::DurationStatisticInfo Report() {
  data_wapi::DurationStatisticInfo info;
  info.startTime = 1700000000;
  info.endTime = 1700000150;
  info.timeCost = 150000.9;
  info.id = "stay-1001";
  info.moduleCode = sysapi::Utf8ToGbk("沪深");
  info.eventType = "hshq";
  info.eventId = "0A1B2C3D-0000-4000-8000-000000000001";
  info.eventCode = "stay";
  return info;
}

class DurationStatisticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    data_wapi_signal::GetCommonSignals().sigDurationStatistic.connect(&receiver_,
                                                                      &StayReceiver::On);
    data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(&receiver_,
                                                                 &StayReceiver::OnExpired);
    // DataWapi is one object for the whole process, so the state of the expiry notice is reset;
    // the expiry test then does not depend on what ran before it.
    DataWapi::GetInstance()->ResetTokenNoticeForTesting();
  }
  // Declared before receiver_, so it is destroyed after it: the receiver is disconnected while the
  // loops still exist.
  wapi_test::AppLoopsEnv loops_;
  StayReceiver receiver_;
};

TEST_F(DurationStatisticTest, TheServerReceivesTheEventInfoInOrder) {
  ASSERT_TRUE(Peers().sim->Route(kPath, "DurationStatistic/ok"));
  const int64_t id = DataWapi::GetInstance()->DurationStatistic(Report());
  // The call above returns the request's id, and the reply comes in while the loops run. The
  // ASSERT matters because the next line reads ids[0], which must exist.
  ASSERT_TRUE(loops_.RunUntil([&] { return !receiver_.flags.empty(); }));
  EXPECT_EQ(id, receiver_.ids[0]);

  const Json::Value log = Peers().sim->Log(kPath);
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("POST", log[0]["method"].asString());
  const std::string body = log[0]["body"].asString();
  // What was built is what arrived (GBK on our side, UTF-8 on the wire).
  EXPECT_EQ(sysapi::GbkToUtf8(DataWapi::BuildDurationStatisticBody(Report())), body);
  Json::Value root;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::unique_ptr<Json::CharReader> parse(reader.newCharReader());
  ASSERT_TRUE(parse->parse(body.data(), body.data() + body.size(), &root, &errors)) << errors;
  // The top-level members in their order (Json::Value sorts its members:
  // the order is read from the text).
  size_t at = 0;
  // The quotes are part of the search text, so "id" is not found inside "userId" or "android_id".
  // The search starts at the beginning each time and takes the first occurrence.
  for (const char* key : {"centralToken", "userId", "id", "deviceId", "oid", "android_id", "idfa",
                          "eventExtra", "errorExtra", "stockList", "userExtra", "deviceInfo",
                          "networkInfo", "appInfo", "eventInfo"}) {
    SCOPED_TRACE(key);
    const size_t next = body.find(std::string("\"") + key + "\":");
    // A missing key must stop here: npos is the largest size_t and would pass the order check
    // below.
    ASSERT_NE(std::string::npos, next);
    EXPECT_LE(at, next);
    at = next;
  }
  EXPECT_EQ("stay-1001", root["id"].asString());
  EXPECT_TRUE(root["userId"].isIntegral());
  EXPECT_EQ("vska_pc", root["appInfo"]["productType"].asString());
  EXPECT_TRUE(root["appInfo"]["checkCode"].isIntegral());
  const Json::Value& event = root["eventInfo"];
  EXPECT_EQ("沪深", event["moduleCode"].asString());
  EXPECT_EQ("stay", event["eventCode"].asString());
  EXPECT_EQ("hshq", event["eventType"].asString());
  EXPECT_EQ(LocalText(1700000000), event["startTime"].asString());
  EXPECT_EQ(LocalText(1700000150), event["endTime"].asString());
  EXPECT_EQ(event["endTime"].asString(), event["upTime"].asString());
  // The type is checked before the value, because asInt64 would also accept a real number and cut
  // it, hiding a timeCost sent as 150000.9.
  ASSERT_TRUE(event["timeCost"].isIntegral());
  EXPECT_EQ(150000, event["timeCost"].asInt64());
  // The closing brace right after the digits shows that timeCost is the last member of its object
  // and is written without a decimal point.
  EXPECT_NE(std::string::npos, body.find("\"timeCost\":150000}"));
  // Compact: no line breaks, no space after a separator.
  EXPECT_EQ(std::string::npos, body.find('\n'));
  EXPECT_EQ(std::string::npos, body.find("\": "));
  EXPECT_EQ(std::string::npos, body.find(", \""));
}

TEST_F(DurationStatisticTest, OnlyStatusOneSucceedsAndOnlyOkCarriesTheRecordId) {
  struct Case {
    const char* fixture;
    int flag;
    const char* data;
  };
  // The flag follows the status and the data follows the message. Status 1 with another message is
  // therefore still a success, but with an empty record id.
  const Case kCases[] = {
      {"ok", 1, "stay-1001"},
      {"ok_lower", 1, ""},       // Status 1, but "message" is not "OK".
      {"status_text_1", 0, ""},  // The integer status variant: "1" is no status 1.
      {"http500", 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixture);
    // The wait below ends as soon as flags is not empty. A flag left from the pass before would
    // end it at once, and index 0 would be the old reply.
    receiver_.flags.clear();
    receiver_.data.clear();
    ASSERT_TRUE(Peers().sim->Route(kPath, std::string("DurationStatistic/") + c.fixture));
    DataWapi::GetInstance()->DurationStatistic(Report());
    ASSERT_TRUE(loops_.RunUntil([&] { return !receiver_.flags.empty(); }));
    EXPECT_EQ(c.flag, receiver_.flags[0]);
    EXPECT_EQ(c.data, receiver_.data[0]);
  }
}

TEST_F(DurationStatisticTest, AnExpiredTokenGivesTheNoticeAndNoRecord) {
  ASSERT_TRUE(Peers().sim->Route(kPath, "DurationStatistic/token_expired"));
  DataWapi::GetInstance()->DurationStatistic(Report());
  ASSERT_TRUE(loops_.RunUntil([&] { return receiver_.expired == 1; }));
  // A record sent by mistake could still be queued when the notice arrives. Running what is
  // pending first gives it the chance to show up, so that the empty check means something.
  loops_.RunPending();
  EXPECT_TRUE(receiver_.flags.empty());
}

}  // namespace

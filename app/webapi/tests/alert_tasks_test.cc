// A stock's price alerts against the local web-API server's alert service
// (tools/wapi_sim/alerts.py): the read of the stored values, the replies
// that deliver nothing, and the save with its refusal and lost answer.
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"

namespace {

using wapi_test::Peers;

// Keeps what the two alert signals deliver. Each slot pushes the flag and the reply together, so
// back() of both vectors belongs to the same answer. The replies are stored as copies because the
// tests look at them after the slot has returned.
class Receiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnRead(int flag, const data_wapi_signal::SetMineMonitorWarningRsp& rsp) {
    read_flags.push_back(flag);
    reads.push_back(rsp);
  }
  void OnSave(int flag, const data_wapi_signal::UpdateMineMonitorWarningRsp& rsp) {
    save_flags.push_back(flag);
    saves.push_back(rsp);
  }
  std::vector<int> read_flags, save_flags;
  std::vector<data_wapi_signal::SetMineMonitorWarningRsp> reads;
  std::vector<data_wapi_signal::UpdateMineMonitorWarningRsp> saves;
};

class AlertTasksTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test waits on a server that did not
  // start. The peers are reset before the slots are connected.
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    auto& hub = data_wapi_signal::GetCommonSignals();
    hub.sigGetMineMonitorWarning.connect(&receiver_, &Receiver::OnRead);
    hub.sigUpdateMineMonitorWarning.connect(&receiver_, &Receiver::OnSave);
  }
  // The slots go first, so the cleanup below cannot add to the receiver. The alert service is then
  // reset: one test saves 12.5 and another expects nothing stored, so stored values must not
  // outlive a test.
  void TearDown() override {
    auto& hub = data_wapi_signal::GetCommonSignals();
    hub.sigGetMineMonitorWarning.disconnect(&receiver_);
    hub.sigUpdateMineMonitorWarning.disconnect(&receiver_);
    Json::Value reset;
    reset["alerts"]["reset"] = true;
    Peers().sim->Control(reset);
    wapi_test::ResetPeers();
  }
  // Queues one scripted reply per coming alert request, used in the order given. Once they are
  // used up the service answers normally again, which the fourth read of the refusal test relies
  // on.
  static void Script(std::vector<Json::Value> orders) {
    Json::Value c;
    for (const Json::Value& o : orders)
      c["alerts"]["script"].append(o);
    ASSERT_TRUE(Peers().sim->Control(c));
  }
  // Reads the alerts of 600000; true when an answer arrived.
  bool Read() {
    DataWapi* wapi = DataWapi::GetInstance();
    const HttpRequestInfo r = wapi->MakeGetMineMonitorWarningRequest("600000");
    last_id_ = r.requestId;
    // The count is taken before the task is scheduled, so an answer to this request is what raises
    // it, not one left from an earlier call.
    const size_t want = receiver_.reads.size() + 1;
    wapi->Schedule([wapi, r] { wapi->DoGetMineMonitorWarning(r); });
    // Some replies deliver nothing, so the wait is limited. An expected false costs the full 1.5
    // seconds.
    return loops_.RunUntil([&] { return receiver_.reads.size() >= want; },
                           std::chrono::milliseconds(1500));
  }
  // Unlike Read, a save must signal for every outcome, refused and lost ones included, so a
  // timeout here is itself a test failure.
  void Save(const DataWapi::AlertThresholds& values) {
    DataWapi* wapi = DataWapi::GetInstance();
    const HttpRequestInfo r =
        wapi->MakeUpdateMineMonitorWarningRequest(1, "600000", "PFYH", values);
    const size_t want = receiver_.saves.size() + 1;
    wapi->Schedule([wapi, r] { wapi->DoUpdateMineMonitorWarning(r); });
    EXPECT_TRUE(loops_.RunUntil([&] { return receiver_.saves.size() >= want; }));
  }
  wapi_test::AppLoopsEnv loops_;
  Receiver receiver_;
  int64_t last_id_ = 0;
};

TEST_F(AlertTasksTest, ASavedValueIsReadBackAloneWithFlagZero) {
  Save({L"12.5", L"", L"", L""});
  // The save's flag 1 is required first, because a failed save would make the read below
  // meaningless.
  ASSERT_EQ(receiver_.save_flags.back(), 1);
  ASSERT_TRUE(Read());
  const auto& rsp = receiver_.reads.back();
  EXPECT_EQ(receiver_.read_flags.back(), 0) << "the read's signal always carries 0";
  EXPECT_EQ(rsp.request.requestId, last_id_);
  EXPECT_TRUE(rsp.alertPriceHigh.present);
  EXPECT_DOUBLE_EQ(rsp.alertPriceHigh.value, 12.5);
  EXPECT_FALSE(rsp.alertPriceLow.present);
  EXPECT_FALSE(rsp.alertPriceChgUp.present);
  EXPECT_FALSE(rsp.alertPriceChgDown.present);
  const auto log = Peers().sim->Log("/IDR_URL_UPDATE_MINE_MONITOR_WARNING");
  ASSERT_EQ(log.size(), 1u);
  // An unset threshold is sent as a key with an empty value instead of being left out. Here the
  // high price is 12.5 and the low price is "&alertPriceLow=&".
  EXPECT_NE(log[0]["body"].asString().find("&alertPriceHigh=12.5&alertPriceLow=&"),
            std::string::npos);
}

TEST_F(AlertTasksTest, RefusalsAndExpiryDeliverNoReadButALostAnswerDoes) {
  Json::Value refused, expired, drop;
  refused["status"] = 0;
  expired["status"] = 200001;
  drop["drop"] = true;
  // The three orders answer the first three reads in turn. The fourth read finds the script empty
  // and gets the service's own reply.
  Script({refused, expired, drop});
  EXPECT_FALSE(Read()) << "status 0: nothing";
  EXPECT_FALSE(Read()) << "200001: nothing";
  ASSERT_TRUE(Read()) << "a lost answer: the fields empty";
  EXPECT_FALSE(receiver_.reads.back().alertPriceHigh.present);
  // Nothing stored: an empty "data" object, delivered with nothing present.
  ASSERT_TRUE(Read());
  EXPECT_FALSE(receiver_.reads.back().alertPriceLow.present);
}

// Both outcomes must reach the caller with flag 0. This differs from the read, where a refusal is
// silent and a lost answer arrives with empty fields.
TEST_F(AlertTasksTest, SaveRefusedOrLostFails) {
  Json::Value refused, drop;
  refused["status"] = 0;
  drop["drop"] = true;
  Script({refused, drop});
  Save({L"1", L"", L"", L""});
  EXPECT_EQ(receiver_.save_flags.back(), 0);
  Save({L"1", L"", L"", L""});
  EXPECT_EQ(receiver_.save_flags.back(), 0);
}

}  // namespace

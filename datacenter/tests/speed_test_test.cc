// The server speed test against two simulator instances over the real
// network runtime: one answers the "serverInfo" call, the other refuses;
// both are reported on the "serverInfo" callback and every test connection
// is closed afterwards. The clock is injected.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/speed_test.h"
#include "datacenter/tests/request_test_util.h"
#include "qnet/frame.h"

namespace data_center::test {
namespace {

using qnet::test::QuoteSim;
using qnet::test::SimEvent;

// What the "serverInfo" callback received.
struct Reports {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<structs::GetTestNetRes_ans> list;

  static Reports& Get() {
    static Reports* r = new Reports();
    return *r;
  }
  static void OnServerInfo(const structs::GetTestNetRes_ans* ans) {
    Reports& r = Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.list.push_back(*ans);
    r.changed.notify_all();
  }
  std::vector<structs::GetTestNetRes_ans> Wait(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, qnet::test::kEventTimeout, [&] { return list.size() >= n; });
    return list;
  }
};

// Advances by 10 ms on every reading.
std::atomic<int64_t> g_ticks{100000};
int64_t TestTicks() {
  return g_ticks.fetch_add(10);
}

class SpeedTestTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    DataCenterManager::GetInstance()->AddTypedCallback("serverInfo", &Reports::OnServerInfo);
    {
      std::lock_guard<std::mutex> lock(reports_.mutex);
      reports_.list.clear();
    }
    speed_->SetTickFunctionForTesting(&TestTicks);
  }
  void TearDown() override {
    speed_->StopAll();
    speed_->SetTickFunctionForTesting(nullptr);
    RuntimeFixture::TearDown();
  }

  static net::HqServerAddr Server(uint16_t port, const char* name) {
    return {"127.0.0.1", port, name, 1};
  }
  static std::string Answering(int return_code) {
    return Script(R"([{"recv": "none", "steps": [{"op": "serve_speed_test", "return_code": )" +
                  std::to_string(return_code) + R"(, "value0": 1500, "value1": -3}]}])");
  }
  // Waits until the last report closed everything (Start's own reset is
  // the first StopAll).
  bool WaitClosedAll() { return log_.WaitFor("TestSpeedConnection::StopAll|end", 2); }

  Reports& reports_ = Reports::Get();
  TestSpeedConnection* speed_ = TestSpeedConnection::GetInstance();
};

TEST_F(SpeedTestTest, ReportsAnAnsweringAndARefusingServerThenClosesAll) {
  QuoteSim good, refusing;
  ASSERT_TRUE(good.Start(Answering(0), kMask));
  ASSERT_TRUE(refusing.Start(Script(R"([{"refuse": true}])"), kMask));
  TestSpeedParam param;
  param.servers = {Server(good.port(), "HQSys.Speed.One"),
                   Server(refusing.port(), "HQSys.Speed.Two")};
  ASSERT_TRUE(speed_->Start(param));

  std::vector<structs::GetTestNetRes_ans> got = reports_.Wait(2);
  ASSERT_EQ(2u, got.size());
  const structs::GetTestNetRes_ans* answered = nullptr;
  const structs::GetTestNetRes_ans* failed = nullptr;
  for (const auto& r : got)
    (r.port == good.port() ? answered : failed) = &r;
  ASSERT_NE(nullptr, answered);
  ASSERT_NE(nullptr, failed);
  EXPECT_EQ(0, answered->state);
  EXPECT_EQ("127.0.0.1", answered->ip);
  EXPECT_EQ(1500, answered->rspValue0);
  EXPECT_EQ(-3, answered->rspValue1);
  EXPECT_GT(answered->tickTime, 0);
  EXPECT_EQ(0, answered->tickTime % 10);
  EXPECT_EQ(1, failed->state);
  EXPECT_EQ(refusing.port(), failed->port);
  EXPECT_EQ(0, failed->tickTime);

  // The call the server received: the envelope on the runtime's Send path.
  SimEvent call;
  ASSERT_TRUE(good.WaitFor("SPEEDTEST", &call));
  EXPECT_EQ((std::vector<std::string>{"SPEEDTEST", "0", "HQSys.Speed.One", "serverInfo", "0",
                                      "600000", "1a0a1a0b2c0b0b"}),
            call.fields);

  // Every test connection is closed once both have results.
  ASSERT_TRUE(WaitClosedAll());
  EXPECT_EQ(0u, speed_->size());
  EXPECT_TRUE(good.WaitFor("CLOSED"));
  EXPECT_TRUE(refusing.WaitFor("CLOSED"));
  // A late disconnect report changes nothing.
  TestSpeedConnection::ConnStatusChangedCallback(12345, qnet::CONN_STATUS_DISCONNECTED);
  EXPECT_EQ(2u, reports_.Wait(2).size());
  EXPECT_TRUE(
      log_.Contains("TestSpeedConnection::ConnStatusChangedCallback| invalid conn_id=12345"));
}

TEST_F(SpeedTestTest, AFailedAnswerIsReportedWithoutTime) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(Answering(1), kMask));
  TestSpeedParam param;
  param.servers = {Server(sim.port(), "S")};
  ASSERT_TRUE(speed_->Start(param));
  std::vector<structs::GetTestNetRes_ans> got = reports_.Wait(1);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1, got[0].state);
  EXPECT_EQ(0, got[0].tickTime);
  EXPECT_TRUE(log_.Contains("tbc read failed!"));
  ASSERT_TRUE(WaitClosedAll());
  EXPECT_EQ(0u, speed_->size());
}

TEST_F(SpeedTestTest, AnEmptyListReportsNothing) {
  EXPECT_TRUE(speed_->Start({}));
  EXPECT_TRUE(log_.Contains("TestSpeedConnection::Start end"));
  EXPECT_EQ(0u, speed_->size());
  std::lock_guard<std::mutex> lock(reports_.mutex);
  EXPECT_TRUE(reports_.list.empty());
}

// The reply used to be decoded from the first byte of the delivered frame,
// which is the frame header, so every answer failed: the envelope lies
// between the 12-byte header and the check word.
TEST_F(SpeedTestTest, TheReplyIsReadBetweenHeaderAndCheckWord) {
  // An envelope whose body is the reply {0, {7, 8}}, in a frame.
  const std::string envelope = std::string("\x8d\x00\x00\x07\x0c\x2a\x00\x07\x10\x08\x0b", 11);
  const std::string frame = qnet::frame::EncodeFrame(0, envelope, kMask);
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(
      Script(R"([{"recv": "none", "steps": [{"op": "serve_speed_test", "reply": false}]}])"),
      kMask));
  TestSpeedParam param;
  param.servers = {Server(sim.port(), "S")};
  ASSERT_TRUE(speed_->Start(param));
  ASSERT_TRUE(sim.WaitFor("SPEEDTEST"));
  ASSERT_EQ(1u, speed_->size());
  const long id = [&] {
    for (long candidate = 0; candidate < 100000; ++candidate) {
      // The only entry's id is reported in the log line of its connect.
      if (log_.Contains("TestSpeedConnection::ConnStatusChangedCallback|conn_id=" +
                        std::to_string(candidate) + ", succ=0"))
        return candidate;
    }
    return -1L;
  }();
  ASSERT_NE(-1, id);
  TestSpeedConnection::RecvDataCallback(id, frame.data(), static_cast<uint32_t>(frame.size()));
  std::vector<structs::GetTestNetRes_ans> got = reports_.Wait(1);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(0, got[0].state);
  EXPECT_EQ(7, got[0].rspValue0);
  EXPECT_EQ(8, got[0].rspValue1);
  EXPECT_GT(got[0].tickTime, 0);
}

}  // namespace
}  // namespace data_center::test

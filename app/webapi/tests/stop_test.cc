// DataWapi::Stop at shutdown, in a test program of its own: the stop is for
// good, and the other tests need a running client.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "qnet/tests/http_test_util.h"

namespace {

using wapi_test::Peers;

class Results : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int, const data_wapi_signal::GetLeadingBlockRsp&) { ++count; }
  int count = 0;
};

// Only static destruction used to end the client, and it waited for hung
// downloads.
TEST(DataWapiStopTest, StopAbortsAHungTransferAndJoinsWithinTheLimit) {
  ASSERT_TRUE(Peers().sim->ok());
  wapi_test::AppLoopsEnv loops;
  Results results;
  data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.connect(&results, &Results::On);
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LEADING_STOCK", "ResponseFrame/hang"));
  DataWapi* wapi = DataWapi::GetInstance();
  for (int i = 0; i < 5; ++i) {
    HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_LEADING_STOCK", nullptr, false);
    ASSERT_TRUE(wapi->Schedule([wapi, request] {
      wapi->RunJsonTask<data_wapi::ops::GetLeadingBlock>(
          request,
          [](const data_wapi::JsonValue&, data_wapi_signal::GetLeadingBlockRsp*) { return true; });
    }));
  }
  // Both workers hang in their transfers; three requests wait.
  ASSERT_TRUE(
      loops.RunUntil([&] { return Peers().sim->Log("/IDR_URL_GET_LEADING_STOCK").size() == 2; }));
  qnet::http::testing::LogCapture capture;
  // A task pausing between the tries of its exchange is woken by the stop.
  bool pause_ended_by_stop = false;
  std::thread pausing(
      [&] { pause_ended_by_stop = !wapi->WaitUnlessStopped(std::chrono::seconds(60)); });
  const auto begin = std::chrono::steady_clock::now();
  wapi->Stop();
  pausing.join();
  EXPECT_TRUE(pause_ended_by_stop);
  EXPECT_FALSE(wapi->WaitUnlessStopped(std::chrono::seconds(60)));
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_LE(took, DataWapi::kStopLimit)
      << "Stop took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
      << " ms";
  EXPECT_TRUE(wapi->stopped());
  bool joined = false;
  for (const std::string& line : capture.Lines()) {
    joined |=
        line.find("DataWapi::Stop | stopped, 3 queued request(s) dropped") != std::string::npos;
    EXPECT_EQ(std::string::npos, line.find("left to end alone"));
  }
  EXPECT_TRUE(joined);

  // Nothing of the aborted or dropped requests arrives, and nothing new is
  // sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  loops.RunPending();
  EXPECT_EQ(0, results.count);
  EXPECT_FALSE(wapi->Schedule([] {}));
  wapi->GetNowTimeFromServer();
  wapi->GetFile({{L"a.dat.gz", {L"a.dat.gz", L"00", L"http://127.0.0.1:1/a"}}});
  // A result a late poster still makes is dropped.
  std::thread late(
      [wapi] { wapi->GetLeadingBlockEmit(1, data_wapi_signal::GetLeadingBlockRsp()); });
  late.join();
  loops.RunPending();
  EXPECT_EQ(0, results.count);
  EXPECT_EQ(2u, Peers().sim->Log("/IDR_URL_GET_LEADING_STOCK").size());
  wapi->Stop();  // Idempotent.
}

}  // namespace

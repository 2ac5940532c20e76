// A fixture that runs the network runtime's factory with shortened periods
// and a test clock, and records what its plain callback functions receive.
#ifndef QNET_TESTS_NET_RUNTIME_FIXTURE_H_
#define QNET_TESTS_NET_RUNTIME_FIXTURE_H_

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qnet/frame_check.h"
#include "qnet/i_connection_manager.h"
#include "qnet/internal/connection_manager.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace qnet::test {

// What the callbacks of all connections received. The callbacks run on the
// worker thread; tests read under |mutex|.
struct Recorder {
  struct Conn {
    std::vector<int> statuses;
    std::vector<std::string> frames;
    std::vector<std::pair<long, bool>> sends;
    int heartbeats = 0;
    bool status_off_worker = false;  // A status call off the worker thread.
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::map<long, Conn> conns;
  // Heartbeat function action: a frame to DirectSend, when set.
  std::string heartbeat_frame;

  static Recorder& Get();
  void Reset();

  static void OnRecv(long id, const char* frame, uint32_t length);
  static void OnSend(long id, long send_id, bool ok);
  static void OnStatus(long id, enum_ConnStatus status);
  static void OnHeartbeat(long id);

  // Waits until connection |id| has reported |status| |n| times in all.
  bool WaitStatus(long id, int status, size_t n = 1);
  bool WaitFrames(long id, size_t n);
  bool WaitSends(long id, size_t n);
  bool WaitHeartbeats(long id, int n);
  std::vector<int> Statuses(long id);
  std::vector<std::string> Frames(long id);
};

class NetRuntimeTest : public ::testing::Test {
 public:
  // The check mask both sides use in these tests (not the default, so a
  // side that ignores the setting shows).
  static constexpr uint32_t kMask = 0x13572468u;

 protected:
  void SetUp() override;
  void TearDown() override;

  // The options the runtime gets; tests may change them before StartRuntime.
  NetOptions options_;
  void StartRuntime();

  // Opens a connection with all callbacks installed.
  long OpenConnection();
  // Opens and connects to |sim|, waiting for status 0.
  long ConnectTo(const QuoteSim& sim);
  // Turns the periodic check's reconnecting off for |id| (a retry count
  // past the last retry). For tests that end a connection on purpose: the
  // 25 ms check would otherwise open a new session before the test has read
  // what it checks or closed the connection, and that session would take
  // the peer's next script.
  void NoReconnect(long id);

  // The test clock, in seconds.
  void AdvanceClock(int64_t seconds) { now_s_ += seconds; }
  // Waits until the periodic check has run |n| more times.
  bool WaitChecks(size_t n);

  WindowsQnetFactory* factory() { return factory_; }
  IConnectionManager* manager() { return manager_; }

  LogCapture log_;
  Recorder& rec_ = Recorder::Get();
  std::shared_ptr<std::atomic<int64_t>> clock_ = std::make_shared<std::atomic<int64_t>>(1700000000);
  std::atomic<int64_t>& now_s_ = *clock_;
  WindowsQnetFactory* factory_ = nullptr;
  IConnectionManager* manager_ = nullptr;
};

}  // namespace qnet::test

#endif  // QNET_TESTS_NET_RUNTIME_FIXTURE_H_

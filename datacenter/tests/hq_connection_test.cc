// The quote connection against the quote-server simulator over the real
// network runtime (shortened periods and a test clock): login and the
// "GlobalInfo.dat" query after every connect, heartbeats after idle time,
// address rotation on refused ports, and frames and statuses of a stale
// connection. Also the data center's threads.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/frame.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {
namespace {

using net::HqConnection;
using net::HqServerAddr;
using qnet::test::QuoteSim;
using qnet::test::SimEvent;

constexpr uint32_t kMask = 0x5A5A1234u;
constexpr char kLogin[] = R"("login": {"user": "sim_only_user", "password": "sim_only_secret"})";

// What the "netStatus" callback received.
struct StatusLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<structs::NetStatus> reports;

  static StatusLog& Get() {
    static StatusLog* log = new StatusLog();
    return *log;
  }
  static void OnNetStatus(const structs::NetStatus* s) {
    StatusLog& l = Get();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.reports.push_back(*s);
    l.changed.notify_all();
  }
  // Waits until |n| reports of |state| arrived; returns their addresses.
  std::vector<std::string> Wait(int state, size_t n) {
    std::vector<std::string> addrs;
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, qnet::test::kEventTimeout, [&] {
      addrs.clear();
      for (const auto& r : reports) {
        if (r.state == state)
          addrs.push_back(r.addr);
      }
      return addrs.size() >= n;
    });
    return addrs;
  }
  size_t Count(int state) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<size_t>(std::count_if(reports.begin(), reports.end(),
                                             [&](const auto& r) { return r.state == state; }));
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex);
    reports.clear();
  }
};

// Blocks data_worker_thread until released.
class BlockTask : public async_task::Task {
 public:
  explicit BlockTask(std::shared_future<void> release) : release_(std::move(release)) {}
  void Run() override { release_.wait(); }

 private:
  std::shared_future<void> release_;
};

class HqConnectionSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qnet::SetFrameCheckMask(kMask);
    const std::string config = install_.path() + "/config";
    ASSERT_TRUE(std::filesystem::create_directories(config));
    install_.Write("config/hq_account.ini",
                   "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n");
    ::setenv("VSKA_INSTALL_DIR", install_.path().c_str(), 1);
    DataCenterManager::GetInstance()->AddTypedCallback("netStatus", &StatusLog::OnNetStatus);
    StatusLog::Get().Reset();

    qnet::NetOptions options;
    options.check_period = std::chrono::milliseconds(25);
    auto clock = clock_;
    options.now_s = [clock] { return clock->load(); };
    factory_ = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
    factory_->SetNetOptions(options);
    ASSERT_TRUE(factory_->Init());
    ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());
    conn_ = HqConnection::GetInstance();
    conn_->SeedAddressChoiceForTesting(7);
  }

  void TearDown() override {
    conn_->Stop();
    conn_->SetReconnectAddrList({}, {});
    AsyncTaskManager::GetInstance()->UnInit();
    EXPECT_TRUE(factory_->UnInit());
    qnet::DestoryFactory();
    ::unsetenv("VSKA_INSTALL_DIR");
    qnet::SetFrameCheckMask(qnet::kFrameCheckMask);
  }

  bool StartSim(QuoteSim* sim, const std::string& connections) {
    return sim->Start(
        std::string("{\"lifetime_s\": 60, ") + kLogin + ", \"connections\": " + connections + "}",
        kMask);
  }

  // A new address that refuses connections until the case ends.
  std::string Refused() { return refused_.emplace_back().addr(); }

  qnet::test::TempDir install_;
  std::deque<qnet::test::RefusingPort> refused_;
  std::shared_ptr<std::atomic<int64_t>> clock_ = std::make_shared<std::atomic<int64_t>>(1700000000);
  qnet::WindowsQnetFactory* factory_ = nullptr;
  HqConnection* conn_ = nullptr;
  ClientLogCapture log_;
  StatusLog& status_ = StatusLog::Get();
};

TEST_F(HqConnectionSimTest, LogsInAndAsksForGlobalInfoAfterEveryConnect) {
  QuoteSim sim;
  // The first session is closed by the server once the query came; the
  // runtime reconnects and the second session must start the same way.
  ASSERT_TRUE(StartSim(&sim, R"([
      {"steps": [{"op": "wait_login"}, {"op": "wait_queries", "count": 1}, {"op": "close"}],
       "answers": [{"type": "*", "handler": "quote"}]},
      {"answers": [{"type": "*", "handler": "quote"}]}])"));
  ASSERT_TRUE(conn_->Start(sim.addr(), "HQSys.HqProxy.HqPrxoyObj", {}));
  for (const std::string session : {"0", "1"}) {
    SCOPED_TRACE(session);
    SimEvent first, second, login, query;
    ASSERT_TRUE(sim.WaitFor("FRAME", &first, {session, "0"}));
    ASSERT_TRUE(sim.WaitFor("FRAME", &second, {session, "1"}));
    EXPECT_EQ("10001", first.fields[3]);
    EXPECT_EQ("10020", second.fields[3]);
    // The simulator's event line shows the login frame with its password masked.
    const std::string secret_hex = "73696d5f6f6e6c795f736563726574";  // "sim_only_secret"
    EXPECT_EQ(std::string::npos, first.line.find(secret_hex)) << first.line;
    EXPECT_NE(std::string::npos,
              first.line.find("50617373776f72643d2a2a2a2a2a2a2a2a2a2a2a2a2a2a2a"))
        << first.line;  // "Password=" and 15 "*"
    ASSERT_TRUE(sim.WaitFor("LOGIN", &login, {session}));
    EXPECT_EQ("sim_only_user", login.fields[3]);
    EXPECT_EQ("1", login.fields[4]);  // the server accepted the account
    ASSERT_TRUE(sim.WaitFor("QUERY", &query, {session}));
    EXPECT_EQ((std::vector<std::string>{"QUERY", session, "0", "77", "GlobalInfo.dat=?"}),
              query.fields);
  }
  EXPECT_EQ(2u, status_.Wait(structs::NET_STATE_CONNECTED, 2).size());
  EXPECT_TRUE(conn_->connected());
  for (const std::string& line : log_.Lines())
    EXPECT_EQ(std::string::npos, line.find("sim_only_secret")) << line;
}

TEST_F(HqConnectionSimTest, SendsAHeartbeatAfterIdleTime) {
  QuoteSim sim;
  ASSERT_TRUE(StartSim(&sim, R"([{"answers": [{"type": "*", "handler": "quote"}]}])"));
  ASSERT_TRUE(conn_->Start(sim.addr(), "HQSys.HqProxy.HqPrxoyObj", {}));
  ASSERT_TRUE(sim.WaitFor("QUERY"));
  const int32_t before = net::CurrentRequestId();
  // More than the 30 idle seconds. The answer to the query may still arrive after a step
  // and count as traffic, so the clock steps again until the heartbeat goes out.
  SimEvent beat;
  bool beaten = false;
  for (int i = 0; i < 20 && !beaten; ++i) {
    clock_->fetch_add(31);
    beaten = sim.WaitFor("HEARTBEAT", &beat, {}, std::chrono::milliseconds(750));
  }
  ASSERT_TRUE(beaten);
  EXPECT_GT(std::stoi(beat.fields[2]), before);
  SimEvent frame;
  ASSERT_TRUE(sim.WaitFor("FRAME", &frame, {"0", "2"}));
  EXPECT_EQ("10000", frame.fields[3]);
  EXPECT_EQ("21", frame.fields[4]);  // head + NUL + check word
}

TEST_F(HqConnectionSimTest, RotatesPrimaryThenSecondaryThenKeepsTheCurrentAddress) {
  const std::string start = Refused(), p1 = Refused(), p2 = Refused(), s1 = Refused();
  auto entry = [](const std::string& addr, int weight) {
    HqServerAddr a;
    a.host = "127.0.0.1";
    a.port = std::stoi(addr.substr(addr.find(':') + 1));
    a.serverName = "HQSys.HqProxy.HqPrxoyObj";
    a.weight = weight;
    return a;
  };
  conn_->SetReconnectAddrList({entry(p1, 3), entry(p2, 1)}, {entry(s1, 0)});
  ASSERT_TRUE(conn_->Start(start, "HQSys.HqProxy.HqPrxoyObj", {}));
  // Every attempt reports "connecting" with the address it tries.
  std::vector<std::string> tried = status_.Wait(structs::NET_STATE_CONNECTING, 6);
  ASSERT_GE(tried.size(), 6u);
  EXPECT_EQ(start, tried[0]);
  EXPECT_EQ((std::set<std::string>{p1, p2}), (std::set<std::string>{tried[1], tried[2]}));
  EXPECT_EQ(s1, tried[3]);
  EXPECT_EQ(s1, tried[4]);
  EXPECT_EQ(s1, tried[5]);
  EXPECT_TRUE(log_.Contains("HqConnection::GetNextAddr|haveConnectedAddrList size:"));
  EXPECT_FALSE(conn_->connected());
}

TEST_F(HqConnectionSimTest, ASuccessfulConnectForgetsTheTriedAddresses) {
  QuoteSim sim;
  ASSERT_TRUE(StartSim(&sim, R"([{"answers": [{"type": "*", "handler": "quote"}]}])"));
  const std::string refused = Refused();
  HqServerAddr bad{"127.0.0.1", std::stoi(refused.substr(refused.find(':') + 1)), "S", 1};
  HqServerAddr good{"127.0.0.1", sim.port(), "S", 1};
  conn_->SetReconnectAddrList({bad}, {good});
  ASSERT_TRUE(conn_->Start(Refused(), "S", {}));
  ASSERT_TRUE(sim.WaitFor("LOGIN"));
  ASSERT_EQ(1u, status_.Wait(structs::NET_STATE_CONNECTED, 1).size());
  EXPECT_EQ(sim.addr(), conn_->current_addr());
  EXPECT_TRUE(conn_->tried_addrs().empty());
}

TEST_F(HqConnectionSimTest, FramesAndStatusesOfAStaleConnectionAreDropped) {
  QuoteSim sim;
  ASSERT_TRUE(StartSim(&sim, R"([
      {"steps": [{"op": "wait_login"},
                 {"op": "push", "type": 990001, "security_id": 5, "payload_hex": "aabb"}],
       "answers": [{"type": "*", "handler": "quote"}]},
      {"answers": [{"type": "*", "handler": "quote"}]}])"));
  ProbeRecord& probe = ProbeRecord::Get();
  const size_t seen = probe.Count();
  ASSERT_TRUE(conn_->Start(sim.addr(), "S", {}));
  // Socket to handler: the push reaches the probe on data_worker_thread.
  ASSERT_TRUE(probe.WaitBodies(seen + 1));
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    EXPECT_EQ(0, probe.off_worker);
    EXPECT_EQ(std::string("\x05\0\0\0\xaa\xbb", 6), probe.bodies[seen].substr(0, 6));
  }
  ASSERT_EQ(1u, status_.Wait(structs::NET_STATE_CONNECTED, 1).size());
  const long old_id = conn_->conn_id();

  // A frame of the old connection waits on the worker while the connection
  // is replaced.
  std::promise<void> release;
  AsyncTaskManager::GetInstance()->PostWorkerTask(new BlockTask(release.get_future().share()));
  const std::string frame = qnet::frame::EncodeFrame(kProbeFrameType, "stale", kMask);
  HqConnection::RecvDataCallback(old_id, frame.data(), static_cast<uint32_t>(frame.size()));
  ASSERT_TRUE(conn_->Stop());
  ASSERT_TRUE(conn_->Start(sim.addr(), "S", {}));
  ASSERT_EQ(2u, status_.Wait(structs::NET_STATE_CONNECTED, 2).size());
  ASSERT_NE(old_id, conn_->conn_id());
  release.set_value();
  EXPECT_TRUE(log_.WaitFor("conn_id unmatch. new_conn_id=" + std::to_string(old_id) +
                           ", curr_conn_id=" + std::to_string(conn_->conn_id())));

  // A late status of the old connection changes nothing.
  const size_t disconnects = status_.Count(structs::NET_STATE_DISCONNECTED);
  HqConnection::ConnStatusChangedCallback(old_id, qnet::CONN_STATUS_DISCONNECTED);
  EXPECT_TRUE(conn_->connected());
  EXPECT_EQ(disconnects, status_.Count(structs::NET_STATE_DISCONNECTED));
  EXPECT_TRUE(log_.Contains("stale conn_id=" + std::to_string(old_id)));

  // Frames of the current connection still arrive; the old one's never.
  HqConnection::RecvDataCallback(old_id, frame.data(), static_cast<uint32_t>(frame.size()));
  HqConnection::RecvDataCallback(conn_->conn_id(), frame.data(),
                                 static_cast<uint32_t>(frame.size()));
  ASSERT_TRUE(probe.WaitBodies(seen + 2));
  std::lock_guard<std::mutex> lock(probe.mutex);
  EXPECT_EQ(seen + 2, probe.bodies.size());
  EXPECT_EQ(std::string("stale", 5), probe.bodies.back().substr(0, 5));
}

TEST_F(HqConnectionSimTest, FramesQueuedWhenTheWorkerStopsAreNotDecoded) {
  QuoteSim sim;
  ASSERT_TRUE(StartSim(&sim, R"([{"answers": [{"type": "*", "handler": "quote"}]}])"));
  ASSERT_TRUE(conn_->Start(sim.addr(), "S", {}));
  ASSERT_EQ(1u, status_.Wait(structs::NET_STATE_CONNECTED, 1).size());
  ProbeRecord& probe = ProbeRecord::Get();
  const size_t seen = probe.Count();

  // Frames queue behind a blocked worker, the way a flood leaves them when the program ends.
  std::promise<void> release;
  AsyncTaskManager* manager = AsyncTaskManager::GetInstance();
  manager->PostWorkerTask(new BlockTask(release.get_future().share()));
  const std::string frame = qnet::frame::EncodeFrame(kProbeFrameType, "queued", kMask);
  for (int i = 0; i < 3; ++i)
    HqConnection::RecvDataCallback(conn_->conn_id(), frame.data(),
                                   static_cast<uint32_t>(frame.size()));
  std::thread stopper([manager] { manager->UnInit(); });
  while (manager->worker_running())
    std::this_thread::yield();
  release.set_value();
  stopper.join();
  EXPECT_EQ(seen, probe.Count());
  // Frames arriving after the stop are dropped on the reading side, without a log line each.
  HqConnection::RecvDataCallback(conn_->conn_id(), frame.data(),
                                 static_cast<uint32_t>(frame.size()));
  EXPECT_EQ(seen, probe.Count());
  EXPECT_FALSE(log_.Contains("AsyncTaskManager::PostWorkerTask|"));
}

// ---------------------------------------------------------------------------

struct CountedTask : async_task::Task {
  CountedTask(std::atomic<int>* ran, std::atomic<int>* destroyed)
      : ran_(ran), destroyed_(destroyed) {}
  ~CountedTask() override { ++*destroyed_; }
  void Run() override { ++*ran_; }
  std::atomic<int>* ran_;
  std::atomic<int>* destroyed_;
};

TEST(AsyncTaskManagerTest, TasksRunOnlyWhileTheWorkerRuns) {
  ClientLogCapture log;
  AsyncTaskManager* manager = AsyncTaskManager::GetInstance();
  manager->UnInit();
  manager->UnInit();  // a second stop only logs
  EXPECT_EQ(2u, log.Count("AsyncTaskManager::UnInit|"));

  std::atomic<int> ran{0}, destroyed{0};
  manager->PostWorkerTask(new CountedTask(&ran, &destroyed));
  EXPECT_EQ(0, ran.load());
  EXPECT_EQ(1, destroyed.load());
  EXPECT_TRUE(log.Contains("AsyncTaskManager::PostWorkerTask|worker thread not running"));
  manager->PostWorkerTask(new CountedTask(&ran, &destroyed));  // dropped without a line
  EXPECT_EQ(2, destroyed.load());
  EXPECT_EQ(1u, log.Count("AsyncTaskManager::PostWorkerTask|"));

  ASSERT_TRUE(manager->Init());
  std::promise<bool> on_worker;
  struct Probe : async_task::Task {
    explicit Probe(std::promise<bool>* p) : p_(p) {}
    void Run() override { p_->set_value(AsyncTaskManager::GetInstance()->OnWorkerThread()); }
    std::promise<bool>* p_;
  };
  manager->PostWorkerTask(new Probe(&on_worker));
  EXPECT_TRUE(on_worker.get_future().get());
  manager->PostWorkerTask(new CountedTask(&ran, &destroyed));
  manager->UnInit();  // queued immediate tasks still run when the loop ends
  EXPECT_EQ(1, ran.load());
  EXPECT_EQ(3, destroyed.load());
  manager->PostWorkerTask(new CountedTask(&ran, &destroyed));  // a new stop logs again
  EXPECT_EQ(2u, log.Count("AsyncTaskManager::PostWorkerTask|"));
}

}  // namespace
}  // namespace data_center::test

// The quote connection's hot paths:
// - building and sending a 100-byte quote subscription (into a connection
//   manager that drops the frame), goal at most 5 us;
// - the time from a frame written to the socket to its handler running on
//   data_worker_thread, at 20,000 frames/s over the real runtime and
//   loopback TCP, goal p99 below 1 ms (reported as counters);
// - for the breakdown, the same traffic up to the runtime's receive callback
//   only, and a task posted to data_worker_thread at the same rate.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include "base/task.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "qnet/frame.h"
#include "qnet/i_connection_manager.h"
#include "qnet/qnet_factory.h"

namespace {

using Clock = std::chrono::steady_clock;
using data_center::net::HqConnection;

// The program writes only error lines unless asked for more; so do these
// measurements.
void QuietLogs() {
  log4cplus::Logger::getInstance("client").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  log4cplus::Logger::getInstance("qnet").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
}

// Accepts every operation and drops what is sent.
class NullManager : public qnet::IConnectionManager {
 public:
  bool Open(long* id) override {
    *id = 1;
    return true;
  }
  bool SetRecvDataCallback(long, qnet::RecvDataCallback) override { return true; }
  bool SetSendDataCallback(long, qnet::SendDataCallback) override { return true; }
  bool SetConnStatusChangeCallback(long, qnet::ConnStatusChangeCallback) override { return true; }
  bool SetHeartbeatCallback(long, qnet::HeartbeatCallback) override { return true; }
  bool Connected(long, const char*) override { return true; }
  long Send(long, const char*, uint32_t) override { return -1; }
  long DirectSend(long, const char* data, uint32_t len) override {
    benchmark::DoNotOptimize(data[len - 1]);
    return 1;
  }
  void DisConn(long) override {}
  bool Close(long) override { return true; }
  bool SetAutoReconnect(long, bool) override { return true; }
  bool EnableHeartBeat(long, bool) override { return true; }
  void SetProxyInfo(long, qnet::enum_ProxyType, const char*, const char*, const char*) override {}
  bool IsConnConnected(long) override { return true; }
  bool RefreshConnect(long, const char*) override { return true; }
  bool IsMaxReconnectTimes(long) override { return false; }
  bool SetReconnectTimes(long, int) override { return true; }
  void GetRemoteIP(long, std::string& ip) override { ip.clear(); }
};

void BM_BuildAndSendSubscription(benchmark::State& state) {
  QuietLogs();
  NullManager manager;
  HqConnection* conn = HqConnection::GetInstance();
  conn->SetConnectionManagerForTesting(&manager);
  data_center::structs::RegStockHq_req req;
  // Nine ids and two quote types: a text of 99 bytes.
  for (int i = 0; i < 9; ++i)
    req.stocks.push_back({1, "60000" + std::to_string(i)});
  req.kind = 0;
  req.level = 1;
  req.ePushFlag = 1;
  for (auto _ : state) {
    bool ok = conn->SendStockHqSubscribe(req, 1);
    benchmark::DoNotOptimize(ok);
  }
  conn->SendUserLogin({"bench", "bench"});  // empties the counts again
  conn->SetConnectionManagerForTesting(nullptr);
}
BENCHMARK(BM_BuildAndSendSubscription);

// --- socket to handler -----------------------------------------------------

constexpr int32_t kBenchFrameType = 990777;

struct Latencies {
  std::mutex mutex;
  std::vector<int64_t> ns;
};
Latencies& Recorded() {
  static Latencies* l = new Latencies();
  return *l;
}

void OnBenchFrame(int32_t, int32_t, const char* body, int32_t len) {
  if (len < 8)
    return;
  int64_t sent = 0;
  std::memcpy(&sent, body, sizeof(sent));
  const int64_t now = Clock::now().time_since_epoch().count();
  Latencies& l = Recorded();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.ns.push_back(now - sent);
}

}  // namespace

DC_REGISTER_FRAME_HANDLER(kBenchFrameType, OnBenchFrame)

namespace {

// Runtime callback of the breakdown measurement: the time up to the
// network runtime's receive callback, before the post to data_worker_thread.
std::atomic<long> g_raw_conn{-1};
std::atomic<bool> g_raw_connected{false};
void OnRawRecv(long, const char* frame, uint32_t length) {
  OnBenchFrame(0, 0, frame + qnet::frame::kHeaderLen,
               static_cast<int32_t>(length - qnet::frame::kHeaderLen));
}
void OnRawStatus(long, qnet::enum_ConnStatus status) {
  g_raw_connected.store(status == qnet::CONN_STATUS_CONNECTED);
}

// One session of |frames| frames at 20,000 frames/s from a loopback server
// to the client that |start| connects; latencies as counters.
template <class Start, class Connected, class Stop>
void RunSession(benchmark::State& state, Start start, Connected connected, Stop stop) {
  const int frames_per_second = 20000;
  const int frames = static_cast<int>(state.range(0));
  QuietLogs();
  auto* factory = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
  if (!factory->Init() || !data_center::AsyncTaskManager::GetInstance()->Init()) {
    state.SkipWithError("runtime or threads did not start");
    return;
  }
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t addr_len = sizeof(addr);
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  listen(listener, 1);
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &addr_len);
  const std::string target = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(Recorded().mutex);
      Recorded().ns.clear();
    }
    start(target);
    int peer = accept(listener, nullptr, nullptr);
    int one = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // What the client sends (login, file query) is read and dropped.
    std::atomic<bool> done{false};
    std::thread drain([&] {
      char buf[4096];
      while (!done.load() && recv(peer, buf, sizeof(buf), 0) > 0) {
      }
    });
    while (!connected())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto period = std::chrono::nanoseconds(1000000000 / frames_per_second);
    auto next = Clock::now();
    std::string payload(32, '\0');
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_until(next);
      next += period;
      const int64_t sent = Clock::now().time_since_epoch().count();
      std::memcpy(payload.data(), &sent, sizeof(sent));
      const std::string frame = qnet::frame::EncodeFrame(kBenchFrameType, payload);
      if (send(peer, frame.data(), frame.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(frame.size()))
        break;
    }
    // Wait for the tail to arrive (bounded).
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(Recorded().mutex);
        if (Recorded().ns.size() >= static_cast<size_t>(frames))
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done.store(true);
    stop();
    shutdown(peer, SHUT_RDWR);
    drain.join();
    close(peer);
  }
  close(listener);
  std::vector<int64_t> ns;
  {
    std::lock_guard<std::mutex> lock(Recorded().mutex);
    ns = Recorded().ns;
  }
  data_center::AsyncTaskManager::GetInstance()->UnInit();
  factory->UnInit();
  qnet::DestoryFactory();
  if (ns.empty()) {
    state.SkipWithError("no frame reached the handler");
    return;
  }
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) {
    return static_cast<double>(ns[static_cast<size_t>(q * static_cast<double>(ns.size() - 1))]) /
           1000.0;
  };
  state.counters["frames"] = static_cast<double>(ns.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = static_cast<double>(ns.back()) / 1000.0;
}

// Socket to the frame handler on data_worker_thread (the goal).
void BM_SocketToHandler(benchmark::State& state) {
  HqConnection* conn = HqConnection::GetInstance();
  RunSession(
      state, [&](const std::string& target) { conn->Start(target, "bench", {}); },
      [&] { return conn->connected(); }, [&] { conn->Stop(); });
}

// Breakdown: socket to the runtime's receive callback alone.
void BM_SocketToRuntimeCallback(benchmark::State& state) {
  RunSession(
      state,
      [](const std::string& target) {
        qnet::IConnectionManager* m = qnet::GetQnetFactory()->GetConnectionManager();
        long id = -1;
        m->Open(&id);
        g_raw_conn.store(id);
        g_raw_connected.store(false);
        m->SetRecvDataCallback(id, &OnRawRecv);
        m->SetConnStatusChangeCallback(id, &OnRawStatus);
        m->Connected(id, target.c_str());
      },
      [] { return g_raw_connected.load(); },
      [] { qnet::GetQnetFactory()->GetConnectionManager()->Close(g_raw_conn.load()); });
}

BENCHMARK(BM_SocketToHandler)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketToRuntimeCallback)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Breakdown: a task posted to data_worker_thread at 20,000 tasks/s, from
// the post to its run (the thread hop alone, without sockets).
class StampTask : public async_task::Task {
 public:
  explicit StampTask(int64_t sent) : sent_(sent) {}
  void Run() override {
    int64_t stamp[1] = {sent_};
    OnBenchFrame(0, 0, reinterpret_cast<const char*>(stamp), sizeof(stamp));
  }

 private:
  int64_t sent_;
};

void BM_PostToWorker(benchmark::State& state) {
  const int tasks = static_cast<int>(state.range(0));
  QuietLogs();
  data_center::AsyncTaskManager* threads = data_center::AsyncTaskManager::GetInstance();
  if (!threads->Init()) {
    state.SkipWithError("threads did not start");
    return;
  }
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(Recorded().mutex);
      Recorded().ns.clear();
    }
    const auto period = std::chrono::nanoseconds(1000000000 / 20000);
    auto next = Clock::now();
    for (int i = 0; i < tasks; ++i) {
      std::this_thread::sleep_until(next);
      next += period;
      threads->PostWorkerTask(new StampTask(Clock::now().time_since_epoch().count()));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(Recorded().mutex);
        if (Recorded().ns.size() >= static_cast<size_t>(tasks))
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  threads->UnInit();
  std::vector<int64_t> ns;
  {
    std::lock_guard<std::mutex> lock(Recorded().mutex);
    ns = Recorded().ns;
  }
  if (ns.empty()) {
    state.SkipWithError("no task ran");
    return;
  }
  std::sort(ns.begin(), ns.end());
  state.counters["tasks"] = static_cast<double>(ns.size());
  state.counters["p50_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(ns[(ns.size() - 1) * 99 / 100]) / 1000.0;
  state.counters["max_us"] = static_cast<double>(ns.back()) / 1000.0;
}
BENCHMARK(BM_PostToWorker)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

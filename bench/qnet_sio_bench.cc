// Push session benchmarks against the npm socket.io server (tools/sio_peer,
// installed by scripts/deps) on 127.0.0.1:
//  - BM_PushToCallback: the peer pushes 1,000 messages per second for 10 s;
//    the figure is the time from the peer's send to the session's callback
//    (p50, p99, max), the pushes lost, and the resident memory at the start,
//    the end and its peak while the pushes arrive.
//  - BM_ReconnectAfterDrop: the peer cuts the connection; the figure is the
//    time from the cut to the namespace being connected again, next to the
//    drawn first back-off.
// Both skip (with a message) when node or the peer's packages are missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include "base/base64.h"
#include "qnet/internal/sio_backoff.h"
#include "qnet/sio_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kPeerDir = std::string(VSKA_SOURCE_DIR) + "/tools/sio_peer";

// The peer process: commands on its standard input, events on its output.
class Peer {
 public:
  ~Peer() {
    if (in_ >= 0)
      ::close(in_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr)
      std::fclose(out_);
  }
  bool Start() {
    if (!std::filesystem::exists(kPeerDir + "/node_modules/socket.io/package.json"))
      return false;
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0)
      return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in_pipe[0], 0);
      ::dup2(out_pipe[1], 1);
      ::close(in_pipe[1]);
      ::close(out_pipe[0]);
      const std::string script = kPeerDir + "/sio_peer.js";
      ::execlp("node", "node", script.c_str(), "--idle", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    in_ = in_pipe[1];
    out_ = ::fdopen(out_pipe[0], "r");
    char line[256];
    while (out_ != nullptr && std::fgets(line, sizeof(line), out_) != nullptr) {
      if (std::sscanf(line, "PORT %d", &port_) == 1)
        return true;
    }
    return false;
  }
  void Send(const std::string& command) {
    std::string text = command + "\n";
    if (::write(in_, text.data(), text.size()) < 0)
      port_ = 0;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

sioclient::SioSessionConfig Config() {
  sioclient::SioSessionConfig config;
  config.nsp = "client";
  miscutil::Base64EncodeString("123", &config.userId);
  miscutil::Base64EncodeString("bench-token", &config.userToken);
  config.topics = {"push_event"};
  return config;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

bool WaitConnected(const sioclient::SioSession* session, bool connected, milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (session->connected() != connected) {
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

double EpochMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Pushes of 10 s at 1,000 per second.
void BM_PushToCallback(benchmark::State& state) {
  log4cplus::Logger::getInstance("qnet").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  constexpr int kCount = 10000;
  for (auto _ : state) {
    Peer peer;
    if (!peer.Start()) {
      state.SkipWithError("the socket.io peer cannot run (node, tools/sio_peer/node_modules)");
      return;
    }
    std::mutex lock;
    std::vector<double> latency;
    latency.reserve(kCount);
    std::vector<char> seen(kCount, 0);
    sioclient::SioSessionMap map;
    sioclient::SioSession* session = map.Open(peer.Url(), Config(), [&](const std::string& text) {
      double now = EpochMs();
      // {"seq":n,"t":ms}
      size_t seq_at = text.find("\"seq\":");
      size_t t_at = text.find("\"t\":");
      if (seq_at == std::string::npos || t_at == std::string::npos)
        return;
      int seq = std::atoi(text.c_str() + seq_at + 6);
      double sent = std::atof(text.c_str() + t_at + 4);
      std::lock_guard<std::mutex> hold(lock);
      if (seq >= 0 && seq < kCount && !seen[seq]) {
        seen[seq] = 1;
        latency.push_back(now - sent);
      }
    });
    if (!WaitConnected(session, true, milliseconds(10000))) {
      state.SkipWithError("no connection to the peer");
      return;
    }
    std::this_thread::sleep_for(milliseconds(200));  // Subscribed.
    const long rss_start = RssKb();
    long rss_max = rss_start;
    peer.Send("burst " + std::to_string(kCount) + " 1000");
    auto deadline = Clock::now() + std::chrono::seconds(20);
    size_t got = 0;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(100));
      rss_max = std::max(rss_max, RssKb());
      std::lock_guard<std::mutex> hold(lock);
      got = latency.size();
      if (got >= static_cast<size_t>(kCount))
        break;
    }
    std::this_thread::sleep_for(milliseconds(300));  // Stragglers.
    const long rss_end = RssKb();
    std::vector<double> sorted;
    {
      std::lock_guard<std::mutex> hold(lock);
      sorted = latency;
    }
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
      return sorted.empty() ? -1.0 : sorted[static_cast<size_t>(q * (sorted.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = sorted.empty() ? -1 : sorted.back();
    state.counters["received"] = static_cast<double>(sorted.size());
    state.counters["lost"] = static_cast<double>(kCount - static_cast<int>(sorted.size()));
    state.counters["rss_start_kb"] = static_cast<double>(rss_start);
    state.counters["rss_max_kb"] = static_cast<double>(rss_max);
    state.counters["rss_end_kb"] = static_cast<double>(rss_end);
  }
}
BENCHMARK(BM_PushToCallback)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three cuts of the connection, each followed by the reconnection.
void BM_ReconnectAfterDrop(benchmark::State& state) {
  log4cplus::Logger::getInstance("qnet").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  for (auto _ : state) {
    Peer peer;
    if (!peer.Start()) {
      state.SkipWithError("the socket.io peer cannot run (node, tools/sio_peer/node_modules)");
      return;
    }
    sioclient::ClientOptions options;
    options.reconnect.seed = 20240601;
    sioclient::SioSessionMap map(options);
    sioclient::SioSession* session = map.Open(peer.Url(), Config(), nullptr);
    if (!WaitConnected(session, true, milliseconds(10000))) {
      state.SkipWithError("no connection to the peer");
      return;
    }
    // Each successful connect starts the back-off again: every cut waits
    // a first delay, the next draw of the same seeded generator.
    sioclient::Backoff expected(options.reconnect);
    double first_backoff = 0;
    double worst_margin = -1e9;
    double worst_reconnect = 0;
    for (int round = 0; round < 3; ++round) {
      const double backoff_ms = static_cast<double>(expected.Next().count());
      expected.Reset();
      if (round == 0)
        first_backoff = backoff_ms;
      auto cut = Clock::now();
      peer.Send("drop");
      if (!WaitConnected(session, false, milliseconds(5000)) ||
          !WaitConnected(session, true, milliseconds(40000))) {
        state.SkipWithError("no reconnection");
        return;
      }
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - cut).count();
      worst_reconnect = std::max(worst_reconnect, ms);
      worst_margin = std::max(worst_margin, ms - backoff_ms);
    }
    const double backoff_ms = first_backoff;
    state.counters["first_backoff_ms"] = backoff_ms;
    state.counters["worst_reconnect_ms"] = worst_reconnect;
    state.counters["worst_over_backoff_ms"] = worst_margin;
  }
}
BENCHMARK(BM_ReconnectAfterDrop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

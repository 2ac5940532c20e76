// Frame receive throughput of one framed connection, and the general-heap
// allocations that steady-state receiving makes per frame, beside its
// peers on the same sender and receive function: a hand-written Boost.Asio
// reader (bench/peers) and a plain read(2) sink (iperf3's receive loop);
// and iperf3 itself over 127.0.0.1 with 1 MiB writes (BM_PeerIperf3; goal:
// the 1 MiB frames at least 0.9 x its bytes per second).
//
// A sender thread of this program plays the server on 127.0.0.1: for each
// benchmark iteration it writes one batch of ready-made frames, and the
// iteration ends when the receiver has seen them all.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include "base/log_backend.h"
#include "peers/asio_frame_reader.h"
#include "qnet/frame.h"
#include "qnet/frame_check.h"
#include "qnet/i_connection_manager.h"
#include "qnet/qnet_factory.h"

// Every general-heap allocation of the process is counted. The replacement
// operators pair malloc with free themselves; GCC cannot see that through
// inlining and would warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
extern char** environ;

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::atomic<uint64_t> g_frames{0};
std::atomic<uint64_t> g_target{0};
int g_status = qnet::CONN_STATUS_DISCONNECTED;

// The receive function of the connection and of its Asio peer: counts the
// frame and wakes the benchmark once the batch is in.
void OnRecv(long, const char*, uint32_t) {
  const uint64_t n = g_frames.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == g_target.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_changed.notify_all();
  }
}

void WaitFrames(uint64_t target) {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_changed.wait(lock, [&] { return g_frames.load() >= target; });
}

void OnStatus(long, qnet::enum_ConnStatus status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_status = status;
  g_changed.notify_all();
}

// The server side: accepts one connection and writes |batch| whenever an
// iteration asks for it.
class Sender {
 public:
  // A batch of |count| copies of |frame|: large frames are written one by
  // one from the one copy (kept in the cache, as iperf3's buffer is), small
  // ones as one block of them all.
  struct Frames {
    std::string frame;
    int count = 0;
  };
  explicit Sender(Frames frames) {
    if (frames.frame.size() >= (64u << 10)) {
      batch_ = std::move(frames.frame);
      repeat_ = frames.count;
    } else {
      for (int i = 0; i < frames.count; ++i)
        batch_ += frames.frame;
    }
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listen_fd_, 1);
    thread_ = std::thread([this] { Run(); });
  }
  ~Sender() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      cv_.notify_all();
    }
    thread_.join();
    close(listen_fd_);
  }
  uint16_t port() const { return port_; }
  void SendBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requested_;
    cv_.notify_all();
  }

 private:
  void Run() {
    int fd = accept(listen_fd_, nullptr, nullptr);
    int sent = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return quit_ || requested_ > sent; });
        if (quit_)
          break;
        ++sent;
      }
      for (int r = 0; r < repeat_; ++r) {
        size_t off = 0;
        while (off < batch_.size()) {
          ssize_t n = write(fd, batch_.data() + off, batch_.size() - off);
          if (n <= 0)
            break;
          off += static_cast<size_t>(n);
        }
      }
    }
    close(fd);
  }

  std::string batch_;
  int repeat_ = 1;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int requested_ = 0;
  bool quit_ = false;
};

Sender::Frames Batch(size_t payload, int frames, size_t* frame_len) {
  Sender::Frames batch{qnet::frame::EncodeFrame(120, std::string(payload, 'q')), frames};
  *frame_len = batch.frame.size();
  return batch;
}

// Runs the timed loop: one batch per iteration, |wait| until it is in.
template <typename Wait>
void RunBatches(benchmark::State& state, Sender& sender, int frames, size_t frame_len, Wait wait) {
  uint64_t target = 0;
  auto run_batch = [&] {
    target += frames;
    g_target.store(target);
    sender.SendBatch();
    wait(target);
  };
  // Two warm-up batches let the pools and asio's handler memory grow.
  run_batch();
  run_batch();
  const uint64_t allocations_before = g_allocations.load();
  for (auto _ : state)
    run_batch();
  const uint64_t allocations = g_allocations.load() - allocations_before;
  const uint64_t received = static_cast<uint64_t>(state.iterations()) * frames;
  state.SetItemsProcessed(static_cast<int64_t>(received));
  state.SetBytesProcessed(static_cast<int64_t>(received * frame_len));
  // Includes the benchmark's own per-batch bookkeeping (a few per batch).
  state.counters["heap_allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(received);
  state.counters["heap_allocs_per_batch"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Frames of |payload| bytes received on one connection; one iteration is
// a batch of |frames| frames. Reports frames/s, bytes/s and the heap
// allocations per frame in steady state.
void ReceiveFrames(benchmark::State& state, size_t payload, int frames) {
  log4cplus::Logger::getInstance("qnet").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  size_t frame_len = 0;
  Sender sender(Batch(payload, frames, &frame_len));

  auto* factory = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
  factory->Init();
  qnet::IConnectionManager* manager = factory->GetConnectionManager();
  long id = -1;
  manager->Open(&id);
  manager->SetRecvDataCallback(id, &OnRecv);
  manager->SetConnStatusChangeCallback(id, &OnStatus);
  g_frames.store(0);
  g_target.store(0);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_status = qnet::CONN_STATUS_DISCONNECTED;
  }
  manager->Connected(id, ("127.0.0.1:" + std::to_string(sender.port())).c_str());
  {
    std::unique_lock<std::mutex> lock(g_mutex);
    g_changed.wait(lock, [] { return g_status == qnet::CONN_STATUS_CONNECTED; });
  }
  RunBatches(state, sender, frames, frame_len, WaitFrames);
  factory->UnInit();
  qnet::DestoryFactory();
}

// The same batches read by the hand-written Asio reader.
void ReceiveFramesAsioPeer(benchmark::State& state, size_t payload, int frames) {
  size_t frame_len = 0;
  Sender sender(Batch(payload, frames, &frame_len));
  g_frames.store(0);
  g_target.store(0);
  bench_peers::AsioFrameReader reader(sender.port(), qnet::FrameCheckMask(), &OnRecv);
  RunBatches(state, sender, frames, frame_len, WaitFrames);
  if (reader.refused() != 0)
    state.SkipWithError("the peer refused a frame");
}

// The same batches thrown away by read(2) of 128 KiB blocks.
void ReceivePlainSocket(benchmark::State& state, size_t payload, int frames) {
  size_t frame_len = 0;
  Sender sender(Batch(payload, frames, &frame_len));
  bench_peers::PlainSocketSink sink(sender.port());
  RunBatches(state, sender, frames, frame_len, [&](uint64_t target) {
    while (sink.bytes() < target * frame_len)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
  });
}

// Small frames: 100-byte payloads, 20,000 per batch.
void BM_ReceiveSmallFrames(benchmark::State& state) {
  ReceiveFrames(state, 100, 20000);
}
BENCHMARK(BM_ReceiveSmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerAsioReaderSmallFrames(benchmark::State& state) {
  ReceiveFramesAsioPeer(state, 100, 20000);
}
BENCHMARK(BM_PeerAsioReaderSmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Large frames: 1 MiB payloads, 16 per batch.
void BM_ReceiveMegabyteFrames(benchmark::State& state) {
  ReceiveFrames(state, 1 << 20, 16);
}
BENCHMARK(BM_ReceiveMegabyteFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerAsioReaderMegabyteFrames(benchmark::State& state) {
  ReceiveFramesAsioPeer(state, 1 << 20, 16);
}
BENCHMARK(BM_PeerAsioReaderMegabyteFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loopback limit for the same bytes: no frame work at all.
void BM_PeerPlainSocketMegabyteFrames(benchmark::State& state) {
  ReceivePlainSocket(state, 1 << 20, 16);
}
BENCHMARK(BM_PeerPlainSocketMegabyteFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether something listens on 127.0.0.1:|port|, asked until |patience|
// has passed.
bool Listening(int port, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  do {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (ok)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// One iperf3 run of |bytes| in 1 MiB writes: the seconds its server took
// to receive them, or a negative number when it gave no report.
double Iperf3Seconds(uint64_t bytes) {
  static int run = 0;
  // A port of the dynamic range, different for each run.
  const int port = 40000 + static_cast<int>((::getpid() * 7 + 13 * run++) % 20000);
  // The server, ended (by its process id) once the client is done; the
  // probe of Listening counts as a test of its own, so it is no one-shot
  // server.
  const std::string port_text = std::to_string(port);
  char* argv[] = {const_cast<char*>("iperf3"), const_cast<char*>("-s"), const_cast<char*>("-p"),
                  const_cast<char*>(port_text.c_str()), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t server = -1;
  const bool spawned = posix_spawnp(&server, "iperf3", &quiet, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  if (!spawned)
    return -1;
  std::string report;
  if (Listening(port, std::chrono::seconds(3))) {
    const std::string client = "iperf3 -c 127.0.0.1 -p " + port_text + " -n " +
                               std::to_string(bytes) + " -l 1M -J 2>/dev/null";
    if (FILE* p = popen(client.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        report.append(buf, n);
      pclose(p);
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  // "sum_received": {... "seconds": S, "bytes": B, ...}
  const size_t at = report.find("\"sum_received\"");
  const size_t sec = at == std::string::npos ? at : report.find("\"seconds\":", at);
  const size_t got = at == std::string::npos ? at : report.find("\"bytes\":", at);
  if (sec == std::string::npos || got == std::string::npos ||
      std::strtoull(report.c_str() + got + 8, nullptr, 10) < bytes)
    return -1;
  return std::strtod(report.c_str() + sec + 10, nullptr);
}

// iperf3 over the loopback: a client sending 256 MiB in 1 MiB writes to its
// server; each iteration is one such run, timed by what the server
// received (its JSON report). A run without a report is tried once more.
void BM_PeerIperf3(benchmark::State& state) {
  const uint64_t bytes = uint64_t{256} << 20;
  for (auto _ : state) {
    double seconds = Iperf3Seconds(bytes);
    if (seconds < 0)
      seconds = Iperf3Seconds(bytes);
    if (seconds <= 0) {
      state.SkipWithError("iperf3 gave no report of the bytes received");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PeerIperf3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

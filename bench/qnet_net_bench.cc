// Frame receive throughput of one framed connection, and the general-heap
// allocations that steady-state receiving makes per frame, beside its
// peers on the same sender and receive function: a hand-written Boost.Asio
// reader (bench/peers) and a plain read(2) sink (iperf3's receive loop).
//
// A sender thread of this program plays the server on 127.0.0.1: for each
// benchmark iteration it writes one batch of ready-made frames, and the
// iteration ends when the receiver has seen them all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
  explicit Sender(std::string batch) : batch_(std::move(batch)) {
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
      size_t off = 0;
      while (off < batch_.size()) {
        ssize_t n = write(fd, batch_.data() + off, batch_.size() - off);
        if (n <= 0)
          break;
        off += static_cast<size_t>(n);
      }
    }
    close(fd);
  }

  std::string batch_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int requested_ = 0;
  bool quit_ = false;
};

std::string Batch(size_t payload, int frames, size_t* frame_len) {
  const std::string one = qnet::frame::EncodeFrame(120, std::string(payload, 'q'));
  std::string batch;
  batch.reserve(one.size() * frames);
  for (int i = 0; i < frames; ++i)
    batch += one;
  *frame_len = one.size();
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

}  // namespace

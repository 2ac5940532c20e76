// Task-loop figures: posting throughput to a default loop and the latency from
// a post on one thread to the task running on an idle loop thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/waitable_event.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class CountTask : public async_task::Task {
 public:
  explicit CountTask(std::atomic<int64_t>* count) : count_(count) {}
  void Run() override { count_->fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<int64_t>* count_;
};

class StampTask : public async_task::Task {
 public:
  StampTask(int64_t posted_ns, int64_t* latency_ns, async_task::WaitableEvent* done)
      : posted_ns_(posted_ns), latency_ns_(latency_ns), done_(done) {}
  void Run() override {
    *latency_ns_ = NowNs() - posted_ns_;
    done_->Signal();
  }

 private:
  int64_t posted_ns_;
  int64_t* latency_ns_;
  async_task::WaitableEvent* done_;
};

}  // namespace

// Posts per second from one producer to a default loop running on its own
// thread (goal: at least 1,000,000/s). The loop thread runs the tasks while
// they are posted.
static void BM_PostTaskOneProducer(benchmark::State& state) {
  async_task::Thread thread("bench_loop");
  if (!thread.Start()) {
    state.SkipWithError("thread did not start");
    return;
  }
  async_task::MessageLoop* loop = thread.message_loop();
  std::atomic<int64_t> ran{0};
  int64_t posted = 0;
  for (auto _ : state) {
    loop->PostTask(new CountTask(&ran));
    ++posted;
  }
  thread.Stop();  // Runs what is still queued.
  state.SetItemsProcessed(posted);
  state.counters["ran"] = static_cast<double>(ran.load());
}
BENCHMARK(BM_PostTaskOneProducer)->UseRealTime();

// Post-to-run latency across threads on an idle loop: each task is posted
// only after the previous one ran, so the loop sleeps in between. Reports the
// median and the 99th percentile in microseconds (goal: p99 under 200 µs).
// Arg: loop type (0 default, 1 UI, 2 I/O).
static void BM_PostTaskCrossThreadLatency(benchmark::State& state) {
  async_task::Thread thread("bench_latency");
  if (!thread.Start(async_task::Thread::Options(static_cast<int>(state.range(0)), 0))) {
    state.SkipWithError("thread did not start");
    return;
  }
  async_task::MessageLoop* loop = thread.message_loop();
  async_task::WaitableEvent done(false, false);
  std::vector<int64_t> samples;
  samples.reserve(200000);
  for (auto _ : state) {
    int64_t latency = 0;
    loop->PostTask(new StampTask(NowNs(), &latency, &done));
    done.Wait();
    samples.push_back(latency);
  }
  thread.Stop();
  if (samples.empty())
    return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))] / 1e3;
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}
BENCHMARK(BM_PostTaskCrossThreadLatency)->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

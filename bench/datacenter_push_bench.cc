// The push decoders' hot paths on one core (the calling thread stands in for
// data_worker_thread), through the registered frame handlers, a market store
// that merges into a table of current records and counting callbacks:
// - type-100 pushes decoded, merged and delivered, goal >= 100,000/s;
// - a full whole-market block of 6,000 records inflated and converted, goal
//   <= 20 ms;
// - a delta changing 10 % of those records, goal <= 5 ms, with the group's
//   buffers reused between blocks;
// - statistic items (type 170, 100 items a frame), goal >= 1,000,000/s.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/structs.h"
#include "datacenter/tests/frame_builder.h"
#include "datacenter/tests/push_test_util.h"

namespace {

void QuietLogs() {
  log4cplus::Logger::getInstance("client").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
}

int64_t g_delivered = 0;

void OnStockHq(const data_center::structs::RegStockHq_ans* ans,
               const data_center::structs::RegStockHq_req*,
               const data_center::structs::ResultMsg*) {
  g_delivered += static_cast<int64_t>(ans->stocks.size());
}

void OnType2(const data_center::structs::RegType2StockSimple_ans*,
             const data_center::structs::RegType2StockSimple_req*,
             const data_center::structs::ResultMsg*) {
  ++g_delivered;
}

constexpr int kSecurities = 4000;

// The market store of the tests, which merges the members the pushes write
// into a current record per security; the table is filled up front.
data_center::test::PushFakeStore* Store() {
  static data_center::test::PushFakeStore* store = [] {
    QuietLogs();
    auto* s = new data_center::test::PushFakeStore();
    s->KeepCalls(false);
    for (int i = 0; i < kSecurities; ++i) {
      data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(100600000 + i);
      s->Add(mc.market, mc.code);
    }
    data_center::SetMarketStore(s);
    auto* dcm = data_center::DataCenterManager::GetInstance();
    dcm->AddTypedCallback("stockHq", &OnStockHq);
    dcm->AddTypedCallback("type2StockSimple", &OnType2);
    return s;
  }();
  return store;
}

template <typename T>
void Put(std::string* b, size_t off, T v) {
  std::memcpy(b->data() + off, &v, sizeof(T));
}

template <typename Bytes>
void Call(int32_t type, const Bytes& body) {
  data_center::net::FrameHandler h = data_center::net::FindFrameHandler(type);
  h(-1, 0, body.data(), static_cast<int32_t>(body.size()));
}

void BM_SnapshotPushDecodeMergeDeliver(benchmark::State& state) {
  Store();
  std::vector<std::string> bodies;
  for (int i = 0; i < kSecurities; ++i) {
    std::string b(56, '\0');
    Put<int32_t>(&b, 0, 100600000 + i);
    Put<int32_t>(&b, 4, 93005123);
    for (int k = 0; k < 5; ++k)
      Put<uint32_t>(&b, 8 + 4 * k, 100000 + 10 * i + k);
    Put<int64_t>(&b, 36, 1239900 + i);
    Put<int64_t>(&b, 44, 123456789 + i);
    bodies.push_back(std::move(b));
  }
  const int64_t before = g_delivered;
  size_t i = 0;
  for (auto _ : state) {
    Call(100, bodies[i]);
    if (++i == bodies.size())
      i = 0;
  }
  if (g_delivered - before != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("not every push was delivered");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapshotPushDecodeMergeDeliver);

void BM_StatisticItems(benchmark::State& state) {
  Store();
  constexpr int kItems = 100;
  std::string body(kItems * 28 + 4, '\0');
  for (int i = 0; i < kItems; ++i) {
    Put<int32_t>(&body, 28 * i, 100600000 + 37 * i);
    Put<int32_t>(&body, 28 * i + 8, 100 + i);
    Put<int32_t>(&body, 28 * i + 12, 200 + i);
    Put<int32_t>(&body, 28 * i + 16, 5);
    Put<int32_t>(&body, 28 * i + 24, i % 4 == 3 ? 3 : 1);
  }
  for (auto _ : state)
    Call(170, body);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StatisticItems);

constexpr int kRecords = 6000;
constexpr int kWidth = 96;

std::string MarketRecords() {
  std::string raw(static_cast<size_t>(kRecords) * kWidth * 4, '\0');
  for (int r = 0; r < kRecords; ++r) {
    const size_t base = static_cast<size_t>(r) * kWidth * 4;
    // Realistic-looking, poorly compressible values.
    uint32_t seed = 2654435761u * static_cast<uint32_t>(r + 1);
    for (int k = 0; k < kWidth; ++k) {
      seed = seed * 1103515245u + 12345u;
      Put<uint32_t>(&raw, base + 4 * static_cast<size_t>(k), (k % 3 == 0) ? seed : seed & 0xFFFF);
    }
    Put<int32_t>(&raw, base, 100600000 + r);
  }
  return raw;
}

// A whole-market block frame body of the group key |key| (prefix 100000000).
std::vector<char> Block(int32_t key,
                        int32_t delta,
                        int32_t count,
                        int32_t width,
                        const std::string& raw) {
  return data_center::test::MarketBlock(100000000, key, delta, count, width,
                                        data_center::test::Compress(raw));
}

void BM_FullBlock6000Records(benchmark::State& state) {
  Store();
  const std::string raw = MarketRecords();
  const std::vector<char> body = Block(501, 0, kRecords, kWidth, raw);
  const int64_t before = g_delivered;
  for (auto _ : state)
    Call(0x10000000, body);
  if (g_delivered - before != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("a block was not delivered");
  state.counters["compressed_bytes"] = static_cast<double>(body.size());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FullBlock6000Records)->Unit(benchmark::kMillisecond);

void BM_Delta10PercentOf6000(benchmark::State& state) {
  Store();
  const std::string raw = MarketRecords();
  Call(0x10000000, Block(502, 0, kRecords, kWidth, raw));
  // Every tenth record changes its price words and volume (6 words).
  std::string delta;
  for (int r = 0; r < kRecords; ++r) {
    std::string bitmap(12, '\0');
    std::string words;
    if (r % 10 == 0) {
      bitmap[0] = static_cast<char>(0x7C);  // words 1-5
      bitmap[1] = static_cast<char>(0x80);  // word 8 (volume, low half)
      for (int k = 0; k < 6; ++k) {
        const uint32_t v = 200000u + static_cast<uint32_t>(r + k);
        words.append(reinterpret_cast<const char*>(&v), 4);
      }
    }
    delta += bitmap + words;
  }
  const std::vector<char> body = Block(502, 1, 0, 0, delta);
  const int64_t before = g_delivered;
  for (auto _ : state)
    Call(0x10000000, body);
  if (g_delivered - before != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("a delta was not delivered");
  state.counters["compressed_bytes"] = static_cast<double>(body.size());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Delta10PercentOf6000)->Unit(benchmark::kMillisecond);

}  // namespace

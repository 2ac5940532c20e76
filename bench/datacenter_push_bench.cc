// The push decoders' hot paths on one core (the calling thread stands in for
// data_worker_thread), through the registered frame handlers, a market store
// that merges into a table of current records and counting callbacks:
// - type-100 pushes decoded, merged and delivered, goal >= 100,000/s;
// - a full whole-market block of 6,000 records inflated and converted, goal
//   <= 20 ms;
// - a delta changing 10 % of those records, goal <= 5 ms, with the group's
//   buffers reused between blocks;
// - statistic items (type 170, 100 items a frame), goal >= 1,000,000/s.

#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace {

using data_center::StockHqRecord;
using data_center::StockQuoteData;

void QuietLogs() {
  log4cplus::Logger::getInstance("client").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
}

// Keeps a current record per security and merges the members the pushes
// write, as the market store does; the table is filled up front.
class MergingStore : public data_center::IMarketStore {
 public:
  void Add(int16_t market, const std::string& code) {
    StockHqRecord& r = current_[{market, code}];
    r.market = market;
    r.code = code;
  }
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t m, const std::string& c) const override {
    return current_.count({m, c}) != 0;
  }
  bool GetMarketCodeInfo(int16_t, const std::string&,
                         data_center::MarketCodeInfo*) const override {
    return false;
  }
  bool GetMarketStatus(int16_t, const std::string&,
                       data_center::MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t m, const std::string& c, StockHqRecord* out) const override {
    auto it = current_.find({m, c});
    if (it == current_.end())
      return false;
    *out = it->second;
    return true;
  }
  int UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                          const data_center::StockDataUpdateInfo&,
                          std::vector<StockHqRecord>* out) override {
    int merged = 0;
    for (const StockQuoteData& q : items) {
      auto it = current_.find({q.market, q.code});
      if (it == current_.end())
        continue;
      StockHqRecord& r = it->second;
      r.lastPrice = q.lastPrice;
      r.openPrice = q.openPrice;
      r.highPrice = q.highPrice;
      r.lowPrice = q.lowPrice;
      r.preClosePrice = q.preClosePrice;
      r.volume = q.volume;
      r.amount = q.amount;
      r.avgPrice = q.avgPrice;
      r.minuteOfDay = q.minuteOfDay;
      r.tradeTime = q.tradeTime;
      r.stat.totalCount = q.totalCount;
      r.stat.riseCount = q.riseCount;
      r.stat.fallCount = q.fallCount;
      r.stat.flatCount = q.flatCount;
      out->push_back(r);
      ++merged;
    }
    return merged;
  }
  void UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                 const data_center::StockDataUpdateInfo&) override {
    benchmark::DoNotOptimize(items.data());
  }

 private:
  std::map<std::pair<int16_t, std::string>, StockHqRecord> current_;
};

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

MergingStore* Store() {
  static MergingStore* store = [] {
    QuietLogs();
    auto* s = new MergingStore();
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

void Call(int32_t type, const std::string& body) {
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

std::string Compress(const std::string& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string z(n, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  z.resize(n);
  return z;
}

std::string Block(int32_t key, int32_t delta, int32_t count, int32_t width, const std::string& z) {
  std::string b(24, '\0');
  Put<int32_t>(&b, 0, 100000000);
  Put<int32_t>(&b, 4, key);
  Put<int32_t>(&b, 8, delta);
  Put<int32_t>(&b, 12, count);
  Put<int32_t>(&b, 16, width);
  Put<int32_t>(&b, 20, static_cast<int32_t>(z.size()));
  return b + z + std::string(4, '\0');
}

void BM_FullBlock6000Records(benchmark::State& state) {
  Store();
  const std::string raw = MarketRecords();
  const std::string body = Block(501, 0, kRecords, kWidth, Compress(raw));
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
  Call(0x10000000, Block(502, 0, kRecords, kWidth, Compress(raw)));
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
  const std::string body = Block(502, 1, 0, 0, Compress(delta));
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

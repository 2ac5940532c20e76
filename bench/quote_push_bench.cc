// Type-100 quote pushes decoded, merged into the program's market store
// (CPTDBEngine over 4,000 listed securities) and delivered to a counting
// "stockHq" callback, on one core: the calling thread stands in for
// data_worker_thread. Goal: 5,000,000 pushes/s.
#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/structs.h"

namespace {

constexpr int kSecurities = 4000;
// Running total over the whole process, never reset, so a run has to compare against a value read
// at its start. It is a plain integer, which relies on the callback running on the thread that
// pushes.
int64_t g_delivered = 0;

void OnStockHq(const data_center::structs::RegStockHq_ans* ans,
               const data_center::structs::RegStockHq_req*,
               const data_center::structs::ResultMsg*) {
  // Adds the stocks in the answer, not the calls: an answer carrying two stocks counts 2.
  g_delivered += static_cast<int64_t>(ans->stocks.size());
}

// Market 1 lists 600000 to 603999; the store is installed for the pushes.
void Setup() {
  // The benchmark function can be entered several times while the library settles the iteration
  // count; the static initialiser keeps the callback from being added again, which could count a
  // push twice.
  static const bool ready = [] {
    log4cplus::Logger::getInstance("client").setLogLevel(log4cplus::ERROR_LOG_LEVEL);
    data_center::MarketCodesAnswer codes;
    codes.market = 1;
    codes.fullFlag = 1;
    for (int i = 0; i < kSecurities; ++i) {
      data_center::KeySearchStockInfo info;
      info.code = std::to_string(600000 + i);
      info.name = "N" + info.code;
      info.category = 2;
      codes.codes.push_back(info);
    }
    data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
    engine->UpdateMarketCodes(1, codes);
    // Static because its address is handed to SetMarketStore and has to outlive this lambda.
    static data_center::CPTDBMarketStore bridge(engine);
    data_center::SetMarketStore(&bridge);
    data_center::DataCenterManager::GetInstance()->AddTypedCallback("stockHq", &OnStockHq);
    return true;
  }();
  (void)ready;
}

template <typename T>
void Put(std::string* b, size_t off, T v) {
  // Offsets such as 36 are not multiples of 8, so an int64_t is copied bytewise rather than
  // written through a cast pointer. Nothing checks the bounds: off + sizeof(T) must stay within
  // the string.
  std::memcpy(b->data() + off, &v, sizeof(T));
}

void BM_SnapshotPushIntoTheStore(benchmark::State& state) {
  Setup();
  std::vector<std::string> bodies;
  for (int i = 0; i < kSecurities; ++i) {
    // Bytes 28 to 35 and 52 to 55 are not written below and stay zero.
    std::string b(56, '\0');
    Put<int32_t>(&b, 0, 100600000 + i);
    Put<int32_t>(&b, 4, 93005123);
    for (int k = 0; k < 5; ++k)
      Put<uint32_t>(&b, 8 + 4 * k, 100000 + 10 * i + k);
    Put<int64_t>(&b, 36, 1239900 + i);
    Put<int64_t>(&b, 44, 123456789 + i);
    bodies.push_back(std::move(b));
  }
  data_center::net::FrameHandler push = data_center::net::FindFrameHandler(100);
  const int64_t before = g_delivered;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& b = bodies[i];
    push(-1, 0, b.data(), static_cast<int32_t>(b.size()));
    if (++i == bodies.size())
      i = 0;
  }
  if (g_delivered - before != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("not every push was delivered");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapshotPushIntoTheStore);

}  // namespace

// Market store figures: the cold load of a whole market database (6,000,
// 24,000 and 96,000 codes with every cache file) and the merge of one
// whole-market block of quotes into it. The costs are also given per code,
// so that growth beyond linear shows as a rising us_per_code.
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "platform/sysapi/encoding.h"

namespace fs = std::filesystem;
using namespace data_center;

namespace {

// A fixture of about |codes| codes, imported once into a data folder that
// every cold load then reads.
struct LargeStore {
  fs::path root;
  std::wstring home;
  std::wstring cache;
  explicit LargeStore(int64_t codes) {
    root = fs::temp_directory_path() /
           ("store_bench_" + std::to_string(::getpid()) + "_" + std::to_string(codes));
    fs::remove_all(root);
    std::string cmd = "python3 " + std::string(VSKA_SOURCE_DIR) +
                      "/tools/store_fixtures/make_store_fixtures.py " +
                      (root / "fixture").string() + " --codes " + std::to_string(codes);
    if (std::system(cmd.c_str()) != 0)
      std::abort();
    fs::create_directories(root / "home");
    fs::create_directories(root / "cache/data/TEMP");
    std::vector<std::string> names = {"security_history_name.txt.gz"};
    for (const auto& e : fs::directory_iterator(root / "fixture/TEMP")) {
      fs::copy_file(e.path(), root / "cache/data/TEMP" / e.path().filename());
      if (e.path().filename() != names[0])
        names.push_back(e.path().filename().string());
    }
    home = sysapi::Utf8ToWide((root / "home").string());
    cache = sysapi::Utf8ToWide((root / "cache").string());
    BlockFileData blocks;
    CPTDBEngine engine(&blocks);
    engine.Init(cache, home);
    engine.ImportDownloadedFiles(names);
  }
  ~LargeStore() { fs::remove_all(root); }
};

// The fixtures live until the program ends (their folders are removed then).
LargeStore& Store(int64_t codes) {
  static std::map<int64_t, std::unique_ptr<LargeStore>> stores;
  std::unique_ptr<LargeStore>& s = stores[codes];
  if (!s)
    s = std::make_unique<LargeStore>(codes);
  return *s;
}

// The bytes the allocator has handed out and not got back: what the live
// objects hold (the resident set also keeps pages freed by earlier loads).
double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace

// Cold load: a new engine reads every market's cache files and the block
// files and builds the indexes (the start-up cost of the store).
// Also: the resident memory one loaded engine adds, per code.
static void BM_ColdLoadLargeStore(benchmark::State& state) {
  LargeStore& s = Store(state.range(0));
  size_t codes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BlockFileData blocks;
    CPTDBEngine engine(&blocks);
    benchmark::DoNotOptimize(engine.Init(s.cache, s.home));
    codes = engine.GetMarket(0)->code_count() + engine.GetMarket(1)->code_count() +
            engine.GetMarket(8)->code_count();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["codes"] = static_cast<double>(codes);
  state.counters["us_per_code"] =
      seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(codes);
  const double before = HeapBytes();
  {
    BlockFileData blocks;
    CPTDBEngine engine(&blocks);
    benchmark::DoNotOptimize(engine.Init(s.cache, s.home));
    state.counters["heap_bytes_per_code"] = (HeapBytes() - before) / static_cast<double>(codes);
  }
}
BENCHMARK(BM_ColdLoadLargeStore)
    ->Arg(6000)
    ->Arg(24000)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Writes over three times the last-level cache, so that what a merge reads
// next comes from memory, as it does in the program, where the interface
// and the other threads run between two whole-market blocks.
void EvictCaches() {
  static std::vector<char> buffer(96 << 20);
  static char round = 0;
  ++round;
  for (size_t i = 0; i < buffer.size(); i += 64)
    buffer[i] = round;
  benchmark::DoNotOptimize(buffer.data());
}

// Whole-market merge: one whole-market block (every listed stock of markets
// 0 and 1) merged with request kind 2, as the data thread does per block.
// With |evict|, the caches are emptied before each merge (untimed): back to
// back, the block and the records of a small market stay in the cache, so
// that only a large one pays for reading them from memory.
// Also: the heap one loaded engine holds per code after such a merge.
void RunWholeMarketMerge(benchmark::State& state, bool evict) {
  LargeStore& s = Store(state.range(0));
  BlockFileData blocks;
  CPTDBEngine engine(&blocks);
  engine.Init(s.cache, s.home);
  std::vector<StockQuoteData> items;
  for (int16_t market : {1, 0}) {
    for (const KeySearchStockInfo& info : engine.GetMarket(market)->GetAllCodes()) {
      StockQuoteData q;
      q.kind = 2;
      q.market = market;
      q.code = info.code;
      q.market2 = market;
      q.code2 = info.code;
      q.lastPrice = 10.5;
      q.preClosePrice = 10;
      q.highPrice = 11;
      q.lowPrice = 9.8;
      q.volume = 123456;
      q.amount = 1.3e6;
      items.push_back(q);
    }
  }
  StockDataUpdateInfo info{"type2StockSimple", 100, 0, 2};
  double seconds = 0;
  for (auto _ : state) {
    if (evict) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    engine.UpdateCurrStockDataFields(items, info);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["stocks"] = static_cast<double>(items.size());
  state.counters["us_per_stock"] =
      seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(items.size());
  // What a loaded engine holds per code once the whole market has merged
  // (every listed stock then has its record filled), so that memory a load
  // defers to the first quotes shows here.
  const double before = HeapBytes();
  {
    BlockFileData merged_blocks;
    CPTDBEngine merged(&merged_blocks);
    merged.Init(s.cache, s.home);
    merged.UpdateCurrStockDataFields(items, info);
    const size_t codes = merged.GetMarket(0)->code_count() + merged.GetMarket(1)->code_count() +
                         merged.GetMarket(8)->code_count();
    state.counters["heap_bytes_per_code_after_merge"] =
        (HeapBytes() - before) / static_cast<double>(codes);
  }
}
static void BM_WholeMarketMerge(benchmark::State& state) {
  RunWholeMarketMerge(state, false);
}
BENCHMARK(BM_WholeMarketMerge)->Arg(6000)->Arg(24000)->Arg(96000)->Unit(benchmark::kMillisecond);

static void BM_WholeMarketMergeFromMemory(benchmark::State& state) {
  RunWholeMarketMerge(state, true);
}
BENCHMARK(BM_WholeMarketMergeFromMemory)
    ->Arg(6000)
    ->Arg(24000)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond);

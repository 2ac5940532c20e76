// Market store figures: the cold load of a whole market database (about
// 6,000 codes with every cache file) and the merge of one whole-market block
// of quotes into it.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "platform/sysapi/encoding.h"

namespace fs = std::filesystem;
using namespace data_center;

namespace {

// The large fixture, imported once into a data folder that every cold load
// then reads.
struct LargeStore {
  fs::path root;
  std::wstring home;
  std::wstring cache;
  LargeStore() {
    root = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string cmd = "python3 " + std::string(VSKA_SOURCE_DIR) +
                      "/tools/store_fixtures/make_store_fixtures.py " +
                      (root / "fixture").string() + " --large";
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

LargeStore& Store() {
  static LargeStore store;
  return store;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

// Cold load: a new engine reads every market's cache files and the block
// files and builds the indexes (the start-up cost of the store).
static void BM_ColdLoadLargeStore(benchmark::State& state) {
  LargeStore& s = Store();
  size_t codes = 0;
  for (auto _ : state) {
    BlockFileData blocks;
    CPTDBEngine engine(&blocks);
    benchmark::DoNotOptimize(engine.Init(s.cache, s.home));
    codes = engine.GetMarket(0)->code_count() + engine.GetMarket(1)->code_count() +
            engine.GetMarket(8)->code_count();
  }
  state.counters["codes"] = static_cast<double>(codes);
  state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_ColdLoadLargeStore)->Unit(benchmark::kMillisecond)->Iterations(5);

// Whole-market merge: one whole-market block (every listed stock of markets
// 0 and 1) merged with request kind 2, as the data thread does per block.
static void BM_WholeMarketMerge(benchmark::State& state) {
  LargeStore& s = Store();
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
  for (auto _ : state)
    engine.UpdateCurrStockDataFields(items, info);
  state.counters["stocks"] = static_cast<double>(items.size());
}
BENCHMARK(BM_WholeMarketMerge)->Unit(benchmark::kMillisecond);

// Speed of the web API client's data files, over the fixtures of
// tools/wapi_sim/make_file_fixtures.py:
//   - unpacking and parsing a valuation-channel file of 5,000 records
//     (goal <= 5 ms);
//   - the eight indicator kinds the K-line chart asks for, of one stock
//     with 5,000 records each, unpacked and parsed (goal <= 40 ms CPU);
//   - the MD5 of a 64 MiB file (goal >= 300 MB/s);
//   - gunzip of a 64 MiB file (goal >= 150 MB/s of output);
//   - the queue wait of a JSON operation while two 30-s downloads from the
//     local web-API server (throttled) hold both pool threads (measured).
// Figures are counters of the runs; nothing here asserts a time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/data_files.h"
#include "app/webapi/data_wapi.h"
#include "base/md5.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

// The test peers (the server, the loops) are shared with the tests.
#include "app/webapi/tests/wapi_test_util.cc"
#include "qnet/tests/http_test_util.cc"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& Dir() {
  static const std::string dir = [] {
    std::string templ =
        (std::filesystem::temp_directory_path() / "vska-files-bench.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string d = made != nullptr ? made : "/tmp";
    const std::string command = "python3 '" + std::string(VSKA_SOURCE_DIR) +
                                "/tools/wapi_sim/make_file_fixtures.py' '" + d +
                                "/fx' --records 5000 --stock 100600000";
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "the fixtures were not made\n");
    static const std::string* const kept = new std::string(d);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return d;
  }();
  return dir;
}

// A working copy of fixture |name| of zb/ (unpacking writes beside it).
std::wstring Copy(const std::string& name) {
  const std::string to = Dir() + "/work/" + name;
  fs::create_directories(Dir() + "/work");
  fs::copy_file(Dir() + "/fx/zb/" + name, to, fs::copy_options::overwrite_existing);
  return sysapi::Utf8ToWide(to);
}

template <class Item>
size_t LoadAndParse(const std::wstring& path, size_t key_offset) {
  std::wstring unpacked;
  std::vector<char> bytes;
  if (!data_wapi::UnpackGzFile(path, size_t{256} << 20, &unpacked, &bytes))
    return 0;
  data_wapi::ZbFileHeader header;
  std::string why;
  if (!data_wapi::ReadZbHeader(bytes, sizeof(Item), &header, &why))
    return 0;
  std::map<int, Item> items;
  data_wapi::ParseZbDataRecords(&items, bytes, header, key_offset);
  return items.size();
}

void BM_GztdUnpackAndParse5000(benchmark::State& state) {
  const std::wstring path = Copy("gztd_100600000_0.dat.gz");
  size_t items = 0;
  for (auto _ : state)
    items = LoadAndParse<ZbGztdItem>(path, 0);
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_GztdUnpackAndParse5000)->Unit(benchmark::kMillisecond);

void BM_EightKLineKindsOfOneStock(benchmark::State& state) {
  const std::wstring paths[] = {
      Copy("foreign_data_100600000_0.dat.gz"), Copy("margin_data_100600000_0.dat.gz"),
      Copy("shx_100600000_0.dat.gz"),          Copy("ci_100600000_0.dat.gz"),
      Copy("gztd_100600000_0.dat.gz"),         Copy("gzzz_100600000_0.dat.gz"),
      Copy("qsqb_100600000_0.dat.gz"),         Copy("phcsw_100600000_0.dat.gz")};
  size_t items = 0;
  for (auto _ : state) {
    std::map<int, ZbForeignHoldItem> foreign;
    {
      std::wstring unpacked;
      std::vector<char> bytes;
      if (data_wapi::UnpackGzFile(paths[0], size_t{256} << 20, &unpacked, &bytes)) {
        data_wapi::ZbFileHeader header;
        std::string why;
        if (data_wapi::ReadZbHeader(bytes, sizeof(ZbForeignHoldItem), &header, &why))
          data_wapi::ParseForeignHoldRecords(&foreign, bytes, header);
      }
    }
    items = foreign.size();
    items += LoadAndParse<ZbMarginDeltaItem>(paths[1], 4);
    items += LoadAndParse<ZbShxItem>(paths[2], 8);
    items += LoadAndParse<ZbCiItem>(paths[3], 0);
    items += LoadAndParse<ZbGztdItem>(paths[4], 0);
    items += LoadAndParse<ZbGzzzItem>(paths[5], 0);
    items += LoadAndParse<ZbQsqbItem>(paths[6], 0);
    items += LoadAndParse<ZbHcswItem>(paths[7], 0);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_EightKLineKindsOfOneStock)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// 64 MiB of bytes that compress about as data files do.
const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = Dir() + "/big.dat";
    std::mt19937 random(7);
    std::string bytes(size_t{64} << 20, '\0');
    for (size_t i = 0; i < bytes.size(); i += 4) {
      const uint32_t v = random() % 5000;  // Small numbers, as records hold.
      std::memcpy(&bytes[i], &v, 4);
    }
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }();
  return path;
}

void BM_FileMd5(benchmark::State& state) {
  const std::wstring path = sysapi::Utf8ToWide(BigFile());
  std::string md5;
  for (auto _ : state)
    benchmark::DoNotOptimize(md5 = miscutil::FileMd5Hex(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{64} << 20));
}
BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond);

// BigFile gzipped (gzip -6), made by whichever benchmark needs it first;
// empty when gzip failed.
const std::string& BigGzFile() {
  static const std::string path = [] {
    const std::string gz = BigFile() + ".gz";
    const std::string command = "gzip -k -6 -c '" + BigFile() + "' > '" + gz + "'";
    return std::system(command.c_str()) == 0 ? gz : std::string();
  }();
  return path;
}

void BM_Gunzip(benchmark::State& state) {
  const std::string& gz = BigGzFile();
  if (gz.empty()) {
    state.SkipWithError("gzip failed");
    return;
  }
  const std::wstring path = sysapi::Utf8ToWide(gz);
  std::vector<char> bytes;
  for (auto _ : state) {
    bytes.clear();
    if (!data_wapi::ReadWholeGzFile(path, size_t{256} << 20, &bytes)) {
      state.SkipWithError("gunzip failed");
      return;
    }
  }
  if (bytes.size() != size_t{64} << 20)
    state.SkipWithError("gunzip gave other bytes than the file's");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Gunzip)->Unit(benchmark::kMillisecond);

// The peer: gzip -dc of the same file, to /dev/null (wall time).
void BM_GunzipPeerGzipTool(benchmark::State& state) {
  const std::string& gz = BigGzFile();
  if (gz.empty()) {
    state.SkipWithError("gzip failed");
    return;
  }
  const std::string command = "gzip -dc '" + gz + "' > /dev/null";
  for (auto _ : state) {
    const auto begin = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("gzip -dc failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{64} << 20));
}
BENCHMARK(BM_GunzipPeerGzipTool)->Unit(benchmark::kMillisecond)->UseManualTime();

// Two downloads of 30 s each hold both pool threads; a JSON operation
// queued behind them waits until one ends.
void BM_JsonQueueWaitBehindTwoDownloads(benchmark::State& state) {
  const std::string served = Dir() + "/served";
  fs::create_directories(served + "/http/hero");
  {
    std::ofstream f(served + "/http/hero/big.xml", std::ios::binary);
    f << std::string(300 * 1000, 'x');
  }
  wapi_test::WapiSim sim(nullptr, "", served);
  if (!sim.ok()) {
    state.SkipWithError("the local web-API server did not start");
    return;
  }
  wapi_test::UseRuntimeHttp("", "");
  Json::Value order;
  order["throttle_bps"] = 10000;  // 300 kB in 30 s.
  sim.Control(order);
  DataWapi* wapi = DataWapi::GetInstance();
  const std::wstring url =
      sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(sim.http_port()) + "/hero/big.xml");
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      HttpRequestFileInfo request;
      request.url = url;
      request.localPath = sysapi::Utf8ToWide(Dir() + "/dl/big" + std::to_string(i) + ".xml");
      wapi->Schedule([wapi, request] { wapi->DoGetSingleFile(request, L"", L""); });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto queued = Clock::now();
    std::atomic<bool> ran{false};
    Clock::time_point started;
    wapi->Schedule([&] {
      started = Clock::now();
      ran = true;
    });
    while (!ran)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double wait = std::chrono::duration<double>(started - queued).count();
    state.SetIterationTime(wait);
    state.counters["queue_wait_s"] = wait;
    // Let the second download end before the server goes.
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  wapi->Stop();
}
BENCHMARK(BM_JsonQueueWaitBehindTwoDownloads)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

// Figures of the text helpers: short GBK <-> wide conversions (security codes
// and names, several hundred call sites), one amount formatter call (every
// grid cell and list row of amounts makes one) and MD5 throughput (downloaded data
// files are checked against their published digests).
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/md5.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "benchmark/benchmark.h"

namespace {

// One amount formatter call per rule, over amounts of every unit step (the
// argument walks a table so no result is cached); the goal is 300 ns or less
// per call.
const double kAmounts[] = {9999.5, 12345, 2500000, 150000000, 25000000000.0, 3.2e12, -12345, 0};

void BM_FormatAmountWithUnit(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(miscutil::FormatAmountWithUnit(kAmounts[i++ & 7]));
}
BENCHMARK(BM_FormatAmountWithUnit);

void BM_FormatInt64AmountText(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        miscutil::FormatInt64AmountText(static_cast<int64_t>(kAmounts[i++ & 7])));
}
BENCHMARK(BM_FormatInt64AmountText);

void BM_FormatLargeNumberW64(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(miscutil::FormatLargeNumberW64(kAmounts[i++ & 7]));
}
BENCHMARK(BM_FormatLargeNumberW64);

// A 6-character security code, GBK to wide (ASCII fast path of the
// converter); the goal is 300 ns or less.
void BM_GbkToWideCode(benchmark::State& state) {
  const char* code = "600000";
  for (auto _ : state) {
    std::wstring wide = miscutil::AnsiToWide(code);
    benchmark::DoNotOptimize(wide);
  }
}
BENCHMARK(BM_GbkToWideCode);

// The same code, wide to GBK.
void BM_WideToGbkCode(benchmark::State& state) {
  const wchar_t* code = L"600000";
  for (auto _ : state) {
    std::string gbk = miscutil::WideToAnsi(code);
    benchmark::DoNotOptimize(gbk);
  }
}
BENCHMARK(BM_WideToGbkCode);

// A 6-character Chinese security name (12 GBK bytes), which goes through
// iconv, GBK to wide.
void BM_GbkToWideName(benchmark::State& state) {
  const std::string name = "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8\xB9\xC9\xB7\xDD";  // 贵州茅台股份
  for (auto _ : state) {
    std::wstring wide = miscutil::AnsiToWide(name.c_str());
    benchmark::DoNotOptimize(wide);
  }
}
BENCHMARK(BM_GbkToWideName);

// The same name, wide to GBK.
void BM_WideToGbkName(benchmark::State& state) {
  const wchar_t* name = L"贵州茅台股份";
  for (auto _ : state) {
    std::string gbk = miscutil::WideToAnsi(name);
    benchmark::DoNotOptimize(gbk);
  }
}
BENCHMARK(BM_WideToGbkName);

// MD5 of a buffer in memory: the digest's own speed.
void BM_Md5Buffer(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    MD5Context md5;
    md5.Update(data.data(), data.size());
    md5.Finalize();
    benchmark::DoNotOptimize(md5.Digest());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5Buffer)->Range(64, 1 << 20);

// MD5 of a 64 MiB file in the page cache through miscutil::FileMd5Hex, the
// data-file check; the goal is 400 MB/s or more.
void BM_FileMd5(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "text_bench.XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  const std::string path = dir + "/data.bin";
  const size_t size = size_t{64} << 20;
  {
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = static_cast<char>(i * 131 + 7);
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < size; written += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const std::wstring wide(path.begin(), path.end());
  benchmark::DoNotOptimize(miscutil::FileMd5Hex(wide));  // Warm the page cache.
  for (auto _ : state) {
    std::string hex = miscutil::FileMd5Hex(wide);
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond);

}  // namespace

// Speed of the updater's file engine: the check of an installation's files
// against the list (MD5 of every file, as the list is counted) and the
// download of a file over loopback, each beside its peer in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "base/md5.h"
#include "qnet/tests/http_test_util.h"
#include "updater/file_engine.h"
#include "updater/file_list.h"
#include "updater/http_clients.h"

namespace {

namespace t = qnet::http::testing;
constexpr int64_t kMiB = 1024 * 1024;

std::string Pattern(size_t size, unsigned seed) {
  std::string block(size, '\0');
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>(i * 131 + seed * 7 + (i >> 12));
  return block;
}

// 400 MB in 300 files of an installation, listed; all in the page cache.
struct Installation {
  t::TempDir dir;
  updater::UpdateFileList list;
  int fd = -1;
  int cache_fd = -1;
  uint64_t bytes = 0;
  Installation() {
    std::filesystem::create_directories(dir.path() + "/install/data");
    std::filesystem::create_directories(dir.path() + "/cache");
    std::string text;
    const size_t size = 400'000'000 / 300;
    for (int i = 0; i < 300; ++i) {
      const std::string data = Pattern(size + i, static_cast<unsigned>(i));
      const std::string name = "data/f" + std::to_string(i) + ".dat";
      std::ofstream(dir.path() + "/install/" + name, std::ios::binary) << data;
      char sizes[17];
      std::snprintf(sizes, sizeof(sizes), "%08x%08x", static_cast<unsigned>(data.size()), 0u);
      text += updater::Md5WordsHex(data) + "\t" + sizes + "\t\\data\\f" + std::to_string(i) +
              ".dat\r\n";
      bytes += data.size();
    }
    std::string why;
    updater::ParseMd5List(text, &list, nullptr, &why);
    fd = ::open((dir.path() + "/install").c_str(), O_RDONLY | O_DIRECTORY);
    cache_fd = ::open((dir.path() + "/cache").c_str(), O_RDONLY | O_DIRECTORY);
  }
  ~Installation() {
    ::close(fd);
    ::close(cache_fd);
  }
};

// The count of a list of 300 installed files, 400 MB, warm (goal: 1.5 s or
// less, and at least 0.9 times BM_FileMd5's rate). The files are made under
// TMPDIR for the run and removed after it.
void BM_CountFilesToDownload400MBIn300Files(benchmark::State& state) {
  auto install = std::make_unique<Installation>();
  std::mutex lock;
  int cached = 0;
  // Warm the page cache.
  updater::CountFilesToDownload(install->fd, install->cache_fd, lock, install->list, &cached);
  for (auto _ : state) {
    const int missing =
        updater::CountFilesToDownload(install->fd, install->cache_fd, lock, install->list, &cached);
    if (missing != 0) {
      state.SkipWithError("files did not match");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * install->bytes));
}
BENCHMARK(BM_CountFilesToDownload400MBIn300Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: MD5 of a 64 MiB file in the page cache through
// miscutil::FileMd5Hex, as bench/text_bench.cc measures it.
void BM_FileMd5(benchmark::State& state) {
  t::TempDir dir;
  const std::string path = dir.File("data.bin");
  const size_t size = size_t{64} << 20;
  {
    const std::string block = Pattern(1 << 20, 1);
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < size; written += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const std::wstring wide(path.begin(), path.end());
  benchmark::DoNotOptimize(miscutil::FileMd5Hex(wide));
  for (auto _ : state) {
    std::string hex = miscutil::FileMd5Hex(wide);
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond);

struct Server {
  t::TempDir dir;
  std::unique_ptr<t::NginxServer> nginx;
  std::string body;
  Server() {
    t::RunCommand("mkdir -p " + dir.File("www/up/data"));
    body = Pattern(200 * kMiB, 3);
    std::ofstream(dir.File("www/up/data/big.bin"), std::ios::binary) << body;
    nginx = std::make_unique<t::NginxServer>(dir.path(), dir.File("www"), nullptr);
  }
};

Server& Peer() {
  static Server server;
  return server;
}

// The download round of a list of one 200 MiB file over loopback: into the
// cache with its size cap and progress, checked and synced (goal: 100 MB/s
// or more, at least 0.9 times BM_PeerCurlIntoFreshFileThenSyncAndRename,
// at most 20 progress posts a second).
void BM_DownloadUpdateFile200MiB(benchmark::State& state) {
  Server& server = Peer();
  t::TempDir cache;
  const int cache_fd = ::open(cache.path().c_str(), O_RDONLY | O_DIRECTORY);
  char sizes[17];
  std::snprintf(sizes, sizeof(sizes), "%08x%08x", static_cast<unsigned>(server.body.size()), 0u);
  const std::string text = updater::Md5WordsHex(server.body) + "\t" + sizes + "\t\\data\\big.bin";
  std::mutex lock;
  int64_t posts = 0;
  double seconds = 0;
  for (auto _ : state) {
    updater::UpdateFileList list;
    std::string why;
    updater::ParseMd5List(text, &list, nullptr, &why);
    int have = 0;
    const auto start = std::chrono::steady_clock::now();
    int round_posts = 0;
    updater::HttpLimits limits;
    limits.progress_posts = &round_posts;
    updater::DownloadUpdateFiles(list, server.nginx->Url("/up"), cache_fd, lock, 1, &have, nullptr,
                                 limits);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posts += round_posts;
    if (have != 1) {
      state.SkipWithError("download failed");
      break;
    }
  }
  ::close(cache_fd);
  state.SetBytesProcessed(state.iterations() * 200 * kMiB);
  state.counters["posts_per_s"] = seconds > 0 ? posts / seconds : 0;
}
BENCHMARK(BM_DownloadUpdateFile200MiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer of qnet_http_bench: curl into a fresh file, synced and renamed.
void BM_PeerCurlIntoFreshFileThenSyncAndRename(benchmark::State& state) {
  Server& server = Peer();
  const std::string url = server.nginx->Url("/up/data/big.bin");
  const std::string fresh = server.dir.File("curl.bin.part");
  const std::string target = server.dir.File("curl.bin");
  if (!t::RunCommand("curl -sf -o '" + target + "' '" + url + "'")) {
    state.SkipWithError("curl failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    t::RunCommand("rm -f '" + fresh + "'");
    state.ResumeTiming();
    if (!t::RunCommand("curl -sf -o '" + fresh + "' '" + url + "'")) {
      state.SkipWithError("curl failed");
      break;
    }
    const int fd = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
      ::close(fd);
    if (!synced || ::rename(fresh.c_str(), target.c_str()) != 0) {
      state.SkipWithError("sync or rename failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * 200 * kMiB);
  t::RunCommand("rm -f '" + target + "' '" + fresh + "'");
}
BENCHMARK(BM_PeerCurlIntoFreshFileThenSyncAndRename)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

namespace {

// The transfer alone, without the check and the sync: what the download
// round adds to it is the MD5 and the sync.
void BM_CurlDownloadOnly200MiB(benchmark::State& state) {
  Server& server = Peer();
  t::TempDir cache;
  const std::string path = cache.File("big.bin");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    int curl = -1, http = 0;
    updater::HttpLimits limits;
    updater::DownloadDigest digest;
    if (!updater::CurlDownload(nullptr, server.nginx->Url("/up/data/big.bin"), fd, limits, &curl,
                               &http, state.range(0) ? &digest : nullptr)) {
      state.SkipWithError("download failed");
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * 200 * kMiB);
}
BENCHMARK(BM_CurlDownloadOnly200MiB)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

// Speed of the HTTP stack against nginx on 127.0.0.1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <memory>
#include <string>

#include "qnet/internal/http_client.h"
#include "qnet/internal/http_downloader.h"
// The test peers (nginx launcher, sparse files) are shared with the tests.
#include "qnet/tests/http_test_util.h"

namespace {

using qnet::http::HttpClient;
using qnet::http::HttpDownloader;
namespace t = qnet::http::testing;

constexpr int64_t kMiB = 1024 * 1024;

struct BenchPeers {
  t::TempDir dir;
  std::unique_ptr<t::NginxServer> nginx;
  BenchPeers() {
    t::RunCommand("mkdir -p " + dir.File("www"));
    t::MakeMarkedSparseFile(dir.File("www/200m.bin"), 200 * kMiB);
    t::WriteFile(dir.File("www/small.txt"), std::string(512, 'x'));
    nginx = std::make_unique<t::NginxServer>(dir.path(), dir.File("www"), nullptr);
  }
};

// Made at first use and destroyed at exit, so nginx stops and the folder
// goes when the program ends.
BenchPeers& Peers() {
  static BenchPeers peers;
  return peers;
}

// Time of one 200 MiB download in 5 parallel ranges (goal: 3 s or less),
// over an existing target of the same size as on a data-file update. The
// benchmark waits for the part threads, so it reports real time.
void BM_Download200MiBInFiveParts(benchmark::State& state) {
  BenchPeers& peers = Peers();
  const std::string url = peers.nginx->Url("/200m.bin");
  const std::string target = peers.dir.File("out.bin");
  auto download = [&] {
    HttpDownloader downloader;
    HttpDownloader::DownloadHelper* helper = downloader.helper();
    helper->set_url(url);
    helper->set_target_path(std::wstring(target.begin(), target.end()));
    helper->set_max_parts(qnet::http::kClientMaxDownloadParts);
    return helper->Download() == 0 && helper->max_parts() == 5;
  };
  // The first download makes the target that every timed one replaces.
  if (!download()) {
    state.SkipWithError("download failed");
    return;
  }
  for (auto _ : state) {
    if (!download()) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * 200 * kMiB);
}
BENCHMARK(BM_Download200MiBInFiveParts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The peer: the curl program fetching the same file into a fresh file.
void BM_PeerCurlIntoFreshFile(benchmark::State& state) {
  BenchPeers& peers = Peers();
  const std::string url = peers.nginx->Url("/200m.bin");
  const std::string target = peers.dir.File("curl.bin");
  for (auto _ : state) {
    state.PauseTiming();
    t::RunCommand("rm -f '" + target + "'");
    state.ResumeTiming();
    if (!t::RunCommand("curl -sf -o '" + target + "' '" + url + "'")) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * 200 * kMiB);
  t::RunCommand("rm -f '" + target + "'");
}
BENCHMARK(BM_PeerCurlIntoFreshFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same peer made to do what the download must do before it may name
// the file the target: curl into a fresh file, the file synced to the disk
// and renamed over the existing target (whose blocks go with the last
// name, as on a data-file update). Without the sync the peer's time leaves
// out the write-back of the 200 MiB, which the download waits for.
void BM_PeerCurlIntoFreshFileThenSyncAndRename(benchmark::State& state) {
  BenchPeers& peers = Peers();
  const std::string url = peers.nginx->Url("/200m.bin");
  const std::string fresh = peers.dir.File("curl.bin.part");
  const std::string target = peers.dir.File("curl.bin");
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

// Time of 1,000 sequential small GETs, each with a client of its own
// (goal: 2 s or less for the thousand).
void BM_ThousandSmallGets(benchmark::State& state) {
  BenchPeers& peers = Peers();
  const std::string url = peers.nginx->Url("/small.txt");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      HttpClient client(url.c_str());
      if (!client.SendHttpRequest(false, false) || client.GetHttpCode() != 200) {
        state.SkipWithError("request failed");
        return;
      }
      benchmark::DoNotOptimize(client.GetResponseText());
    }
  }
}
BENCHMARK(BM_ThousandSmallGets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// Costs of the logging facade and of signal emission. Each logging
// benchmark makes its own log managers, which take the log files over from
// the ones before, so a benchmark measures the same appenders alone or
// among repetitions.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/client_log_mgr.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "base/sigslot.h"
#include "qnet/qnet_log.h"

namespace {

class Sink : public sigslot::has_slots<> {
 public:
  void OnValue(int v) { sum_ += v; }
  long sum_ = 0;
};

// Slot calls per second of one signal with ten connections (goal: at least
// 5,000,000 calls/s); items are slot calls.
void BM_SignalEmitTenConnections(benchmark::State& state) {
  std::vector<Sink> sinks(10);
  sigslot::signal1<int> signal;
  for (Sink& sink : sinks)
    signal.connect(&sink, &Sink::OnValue);
  int v = 0;
  for (auto _ : state)
    signal(++v);
  benchmark::DoNotOptimize(sinks[0].sum_);
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_SignalEmitTenConnections);

// A log file in a temporary folder at the default threshold (error).
class QuietLog {
 public:
  QuietLog() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_bench_XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    mgr_ = fw::log::ClientLogMgr::Create(std::vector<std::string>{});
    mgr_->Init(std::wstring(dir_.begin(), dir_.end()) + L"/client.log", 5242880, 3);
    qnet_ = ClientLogMgr::Create(std::vector<std::string>{});
    qnet_->Init(std::wstring(dir_.begin(), dir_.end()) + L"/qnet.log", 5242880, 3);
  }
  ~QuietLog() {
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

  // Whether the lines written reached the client log file.
  bool Wrote() const {
    fw::log::FlushLogFiles();
    struct stat st {};
    return ::stat((dir_ + "/client.log").c_str(), &st) == 0 && st.st_size > 0;
  }

 private:
  std::string dir_;
  std::unique_ptr<fw::log::ClientLogMgr> mgr_;
  std::unique_ptr<ClientLogMgr> qnet_;
};

// Cost of a disabled narrow LogDebug with arguments (goal: under 50 ns).
void BM_LogDebugDisabled(benchmark::State& state) {
  QuietLog log;
  std::string name = "600000";
  for (auto _ : state)
    fw::log::LogDebug("[CMarket::LoadData] code=%s, count=%d", name.c_str(), 42);
}
BENCHMARK(BM_LogDebugDisabled);

// Cost of a disabled wide LogDebug.
void BM_LogDebugDisabledWide(benchmark::State& state) {
  QuietLog log;
  std::wstring name = L"600000";
  for (auto _ : state)
    fw::log::LogDebug(L"[CMarket::LoadData] code=%s, count=%d", name.c_str(), 42);
}
BENCHMARK(BM_LogDebugDisabledWide);

// Cost of a disabled debug line of the network runtime.
void BM_QnetLogDebugDisabled(benchmark::State& state) {
  QuietLog log;
  long long conn_id = 3;
  for (auto _ : state)
    QNET_LOG_DEBUG("qnet::connection::Connection::PostSend", "conn_id=%I64d", conn_id);
}
BENCHMARK(BM_QnetLogDebugDisabled);

// Cost of a written error line (formatting, conversion and the buffered
// append; goal: 5 us or less).
void BM_LogErrorWritten(benchmark::State& state) {
  QuietLog log;
  std::string name = "600000";
  for (auto _ : state)
    fw::log::LogError("[CMarket::LoadData] code=%s, count=%d", name.c_str(), 42);
  if (!log.Wrote())
    state.SkipWithError("no line reached the log file");
}
BENCHMARK(BM_LogErrorWritten);

// Cost of a written info line at the info threshold.
void BM_LogInfoWritten(benchmark::State& state) {
  QuietLog log;
  fw::log::ClientLogger().setLogLevel(log4cplus::INFO_LOG_LEVEL);
  std::string name = "600000";
  for (auto _ : state)
    fw::log::LogInfo("[CMarket::LoadData] code=%s, count=%d", name.c_str(), 42);
  fw::log::ClientLogger().setLogLevel(log4cplus::ERROR_LOG_LEVEL);
  if (!log.Wrote())
    state.SkipWithError("no line reached the log file");
}
BENCHMARK(BM_LogInfoWritten);

}  // namespace

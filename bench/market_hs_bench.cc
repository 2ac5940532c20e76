// The 沪深 quote list: a list refresh of 5,000 rows with 60 visible rows
// formatted and painted (what every market-list answer cost), a quote tick
// of 1 and of 100 pushed securities into the shown list sorted by 涨幅
// (cells updated, re-sorted, the changed bands painted), Configure of list
// type 0 on 5,000 codes, a keep-selection sort and a whole-list sort of 5,000
// rows beside a std::sort of 5,000 keys, a flood of 20,000 pushes a second
// through the store, the adapter's ticks and the paint of the shown list,
// and the write of a column drag.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/column_order_file.h"
#include "app/panels/market/grid_model_hshq.h"
#include "base/app_loops.h"
#include "base/message_loop.h"
#include "base/sigslot.h"
#include "base/task.h"
#include "base/thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/quote_changes.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "tools/grid_demo/demo_market.h"

namespace {

constexpr int kRows = 5000;
constexpr int kWidth = 1920;
constexpr int kVisibleRows = 60;

void LoadSkinOnce() {
  static const bool loaded = [] {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
      return false;
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/bin/VSKARes.zip";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && DuiLib::CPaintManagerUI::SetResourceZip(
                                 bytes.data(), static_cast<unsigned>(bytes.size()));
  }();
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

grid_demo::DemoMarket& Market() {
  static auto* market = new grid_demo::DemoMarket(kRows);
  return *market;
}

// A shown grid of 60 visible rows over a list type 0 model of the market.
class Fixture {
 public:
  Fixture() {
    LoadSkinOnce();
    Market();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"HsBenchHost";
    RegisterClassExW(&wc);
    const int height = 28 + kVisibleRows * 28 + 20;
    host_ = CreateWindowExW(0, L"HsBenchHost", L"hs", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, height,
                            nullptr, nullptr, nullptr, nullptr);
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, kWidth, height, host_, 1);
    model_ = new GridModelHSHQ;
    model_->Configure(0, "", true);
    model_->SetKeepSelectionOnSort(true);
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    grid_->SetVisible(1);
    grid_->OnSortChanged(2, 0);
    grid_->ApplySort(2, false, true);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(kWidth, height);
    old_ = SelectObject(dc_, bitmap_);
  }
  GridCtrl* grid() { return grid_.get(); }
  GridModelHSHQ* model() { return model_; }
  HDC dc() const { return dc_; }

 private:
  HWND host_ = nullptr;
  std::unique_ptr<GridCtrl> grid_;
  GridModelHSHQ* model_ = nullptr;  // Owned by the grid.
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// An accepted market-list answer: the cache is dropped and the visible
// rows are formatted and painted again.
void BM_HsListRefresh(benchmark::State& state) {
  Fixture& f = Shared();
  f.grid()->PaintToDC(f.dc());
  for (auto _ : state) {
    f.model()->RefreshData();
    f.grid()->PaintToDC(f.dc());
  }
  state.counters["rows"] = f.model()->GetRowCount();
}
BENCHMARK(BM_HsListRefresh)->Unit(benchmark::kMillisecond);

// One UI tick after a push of state.range(0) securities: the store merge
// (the data thread's part, not timed), then the tick's dirty set through the
// hub: the list's changed cells dropped, their keys read, the list re-sorted
// over its kept keys, and the changed bands painted (the cells the re-sort
// moved copied from the rows that showed them). The counters give the cells
// painted and copied per tick (with no paint, the painted counts stay those
// of the last paint).
void BM_HsQuoteTick(benchmark::State& state) {
  Fixture& f = Shared();
  const int count = static_cast<int>(state.range(0));
  auto* hub = data_center::DataCenterSignals::GetInstance();
  f.grid()->PaintToDC(f.dc());
  const auto before = f.model()->quote_work();
  int64_t ticks = 0;
  int64_t painted = 0;
  int64_t copied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data_center::QuoteDirtySet set;
    set.ids = Market().PushSome(count);
    set.merges = static_cast<int64_t>(set.ids.size());
    state.ResumeTiming();
    hub->quotesChanged(set);
    if (state.range(1) != 0)
      f.grid()->PaintDamage(f.dc());
    else
      f.grid()->ClearDamage();
    painted += f.grid()->repainted_cells();
    copied += f.grid()->copied_cells();
    ++ticks;
  }
  const auto after = f.model()->quote_work();
  state.counters["rows"] = f.model()->GetRowCount();
  state.counters["key_reads_per_tick"] =
      static_cast<double>(after.key_reads - before.key_reads) / static_cast<double>(ticks);
  state.counters["resorts_per_tick"] =
      static_cast<double>(after.resorts - before.resorts) / static_cast<double>(ticks);
  state.counters["painted_cells_per_tick"] =
      static_cast<double>(painted) / static_cast<double>(ticks);
  state.counters["copied_cells_per_tick"] =
      static_cast<double>(copied) / static_cast<double>(ticks);
}
// The second argument: 1 paints the changed bands, 0 leaves the paint out
// (the tick's model and sort part alone).
BENCHMARK(BM_HsQuoteTick)
    ->Args({1, 1})
    ->Args({100, 1})
    ->Args({1, 0})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond);

// The same push of state.range(0) securities the way every answer was
// taken before: the whole list refreshed (every key read, re-sorted, the
// shown rows formatted again and the whole picture painted).
void BM_HsQuotePushAsRefresh(benchmark::State& state) {
  Fixture& f = Shared();
  const int count = static_cast<int>(state.range(0));
  f.grid()->PaintToDC(f.dc());
  for (auto _ : state) {
    state.PauseTiming();
    Market().PushSome(count);
    state.ResumeTiming();
    f.model()->RefreshData();
    f.grid()->PaintToDC(f.dc());
  }
}
BENCHMARK(BM_HsQuotePushAsRefresh)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_HsConfigureListType0(benchmark::State& state) {
  Market();
  for (auto _ : state) {
    GridModelHSHQ m;
    m.Configure(0, "", true);
    benchmark::DoNotOptimize(m.rows.data());
  }
  GridModelHSHQ m;
  m.Configure(0, "", true);
  state.counters["rows"] = m.GetRowCount();
}
BENCHMARK(BM_HsConfigureListType0)->Unit(benchmark::kMillisecond);

// Three selected rows go first, sorted by 涨幅; the rest keeps its order.
void BM_HsKeepSelectionSort(benchmark::State& state) {
  Market();
  GridModelHSHQ m;
  m.Configure(0, "", true);
  m.SetKeepSelectionOnSort(true);
  bool descending = false;
  for (auto _ : state) {
    std::vector<int> selected = {2, 2500, 4999};
    int current = 2;
    m.SortRows(2, descending, &current, &selected);
    descending = !descending;
  }
}
BENCHMARK(BM_HsKeepSelectionSort)->Unit(benchmark::kMillisecond);

// The whole-list sort of the same model (no selection kept).
void BM_HsSortAllRows(benchmark::State& state) {
  Market();
  GridModelHSHQ m;
  m.Configure(0, "", true);
  bool descending = false;
  for (auto _ : state) {
    std::vector<int> selected;
    int current = 0;
    m.SortRows(2, descending, &current, &selected);
    descending = !descending;
  }
}
BENCHMARK(BM_HsSortAllRows)->Unit(benchmark::kMillisecond);

// The peer of the whole-list sort: std::sort of 5,000 double keys.
void BM_StdSortOf5000Keys(benchmark::State& state) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pct(-10, 10);
  std::vector<double> keys(kRows);
  for (double& k : keys)
    k = pct(rng);
  std::vector<double> work;
  for (auto _ : state) {
    work = keys;
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StdSortOf5000Keys)->Unit(benchmark::kMicrosecond);

// A flood into the shown list: a data thread merges one security into the
// store every 50 us (20,000 pushes/s, the market's securities in turn) for
// state.range(0) ms and publishes its id, as a push decoder does; the
// adapter hands the UI loop one dirty set per tick, timed so that a change
// is painted within a frame (16 ms) of its arrival, where the list takes it
// and paints its changed bands. Counters: from a push's merge to the end of
// the paint of the tick that took it (p50 and p99, ms), the UI work of a
// tick (the list's update and its paint; mean and max, ms) and the
// adapter's estimate of it at the end, the ticks and ticks a second, and
// the pushes coalesced away (merged beyond the ids delivered) and their
// share of the merged.
class FloodProbe : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Clock = std::chrono::steady_clock;
  struct Push {
    int32_t id;
    Clock::time_point at;
    bool taken;
  };
  // Data thread.
  void Pushed(int32_t id, Clock::time_point at) {
    std::lock_guard<std::mutex> lock(lock_);
    pushes_.push_back(Push{id, at, false});
  }
  // UI thread, before the list's slot.
  void TickBegins(const data_center::QuoteDirtySet&) { tick_start_ = Clock::now(); }
  // UI thread, after the list's slot: the paint, then every push of the set
  // gets its latency.
  void TickEnds(const data_center::QuoteDirtySet& set) {
    grid_->PaintDamage(dc_);
    const auto done = Clock::now();
    work_ms_.push_back(std::chrono::duration<double, std::milli>(done - tick_start_).count());
    std::lock_guard<std::mutex> lock(lock_);
    for (size_t i = first_open_; i < pushes_.size(); ++i) {
      Push& p = pushes_[i];
      if (p.taken || !set.Contains(p.id))
        continue;
      p.taken = true;
      latency_ms_.push_back(std::chrono::duration<double, std::milli>(done - p.at).count());
    }
    while (first_open_ < pushes_.size() && pushes_[first_open_].taken)
      ++first_open_;
    if (finished_ && first_open_ == pushes_.size())
      async_task::MessageLoop::current()->Quit();
  }
  void Finish() {
    std::lock_guard<std::mutex> lock(lock_);
    finished_ = true;
  }
  GridCtrl* grid_ = nullptr;
  HDC dc_ = nullptr;
  std::vector<double> latency_ms_;  // UI thread.
  std::vector<double> work_ms_;     // UI thread.

 private:
  Clock::time_point tick_start_;
  std::mutex lock_;
  std::vector<Push> pushes_;  // Guarded by lock_.
  size_t first_open_ = 0;     // Guarded by lock_.
  bool finished_ = false;     // Guarded by lock_.
};

void BM_HsPushFloodToPaintedCell(benchmark::State& state) {
  Fixture& f = Shared();
  auto* hub = data_center::DataCenterSignals::GetInstance();
  auto* adapter = data_center::DataCenterAdapter::GetInstance();
  adapter->SetQuoteTickForTesting(16);
  // The adapter's own sink, installed again for each run (the last run took
  // it away so that no other benchmark posts ticks).
  data_center::SetQuoteChangeSink([](const int32_t* ids, size_t count) {
    data_center::DataCenterAdapter::GetInstance()->AddQuoteChanges(ids, count);
  });
  const auto duration = std::chrono::milliseconds(state.range(0));
  const auto period = std::chrono::microseconds(50);
  FloodProbe probe;
  probe.grid_ = f.grid();
  probe.dc_ = f.dc();
  // The probe's first slot runs before the list's, its second after.
  hub->quotesChanged.connect(&probe, &FloodProbe::TickBegins);
  f.model()->DisconnectQuoteChanges();
  f.model()->ConnectQuoteChanges();
  hub->quotesChanged.connect(&probe, &FloodProbe::TickEnds);
  f.grid()->PaintToDC(f.dc());
  int64_t pushes = 0, merges = 0, delivered = 0, ticks = 0;
  double run_ms = 0;
  // The loops are ready for posting once a logic loop is published too.
  async_task::Thread logic("flood_logic");
  if (!logic.Start()) {
    state.SkipWithError("no logic thread");
    return;
  }
  for (auto _ : state) {
    async_task::MessageLoop ui_loop;
    data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
    const auto stats_before = adapter->quote_tick_stats();
    const auto run_start = FloodProbe::Clock::now();
    std::atomic<int64_t> sent{0};
    std::thread data([&] {
      const auto start = FloodProbe::Clock::now();
      for (int64_t i = 0;; ++i) {
        const auto at = start + i * period;
        if (at - start >= duration)
          break;
        std::this_thread::sleep_until(at);
        const std::vector<int32_t> ids = Market().PushSome(1);
        const auto merged = FloodProbe::Clock::now();
        for (int32_t id : ids)
          probe.Pushed(id, merged);
        data_center::PublishQuoteChanges(ids);
        sent.fetch_add(1, std::memory_order_relaxed);
      }
      probe.Finish();
    });
    // Ends the run should the last ticks never come.
    ui_loop.PostTask(
        new async_task::FunctionTask([&] { async_task::MessageLoop::current()->Quit(); }),
        static_cast<int64_t>(state.range(0)) + 5000);
    ui_loop.Run();
    data.join();
    run_ms +=
        std::chrono::duration<double, std::milli>(FloodProbe::Clock::now() - run_start).count();
    const auto stats_after = adapter->quote_tick_stats();
    pushes += sent.load();
    merges += stats_after.merges - stats_before.merges;
    delivered += stats_after.ids - stats_before.ids;
    ticks += stats_after.ticks - stats_before.ticks;
    data_center::AppLoops::Clear();
  }
  logic.Stop();
  hub->quotesChanged.disconnect(&probe);
  data_center::SetQuoteChangeSink(nullptr);
  auto at = [](std::vector<double> v, double q) {
    if (v.empty())
      return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  double work_sum = 0;
  for (double w : probe.work_ms_)
    work_sum += w;
  state.counters["pushes"] = static_cast<double>(pushes);
  state.counters["painted_pushes"] = static_cast<double>(probe.latency_ms_.size());
  state.counters["push_to_paint_p50_ms"] = at(probe.latency_ms_, 0.5);
  state.counters["push_to_paint_p99_ms"] = at(probe.latency_ms_, 0.99);
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["ticks_per_s"] = run_ms > 0 ? static_cast<double>(ticks) * 1000.0 / run_ms : 0.0;
  state.counters["tick_work_mean_ms"] =
      probe.work_ms_.empty() ? 0.0 : work_sum / static_cast<double>(probe.work_ms_.size());
  state.counters["tick_work_max_ms"] = at(probe.work_ms_, 1.0);
  state.counters["expected_work_ms"] =
      static_cast<double>(adapter->quote_tick_stats().expected_work_us) / 1000.0;
  state.counters["coalesced_pushes"] = static_cast<double>(merges - delivered);
  state.counters["coalesced_ratio"] =
      merges > 0 ? static_cast<double>(merges - delivered) / static_cast<double>(merges) : 0.0;
}
BENCHMARK(BM_HsPushFloodToPaintedCell)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A column drag: the order is read, moved and written through a temporary
// file, the old file kept as .bak.
void BM_HsColumnDragWrite(benchmark::State& state) {
  Market();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hs_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::wstring file = sysapi::Utf8ToWide((dir / "gridcolumnorder_baojia.xml").string());
  {
    GridModelHSHQ m;
    m.Configure(0, "", true);
    m.SetColumnOrderFile(file, L"baojia_colorder");
    bool forth = true;
    for (auto _ : state) {
      m.MoveColumn(forth ? 3 : 1, forth ? 0 : 3);
      forth = !forth;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HsColumnDragWrite)->Unit(benchmark::kMillisecond);

}  // namespace

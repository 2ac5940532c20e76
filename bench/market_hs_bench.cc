// The 沪深 quote list: a list refresh of 5,000 rows with 60 visible rows
// formatted and painted (what every market-list answer cost), a quote tick
// of 1 and of 100 pushed securities into the shown list sorted by 涨幅
// (cells updated, re-sorted, the changed bands painted), Configure of list
// type 0 on 5,000 codes, a keep-selection sort and a whole-list sort of 5,000
// rows beside a std::sort of 5,000 keys, and the write of a column drag.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/panels/market/column_order_file.h"
#include "app/panels/market/grid_model_hshq.h"
#include "datacenter/data_center_signals.h"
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

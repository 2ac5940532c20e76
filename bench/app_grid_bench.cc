// Quote-grid speed at 1920 x 1080 over a made-up market of 5,000 A shares in
// the market store (tools/grid_demo): warm and cold paints of a full page
// (37 rows x 20 whole columns), the cells of one row, the sort of 5,000
// rows, a quote answer that re-sorts and repaints, and the hover repaint of
// one cell. The paints also count the fonts, pens, brushes, bitmaps and images
// they make (zero in steady state).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "datacenter/structs.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/winc.h"
#include "tools/grid_demo/demo_market.h"

namespace {

constexpr int kRows = 5000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSortColumn = 2;  // 涨幅

// The skin package beside the benchmark's build: <build>/bin/VSKARes.zip.
void LoadSkinOnce() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  (void)loaded;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// A shown host window with a 1920 x 1080 quote grid over the market,
// sorted by 涨幅, falling first.
class Fixture {
 public:
  Fixture() : market_(kRows) {
    LoadSkinOnce();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"GridBenchHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"GridBenchHost", L"grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                            kHeight, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(host_, SW_SHOW);
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, kWidth, kHeight, host_, 1);
    grid_->row_number_width = 60;
    grid_->show_recover_button = 1;
    grid_->ascending_arrow = grid_->descending_arrow =
        DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
    grid_->ascending_arrow_source = RECT{0, 0, 7, 9};
    grid_->descending_arrow_source = RECT{7, 0, 14, 9};
    model_ = grid_demo::MakeDemoModel(market_.securities(), grid_demo::kDemoColumnWidth);
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    grid_->OnSortChanged(kSortColumn, 0);
    grid_->ApplySort(kSortColumn, false, true);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = gfx::CreateArgbBitmap(kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Fixture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    grid_.reset();
    DestroyWindow(host_);
  }
  // Puts |model| (owned by the grid from here) in place of the current one,
  // sorted as before.
  void UseModel(GridModelHQBase* model) {
    model_ = model;
    grid_->setDataModel(model_, true, 1);
    grid_->Layout();
    grid_->OnSortChanged(kSortColumn, 0);
    grid_->ApplySort(kSortColumn, false, true);
  }
  GridCtrl* grid() { return grid_.get(); }
  GridModelHQBase* model() { return model_; }
  grid_demo::DemoMarket& market() { return market_; }
  HDC dc() const { return dc_; }
  HWND host() const { return host_; }
  POINT Cell(int row, int col) const {
    const int w = grid_demo::kDemoColumnWidth;
    return POINT{grid_->row_number_width + col * w + w / 2,
                 grid_->header_height + row * grid_->row_height + grid_->row_height / 2};
  }

 private:
  grid_demo::DemoMarket market_;
  HWND host_ = nullptr;
  std::unique_ptr<GridCtrl> grid_;
  GridModelHQBase* model_ = nullptr;  // Owned by the grid.
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// Objects made per iteration, as counters.
class ObjectCounter {
 public:
  ObjectCounter() : before_(gfx::CreatedObjectCounts()) {}
  void Report(benchmark::State& state) const {
    const gfx::ObjectCounts after = gfx::CreatedObjectCounts();
    auto per = [&](uint64_t a, uint64_t b) {
      return benchmark::Counter(static_cast<double>(a - b), benchmark::Counter::kAvgIterations);
    };
    state.counters["fonts"] = per(after.fonts, before_.fonts);
    state.counters["pens"] = per(after.pens, before_.pens);
    state.counters["brushes"] = per(after.brushes, before_.brushes);
    state.counters["bitmaps"] = per(after.bitmaps, before_.bitmaps);
    state.counters["images"] = per(after.images, before_.images);
  }

 private:
  gfx::ObjectCounts before_;
};

// A repaint of the page with every visible row's cells in the cache.
void BM_GridWarmPaint(benchmark::State& state) {
  Fixture& f = Shared();
  f.grid()->PaintToDC(f.dc());
  ObjectCounter objects;
  for (auto _ : state)
    f.grid()->PaintToDC(f.dc());
  objects.Report(state);
  state.counters["rows"] = f.grid()->rows_per_page;
}
BENCHMARK(BM_GridWarmPaint)->Unit(benchmark::kMillisecond);

// A repaint right after the cache was dropped: every visible row is read
// from the store and formatted first.
void BM_GridColdPaint(benchmark::State& state) {
  Fixture& f = Shared();
  f.grid()->PaintToDC(f.dc());
  ObjectCounter objects;
  for (auto _ : state) {
    f.model()->ClearCache();
    f.grid()->PaintToDC(f.dc());
  }
  objects.Report(state);
}
BENCHMARK(BM_GridColdPaint)->Unit(benchmark::kMillisecond);

// The cells of one row (24 columns): the store's records read and every
// column formatted.
void BM_FormatCellRow(benchmark::State& state) {
  Fixture& f = Shared();
  int row = 0;
  for (auto _ : state) {
    f.model()->ClearCache();
    f.model()->FillRowCache(row);
    row = (row + 1) % kRows;
  }
  state.counters["columns"] = static_cast<double>(f.model()->columns.size());
}
BENCHMARK(BM_FormatCellRow)->Unit(benchmark::kMicrosecond);

// The sort of all rows by 涨幅 after a round of new quotes (the round is not
// timed), with the current row and a selection following their records.
void BM_SortRows(benchmark::State& state) {
  Fixture& f = Shared();
  int current = 7;
  std::vector<int> selection = {3, 5, 11};
  for (auto _ : state) {
    state.PauseTiming();
    f.market().PushRound();
    state.ResumeTiming();
    f.model()->SortRows(kSortColumn, false, &current, &selection);
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);

// A quote answer: the model drops its cache and tells the grid, which
// re-sorts the 5,000 rows and repaints the page into its window. The store
// merge of the round comes before and is timed on its own below.
void BM_AnswerResortRepaint(benchmark::State& state) {
  Fixture& f = Shared();
  data_center::structs::RegStockHq_ans ans;
  ans.stocks.resize(1);
  data_center::structs::RegStockHq_req req;
  data_center::structs::ResultMsg msg;
  msg.code = 0;
  // The first answers make the brushes of colours not shown before (one per
  // colour, kept).
  for (int i = 0; i < 3; ++i) {
    f.market().PushRound();
    f.model()->RegStockHqHandleData(ans, req, msg);
  }
  ObjectCounter objects;
  for (auto _ : state) {
    state.PauseTiming();
    f.market().PushRound();
    state.ResumeTiming();
    f.model()->RegStockHqHandleData(ans, req, msg);
  }
  objects.Report(state);
}
BENCHMARK(BM_AnswerResortRepaint)->Unit(benchmark::kMillisecond);

// The store merge of one round of 5,000 quotes (context for the answer).
void BM_StoreMergeRound(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state)
    f.market().PushRound();
}
BENCHMARK(BM_StoreMergeRound)->Unit(benchmark::kMillisecond);

// A model that redraws the cell the mouse left (as the lists with hover
// effects do), so that moving the mouse along a row repaints one cell.
class HoverModel : public GridModelHQBase {
 public:
  explicit HoverModel(GridModelHQBase* from) {
    rows = from->rows;
    columns = from->columns;
    delete from;
  }
  bool OnCellLeave(int row, int column, HDC hdc, int, RECT* cell, POINT*, POINT*) override {
    DrawCell(row, column, hdc, cell, false, 0, false, false, 0, nullptr, nullptr, nullptr);
    return true;
  }
};

// The mouse moving from one cell to the next in the same row: the model
// redraws the cell it left into the grid's scratch and that one cell is
// copied to the window.
void BM_HoverOneCell(benchmark::State& state) {
  Fixture& f = Shared();
  f.UseModel(new HoverModel(
      grid_demo::MakeDemoModel(f.market().securities(), grid_demo::kDemoColumnWidth)));
  f.grid()->PaintToDC(f.dc());
  const POINT a = f.Cell(9, 3), b = f.Cell(9, 4);
  // The first moves make the grid's hover scratch.
  f.grid()->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(a.x, a.y));
  f.grid()->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(b.x, b.y));
  bool flip = false;
  ObjectCounter objects;
  for (auto _ : state) {
    const POINT p = flip ? a : b;
    flip = !flip;
    f.grid()->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  objects.Report(state);
}
BENCHMARK(BM_HoverOneCell)->Unit(benchmark::kMicrosecond);

// The same with the window hidden: the model's redraw of the cell into the
// grid's scratch without the copy to the window (whose DC the headless
// backend makes afresh, see below).
void BM_HoverOneCellWithoutWindowCopy(benchmark::State& state) {
  Fixture& f = Shared();
  const POINT a = f.Cell(9, 3), b = f.Cell(9, 4);
  f.grid()->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(a.x, a.y));
  ShowWindow(f.host(), SW_HIDE);
  bool flip = false;
  for (auto _ : state) {
    const POINT p = flip ? a : b;
    flip = !flip;
    f.grid()->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  ShowWindow(f.host(), SW_SHOW);
}
BENCHMARK(BM_HoverOneCellWithoutWindowCopy)->Unit(benchmark::kMicrosecond);

// What the window layer's headless backend spends on one GetDC and
// ReleaseDC of the 1920 x 1080 window (it makes a fresh surface each time,
// which a shown window's own buffer does not need): part of the answer
// and hover figures above.
void BM_HeadlessWindowDc(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    HDC dc = GetDC(f.host());
    benchmark::DoNotOptimize(dc);
    ReleaseDC(f.host(), dc);
  }
}
BENCHMARK(BM_HeadlessWindowDc)->Unit(benchmark::kMicrosecond);

}  // namespace

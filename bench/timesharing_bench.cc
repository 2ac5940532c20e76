// The time-sharing chart's speed goals, on a 1600 × 900 chart of 1/"600000"
// with volume, the call-auction strip and two panes (the main pane and
// MACD, computed by the calc kernel):
// - the background layer rebuilt over 20 days × 242 points (goal ≤ 10 ms);
// - a cursor-move frame painted from the cached layer (goal ≤ 2 ms);
// - a pushed minute through the recompute of the 4,840 points, the
//   indicator panes and the repaint (goal ≤ 15 ms).
#include <benchmark/benchmark.h>

#include <log4cplus/helpers/loglog.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/gfx/surface.h"
#include "platform/winc/constants.h"

namespace {

// The build's program folder: bin/ beside the bench/ folder of this binary.
std::string BinFolder() {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin").string();
}

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

struct BenchChart {
  explicit BenchChart(int days, bool macd = true) : with_macd(macd) {
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
    static const bool kernel = ZBMgr::GetInstance()->InitWithFolder(BinFolder());
    kernel_loaded = kernel;
    chart = std::make_unique<CFSLineChartPanelUI>();
    chart->SetCompactMode(0);
    chart->pRegionMgr->NewRegion();
    int pane = -1;
    if (macd)
      chart->pRegionMgr->SetZB(L"MACD", &pane);
    fsline::testing::FillChart(chart.get(), kWidth, kHeight, days, false);
    // The strip stays shown over several days here so that every layer is
    // drawn.
    chart->bShowAuction = true;
    chart->SetPos({0, 0, kWidth, kHeight});
    bitmap = gfx::CreateArgbBitmap(kWidth, kHeight);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    chart->PaintChart(dc);
  }
  // False (and the run marked as failed) when the chart lacks its
  // indicator pane, as when the indicator kernel or its plug-in is missing
  // from bin/ beside this binary: the figures would measure an empty pane.
  bool Ready(benchmark::State& state) const {
    const bool ready = kernel_loaded && chart->pRegionMgr->region_count() == (with_macd ? 2 : 1);
    if (!ready)
      state.SkipWithError(
          ("no indicator pane: is the kernel with its plug-in in " + BinFolder() + "?").c_str());
    return ready;
  }
  ~BenchChart() {
    chart.reset();
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  fsline::testing::RecordingServices services;
  std::unique_ptr<CFSLineChartPanelUI> chart;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  bool kernel_loaded = false;
  bool with_macd = true;
};

void BM_LayerRebuild20Days(benchmark::State& state) {
  BenchChart b(20, state.range(0) != 0);
  if (!b.Ready(state))
    return;
  for (auto _ : state) {
    b.chart->RedrawCache();
  }
  state.counters["points"] = b.chart->GetTotalPointCount();
  state.counters["panes"] = b.chart->pRegionMgr->region_count();
}
// Arg 1: with the MACD pane (the goal's two panes); 0: the main pane alone.
BENCHMARK(BM_LayerRebuild20Days)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CursorMoveFrame(benchmark::State& state) {
  BenchChart b(20);
  if (!b.Ready(state))
    return;
  g_bShowCross = true;
  int x = 200;
  for (auto _ : state) {
    x = x >= 1400 ? 200 : x + 3;
    b.chart->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(x, 300));
    b.chart->PaintChart(b.dc);
  }
  g_bShowCross = false;
  state.counters["rebuilds"] = b.chart->nBackgroundBuilds;
}
BENCHMARK(BM_CursorMoveFrame)->Unit(benchmark::kMillisecond);

void BM_PushedMinuteRecomputeAndRepaint(benchmark::State& state) {
  BenchChart b(20);
  if (!b.Ready(state))
    return;
  auto day = fsline::testing::MakeDay(10, 99);
  auto last = day.back();
  int k = 0;
  for (auto _ : state) {
    last.price = 10 + 0.01 * (k++ % 7);
    fsline::testing::EmitMinutes(1, "600000", {last}, 10);
    b.chart->PaintChart(b.dc);
  }
  state.counters["points"] = b.chart->GetTotalPointCount();
  state.counters["strips"] = b.chart->nBackgroundStrips;
  state.counters["updates"] = b.chart->nBackgroundBuilds;
}
BENCHMARK(BM_PushedMinuteRecomputeAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

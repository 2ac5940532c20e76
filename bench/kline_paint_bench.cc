// The K-line chart's paint goals, on a full day chart of 1/"600000" at
// 1600 × 900 with the panes MA, VOL and MACD:
// - the body picture rebuilt (frame, axes, candles, pane headers and the
//   formula outputs) with 150 bars shown (goal ≤ 10 ms) and with 5,000
//   bars shown (goal ≤ 16 ms);
// - a mouse move: the cached picture copied and the live layer (crosshair,
//   pane titles) drawn over it (goal ≤ 2 ms);
// - a pushed quote: today's bar, the indicators of the three panes
//   recalculated, the scales and the body picture rebuilt (goal ≤ 6 ms).
// BodyRebuildWithExRights is the rebuild of a security with a dividend
// every year, whose candles place the ex-rights marks. DrawCandles is the
// chart's own candle pass alone (its painter's DrawCandles, the one
// the body picture runs), with 150 and 5,000 bars shown and, for the
// comparison with gfx_bench's candle figures, 5,000 bars on 1920 x 1080.
// MultiPeriodRepaint5000 is the single-stock page's side-by-side grid of
// four charts, 5,000 bars each, painted whole (goal: within 4 x the
// 5,000-bar BodyRebuild of the same run).
#include <benchmark/benchmark.h>

#include <log4cplus/helpers/loglog.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/panels/detail/multi_period_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace {

using namespace kline;

constexpr int32_t kToday = 20261218;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

std::string BinFolder() {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin").string();
}

struct BenchChart {
  explicit BenchChart(int shown, bool ex_rights = false, int width = kWidth, int height = kHeight) {
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
    static const bool kernel = ZBMgr::GetInstance()->InitWithFolder(BinFolder());
    kernel_loaded = kernel;
    services.SetTradeDate(kToday);
    if (ex_rights) {
      // A cash dividend in the middle of June of every year shown.
      QXList events;
      for (int year = kToday / 10000 - 30; year <= kToday / 10000; ++year)
        events.push_back(testing::QX(int64_t{year} * 10000 + 615, 1.5, 0));
      services.SetQX(1, "600000", events);
    }
    chart = std::make_unique<CKLineChartPanelUI>();
    chart->SetCompact(false);
    chart->CBaseLine::m_bVisible = true;
    chart->SetPos({0, 0, width, height}, false);
    chart->SetPeriod(kline::kPeriodDay);
    chart->InitZBRegions();
    chart->SetStock(1, L"600000", true, INT_MAX, 0);
    auto push = *services.Last("kline");
    services.EmitKLine(push, testing::MakeDays(kToday - 1, std::max(shown, 300), 10, 1));
    chart->ToggleZB(L"MACD");
    const int n = static_cast<int>(chart->Data().Series().m_pShowData->size());
    chart->Window().nShowBegin = n - shown;
    chart->Window().nShowEnd = n - 1;
    chart->ResetCurShowData(true);
    bitmap = gfx::CreateArgbBitmap(width, height);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    chart->PaintChart(dc);
  }
  // False (and the run marked as failed) when the chart lacks its three
  // panes, as when the indicator kernel or its plug-in is missing from bin/
  // beside this binary: the figures would measure an empty chart.
  bool Ready(benchmark::State& state) const {
    const bool ready = kernel_loaded && chart->m_vecPaneAxes.size() == 3;
    if (!ready)
      state.SkipWithError(
          ("no indicator panes: is the kernel with its plug-in in " + BinFolder() + "?").c_str());
    return ready;
  }
  ~BenchChart() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  testing::RecordingServices services;
  std::unique_ptr<CKLineChartPanelUI> chart;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  bool kernel_loaded = false;
};

void BM_BodyRebuild(benchmark::State& state) {
  BenchChart b(static_cast<int>(state.range(0)));
  if (!b.Ready(state))
    return;
  for (auto _ : state) {
    b.chart->m_bRedrawAll = true;
    b.chart->PaintChart(b.dc);
  }
  state.counters["panes"] = static_cast<double>(b.chart->m_vecPaneAxes.size());
  state.counters["shown"] =
      static_cast<double>(b.chart->Window().nShowEnd - b.chart->Window().nShowBegin + 1);
}
BENCHMARK(BM_BodyRebuild)->Arg(150)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BodyRebuildWithExRights(benchmark::State& state) {
  BenchChart b(static_cast<int>(state.range(0)), true);
  if (!b.Ready(state))
    return;
  for (auto _ : state) {
    b.chart->m_bRedrawAll = true;
    b.chart->PaintChart(b.dc);
  }
  state.counters["marks"] = static_cast<double>(b.chart->m_vecExRightsMarks.size());
}
BENCHMARK(BM_BodyRebuildWithExRights)->Arg(5000)->Unit(benchmark::kMillisecond);

// The candles alone, drawn over the body picture the set-up painted: what
// the chart spends on its candles of a rebuild. Args: bars shown, width,
// height.
void BM_DrawCandles(benchmark::State& state) {
  BenchChart b(static_cast<int>(state.range(0)), false, static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
  if (!b.Ready(state))
    return;
  for (auto _ : state) {
    b.chart->Painter().DrawCandles(b.dc);
    benchmark::ClobberMemory();
  }
  const int shown = b.chart->Window().nShowEnd - b.chart->Window().nShowBegin + 1;
  state.SetItemsProcessed(state.iterations() * shown);
  state.counters["shown"] = static_cast<double>(shown);
  state.SetLabel("the K-line chart's own candle pass");
}
BENCHMARK(BM_DrawCandles)
    ->Args({150, kWidth, kHeight})
    ->Args({5000, kWidth, kHeight})
    ->Args({5000, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_MouseMove(benchmark::State& state) {
  BenchChart b(150);
  if (!b.Ready(state))
    return;
  g_bShowCross = true;
  int x = 100;
  b.chart->Input().pointer().mouse_pane = 0;
  for (auto _ : state) {
    x = x >= kWidth - 100 ? 100 : x + 7;
    b.chart->Input().pointer().mouse = {x, 300};
    b.chart->PaintChart(b.dc);
  }
  g_bShowCross = false;
  state.counters["rebuilds"] = b.chart->Painter().body_rebuilds();
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMillisecond);

void BM_PushWithThreePanes(benchmark::State& state) {
  BenchChart b(150);
  if (!b.Ready(state))
    return;
  StockHqRecord hq;
  hq.market = 1;
  hq.code = "600000";
  hq.tradeDate = kToday;
  hq.preClosePrice = 10;
  hq.openPrice = 10.1;
  hq.highPrice = 10.4;
  hq.lowPrice = 9.9;
  int64_t volume = 1000;
  for (auto _ : state) {
    hq.volume = ++volume;
    hq.lastPrice = 10 + (volume % 30) * 0.01;
    hq.amount = static_cast<double>(volume) * hq.lastPrice;
    b.chart->Data().OnHqSnapshot(hq);
    b.chart->PaintChart(b.dc);
  }
  state.counters["panes"] = static_cast<double>(b.chart->m_vecPaneAxes.size());
}
BENCHMARK(BM_PushWithThreePanes)->Unit(benchmark::kMillisecond);

// The single-stock page's side-by-side grid of layout 1 (four charts of
// the periods one minute, sixty minutes, day and week) at 1600 x 900, each
// chart showing 5,000 bars: every chart's body picture rebuilt and the grid
// painted (goal: within 4 x BM_BodyRebuild/5000 of the same run).
void BM_MultiPeriodRepaint5000(benchmark::State& state) {
  log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  const bool kernel = ZBMgr::GetInstance()->InitWithFolder(BinFolder());
  if (!kernel || !single_detail_test::LoadSkin()) {
    state.SkipWithError("no indicator kernel or no skin package");
    return;
  }
  testing::RecordingServices services;
  services.SetTradeDate(kToday);
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* grid = new MarketHushenHangqingDuoZhouqiTongLiePanel(&pm);
  if (!grid->Create(host)) {
    delete grid;
    state.SkipWithError("the grid's layout did not load");
    return;
  }
  host->SetPos(RECT{0, 0, kWidth, kHeight});
  grid->SetStock(1, "600000", 1);
  host->SetPos(RECT{0, 0, kWidth, kHeight});
  const BarMap bars = testing::MakeDays(kToday - 1, 5000, 10, 1);
  for (const auto& r : services.requests) {
    if (r.kind == "kline")
      services.EmitKLine(r, bars);
  }
  const std::vector<CKLineChartPanelUI*> charts = grid->Charts();
  int shown = 0;
  for (CKLineChartPanelUI* chart : charts) {
    if (!chart->Data().Series().m_pShowData || chart->Data().Series().m_pShowData->empty())
      continue;
    const int n = static_cast<int>(chart->Data().Series().m_pShowData->size());
    chart->Window().nShowBegin = std::max(0, n - 5000);
    chart->Window().nShowEnd = n - 1;
    chart->ResetCurShowData(true);
    shown += chart->Window().nShowEnd - chart->Window().nShowBegin + 1;
  }
  HBITMAP bitmap = gfx::CreateArgbBitmap(kWidth, kHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    for (CKLineChartPanelUI* chart : charts)
      chart->m_bRedrawAll = true;
    host->Paint(dc, all);
  }
  state.counters["charts"] = static_cast<double>(charts.size());
  state.counters["bars_shown"] = static_cast<double>(shown);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}
BENCHMARK(BM_MultiPeriodRepaint5000)->Unit(benchmark::kMillisecond);

}  // namespace

// The K-line chart's speed goals, on a full day chart of 1/"600000" over a
// 1200 × 600 plot with 8,000 day bars and 40 ex-rights events:
// - an answer to another chart's request rejected (goal ≤ 5 µs per chart);
// - a 1,000-bar history page merged into 8,000 bars, with the adjusted
//   copies and the window (goal ≤ 3 ms);
// - BuildCycleItems of week bars over 8,000 days (goal ≤ 2 ms);
// - ResetQXData over 8,000 bars and 40 events (goal ≤ 5 ms);
// - a quote snapshot through today's bar, its adjusted copies and the
//   window (goal ≤ 3 ms);
// - ResetCurShowData over 8,000 bars, the whole series and the newest 150
//   (goal ≤ 2 ms);
// - a 3 MB dated mark file parsed into its table (goal ≤ 150 ms);
// - a year's chip record file (250 days × 300 levels) checked and loaded
//   (goal ≤ 20 ms).
#include <benchmark/benchmark.h>

#include <log4cplus/helpers/loglog.h>

#include <memory>

#include "app/charts/base_line.h"
#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_marks.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace {

using namespace kline;

constexpr int32_t kToday = 20261218;

QXList Events(int count) {
  QXList out;
  int64_t days = 0;
  DaysFromDate(19950103, &days);
  for (int i = 0; i < count; ++i) {
    const int64_t date = DateFromDays(days + int64_t{i} * 280);
    out.push_back(testing::QX(date, 0.5 + i % 3, i % 4 == 0 ? 3 : 0, i % 5 == 0 ? 2 : 0));
  }
  return out;
}

struct BenchChart {
  BenchChart() {
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
    services.SetTradeDate(kToday);
    services.SetQX(1, "600000", Events(40));
    chart = std::make_unique<CKLineChartPanelUI>();
    testing::ShowChart(chart.get(), kPeriodDay, 1, L"600000");
    push = *services.Last("kline");
    push.count = 8000;
    services.EmitKLine(push, testing::MakeDays(kToday - 1, 8000, 10, 1));
  }
  testing::RecordingServices services;
  std::unique_ptr<CKLineChartPanelUI> chart;
  testing::RecordingServices::Request push;
};

void BM_ForeignAnswerRejected(benchmark::State& state) {
  BenchChart b;
  structs::RegKLine_ans ans;
  ans.mapKLine = testing::MakeDays(kToday - 1, 300, 10, 2);
  structs::RegKLine_req req;
  req.market = 1;
  req.code = "600000";
  req.iWantNum = 300;
  structs::ResultMsg msg;
  msg.reqId = 777777;  // another chart's id
  const size_t held = b.chart->Data().Series().m_pCurPeriodData->size();
  for (auto _ : state)
    b.chart->Data().KLineSyncResponse(ans, req, msg);
  if (b.chart->Data().Series().m_pCurPeriodData->size() != held)
    state.SkipWithError("the foreign answer was taken");
}
BENCHMARK(BM_ForeignAnswerRejected)->Unit(benchmark::kMicrosecond);

void BM_HistoryPageInto8000Bars(benchmark::State& state) {
  BenchChart b;
  // The chart as it stands before each page: 8,000 bars with their
  // adjusted copies.
  const BarMap held = *b.chart->Data().Series().m_pCurPeriodData;
  const BarMap front = b.chart->Data().Series().m_mapFrontQX,
               back = b.chart->Data().Series().m_mapBackQX;
  const BarMap page = testing::MakeDays(held.begin()->second.date, 1000, 8, 3);
  b.chart->Data().Series().m_eHisDataType = KLStruct::eZoomOut;
  for (auto _ : state) {
    state.PauseTiming();
    *b.chart->Data().Series().m_pCurPeriodData = held;
    b.chart->Data().Series().m_mapFrontQX = front;
    b.chart->Data().Series().m_mapBackQX = back;
    state.ResumeTiming();
    b.chart->Data().InitData(kPeriodDay, page, true);
  }
  state.counters["bars"] = static_cast<double>(b.chart->Data().Series().m_pCurPeriodData->size());
}
BENCHMARK(BM_HistoryPageInto8000Bars)->Unit(benchmark::kMillisecond);

void BM_BuildCycleItems8000Days(benchmark::State& state) {
  const BarMap days = testing::MakeDays(kToday, 8000, 10, 1);
  const QXList events = Events(40);
  BarMap bars, front, back;
  for (auto _ : state) {
    BuildCycleItems(days, kPeriodWeek, events, &bars, &front, &back);
    benchmark::DoNotOptimize(bars.size());
  }
  state.counters["weeks"] = static_cast<double>(bars.size());
}
BENCHMARK(BM_BuildCycleItems8000Days)->Unit(benchmark::kMillisecond);

void BM_ResetQXData8000Bars40Events(benchmark::State& state) {
  BenchChart b;
  for (auto _ : state) {
    b.chart->Data().Series().ResetQXData();
    benchmark::DoNotOptimize(b.chart->Data().Series().m_mapBackQX.size());
  }
}
BENCHMARK(BM_ResetQXData8000Bars40Events)->Unit(benchmark::kMillisecond);

void BM_SnapshotToWindow(benchmark::State& state) {
  BenchChart b;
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
  }
}
BENCHMARK(BM_SnapshotToWindow)->Unit(benchmark::kMillisecond);

void BM_ResetCurShowData8000Bars(benchmark::State& state) {
  BenchChart b;
  const int n = static_cast<int>(b.chart->Data().Series().m_pShowData->size());
  const int shown = state.range(0) == 0 ? n : static_cast<int>(state.range(0));
  for (auto _ : state) {
    b.chart->Window().nShowBegin = n - shown;
    b.chart->Window().nShowEnd = n - 1;
    b.chart->ResetCurShowData(true);
  }
  state.counters["shown"] = shown;
}
BENCHMARK(BM_ResetCurShowData8000Bars)->Arg(0)->Arg(150)->Unit(benchmark::kMillisecond);

// One zoom step of the keyboard (in, then out again) from 300 bars on
// screen over 8,000 day bars, around a cursor bar, at 1600 x 900: the new
// window, its range, groups and labels (goal: a step within 16 ms).
void BM_ZoomStep(benchmark::State& state) {
  BenchChart b;
  b.chart->SetPos({0, 0, 1600, 900}, false);
  const int n = static_cast<int>(b.chart->Data().Series().m_pShowData->size());
  b.chart->Window().nShowBegin = n - 300;
  b.chart->Window().nShowEnd = n - 1;
  b.chart->ResetCurShowData(false);
  int steps = 0;
  for (auto _ : state) {
    b.chart->Window().nCursorIndex = n - 150;
    if (steps++ % 2 == 0)
      b.chart->Input().ZoomIn();
    else
      b.chart->Input().ZoomOut();
  }
  state.counters["visible"] = b.chart->Window().nShowEnd - b.chart->Window().nShowBegin + 1;
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// A mouse move across the plot with the crosshair on (cursor bar, repaint
// decision, information rows into a recording box).
void BM_MouseMove(benchmark::State& state) {
  struct NullBox : IKLineInfoBox {
    bool IsShown() override { return true; }
    bool MouseInside() override { return false; }
    void SetRows(const std::vector<FxtInfoItem>&, int, int) override {}
    void ShowAt(int, int) override {}
    void Hide(bool) override {}
  } box;
  BenchChart b;
  b.chart->SetInfoBox(&box);
  b.chart->SetPos({0, 0, 1600, 900}, false);
  g_bShowCross = true;
  int x = 100;
  for (auto _ : state) {
    x = x >= 1500 ? 100 : x + 7;
    b.chart->OnMouseMove(x, 400);
  }
  g_bShowCross = false;
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);
// A dragon-tiger date file of 6,000 stocks with 40 dates each (about 3 MB).
void BM_ParseMarkFile3MB(benchmark::State& state) {
  const std::string xml = testing::MakeMarkFile(kMarkLhb, 6000, 40);
  size_t marks = 0;
  for (auto _ : state) {
    MarkTable table;
    std::string error;
    if (!ParseMarkFile(kMarkLhb, xml, &table, &error))
      state.SkipWithError(error.c_str());
    marks = table.lhb.size();
    benchmark::DoNotOptimize(table);
  }
  state.counters["bytes"] = static_cast<double>(xml.size());
  state.counters["stocks"] = static_cast<double>(marks);
}
BENCHMARK(BM_ParseMarkFile3MB)->Unit(benchmark::kMillisecond);

// One year of chip records: 250 days of 300 price levels (about 0.9 MB).
void BM_LoadChipYearFile(benchmark::State& state) {
  const std::string bytes = testing::MakeChipFile(2023, 250, 300);
  for (auto _ : state) {
    ChipDistData data;
    if (data.LoadBytes(bytes, 2023) != ChipFileError::kNone)
      state.SkipWithError("refused");
    benchmark::DoNotOptimize(data.m_mapRecords);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadChipYearFile)->Unit(benchmark::kMillisecond);

}  // namespace

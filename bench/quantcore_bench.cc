// Benchmarks of the calc kernel and the indicator manager, run as the charts
// run them: SetData, Bind and Calc of a kernel over a chart's bars.
//
// Figures and their goals:
// - BM_Formula/<name>/8000: one pane calculation of MA, VOL, MACD or KDJ
//   over 8,000 day bars (goal: the four together at most 10 ms).
// - BM_Provider/<kind>/8000: one data-provider request over 8,000 day bars
//   from full stores (goal: at most 1 ms): money flow (164, nine floats per
//   bar), the valuation channel (251) and the holding of foreign investors
//   (510, first record on or after each bar).
// - BM_CatalogueCompile: NewSelfFace over the program folder: opening the
//   plug-in, its 325 registrations, reading and compiling the whole
//   catalogue (goal: at most 50 ms).
// - BM_Million/<formula>/<ours|tulip>[/4threads|/team]: a catalogue formula
//   over 1,000,000 bars through the kernel (bars set once, one Calc per
//   iteration, one thread), against Tulip Indicators doing the same sums on
//   one thread in the same run (goal: ours at least 1.0 x Tulip's speed):
//   MA (four moving averages, 5, 10, 20 and 60; 4 x ti_sma), EMA (EMA(C,12)
//   alone; ti_ema), MACD (12, 26, 9; ti_macd), RSI (6, 12 and 24; 3 x
//   ti_rsi), KDJ (9, 3, 3; ti_stoch and J = 3K - 2D) and BOLL (20, 2;
//   ti_bbands). MA and MACD also run on four threads and on the default
//   team, which run the independent calls of a step together.
//   BM_Million/<formula>/setdata is ours with SetData before every Calc, as
//   a chart recalculates (the bars copied and their fields read each time);
//   BM_Million/<formula>/whole is ours with every node computed over all
//   bars at once instead of the chains' stretches of bars (MA, MACD, BOLL).
// - BM_DrawingFormula/5000: "A:ZIG(3,10); B:SAR(4,2,20);
//   F:FILTER(CROSS(C,MA(C,5)),3); S:STICKLINE(C>O,O,C,3,0);" as one pane
//   calculation over 5,000 day bars, one thread (goal: at most 1 ms).
//
// Every kernel benchmark checks that Calc succeeded and that the last bar
// of the first output has a value; the peer's calls must return TI_OKAY.
// The formulas come from a program folder of the benchmarks' own: the
// build's catalogue and plug-in, with the EMA and drawing formulas added,
// removed at the end.

#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_mgr.h"
#include "platform/quantcore/calc_kernel.h"
#include "platform/quantcore/formula_evaluator.h"

#ifdef VSKA_HAVE_TULIP
extern "C" {
#include "indicators.h"
}
#endif

namespace {

namespace fs = std::filesystem;

// The build's program folder: bin/ beside the bench/ folder of this binary.
std::string ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin").string();
}

void QuietLog(int32_t, const char*) {}

// The benchmarks' program folder: the build's catalogue files and plug-in
// folder linked in, and bench.zbf with the formulas only the benchmarks use.
struct BenchFolder {
  BenchFolder() {
    std::string tmpl = (fs::temp_directory_path() / "vska_bench_formula_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
      return;
    path = tmpl;
    std::error_code ec;
    fs::create_directories(path / "formula", ec);
    const fs::path program = ProgramFolder();
    fs::create_directory_symlink(program / "plugins", path / "plugins", ec);
    for (const auto& entry : fs::directory_iterator(program / "formula", ec))
      fs::create_symlink(entry.path(), path / "formula" / entry.path().filename(), ec);
    if (std::FILE* f = std::fopen((path / "formula" / "bench.zbf").c_str(), "w")) {
      std::fputs(
          "[BENCH_EMA]\nsource =\nE:EMA(CLOSE,12);\n\n"
          "[BENCH_DRAWING]\nsource =\nA:ZIG(3,10);\nB:SAR(4,2,20);\n"
          "F:FILTER(CROSS(C,MA(C,5)),3);\nS:STICKLINE(C>O,O,C,3,0);\n",
          f);
      std::fclose(f);
    }
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty())
      fs::remove_all(path, ec);
  }
  fs::path path;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// The root over the benchmarks' folder, whose library is the one new
// kernels use: made again after a benchmark made another one current.
quantcore::ISelfFace* g_root = nullptr;
bool g_root_current = false;

quantcore::ISelfFace* Root() {
  if (!g_root_current) {
    quantcore::SetCalcLogHandler(&QuietLog);
    delete g_root;
    g_root = NewSelfFace(Folder().path.c_str());
    g_root_current = true;
  }
  return g_root;
}

std::vector<BarRecord> RandomWalk(size_t count) {
  std::vector<BarRecord> bars(count);
  std::mt19937 rng(7);
  std::normal_distribution<float> step(0.0f, 0.01f);
  float price = 10.0f;
  for (size_t i = 0; i < count; ++i) {
    BarRecord& b = bars[i];
    std::memset(&b, 0, sizeof b);
    const int day = static_cast<int>(i);
    b.year = static_cast<uint16_t>(1990 + day / 336);
    b.month = static_cast<uint8_t>(1 + day / 28 % 12);
    b.day = static_cast<uint8_t>(1 + day % 28);
    // Copies: std::max would bind references to the packed record's fields.
    const float open = price;
    price *= 1.0f + step(rng);
    b.open = open;
    b.close = price;
    b.high = std::max(open, price) * 1.004f;
    b.low = std::min(open, price) * 0.996f;
    b.volume = 100000 + static_cast<int64_t>(i % 97) * 1000;
    b.amount = b.close * static_cast<float>(b.volume);
  }
  return bars;
}

// Whether the last Calc gave |kernel| outputs whose first series has a value
// at the last bar.
bool CalcGaveValues(quantcore::IKernelObject* kernel, size_t bars) {
  int32_t count = 0;
  const CalcOutputDesc* out = kernel->GetOutputs(&count);
  if (out == nullptr || count < 1 || out[0].value.series == nullptr || bars == 0)
    return false;
  const float last = out[0].value.series[bars - 1];
  return std::bit_cast<uint32_t>(last) != NO_VALUE;
}

// SetData, Bind and Calc of |formula| as a pane calculation does.
void RunPane(benchmark::State& state, const char* formula, size_t bars_count) {
  const std::vector<BarRecord> bars = RandomWalk(bars_count);
  const CalcFormulaRecord* record = Root()->GetFormula(0, formula);
  if (record == nullptr) {
    state.SkipWithError("the catalogue lacks the formula");
    return;
  }
  quantcore::IKernelObject* kernel = NewCalcKernel();
  omp_set_num_threads(1);
  bool ok = true;
  for (auto _ : state) {
    kernel->SetData(kPeriodDay, 1, "600000", bars.data(), static_cast<uint32_t>(bars.size()), 1, 0);
    kernel->Bind(record->id, 0, 0);
    ok = kernel->Calc() && ok;
    int32_t count = 0;
    benchmark::DoNotOptimize(kernel->GetOutputs(&count));
  }
  if (!ok || !CalcGaveValues(kernel, bars.size()))
    state.SkipWithError("the calculation failed or gave no value");
  DelCalcKernel(kernel);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars_count));
}

void BM_Formula(benchmark::State& state, const char* formula) {
  RunPane(state, formula, 8000);
}

void BM_Provider(benchmark::State& state, int kind) {
  ZBMgr* mgr = ZBMgr::GetInstance();
  mgr->ClearStores();
  // The valuation window of ten years ending after the bars' last year.
  mgr->GetParamOverride("\xB9\xC0\xD6\xB5\xCD\xA8\xB5\xC0").first = 10;
  const std::vector<BarRecord> bars = RandomWalk(8000);
  ZBDatedMap flow, valuation, hold;
  for (const BarRecord& b : bars) {
    const int32_t date = b.year * 10000 + b.month * 100 + b.day;
    flow[date] = std::string(192, '\x01');
    valuation[date] = std::string(128, '\x02');
    if (date % 3 == 0)
      hold[date] = std::string(20, '\x03');
  }
  mgr->SetMFlowByDayData(1, "600000", flow);
  mgr->SetStockZbData(1, "600000", valuation);
  mgr->ForeignHold(1, "600000") = hold;
  mgr->SetLocalDateForTest([] { return 20140101; });
  ICalcKernel kernel{};
  kernel.period = kPeriodDay;
  kernel.bars = const_cast<BarRecord*>(bars.data());
  kernel.barCount = static_cast<int32_t>(bars.size());
  std::vector<float> out(bars.size() * 9);
  int served = 0;
  for (auto _ : state) {
    served = mgr->Provide("600000", 1, static_cast<uint16_t>(kind), out.data(),
                          static_cast<uint32_t>(bars.size()), &kernel);
    benchmark::DoNotOptimize(served);
    benchmark::ClobberMemory();
  }
  if (served <= 0)
    state.SkipWithError("the provider served nothing");
  mgr->SetLocalDateForTest(nullptr);
  mgr->ClearStores();
}

void BM_CatalogueCompile(benchmark::State& state) {
  quantcore::SetCalcLogHandler(&QuietLog);
  const std::string folder = ProgramFolder();
  int32_t formulas = 0;
  for (auto _ : state) {
    quantcore::ISelfFace* root = NewSelfFace(folder.c_str());
    formulas = root->GetCompiledCount();
    delete root;
  }
  // NewSelfFace made the program folder's library the one new kernels use.
  g_root_current = false;
  if (formulas <= 0)
    state.SkipWithError("nothing compiled");
  state.counters["formulas"] = formulas;
}

enum class Million { kMA, kEMA, kMACD, kRSI, kKDJ, kBOLL };

const char* FormulaOf(Million which) {
  switch (which) {
    case Million::kMA:
      return "MA";
    case Million::kEMA:
      return "BENCH_EMA";
    case Million::kMACD:
      return "MACD";
    case Million::kRSI:
      return "RSI";
    case Million::kKDJ:
      return "KDJ";
    default:
      return "BOLL";
  }
}

const std::vector<BarRecord>& MillionBars() {
  static const std::vector<BarRecord>* bars = new std::vector<BarRecord>(RandomWalk(1000000));
  return *bars;
}

// The formula over 1,000,000 bars through the kernel: the bars set once
// (or before every Calc with |set_data|), then one calculation per
// iteration; |threads| 1, 4 or 0 for the default team.
void BM_MillionOurs(benchmark::State& state,
                    Million which,
                    int threads,
                    bool set_data,
                    bool whole = false) {
  const std::vector<BarRecord>& bars = MillionBars();
  const uint32_t n = static_cast<uint32_t>(bars.size());
  const CalcFormulaRecord* record = Root()->GetFormula(0, FormulaOf(which));
  if (record == nullptr) {
    state.SkipWithError("the catalogue lacks the formula");
    return;
  }
  omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
  const int64_t stretch = quantcore::Evaluation::StretchBars();
  if (whole)
    quantcore::Evaluation::SetStretchBars(0);
  quantcore::IKernelObject* kernel = NewCalcKernel();
  bool ok = kernel->Bind(record->id, 0, 0);
  kernel->SetData(kPeriodDay, 1, "600000", bars.data(), n, 1, 0);
  for (auto _ : state) {
    if (set_data)
      kernel->SetData(kPeriodDay, 1, "600000", bars.data(), n, 1, 0);
    ok = kernel->Calc() && ok;
    int32_t count = 0;
    benchmark::DoNotOptimize(kernel->GetOutputs(&count));
  }
  if (!ok || !CalcGaveValues(kernel, n))
    state.SkipWithError("the calculation failed or gave no value");
  DelCalcKernel(kernel);
  quantcore::Evaluation::SetStretchBars(stretch);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  omp_set_num_threads(1);
}

// Tulip Indicators doing the same sums over the same bars, in double.
void BM_MillionTulip(benchmark::State& state, Million which) {
#ifdef VSKA_HAVE_TULIP
  const std::vector<BarRecord>& bars = MillionBars();
  const size_t n = bars.size();
  std::vector<double> close(n), high(n), low(n);
  for (size_t i = 0; i < n; ++i) {
    close[i] = bars[i].close;
    high[i] = bars[i].high;
    low[i] = bars[i].low;
  }
  std::vector<double> o1(n), o2(n), o3(n), o4(n);
  const double* c_in[] = {close.data()};
  const double* hlc_in[] = {high.data(), low.data(), close.data()};
  const int size = static_cast<int>(n);
  bool ok = true;
  for (auto _ : state) {
    switch (which) {
      case Million::kMA:
        for (double period : {5.0, 10.0, 20.0, 60.0}) {
          const double options[] = {period};
          double* outputs[] = {o1.data()};
          ok = ti_sma(size, c_in, options, outputs) == TI_OKAY && ok;
        }
        break;
      case Million::kEMA: {
        const double options[] = {12};
        double* outputs[] = {o1.data()};
        ok = ti_ema(size, c_in, options, outputs) == TI_OKAY && ok;
        break;
      }
      case Million::kMACD: {
        const double options[] = {12, 26, 9};
        double* outputs[] = {o1.data(), o2.data(), o3.data()};
        ok = ti_macd(size, c_in, options, outputs) == TI_OKAY && ok;
        break;
      }
      case Million::kRSI:
        for (double period : {6.0, 12.0, 24.0}) {
          const double options[] = {period};
          double* outputs[] = {o1.data()};
          ok = ti_rsi(size, c_in, options, outputs) == TI_OKAY && ok;
        }
        break;
      case Million::kKDJ: {
        const double options[] = {9, 3, 3};
        double* outputs[] = {o1.data(), o2.data()};
        ok = ti_stoch(size, hlc_in, options, outputs) == TI_OKAY && ok;
        const int out = size - ti_stoch_start(options);
        for (int i = 0; i < out; ++i)
          o3[static_cast<size_t>(i)] =
              3.0 * o1[static_cast<size_t>(i)] - 2.0 * o2[static_cast<size_t>(i)];
        break;
      }
      case Million::kBOLL: {
        const double options[] = {20, 2};
        double* outputs[] = {o1.data(), o2.data(), o3.data()};
        ok = ti_bbands(size, c_in, options, outputs) == TI_OKAY && ok;
        break;
      }
    }
    benchmark::ClobberMemory();
  }
  if (!ok)
    state.SkipWithError("Tulip Indicators refused the call");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
#else
  (void)which;
  state.SkipWithError("Tulip Indicators not built (configure with -DVSKA_BENCH_PEERS=ON)");
#endif
}

// The drawing formula, one pane calculation over 5,000 day bars.
void BM_DrawingFormula(benchmark::State& state) {
  RunPane(state, "BENCH_DRAWING", 5000);
}

int RegisterAll() {
  benchmark::RegisterBenchmark("BM_DrawingFormula/5000", BM_DrawingFormula)
      ->Unit(benchmark::kMillisecond);
  for (const char* name : {"MA", "VOL", "MACD", "KDJ"})
    benchmark::RegisterBenchmark((std::string("BM_Formula/") + name + "/8000").c_str(),
                                 [name](benchmark::State& s) { BM_Formula(s, name); })
        ->Unit(benchmark::kMillisecond);
  for (int kind : {164, 251, 510})
    benchmark::RegisterBenchmark(("BM_Provider/" + std::to_string(kind) + "/8000").c_str(),
                                 [kind](benchmark::State& s) { BM_Provider(s, kind); })
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CatalogueCompile", BM_CatalogueCompile)
      ->Unit(benchmark::kMillisecond);
  const Million all[] = {Million::kMA,  Million::kEMA, Million::kMACD,
                         Million::kRSI, Million::kKDJ, Million::kBOLL};
  for (Million which : all) {
    const std::string kind =
        FormulaOf(which) == std::string("BENCH_EMA") ? "EMA" : FormulaOf(which);
    benchmark::RegisterBenchmark(("BM_Million/" + kind + "/tulip").c_str(),
                                 [which](benchmark::State& s) { BM_MillionTulip(s, which); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("BM_Million/" + kind + "/ours").c_str(),
        [which](benchmark::State& s) { BM_MillionOurs(s, which, 1, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("BM_Million/" + kind + "/setdata").c_str(),
        [which](benchmark::State& s) { BM_MillionOurs(s, which, 1, true); })
        ->Unit(benchmark::kMillisecond);
    if (which == Million::kMA || which == Million::kMACD || which == Million::kBOLL)
      benchmark::RegisterBenchmark(
          ("BM_Million/" + kind + "/whole").c_str(),
          [which](benchmark::State& s) { BM_MillionOurs(s, which, 1, false, true); })
          ->Unit(benchmark::kMillisecond);
    if (which == Million::kMA || which == Million::kMACD) {
      benchmark::RegisterBenchmark(
          ("BM_Million/" + kind + "/ours/4threads").c_str(),
          [which](benchmark::State& s) { BM_MillionOurs(s, which, 4, false); })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(
          ("BM_Million/" + kind + "/ours/team").c_str(),
          [which](benchmark::State& s) { BM_MillionOurs(s, which, 0, false); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

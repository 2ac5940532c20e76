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
// - BM_Million/<tulip|ours>/<MA|MACD>[/1thread|/4threads|/team]: the MA
//   formula (four moving averages, 5, 10, 20 and 60) and the MACD formula
//   (12, 26, 9) over 1,000,000 bars through the kernel (bars set once, one
//   Calc per iteration), against Tulip Indicators doing the same sums
//   (4 x ti_sma, ti_macd) on one thread in the same run; ours on one
//   thread, on four and on the default team, which run the independent
//   calls of a step together (goal: ours at least 0.8 x Tulip's speed). The
//   peer is built with VSKA_BENCH_PEERS.
// - BM_DrawingFormula/5000: "A:ZIG(3,10); B:SAR(4,2,20);
//   F:FILTER(CROSS(C,MA(C,5)),3); S:STICKLINE(C>O,O,C,3,0);" as one pane
//   calculation over 5,000 day bars, one thread (goal: at most 1 ms).

#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_mgr.h"
#include "platform/quantcore/calc_kernel.h"

#ifdef VSKA_HAVE_TULIP
extern "C" {
#include "indicators.h"
}
#endif

namespace {

// The build's program folder: bin/ beside the bench/ folder of this binary.
std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin").string();
}

void QuietLog(int32_t, const char*) {}

quantcore::ISelfFace* Root() {
  static quantcore::ISelfFace* root = [] {
    quantcore::SetCalcLogHandler(&QuietLog);
    return NewSelfFace(ProgramFolder().c_str());
  }();
  return root;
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
  for (auto _ : state) {
    kernel->SetData(kPeriodDay, 1, "600000", bars.data(), static_cast<uint32_t>(bars.size()), 1, 0);
    kernel->Bind(record->id, 0, 0);
    kernel->Calc();
    int32_t count = 0;
    benchmark::DoNotOptimize(kernel->GetOutputs(&count));
  }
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
  for (auto _ : state) {
    benchmark::DoNotOptimize(mgr->Provide("600000", 1, static_cast<uint16_t>(kind), out.data(),
                                          static_cast<uint32_t>(bars.size()), &kernel));
    benchmark::ClobberMemory();
  }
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
  state.counters["formulas"] = formulas;
}

#ifdef VSKA_HAVE_TULIP
std::vector<double> Closes(const std::vector<BarRecord>& bars) {
  std::vector<double> c(bars.size());
  for (size_t i = 0; i < bars.size(); ++i)
    c[i] = bars[i].close;
  return c;
}
#endif

// The MA or MACD formula over 1,000,000 bars: the bars set once, then one
// calculation per iteration; |threads| 1 or the default team.
void BM_Million(benchmark::State& state, bool tulip, bool macd, int threads) {
  const size_t n = 1000000;
  const std::vector<BarRecord> bars = RandomWalk(n);
  omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
  if (!tulip) {
    const CalcFormulaRecord* record = Root()->GetFormula(0, macd ? "MACD" : "MA");
    quantcore::IKernelObject* kernel = NewCalcKernel();
    kernel->Bind(record->id, 0, 0);
    kernel->SetData(kPeriodDay, 1, "600000", bars.data(), static_cast<uint32_t>(n), 1, 0);
    for (auto _ : state) {
      kernel->Calc();
      int32_t count = 0;
      benchmark::DoNotOptimize(kernel->GetOutputs(&count));
    }
    DelCalcKernel(kernel);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    omp_set_num_threads(1);
    return;
  }
#ifdef VSKA_HAVE_TULIP
  const std::vector<double> in = Closes(bars);
  std::vector<double> o1(n), o2(n), o3(n);
  const double* inputs[] = {in.data()};
  for (auto _ : state) {
    if (macd) {
      const double options[] = {12, 26, 9};
      double* outputs[] = {o1.data(), o2.data(), o3.data()};
      ti_macd(static_cast<int>(n), inputs, options, outputs);
    } else {
      for (double period : {5.0, 10.0, 20.0, 60.0}) {
        const double options[] = {period};
        double* outputs[] = {o1.data()};
        ti_sma(static_cast<int>(n), inputs, options, outputs);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
#else
  state.SkipWithError("Tulip Indicators not built (configure with -DVSKA_BENCH_PEERS=ON)");
#endif
  omp_set_num_threads(1);
}

// The drawing formula from a program folder of its own (its catalogue, the
// build's plug-in), removed at the end.
void BM_DrawingFormula(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string tmpl =
      (std::filesystem::temp_directory_path() / "vska_bench_formula_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path folder = tmpl;
  std::error_code ec;
  fs::create_directories(folder / "formula", ec);
  fs::create_directory_symlink(fs::path(ProgramFolder()) / "plugins", folder / "plugins", ec);
  {
    std::FILE* f = std::fopen((folder / "formula" / "bench.zbf").c_str(), "w");
    if (f != nullptr) {
      std::fputs(
          "[T]\nsource =\nA:ZIG(3,10);\nB:SAR(4,2,20);\nF:FILTER(CROSS(C,MA(C,5)),3);\n"
          "S:STICKLINE(C>O,O,C,3,0);\n",
          f);
      std::fclose(f);
    }
  }
  Root();  // the quiet log handler
  quantcore::ISelfFace* root = NewSelfFace(folder.c_str());
  const CalcFormulaRecord* record = root ? root->GetFormula(0, "T") : nullptr;
  if (record == nullptr) {
    state.SkipWithError("the formula did not compile");
  } else {
    const std::vector<BarRecord> bars = RandomWalk(5000);
    quantcore::IKernelObject* kernel = NewCalcKernel();
    omp_set_num_threads(1);
    for (auto _ : state) {
      kernel->SetData(kPeriodDay, 1, "600000", bars.data(), static_cast<uint32_t>(bars.size()), 1,
                      0);
      kernel->Bind(record->id, 0, 0);
      kernel->Calc();
      int32_t count = 0;
      benchmark::DoNotOptimize(kernel->GetOutputs(&count));
    }
    DelCalcKernel(kernel);
    state.SetItemsProcessed(state.iterations() * 5000);
  }
  delete root;
  fs::remove_all(folder, ec);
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
  for (bool macd : {false, true}) {
    const std::string kind = macd ? "MACD" : "MA";
    benchmark::RegisterBenchmark(("BM_Million/tulip/" + kind).c_str(), [macd](benchmark::State& s) {
      BM_Million(s, true, macd, 1);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Million/ours/" + kind + "/1thread").c_str(),
                                 [macd](benchmark::State& s) { BM_Million(s, false, macd, 1); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Million/ours/" + kind + "/4threads").c_str(),
                                 [macd](benchmark::State& s) { BM_Million(s, false, macd, 4); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Million/ours/" + kind + "/team").c_str(),
                                 [macd](benchmark::State& s) { BM_Million(s, false, macd, 0); })
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

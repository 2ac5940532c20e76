// Benchmarks of the formula plug-in ExtCalc, calling its handlers as the calc
// kernel does (kernel record, output, argument arrays).
//
// Figures (8,000 day bars, one thread, unless the name says otherwise):
// - BM_RegisterExternCalc: handing the 325 records to a registration function.
// - BM_Handler/<call>: one handler over all bars: the bar fields and the
//   mathematics, EMA, SMA, DMA, REF, SUM, COUNT, CROSS, IFF, MAX, MA at 60 and
//   250, HHV/LLV, Std and AVEDEV at 20.
// - BM_Threads/<call>/<bars>/<threads>: a handler with a parallel loop on one
//   thread and on the default team, from 500 bars up, for the series length
//   from which the parallel loop pays.
// - BM_Families/<call>/<bars>: the calendar, rounding, run-test, filter,
//   statistics, zigzag, SAR, text and drawing handlers at 8,000, 10,000 and
//   100,000 bars, on one thread, the iterations taking turns over charts of
//   800,000 bars in all (at least eight), so that the processor can learn
//   no series' branches and every length reads its bars from memory alike.
//   Goals at 8,000 bars: calendar and rounding 0.05 ms; NDAY, EVERY,
//   BETWEEN, FILTER 0.1 ms; FORCAST and SLOPE at N = 20 0.5 ms; ZIG, PEAK,
//   SAR 0.2 ms; 100,000 bars within 11 times the 10,000-bar figure.
// - BM_ParallelRegion/<threads>: an empty parallel region on a team of that
//   many threads, what a parallel loop costs before its first bar.
// - BM_Crossover/<loop>/<bars>/<seq|par>: the per-bar loops of the parallel
//   handlers (a bar field's copy, SQRT's, IFF's choice), on the calling
//   thread and forced onto the default team, for the bar count from which
//   the team pays: the threshold kParallelMinBars of ForBars.
// - BM_Million/<ours|tulip>/<MA|EMA|MACD|RSI|KDJ|BOLL>: 1,000,000 bars
//   against Tulip Indicators (the peer is built when VSKA_BENCH_PEERS is
//   on), the handlers called as the kernel calls them: MA's four calls a
//   stretch of bars at a time; MACD's EMA(C,12), EMA(C,26), DIF and DEA =
//   EMA(DIF,9) as EMA's one chained call; BOLL's MA and Std as Std's one
//   call of the pair. The operators between the calls, which the kernel
//   computes, run as plain loops here. BM_Million/copy is a copy of the
//   million floats, the floor that memory sets for any pass reading one
//   series and writing another.
// - BM_HostData/<call>: the functions of host data over a host in memory
//   (capital of every bar, the main index's bars, chip lists of none), one
//   thread. Goals: WINNER on 8,000 bars over 2,000 cells 20 ms; LWINNER and
//   PWINNER on 1,000 bars, N = 60, 1,000 cells 200 ms, PWINNER's worst case
//   100 ms (/trend: a steady rise, every PWINNER window wider than the
//   last); INDEXDPD and DPTZ1
//   on 8,000 bars and a 32 KB file 1 ms (the file parsed once, then looked
//   up; /first: parsed anew every call, as after a change); STKINDI and
//   INDEXC on 8,000 bars 0.5 ms.

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calc_plugin/descriptor_table.h"
#include "platform/quantcore/calc_abi.h"
#include "platform/quantcore/formula_evaluator.h"

#ifdef VSKA_HAVE_TULIP
extern "C" {
#include "indicators.h"
}
#endif

namespace {

ExternFuncHandler HandlerOf(const char* name) {
  const ExternFuncDesc* t = extcalc::DescriptorTable();
  for (size_t i = 0; i < extcalc::kDescriptorCount; ++i)
    if (std::strcmp(t[i].name, name) == 0)
      return t[i].handler;
  return nullptr;
}

// A kernel record over a random walk of |count| bars.
struct Chart {
  explicit Chart(size_t count, uint32_t seed = 42) : bars(count), close(count) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> step(0.0f, 0.01f);
    float price = 10.0f;
    for (size_t i = 0; i < count; ++i) {
      BarRecord& b = bars[i];
      std::memset(&b, 0, sizeof b);
      b.year = 2000 + static_cast<uint16_t>(i / 250);
      b.month = 1 + (i / 21) % 12;
      b.day = 1 + i % 28;
      b.open = price;
      price *= 1.0f + step(rng);
      b.close = price;
      b.high = std::max(b.open, b.close) * 1.003f;
      b.low = std::min(b.open, b.close) * 0.997f;
      b.amount = price * 1e6f;
      b.volume = 100000 + static_cast<int64_t>(i % 977) * 100;
      b.settle = price;
      close[i] = price;
    }
    std::memset(&kernel, 0, sizeof kernel);
    std::strcpy(kernel.kernelName, "bench");
    std::strcpy(kernel.code, "600000");
    kernel.market = 1;
    kernel.period = kPeriodDay;
    kernel.barCount = static_cast<int32_t>(count);
    kernel.currentBar = static_cast<int32_t>(count) - 1;
    kernel.computeAll = 1;
    kernel.bars = bars.data();
  }
  std::vector<float> Constant(float v) const { return std::vector<float>(bars.size(), v); }

  std::vector<BarRecord> bars;
  std::vector<float> close;
  ICalcKernel kernel;
};

// One call: a handler and its arguments (series by name or constants).
struct CallSpec {
  const char* label;
  const char* name;
  std::vector<const char*> args;  // "C", "O", "H", "L", "C>O", "C<O", 'text', or a number
  char out_kind = '2';            // "B": texts per bar
  const char* slots = nullptr;    // drawing records: the row's slot kinds
};

std::vector<float> Series(const Chart& chart, const char* spec) {
  std::vector<float> v(chart.bars.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const BarRecord& b = chart.bars[i];
    if (std::strcmp(spec, "C") == 0)
      v[i] = b.close;
    else if (std::strcmp(spec, "O") == 0)
      v[i] = b.open;
    else if (std::strcmp(spec, "H") == 0)
      v[i] = b.high;
    else if (std::strcmp(spec, "L") == 0)
      v[i] = b.low;
    else if (std::strcmp(spec, "C>O") == 0)
      v[i] = b.close > b.open ? 1.0f : 0.0f;
    else if (std::strcmp(spec, "C<O") == 0)
      v[i] = b.close < b.open ? 1.0f : 0.0f;
    else if (spec[0] == '\'')
      v[i] = 0.0f;  // a text per bar, filled by RunCall
    else
      v[i] = std::stof(spec);
  }
  return v;
}

// The buffers of one call over one chart.
struct PreparedCall {
  PreparedCall(const CallSpec& spec, size_t bars, uint32_t seed) : chart(bars, seed) {
    for (const char* a : spec.args)
      args.push_back(Series(chart, a));
    for (auto& a : args)
      pointers.push_back(a.data());
    // Texts per bar and drawing records take their buffers as the kernel
    // allocates them from the row.
    const size_t out_floats = spec.out_kind == 'B' ? bars * kCalcTextSlotSize / 4 : bars;
    out.resize(std::max<size_t>(out_floats, kCalcTextSlotSize / 4));
    for (const char* k = spec.slots; k != nullptr && *k != '\0'; ++k) {
      const size_t bytes = *k == '0'   ? 4
                           : *k == '1' ? kCalcTextSlotSize
                           : *k == 'B' ? bars * kCalcTextSlotSize
                                       : bars * 4;
      slot_buffers.emplace_back(bytes);
      record.push_back(slot_buffers.back().data());
    }
    for (size_t a = 0; a < spec.args.size(); ++a) {
      if (spec.args[a][0] == '\'') {  // a text per bar: every slot the same
        std::vector<float>& t = args[a];
        t.assign(bars * kCalcTextSlotSize / 4, 0.0f);
        for (size_t i = 0; i < bars; ++i)
          std::memcpy(reinterpret_cast<char*>(t.data()) + i * kCalcTextSlotSize, spec.args[a] + 1,
                      std::strlen(spec.args[a]) - 2);
        pointers[a] = t.data();
      }
    }
    out_address = record.empty() ? static_cast<void*>(out.data()) : record.data();
  }
  // Whether the call wrote anything: the output (or first slot) no longer
  // holds only the fill.
  bool Wrote(uint32_t fill) const {
    const float* y = record.empty() ? out.data() : reinterpret_cast<const float*>(record[0]);
    const size_t n = record.empty() ? out.size() : slot_buffers[0].size() / 4;
    for (size_t i = 0; i < n; ++i)
      if (std::bit_cast<uint32_t>(y[i]) != fill)
        return true;
    return false;
  }
  Chart chart;
  std::vector<std::vector<float>> args;
  std::vector<void*> pointers;
  std::vector<float> out;
  std::vector<std::vector<char>> slot_buffers;
  std::vector<void*> record;
  void* out_address = nullptr;
};

// One handler over |bars| bars per iteration. With |inputs| above 1 the
// iterations take turns over that many charts of different random walks:
// one call over a chart runs once as the program runs it, and a processor
// that saw the same branches at every iteration would have learnt them (a
// series of 10,000 bars fits its branch history, one of 100,000 does not);
// and a chart read at every iteration would stay in the cache only when it
// is short.
void RunCall(benchmark::State& state,
             const CallSpec& spec,
             size_t bars,
             int threads,
             int inputs = 1) {
  const ExternFuncHandler handler = HandlerOf(spec.name);
  if (handler == nullptr) {
    state.SkipWithError("no such function");
    return;
  }
  std::vector<std::unique_ptr<PreparedCall>> calls;
  for (int i = 0; i < inputs; ++i)
    calls.push_back(
        std::make_unique<PreparedCall>(spec, bars, 42 + 1000 * static_cast<uint32_t>(i)));
  constexpr uint32_t kFill = 0x7FC0DEADu;  // a NaN no handler writes
  for (auto& c : calls) {
    float* y = c->record.empty() ? c->out.data() : reinterpret_cast<float*>(c->record[0]);
    const size_t n = c->record.empty() ? c->out.size() : c->slot_buffers[0].size() / 4;
    std::fill(y, y + n, std::bit_cast<float>(kFill));
  }
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  size_t turn = 0;
  for (auto _ : state) {
    PreparedCall& c = *calls[turn++ % calls.size()];
    benchmark::DoNotOptimize(handler(&c.chart.kernel, c.out_address, c.pointers.data(),
                                     static_cast<uint32_t>(c.pointers.size())));
    benchmark::ClobberMemory();
  }
  omp_set_num_threads(before);
  for (size_t i = 0; i < calls.size() && i < turn; ++i)
    if (!calls[i]->Wrote(kFill)) {
      state.SkipWithError("the call wrote nothing");
      break;
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars));
}

const CallSpec kDayCalls[] = {
    {"CLOSE", "CLOSE", {}},
    {"OPEN", "OPEN", {}},
    {"VOL", "VOL", {}},
    {"ISUP", "ISUP", {}},
    {"BARSTATUS", "BARSTATUS", {}},
    {"BARPOS", "BARPOS", {}},
    {"VOLINSTK", "VOLINSTK", {}},
    {"SQRT(C)", "SQRT", {"C"}},
    {"EXP(C)", "EXP", {"C"}},
    {"LOG(C)", "LOG", {"C"}},
    {"SIN(C)", "SIN", {"C"}},
    {"ABS(C)", "ABS", {"C"}},
    {"POW(C,2)", "POW", {"C", "2"}},
    {"POW(C,1.5)", "POW", {"C", "1.5"}},
    {"FMOD(C,3)", "FMOD", {"C", "3"}},
    {"EMA(C,12)", "EMA", {"C", "12"}},
    {"SMA(C,6,1)", "SMA", {"C", "6", "1"}},
    {"DMA(C,0.2)", "DMA", {"C", "0.2"}},
    {"REF(C,1)", "REF", {"C", "1"}},
    {"SUM(C,20)", "SUM", {"C", "20"}},
    {"COUNT(C>O,20)", "COUNT", {"C>O", "20"}},
    {"CROSS(C,O)", "CROSS", {"C", "O"}},
    {"IFF(C>O,C,O)", "IFF", {"C>O", "C", "O"}},
    {"MAX(C,O)", "MAX", {"C", "O"}},
    {"MA(C,5)", "MA", {"C", "5"}},
    {"MA(C,60)", "MA", {"C", "60"}},
    {"MA(C,250)", "MA", {"C", "250"}},
    {"HHV(C,20)", "HHV", {"C", "20"}},
    {"LLV(C,20)", "LLV", {"C", "20"}},
    {"HHV(C,250)", "HHV", {"C", "250"}},
    {"Std(C,20)", "Std", {"C", "20"}},
    {"AVEDEV(C,20)", "AVEDEV", {"C", "20"}},
    {"WMA(C,20)", "WMA", {"C", "20"}},
    {"XMA(C,20)", "XMA", {"C", "20"}},
    {"MEMA(C,20)", "MEMA", {"C", "20"}},
};

const CallSpec kFamilyCalls[] = {
    // calendar, clock and security type
    {"DATE", "DATE", {}},
    {"TIME", "TIME", {}},
    {"WEEKDAY", "WEEKDAY", {}},
    {"CURRENTDATE", "CURRENTDATE", {}},
    {"FROMOPEN", "FROMOPEN", {}},
    {"STKTYPE", "STKTYPE", {}},
    {"VOLUNIT", "VOLUNIT", {}},
    // rounding
    {"CEILING(C)", "CEILING", {"C"}},
    {"FLOOR(C)", "FLOOR", {"C"}},
    {"INTPART(C)", "INTPART", {"C"}},
    // run, window and range tests
    {"UPNDAY(C,3)", "UPNDAY", {"C", "3"}},
    {"NDAY(C,O,3)", "NDAY", {"C", "O", "3"}},
    {"EVERY(C>O,3)", "EVERY", {"C>O", "3"}},
    {"EXIST(C>O,5)", "EXIST", {"C>O", "5"}},
    {"LAST(C>O,10,5)", "LAST", {"C>O", "10", "5"}},
    {"RANGE(C,L,H)", "RANGE", {"C", "L", "H"}},
    {"BETWEEN(C,L,H)", "BETWEEN", {"C", "L", "H"}},
    // signal filters and the date reference
    {"FILTER(C>O,3)", "FILTER", {"C>O", "3"}},
    {"FILTERX(C>O,3)", "FILTERX", {"C>O", "3"}},
    {"TFILTER(C>O,C<O,0)", "TFILTER", {"C>O", "C<O", "0"}},
    {"REFDATE(C,1050101)", "REFDATE", {"C", "1050101"}},
    // window statistics and regression
    {"STD(C,20)", "STD", {"C", "20"}},
    {"DEVSQ(C,20)", "DEVSQ", {"C", "20"}},
    {"FORCAST(C,20)", "FORCAST", {"C", "20"}},
    {"SLOPE(C,20)", "SLOPE", {"C", "20"}},
    // zigzag, turning points and SAR
    {"ZIG(3,10)", "ZIG", {"3", "10"}},
    {"PEAK(3,10,1)", "PEAK", {"3", "10", "1"}},
    {"TROUGHBARS(3,10,2)", "TROUGHBARS", {"3", "10", "2"}},
    {"SAR(4,2,20)", "SAR", {"4", "2", "20"}},
    {"SARTURN(4,2,20)", "SARTURN", {"4", "2", "20"}},
    // texts and drawing records
    {"VAR2STR(C,2)", "VAR2STR", {"C", "2"}, 'B'},
    {"STICKLINE(C>O,O,C,3,0)", "STICKLINE", {"C>O", "O", "C", "3", "0"}, 'E', "22222"},
    {"DRAWTEXT(C>O,L,'up')", "DRAWTEXT", {"C>O", "L", "'up'"}, 'E', "22B"},
};

const CallSpec kParallelCalls[] = {
    {"CLOSE", "CLOSE", {}},
    {"SQRT(C)", "SQRT", {"C"}},
    {"IFF(C>O,C,O)", "IFF", {"C>O", "C", "O"}},
    {"CROSS(C,O)", "CROSS", {"C", "O"}},
};

void BM_RegisterExternCalc(benchmark::State& state) {
  extcalc::DescriptorTable();  // the one-time GBK conversion is not what this measures
  static int calls;
  calls = 0;
  auto count = [](const ExternFuncDesc*, char*) -> int {
    ++calls;
    return 0;
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(RegisterExternCalc(count, nullptr));
  state.counters["records"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegisterExternCalc);

#ifdef VSKA_HAVE_TULIP
std::vector<double> ToDouble(const std::vector<float>& v) {
  return std::vector<double>(v.begin(), v.end());
}
#endif

void BM_ParallelRegion(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
#pragma omp parallel num_threads(threads)
    benchmark::DoNotOptimize(omp_get_thread_num());
  }
}
BENCHMARK(BM_ParallelRegion)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->UseRealTime();

// The loop bodies of BM_Crossover, over |n| bars.
template <class Body>
void RunLoop(benchmark::State& state, int64_t n, bool parallel, Body body) {
  for (auto _ : state) {
    if (parallel) {
#pragma omp parallel for schedule(static)
      for (int64_t k = 0; k < n; ++k)
        body(k);
    } else {
      for (int64_t k = 0; k < n; ++k)
        body(k);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Crossover(benchmark::State& state, int which, int64_t n, bool parallel) {
  Chart chart(static_cast<size_t>(n));
  const std::vector<float> x = chart.close;
  std::vector<float> c(x.size()), y(x.size());
  for (size_t i = 0; i < c.size(); ++i)
    c[i] = chart.bars[i].close > chart.bars[i].open ? 1.0f : 0.0f;
  const BarRecord* bars = chart.bars.data();
  const float* xs = x.data();
  const float* cs = c.data();
  float* ys = y.data();
  const float nv = std::bit_cast<float>(NO_VALUE);
  if (which == 0)
    RunLoop(state, n, parallel, [&](int64_t k) { ys[k] = bars[k].close; });
  else if (which == 1)
    RunLoop(state, n, parallel, [&](int64_t k) {
      ys[k] = std::bit_cast<uint32_t>(xs[k]) != NO_VALUE ? std::sqrt(xs[k]) : nv;
    });
  else
    RunLoop(state, n, parallel, [&](int64_t k) { ys[k] = cs[k] != 0.0f ? xs[k] : bars[k].open; });
}

// The compositions of BM_Million: the handlers a catalogue formula calls,
// and between them the element-wise steps the kernel runs, each chain of
// operators one pass as the kernel fuses it. Each returns whether the
// last bar of its first line has a value.
enum class Million { kMA, kEMA, kMACD, kRSI, kKDJ, kBOLL };

constexpr float kNv = std::bit_cast<float>(NO_VALUE);

inline bool Nv(float v) {
  return std::bit_cast<uint32_t>(v) == NO_VALUE;
}

// NO_VALUE where |bad|, else |r|, without a branch (as the kernel's
// operators run, many bars an instruction).
inline float UnlessBad(bool bad, float r) {
  const uint32_t mask = 0u - static_cast<uint32_t>(bad);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(r) & ~mask) | (NO_VALUE & mask));
}

struct MillionRun {
  explicit MillionRun(Chart* c) : chart(c), n(c->bars.size()) {
    for (auto* v : {&a, &b, &c1, &d, &e, &f, &g, &h, &k, &m})
      v->assign(n, 0.0f);
    high.resize(n);
    low.resize(n);
    for (size_t i = 0; i < n; ++i) {
      high[i] = chart->bars[i].high;
      low[i] = chart->bars[i].low;
    }
  }
  // A handler over |out| with the output pre-filled with NO_VALUE, as the
  // kernel calls it.
  void Call(ExternFuncHandler fn, std::vector<float>* out, std::vector<void*> args) {
    std::fill(out->begin(), out->end(), kNv);
    fn(&chart->kernel, out->data(), args.data(), static_cast<uint32_t>(args.size()));
  }
  // A number's series as the kernel hands it to a handler: the shared,
  // mapped series of that number.
  const float* Constant(float v) {
    return constants.Get(std::bit_cast<uint32_t>(v), static_cast<int64_t>(n));
  }
  void* C(float v) { return const_cast<float*>(Constant(v)); }
  bool Run(Million which);

  Chart* chart;
  size_t n;
  std::vector<float> a, b, c1, d, e, f, g, h, k, m, high, low;
  quantcore::ConstantSeries constants;
};

// out = f(x, y) bar by bar, NO_VALUE in either giving NO_VALUE.
template <class F>
void Glue(const std::vector<float>& x, const std::vector<float>& y, std::vector<float>* out, F f) {
  for (size_t i = 0; i < out->size(); ++i)
    (*out)[i] = UnlessBad(Nv(x[i]) | Nv(y[i]), f(x[i], y[i]));
}

// x / y, 0 where y is 0, by selections of bits around one division.
inline float SafeDiv(float x, float y) {
  const uint32_t zero = 0u - static_cast<uint32_t>(y == 0.0f);
  const float divisor =
      std::bit_cast<float>((std::bit_cast<uint32_t>(y) & ~zero) | (0x3F800000u & zero));
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x / divisor) & ~zero);
}

bool MillionRun::Run(Million which) {
  std::vector<float>& close = chart->close;
  static const ExternFuncHandler ema = HandlerOf("EMA"), ma = HandlerOf("MA"),
                                 sma = HandlerOf("SMA"), std_dev = HandlerOf("Std"),
                                 ref = HandlerOf("REF"), max = HandlerOf("MAX"),
                                 abs = HandlerOf("ABS"), llv = HandlerOf("LLV"),
                                 hhv = HandlerOf("HHV");
  switch (which) {
    case Million::kMA: {
      // The four calls a stretch of 16,384 bars at a time, each with its
      // own state, as the kernel's stretch group makes them.
      std::vector<float>* outs[4] = {&a, &b, &c1, &d};
      const float periods[4] = {5, 10, 20, 60};
      alignas(8) uint8_t states[4][kCalcStretchStateSize] = {};
      ICalcKernel& k = chart->kernel;
      for (size_t from = 0; from < n; from += 16384) {
        const size_t to = std::min(n, from + 16384);
        k.stretchFrom = static_cast<int32_t>(from);
        k.stretchTo = static_cast<int32_t>(to);
        for (int c = 0; c < 4; ++c) {
          void* args[2] = {close.data(), C(periods[c])};
          k.stretchState = states[c];
          ma(&k, outs[c]->data(), args, 2);
        }
      }
      k.stretchFrom = 0;
      k.stretchTo = 0;
      k.stretchState = nullptr;
      return !Nv(a[n - 1]) && !Nv(d[n - 1]);
    }
    case Million::kEMA:
      Call(ema, &a, {close.data(), C(12)});
      return !Nv(a[n - 1]);
    case Million::kMACD: {
      // DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2, the
      // three averages and DIF as the one chained call the kernel makes of
      // them (calc_abi.h, kCallFormDifferenceChain).
      float* outputs[4] = {nullptr, nullptr, c1.data(), d.data()};
      void* args[4] = {close.data(), C(12), C(26), C(9)};
      chart->kernel.chainCall = 1;
      ema(&chart->kernel, outputs, args, 4);
      chart->kernel.chainCall = 0;
      Glue(c1, d, &e, [](float x, float y) { return (x - y) * 2.0f; });
      return !Nv(c1[n - 1]) && !Nv(e[n - 1]);
    }
    case Million::kRSI: {
      // LC:=REF(C,1); RSIi:SMA(MAX(C-LC,0),Ni,1)/SMA(ABS(C-LC),Ni,1)*100.
      Call(ref, &a, {close.data(), C(1)});
      Glue(close, a, &b, [](float x, float y) { return x - y; });
      Call(max, &c1, {b.data(), C(0)});
      Call(abs, &d, {b.data()});
      bool ok = true;
      for (float period : {6.0f, 12.0f, 24.0f}) {
        Call(sma, &e, {c1.data(), C(period), C(1)});
        Call(sma, &f, {d.data(), C(period), C(1)});
        Glue(e, f, &g, [](float x, float y) { return SafeDiv(x, y) * 100.0f; });
        ok = ok && !Nv(g[n - 1]);
      }
      return ok;
    }
    case Million::kKDJ:
      // RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,3,1);
      // D:SMA(K,3,1); J:3*K-2*D.
      Call(llv, &a, {low.data(), C(9)});
      Call(hhv, &b, {high.data(), C(9)});
      for (size_t i = 0; i < n; ++i) {
        const float l = a[i], hh = b[i], c = close[i];
        c1[i] = UnlessBad(Nv(l) | Nv(hh) | Nv(c), SafeDiv(c - l, hh - l) * 100.0f);
      }
      Call(sma, &d, {c1.data(), C(3), C(1)});
      Call(sma, &e, {d.data(), C(3), C(1)});
      Glue(d, e, &f, [](float x, float y) { return 3.0f * x - 2.0f * y; });
      return !Nv(d[n - 1]) && !Nv(f[n - 1]);
    case Million::kBOLL: {
      // BOLL:MA(C,20); UB:BOLL+2*Std(C,20); LB:BOLL-2*Std(C,20), MA and Std
      // as Std's one call of the pair in stretches of 16,384 bars (as the
      // kernel makes it, calc_abi.h, kCallFormWithMean), each stretch's
      // bands after it.
      float* outputs[2] = {a.data(), b.data()};
      void* args[2] = {close.data(), C(20)};
      alignas(8) uint8_t state[kCalcStretchStateSize] = {};
      ICalcKernel& k = chart->kernel;
      k.chainCall = 2;
      k.stretchState = state;
      for (size_t from = 0; from < n; from += 16384) {
        const size_t to = std::min(n, from + 16384);
        k.stretchFrom = static_cast<int32_t>(from);
        k.stretchTo = static_cast<int32_t>(to);
        std_dev(&k, outputs, args, 2);
        for (size_t i = from; i < to; ++i) {
          const float mid = a[i], dev = b[i];
          c1[i] = UnlessBad(Nv(mid) | Nv(dev), mid + 2.0f * dev);
          d[i] = UnlessBad(Nv(mid) | Nv(dev), mid - 2.0f * dev);
        }
      }
      k.chainCall = 0;
      k.stretchFrom = 0;
      k.stretchTo = 0;
      k.stretchState = nullptr;
      return !Nv(a[n - 1]) && !Nv(d[n - 1]);
    }
  }
  return false;
}

void BM_Million(benchmark::State& state, bool tulip, Million which) {
  static Chart* chart = new Chart(1000000);
  const size_t n = chart->bars.size();
  omp_set_num_threads(1);
  bool ok = true;
  if (!tulip) {
    MillionRun run(chart);
    for (auto _ : state) {
      ok = run.Run(which) && ok;
      benchmark::ClobberMemory();
    }
  } else {
#ifdef VSKA_HAVE_TULIP
    const std::vector<double> in = ToDouble(chart->close);
    std::vector<double> high(n), low(n);
    for (size_t i = 0; i < n; ++i) {
      high[i] = chart->bars[i].high;
      low[i] = chart->bars[i].low;
    }
    std::vector<double> o1(n), o2(n), o3(n);
    const double* inputs[] = {in.data()};
    const double* hlc[] = {high.data(), low.data(), in.data()};
    const int size = static_cast<int>(n);
    for (auto _ : state) {
      switch (which) {
        case Million::kMA:
          for (double period : {5.0, 10.0, 20.0, 60.0}) {
            const double options[] = {period};
            double* outputs[] = {o1.data()};
            ok = ti_sma(size, inputs, options, outputs) == TI_OKAY && ok;
          }
          break;
        case Million::kEMA: {
          const double options[] = {12};
          double* outputs[] = {o1.data()};
          ok = ti_ema(size, inputs, options, outputs) == TI_OKAY && ok;
          break;
        }
        case Million::kMACD: {
          const double options[] = {12, 26, 9};
          double* outputs[] = {o1.data(), o2.data(), o3.data()};
          ok = ti_macd(size, inputs, options, outputs) == TI_OKAY && ok;
          break;
        }
        case Million::kRSI:
          for (double period : {6.0, 12.0, 24.0}) {
            const double options[] = {period};
            double* outputs[] = {o1.data()};
            ok = ti_rsi(size, inputs, options, outputs) == TI_OKAY && ok;
          }
          break;
        case Million::kKDJ: {
          const double options[] = {9, 3, 3};
          double* outputs[] = {o1.data(), o2.data()};
          ok = ti_stoch(size, hlc, options, outputs) == TI_OKAY && ok;
          const int out = size - ti_stoch_start(options);
          for (int i = 0; i < out; ++i)
            o3[static_cast<size_t>(i)] =
                3.0 * o1[static_cast<size_t>(i)] - 2.0 * o2[static_cast<size_t>(i)];
          break;
        }
        case Million::kBOLL: {
          const double options[] = {20, 2};
          double* outputs[] = {o1.data(), o2.data(), o3.data()};
          ok = ti_bbands(size, inputs, options, outputs) == TI_OKAY && ok;
          break;
        }
      }
      benchmark::ClobberMemory();
    }
#else
    state.SkipWithError("Tulip Indicators not built (configure with -DVSKA_BENCH_PEERS=ON)");
    return;
#endif
  }
  if (!ok)
    state.SkipWithError("a call failed or left the last bar without a value");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

// The copy of a million floats, the floor that memory sets for any pass
// reading one series and writing another.
void BM_MillionCopy(benchmark::State& state) {
  const size_t n = 1000000;
  Chart chart(n);
  std::vector<float> out(n);
  for (auto _ : state) {
    std::memcpy(out.data(), chart.close.data(), n * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

// Bars whose prices sweep a band of |cells| cells of 0.01 (multiples of
// 0.25 as in the chip fixtures), with the capital and the index bars a host
// in memory serves.
struct HostChart {
  // |trend|: the prices rise steadily over the band instead, each bar a new
  // high (every window of PWINNER has a wider range than the one before,
  // so each is built afresh: the worst case).
  HostChart(size_t count, float band, bool trend = false) : chart(count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t i = 0; i < count; ++i) {
      BarRecord& b = chart.bars[i];
      const float mid =
          10.0f + band * 0.5f * (1.0f + std::sin(static_cast<float>(i) * 0.013f)) + noise(rng);
      const float q = std::round(mid * 4.0f) / 4.0f;
      b.open = b.close = std::min(std::max(q, 10.25f), 10.0f + band - 0.25f);
      b.low = b.close - 0.25f;
      b.high = b.close + 0.25f;
      b.volume = 20000 + static_cast<int64_t>(i % 97) * 1000;
    }
    if (trend) {
      for (size_t i = 0; i < count; ++i) {
        BarRecord& b = chart.bars[i];
        // One cent more every bar.
        b.open = b.close =
            10.25f + (band - 0.5f) * static_cast<float>(i) / static_cast<float>(count);
        b.low = b.close - 0.25f;
        b.high = b.close + 0.25f;
      }
    } else {
      chart.bars[0].low = 10.0f;
      chart.bars[1].high = 10.0f + band;
    }
    capital.assign(count, CapitalRecord{4e7f, 2e7f});
    index = chart.bars;
  }
  Chart chart;
  std::vector<CapitalRecord> capital;
  std::vector<BarRecord> index;
};

HostChart* g_host_chart = nullptr;

int ServeFromChart(const char*,
                   uint16_t,
                   uint16_t kind,
                   void* dest,
                   uint32_t count,
                   RequestMark,
                   RequestMark,
                   uint8_t,
                   void*) {
  HostChart* h = g_host_chart;
  if (h == nullptr || dest == nullptr)
    return 0;
  const size_t n = std::min<size_t>(count, h->capital.size());
  if (kind == 103) {
    std::memcpy(dest, h->capital.data(), n * sizeof(CapitalRecord));
    return static_cast<int>(n);
  }
  if (kind == kPeriodDay) {
    std::memcpy(dest, h->index.data(), n * sizeof(BarRecord));
    return static_cast<int>(n);
  }
  return 0;
}

// The market-day file of the benchmarks: a temporary home with DPD.txt
// and dptz1.txt of about 32 KB (one line per day over the chart's dates).
struct DayFileHome {
  explicit DayFileHome(const Chart& chart) {
    std::string templ = (std::filesystem::temp_directory_path() / "extcalc-bench-XXXXXX").string();
    dir = mkdtemp(templ.data());
    std::filesystem::create_directories(dir + "/data/special");
    std::string text;
    for (size_t i = 0; text.size() < 32 * 1024 && i < chart.bars.size(); i += 3) {
      const BarRecord& b = chart.bars[i];
      char line[64];
      std::snprintf(line, sizeof line, "%04u-%02u-%02u,%zu.5\n", b.year, b.month, b.day, i % 100);
      text += line;
    }
    for (const char* name : {"DPD.txt", "dptz1.txt"})
      std::ofstream(dir + "/data/special/" + name, std::ios::binary) << text;
  }
  ~DayFileHome() { std::filesystem::remove_all(dir); }
  void Touch() const {
    const auto p = dir + "/data/special/dptz1.txt";
    std::filesystem::last_write_time(
        p, std::filesystem::last_write_time(p) + std::chrono::nanoseconds(1000));
  }
  std::string dir;
};

void BM_HostData(benchmark::State& state,
                 const char* name,
                 size_t bars,
                 float band,
                 std::vector<float> params,
                 bool record_out,
                 int file,
                 bool trend) {
  HostChart h(bars, band, trend);
  g_host_chart = &h;
  RegisterExternCalc(nullptr, &ServeFromChart);
  ICalcKernel& k = h.chart.kernel;
  NotifyDelICalcKernel(&k, kNotifyCreate, 0, 0);
  NotifyDelICalcKernel(&k, kEventBarsChanged, 3, 0);
  std::unique_ptr<DayFileHome> home;
  if (file != 0) {
    home = std::make_unique<DayFileHome>(h.chart);
    std::snprintf(k.homeDir, sizeof k.homeDir, "%s", home->dir.c_str());
  }
  const ExternFuncHandler handler = HandlerOf(name);
  std::vector<std::vector<float>> args;
  std::vector<void*> pointers;
  for (float p : params)
    args.push_back(p < 0 ? h.chart.close : h.chart.Constant(p));
  for (auto& a : args)
    pointers.push_back(a.data());
  std::vector<float> out(bars);
  void* record[4] = {out.data(), nullptr, nullptr, nullptr};
  void* out_address = record_out ? static_cast<void*>(record) : out.data();
  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  for (auto _ : state) {
    if (file == 2) {
      state.PauseTiming();
      home->Touch();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(
        handler(&k, out_address, pointers.data(), static_cast<uint32_t>(pointers.size())));
    benchmark::ClobberMemory();
  }
  omp_set_num_threads(before);
  NotifyDelICalcKernel(&k, kNotifyDelete, 0, 0);
  RegisterExternCalc(nullptr, nullptr);
  g_host_chart = nullptr;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars));
}

int RegisterAll() {
  struct HostCase {
    const char* label;
    const char* name;
    size_t bars;
    float band;
    std::vector<float> params;  // -1: the closes
    bool record_out;
    int file;  // 1: a day file, 2: a day file changed before every call
    bool trend = false;
  };
  static const HostCase kHostCases[] = {
      {"WINNER(C)/8000/2000cells", "WINNER", 8000, 20.0f, {-1}, true, 0},
      {"LWINNER(60,C)/1000/1000cells", "LWINNER", 1000, 10.0f, {60, -1}, false, 0},
      {"PWINNER(60,C)/1000/1000cells", "PWINNER", 1000, 10.0f, {60, -1}, false, 0},
      {"PWINNER(60,C)/1000/1000cells/trend", "PWINNER", 1000, 10.0f, {60, -1}, false, 0, true},
      {"LWINNER(60,C)/1000/1000cells/trend", "LWINNER", 1000, 10.0f, {60, -1}, false, 0, true},
      {"COSTEX(C,15)/8000/2000cells", "COSTEX", 8000, 20.0f, {-1, 15}, false, 0},
      {"PPART(60)/8000", "PPART", 8000, 20.0f, {60}, false, 0},
      {"INDEXDPD/8000/32KB", "INDEXDPD", 8000, 20.0f, {}, false, 1},
      {"DPTZ1/8000/32KB", "DPTZ1", 8000, 20.0f, {}, false, 1},
      {"DPTZ1/8000/32KB/first", "DPTZ1", 8000, 20.0f, {}, false, 2},
      {"STKINDI/8000", "STKINDI", 8000, 20.0f, {0, 0}, false, 0},
      {"INDEXC/8000", "INDEXC", 8000, 20.0f, {}, false, 0},
      {"INDEXV/8000", "INDEXV", 8000, 20.0f, {}, false, 0},
  };
  for (const HostCase& c : kHostCases)
    benchmark::RegisterBenchmark((std::string("BM_HostData/") + c.label).c_str(),
                                 [&c](benchmark::State& s) {
                                   BM_HostData(s, c.name, c.bars, c.band, c.params, c.record_out,
                                               c.file, c.trend);
                                 })
        ->Unit(benchmark::kMicrosecond);
  for (const CallSpec& spec : kDayCalls)
    benchmark::RegisterBenchmark((std::string("BM_Handler/") + spec.label).c_str(),
                                 [&spec](benchmark::State& s) { RunCall(s, spec, 8000, 1); });
  for (const CallSpec& spec : kFamilyCalls)
    for (size_t bars : {8000, 10000, 100000})
      benchmark::RegisterBenchmark(
          (std::string("BM_Families/") + spec.label + "/" + std::to_string(bars)).c_str(),
          [&spec, bars](benchmark::State& s) {
            RunCall(s, spec, bars, 1, static_cast<int>(std::max<size_t>(8, 800000 / bars)));
          });
  const int team = omp_get_num_procs();
  for (const CallSpec& spec : kParallelCalls)
    for (size_t bars : {500, 2000, 8000, 65536, 262144, 1048576})
      for (int threads : {1, team})
        benchmark::RegisterBenchmark(
            (std::string("BM_Threads/") + spec.label + "/" + std::to_string(bars) + "/" +
             std::to_string(threads))
                .c_str(),
            [&spec, bars, threads](benchmark::State& s) { RunCall(s, spec, bars, threads); });
  const char* loops[] = {"copy", "sqrt", "iff"};
  for (int which = 0; which < 3; ++which)
    for (int64_t bars : {2000, 8000, 32768, 65536, 131072, 262144, 1048576})
      for (bool parallel : {false, true})
        benchmark::RegisterBenchmark((std::string("BM_Crossover/") + loops[which] + "/" +
                                      std::to_string(bars) + (parallel ? "/par" : "/seq"))
                                         .c_str(),
                                     [which, bars, parallel](benchmark::State& s) {
                                       BM_Crossover(s, which, bars, parallel);
                                     })
            ->UseRealTime();
  const std::pair<const char*, Million> kinds[] = {
      {"MA", Million::kMA},   {"EMA", Million::kEMA}, {"MACD", Million::kMACD},
      {"RSI", Million::kRSI}, {"KDJ", Million::kKDJ}, {"BOLL", Million::kBOLL}};
  for (const auto& [name, which] : kinds)
    for (bool tulip : {false, true})
      benchmark::RegisterBenchmark(
          (std::string("BM_Million/") + (tulip ? "tulip/" : "ours/") + name).c_str(),
          [tulip, which = which](benchmark::State& s) { BM_Million(s, tulip, which); })
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Million/copy", BM_MillionCopy)->Unit(benchmark::kMillisecond);
  return 0;
}

const int kRegistered = RegisterAll();

}  // namespace

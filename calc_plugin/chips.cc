// Chip distribution: how the floating shares spread over the prices they
// were last bought at, built bar by bar from the bars and the share capital
// of each bar (kind 103), and the questions asked of it: WINNER, LWINNER,
// PWINNER (share of chips below a price over all bars, the last N bars, the
// bars before the last N), COSTEX (average cost between two prices), PPART
// (share of chips older than N bars) and COST (the price below which N
// percent lie, from the host's ready-made chip lists, kind 400).
//
// Cells are 0.01 price unit wide: lo = trunc(lowest low x 100 + 1), hi =
// trunc(highest high x 100 - 1), in single precision, so the exact low and
// high fall outside the cells. Each bar decays every chip by its turnover
// V / F (unclamped: a turnover above 1 turns chips negative; sixteen cells a
// step) and adds its volume as a triangle from its low through its peak to
// its high. Sums run over four lanes (cell k in lane k mod 4, each lane in
// cell order), joined (0 + 1) + (2 + 3); the chips below a price and the
// total come from one pass.
// Everything runs on the calling thread: each bar carries the distribution
// of the one before.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc_plugin/chips.h"
#include "calc_plugin/env_info.h"
#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"
#include "calc_plugin/security_type.h"

namespace extcalc {

bool RequestCapital(ICalcKernel* kernel, uint16_t kind, std::vector<CapitalRecord>* records) {
  const CallShape s = ShapeOf(kernel);
  records->clear();
  if (s.bars == 0 || kernel->bars == nullptr)
    return false;
  if (IsIndexCode(kernel->market, KernelCode(kernel->code)))
    return false;
  records->assign(static_cast<size_t>(s.bars), CapitalRecord{0.0f, 0.0f});
  std::vector<uint32_t> dates(static_cast<size_t>(s.bars));
  for (int64_t i = 0; i < s.bars; ++i) {
    const BarRecord& b = kernel->bars[i];
    dates[static_cast<size_t>(i)] = uint32_t{b.year} * 10000 + b.month * 100u + b.day;
  }
  if (!AskHost(kernel, kind, records->data(), static_cast<uint32_t>(s.bars), dates.data()))
    return false;
  const CapitalRecord& first = (*records)[0];
  return first.totalShares != 0.0f && first.floatShares != 0.0f;
}

namespace {

constexpr float kPriceLimit = 10000.0f;
constexpr double kLeastCapital = 0.0001;

// Four floats, one per lane (cell k in lane k mod 4).
typedef float Lanes __attribute__((vector_size(16)));

Lanes Load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

float Join(Lanes v) {
  return (v[0] + v[1]) + (v[2] + v[3]);
}

// Adds x[from, to) to the lanes, four cells a step from |from| (a multiple
// of 4); the last step may be partial (its missing lanes add nothing).
int64_t AddTo(Lanes* acc, const float* x, int64_t from, int64_t to) {
  int64_t k = from;
  for (; k + 4 <= to; k += 4)
    *acc += Load(x + k);
  return k;
}

Lanes Partial(const float* x, int64_t from, int64_t to) {
  Lanes part = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int64_t j = from; j < to; ++j)
    part[j - from] = x[j];
  return part;
}

// The sums of x[0, n) and of x[0, c] in one pass, each a four-lane sum in
// cell order.
void PrefixAndTotal(const float* x, int64_t n, int64_t c, float* below, float* total) {
  Lanes acc = {0.0f, 0.0f, 0.0f, 0.0f};
  const int64_t m = c < 0 ? 0 : std::min(c + 1, n);
  int64_t k = AddTo(&acc, x, 0, m);
  *below = m == 0 ? 0.0f : Join(acc + Partial(x, k, m));
  k = AddTo(&acc, x, k, n);
  *total = Join(acc + Partial(x, k, n));
}

// One distribution over a run of bars.
class Chips {
 public:
  // Cells over the bars [first, last]; false when a price is out of range
  // (the lowest low above 10000 or below -10000 or not a number, the
  // highest high above 10000, below 0 or not a number).
  bool Span(const BarRecord* bars, int64_t first, int64_t last) {
    int32_t lo, hi;
    if (!CellsOf(bars, first, last, &lo, &hi))
      return false;
    Reset(lo, hi);
    return true;
  }

  // The cell bounds of the bars [first, last]; false when out of range.
  static bool CellsOf(const BarRecord* bars,
                      int64_t first,
                      int64_t last,
                      int32_t* lo,
                      int32_t* hi) {
    float low = bars[first].low;
    float high = bars[first].high;
    for (int64_t i = first + 1; i <= last; ++i) {
      low = std::fmin(low, bars[i].low);
      high = std::fmax(high, bars[i].high);
    }
    if (!(low <= kPriceLimit) || !(high <= kPriceLimit) || !(high >= 0.0f) ||
        !(low >= -kPriceLimit))
      return false;
    *lo = static_cast<int32_t>(low * 100.0f + 1.0f);
    *hi = static_cast<int32_t>(high * 100.0f - 1.0f);
    return true;
  }

  // Cells lo..hi, every chip 0.
  void Reset(int32_t lo, int32_t hi) {
    lo_ = lo;
    hi_ = hi;
    cells_ = int64_t{hi_} - lo_ + 1;
    chips_.assign(cells_ > 0 ? static_cast<size_t>(cells_) : 0, 0.0f);
  }

  int64_t cells() const { return cells_; }
  int32_t lo() const { return lo_; }
  int32_t hi() const { return hi_; }
  const std::vector<float>& chips() const { return chips_; }

  // The cells lo..hi holding |chips| of the cells from |from_lo| on (a range
  // within lo..hi) and 0 elsewhere.
  void ResetTo(int32_t lo, int32_t hi, int32_t from_lo, const std::vector<float>& chips) {
    Reset(lo, hi);
    std::copy(chips.begin(), chips.end(), chips_.begin() + (from_lo - lo));
  }

  // Decays by V / F and lays the bar's volume out as a triangle.
  void Add(const BarRecord& bar, float floating) {
    const auto v = static_cast<float>(bar.volume);
    const float keep = 1.0f - v / floating;
    float* c = chips_.data();
    const int64_t n = cells_;
    const Lanes k4 = {keep, keep, keep, keep};
    int64_t k = 0;
    for (; k + 16 <= n; k += 16) {
      Lanes v[4];
      std::memcpy(v, c + k, sizeof v);
      v[0] *= k4;
      v[1] *= k4;
      v[2] *= k4;
      v[3] *= k4;
      std::memcpy(c + k, v, sizeof v);
    }
    for (; k + 4 <= n; k += 4) {
      Lanes v = Load(c + k) * k4;
      std::memcpy(c + k, &v, sizeof v);
    }
    for (; k < n; ++k)
      c[k] *= keep;
    const int64_t a = Cell(bar.low);
    const int64_t b = Cell(bar.high);
    const int64_t m = Cell(bar.close);
    const int64_t q = (b + 2 * m + a) / 4;
    if (q == a || q == b) {
      c[q] += v;
      return;
    }
    const int64_t kk = q - a;
    const auto rise = static_cast<float>(kk * kk);
    for (int64_t x = a; x < q; ++x)
      c[x] += static_cast<float>(x - a) * v / rise;
    const auto fall = static_cast<float>(kk * (q - b));
    for (int64_t x = q; x <= b; ++x)
      c[x] += static_cast<float>(x - b) * v / fall;
  }

  // The last cell at or below price |p|: -1 when below cell 0.
  int64_t CellBelow(float p) const {
    const float top = static_cast<float>(hi_ - lo_);
    const float at = std::fmin(p * 100.0f - static_cast<float>(lo_), top);
    if (!(at > -1.0f))
      return -1;
    return static_cast<int64_t>(at);
  }

  // The chips of cells 0..c and of all cells.
  void Sums(int64_t c, float* below, float* total) const {
    PrefixAndTotal(chips_.data(), cells_, c, below, total);
  }
  float Below(int64_t c) const {
    float below, total;
    Sums(c, &below, &total);
    return below;
  }
  // Sum over cells 0..c of price x chip, price (k + lo) x 0.01.
  float CostBelow(int64_t c) const {
    float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int64_t k = 0; k <= c; ++k)
      lane[k & 3] += static_cast<float>(k + lo_) * 0.01f * chips_[static_cast<size_t>(k)];
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
  }

 private:
  // The cell of a price: price x 100 limited to lo..hi, truncated, minus lo.
  int64_t Cell(float price) const {
    const float x =
        std::fmin(std::fmax(price * 100.0f, static_cast<float>(lo_)), static_cast<float>(hi_));
    const int64_t k = static_cast<int64_t>(x) - lo_;
    return std::clamp<int64_t>(k, 0, cells_ - 1);
  }

  int32_t lo_ = 0;
  int32_t hi_ = -1;
  int64_t cells_ = 0;
  std::vector<float> chips_;
};

// The window length of LWINNER, PWINNER and PPART: N at the last element.
int32_t WindowOf(const float* n, int64_t bars) {
  return TruncInt(n[bars - 1]);
}

// The winner ratio at |p|, or false when the window rule of LWINNER and
// PWINNER gives none (total not above 0, or below not in (0, total]).
bool WindowRatio(const Chips& chips, float p, float* ratio) {
  if (chips.cells() < 1)
    return false;
  float below, total;
  chips.Sums(chips.CellBelow(p), &below, &total);
  if (!(total > 0.0f) || !(below > 0.0f) || !(below <= total))
    return false;
  *ratio = below / total;
  return true;
}

// LWINNER and PWINNER: for each bar i from n - 1 a fresh distribution over
// the bars |first_of(i)| .. |last_of(i)| with that window's cells. A window
// out of range ends the walk; one without a cell repeats the previous bar.
template <class First, class Last>
void WindowWinner(ICalcKernel* kernel,
                  void* out,
                  void* const* args,
                  uint32_t argc,
                  First first_of,
                  Last last_of) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok() || kernel->bars == nullptr)
    return;
  const int64_t bars = call.shape.bars;
  const int32_t n = WindowOf(call.arg[0], bars);
  if (n < 1 || n - 1 >= bars)
    return;
  std::vector<CapitalRecord> capital;
  if (!RequestCapital(kernel, 103, &capital))
    return;
  const BarRecord* b = kernel->bars;
  const float* p = call.arg[1];
  float* y = call.y;
  Chips chips;
  int64_t built_first = -1, built_last = -1;  // the bars the chips hold
  for (int64_t i = n - 1; i < bars; ++i) {
    const int64_t first = first_of(i, n);
    const int64_t last = last_of(i, n);
    int32_t lo, hi;
    if (!Chips::CellsOf(b, first, last, &lo, &hi))
      return;
    // A window that only adds the next bar over the same cells (PWINNER's,
    // while no bar widens the range) continues the last distribution: the
    // same steps in the same order as a fresh one.
    int64_t from = first;
    if (first == built_first && last == built_last + 1 && lo == chips.lo() && hi == chips.hi())
      from = last;
    else
      chips.Reset(lo, hi);
    built_first = first;
    built_last = last;
    for (int64_t j = from; j <= last && chips.cells() >= 1; ++j) {
      const float f = capital[static_cast<size_t>(j)].floatShares;
      if (!(static_cast<double>(f) >= kLeastCapital))
        continue;
      chips.Add(b[j], f);
    }
    float ratio;
    if (WindowRatio(chips, p[i], &ratio))
      y[i] = ratio;
    else if (i > 0)
      y[i] = y[i - 1];
  }
}

// A distribution saved before bar |bar| was added, over the cells from |lo|.
struct Checkpoint {
  int64_t bar = -1;  // -1: none
  int32_t lo = 0;
  std::vector<float> chips;
};

// PWINNER: for each bar i from n - 1 the distribution over bars 0 .. i - n + 1
// with that window's cells, bit for bit a fresh one. A window adds one bar
// to the one before; while the cells stay, it continues the distribution.
// Where the new bar widens them, only bars whose prices lay beyond the old
// cells (clamped to the end cell) are placed in other cells now: every bar
// before the first of them adds the same chips to the same cells (a cell
// beyond the old ones stays 0 until a bar reaches it, and decay leaves 0 at
// 0), so the distribution saved before that bar, moved onto the wider
// cells, continues with the bars from it. One such checkpoint is kept for
// each end of the cells: before the first bar beyond the top cell and
// before the first beyond the bottom one.
void PastWinner(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok() || kernel->bars == nullptr)
    return;
  const int64_t bars = call.shape.bars;
  const int32_t n = WindowOf(call.arg[0], bars);
  if (n < 1 || n - 1 >= bars)
    return;
  std::vector<CapitalRecord> capital;
  if (!RequestCapital(kernel, 103, &capital))
    return;
  const BarRecord* b = kernel->bars;
  const float* p = call.arg[1];
  float* y = call.y;
  auto counts = [&](int64_t j) {
    return static_cast<double>(capital[static_cast<size_t>(j)].floatShares) >= kLeastCapital;
  };
  // Whether bar j has a price beyond the top (bottom) cell of lo..hi, one
  // that Add clamps to that cell (a price not a number goes to the bottom).
  auto beyond_top = [&](int64_t j, int32_t hi) {
    const float edge = static_cast<float>(hi) + 1.0f;
    return b[j].low * 100.0f >= edge || b[j].high * 100.0f >= edge || b[j].close * 100.0f >= edge;
  };
  auto beyond_bottom = [&](int64_t j, int32_t lo) {
    const auto edge = static_cast<float>(lo);
    return !(b[j].low * 100.0f >= edge) || !(b[j].high * 100.0f >= edge) ||
           !(b[j].close * 100.0f >= edge);
  };
  Chips chips;
  Checkpoint top, bottom;
  float low = 0.0f, high = 0.0f;
  int64_t built = -1;  // the last bar the chips hold
  // Adds bars from..to to the chips over their cells, saving a checkpoint
  // before the first bar beyond each end.
  auto add = [&](int64_t from, int64_t to) {
    for (int64_t j = from; j <= to && chips.cells() >= 1; ++j) {
      if (!counts(j))
        continue;
      for (auto [cp, beyond] : {std::pair{&top, beyond_top(j, chips.hi())},
                                std::pair{&bottom, beyond_bottom(j, chips.lo())}}) {
        if (beyond && cp->bar < 0) {
          cp->bar = j;
          cp->lo = chips.lo();
          cp->chips = chips.chips();
        }
      }
      chips.Add(b[j], capital[static_cast<size_t>(j)].floatShares);
    }
  };
  for (int64_t i = n - 1; i < bars; ++i) {
    const int64_t last = i - n + 1;
    // The window's lowest low and highest high, as CellsOf takes them.
    if (last == 0) {
      low = b[0].low;
      high = b[0].high;
    } else {
      low = std::fmin(low, b[last].low);
      high = std::fmax(high, b[last].high);
    }
    if (!(low <= kPriceLimit) || !(high <= kPriceLimit) || !(high >= 0.0f) ||
        !(low >= -kPriceLimit))
      return;
    const auto lo = static_cast<int32_t>(low * 100.0f + 1.0f);
    const auto hi = static_cast<int32_t>(high * 100.0f - 1.0f);
    if (built < 0) {
      chips.Reset(lo, hi);
    } else if (lo != chips.lo() || hi != chips.hi()) {
      // The first bar whose cells may differ now: the checkpoint of each
      // end that moved.
      int64_t from = -1;
      const Checkpoint* restore = nullptr;
      for (const Checkpoint* cp : {&top, &bottom}) {
        const bool moved = cp == &top ? hi != chips.hi() : lo != chips.lo();
        if (moved && cp->bar >= 0 && (from < 0 || cp->bar < from)) {
          from = cp->bar;
          restore = cp;
        }
      }
      if (chips.cells() < 1 || lo > chips.lo() || hi < chips.hi() || int64_t{hi} - lo + 1 < 1) {
        // No cells before (no bar was added), or none now: afresh.
        chips.Reset(lo, hi);
        top = Checkpoint();
        bottom = Checkpoint();
        from = 0;
        restore = nullptr;
      } else if (restore != nullptr) {
        const Checkpoint saved = *restore;
        chips.ResetTo(lo, hi, saved.lo, saved.chips);
        for (Checkpoint* cp : {&top, &bottom})
          if (cp->bar >= from)
            *cp = Checkpoint();
      } else {
        const std::vector<float> kept = chips.chips();
        const int32_t kept_lo = chips.lo();
        chips.ResetTo(lo, hi, kept_lo, kept);
        from = built + 1;
      }
      // A checkpoint kept from before is of a bar before |from|, still the
      // first beyond its end (that end did not move).
      add(from, built);
    }
    add(built + 1, last);
    built = last;
    float ratio;
    if (WindowRatio(chips, p[i], &ratio))
      y[i] = ratio;
    else if (i > 0)
      y[i] = y[i - 1];
  }
}

}  // namespace

namespace fn {

// WINNER(P): one distribution over all bars with the capital kept in the
// kernel's environment; the result goes to the first slot of the record.
void* WINNER(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  const float* p = SeriesArg(args, argc, 0);
  if (out == nullptr || p == nullptr || s.bars < 2 || kernel->bars == nullptr)
    return out;
  float* y = *static_cast<float**>(out);
  if (y == nullptr)
    return out;
  const std::string name(kernel->kernelName,
                         strnlen(kernel->kernelName, sizeof kernel->kernelName));
  CBasicEnvInfo* env = FindEnvironment(name);
  if (env == nullptr)
    return out;
  env->EnsureCapacity(s.bars);
  std::vector<CapitalRecord> capital;
  if (RequestCapital(kernel, 103, &capital)) {
    for (int64_t i = 0; i < s.bars; ++i) {
      env->totalShares[static_cast<size_t>(i)] = capital[static_cast<size_t>(i)].totalShares;
      env->floatShares[static_cast<size_t>(i)] = capital[static_cast<size_t>(i)].floatShares;
    }
  }
  const BarRecord* b = kernel->bars;
  Chips chips;
  if (!chips.Span(b, 0, s.bars - 1) || chips.cells() < 1)
    return out;
  env->lowCell = static_cast<float>(chips.lo());
  env->highCell = static_cast<float>(chips.hi());
  const float* floating = env->floatShares.get();
  for (int64_t i = 0; i < s.bars; ++i) {
    const float f = floating[i];
    if (!(static_cast<double>(f) >= kLeastCapital))
      break;
    chips.Add(b[i], f);
    float below, total;
    chips.Sums(chips.CellBelow(p[i]), &below, &total);
    if (total > 0.0f)
      y[i] = below / total;
    else if (i > 0)
      y[i] = y[i - 1];
  }
  return out;
}

void* LWINNER(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  WindowWinner(
      kernel, out, args, argc, [](int64_t i, int32_t n) { return i - n + 1; },
      [](int64_t i, int32_t) { return i; });
  return out;
}

void* PWINNER(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  PastWinner(kernel, out, args, argc);
  return out;
}

// COSTEX(A, B): the average cost of the chips between prices B and A.
void* COSTEX(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok() || kernel->bars == nullptr)
    return out;
  const int64_t bars = call.shape.bars;
  std::vector<CapitalRecord> capital;
  if (!RequestCapital(kernel, 103, &capital))
    return out;
  const BarRecord* b = kernel->bars;
  Chips chips;
  if (!chips.Span(b, 0, bars - 1) || chips.cells() < 1)
    return out;
  const float* pa = call.arg[0];
  const float* pb = call.arg[1];
  float* y = call.y;
  for (int64_t i = 0; i < bars; ++i) {
    const float f = capital[static_cast<size_t>(i)].floatShares;
    if (!(static_cast<double>(f) >= kLeastCapital))
      continue;
    chips.Add(b[i], f);
    const int64_t ca = chips.CellBelow(pa[i]);
    const int64_t cb = chips.CellBelow(pb[i]);
    const float sa = chips.CostBelow(ca);
    const float sb = chips.CostBelow(cb);
    // Chips turn negative with a turnover above 1, so the chips between
    // the prices can sum to 0 while their cost does not: that bar, and one
    // whose quotient is not finite, repeats the previous bar.
    const float between = chips.Below(ca) - chips.Below(cb);
    const float cost = between != 0.0f ? (sa - sb) / between : 0.0f;
    if (std::fabs(static_cast<double>(sa - sb)) > 0.001 && between != 0.0f && std::isfinite(cost))
      y[i] = cost;
    else if (i > 0)
      y[i] = y[i - 1];
  }
  return out;
}

// PPART(N): 1 - (volume of the N bars before) / floating shares.
void* PPART(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (!call.ok() || kernel->bars == nullptr)
    return out;
  const int64_t bars = call.shape.bars;
  const int32_t n = WindowOf(call.arg[0], bars);
  if (n < 1 || n >= bars)
    return out;
  std::vector<CapitalRecord> capital;
  if (!RequestCapital(kernel, 103, &capital))
    return out;
  const BarRecord* b = kernel->bars;
  float* y = call.y;
  for (int64_t i = n; i < bars; ++i) {
    float v = 0.0f;
    for (int64_t j = i - n; j < i; ++j)
      v += static_cast<float>(b[j].volume);
    const float f = capital[static_cast<size_t>(i)].floatShares;
    if (static_cast<double>(f) > kLeastCapital)
      y[i] = 1.0f - v / f;
  }
  return out;
}

// COST(N): from the host's chip list of each bar, the lowest price whose
// cumulative share reaches N percent.
void* COST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (!call.ok() || HostRequest() == nullptr)
    return out;
  const int64_t bars = call.shape.bars;
  const float p = call.arg[0][bars - 1] / 100.0f;
  if (!(static_cast<double>(p) >= 0.000001) || p > 1.0f)
    return out;
  const auto capacity = static_cast<size_t>(static_cast<double>(bars) * 1.5 + 100);
  std::vector<const ChipList*> lists(capacity, nullptr);
  AskHost(kernel, 400, lists.data(), static_cast<uint32_t>(bars), kernel);
  float* y = call.y;
  for (int64_t i = 0; i < bars; ++i) {
    const ChipList* list = lists[static_cast<size_t>(i)];
    if (list == nullptr || list->count == 0 || list->head == nullptr || list->head->prev == nullptr)
      continue;
    const double total = list->head->prev->cumulative;
    if (total == 0.0)
      continue;
    const ChipNode* node = list->head;
    for (uint64_t k = 0; k < list->count && node != nullptr; ++k) {
      if (node->cumulative / total >= p) {
        y[i] = static_cast<float>(node->price);
        break;
      }
      node = node->next;
      if (node == list->head)
        break;
    }
  }
  return out;
}

}  // namespace fn
}  // namespace extcalc

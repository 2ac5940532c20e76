// Properties every handler of the table keeps, the stand-ins included:
// - no write outside its output (the buffers are exact, so AddressSanitizer
//   sees any access past either end);
// - bar counts 0 to 3 are safe, with hostile values (NO_VALUE, NaN, the
//   infinities, +-1e38) in every argument;
// - one and eight threads give the same bytes, also for series long enough
//   to run the parallel loops;
// - arguments stay unchanged, except that MA, MEMA, EXPMEMA and WMA fill a
//   missing value forward with the bar before it.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::Arg;
using harness::CallOptions;
using harness::HarnessKernel;
using harness::RegisteredFunction;

const float kHostile[] = {NV,
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          1e38f,
                          -1e38f,
                          0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          2.5f,
                          3.0f,
                          20.0f,
                          -7.0f};

// One entry per distinct handler, with the argument count of its first row.
std::vector<const RegisteredFunction*> DistinctHandlers() {
  std::vector<const RegisteredFunction*> out;
  std::set<ExternFuncHandler> seen;
  for (const RegisteredFunction& f : LinkedRegistry().entries())
    if (seen.insert(f.handler).second)
      out.push_back(&f);
  return out;
}

std::vector<Arg> ArgsFor(const RegisteredFunction& f,
                         int64_t bars,
                         std::mt19937& rng,
                         bool hostile) {
  std::vector<Arg> args;
  std::uniform_int_distribution<size_t> pick(0, std::size(kHostile) - 1);
  std::uniform_real_distribution<float> price(1.0f, 20.0f);
  for (size_t i = 1; i < f.arg_kinds.size(); ++i) {
    const char kind = f.ReadKind(i - 1);
    if (kind == '1') {
      args.push_back(Arg::Text("600000"));
    } else if (kind == 'B') {
      args.push_back(Arg::TextPerBar(std::vector<std::string>(static_cast<size_t>(bars), "t")));
    } else if (kind == 'X') {
      break;
    } else {
      std::vector<float> v(static_cast<size_t>(bars));
      for (size_t b = 0; b < v.size(); ++b) {
        if (hostile)
          v[b] = kHostile[pick(rng)];
        else if (kind == '0')
          v[b] = 3.0f + static_cast<float>(b % 5);
        else
          v[b] = b < 3 ? NV : price(rng);
      }
      args.push_back(Arg::Series(std::move(v)));
    }
  }
  return args;
}

bool FillsForward(const std::string& name) {
  return name == "MA" || name == "MEMA" || name == "EXPMEMA" || name == "WMA";
}

// Every change is a NO_VALUE element of the leading series turned into the
// value of the element before it (as that one ended up).
void ExpectOnlyFillForward(const RegisteredFunction& f,
                           const std::vector<Arg>& args,
                           const harness::CallOutcome& o,
                           const std::vector<float>& after) {
  if (!FillsForward(f.name)) {
    EXPECT_TRUE(o.mutations.empty()) << f.name << " changed an argument";
    return;
  }
  for (const harness::Mutation& m : o.mutations) {
    EXPECT_EQ(m.arg, 0u) << f.name;
    EXPECT_EQ(m.before, NO_VALUE) << f.name;
    ASSERT_GT(m.element, 0u);
    EXPECT_EQ(m.after, std::bit_cast<uint32_t>(after[m.element - 1])) << f.name;
  }
}

// The leading series after the call, rebuilt from the mutation report.
std::vector<float> LeadingAfter(const std::vector<Arg>& args, const harness::CallOutcome& o) {
  std::vector<float> x = args.empty() ? std::vector<float>() : args[0].series;
  for (const harness::Mutation& m : o.mutations)
    if (m.arg == 0 && m.element < x.size())
      x[m.element] = std::bit_cast<float>(m.after);
  return x;
}

TEST(PropertiesTest, ShortAndHostileSeries) {
  std::mt19937 rng(20240607);
  HarnessKernel kernel;
  for (const RegisteredFunction* f : DistinctHandlers()) {
    SCOPED_TRACE(f->name);
    for (int64_t bars = 0; bars <= 3; ++bars) {
      kernel.SetBars(FlatBars(static_cast<size_t>(bars)));
      for (int round = 0; round < 6; ++round) {
        const std::vector<Arg> args = ArgsFor(*f, bars, rng, true);
        harness::CallOutcome all = CallBothWays(kernel, f->name, args);
        ExpectOnlyFillForward(*f, args, all, LeadingAfter(args, all));
        for (int64_t k = 0; k < bars; ++k) {
          CallOptions single;
          single.all_bars = false;
          single.current_bar = k;
          harness::CallOutcome one = CallBothWays(kernel, f->name, args, single);
          ExpectOnlyFillForward(*f, args, one, LeadingAfter(args, one));
        }
      }
    }
  }
}

// Long enough for the parallel loops to take eight workers (a team grows by
// one thread per kBarsPerThread bars): the static split over them gives the
// bytes of the sequential loop. (The other handlers loop on the calling
// thread whatever the team.)
TEST(PropertiesTest, LongSeriesAreEqualOnOneAndEightThreads) {
  const std::set<std::string> parallel = {"OPEN",
                                          "HIGH",
                                          "LOW",
                                          "CLOSE",
                                          "Amount",
                                          "VOL",
                                          "SYS_CLEARP",
                                          "ISUP",
                                          "ISDOWN",
                                          "ISEQUAL",
                                          "BARPOS",
                                          "DATACOUNT",
                                          "TOTALBARSCOUNT",
                                          "SYSPARAM",
                                          "PERIOD",
                                          "DATATYPE",
                                          "ISBUYORDER",
                                          "BARSTATUS",
                                          "ISLASTBAR",
                                          "CROSS",
                                          "IFF",
                                          "IFN",
                                          "MAX",
                                          "MIN",
                                          "SGN",
                                          "SQRT",
                                          "EXP",
                                          "LOG",
                                          "LOG10",
                                          "ABS",
                                          "ACOS",
                                          "ASIN",
                                          "ATAN",
                                          "COS",
                                          "COSH",
                                          "SIN",
                                          "SINH",
                                          "TAN",
                                          "TANH",
                                          "POW",
                                          "FMOD"};
  std::mt19937 rng(7);
  HarnessKernel kernel;
  const int64_t bars = std::max(kParallelMinBars, 8 * kBarsPerThread) + 17;
  kernel.SetBars(FlatBars(static_cast<size_t>(bars)));
  size_t checked = 0;
  for (const RegisteredFunction* f : DistinctHandlers()) {
    if (parallel.count(f->name) == 0)
      continue;
    SCOPED_TRACE(f->name);
    ++checked;
    const std::vector<Arg> args = ArgsFor(*f, bars, rng, false);
    harness::CallOutcome o = CallBothWays(kernel, f->name, args);
    EXPECT_TRUE(o.mutations.empty());
  }
  EXPECT_EQ(checked, parallel.size());
}

// Left-out arguments arrive as null pointers; no handler reads through one.
TEST(PropertiesTest, LeftOutArgumentsAreNotRead) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  for (const RegisteredFunction* f : DistinctHandlers()) {
    SCOPED_TRACE(f->name);
    std::vector<Arg> args(f->listed_args(), Arg::LeftOut());
    CallOptions canary;
    canary.canary_output = true;
    kernel.CallHandler(f->handler, f->arg_kinds[0], f->drawing_slots, args, canary);
    kernel.CallHandler(f->handler, f->arg_kinds[0], f->drawing_slots, {}, canary);
  }
}

}  // namespace
}  // namespace extcalc::testing

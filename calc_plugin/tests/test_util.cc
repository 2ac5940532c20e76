/*
 * Builds price bars, runs registered functions over them and checks the words they write. The
 * usual path is to set bars on a kernel, pass a name and arguments to CallBothWays, then hand its
 * outcome to ExpectSeries; the case runner and the single-bar check wrap that path. Names are
 * looked up in one shared registry, and the scripted host has to be registered after that registry
 * is built.
 */
#include "calc_plugin/tests/test_util.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>

namespace extcalc::testing {

const harness::Registry& LinkedRegistry() {
  // A function-local static: the first call builds the registry and later calls return the same
  // object.
  static const harness::Registry registry = harness::Registry::FromPlugin(harness::LinkedPlugin());
  return registry;
}

std::vector<BarRecord> BarsWithCloses(const std::vector<float>& closes) {
  std::vector<BarRecord> bars(closes.size());
  for (size_t i = 0; i < closes.size(); ++i) {
    BarRecord& b = bars[i];
    b.year = 2020;
    b.month = 1;
    // The day wraps within January, so bar 28 has day 1 again, like bar 0. DayBars gives dates
    // that keep advancing.
    b.day = static_cast<uint8_t>(1 + i % 28);
    b.open = b.high = b.low = b.close = closes[i];
    b.amount = closes[i] * 1000.0f;
    b.volume = static_cast<int64_t>(100 * i);
    b.settle = closes[i];
  }
  return bars;
}

std::vector<BarRecord> FlatBars(size_t count) {
  return BarsWithCloses(std::vector<float>(count, 10.0f));
}

std::vector<std::string> Texts(const harness::CallOutcome& outcome) {
  std::vector<std::string> t;
  for (uint32_t w : outcome.words)
    t.push_back(harness::FormatWord(w));
  return t;
}

std::vector<std::string> Texts(const std::vector<float>& values) {
  std::vector<std::string> t;
  for (float v : values)
    t.push_back(harness::FormatWord(std::bit_cast<uint32_t>(v)));
  return t;
}

harness::CallOutcome CallBothWays(harness::HarnessKernel& kernel,
                                  const std::string& name,
                                  const std::vector<harness::Arg>& args,
                                  harness::CallOptions options) {
  // With the canary in place, an element the function leaves alone can be told from one it wrote,
  // which the U entries of ExpectSeries depend on. The options are a copy, so the caller's stay as
  // they were.
  options.canary_output = true;
  // The thread setting outlives this call, so it is saved here and put back after the second run.
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  harness::CallOutcome one = kernel.Call(LinkedRegistry(), name, args, options);
  omp_set_num_threads(8);
  harness::CallOutcome eight = kernel.Call(LinkedRegistry(), name, args, options);
  omp_set_num_threads(threads);
  EXPECT_TRUE(one.found) << name << " with " << args.size() << " arguments is not registered";
  EXPECT_EQ(one.bytes, eight.bytes) << name << ": 1 and 8 threads differ";
  EXPECT_EQ(one.mutations.size(), eight.mutations.size()) << name;
  return one;
}

void ExpectSeries(const harness::CallOutcome& outcome, const std::vector<double>& want) {
  ASSERT_EQ(outcome.words.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const uint32_t got = outcome.words[i];
    const std::string text = harness::FormatWord(got);
    // U and NV are tested before the numeric branch because U is a finite 1e300 and would
    // otherwise be compared as a price.
    if (want[i] == U) {
      EXPECT_EQ(text, "U") << "bar " << i;
    } else if (want[i] == static_cast<double>(NV)) {
      EXPECT_EQ(text, "NV") << "bar " << i;
    } else if (std::isnan(want[i])) {
      EXPECT_EQ(text, "nan") << "bar " << i;
    } else if (std::isinf(want[i])) {
      EXPECT_EQ(text, want[i] > 0 ? "inf" : "-inf") << "bar " << i;
    } else {
      ASSERT_NE(text, "U") << "bar " << i << " not written";
      const double v = std::bit_cast<float>(got);
      // The tolerance is relative only above magnitude 1: 11.666667 allows about 1.2e-5, while 0.5
      // allows a flat 1e-6.
      EXPECT_NEAR(v, want[i], 1e-6 * std::max(1.0, std::fabs(want[i]))) << "bar " << i;
    }
  }
}

void ExpectSeries(const std::vector<float>& got, const std::vector<double>& want) {
  harness::CallOutcome o;
  for (float v : got)
    o.words.push_back(std::bit_cast<uint32_t>(v));
  ExpectSeries(o, want);
}

std::string DataPath(const std::string& relative) {
  return std::string(VSKA_SOURCE_DIR) + "/calc_plugin/tests/data/" + relative;
}

// Each index must be below the count, as it is not checked; a repeated index changes nothing.
std::vector<float> OnesAt(size_t count, std::initializer_list<size_t> bars) {
  std::vector<float> x(count, 0.0f);
  for (size_t b : bars)
    x[b] = 1.0f;
  return x;
}

void RunSeriesCases(harness::HarnessKernel& kernel, const std::vector<SeriesCase>& cases) {
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The expected output sets the number of bars, so series arguments need that length too.
    kernel.SetBars(FlatBars(c.want.size()));
    harness::CallOptions options;
    if (c.current >= 0) {
      options.all_bars = false;
      options.current_bar = c.current;
    }
    const harness::CallOutcome o = CallBothWays(kernel, c.name, c.args, options);
    ExpectSeries(o, c.want);
    EXPECT_TRUE(o.mutations.empty());
  }
}

void ExpectSingleBarsMatchAllBars(harness::HarnessKernel& kernel,
                                  const std::string& name,
                                  const std::vector<harness::Arg>& args) {
  // Uses the bars already set on the kernel. Seven bars cost 16 calls, two here and two per bar.
  const harness::CallOutcome all = CallBothWays(kernel, name, args);
  for (int64_t k = 0; k < kernel.bar_count(); ++k) {
    harness::CallOptions single;
    single.all_bars = false;
    single.current_bar = k;
    const harness::CallOutcome one = CallBothWays(kernel, name, args, single);
    EXPECT_EQ(harness::FormatWord(one.words[k]), harness::FormatWord(all.words[k]))
        << name << " at bar " << k;
  }
}

void Serve(harness::HostScript& script,
           uint16_t kind,
           std::string bytes,
           int result,
           bool quote,
           int times) {
  for (int i = 0; i < times; ++i) {
    harness::HostReply reply;
    reply.quote = quote;
    reply.kind = kind;
    reply.bytes = bytes;
    reply.result = result;
    script.Expect(std::move(reply));
  }
}

void ScriptedHostTest::SetUp() {
  LinkedRegistry();  // its registration replaces the host function: before ours
  // In later tests the registry already exists, so this call alone restores the function that
  // TearDown cleared.
  RegisterExternCalc(nullptr, &harness::HostScript::Request);
}

void ScriptedHostTest::TearDown() {
  RegisterExternCalc(nullptr, nullptr);
  for (const std::string& f : script.failures())
    ADD_FAILURE() << f;
  EXPECT_EQ(script.unused_replies(), 0u);
}

std::vector<BarRecord> DayBars(const std::vector<float>& closes, int64_t volume) {
  std::vector<BarRecord> bars = BarsWithCloses(closes);
  int y = 2024, m = 1, d = 2;
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].year = static_cast<uint16_t>(y);
    bars[i].month = static_cast<uint8_t>(m);
    bars[i].day = static_cast<uint8_t>(d);
    if (volume != 0)
      bars[i].volume = volume;
    // Every month ends at day 28: bar 26 is 2024-01-28 and bar 27 is 2024-02-01.
    if (++d > 28) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  return bars;
}

}  // namespace extcalc::testing

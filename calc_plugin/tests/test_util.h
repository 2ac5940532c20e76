// Shared helpers of the plug-in tests: bars from prices, the registered
// table, and calls run on one and on eight threads with their output bytes
// compared.
#ifndef CALC_PLUGIN_TESTS_TEST_UTIL_H_
#define CALC_PLUGIN_TESTS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "calc_plugin/internal/series.h"
#include "calc_plugin/tests/harness/fixture.h"
#include "calc_plugin/tests/harness/harness_kernel.h"
#include "calc_plugin/tests/harness/host_script.h"
#include "calc_plugin/tests/harness/registry.h"

namespace extcalc::testing {

inline constexpr float NV = kNoValue;

// The table registered from the linked core, once per test program.
const harness::Registry& LinkedRegistry();

// |count| bars whose open, high, low and close are all |closes[i]|, volume
// 100 x i.
std::vector<BarRecord> BarsWithCloses(const std::vector<float>& closes);
std::vector<BarRecord> FlatBars(size_t count);

// The output as golden texts ("U" untouched, "NV", numbers).
std::vector<std::string> Texts(const harness::CallOutcome& outcome);
std::vector<std::string> Texts(const std::vector<float>& values);

// Calls |name| with a canary-filled output on one thread and on eight, and
// fails the test when the two outputs or argument changes differ in any
// byte. Returns the one-thread outcome.
harness::CallOutcome CallBothWays(harness::HarnessKernel& kernel,
                                  const std::string& name,
                                  const std::vector<harness::Arg>& args,
                                  harness::CallOptions options = {});

// A series argument and a constant argument.
inline harness::Arg S(std::vector<float> v) {
  return harness::Arg::Series(std::move(v));
}
inline harness::Arg K(float v) {
  return harness::Arg::Constant(v);
}

// Expected outputs: U marks an untouched element, NV a NO_VALUE element;
// other values match within a relative 1e-6 (NaN matches NaN).
inline constexpr double U = 1e300;
void ExpectSeries(const harness::CallOutcome& outcome, const std::vector<double>& want);
void ExpectSeries(const std::vector<float>& got, const std::vector<double>& want);

// Source-tree data files.
std::string DataPath(const std::string& relative);

// |count| values of 0 with 1 at the given bars.
std::vector<float> OnesAt(size_t count, std::initializer_list<size_t> bars);

// One call and the output it must give over as many flat bars as |want| has
// (all-bars mode, or the single-bar mode at |current| when it is 0 or more).
struct SeriesCase {
  const char* label;
  const char* name;
  std::vector<harness::Arg> args;
  std::vector<double> want;
  int64_t current = -1;
};
// Runs each case with CallBothWays and checks that no argument changed.
void RunSeriesCases(harness::HarnessKernel& kernel, const std::vector<SeriesCase>& cases);

// At every bar k the single-bar call at k writes what the all-bars call
// wrote at k.
void ExpectSingleBarsMatchAllBars(harness::HarnessKernel& kernel,
                                  const std::string& name,
                                  const std::vector<harness::Arg>& args);

// The bytes of a record or of an array of records, as a host reply holds.
template <class T>
std::string BytesOf(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}
template <class T>
std::string BytesOf(const std::vector<T>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

// Queues one reply |times| times (CallBothWays calls twice).
void Serve(harness::HostScript& script,
           uint16_t kind,
           std::string bytes,
           int result,
           bool quote = false,
           int times = 2);

// A scripted host registered as the host data-request function (and set
// as the kernel's quoteRequest by the tests that want it) for the test's
// life; the test fails on an unexpected or parallel request and on replies
// left unused. The host is unregistered at the end.
class ScriptedHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  harness::HostScript script;
};

// Bars of one price each on consecutive days from 2024-01-02, volume
// |volume| (or 100 x i when 0).
std::vector<BarRecord> DayBars(const std::vector<float>& closes, int64_t volume = 0);

}  // namespace extcalc::testing

#endif  // CALC_PLUGIN_TESTS_TEST_UTIL_H_

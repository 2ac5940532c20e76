// The plug-in against the references of tools/calcref: every call of the
// golden files over 500 day bars and 2,400 minute bars (series with leading
// NO_VALUE and gaps). REF, HHV/LLV, counts and flags match bit for bit,
// averages and mathematics within 2 ULP, Std and AVEDEV within a relative
// 1e-6; the same for the calendar, rounding, run-test, filter, statistics,
// zigzag and SAR goldens (*_families_golden.csv), and the chip-distribution
// goldens over the chip fixtures (chips*_golden.csv). Untouched elements
// must stay untouched ("U").

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

struct GoldenLine {
  std::string call;
  std::string compare;
  std::vector<std::string> values;
};

std::vector<GoldenLine> ReadGolden(const std::string& path) {
  std::ifstream in(path);
  std::vector<GoldenLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    GoldenLine g;
    const size_t close = line.find('"', 1);
    if (line[0] != '"' || close == std::string::npos)
      continue;
    g.call = line.substr(1, close - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string cell;
    std::getline(rest, g.compare, ',');
    while (std::getline(rest, cell, ','))
      g.values.push_back(cell);
    lines.push_back(std::move(g));
  }
  return lines;
}

int64_t UlpDistance(float a, float b) {
  auto ordered = [](float v) {
    const int32_t i = std::bit_cast<int32_t>(v);
    return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

// Whether |got| matches the golden text |want| under |compare|.
bool Matches(uint32_t got, const std::string& want, const std::string& compare) {
  uint32_t w;
  if (!harness::ParseWord(want, &w))
    return false;
  const std::string got_text = harness::FormatWord(got);
  if (want == "U" || want == "NV" || want == "inf" || want == "-inf" || want == "nan")
    return got_text == want;
  if (got_text == "U" || got_text == "NV" || got_text == "nan")
    return false;
  const float g = std::bit_cast<float>(got);
  const float e = std::bit_cast<float>(w);
  if (compare == "exact")
    return got == w || (g == 0.0f && e == 0.0f && std::signbit(g) == std::signbit(e));
  if (UlpDistance(g, e) <= 2)
    return true;
  if (compare == "rel1e-6")
    return std::fabs(static_cast<double>(g) - e) <=
           1e-6 * std::max(std::fabs(static_cast<double>(g)), std::fabs(static_cast<double>(e)));
  return false;
}

// Runs every call of |golden| over |fixture| on one and eight threads and
// compares each bar with the reference (at most five mismatches a call).
// |before| and |after| run around each call; a drawing record's result is
// its first slot.
void RunGolden(harness::HarnessKernel& kernel,
               const harness::Fixture& fixture,
               const std::vector<GoldenLine>& golden,
               const std::function<void()>& before,
               const std::function<void()>& after) {
  std::string error;
  for (const GoldenLine& g : golden) {
    SCOPED_TRACE(g.call);
    harness::ParsedCall call;
    std::vector<harness::Arg> args;
    ASSERT_TRUE(harness::ParseCall(g.call, &call, &error)) << error;
    ASSERT_TRUE(harness::ResolveArgs(fixture, call, &args, &error)) << error;
    if (before)
      before();
    const harness::CallOutcome o = CallBothWays(kernel, call.name, args);
    if (after)
      after();
    std::vector<uint32_t> words = o.words;
    if (!o.slots.empty()) {
      words.resize(o.slots[0].size() / 4);
      std::memcpy(words.data(), o.slots[0].data(), words.size() * 4);
    }
    ASSERT_EQ(words.size(), g.values.size());
    int mismatches = 0;
    for (size_t i = 0; i < g.values.size() && mismatches < 5; ++i) {
      if (!Matches(words[i], g.values[i], g.compare)) {
        ++mismatches;
        ADD_FAILURE() << "bar " << i << ": plug-in " << harness::FormatWord(words[i])
                      << ", reference " << g.values[i] << " (" << g.compare << ")";
      }
    }
  }
}

// A fixture, a golden file over it and the fewest calls the file holds.
struct GoldenFiles {
  const char* fixture;
  const char* golden;
  size_t least_calls;
};

class GoldenTest : public ::testing::TestWithParam<GoldenFiles> {};

TEST_P(GoldenTest, PluginMatchesTheReferences) {
  const GoldenFiles files = GetParam();
  const std::string stem = files.fixture;
  harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(harness::ReadFixture(DataPath("golden/" + stem + ".csv"), &fixture, &error)) << error;
  const std::vector<GoldenLine> golden =
      ReadGolden(DataPath("golden/" + std::string(files.golden) + ".csv"));
  ASSERT_GT(golden.size(), files.least_calls);
  harness::HarnessKernel kernel;
  kernel.SetPeriod(fixture.period);
  kernel.SetBars(fixture.bars);
  RunGolden(kernel, fixture, golden, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures,
                         GoldenTest,
                         ::testing::Values(GoldenFiles{"day500", "day500_golden", 90},
                                           GoldenFiles{"min2400", "min2400_golden", 90},
                                           GoldenFiles{"day500", "day500_families_golden", 70},
                                           GoldenFiles{"min2400", "min2400_families_golden", 70}));

// The chip-distribution functions over the chip fixtures: each call's
// kind-103 reply is the fixture's capital columns CAPT and CAPF; WINNER's
// result is the first slot of its record.
class ChipGoldenTest : public ScriptedHostTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(ChipGoldenTest, PluginMatchesTheReferences) {
  const std::string stem = GetParam();
  harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(harness::ReadFixture(DataPath("golden/" + stem + ".csv"), &fixture, &error)) << error;
  const std::vector<GoldenLine> golden = ReadGolden(DataPath("golden/" + stem + "_golden.csv"));
  ASSERT_GE(golden.size(), 14u);
  std::vector<CapitalRecord> capital(fixture.bars.size());
  for (size_t i = 0; i < capital.size(); ++i)
    capital[i] = {fixture.series["CAPT"][i], fixture.series["CAPF"][i]};
  harness::HarnessKernel kernel;
  kernel.SetCode(1, "600000");
  kernel.SetPeriod(fixture.period);
  kernel.SetBars(fixture.bars);
  // Calls that return before asking (N below 1) leave their replies.
  RunGolden(
      kernel, fixture, golden,
      [&] { Serve(script, 103, BytesOf(capital), static_cast<int>(capital.size())); },
      [&] { script.ClearReplies(); });
}

INSTANTIATE_TEST_SUITE_P(ChipFixtures, ChipGoldenTest, ::testing::Values("chips300", "chips60"));

}  // namespace
}  // namespace extcalc::testing

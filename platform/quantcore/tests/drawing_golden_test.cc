// A drawing formula through the kernel and the built plug-in over 5,000 day
// bars equals the goldens tools/calcref/make_kernel_goldens.py composes from
// the single-precision references: the zigzag and the parabolic stop within
// 2 ULP, the filtered crossing signal bit for bit, and STICKLINE's record
// reaches its directive descriptor with the five slots it copies.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_plugin/tests/harness/fixture.h"
#include "platform/quantcore/tests/test_util.h"

namespace quantcore {
namespace {

using testing::KernelPtr;
using testing::OpenRoot;
using testing::OutputValues;
using testing::TempProgram;

constexpr char kFormula[] =
    "A:ZIG(3,10);\nB:SAR(4,2,20);\nF:FILTER(CROSS(C,MA(C,5)),3);\nS:STICKLINE(C>O,O,C,3,0);\n";
constexpr char kData[] = VSKA_SOURCE_DIR "/platform/quantcore/tests/data/formula_golden/";

struct Golden {
  bool exact = true;  // otherwise within 2 ULP
  std::vector<uint32_t> words;
};

// "name",comparison,value,value,...
std::map<std::string, Golden> ReadGoldens(const std::string& path) {
  std::map<std::string, Golden> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::stringstream cells(line);
    std::string name, compare, cell;
    std::getline(cells, name, ',');
    std::getline(cells, compare, ',');
    Golden g;
    g.exact = compare == "exact";
    while (std::getline(cells, cell, ',')) {
      uint32_t word = 0;
      EXPECT_TRUE(extcalc::harness::ParseWord(cell, &word)) << name << ": " << cell;
      g.words.push_back(word);
    }
    out[name.substr(1, name.size() - 2)] = std::move(g);
  }
  return out;
}

// Distance in units of the last place between two finite floats of one sign.
int64_t Ulps(uint32_t a, uint32_t b) {
  if ((a >> 31) != (b >> 31))
    return a == b ? 0 : INT64_MAX;
  return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

// The first bars where |got| differs from |want|, as text; empty when equal.
std::string Differences(const float* got, const Golden& want) {
  std::string text;
  int shown = 0;
  for (size_t i = 0; i < want.words.size() && shown < 5; ++i) {
    const uint32_t g = std::bit_cast<uint32_t>(got[i]);
    const uint32_t w = want.words[i];
    const bool differs = want.exact || w == NO_VALUE || g == NO_VALUE ? g != w : Ulps(g, w) > 2;
    if (!differs)
      continue;
    text += " bar " + std::to_string(i) + ": " + extcalc::harness::FormatWord(g) + " want " +
            extcalc::harness::FormatWord(w) + ";";
    ++shown;
  }
  return text;
}

TEST(DrawingGoldenTest, FormulaOnFiveThousandBarsEqualsTheReferences) {
  extcalc::harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(extcalc::harness::ReadFixture(std::string(kData) + "day5000.csv", &fixture, &error))
      << error;
  ASSERT_EQ(fixture.bars.size(), 5000u);
  const std::map<std::string, Golden> goldens =
      ReadGoldens(std::string(kData) + "day5000_drawing.csv");
  ASSERT_EQ(goldens.size(), 8u);  // A, B, F and S's five slots

  TempProgram program(std::string("[T]\nsource =\n") + kFormula);
  auto root = OpenRoot(program.folder());
  KernelPtr kernel(NewCalcKernel());
  std::vector<OutputValues> out;
  ASSERT_TRUE(testing::RunFormula(root.get(), kernel.get(), "T", fixture.bars, &out));
  ASSERT_EQ(out.size(), 4u);

  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(out[k].name);
    EXPECT_EQ(out[k].kind, '2');
    ASSERT_EQ(out[k].values.size(), 5000u);
    EXPECT_EQ(Differences(out[k].values.data(), goldens.at(out[k].name)), "");
  }
  // Every output has values to compare after its warm-up, and the signal fires.
  EXPECT_NE(goldens.at("B").words.back(), NO_VALUE);
  int signals = 0;
  for (uint32_t w : goldens.at("F").words)
    signals += w == std::bit_cast<uint32_t>(1.0f);
  EXPECT_GT(signals, 100);

  const CalcOutputDesc* stick = out[3].desc;
  EXPECT_EQ(stick->kind, 'E');
  EXPECT_NE(+stick->directive, 0);
  EXPECT_STREQ(stick->directiveName, "STICKLINE");
  EXPECT_EQ(static_cast<void*>(stick->value.series), +stick->params[0]);
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE("S." + std::to_string(slot));
    ASSERT_NE(+stick->params[slot], nullptr);
    EXPECT_EQ(Differences(static_cast<const float*>(stick->params[slot]),
                          goldens.at("S." + std::to_string(slot))),
              "");
  }
  EXPECT_EQ(+stick->params[5], nullptr);
}

}  // namespace
}  // namespace quantcore

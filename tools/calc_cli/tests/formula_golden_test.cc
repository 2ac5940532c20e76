// Every standard formula of the catalogue, computed by the calc kernel over
// the plug-in's functions, equals the goldens that tools/calcref composes
// from its single-precision references: over 500 day bars and 2,400 minute
// bars, within a relative 1e-5, with no value exactly where the references
// have none (the warm-up bars), and bit-identical when computed again.
#include "tools/calc_cli/formula_run.h"

#include <gtest/gtest.h>

#include <set>

namespace calc_cli {
namespace {

const char* const kStandard[] = {"MA",  "MA2", "VOL", "成交量", "MACD", "KDJ", "BOLL",
                                 "RSI", "WR",  "DMI", "QACD",   "WAD",  "AMV", "HMA",
                                 "LMA", "VMA", "OBV", "DPO",    "JLHB", "BIAS"};

class FormulaGoldenTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { root_ = NewSelfFace(VSKA_BINARY_DIR "/bin"); }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }

  static quantcore::ISelfFace* root_;
};

quantcore::ISelfFace* FormulaGoldenTest::root_ = nullptr;

TEST_P(FormulaGoldenTest, StandardFormulasEqualTheComposedReferences) {
  const std::string stem = GetParam();
  extcalc::harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(extcalc::harness::ReadFixture(
      VSKA_SOURCE_DIR "/calc_plugin/tests/data/golden/" + stem + ".csv", &fixture, &error))
      << error;
  std::vector<GoldenLine> goldens;
  ASSERT_TRUE(ReadGoldens(
      VSKA_SOURCE_DIR "/platform/quantcore/tests/data/formula_golden/" + stem + "_formulas.csv",
      &goldens, &error))
      << error;
  std::set<std::string> covered;
  for (const GoldenLine& g : goldens)
    covered.insert(g.formula);
  for (const char* formula : kStandard) {
    SCOPED_TRACE(formula);
    EXPECT_EQ(covered.count(formula), 1u);
    std::vector<OutputWords> outputs, again;
    ASSERT_TRUE(RunFormula(root_, formula, fixture, {}, &outputs, &error)) << error;
    for (const std::string& d : Compare(formula, outputs, goldens, 1e-5))
      ADD_FAILURE() << d;
    ASSERT_TRUE(RunFormula(root_, formula, fixture, {}, &again, &error)) << error;
    ASSERT_EQ(again.size(), outputs.size());
    for (size_t k = 0; k < outputs.size(); ++k)
      EXPECT_EQ(again[k].words, outputs[k].words) << outputs[k].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormulaGoldenTest, ::testing::Values("day500", "min2400"));

// The goldens compare values, so they must hold values: every output has a
// value after its warm-up.
TEST(FormulaGoldenFileTest, OutputsHaveValuesAfterTheirWarmUp) {
  std::vector<GoldenLine> goldens;
  std::string error;
  ASSERT_TRUE(ReadGoldens(VSKA_SOURCE_DIR
                          "/platform/quantcore/tests/data/formula_golden/day500_formulas.csv",
                          &goldens, &error));
  for (const GoldenLine& g : goldens) {
    SCOPED_TRACE(g.formula + "." + g.output);
    ASSERT_EQ(g.words.size(), 500u);
    EXPECT_NE(g.words.back(), NO_VALUE);
  }
}

}  // namespace
}  // namespace calc_cli

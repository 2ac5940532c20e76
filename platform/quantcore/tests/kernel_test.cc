// The kernel object's life: bars copied with 32-bit counts, the period code
// handed to the functions, and kernels that outlive their root.
#include "platform/quantcore/calc_kernel.h"

#include <gtest/gtest.h>

#include "platform/quantcore/tests/test_util.h"

namespace quantcore {
namespace {

using testing::IsNV;

// A five-bar average has a value on the last of 70,000 bars, so NO_VALUE there would mean the
// series was cut short.
TEST(KernelTest, BarCountsAreThirtyTwoBit) {
  // 70,000 bars: a 16-bit count would wrap to 4,464.
  testing::TempProgram program("[T]\nsource =\nA:MA(C,5);\nN:DATACOUNT;\n");
  auto root = testing::OpenRoot(program.folder());
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<testing::OutputValues> out;
  const std::vector<BarRecord> bars = testing::MakeBars(70000);
  ASSERT_TRUE(testing::RunFormula(root.get(), kernel.get(), "T", bars, &out));
  ASSERT_EQ(out[0].values.size(), 70000u);
  EXPECT_FALSE(IsNV(out[0].values[69999]));
  // A float holds whole numbers exactly up to 16,777,216, so 70,000 can be compared with
  // EXPECT_EQ.
  EXPECT_EQ(out[1].values[69999], 70000.0f);
}

TEST(KernelTest, PeriodCodeReachesTheFunctions) {
  testing::TempProgram program("[T]\nsource =\nP:PERIOD;\n");
  auto root = testing::OpenRoot(program.folder());
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<testing::OutputValues> out;
  // One kernel runs all three periods in turn, so a code left over from an earlier run would fail
  // the next round.
  for (uint16_t period : {kPeriodDay, kPeriodIntraday, kPeriodMin1}) {
    SCOPED_TRACE(period);
    ASSERT_TRUE(
        testing::RunFormula(root.get(), kernel.get(), "T", testing::MakeBars(3), &out, period));
    EXPECT_EQ(out[0].values[2], static_cast<float>(period));
  }
}

TEST(KernelTest, BarsAreCopiedOnSetData) {
  testing::TempProgram program("[T]\nsource =\nA:C;\n");
  auto root = testing::OpenRoot(program.folder());
  testing::KernelPtr kernel(NewCalcKernel());
  // The kernel is driven by hand here, because the bars must change between SetData and Calc.
  ASSERT_TRUE(kernel->Bind(root->GetFormula(0, "T")->id, 0, 0));
  std::vector<BarRecord> bars = testing::MakeBars(4);
  kernel->SetData(kPeriodDay, 1, "600000", bars.data(), 4, 1, 0);
  // The expected close is saved first. assign(4) then zeroes the records in the same storage, so a
  // kernel that still read through the pointer given to SetData would return 0 instead.
  const float close = bars[3].close;
  bars.assign(4, BarRecord{});
  ASSERT_TRUE(kernel->Calc());
  int32_t n = 0;
  EXPECT_EQ(kernel->GetOutputs(&n)[0].value.series[3], close);
}

TEST(KernelTest, NoBarsNoValues) {
  testing::TempProgram program("[T]\nsource =\nA:MA(C,5);\nB:7;\n");
  auto root = testing::OpenRoot(program.folder());
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<testing::OutputValues> out;
  // An empty bar list is a successful run: the series output has no values, while the constant 7
  // does not depend on bars.
  ASSERT_TRUE(testing::RunFormula(root.get(), kernel.get(), "T", {}, &out));
  EXPECT_TRUE(out[0].values.empty());
  EXPECT_EQ(out[1].constant, 7.0f);
}

TEST(KernelTest, AKernelOutlivesItsRoot) {
  testing::TempProgram program("[T]\nsource =\nA:C+1;\n");
  auto root = testing::OpenRoot(program.folder());
  // The id is taken while the root still exists; Bind below must resolve it after the reset.
  const uint32_t id = root->GetFormula(0, "T")->id;
  testing::KernelPtr kernel(NewCalcKernel());
  root.reset();
  ASSERT_TRUE(kernel->Bind(id, 0, 0));
  const std::vector<BarRecord> bars = testing::MakeBars(3);
  kernel->SetData(kPeriodDay, 1, "600000", bars.data(), 3, 1, 0);
  ASSERT_TRUE(kernel->Calc());
  int32_t n = 0;
  EXPECT_EQ(kernel->GetOutputs(&n)[0].value.series[0], bars[0].close + 1.0f);
  // A refused Bind also ends the earlier binding: the Calc that succeeded above now fails.
  EXPECT_FALSE(kernel->Bind(999999, 0, 0));
  EXPECT_FALSE(kernel->Calc());
}

}  // namespace
}  // namespace quantcore

// The per-kernel environments: created and re-bound by notification 1,
// deleted one at a time or all at once by notification 2, and the
// share-capital arrays reallocated by event 84 phase 3 only when the bar
// count changed since phase 0-2.

#include <gtest/gtest.h>

#include <cstring>

#include "calc_plugin/tests/harness/env_probe.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::EnvironmentCount;
using harness::ProbeEnvironment;

// A kernel record of the test's own, outside the harness kernel's lifecycle.
struct Record {
  explicit Record(const char* name, int32_t bars = 0) {
    std::strncpy(r.kernelName, name, sizeof r.kernelName - 1);
    r.barCount = bars;
  }
  ICalcKernel r{};
};

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start from an empty map whatever earlier tests left.
    NotifyDelICalcKernel(nullptr, kNotifyDelete, 0, 0);
  }
  void TearDown() override { NotifyDelICalcKernel(nullptr, kNotifyDelete, 0, 0); }
};

TEST_F(EnvironmentTest, CreateThenRebindTheSameName) {
  Record a("kernel-a", 10);
  Record again("kernel-a", 20);
  EXPECT_EQ(NotifyDelICalcKernel(&a.r, kNotifyCreate, 0, 0), 0);
  const harness::EnvSnapshot first = ProbeEnvironment("kernel-a");
  ASSERT_TRUE(first.exists);
  EXPECT_EQ(first.kernel, &a.r);
  EXPECT_EQ(first.total_shares, nullptr);
  EXPECT_EQ(first.seen_bar_count, 0);
  NotifyDelICalcKernel(&again.r, kNotifyCreate, 0, 0);
  const harness::EnvSnapshot second = ProbeEnvironment("kernel-a");
  EXPECT_EQ(second.address, first.address);
  EXPECT_EQ(second.kernel, &again.r);
  EXPECT_EQ(EnvironmentCount(), 1u);
}

TEST_F(EnvironmentTest, DeleteOneOrAll) {
  Record a("a"), b("b"), c("c");
  for (Record* k : {&a, &b, &c})
    NotifyDelICalcKernel(&k->r, kNotifyCreate, 0, 0);
  EXPECT_EQ(EnvironmentCount(), 3u);
  NotifyDelICalcKernel(&b.r, kNotifyDelete, 0, 0);
  EXPECT_FALSE(ProbeEnvironment("b").exists);
  EXPECT_TRUE(ProbeEnvironment("a").exists);
  EXPECT_TRUE(ProbeEnvironment("c").exists);
  // A delete for a name not mapped does nothing.
  NotifyDelICalcKernel(&b.r, kNotifyDelete, 0, 0);
  EXPECT_EQ(EnvironmentCount(), 2u);
  NotifyDelICalcKernel(nullptr, kNotifyDelete, 0, 0);
  EXPECT_EQ(EnvironmentCount(), 0u);
}

TEST_F(EnvironmentTest, EventsBeforeCreateDoNothing) {
  Record a("a", 5);
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 3, 0);
  EXPECT_EQ(EnvironmentCount(), 0u);
}

TEST_F(EnvironmentTest, PhaseThreeReallocatesOnlyForANewCount) {
  Record a("a", 50);
  NotifyDelICalcKernel(&a.r, kNotifyCreate, 0, 0);
  // Phase 3 with the count unchanged since phase 0 allocates nothing.
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 0, 0);
  EXPECT_EQ(ProbeEnvironment("a").seen_bar_count, 50);
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 3, 0);
  EXPECT_EQ(ProbeEnvironment("a").total_shares, nullptr);
  // The count changes: phase 3 allocates both arrays to the new count + 200
  // and zeroes the two cells; the remembered count stays.
  harness::SetEnvironmentCells("a", 1.5f, 9.5f);
  a.r.barCount = 60;
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 3, 0);
  harness::EnvSnapshot s = ProbeEnvironment("a");
  ASSERT_NE(s.total_shares, nullptr);
  ASSERT_NE(s.float_shares, nullptr);
  EXPECT_EQ(s.array_size, 260);
  EXPECT_EQ(s.low_cell, 0.0f);
  EXPECT_EQ(s.high_cell, 0.0f);
  EXPECT_EQ(s.seen_bar_count, 50);
  // Phases 1 and 2 remember the count too; then phase 3 keeps the arrays.
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 2, 0);
  harness::SetEnvironmentCells("a", 1.5f, 9.5f);
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 3, 0);
  harness::EnvSnapshot kept = ProbeEnvironment("a");
  EXPECT_EQ(kept.total_shares, s.total_shares);
  EXPECT_EQ(kept.low_cell, 1.5f);
  // Other phases and other codes have no effect; a negative phase is not 0-2.
  a.r.barCount = 70;
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, 4, 0);
  NotifyDelICalcKernel(&a.r, kEventBarsChanged, -1, 0);
  NotifyDelICalcKernel(&a.r, 85, 0, 0);
  EXPECT_EQ(ProbeEnvironment("a").seen_bar_count, 60);
  EXPECT_EQ(ProbeEnvironment("a").total_shares, s.total_shares);
}

TEST_F(EnvironmentTest, BroadcastsReachEveryEnvironment) {
  Record a("a", 5), b("b", 7);
  NotifyDelICalcKernel(&a.r, kNotifyCreate, 0, 0);
  NotifyDelICalcKernel(&b.r, kNotifyCreate, 0, 0);
  NotifyDelICalcKernel(nullptr, kEventBarsChanged, 1, 0);
  EXPECT_EQ(ProbeEnvironment("a").seen_bar_count, 5);
  EXPECT_EQ(ProbeEnvironment("b").seen_bar_count, 7);
  // A create broadcast binds every environment to no kernel; such an
  // environment ignores events.
  NotifyDelICalcKernel(nullptr, kNotifyCreate, 0, 0);
  EXPECT_EQ(ProbeEnvironment("a").kernel, nullptr);
  a.r.barCount = 9;
  NotifyDelICalcKernel(nullptr, kEventBarsChanged, 3, 0);
  EXPECT_EQ(ProbeEnvironment("a").total_shares, nullptr);
  EXPECT_EQ(EnvironmentCount(), 2u);
}

TEST_F(EnvironmentTest, HarnessKernelKeepsTheEventOrder) {
  {
    harness::HarnessKernel kernel;
    EXPECT_TRUE(ProbeEnvironment(kernel.name()).exists);
    kernel.SetBars(FlatBars(12));
    EXPECT_EQ(ProbeEnvironment(kernel.name()).seen_bar_count, 12);
    // A call sends phase 3 first: the count is the one seen, so nothing moves.
    CallBothWays(kernel, "CLOSE", {});
    EXPECT_EQ(ProbeEnvironment(kernel.name()).total_shares, nullptr);
  }
  EXPECT_EQ(EnvironmentCount(), 0u);
  // Two kernels have two names.
  harness::HarnessKernel one, two;
  EXPECT_NE(one.name(), two.name());
  EXPECT_EQ(EnvironmentCount(), 2u);
}

}  // namespace
}  // namespace extcalc::testing

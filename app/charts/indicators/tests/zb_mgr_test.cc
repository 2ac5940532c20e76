/*
 * Checks the indicator manager through its single instance: the kernel opens with its plug-in,
 * formulas are found by name, and the per-security stores keep, replace and drop data. The fixture
 * empties the stores before each test, since the instance lives on from one test to the next.
 * Reads through the accessors can themselves insert empty entries, and some checks rest on that.
 */
#include "app/charts/indicators/zb_mgr.h"

#include <gtest/gtest.h>

#include "app/charts/indicators/tests/test_util.h"

namespace {

class ZBMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zb_testing::InitZBMgr();
    mgr_ = ZBMgr::GetInstance();
    // The manager is one object for the whole process, so entries left by an earlier test would
    // otherwise show up here.
    mgr_->ClearStores();
  }
  ZBMgr* mgr_ = nullptr;
};

TEST_F(ZBMgrTest, InitOpensTheKernelWithThePlugin) {
  ASSERT_NE(mgr_->self(), nullptr);
  EXPECT_EQ(mgr_->self()->GetFunctionCount(), 325);
  EXPECT_GT(mgr_->self()->GetFormulaCount(0), 60);
  EXPECT_EQ(mgr_->self()->GetFailedCount(), 0);
}

TEST_F(ZBMgrTest, GetZBFindsTheRecordOfAName) {
  const CalcFormulaRecord* first = mgr_->self()->GetFormula(0, nullptr);
  const CalcFormulaRecord* macd = mgr_->GetZB(0, "MACD");
  ASSERT_NE(macd, nullptr);
  EXPECT_STREQ(macd->name, "MACD");
  // FindFormula gives an index counted from the first record of the kind, which is how GetZB gets
  // its pointer.
  EXPECT_EQ(macd, first + mgr_->self()->FindFormula(0, "MACD"));
  EXPECT_EQ(mgr_->GetZB(0, "NOSUCH"), nullptr);
  EXPECT_EQ(mgr_->GetZB(5, "MACD"), nullptr);
}

// Two securities whose 32-bit key hashes collide keep their own data.
TEST_F(ZBMgrTest, StoresKeyByMarketAndCode) {
  ASSERT_EQ(ZBKeyHash(1, "AB"), ZBKeyHash(1, "B!"));
  mgr_->ForeignHold(1, "AB")[20240102] = "first";
  mgr_->ForeignHold(1, "B!")[20240102] = "second";
  EXPECT_EQ(mgr_->ForeignHold(1, "AB")[20240102], "first");
  EXPECT_EQ(mgr_->ForeignHold(1, "B!")[20240102], "second");
  EXPECT_TRUE(mgr_->ForeignHold(0, "AB").empty());
}

TEST_F(ZBMgrTest, MoneyFlowSettersReplaceOrRemove) {
  mgr_->SetMFlowByDayData(1, "600000", {{20240102, "a"}, {20240103, "b"}});
  mgr_->SetMFlowByDayData(1, "600000", {{20240104, "c"}});
  EXPECT_EQ(mgr_->MFlowByDay(1, "600000"), (ZBDatedMap{{20240104, "c"}}));
  mgr_->SetMFlowByDayData(1, "600000", {});
  EXPECT_TRUE(mgr_->MFlowByDay(1, "600000").empty());  // recreated empty
  mgr_->SetMFlowByDayExData(0, "000001", {{20240104, "x"}});
  EXPECT_EQ(mgr_->MFlowByDayEx(0, "000001").size(), 1u);
}

TEST_F(ZBMgrTest, ValuationSetterClearsTheWindowFlags) {
  ZBValuationEntry& e = mgr_->Valuation(1, "600000");
  e.window_flags = {1, 1, 1};
  mgr_->SetStockZbData(1, "600000", {});
  // An empty set call returns early, so the flag written above is still 1.
  EXPECT_EQ(mgr_->Valuation(1, "600000").window_flags[0], 1);
  mgr_->SetStockZbData(1, "600000", {{20240102, "r"}});
  EXPECT_EQ(mgr_->Valuation(1, "600000").window_flags, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(mgr_->Valuation(1, "600000").records.size(), 1u);
}

TEST_F(ZBMgrTest, ReadingAnAbsentOverrideInsertsZeros) {
  EXPECT_EQ(mgr_->GetParamOverride("MACD"), (std::pair<int32_t, int32_t>{0, 0}));
  // The call returns a reference into the table, so this write is seen by the next read.
  mgr_->GetParamOverride("MACD").first = 7;
  EXPECT_EQ(mgr_->GetParamOverride("MACD").first, 7);
}

}  // namespace

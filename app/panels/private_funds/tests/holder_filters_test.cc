/*
 * Follows a filter from its key and typed text to a condition, and from there to the rows it
 * hides. A row's tag is the index of its record, which links the list to the funds being tested.
 * The period option and the lookup of a fund by holder id are checked on their own.
 */
#include "app/panels/private_funds/internal/holder_filters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/duikit/edit_ui.h"
#include "platform/duikit/list_ui.h"

namespace private_funds {
namespace {

using data_wapi_signal::CirHolderData;

// The table that holds a key decides how the typed value is parsed: whole number here, double in
// kDoubles. Both getters return double.
const HolderFilterKey kInts[] = {
    {L"filterStockCountOperate",
     [](const CirHolderData& r) { return double(r.stockCountOperate); }},
};
const HolderFilterKey kDoubles[] = {
    {L"filterReturnAvg", [](const CirHolderData& r) { return r.returnAvg; }},
};

CirHolderData Fund(const wchar_t* name, int count, double avg) {
  CirHolderData r;
  r.holderName = name;
  r.stockCountOperate = count;
  r.returnAvg = avg;
  return r;
}

TEST(HolderFiltersTest, ConditionsReadTheirKeyAsIntegerOrDoubleAndUnknownKeysGiveNone) {
  // The limits are inclusive: a count of 12 passes "12.9", read as 12, and fails "13"; an average
  // of 3.5 passes "3.5" and fails "3.6".
  const CirHolderData a = Fund(L"远景一号", 12, 3.5);
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    bool keeps;
  } cases[] = {
      {L"filterName", L"远景", true},
      {L"filterName", L"二号", false},
      {L"filterStockCountOperate", L"12.9", true},  // Read as 12.
      {L"filterStockCountOperate", L"13", false},
      {L"filterStockCountOperate", L"abc", true},          // No integer: 0.
      {L"filterStockCountOperate", L"99999999999", true},  // Beyond int32: 0.
      {L"filterReturnAvg", L"3.5", true},
      {L"filterReturnAvg", L"3.6", false},
      {L"filterReturnAvg", L"abc", false},  // No double: hides every row.
  };
  for (const Case& c : cases) {
    const HolderCondition keeps = HolderConditionOf(c.key, c.value, kInts, kDoubles);
    // An unknown key gives an empty condition, so it is tested before it is called.
    ASSERT_TRUE(keeps) << c.key;
    EXPECT_EQ(c.keeps, keeps(a)) << c.key << L"=" << c.value;
  }
  EXPECT_FALSE(HolderConditionOf(L"filterHoldPeriodAvg", L"1", kInts, kDoubles));
  EXPECT_EQ(0, FilterIntegerOf(L""));
  // Text that is no double reads as the largest double, a minimum no ordinary record reaches. An
  // integer falls back to 0 instead, which keeps every count from 0 up.
  EXPECT_EQ(std::numeric_limits<double>::max(), FilterDoubleOf(L""));
}

TEST(HolderFiltersTest, FailingRowsHideAndRowsWithoutARecordStay) {
  const std::vector<CirHolderData> funds = {Fund(L"甲", 1, 0), Fund(L"乙", 5, 0)};
  DuiLib::CListUI list;
  for (UINT_PTR tag : {UINT_PTR{0}, UINT_PTR{1}, UINT_PTR{7}}) {
    auto* row = new DuiLib::CListContainerElementUI;
    row->SetTag(tag);
    list.Add(row);
  }
  const HolderCondition keeps =
      HolderConditionOf(L"filterStockCountOperate", L"3", kInts, kDoubles);
  HideFailingFundRows(&list, funds, keeps);
  // Tag 0 leads to a count of 1, below the limit of 3; tag 1 leads to 5, which passes.
  EXPECT_FALSE(list.GetItemAt(0)->IsVisible());
  EXPECT_TRUE(list.GetItemAt(1)->IsVisible());
  EXPECT_TRUE(list.GetItemAt(2)->IsVisible());  // Tag 7 has no record.
  HideFailingFundRows(&list, funds, nullptr);   // No condition: nothing changes.
  HideFailingFundRows(nullptr, funds, keeps);
  EXPECT_TRUE(list.GetItemAt(1)->IsVisible());
}

TEST(HolderFiltersTest, PeriodOptionsPointBothEditsAtTheirDaysKeys) {
  DuiLib::CEditUI avg;
  DuiLib::CEditUI rise;
  struct Case {
    const wchar_t* days;
    const wchar_t* avg;
    const wchar_t* rise;
  } cases[] = {
      {L"60", L"filterAvgChgSixtyDays", L"filterRiseTwentyPercentRatioSixtyDays"},
      {L"90", L"filterAvgChgNinetyDays", L"filterRiseTwentyPercentRatioNinetyDays"},
      {L"45", L"filterAvgChgNinetyDays", L"filterRiseTwentyPercentRatioNinetyDays"},  // Kept.
      {L"30", L"filterAvgChgThirtyDays", L"filterRiseTwentyPercentRatioThirtyDays"},
  };
  // The cases share both edits and run in order: "45" is no known period, so the keys set by "90"
  // stay.
  for (const Case& c : cases) {
    SetPeriodFilterKeys(&avg, &rise, c.days);
    EXPECT_EQ(std::wstring(c.avg), avg.GetUserData().GetData()) << c.days;
    EXPECT_EQ(std::wstring(c.rise), rise.GetUserData().GetData()) << c.days;
  }
  SetPeriodFilterKeys(&avg, nullptr, L"60");  // A missing edit: neither changes.
  EXPECT_EQ(std::wstring(L"filterAvgChgThirtyDays"), avg.GetUserData().GetData());
}

TEST(HolderFiltersTest, AFundsRecordIsItsLastListedOneAndZerosWithoutIt) {
  std::vector<CirHolderData> funds = {Fund(L"甲", 1, 0), Fund(L"乙", 2, 0), Fund(L"乙新", 3, 0)};
  funds[0].holderId = 0;
  funds[1].holderId = 8;
  funds[2].holderId = 8;
  EXPECT_EQ(std::wstring(L"乙新"), FundRecordOf(funds, 8).holderName);
  // funds[0] does carry id 0, yet the lookup refuses that id and gives a zeroed record.
  EXPECT_EQ(0, FundRecordOf(funds, 0).stockCountOperate);  // Not a holder id.
  EXPECT_TRUE(FundRecordOf(funds, 9).holderName.empty());
}

}  // namespace
}  // namespace private_funds

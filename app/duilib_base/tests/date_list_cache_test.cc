#include "app/duilib_base/date_list_cache.h"

#include <climits>

#include "gtest/gtest.h"

namespace {

TEST(DateListCacheTest, OffsetDateTable) {
  DateListCache cache;
  cache.panel_dates() = {20240102, 20240103, 20240104, 20240105, 20240103};
  struct Case {
    int32_t date;
    int n;
    int32_t result;
  };
  const Case kCases[] = {
      {20240103, -3, 20240102},  // Back past the start: the first date.
      {20240103, 1, 20240104},       {20240103, -1, 20240102},      {20240104, 10, 20240103},
      {20240105, 1, 20240103},       {20240102, 0, 20240102},       {20240101, 5, 20240101},
      {20240101, -5, 20240101},      {20240103, 3, 20240103},  // The first place counts.
      {20240102, INT_MAX, 20240103}, {20240105, INT_MIN, 20240102},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.n);
    EXPECT_EQ(c.result, cache.OffsetDate(c.date, c.n));
  }
  DateListCache empty;
  EXPECT_EQ(20240101, empty.OffsetDate(20240101, 3));
}

TEST(DateListCacheTest, StepDateWalksTheListItIsGiven) {
  DateListCache cache;
  cache.panel_dates() = {20240102, 20240103};
  cache.SetTradeDates({20240110, 20240111, 20240112});
  EXPECT_EQ(20240111, cache.StepDate(3, 20240112, -1));
  EXPECT_EQ(20240110, cache.StepDate(3, 20240111, -9));
  EXPECT_EQ(20240103, cache.StepDate(0, 20240102, 1));
  EXPECT_EQ(20240112, cache.StepDate(0, 20240112, -1)) << "not in list 0";
  EXPECT_EQ(20240111, cache.StepDate(4, 20240111, 1)) << "no such list";
  EXPECT_EQ(20240111, cache.StepDate(-1, 20240111, 1));
}

TEST(DateListCacheTest, MergesKeepAscendingWithoutRepeats) {
  DateListCache cache;
  cache.SetTradeDates({20240103, 20240105});
  cache.SetTradeDates({20240102, 20240103});
  EXPECT_EQ((std::vector<int32_t>{20240102, 20240103, 20240105}), cache.trade_dates());
  cache.SetPickDates({20240110, 20240101, 20240110});
  EXPECT_EQ((std::vector<int32_t>{20240101, 20240110}), cache.pick_dates());
  DateListCache::MergeInto(&cache.money_flow_dates(), {3, 1, 2, 1});
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), cache.money_flow_dates());
  EXPECT_TRUE(cache.panel_dates().empty());
  EXPECT_EQ(&DateListCache::GetInstance()->list(3), &DateListCache::GetInstance()->list(3));
}

}  // namespace

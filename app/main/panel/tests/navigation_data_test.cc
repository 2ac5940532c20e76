/*
 * Checks the title table, whose state outlives a test, so both tests that read it clear and refill
 * it first, and the second-level item lists, which belong to one object. Both take their texts
 * through a lookup function passed in.
 */
#include "app/main/panel/navigation_data.h"

#include <gtest/gtest.h>

namespace navigatetab {
namespace {

// Wraps the key in angle brackets, so an expected "<...>" proves that a title went through the
// lookup, while a plain one did not.
TextLookup Bracketed() {
  return [](const std::wstring& key) { return L"<" + key + L">"; };
}

TEST(NavigationDataTest, TitlesOfEveryType) {
  ClearTitleTable();
  FillTitleTable(Bracketed());
  std::wstring t;
  ASSERT_TRUE(GetTitle(1, &t));
  EXPECT_EQ(t, L"<IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE>");
  ASSERT_TRUE(GetTitle(3, &t));
  EXPECT_EQ(t, L"");
  ASSERT_TRUE(GetTitle(84, &t));
  EXPECT_EQ(t, L"聊天室");
  ASSERT_TRUE(GetTitle(90, &t));
  EXPECT_EQ(t, L"产业链详情");
  // The preset text shows that a failed lookup leaves the output string as it was.
  for (int missing : {0, 26, 32, 91}) {
    t = L"kept";
    EXPECT_FALSE(GetTitle(missing, &t)) << missing;
    EXPECT_EQ(t, L"kept");
  }
  // Every type 1..90 but 26 and 32 has a title.
  int count = 0;
  for (int type = 1; type <= 90; ++type)
    count += GetTitle(type, &t) ? 1 : 0;
  EXPECT_EQ(count, 88);
  // The type is taken as a 16-bit number.
  EXPECT_TRUE(GetTitle(65536 + 14, &t));
}

TEST(NavigationDataTest, RegisteredTitlesReplaceAndAdd) {
  ClearTitleTable();
  FillTitleTable(Bracketed());
  // Type 14 already has a title and gets a new one; 2600 lies beyond the filled range and is
  // added.
  RegisterTitles({{14, L"全球"}, {2600, L"服务一"}});
  std::wstring t;
  ASSERT_TRUE(GetTitle(14, &t));
  EXPECT_EQ(t, L"全球");
  ASSERT_TRUE(GetTitle(2600, &t));
  EXPECT_EQ(t, L"服务一");
  FillTitleTable(Bracketed());  // a new controller overwrites, removes nothing
  EXPECT_TRUE(GetTitle(2600, &t));
}

TEST(NavigationDataTest, SecondLevelItems) {
  SecondLevelItems items(Bracketed());
  ItemInfo info;
  ASSERT_TRUE(items.GetItemInfo(3, 6, &info));
  EXPECT_EQ(info.title, L"<IDR_TEXT_BIZ_HQ_6>");
  EXPECT_FALSE(items.GetItemInfo(3, 7, &info));
  // Positions start at 0, but key suffixes differ by type: position 6 of type 3 ends in 6,
  // position 0 of type 34 in 1.
  ASSERT_TRUE(items.GetItemInfo(34, 0, &info));
  EXPECT_EQ(info.title, L"<IDR_TEXT_BIZ_BK_1>");
  EXPECT_TRUE(items.GetItemInfo(34, 5, &info));
  EXPECT_FALSE(items.GetItemInfo(34, 6, &info));
  EXPECT_FALSE(items.GetItemInfo(3, -1, &info));
  EXPECT_FALSE(items.GetItemInfo(14, 0, &info));
  EXPECT_FALSE(items.GetItemInfo(3, 0, nullptr));
}

}  // namespace
}  // namespace navigatetab

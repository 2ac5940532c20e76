// The rotation judgement against the composite and the stock rows of the
// ticked rotating groups.
#include "app/panels/sector_tools/kawei_rotation.h"

#include <gtest/gtest.h>

namespace {

using data_center::HotSectorMember;

TEST(KaWeiRotationTest, TheCompositeOfShanghaiIsTheBenchmarkAndEqualRotates) {
  kawei::Rotation r;
  // No composite yet: nothing to judge.
  EXPECT_FALSE(r.Take({{0, "399006", 2.0}}));
  EXPECT_TRUE(r.IndexStates({{0, "399006", 2.0}}).empty());
  // 000001 of Shenzhen is 平安银行, not the composite; both keep their value.
  const std::vector<KaWeiValue> set = {{0, "000001", 9.0},
                                       {1, "000001", 1.5},
                                       {0, "399006", 1.5},
                                       {0, "399005", 1.49},
                                       {1, "000009", kawei::kNoValue},
                                       {8, "880001", 2.0}};
  ASSERT_TRUE(r.Take(set));
  EXPECT_DOUBLE_EQ(1.5, r.benchmark());
  EXPECT_DOUBLE_EQ(9.0, r.ValueOf(0, "000001"));
  EXPECT_DOUBLE_EQ(1.5, r.ValueOf(1, "000001"));
  const auto states = r.IndexStates(set);
  ASSERT_EQ(2u, states.size());  // 000009 without value leaves its label
  EXPECT_EQ(std::wstring(L"cyb_status"), states[0].label);
  EXPECT_TRUE(states[0].rotating);  // equal rotates
  EXPECT_FALSE(states[1].rotating);
  // 000009 of market 1 is the 上证380 label.
  r.Take({{1, "000009", 1.6}});
  const auto sz380 = r.IndexStates({{1, "000009", 1.6}});
  ASSERT_EQ(1u, sz380.size());
  EXPECT_EQ(std::wstring(L"sz380_status"), sz380[0].label);
  EXPECT_TRUE(sz380[0].rotating);  // the benchmark of the earlier set holds
  // Groups: one sector reaching the benchmark is enough; absent ones are 轮空.
  r.Take({{1, "000001", 1.0}, {8, "880002", 1.2}, {8, "880003", 0.2}});
  EXPECT_TRUE(r.GroupRotating({{8, "880003"}, {8, "880002"}, {8, "880009"}}));
  EXPECT_FALSE(r.GroupRotating({{8, "880008"}, {8, "880009"}}));
}

TEST(KaWeiRotationTest, RowsJoinTheGroupsOfAStockAndFollowTheFilter) {
  auto stocks_of = [](const std::string& block) {
    if (block == "880001")
      return std::vector<HotSectorMember>{{1, "600519"}, {0, "000001"}, {0, "300750"}};
    return std::vector<HotSectorMember>{{1, "600519"}, {1, "600000"}};
  };
  auto kind_of = [](int16_t market, const std::string& code) {
    kawei::StockKind k;
    k.shanghai_a = market == 1 && code[0] == '6';
    k.shenzhen_a = market == 0 && (code[0] == '0' || code[0] == '3');
    k.type = code == "300750" ? 4 : 0;
    return k;
  };
  const std::vector<kawei::SelectedGroup> groups = {{"a", {{8, "880001"}}}, {"b", {{8, "880002"}}}};
  struct Case {
    int filter;
    std::vector<std::string> codes;
  } cases[] = {{0, {"600000", "600519", "000001", "300750"}},  // by security id
               {1, {"600000", "600519"}},
               {2, {"000001", "300750"}},
               {3, {"300750"}},
               {5, {}}};
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    for (const kawei::StockRow& row : kawei::BuildStockRows(groups, c.filter, stocks_of, kind_of))
      codes.push_back(row.code);
    EXPECT_EQ(c.codes, codes) << c.filter;
  }
  const auto rows = kawei::BuildStockRows(groups, 1, stocks_of, kind_of);
  EXPECT_EQ((std::set<std::string>{"a", "b"}), rows[1].groups);  // 600519 in both
  EXPECT_TRUE(kawei::BuildStockRows({}, 0, stocks_of, kind_of).empty());
}

}  // namespace

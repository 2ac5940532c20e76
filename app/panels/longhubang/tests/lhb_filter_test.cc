// The latest-on-list page's logic: the criteria and the compound sort over
// a table of stock facts, the sector star chart file, the header-sort
// order and the quote controller's subscription.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/panels/longhubang/lhb_zxsb_controller.h"
#include "app/panels/longhubang/lhb_zxsb_criteria.h"
#include "app/panels/longhubang/lhb_zxsb_rows.h"
#include "app/panels/longhubang/star_chart_file.h"
#include "app/panels/longhubang/tests/lhb_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

using lhb_test::Row;
using lhb_test::TableFacts;
namespace c = lhb_criteria;

// Reduces rows to their codes in order, so a comparison checks both which rows were kept and how
// they are sorted.
std::vector<std::string> Codes(const LhbRows& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows)
    out.push_back(r.stockCode);
  return out;
}

// Answers the criteria set with fixed values. A test changes before_latest and live between two
// Apply calls to steer the next-day flow criterion.
class Handler : public IZxsbCriteriaHandler {
 public:
  bool before_latest = false;
  double live = 0;
  std::vector<std::wstring> GetAttentionSeatNames(const std::vector<LhbBranchItem>&) override {
    return {};
  }
  bool HasOlderListWithNextDay() override { return false; }
  bool IsListDateBeforeLatest() override { return before_latest; }
  double GetLiveOneDayMainNetBuy(int16_t, const std::string&) override { return live; }
};

// gtest builds a new fixture for each test, so blocks or handler values set in one do not reach
// the next. The four stocks cover the filters: kRemoveKcb drops 688001, kRemoveCyb 300001 and
// kRemoveSt 000002, while 600000 passes all three.
class LhbCriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facts_.AddStock(1, "600000", "浦发银行");
    facts_.AddStock(1, "688001", "华兴源创", 4);
    facts_.AddStock(0, "300001", "特锐德", 10);
    facts_.AddStock(0, "000002", "*ST万科");
  }
  TableFacts facts_;
  Handler handler_;
};

// Level 3 is a lower bound and keeps the stars 3, 4 and 7, while levels 1 and 2 keep exact
// matches: level 2 leaves out the row with 3. The star is the last digit of the row's code, so the
// expected codes can be read as stars.
TEST_F(LhbCriteriaTest, StarLevelThreeKeepsThreeAndAbove) {
  LhbRows rows;
  for (int star : {1, 2, 3, 4, 7}) {
    rows.push_back(Row(star, 1, "60000" + std::to_string(star)));
    rows.back().starType = star;
  }
  LhbZxsbCriteriaSet set(&handler_);
  const struct {
    int level;
    std::vector<std::string> kept;
  } kCases[] = {{3, {"600003", "600004", "600007"}}, {1, {"600001"}}, {2, {"600002"}}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.level);
    set.star_level = k.level;
    set.SetCriterionEnabled(true, c::kStarType);
    EXPECT_EQ(k.kept, Codes(set.Apply(rows)));
  }
}

// 603999 is not among the fixture's stocks, so its board and name are unknown, and it is missing
// from each expected list.
TEST_F(LhbCriteriaTest, BoardAndStFiltersDropUnknownStocks) {
  const LhbRows rows = {Row(0, 1, "600000"), Row(1, 1, "688001"), Row(2, 0, "300001"),
                        Row(3, 0, "000002"), Row(4, 1, "603999")};
  const struct {
    int id;
    std::vector<std::string> kept;
  } kCases[] = {{c::kRemoveKcb, {"600000", "300001", "000002"}},
                {c::kRemoveCyb, {"600000", "688001", "000002"}},
                {c::kRemoveSt, {"600000", "688001", "300001"}}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.id);
    // A new set for each case, since a criterion enabled earlier would stay active and filter as
    // well.
    LhbZxsbCriteriaSet set(&handler_);
    set.SetCriterionEnabled(true, k.id);
    EXPECT_EQ(k.kept, Codes(set.Apply(rows)));
  }
}

TEST_F(LhbCriteriaTest, NextDayFlowWithoutHandlerKeepsNothing) {
  LhbRows rows = {Row(0, 1, "600000")};
  rows[0].nextDayMainNetTurnover = 5e6;
  LhbZxsbCriteriaSet without(nullptr);
  without.SetCriterionEnabled(true, c::kNextDayFlow);
  EXPECT_TRUE(without.Apply(rows).empty());
  // With a handler: the row's value, or the live one on the day after.
  LhbZxsbCriteriaSet with(&handler_);
  with.SetCriterionEnabled(true, c::kNextDayFlow);
  EXPECT_EQ(1u, with.Apply(rows).size());
  // From here the handler's value counts instead of the row's: kLhbNoValue drops the row in spite
  // of its 5e6, and 1 keeps it.
  handler_.before_latest = true;
  handler_.live = data_wapi_signal::kLhbNoValue;
  EXPECT_TRUE(with.Apply(rows).empty());
  handler_.live = 1;
  EXPECT_EQ(1u, with.Apply(rows).size());
}

// The 25 rows have codes 600010 to 600034 and buy amounts rising from 100 to 124 with equal sells.
// Modes 2 and 3 take a percentage, cut down to whole rows: 10 percent of 25 is 2.5 and gives 2
// rows, 3 percent is 0.75 and gives none. Modes 0 and 1 take a count, where 30 is limited to the
// 25 rows. Modes 0 and 2 put the last code first, mode 3 the first.
TEST_F(LhbCriteriaTest, PercentModeKeepsItsShareOfTheRows) {
  LhbRows rows;
  for (int i = 0; i < 25; ++i) {
    rows.push_back(Row(i, 1, "6000" + std::to_string(10 + i)));
    rows.back().buyAllMoney = 100 + i;
    rows.back().sellAllMoney = 10;
  }
  const struct {
    uint32_t mode;
    int32_t value;
    size_t kept;
    const char* first;
  } kCases[] = {{2, 10, 2, "600034"},
                {3, 10, 2, "600010"},
                {2, 3, 0, ""},
                {0, 30, 25, "600034"},
                {1, 0, 0, ""}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.mode << "/" << k.value);
    // LhbCompoundSort reorders the rows passed to it, so each case sorts a copy.
    LhbRows work = rows;
    const LhbRows kept = LhbCompoundSort(work, {{4, k.mode, k.value}});
    ASSERT_EQ(k.kept, kept.size());
    if (k.kept)
      EXPECT_EQ(k.first, kept.front().stockCode);
  }
  // An empty step stops the chain and leaves an empty result whatever
  // follows.
  LhbZxsbCriteriaSet set(&handler_);
  set.conditions = {{4, 2, 3}};
  set.SetCriterionEnabled(true, c::kCompound);
  set.SetCriterionEnabled(true, c::kRemoveSt);
  EXPECT_TRUE(set.Apply(rows).empty());
}

// Regression: descending sorts negated the comparison and rows without a
// value compared equal to every other, which is no strict weak order.
TEST_F(LhbCriteriaTest, RowsWithoutValueFollowInTheirOrder) {
  LhbRows rows;
  // Rows 0, 2 and 5 sell nothing and count as having no value, so they come last in both
  // directions. Rows 1 and 4 tie with 30 against 10 and keep their input order; row 3 with 10
  // against 10 follows them in mode 0 and leads in mode 1.
  const double sells[] = {0, 10, 0, 10, 10, 0};
  const double buys[] = {1, 30, 1, 10, 30, 1};
  for (int i = 0; i < 6; ++i) {
    rows.push_back(Row(i, 1, "60000" + std::to_string(i)));
    rows.back().buyAllMoney = buys[i];
    rows.back().sellAllMoney = sells[i];
  }
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    LhbRows work = rows;
    const LhbRows kept = LhbCompoundSort(work, {{2, mode, 100}});
    const std::vector<std::string> want =
        mode == 0
            ? std::vector<std::string>{"600001", "600004", "600003", "600000", "600002", "600005"}
            : std::vector<std::string>{"600003", "600001", "600004", "600000", "600002", "600005"};
    EXPECT_EQ(want, Codes(kept));
    EXPECT_EQ(want, Codes(work));
  }
  LhbRows work = rows;
  EXPECT_EQ(2u, LhbCompoundSort(work, {{2, 0, 2}}).size());
}

// Enabling an active criterion again moves it behind the others instead of listing it twice, and
// the unknown id 999 never enters the list.
TEST_F(LhbCriteriaTest, ReenabledCriterionMovesToTheEnd) {
  LhbZxsbCriteriaSet set(&handler_);
  set.SetCriterionEnabled(true, c::kBuySeat);
  set.SetCriterionEnabled(true, c::kFlows);
  set.SetCriterionEnabled(true, c::kBuySeat);
  EXPECT_EQ((std::vector<int>{c::kFlows, c::kBuySeat}), set.active());
  set.SetCriterionEnabled(true, 999);
  set.SetCriterionEnabled(false, c::kFlows);
  EXPECT_EQ((std::vector<int>{c::kBuySeat}), set.active());
  // Two industries chosen one after the other keep rows of either.
  facts_.blocks[{1, "600000"}] = {"801010"};
  facts_.blocks[{1, "688001"}] = {"801020"};
  LhbZxsbCriteriaSet blocks(&handler_);
  blocks.industry_codes = {"801010", "801020"};
  blocks.SetCriterionEnabled(true, c::kIndustry);
  const LhbRows rows = {Row(0, 1, "600000"), Row(1, 1, "688001"), Row(2, 0, "300001")};
  EXPECT_EQ((std::vector<std::string>{"600000", "688001"}), Codes(blocks.Apply(rows)));
}

// ---- Star chart file ----

lhb::BlockNameLookup Blocks() {
  // Knows two blocks only, so any other code takes the path of a block missing from the list.
  return [](const std::string& code, std::string* name) {
    if (code != "880500" && code != "880501")
      return false;
    *name = "B" + code;
    return true;
  };
}

TEST(StarChartFileTest, ReadsUsableLinesAndSkipsTheRest) {
  // The bytes include a zero, so the text below is built with the array's size less the
  // terminator; a plain C string would end at the zero. The line has seven fields and fails
  // because field 1 is not a number.
  static const char kBinary[] = "h\n\x01\xff\t\x80\t\x00\t9\t9\t9\t9\n";
  const struct {
    const char* label;
    std::string text;
    std::vector<std::wstring> codes;
    int skipped;
  } kCases[] = {
      {"header only", "code\tid\tx\ta\tb\tc\td\n", {}, 0},
      {"header without line end", "code\tid", {}, 0},
      {"empty header", "\nx\t800880500\tx\t1\t2\t3\t4\n", {}, 0},
      {"ordered by column 3",
       "h\nx\t800880500\tx\t9\t2\t3\t40\nx\t800880501\tx\t1\t2\t3\t40\r\n",
       {L"880501", L"880500"},
       0},
      {"four to six fields", "h\nx\t800880500\tx\t1\nx\t800880500\tx\t1\t2\t3\n", {}, 2},
      {"unknown block", "h\nx\t800880999\tx\t1\t2\t3\t4\n", {}, 0},
      {"binary",
       std::string(kBinary, sizeof(kBinary) - 1) + "x\t800880500\tx\t1\t2\t3\t4\n",
       {L"880500"},
       1},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.label);
    // Starts at -1 so that a count that is never written cannot pass for the expected 0.
    int skipped = -1;
    const auto records = lhb::ParseStarChartText(k.text, Blocks(), &skipped);
    std::vector<std::wstring> codes;
    for (const auto& r : records)
      codes.push_back(r.code);
    EXPECT_EQ(k.codes, codes);
    EXPECT_EQ(k.skipped, skipped);
  }
  // A null |skipped| is accepted, and 123456789012 does not fit 32 bits, so it shows that column6
  // keeps its full width.
  const auto one =
      lhb::ParseStarChartText("h\nx\t800880500\tx\t7\t8\t3\t123456789012\n", Blocks(), nullptr);
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(L"B880500", one[0].name);
  EXPECT_EQ(7, one[0].column3);
  EXPECT_EQ(8, one[0].column4);
  EXPECT_EQ(123456789012LL, one[0].column6);
  EXPECT_EQ(L"sector_star_chart_20261229.txt", lhb::StarChartFileName(20261229));
}

TEST(StarChartFileTest, MillionBadLinesLeaveTheGoodOnes) {
  std::string text = "h\n";
  text.reserve(12u * 1000000u);
  // Every 100000th line is good, ten in all, which leaves 999990 bad ones with three fields each.
  for (int i = 0; i < 1000000; ++i)
    text += i % 100000 == 0 ? "x\t800880500\tx\t1\t2\t3\t4\n" : "\x7f\xfe\t1\t\x02\n";
  int skipped = 0;
  EXPECT_EQ(10u, lhb::ParseStarChartText(text, Blocks(), &skipped).size());
  EXPECT_EQ(999990, skipped);
}

// ---- Header sort order ----

TEST(RowOrderTest, StrictWeakOrderWithMissingLast) {
  using lhb::RowSortValues;
  RowSortValues a, b, none, text;
  a.Set(2, SortValue::Float(1));
  b.Set(2, SortValue::Float(2));
  text.Set(2, SortValue::Text(L"x"));
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending);
    EXPECT_EQ(ascending, lhb::RowGoesFirst(a, 0, b, 1, 2, ascending));
    EXPECT_EQ(!ascending, lhb::RowGoesFirst(b, 1, a, 0, 2, ascending));
    // The indexes 5 and 0 alone would decide the other way, so the missing value must outrank the
    // index.
    EXPECT_TRUE(lhb::RowGoesFirst(a, 5, none, 0, 2, ascending));
    EXPECT_FALSE(lhb::RowGoesFirst(none, 0, a, 5, 2, ascending));
    EXPECT_TRUE(lhb::RowGoesFirst(none, 0, none, 1, 2, ascending));
    EXPECT_FALSE(lhb::RowGoesFirst(a, 1, a, 0, 2, ascending));
    // Values of another kind are never "equal" to both sides.
    EXPECT_NE(lhb::RowGoesFirst(a, 0, text, 1, 2, ascending),
              lhb::RowGoesFirst(text, 1, a, 0, 2, ascending));
  }
}

// ---- Quote controller ----

TEST(ZxsbControllerTest, SubscribesOnlyWhileWantedAndConnected) {
  // The lambdas refer to sent and connected, which are destroyed before the controller. The Stop
  // calls at the end matter for that reason too: a controller still running would send its cancels
  // from its destructor.
  MarketLongHuBangZxsbCompoundFilterController controller;
  std::vector<std::pair<int, int>> sent;
  bool connected = false;
  controller.set_sender([&](const data_center::structs::RegType2StockSimple_req& req) {
    sent.push_back({req.blockType, req.ePushFlag});
    return true;
  });
  controller.set_connected([&] { return connected; });
  namespace s = data_center::structs;
  controller.StartIfConnected();
  EXPECT_TRUE(sent.empty());
  connected = true;
  // A reconnect while the page is hidden registers nothing.
  s::NetStatus status;
  status.state = s::NET_STATE_CONNECTED;
  controller.OnNetStatus(status);
  EXPECT_TRUE(sent.empty());
  controller.set_wanted(true);
  // Called twice, but a started controller does not register again: one request goes out for block
  // type 0 and one for 2.
  controller.StartIfConnected();
  controller.StartIfConnected();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, s::E_HQ_PUSH_REG}, {2, s::E_HQ_PUSH_REG}}), sent);
  sent.clear();
  status.state = s::NET_STATE_DISCONNECTED;
  controller.OnNetStatus(status);
  EXPECT_FALSE(controller.started());
  status.state = s::NET_STATE_CONNECTED;
  controller.OnNetStatus(status);
  // The count spans both status changes: the two are the new registrations, so losing the
  // connection sent no cancels.
  EXPECT_EQ(2u, sent.size());
  sent.clear();
  controller.Stop();
  controller.Stop();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, s::E_HQ_PUSH_CANCEL}, {2, s::E_HQ_PUSH_CANCEL}}),
            sent);
}

TEST(ZxsbControllerTest, DestructorCancelsARunningRegistration) {
  std::vector<int> actions;
  {
    // The inner scope destroys the controller before the check, while actions lives outside it to
    // receive the destructor's two cancels.
    MarketLongHuBangZxsbCompoundFilterController controller;
    controller.set_sender([&](const data_center::structs::RegType2StockSimple_req& req) {
      actions.push_back(req.ePushFlag);
      return true;
    });
    controller.Start();
  }
  EXPECT_EQ((std::vector<int>{
                data_center::structs::E_HQ_PUSH_REG, data_center::structs::E_HQ_PUSH_REG,
                data_center::structs::E_HQ_PUSH_CANCEL, data_center::structs::E_HQ_PUSH_CANCEL}),
            actions);
}

}  // namespace

// Two levels are joined by a dash, a single one stands without it, and a stock without blocks
// gives three dashes.
TEST(IndustryTextTest, JoinsTheLevelsAStockIsFiledUnder) {
  TableFacts facts;
  facts.AddBlock("801010", "农林牧渔", 5);
  facts.AddBlock("801016", "种植业", 6);
  struct Case {
    std::vector<std::string> blocks;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{"801010", "801016"}, L"农林牧渔-种植业"},
      {{"801016"}, L"种植业"},
      {{"801010"}, L"农林牧渔"},
      {{}, L"---"},
  };
  for (const Case& c : cases) {
    facts.blocks[{1, "600000"}] = c.blocks;
    EXPECT_EQ(c.text, lhb::IndustryText(1, "600000")) << c.blocks.size();
  }
}

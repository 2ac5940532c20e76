// The security-category predicates on a small market store, and the
// trading-status texts through the text lookup.

#include <string>

#include <gtest/gtest.h>

#include "datacenter/stock_category.h"
#include "datacenter/tests/request_test_util.h"

namespace data_center::test {
namespace {

using namespace stockcategory;  // NOLINT: the predicates read as a table

// The predicates take no store argument; they find the one that ScopedFakeStore installs. It is
// set when the fixture is constructed and cleared when it is destroyed, so each case starts with
// the same codes and no leftovers.
class StockCategoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_->AddCode(1, "000001", 1);            // Shanghai index
    store_->AddCode(1, "600000", 2);            // Shanghai A
    store_->AddCode(1, "900901", 3);            // Shanghai B
    store_->AddCode(0, "399001", 6);            // Shenzhen index
    store_->AddCode(0, "000002", 7);            // Shenzhen A
    store_->AddCode(0, "200002", 8);            // Shenzhen B
    // Listed under market 0 like the Shenzhen codes, but with type 72. It counts as an A share and
    // still must not pass as a Shenzhen A share, so neither the market nor the A-share test alone
    // can decide that predicate.
    store_->AddCode(0, "830799", 72);           // Beijing
    store_->AddCode(8, "BK0001", 22);           // industry block
    store_->AddCode(8, "BK0002", 23);           // region block
    store_->AddCode(8, "BK0003", 24);           // concept block
    store_->AddCode(8, "BK0004", 32);           // another block
    // These four bytes are the GBK form of the wide code that PredicatesFollowTheSecurityType
    // looks up. Type 4 is an A-share type, so finding it under market 1 makes the Shanghai A test
    // true.
    store_->AddCode(1, "\xC6\xBD\xB0\xB2", 4);  // a GBK code
  }
  ScopedFakeStore store_;
  ClientLogCapture log_;
};

// The type tests at the edges of every range and on the types between.
TEST(StockCategoryTypes, TypeTestsCoverTheirRangesOnly) {
  struct Case {
    int type;
    bool single, a, index, block;
  };
  // Rows sit on both sides of each edge: 21 and 33 fall outside the block range, 22 and 32 inside
  // it. Types 3 and 8 are the rows that are single stocks but not A shares, so they catch a mix-up
  // of those two tests.
  const Case kCases[] = {
      {0, false, false, false, false},  {1, false, false, true, false},
      {2, true, true, false, false},    {3, true, false, false, false},  // Shanghai B
      {4, true, true, false, false},    {5, false, false, false, false},
      {6, false, false, true, false},   {7, true, true, false, false},
      {8, true, false, false, false},   {9, true, true, false, false},  // Shenzhen B at 8
      {10, true, true, false, false},   {11, false, false, false, false},
      {21, false, false, false, false}, {22, false, false, false, true},
      {32, false, false, false, true},  {33, false, false, false, false},
      {69, false, false, false, false}, {70, true, true, false, false},  // Beijing
      {75, true, true, false, false},   {76, false, false, false, false},
      {-2, false, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.single, IsSingleStockType(c.type));
    EXPECT_EQ(c.a, IsAShareType(c.type));
    EXPECT_EQ(c.index, IsIndexType(c.type));
    EXPECT_EQ(c.block, IsBlockType(c.type));
  }
  static_assert(IsSingleStockType(72) && !IsSingleStockType(5));  // usable in constants
}

// Runs the wide and the _Ansi form of a predicate against the same expected value, so the two
// forms cannot drift apart unnoticed.
TEST_F(StockCategoryTest, PredicatesFollowTheSecurityType) {
  struct Case {
    int16_t market;
    const char* code;
    bool sh_a, sz_a, single, index, a, b, block;
  };
  // In these rows single is true exactly where a or b is. For example, 600000 has type 2 in market
  // 1, which gives sh_a, single and a; 900901 has type 3, which gives single and b only.
  const Case kCases[] = {
      {1, "000001", false, false, false, true, false, false, false},
      {1, "600000", true, false, true, false, true, false, false},
      {1, "900901", false, false, true, false, false, true, false},
      {0, "399001", false, false, false, true, false, false, false},
      {0, "000002", false, true, true, false, true, false, false},
      {0, "200002", false, false, true, false, false, true, false},
      {0, "830799", false, false, true, false, true, false, false},  // Beijing
      {8, "BK0001", false, false, false, false, false, false, true},
      {8, "BK0004", false, false, false, false, false, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    // Widens byte by byte, which is right only for ASCII codes. A GBK code in the table would turn
    // into wrong characters, so that case is checked apart with a wide literal.
    const std::wstring w(c.code, c.code + std::char_traits<char>::length(c.code));
    EXPECT_EQ(c.sh_a, IsShangHai_A_stock(c.market, w));
    EXPECT_EQ(c.sz_a, IsShenZhen_A_stock(c.market, w));
    EXPECT_EQ(c.single, IsShangHaiAndShenZhen_SingleStock(c.market, w));
    EXPECT_EQ(c.single, IsShangHaiAndShenZhen_SingleStock_Ansi(c.market, c.code));
    EXPECT_EQ(c.index, IsZhiShu(c.market, w));
    EXPECT_EQ(c.index, IsZhiShu_Ansi(c.market, c.code));
    EXPECT_EQ(c.a, Is_A_stock(c.market, w));
    EXPECT_EQ(c.a, Is_A_stock_Ansi(c.market, c.code));
    EXPECT_EQ(c.b, Is_B_stock(c.market, w));
    EXPECT_EQ(c.b, Is_B_stock_Ansi(c.market, c.code));
    EXPECT_EQ(c.block, IsBlock(c.market, w));
    EXPECT_EQ(c.block, IsBlock_Ansi(c.market, c.code));
  }
  // Both codes pass the general index test above; these calls check that each index belongs to its
  // own exchange only.
  EXPECT_TRUE(IsShangHaiZhiShu_Ansi(1, "000001"));
  EXPECT_FALSE(IsShangHaiZhiShu_Ansi(0, "399001"));
  EXPECT_TRUE(IsShenZhenZhiShu_Ansi(0, "399001"));
  EXPECT_FALSE(IsShenZhenZhiShu_Ansi(1, "000001"));
  EXPECT_TRUE(IsHangYeBlock(8, L"BK0001"));
  EXPECT_FALSE(IsHangYeBlock(8, L"BK0002"));
  EXPECT_TRUE(IsDiYuBlock(8, L"BK0002"));
  EXPECT_TRUE(IsGaiNianBlock(8, L"BK0003"));
  // BK0004 has type 32, which is a block in the table above but not a concept block, so the
  // narrower test must not accept the whole block range.
  EXPECT_FALSE(IsGaiNianBlock(8, L"BK0004"));
  // A wide code is looked up in GBK.
  EXPECT_TRUE(IsShangHai_A_stock(1, L"平安"));
  // A code that is not found logs a warning, so an empty log shows that every lookup above
  // succeeded.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(StockCategoryTest, UnknownSecuritiesBelongToNoCategory) {
  // No lookup and no log for a negative market or an empty code.
  EXPECT_FALSE(Is_A_stock(-1, L"600000"));
  EXPECT_FALSE(Is_A_stock_Ansi(1, ""));
  // The _Ansi form takes a raw pointer and must accept null.
  EXPECT_FALSE(IsBlock_Ansi(1, nullptr));
  EXPECT_FALSE(IsZhiShu(1, L""));
  // The fake store counts a call even when it rejects the code, so 0 shows that the predicates
  // returned before asking it.
  EXPECT_EQ(0, store_->code_info_calls.load());
  EXPECT_TRUE(log_.Lines().empty());
  // An unknown code: false and one warning naming the predicate.
  EXPECT_FALSE(IsShangHai_A_stock(1, L"123456"));
  // Market 1 is loaded and only the code is missing, so the fake store stays silent and the single
  // line is the predicate's own. With an unloaded market the store would log an error as well.
  EXPECT_EQ(1u, log_.Lines().size());
  EXPECT_TRUE(
      log_.Contains("[stockcategory] name[stockcategory::IsShangHai_A_stock] failed to "
                    "GetMarketCodeInfoByCode, setcode[1], code[123456]."));
  // Without a store nothing is known.
  SetMarketStore(nullptr);
  // This code is an A share in the fixture's store, so false here can come only from the missing
  // store.
  EXPECT_FALSE(Is_A_stock_Ansi(1, "600000"));
  EXPECT_TRUE(log_.Contains("name[stockcategory::Is_A_stock_Ansi]"));
  // ScopedFakeStore installs the store only in its constructor, so it has to be put back by hand
  // for anything added below.
  SetMarketStore(&store_.get());
}

TEST_F(StockCategoryTest, TradeStatusTextsComeFromTheTextTable) {
  SetTextLookup(
      [](const std::string& key) { return L"<" + std::wstring(key.begin(), key.end()) + L">"; });
  struct Case {
    int32_t status;
    const wchar_t* text;
  };
  // Statuses 3 and 20 share one key, while 9 and -1 have no text even with a lookup installed.
  const Case kCases[] = {
      {0, L"<IDR_TEXT_BIZ_TRADE_UNKNOWN>"},
      {1, L"<IDR_TEXT_BIZ_TRADE_CLOSE>"},
      {2, L"<IDR_TEXT_BIZ_TRADE_NOTOPEN>"},
      {3, L"<IDR_TEXT_BIZ_TRADE_JHJJ>"},
      {4, L"<IDR_TEXT_BIZ_TRADE_UPCOMING>"},
      {5, L"<IDR_TEXT_BIZ_TRADE_TRADING>"},
      {6, L"<IDR_TEXT_BIZ_TRADE_AM_TRADE>"},
      {7, L"<IDR_TEXT_BIZ_TRADE_NOONBREAK>"},
      {8, L"<IDR_TEXT_BIZ_TRADE_PM_TRADE>"},
      {20, L"<IDR_TEXT_BIZ_TRADE_JHJJ>"},
      {9, L""},
      {-1, L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(c.text, GetTradeStatusText({c.status}));
  }
  // The store's status record feeds it.
  store_->SetStatus(1, 7);
  MarketStatusRecord record;
  // The fake store keeps one status per market and ignores the code; a market without a SetStatus
  // call would return false.
  ASSERT_TRUE(store_->GetMarketStatus(1, "600000", &record));
  EXPECT_EQ(L"<IDR_TEXT_BIZ_TRADE_NOONBREAK>", GetTradeStatusText(record));
  // Removes the lookup so it does not outlive this case, and checks that status 5, which had a
  // text above, has none without it.
  SetTextLookup(nullptr);
  EXPECT_EQ(L"", GetTradeStatusText({5}));
}

TEST_F(StockCategoryTest, TradeStatusFollowsTheTradingDay) {
  struct Case {
    int32_t minute;
    int32_t status;
  };
  // Minutes count from midnight, and a status starts on its first minute: 9 * 60 + 14 = 554 is
  // still 2, 555 is already 3. The break starts at 690 and the afternoon at 780. Both -1 and 24 *
  // 60 = 1440 lie outside the day and give 0, while 1439 still gives 1.
  const Case kCases[] = {
      {-1, 0},           {0, 2},           {9 * 60 + 14, 2},  {9 * 60 + 15, 3},  {9 * 60 + 24, 3},
      {9 * 60 + 25, 4},  {9 * 60 + 29, 4}, {9 * 60 + 30, 6},  {11 * 60 + 29, 6}, {11 * 60 + 30, 7},
      {12 * 60 + 59, 7}, {13 * 60, 8},     {14 * 60 + 59, 8}, {15 * 60, 1},      {23 * 60 + 59, 1},
      {24 * 60, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(c.status, TradeStatusAtMinute(c.minute));
  }
}

}  // namespace
}  // namespace data_center::test

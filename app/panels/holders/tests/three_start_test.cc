// The holder-change screen's parts: condition texts, request bodies, the
// local filters and the long-short grid model.
#include "app/panels/holders/three_start.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include "app/panels/holders/holder_files.h"
#include "platform/sysapi/encoding.h"

namespace holders {
namespace {

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

// The names hold no plus sign, which the joined text needs as its separator. 条件1 is also the start
// of 条件10 and 条件11, so a parser matching prefixes would fail here.
std::array<std::wstring, kConditionCount> Names() {
  std::array<std::wstring, kConditionCount> names;
  for (int i = 0; i < kConditionCount; ++i)
    names[i] = L"条件" + std::to_wstring(i + 1);
  return names;
}

TEST(ThreeStartTest, ComposeAndParseAgreeOverEveryLegalSet) {
  const auto names = Names();
  int sets = 0;
  // -1 leaves the group empty. Each group of four thus has 5 states and the three single
  // conditions have 8, which makes 5 * 5 * 8 = 200 sets.
  for (int fund = -1; fund < 4; ++fund) {
    for (int block = -1; block < 4; ++block) {
      for (int single = 0; single < 8; ++single) {
        std::array<bool, kConditionCount> flags{};
        if (fund >= 0)
          flags[fund] = true;
        if (block >= 0)
          flags[7 + block] = true;
        // The bits of single map to flags 4 to 6: 5 is binary 101 and sets flags 4 and 6.
        for (int k = 0; k < 3; ++k)
          flags[4 + k] = (single >> k) & 1;
        const std::wstring text = ComposeConditionText(flags, names);
        EXPECT_EQ(flags, ParseConditionText(text, names)) << text;
        EXPECT_EQ(std::wstring::npos, text.find(L"++"));
        ++sets;
      }
    }
  }
  EXPECT_EQ(200, sets);
  std::array<bool, kConditionCount> want{};
  want[0] = want[4] = true;
  EXPECT_EQ(want, ParseConditionText(L"+条件1++条件5+未知+", names)) << "empty and unknown pieces";

  // Flags 0, 1 and 2 are on together, as just after a click on 2 and before the group is tidied.
  std::array<bool, kConditionCount> sel{};
  sel[0] = sel[1] = sel[4] = sel[8] = true;
  sel[2] = true;
  KeepGroupExclusive(2, &sel);
  EXPECT_FALSE(sel[0] || sel[1]);
  EXPECT_TRUE(sel[2] && sel[4] && sel[8]) << "other groups and single conditions stay";
  sel[7] = true;
  KeepGroupExclusive(7, &sel);
  EXPECT_FALSE(sel[8]);
  // Condition 4 is in no group, so the call changes nothing.
  KeepGroupExclusive(4, &sel);
  EXPECT_TRUE(sel[2] && sel[7]);
}

// The bodies are compared as exact text. JsonCpp writes object keys in alphabetical order, not in
// the order they were set, and each body ends with a newline.
TEST(ThreeStartTest, RequestBodies) {
  HolderChangeConditionSet set;
  set.flags[0] = set.flags[4] = true;
  EXPECT_EQ(
      "{\"itemJsonArr\":[{\"key\":\"newPriFundAdd\",\"value\":\"1\"},{\"key\":\"managerAdd\","
      "\"value\":\"1\"}],\"pageNum\":1,\"pageSize\":5000,\"tradeDate\":\"\"}\n",
      StockListBody(set));
  // The cases cover an empty date sent as "0", a holder type, two parts in one array and no
  // condition at all. The numeric id appears only in the cirholdernew part; the others carry the
  // plain code.
  const struct {
    std::vector<int> flags;
    const char* date;
    const char* body;
  } kCases[] = {
      {{1},
       "",
       "[{\"executeMethod\":\"cirholdernew\",\"reqParam\":{\"endDate\":\"0\",\"stockId\":100600000}"
       "}]\n"},
      {{3},
       "20230930",
       "[{\"executeMethod\":\"cirholdernew\",\"reqParam\":{\"endDate\":\"20230930\",\"holderType\":"
       "2,\"stockId\":100600000}}]\n"},
      {{4, 8},
       "20230930",
       "[{\"executeMethod\":\"manage\",\"reqParam\":{\"dayType\":4,\"statType\":2,\"stockCode\":"
       "\"600000\"}},{\"executeMethod\":\"blocktrade\",\"reqParam\":{\"dateType\":6,\"pageNo\":1,"
       "\"pageSize\":100,\"premiunRatioType\":1,\"stockCode\":\"600000\"}}]\n"},
      {{}, "20230930", "[]\n"},
  };
  for (const auto& c : kCases) {
    HolderChangeConditionSet s;
    for (int f : c.flags)
      s.flags[f] = true;
    s.trade_date = c.date;
    EXPECT_EQ(c.body, DetailBody(s, 100600000, "600000"));
  }
}

// A quote with just the fields the long-short figures of today need; the stored blocks keep their
// defaults.
StockHqRecord Quote(double price, double amount, double n0) {
  StockHqRecord q;
  q.lastPrice = price;
  q.amount = amount;
  q.flowValues[MFlowStatBlock::kCombinedNet] = n0;
  return q;
}

TEST(ThreeStartTest, LongShortValuesAndTheirCells) {
  StockHqRecord q = Quote(10, 100000000, 5000000);
  double v = 0;
  ASSERT_TRUE(LongShortValue(q, 1, &v));
  // 5e6 * 100 / 1e8 = 5.0, a percentage and not a fraction.
  EXPECT_DOUBLE_EQ(5.0, v);
  EXPECT_FALSE(LongShortValue(Quote(0, 100000000, 5000000), 1, &v)) << "not traded";
  EXPECT_FALSE(LongShortValue(Quote(10, 0, 5000000), 1, &v));
  ASSERT_TRUE(LongShortValue(Quote(10, 100000000, 0), 1, &v)) << "a 1-day zero shows";
  EXPECT_EQ(0, v);
  EXPECT_FALSE(LongShortValue(q, 3, &v)) << "no stored block";
  StockHqRecord w = Quote(10, 10000000, 2000000);
  // The first two amounts differ by 1e7 and all eight add up to 5e7.
  const double amounts[8] = {30000000, 20000000, 0, 0, 0, 0, 0, 0};
  MFlowStatBlock b;
  b.SetFlow(MFlowStatBlock::Flow::kStandard, amounts, 0);
  // Slot 6 is the block that the 3-day window reads.
  w.periodBlocks[6] = b;
  // The block's net is 1e7 here; 2e6 + 1e7 over 1e7 + 5e7.
  ASSERT_TRUE(LongShortValue(w, 3, &v));
  EXPECT_NEAR(20.0, v, 1e-9);

  GridModelStockThreeStart model;
  model.InitColumns({{1, "600000"}});
  ASSERT_EQ(9, model.GetColumnCount());
  // The column table is shared, so this checks the title that InitColumns puts over the table's
  // own.
  EXPECT_EQ(L"1日多空", model.columns[5].title);
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  const GridCellData red = model.FormatCell(model.rows[0], q, finance, info, 12);
  EXPECT_EQ(L"5.00%", red.text.str());
  EXPECT_EQ(0x2728EAu, red.textColor);
  const GridCellData green =
      model.FormatCell(model.rows[0], Quote(10, 100000000, -5000000), finance, info, 12);
  EXPECT_EQ(L"-5.00%", green.text.str());
  EXPECT_EQ(0x24ED31u, green.textColor);
  // A price of 0 gives a dash in the 3-day column whatever the other figures are.
  EXPECT_EQ(L"---", model.FormatCell(model.rows[0], Quote(0, 1, 1), finance, info, 13).text.str());
}

TEST(ThreeStartTest, FilterStockList) {
  // Each stock tests one edge; 600001 has no quote at all.
  const std::vector<ThreeFlowersStockItem> all = {{1, "600000"}, {1, "688001"}, {0, "300001"},
                                                  {0, "000001"}, {0, "000002"}, {1, "600001"}};
  // The net flows of 600000 and 000002 sit on and just below the smallest value that counts as
  // buying.
  std::map<std::string, StockHqRecord> quotes = {{"600000", Quote(10, 1e8, DBL_EPSILON)},
                                                 {"688001", Quote(10, 1e8, 1e6)},
                                                 {"300001", Quote(10, 1e8, 1e6)},
                                                 {"000001", Quote(0, 1e8, 1e6)},
                                                 {"000002", Quote(10, 1e8, DBL_EPSILON / 2)}};
  ScreenFilterSources src;
  src.quote = [&](int16_t, const std::string& code, StockHqRecord* q) {
    auto it = quotes.find(code);
    if (it == quotes.end())
      return false;
    *q = it->second;
    return true;
  };
  src.info = [](int16_t, const std::string& code, data_center::KeySearchStockInfo* info) {
    if (code == "000002")
      return false;
    // Category 4 falls to hide_kcb and 10 to hide_cyb; 2 falls to neither.
    info->category = code == "688001" ? 4 : code == "300001" ? 10 : 2;
    return true;
  };
  // Against the date in src.today, 688001 was listed 365 days ago and 300001 364 days ago. 0 means
  // no known date, which must not count as new.
  src.listing_date = [](int16_t, const std::string& code) {
    return code == "688001" ? 20251230 : code == "300001" ? 20251231 : 0;
  };
  src.today = 20261230;
  auto codes = [&](const ScreenFilters& f) {
    std::string out;
    for (const auto& s : FilterStockList(all, f, src))
      out += s.code + " ";
    return out;
  };
  // With no filter set the list comes back whole, even 600001 without a quote. With any filter set
  // that stock is dropped, as the cases below show.
  EXPECT_EQ("600000 688001 300001 000001 000002 600001 ", codes({}));
  ScreenFilters day1;
  day1.day1 = true;
  EXPECT_EQ("600000 688001 300001 ", codes(day1))
      << "DBL_EPSILON passes, price 0 and no quote fail";
  ScreenFilters boards;
  boards.hide_kcb = boards.hide_cyb = true;
  EXPECT_EQ("600000 000001 000002 ", codes(boards)) << "no code information: not hidden";
  ScreenFilters fresh;
  fresh.hide_new = true;
  EXPECT_EQ("600000 688001 000001 000002 ", codes(fresh)) << "365 days stays, 364 goes";
  EXPECT_EQ(365, DaysBetween(20251230, 20261230));
}

TEST(ThreeStartTest, SyncStocksKeepsTheRowsInPlaceAndDropsStaleCells) {
  GridModelStockThreeStart model;
  model.InitColumns({{1, "600000"}, {1, "600001"}, {0, "000001"}});
  // Seeds position 2 with the cell of 000001. After the sync that position belongs to 000002, so a
  // cache that survived would show the wrong code.
  model.row_cache[2] = {GridCellData{}};
  model.row_cache[2][0].text = L"000001";
  // The wanted list names 000001 before 600000, yet the rows must keep their present order.
  model.SyncStocks({{0, "000001"}, {1, "600000"}, {0, "000002"}});
  ASSERT_EQ(3u, model.rows.size());
  EXPECT_EQ("600000", model.rows[0].code);
  EXPECT_EQ("000001", model.rows[1].code) << "rows that stay keep their order";
  EXPECT_EQ("000002", model.rows[2].code) << "new stocks at the end";
  for (int row = 0; row < 3; ++row) {
    std::wstring text;
    COLORREF colour = 0, tint = 0;
    UINT format = 0;
    bool markup = false;
    model.GetCellData(row, 0, false, &text, &colour, &tint, &format, &markup);
    EXPECT_EQ(sysapi::GbkToWide(model.rows[row].code), text)
        << "row " << row << " shows another stock's cell";
  }
}

TEST(ThreeStartTest, FundQuartersAndTileHeights) {
  // September gives (9 - 1) / 3 + 1 = 3. Slashes in place of dashes count as a failed parse.
  const struct {
    const char* date;
    const wchar_t* text;
  } kDates[] = {{"2023-09-30", L"2023年第3季度"},
                {"2023-12-31", L"2023年第4季度"},
                {"2024-03-31", L"2024年第1季度"},
                {"", L"日期解析失败"},
                {"2023/09/30", L"日期解析失败"}};
  for (const auto& c : kDates)
    EXPECT_EQ(c.text, FundQuarterText(c.date)) << c.date;
  // Five tiles of 300 x 92, two a row: three rows.
  EXPECT_EQ(3 * 92 + 2 * 6 + 4 + 4 + 24 + 1, DetailTileHeight(640, SIZE{300, 92}, 5, 6, 4, 4, 24));
  // 200 / 300 is 0, raised to one column, so there are five rows and four gaps between them.
  EXPECT_EQ(5 * 92 + 4 * 6 + 24 + 1, DetailTileHeight(200, SIZE{300, 92}, 5, 6, 0, 0, 24))
      << "no column fits: one column";
}

}  // namespace
}  // namespace holders

// GridModelHQBase: the standard columns' cells, sorting, the row cache, the
// reply slots and the subscription switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/grid/grid_services.h"
#include "app/grid/hq_quote_fields.h"
#include "datacenter/tests/quote_test_util.h"

namespace {

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

// Rows whose records come from a table instead of the market store, and
// that count the subscription calls.
class TableModel : public GridModelHQBase {
 public:
  // The name goes only into the row, while the record is filed in quotes under the code, with its
  // market and code overwritten to match the row. Codes have to differ: a second Add with the same
  // code makes a second row but replaces the record both rows read.
  void Add(const std::string& code, const std::string& name, StockHqRecord q) {
    QuoteRow r;
    r.market = 1;
    r.code = code;
    r.name = name;
    rows.push_back(r);
    q.market = 1;
    q.code = code;
    quotes[code] = q;
  }
  // The ids become columns in the order given, and the sort and cell calls take that position, not
  // the id: after AddColumns({1, 3}), position 1 is the column with id 3.
  void AddColumns(std::initializer_list<int> ids) {
    for (int id : ids)
      columns.push_back(GridColumnDef(id, 80, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, L"c"));
  }
  // Both switches only log their name, so a test can compare the exact sequence of starts and
  // stops, repeats included.
  void StartGetData() override { calls.push_back("start"); }
  void StopGetData() override { calls.push_back("stop"); }

  // Keyed by code alone. Tests edit entries after the rows exist to stand for newly arrived data;
  // a cell already in the row cache does not see such an edit until the cache is cleared.
  std::map<std::string, StockHqRecord> quotes;
  // One record serves all rows of the model, whatever their code.
  CWRecord finance;
  std::vector<std::string> calls;

 protected:
  // The sort keys read the same records as the cells.
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override {
    // The record is a local copy, so the reference handed to read is good only during the
    // callback. A code without an entry still gets a visit, with a default-constructed record, and
    // the result is true either way.
    data_center::StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  // Each output pointer may be null, as VisitQuote passes null for the two records it does not
  // need. For a code missing from quotes, *quote is left as the caller set it up.
  void ReadRecords(const QuoteRow& row,
                   StockHqRecord* quote,
                   CWRecord* fin,
                   KeySearchStockInfo* info) override {
    auto it = quotes.find(row.code);
    if (quote && it != quotes.end())
      *quote = it->second;
    if (fin)
      *fin = finance;
    if (info)
      info->decimals = 2;
  }
};

StockHqRecord Traded() {
  StockHqRecord q;
  q.lastPrice = 10.5;
  q.openPrice = 10.2;
  q.highPrice = 10.8;
  q.lowPrice = 10.1;
  q.preClosePrice = 10.0;
  q.volume = 123456;
  q.amount = 1.2e8;
  q.change = 0.5;
  q.changePercent = 5.0;
  q.amplitude = 7.0;
  q.tickChange = 0;
  q.statusCode = 0;
  return q;
}

struct Cell {
  std::wstring text;
  COLORREF color;
  COLORREF tint;
};

// Calls FormatCell directly with the records given, so neither ReadRecords nor the row cache takes
// part. A new model for each call means no state passes from one case to the next.
Cell Format(const StockHqRecord& q, int id, const CWRecord& finance = CWRecord()) {
  TableModel m;
  QuoteRow row;
  row.market = 1;
  row.code = "600000";
  // The row holds the name as GBK bytes while the expected cell text is wide, so the name column's
  // case also covers the conversion.
  row.name = "\xC6\xD6\xB7\xA2";  // 浦发 in GBK.
  KeySearchStockInfo info;
  info.decimals = 2;
  GridCellData c = m.FormatCell(row, q, finance, info, id);
  return Cell{c.text.str(), c.textColor, c.backColor};
}

constexpr COLORREF kUp = GridModelHQBase::kUp;
constexpr COLORREF kDown = GridModelHQBase::kDown;
constexpr COLORREF kGrey = GridModelHQBase::kGrey;
constexpr COLORREF kPale = GridModelHQBase::kPale;

TEST(GridModelHQBaseTest, FormatCellFollowsEachColumnsRule) {
  // The change function edits a fresh Traded() record before formatting. The id is a column id,
  // not a position, and a tint of 0 means that the cell asks for no background of its own.
  struct Case {
    const char* label;
    std::function<void(StockHqRecord&)> change;
    int id;
    std::wstring text;
    COLORREF color;
    COLORREF tint;
  };
  using Q = StockHqRecord&;
  // The amounts show how figures are shortened: volume 123456 is divided by 10,000 to 12.3456 and
  // shown as 12.35万手, and 1.2e8 is divided by 100,000,000 to 1.2亿 with no padding zeros. Price
  // colours compare with the previous close of 10.0, so a bid of 10.01 is up and an ask of 9.99 is
  // down.
  const Case kCases[] = {
      {"code, not in the watchlist", [](Q) {}, 0, L"600000", GridModelHQBase::kYellow, 0},
      {"name", [](Q) {}, 1, L"浦发", GridModelHQBase::kYellow, 0},
      {"change percent", [](Q) {}, 2, L"5.00%", kUp, 0},
      {"last price", [](Q) {}, 3, L"10.50", kUp, 0},
      {"change", [](Q) {}, 4, L"0.50", kUp, 0},
      {"volume in lots", [](Q) {}, 5, L"12.35万手", GridModelHQBase::kCyan, 0},
      {"amount", [](Q) {}, 6, L"1.2亿", GridModelHQBase::kLime, 0},
      {"amount 0 is grey", [](Q q) { q.amount = 0; }, 6, L"0", kGrey, 0},
      // Suspended: the previous close in grey, "---" in the change columns.
      {"suspended last", [](Q q) { q.statusCode = 9; }, 3, L"10.00", kGrey, 0},
      // A suspended row that has not traded (no volume, no open) or has no
      // price shows "---" first, not its previous close.
      {"suspended, not traded last",
       [](Q q) {
         // The last price stays 10.5 and the previous close 10.0, so the dashes can come only from
         // the missing volume and open. This pins the order of the rules: untraded is decided
         // before suspended.
         q.statusCode = 9;
         q.volume = 0;
         q.openPrice = 0;
       },
       3, L"---", kGrey, 0},
      {"suspended, no price",
       [](Q q) {
         // Volume and open keep their traded values here, so the missing last price alone has to
         // produce the dashes.
         q.statusCode = 9;
         q.lastPrice = data_center::kNoValueDouble;
       },
       3, L"---", kGrey, 0},
      {"suspended change", [](Q q) { q.statusCode = 9; }, 2, L"---", kGrey, 0},
      {"suspended rise", [](Q q) { q.statusCode = 9; }, 4, L"---", kGrey, 0},
      {"suspended volume", [](Q q) { q.statusCode = 9; }, 5, L"---", kGrey, 0},
      {"suspended turnover", [](Q q) { q.statusCode = 9; }, 16, L"---", kGrey, 0},
      // Not traded yet: no volume and no open.
      {"not traded change",
       [](Q q) {
         // The record still carries a change of 5%, which must not show through: with no volume
         // and no open the column gives dashes and loses its rise colour.
         q.volume = 0;
         q.openPrice = 0;
       },
       2, L"---", kGrey, 0},
      {"not traded last",
       [](Q q) {
         q.volume = 0;
         q.openPrice = 0;
       },
       3, L"---", kGrey, 0},
      {"not traded code keeps its colour",
       [](Q q) {
         q.volume = 0;
         q.openPrice = 0;
       },
       0, L"600000", GridModelHQBase::kYellow, 0},
      {"never -0.00%",
       [](Q q) {
         // Plain two-decimal formatting of -0.0001 would give "-0.00". The cell must drop the sign
         // and also the fall colour, although both fields are below zero.
         q.change = -0.00001;
         q.changePercent = -0.0001;
       },
       2, L"0.00%", kGrey, 0},
      {"rate of own base never -0.00%",
       [](Q q) {
         // The neutral colour depends on the column: this one falls back to kPale, where change
         // percent falls back to kGrey.
         q.flowValues[data_center::MFlowStatBlock::kPeriodChange] = -0.001;
         q.flowValues[data_center::MFlowStatBlock::kBasePrice] = 10.0;
       },
       54, L"0.00%", kPale, 0},
      {"amplitude 0.00% is grey", [](Q q) { q.amplitude = 0; }, 18, L"0.00%", kGrey, 0},
      {"amplitude otherwise cyan", [](Q) {}, 18, L"7.00%", GridModelHQBase::kCyan, 0},
      {"P/E below zero", [](Q q) { q.extPrices2[1] = -3; }, 20, L"亏损", GridModelHQBase::kLight,
       0},
      {"P/E zero", [](Q q) { q.extPrices2[1] = 0; }, 20, L"---", GridModelHQBase::kLight, 0},
      {"P/E", [](Q q) { q.extPrices2[1] = 12.5; }, 20, L"12.50", GridModelHQBase::kLight, 0},
      {"P/E without value", [](Q) {}, 20, L"---", kGrey, 0},
      {"price went up: rose tint", [](Q q) { q.tickChange = 0.02; }, 3, L"10.50", kUp,
       kGridRiseTint},
      {"price went down: fell tint", [](Q q) { q.tickChange = -0.02; }, 3, L"10.50", kUp,
       kGridFallTint},
      {"no flash value: no tint", [](Q q) { q.tickChange = 7654321.0; }, 3, L"10.50", kUp, 0},
      {"no bids", [](Q) {}, 37, L"---", kPale, 0},
      {"best bid above the close", [](Q q) { q.book.Edit().bidPrices = {10.01}; }, 37, L"10.01",
       kUp, 0},
      {"best ask", [](Q q) { q.book.Edit().askPrices = {9.99}; }, 38, L"9.99", kDown, 0},
      {"main net buy without a last price",
       [](Q q) {
         // The net figure of 5e6 is present and would be displayable; the zero last price alone
         // turns the cell into dashes.
         q.lastPrice = 0;
         q.flowValues[data_center::MFlowStatBlock::kCombinedNet] = 5e6;
       },
       7, L"---", kPale, 0},
      {"main net buy", [](Q q) { q.flowValues[data_center::MFlowStatBlock::kCombinedNet] = -5e6; },
       7, L"-500万", kDown, 0},
      {"volume ratio without value is cyan", [](Q) {}, 17, L"---", GridModelHQBase::kCyan, 0},
      {"open against the close", [](Q) {}, 29, L"10.20", kUp, 0},
      {"previous close", [](Q) {}, 28, L"10.00", GridModelHQBase::kSilver, 0},
      {"rising members", [](Q q) { q.stat.riseCount = 12; }, 43, L"12", kUp, 0},
      {"falling members", [](Q q) { q.stat.fallCount = 3; }, 44, L"3", kDown, 0},
      {"members without count", [](Q) {}, 45, L"---", kPale, 0},
      {"3-day change",
       [](Q q) { q.periodBlocks[1].values[data_center::MFlowStatBlock::kPeriodChange] = 2.5; }, 56,
       L"2.50%", kUp, 0},
      {"3-day change of a pushed block",
       [](Q q) {
         // The block is filled first and the change set afterwards. The amounts must not affect
         // the cell: it has to read -1.25 just as the case above reads a change written straight
         // into the values.
         const double amounts[8] = {5, 1, 4, 2, 3, 3, 2, 1};
         q.periodBlocks.Fill(1, data_center::MFlowStatBlock::Flow::kExtended, 20240102, 1, "600000",
                             amounts, 6);
         q.periodBlocks.SetValue(1, data_center::MFlowStatBlock::kPeriodChange, -1.25);
       },
       56, L"-1.25%", kDown, 0},
      {"unknown column", [](Q) {}, 150, L"", 0, 0},
      {"net value column", [](Q) {}, 39, L"", 0, 0},
  };
  // Every case starts from its own Traded() record, so the order of the table does not matter. All
  // three parts of the cell are compared, which also catches a tint appearing where only text or
  // colour was meant to change.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    StockHqRecord q = Traded();
    c.change(q);
    const Cell cell = Format(q, c.id);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.color);
    EXPECT_EQ(c.tint, cell.tint);
  }
}

// A signed figure that rounds to zero at its two decimals shows without a
// sign and in the column's neutral colour.
TEST(GridModelHQBaseTest, SignedCellsThatShowZeroAreNeutral) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int id;  // 2 change percent, 4 change, 12 main net ratio, 19 rise speed, 56 3-day change.
    double v;
    std::wstring text;
    COLORREF color;
  };
  // The limit is half a unit of the second decimal: -0.004 shows as 0.00 and is neutral, while
  // -0.005 shows as -0.01 in the fall colour. The colour thus goes with the rounded figure, not
  // with the raw sign. NaN is neither above nor below zero, so it too is neutral.
  const Case kCases[] = {
      {19, -0.004, L"0.00%", kGrey}, {19, -0.005, L"-0.01%", kDown}, {19, 0.004, L"0.00%", kGrey},
      {19, -0.0, L"0.00%", kGrey},   {19, kNaN, L"nan%", kGrey},     {19, 0.006, L"0.01%", kUp},
      {2, -0.004, L"0.00%", kGrey},  {2, 0.004, L"0.00%", kGrey},    {4, -0.004, L"0.00", kGrey},
      {4, -0.005, L"-0.01", kDown},  {12, -0.004, L"0.00%", kPale},  {56, -0.004, L"0.00%", kPale},
      {56, -0.0, L"0.00%", kPale},   {56, -1.0, L"-1.00%", kDown},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.id << " value " << c.v);
    StockHqRecord q = Traded();
    switch (c.id) {
      case 2:
        // Both fields are set, so that the baseline's change of 0.5 cannot lend the cell a rise
        // colour while the percentage says otherwise.
        q.changePercent = c.v;
        q.change = c.v;
        break;
      case 4:
        q.change = c.v;
        break;
      case 12:
        // The net amount is given a positive value beside the slightly negative share. The
        // expected kPale shows that the ratio's colour does not come from the sign of the amount.
        q.flowValues[data_center::MFlowStatBlock::kCombinedShare] = c.v;
        q.flowValues[data_center::MFlowStatBlock::kCombinedNet] = 1e6;
        break;
      case 19:
        q.stat.statValues[0] = c.v;
        break;
      // Of the ids in the table only 56 gets here; a new id needs its own case, or its value would
      // land in the 3-day block.
      default:
        q.periodBlocks[1].values[data_center::MFlowStatBlock::kPeriodChange] = c.v;
    }
    const Cell cell = Format(q, c.id);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.color);
  }
}

// Covers three kinds of source: share counts that are shortened like amounts (8e8 becomes 8亿),
// earnings text that is passed through with its three decimals, and the GBK industry name that is
// converted.
TEST(GridModelHQBaseTest, FinanceColumnsReadTheFinanceRecord) {
  CWRecord fin;
  fin.values[data_center::FinanceRecord::kFloatShares] = 8e8;
  // A zero share count means no figure, so its column is expected to show dashes and not "0".
  fin.values[data_center::FinanceRecord::kTotalShares] = 0;
  fin.epsText = "0.456";
  fin.industry = "\xD2\xF8\xD0\xD0";  // 银行
  EXPECT_EQ(L"8亿", Format(Traded(), 21, fin).text);
  EXPECT_EQ(L"---", Format(Traded(), 23, fin).text);
  EXPECT_EQ(L"0.456", Format(Traded(), 25, fin).text);
  EXPECT_EQ(L"银行", Format(Traded(), 40, fin).text);
  EXPECT_EQ(L"---", Format(Traded(), 40, CWRecord()).text);
}

class Watchlist : public grid::IGridShellServices {
 public:
  void RegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*, HWND) override {}
  void UnRegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*) override {}
  // All three arguments must match, so the cyan colour also proves that the cell asks with the
  // row's market, the code converted to wide text and group -1.
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return market == 1 && code == L"600000" && group == -1;
  }
  grid::MainWindowStateSignal& MainWindowState() override { return state; }
  grid::MainWindowStateSignal state;
};

TEST(GridModelHQBaseTest, CodeAndNameInTheWatchlistAreCyan) {
  Watchlist w;
  // The services are global to the process and this object lives on the stack, so it must stay in
  // place for as long as cells are formatted against it.
  grid::SetGridShellServices(&w);
  EXPECT_EQ(GridModelHQBase::kCyan, Format(Traded(), 0).color);
  EXPECT_EQ(GridModelHQBase::kCyan, Format(Traded(), 1).color);
  // Has to run before w goes out of scope, or the global pointer would outlive its object. It also
  // restores the state the column table relies on, where code and name are yellow because no
  // watchlist is set.
  grid::SetGridShellServices(nullptr);
}

// Rows with last prices |prices| (7654321.0 = no value), named "A", "B", ...
std::unique_ptr<TableModel> PriceRows(const std::vector<double>& prices) {
  auto m = std::make_unique<TableModel>();
  // Position 0 is the name and position 1 the last price, so the tests sort by price with
  // SortRows(1, ...) and by name with SortRows(0, ...).
  m->AddColumns({1, 3});
  for (size_t i = 0; i < prices.size(); ++i) {
    StockHqRecord q = Traded();
    q.lastPrice = prices[i];
    // The index is appended as a digit, so up to ten rows keep six-digit codes: row 0 is 600000
    // and named A, row 1 is 600001 and named B.
    m->Add("60000" + std::to_string(i), std::string(1, static_cast<char>('A' + i)), q);
  }
  return m;
}

// Writes the current row order as one string: "BCA" means that the row added second now comes
// first.
std::string Names(const TableModel& m) {
  std::string out;
  for (const QuoteRow& r : m.rows)
    out += r.name;
  return out;
}

TEST(GridModelHQBaseTest, SortRowsIsStableAndPutsRowsWithoutValueLast) {
  const double kNo = 7654321.0;
  struct Case {
    const char* label;
    std::vector<double> prices;
    bool ascending;
    std::string order;
  };
  // Descending is not ascending read backwards. For {2, 1, 2, 1} the upward order is BDAC, whose
  // reverse would be CADB, but equal prices must keep their order, so downward gives ACBD. In the
  // same way A and C, having no value, stay last and in that order in both directions.
  const Case kCases[] = {
      {"ascending", {3, 1, 2}, true, "BCA"},
      {"descending", {3, 1, 2}, false, "ACB"},
      {"ties keep their order up", {2, 1, 2, 1}, true, "BDAC"},
      {"ties keep their order down", {2, 1, 2, 1}, false, "ACBD"},
      {"valueless last up", {kNo, 2, kNo, 1}, true, "DBAC"},
      {"valueless last down", {kNo, 2, kNo, 1}, false, "BDAC"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    auto m = PriceRows(c.prices);
    int current = -1;
    std::vector<int> multi;
    EXPECT_EQ(0, m->SortRows(1, c.ascending, &current, &multi));
    EXPECT_EQ(c.order, Names(*m));
  }
}

// A NaN has no order with any number: such a key is valueless and sorts
// last in both directions, the numbers in order before it.
TEST(GridModelHQBaseTest, NaNKeysSortLastAndTheNumbersStayInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Twenty values, four of them NaN, spread among the numbers so that a comparison confused by NaN
  // would leave the numbers out of order. The sixteen numbers are all different, which the strict
  // comparison further down needs.
  const std::vector<double> changes = {3,   nan, 1,  2, nan, 5,   4,  0.5, nan, 6,
                                       2.5, 7,   -1, 8, 9,   nan, 10, 1.5, 11,  12};
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending);
    TableModel m;
    m.AddColumns({2});
    for (size_t i = 0; i < changes.size(); ++i) {
      StockHqRecord q = Traded();
      q.changePercent = changes[i];
      // Adding 10 to the index keeps the codes at six digits, 600010 to 600029. They must be
      // distinct because the values are read back from quotes by code after the sort.
      m.Add("6000" + std::to_string(10 + i), "n", q);
    }
    int current = -1;
    std::vector<int> selected;
    ASSERT_EQ(0, m.SortRows(0, ascending, &current, &selected));
    std::vector<double> sorted;
    for (const QuoteRow& r : m.rows)
      sorted.push_back(m.quotes[r.code].changePercent);
    // The 4 is the number of NaN entries in changes and has to follow that list: positions 0 to 15
    // must hold numbers, 16 to 19 NaN.
    const size_t numbers = changes.size() - 4;
    for (size_t i = 0; i < sorted.size(); ++i)
      EXPECT_EQ(i >= numbers, std::isnan(sorted[i])) << i;
    for (size_t i = 1; i < numbers; ++i)
      EXPECT_TRUE(ascending ? sorted[i - 1] < sorted[i] : sorted[i - 1] > sorted[i]) << i;
  }
}

// Rows whose sort keys come straight from a table (one key a row).
class KeyedModel : public GridModelHQBase {
 public:
  explicit KeyedModel(std::vector<GridSortKey> keys) : keys_(std::move(keys)) {
    columns.push_back(GridColumnDef(500, 80, DT_RIGHT, L"k"));
    for (size_t i = 0; i < keys_.size(); ++i) {
      QuoteRow r;
      r.code = std::to_string(600000 + i);
      // Remembers the row's original index. It travels with the row when the sort moves it, and so
      // links the row to its key and lets the test read off the resulting order.
      r.user = static_cast<int>(i);
      rows.push_back(r);
    }
  }
  // Looks the key up through the row's user value, not its position, so the answer stays right
  // even after rows have changed places.
  GridSortKey GetSortValue(int row, int) override {
    return keys_[static_cast<size_t>(rows[static_cast<size_t>(row)].user)];
  }
  void StartGetData() override {}
  void StopGetData() override {}

 private:
  // Stays in construction order; sorting moves the rows, never the keys.
  std::vector<GridSortKey> keys_;
};

// Every kind of number key across its whole range (signs, extremes, equal
// zeros, infinities, ties, no value) and a column mixing kinds sort as the
// key order says: the valued rows stable by GridSortKeyBefore, the
// valueless after them in their order, in both directions.
TEST(GridModelHQBaseTest, NumberKeysOfEveryKindSortInTheKeyOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t imin = std::numeric_limits<int32_t>::min();
  const int32_t imax = std::numeric_limits<int32_t>::max();
  const int64_t lmin = std::numeric_limits<int64_t>::min();
  const int64_t lmax = std::numeric_limits<int64_t>::max();
  auto ints = [](std::vector<int64_t> v, int kind) {
    std::vector<GridSortKey> keys;
    for (int64_t x : v) {
      GridSortKey k;
      k.kind = kind;
      // Both integer fields are filled so that one helper serves either kind. A value such as 1LL
      // << 40 does not fit in intValue; int64Value holds it whole.
      k.intValue = static_cast<int>(x);
      k.int64Value = x;
      keys.push_back(k);
    }
    return keys;
  };
  auto doubles = [](std::vector<double> v) {
    std::vector<GridSortKey> keys;
    for (double x : v) {
      GridSortKey k;
      k.kind = GridSortKey::kDouble;
      k.doubleValue = x;
      keys.push_back(k);
    }
    return keys;
  };
  // Works on its own copy of the keys and only clears the flag, so the numbers remain in place and
  // would spoil the order if the sort looked at them. The indices in at must lie within the list.
  auto valueless = [](std::vector<GridSortKey> keys, std::vector<size_t> at) {
    for (size_t i : at)
      keys[i].hasValue = false;
    return keys;
  };
  std::vector<GridSortKey> mixed = ints({3, 1, 2, 5}, GridSortKey::kInt);
  // Turns the second key into a 64-bit one worth 9 while its intValue is still 1, so the column
  // holds two kinds of key at once.
  mixed[1].kind = GridSortKey::kInt64;
  mixed[1].int64Value = 9;
  struct Case {
    const char* label;
    std::vector<GridSortKey> keys;
  };
  const Case kCases[] = {
      {"int", ints({5, -1, imax, 0, imin, -1, 5, 7, imin + 1, imax - 1, 0}, GridSortKey::kInt)},
      {"int with valueless", valueless(ints({2, 9, -3, 9, 0, -3}, GridSortKey::kInt), {1, 4})},
      {"int64",
       ints({lmax, -1, lmin, 0, 1LL << 40, -(1LL << 40), lmin, 3, lmax - 1}, GridSortKey::kInt64)},
      {"double", doubles({0.0, -0.0, 1.5, -2.25, inf, -inf, 1e300, -1e-300, 1.5, 0.0, -inf})},
      {"double with NaN", doubles({nan, 2, -1, nan, 2, 0})},
      {"mixed kinds", mixed},
  };
  for (const Case& c : kCases) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (ascending ? " up" : " down"));
      // The NaN marking is applied only to this copy, from which the expected order is built. The
      // model gets the unmarked c.keys, so SortRows has to treat NaN as valueless by itself.
      std::vector<GridSortKey> keys = c.keys;
      for (GridSortKey& k : keys)
        GridSortKeyMarkNaN(&k);
      // Builds the expected order from original indices: valued keys are stably sorted and the
      // valueless appended. For {2, 9, -3, 9, 0, -3} with 1 and 4 valueless, the valued rows 0, 2,
      // 3, 5 sort upward to 2, 5, 0, 3, giving 2 5 0 3 1 4; downward it is 3 0 2 5 1 4.
      std::vector<int> want, last;
      for (size_t i = 0; i < keys.size(); ++i)
        (keys[i].hasValue ? want : last).push_back(static_cast<int>(i));
      std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
        return GridSortKeyBefore(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)],
                                 ascending);
      });
      want.insert(want.end(), last.begin(), last.end());
      KeyedModel m(c.keys);
      // Before the sort a row's position equals its user value, so the rows picked here can be
      // recognised afterwards by users 2, 0 and 3. Every key list therefore needs at least four
      // entries.
      int current = 2;
      std::vector<int> multi = {0, 3};
      ASSERT_EQ(0, m.SortRows(0, ascending, &current, &multi));
      std::vector<int> got;
      for (const QuoteRow& r : m.rows)
        got.push_back(r.user);
      EXPECT_EQ(want, got);
      // The current row and the selection stay on their rows.
      ASSERT_GE(current, 0);
      EXPECT_EQ(2, m.rows[static_cast<size_t>(current)].user);
      ASSERT_EQ(2u, multi.size());
      std::vector<int> selected = {m.rows[static_cast<size_t>(multi[0])].user,
                                   m.rows[static_cast<size_t>(multi[1])].user};
      // Only the set of selected rows matters here, so the users are put in order before the
      // comparison.
      std::sort(selected.begin(), selected.end());
      EXPECT_EQ((std::vector<int>{0, 3}), selected);
    }
  }
}

TEST(GridModelHQBaseTest, SuspendedRowsSortLastExceptByCodeAndName) {
  auto m = PriceRows({3, 1, 2});
  // Row A has the highest price, 3, and would lead a descending sort; being suspended it must drop
  // behind C (2) and B (1). The name column does not use the quote's state, so A comes first again
  // there.
  m->quotes["600000"].statusCode = 9;
  int current = -1;
  std::vector<int> multi;
  m->SortRows(1, false, &current, &multi);
  EXPECT_EQ("CBA", Names(*m));
  m->SortRows(0, true, &current, &multi);  // By name: all valued.
  EXPECT_EQ("ABC", Names(*m));
}

// The current row used to land on the last selected record, a single
// selected row kept its old index, and equal rows could change places on
// every answer. Now the current row and every selected row stay on their
// securities.
TEST(GridModelHQBaseTest, CurrentRowAndSelectionFollowTheirSecurities) {
  // The sort reverses eight rows, so position p moves to 7 - p: a current row at 5 goes to 2, and
  // a selection {2, 7} to 5 and 0. The selection is expected back in ascending order, hence {0,
  // 5}.
  struct Case {
    const char* label;
    int current;
    std::vector<int> multi;
    int want_current;
    std::vector<int> want_multi;
  };
  // Prices of A..H; ascending gives H G F E D C B A.
  const Case kCases[] = {
      {"current row alone", 5, {}, 2, {}},
      {"current inside the selection", 7, {2, 7}, 0, {0, 5}},
      {"current outside the selection", 1, {2, 7}, 6, {0, 5}},
      {"a single selected row", 4, {3}, 3, {4}},
      {"no current row", -1, {6}, -1, {1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    auto m = PriceRows({8, 7, 6, 5, 4, 3, 2, 1});
    int current = c.current;
    std::vector<int> multi = c.multi;
    m->SortRows(1, true, &current, &multi);
    EXPECT_EQ("HGFEDCBA", Names(*m));
    EXPECT_EQ(c.want_current, current);
    EXPECT_EQ(c.want_multi, multi);
  }
}

TEST(GridModelHQBaseTest, SortRowsRefusesColumnsOutOfRangeAndTakesMinusOneAsTheFirst) {
  auto m = PriceRows({2, 1});
  // Starts on row A and must survive the two refused calls. The last call sorts the names downward
  // to BA, which puts A, and with it the current row, at position 1.
  int current = 0;
  std::vector<int> multi;
  EXPECT_EQ(-1, m->SortRows(2, true, &current, &multi));
  EXPECT_EQ(-1, m->SortRows(-2, true, &current, &multi));
  EXPECT_EQ(0, m->SortRows(-1, false, &current, &multi));  // Column 0: the names.
  EXPECT_EQ("BA", Names(*m));
  EXPECT_EQ(1, current);
}

TEST(GridModelHQBaseTest, TextKeysSortInTheGbkOrder) {
  TableModel m;
  m.AddColumns({1});
  m.Add("600001", "\xC6\xD6\xB7\xA2", Traded());  // 浦发
  // Both Chinese names begin with byte C6, so the second byte decides: BD comes before D6. The
  // ASCII name starts with a smaller byte than either and leads.
  m.Add("600002", "\xC6\xBD\xB0\xB2", Traded());  // 平安
  m.Add("600003", "Alpha", Traded());
  int current = -1;
  std::vector<int> multi;
  m.SortRows(0, true, &current, &multi);
  EXPECT_EQ("600003", m.rows[0].code);
  EXPECT_EQ("600002", m.rows[1].code);
  EXPECT_EQ("600001", m.rows[2].code);
}

TEST(GridModelHQBaseTest, CellsComeFromTheRowCacheWithTheirColumnsFormat) {
  auto m = PriceRows({3, 1});
  m->columns[1].format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  std::wstring text;
  COLORREF color = 0, tint = 0;
  UINT format = 0;
  // Starts as true so that the later check proves the call wrote false.
  bool markup = true;
  ASSERT_EQ(0, m->GetCellData(0, 1, false, &text, &color, &tint, &format, &markup));
  EXPECT_EQ(L"3.00", text);
  EXPECT_EQ(static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE), format);
  EXPECT_EQ(kGridRowBackColor, tint);  // No tint: the row colour.
  EXPECT_FALSE(markup);
  EXPECT_EQ(1u, m->row_cache.size());
  m->quotes["600000"].tickChange = 0.5;  // Cached: unchanged until refreshed.
  m->GetCellData(0, 1, true, &text, &color, &tint, &format, &markup);
  EXPECT_EQ(kGridSelectedRowBackColor, tint);
  // Without this the cached cell, built while tickChange was 0, would be served again and the rise
  // tint would not appear.
  m->ClearCache();
  m->GetCellData(0, 1, true, &text, &color, &tint, &format, &markup);
  EXPECT_EQ(kGridRiseTint, tint);  // The flash tint stays on the selected row.
  // The model has two rows and two columns, so row 5 and column 9 are both out of range and must
  // be refused with -1.
  EXPECT_EQ(-1, m->GetCellData(5, 1, false, &text, &color, &tint, &format, &markup));
  EXPECT_EQ(-1, m->GetCellData(0, 9, false, &text, &color, &tint, &format, &markup));
}

TEST(GridModelHQBaseTest, HeadersRowNumbersAndStockList) {
  auto m = PriceRows({3, 1, 2});
  std::wstring text;
  COLORREF color = 0, back = 0;
  UINT format = 0;
  m->GetColumnHeader(-1, &text, &color, &back, &format);
  EXPECT_EQ(L"序号", text);
  // 37 is DT_CENTER (1) plus DT_VCENTER (4) plus DT_SINGLELINE (32).
  EXPECT_EQ(37u, format);
  EXPECT_EQ(GridModelHQBase::kHeaderBack, back);
  m->row_number_offset = 20;
  // Row numbers count from one and add the offset: 20 + 1 + 1 gives 22.
  m->GetRowHeader(1, true, &text, &color, &back, &format);
  EXPECT_EQ(L"22", text);
  EXPECT_EQ(GridModelHQBase::kRowNumberSelected, back);
  std::vector<StockKey> all, two;
  // A limit of 0 means the whole list; a positive limit takes that many rows from the top.
  m->GetStockList(&all, 0);
  m->GetStockList(&two, 2);
  EXPECT_EQ(3u, all.size());
  ASSERT_EQ(2u, two.size());
  EXPECT_EQ((StockKey{1, L"600001"}), two[1]);
  auto user = m->GetRowUserData(2);
  ASSERT_NE(nullptr, user);
  EXPECT_EQ("600002", user->code);
  EXPECT_EQ(nullptr, m->GetRowUserData(3));
}

// Stands in for a view and keeps the flag of each notice, so both the number of refreshes and
// their kind can be checked.
struct ViewCounter {
  void On(WPARAM flag, LPARAM) { flags.push_back(static_cast<int>(flag)); }
  std::vector<int> flags;
};

TEST(GridModelHQBaseTest, RepliesRefreshOnlyOnGoodAnswers) {
  data_center::test::ClientLogCapture log;
  auto m = PriceRows({3});
  ViewCounter views;
  MemHandler<ViewCounter> handler(&views, &ViewCounter::On);
  // The model is given the handler's address, so the handler has to stay alive while replies are
  // being delivered.
  m->views.push_back(&handler);
  data_center::structs::RegStockHq_ans ans;
  data_center::structs::RegStockHq_req req;
  data_center::structs::ResultMsg ok, bad;
  bad.code = 5;
  m->RegStockHqHandleData(ans, req, ok);  // No records: logged only.
  ans.stocks.resize(2);
  m->RegStockHqHandleData(ans, req, bad);
  // Two entries after an empty answer and a failed one: the log line is written before the answer
  // is judged, so it says nothing about whether a refresh followed.
  EXPECT_EQ(2u, log.Count("GridModelHQBase::RegStockHqHandleData|Enter,  HStockHq ans size="));
  EXPECT_TRUE(log.Contains("HStockHq ans size=2"));
  // Puts a row into the cache first; otherwise the check for an empty cache after the good answer
  // would prove nothing.
  m->GetDataFromCache(0, 0);
  m->RegStockHqHandleData(ans, req, ok);
  EXPECT_TRUE(m->row_cache.empty());
  data_center::structs::RegCodes_ans codes;
  m->RegCodesHandleData(codes, data_center::structs::RegCodes_req(), ok);  // No text.
  codes.checkCode = "x";
  m->RegCodesHandleData(codes, data_center::structs::RegCodes_req(), ok);
  data_center::structs::RegType2StockSimple_ans all;
  m->RegType2StockSimpleHandleData(all, data_center::structs::RegType2StockSimple_req(), bad);
  EXPECT_TRUE(log.Contains("All market data ans size=0"));
  // A successful whole-market answer refreshes even with no records in it, unlike the quote answer
  // above, which needs at least one.
  m->RegType2StockSimpleHandleData(all, data_center::structs::RegType2StockSimple_req(), ok);
  // The first refresh tells the views so (flag 1), the later ones not.
  EXPECT_EQ((std::vector<int>{1, 0, 0}), views.flags);
}

TEST(GridModelHQBaseTest, SubscriptionsRunOnlyWhileVisibleActiveAndConnected) {
  data_center::test::ClientLogCapture log;
  TableModel m;
  // The first call already starts the data, so a new model counts as active and connected until
  // told otherwise.
  m.SetVisible(true);
  m.page_top_row = 40;
  m.SetVisible(false);
  EXPECT_EQ(0, m.page_top_row);  // Hiding also resets the page.
  m.SetVisible(true);
  m.OnActive(false);
  EXPECT_TRUE(log.Contains("GridModelHQBase::OnActive|Enter, bActive:0"));
  EXPECT_EQ((std::vector<std::string>{"start", "stop", "start", "stop"}), m.calls);
  m.calls.clear();
  // A reconnect while the panel is inactive starts nothing: the connection
  // is its own condition, not the panel's activity.
  m.OnConnectionChanged(false);
  // The log gets "stop" for this notice too: each change re-evaluates visible, active and
  // connected together and calls one of the two switches, even when the outcome is the same as
  // before.
  m.OnConnectionChanged(true);
  EXPECT_EQ((std::vector<std::string>{"stop", "stop"}), m.calls);
  EXPECT_FALSE(m.active);
  m.calls.clear();
  m.OnActive(true);
  m.OnConnectionChanged(false);
  // Showing the panel while disconnected yields another "stop"; only the reconnect that follows
  // meets all three conditions and yields "start".
  m.SetVisible(true);
  m.OnConnectionChanged(true);
  EXPECT_EQ((std::vector<std::string>{"start", "stop", "stop", "start"}), m.calls);
}

TEST(GridModelHQBaseTest, PageAndSortNotices) {
  TableModel m;
  m.AddColumns({0, 1});
  // The 20 passed here must not be taken as the page size: page_rows stays 0. The next call, with
  // 2 as its first argument, does take over the top row and the row count.
  m.OnPageChanged(1, 0, 20);
  EXPECT_EQ(1, m.sort_column);
  EXPECT_EQ(0, m.page_rows);
  m.OnPageChanged(2, 40, 20);
  EXPECT_EQ(40, m.page_top_row);
  EXPECT_EQ(20, m.page_rows);
  // A valid column returns true and sends the page from row 40 back to the top. Position 2 lies
  // beyond the two columns and is refused.
  EXPECT_TRUE(m.OnSortColumnChanged(1));
  EXPECT_EQ(0, m.page_top_row);
  EXPECT_FALSE(m.OnSortColumnChanged(2));
}

}  // namespace

/*
 * Drives GridModelPeSmlj without a window: a test hands it records and a total, then reads row
 * counts, cell texts, colours and sort keys back through its public calls. SetData comes first, as
 * it fixes the total and the kind of list. FillRows then puts a later page in place without
 * touching the rows already loaded.
 */
#include "app/panels/private_funds/grid_model_pe_smlj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Record = GridModelPeSmlj::Record;

struct Cell {
  std::wstring text;
  COLORREF colour = 0;
  bool markup = false;
};

// A non-zero result is recorded as a failure but the cell is still returned, so the caller's own
// checks run too. The tint and the format are read and dropped.
Cell CellOf(GridModelPeSmlj* m, int row, int column) {
  Cell c;
  COLORREF tint = 0;
  UINT format = 0;
  EXPECT_EQ(0, m->GetCellData(row, column, false, &c.text, &c.colour, &tint, &format, &c.markup));
  return c;
}

Record Fund(int id, const std::wstring& name) {
  Record r;
  r.holderId = id;
  r.holderName = name;
  // -1 marks a fund that is not followed.
  r.attentionId = -1;
  return r;
}

TEST(GridModelPeSmljTest, RowsStandForTheTotalAndPagesFillFromTheirStart) {
  GridModelPeSmlj m;
  std::vector<Record> page(40, Fund(1, L"甲"));
  EXPECT_EQ(40, m.SetData(page, true, 100));
  EXPECT_EQ(100, m.GetRowCount());
  EXPECT_EQ(14, m.GetColumnCount());
  // Row 99 counts towards the total but has no record yet, so it reads as an empty name and zeros.
  EXPECT_EQ(L"", CellOf(&m, 99, 0).text);
  EXPECT_EQ(L"0.00%", CellOf(&m, 99, 3).text);
  m.FillRows({Fund(41, L"乙")}, 40);
  Record r;
  ASSERT_TRUE(m.RecordAt(40, &r));
  EXPECT_EQ(41, r.holderId);
  // Nothing lands outside [0, total).
  m.FillRows({Fund(7, L"丙"), Fund(8, L"丁")}, 99);
  EXPECT_FALSE(m.RecordAt(100, &r));
  // 40 from the first page, one at row 40 and one at row 99; the record meant for row 100 was
  // dropped.
  EXPECT_EQ(42u, m.loaded_rows());
  EXPECT_EQ(-1, m.GetAttentionId(100));
  GridModelPeSmlj series;
  series.SetData({}, false, 5);
  EXPECT_EQ(15, series.GetColumnCount());
}

TEST(GridModelPeSmljTest, CellsCarryTheirTextsAndColours) {
  GridModelPeSmlj m;
  Record r = Fund(1, L"远航1号");
  r.returnAvg = -3.5;
  r.successRate = -1;
  r.maxReturnAvg = 2;
  r.holdMoneyCurrent = 123456789;
  m.SetData({r}, true, 1);
  struct Case {
    int column;
    const wchar_t* text;
    COLORREF colour;
  } kCases[] = {
      {0, L"远航1号", GridModelPeSmlj::kPlainName}, {3, L"-1.00%", GridModelPeSmlj::kRise},
      {4, L"-3.50%", RGB(0x31, 0xed, 0x24)},        {5, L"2.00%", GridModelPeSmlj::kRise},
      {7, L"1.23亿", GridModelPeSmlj::kNeutral},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.column);
    Cell cell = CellOf(&m, 0, c.column);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.colour, cell.colour);
  }
}

// A fund name went into the cell's markup as it was.
TEST(GridModelPeSmljTest, ANewFundsNameIsEscapedInItsMarkup) {
  GridModelPeSmlj m;
  Record r = Fund(1, L"{c #FF0000}假{/c}");
  r.hasNew = 1;
  r.attentionId = 9;
  m.SetData({r}, true, 1);
  Cell cell = CellOf(&m, 0, 0);
  EXPECT_TRUE(cell.markup);
  // The braces of the name become full-width ones, so its colour tag shows as text while the
  // model's own tags stay markup.
  EXPECT_EQ(
      L"{i util/new.png} {f 1600}{c #02E2F4}\xFF5B"
      L"c #FF0000\xFF5D假\xFF5B/c\xFF5D{/c}{/f}",
      cell.text);
  m.SetAttentionId(0, -1);
  EXPECT_NE(std::wstring::npos, CellOf(&m, 0, 0).text.find(L"#F4F636"));
}

TEST(GridModelPeSmljTest, AHeaderClickHandsOverTheServersSortKey) {
  for (bool fund_list : {true, false}) {
    GridModelPeSmlj m;
    m.SetData({}, fund_list, 3);
    std::wstring key;
    m.on_sort_key = [&key](const std::wstring& k) { key = k; };
    m.OnSortColumnChanged(1);
    EXPECT_EQ(fund_list ? L"stockCountOperate" : L"relatedFunds", key);
  }
}

}  // namespace

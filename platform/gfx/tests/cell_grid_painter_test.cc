/*
 * Checks how much CellGridPainter repaints from one frame to the next, using its counters, the
 * pixels and a log of owner calls. Grid supplies a 6 by 4 text grid for Paint; the first two tests
 * paint it, change something and paint again. The later two drive PaintOwnerDrawn with flat lists
 * of string keys, and the log owners record each callback as text. A painter compares with the
 * frame it painted last, so a case starts with a new painter and one full paint before the frame
 * under test.
 */
#include "platform/gfx/cell_grid_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using testing::Canvas;

constexpr int kRows = 6;
constexpr int kColumns = 4;

// Texts and colours are kept by cell index, row * kColumns + column, and tests change them in
// place between paints. The struct owns the font and the layout merely refers to it, so a Grid has
// to outlive the paints that use its layout.
struct Grid {
  std::vector<std::wstring> texts;
  std::vector<COLORREF> colors;
  HFONT font;
  CellGridLayout layout;

  Grid() {
    font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    layout.rows = kRows;
    layout.columns = kColumns;
    layout.row_height = 18;
    layout.column_width = 60;
    layout.background = RGB(16, 9, 9);
    layout.band = RGB(24, 20, 20);
    layout.line = RGB(50, 51, 55);
    layout.font = font;
    // One cell in each row, in column 1, gets a long Chinese text and the others get numbers:
    // index 4 gives 14.25. Colours go by threes, so index 3 is green and index 4 is red.
    for (int i = 0; i < kRows * kColumns; ++i) {
      texts.push_back(i % kColumns == 1 ? L"浦发银行浦发银行" : std::to_wstring(10 + i) + L".25");
      colors.push_back(i % 3 ? RGB(234, 40, 39) : RGB(15, 186, 15));
    }
  }
  ~Grid() { DeleteObject(font); }
  // Built anew on each call, so a change to texts or colors shows up in the next frame.
  std::vector<CellGridCell> Cells() const {
    std::vector<CellGridCell> cells;
    for (size_t i = 0; i < texts.size(); ++i)
      cells.push_back(CellGridCell{texts[i], colors[i]});
    return cells;
  }
  int width() const { return kColumns * layout.column_width; }
  int height() const { return kRows * layout.row_height; }
};

// Counts the pixels whose colours differ, so 0 means equal pictures. The loops run over the size
// of a, so b must be at least as large.
int Differences(const Canvas& a, const Canvas& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += a.Color(x, y) != b.Color(x, y);
  return n;
}

// Changes some cells and paints again on the same canvas, then lets a second painter draw the
// final state on another one. Equal pictures show that repainting a few cells leaves no trace of
// what they showed before.
TEST(CellGridPainterTest, NextFramePaintsOnlyChangedCellsAndMatchesAFullPaint) {
  struct Case {
    const char* label;
    std::vector<int> text_changes;
    std::vector<int> color_changes;
  };
  // Indexes count along the rows: 5 is row 1, column 1, where the long text gives way to 7.1 and
  // its remains must be wiped. In the last case cell 23 changes both text and colour but counts
  // once, so six cells are expected.
  const Case kCases[] = {{"nothing", {}, {}},
                         {"one text", {5}, {}},
                         {"shorter text on a band row", {kColumns + 2}, {}},
                         {"a colour", {}, {9}},
                         {"many", {0, 3, 7, 12, 23}, {8, 23}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Grid grid;
    Canvas incremental(grid.width(), grid.height()), fresh(grid.width(), grid.height());
    CellGridPainter painter;
    painter.Paint(incremental.dc(), grid.layout, grid.Cells());
    EXPECT_EQ(kRows * kColumns, painter.repainted_cells());
    for (int i : c.text_changes)
      grid.texts[static_cast<size_t>(i)] = i % 2 ? L"7.1" : L"1234.56";
    for (int i : c.color_changes)
      grid.colors[static_cast<size_t>(i)] = RGB(200, 200, 0);
    painter.Paint(incremental.dc(), grid.layout, grid.Cells());
    int changed = 0;
    // A cell counts once whichever list names it, which adding up the list sizes would not give.
    for (int i = 0; i < kRows * kColumns; ++i) {
      bool in = false;
      for (int t : c.text_changes)
        in = in || t == i;
      for (int k : c.color_changes)
        in = in || k == i;
      changed += in;
    }
    EXPECT_EQ(changed, painter.repainted_cells());
    // With no earlier frame to compare with, this painter draws every cell.
    CellGridPainter other;
    other.Paint(fresh.dc(), grid.layout, grid.Cells());
    EXPECT_EQ(0, Differences(incremental, fresh));
  }
}

// The cells stay the same between the full paints, so what forces the second and third is
// Invalidate and the new band colour.
TEST(CellGridPainterTest, NewLayoutOrInvalidatePaintsEverything) {
  Grid grid;
  Canvas canvas(grid.width(), grid.height());
  CellGridPainter painter;
  painter.Paint(canvas.dc(), grid.layout, grid.Cells());
  painter.Invalidate();
  painter.Paint(canvas.dc(), grid.layout, grid.Cells());
  EXPECT_EQ(kRows * kColumns, painter.repainted_cells());
  grid.layout.band = RGB(40, 0, 0);
  painter.Paint(canvas.dc(), grid.layout, grid.Cells());
  EXPECT_EQ(kRows * kColumns, painter.repainted_cells());
  // Row 1 starts at y = 18, so the pixel at (1, 19) lies just inside that band row and must show
  // the new colour.
  EXPECT_EQ(RGB(40, 0, 0), canvas.Color(1, grid.layout.row_height + 1));
  // Too few cells for the layout: nothing is drawn.
  const std::vector<CellGridCell> few(3);
  painter.Paint(canvas.dc(), grid.layout, few);
  EXPECT_EQ(0, painter.repainted_cells());
}

// Writes down what the painter asks of an owner-drawn grid.
class OwnerLog : public OwnerDrawnCells {
 public:
  void PaintAll() override { log += "all;"; }
  void PaintRow(int row) override { log += "row" + std::to_string(row) + ";"; }
  void PaintCell(int row, int column) override {
    log += "cell" + std::to_string(row) + "," + std::to_string(column) + ";";
  }
  // Hands over the log and leaves it empty, so the next check sees just the calls made since.
  std::string Take() { return std::exchange(log, {}); }
  std::string log;
};

// The same, for an owner that copies cells between rows.
class CopyingOwnerLog : public OwnerLog {
 public:
  bool CanCopyCells() const override { return true; }
  // Columns run from first up to but not including last: "copy3,2,0,4;" fills all four cells of
  // row 3 from row 2.
  void CopyCells(int to, int from, int first, int last) override {
    log += "copy" + std::to_string(to) + "," + std::to_string(from) + "," + std::to_string(first) +
           "," + std::to_string(last) + ";";
  }
};

// Three rows of a band key and four cell keys each: what changes decides
// what is painted again.
TEST(CellGridPainterTest, OwnerDrawnGridsPaintWhatTheirKeysSayChanged) {
  // Key i belongs to row i / 5. Remainder 0 is the band key and remainder r from 1 to 4 is column
  // r - 1, so key 7 is cell 1,1 and key 14 is cell 2,3.
  constexpr int kPerRow = 5;
  const std::vector<std::wstring> first = {L"b0", L"a", L"b",  L"c", L"d", L"b1", L"e", L"f",
                                           L"g",  L"h", L"b2", L"i", L"j", L"k",  L"l"};
  struct Case {
    const char* name;
    std::wstring layout;
    std::vector<std::pair<int, std::wstring>> changes;  // key index, new key
    bool other_dc;
    bool invalidate;
    // Three changed cells out of four are painted as one row, while two out of four are painted
    // singly. A changed band key repaints its row, as the band lies behind all its cells.
    std::string painted;
  } const cases[] = {
      {"nothing changed", L"L", {}, false, false, ""},
      {"one cell", L"L", {{7, L"F"}}, false, false, "cell1,1;"},
      {"two cells of two rows", L"L", {{1, L"A"}, {14, L"L"}}, false, false, "cell0,0;cell2,3;"},
      {"a band", L"L", {{5, L"B1"}}, false, false, "row1;"},
      {"most of a row", L"L", {{11, L"1"}, {12, L"2"}, {13, L"3"}}, false, false, "row2;"},
      {"half of a row", L"L", {{11, L"1"}, {12, L"2"}}, false, false, "cell2,0;cell2,1;"},
      {"another layout", L"M", {}, false, false, "all;"},
      {"another DC", L"L", {}, true, false, "all;"},
      {"invalidated", L"L", {}, false, true, "all;"},
  };
  // Two DCs, so that a case can change the target and nothing else. The log owner draws on
  // neither.
  HDC dcs[2] = {CreateCompatibleDC(nullptr), CreateCompatibleDC(nullptr)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellGridPainter painter;
    OwnerLog owner;
    painter.PaintOwnerDrawn(dcs[0], L"L", kPerRow, first, owner);
    EXPECT_EQ("all;", owner.Take());
    // Three rows of four cells; the band keys are not counted.
    EXPECT_EQ(12, painter.repainted_cells());
    std::vector<std::wstring> keys = first;
    for (const auto& [i, key] : c.changes)
      keys[static_cast<size_t>(i)] = key;
    if (c.invalidate)
      painter.Invalidate();
    painter.PaintOwnerDrawn(dcs[c.other_dc ? 1 : 0], c.layout, kPerRow, keys, owner);
    EXPECT_EQ(c.painted, owner.Take());
    // The new keys are the ones compared next.
    painter.PaintOwnerDrawn(dcs[c.other_dc ? 1 : 0], c.layout, kPerRow, keys, owner);
    EXPECT_EQ("", owner.Take());
    EXPECT_EQ(0, painter.repainted_cells());
  }
  // A row more or less is another picture.
  CellGridPainter painter;
  OwnerLog owner;
  painter.PaintOwnerDrawn(dcs[0], L"L", kPerRow, first, owner);
  // The ten keys left all equal the old ones, yet everything is painted because the number of rows
  // differs.
  std::vector<std::wstring> shorter(first.begin(), first.begin() + 2 * kPerRow);
  // Throws away the entry of the first paint, so the check below sees the second one alone.
  owner.Take();
  painter.PaintOwnerDrawn(dcs[0], L"L", kPerRow, shorter, owner);
  EXPECT_EQ("all;", owner.Take());
  DeleteDC(dcs[0]);
  DeleteDC(dcs[1]);
}

// Four rows of a band key and four cell keys each, for an owner that
// copies: rows a re-sort moved are copied from where the last frame showed
// them, each source read before a copy writes over it (rows moved round in
// a ring give up the copy of fewest cells to a paint), and only what no row
// showed is painted, after every copy.
TEST(CellGridPainterTest, MovedRowsAreCopiedBeforeAnythingIsPainted) {
  constexpr int kPerRow = 5;
  // All sixteen cell keys differ, so a key found in the last frame has one possible source.
  const std::vector<std::wstring> row_keys[] = {{L"p", L"q", L"r", L"s"},
                                                {L"t", L"u", L"v", L"w"},
                                                {L"x", L"y", L"z", L"o"},
                                                {L"k", L"l", L"m", L"n"}};
  const std::vector<std::wstring> fresh = {L"N1", L"N2", L"N3", L"N4"};
  // Flattens the rows into the painter's key list, each row led by its band key. Default bands are
  // named by position, so they stay put when rows move and the moved rows can be copied.
  auto frame = [&](const std::vector<std::vector<std::wstring>>& rows,
                   std::vector<std::wstring> bands) {
    std::vector<std::wstring> keys;
    for (size_t r = 0; r < rows.size(); ++r) {
      keys.push_back(bands.empty() ? L"b" + std::to_wstring(r) : bands[r]);
      keys.insert(keys.end(), rows[r].begin(), rows[r].end());
    }
    return keys;
  };
  const auto& [r0, r1, r2, r3] = row_keys;
  std::vector<std::wstring> r0_changed = r0;
  r0_changed[2] = L"Z";
  // Gives row 2 the key shown in row 0, same column, so that a single cell is copied and the rest
  // of the row stays.
  std::vector<std::wstring> r2_with_p = r2;
  r2_with_p[0] = L"p";
  struct Case {
    const char* name;
    std::vector<std::vector<std::wstring>> rows;
    std::vector<std::wstring> bands;  // Empty: the bands stay.
    // In the first case row 3 is filled before row 2 and row 2 before row 1; from the top down, r0
    // would spread over all of them. In the ring, row 0 is painted instead of copied, and since
    // paints wait, row 3 can still take the old row 0.
    std::string painted;
    // Both numbers count cells, not calls: three copied rows make 12 and one painted row makes 4.
    int repainted;
    int copied;
  } const cases[] = {
      {"down by one under a new row",
       {fresh, r0, r1, r2},
       {},
       "copy3,2,0,4;copy2,1,0,4;copy1,0,0,4;row0;",
       4,
       12},
      {"up by one, the top row to the bottom",
       {r1, r2, r3, r0},
       {},
       "copy1,2,0,4;copy2,3,0,4;copy3,0,0,4;row0;",
       4,
       12},
      {"a moved row with a new cell",
       {fresh, r0_changed, r2, r3},
       {},
       "copy1,0,0,2;copy1,0,3,4;row0;cell1,2;",
       5,
       3},
      {"two rows swapped", {r0, r2, r1, r3}, {}, "copy2,1,0,4;row1;", 4, 4},
      {"a cell another row showed", {r0, r1, r2_with_p, r3}, {}, "copy2,0,0,1;", 0, 1},
      {"a moved row on another band",
       {fresh, r0, r2, r3},
       {L"b0", L"B1", L"b2", L"b3"},
       "row0;row1;",
       8,
       0},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  const auto first = frame({r0, r1, r2, r3}, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellGridPainter painter;
    CopyingOwnerLog owner;
    painter.PaintOwnerDrawn(dc, L"L", kPerRow, first, owner);
    EXPECT_EQ("all;", owner.Take());
    const auto keys = frame(c.rows, c.bands);
    painter.PaintOwnerDrawn(dc, L"L", kPerRow, keys, owner);
    EXPECT_EQ(c.painted, owner.Take());
    EXPECT_EQ(c.repainted, painter.repainted_cells());
    EXPECT_EQ(c.copied, painter.copied_cells());
    // The same keys again need neither paint nor copy, and the copied count starts over with the
    // new frame.
    painter.PaintOwnerDrawn(dc, L"L", kPerRow, keys, owner);
    EXPECT_EQ("", owner.Take());
    EXPECT_EQ(0, painter.copied_cells());
  }
  DeleteDC(dc);
}

}  // namespace
}  // namespace gfx

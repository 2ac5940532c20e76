#include "platform/gfx/cell_grid_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using testing::Canvas;

constexpr int kRows = 6;
constexpr int kColumns = 4;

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
    for (int i = 0; i < kRows * kColumns; ++i) {
      texts.push_back(i % kColumns == 1 ? L"浦发银行浦发银行" : std::to_wstring(10 + i) + L".25");
      colors.push_back(i % 3 ? RGB(234, 40, 39) : RGB(15, 186, 15));
    }
  }
  ~Grid() { DeleteObject(font); }
  std::vector<CellGridCell> Cells() const {
    std::vector<CellGridCell> cells;
    for (size_t i = 0; i < texts.size(); ++i)
      cells.push_back(CellGridCell{texts[i], colors[i]});
    return cells;
  }
  int width() const { return kColumns * layout.column_width; }
  int height() const { return kRows * layout.row_height; }
};

int Differences(const Canvas& a, const Canvas& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += a.Color(x, y) != b.Color(x, y);
  return n;
}

TEST(CellGridPainterTest, NextFramePaintsOnlyChangedCellsAndMatchesAFullPaint) {
  struct Case {
    const char* label;
    std::vector<int> text_changes;
    std::vector<int> color_changes;
  };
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
    for (int i = 0; i < kRows * kColumns; ++i) {
      bool in = false;
      for (int t : c.text_changes)
        in = in || t == i;
      for (int k : c.color_changes)
        in = in || k == i;
      changed += in;
    }
    EXPECT_EQ(changed, painter.repainted_cells());
    CellGridPainter other;
    other.Paint(fresh.dc(), grid.layout, grid.Cells());
    EXPECT_EQ(0, Differences(incremental, fresh));
  }
}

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
  EXPECT_EQ(RGB(40, 0, 0), canvas.Color(1, grid.layout.row_height + 1));
  // Too few cells for the layout: nothing is drawn.
  const std::vector<CellGridCell> few(3);
  painter.Paint(canvas.dc(), grid.layout, few);
  EXPECT_EQ(0, painter.repainted_cells());
}

}  // namespace
}  // namespace gfx

// MiniGridCtrl's input as event scripts, where it differs from GridCtrl:
// header sorts without the keep-selection test and the sort notice, Ctrl
// and Shift only add rows, a drag starts on the first move, a row drag
// moves one row, a column drag swaps two columns, resized columns stay
// within 50..500, and F5 and Ctrl+A do nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/grid/mini_grid_ctrl.h"
#include "app/grid/tests/grid_test_util.h"

namespace {

using grid_test::EventLog;
using grid_test::HostWindow;
using grid_test::LogModel;
using Lines = std::vector<std::string>;

class MiniGridInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid_test::LoadSkin());
    // Tall enough for all 30 rows; its container shows the top 400 px.
    grid_.Create(0, 0, 700, 28 + 30 * 35, host_.hwnd(), 1);
    grid_.SetClipRect(RECT{0, 0, 700, 400});
    grid_.row_number_width = 0;  // As its host sets it.
  }
  void TearDown() override {
    ClipCursor(nullptr);
    ReleaseCapture();
  }
  // 30 rows, six 80 px columns; 代码 and 名称 (columns 0 and 1) stay fixed.
  void Attach(int flags) {
    grid_.interaction_flags = flags;
    model_ = new LogModel(30, 6);
    grid_.setDataModel(model_, true);
    grid_.Layout();
    events_ = std::make_unique<EventLog>(&grid_);
    model_->Take();
    events_->Take();
  }
  POINT Cell(int row, int col) const {
    return POINT{col * 80 + 40, grid_.header_height + (row - grid_.top_row) * 35 + 17};
  }
  POINT Header(int col) const { return POINT{col * 80 + 40, grid_.header_height / 2}; }
  void Send(UINT msg, POINT p, WPARAM keys = 0) { grid_.WndProc(msg, keys, MAKELPARAM(p.x, p.y)); }
  void Click(POINT p, WPARAM keys = 0) {
    Send(WM_MOUSEMOVE, p, keys);
    Send(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
    Send(WM_LBUTTONUP, p, keys);
  }
  void Drag(POINT from, POINT to) {
    Send(WM_MOUSEMOVE, from);
    Send(WM_LBUTTONDOWN, from, MK_LBUTTON);
    Send(WM_MOUSEMOVE, to, MK_LBUTTON);
    Send(WM_LBUTTONUP, to);
  }

  // The skin first: the grid takes its button caption from the text bundle.
  bool skin_loaded_ = grid_test::LoadSkin();
  HostWindow host_{900, 700};
  MiniGridCtrl grid_;
  LogModel* model_ = nullptr;  // Owned by the grid.
  std::unique_ptr<EventLog> events_;
};

TEST_F(MiniGridInputTest, HeaderClicksSortSelectTheFirstRowAndSendNoSortNotice) {
  Attach(GridCtrl::kMultiSelect);
  model_->keep_selection = true;  // Not asked here.
  Click(Cell(4, 1));
  model_->Take();
  events_->Take();
  Click(Header(3));
  // The view is at the top already: no scroll.
  EXPECT_EQ((Lines{"SetSortColumn(3,0)", "SortRows(3,0)", "OnRowSelected(0,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"select(0,-1)"}), events_->Take());
  EXPECT_EQ(3, grid_.sort_column);
  EXPECT_EQ(0, grid_.current_row);
  Click(Header(3));
  // Row 0 now holds another record: selected again.
  EXPECT_EQ((Lines{"SetSortColumn(3,1)", "SortRows(3,1)", "OnRowSelected(0,-1)"}), model_->Take());
  EXPECT_EQ(1, grid_.sort_ascending);
  // Header clicks sort only from the plain mode: a multi-selection stays.
  Click(Cell(6, 1), MK_CONTROL);
  model_->Take();
  Click(Header(4));
  EXPECT_EQ(Lines{}, model_->Take());
  EXPECT_EQ(3, grid_.sort_column);
}

TEST_F(MiniGridInputTest, CtrlAndShiftOnlyAddRows) {
  Attach(GridCtrl::kMultiSelect);
  Click(Cell(2, 1));
  EXPECT_EQ((Lines{"OnRowSelected(2,1)"}), model_->Take());  // No click notices.
  Click(Cell(5, 1), MK_CONTROL);
  EXPECT_EQ((std::vector<int>{2, 5}), grid_.multi_selection);
  // Ctrl-clicking a selected row keeps it selected.
  Click(Cell(5, 1), MK_CONTROL);
  EXPECT_EQ((std::vector<int>{2, 5}), grid_.multi_selection);
  // Shift adds the range from the pressed row to the existing selection.
  Click(Cell(8, 1), MK_SHIFT);
  EXPECT_EQ((std::vector<int>{2, 5, 6, 7, 8}), grid_.multi_selection);
  EXPECT_EQ(GridCtrl::kModeMultiSelect, grid_.mode);
  // A plain press empties it.
  Click(Cell(3, 1));
  EXPECT_TRUE(grid_.multi_selection.empty());
  EXPECT_EQ(3, grid_.current_row);
  // A click below the rows clears the current row.
  grid_.setDataModel(new LogModel(3, 6), true);
  grid_.Layout();
  Click(Cell(1, 1));
  Click(Cell(6, 1));
  EXPECT_EQ(-1, grid_.current_row);
}

TEST_F(MiniGridInputTest, ResizedColumnsStayWithin50And500) {
  Attach(0);
  grid_.interaction_flags = GridCtrl::kColumnResize;
  auto resize = [&](int border_x, int to_x) {
    Send(WM_MOUSEMOVE, POINT{border_x, 10});
    ASSERT_EQ(GridCtrl::kModeOverBorder, grid_.mode);
    Send(WM_LBUTTONDOWN, POINT{border_x, 10}, MK_LBUTTON);
    ASSERT_EQ(GridCtrl::kModeResize, grid_.mode);
    Send(WM_MOUSEMOVE, POINT{to_x, 10}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{to_x, 10});
    EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
  };
  resize(80, 20);  // 20 px: raised to 50.
  EXPECT_EQ(50, grid_.GetColumnWidth(0));
  resize(50, 900);  // 900 px: held at 500.
  EXPECT_EQ(500, grid_.GetColumnWidth(0));
  resize(500, 120);  // Within the limits: as dragged.
  EXPECT_EQ(120, grid_.GetColumnWidth(0));
  EXPECT_EQ(Lines{}, model_->Take());
}

TEST_F(MiniGridInputTest, ARowDragMovesThePressedRowOnly) {
  Attach(GridCtrl::kMultiSelect | GridCtrl::kRowSwap);
  Click(Cell(5, 1));
  Click(Cell(8, 1), MK_CONTROL);
  model_->Take();
  events_->Take();
  // The drag starts on the first move after the press.
  Drag(Cell(8, 1), Cell(2, 1));
  EXPECT_EQ((Lines{"MoveRows([8],2)", "OnRowSelected(2,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"swap([8],2)", "select(2,-1)"}), events_->Take());
  EXPECT_EQ(2, grid_.current_row);
  EXPECT_TRUE(grid_.multi_selection.empty());
  // A pause after the press: the first move ends the press without a drag.
  Send(WM_MOUSEMOVE, Cell(4, 1));
  Send(WM_LBUTTONDOWN, Cell(4, 1), MK_LBUTTON);
  Send(WM_MOUSEMOVE, Cell(4, 1), MK_LBUTTON);
  EXPECT_EQ(GridCtrl::kModeDragRows, grid_.mode);
  Send(WM_LBUTTONUP, Cell(4, 1));
  EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
}

TEST_F(MiniGridInputTest, AColumnDragSwapsTwoScrollingColumnsAndTheSortFollows) {
  Attach(GridCtrl::kColumnSwap);
  grid_.sort_column = 2;
  Drag(Header(2), Header(5));
  EXPECT_EQ((std::vector<int>{0, 1, 5, 3, 4, 2}), grid_.column_order());
  EXPECT_EQ(5, grid_.sort_column);
  EXPECT_EQ(Lines{}, model_->Take());  // The model is not told.
  // The fixed columns 0 and 1 take no part.
  Drag(Header(1), Header(4));
  Drag(Header(4), Header(0));
  EXPECT_EQ((std::vector<int>{0, 1, 5, 3, 4, 2}), grid_.column_order());
}

TEST_F(MiniGridInputTest, F5AndCtrlADoNothingOtherKeysAsTheQuoteGrid) {
  Attach(GridCtrl::kMultiSelect);
  grid_.current_row = 3;
  grid_.WndProc(WM_KEYDOWN, VK_F5, 0);
  grid_.WndProc(WM_KEYUP, VK_F5, 0);
  EXPECT_EQ(Lines{}, model_->Take());
  EXPECT_EQ(Lines{}, events_->Take());
  grid_.WndProc(WM_KEYDOWN, VK_CONTROL, 0);
  grid_.WndProc(WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(grid_.multi_selection.empty());
  grid_.WndProc(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ((Lines{"OnKeyReturn(3)"}), model_->Take());
  EXPECT_EQ((Lines{"return(3)"}), events_->Take());
  // Page Down moves top and current row by a page, telling nobody.
  const int page = grid_.rows_per_page;
  grid_.WndProc(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(3 + page, grid_.current_row);
  EXPECT_EQ(Lines{}, model_->Take());
}

}  // namespace

// GridCtrl's input as event scripts: each script drives the grid with
// window messages and checks the exact notices its model received and the
// exact events it fired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/tests/grid_test_util.h"
#include "platform/duikit/control_ui.h"
#include "platform/gfx/recording_dc.h"
#include "platform/winc/headless.h"

namespace {

using grid_test::EventLog;
using grid_test::HostWindow;
using grid_test::LogModel;
using Lines = std::vector<std::string>;

class GridInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid_test::LoadSkin());
    grid_.Create(0, 0, 700, 400, host_.hwnd(), 1);
  }
  void TearDown() override {
    ClipCursor(nullptr);
    ReleaseCapture();
  }
  // A model of 30 rows and six 80 px columns; rows 0..12 fill the page.
  void Attach(int flags, int rows = 30) {
    grid_.interaction_flags = flags;
    model_ = new LogModel(rows, 6);
    grid_.setDataModel(model_, true, -1);
    grid_.Layout();
    events_ = std::make_unique<EventLog>(&grid_);
    model_->Take();
    events_->Take();
  }
  POINT Cell(int row, int col) const {
    return POINT{55 + col * 80 + 40, 28 + (row - grid_.top_row) * 28 + 14};
  }
  POINT Header(int col) const { return POINT{55 + col * 80 + 40, 14}; }
  void Send(UINT msg, POINT p, WPARAM keys = 0) { grid_.WndProc(msg, keys, MAKELPARAM(p.x, p.y)); }
  void Click(POINT p, WPARAM keys = 0) {
    Send(WM_MOUSEMOVE, p, keys);
    Send(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
    Send(WM_LBUTTONUP, p, keys);
  }
  // Press at |from|, move 6 px, move to |to|, release there.
  void Drag(POINT from, POINT to) {
    Send(WM_MOUSEMOVE, from);
    Send(WM_LBUTTONDOWN, from, MK_LBUTTON);
    Send(WM_MOUSEMOVE, POINT{from.x + 6, from.y + 6}, MK_LBUTTON);
    Send(WM_MOUSEMOVE, to, MK_LBUTTON);
    Send(WM_LBUTTONUP, to);
  }
  void Key(UINT msg, UINT vk) { grid_.WndProc(msg, vk, 0); }

  // The skin first: the grid takes its button caption from the text bundle.
  bool skin_loaded_ = grid_test::LoadSkin();
  HostWindow host_{900, 700};
  GridCtrl grid_;
  LogModel* model_ = nullptr;  // Owned by the grid.
  std::unique_ptr<EventLog> events_;
};

TEST_F(GridInputTest, HeaderClicksSortFlipAndKeepTheDirection) {
  Attach(GridCtrl::kMultiSelect | GridCtrl::kColumnSwap | GridCtrl::kColumnResize);
  Click(Header(2));
  EXPECT_EQ((Lines{"SetSortColumn(2,0)", "SortRows(2,0)", "OnRowSelected(0,-1)",
                   "OnSortColumnChanged(2)"}),
            model_->Take());
  EXPECT_EQ((Lines{"select(0,-1)"}), events_->Take());
  EXPECT_EQ(2, grid_.sort_column);
  EXPECT_EQ(0, grid_.sort_ascending);

  // Again: the direction flips. Row 0 now holds the record that sorted to
  // the end, so row 0 is selected again.
  Click(Header(2));
  EXPECT_EQ((Lines{"SetSortColumn(2,1)", "SortRows(2,1)", "OnRowSelected(0,-1)",
                   "OnSortColumnChanged(2)"}),
            model_->Take());
  EXPECT_EQ(1, grid_.sort_ascending);

  // Another column keeps the direction; the current row stays on row 0.
  Click(Header(3));
  EXPECT_EQ((Lines{"SetSortColumn(3,1)", "SortRows(3,1)", "OnSortColumnChanged(3)"}),
            model_->Take());
  EXPECT_EQ(1, grid_.sort_ascending);

  // Pressed on one header cell, released on another: no sort.
  Send(WM_MOUSEMOVE, Header(2));
  Send(WM_LBUTTONDOWN, Header(2), MK_LBUTTON);
  Send(WM_LBUTTONUP, Header(4));
  EXPECT_EQ(Lines{}, model_->Take());

  grid_.header_sorting = 0;
  Click(Header(1));
  EXPECT_EQ(Lines{}, model_->Take());
  EXPECT_EQ(3, grid_.sort_column);
}

TEST_F(GridInputTest, CtrlClicksAddAndRemoveRows) {
  Attach(GridCtrl::kMultiSelect);
  Click(Cell(3, 1), MK_CONTROL);
  EXPECT_EQ((Lines{"OnCellClicked(3,1)", "OnCellClickPopup(3,1,360,140)"}), model_->Take());
  Click(Cell(6, 1), MK_CONTROL);
  model_->Take();
  EXPECT_EQ((std::vector<int>{0, 3, 6}), grid_.multi_selection);
  EXPECT_EQ(GridCtrl::kModeMultiSelect, grid_.mode);
  EXPECT_EQ(0, grid_.current_row);

  Click(Cell(3, 1), MK_CONTROL);  // Selected again: removed.
  EXPECT_EQ((std::vector<int>{0, 6}), grid_.multi_selection);
  model_->Take();
  EXPECT_EQ(Lines{}, events_->Take());

  // Removing the current row moves it to the first row left.
  Click(Cell(0, 1), MK_CONTROL);
  EXPECT_EQ((Lines{"OnRowSelected(6,1)", "OnCellClicked(0,1)", "OnCellClickPopup(0,1,360,56)"}),
            model_->Take());
  EXPECT_EQ((Lines{"select(6,1)"}), events_->Take());
  EXPECT_EQ(6, grid_.current_row);
  std::vector<int> rows;
  EXPECT_EQ(1, grid_.GetSelectRows(&rows));
  EXPECT_EQ(std::vector<int>{6}, rows);
}

TEST_F(GridInputTest, ShiftClickSelectsTheRangeFromThePressedRow) {
  Attach(GridCtrl::kMultiSelect);
  Click(Cell(3, 1));
  EXPECT_EQ((Lines{"OnRowSelected(3,1)", "OnCellClicked(3,1)", "OnCellClickPopup(3,1,360,140)"}),
            model_->Take());
  EXPECT_EQ((Lines{"select(3,1)"}), events_->Take());
  Click(Cell(8, 1), MK_SHIFT);
  EXPECT_EQ((std::vector<int>{3, 4, 5, 6, 7, 8}), grid_.multi_selection);
  EXPECT_EQ(3, grid_.current_row);
  // The mouse left row 3's cell on its way: the model may repaint it.
  EXPECT_EQ((Lines{"OnCellLeave(3,1)", "OnCellClicked(8,1)", "OnCellClickPopup(8,1,360,280)"}),
            model_->Take());
  EXPECT_EQ(Lines{}, events_->Take());
}

// A Shift-click with no earlier press on a row used to range from row -1;
// it now selects the clicked row alone.
TEST_F(GridInputTest, ShiftClickWithoutAnAnchorSelectsOnlyTheClickedRow) {
  Attach(GridCtrl::kMultiSelect);
  Click(Header(0));  // The last press was on the header.
  model_->Take();
  events_->Take();
  Click(Cell(5, 1), MK_SHIFT);
  EXPECT_EQ(std::vector<int>{5}, grid_.multi_selection);
  EXPECT_EQ(5, grid_.current_row);
  EXPECT_EQ((Lines{"select(5,1)"}), events_->Take());
}

TEST_F(GridInputTest, CtrlASelectsEveryRowAndAPlainClickOnTheCurrentRowClearsIt) {
  Attach(GridCtrl::kMultiSelect);
  SetFocus(host_.hwnd());
  ASSERT_TRUE(winc::headless::InjectKey(VK_CONTROL, true));
  grid_test::Pump();
  SetCursorPos(300, 200);  // Over the grid: 'A' is not a navigation key.
  Key(WM_KEYDOWN, 'A');
  ASSERT_TRUE(winc::headless::InjectKey(VK_CONTROL, false));
  grid_test::Pump();
  EXPECT_EQ(30u, grid_.multi_selection.size());
  EXPECT_EQ(GridCtrl::kModeMultiSelect, grid_.mode);
  EXPECT_TRUE(grid_.IsRowMultiSelected(29));
  Click(Cell(0, 1));
  EXPECT_TRUE(grid_.multi_selection.empty());
  EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
  EXPECT_EQ((Lines{"OnCellClicked(0,1)", "OnCellClickPopup(0,1,360,56)"}), model_->Take());
  EXPECT_EQ(Lines{}, events_->Take());
}

TEST_F(GridInputTest, KeyboardMovesTheSelectionAndTheSelectEventFollowsTheKeyUp) {
  Attach(GridCtrl::kMultiSelect);
  grid_.ScrollToRow(5, 1);
  grid_.SelectRow(5, -1, false);
  model_->Take();
  events_->Take();
  Key(WM_KEYDOWN, VK_UP);  // The top visible row: scrolls one row.
  EXPECT_EQ(4, grid_.top_row);
  EXPECT_EQ(4, grid_.current_row);
  EXPECT_EQ((Lines{"OnScrolled()", "OnPageChanged(-1,4,13)"}), model_->Take());
  EXPECT_EQ((Lines{"scroll"}), events_->Take());
  Key(WM_KEYUP, VK_UP);
  EXPECT_EQ((Lines{"OnRowSelected(4,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"select(4,-1)"}), events_->Take());

  Key(WM_KEYDOWN, VK_DOWN);
  Key(WM_KEYUP, VK_DOWN);
  EXPECT_EQ((Lines{"OnRowSelected(5,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"select(5,-1)"}), events_->Take());

  Key(WM_KEYDOWN, VK_RETURN);
  Key(WM_KEYDOWN, VK_F10);
  Key(WM_KEYDOWN, VK_F5);
  Key(WM_KEYDOWN, VK_F1);
  Key(WM_KEYUP, VK_INSERT);
  Key(WM_KEYUP, VK_DELETE);
  EXPECT_EQ((Lines{"OnKeyReturn(5)", "OnKeyF10(5)", "OnKeyF5(5)"}), model_->Take());
  EXPECT_EQ((Lines{"return(5)", "f10(5)", "f5(5)", "f1(5)", "insert(5)", "delete(5)"}),
            events_->Take());
}

TEST_F(GridInputTest, PagesMoveTopAndCurrentRowAndStopAtTheEnds) {
  Attach(GridCtrl::kMultiSelect);
  Key(WM_KEYDOWN, VK_PRIOR);  // First page: nothing.
  EXPECT_EQ(Lines{}, model_->Take());
  Key(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(13, grid_.top_row);
  EXPECT_EQ(13, grid_.current_row);
  EXPECT_EQ((Lines{"OnScrolled()", "OnPageChanged(-1,13,13)"}), model_->Take());
  Key(WM_KEYUP, VK_NEXT);
  EXPECT_EQ((Lines{"OnRowSelected(13,0)"}), model_->Take());
  EXPECT_EQ((Lines{"scroll", "select(13,0)"}), events_->Take());
  Key(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(17, grid_.top_row);  // Held at the last full page.
  EXPECT_EQ(26, grid_.current_row);
  EXPECT_EQ((Lines{"OnScrolled()", "OnPageChanged(-1,17,13)"}), model_->Take());
  Key(WM_KEYDOWN, VK_NEXT);  // Last page: nothing.
  EXPECT_EQ(Lines{}, model_->Take());
}

TEST_F(GridInputTest, OneRowDraggedOntoAnEarlierRowLandsAfterIt) {
  Attach(GridCtrl::kRowSwap);
  Drag(Cell(5, 1), Cell(2, 1));
  EXPECT_EQ((Lines{"MoveRows([5],2)", "OnRowSelected(3,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"swap([5],2)", "select(3,-1)"}), events_->Take());
  EXPECT_EQ(3, grid_.current_row);
  EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
}

TEST_F(GridInputTest, TwoRowsDraggedDownSelectTheRowsAboveTheDrop) {
  Attach(GridCtrl::kMultiSelect | GridCtrl::kRowSwap);
  Click(Cell(2, 1));
  Click(Cell(3, 1), MK_SHIFT);
  model_->Take();
  events_->Take();
  Drag(Cell(3, 1), Cell(7, 1));
  EXPECT_EQ((Lines{"MoveRows([2,3],7)"}), model_->Take());
  EXPECT_EQ((Lines{"swap([2,3],7)"}), events_->Take());
  EXPECT_EQ((std::vector<int>{6, 7}), grid_.multi_selection);
  EXPECT_EQ(6, grid_.current_row);
  EXPECT_EQ(GridCtrl::kModeMultiSelect, grid_.mode);
}

TEST_F(GridInputTest, ScatteredRowsDraggedUpArriveReversed) {
  Attach(GridCtrl::kMultiSelect | GridCtrl::kRowSwap);
  Click(Cell(5, 1));
  Click(Cell(8, 1), MK_CONTROL);
  model_->Take();
  events_->Take();
  ASSERT_EQ((std::vector<int>{5, 8}), grid_.multi_selection);
  Drag(Cell(8, 1), Cell(2, 1));
  EXPECT_EQ((Lines{"MoveRows([8,5],2)"}), model_->Take());
  EXPECT_EQ((Lines{"swap([8,5],2)"}), events_->Take());
  EXPECT_EQ((std::vector<int>{3, 4}), grid_.multi_selection);
  EXPECT_EQ(4, grid_.current_row);  // Row 5 was current: second of [8, 5].
}

TEST_F(GridInputTest, NoRowDragWhileSorted) {
  Attach(GridCtrl::kRowSwap);
  grid_.sort_column = 1;
  Drag(Cell(5, 1), Cell(2, 1));
  EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
  for (const std::string& line : model_->Take())
    EXPECT_EQ(std::string::npos, line.find("MoveRows")) << line;
}

TEST_F(GridInputTest, ColumnDragsMoveTheColumnAndTheSortFollows) {
  Attach(GridCtrl::kColumnSwap);
  grid_.sort_column = 4;
  Drag(Header(4), Header(1));  // Left onto 1: lands at 2.
  EXPECT_EQ((std::vector<int>{0, 1, 4, 2, 3, 5}), grid_.column_order());
  EXPECT_EQ(2, grid_.sort_column);
  EXPECT_EQ((Lines{"MoveColumn(4,1)"}), model_->Take());
  Drag(Header(0), Header(3));  // Right onto 3: lands at 3.
  EXPECT_EQ((std::vector<int>{1, 4, 2, 0, 3, 5}), grid_.column_order());
  EXPECT_EQ(1, grid_.sort_column);  // Still model column 4.
  EXPECT_EQ((Lines{"MoveColumn(0,3)"}), model_->Take());
  Drag(Header(2), Header(1));  // Right after its own left neighbour: nothing.
  EXPECT_EQ((std::vector<int>{1, 4, 2, 0, 3, 5}), grid_.column_order());
  EXPECT_EQ(Lines{}, model_->Take());
  // Fixed columns are not dragged.
  grid_.last_fixed_column = 1;
  grid_.first_scroll_column = 2;
  Drag(Header(1), Header(4));
  EXPECT_EQ((std::vector<int>{1, 4, 2, 0, 3, 5}), grid_.column_order());
}

TEST_F(GridInputTest, ColumnResizeStaysWithinItsLimits) {
  Attach(GridCtrl::kColumnResize);
  auto resize = [&](int border_x, int to_x) {
    Send(WM_MOUSEMOVE, POINT{border_x, 10});
    EXPECT_EQ(GridCtrl::kModeOverBorder, grid_.mode);
    Send(WM_LBUTTONDOWN, POINT{border_x, 10}, MK_LBUTTON);
    EXPECT_EQ(GridCtrl::kModeResize, grid_.mode);
    Send(WM_MOUSEMOVE, POINT{to_x, 10}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{to_x, 10});
    EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
  };
  resize(135, 80);  // 25 px: raised to 50.
  EXPECT_EQ(50, grid_.GetColumnWidth(0));
  EXPECT_EQ(50, grid_.unscaled_widths()[0]);
  resize(105, 2500);  // 2445 px: held at 2000.
  EXPECT_EQ(2000, grid_.GetColumnWidth(0));
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_NE(55, clip.left);  // Released again.
}

TEST_F(GridInputTest, ResizeConfinesTheCursorAndHoldsTheCapture) {
  Attach(GridCtrl::kColumnResize);
  Send(WM_MOUSEMOVE, POINT{135, 10});
  Send(WM_LBUTTONDOWN, POINT{135, 10}, MK_LBUTTON);
  RECT clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(55, clip.left);
  EXPECT_EQ(0, clip.top);
  EXPECT_EQ(700, clip.right);
  EXPECT_EQ(392, clip.bottom);
  EXPECT_EQ(host_.hwnd(), GetCapture());
  EXPECT_EQ(1, grid_.WndProc(WM_PAINT, 0, 0));  // The grid holds its own paints.
  Send(WM_LBUTTONUP, POINT{200, 10});
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(145, grid_.GetColumnWidth(0));
}

// A resize used to wait for a button-up that may never come (the capture
// taken by another window, the focus lost), with the cursor confined and
// the grid not repainting. Each of these now ends it, width unchanged.
TEST_F(GridInputTest, LostButtonUpEndsTheResize) {
  Attach(GridCtrl::kColumnResize);
  HostWindow other(50, 50);
  struct Case {
    const char* label;
    std::function<void()> lose;
  };
  const Case kCases[] = {
      {"capture taken",
       [&] {
         SetCapture(other.hwnd());
         grid_.WndProc(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other.hwnd()));
       }},
      {"focus lost", [&] { grid_.WndProc(WM_KILLFOCUS, 0, 0); }},
      {"Esc", [&] { grid_.WndProc(WM_KEYDOWN, VK_ESCAPE, 0); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ReleaseCapture();
    // The left button is down, as during a real drag.
    winc::headless::InjectMouse(host_.hwnd(), WM_MOUSEMOVE, POINT{135, 10}, MK_LBUTTON);
    grid_test::Pump();
    Send(WM_MOUSEMOVE, POINT{135, 10});
    Send(WM_LBUTTONDOWN, POINT{135, 10}, MK_LBUTTON);
    ASSERT_EQ(GridCtrl::kModeResize, grid_.mode);
    Send(WM_MOUSEMOVE, POINT{300, 10}, MK_LBUTTON);
    c.lose();
    EXPECT_EQ(GridCtrl::kModeIdle, grid_.mode);
    EXPECT_EQ(80, grid_.GetColumnWidth(0));
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_NE(55, clip.left);
    EXPECT_EQ(0, grid_.WndProc(WM_PAINT, 0, 0));  // Painting again.
    winc::headless::InjectMouse(host_.hwnd(), WM_LBUTTONUP, POINT{300, 10}, 0);
    grid_test::Pump();
  }
}

TEST_F(GridInputTest, DoubleClickMakesTheRowCurrentWithoutASelectEvent) {
  Attach(GridCtrl::kMultiSelect);
  Send(WM_LBUTTONDBLCLK, Cell(4, 1), MK_LBUTTON);
  EXPECT_EQ(4, grid_.current_row);
  EXPECT_EQ((Lines{"OnRowDoubleClicked(4,0)"}), model_->Take());
  EXPECT_EQ((Lines{"dbclick(4)"}), events_->Take());
  Send(WM_LBUTTONDBLCLK, Header(1), MK_LBUTTON);        // The header: nothing.
  Send(WM_LBUTTONDBLCLK, POINT{300, 395}, MK_LBUTTON);  // The horizontal bar.
  EXPECT_EQ(4, grid_.current_row);
  EXPECT_EQ(Lines{}, model_->Take());
}

TEST_F(GridInputTest, RightButtonSelectsTheRowAndReportsThePoint) {
  Attach(GridCtrl::kMultiSelect);
  POINT p = Cell(6, 1);
  Send(WM_RBUTTONUP, p);
  EXPECT_EQ(6, grid_.current_row);
  EXPECT_EQ((Lines{"OnRightClick(6,1,175,210)"}), model_->Take());
  EXPECT_EQ((Lines{"rightclick(6,175,210)"}), events_->Take());
}

TEST_F(GridInputTest, WheelScrollsUnlessAPagerLabelIsSet) {
  Attach(GridCtrl::kMultiSelect);
  POINT screen = Cell(3, 1);
  ClientToScreen(host_.hwnd(), &screen);
  const LPARAM at = MAKELPARAM(screen.x, screen.y);
  grid_.WndProc(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, static_cast<WORD>(-240))), at);
  EXPECT_EQ(2, grid_.top_row);
  EXPECT_EQ((Lines{"OnScrolled()", "OnPageChanged(-1,2,13)"}), model_->Take());
  grid_.WndProc(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, 120)), at);
  EXPECT_EQ(1, grid_.top_row);
  DuiLib::CControlUI pager;
  grid_.pager_label = &pager;
  grid_.WndProc(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, 120)), at);
  EXPECT_EQ(1, grid_.top_row);
  grid_.pager_label = nullptr;
}

TEST_F(GridInputTest, CellsTheModelRefusesDoNotSelect) {
  Attach(GridCtrl::kMultiSelect);
  model_->selectable = [](int, int column) { return column != 2; };
  Click(Cell(4, 2));
  EXPECT_EQ(0, grid_.current_row);
  Click(Cell(4, 1));
  EXPECT_EQ(4, grid_.current_row);
}

// The previous hot cell used to be one record for every grid, so moving
// into a second grid asked its model to repaint a cell of the first grid.
TEST_F(GridInputTest, HoverRepaintAsksOnlyForThisGridsOwnCells) {
  Attach(GridCtrl::kMultiSelect);
  GridCtrl small;
  small.Create(0, 450, 700, 200, host_.hwnd(), 1);
  auto* small_model = new LogModel(3, 6);
  small.setDataModel(small_model, true, -1);
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.PaintToDC(dc);
  small.PaintToDC(dc);
  small_model->Take();
  Send(WM_MOUSEMOVE, Cell(20 - 13, 1));  // A row of the big grid.
  Send(WM_MOUSEMOVE, Cell(9, 1));
  model_->Take();
  auto small_cell = [](int row) { return MAKELPARAM(55 + 120, 450 + 28 + row * 28 + 14); };
  small.WndProc(WM_MOUSEMOVE, 0, small_cell(1));
  EXPECT_EQ(Lines{}, small_model->Take());
  small.PaintToDC(dc);
  small.WndProc(WM_MOUSEMOVE, 0, small_cell(2));
  EXPECT_EQ((Lines{"OnCellLeave(1,1)"}), small_model->Take());
  EXPECT_EQ(Lines{}, model_->Take());
  DeleteDC(dc);
}

TEST_F(GridInputTest, StripButtonsFireClickTabAndCheckRadioStyle) {
  Attach(GridCtrl::kMultiSelect);
  for (int id : {1, 2, 3}) {
    auto b = std::make_unique<EvntButton>();
    b->id = id;
    b->preferred_width = 60;
    b->checkable = id != 3;
    AddHandler(b->click_handlers, &GridCtrl::OnButtonClick, &grid_);
    grid_.strip_buttons.push_back(std::move(b));
  }
  grid_.layout_dirty = 1;
  grid_.Layout();
  grid_.ClickButton(1);
  grid_.ClickButton(2);
  EXPECT_EQ(0, grid_.strip_buttons[0]->checked);
  EXPECT_EQ(1, grid_.strip_buttons[1]->checked);
  grid_.ClickButton(3);  // Not checkable: the others stay as they are.
  EXPECT_EQ(1, grid_.strip_buttons[1]->checked);
  EXPECT_EQ(0, grid_.strip_buttons[2]->checked);
  EXPECT_EQ((Lines{"OnButtonClicked(1)", "OnButtonClicked(2)", "OnButtonClicked(3)"}),
            model_->Take());
  EXPECT_EQ((Lines{"clicktab(1)", "clicktab(2)", "clicktab(3)"}), events_->Take());
  // A click through the button itself (down and up on it).
  RECT r;
  grid_.strip_buttons[0]->GetRect(&r);
  Click(POINT{r.left + 5, r.top + 5});
  EXPECT_EQ((Lines{"OnButtonClicked(1)"}), model_->Take());
}

TEST_F(GridInputTest, RecoverButtonRestoresTheDefaultSort) {
  Attach(GridCtrl::kMultiSelect);
  grid_.default_sort_column = 0;
  grid_.sort_column = 3;
  grid_.sort_ascending = 0;
  grid_.ClickButton(GridCtrl::kRecoverButtonId);
  EXPECT_EQ(0, grid_.sort_column);
  EXPECT_EQ(1, grid_.sort_ascending);
  EXPECT_EQ((Lines{"SortRows(0,1)", "OnRowSelected(0,-1)"}), model_->Take());
}

}  // namespace

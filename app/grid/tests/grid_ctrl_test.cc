// GridCtrl: model binding, columns, layout, scrolling and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/grid/grid_ctrl.h"
#include "app/grid/tests/grid_test_util.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/surface.h"

namespace {

using grid_test::HostWindow;
using grid_test::LogModel;

// Counts pixels of |color| in |r| of |dc|.
int CountColor(HDC dc, const RECT& r, COLORREF color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      n += GetPixel(dc, x, y) == color;
  return n;
}

class GridCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(grid_test::LoadSkin()); }
  LogModel* Attach(int rows, int columns, int width = 80, int height = 400, bool hbar = true) {
    grid_.Create(0, 0, 700, height, host_.hwnd(), hbar ? 1 : 0);
    auto* model = new LogModel(rows, columns, width);
    grid_.setDataModel(model, true, -1);
    grid_.Layout();
    return model;
  }
  // The skin first: the grid takes its button caption from the text bundle.
  bool skin_loaded_ = grid_test::LoadSkin();
  HostWindow host_{900, 700};
  GridCtrl grid_;
};

TEST_F(GridCtrlTest, RowsPerPageAndTheBottomStrip) {
  struct Case {
    const char* label;
    int height;
    bool hbar;
    int strip_buttons;
    bool tips;
    int rows_per_page;
  };
  const Case kCases[] = {
      // (400 - 8 - 28) / 28 = 13.
      {"horizontal bar", 400, true, 0, false, 13},
      {"tips text takes a row", 400, true, 0, true, 12},
      // The rows end above the 20 px button strip, not at the bar: the
      // last row used to hide behind the strip.
      {"button strip over the bar", 400, true, 1, false, 12},
      {"button strip without a bar", 400, false, 1, false, 12},
      {"no bar, no strip", 400, false, 0, false, 13},
      {"too short", 30, true, 0, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    GridCtrl grid;
    grid.Create(0, 0, 700, c.height, host_.hwnd(), c.hbar ? 1 : 0);
    for (int i = 0; i < c.strip_buttons; ++i) {
      grid.strip_buttons.push_back(std::make_unique<EvntButton>());
      grid.strip_buttons.back()->preferred_width = 60;
    }
    if (c.tips)
      grid.tips_text = L"提示";
    grid.setDataModel(new LogModel(100, 4), true, -1);
    grid.layout_dirty = 1;
    grid.Layout();
    EXPECT_EQ(c.rows_per_page, grid.rows_per_page);
    EXPECT_EQ(std::max(0, c.rows_per_page - 1), grid.last_visible_row);
  }
}

TEST_F(GridCtrlTest, PagerShowsCurrentAndTotalPages) {
  DuiLib::CLabelUI pager;
  grid_.pager_label = &pager;
  // (596 - 8 - 28) / 28 = 20 rows a page.
  Attach(95, 4, 80, 596);
  ASSERT_EQ(20, grid_.rows_per_page);
  struct Case {
    int top;
    const wchar_t* text;
  };
  const Case kCases[] = {{0, L"1/5"}, {40, L"3/5"}, {75, L"5/5"}, {70, L"5/5"}};
  for (const Case& c : kCases) {
    grid_.ScrollToRow(c.top, 1);
    HDC dc = grid_test::PaintIntoRecordingDc(&grid_, 900, 700);
    EXPECT_EQ(c.text, pager.GetText().str()) << c.top;
    DeleteDC(dc);
  }
}

TEST_F(GridCtrlTest, EmptyModelPaintsHeaderAndEmptyTextAndNoPager) {
  DuiLib::CLabelUI pager;
  pager.SetText(L"keep");
  grid_.pager_label = &pager;
  grid_.empty_text = L"暂无数据";
  Attach(0, 4);
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.Draw(dc, 0, 0);
  bool header = false, empty = false;
  for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc)) {
    header |= op.kind == gfx::DcOp::kText && op.text == L"c0";
    empty |=
        op.kind == gfx::DcOp::kText && op.text == L"暂无数据" && op.color == RGB(255, 255, 255);
  }
  EXPECT_TRUE(header);
  EXPECT_TRUE(empty);
  EXPECT_EQ(L"keep", pager.GetText().str());
  EXPECT_EQ(-1, grid_.current_row);
  DeleteDC(dc);
}

TEST_F(GridCtrlTest, ScalingAt150Percent) {
  DuiLib::CPaintManagerUI pm;
  pm.GetDPIObj()->SetScalePercent(150);
  grid_.host_manager = &pm;
  Attach(50, 4);
  EXPECT_EQ(42, grid_.header_height);
  EXPECT_EQ(42, grid_.row_height);
  EXPECT_EQ(120, grid_.GetColumnWidth(0));
  EXPECT_EQ(80, grid_.unscaled_widths()[0]);
  EXPECT_EQ(480, grid_.total_column_width);
  grid_.host_manager = nullptr;
}

TEST_F(GridCtrlTest, RecoverButtonSitsInTheCornerCell) {
  grid_.show_recover_button = 1;
  Attach(10, 4);
  RECT r;
  grid_.recover_button->GetRect(&r);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(6, r.top);
  EXPECT_EQ(35, r.right - r.left);
  EXPECT_EQ(15, r.bottom - r.top);
  EXPECT_EQ(L"恢复", grid_.recover_button->caption());
  // Disabled and not drawn until a sort column is active.
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.Draw(dc, 0, 0);
  EXPECT_EQ(0, grid_.recover_button->enabled);
  grid_.sort_column = 1;
  grid_.Draw(dc, 0, 0);
  EXPECT_EQ(1, grid_.recover_button->enabled);
  EXPECT_EQ(RGB(64, 70, 79), GetPixel(dc, 12, 8));
  DeleteDC(dc);
}

// Columns wider than the grid, scrolled to the far right: the last column
// ends inside the view, and the column before the first scrolling one would
// not fit as well. Both measures start at the row-number column's right
// edge (the available width used to leave that width out twice).
TEST_F(GridCtrlTest, ScrolledToTheFarRightThePulledBackViewFillsTheWidth) {
  Attach(20, 10, 80);
  grid_.ScrollToX(100000, 1);
  grid_.layout_dirty = 1;
  grid_.Layout();
  const int avail = 700 - grid_.vbar_width - grid_.row_number_width;
  int shown = 0;
  for (int c = grid_.first_scroll_column; c < grid_.ColumnCount(); ++c)
    shown += grid_.GetColumnWidth(c);
  EXPECT_EQ(grid_.ColumnCount() - 1, grid_.last_visible_column);
  EXPECT_LE(shown, avail);
  EXPECT_GT(shown + grid_.GetColumnWidth(grid_.first_scroll_column - 1), avail);
  EXPECT_EQ(3, grid_.first_scroll_column);
}

// ResetState used to set the horizontal bar to min(0, range - page), a
// negative position whenever the columns fit.
TEST_F(GridCtrlTest, ReplacingTheModelStartsTheHorizontalBarAtZero) {
  Attach(20, 3);
  grid_.hbar->position = 7;
  grid_.setDataModel(new LogModel(5, 2), true, -1);
  EXPECT_EQ(0, grid_.hbar->position);
  EXPECT_EQ(0, grid_.h_offset);
}

TEST_F(GridCtrlTest, ReplacingTheModelKeepsTheSortAndDeletesTheOldModel) {
  struct Tracked : LogModel {
    Tracked(bool* gone) : LogModel(10, 4), gone_(gone) {}
    ~Tracked() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  grid_.Create(0, 0, 700, 400, host_.hwnd(), 1);
  grid_.setDataModel(new Tracked(&gone), true, -1);
  grid_.sort_column = 2;
  grid_.sort_ascending = 1;
  auto* next = new LogModel(10, 4);
  grid_.setDataModel(next, true, 0);
  EXPECT_TRUE(gone);
  EXPECT_EQ(2, grid_.sort_column);
  EXPECT_EQ((std::vector<std::string>{"SetVisible(1)", "SetSortColumn(2,1)", "SortRows(2,1)",
                                      "OnRowSelected(0,-1)"}),
            next->Take());
  EXPECT_EQ(0, grid_.last_fixed_column);
  EXPECT_EQ(1, grid_.first_scroll_column);
}

TEST_F(GridCtrlTest, BandsHeaderAndGridLines) {
  auto* model = Attach(30, 4);
  model->Take();
  grid_.SelectRow(2, -1, false);
  grid_.hot_cell = GridCell{4, 1};
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.Draw(dc, 0, 0);
  // Row k: y from 29 + 28 k (one pixel under the header line).
  auto row_y = [](int k) { return 29 + 28 * k + 10; };
  EXPECT_EQ(RGB(37, 38, 42), GetPixel(dc, 300, 10));                // Header.
  EXPECT_EQ(RGB(50, 51, 55), GetPixel(dc, 300, 28));                // Line under it.
  EXPECT_EQ(RGB(45, 50, 69), GetPixel(dc, 600, row_y(2)));          // Selected row.
  EXPECT_EQ(RGB(29, 32, 44), GetPixel(dc, 600, row_y(4)));          // Row under the mouse.
  EXPECT_EQ(RGB(9, 9, 16), GetPixel(dc, 600, row_y(3)));            // Plain rows.
  EXPECT_EQ(RGB(50, 51, 55), GetPixel(dc, 600, 29 + 28 - 1));       // Line under a row.
  EXPECT_EQ(RGB(50, 51, 55), GetPixel(dc, 55 + 80 - 1, row_y(3)));  // Column line.
  DeleteDC(dc);
}

TEST_F(GridCtrlTest, SortArrowShowsInTheSortColumnHeader) {
  Attach(30, 4);
  grid_.ascending_arrow = grid_.descending_arrow =
      DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
  ASSERT_NE(nullptr, grid_.ascending_arrow);
  const COLORREF up = RGB(0xea, 0x28, 0x27), down = RGB(0x31, 0xed, 0x24);
  const RECT column1{55 + 80, 0, 55 + 160, 28};
  const RECT column2{55 + 160, 0, 55 + 240, 28};
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.sort_column = 1;
  grid_.sort_ascending = 1;
  grid_.Draw(dc, 0, 0);
  EXPECT_GT(CountColor(dc, column1, up), 5);
  EXPECT_EQ(0, CountColor(dc, column1, down));
  EXPECT_EQ(0, CountColor(dc, column2, up));
  grid_.sort_ascending = 0;
  grid_.Draw(dc, 0, 0);
  EXPECT_GT(CountColor(dc, column1, down), 5);
  EXPECT_EQ(0, CountColor(dc, column1, up));
  DeleteDC(dc);
}

// A model whose cell (row 1, column 0) carries a flash tint and whose
// column 0 has a hover colour.
class TintModel : public LogModel {
 public:
  TintModel() : LogModel(10, 3) {}
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override {
    LogModel::GetCellData(row, column, selected, text, textColor, tint, format, markup);
    if (row == 1 && column == 0)
      *tint = kTintRose;
    if (row == 2 && column == 0)
      *tint = kTintFell;
    if (row == 3 && column == 0)
      *tint = kTintBrown;
    return 0;
  }
  int GetColumnTextColor(int column, COLORREF* color) override {
    if (column == 0)
      *color = RGB(1, 2, 250);
    return 0;
  }
};

TEST_F(GridCtrlTest, FlashTintsFillTheirCellAndColourTheText) {
  grid_.Create(0, 0, 700, 400, host_.hwnd(), 1);
  grid_.setDataModel(new TintModel, true, -1);
  grid_.SelectRow(5, -1, false);
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.hot_cell = GridCell{3, 0};
  grid_.Draw(dc, 0, 0);
  auto cell_y = [](int row) { return 29 + 28 * row + 3; };
  EXPECT_EQ(kTintRose, GetPixel(dc, 60, cell_y(1)));
  EXPECT_EQ(kTintFell, GetPixel(dc, 60, cell_y(2)));
  // The hot, unselected row drops the brown tint.
  EXPECT_NE(kTintBrown, GetPixel(dc, 60, cell_y(3)));
  std::map<std::wstring, COLORREF> colours;
  for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc)) {
    if (op.kind == gfx::DcOp::kText)
      colours[op.text] = op.color;
  }
  EXPECT_EQ(kGridRiseTintTextColor, colours[L"r1c0"]);
  EXPECT_EQ(kGridFallColor, colours[L"r2c0"]);
  // The column colour only for the one cell under the mouse.
  EXPECT_EQ(RGB(1, 2, 250), colours[L"r3c0"]);
  EXPECT_EQ(RGB(230, 230, 230), colours[L"r3c1"]);
  EXPECT_EQ(RGB(230, 230, 230), colours[L"r4c0"]);
  DeleteDC(dc);
}

struct PaintCounter {
  void OnPainted(WPARAM, LPARAM) { ++paints; }
  int paints = 0;
};

// A quote answer on a sorted grid re-sorts (which repaints) and selects
// row 0 on the first refresh (which repaints too); the grid paints once.
TEST_F(GridCtrlTest, AModelChangePaintsOnce) {
  LogModel* model = Attach(30, 4);
  grid_.sort_column = 1;
  PaintCounter counter;
  AddHandler(grid_.after_paint_handlers, &PaintCounter::OnPainted, &counter);
  model->Take();
  model->NotifyViews(1, 0);
  EXPECT_EQ(1, counter.paints);
  EXPECT_EQ(
      (std::vector<std::string>{"SetSortColumn(1,0)", "SortRows(1,0)", "OnRowSelected(0,-1)"}),
      model->Take());
  model->NotifyViews(0, 0);
  EXPECT_EQ(2, counter.paints);
  grid_.Invalidate();  // Nothing held any more.
  EXPECT_EQ(3, counter.paints);
}

// The first refresh selects row 0 only while the user has not picked a row:
// a quote answer that comes after a click or a key keeps the user's row.
TEST_F(GridCtrlTest, TheFirstRefreshKeepsTheRowTheUserPicked) {
  LogModel* model = Attach(30, 4);
  grid_.OnKeyDown(VK_DOWN, 1, 0);
  grid_.OnKeyUp(VK_DOWN, 1, 0);
  model->Take();
  model->NotifyViews(1, 0);
  EXPECT_EQ(std::vector<std::string>{}, model->Take());
  EXPECT_EQ(1, grid_.current_row);
  // A new model is a new list: its first refresh selects row 0 again.
  model = new LogModel(30, 4, 80);
  grid_.setDataModel(model, true, -1);
  grid_.Layout();
  grid_.OnKeyDown(VK_DOWN, 1, 0);
  model->Take();
  model->NotifyViews(1, 0);
  EXPECT_EQ(std::vector<std::string>{"OnRowSelected(0,-1)"}, model->Take());
}

TEST_F(GridCtrlTest, SteadyStatePaintsMakeNoFontsPensOrImages) {
  Attach(100, 20);
  grid_.ascending_arrow = DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
  grid_.sort_column = 2;
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.PaintToDC(dc);
  const gfx::ObjectCounts before = gfx::CreatedObjectCounts();
  for (int i = 0; i < 3; ++i)
    grid_.PaintToDC(dc);
  const gfx::ObjectCounts after = gfx::CreatedObjectCounts();
  EXPECT_EQ(before.fonts, after.fonts);
  EXPECT_EQ(before.pens, after.pens);
  EXPECT_EQ(before.images, after.images);
  EXPECT_EQ(before.brushes, after.brushes);
  DeleteDC(dc);
}

// A model whose single cells can be given a text or a flash tint.
class EditableModel : public LogModel {
 public:
  using LogModel::LogModel;
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override {
    const int result =
        LogModel::GetCellData(row, column, selected, text, textColor, tint, format, markup);
    if (auto it = texts.find({row, column}); it != texts.end())
      *text = it->second;
    if (auto it = tints.find({row, column}); it != tints.end())
      *tint = it->second;
    return result;
  }
  std::map<std::pair<int, int>, std::wstring> texts;
  std::map<std::pair<int, int>, COLORREF> tints;
};

// A 32-bit picture the test can read.
struct Picture {
  Picture(int w, int h) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = gfx::CreateArgbBitmap(w, h, &bits);
    old = SelectObject(dc, bitmap);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  bool SameAs(const Picture& other) const {
    return std::memcmp(bits, other.bits, static_cast<size_t>(width) * height * 4) == 0;
  }
  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
};

// A repaint paints only what changed, and the picture is the one a whole
// paint of the same state gives: texts, tints, the current and the hot
// row, a scroll, the grid lines and the cells under the vertical bar.
TEST_F(GridCtrlTest, RepaintsOnlyWhatChangedAndMatchesAWholePaint) {
  grid_.Create(0, 0, 700, 400, host_.hwnd(), 1);
  auto* model = new EditableModel(100, 12, 80);
  grid_.setDataModel(model, true, 0);
  grid_.grid_lines = 1;
  grid_.Layout();
  grid_.OnCurrentRowChanged(2);
  Picture out(700, 400);
  grid_.PaintToDC(out.dc);
  grid_.PaintToDC(out.dc);
  // Cells under the scroll bar are painted each frame, nothing else.
  const int every_frame = grid_.repainted_cells();
  EXPECT_LT(every_frame, 3 * grid_.rows_per_page);
  grid_.Draw(out.dc, grid_.rect.left, grid_.rect.top);
  const int whole = grid_.repainted_cells();  // a paint into another DC
  constexpr int kLessThanEverything = -3, kSomeRows = -2, kEverything = -1;
  struct Case {
    const char* name;
    std::function<void()> change;
    int repainted;        // beyond the cells painted each frame, or one of the two
    bool copies = false;  // Cells are copied from other rows.
  } const cases[] = {
      {"nothing", [] {}, 0},
      {"one text",
       [&] {
         model->texts[{4, 1}] = L"9.99";
       },
       1},
      {"a longer text",
       [&] {
         model->texts[{4, 1}] = L"12345.678";
       },
       1},
      {"a shorter text",
       [&] {
         model->texts[{4, 1}] = L"1";
       },
       1},
      {"two texts of one row",
       [&] {
         model->texts[{5, 0}] = model->texts[{5, 2}] = L"x";
       },
       2},
      {"a flash tint",
       [&] {
         model->tints[{6, 1}] = kTintRose;
       },
       1},
      {"the tint goes",
       [&] {
         model->tints.erase({6, 1});
       },
       1},
      {"the current row", [&] { grid_.current_row = 7; }, kSomeRows},
      {"the hot row",
       [&] {
         grid_.hot_cell = GridCell{9, 1};
       },
       kSomeRows},
      // A re-sort takes row 30 up to row 10 and moves the rows between
      // down by one: the moved cells are copied, the new row painted.
      {"rows move",
       [&] {
         std::rotate(model->rows_.begin() + 10, model->rows_.begin() + 30,
                     model->rows_.begin() + 31);
       },
       kSomeRows, true},
      // The same past the current and the hot row, whose cells keep their
      // own band colour and flags: those rows and the rows that were
      // current or hot are painted, the others copied.
      {"rows move past the current and the hot row",
       [&] {
         std::rotate(model->rows_.begin() + 6, model->rows_.begin() + 20,
                     model->rows_.begin() + 21);
       },
       kLessThanEverything, true},
      // The rows move up by three (ScrollToRow would paint at once).
      {"a scroll",
       [&] {
         grid_.top_row += 3;
         grid_.last_visible_row += 3;
       },
       kEverything},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.PaintToDC(out.dc);
    c.change();
    grid_.PaintToDC(out.dc);
    const int repainted = grid_.repainted_cells();
    if (c.repainted >= 0) {
      EXPECT_EQ(every_frame + c.repainted, repainted);
    } else if (c.repainted == kEverything) {
      EXPECT_EQ(whole, repainted);
    } else if (c.repainted == kLessThanEverything) {
      EXPECT_LT(repainted, whole);
    } else {
      EXPECT_GT(repainted, every_frame);
      EXPECT_LT(repainted, whole / 2);
    }
    EXPECT_EQ(c.copies, grid_.copied_cells() > 0);
    Picture whole(700, 400);
    grid_.Draw(whole.dc, grid_.rect.left, grid_.rect.top);  // another DC: everything
    Picture copied(700, 400);
    BitBlt(copied.dc, 0, 0, 700, 400, out.dc, 0, 0, SRCCOPY);
    EXPECT_TRUE(copied.SameAs(whole));
    EXPECT_TRUE(out.SameAs(whole));
  }
}

// Dragging a row and an empty grid paint everything, each frame.
TEST_F(GridCtrlTest, DragsAndAnEmptyGridPaintEverything) {
  LogModel* model = Attach(40, 6);
  HDC dc = gfx::CreateRecordingDc(900, 700);
  grid_.PaintToDC(dc);
  grid_.mode = GridCtrl::kModeDragRows;
  grid_.PaintToDC(dc);
  const int whole = grid_.repainted_cells();
  grid_.PaintToDC(dc);
  EXPECT_EQ(whole, grid_.repainted_cells());
  EXPECT_GT(whole, 6 * grid_.rows_per_page - 1);
  grid_.mode = GridCtrl::kModeIdle;
  grid_.PaintToDC(dc);
  grid_.PaintToDC(dc);
  EXPECT_LT(grid_.repainted_cells(), whole);
  model->rows_.clear();
  grid_.layout_dirty = 1;
  grid_.PaintToDC(dc);
  EXPECT_EQ(0, grid_.repainted_cells());
  DeleteDC(dc);
}

// A host window without a back buffer (the headless backend's) shows no
// picture: a repaint request still brings the grid's own picture up to
// date, so the next paint into a DC copies it without drawing a changed
// cell again, and the picture is the one a whole paint gives.
TEST_F(GridCtrlTest, ARepaintRequestWithoutAWindowBufferKeepsThePictureCurrent) {
  ASSERT_FALSE(WindowHasBackBuffer(host_.hwnd()));
  grid_.Create(0, 0, 700, 400, host_.hwnd(), 1);
  auto* model = new EditableModel(100, 12, 80);
  grid_.setDataModel(model, true, 0);
  grid_.Layout();
  Picture out(700, 400);
  grid_.PaintToDC(out.dc);
  grid_.PaintToDC(out.dc);
  const int every_frame = grid_.repainted_cells();
  model->texts[{4, 1}] = L"9.99";
  grid_.Invalidate();
  EXPECT_EQ(every_frame + 1, grid_.repainted_cells());
  grid_.PaintToDC(out.dc);
  EXPECT_EQ(every_frame, grid_.repainted_cells());
  Picture whole(700, 400);
  GridCtrl fresh;
  fresh.Create(0, 0, 700, 400, host_.hwnd(), 1);
  auto* same = new EditableModel(100, 12, 80);
  same->texts = model->texts;
  fresh.setDataModel(same, true, 0);
  fresh.Layout();
  fresh.PaintToDC(whole.dc);
  EXPECT_TRUE(out.SameAs(whole));
}

}  // namespace

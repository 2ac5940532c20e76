// The grid library as a host sees it: only its exports (this program links
// lib/libgridkit.so and gives it the window kit). A kit window holds the
// control; the model writes every call down. Header clicks sort with the
// direction flag, the recover action clears the sort, a row dropped on the
// header goes to the top, the listener re-sorts, the buttons count from
// 1, and a paint shows this build's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "grid_dll/gridkit.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/recording_dc.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kRows = 40;
constexpr int kColumns = 15;
constexpr int kWidth = 80;

// 40 rows of 15 columns; column c of row r holds (r * 7 + c * 3) % 40 for
// the row's original index r. DrawCell paints nothing but notes its
// arguments for the rows it is asked about.
class LogModel : public Gridkit::GridListDataModel {
 public:
  LogModel() {
    order.resize(kRows);
    std::iota(order.begin(), order.end(), 0);
  }
  int GetColumnCount() override { return kColumns; }
  int GetRowCount() override { return kRows; }
  int GetColumnWidth(int) override { return kWidth; }
  void DrawCell(int row,
                int column,
                HDC,
                RECT*,
                bool highlight,
                int,
                bool,
                int sortMark,
                Gdiplus::Image* image,
                RECT* imageRect) override {
    ++cells;
    if (image != nullptr || imageRect == nullptr || imageRect->right != 0)
      ++bad_images;
    if (row >= 0 && column == -1)
      ++row_numbers;
    if (row == 0 && column == -1)
      last_row_number_mark = sortMark;
    if (row == 0 && column == 2)
      last_mark = sortMark, row0_highlight = highlight;
  }
  void SetSortColumn(int column, bool ascending) override {
    log.push_back("SetSortColumn(" + std::to_string(column) + "," + std::to_string(ascending) +
                  ")");
  }
  void SortRows(int column, bool ascending, int*) override {
    log.push_back("SortRows(" + std::to_string(column) + "," + std::to_string(ascending) + ")");
    if (column < 0) {
      std::sort(order.begin(), order.end());
      return;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return ascending ? Value(a, column) < Value(b, column) : Value(a, column) > Value(b, column);
    });
  }
  void OnRowSelected(int row, int column) override {
    log.push_back("OnRowSelected(" + std::to_string(row) + "," + std::to_string(column) + ")");
  }
  void SwapRows(int source, int target) override {
    log.push_back("SwapRows(" + std::to_string(source) + "," + std::to_string(target) + ")");
  }
  static int Value(int original, int column) { return (original * 7 + column * 3) % kRows; }
  Lines Take() {
    Lines out;
    out.swap(log);
    return out;
  }

  Lines log;
  std::vector<int> order;
  int cells = 0;
  int row_numbers = 0;  // Row-number cells drawn.
  int bad_images = 0;
  int last_mark = 99;
  int last_row_number_mark = 99;
  bool row0_highlight = false;
};

class GridWindow : public DuiLib::WindowImplBase {
 public:
  void Notify(DuiLib::TNotifyUI& msg) override {
    const std::wstring type = msg.sType.str();
    if (type.rfind(L"notify_grid_", 0) == 0)
      log.push_back(std::string(type.begin() + 12, type.end()) + "(" +
                    std::to_string(static_cast<long long>(msg.wParam)) + "," +
                    std::to_string(static_cast<long long>(msg.lParam)) + ")");
    WindowImplBase::Notify(msg);
  }
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (std::wstring(pstrClass) == L"GridkitGrid")
      return Gridkit::CGridCtrlUI::CreateControl();
    return nullptr;
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  Lines Take() {
    Lines out;
    out.swap(log);
    return out;
  }
  Lines log;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"900,700\">"
           L"<VerticalLayout><GridkitGrid name=\"grid\"/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"GridkitTestWindow"; }
};

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

class GridkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool skin =
        DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
    ASSERT_TRUE(skin);
    window_ = std::make_unique<GridWindow>();
    ASSERT_NE(nullptr,
              window_->Create(nullptr, L"gridkit", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 700));
    Pump();
    grid_ = static_cast<Gridkit::CGridCtrlUI*>(window_->pm().FindControl(L"grid"));
    ASSERT_NE(nullptr, grid_);
    model_ = new LogModel;
    grid_->SetDataModel(model_);
    model_->Take();
    window_->Take();
  }
  void TearDown() override {
    if (window_ && IsWindow(window_->GetHWND()))
      DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
  }
  // A click at (x, y) of the window.
  void Click(int x, int y) {
    grid_->ProcessMsg(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    grid_->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    grid_->ProcessMsg(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The header of display position |c| (row numbers 60 wide).
  void ClickHeader(int c) { Click(60 + c * kWidth + kWidth / 2, 14); }

  std::unique_ptr<GridWindow> window_;
  Gridkit::CGridCtrlUI* grid_ = nullptr;
  LogModel* model_ = nullptr;  // Owned by the widget.
};

TEST(GridkitEdgeTest, AControlWithoutAModel) {
  Gridkit::CGridCtrlUI control;
  EXPECT_EQ(-1, control.GetCurRow());
  EXPECT_EQ(nullptr, control.GetDataModel());
  EXPECT_EQ(nullptr, control.GetRowUserData(0));
  control.SetDataModel(nullptr);  // Ignored.
  EXPECT_EQ(nullptr, control.GetDataModel());
  control.SetCurRow(77);  // Stored as it is.
  EXPECT_EQ(77, control.GetCurRow());
  control.ResetColumnOrdering();  // No sort column: nothing.
  EXPECT_EQ(1, control.AddButton(L"沪深", 1, -1));
  EXPECT_EQ(2, control.AddButton(L"创业板", 1, 60));
  Gridkit::ClassTest test;
  test = test;
  test.Test();
}

// A header click sorts with the flag clear, a second one with it set,
// and row 0 becomes current; the recover action goes back to no sort.
TEST_F(GridkitTest, HeaderClicksSortAndTheRecoverActionClearsTheSort) {
  ClickHeader(2);
  EXPECT_EQ((Lines{"SetSortColumn(2,0)", "SortRows(2,0)", "OnRowSelected(0,-1)"}), model_->Take());
  EXPECT_EQ((Lines{"select(0,-1)"}), window_->Take());
  EXPECT_EQ(0, grid_->GetCurRow());
  // Falling: the first row holds the largest value of the column.
  EXPECT_EQ(kRows - 1, LogModel::Value(model_->order[0], 2));
  ClickHeader(2);
  EXPECT_EQ((Lines{"SetSortColumn(2,1)", "SortRows(2,1)"}), model_->Take());
  EXPECT_EQ(0, LogModel::Value(model_->order[0], 2));
  // Another column keeps the flag.
  ClickHeader(4);
  EXPECT_EQ((Lines{"SetSortColumn(4,1)", "SortRows(4,1)"}), model_->Take());
  grid_->EnableShowRecoverButton(true);
  grid_->ResetColumnOrdering();
  EXPECT_EQ((Lines{"SortRows(-1,1)", "OnRowSelected(0,-1)"}), model_->Take());
  EXPECT_EQ(0, model_->order[0]);
  EXPECT_EQ((Lines{"select(0,-1)"}), window_->Take());
  grid_->ResetColumnOrdering();  // No sort column any more: nothing.
  EXPECT_TRUE(model_->Take().empty());
}

// The model's listener call re-sorts by the sort column.
TEST_F(GridkitTest, TheModelsChangeSortsAgain) {
  ClickHeader(3);
  model_->Take();
  model_->NotifyViews(0, 0);
  const Lines calls = model_->Take();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("SetSortColumn(3,0)", calls[0]);
  EXPECT_EQ("SortRows(3,0)", calls[1]);
}

TEST_F(GridkitTest, SelectionNotifiesOnlyOnAChangeUnlessForced) {
  grid_->SelectRow(5, 1);
  EXPECT_EQ((Lines{"select(5,1)"}), window_->Take());
  grid_->SelectRow(5, 1);
  EXPECT_TRUE(window_->Take().empty());
  grid_->SeleteRowFocus(5, 1);
  EXPECT_EQ((Lines{"select(5,1)"}), window_->Take());
  grid_->SetCurRow(400);
  grid_->SelectRow(400, -1);  // Out of range: no current row.
  EXPECT_EQ(-1, grid_->GetCurRow());
}

// A row dragged onto the header goes to the top: the model and the host
// hear (source, -2) and row 0 becomes current.
TEST_F(GridkitTest, ARowDroppedOnTheHeaderGoesToTheTop) {
  const int x = 60 + 1 * kWidth + kWidth / 2, y = 29 + 3 * 28 + 14;
  grid_->ProcessMsg(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  grid_->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  grid_->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 8, y));
  grid_->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 8, 14));
  grid_->ProcessMsg(WM_LBUTTONUP, 0, MAKELPARAM(x + 8, 14));
  const Lines calls = model_->Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("SwapRows(3,-2)", calls.front());
  const Lines notes = window_->Take();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "swap_row(3,-2)"), notes.end());
  EXPECT_EQ(0, grid_->GetCurRow());
}

// A column divider dragged to 20 pixels from the column's left edge gives
// 50 pixels, to 700 pixels 500: the next column's header moves with it.
TEST_F(GridkitTest, AResizedColumnIsFiftyToFiveHundredPixels) {
  struct Case {
    int to;     // From the column's left edge.
    int width;  // The column's width after the drag.
  } cases[] = {{20, 50}, {700, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const int left = 60 + 2 * kWidth;  // Display position 2.
    const int border = left + kWidth - 1;
    grid_->ProcessMsg(WM_MOUSEMOVE, 0, MAKELPARAM(border, 14));
    grid_->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(border, 14));
    grid_->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left + c.to, 14));
    grid_->ProcessMsg(WM_LBUTTONUP, 0, MAKELPARAM(left + c.to, 14));
    // A click just right of the new edge lands on display position 3.
    model_->Take();
    Click(left + c.width + 10, 14);
    const Lines calls = model_->Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("SetSortColumn(3,", calls.front().substr(0, 16));
    grid_->ResetColumnOrdering();
    // Back to the width of the model for the next case.
    grid_->SetDataModel(model_ = new LogModel);
  }
}

// The tip line takes one row; becoming visible selects row 0 once.
TEST_F(GridkitTest, TheTipTakesARowAndShowingSelectsRowZero) {
  const RECT all{0, 0, 900, 700};
  auto shown_rows = [&] {
    HDC dc = gfx::CreateRecordingDc(900, 700);
    model_->row_numbers = 0;
    grid_->DoPaint(dc, all, nullptr);
    DeleteDC(dc);
    return model_->row_numbers;
  };
  const int rows = shown_rows();
  EXPECT_EQ((700 - 28 - 8) / 28, rows);
  grid_->SetHqTips(L"数据来自模拟行情");
  EXPECT_EQ(rows - 1, shown_rows());
  grid_->SetVisible(false);
  grid_->SetVisible(true);
  EXPECT_EQ((Lines{"select(0,-1)"}), window_->Take());
  grid_->SetVisible(false);
  grid_->SetVisible(true);  // Row 0 is current already: nothing.
  EXPECT_TRUE(window_->Take().empty());
}

// Enter reaches the widget only through ProcessMsg and only while the
// cursor is over it; Insert and Delete notify on their release.
TEST_F(GridkitTest, KeysNotifyAsThisBuildDoes) {
  grid_->SelectRow(4, -1);
  window_->Take();
  SetCursorPos(400, 300);
  grid_->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ((Lines{"vk_return(4,0)"}), window_->Take());
  SetCursorPos(2000, 2000);  // Off the window.
  grid_->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0);
  grid_->ProcessMsg(WM_KEYDOWN, VK_F10, 0);
  EXPECT_TRUE(window_->Take().empty());
  DuiLib::TEventUI key{};
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.wParam = VK_RETURN;
  grid_->DoEvent(key);  // Dropped.
  EXPECT_TRUE(window_->Take().empty());
  key.Type = DuiLib::UIEVENT_KEYUP;
  key.wParam = VK_DELETE;
  grid_->DoEvent(key);
  EXPECT_EQ((Lines{"vk_delete(4,0)"}), window_->Take());
}

// A paint: this build's colours, every cell through DrawCell without an
// image, the sort mark on the sort column.
TEST_F(GridkitTest, APaintShowsTheColoursOfThisBuild) {
  grid_->SelectRow(0, -1);
  HDC dc = gfx::CreateRecordingDc(900, 700);
  RECT all{0, 0, 900, 700};
  grid_->DoPaint(dc, all, nullptr);
  EXPECT_GE(model_->cells, kRows / 2 * 10);
  EXPECT_EQ(0, model_->bad_images);
  EXPECT_EQ(1, model_->last_row_number_mark);  // No sort column: the row numbers, flag clear.
  EXPECT_TRUE(model_->row0_highlight);
  EXPECT_EQ(0x2A2625u, GetPixel(dc, 100, 5));             // Header.
  EXPECT_EQ(0x373332u, GetPixel(dc, 100, 29 + 14));       // Row 0, current.
  EXPECT_EQ(0x211D1Cu, GetPixel(dc, 100, 29 + 28 + 14));  // Row 1.
  // The vertical bar at the right edge: its thumb at the top, the track
  // below it.
  EXPECT_EQ(0x403A37u, GetPixel(dc, 896, 60));
  EXPECT_EQ(0x26211Eu, GetPixel(dc, 896, 640));
  DeleteDC(dc);
  ClickHeader(2);
  dc = gfx::CreateRecordingDc(900, 700);
  grid_->DoPaint(dc, all, nullptr);
  EXPECT_EQ(1, model_->last_mark);  // Flag clear.
  DeleteDC(dc);
}

}  // namespace

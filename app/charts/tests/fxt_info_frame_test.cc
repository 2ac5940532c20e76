/*
 * Exercises the FxtInfoFrame box that lists label and value rows beside a chart. Plain windows
 * play the chart, and the tests read the result back from the box's real window rectangle and from
 * its named skin controls. They cover the box's lifetime against its parent, its size, how rows
 * map to controls, and how a dragged position outlasts later moves. The skin and then the language
 * texts must be loaded first, because the date row is recognised by its translated label.
 */
#include "app/charts/fxt_info_frame.h"

#include <string>
#include <vector>

#include "app/charts/tests/drawing_test_util.h"
#include "gtest/gtest.h"
#include "platform/duikit/duilib.h"

namespace {

class FxtInfoFrameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (drawing_test::LoadSkin()) {
      DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
      if (rm->LoadResource(L"index.xml"))
        rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
    }
  }
  void SetUp() override {
    // Stops each test early if the language file did not load. Without this text no row could be
    // recognised as the date header.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->HasText(L"IDR_TEXT_BIZ_DATE"));
    chart_ = drawing_test::MakePlainWindow();
    ASSERT_NE(nullptr, chart_);
  }
  void TearDown() override {
    // The box goes before the chart window that is its parent. DestroyInstance is also called when
    // a test has already destroyed the box.
    FxtInfoFrame::DestroyInstance();
    ::DestroyWindow(chart_);
    if (other_ != nullptr)
      ::DestroyWindow(other_);
  }

  static RECT WindowRect(FxtInfoFrame* box) {
    RECT rc{};
    ::GetWindowRect(box->GetHWND(), &rc);
    return rc;
  }
  static std::wstring Text(FxtInfoFrame* box, const std::wstring& name) {
    DuiLib::CControlUI* c = box->GetPaintManager()->FindControl(name.c_str());
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  static DuiLib::CControlUI* Control(FxtInfoFrame* box, const std::wstring& name) {
    return box->GetPaintManager()->FindControl(name.c_str());
  }
  static std::wstring DateText() {
    return DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_BIZ_DATE").GetData();
  }
  // The rows of a minute point: the date header and |n| − 1 rows.
  static std::vector<FxtInfoItem> MinuteRows(int n) {
    std::vector<FxtInfoItem> rows{{DateText(), L"12/18 10:05", 0}};
    // The values count up from 1, so MinuteRows(4) gives the header and the values 1, 2 and 3.
    // Only the first of them has a colour of its own, and the others pass 0.
    for (int i = 1; i < n; ++i)
      rows.push_back({L"价格", std::to_wstring(i), i == 1 ? 0xffea2827u : 0u});
    return rows;
  }

  HWND chart_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(FxtInfoFrameTest, OneBoxPerParentAndItGoesWithItsWindow) {
  EXPECT_EQ(nullptr, FxtInfoFrame::GetInstance(nullptr));  // no box yet
  FxtInfoFrame* box = FxtInfoFrame::GetInstance(chart_);
  ASSERT_NE(nullptr, box);
  wchar_t name[16] = {};
  ::GetWindowTextW(box->GetHWND(), name, 16);
  EXPECT_STREQ(L"bjc", name);
  EXPECT_TRUE(::GetWindowLongW(box->GetHWND(), GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(::GetWindowLongW(box->GetHWND(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  const RECT rc = WindowRect(box);
  EXPECT_EQ(120, rc.right - rc.left);
  EXPECT_EQ(17, rc.bottom - rc.top);
  // Before the first SetItems the count is -1, which tells a box that was never filled from one
  // with rows.
  EXPECT_EQ(-1, box->row_count());
  EXPECT_FALSE(box->IsShown());
  EXPECT_EQ(box, FxtInfoFrame::GetInstance(chart_));
  // A null parent asks for the box that exists and never makes one, so it gives null when there is
  // none.
  EXPECT_EQ(box, FxtInfoFrame::GetInstance(nullptr));

  // Another chart host gets a box of its own; the old window is gone.
  other_ = drawing_test::MakePlainWindow();
  // The handle is saved first because asking for another parent's box replaces this one, and |box|
  // must not be used after that.
  const HWND old_window = box->GetHWND();
  FxtInfoFrame* second = FxtInfoFrame::GetInstance(other_);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(other_, second->parent());
  EXPECT_FALSE(::IsWindow(old_window));

  // Destroying the window deletes the box (ASan reports a leak or a
  // double delete otherwise).
  ::DestroyWindow(second->GetHWND());
  EXPECT_EQ(nullptr, FxtInfoFrame::Current());
  EXPECT_EQ(nullptr, FxtInfoFrame::GetInstance(nullptr));
}

TEST_F(FxtInfoFrameTest, SizeFollowsRowsModeAndScale) {
  // A height is the number of rows times 17 plus a margin of 13, or 10 in mode 3, and is then
  // scaled. Eight rows in mode 1 give 8 * 17 + 13 = 149, and at 150 percent 447 / 2 = 223, rounded
  // down.
  struct Case {
    int rows, mode, scale, width, height;
  } const cases[] = {
      {8, 1, 100, 90, 8 * 17 + 13},     // minute points
      {4, 3, 100, 80, 4 * 17 + 10},     // call-auction points
      {10, 0, 100, 110, 10 * 17 + 13},  // day bars
      {8, 1, 150, 135, (8 * 17 + 13) * 3 / 2},
      {20, 0, 100, 110, 15 * 17 + 13},  // at most 15 rows
  };
  FxtInfoFrame* box = FxtInfoFrame::GetInstance(chart_);
  ASSERT_NE(nullptr, box);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, mode " << c.mode << ", " << c.scale);
    // One box serves all the cases, so the scale is set each time. Otherwise the 150 of the fourth
    // case would carry over into the fifth.
    box->SetDpiScale(c.scale);
    box->SetItems(MinuteRows(c.rows), c.mode);
    const RECT rc = WindowRect(box);
    EXPECT_EQ(c.width, rc.right - rc.left);
    EXPECT_EQ(c.height, rc.bottom - rc.top);
    // Rows beyond kMaxRows are dropped: the 20 rows of the last case count as 15.
    EXPECT_EQ(std::min(c.rows, FxtInfoFrame::kMaxRows), box->row_count());
  }
  // An empty list changes nothing.
  box->SetItems({}, 1);
  EXPECT_EQ(FxtInfoFrame::kMaxRows, box->row_count());
}

TEST_F(FxtInfoFrameTest, DateRowBecomesTheHeaderAndColoursFollowTheRows) {
  FxtInfoFrame* box = FxtInfoFrame::GetInstance(chart_);
  ASSERT_NE(nullptr, box);
  // The date row moves into the header and takes no numbered row. Four items therefore fill rows 1
  // to 3, and row 4 stays hidden.
  box->SetItems(MinuteRows(4), 1);
  EXPECT_TRUE(Control(box, L"fxtinfo_header")->IsVisible());
  EXPECT_EQ(L"12/18 10:05", Text(box, L"fxtinfo_header"));
  EXPECT_EQ(L"价格", Text(box, L"fxtinfo_label_1"));
  EXPECT_EQ(L"1", Text(box, L"fxtinfo_value_1"));
  EXPECT_EQ(L"3", Text(box, L"fxtinfo_value_3"));
  EXPECT_FALSE(Control(box, L"fxtinfo_row_4")->IsVisible());
  auto* v1 = static_cast<DuiLib::CLabelUI*>(Control(box, L"fxtinfo_value_1"));
  auto* v2 = static_cast<DuiLib::CLabelUI*>(Control(box, L"fxtinfo_value_2"));
  EXPECT_EQ(0xffea2827u, v1->GetTextColor());
  EXPECT_EQ(FxtInfoFrame::kDefaultColor, v2->GetTextColor());  // 0 is the default

  // Without the date label every row is a row; old texts are emptied.
  box->SetItems({{L"竞价", L"", 0}, {L"", L"09:20", 0}}, 3);
  EXPECT_FALSE(Control(box, L"fxtinfo_header")->IsVisible());
  EXPECT_EQ(L"竞价", Text(box, L"fxtinfo_label_1"));
  EXPECT_FALSE(Control(box, L"fxtinfo_value_1")->IsVisible());  // label alone …
  EXPECT_EQ(70, Control(box, L"fxtinfo_label_1")->GetFixedWidth());
  EXPECT_FALSE(Control(box, L"fxtinfo_label_2")->IsVisible());  // … value alone
  EXPECT_EQ(L"09:20", Text(box, L"fxtinfo_value_2"));
  EXPECT_EQ(L"", Text(box, L"fxtinfo_value_3"));
  EXPECT_FALSE(Control(box, L"fxtinfo_row_3")->IsVisible());
}

TEST_F(FxtInfoFrameTest, ShowsWithoutActivationAndADraggedBoxStaysPut) {
  FxtInfoFrame* box = FxtInfoFrame::GetInstance(chart_);
  ASSERT_NE(nullptr, box);
  // Noted before Show() to prove that showing the box leaves the active window alone.
  const HWND active = ::GetActiveWindow();
  box->Show();
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(active, ::GetActiveWindow());
  box->MoveTo(300, 200);
  RECT rc = WindowRect(box);
  EXPECT_EQ(300, rc.left);
  EXPECT_EQ(200, rc.top);
  EXPECT_EQ(120, rc.right - rc.left);  // not resized

  // The user drags the box by (+40, +25).
  const HWND h = box->GetHWND();
  ::SetCursorPos(310, 205);
  ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
  EXPECT_TRUE(box->mouse_inside());
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  EXPECT_TRUE(box->dragging());
  ::SetCursorPos(350, 230);
  ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
  ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
  EXPECT_FALSE(box->dragging());
  // Both mouse moves carry the same client point (10, 5), so the shift can only come from the
  // cursor's screen position. It went from (310, 205) to (350, 230), which takes the box from
  // (300, 200) to (340, 225).
  rc = WindowRect(box);
  EXPECT_EQ(340, rc.left);
  EXPECT_EQ(225, rc.top);
  RECT clip{};
  ::GetClipCursor(&clip);
  EXPECT_NE(0, clip.right - clip.left);  // the clip is released …
  EXPECT_NE(h, ::GetCapture());          // … and so is the capture

  // Cursor moves keep the box where the user put it …
  box->MoveTo(300, 200);
  EXPECT_EQ(340, WindowRect(box).left);
  // … until the crosshair goes off.
  box->ClearRememberedPosition();
  // The same call that was ignored above now takes effect, because the remembered position is
  // cleared.
  box->MoveTo(300, 200);
  EXPECT_EQ(300, WindowRect(box).left);

  // A double click is swallowed; the mouse leaving clears the flags.
  ::SendMessageW(h, WM_LBUTTONDBLCLK, 0, 0);
  ::SendMessageW(h, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(box->mouse_inside());
  box->Hide();
  EXPECT_FALSE(box->IsShown());
}

}  // namespace

// The chart's cursor information in the real information box window: the
// rows arrive with the date as the header, the box sits beside the chart
// in screen coordinates, and a box the user dragged goes back beside the
// chart once the crosshair was off.
#include "app/charts/timesharing/fs_info_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

HWND MakeHostAt(int x, int y) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = L"FsInfoBoxTestHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, L"FsInfoBoxTestHost", L"chart", WS_POPUP | WS_VISIBLE, x, y, 900, 560,
                         nullptr, nullptr, nullptr, nullptr);
}

class FsInfoBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::LoadSkinPackage());
    g_bShowCross = false;
    host_ = MakeHostAt(200, 150);
    ASSERT_NE(nullptr, host_);
    chart_ = std::make_unique<CFSLineChartPanelUI>();
    chart_->m_hWnd = host_;
    chart_->SetCursorInfoSink(&sink_);
    testing::FillChart(chart_.get(), 900, 560, 1, false);
  }
  void TearDown() override {
    chart_.reset();
    FxtInfoFrame::DestroyInstance();
    ::DestroyWindow(host_);
    g_bShowCross = false;
  }
  RECT BoxRect() {
    RECT rc{};
    if (FxtInfoFrame* box = FxtInfoFrame::Current())
      ::GetWindowRect(box->GetHWND(), &rc);
    return rc;
  }
  std::wstring Text(const wchar_t* name) {
    FxtInfoFrame* box = FxtInfoFrame::Current();
    DuiLib::CControlUI* c = box ? box->GetPaintManager()->FindControl(name) : nullptr;
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }

  testing::RecordingServices services_;
  HWND host_ = nullptr;
  std::unique_ptr<CFSLineChartPanelUI> chart_;
  FxtInfoBoxSink sink_{nullptr};
};

TEST_F(FsInfoBoxTest, GdiColoursBecomeArgb) {
  EXPECT_EQ(0xffea2827u, ArgbOfGdi(RGB(0xea, 0x28, 0x27)));
  EXPECT_EQ(0xff0fba0fu, ArgbOfGdi(RGB(0x0f, 0xba, 0x0f)));
  EXPECT_EQ(0u, ArgbOfGdi(0));  // the box's default
}

TEST_F(FsInfoBoxTest, CrosshairShowsTheRowsBesideTheChartAndDragsLastUntilItGoesOff) {
  sink_ = FxtInfoBoxSink(chart_.get());
  chart_->MessageHandler(WM_KEYDOWN, VK_LEFT, 0);  // crosshair on at the last point
  ASSERT_TRUE(g_bShowCross);
  FxtInfoFrame* box = FxtInfoFrame::Current();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(host_, box->parent());
  EXPECT_TRUE(sink_.IsShown());
  RECT rc = BoxRect();
  EXPECT_EQ(200 + chart_->GetPos().left, rc.left);
  EXPECT_EQ(150 + chart_->GetPos().top + CFSLineChartPanelUI::kTitleHeight, rc.top);
  // Date header and six rows (price, average, change, percent, volume,
  // amount) in the minute box.
  EXPECT_EQ(L"12/18 15:00", Text(L"fxtinfo_header"));
  EXPECT_EQ(7, box->row_count());
  EXPECT_EQ(90, rc.right - rc.left);
  EXPECT_EQ(7 * 17 + 13, rc.bottom - rc.top);
  EXPECT_NE(L"", Text(L"fxtinfo_value_1"));

  // The user drags it away; cursor moves leave it there.
  box->MoveTo(700, 500);
  ::SetCursorPos(710, 505);
  ::SendMessageW(box->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ::SetCursorPos(730, 515);
  ::SendMessageW(box->GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, 0);
  ::SendMessageW(box->GetHWND(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(720, BoxRect().left);
  chart_->MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(720, BoxRect().left);

  // Crosshair off hides the box and forgets the place; on again puts it
  // back beside the chart.
  const LPARAM in = MAKELPARAM(chart_->rcPrice.left + 50, chart_->rcPrice.top + 50);
  chart_->MessageHandler(WM_LBUTTONDBLCLK, 0, in);
  ASSERT_FALSE(g_bShowCross);
  EXPECT_FALSE(sink_.IsShown());
  chart_->MessageHandler(WM_LBUTTONDBLCLK, 0, in);
  ASSERT_TRUE(g_bShowCross);
  EXPECT_TRUE(sink_.IsShown());
  EXPECT_EQ(200 + chart_->GetPos().left, BoxRect().left);
}

TEST_F(FsInfoBoxTest, AnotherHostsBoxIsNotOurs) {
  sink_ = FxtInfoBoxSink(chart_.get());
  HWND other = MakeHostAt(0, 0);
  FxtInfoFrame* theirs = FxtInfoFrame::GetInstance(other);
  ASSERT_NE(nullptr, theirs);
  theirs->Show();
  EXPECT_FALSE(sink_.IsShown());
  sink_.Hide();  // leaves the other host's box alone
  EXPECT_TRUE(theirs->IsShown());
  FxtInfoFrame::DestroyInstance();
  ::DestroyWindow(other);
}

}  // namespace
}  // namespace fsline

// The interval statistics: the record of the chart's figures, the dialog's
// texts and colours, and the dialog beside a real chart with its edge and
// close buttons.
#include "app/charts/timesharing/fs_interval_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

// A record with fixed times, volume and amount, so a test varies the four prices alone. Indexes 10
// to 19 span ten points while nPoints is 8, which keeps the two counts apart in the results.
IntervalStatData Stat(double open, double close, double high, double low) {
  IntervalStatData d;
  d.nBeginIndex = 10;
  d.nEndIndex = 19;
  d.nBeginDay = 20261218;
  d.nBeginTime = 9 * 60 + 39;
  d.nEndDay = 20261218;
  d.nEndTime = 13 * 60 + 5;
  d.dOpen = open;
  d.dClose = close;
  d.dHigh = high;
  d.dLow = low;
  d.llVolume = 200;    // hands
  d.dAmount = 220000;  // yuan
  d.nPoints = 8;       // two minutes without data
  d.dPriceSum = 8 * 10.5;
  return d;
}

// Change is 11 - 10 = 1, or 0.1 of the start. Amplitude is (12 - 9.6) / 9.6 = 0.25; measured
// against the start it would be 0.24. The average is 220000 / (200 * 100) = 11.
TEST(FsIntervalRecordTest, FiguresFollowTheInterval) {
  FsIntervalRecord r = MakeIntervalRecord(Stat(10, 11, 12, 9.6), L"浦发", L"600000", false);
  EXPECT_EQ(L"12-18 09:39", r.begin_time);
  EXPECT_EQ(L"12-18 13:05", r.end_time);
  // Both ends count, 19 - 10 + 1, including the minutes without data.
  EXPECT_EQ(10, r.count);
  EXPECT_DOUBLE_EQ(1, r.change);
  EXPECT_DOUBLE_EQ(0.1, r.change_ratio);
  EXPECT_DOUBLE_EQ(0.25, r.amplitude);  // against the low
  EXPECT_DOUBLE_EQ(11, r.average);      // amount / hands / 100
  // An index averages the prices of the points that have one.
  r = MakeIntervalRecord(Stat(10, 11, 12, 9.6), L"上证指数", L"000001", true);
  // 84 / 8 = 10.5. Dividing by the ten points of the span would give 8.4.
  EXPECT_DOUBLE_EQ(10.5, r.average);
  // One point: count 1, no change, no amplitude.
  IntervalStatData one = Stat(10, 10, 10, 10);
  one.nEndIndex = one.nBeginIndex;
  r = MakeIntervalRecord(one, L"", L"", false);
  EXPECT_EQ(1, r.count);
  EXPECT_DOUBLE_EQ(0, r.change);
  EXPECT_DOUBLE_EQ(0, r.amplitude);
  // A start price or a low of 0 leaves no ratio.
  r = MakeIntervalRecord(Stat(0, 10, 10, 0), L"", L"", false);
  // A zero divisor is reported by flags, which the dialog turns into dashes.
  EXPECT_FALSE(r.has_change_ratio);
  EXPECT_FALSE(r.has_amplitude);
}

// The window stands at (100, 80) and not at the origin, so a mix-up of client and screen
// coordinates shows in the expected positions.
HWND MakeHost() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = L"FsIntervalTestHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, L"FsIntervalTestHost", L"chart", WS_POPUP | WS_VISIBLE, 100, 80, 1200,
                         560, nullptr, nullptr, nullptr, nullptr);
}

// The chart holds the address of sink_, so tests assign a new value to that member instead of
// registering another object. On the way out the chart goes first, then the shared dialog, then
// the host window.
class FsIntervalDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::LoadSkinPackage());
    host_ = MakeHost();
    ASSERT_NE(nullptr, host_);
    chart_ = std::make_unique<CFSLineChartPanelUI>();
    chart_->m_hWnd = host_;
    chart_->SetIntervalSink(&sink_);
    testing::FillChart(chart_.get(), 1200, 560, 1, false);
  }
  void TearDown() override {
    chart_.reset();
    FSIntervalStatisticsDlg::DestroyInstance();
    ::DestroyWindow(host_);
  }
  // The marker text tells a missing dialog or control from a control whose text is empty.
  std::wstring Text(const wchar_t* name) {
    FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::Current();
    DuiLib::CControlUI* c = d ? d->GetPaintManager()->FindControl(name) : nullptr;
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  // Needs an existing dialog and the name of a label, since the cast is not checked.
  DWORD Color(const wchar_t* name) {
    FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::Current();
    auto* c = static_cast<DuiLib::CLabelUI*>(d->GetPaintManager()->FindControl(name));
    return c ? c->GetTextColor() : 0;
  }
  // Sends the click notification directly, so no mouse position is needed and it also works on a
  // hidden dialog. A failed ASSERT leaves this helper but not the calling test.
  void Press(const wchar_t* name) {
    FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::Current();
    DuiLib::CControlUI* c = d->GetPaintManager()->FindControl(name);
    ASSERT_NE(nullptr, c) << name;
    d->GetPaintManager()->SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  // A right-button drag from point index |from| to |to|.
  void Select(int from, int to) {
    // The x positions come from the indexes, so a selection ends exactly on the points a test
    // names.
    const int y = chart_->rcPrice.top + 40;
    chart_->MessageHandler(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(chart_->IndexToX(from), y));
    chart_->MessageHandler(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(chart_->IndexToX(to), y));
    chart_->MessageHandler(WM_RBUTTONUP, 0, MAKELPARAM(chart_->IndexToX(to), y));
  }

  testing::RecordingServices services_;
  HWND host_ = nullptr;
  std::unique_ptr<CFSLineChartPanelUI> chart_;
  FsIntervalDialogSink sink_{nullptr};
};

TEST_F(FsIntervalDlgTest, TextsAndColoursOfTheRecord) {
  FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::GetInstance(host_);
  ASSERT_NE(nullptr, d);
  // Once the dialog exists, the same instance comes back whatever parent is passed.
  EXPECT_EQ(d, FSIntervalStatisticsDlg::GetInstance(nullptr));
  RECT rc{};
  ::GetWindowRect(d->GetHWND(), &rc);
  EXPECT_EQ(573, rc.right - rc.left);
  EXPECT_EQ(30, rc.bottom - rc.top);
  EXPECT_FALSE(d->IsShown());

  // A falling interval: 9 - 10 = -1 is -10% of the start, and (10.2 - 8.5) / 8.5 gives the 20%
  // amplitude. The change and the average share the falling colour.
  d->SetData(MakeIntervalRecord(Stat(10, 9, 10.2, 8.5), L"浦发", L"600000", false));
  EXPECT_EQ(L"10", Text(L"cycle_num"));
  EXPECT_EQ(L"10.00", Text(L"qsj"));
  EXPECT_EQ(L"-1.00", Text(L"zdz"));
  EXPECT_EQ(L"-10.00%", Text(L"zdf"));
  EXPECT_EQ(L"20.00%", Text(L"zf"));
  EXPECT_EQ(0xff0fba0fu, Color(L"zdf"));
  EXPECT_EQ(0xff0fba0fu, Color(L"jj"));  // the average follows the change
  d->SetData(MakeIntervalRecord(Stat(10, 10, 10, 10), L"浦发", L"600000", false));
  EXPECT_EQ(0xffbcbfc4u, Color(L"zdz"));  // no change
  d->SetData(MakeIntervalRecord(Stat(0, 10, 10, 0), L"浦发", L"600000", false));
  EXPECT_EQ(L"---", Text(L"zdf"));
  EXPECT_EQ(L"---", Text(L"zf"));
}

TEST_F(FsIntervalDlgTest, ADragShowsTheDialogBesideTheIntervalAndItsButtonsMoveTheEnds) {
  sink_ = FsIntervalDialogSink(chart_.get());
  Select(60, 100);
  ASSERT_TRUE(chart_->bInterval);
  FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::Current();
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(d->IsShown());
  EXPECT_EQ(chart_.get(), d->chart());
  // Points 60 to 100 with both ends counted: 100 - 60 + 1.
  EXPECT_EQ(L"41", Text(L"cycle_num"));
  RECT rc{};
  ::GetWindowRect(d->GetHWND(), &rc);
  // x1 is too close to the left edge for the dialog: right of the interval.
  ASSERT_LT(chart_->nX1, 573 + 10);
  // To the left the dialog would need its 573 pixels and a gap of 10 before nX1. Failing that, it
  // goes 10 pixels after nX2, with the host's 100 added for screen coordinates.
  EXPECT_EQ(100 + chart_->nX2 + 10, rc.left);

  // Moving the start must update the index, the pixel edge and the shown count together, here from
  // 41 to 42.
  Press(L"beign_time_pre_btn");
  EXPECT_EQ(59, chart_->nIntervalBegin);
  EXPECT_EQ(chart_->IndexToX(59), chart_->nX1);
  EXPECT_EQ(L"42", Text(L"cycle_num"));
  RECT after{};
  ::GetWindowRect(d->GetHWND(), &after);
  EXPECT_EQ(rc.left, after.left);  // the buttons leave the dialog in place
  Press(L"end_time_next_btn");
  EXPECT_EQ(101, chart_->nIntervalEnd);
  Press(L"end_time_pre_btn");
  Press(L"end_time_pre_btn");
  EXPECT_EQ(99, chart_->nIntervalEnd);
  Press(L"beign_time_next_btn");
  EXPECT_EQ(60, chart_->nIntervalBegin);

  // The close button also ends the chart's interval. The window survives, so the next selection
  // shows it again.
  Press(L"closebtn");
  EXPECT_FALSE(chart_->bInterval);
  EXPECT_FALSE(d->IsShown());
  EXPECT_TRUE(::IsWindow(d->GetHWND()));  // hidden, not closed

  // Far enough right: left of the interval; no room on either side:
  // centred over the chart.
  Select(200, 230);
  ::GetWindowRect(d->GetHWND(), &rc);
  EXPECT_EQ(100 + chart_->nX1 - 573 - 10, rc.left);
  Select(100, 140);
  ::GetWindowRect(d->GetHWND(), &rc);
  // With integer division the offsets are 627 / 2 = 313 and 530 / 2 = 265, which puts the dialog
  // at (413, 345) on the screen.
  EXPECT_EQ(100 + (1200 - 573) / 2, rc.left);
  EXPECT_EQ(80 + (560 - 30) / 2, rc.top);
}

// Starts from the narrow interval 2 to 3. One press brings the end to 2 and the second is refused;
// after that the start cannot move on either, because both ends stand on the same point.
TEST_F(FsIntervalDlgTest, EdgesStopAtTheSecondAndTheLastPointAndNeverCross) {
  sink_ = FsIntervalDialogSink(chart_.get());
  Select(2, 3);
  ASSERT_TRUE(chart_->bInterval);
  Press(L"beign_time_pre_btn");
  EXPECT_EQ(2, chart_->nIntervalBegin);
  Press(L"end_time_pre_btn");
  Press(L"end_time_pre_btn");
  EXPECT_EQ(2, chart_->nIntervalEnd);  // not before the start
  Press(L"beign_time_next_btn");
  EXPECT_EQ(2, chart_->nIntervalBegin);  // not past the end
  const int total = chart_->GetTotalPointCount();
  Select(total - 5, total);
  Press(L"end_time_next_btn");
  EXPECT_EQ(total, chart_->nIntervalEnd);
}

TEST_F(FsIntervalDlgTest, ASinkGoingAwayLeavesNoChartInTheDialog) {
  {
    FsIntervalDialogSink sink(chart_.get());
    chart_->SetIntervalSink(&sink);
    Select(60, 100);
    ASSERT_NE(nullptr, FSIntervalStatisticsDlg::Current());
    EXPECT_EQ(chart_.get(), FSIntervalStatisticsDlg::Current()->chart());
    // The chart keeps a pointer to the sink, so it has to let go before the block ends and the
    // sink is destroyed.
    chart_->SetIntervalSink(nullptr);
  }
  FSIntervalStatisticsDlg* d = FSIntervalStatisticsDlg::Current();
  // The dialog outlives the sink, which on its way out clears the dialog's chart and hides it.
  EXPECT_EQ(nullptr, d->chart());
  EXPECT_FALSE(d->IsShown());
  Press(L"beign_time_pre_btn");  // no chart: nothing happens
}

}  // namespace
}  // namespace fsline

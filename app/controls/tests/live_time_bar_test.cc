// The replay bar against a recording time-sharing chart, in headless kit
// windows: speeds, play and its timer, the step buttons, closing, and the
// prefixes across days.
#include "app/controls/live_time_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "platform/gfx/surface.h"

namespace {

using dialog_test::Pump;

// A chart with no days and no minutes: nothing to replay.
class EmptyChart : public IFsReplayChart {
 public:
  int GetDayCount() const override { return 0; }
  FsMinuteData& MinuteData() override { return data_; }
  double GetDayHigh() const override { return CLiveTimeBar::kNoPrice; }
  double GetDayLow() const override { return CLiveTimeBar::kNoPrice; }
  void SetReplayData(double, double, FsMinuteData) override { ++shown; }
  void LeaveReplayMode() override {}
  int shown = 0;

 private:
  FsMinuteData data_;
};

// The chart's replay side: it holds its minute data and records what the
// bar hands it.
class RecordingChart : public IFsReplayChart {
 public:
  int GetDayCount() const override { return days; }
  FsMinuteData& MinuteData() override { return data; }
  double GetDayHigh() const override { return high; }
  double GetDayLow() const override { return low; }
  void SetReplayData(double h, double l, FsMinuteData d) override {
    shown_high = h;
    shown_low = l;
    data = std::move(d);
    ++replays;
    in_replay = true;
  }
  void LeaveReplayMode() override {
    in_replay = false;
    ++leaves;
  }
  // The number of minutes the chart shows now.
  int Shown() const {
    int n = 0;
    for (const auto& day : data)
      n += static_cast<int>(day.second.size());
    return n;
  }

  int days = 1;
  FsMinuteData data;
  double high = 12.5;
  double low = 11.0;
  double shown_high = 0;
  double shown_low = 0;
  int replays = 0;
  int leaves = 0;
  bool in_replay = false;
};

// Days of |minutes| each (yyyymmdd from 20261214), minutes 0930, 0931, ...
FsMinuteData Days(std::vector<int> minutes) {
  FsMinuteData out;
  int day = 20261214;
  for (int n : minutes) {
    std::vector<FsMinuteRecord>& records = out[day++];
    for (int i = 0; i < n; ++i)
      records.push_back(FsMinuteRecord{930 + i, 10.0 + i, 10.0, 100, 1000.0});
  }
  return out;
}

class BarUnderTest : public CLiveTimeBar {
 public:
  using CLiveTimeBar::Notify;
  // A click notification from the control |name|.
  void Click(const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = pm()->FindControl(name);
    ASSERT_NE(nullptr, msg.pSender);
    Notify(msg);
  }
  void SetSpeed(const wchar_t* text) {
    DuiLib::CControlUI* edit = pm()->FindControl(L"speed_edt");
    edit->SetText(text);
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_TEXTCHANGED;
    msg.pSender = edit;
    Notify(msg);
  }
  void Tick() { ::SendMessageW(GetHWND(), WM_TIMER, kTimerPlay, 0); }
  std::wstring PlayText() { return pm()->FindControl(L"start_btn")->GetText().str(); }
  bool SpeedEnabled() { return pm()->FindControl(L"speed_edt")->IsEnabled(); }
};

class LiveTimeBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    owner_ = new dialog_test::OwnerWindow(L"<Window size=\"900,600\"><VerticalLayout/></Window>");
    ASSERT_NE(nullptr, owner_->Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 600));
    bar_ = std::make_unique<BarUnderTest>();
    ASSERT_TRUE(bar_->Create(owner_->GetHWND()));
  }
  void TearDown() override {
    bar_.reset();
    ::DestroyWindow(owner_->GetHWND());
    delete owner_;
    Pump();
  }
  // Attaches the chart with |minutes| per day and shows the bar.
  void ShowWith(std::vector<int> minutes, int days) {
    chart_.data = Days(std::move(minutes));
    chart_.days = days;
    bar_->AttachChart(&chart_);
    ::ShowWindow(bar_->GetHWND(), SW_SHOWNOACTIVATE);
  }

  dialog_test::OwnerWindow* owner_ = nullptr;
  std::unique_ptr<BarUnderTest> bar_;
  RecordingChart chart_;
};

TEST_F(LiveTimeBarTest, ItsWindowIsTheHiddenToolBarOverItsOwner) {
  HWND hwnd = bar_->GetHWND();
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(owner_->GetHWND(), ::GetWindow(hwnd, GW_OWNER));
  EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(L"播放", bar_->PlayText());
  EXPECT_TRUE(bar_->SpeedEnabled());
  EXPECT_EQ(1, bar_->step());  // "60" in the layout.
  wchar_t cls[64] = {};
  ::GetClassNameW(hwnd, cls, 64);
  EXPECT_STREQ(L"LiveTimeBar", cls);
}

TEST_F(LiveTimeBarTest, SpeedTextsGiveStepsOfAtLeastOneMinute) {
  const struct {
    const wchar_t* text;
    int step;
  } kCases[] = {{L"60", 1}, {L"300", 5}, {L"30", 1},  {L"0", 1},
                {L"", 1},   {L"abc", 1}, {L"600", 10}};
  for (const auto& c : kCases) {
    bar_->SetSpeed(c.text);
    EXPECT_EQ(c.step, bar_->step()) << std::string(c.text, c.text + std::wcslen(c.text));
  }
  // A speed below a minute per second still plays on.
  ShowWith({5}, 1);
  bar_->SetSpeed(L"30");
  bar_->Click(L"start_btn");
  bar_->Tick();
  bar_->Tick();
  EXPECT_EQ(2, chart_.Shown());
  EXPECT_EQ(2, bar_->position());
}

TEST_F(LiveTimeBarTest, ShowingTakesTheChartsDataAndShowsTheFirstMinute) {
  ShowWith({4, 6}, 2);
  EXPECT_TRUE(::IsWindowVisible(bar_->GetHWND()));
  EXPECT_EQ(10, bar_->total());
  EXPECT_EQ(0, bar_->position());
  EXPECT_EQ(1, chart_.Shown());
  EXPECT_DOUBLE_EQ(CLiveTimeBar::kNoPrice, chart_.shown_high);
  EXPECT_DOUBLE_EQ(CLiveTimeBar::kNoPrice, chart_.shown_low);
  EXPECT_TRUE(chart_.in_replay);
  EXPECT_EQ(2u, bar_->data().size());
  // Stop gives every minute back with the high and low saved at the start.
  bar_->Click(L"stop_btn");
  EXPECT_FALSE(::IsWindowVisible(bar_->GetHWND()));
  EXPECT_EQ(10, chart_.Shown());
  EXPECT_DOUBLE_EQ(12.5, chart_.shown_high);
  EXPECT_DOUBLE_EQ(11.0, chart_.shown_low);
  EXPECT_FALSE(chart_.in_replay);
  EXPECT_TRUE(bar_->data().empty());
  EXPECT_EQ(10, bar_->position());
}

TEST_F(LiveTimeBarTest, PlayingStepsEachTickAndStopsAfterTheLastPrefix) {
  ShowWith({5}, 1);
  bar_->SetSpeed(L"120");  // Two minutes a tick.
  bar_->Click(L"start_btn");
  EXPECT_TRUE(bar_->playing());
  EXPECT_EQ(L"暂停", bar_->PlayText());
  EXPECT_FALSE(bar_->SpeedEnabled());
  bar_->Tick();  // Shows position 0, goes on to 2.
  EXPECT_EQ(1, chart_.Shown());
  bar_->Tick();
  EXPECT_EQ(3, chart_.Shown());
  bar_->Tick();
  EXPECT_EQ(5, chart_.Shown());
  EXPECT_EQ(6, bar_->position());
  EXPECT_TRUE(bar_->playing());
  bar_->Tick();  // Past the end: the timer stops.
  EXPECT_FALSE(bar_->playing());
  EXPECT_EQ(L"播放", bar_->PlayText());
  EXPECT_TRUE(bar_->SpeedEnabled());
  EXPECT_EQ(5, chart_.Shown());
  // Playing from the end starts again at the first minute.
  bar_->Click(L"start_btn");
  EXPECT_EQ(0, bar_->position());
  bar_->Tick();
  EXPECT_EQ(1, chart_.Shown());
  // Pausing keeps the position.
  bar_->Click(L"start_btn");
  EXPECT_FALSE(bar_->playing());
  EXPECT_EQ(2, bar_->position());
}

TEST_F(LiveTimeBarTest, StepButtonsMoveThreeStepsAndClampAtBothEnds) {
  ShowWith({20}, 1);
  bar_->SetSpeed(L"120");  // 3 x 2 = 6 minutes a click.
  const struct {
    const wchar_t* button;
    int position;
    int shown;
  } kSteps[] = {
      {L"backward_btn", 6, 7},   {L"backward_btn", 12, 13}, {L"backward_btn", 18, 19},
      {L"backward_btn", 20, 20}, {L"forward_btn", 14, 15},  {L"forward_btn", 8, 9},
      {L"forward_btn", 2, 3},    {L"forward_btn", 0, 1},    {L"finally_btn", 20, 20},
      {L"foremost_btn", 0, 1},
  };
  for (const auto& s : kSteps) {
    bar_->Click(s.button);
    EXPECT_EQ(s.position, bar_->position()) << std::string(s.button, s.button + 12);
    EXPECT_EQ(s.shown, chart_.Shown()) << std::string(s.button, s.button + 12);
  }
}

TEST_F(LiveTimeBarTest, ToTheEndWhilePausedLendsTheDataUntilTheNextClick) {
  ShowWith({8}, 1);
  bar_->Click(L"finally_btn");
  EXPECT_TRUE(bar_->data().empty());
  EXPECT_EQ(8, chart_.Shown());
  // The next click takes the data back before it acts.
  bar_->Click(L"forward_btn");
  EXPECT_EQ(5, bar_->position());
  EXPECT_EQ(8u, bar_->data().begin()->second.size());
  EXPECT_EQ(6, chart_.Shown());
  // While playing, to-end only stops at the next tick.
  bar_->Click(L"start_btn");
  bar_->Click(L"finally_btn");
  EXPECT_FALSE(bar_->playing());
  EXPECT_FALSE(bar_->data().empty());
}

TEST_F(LiveTimeBarTest, CloseButtonOnlyHidesAndTheChartKeepsThePrefix) {
  ShowWith({8}, 1);
  bar_->Click(L"backward_btn");  // Position 3.
  EXPECT_EQ(4, chart_.Shown());
  bar_->Click(L"close_btn");
  EXPECT_FALSE(::IsWindowVisible(bar_->GetHWND()));
  EXPECT_EQ(4, chart_.Shown());
  EXPECT_TRUE(chart_.in_replay);
  EXPECT_EQ(3, bar_->position());
  // The chart's right click closes the bar: everything goes back.
  bar_->Close();
  EXPECT_EQ(8, chart_.Shown());
  EXPECT_FALSE(chart_.in_replay);
}

TEST_F(LiveTimeBarTest, ClicksWithoutAChartDoNothing) {
  bar_->Click(L"start_btn");
  bar_->Click(L"backward_btn");
  EXPECT_FALSE(bar_->playing());
  EXPECT_EQ(0, bar_->position());
  EXPECT_EQ(L"播放", bar_->PlayText());
  EXPECT_TRUE(bar_->BuildReplayData().empty());
}

TEST_F(LiveTimeBarTest, PrefixesRunAcrossTheReplayedDays) {
  // Three days in the data, the chart shows the last two (4 and 3 minutes).
  ShowWith({5, 4, 3}, 2);
  EXPECT_EQ(7, bar_->total());
  const struct {
    int clicks;  // "backward_btn" clicks at step 1 (3 minutes each).
    std::vector<size_t> days;
  } kCases[] = {{0, {1}}, {1, {4}}, {2, {4, 3}}, {3, {4, 3}}};
  for (const auto& c : kCases) {
    bar_->Click(L"foremost_btn");
    for (int i = 0; i < c.clicks; ++i)
      bar_->Click(L"backward_btn");
    const FsMinuteData prefix = bar_->BuildReplayData();
    std::vector<size_t> sizes;
    for (const auto& day : prefix)
      sizes.push_back(day.second.size());
    EXPECT_EQ(c.days, sizes) << c.clicks;
    EXPECT_EQ(20261215, prefix.begin()->first);  // The first day is not replayed.
  }
  // Attaching another chart gives the first one its minutes back and puts
  // it out of replay mode.
  RecordingChart other;
  const int leaves = chart_.leaves;
  bar_->AttachChart(&other);
  EXPECT_EQ(leaves + 1, chart_.leaves);
  EXPECT_FALSE(chart_.in_replay);
  EXPECT_EQ(12, chart_.Shown());
  EXPECT_EQ(&other, bar_->chart());
  EXPECT_EQ(0, bar_->total());
  EXPECT_TRUE(bar_->data().empty());
  EXPECT_FALSE(::IsWindowVisible(bar_->GetHWND()));
}

TEST_F(LiveTimeBarTest, TheSameChartAttachingAgainGetsItsMinutesBack) {
  ShowWith({6}, 1);
  ASSERT_EQ(1, chart_.Shown());
  bar_->AttachChart(&chart_);
  EXPECT_EQ(6, chart_.Shown());
  EXPECT_FALSE(chart_.in_replay);
  EXPECT_EQ(&chart_, bar_->chart());
  EXPECT_TRUE(bar_->data().empty());
}

TEST_F(LiveTimeBarTest, AChartGoingAwayIsForgottenWithoutACall) {
  ShowWith({6}, 1);
  bar_->Click(L"start_btn");
  RecordingChart other;
  bar_->ForgetChart(&other);  // not the attached one: nothing changes
  EXPECT_EQ(&chart_, bar_->chart());
  const int replays = chart_.replays, leaves = chart_.leaves;
  bar_->ForgetChart(&chart_);
  EXPECT_EQ(nullptr, bar_->chart());
  EXPECT_EQ(replays, chart_.replays);
  EXPECT_EQ(leaves, chart_.leaves);
  EXPECT_FALSE(bar_->playing());
  EXPECT_TRUE(bar_->data().empty());
  EXPECT_FALSE(::IsWindowVisible(bar_->GetHWND()));
  bar_->Tick();
  EXPECT_EQ(replays, chart_.replays);
}

TEST_F(LiveTimeBarTest, TheMainBarIsRegisteredUntilItGoes) {
  EXPECT_EQ(nullptr, CLiveTimeBar::MainBar());
  CLiveTimeBar::SetMainBar(bar_.get());
  EXPECT_EQ(bar_.get(), CLiveTimeBar::MainBar());
  bar_.reset();
  EXPECT_EQ(nullptr, CLiveTimeBar::MainBar());
}

TEST_F(LiveTimeBarTest, TheBarFreedWhilePlayingLeavesNoTimerBehind) {
  ShowWith({8}, 1);
  bar_->Click(L"start_btn");
  HWND hwnd = bar_->GetHWND();
  bar_.reset();
  EXPECT_FALSE(::IsWindow(hwnd));
  Pump();  // A pending tick would reach a freed bar (ASan).
}

TEST_F(LiveTimeBarTest, AnEmptyChartHasNothingToReplayAndTheBarRenders) {
  EmptyChart empty;
  bar_->AttachChart(&empty);
  ::ShowWindow(bar_->GetHWND(), SW_SHOWNOACTIVATE);
  EXPECT_EQ(0, bar_->total());
  bar_->Click(L"start_btn");
  bar_->Tick();
  EXPECT_FALSE(bar_->playing());
  bar_->pm()->UpdateLayout();
  HBITMAP bmp = bar_->pm()->RenderToBitmap();
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "dialogs";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gfx::WritePng(bmp, (dir / "live_time_bar.png").string()));
  DeleteObject(bmp);
}

}  // namespace

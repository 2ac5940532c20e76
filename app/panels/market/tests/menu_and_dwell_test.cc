#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/controls/menu_hq.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/panel_base.h"
#include "app/webapi/signal_hubs.h"

namespace {

TEST(MenuHQPlacement, OpensRightAndBelowAndFlipsAtTheEdges) {
  const RECT client{0, 0, 800, 600};
  const SIZE menu{120, 90};
  using DuiLib::eMenuAlignment_Bottom;
  using DuiLib::eMenuAlignment_Left;
  using DuiLib::eMenuAlignment_Right;
  using DuiLib::eMenuAlignment_Top;
  const struct {
    POINT at;
    DWORD align;
  } kCases[] = {
      {{100, 100}, eMenuAlignment_Left | eMenuAlignment_Top},
      {{680, 100}, eMenuAlignment_Left | eMenuAlignment_Top},   // Just fits.
      {{681, 100}, eMenuAlignment_Right | eMenuAlignment_Top},  // Past the right edge.
      {{100, 500}, eMenuAlignment_Left | eMenuAlignment_Top},   // 590 = 600 - 10.
      {{100, 501}, eMenuAlignment_Left | eMenuAlignment_Bottom},
      {{790, 590}, eMenuAlignment_Right | eMenuAlignment_Bottom},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(MenuHQAlignment(c.at, menu, client), c.align) << c.at.x << "," << c.at.y;
}

// The dwell-time base over a manual clock, with the reports caught.
class StayPanel : public duilib_base::TimerPanelBase {
 public:
  StayPanel(DuiLib::CPaintManagerUI* pm, std::chrono::steady_clock::time_point* now, int64_t* wall)
      : TimerPanelBase(
            pm,
            _T("stay_panel"),
            [now] { return *now; },
            [wall] { return *wall; }) {
    SetStayPageInfo("zjph", "zjph");
  }
  ~StayPanel() override { StopStayTimer(); }
  void Visible(bool shown) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_VISIBLESETED;
    msg.pSender = this;
    msg.wParam = shown ? 1 : 0;
    OnNotify(&msg);
  }
  void Tick(UINT id) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_TIMER;
    msg.pSender = this;
    msg.wParam = id;
    OnNotify(&msg);
  }
};

class DwellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    duilib_base::SetStayReportSender([this](const data_wapi::DurationStatisticInfo& info) {
      reports_.push_back(info);
      return static_cast<uint64_t>(reports_.size());
    });
  }
  void TearDown() override { duilib_base::SetStayReportSender(nullptr); }
  void Reply(uint64_t id, const std::string& record) {
    data_wapi_signal::DurationStatisticRsp rsp;
    rsp.request.requestId = static_cast<int64_t>(id);
    rsp.data = record;
    data_wapi_signal::GetCommonSignals().sigDurationStatistic(1, rsp);
  }
  std::vector<double> Costs() const {
    std::vector<double> out;
    for (const auto& r : reports_)
      out.push_back(r.timeCost);
    return out;
  }
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  std::vector<data_wapi::DurationStatisticInfo> reports_;
  std::chrono::steady_clock::time_point now_{};
  int64_t wall_ = 1700000000;
};

TEST_F(DwellTest, A150SecondShowingSendsFourStayReportsOfOnePeriod) {
  auto* panel = new StayPanel(&pm_, &now_, &wall_);
  host_->Add(panel);
  panel->Visible(true);
  panel->Visible(true);  // Already reporting: nothing more.
  ASSERT_EQ(reports_.size(), 1u);
  Reply(1, "rec-1");
  EXPECT_EQ(panel->record_id(), "rec-1");
  Reply(1, "rec-2");  // Only the first reply counts.
  wall_ -= 3600;      // A wall-clock step changes no elapsed time.
  for (int s : {60, 120}) {
    now_ = std::chrono::steady_clock::time_point{} + std::chrono::seconds(s);
    panel->Tick(panel->stay_timer_id());
  }
  panel->Tick(panel->stay_timer_id() + 1);  // Another timer of the panel.
  now_ = std::chrono::steady_clock::time_point{} + std::chrono::seconds(150);
  panel->Visible(false);
  panel->Visible(false);
  EXPECT_EQ(Costs(), (std::vector<double>{0, 60000, 120000, 150000}));
  for (const auto& r : reports_) {
    EXPECT_EQ(r.eventId, reports_[0].eventId);
    EXPECT_EQ(r.eventCode, "stay");
    EXPECT_EQ(r.moduleCode, "zjph");
    EXPECT_EQ(r.startTime, 1700000000);
  }
  EXPECT_EQ(reports_[0].id, "");
  EXPECT_EQ(reports_[3].id, "rec-1");
  EXPECT_EQ(reports_[3].endTime, 1700000150);
  EXPECT_EQ(reports_[0].eventId.size(), 36u);
}

TEST_F(DwellTest, WithoutTheOpeningReplyOnlyTheOpeningReportIsSent) {
  auto* panel = new StayPanel(&pm_, &now_, &wall_);
  host_->Add(panel);
  panel->Visible(true);
  now_ += std::chrono::seconds(60);
  panel->Tick(panel->stay_timer_id());
  now_ += std::chrono::seconds(30);
  panel->Visible(false);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(DwellTest, ApplicationStateCountsOnlyWhileShownAndNewCodesStartANewPeriod) {
  auto* panel = new StayPanel(&pm_, &now_, &wall_);
  host_->Add(panel);
  MainFrameStateSignal().emit(kStateAppInactive, pm_.GetPaintWindow());  // Hidden: nothing.
  MainFrameStateSignal().emit(kStateAppActive, pm_.GetPaintWindow());
  EXPECT_TRUE(reports_.empty());
  panel->Visible(true);
  Reply(1, "rec");
  const std::string first = panel->event_id();
  now_ += std::chrono::seconds(5);
  MainFrameStateSignal().emit(kStateAppInactive, pm_.GetPaintWindow());
  EXPECT_FALSE(panel->timing());
  MainFrameStateSignal().emit(kStateAppActive, pm_.GetPaintWindow());
  EXPECT_TRUE(panel->timing());
  EXPECT_NE(panel->event_id(), first);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[1].timeCost, 5000);
  panel->SetStayPageInfo("zjph", "zjph");  // Same codes: nothing.
  EXPECT_EQ(reports_.size(), 3u);
  panel->SetStayPageInfo("lhb", "lhb");  // No reply yet: no final, a new opening.
  ASSERT_EQ(reports_.size(), 4u);
  EXPECT_EQ(reports_[3].moduleCode, "lhb");
  EXPECT_EQ(reports_[3].timeCost, 0);
}

}  // namespace

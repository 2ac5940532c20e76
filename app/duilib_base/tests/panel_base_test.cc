#include "app/duilib_base/panel_base.h"

#include <gtest/gtest.h>

#include "app/duilib_base/main_frame_state.h"

namespace {

using duilib_base::PanelBase;

constexpr const wchar_t* kPanelLayout =
    L"<Window><VerticalLayout name=\"inner_root\"><Button name=\"inner_btn\"/>"
    L"<VerticalLayout name=\"inner_host\"/></VerticalLayout></Window>";

class RecordingPanel : public PanelBase {
 public:
  explicit RecordingPanel(DuiLib::CPaintManagerUI* pm, int* clicks = nullptr)
      : PanelBase(pm, _T("market_hs_container")), clicks_(clicks) {}
  void OnClick(DuiLib::TNotifyUI&) {
    if (clicks_)
      ++*clicks_;
  }

 private:
  int* clicks_;
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(RecordingPanel, PanelBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, RecordingPanel::OnClick)
DUI_END_MESSAGE_MAP()

// The window's pump.
class WindowPump : public DuiLib::CNotifyPump {};

class PanelBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  DuiLib::TNotifyUI ClickOf(DuiLib::CControlUI* c) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = c;
    msg.sVirtualWnd = c->GetVirtualWnd();
    return msg;
  }
  WindowPump pump_;  // Outlives the panels, as a window's pump does.
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;  // Owned by pm_.
};

TEST_F(PanelBaseTest, NamesComeFromAProcessWideCounterAndAreComparedExactly) {
  uint64_t next = PanelBase::PeekNextPanelId();
  auto* a = new RecordingPanel(&pm_);
  auto* b = new RecordingPanel(&pm_);
  EXPECT_EQ(next, a->panel_id());
  EXPECT_EQ(next + 1, b->panel_id());
  EXPECT_EQ(L"market_hs_container_" + std::to_wstring(next), a->panel_name().str());
  EXPECT_EQ(L"market_hs_container_" + std::to_wstring(next + 1), b->panel_name().str());
  EXPECT_TRUE(a->OwnsVirtualWnd(a->panel_name()));
  EXPECT_FALSE(a->OwnsVirtualWnd(b->panel_name()));
  // A longer name that merely contains this one is not this panel's.
  EXPECT_FALSE(a->OwnsVirtualWnd(a->panel_name() + L"1"));
  EXPECT_FALSE(a->OwnsVirtualWnd(DuiLib::CDuiString(L"x") + a->panel_name()));
  delete a;
  delete b;
  auto* c = new RecordingPanel(&pm_);
  EXPECT_EQ(next + 2, c->panel_id());  // Never reused.
  delete c;
}

TEST_F(PanelBaseTest, EachPanelGetsOnlyItsOwnControlsNotifications) {
  int clicks_a = 0, clicks_b = 0;
  auto* a = new RecordingPanel(&pm_, &clicks_a);
  auto* b = new RecordingPanel(&pm_, &clicks_b);
  ASSERT_TRUE(a->CreateFromXml(host_, kPanelLayout, &pump_));
  ASSERT_TRUE(b->CreateFromXml(host_, kPanelLayout, &pump_));
  EXPECT_EQ(a, pump_.GetVirtualWnd(a->panel_name()));
  EXPECT_EQ(b, pump_.GetVirtualWnd(b->panel_name()));
  DuiLib::CControlUI* btn_b = b->FindSubControl(L"inner_btn");
  ASSERT_NE(nullptr, btn_b);
  EXPECT_EQ(b->panel_name(), btn_b->GetVirtualWnd());
  DuiLib::TNotifyUI msg = ClickOf(btn_b);
  EXPECT_TRUE(pump_.NotifyPump(msg));
  EXPECT_EQ(0, clicks_a);
  EXPECT_EQ(1, clicks_b);
}

TEST_F(PanelBaseTest, SecondBuildAndMissingParentAreRefused) {
  auto* a = new RecordingPanel(&pm_);
  EXPECT_FALSE(a->CreateFromXml(nullptr, kPanelLayout, &pump_));
  ASSERT_TRUE(a->CreateFromXml(host_, kPanelLayout, &pump_));
  int count = a->GetCount();
  EXPECT_FALSE(a->CreateFromXml(host_, kPanelLayout, &pump_));
  EXPECT_EQ(count, a->GetCount());
  EXPECT_EQ(1, host_->GetCount());
}

TEST_F(PanelBaseTest, FailedBuildLeavesThePanelInTheParentNotCreated) {
  auto* a = new RecordingPanel(&pm_);
  EXPECT_FALSE(a->CreateFromXml(host_, L"panel_layout\\no_such_panel.xml", &pump_));
  EXPECT_FALSE(a->created());
  EXPECT_EQ(0, host_->GetItemIndex(a));
  EXPECT_EQ(nullptr, pump_.GetVirtualWnd(a->panel_name()));
}

TEST_F(PanelBaseTest, InnerPanelWithoutPumpRegistersWithTheOuterPanel) {
  auto* outer = new RecordingPanel(&pm_);
  ASSERT_TRUE(outer->CreateFromXml(host_, kPanelLayout, &pump_));
  // The lookup answers in any letter case.
  EXPECT_EQ(static_cast<DuiLib::CNotifyPump*>(outer),
            outer->GetInterface(L"INTERFACE_Notify_Pump"));
  // The panel asks its direct parent for the pump.
  int inner_clicks = 0;
  auto* inner = new RecordingPanel(&pm_, &inner_clicks);
  ASSERT_TRUE(inner->CreateFromXml(outer, kPanelLayout, nullptr));
  EXPECT_EQ(static_cast<DuiLib::CNotifyPump*>(outer), inner->notify_pump());
  EXPECT_EQ(inner, static_cast<DuiLib::CNotifyPump*>(outer)->GetVirtualWnd(inner->panel_name()));
  EXPECT_EQ(nullptr, pump_.GetVirtualWnd(inner->panel_name()));
}

// A destroyed panel used to stay registered, so a queued notification could
// reach freed memory.
TEST_F(PanelBaseTest, DestroyedPanelRemovesItsVirtualWindow) {
  auto* outer = new RecordingPanel(&pm_);
  ASSERT_TRUE(outer->CreateFromXml(host_, kPanelLayout, &pump_));
  auto* inner = new RecordingPanel(&pm_);
  ASSERT_TRUE(inner->CreateFromXml(outer, kPanelLayout, nullptr));
  DuiLib::CDuiString outer_name = outer->panel_name();
  DuiLib::CDuiString inner_name = inner->panel_name();
  host_->SetDelayedDestroy(false);
  ASSERT_TRUE(host_->Remove(outer));  // Destroys outer and, inside it, inner.
  EXPECT_EQ(nullptr, pump_.GetVirtualWnd(outer_name));
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  msg.sVirtualWnd = outer_name;
  EXPECT_FALSE(pump_.NotifyPump(msg));  // Nothing left to reach.
}

TEST_F(PanelBaseTest, HidingAndShowingTheTabPageNotifiesVisibility) {
  auto* tabs = new DuiLib::CTabLayoutUI;
  host_->Add(tabs);
  auto* page0 = new DuiLib::CVerticalLayoutUI;
  auto* page1 = new DuiLib::CVerticalLayoutUI;
  tabs->Add(page0);
  tabs->Add(page1);
  tabs->SelectItem(0);
  auto* panel = new RecordingPanel(&pm_);
  ASSERT_TRUE(panel->CreateFromXml(page0, kPanelLayout, &pump_));
  std::vector<WPARAM> seen;
  panel->OnNotify += DuiLib::MakeDelegate(&seen, [&seen, panel](void* p) {
    auto* m = static_cast<DuiLib::TNotifyUI*>(p);
    if (m->pSender == panel && m->sType == DUI_MSGTYPE_VISIBLESETED)
      seen.push_back(m->wParam);
    return true;
  });
  tabs->SelectItem(1);
  tabs->SelectItem(0);
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), seen);
}

class SpanPanel : public duilib_base::TimerPanelBase {
 public:
  SpanPanel(DuiLib::CPaintManagerUI* pm, std::chrono::steady_clock::time_point* now)
      : TimerPanelBase(pm, _T("timer_panel"), [now] { return *now; }) {}
  std::vector<int64_t> spans;

 protected:
  void OnShowSpan(int64_t ms) override { spans.push_back(ms); }
};

TEST_F(PanelBaseTest, TimerPanelReportsVisibleSpansAndPausesWhileTheAppIsInactive) {
  // The stay reports are counted here, not sent to the web API.
  int reports = 0;
  duilib_base::SetStayReportSender([&reports](const data_wapi::DurationStatisticInfo&) {
    return static_cast<uint64_t>(++reports);
  });
  auto now = std::chrono::steady_clock::time_point{};
  auto* page = new DuiLib::CVerticalLayoutUI;
  host_->Add(page);
  auto* panel = new SpanPanel(&pm_, &now);
  ASSERT_TRUE(panel->CreateFromXml(page, kPanelLayout, &pump_));
  EXPECT_TRUE(panel->timing());
  now += std::chrono::milliseconds(1500);
  MainFrameStateSignal().emit(kStateAppInactive, nullptr);
  EXPECT_FALSE(panel->timing());
  now += std::chrono::milliseconds(9000);  // Not counted.
  MainFrameStateSignal().emit(kStateAppActive, nullptr);
  now += std::chrono::milliseconds(250);
  page->SetVisible(false);
  EXPECT_EQ((std::vector<int64_t>{1500, 250}), panel->spans);
  MainFrameStateSignal().emit(kStateAppActive, nullptr);  // Hidden: stays stopped.
  EXPECT_FALSE(panel->timing());
  // Two periods, each with its opening report only (no reply gave a record id).
  EXPECT_EQ(2, reports);
  duilib_base::SetStayReportSender(nullptr);
}

}  // namespace

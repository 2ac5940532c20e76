/*
 * Drives the line pop-up against a recorder of the services it calls and reads back its list, its
 * visibility and the switches it asked for. Show takes a new request id from the services and
 * lists the automatic line alone. The answer with that id is then passed in, and its lines enter
 * the list when the paint manager works off its queued notifications. Pressing a row applies the
 * line through the services, unless that line is the one already applied. So the calls have to
 * come in the order Show, answer, ProcessAsyncNotify, PressItem.
 */
#include "app/browser/hq_line_switch_frame.h"

#include <string>
#include <thread>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "gtest/gtest.h"

namespace {

// Records what the pop-up asks of the program.
class LineServices : public IHqLineServices {
 public:
  HqLine CurrentHqLine() override { return current; }
  // Keeps the line but records no switch, so saving a line and reconnecting to it can be checked
  // apart.
  void SetCurrentHqLine(const HqLine& line) override { current = line; }
  void SwitchHqServer(const std::wstring& key) override { switches.push_back(key); }
  int64_t RequestHqServerList() override { return ++serial; }

  HqLine current{L"Auto", L"自动选择"};
  std::vector<std::wstring> switches;
  // Raised before it is returned: the first request gets 101 and the next 102.
  int64_t serial = 100;
};

// The automatic line is not among them, since the pop-up puts it in front by itself.
const std::vector<HqLine> kLines = {{L"dx", L"电信线路"}, {L"lt", L"联通线路"}};

class HQLineSwitchFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    ASSERT_TRUE(frame_.CreatePopup(owner_.GetHWND()));
  }
  // Shows the pop-up and delivers |lines| as the answer to its request.
  void ShowWith(const std::vector<HqLine>& lines) {
    frame_.Show();
    frame_.OnHqServerListCallBack(true, frame_.request_id(), lines);
    frame_.GetPaintManager()->ProcessAsyncNotify();
  }
  bool Visible() { return ::IsWindowVisible(frame_.GetHWND()) != FALSE; }

  browser_test::OwnerWindow owner_;
  LineServices services_;
  // Declared last and so destroyed first, while the services it points to and its owner window
  // still exist.
  HQLineSwitchFrame frame_{&services_};
};

TEST_F(HQLineSwitchFrameTest, EachShowingListsTheAutomaticLineThenTheAnsweredLines) {
  EXPECT_FALSE(Visible()) << "hidden until shown";
  RECT rc{};
  ::GetWindowRect(frame_.GetHWND(), &rc);
  EXPECT_EQ(HQLineSwitchFrame::kWidth, rc.right - rc.left);
  EXPECT_EQ(HQLineSwitchFrame::kHeight, rc.bottom - rc.top);
  frame_.Show();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(101, frame_.request_id());
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, frame_.ItemKeys());
  // An answer to an older request, a failed and an empty one change nothing.
  frame_.OnHqServerListCallBack(true, 100, kLines);
  // This one and the next carry the right id 101, so what rules them out is the failure flag here
  // and the empty list there.
  frame_.OnHqServerListCallBack(false, 101, kLines);
  frame_.OnHqServerListCallBack(true, 101, {});
  frame_.GetPaintManager()->ProcessAsyncNotify();
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, frame_.ItemKeys());
  frame_.OnHqServerListCallBack(true, 101, kLines);
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, frame_.ItemKeys())
      << "the lines come after the answer has returned";
  frame_.GetPaintManager()->ProcessAsyncNotify();
  EXPECT_EQ((std::vector<std::wstring>{L"Auto", L"dx", L"lt"}), frame_.ItemKeys());
  browser_test::Shot(frame_.GetPaintManager(), "hq_line_switch.png");
  // The next showing starts again from the automatic line.
  frame_.Show();
  EXPECT_EQ(102, frame_.request_id());
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, frame_.ItemKeys());
  EXPECT_TRUE(services_.switches.empty());
}

TEST_F(HQLineSwitchFrameTest, ChoosingALineAppliesItOnceAndHides) {
  ShowWith(kLines);
  ASSERT_TRUE(frame_.PressItem(L"lt"));
  EXPECT_EQ(std::vector<std::wstring>{L"lt"}, services_.switches);
  EXPECT_EQ((HqLine{L"lt", L"联通线路"}), services_.current);
  EXPECT_FALSE(Visible());
  // The applied line again: no reconnection and the pop-up stays open.
  ShowWith(kLines);
  ASSERT_TRUE(frame_.PressItem(L"lt"));
  EXPECT_EQ(1u, services_.switches.size());
  EXPECT_TRUE(Visible());
  // The pop-up is still open, so another line can be pressed without a new Show.
  ASSERT_TRUE(frame_.PressItem(L"Auto"));
  EXPECT_EQ((std::vector<std::wstring>{L"lt", L"Auto"}), services_.switches);
  EXPECT_EQ((HqLine{L"Auto", L"自动选择"}), services_.current);
}

TEST_F(HQLineSwitchFrameTest, AnUnknownSavedLineFallsBackToTheAutomaticLineOnce) {
  struct Case {
    const char* what;
    std::wstring applied_before;  // "" none
    size_t switches;
  };
  const Case kCases[] = {{"nothing applied yet: reconnects on the automatic line", L"", 1},
                         {"the automatic line already applied: no reconnection", L"Auto", 0}};
  for (const Case& c : kCases) {
    // A new pop-up per case, because the applied line is remembered in it and must start as none.
    LineServices services;
    HQLineSwitchFrame frame(&services);
    ASSERT_TRUE(frame.CreatePopup(owner_.GetHWND()));
    if (!c.applied_before.empty()) {
      frame.Show();
      frame.OnHqServerListCallBack(true, frame.request_id(), kLines);
      frame.GetPaintManager()->ProcessAsyncNotify();
      // Choosing dx and then Auto leaves Auto applied; the switches this took are cleared, so the
      // count below covers the fallback alone.
      ASSERT_TRUE(frame.PressItem(L"dx"));
      ASSERT_TRUE(frame.PressItem(L"Auto"));
      services.switches.clear();
    }
    // The saved line is changed behind the pop-up and matches no answered key.
    services.current = {L"gone", L"已下线的线路"};
    frame.Show();
    frame.OnHqServerListCallBack(true, frame.request_id(), kLines);
    // Checked without working off notifications: the fallback happens while the answer is handled.
    EXPECT_EQ(L"Auto", frame.current_line()) << c.what;
    EXPECT_EQ(c.switches, services.switches.size()) << c.what;
    if (c.switches) {
      EXPECT_EQ(L"Auto", services.switches[0]) << c.what;
    }
  }
}

// The web API answers on the logic loop: the lines reach the pop-up on
// the UI loop (they used to reach nothing in the program).
TEST_F(HQLineSwitchFrameTest, TheWebApiAnswerOfItsRequestReachesTheListOnTheUiLoop) {
  wapi_test::AppLoopsEnv loops;
  frame_.Show();
  data_wapi_signal::GetHqServerListRsp rsp;
  rsp.groups = {{L"dx", L"电信线路"}, {L"lt", L"联通线路"}};
  rsp.request.requestId = frame_.request_id() - 1;  // an older request
  // The signal is raised on a thread of its own and joined, so rsp, captured by reference, can be
  // changed for the second answer.
  std::thread([&] { data_wapi_signal::GetCommonSignals().sigGetHqServerList(1, rsp); }).join();
  rsp.request.requestId = frame_.request_id();
  std::thread([&] { data_wapi_signal::GetCommonSignals().sigGetHqServerList(1, rsp); }).join();
  // Queued notifications are worked off on each turn, as the lines are posted and not set at once;
  // 3 is the automatic line plus two.
  EXPECT_TRUE(loops.RunUntil([&] {
    frame_.GetPaintManager()->ProcessAsyncNotify();
    return frame_.ItemKeys().size() == 3;
  }));
  EXPECT_EQ((std::vector<std::wstring>{L"Auto", L"dx", L"lt"}), frame_.ItemKeys());
}

TEST_F(HQLineSwitchFrameTest, CloseButtonAndFocusLossHideWithoutApplying) {
  ShowWith(kLines);
  DuiLib::CControlUI* close = frame_.GetPaintManager()->FindControl(L"closebtn");
  ASSERT_NE(nullptr, close);
  frame_.GetPaintManager()->SendNotify(close, DUI_MSGTYPE_CLICK);
  EXPECT_FALSE(Visible());
  ShowWith(kLines);
  ::SendMessageW(frame_.GetHWND(), WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(services_.switches.empty());
}

// The pop-up shows without the focus (the click that opened it would take
// the focus back and hide it at once); a press in the owner window outside
// it hides it, a press on it does not.
TEST(HQLineSwitchFrameOwnerTest, APressInTheOwnerOutsideThePopupHidesIt) {
  ASSERT_TRUE(browser_test::LoadSkin());
  browser_test::OwnerWindow owner;
  DuiLib::CPaintManagerUI owner_pm;
  owner_pm.Init(owner.GetHWND());
  LineServices services;
  HQLineSwitchFrame frame(&services);
  ASSERT_TRUE(frame.CreatePopup(owner.GetHWND(), &owner_pm));
  frame.Show();
  ASSERT_TRUE(::IsWindowVisible(frame.GetHWND()));
  MSG press{};
  press.message = WM_LBUTTONDOWN;
  press.hwnd = frame.GetHWND();
  // Passes the press through the paint managers' message filters, as the message loop would,
  // without delivering it to a window.
  DuiLib::CPaintManagerUI::TranslateMessage(&press);
  EXPECT_TRUE(::IsWindowVisible(frame.GetHWND())) << "a press on the pop-up keeps it";
  press.hwnd = owner.GetHWND();
  DuiLib::CPaintManagerUI::TranslateMessage(&press);
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND()));
  EXPECT_TRUE(services.switches.empty());
}

}  // namespace

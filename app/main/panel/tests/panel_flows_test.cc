/*
 * Exercises the simulated-trading flow, the matching of answers to requests, and two text helpers,
 * with no panel behind them. FakeSim writes each action the flow asks for into a list and answers
 * questions with a preset value, so the flow tests can compare call sequences. BoxSim passes the
 * question on to the base class, which opens the real message box. The flow keeps state between a
 * click and its answer, so the order of OnClick and OnAnswer within a test matters.
 */
#include "app/main/panel/panel_flows.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/controls/wnd_base.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/tests/test_util.h"
#include "platform/winc/headless.h"

namespace mainpanel {
namespace {

class FakeSim : public ISimTradeServices {
 public:
  // Title and body are joined by a space after "ask ", and expected strings must match that
  // exactly. The flow takes a result of 0 as OK and 1 as Cancel.
  int AskOkCancel(const std::wstring& title, const std::wstring& body) override {
    calls.push_back(L"ask " + title + L" " + body);
    return answer;
  }
  void Relaunch() override { calls.push_back(L"relaunch"); }
  // Not recorded, so a query leaves the call sequence unchanged.
  bool IsClientRunning() override { return running; }
  void BringClientToFront() override { calls.push_back(L"front"); }
  void StartClient() override { calls.push_back(L"start"); }
  void RequestAccount() override { calls.push_back(L"request"); }
  // Hands the key back, so expected strings contain resource keys instead of display texts.
  std::wstring Text(const std::wstring& key) override { return key; }
  int answer = 0;
  bool running = false;
  std::vector<std::wstring> calls;
};

// The question itself is the program's message box: OK and Cancel with
// the warning icon.
class BoxSim : public FakeSim {
 public:
  int AskOkCancel(const std::wstring& title, const std::wstring& body) override {
    return ISimTradeServices::AskOkCancel(title, body);
  }
};

TEST(SimTradeFlowTest, TheQuestionIsAnOkCancelWarningBox) {
  app_main_frame::SupplyProgramControls();  // The boxes' texts.
  ASSERT_TRUE(frame_test::LoadPackage());
  for (const wchar_t* button : {L"btn_ok", L"btn_cancel"}) {
    BoxSim s;
    SimTradeFlow flow(&s);
    // Makes a request pending; the flow ignores a failed answer when none is.
    flow.OnClick(L"user");
    bool warning = false, cancel = false;
    std::wstring body;
    static std::function<void()> later;
    // The timer callback must convert to a plain function pointer and so cannot capture; it
    // reaches these checks through the static. They are assigned anew on each pass because they
    // refer to that pass's locals.
    later = [&] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
      // Positions are read below, so the layout has to be current for the click to land on the
      // button.
      pm->UpdateLayout();
      warning = pm->FindControl(L"icon_warning")->IsVisible();
      cancel = pm->FindControl(L"btn_cancel")->IsVisible();
      body = pm->FindControl(L"body")->GetText().str();
      const RECT r = pm->FindControl(button)->GetPos();
      const POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      winc::headless::InjectMouse(box->GetHWND(), WM_LBUTTONDOWN, pt, MK_LBUTTON);
      winc::headless::InjectMouse(box->GetHWND(), WM_LBUTTONUP, pt);
    };
    // Set before OnAnswer because the box is modal: OnAnswer returns only after a button is
    // pressed, and the timer fires inside the box's message loop. Killing it first makes it run
    // once.
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      later();
    });
    flow.OnAnswer(false, true);
    frame_test::PumpMessages();
    EXPECT_TRUE(warning);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(L"获取模拟交易账户超时，是否重新获取。", body);
    // OK asks again and stays busy; Cancel gives up.
    EXPECT_EQ(button == std::wstring(L"btn_ok"), flow.busy());
  }
}

TEST(SimTradeFlowTest, GuestIsAskedToLogIn) {
  for (int answer : {0, 1}) {
    FakeSim s;
    s.answer = answer;
    SimTradeFlow flow(&s);
    flow.OnClick(L"visit7346");
    std::vector<std::wstring> want = {L"ask IDR_MSGBOX_CATION_STR IDR_TEXT_EXIT_AND_LOGIN"};
    // OK relaunches the program and Cancel stops at the question; neither sends an account
    // request.
    if (answer == 0)
      want.push_back(L"relaunch");
    EXPECT_EQ(s.calls, want);
    EXPECT_FALSE(flow.busy());
  }
  FakeSim s;
  SimTradeFlow flow(&s);
  flow.OnClick(L"visit73460");  // only the exact name is the guest
  EXPECT_EQ(s.calls, std::vector<std::wstring>{L"request"});
}

TEST(SimTradeFlowTest, BusyUntilAnsweredAndRetries) {
  FakeSim s;
  SimTradeFlow flow(&s);
  flow.OnClick(L"user");
  flow.OnClick(L"user");  // a second click while waiting does nothing
  EXPECT_EQ(s.calls, std::vector<std::wstring>{L"request"});
  s.answer = 0;
  flow.OnAnswer(false, true);  // time-out, OK retries
  EXPECT_TRUE(flow.busy());
  // The calls are now request, ask, request: the retry follows the question without another click.
  EXPECT_EQ(s.calls.back(), L"request");
  s.answer = 1;
  flow.OnAnswer(false, false);  // failure, Cancel gives up
  EXPECT_FALSE(flow.busy());
  // The question being last proves that Cancel sent no further request.
  EXPECT_EQ(s.calls[s.calls.size() - 1], L"ask 提示 获取模拟交易账户失败，是否重新获取。");
  flow.OnClick(L"user");
  flow.OnAnswer(true, false);
  EXPECT_TRUE(flow.client_mode());
  // A successful answer starts the client here because running is still false.
  EXPECT_EQ(s.calls.back(), L"start");
  flow.OnAnswer(false, true);  // the late fallback of an answered request
  EXPECT_EQ(s.calls.back(), L"start");
  // In trading-client mode a running client comes to the front.
  s.running = true;
  flow.OnClick(L"user");
  EXPECT_EQ(s.calls.back(), L"front");
  // In client mode a click sends no request, so there is nothing to wait for.
  EXPECT_FALSE(flow.busy());
}

TEST(AnswerMatchingTest, StaleFailedAndEmptyAnswersShowNothing) {
  RequestSlot slot;
  std::vector<PnwfEntry> entries = {{L"一", L"https://svc.example/1"}};
  // Nothing has been sent yet, so even id 0 matches no request.
  EXPECT_FALSE(OnPnwfAnswer(slot, 0, true, entries, L"T", {}).has_value());
  slot.Sent(7);
  EXPECT_FALSE(OnPnwfAnswer(slot, 6, true, entries, L"T", {}).has_value());
  EXPECT_FALSE(OnPnwfAnswer(slot, 7, false, entries, L"T", {}).has_value());
  EXPECT_FALSE(OnPnwfAnswer(slot, 7, true, {}, L"T", {}).has_value());
  ASSERT_TRUE(OnPnwfAnswer(slot, 7, true, entries, L"T", {}).has_value());
  EXPECT_FALSE(OnTradeDatesAnswer(slot, 8, true, {20240102}, 20240102).has_value());
  // The slot still matches 7 after an accepted answer. Of the two dates, 20240103 lies after the
  // date passed last and is left out.
  EXPECT_EQ(*OnTradeDatesAnswer(slot, 7, true, {20240102, 20240103}, 20240102),
            std::vector<int32_t>{20240102});
}

TEST(OnlineEventTest, TextCarriesIdAndTime) {
  // The comparison is exact, including the outer spaces and the uneven spacing around the colons.
  EXPECT_EQ(OnlineEventText("id-1", "2024-01-02 03:04:05"),
            " \"eventInfo\": {\"eventId\": \"id-1\", \"eventType\": \"start\", "
            "\"startTime\":\"2024-01-02 "
            "03:04:05\", \"moduleCode\" : \"user\", \"eventCode\" : \"online\"} ");
}

TEST(ParseMarketCodeTest, ExactlyTwoParts) {
  auto ok = ParseMarketCode(L"0,000002");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->first, 0);
  // The code stays text, since as a number 000002 would lose its leading zeros.
  EXPECT_EQ(ok->second, L"000002");
  for (const wchar_t* bad : {L"000002", L"0,000002,x", L"", L"a,000002", L",000002"}) {
    EXPECT_FALSE(ParseMarketCode(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace mainpanel

// The bottom-right notices, headless over the built skin: the push
// messages as the push service delivers them, the chat-room messages, the
// placement on the owner's monitor and pictures of three pages.
#include "app/browser/notice_frames.h"

#include <ctime>

#include <string>
#include <vector>

#include "app/browser/remote_login_frame.h"
#include "app/browser/tests/browser_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "gtest/gtest.h"
#include "platform/winc/headless.h"

namespace {

using browser_test::LoadSkin;
using browser_test::OwnerWindow;

// The body is spliced in without quotes, so it must be a complete JSON object. The envelope around
// it is one the notice accepts; tests of a broken envelope have to write the whole text
// themselves.
std::string Push(const std::string& body) {
  return R"({"messageId":"m1","sendType":1,"body":)" + body + "}";
}

// Stands in for the main panel and records which page a notice button asks for. The pages under
// test append a word to calls; the remaining overrides do nothing or return false or 0, so a wrong
// page opened through them shows up as a missing entry.
class Pages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t,
                       const std::wstring&,
                       const std::wstring&,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    return false;
  }
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }
  void ShowOptionalStockPanel() override { calls.push_back(L"optional"); }
  void ShowShareholdersMonitoringPanel() override { calls.push_back(L"shareholders"); }
  void ShowExecutivesMonitorPanel() override { calls.push_back(L"executives"); }
  void ShowForeignCapitalMonitorPanel() override { calls.push_back(L"foreign"); }
  // The argument becomes part of the entry, so a push with orgType 7 must give "private 7". This
  // checks the value handed over as well as the page chosen.
  void ShowPrivatePlacementMonitorPanel(int org) override {
    calls.push_back(L"private " + std::to_wstring(org));
  }
  void ShowSheQuPanel(int room) override { calls.push_back(L"shequ " + std::to_wstring(room)); }
  // Entries stay in call order until a test clears them. Comparing the whole vector therefore also
  // catches a page opened twice.
  std::vector<std::wstring> calls;
};

// Gives each test a new owner window, page recorder and notice. The notice is declared after the
// owner and the recorder, so it is destroyed before both of them.
class NoticeFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSkin());
    // One primary monitor whose work area ends 40 pixels above the screen's bottom edge. The
    // expected rectangles in the placement tests count from 1040, not from 1080.
    winc::headless::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
    // The handler is a process-wide pointer to a member of this fixture, which is why TearDown has
    // to set it back to null before the member is gone.
    global::SetMainPanelPageHandler(&pages_);
    notice_ = std::make_unique<BottomRightFrame>(owner_.GetHWND());
    ASSERT_NE(nullptr, notice_->GetHWND());
    // Records the address instead of starting a browser, and reports success to the notice.
    notice_->set_link_opener([this](const std::wstring& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    global::SetMainPanelPageHandler(nullptr);
    winc::headless::SetMonitors({});
  }
  // Returns the lookup result unchecked. Text reads straight through it, so names must match the
  // skin letter for letter.
  DuiLib::CControlUI* Control(const wchar_t* name) {
    return notice_->paint_manager()->FindControl(name);
  }
  std::wstring Text(const wchar_t* name) { return Control(name)->GetText().str(); }
  // Sends the click notification straight to the paint manager, so no mouse position matters and
  // the button need not lie under a cursor.
  void Click(const wchar_t* name) {
    notice_->paint_manager()->SendNotify(Control(name), DUI_MSGTYPE_CLICK);
  }
  RECT Rect() {
    RECT rc{};
    ::GetWindowRect(notice_->GetHWND(), &rc);
    return rc;
  }

  OwnerWindow owner_;
  Pages pages_;
  std::unique_ptr<BottomRightFrame> notice_;
  std::vector<std::wstring> opened_;
};

// One notice window serves the whole table, so state left by an earlier row can be seen at the
// end, as the final check on the button's tag does. Each row checks the page, its text, and then
// what the more button does.
TEST_F(NoticeFramesTest, AlertsChooseTheirPageAndMoreButton) {
  struct Case {
    const char* body;
    int page;  // -1: nothing shown
    // The four pointers from here on are null in rows that show nothing; the loop leaves such a
    // row before reading them.
    const wchar_t* content_label;
    const wchar_t* content;
    const wchar_t* more;
    // What Pages must record after the click. Null in a shown row means the button posts a thread
    // message instead of opening a page.
    const wchar_t* call;
  };
  // The kind may come as a number or as a string, as "2" does here. Kind 0 goes to page 1 while
  // kinds 2 to 5 go to the page of the same number; msgType "2" goes to page 6, and kinds 7 and -1
  // are refused.
  const Case kCases[] = {
      {R"({"alertType":0,"msgTitle":"自选股异动","alertContent":"浦发银行涨停"})", 1,
       L"optional_monitor_content", L"浦发银行涨停", L"optional_monitor_more_btn", L"optional"},
      {R"({"alertType":"2","msgTitle":"股东","alertContent":"增持"})", 2,
       L"shareholder_monitor_content", L"增持", L"shareholder_monitor_more_btn", L"shareholders"},
      {R"({"alertType":3,"orgType":7,"msgTitle":"私募","alertContent":"调研"})", 3,
       L"private_placement_monitor_content", L"调研", L"private_placemetn_monitor_more_btn",
       L"private 7"},
      {R"({"alertType":4,"orgType":9,"msgTitle":"外资","alertContent":"流入"})", 4,
       L"foreign_capital_monitor_content", L"流入", L"foreign_capital_monitor_more_btn",
       L"foreign"},
      {R"({"alertType":5,"msgTitle":"高管","alertContent":"减持"})", 5,
       L"senior_executive_monitor_content", L"减持", L"senior_executive_monitor_more_btn",
       L"executives"},
      // The customer service: the fixed text, whatever the message says.
      {R"({"msgType":"2","msgTitle":"客服消息","alertContent":"别的"})", 6,
       L"unread_message_monitor_content", BottomRightFrame::kServiceText,
       L"unread_message_monitor_more_btn", nullptr},
      {R"({"alertType":7,"msgTitle":"x"})", -1, nullptr, nullptr, nullptr, nullptr},
      {R"({"alertType":-1})", -1, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    // Starting hidden with an empty record ties the checks below to this row alone.
    notice_->Hide();
    pages_.calls.clear();
    const bool shown = notice_->ShowNotifyWindow(Push(c.body));
    // The return value and the real visibility are checked apart, so a notice that reports success
    // without appearing, or the reverse, fails.
    EXPECT_EQ(c.page >= 0, shown);
    EXPECT_EQ(c.page >= 0, notice_->IsShown());
    if (c.page < 0)
      continue;
    EXPECT_EQ(c.page, notice_->CurrentPage());
    EXPECT_EQ(c.content, Text(c.content_label));
    Click(c.more);
    EXPECT_FALSE(notice_->IsShown()) << "every more button hides the notice";
    if (c.call) {
      EXPECT_EQ(std::vector<std::wstring>{c.call}, pages_.calls);
    } else {
      EXPECT_TRUE(pages_.calls.empty());
      // The service page's button posts message 1554 to the calling thread. Exactly one is
      // expected, so a doubled post fails too.
      EXPECT_EQ(1u, winc::headless::CountQueuedMessages(::GetCurrentThreadId(), 1554));
      MSG m;
      // Takes the message out again; left in the queue it would add to a later count on the same
      // thread.
      while (::PeekMessageW(&m, nullptr, 1554, 1554, PM_REMOVE)) {
      }
    }
  }
  // orgType is kept only for kind 3: kind 4's 9 did not replace the 7.
  EXPECT_EQ(7u, Control(L"private_placemetn_monitor_more_btn")->GetTag());
}

// Each text breaks the envelope in one way: no JSON, no sendType, no messageId, no body, or an
// array instead of an object. Kind 0 is accepted inside a complete envelope, so the second and
// third are refused for the envelope and not for the alert.
TEST_F(NoticeFramesTest, BadPushesShowNothing) {
  for (const std::string& text :
       {std::string("not json"), std::string(R"({"messageId":"m","body":{"alertType":0}})"),
        std::string(R"({"sendType":1,"body":{"alertType":0}})"),
        std::string(R"({"messageId":"m","sendType":1})"), std::string("[1,2]")}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(notice_->ShowNotifyWindow(text));
    EXPECT_FALSE(notice_->IsShown());
  }
}

// A body with neither alertType nor msgType is a banner, page 0. Its click opens the link when
// isSkip is 1 and the address is a web address; each of the first two pushes fails one of these
// conditions.
TEST_F(NoticeFramesTest, BannerLinksOpenOnlyWhenAllowed) {
  ASSERT_TRUE(notice_->ShowNotifyWindow(
      Push(R"({"msgTitle":"活动","msgContentUrl":"https://www.svc.vska.test/act","isSkip":0})")));
  EXPECT_EQ(0, notice_->CurrentPage());
  Click(L"banner_btn");
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(notice_->IsShown()) << "isSkip 0: the notice stays";
  // The raw string needs its own delimiter, because the )" after alert(1 would end a plain R"( ...
  // )" literal early.
  ASSERT_TRUE(
      notice_->ShowNotifyWindow(Push(R"j({"msgContentUrl":"javascript:alert(1)","isSkip":1})j")));
  Click(L"banner_btn");
  EXPECT_TRUE(opened_.empty()) << "only web addresses";
  ASSERT_TRUE(notice_->ShowNotifyWindow(
      Push(R"({"msgContentUrl":"https://www.svc.vska.test/act","isSkip":1})")));
  Click(L"banner_btn");
  // The single entry also confirms that the two earlier clicks added nothing.
  EXPECT_EQ(std::vector<std::wstring>{L"https://www.svc.vska.test/act"}, opened_);
  EXPECT_FALSE(notice_->IsShown());
  // An alert keeps the last banner's link.
  ASSERT_TRUE(notice_->ShowNotifyWindow(Push(R"({"alertType":1,"alertContent":"x"})")));
  EXPECT_EQ("https://www.svc.vska.test/act", notice_->link());
}

// The right edge touches the work area and the gap lies below. At 96 dpi the rectangle is (1468,
// 724) to (1920, 1006); at 144 the size and the gap grow by half, giving (1242, 566) to (1920,
// 989).
TEST_F(NoticeFramesTest, PlacedAtTheBottomRightOfTheWorkAreaAtEachScale) {
  struct Case {
    int dpi;
    RECT expected;
  };
  // 100 %: 452 x 282 above a 34-pixel gap; 150 %: 678 x 423 above 51.
  const Case kCases[] = {{96, RECT{1920 - 452, 1040 - 282 - 34, 1920, 1040 - 34}},
                         {144, RECT{1920 - 678, 1040 - 423 - 51, 1920, 1040 - 51}}};
  for (const Case& c : kCases) {
    // The scale changes before the push, on a window the first pass has already placed, so a size
    // or gap kept from 96 dpi would fail the second row.
    notice_->paint_manager()->SetDPI(c.dpi);
    ASSERT_TRUE(notice_->ShowNotifyWindow(Push(R"({"alertType":0,"alertContent":"x"})")));
    const RECT rc = Rect();
    EXPECT_EQ(c.expected.left, rc.left) << c.dpi;
    EXPECT_EQ(c.expected.top, rc.top) << c.dpi;
    EXPECT_EQ(c.expected.right, rc.right) << c.dpi;
    EXPECT_EQ(c.expected.bottom, rc.bottom) << c.dpi;
    EXPECT_NE(0, ::GetWindowLongW(notice_->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
  notice_->paint_manager()->SetDPI(96);
}

// Takes pictures without comparing pixels here; a failure means that a push was refused. The
// number in each file name is the page its body leads to.
TEST_F(NoticeFramesTest, PicturesOfTheBannerThePrivatePlacementAndTheServicePages) {
  struct Shot {
    const char* body;
    const char* name;
  };
  const Shot kShots[] = {
      {R"({"msgTitle":"活动","msgContentUrl":"https://www.svc.vska.test/act","isSkip":1})",
       "notice_page0.png"},
      {R"({"alertType":3,"orgType":2,"msgTitle":"私募调研提醒","alertContent":"知名私募本周调研了贵州茅台、宁德时代等 5 家公司"})",
       "notice_page3.png"},
      {R"({"msgType":"2","msgTitle":"在线客服"})", "notice_page6.png"},
  };
  for (const Shot& s : kShots) {
    ASSERT_TRUE(notice_->ShowNotifyWindow(Push(s.body)));
    browser_test::Shot(notice_->paint_manager(), s.name);
  }
}

// Uses a chat window of its own over the fixture's owner. It covers the text per kind, the
// position, the button that opens the room, and the refusal while the owner is minimised.
TEST_F(NoticeFramesTest, ChatMessagesByKindAndOnlyOverAShownOwner) {
  ChatRoomMessageFrame chat(owner_.GetHWND());
  ASSERT_NE(nullptr, chat.GetHWND());
  struct Case {
    int kind;
    const wchar_t* text;
    // Kinds 1 and 5 replace the text with a fixed label, 0 and 4 pass it through, and 9 leaves the
    // label empty although ShowMessage still returns true.
    const wchar_t* shown;
  };
  const Case kCases[] = {{1, L"看图", L"【图片】"},
                         {5, L"链接", L"【链接】"},
                         {0, L"早盘观点", L"早盘观点"},
                         {4, L"收盘点评", L"收盘点评"},
                         {9, L"别的", L""}};
  for (const Case& c : kCases) {
    ASSERT_TRUE(chat.ShowMessage({c.kind, L"王老师", c.text, 77}));
    EXPECT_EQ(c.shown,
              std::wstring(chat.paint_manager()->FindControl(L"chat_text_lb")->GetText().str()));
  }
  EXPECT_EQ(L"王老师",
            std::wstring(chat.paint_manager()->FindControl(L"teacher_name_lb")->GetText().str()));
  // Its right and bottom edges on the owner's.
  RECT own{}, mine{};
  ::GetWindowRect(owner_.GetHWND(), &own);
  ::GetWindowRect(chat.GetHWND(), &mine);
  // Two edges are compared and the size is left open, so a new layout size does not break this
  // test.
  EXPECT_EQ(own.right, mine.right);
  EXPECT_EQ(own.bottom, mine.bottom);
  chat.paint_manager()->SendNotify(chat.paint_manager()->FindControl(L"open_shequ_tab_bt"),
                                   DUI_MSGTYPE_CLICK);
  // The 77 comes from the last message shown, so the button opens the room of the message on
  // display.
  EXPECT_EQ(std::vector<std::wstring>{L"shequ 77"}, pages_.calls);
  EXPECT_FALSE(::IsWindowVisible(chat.GetHWND()));
  ::ShowWindow(owner_.GetHWND(), SW_MINIMIZE);
  // Kind 0 was accepted in the table above, so the minimised owner is what makes the difference
  // here. The click had already hidden the window, and it must stay hidden.
  EXPECT_FALSE(chat.ShowMessage({0, L"王老师", L"新消息", 77})) << "owner minimised";
  EXPECT_FALSE(::IsWindowVisible(chat.GetHWND()));
  ::ShowWindow(owner_.GetHWND(), SW_RESTORE);
}

// Each row builds its own notice, presses one button and compares the close result with the
// actions run. The two plain buttons close with 1 and run nothing; the other two run actions and
// leave the result at -1.
TEST_F(NoticeFramesTest, TheOfflineNoticeShowsPhoneAndTimeAndRestartsByItsButtons) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 28;
  local.tm_hour = 9;
  local.tm_min = 5;
  // Lets mktime decide about daylight saving. The time is built and shown as local time, so the
  // expected text holds whatever zone the machine is in.
  local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  EXPECT_EQ(L"09：05", RemoteLoginFrame::TimeText(at)) << "a full-width colon";
  struct Case {
    const wchar_t* button;
    int result;           // -1: stays open
    // The order counts: "fr" requires the mark to be set before the restart, so that it is in
    // place when the program goes down.
    const char* actions;  // f: forgot-password mark, r: restart
  };
  const Case kCases[] = {{L"confirmbtn", 1, ""},
                         {L"closebtn", 1, ""},
                         {L"forgetpwdbtn", -1, "fr"},
                         {L"reloginbtn", -1, "r"}};
  for (const Case& c : kCases) {
    // Declared before the frame because both lambdas write to it by reference while the frame
    // lives.
    std::string done;
    RemoteLoginFrame::Actions actions;
    actions.forget_password = [&] { done += "f"; };
    actions.relaunch = [&] {
      done += "r";
      return true;
    };
    RemoteLoginFrame frame(std::move(actions));
    // Prepare returns with the labels filled and the window placed, so the test can press buttons
    // without a modal loop.
    ASSERT_TRUE(frame.Prepare(owner_.GetHWND(), L"138****0000", at));
    EXPECT_EQ(L"138****0000",
              std::wstring(frame.paint_manager()->FindControl(L"ephoneLabel")->GetText().str()));
    EXPECT_EQ(
        L"09：05",
        std::wstring(frame.paint_manager()->FindControl(L"offineTimeLabel")->GetText().str()));
    // The expected window is 388 by 238 with its top 272 above the work area's end: (1532, 768) to
    // (1920, 1006), which leaves 34 pixels free below.
    RECT rc{};
    ::GetWindowRect(frame.GetHWND(), &rc);
    // The primary monitor's work area ends at (1920, 1040).
    EXPECT_EQ(RECT({1920 - 388, 1040 - 272, 1920, 1040 - 272 + 238}).left, rc.left);
    EXPECT_EQ(1040 - 272, rc.top);
    EXPECT_EQ(388, rc.right - rc.left);
    EXPECT_EQ(238, rc.bottom - rc.top);
    EXPECT_NE(0, ::GetWindowLongW(frame.GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    frame.paint_manager()->SendNotify(frame.paint_manager()->FindControl(c.button),
                                      DUI_MSGTYPE_CLICK);
    EXPECT_EQ(c.result, frame.close_result());
    EXPECT_EQ(c.actions, done);
  }
}

}  // namespace

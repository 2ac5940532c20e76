/*
 * Drives a pop-up web window over a fake page and checks what reaches the page, how the window
 * shows and hides, and how page commands are passed on. The first address goes to the page as a
 * load and later ones as a window.location.href script; closing hides the window and loads
 * about:blank. Each test gets a new owner and pop-up, while the web domain, the main-frame state
 * signal and the network signal are process-wide. The fake's records pile up within a test, so
 * several checks compare with a count taken beforehand.
 */
#include "app/browser/pop_web_frame.h"

#include <string>

#include "app/browser/tests/browser_test_util.h"
#include "app/duilib_base/main_frame_state.h"
#include "datacenter/data_center_signals.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

using browser_test::LoadSkin;
using browser_test::OwnerWindow;

// Keeps the owner declared before the pop-up, so the pop-up is destroyed first and its owner
// window outlives it.
class PopWebFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSkin());
    // This host replaces #DOMAINNAME# in the addresses the tests show, so it has to be set before
    // the first of them.
    SignedInUser::GetInstance()->SetWebDomain(L"svc.vska.test");
    frame_ = std::make_unique<PopWebFrame>(owner_.GetHWND());
    ASSERT_NE(nullptr, frame_->GetHWND());
    ASSERT_TRUE(frame_->has_web_view());
  }
  // An unchecked downcast: it relies on the pop-up being built with the fake page in this test
  // program.
  webview::FakeWebPage* page() { return static_cast<webview::FakeWebPage*>(frame_->page()); }
  DuiLib::CControlUI* Control(const wchar_t* name) {
    return frame_->GetPaintManager()->FindControl(name);
  }
  // The assertion leaves just this helper, not the calling test, so a missing button is reported
  // and the test runs on.
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* c = Control(name);
    ASSERT_NE(nullptr, c) << name;
    frame_->GetPaintManager()->SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  bool Visible() { return ::IsWindowVisible(frame_->GetHWND()) != FALSE; }
  // Reads the window's own title, apart from the title label inside the layout. The buffer holds
  // 127 characters and the terminator.
  std::wstring Caption() {
    wchar_t text[128] = {};
    ::GetWindowTextW(frame_->GetHWND(), text, 128);
    return text;
  }

  OwnerWindow owner_;
  std::unique_ptr<PopWebFrame> frame_;
};

// Follows two pages through one window, with a close in between. The close must not make the
// second page count as a first one again.
TEST_F(PopWebFrameTest, FirstPageLoadsLaterPagesGoByScriptWithTheDomainFilled) {
  EXPECT_FALSE(Visible()) << "hidden until a page is shown";
  frame_->ShowWebPopWindow(L"风险测评", L"https://#DOMAINNAME#/risk?token=abc");
  ASSERT_EQ(1u, page()->loads.size());
  // The first load has the service domain filled in as well.
  EXPECT_EQ(0u, page()->loads[0].find(L"https://svc.vska.test/risk?token=abc")) << page()->loads[0];
  EXPECT_TRUE(page()->scripts.empty());
  EXPECT_TRUE(Visible());
  EXPECT_EQ(L"风险测评", Caption());
  EXPECT_EQ(L"风险测评", std::wstring(Control(L"title")->GetText().str()));
  // Without a page engine the view says so; the token never shows.
  const std::wstring shown = Control(L"cefWeb")->GetText().str();
  // The notice is compared as a prefix because more text may follow it; the next check makes sure
  // that this text does not carry the token.
  EXPECT_EQ(0u, shown.find(PopWebFrame::kNoEngineText)) << shown;
  EXPECT_EQ(std::wstring::npos, shown.find(L"abc")) << shown;

  frame_->ClosePopup();
  frame_->ShowWebPopWindow(L"", L"https://#DOMAINNAME#/news?id=7");
  // ClosePopup added about:blank as the second load, so subtracting one leaves the first page. The
  // second address must not appear among the loads.
  EXPECT_EQ(1u, page()->loads.size() - 1) << "the blank page only";
  ASSERT_EQ(1u, page()->scripts.size());
  EXPECT_EQ(0u, page()->scripts[0].find(L"window.location.href=`https://svc.vska.test/news?id=7"))
      << page()->scripts[0];
  EXPECT_EQ(L'`', page()->scripts[0].back());
  EXPECT_EQ(L"风险测评", Caption()) << "an empty title keeps the last one";
}

// Later addresses are placed inside a backquoted script string, so a backquote, a ${ or a closing
// backslash in an address could end the string or run code. The first page is there to get past
// the plain load.
TEST_F(PopWebFrameTest, AnAddressNeverBecomesScript) {
  frame_->ShowWebPopWindow(L"t", L"https://a.test/first");
  frame_->ShowWebPopWindow(L"t", L"https://a.test/x`;alert(1);`${alert(2)}\\");
  ASSERT_EQ(1u, page()->scripts.size());
  const std::wstring& script = page()->scripts[0];
  // The prefix window.location.href= has 21 characters and the opening backquote is the 22nd.
  // Taking 23 off the length drops the closing backquote as well, which leaves the escaped
  // address.
  const std::wstring body = script.substr(22, script.size() - 23);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == L'`' || body[i] == L'$') {
      // An escaped character needs something before it, and the check also keeps i - 1 from
      // wrapping below zero.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(L'\\', body[i - 1]) << "unescaped at " << i << " in " << script;
    }
  }
  EXPECT_EQ(L"a\\`b\\${c}\\\\", TemplateStringBody(L"a`b${c}\\"));
}

// Both ways of closing run against the same window, so the second row also shows that a closed
// pop-up can be used again.
TEST_F(PopWebFrameTest, CloseButtonAndEscapeHideAndLoadTheBlankPage) {
  struct Case {
    const char* how;
    std::function<void(PopWebFrame*)> close;
  };
  const Case kCases[] = {
      {"close button", [this](PopWebFrame*) { Click(L"closebtn"); }},
      {"escape",
       [](PopWebFrame* f) {
         // Escape closes on the key's release. The press is consumed without closing, and the flag
         // is reset in between so that the second check speaks for the release alone.
         bool handled = false;
         f->MessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, handled);
         EXPECT_TRUE(handled) << "the key press is consumed";
         EXPECT_TRUE(::IsWindowVisible(f->GetHWND())) << "and closes nothing";
         handled = false;
         f->MessageHandler(WM_KEYUP, VK_ESCAPE, 0, handled);
         EXPECT_TRUE(handled);
       }},
  };
  for (const Case& c : kCases) {
    frame_->ShowWebPopWindow(L"t", L"https://a.test/p");
    // Where the page goes (by script after the first page), as an engine
    // reports it.
    page()->ChangeAddress("https://a.test/p");
    // Taken after showing and before closing, since the first row's page is a load and the second
    // row's a script. The close must add exactly one load in either case.
    const size_t loads = page()->loads.size();
    c.close(frame_.get());
    EXPECT_FALSE(Visible()) << c.how;
    ASSERT_EQ(loads + 1, page()->loads.size()) << c.how;
    EXPECT_EQ(L"about:blank", page()->loads.back()) << c.how;
    EXPECT_TRUE(::IsWindow(frame_->GetHWND())) << c.how << ": kept for the next page";
    // The flag survives the close, which is why the next page goes by script.
    EXPECT_TRUE(frame_->loaded_once()) << c.how;
  }
}

TEST_F(PopWebFrameTest, PdfAndStockCommandsMinimiseBeforeTheOwnerOpensThem) {
  struct Case {
    const wchar_t* command;
    bool minimises;
  };
  const Case kCases[] = {{L"open.pdf", true}, {L"open.stock", true}, {L"click.id", false}};
  for (const Case& c : kCases) {
    frame_->ShowWebPopWindow(L"t", L"https://a.test/p");
    // Read inside the handler because the order is the point: the window has to be minimised
    // before the owner opens the file or stock, and a look afterwards could not tell.
    bool iconic_at_handler = false;
    std::wstring got;
    frame_->SetCommandHandler([&](const std::wstring& name, const std::string&) {
      got = name;
      iconic_at_handler = ::IsIconic(frame_->GetHWND()) != FALSE;
    });
    frame_->OnjsCallback(c.command, "{}");
    EXPECT_EQ(c.command, got);
    EXPECT_EQ(c.minimises, iconic_at_handler) << c.command;
    ::ShowWindow(frame_->GetHWND(), SW_RESTORE);
  }
  // A command sent by the page itself reaches the same handler.
  std::wstring sent;
  // Also replaces the handler from the loop, whose captured variables have ended.
  frame_->SetCommandHandler([&](const std::wstring& name, const std::string&) { sent = name; });
  ASSERT_TRUE(page()->SendCommand({"click.id", "0", "{}"}));
  EXPECT_EQ(L"click.id", sent);
  std::vector<std::wstring> registered(std::begin(PopWebFrame::kCommands),
                                       std::end(PopWebFrame::kCommands));
  // Compares content, number and order with kCommands, so a command added to the table must be
  // registered with the page too.
  EXPECT_EQ(registered, page()->commands);
}

TEST_F(PopWebFrameTest, MaximisedThenMinimisedByItsButtonOffersRestore) {
  frame_->ShowWebPopWindow(L"t", L"https://a.test/p");
  Click(L"maxbtn");
  Click(L"minbtn");
  EXPECT_TRUE(frame_->maximised());
  // An empty address shows the window again without touching the page, as the empty script list
  // further down confirms.
  frame_->ShowWebPopWindow(L"", L"");
  EXPECT_FALSE(Control(L"maxbtn")->IsVisible());
  EXPECT_TRUE(Control(L"restorebtn")->IsVisible());
  EXPECT_FALSE(frame_->minimised_by_user());
  // Restoring while maximised runs no page script; after that it does.
  Click(L"restorebtn");
  // The first restore merely undoes the maximise. The restore sent after it finds a window that is
  // not maximised and tells the page through restorePopup().
  EXPECT_TRUE(page()->scripts.empty());
  ::SendMessageW(frame_->GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_EQ(1u, page()->scripts.size());
  EXPECT_EQ(L"restorePopup()", page()->scripts[0]);
  // Without the maximise, showing again offers maximise.
  Click(L"minbtn");
  frame_->ShowWebPopWindow(L"", L"");
  EXPECT_TRUE(Control(L"maxbtn")->IsVisible());
  EXPECT_FALSE(Control(L"restorebtn")->IsVisible());
}

// Tells two reasons for being minimised apart: with the owner, which is undone when the owner is
// shown, and by the user's button, which outlasts kStateShown and is cleared by kStateRestored.
TEST_F(PopWebFrameTest, FollowsItsOwnersShowState) {
  frame_->ShowWebPopWindow(L"t", L"https://a.test/p");
  HWND self = frame_->GetHWND();
  // Another window's state is not the owner's.
  MainFrameStateSignal().emit(kStateHidden, reinterpret_cast<HWND>(0x1234));
  EXPECT_FALSE(::IsIconic(self));
  MainFrameStateSignal().emit(kStateHidden, owner_.GetHWND());
  EXPECT_TRUE(::IsIconic(self));
  EXPECT_TRUE(frame_->minimised_with_owner());
  MainFrameStateSignal().emit(kStateShown, owner_.GetHWND());
  EXPECT_FALSE(::IsIconic(self));
  EXPECT_FALSE(frame_->minimised_with_owner());
  // Minimised by its own button, it stays so when the owner comes back.
  Click(L"minbtn");
  MainFrameStateSignal().emit(kStateShown, owner_.GetHWND());
  EXPECT_TRUE(::IsIconic(self));
  MainFrameStateSignal().emit(kStateRestored, owner_.GetHWND());
  EXPECT_FALSE(frame_->minimised_by_user());
  EXPECT_TRUE(Control(L"maxbtn")->IsVisible());
  // A hidden pop-up does not minimise with the owner.
  frame_->ClosePopup();
  MainFrameStateSignal().emit(kStateHidden, owner_.GetHWND());
  // With the pop-up closed there is nothing to bring back, so the flag must stay false; otherwise
  // a later kStateShown could reopen it.
  EXPECT_FALSE(frame_->minimised_with_owner());
}

// State 0 is the connection coming up and 1 is its loss. The loss reloads nothing, the return
// reloads once, and after a close a further return leaves the count where it was.
TEST_F(PopWebFrameTest, AReturningQuoteConnectionReloadsOnlyAShownPage) {
  data_center::structs::NetStatus up;
  up.state = 0;
  data_center::structs::NetStatus down;
  down.state = 1;
  frame_->ShowWebPopWindow(L"t", L"https://a.test/p");
  const int reloads = page()->reloads;
  data_center::DataCenterSignals::GetInstance()->netStatus.emit(down);
  EXPECT_EQ(reloads, page()->reloads);
  data_center::DataCenterSignals::GetInstance()->netStatus.emit(up);
  EXPECT_EQ(reloads + 1, page()->reloads);
  frame_->ClosePopup();
  data_center::DataCenterSignals::GetInstance()->netStatus.emit(up);
  EXPECT_EQ(reloads + 1, page()->reloads);
}

TEST_F(PopWebFrameTest, ShowsItsLayoutWithTheNoEngineNotice) {
  frame_->ShowWebPopWindow(L"风险测评", L"https://a.test/risk?token=secret");
  browser_test::Shot(frame_->GetPaintManager(), "pop_web_frame.png");
}

}  // namespace

namespace {

// The refused addresses come first, while nothing is loaded, so one that slipped through would
// appear among the loads. One has mixed case, so the scheme check cannot depend on lower case.
TEST_F(PopWebFrameTest, OnlyWebAddressesAndTheBlankPageAreShown) {
  // A script or file address is refused: nothing loads, the window stays
  // as it was.
  for (const wchar_t* refused : {L"javascript:alert(document.cookie)", L"file:///etc/passwd",
                                 L"JavaScript:void(0)", L"data:text/html,<b>x</b>"}) {
    frame_->ShowWebPopWindow(L"t", refused);
    EXPECT_TRUE(frame_->page() == nullptr || page()->loads.empty())
        << "nothing loaded for " << sysapi::WideToUtf8(refused);
    EXPECT_FALSE(Visible());
  }
  frame_->ShowWebPopWindow(L"t", L"https://a.test/first");
  ASSERT_NE(nullptr, page());
  frame_->ShowWebPopWindow(L"t", L"javascript:alert(1)");
  EXPECT_TRUE(page()->scripts.empty()) << "no address reaches window.location.href";
  frame_->ShowWebPopWindow(L"t", L"about:blank");
  // The count of one covers the refused address before it as well: had that produced a script,
  // there would be two.
  ASSERT_EQ(1u, page()->scripts.size()) << "the blank page is allowed";
  EXPECT_EQ(0u, page()->scripts[0].find(L"window.location.href=`about:blank"));
}

}  // namespace

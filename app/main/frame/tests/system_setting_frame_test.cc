/*
 * Drives a real SystemSettingFrame, built from the skin package, against in-memory services that
 * record what the window saves, asks and switches. A case seeds services_ before Open(), because
 * the window takes its starting state from there, then sends notifications by control name and
 * checks services_ and frame_->result(). That result is 0 while nothing is decided, 2 after a
 * plain confirm and 1 after a confirmed cache clearing. Line-list answers come in through the
 * signal and the two loops, or straight through OnHqServerListCallBack().
 */
#include "app/main/frame/system_setting_frame.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/main/frame/tests/test_util.h"
#include "app/webapi/signal_hubs.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "base/thread.h"

namespace {

// Overrides just the calls that would reach outside the test; the choices themselves live in the
// stores inherited from FrameServices.
class SettingsServices : public FrameServices {
 public:
  // Writes the inherited fields directly, so seeding a type leaves the saves counter at 0.
  void SetCloseType(int t) {
    user_in_store_ = true;
    close_app_type_ = t;
  }
  void SaveUserData() override { ++saves; }
  void WriteAutoStartEntry(bool on, const std::string& program) override {
    entry_on = on;
    entry_program = program;
  }
  // Returns at once with the prepared answer instead of waiting for a user. CachePage uses 0 for
  // going ahead and 1 for cancel.
  int ShowMsgBox(HWND, const std::wstring&, const std::wstring&, const std::wstring& body, int, int)
      override {
    ++boxes;
    last_body = body;
    return box_answer;
  }
  // Kept as a list, so a repeated switch shows up as well as a wrong key.
  void SwitchHqServer(const std::wstring& key) override { switched.push_back(key); }
  int saves = 0;
  int boxes = 0;
  int box_answer = 0;
  bool entry_on = false;
  std::string entry_program;
  std::wstring last_body;
  std::vector<std::wstring> switched;
};

class SystemSettingFrameTest : public ::testing::Test {
 protected:
  // A failure here skips the test body but not TearDown(), which therefore has to cope with a null
  // frame_.
  void SetUp() override { ASSERT_TRUE(frame_test::LoadPackage()); }
  void TearDown() override {
    // Some cases call TearDown() themselves and gtest calls it again afterwards, so a second run
    // must find nothing left to destroy.
    if (frame_ && ::IsWindow(frame_->GetHWND()))
      ::DestroyWindow(frame_->GetHWND());
    // Messages still queued are dispatched while the frame object exists; reset() has to come
    // after this.
    frame_test::PumpMessages();
    frame_.reset();
  }
  // Call TearDown() before opening a second time. pm_ belongs to the frame and is stale from
  // TearDown() until the next Open().
  void Open() {
    frame_ = std::make_unique<SystemSettingFrame>(&services_);
    frame_->set_program_path("/opt/vska/bin/VSKAControl");
    ASSERT_NE(nullptr, frame_->Create(nullptr, _T("system_setting"), WS_POPUP, 0, 0, 0, 560, 400));
    pm_ = frame_->GetPaintManager();
  }
  // Null both for an unknown name and for a control that is not an option, since GetInterface()
  // checks the type before the cast.
  DuiLib::COptionUI* Option(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_->FindControl(name);
    return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  }
  // The notification is delivered synchronously, so callers can check its effects on the next
  // line.
  void Send(const wchar_t* name, LPCTSTR type = DUI_MSGTYPE_CLICK) {
    DuiLib::CControlUI* c = pm_->FindControl(name);
    ASSERT_NE(nullptr, c) << name;
    pm_->SendNotify(c, type);
  }
  // A click as the user makes it: the handler sees the old state, then the
  // option toggles.
  void Toggle(const wchar_t* name) {
    Send(name);
    Option(name)->Selected(!Option(name)->IsSelected());
  }

  SettingsServices services_;
  std::unique_ptr<SystemSettingFrame> frame_;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
};

TEST_F(SystemSettingFrameTest, InitialStateComesFromTheStores) {
  services_.SetCloseType(0);
  services_.SetAutoLogin(true);
  Open();
  // Auto start was not seeded: on is the store's default.
  EXPECT_TRUE(Option(L"setautostart")->IsSelected());
  EXPECT_TRUE(Option(L"setautologin")->IsSelected());
  EXPECT_TRUE(Option(L"setminiappbtn")->IsSelected());
  EXPECT_FALSE(Option(L"setcloseAppbtn")->IsSelected());
  EXPECT_EQ(0, frame_->close_choice());
  EXPECT_EQ(L"Auto", frame_->hq_line_key());
  // Opening the window has already requested the line list; an answer must carry this serial to be
  // accepted.
  EXPECT_EQ(1, frame_->hq_request_serial());
}

// The auto-login choice used to be shown and changed but never stored.
TEST_F(SystemSettingFrameTest, GeneralConfirmStoresEveryChoiceIncludingAutoLogin) {
  services_.SetCloseType(1);
  Open();
  Toggle(L"setautologin");                   // Off -> on.
  Toggle(L"setautostart");                   // On -> off.
  Option(L"setminiappbtn")->Selected(true);  // Sends "selectchanged".
  EXPECT_EQ(0, frame_->close_choice());
  Send(L"setconfirmbtn");
  EXPECT_TRUE(services_.GetAutoLogin());
  EXPECT_FALSE(services_.GetAutoStart());
  EXPECT_EQ(0, services_.GetCloseAppType());
  // Three changed choices, one save.
  EXPECT_EQ(1, services_.saves);
  EXPECT_FALSE(services_.entry_on);
  EXPECT_EQ(2u, frame_->result());
}

TEST_F(SystemSettingFrameTest, AutoStartOnWritesTheEntryForTheProgram) {
  // Off first, so that the toggle below turns it on.
  services_.SetAutoStart(false);
  Open();
  Toggle(L"setautostart");
  Send(L"setconfirmbtn");
  EXPECT_TRUE(services_.entry_on);
  EXPECT_EQ("/opt/vska/bin/VSKAControl", services_.entry_program);
}

TEST_F(SystemSettingFrameTest, CachePage) {
  Open();
  Send(L"setCacheConfirmbtn");  // Nothing ticked: closes without asking.
  EXPECT_EQ(0, services_.boxes);
  EXPECT_EQ(2u, frame_->result());
  // A fresh frame is needed because this one already has a result. services_ lives on, so boxes
  // continues from 0.
  TearDown();
  Open();
  Option(L"setClearDataCache")->Selected(true);
  services_.box_answer = 1;  // Cancel: nothing happens.
  Send(L"setCacheConfirmbtn");
  EXPECT_EQ(1, services_.boxes);
  EXPECT_EQ(0u, frame_->result());
  EXPECT_EQ(L"清理缓存需要重启程序，确定要立即重启吗？", services_.last_body);
  services_.box_answer = 0;
  // The tick survived the cancel, so the same confirm asks again without selecting anything anew.
  Send(L"setCacheConfirmbtn");
  EXPECT_EQ(1u, frame_->result());
  EXPECT_FALSE(frame_->clear_browser_cache());
  EXPECT_TRUE(frame_->clear_data_cache());
}

TEST_F(SystemSettingFrameTest, PageSelection) {
  Open();
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(pm_->FindControl(L"tab_switch"));
  ASSERT_NE(nullptr, tab);
  // The pages are visited as 1, 2, 0, so each step has to change the selection, including the
  // return to the first page.
  Send(L"set_clear_cache", DUI_MSGTYPE_ITEMCLICK);
  EXPECT_EQ(1, tab->GetCurSel());
  Send(L"hq_line_switch", DUI_MSGTYPE_ITEMCLICK);
  EXPECT_EQ(2, tab->GetCurSel());
  Send(L"set_exit_login", DUI_MSGTYPE_ITEMCLICK);
  EXPECT_EQ(0, tab->GetCurSel());
}

// A click selects the page option, which sends "selectchanged" (the
// options send no "itemclick"): the pages used to stay on the first one.
TEST_F(SystemSettingFrameTest, ClickingAPageOptionShowsItsPage) {
  Open();
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(pm_->FindControl(L"tab_switch"));
  ASSERT_NE(nullptr, tab);
  Option(L"hq_line_switch")->Selected(true);
  EXPECT_EQ(2, tab->GetCurSel());
  Option(L"set_clear_cache")->Selected(true);
  EXPECT_EQ(1, tab->GetCurSel());
  Option(L"set_exit_login")->Selected(true);
  EXPECT_EQ(0, tab->GetCurSel());
  // The close-button choices do not switch pages.
  Option(L"setminiappbtn")->Selected(true);
  EXPECT_EQ(0, tab->GetCurSel());
}

// The web API answers the line list on the logic loop; the open window
// takes it to the UI loop (no answer used to reach it in the program).
TEST_F(SystemSettingFrameTest, TheWebApiAnswerReachesTheOpenWindowOnTheUiLoop) {
  async_task::MessageLoop ui;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  // ui is a local that the published loops point to, hence the Clear() before this test ends.
  data_center::AppLoops::Publish(&ui, logic.message_loop_proxy());
  Open();
  data_wapi_signal::GetHqServerListRsp rsp;
  rsp.groups = {{L"dx", L"电信线路"}, {L"lt", L"联通线路"}};
  rsp.request.requestId = frame_->hq_request_serial();
  // After join() the signal's handlers have returned, so the empty list below shows that they did
  // not fill it themselves.
  std::thread([&] { data_wapi_signal::GetCommonSignals().sigGetHqServerList(1, rsp); }).join();
  auto* list = static_cast<DuiLib::CContainerUI*>(pm_->FindControl(L"tileLayout_hq_line_list"));
  EXPECT_EQ(0, list->GetCount());  // Not on the signal's thread.
  // Queued behind the answer: Run() handles the answer first, then quits instead of waiting
  // forever.
  ui.PostTask(new async_task::ThreadQuitTask());
  ui.Run();
  pm_->ProcessAsyncNotify();
  // The automatic entry comes first, followed by the two groups, which makes three.
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ(L"Auto", list->GetItemAt(0)->GetName().str());
  EXPECT_EQ(L"联通线路", list->GetItemAt(2)->GetText().str());
  // An answer posted for a window that is gone is dropped.
  std::thread([&] { data_wapi_signal::GetCommonSignals().sigGetHqServerList(1, rsp); }).join();
  // The second answer is still queued when the window goes; the loop then runs it without a frame
  // to deliver to.
  TearDown();
  ui.PostTask(new async_task::ThreadQuitTask());
  ui.Run();
  data_center::AppLoops::Clear();
  logic.Stop();
}

TEST_F(SystemSettingFrameTest, UnknownCurrentLineFallsBackToAutomaticBeforeConfirm) {
  services_.SetCurrentHqLine({L"gone", L"旧线路"});
  Open();
  HqServerListRsp rsp;
  rsp.isSuccess = true;
  // With a foreign serial the answer is ignored and the key stays "gone", although the list lacks
  // that line.
  rsp.serial = frame_->hq_request_serial() + 1;  // Not this window's request.
  rsp.lines = {{L"sh1", L"上海电信"}, {L"sz1", L"深圳联通"}};
  frame_->OnHqServerListCallBack(0, rsp);
  EXPECT_EQ(L"gone", frame_->hq_line_key());
  rsp.serial = frame_->hq_request_serial();
  frame_->OnHqServerListCallBack(0, rsp);
  EXPECT_EQ(L"Auto", frame_->hq_line_key());
  // The fallback is stored and switched to at once, exactly one time, without waiting for the
  // confirm button.
  EXPECT_EQ(L"Auto", services_.CurrentHqLine().first);
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, services_.switched);
  pm_->ProcessAsyncNotify();
  auto* list = static_cast<DuiLib::CContainerUI*>(pm_->FindControl(L"tileLayout_hq_line_list"));
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ(L"Auto", list->GetItemAt(0)->GetName().str());
  // "Auto" takes index 0, so rsp.lines[1] is found at item 2.
  EXPECT_EQ(L"sz1", list->GetItemAt(2)->GetName().str());
  EXPECT_EQ(L"深圳联通", list->GetItemAt(2)->GetText().str());
}

TEST_F(SystemSettingFrameTest, ConfirmLineSwitchesToTheChosenLine) {
  services_.SetCurrentHqLine({L"sz1", L"深圳联通"});
  Open();
  HqServerListRsp rsp;
  rsp.isSuccess = true;
  rsp.serial = frame_->hq_request_serial();
  rsp.lines = {{L"sh1", L"上海电信"}, {L"sz1", L"深圳联通"}};
  frame_->OnHqServerListCallBack(0, rsp);
  pm_->ProcessAsyncNotify();
  // The current line is in the answer, so no fallback switch happens before the confirm.
  EXPECT_TRUE(services_.switched.empty());
  // No row is clicked: the stored line "sz1" is already the choice that confirming applies.
  Send(L"hq_line_confirm_btn");
  EXPECT_EQ(L"深圳联通", services_.CurrentHqLine().second);
  EXPECT_EQ(std::vector<std::wstring>{L"sz1"}, services_.switched);
  EXPECT_EQ(2u, frame_->result());
}

}  // namespace

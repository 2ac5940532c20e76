// The main panel's web tags as page commands and menus open them, and the
// user the web pages see after a sign-in.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/duilib_base/main_frame_state.h"
#include "app/login/user_data_mgr.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/main_panel.h"
#include "app/main/panel/main_panel_controller.h"
#include "base/miscutil_text.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

// ---- Through the main panel: page commands and the signed-in user ----

class RecordingServices : public ICommandServices {
 public:
  int RunModal(CommandWindow w) override {
    modals.push_back(w);
    return 0;
  }
  bool AccountChanged() override { return false; }
  void SettingsCacheFlags(bool*, bool*) override {}
  void DeleteUserCacheFile() override {}
  void UpdateUserLoginType(int) override {}
  void PostMainClose(int) override {}
  void PostMainMessage(unsigned m) override { messages.push_back(m); }
  bool Relaunch(bool, bool) override { return false; }
  void OpenBrowser(const std::wstring&) override {}
  void ShowPopWeb(const std::wstring& url, const std::wstring& caption) override {
    pop_webs.push_back(caption + L"|" + url);
  }
  std::wstring Text(const std::wstring& key) override { return key; }
  std::wstring Token() override { return GetWebUser().token; }
  std::vector<std::wstring> ServiceDomains() override { return mainpanel::ServiceDomains(); }

  std::vector<CommandWindow> modals;
  std::vector<unsigned> messages;
  std::vector<std::wstring> pop_webs;
};

class MainPanelWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    SetWebPageMaker(nullptr);
    SetServiceDomainsForTesting({L"svc.vska.test"});
    SignedInUser::GetInstance()->SetAccount({});
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MainPanel(&pm_, &services_);
    ASSERT_TRUE(panel_->Init(host_, &pump_));
    pm_.ProcessAsyncNotify();
  }
  void TearDown() override {
    UserDataMgr::SetInstance(nullptr);
    store_.reset();
    SignedInUser::GetInstance()->SetAccount({});
    if (had_runtime_)
      setenv("VSKA_RUNTIME_DIR", old_runtime_.c_str(), 1);
    else if (!dir_.empty())
      unsetenv("VSKA_RUNTIME_DIR");
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }
  void Command(const char* name, const char* json) {
    panel_->controller()->OnjsCallback({name, "cb1", json}, nullptr, L"");
  }
  const pagetag::PageTagInfo* WebRecord(uint16_t type) const {
    for (const pagetag::PageTagInfo& r : panel_->controller()->tags().records())
      if (r.kind == pagetag::kWeb && r.web_type == type)
        return &r;
    return nullptr;
  }
  // The address the home page loaded last.
  std::wstring HomeLoad() {
    DuiLib::CControlUI* home = panel_->controller()->factory().FindPanel(1);
    auto* page = home ? static_cast<HomePagePanel*>(home->GetInterface(L"HomePagePanel")) : nullptr;
    auto* fake = page ? dynamic_cast<FakeWebPage*>(page->page()) : nullptr;
    return fake && !fake->loads.empty() ? fake->loads.back() : L"";
  }
  UserDataMgr* MakeStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "web_tag_test_XXXXXX").string();
    EXPECT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    // A guest's named mutex keeps its lock file in this folder too.
    const char* old = std::getenv("VSKA_RUNTIME_DIR");
    had_runtime_ = old != nullptr;
    if (had_runtime_)
      old_runtime_ = old;
    setenv("VSKA_RUNTIME_DIR", (dir_ + "/runtime/").c_str(), 1);
    store_ = std::make_unique<UserDataMgr>(miscutil::Utf8ToWide(dir_) + L"/");
    UserDataMgr::SetInstance(store_.get());
    return store_.get();
  }

  RecordingServices services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;  // owned by pm_
  MainPanel* panel_ = nullptr;                 // owned by host_
  std::string dir_;
  std::unique_ptr<UserDataMgr> store_;
  bool had_runtime_ = false;
  std::string old_runtime_;
};

TEST_F(MainPanelWebTest, PageCommandsOpenWebTagsAndWindows) {
  // A campaign page without an address opens an empty type-0 tag "活动".
  Command("open.web", R"({"type":"promotion"})");
  ASSERT_NE(WebRecord(0), nullptr);
  EXPECT_EQ(WebRecord(0)->title, L"活动");
  EXPECT_TRUE(panel_->controller()->HasWebPanel(0));
  EXPECT_EQ(panel_->FindSubControl(L"global_page_tag_tablayout") != nullptr, true);
  EXPECT_EQ(static_cast<DuiLib::CTabLayoutUI*>(panel_->FindSubControl(L"global_page_tag_tablayout"))
                ->GetCurSel(),
            1);
  // Two pages opened as tags share type 8; the second only changes the
  // address.
  Command("open.web", R"({"url":"https://a.test/1","title":"甲","popuptype":0})");
  Command("open.web", R"({"url":"https://a.test/2","title":"乙","popuptype":0})");
  ASSERT_NE(WebRecord(8), nullptr);
  EXPECT_EQ(WebRecord(8)->title, L"甲");
  EXPECT_EQ(WebRecord(8)->url, L"https://a.test/2");
  EXPECT_EQ(panel_->controller()->web_panels().size(), 2u);
  // popuptype 1: message 1130, then the pop-up web window; 2: nothing.
  Command("open.web", R"({"url":"https://a.test/3","title":"丙","popuptype":1})");
  Command("open.web", R"({"url":"https://a.test/4","title":"丁","popuptype":2})");
  EXPECT_EQ(services_.messages, std::vector<unsigned>{MainPanel::kMessageCentreMessage});
  EXPECT_EQ(services_.pop_webs, std::vector<std::wstring>{L"丙|https://a.test/3"});
  // The login window and the online service.
  Command("open.loginframe", "{}");
  EXPECT_EQ(services_.modals, std::vector<CommandWindow>{CommandWindow::kLogin});
  Command("click.id", R"({"type":"onlineservice"})");
  EXPECT_EQ(services_.messages.back(), MainPanel::kOpenOnlineServiceMessage);
  // The page-tag handler's request (another window's) lands the same way.
  EXPECT_TRUE(panel_->ShowWebTagPanel(103, 5, L"选股模型", L"https://a.test/m"));
  ASSERT_NE(WebRecord(5), nullptr);
  EXPECT_EQ(WebRecord(5)->title, L"选股模型");
}

TEST_F(MainPanelWebTest, TheUserNameOpensThePersonalCentreTag) {
  DuiLib::CControlUI* user = panel_->FindSubControl(L"login_user_Opt");
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = user;
  panel_->OnClickMsg(msg);
  ASSERT_NE(WebRecord(1), nullptr);
  EXPECT_EQ(WebRecord(1)->title, L"个人中心");
  EXPECT_EQ(WebRecord(1)->url, L"https://www.svc.vska.test/personal/center");
  // A second click switches to the same tag.
  panel_->OnClickMsg(msg);
  EXPECT_EQ(panel_->controller()->web_panels().size(), 1u);
}

// The user area used to say "游客登录" after every sign-in, and the home
// page never carried the user's token.
TEST_F(MainPanelWebTest, ASignInShowsTheUserAndGivesTheHomePageTheToken) {
  EXPECT_EQ(HomeLoad().find(L"token=&"), HomeLoad().find(L"token="));  // no token yet
  UserDataMgr* store = MakeStore();
  data_wapi_signal::LoginUserInfo record;
  record.centralToken = L"tok a&b=c";
  record.productId = 12;
  record.userId = 4711;
  store->SetLoginUser(record, 5, true, L"13800001111", L"");
  LoginStateSignal()(5);
  EXPECT_FALSE(panel_->FindSubControl(L"login_guest_Opt")->IsVisible());
  EXPECT_FALSE(panel_->FindSubControl(L"register_guest_Opt")->IsVisible());
  EXPECT_TRUE(panel_->FindSubControl(L"login_user_Opt")->IsVisible());
  EXPECT_EQ(panel_->FindSubControl(L"login_user_Opt")->GetText().str(), L"13800001111");
  EXPECT_EQ(GetWebUser().token, L"tok a&b=c");
  const std::wstring home = HomeLoad();
  EXPECT_NE(home.find(L"token=tok%20a%26b%3Dc&"), std::wstring::npos) << home;
  EXPECT_NE(home.find(L"productid=12"), std::wstring::npos) << home;
  // A guest keeps the guest buttons, and no page gets the account's token.
  store->SignInGuest();
  panel_->FindSubControl(L"login_user_Opt")->SetVisible(false);
  LoginStateSignal()(7);
  EXPECT_FALSE(panel_->FindSubControl(L"login_user_Opt")->IsVisible());
  EXPECT_EQ(GetWebUser().token, L"");
}

TEST_F(MainPanelWebTest, TheTokenStaysOffPagesOutsideTheServiceDomains) {
  SetServiceDomainsForTesting({L"other.test"});
  UserDataMgr* store = MakeStore();
  data_wapi_signal::LoginUserInfo record;
  record.centralToken = L"tok-1";
  store->SetLoginUser(record, 5, true, L"13800001111", L"");
  LoginStateSignal()(5);
  EXPECT_EQ(HomeLoad().find(L"tok-1"), std::wstring::npos) << HomeLoad();
  EXPECT_EQ(panel_->FindSubControl(L"login_user_Opt")->GetText().str(), L"13800001111");
  SetServiceDomainsForTesting({L"svc.vska.test"});
}

// The panel leaves the signal when it goes.
TEST_F(MainPanelWebTest, ASignInAfterThePanelIsGoneReachesNothing) {
  const std::size_t with_panel = LoginStateSignal().connection_count();
  // Removed and deleted now, not at the manager's delayed clean-up.
  host_->Remove(panel_, true);
  delete panel_;
  panel_ = nullptr;
  EXPECT_EQ(with_panel - 1, LoginStateSignal().connection_count());
  // Under the address sanitizer a slot left behind would be a use after free.
  MakeStore()->loginStatus = 5;
  LoginStateSignal()(5);
}

}  // namespace
}  // namespace mainpanel

// Web tags of the main panel: one web panel per web layout type in the web
// area, their page tags, the page commands that open them, and the user the
// web pages see after a sign-in.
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

namespace mainpanel {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

FakeWebPage* FakePage(WebLayoutPanel* panel) {
  return panel ? dynamic_cast<FakeWebPage*>(panel->page()) : nullptr;
}

std::wstring LabelText(WebLayoutPanel* panel) {
  DuiLib::CControlUI* label = panel->FindSubControl(L"web_layout_web");
  return label ? label->GetText().str() : L"";
}

class WebTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    SetWebPageMaker(nullptr);  // no page engine: every page is a FakeWebPage
    root_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(root_);
    area_ = new DuiLib::CTabLayoutUI;
    market_ = new DuiLib::CTabLayoutUI;
    web_ = new DuiLib::CTabLayoutUI;
    web_->SetName(L"yunying_tablayout");
    detail_ = new DuiLib::CTabLayoutUI;
    root_->Add(area_);
    area_->Add(market_);
    area_->Add(web_);
    area_->Add(detail_);
    ctl_ = std::make_unique<MainPanelController>([](const std::wstring& key) {
      return key == L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE" ? L"首页" : key;
    });
    ctl_->SetLayouts(area_, market_, detail_);
    ctl_->SetTagStrip(&strip_);
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  }
  void TearDown() override { ctl_.reset(); }

  // The strip index of the web tag of |type|, or -1.
  int WebTagIndex(uint16_t type) const {
    for (const pagetag::PageTagInfo& r : ctl_->tags().records())
      if (r.kind == pagetag::kWeb && r.web_type == type)
        return strip_.IndexOf(r.tag);
    return -1;
  }
  const pagetag::PageTagInfo* WebRecord(uint16_t type) const {
    for (const pagetag::PageTagInfo& r : ctl_->tags().records())
      if (r.kind == pagetag::kWeb && r.web_type == type)
        return &r;
    return nullptr;
  }
  bool Show(uint16_t type, const std::wstring& title, const std::wstring& url, bool show = true) {
    return ctl_->ShowWebTagPanel(0, type, title, url, &pump_, show);
  }

  WindowPump pump_;
  pagetag::TagStrip strip_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;
  DuiLib::CTabLayoutUI *area_ = nullptr, *market_ = nullptr, *web_ = nullptr, *detail_ = nullptr;
  std::unique_ptr<MainPanelController> ctl_;
};

TEST_F(WebTagTest, AWebTypeKeepsOnePanelAndOneTagThatKeepsItsTitle) {
  const std::wstring a = L"https://www.svc.vska.test/a?id=1";
  const std::wstring b = L"https://www.svc.vska.test/b";
  ASSERT_TRUE(Show(8, L"第一页", a));
  WebLayoutPanel* panel = ctl_->FindWebPanel(8);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(web_->GetCount(), 1);
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), panel);
  EXPECT_EQ(area_->GetCurSel(), 1);
  EXPECT_TRUE(panel->reload_on_show());
  ASSERT_EQ(strip_.Count(), 2);
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"第一页");
  ASSERT_EQ(FakePage(panel)->loads.size(), 1u);
  EXPECT_EQ(FakePage(panel)->loads[0].rfind(a + L"&date=", 0), 0u);

  // A second page of the type: same panel and tag, the new address, the
  // tag's title stays.
  ASSERT_TRUE(Show(8, L"第二页", b));
  EXPECT_EQ(ctl_->FindWebPanel(8), panel);
  EXPECT_EQ(web_->GetCount(), 1);
  EXPECT_EQ(strip_.Count(), 2);
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"第一页");
  EXPECT_EQ(WebRecord(8)->url, b);
  ASSERT_EQ(FakePage(panel)->loads.size(), 2u);
  EXPECT_EQ(FakePage(panel)->loads[1].rfind(b + L"?date=", 0), 0u);
  // The same address again is not loaded again.
  ASSERT_TRUE(Show(8, L"第二页", b));
  EXPECT_EQ(FakePage(panel)->loads.size(), 2u);

  // Type 7 always takes the title it is given; each type has its panel.
  ASSERT_TRUE(Show(7, L"研报", a));
  ASSERT_TRUE(Show(7, L"公告", a));
  EXPECT_EQ(strip_.At(WebTagIndex(7))->text, L"公告");
  EXPECT_EQ(web_->GetCount(), 2);
  EXPECT_EQ(ctl_->web_panels().size(), 2u);
}

// No page engine: the panel says so in its window and never shows the
// token of the address.
TEST_F(WebTagTest, WithoutAPageEngineThePanelSaysNotAvailable) {
  ASSERT_TRUE(Show(1, L"个人中心", L"https://www.svc.vska.test/me?token=secret-tok"));
  const std::wstring text = LabelText(ctl_->FindWebPanel(1));
  EXPECT_EQ(text.rfind(WebLayoutPanel::kNoEngineText, 0), 0u) << text;
  EXPECT_NE(text.find(L"svc.vska.test/me"), std::wstring::npos);
  EXPECT_EQ(text.find(L"secret-tok"), std::wstring::npos);
  // With an engine the label carries the address only.
  SetWebPageMaker([] { return std::make_unique<FakeWebPage>(); });
  ASSERT_TRUE(Show(2, L"页", L"https://www.svc.vska.test/x"));
  EXPECT_EQ(LabelText(ctl_->FindWebPanel(2)).find(WebLayoutPanel::kNoEngineText),
            std::wstring::npos);
  SetWebPageMaker(nullptr);
}

TEST_F(WebTagTest, RefusalsOpenNothing) {
  // Not to be shown.
  EXPECT_FALSE(Show(8, L"页", L"https://a.test/", false));
  EXPECT_FALSE(ctl_->HasWebPanel(8));
  // No web area.
  web_->SetName(L"other");
  EXPECT_FALSE(Show(8, L"页", L"https://a.test/"));
  web_->SetName(L"yunying_tablayout");
  EXPECT_EQ(strip_.Count(), 1);
  EXPECT_EQ(web_->GetCount(), 0);
  // Thirty tags: a new type is refused with the warning, an open one still
  // switches.
  ASSERT_TRUE(Show(8, L"页", L"https://a.test/"));
  for (uint16_t t = 4; strip_.Count() < MainPanelController::kMaxTags; ++t) {
    if (FindPanelRow(t) && FindPanelRow(t)->class_name)
      ctl_->ShowPanel(t, &pump_);
  }
  std::vector<std::wstring> boxes;
  ctl_->SetWarningBox([&](const std::wstring& body) { boxes.push_back(body); });
  EXPECT_FALSE(Show(0, L"活动", L"https://a.test/p"));
  EXPECT_FALSE(ctl_->HasWebPanel(0));
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS"});
  EXPECT_TRUE(Show(8, L"页", L"https://a.test/2"));
  EXPECT_EQ(area_->GetCurSel(), 1);
}

TEST_F(WebTagTest, TagsSwitchCloseAndRetitleTheirPanels) {
  ASSERT_TRUE(Show(8, L"页八", L"https://a.test/8"));
  ASSERT_TRUE(Show(5, L"选股", L"https://a.test/5"));
  WebLayoutPanel* eight = ctl_->FindWebPanel(8);
  WebLayoutPanel* five = ctl_->FindWebPanel(5);
  // Back on the home page, then the tag of type 8: its panel in area 1,
  // with the tag's reload flag (1 from the show).
  strip_.Click(0);
  EXPECT_EQ(area_->GetCurSel(), 0);
  strip_.Click(WebTagIndex(8));
  EXPECT_EQ(area_->GetCurSel(), 1);
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), eight);
  EXPECT_TRUE(eight->reload_on_show());
  // The activation stored 0 as the flag: the next one turns reloading off,
  // except for type 5, which reloads on every activation.
  strip_.Click(0);
  strip_.Click(WebTagIndex(8));
  EXPECT_FALSE(eight->reload_on_show());
  strip_.Click(WebTagIndex(5));
  strip_.Click(WebTagIndex(5));
  EXPECT_TRUE(five->reload_on_show());
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), five);

  // The page's title becomes its tag's; type 7 has no title handler.
  five->OnTitleChange(L"我的选股模型");
  EXPECT_EQ(strip_.At(WebTagIndex(5))->text, L"我的选股模型");
  ASSERT_TRUE(Show(7, L"公告", L"https://a.test/7"));
  ctl_->FindWebPanel(7)->OnTitleChange(L"别的标题");
  EXPECT_EQ(strip_.At(WebTagIndex(7))->text, L"公告");

  // Closing the tag removes its panel; the type opens afresh later.
  pagetag::TagControl* tag = strip_.At(WebTagIndex(8));
  ASSERT_TRUE(tag->item->RemoveTag(tag));
  strip_.ProcessRemovals();
  EXPECT_FALSE(ctl_->HasWebPanel(8));
  EXPECT_EQ(web_->GetItemIndex(eight), -1);
  EXPECT_EQ(web_->GetCount(), 2);
  ASSERT_TRUE(Show(8, L"新页", L"https://a.test/8b"));
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"新页");
  // Closing all tags takes every web panel with it.
  ctl_->tags().CloseAll();
  strip_.ProcessRemovals();
  EXPECT_TRUE(ctl_->web_panels().empty());
  EXPECT_EQ(web_->GetCount(), 0);
}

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
  void Relaunch(bool, bool) override {}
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
    SetWebUser({});
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MainPanel(&pm_, &services_);
    ASSERT_TRUE(panel_->Init(host_, &pump_));
    pm_.ProcessAsyncNotify();
  }
  void TearDown() override {
    UserDataMgr::SetInstance(nullptr);
    SetWebUser({});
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
    char tmpl[] = "/tmp/web_tag_test_XXXXXX";
    EXPECT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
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
  store->centralToken = L"tok a&b=c";
  store->productId = 12;
  store->userId = 4711;
  store->accountText = L"13800001111";
  store->loginStatus = 5;
  LoginStateSignal()(5);
  EXPECT_FALSE(panel_->FindSubControl(L"login_guest_Opt")->IsVisible());
  EXPECT_FALSE(panel_->FindSubControl(L"register_guest_Opt")->IsVisible());
  EXPECT_TRUE(panel_->FindSubControl(L"login_user_Opt")->IsVisible());
  EXPECT_EQ(panel_->FindSubControl(L"login_user_Opt")->GetText().str(), L"13800001111");
  EXPECT_EQ(GetWebUser().token, L"tok a&b=c");
  const std::wstring home = HomeLoad();
  EXPECT_NE(home.find(L"token=tok%20a%26b%3Dc&"), std::wstring::npos) << home;
  EXPECT_NE(home.find(L"productid=12"), std::wstring::npos) << home;
  // A guest keeps the guest buttons.
  store->loginStatus = 7;
  store->accountText = UserDataMgr::kGuestName;
  store->centralToken.clear();
  panel_->FindSubControl(L"login_user_Opt")->SetVisible(false);
  LoginStateSignal()(7);
  EXPECT_FALSE(panel_->FindSubControl(L"login_user_Opt")->IsVisible());
  EXPECT_EQ(GetWebUser().token, L"");
}

TEST_F(MainPanelWebTest, TheTokenStaysOffPagesOutsideTheServiceDomains) {
  SetServiceDomainsForTesting({L"other.test"});
  UserDataMgr* store = MakeStore();
  store->centralToken = L"tok-1";
  store->accountText = L"13800001111";
  store->loginStatus = 5;
  LoginStateSignal()(5);
  EXPECT_EQ(HomeLoad().find(L"tok-1"), std::wstring::npos) << HomeLoad();
  EXPECT_EQ(panel_->FindSubControl(L"login_user_Opt")->GetText().str(), L"13800001111");
  SetServiceDomainsForTesting({L"svc.vska.test"});
}

// The panel leaves the signal when it goes.
TEST_F(MainPanelWebTest, ASignInAfterThePanelIsGoneReachesNothing) {
  host_->Remove(panel_);
  panel_ = nullptr;
  MakeStore()->loginStatus = 5;
  LoginStateSignal()(5);
  SUCCEED();
}

}  // namespace
}  // namespace mainpanel

#include "app/main/panel/panel_factory.h"

#include <log4cplus/logger.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/web_rules.h"
#include "base/client_log_mgr.h"
#include "base/log.h"
#include "platform/sysapi/files.h"

namespace mainpanel {
namespace {

constexpr wchar_t kToken[] = L"TOKEN-SECRET-4711";

class WindowPump : public DuiLib::CNotifyPump {};

class PanelFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    navigatetab::FillTitleTable(navigatetab::DefaultTextLookup());
    SetServiceDomainsForTesting(ParseServiceDomains(L"svc.vska.test"));
    SetWebUser(WebUser{kToken, 7});
    pages_.clear();
    SetWebPageMaker([this] {
      auto page = std::make_unique<FakeWebPage>();
      pages_.push_back(page.get());
      return page;
    });
    tab_ = new DuiLib::CTabLayoutUI;
    pm_.AttachDialog(tab_);
  }
  void TearDown() override { SetWebPageMaker(nullptr); }

  WindowPump pump_;  // outlives the panels registered with it
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;  // owned by pm_
  std::vector<FakeWebPage*> pages_;      // owned by their panels
};

TEST_F(PanelFactoryTest, TypesWithoutAClassAndOutOfRangeFail) {
  PanelFactory f;
  for (uint16_t t : {0, 11, 26, 32, 91}) {
    EXPECT_FALSE(f.CreatePanel(t, tab_, &pump_)) << t;
    EXPECT_EQ(f.FindPanel(t), nullptr);
  }
  EXPECT_FALSE(f.CreatePanel(43, nullptr, &pump_));
  EXPECT_EQ(tab_->GetCount(), 0);
}

TEST_F(PanelFactoryTest, EveryTypeWithAClassBuildsAPanelThatSaysWhatItShows) {
  PanelFactory f;
  int built = 0;
  for (uint16_t t = 1; t <= 90; ++t) {
    const PanelRow* row = FindPanelRow(t);
    ASSERT_NE(row, nullptr);
    if (!row->class_name)
      continue;
    ASSERT_TRUE(f.CreatePanel(t, tab_, &pump_)) << t;
    ++built;
    auto* ph = static_cast<PlaceholderPanel*>(f.FindPanel(t)->GetInterface(row->class_name));
    if (std::wstring(row->class_name) == L"HomePagePanel" ||
        std::wstring(row->class_name) == L"MarketSheQuPanel") {
      continue;
    }
    ASSERT_NE(ph, nullptr) << t;
    EXPECT_EQ(ph->page_type(), t);
    auto* label = ph->FindSubControl(L"placeholder_text");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetText().str().find(row->class_name), std::wstring::npos);
    EXPECT_NE(label->GetText().str().find(L"此处将显示"), std::wstring::npos);
  }
  EXPECT_EQ(built, 87);
  EXPECT_EQ(tab_->GetCount(), 87);
  EXPECT_EQ(f.FindPanel(34)->GetTag(), 34u);
  // Types 15 and 16 are two strategy panels, each knowing its own type.
  auto* a = static_cast<PlaceholderPanel*>(f.FindPanel(15)->GetInterface(L"MarketCeluePanel"));
  auto* b = static_cast<PlaceholderPanel*>(f.FindPanel(16)->GetInterface(L"MarketCeluePanel"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->page_type(), 15);
  EXPECT_EQ(b->page_type(), 16);
}

TEST_F(PanelFactoryTest, HomePagesLoadOneAddressWithVersionAndEncodedToken) {
  PanelFactory f;
  std::vector<std::wstring> loads;
  for (uint16_t t : {1, 77, 78, 79, 80, 81, 82}) {
    ASSERT_TRUE(f.CreatePanel(t, tab_, &pump_)) << t;
    ASSERT_FALSE(pages_.empty());
    ASSERT_EQ(pages_.back()->loads.size(), 1u);
    loads.push_back(pages_.back()->loads[0]);
  }
  for (const std::wstring& url : loads)
    EXPECT_EQ(url, loads[0]);
  EXPECT_NE(loads[0].find(L"version=VANTOR"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"productid=7"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"token=TOKEN-SECRET-4711"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"date="), std::wstring::npos);
  EXPECT_EQ(
      pages_.back()->commands,
      (std::vector<std::wstring>{L"user.info", L"open.stock", L"open.loginframe", L"open_browser",
                                 L"open.web", L"click.id", L"tokenExpired"}));
}

TEST_F(PanelFactoryTest, HomePageOffTheServiceDomainsGetsNoToken) {
  SetServiceDomainsForTesting({L"elsewhere.test"});
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(1, tab_, &pump_));
  EXPECT_EQ(pages_.back()->loads[0].find(kToken), std::wstring::npos);
}

TEST_F(PanelFactoryTest, CommunityPageAndChatRoom) {
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
  auto* shequ = static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
  ASSERT_NE(shequ, nullptr);
  FakeWebPage* page = pages_.back();
  EXPECT_TRUE(page->loads.empty());  // nothing loads at creation
  EXPECT_EQ(std::find(page->commands.begin(), page->commands.end(), L"click.id"),
            page->commands.end());

  shequ->LoadPage(true, 1234);
  EXPECT_EQ(page->loads.back(), L"https://community.svc.vska.test/chatroom");
  page->FinishLoad();
  EXPECT_EQ(page->scripts, std::vector<std::wstring>{L"getTeacherId(1234)"});
  page->FinishLoad();  // a reload runs no script
  EXPECT_EQ(page->scripts.size(), 1u);

  shequ->LoadPage(true, -1);
  EXPECT_NE(page->loads.back().find(L"index?token=TOKEN-SECRET-4711"), std::wstring::npos);
  EXPECT_NE(page->loads.back().find(L"date="), std::wstring::npos);
  shequ->LoadPage(false, 1234);
  EXPECT_NE(page->loads.back().find(L"index?token="), std::wstring::npos);
  EXPECT_EQ(shequ->pending_teacher(), 1234);
  page->FinishLoad();
  EXPECT_EQ(page->scripts.back(), L"getTeacherId(1234)");
  EXPECT_EQ(shequ->pending_teacher(), -1);
}

TEST_F(PanelFactoryTest, TabVisibilityReachesThePage) {
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
  FakeWebPage* page = pages_.back();
  auto* panel = static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
  for (WPARAM shown : {1, 0}) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = panel;
    msg.wParam = shown;
    panel->OnSelfNotify(&msg);
  }
  EXPECT_EQ(page->scripts, (std::vector<std::wstring>{L"isTabActive(1)", L"isTabActive(0)"}));
}

// Every line the web panels log hides the token.
TEST_F(PanelFactoryTest, NoLogLineCarriesTheToken) {
  char tmpl[] = "/tmp/vska_panel_log_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::filesystem::path dir = tmpl;
  std::filesystem::path log = dir / "client.log";
  {
    std::unique_ptr<fw::log::ClientLogMgr> mgr = fw::log::ClientLogMgr::Create({"info"});
    mgr->Init(log.wstring(), 1 << 20, 1);
    PanelFactory f;
    ASSERT_TRUE(f.CreatePanel(1, tab_, &pump_));
    ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
    auto* shequ =
        static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
    shequ->LoadPage(false, -1);
    pages_.back()->FinishLoad();
    fw::log::LogInfo(L"[test] marker %s", RedactForLog(shequ->current_address()).c_str());
    log4cplus::Logger::getInstance("client").removeAllAppenders();
  }
  std::string text;
  EXPECT_TRUE(sysapi::ReadFileToString(log, &text));
  EXPECT_NE(text.find("success to load url"), std::string::npos);
  EXPECT_NE(text.find("[test] marker"), std::string::npos);
  EXPECT_EQ(text.find("TOKEN-SECRET-4711"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mainpanel

// 沪深股东监控 over the page control that renders nothing (FakeWebPage).
#include "app/panels/web/shareholders_monitor_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/controls/tests/dialog_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/webview/web_page.h"

namespace mainpanel {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

class ShareholdersMonitorPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        L"<Language><Text id=\"IDR_URL_SHAREHOLDERS_MONITORING\" "
        L"value=\"https://gdjk.svc.vska.test/shareholders.html?userid=$USERID$\"/></Language>");
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(ShareholdersMonitorPanelTest, AttentionWaitsForThePageAndRunsOnce) {
  auto* panel = new MarketHuShenShareholdersMonitoringPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_NE(nullptr, panel->web());
  auto* page = dynamic_cast<webview::FakeWebPage*>(panel->web()->page());
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1u, page->loads.size());
  const std::wstring url = page->loads[0];
  EXPECT_EQ(0u, url.find(L"https://gdjk.svc.vska.test/shareholders.html?userid=")) << url;
  EXPECT_EQ(std::wstring::npos, url.find(L"$USERID$")) << url;
  EXPECT_NE(url.find(L"userid="), url.rfind(L"=")) << "one date parameter after the id: " << url;

  EXPECT_TRUE(panel->ShowAttention());
  EXPECT_TRUE(panel->ShowAttention()) << "a second call before the page waits too";
  EXPECT_TRUE(page->scripts.empty());
  page->FinishLoad();
  EXPECT_TRUE(panel->loaded());
  ASSERT_EQ(1u, page->scripts.size()) << "the waiting calls run once";
  EXPECT_EQ(L"attention()", page->scripts[0]);
  EXPECT_FALSE(panel->ShowAttention()) << "after the load it runs at once";
  EXPECT_EQ(2u, page->scripts.size());
  IMarketHushenShareholdersMonitoringPanelHandler* handler =
      static_cast<IMarketHushenShareholdersMonitoringPanelHandler*>(
          panel->GetInterface(L"IMarketHushenShareholdersMonitoringPanelHandler"));
  EXPECT_EQ(static_cast<IMarketHushenShareholdersMonitoringPanelHandler*>(panel), handler);
}

}  // namespace
}  // namespace mainpanel

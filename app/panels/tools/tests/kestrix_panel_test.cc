// Kestrix策略's panel over the skin's layout: the page's article command,
// replies to an earlier command, an empty first tag, and an address
// without the token.
#include <gtest/gtest.h>

#include <string>

#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/tools/kestrix_strategy_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "qnet/signed_in_user.h"

namespace {

using Item = data_wapi_signal::KestrixStrategyStockItem;

// The quote access's fake; a registration takes the id 5.
class Quotes : public quote_access::testing::FakeQuoteAccess {
 public:
  Quotes() {
    new_quote_ids = true;
    next_id = 4;
  }
};

class KestrixPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The panel is built from the skin's layout, so the skin has to be loaded before Create.
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The factory is one object for the whole process and keeps the classes an earlier test
      // registered, so only new names are added.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolKestrixStrategyPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
  }
  // gtest runs TearDown before it destroys the fixture's members, so the control tree leaves the
  // paint manager while quotes_ and loops_ still exist.
  void TearDown() override { pm_.AttachDialog(nullptr); }
  // Hands the panel a successful reply under any id, which lets a test play an outdated one. The
  // tag names are made before the move, since the map's entries are gone from stocks afterwards.
  void Reply(int64_t id, std::map<int, std::vector<Item>> stocks) {
    data_wapi_signal::GetKestrixclArticleTagStockRsp rsp;
    rsp.request.requestId = id;
    for (const auto& [tag, items] : stocks)
      rsp.tagNames[tag] = L"标签" + std::to_wstring(tag);
    rsp.tagStocks = std::move(stocks);
    panel_->OnArticleTagStockRsp(1, rsp);
  }

  // Members are destroyed in reverse order, so the loops and the fake quote access, declared
  // first, outlast the paint manager.
  wapi_test::AppLoopsEnv loops_;
  Quotes quotes_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolKestrixStrategyPanel* panel_ = nullptr;
};

TEST_F(KestrixPanelTest, ArticleCommandsRepliesAndTags) {
  // The rows run in order on one panel. A missing date still sends and replaces the earlier
  // "2026-12-22" by "---"; a missing articleId or unreadable text sends nothing, and "---" stays.
  const struct {
    const char* json;
    bool sent;
    const char* entry;
  } commands[] = {
      {R"({"params":{"articleId":7,"createTimeLong":"2026-12-22"}})", true, "2026-12-22"},
      {R"({"params":{"articleId":8}})", true, "---"},
      {R"({"params":{"createTimeLong":"x"}})", false, "---"},
      {"not json", false, "---"},
  };
  for (const auto& c : commands) {
    EXPECT_EQ(c.sent, panel_->TakePageCommand(c.json)) << c.json;
    EXPECT_EQ(c.entry, panel_->entry_time()) << c.json;
  }
  Item held;
  held.id = 1;
  held.market = 1;
  held.stockCode = L"600000";
  held.price = 7.5;
  // The first command's reply came after the second command: ignored.
  Reply(panel_->request_id() - 1, {{1, {held}}});
  // Had the outdated reply been taken, the name of tag 1 would be here.
  EXPECT_TRUE(panel_->tag_names().empty());
  // The own reply: an empty first tag shows the no-data page.
  Reply(panel_->request_id(), {{1, {}}, {2, {held}}});
  EXPECT_EQ(2u, panel_->tag_names().size());
  // The first tag is chosen by itself and its list is empty, which gives page 2 although tag 2 has
  // a stock.
  EXPECT_EQ(2, panel_->TabPage());
  // The argument is the tag's key in the reply (1 or 2), not its position. The list is already
  // there, so page 0 shows without another reply.
  panel_->SelectTag(2);
  EXPECT_EQ(0, panel_->TabPage());
}

TEST_F(KestrixPanelTest, PageAddressHoldsNoToken) {
  // Puts in an address with a $TOKEN$ placeholder. PageUrl is static and looks the address up when
  // called, so a change made after SetUp still counts.
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_KESTRIXCL\" "
      L"value=\"https://juece.svc.vska.test/kestrix.html?token=$TOKEN$\"/>"
      L"<Text id=\"IDR_URL_SERVICE_DOMAINS\" value=\"juece.svc.vska.test\"/></Language>");
  // A token has to be set, or its absence from the address would prove nothing. It is emptied at
  // the end because the user object outlives the test.
  SignedInUser::GetInstance()->SetCentralToken(L"secret-token");
  const std::wstring url = MarketHuShenToolKestrixStrategyPanel::PageUrl();
  // A result of 0 makes this a prefix check: token= stays with an empty value, and the date that
  // follows is left open.
  EXPECT_EQ(0u, url.find(L"https://juece.svc.vska.test/kestrix.html?token=&date="));
  EXPECT_EQ(std::wstring::npos, url.find(L"secret-token"));
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

}  // namespace

// The visual picking page: the list an import hands over reaches the web
// page as one remoteCallback script, at once and after every load.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/tools/stock_pick_visual_panel.h"
#include "base/base64.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/web_page.h"

namespace {

// The JSON text a remoteCallback script carries; "" when it is no such call.
std::string DecodeScript(const std::wstring& script) {
  const std::string s = sysapi::WideToUtf8(script);
  const std::string head = "remoteCallback(\"";
  // rfind with position 0 tests the prefix only. The size check demands 16 + 2 characters, so that
  // one quote cannot count both as the end of the head and as the start of the tail:
  // remoteCallback(") has 17 and is refused.
  if (s.rfind(head, 0) != 0 || s.size() < head.size() + 2 || s.substr(s.size() - 2) != "\")")
    return "";
  std::string json;
  const std::string body = s.substr(head.size(), s.size() - head.size() - 2);
  // Text that cannot be decoded gives "" as well, which StockIds then reports as "<bad>".
  return miscutil::Base64Decode(body.data(), body.size(), &json) ? json : "";
}

// The "stockIds" text of a script (or "<bad>").
std::string StockIds(const std::wstring& script) {
  Json::Value root;
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  const std::string json = DecodeScript(script);
  // An empty text does not parse, so a script that is no proper call gives "<bad>", while a valid
  // script with no stocks gives "". isObject comes first because jsoncpp throws when an array or a
  // string is asked for a member.
  if (!r->parse(json.data(), json.data() + json.size(), &root, nullptr) || !root.isObject() ||
      !root["data"]["stockIds"].isString())
    return "<bad>";
  return root["data"]["stockIds"].asString();
}

class VisualPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    // Without this class the layout could not build its web control, and web() would be null.
    DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
    // Must be set before Create, which already makes a page. The control owns the page it gets;
    // pages_ keeps plain pointers, usable only as long as that control keeps its page.
    webview::SetWebPageMaker([this] {
      auto page = std::make_unique<webview::FakeWebPage>();
      pages_.push_back(page.get());
      return page;
    });
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenStockPickVisualPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    ASSERT_NE(panel_->web(), nullptr);
    ASSERT_FALSE(pages_.empty());
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    // The maker is global and holds this fixture's address, so it must not stay behind after the
    // test.
    webview::SetWebPageMaker(nullptr);
  }
  // The page made last; SetUp has made sure that there is one.
  webview::FakeWebPage* page() { return pages_.back(); }

  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenStockPickVisualPanel* panel_ = nullptr;
  std::vector<webview::FakeWebPage*> pages_;
};

TEST_F(VisualPanelTest, LoadsThePageWithTheDateAndServesOpenStock) {
  EXPECT_TRUE(panel_->command_registered());
  EXPECT_EQ(page()->commands, std::vector<std::wstring>{L"open.stock"});
  ASSERT_EQ(page()->loads.size(), 1u);
  // The address is recognised by its resource key, and for the date only the parameter's name is
  // checked.
  EXPECT_NE(page()->loads[0].find(L"IDR_URL_STOCK_PICK_VISUAL"), std::wstring::npos);
  EXPECT_NE(page()->loads[0].find(L"date="), std::wstring::npos);
  page()->FinishLoad();  // nothing imported yet: nothing sent
  EXPECT_TRUE(page()->scripts.empty());
}

TEST_F(VisualPanelTest, AnImportBeforeTheLoadIsSentAfterIt) {
  // An id is the market digit followed by the six-digit code: market 1 and 600000 give 100600000.
  panel_->ImportStocks({L"100600000", L"100600036", L"200000001"}, L"海选");
  page()->FinishLoad();
  ASSERT_FALSE(page()->scripts.empty());
  // A comma follows each id, the last one included.
  EXPECT_EQ(StockIds(page()->scripts.back()), "100600000,100600036,200000001,");
  // The sender's text never reaches the page.
  EXPECT_EQ(DecodeScript(page()->scripts.back()),
            "{\"data\":{\"stockIds\":\"100600000,100600036,200000001,\"},\"type\":\"\"}\n");
}

// The script count rises by one for each import and each load: 1, 2, then 3 after the reload,
// which sends the current list and not the first.
TEST_F(VisualPanelTest, ASecondImportReplacesTheListAndReloadsSendIt) {
  page()->FinishLoad();
  panel_->ImportStocks({L"100600000", L"100600036"}, L"");
  ASSERT_EQ(page()->scripts.size(), 1u);
  EXPECT_EQ(StockIds(page()->scripts[0]), "100600000,100600036,");
  // Only the first entry is a positive number; the other three vanish without spoiling the rest.
  panel_->ImportStocks({L"200000001", L"x1", L"", L"-5"}, L"");  // not ids: dropped
  ASSERT_EQ(page()->scripts.size(), 2u);
  EXPECT_EQ(StockIds(page()->scripts[1]), "200000001,");
  page()->FinishLoad();
  ASSERT_EQ(page()->scripts.size(), 3u);
  EXPECT_EQ(StockIds(page()->scripts[2]), "200000001,");
  panel_->ImportStocks({}, L"");
  // An empty import still sends a script, and it clears the list. The result "" rather than
  // "<bad>" shows that the JSON around it is complete.
  EXPECT_EQ(StockIds(page()->scripts.back()), "");
}

// A long list stays one script string: no line break in the encoded text.
TEST_F(VisualPanelTest, FiveThousandStocksMakeOneUnbrokenScriptString) {
  // 5000 ids of nine digits and a comma make 50000 characters, far beyond the length at which many
  // Base64 encoders break lines. A raw line break inside a quoted JavaScript string is a syntax
  // error, so the call would not run at all.
  std::vector<int32_t> ids;
  std::string want;
  for (int i = 0; i < 5000; ++i) {
    ids.push_back(100600000 + i);
    want += std::to_string(100600000 + i) + ",";
  }
  const std::string script = MarketHuShenStockPickVisualPanel::PageScript(ids);
  EXPECT_EQ(script.find_first_of("\r\n"), std::string::npos);
  // PageScript returns narrow text, while the helpers take the wide form a page receives.
  EXPECT_EQ(StockIds(sysapi::Utf8ToWide(script)), want);
}

}  // namespace

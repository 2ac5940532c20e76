// The block trend and block index pages against the local web-API server
// (tools/wapi_sim): the leading blocks of both kinds (twenty, seven with a
// foreign id, none), the bull-stock styles, the market comment and a
// block's constituent heat, one answer failing. The market is the tests'
// recording fake; only the web requests go out for real.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/panels/sector_tools/block_trend_panel.h"
#include "app/panels/sector_tools/block_zhishu_panel.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace {

// The recording market with the web requests of the program.
class WebServices : public sector_test::FakeServices {
 public:
  // The qualified call bypasses virtual dispatch and reaches the interface's own implementation,
  // undoing the override in FakeServices. Without the qualification the function would call
  // itself.
  int64_t RequestLeadingBlocks(const std::wstring& type) override {
    return ISectorToolServices::RequestLeadingBlocks(type);
  }
  int64_t RequestBullStockStyle() override { return ISectorToolServices::RequestBullStockStyle(); }
  int64_t RequestBlockTrendComment() override {
    return ISectorToolServices::RequestBlockTrendComment();
  }
  int64_t RequestConstituentHot(const std::string& code) override {
    return ISectorToolServices::RequestConstituentHot(code);
  }
};

// The route of a leading-block request of |kind| (its query as the client
// writes it: UTF-8, every byte but the unreserved ones as %XX).
std::string LeadingRoute(const wchar_t* kind) {
  std::string query;
  // Every byte is escaped without a test for unreserved ones, which suits the purely Chinese kinds
  // used here: 行 becomes %E8%A1%8C. The unsigned type keeps bytes above 7F from being
  // sign-extended in the format call.
  for (unsigned char c : sysapi::WideToUtf8(kind)) {
    // Room for the percent sign, two digits and the terminating null.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    query += hex;
  }
  return "/IDR_URL_GET_LEADING_STOCK?LIMIT=20&BLOCKTYPE=" + query;
}

// |n| blocks from |first| with falling heat; |foreign| puts an id of
// another kind third.
Json::Value Blocks(int first, int n, bool foreign = false) {
  // With n = 0 this stays an empty array and not a null value.
  Json::Value data(Json::arrayValue);
  for (int i = 0; i < n; ++i) {
    Json::Value b;
    b["blockCode"] = std::to_string(first + i);
    // Even the twentieth block keeps a positive heat: 100 - 4.5 * 19 = 14.5.
    b["blockHotValue"] = 100 - 4.5 * i;
    // Replaces the third id without adding an entry: seven blocks from 885301 hold six usable
    // ones, with 885303 missing.
    if (foreign && i == 2)
      b["blockCode"] = "BK0475";
    data.append(b);
  }
  return data;
}

// Runs the real web requests against the local server by rewriting one address in the skin's URL
// table, while codes and names come from the fake market.
class SectorWapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    ASSERT_TRUE(wapi_test::Peers().sim->ok());
    wapi_test::ResetPeers();
    std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
    std::stringstream text;
    text << file.rdbuf();
    std::string xml = text.str();
    const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
    const size_t at = xml.find(head);
    ASSERT_NE(std::string::npos, at);
    // The search text ends with the opening quote, so this is the first character of the value;
    // the replacement runs up to the closing quote.
    const size_t from = at + head.size();
    xml.replace(from, xml.find('"', from) - from,
                sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
    // Loads the edited text from memory, so the skin file on disk stays as it is.
    ASSERT_TRUE(
        DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
    // The server is reset before the answers below are laid down for this test.
    ASSERT_TRUE(wapi_test::Peers().sim->Reset());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    // Twenty industry blocks from 880301 and twenty concept blocks from 885301, covering the ids
    // that Blocks produces. Names are given in GBK, as the fake market takes them.
    for (int i = 0; i < 20; ++i) {
      services_.AddCode(8, std::to_string(880301 + i),
                        sysapi::WideToGbk(L"行业") + std::to_string(i), 22);
      services_.AddCode(8, std::to_string(885301 + i),
                        sysapi::WideToGbk(L"概念") + std::to_string(i), 24);
    }
    Inline("/IDR_URL_GET_BULL_STOCK_STYLE", wapi_test::Envelope(1, Styles()));
    Inline("/IDR_URL_GET_COMMENT", wapi_test::Envelope(1, "两市震荡走强，量能温和放大。"));
  }
  // Detaches the root while the window, the services and the loops are all still alive.
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    wapi_test::ResetPeers();
  }
  // Fixes the answer for one route. An array of answers is served one per request, as the
  // constituent test uses it.
  void Inline(const std::string& route, const Json::Value& answer) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = answer;
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  static Json::Value Styles() {
    // Three rows, whose count the tests wait for; the style values fall from 0.8 to 0.4.
    Json::Value data(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
      Json::Value s;
      s["stockId"] = 100600000 + i;
      s["stockCode"] = std::to_string(600000 + i);
      s["styleName"] = "价值";
      s["stockName"] = "浦发银行";
      s["description"] = "低估值高股息";
      s["styleValue"] = 0.8 - 0.2 * i;
      s["calculateDate"] = "2026-12-28";
      data.append(s);
    }
    return data;
  }
  DuiLib::CControlUI* Find(DuiLib::CControlUI* in, const wchar_t* name) {
    return pm_.FindSubControlByName(in, name);
  }
  // A missing list gives -1, so a wait can't confuse it with a list that exists but is empty.
  int Rows(DuiLib::CControlUI* in, const wchar_t* list) {
    DuiLib::CControlUI* c = Find(in, list);
    auto* l = c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
    return l ? l->GetCount() : -1;
  }

  // First member, so the loops exist before the services and the window and are destroyed after
  // them.
  wapi_test::AppLoopsEnv loops_;
  WebServices services_;
  sector_test::OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(SectorWapiTest, TheTrendPageDrawsTheAnswersAndThePopUpItsBlocksHeat) {
  Inline(LeadingRoute(L"行业板块"), wapi_test::Envelope(1, Blocks(880301, 20)));
  Inline(LeadingRoute(L"概念板块"), wapi_test::Envelope(1, Blocks(885301, 7, true)));
  Json::Value heat(Json::arrayValue);
  for (int i = 0; i < 3; ++i) {
    Json::Value h;
    h["blockId"] = 100600000 + i;
    h["blockCode"] = std::to_string(600000 + i);
    h["blockHotValue"] = 95 - i;
    heat.append(h);
  }
  // The first hover gets the three constituents and the second the status 500.
  Json::Value answers(Json::arrayValue);
  answers.append(wapi_test::Envelope(1, heat));
  answers.append(wapi_test::Answer(500, Json::Value(Json::objectValue)));
  Inline("/IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", answers);

  auto* panel = new MarketHushenToolBlockTrendPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  // The answers arrive independently, so the wait covers all the lists at once and doesn't rely on
  // their order.
  ASSERT_TRUE(loops_.RunUntil([&] {
    return !panel->first_load_pending() && panel->industry_blocks().size() == 20 &&
           panel->concept_blocks().size() == 6 && Rows(panel, L"single_stock_trend_list") == 3;
  }));
  // The twentieth tile holds 880301 + 19.
  EXPECT_EQ(Find(panel, L"industry_block_info_20")->GetUserData(), L"880320");
  // The tiles close up over the skipped id: the third tile shows the fourth block of the answer.
  EXPECT_EQ(Find(panel, L"concept_block_info_3")->GetUserData(),
            L"885304");  // the foreign id left out
  EXPECT_EQ(Find(panel, L"concept_block_info_7")->GetUserData(), L"");
  EXPECT_EQ(Find(panel, L"comment_rich_edit")->GetText(), L"两市震荡走强，量能温和放大。");

  // The pop-up of a tile: the block's constituents, then a failing answer.
  host_->SetPos(RECT{0, 0, 1200, 800});
  auto centre = [](DuiLib::CControlUI* c) {
    const RECT r = c->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  panel->TrackHoveredBlock(centre(Find(panel, L"industry_block_info_1")));
  ASSERT_NE(panel->popup(), nullptr);
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->popup()->TabPage() == 0; }));
  EXPECT_EQ(panel->popup()->items().size(), 3u);
  panel->TrackHoveredBlock(centre(Find(panel, L"industry_block_info_2")));
  // Page 2 is the failure view, while page 0 above is the one with the constituents.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->popup()->TabPage() == 2; }));
  EXPECT_EQ(panel->popup()->items().size(), 3u);  // kept, not drawn
}

TEST_F(SectorWapiTest, TheIndexPageListsTheFirstFiveAndAnEmptyAnswerEmptiesItsList) {
  Inline(LeadingRoute(L"行业板块"), wapi_test::Envelope(1, Json::Value(Json::arrayValue)));
  Inline(LeadingRoute(L"概念板块"), wapi_test::Envelope(1, Blocks(885301, 7, true)));
  auto* panel = new MarketHuShenToolBlockZhishuPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  // Six concept blocks are usable, but the list stops at five.
  ASSERT_TRUE(loops_.RunUntil([&] {
    return Rows(panel, L"concept_block_list") == 5 && Rows(panel, L"bull_stock_style_list") == 3;
  }));
  EXPECT_EQ(Rows(panel, L"industry_block_list"), 0);
  // The tiles go further than the list: the sixth shows the last of 885301, 302, 304, 305, 306 and
  // 307.
  EXPECT_EQ(Find(panel, L"concept_block_info_6")->GetUserData(), L"885307");
  EXPECT_EQ(Find(panel, L"industry_block_info_1")->GetUserData(), L"");
  // Creating the page must ask for the styles exactly once.
  EXPECT_EQ(wapi_test::Peers().sim->Log("/IDR_URL_GET_BULL_STOCK_STYLE").size(), 1u);
}

}  // namespace

// The 自选 page's web area, headless over the built skin package: the
// analysis pages of the current stock, the article pop-up, the fold of the
// monitor page, the page commands and a layout without each optional
// control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/panels/watchlist/zxg_group_controls.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"

namespace {

// Hands the store a code list for one market. Names are the code with a prefix, converted to GBK
// because the store holds them as GBK bytes; 600000 becomes 股600000.
void FillMarket(int16_t market, const std::vector<std::pair<std::string, int16_t>>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  for (const auto& [code, kind] : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = sysapi::WideToGbk(L"股" + sysapi::GbkToWide(code));
    info.category = kind;
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

// Adds nothing to the base; it is there because Create wants a notify pump.
class WindowPump : public DuiLib::CNotifyPump {};

// Builds real panels in a bare vertical layout, with one watchlist group that holds the single
// stock 600000. The group store, plate list, listed lookup and market store pointer are
// process-wide, so SetUp fills them and TearDown puts them back.
class MineWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // The factory is a singleton that outlives each test, so the classes are registered only the
    // first time round.
    if (!factory->IsRegistered(L"CGridCtrlUI"))
      factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    for (const watchlist::GroupControlClass& c : watchlist::GroupControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    data_center::SetMarketStore(&bridge_);
    // In market 1, 600000 is a share (category 2) and 000001 an index (category 1); the panel
    // offers different pages for the two.
    FillMarket(1, {{"600000", 2}, {"000001", 1}});
    SetZxgListedLookup([](short, const std::wstring&) { return true; });
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    center->plate_list.clear();
    ZxgPlateInfo p;
    center->plate_list.push_back(p);
    // This row becomes the panel's current stock as soon as a panel is created, before a test
    // selects anything.
    ZxgGroupStore::GetGroup(0).SetRows({ZxgStockRecord(1, L"600000", L"", L"")});
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override {
    ZxgGroupStore::GetGroup(0).Clear();
    ZxgMgrCenter::GetInstance()->plate_list.clear();
    SetZxgListedLookup(nullptr);
    // The store pointer refers to a member of this fixture, so it must be cleared before the
    // fixture is destroyed.
    data_center::SetMarketStore(nullptr);
  }
  // An empty layout leaves the panel's own skin file in use. SetLayout has to come before Create,
  // which builds the controls.
  MarketMinePanel* Make(const std::wstring& layout = L"") {
    auto* panel = new MarketMinePanel(&pm_);
    if (!layout.empty())
      panel->SetLayout(layout);
    EXPECT_TRUE(panel->Create(host_, &pump_));
    return panel;
  }
  // A control that does not exist counts as not shown, so a false result alone does not prove that
  // the control is there and hidden.
  static bool Shown(MarketMinePanel* p, const wchar_t* name) {
    DuiLib::CControlUI* c = p->FindSubControl(name);
    return c && c->IsVisible();
  }
  // Gives an empty address while the panel has no analysis view yet.
  static std::wstring LoadedUrl(MarketMinePanel* p) {
    return p->analysis_web() ? p->analysis_web()->web_url() : L"";
  }
  // Members are destroyed in reverse order, so the bridge and the pump outlive the paint manager
  // declared after them.
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(MineWebTest, AnalysisPagesFollowTheCurrentStockAndAnIndexShowsNewsOnly) {
  MarketMinePanel* panel = Make();
  // The grid's first row is current at once; its news load with the area
  // still closed.
  EXPECT_FALSE(Shown(panel, L"simple_analysis_tab"));
  EXPECT_EQ(panel->shown_page(), L"zxg_news_web");
  // Without a code: no address, the page stays as it was.
  const std::wstring before = LoadedUrl(panel);
  // Market -1 with an empty code means that no stock is current.
  panel->OnCurrStockChanged(-1, L"");
  EXPECT_EQ(panel->BuildZxListUrl(L"zxg_news_web"), L"");
  EXPECT_EQ(LoadedUrl(panel), before);

  panel->OnCurrStockChanged(1, L"600000");
  EXPECT_TRUE(Shown(panel, L"simple_analysis_tab_notice"));
  EXPECT_TRUE(Shown(panel, L"simple_analysis_tab_report"));
  EXPECT_NE(LoadedUrl(panel).find(L"/zxg/news?market=1&code=600000&versioncode=5"),
            std::wstring::npos)
      << LoadedUrl(panel);
  // A page name the panel does not know yields no address, even with a valid stock.
  EXPECT_EQ(panel->BuildZxListUrl(L"zxg_other_web"), L"");

  // The report tab: its page, the area opened, one web view moved there.
  panel->SelectAnalysisTab(2);
  EXPECT_TRUE(Shown(panel, L"simple_analysis_tab"));
  EXPECT_EQ(panel->shown_page(), L"zxg_report_web");
  EXPECT_NE(LoadedUrl(panel).find(L"/zxg/report?"), std::wstring::npos);
  // The analysis pages share one view, which is moved under the page being shown; its parent's
  // name therefore tells which page holds it.
  ASSERT_NE(panel->analysis_web()->GetParent(), nullptr);
  EXPECT_EQ(panel->analysis_web()->GetParent()->GetName(), L"zxg_report_web");
  // Moving the view must not register the receiver a second time, or one click in the page would
  // open the article twice.
  EXPECT_EQ(panel->analysis_web()->receiver_count("open.zx-info-list"), 1u);

  // An index: news only, page 0 again; the grid keeps the keyboard while
  // the tabs and the view switch their pages.
  panel->grid()->SetFocus();
  ASSERT_EQ(pm_.GetFocus(), panel->grid());
  panel->OnCurrStockChanged(1, L"000001");
  EXPECT_EQ(pm_.GetFocus(), panel->grid());
  EXPECT_FALSE(Shown(panel, L"simple_analysis_tab_notice"));
  EXPECT_FALSE(Shown(panel, L"simple_analysis_tab_report"));
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel->FindSubControl(L"simple_analysis_tab"));
  // The selection was 2, the report page, which an index does not have; it has to fall back to 0
  // so that no hidden tab stays selected.
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(panel->shown_page(), L"zxg_news_web");
  EXPECT_NE(LoadedUrl(panel).find(L"/zxg/news?market=1&code=000001"), std::wstring::npos);

  // The switch closes and opens the area.
  panel->ToggleAnalysisPanel();
  EXPECT_FALSE(Shown(panel, L"simple_analysis_tab"));
  panel->ToggleAnalysisPanel();
  EXPECT_TRUE(Shown(panel, L"simple_analysis_tab"));
}

// Unfolded, the monitor layout ends at 0.25 of the width and the data layout starts there; folded,
// both edges are at 0.
TEST_F(MineWebTest, FoldingTwiceReturnsTheLayoutsToTheirPlaces) {
  MarketMinePanel* panel = Make();
  DuiLib::CControlUI* unfold = panel->FindSubControl(L"web_unfold_layout");
  DuiLib::CControlUI* data = panel->FindSubControl(L"mine_data_layout");
  ASSERT_TRUE(unfold && data);
  EXPECT_TRUE(Shown(panel, L"web_unfold_layout"));
  EXPECT_FALSE(Shown(panel, L"web_fold_layout"));
  // The second round would fail if folding lost the 0.25 and unfolding could then restore only the
  // folded position.
  for (int round = 0; round < 2; ++round) {
    panel->FoldWeb(true);
    EXPECT_FALSE(unfold->IsVisible());
    EXPECT_TRUE(Shown(panel, L"web_fold_layout"));
    EXPECT_DOUBLE_EQ(data->GetFloatPercent().left, 0.0);
    EXPECT_DOUBLE_EQ(unfold->GetFloatPercent().right, 0.0);
    panel->FoldWeb(false);
    EXPECT_TRUE(unfold->IsVisible());
    EXPECT_FALSE(Shown(panel, L"web_fold_layout"));
    EXPECT_DOUBLE_EQ(data->GetFloatPercent().left, 0.25);
    EXPECT_DOUBLE_EQ(unfold->GetFloatPercent().right, 0.25);
  }
  // The monitor page is the user's, loaded at once.
  ASSERT_NE(panel->monitor_web(), nullptr);
  EXPECT_NE(panel->monitor_web()->web_url().find(L"/zxg/monitor?userid="), std::wstring::npos);
  // One receiver on the monitor view: a second would handle each open request twice.
  EXPECT_EQ(panel->monitor_web()->receiver_count("open.web"), 1u);
}

// Page 1 is selected, so an article that opens carries the caption of the notices page. The
// address must be a non-empty string with a web scheme, and the event must be the one the analysis
// view listens for.
TEST_F(MineWebTest, AnArticleOpensOnlyAtAWebAddressCaptionedByItsPage) {
  MarketMinePanel* panel = Make();
  panel->OnCurrStockChanged(1, L"600000");
  panel->SelectAnalysisTab(1);
  CCefWebUI* web = panel->analysis_web();
  ASSERT_NE(web, nullptr);
  std::vector<std::wstring> shown;
  // Takes the place of the real pop-up and records caption and address. Returning true reports the
  // pop-up as shown.
  panel->controller()->SetPopShow([&](const std::wstring& caption, const std::wstring& url) {
    shown.push_back(caption + L"|" + url);
    return true;
  });
  const struct {
    const char* name;
    const char* json;
    const wchar_t* expect;  // Null: nothing opens.
  } kCases[] = {
      {"open.zx-info-list", R"({"url":"https://news.example.test/a?id=7"})",
       L"自选股公告|https://news.example.test/a?id=7"},
      {"open.zx-info-list", R"({})", nullptr},
      {"open.zx-info-list", R"({"url":""})", nullptr},
      {"open.zx-info-list", R"({"url":7})", nullptr},
      {"open.zx-info-list", "not json", nullptr},
      {"open.zx-info-list", R"({"url":"file:///etc/passwd"})", nullptr},
      {"open.zx-info-list", R"j({"url":"javascript:alert(1)"})j", nullptr},
      {"open.web", R"({"url":"https://news.example.test/b"})", nullptr},
  };
  for (const auto& c : kCases) {
    // Emptied for each case, so an article opened by one case cannot satisfy the next.
    shown.clear();
    panel->controller()->OnjsCallback(cefrel::JsonInfo{c.name, "0", c.json}, web);
    if (c.expect) {
      ASSERT_EQ(shown.size(), 1u) << c.json;
      EXPECT_EQ(shown[0], c.expect);
    } else {
      EXPECT_TRUE(shown.empty()) << c.json;
    }
  }
}

TEST_F(MineWebTest, NativeEventsRegisterPushesAndThePanelLeavesNoReceiverBehind) {
  MarketMinePanel* panel = Make();
  // No push is registered until the page asks for it, so this must be false before the events are
  // sent.
  EXPECT_FALSE(panel->OnPushMsg());
  std::vector<std::string> forwarded;
  // The panel is given only the address of this local object, so the panel has to be gone before
  // it leaves scope; the delete below sees to that.
  cefrel::JsCallbackFunction forward(
      [&](const cefrel::JsonInfo& c, CCefWebUI*) { forwarded.push_back(c.json); });
  panel->SetForwardHandler(&forward);
  // Unparsable or without "type": ends there; a push registration (twice)
  // and any other type go on to the container.
  const char* kJson[] = {"{", R"({"kind":1})", R"({"type":"msg_center_push_msg"})",
                         R"({"type":"msg_center_push_msg"})", R"({"type":"other"})"};
  for (const char* j : kJson)
    panel->OnjsCallback(cefrel::JsonInfo{"native.event", "cb'); alert(1); ('", j}, nullptr);
  EXPECT_TRUE(panel->OnPushMsg());
  // Of the five messages, the first two stop in the panel. Both registrations and the "other"
  // message are passed on, which makes three.
  EXPECT_EQ(forwarded.size(), 3u);

  // A view made for the analysis pages that the panel no longer holds keeps
  // no receiver of the panel or its controller once the panel goes.
  CCefWebUI* outside = panel->CreateHeldControl();
  panel->OnCurrStockChanged(1, L"600000");
  CCefWebUI* held = panel->analysis_web();
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(outside->receiver_count("open.zx-info-list"), 1u);
  // With true the host lets go of the panel without destroying it, so the delete that follows is
  // the only one.
  host_->Remove(panel, true);
  delete panel;
  // These checks need the outside view still alive: a receiver left on it would point into the
  // deleted panel.
  EXPECT_EQ(outside->receiver_count("open.zx-info-list"), 0u);
  EXPECT_EQ(outside->title_handler(), nullptr);
  delete outside;
}

// Renames one control at a time in the real layout text, builds a panel from the result and runs
// it through its main actions. A use of a control without a null check would crash the test here.
TEST_F(MineWebTest, EveryOptionalControlMayBeMissing) {
  std::string bytes;
  ASSERT_TRUE(DuiLib::CPaintManagerUI::ReadSkinFile(MarketMinePanel::kLayout, &bytes));
  const std::wstring layout = sysapi::Utf8ToWide(bytes);
  const wchar_t* kNames[] = {
      L"btn_zxg_tip",
      L"web_unfold_layout",
      L"web_fold_layout",
      L"mine_data_layout",
      L"market_mine_monitor_web",
      L"analysis_tabitem_layout",
      L"analysis_panel_switch",
      L"simple_analysis_tab",
      L"simple_analysis_tab_news",
      L"simple_analysis_tab_notice",
      L"simple_analysis_tab_report",
      L"zxg_news_web",
      L"zxg_notice_web",
      L"zxg_report_web",
      L"zxg_grid",
      L"kchart",
      L"fchart",
      L"userzxggrouplayout",
      L"addzxggroupbtn",
      L"usercustomzxggrouphide",
      L"fold_web_btn",
  };
  for (const wchar_t* name : kNames) {
    // The closing quote is part of the pattern, so simple_analysis_tab does not match
    // simple_analysis_tab_news.
    const std::wstring attr = L"name=\"" + std::wstring(name) + L"\"";
    std::wstring text = layout;
    const size_t at = text.find(attr);
    // Fails when a name in the table is no longer in the skin, since the case would then test
    // nothing.
    ASSERT_NE(at, std::wstring::npos) << name;
    text.replace(at, attr.size(), L"name=\"gone\"");
    // Whatever precedes the root element in the file is cut off before the text is given to
    // SetLayout.
    MarketMinePanel* panel = Make(text.substr(text.find(L"<Window")));
    ASSERT_EQ(panel->FindSubControl(name), nullptr) << name;
    panel->OnCurrStockChanged(1, L"600000");
    for (int page = 0; page < 3; ++page)
      panel->SelectAnalysisTab(page);
    panel->ToggleAnalysisPanel();
    panel->FoldWeb(true);
    panel->FoldWeb(false);
    panel->OnNetStatusChanged(data_center::structs::NetStatus{});
    // Going from a share to the index makes the panel hide tabs and reset the page, which also has
    // to work without those controls.
    panel->OnCurrStockChanged(1, L"000001");
    panel->RelayoutGroupTabs();
    // Folding needs all three layouts: with one missing nothing moves.
    if (DuiLib::CControlUI* unfold = panel->FindSubControl(L"web_unfold_layout"))
      EXPECT_TRUE(unfold->IsVisible()) << name;
    // Each panel is taken out and deleted before the next is built, so a name lookup never meets
    // controls of an earlier round.
    host_->Remove(panel, true);
    delete panel;
  }
}

}  // namespace

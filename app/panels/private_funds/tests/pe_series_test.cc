// 私募系列 (the fund series view of 私募论剑) against the local web-API
// server's private-fund module: the series grid and its requests, the
// related funds and their local filter, a fund's records narrowed to its
// product, the data-range switch and the return pop-up's data, and the
// record zoom of the views with a record area, in a headless kit window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"
#include "app/panels/private_funds/market_private_equity_debate_panel.h"
#include "app/panels/private_funds/market_private_equity_nsm_panel.h"
#include "app/panels/private_funds/market_private_equity_series_panel.h"
#include "app/panels/private_funds/pe_detail_frame.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"

namespace {

using private_funds::Cell;

// A bare window whose single container must keep the name "host": SetUp looks it up by that name
// and builds the page inside it. The size matches the 1500 by 900 used for the window and for each
// SetPos.
constexpr wchar_t kHostSkin[] =
    L"<Window size=\"1500,900\"><VerticalLayout name=\"host\"/></Window>";

// Points the view's request addresses at the local server. It picks the matching entries out of
// the skin's address bundle, swaps the scheme and domain placeholder for the loopback host and the
// given port, keeps id and path, and loads the result as a language table.
bool LoadPeUrls(int port) {
  std::ifstream in(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream all;
  all << in.rdbuf();
  // Has to be a named string that outlives the loop, because the regex iterator and its matches
  // point into it.
  const std::string text = all.str();
  std::string xml = "<Language>";
  // Matches the bundle as raw text, so an entry needs exactly this attribute order, spacing and
  // quoting to be found. Group 1 is the whole id, group 2 the inner alternative, which goes
  // unused, and group 3 the path after the placeholder.
  std::regex line(
      "<Text id=\"(IDR_URL?_[A-Z_]*(CIR_HOLDER|FUNCTION_EXPLAIN)[A-Z_]*)\" "
      "value=\"https://#DOMAINNAME#([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    // The path is copied still in its XML-escaped form, so it can go into the new document without
    // escaping it again.
    xml += "<Text id=\"" + (*it)[1].str() + "\" value=\"http://127.0.0.1:" + std::to_string(port) +
           (*it)[3].str() + "\"/>";
  }
  xml += "</Language>";
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str());
}

// Reads one parameter from a logged request's query, without URL-decoding it. For
// "HOLDERID=7&PRODUCTSID=", PRODUCTSID gives "" and a name that is absent gives "(none)", so
// comparing with "" proves that the parameter was sent empty. The name goes into the regex as it
// is and must hold no special characters.
std::string Param(const Json::Value& entry, const std::string& name) {
  // The leading group ties the name to the start of the query or to an "&", so a longer parameter
  // name ending in the same letters does not match.
  std::regex re("(^|&)" + name + "=([^&]*)");
  std::smatch m;
  const std::string q = entry["query"].asString();
  return std::regex_search(q, m, re) ? m[2].str() : std::string("(none)");
}

class PeSeriesTest : public ::testing::Test {
 protected:
  // One server serves the whole suite; SetUp resets it, so orders given by one test do not reach
  // the next.
  static void SetUpTestSuite() {
    qnet::GetQnetFactory()->Init();
    sim_ = new wapi_test::WapiSim(nullptr, "");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Builds a fresh window and page for each test. The order matters: the server is reset first,
  // the control classes are registered before the window parses its skin, and the addresses are
  // loaded before the page exists and can send requests.
  void SetUp() override {
    ASSERT_TRUE(sim_->ok());
    ASSERT_TRUE(sim_->Reset());
    ASSERT_TRUE(dialog_test::LoadSkin());
    auto* factory = DuiLib::CControlFactory::GetInstance();
    // Registers the layout and chart controls by class name, so that skins naming them can be
    // built.
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()})
      for (const app_controls::ControlClass& c : *table)
        factory->RegistControl(c.name, c.create);
    factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    ASSERT_TRUE(LoadPeUrls(sim_->http_port()));
    window_ = std::make_unique<dialog_test::OwnerWindow>(kHostSkin);
    ASSERT_NE(window_->Create(nullptr, L"pe", WS_POPUP, 0, 0, 0, 1500, 900), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    page_ = new MarketPrivateEquityDebatePanel(&window_->pm());
    ASSERT_TRUE(page_->Create(host_, window_.get()));
    // Gives the host a size by hand, so the page is laid out without waiting for a window size
    // message.
    host_->SetPos(RECT{0, 0, 1500, 900});
  }
  // Closes the window and pumps the queue before freeing the object, so that pending window
  // messages still find it alive. The null check covers a SetUp that stopped before the window was
  // made, since gtest runs TearDown even then.
  void TearDown() override {
    if (window_) {
      window_->Close();
      dialog_test::Pump();
    }
    window_.reset();
  }
  // Runs the application loops until the condition holds, dispatching window messages before each
  // check. The condition is evaluated repeatedly, so it should only look at state and not trigger
  // actions. The result has to be tested by the caller.
  bool Wait(const std::function<bool()>& done) {
    return loops_.RunUntil([&] {
      dialog_test::Pump();
      return done();
    });
  }
  // Opens view 3; waits for the series grid and (|with_funds|) the first
  // series' related funds.
  MarketPrivateEquitySeriesPanel* Open(bool with_funds = true) {
    // The panel is looked up after it has been shown, and the null check on the result covers a
    // view that could not be created.
    page_->ShowPanel(3);
    DuiLib::CControlUI* c = page_->FindPanel(3);
    auto* view = c ? static_cast<MarketPrivateEquitySeriesPanel*>(
                         c->GetInterface(L"MarketPrivateEquitySeriesPanel"))
                   : nullptr;
    if (!view)
      return nullptr;
    // Lays the host out again now that the view has been added to it.
    host_->SetPos(RECT{0, 0, 1500, 900});
    // The model pointer is tested first because the wait may start before the grid has one.
    if (!Wait([view] { return view->model() && view->model()->loaded_rows() > 0; }))
      return nullptr;
    // With related funds ordered empty or failing, the list stays at zero rows, so such tests pass
    // false here instead of waiting in vain.
    if (with_funds && !Wait([view] { return view->series_list()->GetCount() > 0; }))
      return nullptr;
    return view;
  }
  std::vector<Json::Value> Log(const std::string& path) {
    std::vector<Json::Value> out;
    for (const Json::Value& e : sim_->Log(path))
      out.push_back(e);
    return out;
  }
  // Hands the view a hand-made click notice, bypassing mouse input and the control's own state. A
  // missing control ends just this helper, as gtest's fatal assertions return from the function
  // they stand in.
  void Click(MarketPrivateEquitySeriesPanel* view, const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = view->FindSubControl(name);
    ASSERT_NE(nullptr, msg.pSender) << sysapi::WideToUtf8(name);
    view->OnClick(msg);
  }
  // Waits until the trade tab exists and its first list has rows; an empty but loaded list
  // therefore counts as not shown.
  bool RecordsShown(MarketPrivateEquitySeriesPanel* view) {
    return Wait([view] {
      return view->TabPage(L"tab_sm_trade") >= 0 && view->trade_list(0) &&
             view->trade_list(0)->GetCount() > 0;
    });
  }

  static wapi_test::WapiSim* sim_;
  // Declared before the window so that it is destroyed after it, should the window still exist
  // when the fixture goes.
  wapi_test::AppLoopsEnv loops_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  // Neither this pointer nor the page is deleted by the fixture. The host belongs to the window's
  // control tree, and both pointers are stale after TearDown until SetUp assigns them again.
  DuiLib::CContainerUI* host_ = nullptr;
  MarketPrivateEquityDebatePanel* page_ = nullptr;
};
wapi_test::WapiSim* PeSeriesTest::sim_ = nullptr;

TEST_F(PeSeriesTest, ASeriesShowsItsOwnRecordsAndAFundItsProductsRecords) {
  MarketPrivateEquitySeriesPanel* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(3, static_cast<int>(page_->FindPanel(3)->GetTag()));
  EXPECT_FALSE(view->model()->fund_list());  // The series columns.
  const std::vector<Json::Value> pages = Log("/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST");
  ASSERT_FALSE(pages.empty());
  // The empty HOLDERTYPE below is a sent parameter without a value, not a missing one.
  EXPECT_EQ("1", Param(pages.back(), "HOLDERLINKSTYPE"));
  EXPECT_EQ("", Param(pages.back(), "HOLDERTYPE"));
  // The first series: its records without a product, its related funds.
  const int series = view->holder_id();
  EXPECT_GT(series, 90000);
  // A series chosen in the grid sets both flags; picking a related fund further down clears the
  // first of them.
  EXPECT_TRUE(view->picked_in_grid());
  EXPECT_TRUE(view->series_level_view());
  const auto rela = Log("/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST");
  // Exactly one request is expected, so opening the view must not ask for the related funds twice.
  ASSERT_EQ(1u, rela.size());
  EXPECT_EQ(std::to_string(series), Param(rela[0], "SERIESID"));
  EXPECT_EQ("1", Param(rela[0], "DATARANGETYPE"));
  ASSERT_TRUE(RecordsShown(view));
  auto holds = Log("/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD");
  ASSERT_FALSE(holds.empty());
  EXPECT_EQ(std::to_string(series), Param(holds.back(), "HOLDERID"));
  EXPECT_EQ("", Param(holds.back(), "PRODUCTSID"));
  EXPECT_EQ(-1, view->series_list()->GetCurSel());  // No fund picked yet.
  // Picking the second related fund: its records, narrowed to its product.
  DuiLib::CListUI* list = view->series_list();
  list->SelectItem(1, false, true);
  // The row's tag, not its position, is the index into the related funds. This keeps the lookup
  // right when the list and the data differ in order or number.
  const CirHolderSeriesRelaItem& fund = view->related_funds()[list->GetItemAt(1)->GetTag()];
  // The log already ends with the series' own request, so the wait is for a last entry that
  // carries the fund's id.
  ASSERT_TRUE(Wait([&] {
    holds = Log("/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD");
    return Param(holds.back(), "HOLDERID") == std::to_string(fund.holderId);
  }));
  EXPECT_EQ(std::to_string(fund.productsId), Param(holds.back(), "PRODUCTSID"));
  // This request gets no wait of its own: it must already be logged when the fund's hold request
  // is.
  EXPECT_EQ(std::to_string(fund.productsId),
            Param(Log("/IDR_URL_GET_CIR_HOLDER_QUIT_AND_REDUCE_RECORD").back(), "PRODUCTSID"));
  EXPECT_FALSE(view->picked_in_grid());
  // The follow buttons act on the series chosen in the grid, so both are hidden while a related
  // fund is picked.
  EXPECT_FALSE(view->FindSubControl(L"btn_add_like")->IsOwnVisible());
  EXPECT_FALSE(view->FindSubControl(L"btn_del_like")->IsOwnVisible());
  EXPECT_EQ(fund.holderName, view->FindSubControl(L"label_sm_or_series_name")->GetText().GetData());
  // The return pop-up shows the fund's figures and asks its buckets.
  Click(view, L"btn_reward");
  ASSERT_NE(nullptr, view->reward_frame());
  // The pop-up sends its request by itself, so the log is polled until the first entry appears.
  ASSERT_TRUE(Wait([&] { return !Log("/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST").empty(); }));
  const Json::Value ask = Log("/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST").back();
  EXPECT_EQ(std::to_string(fund.holderId), Param(ask, "HOLDERID"));
  EXPECT_EQ(std::to_string(fund.productsId), Param(ask, "PRODUCTSID"));
}

TEST_F(PeSeriesTest, EmptyOrFailedRelationsKeepTheSeriesRecords) {
  struct Case {
    const char* order;
    int page;
  };
  // The two outcomes have different pages: an empty answer leads to page 2 and a failed request to
  // page 3. In both cases the series' own records must still load.
  for (const Case& c : {Case{"empty_series", 2}, Case{"fail", 3}}) {
    SCOPED_TRACE(c.order);
    Json::Value order;
    if (std::string(c.order) == "fail")
      order["pe"]["fail"].append("series");
    else
      order["pe"]["empty_series"] = true;
    // The order is given after SetUp, whose reset would drop it, and before the view opens and
    // asks for its funds.
    ASSERT_TRUE(sim_->Control(order));
    MarketPrivateEquitySeriesPanel* view = Open(false);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(Wait([&] { return view->TabPage(L"tab_sm_series") == c.page; }));
    ASSERT_TRUE(RecordsShown(view));
    EXPECT_EQ(0, view->series_list()->GetCount());
    // With no fund to pick, the series stays the selection and can still be followed.
    EXPECT_TRUE(view->FindSubControl(L"btn_add_like")->IsOwnVisible());
    ASSERT_TRUE(sim_->Reset());
    // Rebuilds the window by hand so the next case opens a new view. SetUp also runs after the
    // last case, which leaves a live window for gtest's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(PeSeriesTest, TheListFilterSplitsItsPairsAndEmptiesTheRecordsOnlyAfterAFundWasPicked) {
  MarketPrivateEquitySeriesPanel* view = Open();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(RecordsShown(view));
  const std::vector<int> all = view->VisibleFundIds();
  ASSERT_GT(all.size(), 4u);
  const std::wstring part = view->related_funds()[0].holderName.substr(0, 4) + L"1";
  // Each case pairs the two edit texts with a predicate that restates the expected rule
  // independently of the view's filter code.
  struct Case {
    const wchar_t* name;
    const wchar_t* success;
    std::function<bool(const CirHolderSeriesRelaItem&)> keeps;
  };
  const Case cases[] = {
      // "a&b=1": the name term, then "b=1" (no such key).
      {L"1号&b=1", L"",
       [](const CirHolderSeriesRelaItem& f) {
         return f.holderName.find(L"1号") != std::wstring::npos;
       }},
      {L"", L"50", [](const CirHolderSeriesRelaItem& f) { return f.successRate >= 50; }},
      {L"私募", L"50",
       [](const CirHolderSeriesRelaItem& f) {
         return f.successRate >= 50 && f.holderName.find(L"私募") != std::wstring::npos;
       }},
      // A number key with no number hides every fund.
      {L"", L"abc", [](const CirHolderSeriesRelaItem&) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.name) + " / " + sysapi::WideToUtf8(c.success));
    // Both edits are written in each case, so no text is left over from the case before.
    view->FindSubControl(L"edit_pe_sm_name")->SetText(c.name);
    view->FindSubControl(L"edit_pe_sm_success")->SetText(c.success);
    Click(view, L"btn_list_search");
    std::vector<int> expected;
    for (int i = 0; i < view->series_list()->GetCount(); ++i) {
      // Goes through the row's tag again, as a row's position in the list need not be its index in
      // the data.
      const auto& f = view->related_funds()[view->series_list()->GetItemAt(i)->GetTag()];
      if (c.keeps(f))
        expected.push_back(f.holderId);
    }
    EXPECT_EQ(expected, view->VisibleFundIds());
    // A filter that leaves nothing shows page 2, the same page as an empty answer from the server.
    // With "abc" the expected list is empty, so 2 is wanted; otherwise it is page 0.
    EXPECT_EQ(expected.empty() ? 2 : 0, view->TabPage(L"tab_sm_series"));
    // Right after a series selection nothing is picked and the series'
    // records stay.
    EXPECT_TRUE(view->series_level_view());
    EXPECT_NE(L"---", std::wstring(view->FindSubControl(L"label_sm_or_series_name")->GetText()));
  }
  // After a fund was picked, a filter that leaves none empties the records.
  Click(view, L"btn_list_clear_search");
  EXPECT_EQ(all.size(), view->VisibleFundIds().size());
  EXPECT_EQ(L"1", std::wstring(Cell(view->series_list()->GetItemAt(0), L"index")->GetText()));
  // From here on a fund is the selection, which changes what an empty filter result does to the
  // records.
  view->series_list()->SelectItem(0, false, true);
  ASSERT_FALSE(view->series_level_view());
  // A search selects the first visible fund again and reloads it.
  const size_t asked = Log("/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD").size();
  view->FindSubControl(L"edit_pe_sm_success")->SetText(L"0");
  Click(view, L"btn_list_search");
  ASSERT_TRUE(Wait([&] { return Log("/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD").size() > asked; }));
  // The same text as in the last case above, where the records stayed. Now that a fund was picked,
  // the name becomes dashes, the return button is disabled and the record counts are blanked or
  // zero.
  view->FindSubControl(L"edit_pe_sm_success")->SetText(L"abc");
  Click(view, L"btn_list_search");
  EXPECT_EQ(2, view->TabPage(L"tab_sm_series"));
  EXPECT_EQ(L"---", std::wstring(view->FindSubControl(L"label_sm_or_series_name")->GetText()));
  EXPECT_FALSE(view->FindSubControl(L"btn_reward")->IsEnabled());
  EXPECT_EQ(L"全部作战记录：---",
            std::wstring(view->FindSubControl(L"op_series_trade_0")->GetText()));
  EXPECT_EQ(L"联合作战记录：0",
            std::wstring(view->FindSubControl(L"op_sm_union_fight")->GetText()));
  // The server filter was not touched.
  EXPECT_TRUE(view->filter_string().empty());
}

TEST_F(PeSeriesTest, ARangeSwitchEmptiesBothFilterAreasAndReloadsTheGrid) {
  MarketPrivateEquitySeriesPanel* view = Open();
  ASSERT_NE(nullptr, view);
  view->FindSubControl(L"edit_series_success")->SetText(L"40");
  view->FindSubControl(L"edit_pe_avgchg")->SetText(L"5");
  Click(view, L"btn_grid_search");
  // The edit's text reaches the request under another name: 40 typed into the success field
  // becomes filterSuccessRate=40.
  EXPECT_NE(std::wstring::npos, view->filter_string().find(L"filterSuccessRate=40"));
  // Waits for the filtered request to be logged, so the later check for an empty FILTERSTR has a
  // filtered one to follow.
  ASSERT_TRUE(Wait([&] {
    return Param(Log("/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST").back(), "FILTERSTR") != "";
  }));
  // These local filter fields are filled in but no search is run, so the switch must clear typed
  // text as well as applied filters.
  view->FindSubControl(L"edit_pe_sm_name")->SetText(L"远航");
  view->FindSubControl(L"edit_pe_sm_avgchg")->SetText(L"3");
  auto* period = static_cast<DuiLib::COptionUI*>(
      view->FindSubControl(L"op_series_sm_filter_data_60")->GetInterface(L"Option"));
  period->Selected(true, false);
  auto* two = static_cast<DuiLib::COptionUI*>(
      view->FindSubControl(L"op_series_year_two")->GetInterface(L"Option"));
  two->Selected(true, false);
  // The range change is delivered by hand, straight to the view's handler, after the option has
  // been marked as selected.
  DuiLib::TNotifyUI msg;
  msg.sType = L"selectchanged";
  msg.pSender = two;
  view->OnSelectChanged(msg);
  EXPECT_EQ(2, view->data_range());
  EXPECT_TRUE(view->filter_string().empty());
  for (const wchar_t* edit :
       {L"edit_series_success", L"edit_pe_avgchg", L"edit_pe_sm_name", L"edit_pe_sm_avgchg"})
    EXPECT_TRUE(view->FindSubControl(edit)->GetText().IsEmpty()) << sysapi::WideToUtf8(edit);
  EXPECT_FALSE(period->IsSelected());
  // Both parameters are checked on the same entry, so a reload with the new range but the old
  // filter does not pass.
  ASSERT_TRUE(Wait([&] {
    const Json::Value last = Log("/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST").back();
    return Param(last, "DATARANGETYPE") == "2" && Param(last, "FILTERSTR") == "";
  }));
  // A series of the new grid asks its funds with DATARANGETYPE 1.
  ASSERT_TRUE(Wait([&] { return view->model() && view->model()->loaded_rows() > 1; }));
  const size_t before = Log("/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST").size();
  view->grid()->SelectRow(1);
  ASSERT_TRUE(
      Wait([&] { return Log("/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST").size() > before; }));
  EXPECT_EQ("1",
            Param(Log("/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST").back(), "DATARANGETYPE"));
}

TEST_F(PeSeriesTest, ASeriesFollowAnswerGoesToTheSeriesAskedFor) {
  MarketPrivateEquitySeriesPanel* view = Open();
  ASSERT_NE(nullptr, view);
  const int asked = view->holder_id();
  // The follow is asked for row 0, and its answer must be matched by series and not by whatever is
  // selected when it arrives.
  Click(view, L"btn_add_like");
  // Another series is selected before the answer comes.
  view->grid()->SelectRow(1);
  ASSERT_TRUE(Wait([&] { return view->holder_id() != asked; }));
  GridModelPeSmlj* m = view->model();
  // In the model a positive attention id means followed and -1 means not followed. The answer must
  // mark row 0 and leave row 1 untouched.
  ASSERT_TRUE(Wait([&] { return m->GetAttentionId(0) > 0; }));
  EXPECT_EQ(-1, m->GetAttentionId(1));
  EXPECT_TRUE(view->FindSubControl(L"btn_add_like")->IsOwnVisible());
  // Back on the followed one: the unfollow button.
  view->grid()->SelectRow(0);
  ASSERT_TRUE(Wait([&] { return view->holder_id() == asked; }));
  EXPECT_TRUE(view->FindSubControl(L"btn_del_like")->IsOwnVisible());
  // A related fund followed in another view shows followed when this view
  // is shown again.
  ASSERT_TRUE(Wait([view] { return view->series_list()->GetCount() > 0; }));
  DuiLib::CControlUI* row = view->series_list()->GetItemAt(0);
  const int fund = view->related_funds()[row->GetTag()].holderId;
  // Queues a follow as another view would leave it: 4321 is the new attention id for this fund.
  // RefreshFollowButtons applies the queue, so the id shows up in the fund's data and the name
  // label takes the followed colour.
  view->pending_follows().Put(private_funds::FollowChange{4321, fund, -1});
  view->RefreshFollowButtons();
  EXPECT_EQ(4321, view->related_funds()[row->GetTag()].attentionId);
  auto* name = static_cast<DuiLib::CLabelUI*>(Cell(row, L"sm_name")->GetInterface(L"Label"));
  EXPECT_EQ(0xFF02E2F4u, name->GetTextColor());
}

TEST_F(PeSeriesTest, TheRecordAreasZoomTheirShownPageFollowFromTheZoomAndShowTheReturns) {
  for (int type : {2, 3}) {
    SCOPED_TRACE(type);
    page_->ShowPanel(type);
    host_->SetPos(RECT{0, 0, 1500, 900});
    DuiLib::CControlUI* c = page_->FindPanel(type);
    ASSERT_NE(nullptr, c);
    private_funds::FundRecordsArea* area = nullptr;
    // These two functions hide the view's type, so the steps below run unchanged for both panels.
    std::function<void(DuiLib::TNotifyUI&)> click;
    std::function<int()> holder;
    if (type == 2) {
      auto* v = static_cast<MarketPrivateEquityNsmPanel*>(
          c->GetInterface(L"MarketPrivateEquityNsmPanel"));
      area = &v->records_area();
      click = [v](DuiLib::TNotifyUI& m) { v->OnClick(m); };
      holder = [v] { return v->selected_holder_id(); };
    } else {
      auto* v = static_cast<MarketPrivateEquitySeriesPanel*>(
          c->GetInterface(L"MarketPrivateEquitySeriesPanel"));
      area = &v->records_area();
      click = [v](DuiLib::TNotifyUI& m) { v->OnClick(m); };
      holder = [v] { return v->holder_id(); };
    }
    ASSERT_TRUE(
        Wait([area] { return area->trade_list(0) && area->trade_list(0)->GetCount() > 0; }));
    int shown_rows = -1;
    // Replaces the modal loop, which would block the test. The runner is called while the click is
    // being handled, so the row count is known as soon as the click returns.
    area->set_modal_runner([&](DuiLib::CWindowWnd* w) {
      auto* frame = static_cast<PEDetailFrame*>(w);
      // A zoom of the joint operations has no current trade list, so its rows are taken from the
      // union list. A result of -1 means that neither list was there or the runner was not called.
      DuiLib::CListUI* list =
          frame->current_trade_list() ? frame->current_trade_list() : frame->union_list();
      shown_rows = list ? list->GetCount() : -1;
      return 0u;
    });
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = c->GetManager()->FindSubControlByName(c, L"btn_trade_record_ZoomIn");
    ASSERT_NE(nullptr, msg.pSender);
    click(msg);
    // The frame must still exist after the runner returns, because the follow events below are
    // sent to it.
    ASSERT_NE(nullptr, area->detail_frame());
    EXPECT_EQ(static_cast<int>(area->records(0).size()), shown_rows);
    // A follow from the zoom changes the record and the rows.
    const auto& records = area->records(0);
    const auto it = std::find_if(records.begin(), records.end(),
                                 [](const auto& r) { return r.attentionId == -1; });
    ASSERT_NE(records.end(), it);
    // Copied out before the follow starts, because the answer changes the records that the
    // iterator points into.
    const int stock = it->stockId;
    area->detail_frame()->AddAttentionEvent(stock);
    // Reads the records afresh on each call to see the latest answer. It returns -2 when the stock
    // is gone, which satisfies neither wait below, so a lost record cannot pass for an unfollowed
    // one.
    auto attention = [area, stock] {
      for (const auto& r : area->records(0))
        if (r.stockId == stock)
          return r.attentionId;
      return -2;
    };
    ASSERT_TRUE(Wait([&] { return attention() > 0; }));
    // Unfollowing takes the attention id the server gave, whereas following takes the stock id.
    area->detail_frame()->DelAttentionEvent(attention());
    ASSERT_TRUE(Wait([&] { return attention() == -1; }));
    // The joint operations' zoom.
    shown_rows = -1;
    msg.pSender = c->GetManager()->FindSubControlByName(c, L"btn_union_fight_ZoomIn");
    ASSERT_NE(nullptr, msg.pSender);
    // The joint operations load on their own, so the click waits until their list has rows to copy
    // into the zoom.
    ASSERT_TRUE(Wait([c] {
      auto* l = c->GetManager()->FindSubControlByName(c, L"list_sm_union_fight");
      return l && static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"))->GetCount() > 0;
    }));
    click(msg);
    EXPECT_GT(shown_rows, 0);
    // The return pop-up asks the selected fund's buckets.
    const size_t asked = Log("/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST").size();
    msg.pSender = c->GetManager()->FindSubControlByName(c, L"btn_reward");
    ASSERT_NE(nullptr, msg.pSender);
    click(msg);
    ASSERT_TRUE(
        Wait([&] { return Log("/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST").size() > asked; }));
    EXPECT_EQ(std::to_string(holder()),
              Param(Log("/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST").back(), "HOLDERID"));
  }
}

}  // namespace

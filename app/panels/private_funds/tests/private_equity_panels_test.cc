// 私募论剑 against the local web-API server (tools/wapi_sim, its
// private-fund module): the page and its views, the fund list's paging and
// faults, a fund's trade records and joint operations, follows, and the
// pop-ups, in a headless kit window.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"
#include "app/panels/private_funds/market_private_equity_debate_panel.h"
#include "app/panels/private_funds/market_private_equity_smlj_panel.h"
#include "app/panels/private_funds/pe_detail_frame.h"
#include "app/panels/private_funds/pe_reward_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"

namespace {

// Drives the real page against one simulator shared by the suite and checks both ends: what the
// controls and models hold, and which requests the simulator logged. SetUp resets the simulator,
// loads skin, control classes and address templates, and only then builds a new page, because the
// page asks for its first fund list without being told to. Answers arrive later, so the tests wait
// on conditions that pump window messages along with the request loops. Windows the list would run
// modally go through a replaceable hook, which lets a test keep one open without blocking.
constexpr wchar_t kHostSkin[] =
    L"<Window size=\"1500,900\"><VerticalLayout name=\"host\"/></Window>";

// The program's address templates of the private-fund operations, on the
// server's plain listener.
bool LoadPeUrls(int port) {
  // A missing bundle leaves the text empty, so the result is a language table with no entries, not
  // an error raised here.
  std::ifstream in(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::string xml = "<Language>";
  // Group 1 is the whole id and group 3 the path after the domain placeholder. The L is optional
  // because the follow operation's id, IDR_UR_CIR_HOLDER_ADD_ATTENTION, is spelled without it.
  std::regex line(
      "<Text id=\"(IDR_URL?_[A-Z_]*(CIR_HOLDER|FUNCTION_EXPLAIN|PE_OVERLOOK)[A-Z_]*)\" "
      "value=\"https://#DOMAINNAME#([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    // The path goes from one XML attribute into another unchanged, so anything escaped in it must
    // not be escaped again.
    xml += "<Text id=\"" + (*it)[1].str() + "\" value=\"http://127.0.0.1:" + std::to_string(port) +
           (*it)[3].str() + "\"/>";
  }
  xml += "</Language>";
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str());
}

// Reads one query parameter from a logged request: LIMITEND in "LIMITSTART=0&LIMITEND=40" gives
// "40". The name must start the query or follow an ampersand, so a longer name that ends the same
// way does not match. It goes into the expression raw and so must hold no regex characters.
// "(none)" tells an absent parameter from an empty one.
std::string Param(const Json::Value& entry, const std::string& name) {
  std::regex re("(^|&)" + name + "=([^&]*)");
  std::smatch m;
  const std::string q = entry["query"].asString();
  return std::regex_search(q, m, re) ? m[2].str() : std::string("(none)");
}

// The control tree owns page_ and list_, so these plain pointers die with the host's children. A
// test that removes the page has to clear both.
class PrivateEquityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qnet::GetQnetFactory()->Init();
    sim_ = new wapi_test::WapiSim(nullptr, "");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(sim_->ok());
    ASSERT_TRUE(sim_->Reset());
    ASSERT_TRUE(dialog_test::LoadSkin());
    // The layouts name these classes as text and the factory turns the names into controls, so
    // registration has to come before the page is created.
    auto* factory = DuiLib::CControlFactory::GetInstance();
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
    // The page joined the host after the window got its size, so the host is laid out again to
    // give it real bounds.
    host_->SetPos(RECT{0, 0, 1500, 900});
    list_ = static_cast<MarketPrivateEquitySmljPanel*>(
        page_->FindPanel(1)->GetInterface(L"MarketPrivateEquitySmljPanel"));
    ASSERT_NE(nullptr, list_);
    // modal_ is read at each call, so a test may set it at any time. While it is empty the window
    // is not run at all and the caller gets 0.
    list_->set_modal_runner([this](DuiLib::CWindowWnd* w) { return modal_ ? modal_(w) : 0u; });
  }
  // Also runs when an ASSERT in SetUp has failed, hence the check for a window. The pump lets the
  // close be handled while the window object still exists.
  void TearDown() override {
    if (window_) {
      window_->Close();
      dialog_test::Pump();
    }
    window_.reset();
  }
  // The condition runs again after each pump, so it should only read state. Callers assert the
  // result, because going on after a failed wait would read data that has not arrived.
  bool Wait(const std::function<bool()>& done) {
    return loops_.RunUntil([&] {
      dialog_test::Pump();
      return done();
    });
  }
  // The page requests the server saw, in order.
  std::vector<Json::Value> Pages() {
    std::vector<Json::Value> out;
    for (const Json::Value& e : sim_->Log("/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST"))
      out.push_back(e);
    return out;
  }
  bool FirstPageShown() {
    return Wait([this] { return list_->model() && list_->model()->loaded_rows() > 0; });
  }
  void Layout() { host_->SetPos(RECT{0, 0, 1500, 900}); }

  static wapi_test::WapiSim* sim_;
  wapi_test::AppLoopsEnv loops_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  MarketPrivateEquityDebatePanel* page_ = nullptr;
  MarketPrivateEquitySmljPanel* list_ = nullptr;
  std::function<UINT(DuiLib::CWindowWnd*)> modal_;
};
wapi_test::WapiSim* PrivateEquityTest::sim_ = nullptr;

TEST_F(PrivateEquityTest, ViewsAreMadeOnceAndNotificationsReachOnlyTheViewsThatExist) {
  EXPECT_EQ(1, static_cast<int>(page_->FindPanel(1)->GetTag()));
  // View 2 is shown twice and view 1 exists since SetUp, so making either of them again would
  // raise its count to 2.
  for (int type : {2, 0, 2, 1})
    page_->ShowPanel(type);
  for (int type : {0, 1, 2})
    EXPECT_EQ(1, page_->created(type)) << type;
  EXPECT_EQ(page_->tab()->GetItemIndex(page_->FindPanel(1)), page_->tab()->GetCurSel());
  // Looking a view up does not create it, and neither does the notification sent below.
  EXPECT_EQ(nullptr, page_->FindPanel(4));
  EXPECT_EQ(L"2024-01-02", MarketPrivateEquityDebatePanel::DateText(20240102));
  // The array lives on the stack and goes by address. Its effect is checked with no wait, so the
  // notification has to be handled before SendNotify returns.
  int32_t change[3] = {77, 10001, 0};
  window_->pm().SendNotify(page_, L"UpdateOtherPage", 10001, reinterpret_cast<LPARAM>(change));
  EXPECT_EQ(1u, list_->pending_follows().size());
  auto* nsm = static_cast<PeFollowView*>(page_->FindPanel(2)->GetInterface(L"PeFollowView"));
  EXPECT_EQ(1u, nsm->pending_follows().size());
  // The overview's address carries the date.
  EXPECT_EQ(0, page_->created(4));
  // A search with fund type 0 opens the list only.
  DuiLib::CDuiString name(L"远航");
  // Leaves the list view first. Otherwise the selection check below would pass even if the search
  // switched nothing.
  page_->ShowPanel(0);
  window_->pm().SendNotify(page_, L"SearchSmName", reinterpret_cast<WPARAM>(&name), 0);
  EXPECT_EQ(page_->tab()->GetItemIndex(page_->FindPanel(1)), page_->tab()->GetCurSel());
  EXPECT_TRUE(list_->filter_string().empty());
}

TEST_F(PrivateEquityTest, FirstPageAsksTwoPagesFromZeroAndScrollingAsksTheMissingRows) {
  ASSERT_TRUE(FirstPageShown());
  const int size = list_->paging().page_size();
  ASSERT_GT(size, 0);
  std::vector<Json::Value> pages = Pages();
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ("0", Param(pages[0], "LIMITSTART"));
  // The bounds are inclusive row numbers. With 20 rows a page the first request asks for 0 to 40,
  // and the next one starts at 41.
  EXPECT_EQ(std::to_string(2 * size), Param(pages[0], "LIMITEND"));
  EXPECT_EQ("successRate", Param(pages[0], "SORTFILED"));
  EXPECT_EQ("1", Param(pages[0], "DATARANGETYPE"));
  EXPECT_EQ(200, list_->model()->GetRowCount());
  // The grid's top row moves past the first page.
  list_->grid()->grid()->top_row = size + size / 4 + 1;
  list_->OnGridScroll();
  ASSERT_TRUE(Wait([&] { return Pages().size() == 2 && !list_->paging().in_flight(); }));
  EXPECT_EQ(std::to_string(2 * size + 1), Param(Pages()[1], "LIMITSTART"));
  // Rows from 5 on are already loaded, so scrolling back must leave the count of requests at two.
  list_->grid()->grid()->top_row = 5;
  list_->OnGridScroll();
  dialog_test::Pump();
  EXPECT_EQ(2u, Pages().size());
  // A header sort keeps the model and asks again from zero.
  GridModelPeSmlj* model = list_->model();
  model->OnSortColumnChanged(1);
  ASSERT_TRUE(Wait([&] { return Pages().size() >= 3 && !list_->paging().in_flight(); }));
  EXPECT_EQ("stockCountOperate", Param(Pages()[2], "SORTFILED"));
  EXPECT_EQ(model, list_->model());
}

TEST_F(PrivateEquityTest, ServerFaultsShowTheFailurePageAndNeverOverrunTheRows) {
  // The first two faults must end on the failure page. The third is an answer the list can still
  // use, so the grid stays.
  struct Case {
    const char* fault;
    int page;
  } kCases[] = {{"500", MarketPrivateEquitySmljPanel::kPageFailed},
                {"huge_total", MarketPrivateEquitySmljPanel::kPageFailed},
                {"limit_start_0", MarketPrivateEquitySmljPanel::kPageGrid}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fault);
    Json::Value order;
    order["pe"]["fault"] = c.fault;
    ASSERT_TRUE(sim_->Control(order));
    // The log grows over the cases, so the wait needs a new entry as well as an idle pager. Idle
    // alone could be true before the request has gone out.
    const size_t before = Pages().size();
    list_->RequestFirstPage(false);
    ASSERT_TRUE(Wait([&] { return Pages().size() > before && !list_->paging().in_flight(); }));
    EXPECT_EQ(c.page, list_->TabPage(L"tab_main"));
    if (GridModelPeSmlj* m = list_->model())
      EXPECT_LE(m->loaded_rows(), static_cast<size_t>(m->GetRowCount()));
  }
  // limitStart 0 for a later page: its records start at row 0, not -1.
  list_->grid()->grid()->top_row = list_->paging().page_size() + 3;
  list_->OnGridScroll();
  ASSERT_TRUE(Wait([&] { return !list_->paging().in_flight(); }));
  data_wapi_signal::CirHolderData first;
  ASSERT_TRUE(list_->model()->RecordAt(0, &first));
  EXPECT_GT(first.holderId, 0);
}

TEST_F(PrivateEquityTest, AFundsRecordsFillTheFourPagesAndItsJointOperations) {
  ASSERT_TRUE(FirstPageShown());
  list_->RequestFundRecords(10001);  // Statuses 0, 1, 2, 3, 4.
  // Trade records and joint operations fill different parts of the page, so the wait covers both
  // before anything is counted.
  ASSERT_TRUE(Wait([&] {
    return list_->TabPage(L"tab_sm_union") == 0 && !list_->records(3).empty() &&
           list_->trade_list(0)->GetCount() == 5;
  }));
  // Page 0 holds all five records. The other three hold 2, 1 and 2, and the label checked below
  // repeats the count of page 1.
  EXPECT_EQ(5u, list_->records(0).size());
  EXPECT_EQ(2u, list_->records(1).size());
  EXPECT_EQ(1u, list_->records(2).size());
  EXPECT_EQ(2u, list_->records(3).size());
  EXPECT_EQ(L"新进增持：2",
            std::wstring(list_->FindSubControl(L"op_sm_trade_1")->GetText().GetData()));
  // The fifth row is the holding the fund has left, so it has no cost to show and gets dashes.
  DuiLib::CControlUI* row = list_->trade_list(0)->GetItemAt(4);
  EXPECT_EQ(L"---", std::wstring(private_funds::Cell(row, L"hold_cost")->GetText().GetData()));
  EXPECT_EQ(L"退出", std::wstring(private_funds::Cell(row, L"holderorient")->GetText().GetData()));
  EXPECT_GT(list_->union_list()->GetCount(), 0);
}

// Rows filled before the code tables came kept blank names until a quote.
TEST_F(PrivateEquityTest, RowsFilledBeforeTheCodeTablesGetTheirNamesWhenAWholeTableArrives) {
  bool known = false;
  private_funds::QuoteCells cells;
  // The stub fills in the name even when it returns false. An empty cell therefore proves that the
  // return value is obeyed, not just the contents of info.
  cells.code_info = [&known](int16_t, const std::string&, data_center::KeySearchStockInfo* info) {
    info->name = "\xB2\xE2\xCA\xD4";  // 测试, GBK.
    info->decimals = 2;
    return known;
  };
  list_->set_quote_cells(cells);
  ASSERT_TRUE(FirstPageShown());
  list_->RequestFundRecords(10001);
  ASSERT_TRUE(Wait([&] {
    return list_->trade_list(0)->GetCount() == 5 && list_->trade_list(3)->GetCount() == 2;
  }));
  auto name = [&](int kind) {
    return std::wstring(
        private_funds::Cell(list_->trade_list(kind)->GetItemAt(0), L"name")->GetText().GetData());
  };
  EXPECT_EQ(L"", name(0));
  // The lookup succeeds from here on, yet a partial table must not refresh the rows. Only the
  // message with fullFlag 1 may do that. The cells are read straight after each signal, so the
  // handler has to finish within the call.
  known = true;
  auto* signals = data_center::DataCenterSignals::GetInstance();
  data_center::structs::RegCodes_ans codes;
  codes.market = 1;
  codes.fullFlag = 0;  // Not a whole table.
  signals->regCodes(codes, {}, {});
  EXPECT_EQ(L"", name(0));
  codes.fullFlag = 1;
  signals->regCodes(codes, {}, {});
  for (int kind : {0, 3})
    EXPECT_EQ(L"测试", name(kind)) << kind;
}

TEST_F(PrivateEquityTest, FollowsGoToTheFundThatAskedAndADoubleClickSendsOne) {
  ASSERT_TRUE(FirstPageShown());
  GridModelPeSmlj* m = list_->model();
  data_wapi_signal::CirHolderData a, b;
  ASSERT_TRUE(m->RecordAt(0, &a));
  ASSERT_TRUE(m->RecordAt(1, &b));
  // An attention id of -1 means not followed. Fund A is asked for twice and B is selected while
  // the answer is on its way, so an answer applied to the current selection would mark B instead
  // of A.
  list_->OnGridSelect(0);
  list_->FollowFund(true);
  list_->FollowFund(true);  // The second click of a double click.
  list_->OnGridSelect(1);   // B is selected before A's answer.
  ASSERT_TRUE(Wait([&] { return m->GetAttentionId(0) != -1; }));
  EXPECT_EQ(1u, sim_->Log("/IDR_UR_CIR_HOLDER_ADD_ATTENTION").size());
  EXPECT_EQ(-1, m->GetAttentionId(1));
  EXPECT_EQ(-1, list_->selected_attention_id());
  // A stock follow, from the zoom window, updates every trade page.
  ASSERT_TRUE(Wait([&] { return list_->trade_list(0)->GetCount() > 0; }));
  DuiLib::CControlUI* row = list_->trade_list(0)->GetItemAt(0);
  // A trade row carries its stock id as decimal text in its user data.
  const int stock = static_cast<int>(std::wcstol(row->GetUserData().GetData(), nullptr, 10));
  // Returning at once without running the window leaves the zoom frame alive, so its list can be
  // checked after the follow.
  modal_ = [](DuiLib::CWindowWnd*) { return 0u; };
  list_->ShowTradeZoom(0);
  ASSERT_NE(nullptr, list_->detail_frame());
  list_->OnZoomAddAttention(stock);
  list_->OnZoomAddAttention(stock);
  ASSERT_TRUE(Wait([&] { return list_->pending_follow_requests() == 0; }));
  // One request for the fund and one for the stock: the second click on each added none.
  EXPECT_EQ(2u, sim_->Log("/IDR_UR_CIR_HOLDER_ADD_ATTENTION").size());
  EXPECT_FALSE(private_funds::Cell(row, L"btn_listitem_add_attention")->IsVisible());
  DuiLib::CListUI* zoom = list_->detail_frame()->current_trade_list();
  ASSERT_NE(nullptr, zoom);
  EXPECT_FALSE(private_funds::Cell(zoom->GetItemAt(0), L"btn_listitem_add_attention")->IsVisible());
}

// After a window-manager close the kept zoom frame stayed and later answers
// touched its dead controls.
TEST_F(PrivateEquityTest, TheZoomWindowGoesWithItsWindowHoweverItCloses) {
  ASSERT_TRUE(FirstPageShown());
  // The close is queued before the modal loop starts and is then handled inside it. Posted
  // afterwards it would never be sent, since ShowModal does not return while the window is open.
  modal_ = [](DuiLib::CWindowWnd* w) {
    ::PostMessage(w->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4.
    return w->ShowModal();
  };
  list_->ShowTradeZoom(0);
  EXPECT_EQ(nullptr, list_->detail_frame());
  // This runner returns with the window still open, so the frame must stay. What clears the
  // pointer is the end of the window, not the return of the runner.
  modal_ = [](DuiLib::CWindowWnd*) { return 0u; };
  list_->ShowTradeZoom(1);
  EXPECT_NE(nullptr, list_->detail_frame());
}

TEST_F(PrivateEquityTest, TheReturnPopUpShowsFiveIndustriesAndThePageMayGoWhileItIsOpen) {
  ASSERT_TRUE(FirstPageShown());
  list_->OnGridSelect(0);
  data_wapi_signal::CirHolderData fund;
  fund.holderId = 10001;
  fund.companyId = 1;
  fund.productsId = 2;
  fund.holderLinksType = 1;
  fund.successRate = -0.5;
  const wchar_t* blocks[] = {L"银行", L"电子", L"汽车", L"医药", L"有色", L"计算机", L"传媒"};
  // Seven industries with values 10 to 16 go in. Five slices must come out, none larger than the
  // one before it.
  for (int i = 0; i < 7; ++i)
    fund.industryStatistics[blocks[i]] = 10.0 + i;
  PERewardFrame* frame = PERewardFrame::Make(window_->GetHWND());
  ASSERT_NE(nullptr, frame);
  frame->SetHolderData(fund);
  frame->ShowAt(10, 10, 486, 474);
  ASSERT_EQ(5u, frame->slices().size());
  for (size_t i = 1; i < frame->slices().size(); ++i)
    EXPECT_GE(frame->slices()[i - 1].value, frame->slices()[i].value);
  // The rate is already a percentage, so -0.5 is printed as it is and not multiplied by 100.
  EXPECT_EQ(L"-0.50%", frame->Text(L"label_success_rate"));
  // The date label holds zeros until the frame's own request is answered.
  ASSERT_TRUE(Wait([&] { return frame->Text(L"lbl_date") != L"0000-00-00"; }));
  ::PostMessage(frame->GetHWND(), WM_CLOSE, 1, 0);
  dialog_test::Pump();
  // The list's own pop-up, then the page goes with it open.
  list_->ShowRewardFrame(list_->FindSubControl(L"btn_reward"));
  ASSERT_NE(nullptr, list_->reward_frame());
  // Removing the page destroys the list inside it, so both pointers are cleared. The pump and the
  // pending loop work then run with the page gone, when a leftover callback or the open pop-up
  // could still reach for it.
  host_->Remove(page_);
  page_ = nullptr;
  list_ = nullptr;
  dialog_test::Pump();
  loops_.RunPending();
}

}  // namespace

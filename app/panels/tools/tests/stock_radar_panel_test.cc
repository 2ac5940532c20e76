// 股票雷达: the request it sends (against the web-API simulator), the
// replies it takes, its paging, its icons and its explanation link.
#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/search_edit_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/stock_radar_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/grid_model_stock_radar.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi_signal::StockRadarItem;

// Every code of markets 0 and 1 is a stock named "股" + its code.
class RadarTools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  // Registers itself as the process-wide tool services and the destructor clears that again, so
  // one instance at a time may live, and it must outlive whatever calls the services.
  RadarTools() {
    // The answer depends on the market alone, so even "699999" is a known stock here. info may be
    // null when a caller only asks whether the code exists.
    unknown_code = [](int16_t market, const std::string& code,
                      data_center::KeySearchStockInfo* info) {
      if (info) {
        info->code = code;
        info->name = sysapi::WideToGbk(L"股") + code;
        info->category = 2;
      }
      return market == 1 || market == 0;
    };
    tool_base::SetToolServices(this);
  }
  ~RadarTools() override { tool_base::SetToolServices(nullptr); }
  void ShowMessageBox(HWND, const std::wstring&, const std::wstring& body, int) override {
    // Keeps only the body and shows nothing, so a test never waits for a user and can check the
    // count and wording of the messages.
    boxes.push_back(body);
  }
  std::vector<std::wstring> boxes;
};

// The watchlist holds 600000 only.
class Watchlist : public common_grid::DefaultCommonGridServices {
 public:
  Watchlist() { common_grid::SetCommonGridServices(this); }
  ~Watchlist() override { common_grid::SetCommonGridServices(nullptr); }
  bool IsInZxg(int16_t market, const std::string& code, int) override {
    // Market and code must both match; the third argument plays no part. 600036 is therefore a
    // known stock outside the watchlist, which the scope test relies on.
    return market == 1 && code == "600000";
  }
};

// count and list are set independently: nothing here derives the count from the comma-separated
// keys, so a test can let them disagree.
StockRadarItem Item(int market, const char* code, int count, const char* list) {
  StockRadarItem item;
  item.market = market;
  item.stockCode = code;
  item.riskItemCount = count;
  item.riskItemList = list;
  return item;
}

class RadarPanelTest : public ::testing::Test {
 protected:
  // The order matters: the skin and the control classes must be there before the panel builds its
  // controls, and host_ must be attached to pm_ before the panel is created inside it. The final
  // SetPos gives the tree a real size.
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The factory is a singleton that keeps its classes from one test to the next, so a class
      // already registered is passed over.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolStockRadarPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  // Detaches the tree while the fixture's members still exist; gtest destroys them only after
  // TearDown.
  void TearDown() override { pm_.AttachDialog(nullptr); }
  // Hands the notification straight to the panel, so the handler has run when Click returns. A
  // missing control ends only this helper, not the calling test, and the failure prints the name.
  void Click(const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = pm_.FindSubControlByName(panel_, name);
    ASSERT_NE(msg.pSender, nullptr) << name;
    panel_->NotifyPump(msg);
  }
  // Finds the box by its key's index in kRiskKeys, as both share one order. A key that is not in
  // the table ticks nothing and reports nothing.
  void Tick(const char* key) {
    for (int i = 0; i < MarketHuShenToolStockRadarPanel::kRiskItems; ++i) {
      if (std::string(MarketHuShenToolStockRadarPanel::kRiskKeys[i]) == key)
        panel_->box(i)->Selected(true, false);
    }
  }
  // A reply to the last request.
  void Reply(int ok, int total, std::vector<StockRadarItem> items) {
    data_wapi_signal::GetStockRadarRsp rsp;
    // Takes the id of the latest request, so the panel accepts the reply as current. A late reply
    // has to be built by hand with an older id.
    rsp.request.requestId = panel_->radar_request_id();
    rsp.totalCount = total;
    rsp.pageList = std::move(items);
    panel_->OnStockRadarRsp(ok, rsp);
  }
  std::wstring TextOf(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(panel_, name);
    // A missing control gives a text that no label carries, so a comparison fails instead of
    // reading through null.
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  bool Enabled(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(panel_, name);
    // A missing control counts as disabled.
    return c && c->IsEnabled();
  }
  int Rows() {
    GridCtrl* g = panel_->grid() ? panel_->grid()->grid() : nullptr;
    // -1 stands for a missing grid or model and stays distinct from a grid with 0 rows.
    return g && g->model() ? g->model()->GetRowCount() : -1;
  }

  // Declared before pm_, the two services are constructed earlier and destroyed later, so they are
  // still registered while the paint manager goes away.
  RadarTools tools_;
  Watchlist watchlist_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolStockRadarPanel* panel_ = nullptr;
};

TEST_F(RadarPanelTest, RiskItemsGoInTableOrderAndNothingTickedSendsNothing) {
  // With no box ticked the click leaves the start page, 0, and the request id still at 0.
  Click(L"excute_radar_btn");
  EXPECT_EQ(0, panel_->StatusPage());
  EXPECT_EQ(0, panel_->radar_request_id());
  // Ticked against the table's order on purpose: the joined string must follow the table, not the
  // clicks. "roea", ticked last, then lands in the middle.
  Tick("macd120Signal");
  Tick("netProfitTtm");
  EXPECT_EQ("netProfitTtm,macd120Signal", panel_->BuildRiskItems());
  Tick("roea");
  EXPECT_EQ("netProfitTtm,roea,macd120Signal", panel_->BuildRiskItems());
  Click(L"clear_radar_condition_btn");
  EXPECT_EQ("", panel_->BuildRiskItems());
  EXPECT_EQ(3, panel_->StatusPage());  // the empty list ends on "no stocks"
  // An empty search text asks for one.
  Click(L"zxsb_search_btn");
  ASSERT_EQ(1u, tools_.boxes.size());
  EXPECT_EQ(L"请输入股票名称或股票代码", tools_.boxes[0]);
}

// The bodies at the web-API server: the token only in the watchlist's
// scope, the search text percent-encoded with "%20" for a blank.
TEST_F(RadarPanelTest, TheRequestBodiesAtTheServer) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  // Runs the loops for a fixed time, as the condition never holds, so that requests left by
  // earlier cases end before the reset and are not counted among the three below.
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  SignedInUser::Account account;
  account.centralToken = L"tok-radar-7";
  SignedInUser::GetInstance()->SetAccount(account);
  Tick("macd120Signal");
  Tick("netProfitTtm");
  // Each of the three clicks in this test sends one request: the run, the change to the
  // watchlist's scope, and the search within that scope.
  Click(L"excute_radar_btn");
  EXPECT_EQ(1, panel_->StatusPage());
  Click(L"op_mine_stock");
  panel_->search()->SetText(L"平安 A");
  Click(L"zxsb_search_btn");
  ASSERT_TRUE(loops.RunUntil([&] { return sim->Log("/IDR_URL_STOCK_RADAR").size() == 3u; }));
  const Json::Value log = sim->Log("/IDR_URL_STOCK_RADAR");
  // A set, because the requests may reach the server in any order. With three log entries and
  // three different expected bodies, each was sent exactly once.
  std::set<std::string> bodies;
  for (const Json::Value& e : log)
    bodies.insert(e["body"].asString());
  EXPECT_EQ(1u, bodies.count("{\"pageNum\":1,\"pageSize\":200,"
                             "\"riskItem\":\"netProfitTtm,macd120Signal\"}\n"));
  EXPECT_EQ(
      1u, bodies.count("{\"pageNum\":1,\"pageSize\":200,"
                       "\"riskItem\":\"netProfitTtm,macd120Signal\",\"token\":\"tok-radar-7\"}\n"));
  // 平 is E5 B9 B3 in UTF-8, the blank becomes %20 and the A stays as it is. The token is still
  // there because the search keeps the watchlist's scope.
  EXPECT_EQ(1u, bodies.count(
                    "{\"pageNum\":1,\"pageSize\":200,\"riskItem\":\"netProfitTtm,macd120Signal\","
                    "\"searchItem\":\"%E5%B9%B3%E5%AE%89%20A\",\"token\":\"tok-radar-7\"}\n"));
  // The account lives in a singleton, so the token would otherwise stay for later tests.
  SignedInUser::GetInstance()->SetAccount(SignedInUser::Account{});
  wapi_test::ResetPeers();
}

TEST_F(RadarPanelTest, RepliesPagingAndTheWatchlistScope) {
  Tick("roea");
  Click(L"excute_radar_btn");
  // Kept before the search sends a second request, which makes this id out of date.
  const int64_t first = panel_->radar_request_id();
  panel_->search()->SetText(L"600");
  Click(L"zxsb_search_btn");
  // The first request's late reply is ignored.
  data_wapi_signal::GetStockRadarRsp stale;
  stale.request.requestId = first;
  stale.totalCount = 1;
  stale.pageList = {Item(1, "600036", 1, "roea")};
  panel_->OnStockRadarRsp(1, stale);
  EXPECT_EQ(1, panel_->StatusPage());
  // 401 stocks at 200 a page need three pages: two full ones and one for the last stock. The label
  // counts from the total, the grid from the two items sent.
  Reply(1, 401, {Item(1, "600000", 1, "roea"), Item(0, "000001", 2, "roea,macd10Signal")});
  EXPECT_EQ(2, panel_->StatusPage());
  EXPECT_EQ(2, Rows());
  EXPECT_EQ(L"第1/3页", TextOf(L"page_info_label"));
  EXPECT_FALSE(Enabled(L"page_up_btn"));
  EXPECT_TRUE(Enabled(L"page_down_btn"));
  EXPECT_TRUE(pm_.FindSubControlByName(panel_, L"pageinfolayout")->IsVisible());
  // A failure returns to the start page and keeps the grid.
  const int64_t before = panel_->radar_request_id();
  Click(L"page_down_btn");
  EXPECT_NE(before, panel_->radar_request_id());
  Reply(0, 0, {});
  EXPECT_EQ(0, panel_->StatusPage());
  EXPECT_EQ(2, Rows());
  // The watchlist's scope keeps only watchlist stocks; none: page 3, the
  // grid and the paging as they were.
  Click(L"op_mine_stock");
  // 600036 is filtered out and nothing remains. The total of 150 is not taken over either: the
  // label still shows the three pages of the earlier reply.
  Reply(1, 150, {Item(1, "600036", 1, "roea")});
  EXPECT_EQ(3, panel_->StatusPage());
  EXPECT_EQ(2, Rows());
  EXPECT_EQ(L"第1/3页", TextOf(L"page_info_label"));
  Click(L"op_mine_stock");
  // One of the two stocks is in the watchlist, so one row shows. This time the total of 150
  // counts; it fits in one page of 200, so the paging bar hides.
  Reply(1, 150, {Item(1, "600036", 1, "roea"), Item(1, "600000", 1, "roea")});
  EXPECT_EQ(1, Rows());
  EXPECT_FALSE(pm_.FindSubControlByName(panel_, L"pageinfolayout")->IsVisible());
}

// Keys name icons: one that would end the markup or leave the skin's
// folder is left out; a stock without risks shows grey text.
TEST(GridModelStockRadarTest, CellsOfTheRiskColumns) {
  RadarTools tools;
  GridModelStockRadar model;
  // In the second item the first key holds braces and the second climbs out of the folder, so only
  // "roea" is left although its count says 3.
  model.InitColumns({Item(1, "600000", 3, "roea,netCashFlow,macd10Signal"),
                     Item(1, "600036", 3, "a}{c #fff},../x,roea"), Item(0, "000001", 0, "")});
  ASSERT_EQ(3u, model.rows.size());
  ASSERT_EQ(6u, model.columns.size());
  EXPECT_EQ(126, model.columns[0].id);
  EXPECT_EQ(127, model.columns[5].id);
  const data_center::StockHqRecord quote;
  const data_center::CWRecord finance;
  const data_center::KeySearchStockInfo info;
  GridCellData count = model.FormatCell(model.rows[0], quote, finance, info, 126);
  EXPECT_TRUE(count.isMarkup);
  EXPECT_EQ(L"{i res/tool/radar/risk_count_3.png}", count.text.str());
  // Icons follow the list's order and each is followed by {x 5}, the last one included.
  EXPECT_EQ(
      L"{i res/tool/radar/risk_roea.png }{x 5}{i res/tool/radar/risk_netCashFlow.png }{x 5}"
      L"{i res/tool/radar/risk_macd10Signal.png }{x 5}",
      model.FormatCell(model.rows[0], quote, finance, info, 127).text.str());
  EXPECT_EQ(L"{i res/tool/radar/risk_roea.png }{x 5}",
            model.FormatCell(model.rows[1], quote, finance, info, 127).text.str());
  GridCellData none = model.FormatCell(model.rows[2], quote, finance, info, 127);
  EXPECT_FALSE(none.isMarkup);
  EXPECT_EQ(L"无风险项", none.text.str());
  EXPECT_EQ(0xE5E5E5u, none.textColor);
  // Sorting uses the plain count, not the icon markup shown in the cell.
  EXPECT_EQ(3, model.GetSortValue(0, 126).intValue);
  // An item that is not in the list comes back as an empty one with count 0.
  EXPECT_EQ(0, model.FindItem(1, "600519").riskItemCount);
}

// Only an http or https explanation link of the asked request opens.
TEST_F(RadarPanelTest, OnlyAWebExplanationLinkOpens) {
  std::vector<std::string> opened;
  // Replaces the launch of a program, so nothing really starts; the link is the last argument.
  panel_->set_spawn([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  data_wapi_signal::GetFunctionExplainInfoRsp rsp;
  rsp.request.requestId = panel_->explain_request_id();
  for (const char* link : {"file:///etc/passwd", "", "https://help.vska.test/plgb"}) {
    rsp.link = link;
    panel_->OnFunctionExplainInfoRsp(1, rsp);
  }
  // rsp still holds the accepted https link from the loop's last round, so only the id can keep it
  // from opening a second time.
  rsp.request.requestId = 5;  // another request
  panel_->OnFunctionExplainInfoRsp(1, rsp);
  EXPECT_EQ(std::vector<std::string>{"https://help.vska.test/plgb"}, opened);
}

}  // namespace

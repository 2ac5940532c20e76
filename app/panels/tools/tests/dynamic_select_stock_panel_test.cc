// 动态选股: the page commands it takes, the request it sends (against the
// web-API simulator), its paging and its watchlist view.
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/dynamic_select_stock_panel.h"
#include "app/panels/tools/tests/tool_test_util.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_wapi_signal::DynamicStockItem;
using tools_test::Tools;

// The watchlist holds 600000 only.
class Watchlist : public common_grid::DefaultCommonGridServices {
 public:
  // Installs itself as the grid services for the whole process and takes itself out again on
  // destruction, so a fixture that holds one as a member has it in place before SetUp runs.
  Watchlist() { common_grid::SetCommonGridServices(this); }
  ~Watchlist() override { common_grid::SetCommonGridServices(nullptr); }
  bool IsInZxg(int16_t market, const std::string& code, int) override {
    return market == 1 && code == "600000";
  }
};

// Builds the panel from the skin in a plain container, with no window. Replies and notifications
// are handed straight to the panel's methods, so most checks need neither a server nor a message
// loop.
class DynamicPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : *table) {
        // The control factory is one object for the whole process. A name that an earlier test
        // registered is still there, so it is skipped here.
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    factory->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolDynamicSelectStockPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  void TearDown() override { pm_.AttachDialog(nullptr); }
  void Reply(int ok, int page, int total, std::vector<DynamicStockItem> items) {
    data_wapi_signal::GetDynamicStockRsp rsp;
    // Takes the id of the request the panel is waiting for, so the reply counts as current. A late
    // reply has to be built by hand with an older id.
    rsp.request.requestId = panel_->request_id();
    rsp.page = page;
    rsp.total = total;
    rsp.resultList = std::move(items);
    panel_->OnDynamicStockRsp(ok, rsp);
  }
  void Notify(const wchar_t* type, const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pm_.FindSubControlByName(panel_, name);
    // A failed assertion leaves only this helper, before the null sender can reach the panel. The
    // calling test goes on.
    ASSERT_NE(msg.pSender, nullptr) << name;
    panel_->NotifyPump(msg);
  }
  std::wstring TextOf(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(panel_, name);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  bool Enabled(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(panel_, name);
    return c && c->IsEnabled();
  }
  // Gives -1 without a grid or a model, so an empty grid, which gives 0, can be told apart.
  int Rows() {
    GridCtrl* g = panel_->grid() ? panel_->grid()->grid() : nullptr;
    return g && g->model() ? g->model()->GetRowCount() : -1;
  }

  Tools tools_;
  // Members are destroyed in reverse order, so the watchlist stays installed until the paint
  // manager and the pump are gone.
  Watchlist watchlist_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolDynamicSelectStockPanel* panel_ = nullptr;
};

TEST_F(DynamicPanelTest, PageCommandsThatAreRefused) {
  // Each text breaks one thing: not JSON, not an object, then a type that is missing, not a string
  // or unknown, then data that is missing or null, and last showField, page or pageSize left out
  // in turn.
  const char* refused[] = {
      "not json",
      "[1,2]",
      R"({"data":{"showField":1,"page":1,"pageSize":5}})",
      R"({"type":7,"data":{"showField":1,"page":1,"pageSize":5}})",
      R"({"type":"other","data":{"showField":1,"page":1,"pageSize":5}})",
      R"({"type":"dynamicStock"})",
      R"({"type":"dynamicStock","data":null})",
      R"({"type":"dynamicStock","data":{"page":1,"pageSize":5}})",
      R"({"type":"dynamicStock","data":{"showField":1,"pageSize":5}})",
      R"({"type":"dynamicStock","data":{"showField":1,"page":1}})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(panel_->AcceptPageCommand(text));
  }
  // The id is still 0, so none of the refused texts started a request.
  EXPECT_EQ(0, panel_->request_id());
  // Accepted: the page and its size are the panel's whatever the page says.
  ASSERT_TRUE(panel_->AcceptPageCommand(
      R"({"type":"dynamicStock","data":{"showField":"a","page":9,"pageSize":5,"pe":[0,20]}})"));
  // The command asked for page 9 with 5 rows and the body holds page 1 with 200, while a condition
  // such as "pe" passes through with its values.
  EXPECT_EQ(1, panel_->request_body()["page"].asInt());
  EXPECT_EQ(200, panel_->request_body()["pageSize"].asInt());
  EXPECT_EQ(20, panel_->request_body()["pe"][1].asInt());
}

TEST_F(DynamicPanelTest, TheConditionsReachTheServerAsTheBody) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  // The condition never holds, so this runs the loops for the full 1.5 seconds. Work already under
  // way gets that time before the peers are reset and the panel's command is sent.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  panel_->OnjsCallback(
      {"user.info", "0",
       R"({"type":"dynamicStock","data":{"showField":"zdf","page":3,"pageSize":20,"pe":"0-20"}})"},
      nullptr);
  // Tab 1 is the page shown while a request is outstanding. It is up as soon as the command is
  // taken, before the loops run again.
  EXPECT_EQ(1, panel_->TabPage(L"tab_main"));
  ASSERT_TRUE(loops.RunUntil([&] { return sim->Log("/IDR_URL_GET_DYNAMIC_STOCK").size() == 1u; }));
  // The body is the "data" object alone, without "type", and its keys are in alphabetical order.
  // The page's 3 and 20 have become 1 and 200, and the text ends with a line feed.
  EXPECT_EQ("{\"page\":1,\"pageSize\":200,\"pe\":\"0-20\",\"showField\":\"zdf\"}\n",
            sim->Log("/IDR_URL_GET_DYNAMIC_STOCK")[0]["body"].asString());
  wapi_test::ResetPeers();
}

TEST_F(DynamicPanelTest, PagingFailureAndTheWatchlistView) {
  // (Without a window the first command leaves the result area hidden.)
  static_cast<DuiLib::CTabLayoutUI*>(pm_.FindSubControlByName(panel_, L"tab_bottom"))
      ->SelectItem(1);
  ASSERT_TRUE(panel_->AcceptPageCommand(
      R"({"type":"dynamicStock","data":{"showField":1,"page":1,"pageSize":1}})"));
  panel_->RequestDynamicStock();
  const int64_t first = panel_->request_id();
  // The page count comes from the total, not from the rows received: 450 stocks at 200 a page make
  // 3 pages (200, 200 and 50), although this reply carries only three rows.
  Reply(1, 1, 450, {{1, "600000"}, {1, "600036"}, {0, "000001"}});
  EXPECT_EQ(0, panel_->TabPage(L"tab_main"));
  EXPECT_EQ(3, Rows());
  EXPECT_EQ(L"第1/3页", TextOf(L"page_info_label"));
  EXPECT_FALSE(Enabled(L"page_up_btn"));
  EXPECT_TRUE(Enabled(L"page_down_btn"));
  Notify(L"click", L"page_down_btn");
  // Paging sends a new request with a new id, which makes the first id stale for the check below.
  EXPECT_NE(first, panel_->request_id());
  EXPECT_EQ(2, panel_->request_body()["page"].asInt());
  // A late reply of the first request changes nothing; a failure shows
  // the retry page and keeps the grid.
  data_wapi_signal::GetDynamicStockRsp stale;
  stale.request.requestId = first;
  panel_->OnDynamicStockRsp(1, stale);
  // Still the waiting page: the stale reply was marked as a success, so had it been accepted, the
  // tab would have gone to 0.
  EXPECT_EQ(1, panel_->TabPage(L"tab_main"));
  Reply(0, 0, 0, {});
  EXPECT_EQ(3, panel_->TabPage(L"tab_main"));
  // The three rows are those of the first page, as the failed request brought none.
  EXPECT_EQ(3, Rows());
  // The watchlist view refilters the kept page without a request.
  const int64_t before = panel_->request_id();
  Notify(L"click", L"retry_load");
  // A total of 150 fits in one page of 200, hence page 1 of 1 below.
  Reply(1, 1, 150, {{1, "600000"}, {1, "600036"}});
  EXPECT_NE(before, panel_->request_id());
  EXPECT_EQ(L"第1/1页", TextOf(L"page_info_label"));
  EXPECT_TRUE(pm_.FindSubControlByName(panel_, L"pageinfolayout")->IsVisible());
  const int64_t asked = panel_->request_id();
  Notify(L"selectchanged", L"option_optional_stock");
  EXPECT_EQ(asked, panel_->request_id());
  // Of the two kept stocks only 600000 is in the watchlist, so one row is left.
  EXPECT_EQ(1, Rows());
  panel_->OnDynamicStockRsp(0, {});  // another request's failure: ignored
  EXPECT_EQ(1, Rows());
  Notify(L"selectchanged", L"option_select_result");
  EXPECT_EQ(2, Rows());
  // The result still holds both stocks, because the view filters only what the grid shows. That is
  // why switching back needs no request.
  EXPECT_EQ(2u, panel_->result().size());
}

}  // namespace

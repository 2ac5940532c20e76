// 员工持股 against the local web-API server.
#include "app/panels/holders/staff_stock_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace holders {
namespace {

// Adds no handlers of its own; Create takes a notify pump, and the tests drive the panel by direct
// calls.
class WindowPump : public DuiLib::CNotifyPump {};

// One plan as the server sends it. Only the four arguments vary, so a test can aim at the market,
// the price or the name. mktType is the server's numbering: the test below pairs 2 with 600000 and
// 1 with 000001.
Json::Value Plan(const std::string& code, int mkt, double price, const std::string& name) {
  Json::Value p;
  p["mktType"] = mkt;
  p["stockCode"] = code;
  p["planName"] = name;
  p["stkSrc"] = "二级市场购买";
  p["fundSrc"] = "员工合法薪酬";
  p["partyTarg"] = "核心员工";
  p["refCostPrc"] = price;
  p["declareDay"] = 20261120;
  return p;
}

class StaffStockPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The factory is one object for the whole process and SetUp runs for each test, so a class
      // may already be registered.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    // The skin's template of the plan list.
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        L"<Language><Text id=\"IDR_URL_GET_STAFF_STOCK\" "
        L"value=\"https://#DOMAINNAME#/IDR_URL_GET_STAFF_STOCK?PAGENO=$PAGENO$&amp;"
        L"PAGESIZE=$PAGESIZE$&amp;STOCKCODE=$STOCKCODE$&amp;DAYTYPE=$DAYTYPE$\"/></Language>");
    // The paint manager deletes its attached root, so the fixture never deletes host_.
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  // Sets the reply for the list route, so call it before the action that sends the request. The
  // paging flags follow from the two numbers: page 2 of 3 has both neighbours, while page 3 of 3
  // has hasNextPage false although nextPage reads 4.
  static void Answer(int page, int pages, const Json::Value& list) {
    Json::Value data;
    data["total"] = pages * 100;
    data["pages"] = pages;
    data["pageNum"] = page;
    data["prePage"] = page - 1;
    data["nextPage"] = page + 1;
    data["hasPreviousPage"] = page > 1;
    data["hasNextPage"] = page < pages;
    data["list"] = list;
    Json::Value order;
    order["route"] = "/IDR_URL_GET_STAFF_STOCK";
    order["inline"] = wapi_test::Envelope(1, data);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  // Runs the loops until page() leaves 1. page() is the panel's view state, not the server's page
  // number: after the answer for page 2 the test expects 0.
  bool Settled(MarketHuShenToolStaffStockPanel* panel) {
    return loops_.RunUntil([&] { return panel->page() != 1; });
  }
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(StaffStockPanelTest, FirstPageOfTheYearThenPagingAndTheSelectedPlan) {
  Json::Value list(Json::arrayValue);
  list.append(Plan("600000", 2, 8.12, "2026年员工持股计划"));
  list.append(Plan("000001", 1, 0, ""));
  list.append(Plan("000002", 3, 5, "其他市场"));
  // The answer says page 2 although the panel asks for page 1. This enables both paging buttons
  // and makes page 3 the next one to ask for.
  Answer(2, 3, list);
  auto* panel = new MarketHuShenToolStaffStockPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  host_->SetPos(RECT{0, 0, 1200, 700});
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(0, panel->page());
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_GET_STAFF_STOCK");
  ASSERT_EQ(1u, log.size());
  const std::string query = log[0]["query"].asString();
  // DAYTYPE=8 is StaffDayType(3), so the panel opens on period 3, and selecting 3 again below
  // changes nothing.
  EXPECT_NE(std::string::npos, query.find("DAYTYPE=8")) << query;
  EXPECT_NE(std::string::npos, query.find("PAGENO=1")) << query;
  EXPECT_EQ(2u, panel->plans().size()) << "a plan of another market is left out";
  EXPECT_EQ(L"第2/3页", panel->LabelText(L"page_info_label"));
  EXPECT_TRUE(panel->FindSubControl(L"page_up_btn")->IsEnabled());
  EXPECT_TRUE(panel->FindSubControl(L"page_down_btn")->IsEnabled());

  // The same period asks nothing; the next page asks for page 3.
  const int64_t id = panel->request_id();
  panel->SelectPeriod(3);
  EXPECT_EQ(id, panel->request_id());
  Answer(3, 3, list);
  panel->PageDown();
  ASSERT_TRUE(Settled(panel));
  EXPECT_NE(std::string::npos,
            wapi_test::Peers().sim->Log("/IDR_URL_GET_STAFF_STOCK")[1]["query"].asString().find(
                "PAGENO=3"));
  EXPECT_FALSE(panel->FindSubControl(L"page_down_btn")->IsEnabled());
  const int64_t last = panel->request_id();
  panel->PageDown();
  EXPECT_EQ(last, panel->request_id()) << "no next page";

  // A plan without a name.
  panel->OnStockSelected(200000001);
  // The id 200000001 picks stock 000001, the second plan in the list, whose planName is empty.
  EXPECT_EQ(L"未公布", panel->LabelText(L"label_plan_name"));
  EXPECT_EQ(L"核心员工", panel->LabelText(L"label_staff_part"));
}

TEST(GridModelStaffStockTest, HoldingPriceAndItsDistanceToTheLatest) {
  data_wapi_signal::StaffStockItem a;
  a.market = 1;
  a.stockCode = "600000";
  a.refCostPrc = 8.12;
  a.declareDay = 20261120;
  data_wapi_signal::StaffStockItem b = a;
  b.stockCode = "600001";
  // A price of 0 stands for one that was not announced.
  b.refCostPrc = 0;
  GridModelStaffStock model;
  model.InitColumns({a, b});
  ASSERT_EQ(7, model.GetColumnCount());
  data_center::StockHqRecord quote;
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  info.decimals = 2;
  // Column 179 is the holding price and 180 the latest price less it: 9.0 - 8.12 gives 0.88 in
  // red, 8.0 - 8.12 gives -0.12 in green. Without either price the distance is a grey dash.
  // COLORREF keeps red in the low byte, so 0x2728EA is a red.
  const struct {
    double latest;
    int row;
    int column;
    const wchar_t* text;
    COLORREF color;
  } kCases[] = {
      {9.0, 0, 180, L"0.88", 0x2728EA},  {8.0, 0, 180, L"-0.12", 0x24ED31},
      {8.12, 0, 180, L"0.00", 0xE5E5E5}, {0, 0, 180, L"---", 0x999999},
      {9.0, 0, 179, L"8.12", 0xE5E5E5},  {9.0, 1, 179, L"未公布", 0x999999},
      {9.0, 1, 180, L"---", 0x999999},   {9.0, 0, 92, L"20261120", 0xE5E5E5},
  };
  for (const auto& c : kCases) {
    quote.lastPrice = c.latest;
    const GridCellData cell =
        model.FormatCell(model.rows[static_cast<size_t>(c.row)], quote, finance, info, c.column);
    EXPECT_EQ(c.text, cell.text.str()) << c.latest << " " << c.column;
    EXPECT_EQ(c.color, cell.textColor) << c.latest << " " << c.column;
  }
  EXPECT_EQ(1, StaffDayType(0));
  EXPECT_EQ(8, StaffDayType(3));
  EXPECT_EQ(0, StaffDayType(4));
}

}  // namespace
}  // namespace holders

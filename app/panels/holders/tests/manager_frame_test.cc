// The K-line executive holding-change window against the local web-API
// server: the texts of its types, the pages of the answer, the latest
// request's answer only, and a cell's text for the copy menu.
#include "app/panels/holders/manager_frame.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

// Must equal the path in the address that SetUp() loads, as the canned answers and the request log
// are both looked up by it.
const char kRoute[] = "/IDR_URL_GET_MANAGER_KLINE";

// Builds one page of an answer whose paging fields agree with each other: Page(3, 4, 3) has
// prePage 2, nextPage 4 and both flags set, while the last page has nextPage 0. The total is the
// row count of this one page, not of all pages.
Json::Value Page(int num, int pages, int rows) {
  Json::Value data;
  data["total"] = rows;
  data["pages"] = pages;
  data["pageNum"] = num;
  data["pageSize"] = 50;
  data["size"] = rows;
  data["prePage"] = num - 1;
  data["nextPage"] = num < pages ? num + 1 : 0;
  data["hasPreviousPage"] = num > 1;
  data["hasNextPage"] = num < pages;
  data["list"] = Json::Value(Json::arrayValue);
  for (int i = 0; i < rows; ++i) {
    Json::Value r;
    r["stockCode"] = "600006";
    r["holder"] = i == 0 ? "李建国" : "王秀英";
    r["mngName"] = "李建国";
    r["post"] = "董事长";
    r["relation"] = i == 0 ? "本人" : "配偶";
    r["chngRsn"] = "二级市场买卖";
    // The remainder keeps the day between 18 and 1: row 17 is 20261201 and row 18 starts again at
    // 20261218, so a long page still has valid dates.
    r["chngDay"] = 20261218 - (i % 18);  // Newest first, days of December.
    r["chngVol"] = 12000 + i;
    data["list"].append(r);
  }
  return data;
}

class ManagerFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // The factory is one instance for the whole process, so the class is still registered when the
    // second case runs SetUp().
    if (!factory->IsRegistered(L"CGridCtrlUI"))
      factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    wapi_test::Peers();
    wapi_test::ResetPeers();
    // The window's address with its query, on the server's plain listener.
    const std::wstring xml =
        L"<Language><Text id=\"IDR_URL_GET_MANAGER_KLINE\" value=\"http://127.0.0.1:" +
        std::to_wstring(wapi_test::Peers().sim->http_port()) +
        L"/IDR_URL_GET_MANAGER_KLINE?STOCKCODE=$STOCKCODE$&amp;DEADLINE=$DEADLINE$&amp;"
        L"PAGENO=$PAGENO$&amp;PAGESIZE=$PAGESIZE$&amp;STATTYPE=$STATTYPE$&amp;DAYTYPE=$DAYTYPE$&"
        L"amp;"
        L"SORTFILED=$SORTFILED$&amp;SORTDIRECTION=$SORTDIRECTION$\"/></Language>";
    // The server's port is known at run time only, hence a text built here. The &amp; is XML
    // escaping: the address the frame reads has plain & between its parameters.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str()));
  }
  // The canned page carries its own pageNum whatever page is asked for, so a case must ask for the
  // page number it put here, or the condition in Ask() does not come true.
  void Answer(const Json::Value& data) {
    Json::Value order;
    order["route"] = kRoute;
    order["inline"] = wapi_test::Envelope(1, data);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  // Asks |page| and waits until the frame took an answer of that page.
  bool Ask(ManagerFrame& frame, int page) {
    frame.RequestPage(page);
    // Window messages are pumped on each check, next to the loops that carry the answer. The wait
    // ends at once if the frame already shows this page number, so it proves a new answer only
    // when the number changes.
    return loops_.RunUntil([&] {
      dialog_test::Pump();
      return frame.page_info().pageNum == page;
    });
  }
  // -1 stands for no grid or no model, which keeps it apart from a model with 0 rows.
  static int Rows(ManagerFrame& frame) {
    GridCtrl* grid = frame.grid() ? frame.grid()->grid() : nullptr;
    return grid && grid->model() ? grid->model()->GetRowCount() : -1;
  }
  // Hands the notification straight to OnClick, past the button's own enabled state. A click on a
  // disabled button therefore reaches the frame, whose handler has to ignore it.
  static void Click(ManagerFrame& frame, const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = frame.GetPaintManager()->FindControl(name);
    ASSERT_NE(nullptr, msg.pSender);
    frame.OnClick(msg);
  }
  wapi_test::AppLoopsEnv loops_;
};

TEST_F(ManagerFrameTest, TypesNameTheirTablesAndOnePageDisablesBothButtons) {
  struct Case {
    int type;
    const wchar_t* title;
    const wchar_t* table;
    const char* stat;
  } const kCases[] = {{2, L"高管增仓", L"历年高管增仓变动表", "STATTYPE=2"},
                      {3, L"高管减仓", L"历年高管减仓变动表", "STATTYPE=3"}};
  // Page 1 of 1 has neither a previous nor a next page, so both buttons must end up disabled.
  Answer(Page(1, 1, 2));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    ManagerFrame frame(nullptr);
    ASSERT_NE(nullptr, frame.GetHWND());
    // The paging row stays hidden until an answer has come in.
    EXPECT_FALSE(frame.Visible(L"pageinfolayout"));
    frame.SetData(c.type, 20261218, L"600006");
    EXPECT_EQ(c.title, frame.Text(L"wndtitle"));
    EXPECT_EQ(c.table, frame.Text(L"lblType"));
    EXPECT_EQ(L"2026-12-18", frame.Text(L"lblDate"));
    ASSERT_TRUE(Ask(frame, 1));
    EXPECT_EQ(2, Rows(frame));
    EXPECT_TRUE(frame.Visible(L"pageinfolayout"));
    EXPECT_EQ(L"第1/1页", frame.Text(L"page_info_label"));
    EXPECT_FALSE(frame.Enabled(L"page_up_btn"));
    EXPECT_FALSE(frame.Enabled(L"page_down_btn"));
    const Json::Value log = wapi_test::Peers().sim->Log(kRoute);
    ASSERT_FALSE(log.empty());
    // The log grows over both rounds of the loop, so the last entry is the one of this round; the
    // first would still show type 2 in the second round.
    const std::string query = log[log.size() - 1]["query"].asString();
    EXPECT_NE(std::string::npos, query.find("STOCKCODE=600006&DEADLINE=20261218&PAGENO=1"));
    EXPECT_NE(std::string::npos, query.find(c.stat));
    // A click on a disabled page button asks nothing.
    const int64_t id = frame.request_id();
    Click(frame, L"page_down_btn");
    Click(frame, L"page_up_btn");
    EXPECT_EQ(id, frame.request_id());
  }
}

// The answer is still taken, as Ask() succeeds and the page number arrives, but without a table
// for type 5 no model is attached and Rows() gives -1 rather than 2.
TEST_F(ManagerFrameTest, AnUnknownTypeShowsSoAndAttachesNoModel) {
  Answer(Page(1, 1, 2));
  ManagerFrame frame(nullptr);
  frame.SetData(5, 20261218, L"600006");
  EXPECT_EQ(L"高管持股变动", frame.Text(L"wndtitle"));  // As the layout has it.
  EXPECT_EQ(L"未知类型", frame.Text(L"lblType"));
  ASSERT_TRUE(Ask(frame, 1));
  EXPECT_EQ(-1, Rows(frame));
}

TEST_F(ManagerFrameTest, OnlyTheLatestRequestsAnswerCountsAndCellsGoToTheCopyMenu) {
  Answer(Page(3, 4, 3));
  ManagerFrame frame(nullptr);
  frame.SetData(2, 20261218, L"600006");
  frame.RequestPage(2);
  // Read before Ask() sends the request for page 3, which replaces the id; from then on this one
  // is out of date.
  const int64_t stale = frame.request_id();
  ASSERT_TRUE(Ask(frame, 3));
  EXPECT_EQ(L"第3/4页", frame.Text(L"page_info_label"));
  EXPECT_TRUE(frame.Enabled(L"page_up_btn"));
  EXPECT_TRUE(frame.Enabled(L"page_down_btn"));
  // The answer to page 2, late: dropped, as a failed one.
  data_wapi_signal::GetExecListRsp late;
  // The same response is delivered twice, each time with one thing wrong: first status 1 with the
  // old id, then the current id with status 0. Taking either would turn the label into page 2 of
  // 9.
  late.request.requestId = stale;
  late.page.pages = 9;
  late.page.pageNum = 2;
  frame.OnExecListRsp(1, late);
  late.request.requestId = frame.request_id();
  frame.OnExecListRsp(0, late);
  EXPECT_EQ(L"第3/4页", frame.Text(L"page_info_label"));
  EXPECT_EQ(3, Rows(frame));
  // Next page asks page 4 of the answer's paging.
  Click(frame, L"page_down_btn");
  EXPECT_NE(stale, frame.request_id());
  // The request leaves asynchronously, so the server's log is polled. The page shown is 3 and its
  // nextPage is 4, which is the number expected in the query.
  ASSERT_TRUE(loops_.RunUntil([&] {
    const Json::Value log = wapi_test::Peers().sim->Log(kRoute);
    return !log.empty() &&
           log[log.size() - 1]["query"].asString().find("PAGENO=4") != std::string::npos;
  }));
  // A look at the window: <build>/xvfb/manager_frame.png.
  const std::string shots = std::string(VSKA_BINARY_DIR) + "/xvfb";
  std::filesystem::create_directories(shots);
  DuiLib::CPaintManagerUI* pm = frame.GetPaintManager();
  ::SetWindowPos(frame.GetHWND(), nullptr, 0, 0, ManagerFrame::kWidth, ManagerFrame::kHeight,
                 SWP_NOZORDER);
  // The new size has to be laid out before the window is drawn, or the picture would show the
  // controls at their former places.
  pm->UpdateLayout();
  // The bitmap is the caller's from here on and is deleted once the PNG is written.
  HBITMAP bmp = pm->RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  EXPECT_TRUE(gfx::WritePng(bmp, shots + "/manager_frame.png"));
  ::DeleteObject(bmp);
  // A right click on the holder cell of the first row: its text.
  GridListDataModel* model = frame.grid()->grid()->model();
  ASSERT_NE(nullptr, model);
  // Row 0, column 1. Page() gives the first row another holder than the rows below it, so the text
  // also tells that the right row was read.
  model->OnRightClick(0, 1, 10, 10);
  EXPECT_EQ(L"李建国", frame.copy_text());
  // The pump after closing lets pending window messages be handled while the frame, a local of
  // this case, still exists.
  frame.Close(2);
  dialog_test::Pump();
}

}  // namespace

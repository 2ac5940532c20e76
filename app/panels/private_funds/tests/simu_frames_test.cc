// The private-fund change windows of the K-line marks against the local
// web-API server's change details.
#include "app/browser/simu_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"

namespace {

// The tests share one simulated web-API server, made once per suite because sim_ is static. The
// loops are a member and so are new for each test. Requests logged by one test or case stay in the
// server's log for the next.
class SiMuFrameTest : public ::testing::Test {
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
    // A failed ASSERT in SetUp makes gtest skip the test body, so the bodies can use the server
    // and the skin without checking them again.
    ASSERT_TRUE(sim_->ok());
    ASSERT_TRUE(dialog_test::LoadSkin());
    // The server's port is known at run time only, so the URL templates are built here and loaded
    // as language texts. Inside the XML the query separator has to be written as &amp; or the
    // document would not parse.
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(sim_->http_port());
    const std::wstring xml =
        L"<Language><Text id=\"IDR_URL_GET_SIMU_KLINE_DETAIL_NEW\" value=\"" + base +
        L"/IDR_URL_GET_SIMU_KLINE_DETAIL_NEW?STOCKID=$STOCKID$&amp;DECLAREDATE=$DECLAREDATE$&amp;"
        L"HOLDERSTATUS=$HOLDERSTATUS$\"/><Text id=\"IDR_URL_GET_CIR_CHANGE_ZB_DATA\" value=\"" +
        base +
        L"/IDR_URL_GET_CIR_CHANGE_ZB_DATA?STOCKID=$STOCKID$&amp;HOLDERID=$HOLDERID$\"/>"
        L"</Language>";
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str()));
  }
  static wapi_test::WapiSim* sim_;
  wapi_test::AppLoopsEnv loops_;
};
wapi_test::WapiSim* SiMuFrameTest::sim_ = nullptr;

TEST_F(SiMuFrameTest, TypesOneAndTwoShowTheirSectionsAndAskTheirStatuses) {
  struct Case {
    int type;
    const wchar_t* title;
    const wchar_t* first_list;
    const char* statuses;
  } kCases[] = {{1, L"私募新进及增持数据", L"enter_list", "1%2C2"},
                {2, L"私募减持及退出数据", L"decr_list", "3%2C4"}};
  // Each case makes its own chart and frame, so the spans and request id checked at the end cannot
  // be left over from the case before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    kline::CKLineChartPanelUI chart;
    SiMuFrame frame(nullptr, &chart);
    ASSERT_NE(nullptr, frame.GetHWND());
    frame.Show(c.type, 20261028, 20260930, L"600519", 1);
    EXPECT_EQ(c.title, frame.Text(L"smTitle"));
    EXPECT_EQ(L"2026-10-28", frame.Text(L"simuEnterExitDate"));
    frame.RequestData();
    // The answer arrives through the message loop, so the wait pumps messages until the tab has
    // left page 1. Reading the list before that would find no rows.
    ASSERT_TRUE(loops_.RunUntil([&] {
      dialog_test::Pump();
      return frame.TabPage(L"kline_sm_enter_tab") != 1;
    }));
    DuiLib::CListUI* list = frame.List(c.first_list);
    ASSERT_NE(nullptr, list);
    ASSERT_GT(list->GetCount(), 0);
    EXPECT_EQ(std::to_wstring(list->GetCount()), frame.Text(L"simuEnterExitNum"));
    const Json::Value log = sim_->Log("/IDR_URL_GET_SIMU_KLINE_DETAIL_NEW");
    ASSERT_FALSE(log.empty());
    // The log grows over both cases, so the last entry is the one this case caused. The comma
    // between the two statuses is percent-encoded in the query: "1,2" is sent as "1%2C2".
    EXPECT_NE(std::string::npos, log[log.size() - 1]["query"].asString().find(c.statuses));
    // A right click copies the cell under the mouse: a label's text, or
    // the fund name of the name cell.
    DuiLib::CControlUI* row = list->GetItemAt(0);
    // Setting the same position again lays out the rows, which gives the cells the rectangles that
    // the centre points below are taken from.
    list->SetPos(list->GetPos());
    auto centre = [](DuiLib::CControlUI* c) {
      const RECT r = c->GetPos();
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto* cells = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    DuiLib::CControlUI* name = row->GetManager()->FindSubControlByName(row, L"name");
    DuiLib::CControlUI* cost = row->GetManager()->FindSubControlByName(row, L"holdCost");
    ASSERT_TRUE(cells && name && cost);
    EXPECT_EQ(std::wstring(cost->GetText()), frame.PickCopyText(row, centre(cost), false));
    // The point is the centre of the name's parent, not of the label itself, so the whole name
    // cell must yield the fund name.
    EXPECT_EQ(std::wstring(name->GetText()),
              frame.PickCopyText(row, centre(name->GetParent()), false));
    // A point outside the row's cells must copy nothing.
    EXPECT_EQ(L"", frame.PickCopyText(row, POINT{-5, -5}, false));
    // A double click on a fund: the chart shows its spans.
    frame.ChooseFund(list->GetItemAt(0));
    EXPECT_EQ(1, chart.m_bShowPrivateFundSpans);
    EXPECT_FALSE(chart.m_strPrivateFundHolder.empty());
    EXPECT_NE(0, chart.m_llCirHolderReqId);
    frame.Close(2);
    dialog_test::Pump();
  }
}

TEST_F(SiMuFrameTest, ThePopUpCutsLongNamesAndNamesThePeriod) {
  SiMuPopFrame pop(nullptr);
  SmHolderPopInfo info;
  // The name has to pass through GBK because the pop-up's info holds it in that encoding. Six
  // characters are kept and the dots added.
  info.name = sysapi::WideToGbk(L"高毅晓峰一号八字");  // 8 characters: cut.
  info.amount = 0;
  info.changeType = 3;
  // The sign is dropped and the amount is shown in units of 万: -250000 / 10000 gives "25万". The
  // zero amount above shows as "---".
  info.changeAmount = -250000;
  info.reportDate = 20261231;
  pop.SetData(info);
  EXPECT_EQ(L"高毅晓峰一号...", pop.Text(L"sm_name"));
  EXPECT_EQ(L"---", pop.Text(L"ccl_lb"));
  EXPECT_EQ(L"25万", pop.Text(L"jcl_lb"));
  EXPECT_EQ(L"2026年年报", pop.Text(L"report"));
  // The same pop-up is filled twice, so this also checks that a second SetData replaces the period
  // text: month 06 gives the half-year report, month 12 the annual one.
  info.reportDate = 20260630;
  pop.SetData(info);
  EXPECT_EQ(L"2026年半年报", pop.Text(L"report"));
}

// The web API client stops once, after every suite of the program.
class StopWapiEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { DataWapi::GetInstance()->Stop(); }
};
// The initialiser runs before main, so the environment is registered by the time the tests start.
// gtest takes ownership of the object, so nothing here may delete it.
const ::testing::Environment* const g_stop_wapi =
    ::testing::AddGlobalTestEnvironment(new StopWapiEnvironment);

}  // namespace

/*
 * Drives the tabbed holder containers for executives, foreign capital and private funds by
 * selecting their options, and checks which pool is shown, how many were made and what state is
 * handed on. A container makes a pool when it is first needed and shows the same one afterwards.
 * Answers are set on the shared local web-API server before a panel or request asks for them, and
 * they arrive while loops_ runs. The last test uses no panel and listens to the day-list signal
 * directly.
 */
#include "app/panels/holders/holder_containers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/holders/exec_like_store.h"
#include "app/panels/holders/exec_pool_panel.h"
#include "app/panels/holders/quarter_pool_panel.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"

namespace holders {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

// The web-API server and ExecLikeStore are shared by all tests of the program, so both are reset
// here before a panel is made.
class HolderContainersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // Follows left from an earlier test could satisfy a wait on the store's size before the new
    // reply is in.
    ExecLikeStore::GetInstance()->Clear();
  }
  // Selects an option the way a click would, so the container reacts through its own
  // notifications. GetInterface gives an untyped pointer, so the name "Option" and the cast to
  // COptionUI have to match.
  void Select(duilib_base::PanelBase* panel, const wchar_t* name) {
    DuiLib::CControlUI* c = panel->FindSubControl(name);
    ASSERT_NE(nullptr, c) << name;
    auto* option = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"));
    ASSERT_NE(nullptr, option);
    option->Selected(true);
  }
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(HolderContainersTest, ExecutiveContainerMakesEachPoolOnceAndFillsTheFollows) {
  Json::Value items(Json::arrayValue);
  for (const char* content : {"100600000", "200000001"}) {
    Json::Value item;
    item["moduleCode"] = "300";
    item["moduleName"] = "高管交易";
    item["followContent"] = content;
    item["followDate"] = "2026-12-18";
    item["hasNew"] = true;
    items.append(item);
  }
  Json::Value order;
  order["route"] = "/IDR_URL_GET_LIKE_LIST";
  order["inline"] = wapi_test::Envelope(1, items);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));

  auto* panel = new MarketHushenToolExecsPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  EXPECT_EQ(0, panel->shown_type()) << "the monitor pool first";
  EXPECT_NE(nullptr, dynamic_cast<ExecPoolPanel*>(panel->FindPool(0)));
  ASSERT_NE(0, panel->like_list_id());
  // Creating the container sends the follow-list request by itself, and the reply fills the shared
  // store rather than the panel.
  ASSERT_TRUE(loops_.RunUntil([] { return ExecLikeStore::GetInstance()->items().size() == 2; }));
  EXPECT_TRUE(ExecLikeStore::GetInstance()->Contains("100600000"));
  EXPECT_TRUE(ExecLikeStore::GetInstance()->items().at("200000001").hasNew);
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_GET_LIKE_LIST");
  EXPECT_EQ(1u, log.size());

  // The six steps visit five different types. Type 0 exists since Create, types 1 to 4 are made on
  // the way, and the returns to 0 and 1 make nothing, which gives the count of 5 below.
  const struct {
    const wchar_t* option;
    int type;
  } kSteps[] = {{L"option_add_position_pool", 1},       {L"option_dec_position_pool", 2},
                {L"option_exec_position_per_month", 3}, {L"option_exec_like", 4},
                {L"option_exec_monitor_pool", 0},       {L"option_add_position_pool", 1}};
  for (const auto& step : kSteps) {
    Select(panel, step.option);
    EXPECT_EQ(step.type, panel->shown_type()) << step.option;
  }
  EXPECT_EQ(5, panel->made_count()) << "coming back shows the pool made before";
  EXPECT_NE(nullptr, panel->FindPool(3));
  auto* handler = static_cast<IMarketHushenExecPanelHandler*>(
      panel->GetInterface(L"IMarketHushenExecPanelHandler"));
  ASSERT_NE(nullptr, handler);
  handler->SelectPanelOption(4);
  EXPECT_EQ(4, panel->shown_type());
  // There is no option 9, so the call leaves type 4 showing.
  handler->SelectPanelOption(9);
  EXPECT_EQ(4, panel->shown_type());
  EXPECT_FALSE(panel->SwitchToPanel(7));
}

TEST_F(HolderContainersTest, ForeignContainerTurnsTheFollowedOnlyListOnAndOff) {
  auto* panel = new MarketHushenToolForeignPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  EXPECT_EQ(0, panel->shown_type());
  // The followed-only list is pool 0 with a switch turned on, not a pool of its own. Three options
  // therefore make only two pools, and the refresh count goes 0, 1, 1, 2 as the switch changes.
  Select(panel, L"option_waizi_like");
  EXPECT_TRUE(panel->followed_only());
  EXPECT_EQ(1, panel->list_refreshes());
  Select(panel, L"option_waizi_like");
  EXPECT_EQ(1, panel->list_refreshes()) << "the same option twice refreshes once";
  Select(panel, L"option_waizi_jigoubang");
  EXPECT_FALSE(panel->followed_only());
  EXPECT_EQ(2, panel->list_refreshes());
  EXPECT_EQ(0, panel->shown_type());
  Select(panel, L"option_waizi_stock_pool");
  EXPECT_EQ(1, panel->shown_type());
  EXPECT_EQ(2, panel->made_count());
  EXPECT_NE(nullptr, dynamic_cast<MarketHuShenToolForeignStockPoolPanel*>(panel->FindPool(1)));
  EXPECT_NE(nullptr, panel->GetInterface(L"IMarketHushenForeignPanelHandler"));
}

TEST_F(HolderContainersTest, PrivateFundContainerKeepsThePoolKindOverTheHookedStocks) {
  auto* panel = new MarketHushenToolSmMapPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  EXPECT_EQ(0, panel->pool_kind());
  // The hooked stocks are pool 1. The other options share pool 0 and differ only in the kind given
  // to it, so the kind stays 0 here and becomes 1 with the next option.
  Select(panel, L"option_sm_hook_pool");
  EXPECT_EQ(1, panel->shown_type());
  EXPECT_EQ(0, panel->pool_kind()) << "the hooked stocks pass no kind";
  Select(panel, L"option_sm_jc_pool");
  EXPECT_EQ(0, panel->shown_type());
  EXPECT_EQ(1, panel->pool_kind());
  auto* trends = dynamic_cast<MarketHuShenToolSmTrendsPanel*>(panel->FindPool(0));
  ASSERT_NE(nullptr, trends);
  EXPECT_EQ(1, trends->pool_kind()) << "the container hands the kind on";
  EXPECT_EQ(2, panel->made_count());
  // The container answers only to the second of these two names, so a caller that asks with the
  // first gets null.
  EXPECT_EQ(nullptr, panel->GetInterface(L"IMarketHushenToolSmMapPanelHandler"));
  EXPECT_NE(nullptr, panel->GetInterface(L"IMarketHushenToolPrivatePlacementListPanelHandler"));
}

// The executive trade dates the pools step through, in reply order; only
// the answers to the test's own requests (a request of an earlier test may
// still be under way).
class DayLists : public sigslot::has_slots<> {
 public:
  void On(int ok, const data_wapi_signal::GetDayListRsp& rsp) {
    if (ids.count(rsp.request.requestId))
      got.emplace_back(ok, rsp.days);
  }
  // An id must be in this set before its request is sent, or the answer is dropped.
  std::set<int64_t> ids;
  std::vector<std::pair<int, std::vector<int>>> got;
};

TEST_F(HolderContainersTest, ExecutiveDayListKeepsTheIntegersInReplyOrder) {
  // The signal is global and this receiver is local. has_slots disconnects it when it is
  // destroyed, so later answers don't reach a dead object.
  DayLists lists;
  data_wapi_signal::GetCommonSignals().sigGetExecDayList.connect(&lists, &DayLists::On);
  Json::Value days(Json::arrayValue);
  for (const Json::Value& day : {Json::Value(20261218), Json::Value("x"), Json::Value(20261216)})
    days.append(day);
  Json::Value order;
  order["route"] = "/IDR_URL_GET_EXEC_DATE_LIST";
  // An array of replies is used up one per request: first the list, then a value that is no list.
  order["inline"] = Json::Value(Json::arrayValue);
  order["inline"].append(wapi_test::Envelope(1, days));
  order["inline"].append(wapi_test::Envelope(1, Json::Value("not a list")));
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  DataWapi* wapi = DataWapi::GetInstance();
  for (int i = 0; i < 2; ++i) {
    miscutil::ParamBuilder none;
    HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_EXEC_DATE_LIST", &none, false);
    lists.ids.insert(request.requestId);
    wapi->GetExecDayList(request);
    // Each answer is awaited before the next request goes out, which keeps the replies paired with
    // their requests.
    ASSERT_TRUE(loops_.RunUntil([&] { return lists.got.size() == size_t(i + 1); }));
  }
  EXPECT_EQ(1, lists.got[0].first);
  // The text "x" is dropped and the two integers keep their order.
  EXPECT_EQ((std::vector<int>{20261218, 20261216}), lists.got[0].second);
  // The envelope's status is 1, but data that is not a list still counts as a failure.
  EXPECT_EQ(0, lists.got[1].first);
}

}  // namespace
}  // namespace holders

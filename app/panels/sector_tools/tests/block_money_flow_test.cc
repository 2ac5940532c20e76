// The block money-flow page: its rules (filter texts, first rows, periods),
// its controller over the tests' recording market (block lists, the
// whole-market and tick registrations, refreshes) and the page itself with
// the skin, the live views and the history requests against the local
// web-API server (tools/wapi_sim).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/panels/sector_tools/block_money_flow_panel.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

#include <json/json.h>

namespace {

namespace structs = data_center::structs;
using data_center::MFlowStatBlock;
using sector_tools::BlockMoneyFlowRow;
using sector_tools::MarketBlockMoneyFlowController;
using sector_tools::WatchingDataItem;

std::string Gbk(const wchar_t* text) {
  return sysapi::WideToGbk(text);
}

// ---- Rules ----------------------------------------------------------------

TEST(MoneyFlowRules, FilterTextsFirstRowsAndPeriods) {
  // Searching needs at least one filled field, and each filled field must be a plain decimal. So
  // 12 beside an x is refused, as are an exponent, a bare point at either end and a double sign,
  // while a blank between digits is let through.
  struct Text {
    const wchar_t* net;
    const wchar_t* ratio;
    bool enabled;
  } texts[] = {
      {L"12", L"", true},   {L"-3", L"", true},   {L"", L"1.5", true}, {L"1 2", L"", true},
      {L"1e3", L"", false}, {L"1.", L"", false},  {L"", L".5", false}, {L"", L"", false},
      {L"12", L"x", false}, {L"--1", L"", false},
  };
  for (const Text& t : texts)
    EXPECT_EQ(t.enabled, sector_tools::SearchEnabled(t.net, t.ratio)) << t.net << "|" << t.ratio;
  // Blanks around the number are ignored. An empty field gives a marker of its own and not 0,
  // which would be a real bound.
  EXPECT_EQ(5000.0, sector_tools::FilterValue(L" 5000 "));
  EXPECT_EQ(sector_tools::kFilterNotSet, sector_tools::FilterValue(L""));

  // A row of -1 asks for the default. The highest first row is the count less the visible rows,
  // but not below 0: 25 - 10 = 15, so 20 and 40 both come back as 15, and 4 rows in a window of 10
  // start at 0 even when row 3 is asked for.
  struct Rows {
    bool tail;
    int asked, visible, count, first;
  } rows[] = {
      {true, -1, 10, 25, 15},  // the newest rows by default
      {true, 20, 10, 25, 15},  // pulled back to a full last page
      {true, 3, 10, 25, 3},    {true, -1, 10, 4, 0},  {false, -1, 10, 25, 0},
      {false, 40, 10, 25, 15}, {false, 7, 10, 25, 7}, {false, 3, 10, 4, 0},
  };
  for (const Rows& r : rows)
    EXPECT_EQ(r.first, sector_tools::FirstVisibleRow(r.tail, r.asked, r.visible, r.count))
        << r.tail << " " << r.asked << " " << r.count;

  // The number in the text counts only if it is a known period; 7 is not, so the second argument
  // is returned.
  EXPECT_EQ(20, sector_tools::PeriodOfText(L"近20日", 1));
  EXPECT_EQ(5, sector_tools::PeriodOfText(L"近7日", 5));
  // A circulating value of 0 gives a ratio of 0 instead of a division by zero.
  EXPECT_EQ(0, sector_tools::InflowRatio(100, 0));

  // Today's net, or the period's plus today's; a missing figure stays missing.
  BlockMoneyFlowRow row;
  // Entry 0 is today and entry 3 belongs to the 5-day period, hence 10 + 5 = 15. The entry for 20
  // days is left as constructed, and today's 10 must not pass for its total.
  row.flows[0].values[MFlowStatBlock::kCombinedNet] = 10;
  row.flows[3].values[MFlowStatBlock::kCombinedNet] = 5;
  EXPECT_EQ(10, sector_tools::PeriodValue(row, 1));
  EXPECT_EQ(15, sector_tools::PeriodValue(row, 5));
  EXPECT_EQ(data_center::kNoValueDouble, sector_tools::PeriodValue(row, 20));
}

// ---- Controller -----------------------------------------------------------

class RecordingHandle : public sector_tools::IBlockMoneyFlowHandle {
 public:
  void OnLevel1BlocksChanged(const std::vector<BlockMoneyFlowRow>& rows) override {
    level1.push_back(rows.size());
  }
  void OnLevel2BlocksChanged(const std::vector<BlockMoneyFlowRow>& rows) override {
    level2.push_back(rows.size());
  }
  void OnBlockStocksChanged(const std::vector<BlockMoneyFlowRow>& rows, bool) override {
    stocks.push_back(rows);
  }
  void OnBigOrdersChanged(const std::map<int16_t, std::vector<WatchingDataItem>>& g) override {
    groups.push_back(g);
  }
  void RequestBlockStockHistory() override { ++history; }
  // The block levels keep just the row count of each call, as the tests only count those; the
  // stocks and tick groups are copied whole because their values are read later.
  std::vector<size_t> level1, level2;
  std::vector<std::vector<BlockMoneyFlowRow>> stocks;
  std::vector<std::map<int16_t, std::vector<WatchingDataItem>>> groups;
  int history = 0;
};

// An answer is emitted along with the request it belongs to. The controller compares this code
// with its own registration to tell its ticks from another block's.
structs::GetTickData_req TickReq(const std::string& code) {
  structs::GetTickData_req req;
  req.market = 8;
  req.code = code;
  return req;
}

// Each pair is a serial number and a direction: 1, -1 or 0. All ticks are of the same stock, so
// the groups the page gets differ by direction alone.
structs::GetTickData_ans Ticks(std::initializer_list<std::pair<int, int>> serial_kind) {
  structs::GetTickData_ans ans;
  for (auto [serial, kind] : serial_kind) {
    structs::TickRecord t;
    t.market = 1;
    t.code = "600000";
    t.serialNo = serial;
    t.kind = static_cast<int16_t>(kind);
    ans.ticks.push_back(t);
  }
  return ans;
}

// Each test makes its controller as a local, so the controller is gone before the handle it calls
// and the fake it asks.
class MoneyFlowControllerTest : public ::testing::Test {
 protected:
  sector_test::FakeServices services_;
  RecordingHandle handle_;
};

TEST_F(MoneyFlowControllerTest, WithoutLevelOneBlocksItFollowsTheWholeMarketAndCancelsExactlyThat) {
  MarketBlockMoneyFlowController c;
  c.set_handle(&handle_);
  c.Init();
  // The fake has no block categories here, so there is no first level-1 block to take and the
  // whole market stands in.
  EXPECT_EQ("all", c.current_block());
  // Init only reads the lists; registrations wait for Start.
  EXPECT_TRUE(services_.hq_requests.empty());
  c.Start();
  ASSERT_EQ(1u, services_.hq_requests.size());
  // The name "all" is internal: the registration goes out under the code 888001.
  EXPECT_EQ("888001", services_.hq_requests[0].stocks[0].code);
  EXPECT_EQ(13, services_.hq_requests[0].kind);
  ASSERT_EQ(3u, services_.list_requests.size());
  EXPECT_EQ((std::vector<int>{30, 0, 2}), (std::vector<int>{services_.list_requests[0].blockType,
                                                            services_.list_requests[1].blockType,
                                                            services_.list_requests[2].blockType}));
  c.SelectBlock("801010");
  // Changing the block sends two requests, first the cancel of the old registration and then the
  // new one: 1 + 2 = 3.
  ASSERT_EQ(3u, services_.hq_requests.size());
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, services_.hq_requests[1].ePushFlag);
  // The cancel has to name the code that was registered, neither "all" nor the newly selected
  // block.
  EXPECT_EQ("888001", services_.hq_requests[1].stocks[0].code);
  EXPECT_EQ("801010", services_.hq_requests[2].stocks[0].code);
  c.SelectBlock("801010");  // the current block: no new registration
  EXPECT_EQ(3u, services_.hq_requests.size());
  c.Stop();
}

// Each failed registration used to leave one more connection behind, so a
// tick reached the page once per earlier failure.
TEST_F(MoneyFlowControllerTest, FailedTickRegistrationsLeaveOneCallbackPerTick) {
  // The fake still records a refused registration, so the attempts can be counted.
  services_.accept = false;
  MarketBlockMoneyFlowController c;
  c.set_handle(&handle_);
  c.Init();
  c.Start();
  c.Start();
  c.Start();
  // A refused Start leaves nothing registered, so each further Start tries again.
  EXPECT_EQ(3u, services_.hq_requests.size());
  EXPECT_FALSE(c.ticks_subscribed());
  services_.accept = true;
  c.Start();
  EXPECT_TRUE(c.ticks_subscribed());
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->tickData.emit(Ticks({{1, 1}, {2, -1}, {3, 0}}), TickReq("888001"), structs::ResultMsg{});
  // One emitted answer must make one callback; a connection left over from each of the three
  // refusals would make it four.
  ASSERT_EQ(1u, handle_.groups.size());
  // Direction 0 is stored but never published.
  EXPECT_EQ(3u, c.ticks().size());
  // The groups are keyed by direction, and serials 1 and 2 fall into one each.
  EXPECT_EQ(1u, handle_.groups[0].at(1).size());
  EXPECT_EQ(1u, handle_.groups[0].at(-1).size());
  EXPECT_EQ(2u, handle_.groups[0].size());
  // Another block's ticks are not ours.
  hub->tickData.emit(Ticks({{4, 1}}), TickReq("801010"), structs::ResultMsg{});
  // The count is unchanged, as the answer for 801010 does not match the registered 888001.
  EXPECT_EQ(1u, handle_.groups.size());
  c.Stop();
}

TEST_F(MoneyFlowControllerTest, ListAnswersRefreshByMarketAndHistoryModeAsksThePage) {
  services_.categories["SWYJHYBK"] = {{"801080", Gbk(L"电子")}, {"801010", Gbk(L"农林牧渔")}};
  services_.categories["SWEJHYBK"] = {{"801012", Gbk(L"农产品加工")}};
  // The second member is a sub-block of market 8 and not a stock; the stock list has to drop it.
  services_.members["801010"] = {{1, "600598", Gbk(L"北大荒"), 0}, {8, "801012", "", 0}};
  services_.members["801080"] = {{0, "000725", Gbk(L"京东方A"), 0}};
  services_.AddCode(1, "600598", Gbk(L"北大荒"), 2);
  // Category 7 is a stock type just as 2 is.
  services_.AddCode(0, "000725", Gbk(L"京东方A"), 7);
  data_center::StockHqRecord& q = services_.Quote(1, "600598", 12.5, 0.3, 2.46);
  MFlowStatBlock today;
  today.values[MFlowStatBlock::kCombinedNet] = 3e7;
  q.SetTodayBlock(today);
  // Read back below as the row's circulating value.
  q.extPrices2[0] = 1.5e10;
  MarketBlockMoneyFlowController c;
  c.set_handle(&handle_);
  c.Init();
  // Names sorted as GBK bytes: 电子 (B5E7) before 农林牧渔 (C5A9).
  ASSERT_EQ(2u, c.level1_rows().size());
  // By code 801010 would come first, so this tells the order by name from an order by code.
  EXPECT_EQ("801080", c.level1_rows()[0].code);
  // With level-1 blocks at hand the first of them becomes current, not the whole market.
  EXPECT_EQ("801080", c.current_block());
  c.SelectBlock("801010");
  ASSERT_EQ(1u, c.stock_rows().size());  // the A share only
  c.Start();
  // Emptied so that the next count covers the emitted answer alone.
  handle_.stocks.clear();
  structs::RegType2StockSimple_req req;
  req.market = 1;  // another page's answer refreshes ours too
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.emit(
      structs::RegType2StockSimple_ans{}, req, structs::ResultMsg{});
  ASSERT_EQ(1u, handle_.stocks.size());
  EXPECT_EQ(3e7, sector_tools::PeriodValue(handle_.stocks[0][0], 1));
  EXPECT_EQ(1.5e10, handle_.stocks[0][0].circulating);
  // The request's market chooses what is refreshed: 1 the stocks, 8 the level-1 blocks. The stock
  // count stays at 1 through this second answer.
  req.market = 8;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.emit(
      structs::RegType2StockSimple_ans{}, req, structs::ResultMsg{});
  EXPECT_EQ(1u, handle_.level1.size());
  // Outside real time the controller does not fill the stock list itself; it asks the page through
  // RequestBlockStockHistory.
  c.set_real_time(false);
  c.SelectBlock("801080");
  EXPECT_EQ(1, handle_.history);
  EXPECT_EQ(1u, handle_.stocks.size());  // no refresh in history mode
  c.Stop();
}

// ---- Page -----------------------------------------------------------------

class MoneyFlowPanelTest : public ::testing::Test {
 protected:
  // The page asks for the trade days as soon as it is created. The server's address, the empty
  // date cache and the prepared answer must therefore all be in place before a test calls
  // MakePanel.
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
    const size_t from = at + head.size();
    // Swaps the text between the value's quotes for the local server's domain, so that requests
    // built from the skin's URL templates end up there.
    xml.replace(from, xml.find('"', from) - from,
                sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
    ASSERT_TRUE(
        DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
    ASSERT_TRUE(wapi_test::Peers().sim->Reset());
    // The cache is shared by the whole process. Days left by an earlier test would make the page
    // ask for 5 days and not 500.
    DateListCache::GetInstance()->money_flow_dates().clear();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    services_.categories["SWYJHYBK"] = {{"801010", Gbk(L"农林牧渔")}, {"801080", Gbk(L"电子")}};
    services_.categories["SWEJHYBK"] = {{"801012", Gbk(L"农产品加工")}, {"801081", Gbk(L"半导体")}};
    // Category 22 goes with the level-1 blocks and 23 with the level-2 ones; both count as blocks.
    services_.AddCode(8, "801010", Gbk(L"农林牧渔"), 22);
    services_.AddCode(8, "801080", Gbk(L"电子"), 22);
    services_.AddCode(8, "801012", Gbk(L"农产品加工"), 23);
    services_.AddCode(8, "801081", Gbk(L"半导体"), 23);
    for (int i = 0; i < 30; ++i) {
      const std::string code = std::to_string(600100 + i);
      services_.members["801080"].push_back({1, code, Gbk(L"成分") + std::to_string(i), 0});
      services_.AddCode(1, code, Gbk(L"成分") + std::to_string(i), 2);
      data_center::StockHqRecord& q = services_.Quote(1, code, 10 + i, 0.1, 1.0);
      MFlowStatBlock today;
      // The net inflow climbs by one million per stock, from -10 million for 600100 to 19 million
      // for 600129. The expected order and filter counts rest on these steps.
      today.values[MFlowStatBlock::kCombinedNet] = (i - 10) * 1e6;
      q.SetTodayBlock(today);
      // The first stock has no circulating value, which makes its ratio the special case of a zero
      // divisor.
      q.extPrices2[0] = i == 0 ? 0 : 1e9;
    }
    for (const char* code : {"801010", "801080", "801012", "801081"}) {
      data_center::StockHqRecord& q = services_.Quote(8, code, 1000, 5, 0.5);
      MFlowStatBlock today;
      // The last digit decides: 801010 and 801080 lose 2e8, 801012 and 801081 both gain 4e8.
      today.values[MFlowStatBlock::kCombinedNet] = code[5] == '0' ? -2e8 : 4e8;
      q.SetTodayBlock(today);
    }
    Inline("/IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
           wapi_test::Envelope(1, Dates({20261224, 20261225, 20261228})));
  }
  // The page is detached before the server is reset.
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    wapi_test::ResetPeers();
  }
  static Json::Value Dates(std::initializer_list<int> days) {
    Json::Value data(Json::arrayValue);
    for (int d : days)
      data.append(d);
    return data;
  }
  // Tells the local server to answer a route with this JSON from now on, whatever the request's
  // body says. A failed ASSERT leaves this helper only; the calling test goes on.
  void Inline(const std::string& route, const Json::Value& answer) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = answer;
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  MarketHuShenToolBlockMoneyFlowPanel* MakePanel() {
    auto* panel = new MarketHuShenToolBlockMoneyFlowPanel(&pm_);
    // EXPECT and not ASSERT, because gtest's fatal checks cannot stand in a function that returns
    // a value.
    EXPECT_TRUE(panel->Create(host_, &pump_));
    // Gives the controls a size; without a height the lists would have no room for rows.
    host_->SetPos(RECT{0, 0, 1200, 800});
    return panel;
  }
  // Hands the notification straight to the page, so its effects can be checked as soon as this
  // returns.
  void Notify(MarketHuShenToolBlockMoneyFlowPanel* panel,
              const wchar_t* type,
              DuiLib::CControlUI* sender,
              WPARAM w = 0) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = w;
    panel->NotifyPump(msg);
  }
  // Sets the option and then delivers the change by hand, so the page has handled it when Select
  // returns.
  void Select(MarketHuShenToolBlockMoneyFlowPanel* panel, const wchar_t* option) {
    auto* o = static_cast<DuiLib::COptionUI*>(panel->Find(option)->GetInterface(L"Option"));
    o->Selected(true, false);
    Notify(panel, DUI_MSGTYPE_SELECTCHANGED, o);
  }
  // The bodies the server got on |route|.
  std::vector<Json::Value> Bodies(const std::string& route) {
    std::vector<Json::Value> out;
    for (const Json::Value& e : wapi_test::Peers().sim->Log(route)) {
      Json::Value body;
      // The logged body is text and is parsed again here. The stream operator of jsoncpp throws on
      // malformed JSON, which fails the test.
      std::istringstream in(e["body"].asString());
      in >> body;
      out.push_back(body);
    }
    return out;
  }
  // Both controls are switched off while a request is out, so this serves as the condition for
  // waiting until the page is idle.
  bool Enabled(MarketHuShenToolBlockMoneyFlowPanel* panel) {
    return panel->Find(L"reset_btn")->IsEnabled() && panel->Find(L"op_his_time")->IsEnabled();
  }

  // Declared first and so destroyed last, after the fake, the window and the paint manager.
  wapi_test::AppLoopsEnv loops_;
  sector_test::FakeServices services_;
  sector_test::OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(MoneyFlowPanelTest, LiveViewsRankFilterAndScrollTheBlocksStocks) {
  auto* panel = MakePanel();
  panel->controller()->Start();
  panel->controller()->RefreshLevel1Blocks();
  // Bars in name order (GBK bytes): 电子, then 农林牧渔; the first is current.
  ASSERT_NE(panel->bar_chart(), nullptr);
  BarChartExItem bar;
  ASSERT_TRUE(panel->bar_chart()->GetItem(0, &bar));
  EXPECT_EQ("801080", bar.key);
  // SetUp gave 801080 a net outflow of 2e8, so its bar points down and has the falling colour.
  EXPECT_FALSE(bar.up);
  EXPECT_EQ(0xFF31AF55u, bar.color);
  EXPECT_EQ("801080", panel->level1_code());
  EXPECT_EQ("801080", panel->controller()->current_block());
  panel->controller()->RefreshBlockStocks();
  ASSERT_EQ(30u, panel->stock_display().size());
  // This is 600129, the last stock: (29 - 10) x 1e6.
  EXPECT_EQ(19e6, panel->stock_display()[0].net);     // descending
  EXPECT_EQ(0, panel->stock_display().back().ratio);  // no circulating value
  // The list builds only the rows that fit; the wheel moves one row.
  DuiLib::CListUI* list = panel->list(MarketHuShenToolBlockMoneyFlowPanel::kStocks);
  // Rows are 60 high, and the division drops a row that would fit only in part.
  const int fit = list->GetHeight() / 60;
  // The scrolling check means something only if some rows fit but not all 30.
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, 30);
  EXPECT_EQ(fit, list->GetCount());
  panel->WheelList(MarketHuShenToolBlockMoneyFlowPanel::kStocks, true);
  EXPECT_EQ(1, panel->first_row(MarketHuShenToolBlockMoneyFlowPanel::kStocks));
  // One step down from 600129 in descending order. The id is the market followed by the code: 1
  // and 600128 give 100600128.
  EXPECT_EQ(std::wstring(L"100600128"), list->GetItemAt(0)->GetUserData().GetData());

  // A filter of 5 (万) keeps the stocks from 50,000 net inflow on.
  panel->Find(L"edit_net_inflow")->SetText(L"5");
  // The notification is sent by hand after the text is set; the page decides on it whether the
  // search button is on.
  Notify(panel, DUI_MSGTYPE_TEXTCHANGED, panel->Find(L"edit_net_inflow"));
  EXPECT_TRUE(panel->Find(L"zjlx_btn_search")->IsEnabled());
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"zjlx_btn_search"));
  // From 600111 (1 million) to 600129 the inflow reaches 50,000, which makes 19 stocks; 600110 has
  // exactly 0 and drops out.
  EXPECT_EQ(19u, panel->stock_display().size());
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"zjlx_btn_clear_search"));
  EXPECT_EQ(30u, panel->stock_display().size());
  // Clearing empties the fields as well, and with both empty there is nothing to search for.
  EXPECT_FALSE(panel->Find(L"zjlx_btn_search")->IsEnabled());
  // The first header click sorts ascending; the ratio header starts ascending too.
  panel->OnHeaderClick(L"NET_IN_FLOW_HEADER");
  EXPECT_EQ(10, panel->stock_sort_type());
  // Ascending order puts 600100 first: (0 - 10) x 1e6.
  EXPECT_EQ(-10e6, panel->stock_display()[0].net);
  panel->OnHeaderClick(L"ratio_header");
  EXPECT_EQ(12, panel->stock_sort_type());
  EXPECT_EQ("cirShare", panel->order_field());

  // Level 2: the ranked list, sorted descending; selecting a row makes it current.
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"op_swej"));
  ASSERT_EQ(2u, panel->level2_display().size());
  // Both level-2 blocks have a net inflow of 4e8, so this is the order of a tie.
  EXPECT_EQ("801012", panel->level2_display()[0].code);
  DuiLib::CListUI* blocks = panel->list(MarketHuShenToolBlockMoneyFlowPanel::kLevel2);
  ASSERT_EQ(2, blocks->GetCount());
  // The first row is selected without a click, so the list does not start without a current block.
  EXPECT_EQ(0, blocks->GetCurSel());
  blocks->SelectItem(1, false, false);
  DuiLib::TNotifyUI select;
  select.sType = DUI_MSGTYPE_ITEMSELECT;
  select.pSender = blocks;
  // The selection is announced by hand, and the page answers it by moving the controller to the
  // row's block.
  blocks->OnNotify(&select);
  EXPECT_EQ("801081", panel->controller()->current_block());
  // Activating a block row opens the block page; a stock row the stock page.
  Notify(panel, DUI_MSGTYPE_ITEMACTIVATE, blocks->GetItemAt(1));
  Notify(panel, DUI_MSGTYPE_ITEMACTIVATE, list->GetItemAt(0));
  EXPECT_EQ((std::vector<std::wstring>{L"block:801081"}), services_.pages.opened);
  panel->controller()->Stop();
}

TEST_F(MoneyFlowPanelTest, TradeDaysMoveThePickerAndHistoryAsksByLevelDroppingTheOldAnswer) {
  Json::Value level2(Json::arrayValue);
  level2.append(Json::Value(Json::objectValue));
  // Market 8 followed by code 801012; the page has to turn it back into the plain code.
  level2[0]["blockId"] = 800801012;
  level2[0]["value"] = 2.0e7;
  // One answer for every level: had the level-1 request's answer been taken,
  // it would have drawn bars.
  Inline("/IDR_URL_GET_BLOCK_HIS_MFLOW", wapi_test::Envelope(1, level2));
  Json::Value stocks(Json::arrayValue);
  stocks.append(Json::Value(Json::objectValue));
  stocks[0]["stockId"] = 100600100;
  stocks[0]["value"] = 8.1e7;
  stocks[0]["cirShare"] = 1.25;
  Inline("/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", wapi_test::Envelope(1, stocks));

  auto* panel = MakePanel();
  // The page starts out switched off and stays so until the trade days have come.
  EXPECT_FALSE(Enabled(panel));
  ASSERT_TRUE(loops_.RunUntil([&] { return Enabled(panel); }));
  auto* picker = static_cast<DuiLib::CDateTimeExUI*>(
      panel->Find(L"select_datetime")->GetInterface(L"DateTimeEx"));
  // The picker moves to the latest of the three days.
  EXPECT_EQ(20261228, picker->GetDateValue());
  EXPECT_EQ((std::vector<int32_t>{20261224, 20261225, 20261228}),
            DateListCache::GetInstance()->money_flow_dates());
  ASSERT_EQ(1u, Bodies("/IDR_URL_GET_HIS_MFLOW_TRADE_DATE").size());
  // With an empty cache the page asks for a long list of days.
  EXPECT_EQ("500", Bodies("/IDR_URL_GET_HIS_MFLOW_TRADE_DATE")[0]["limitSize"].asString());

  panel->OnPickedDate();
  Select(panel, L"op_his_time");
  // History does not need live quotes, so switching to it gives up their registration.
  EXPECT_FALSE(panel->controller()->quotes_subscribed());
  // Level 2 before the level-1 answer came: that answer is dropped.
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"op_swej"));
  // The stocks are asked for once the blocks' answer has named a block. Exactly one request means
  // that the dropped level-1 answer did not set off another.
  ASSERT_TRUE(
      loops_.RunUntil([&] { return Bodies("/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW").size() == 1; }));
  ASSERT_TRUE(loops_.RunUntil([&] { return Enabled(panel); }));
  // The two requests go out on the web-API workers, so the server may take
  // them in either order.
  std::vector<Json::Value> asked = Bodies("/IDR_URL_GET_BLOCK_HIS_MFLOW");
  // The first request had already gone out, so the server sees both; only its answer is ignored.
  ASSERT_EQ(2u, asked.size());
  if (asked[0]["blockTypeInt"].asString() == "1021")
    std::swap(asked[0], asked[1]);
  EXPECT_EQ("1020", asked[0]["blockTypeInt"].asString());
  EXPECT_EQ("1021", asked[1]["blockTypeInt"].asString());
  EXPECT_EQ("20261228", asked[1]["tradeDate"].asString());
  EXPECT_EQ(0, panel->BarCount());  // no bars of the old answer
  ASSERT_EQ(1u, panel->level2_display().size());
  EXPECT_EQ("801012", panel->level2_code());
  const Json::Value stock_body = Bodies("/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW")[0];
  // The stocks are asked for by the full id, market included, and not by the code shown in the
  // list.
  EXPECT_EQ("800801012", stock_body["blockId"].asString());
  EXPECT_EQ("", stock_body["gteNetTurnover"].asString());
  ASSERT_EQ(1u, panel->stock_display().size());
  // Taken as it is from the answer's cirShare; in live mode the page works the ratio out itself.
  EXPECT_EQ(1.25, panel->stock_display()[0].ratio);

  // A filter of 5000 (万) goes out as the exact decimal text.
  panel->Find(L"edit_net_inflow")->SetText(L"5000");
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"zjlx_btn_search"));
  ASSERT_TRUE(
      loops_.RunUntil([&] { return Bodies("/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW").size() == 2; }));
  // 5000 x 10,000 = 50,000,000, written out in full and not in exponent form.
  EXPECT_EQ("50000000",
            Bodies("/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW")[1]["gteNetTurnover"].asString());
  // Lets the answer arrive first, so that the second page's requests do not mix with it.
  ASSERT_TRUE(loops_.RunUntil([&] { return Enabled(panel); }));

  // A second page of the process asks for the last 5 days only.
  auto* second = MakePanel();
  ASSERT_TRUE(loops_.RunUntil([&] { return Enabled(second); }));
  // The first page has filled the shared cache, so only the most recent days are asked for.
  EXPECT_EQ("5", Bodies("/IDR_URL_GET_HIS_MFLOW_TRADE_DATE")[1]["limitSize"].asString());
  // The server sends the same three days again, and merging them must not add duplicates.
  EXPECT_EQ(3u, DateListCache::GetInstance()->money_flow_dates().size());
}

// An expired sign-in answers nothing: the notice, or else the time-out,
// gives the controls back and shows the failure pages.
TEST_F(MoneyFlowPanelTest, ExpiryAndTimeOutEnableTheControlsAgain) {
  auto* panel = MakePanel();
  // The trade days must arrive while the server still answers normally; the expired mode is set
  // only after that.
  ASSERT_TRUE(loops_.RunUntil([&] { return Enabled(panel); }));
  panel->OnPickedDate();
  Json::Value mode;
  mode["mode"] = "expired";
  ASSERT_TRUE(wapi_test::Peers().sim->Control(mode));
  Select(panel, L"op_his_time");
  EXPECT_FALSE(Enabled(panel));
  // Page 1 of the tab shows while the request is out, page 3 after it has failed.
  EXPECT_EQ(1, panel->TabPage(L"block_tab"));
  // Emitted directly, so the test does not depend on how the server's refusal travels back.
  data_wapi_signal::GetCommonSignals().sigTokenExpired.emit();
  EXPECT_TRUE(Enabled(panel));
  EXPECT_EQ(3, panel->TabPage(L"block_tab"));
  // The retry meets the same server; its answer never comes, the time-out does.
  Notify(panel, DUI_MSGTYPE_CLICK, panel->Find(L"block_retry_load"));
  EXPECT_FALSE(Enabled(panel));
  // A non-zero id means an answer is still awaited; the time-out sets it back to 0.
  EXPECT_NE(0, panel->block_request_id());
  // Called directly, which saves waiting for the real timer.
  panel->OnRequestTimeout();
  EXPECT_TRUE(Enabled(panel));
  EXPECT_EQ(0, panel->block_request_id());
}

TEST_F(MoneyFlowPanelTest, TheStayReportNamesThePageAndOnlyAWebExplanationOpens) {
  std::vector<std::string> modules;
  // The sender holds a reference to the local list above, so it has to be taken out again before
  // the test ends.
  duilib_base::SetStayReportSender([&modules](const data_wapi::DurationStatisticInfo& info) {
    modules.push_back(info.moduleCode);
    return static_cast<uint64_t>(modules.size());
  });
  // A layer between the host and the panel, so that the test can hide the panel through its
  // parent.
  auto* page = new DuiLib::CVerticalLayoutUI;
  host_->Add(page);
  auto* panel = new MarketHuShenToolBlockMoneyFlowPanel(&pm_);
  ASSERT_TRUE(panel->Create(page, &pump_));
  // Hiding the page ends the stay, and that is when the report goes out.
  page->SetVisible(false);
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ("zjlx", modules[0]);
  duilib_base::SetStayReportSender(nullptr);

  std::vector<std::string> opened;
  // Replaces the start of a program: the link, the last argument, is noted down and nothing is
  // launched.
  panel->set_spawn([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  data_wapi_signal::GetFunctionExplainInfoRsp rsp;
  // The answer must carry the id of the panel's own request, or it would be ignored whatever its
  // link is.
  rsp.request.requestId = panel->explain_request_id();
  // A local file and an empty link come first and must open nothing; the web link last shows that
  // a good one still gets through after them.
  for (const char* link : {"file:///etc/passwd", "", "https://help.vska.test/zjlx"}) {
    rsp.link = link;
    panel->OnFunctionExplainInfoRsp(1, rsp);
  }
  EXPECT_EQ(std::vector<std::string>{"https://help.vska.test/zjlx"}, opened);
}

}  // namespace

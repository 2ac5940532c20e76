// The connect page over recorded services: head figures, stale answers, the
// charts and lists, the date page and the reference quotes across code
// changes, reconnects and the page's end.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/market/grid_model_hsgt.h"
#include "app/panels/market/market_hsgt_panel.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "datacenter/structs.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/webview/cef_web_ui.h"

namespace {

namespace structs = data_center::structs;
using data_wapi_signal::GetNetValMinuteRsp;
using data_wapi_signal::GetSDCJGRsp;
using data_wapi_signal::GetSnFundDataRsp;
using data_wapi_signal::GetSnFundSouthDataRsp;
using data_wapi_signal::NetValMinuteItem;

// The panel's Create needs a pump to attach its controls to; the base class behaviour is enough,
// so nothing is overridden.
class WindowPump : public DuiLib::CNotifyPump {};

// One call of RegQuote. Equality covers the operation as well, so a registration and a
// cancellation of the same stock are told apart.
struct Quote {
  int16_t market;
  std::string code;
  int operation;
  bool operator==(const Quote& o) const {
    return market == o.market && code == o.code && operation == o.operation;
  }
};

// Records what the page asks for; every request gets the next id.
class Recorded : public IHsgtServices {
 public:
  int64_t RequestNetValMinute() override { return Next("minute"); }
  int64_t RequestNorthFund() override { return Next("north"); }
  int64_t RequestSouthFund() override { return Next("south"); }
  // The day is stored apart from the request itself, so a test can check which date was asked and
  // still find the id under "top".
  int64_t RequestTopStocks(int tradeDate) override {
    dates.push_back(tradeDate);
    return Next("top");
  }
  int64_t RequestServerTime() override { return Next("time"); }
  // Registration succeeds here even when connected is false, so a test without a connection proves
  // that the page asked QuoteConnected first.
  bool RegQuote(int16_t market, const std::string& code, int operation) override {
    quotes.push_back(Quote{market, code, operation});
    return true;
  }
  bool QuoteConnected() override { return connected; }
  std::wstring PageAddress(const wchar_t* id, const char* type) override {
    // Joins id and type with a bar, as in IDR_URL_HSGT_LIST|hk2sh. A null type leaves nothing
    // after the bar and must be tested before the conversion.
    pages.push_back(std::wstring(id) + L"|" + (type ? miscutil::AnsiToWide(type) : L""));
    return L"http://127.0.0.1:9/" + std::wstring(id);
  }
  int32_t LastTradeDay() override { return last_day; }

  // Searches from the newest request backwards, because an answer counts as current when it
  // carries the latest id of its kind. The result is 0 if that kind was not asked; real ids start
  // at 101, so 0 matches none.
  int64_t Last(const std::string& kind) const {
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
      if (it->first == kind)
        return it->second;
    }
    return 0;
  }

  std::vector<std::pair<std::string, int64_t>> asked;
  std::vector<int> dates;
  std::vector<Quote> quotes;
  std::vector<std::wstring> pages;
  bool connected = true;
  // No last trading day is known until a test sets one.
  int32_t last_day = 0;

 private:
  int64_t Next(const char* kind) {
    // The counter is raised before it is stored, so the id in the list and the id returned are the
    // same number. All kinds share the counter, so no two requests have equal ids.
    asked.emplace_back(kind, ++next_);
    return next_;
  }
  int64_t next_ = 100;
};

// The stored lines of a chart.
struct ChartPeek : CLineChartUI {
  // Naming the member through the derived class gives access to it, and the resulting pointer to
  // member applies to a plain CLineChartUI, so no ChartPeek object is ever made. The reference
  // leads into the chart itself: copy the map to compare it across a redraw.
  static const LineChartLineMap& Lines(CLineChartUI* c) { return c->*(&ChartPeek::lines_); }
  static const std::map<int, std::wstring>& Keyed(CLineChartUI* c) {
    return c->*(&ChartPeek::keyed_x_labels_);
  }
};

// Builds one channel of the minute answer. The counts, date and name are fixed; the cases vary the
// reference stock, the remaining quota and the price change.
NetValMinuteItem Channel(const char* code, const char* remain, double change) {
  NetValMinuteItem it;
  it.upNum = 20;
  it.flatNum = 3;
  it.downNum = 27;
  it.priceChg = change;
  it.tradeDate = "2026-12-28";
  // The quota is text in the record, so a case can send a number, words or a dash.
  it.dayAmtRemain = remain;
  it.stockCode = code;
  it.stockName = miscutil::WideToAnsi(L"贵州茅台");
  return it;
}

// The detail pages the page opens.
class Pages : public global::IPageTagHandler {
 public:
  // Flattens the call into one line, "market code [name] entry reserved source", so a case can
  // state all it expects in a single literal. The indicators are kept apart for their own check.
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry,
                       int reserved,
                       int source,
                       const global::ZBConfigs& indicators) override {
    opened.push_back(std::to_wstring(market) + L" " + code + L" [" + name + L"] " +
                     std::to_wstring(entry) + L" " + std::to_wstring(reserved) + L" " +
                     std::to_wstring(source));
    last_indicators = indicators;
    return true;
  }
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  // Returns 41 for the first entry, 42 for the second, and so on. The same number appears later as
  // the entry argument of ShowSingleStock, which shows that the page passes the returned value on.
  // A null entry is recorded as -1.
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> e) override {
    kinds.push_back(e ? e->kind : -1);
    return 40 + static_cast<int>(kinds.size());
  }

  std::vector<std::wstring> opened;
  std::vector<int> kinds;
  global::ZBConfigs last_indicators;
};

class HsgtPanelTest : public ::testing::Test {
 protected:
  // The order matters: the skin and the control classes have to be in place before Create builds
  // the layout, because the factory can make just the classes registered with it.
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* list :
         {&app_controls::ChartControlClasses(), &app_controls::LayoutControlClasses()}) {
      for (const app_controls::ControlClass& c : *list)
        factory->RegistControl(c.name, c.create);
    }
    factory->RegistControl(L"CCefWebUI", &CCefWebUI::CreateControl);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // The services are passed before Create, which already sends the first requests. Each test
    // therefore starts with some entries in services_.asked.
    panel_ = new MarketHushenHangqingHSGTPanel(&pm_, &services_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
  }
  // The trading-day source is static and shared by all pickers of the process, so one set by a
  // test would reach the tests after it.
  void TearDown() override { DuiLib::CDateTimeExUI::SetTradeDaySource(nullptr); }

  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->FindSubControl(name);
    // A control that does not exist reads as "(missing)", which keeps it apart from a label that
    // is empty.
    return c ? c->GetText().str() : L"(missing)";
  }
  // Calls the panel's handler directly and synchronously, so its effects can be checked on the
  // next line with no message loop.
  void Notify(const wchar_t* type, DuiLib::CControlUI* sender, WPARAM w = 0) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = w;
    panel_->OnNotify(&msg);
  }
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->FindSubControl(name);
    // A failed ASSERT in a helper leaves the helper, not the test that called it, but it still
    // prevents a notification with a null sender.
    ASSERT_NE(c, nullptr) << name;
    Notify(DUI_MSGTYPE_CLICK, c);
  }
  void Minute(std::map<std::string, NetValMinuteItem> items, int64_t id = -1) {
    GetNetValMinuteRsp rsp;
    // By default the answer carries the id of the latest minute request and is accepted. An
    // explicit id makes it an answer to some other request.
    rsp.request.requestId = id < 0 ? services_.Last("minute") : id;
    rsp.byDataType = std::move(items);
    panel_->OnNetValMinute(1, rsp);
  }

  // Declared before pm_ and so destroyed after it. The panel keeps this object's address and calls
  // RegQuote from its destructor, so the services must outlive the controls.
  Recorded services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHushenHangqingHSGTPanel* panel_ = nullptr;
};

TEST_F(HsgtPanelTest, StartAsksTheNorthboundDataTheServerTimeAndLoadsTheInfoPage) {
  std::vector<std::string> kinds;
  for (const auto& [kind, id] : services_.asked)
    kinds.push_back(kind);
  // The exact list also proves that the start asks for neither the southbound data nor the top
  // stocks of a day.
  EXPECT_EQ(kinds, (std::vector<std::string>{"minute", "north", "time"}));
  ASSERT_EQ(services_.pages.size(), 1u);
  EXPECT_EQ(services_.pages[0], L"IDR_URL_HSGT_INFO|");
  // The list pages of the four channels, each on page 2.
  struct Case {
    const wchar_t* button;
    const wchar_t* page;
  };
  // The last row, the "more" button of the southbound list, leads to the same page as the Shanghai
  // southbound button.
  const Case kCases[] = {{L"componentStock_hu", L"IDR_URL_HSGT_LIST|hk2sh"},
                         {L"componentStock_shen", L"IDR_URL_HSGT_LIST|hk2sz"},
                         {L"componentStock_GGT_hu", L"IDR_URL_HSGT_LIST|sh2hk"},
                         {L"componentStock_GGT_shen", L"IDR_URL_HSGT_LIST|sz2hk"},
                         {L"checkmore_GGT", L"IDR_URL_HSGT_LIST|sh2hk"}};
  for (const Case& c : kCases) {
    // Going back to page 0 before each click makes the later check for page 2 depend on this click
    // and not on the one before.
    panel_->page_tab()->SelectItem(0);
    Click(c.button);
    EXPECT_EQ(services_.pages.back(), c.page);
    EXPECT_EQ(panel_->page_tab()->GetCurSel(), 2);
  }
  // The page's close command brings the main page back.
  cefrel::JsonInfo close{"user.info", "", "{\"type\":\"closeWeb\"}"};
  // The command arrives as a "user.info" message whose JSON names the type; the list page from the
  // last click is still showing at this point.
  panel_->OnjsCallback(close, nullptr);
  EXPECT_EQ(panel_->page_tab()->GetCurSel(), 0);
}

TEST_F(HsgtPanelTest, NorthboundHeadFiguresOfThePresentChannelsOnly) {
  // The layout's own text is kept as the yardstick, so the test does not depend on what the skin
  // puts there.
  const std::wstring before = Text(L"ED_SGT");
  // A stale answer changes nothing.
  Minute({{"hk2sh", Channel("600519", "4123.45", 1.234)}}, 7);
  EXPECT_EQ(Text(L"ED_HGT"), before);
  // No "hk2sz": only the 沪股通 figures; a numeric quota is in units of 10^4.
  Minute({{"hk2sh", Channel("600519", "4123.45", -0.001)}});
  EXPECT_EQ(Text(L"TradeDate_HGT"), L"2026年12月28日剩余额度");
  // 4123.45 * 10^4 = 41234500. Formatting the expected amount with the same helper leaves its
  // separators and units to the helper's own tests.
  EXPECT_EQ(Text(L"ED_HGT"), miscutil::FormatAmountText(41234500));
  EXPECT_EQ(Text(L"StockName__HGT"), L"贵州茅台");
  EXPECT_EQ(Text(L"zdRate_HGT"), L"0.00%");
  EXPECT_EQ(Text(L"ED_SGT"), before);
  // The Shenzhen date stays empty as well, so the missing channel is skipped as a whole and not
  // filled with defaults.
  EXPECT_EQ(Text(L"TradeDate_SGT"), L"");
  // A quota that is no number is shown as it came.
  const std::string text_quota = miscutil::WideToAnsi(L"额度充足");
  // The converted text has its own variable because Channel takes a bare pointer, which must stay
  // valid during the call.
  Minute(
      {{"hk2sh", Channel("600519", text_quota.c_str(), 0)}, {"hk2sz", Channel("000858", "-", 0)}});
  EXPECT_EQ(Text(L"ED_HGT"), L"额度充足");
  EXPECT_EQ(Text(L"ED_SGT"), L"-");
}

TEST_F(HsgtPanelTest, ReferenceQuotesFollowTheCodeTheConnectionAndThePage) {
  // The page must be visible first: subscriptions are held just while it shows, as the hidden part
  // of this test confirms.
  Notify(DUI_MSGTYPE_VISIBLESETED, panel_, 1);
  Minute({{"hk2sh", Channel("600519", "1", 0)}, {"hk2sz", Channel("000858", "1", 0)}});
  ASSERT_EQ(services_.quotes.size(), 2u);
  // The Shanghai channel registers on market 1 and the Shenzhen channel on market 0, in that
  // order.
  EXPECT_EQ(services_.quotes[0], (Quote{1, "600519", structs::E_HQ_PUSH_REG}));
  EXPECT_EQ(services_.quotes[1], (Quote{0, "000858", structs::E_HQ_PUSH_REG}));
  // The same codes again: nothing new.
  Minute({{"hk2sh", Channel("600519", "1", 0)}, {"hk2sz", Channel("000858", "1", 0)}});
  EXPECT_EQ(services_.quotes.size(), 2u);
  // A new reference stock: the old one is cancelled, the new one registered.
  Minute({{"hk2sh", Channel("601318", "1", 0)}});
  ASSERT_EQ(services_.quotes.size(), 4u);
  // Cancelling comes before registering, so there is at most one reference stock per market at a
  // time. The Shenzhen stock is absent from this answer and keeps its subscription.
  EXPECT_EQ(services_.quotes[2], (Quote{1, "600519", structs::E_HQ_PUSH_CANCEL}));
  EXPECT_EQ(services_.quotes[3], (Quote{1, "601318", structs::E_HQ_PUSH_REG}));
  EXPECT_EQ(panel_->reference_code(1), "601318");
  // A lost connection forgets the subscriptions; the next one registers again.
  structs::NetStatus down;
  down.state = structs::NET_STATE_DISCONNECTED;
  // No cancellation is sent for the lost connection: the count goes from 4 straight to 6 once both
  // stocks are registered again. The codes themselves survive, which makes the new registration
  // possible.
  panel_->OnNetStatus(down);
  EXPECT_FALSE(panel_->reference_subscribed(1));
  EXPECT_FALSE(panel_->reference_subscribed(0));
  structs::NetStatus up;
  up.state = structs::NET_STATE_CONNECTED;
  panel_->OnNetStatus(up);
  ASSERT_EQ(services_.quotes.size(), 6u);
  EXPECT_EQ(services_.quotes[4], (Quote{1, "601318", structs::E_HQ_PUSH_REG}));
  EXPECT_EQ(services_.quotes[5], (Quote{0, "000858", structs::E_HQ_PUSH_REG}));
  // Hidden: both cancelled; a reconnect while hidden registers nothing.
  Notify(DUI_MSGTYPE_VISIBLESETED, panel_, 0);
  ASSERT_EQ(services_.quotes.size(), 8u);
  EXPECT_EQ(services_.quotes[7].operation, structs::E_HQ_PUSH_CANCEL);
  panel_->OnNetStatus(down);
  panel_->OnNetStatus(up);
  // Eight calls are still eight: the reconnect looks at the page's visibility, not merely at the
  // codes it knows.
  EXPECT_EQ(services_.quotes.size(), 8u);
  // Shown again, then the page goes: what it holds is cancelled.
  Notify(DUI_MSGTYPE_VISIBLESETED, panel_, 1);
  ASSERT_EQ(services_.quotes.size(), 10u);
  // Remove with true takes the panel out of its parent without destroying it, so the test owns it
  // for the explicit delete that follows.
  ASSERT_TRUE(host_->Remove(panel_, true));
  // The two cancellations must be sent before this returns, since they are counted right
  // afterwards.
  delete panel_;
  panel_ = nullptr;
  ASSERT_EQ(services_.quotes.size(), 12u);
  EXPECT_EQ(services_.quotes[10], (Quote{1, "601318", structs::E_HQ_PUSH_CANCEL}));
  EXPECT_EQ(services_.quotes[11], (Quote{0, "000858", structs::E_HQ_PUSH_CANCEL}));
}

TEST_F(HsgtPanelTest, WithoutAQuoteConnectionNothingIsSubscribed) {
  // SetUp has already created the panel, so this changes the connection for the running page,
  // which asks anew for its state when it wants to subscribe.
  services_.connected = false;
  Notify(DUI_MSGTYPE_VISIBLESETED, panel_, 1);
  Minute({{"hk2sh", Channel("600519", "1", 0)}});
  EXPECT_TRUE(services_.quotes.empty());
  EXPECT_FALSE(panel_->reference_subscribed(1));
}

TEST_F(HsgtPanelTest, ChartsAndListsFromTheFundAnswers) {
  GetSnFundDataRsp north;
  north.request.requestId = services_.Last("north");
  // 14 days, so the labels end in 13 and not 12, by the same rule as in the chart builder's own
  // test.
  for (int i = 0; i < 14; ++i) {
    data_wapi_signal::NorthFundHistoryItem d;
    d.tradeDate = 20261201 + i;
    d.netValSh = 1e8f;
    north.snNorthFundHistory.push_back(d);
  }
  data_wapi_signal::SnFundTopStockItem top;
  top.market = 1;
  top.securityCode = "600519";
  top.tradeDate = "2026-12-14";
  top.dealAmt = 5e9;
  // The same record twice is enough for two rows; the list does not merge equal stocks.
  north.topSh = {top, top};
  panel_->OnNorthFund(1, north);
  // Both date labels take their text from the answer's records and not from the clock.
  EXPECT_EQ(Text(L"date_jme"), L"2026-12-14");
  EXPECT_EQ(Text(L"date_cjg"), L"2026-12-14");
  std::vector<int> keys;
  for (const auto& [k, label] : ChartPeek::Keyed(panel_->north_chart()))
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{0, 6, 13}));
  EXPECT_EQ(ChartPeek::Lines(panel_->north_chart()).size(), 3u);
  auto* top_grid = static_cast<CCommonGridUI*>(
      panel_->FindSubControl(L"grid_sdcj_stock")->GetInterface(L"CommonGrid"));
  ASSERT_NE(top_grid, nullptr);
  EXPECT_EQ(top_grid->grid()->GetRowCount(), 2);
  EXPECT_EQ(top_grid->grid()->header_sorting, 0);

  // Southbound: the trend comes newest first and is drawn oldest first, 360 at most.
  Click(L"op_nxzj");
  EXPECT_EQ(panel_->view(), 1);
  GetSnFundSouthDataRsp south;
  // The id is read after the click, because the start made no southbound request whose answer
  // could be accepted.
  south.request.requestId = services_.Last("south");
  // The balance falls by 1 per step of i, so the oldest record, i = 0, holds exactly 4.2e9 and the
  // newest 4.2e9 - 399. The first drawn value therefore reveals which end the chart starts from.
  for (int i = 399; i >= 0; --i) {
    data_wapi_signal::SnFundSouthTrendItem t;
    t.tradeDate = "2026-12-28 " + std::to_string(i);
    t.hBalance = 4.2e9 - i;
    t.zBalance = 4.0e9;
    south.trend.push_back(t);
  }
  data_wapi_signal::SnFundSouthStockItem hk;
  hk.stockCode = "00700";
  south.sh2hkStocks = {hk};
  // Both figures arrive in 万: -12.5 * 10^4 = -125000 and 400000 * 10^4 = 4e9, the amounts expected
  // in the labels.
  south.change["sh2hk"].dayNetAmtIn = -12.5;
  south.change["sh2hk"].dayAmtRemain = 400000;
  panel_->OnSouthFund(1, south);
  EXPECT_EQ(panel_->south_trend().front().tradeDate, "2026-12-28 0");
  EXPECT_EQ(Text(L"NetInflow_GGT_hu"), miscutil::FormatAmountText(-125000));
  EXPECT_EQ(Text(L"ed_GGT_hu"), miscutil::FormatAmountText(4e9));
  CLineChartUI* chart = panel_->south_chart();
  // The slot count is fixed and not taken from the number of points, so an unfinished day would
  // fill just its share of the width.
  EXPECT_FALSE(chart->auto_slot_count);
  EXPECT_EQ(chart->slot_count, 360);
  // A copy, not a reference: the next click fills the chart's own map again, and a reference would
  // then compare the new values with themselves.
  const LineChartLineMap after_answer = ChartPeek::Lines(chart);
  ASSERT_EQ(after_answer.size(), 2u);
  EXPECT_EQ(after_answer.begin()->second.size(), 360u);
  // The click on the quota view draws the same values as the answer did.
  Click(L"op_AmtRemain");
  const LineChartLineMap after_click = ChartPeek::Lines(chart);
  ASSERT_EQ(after_click.begin()->second.size(), 360u);
  // Steps of 37 sample ten positions, 0 to 333, instead of all 360.
  for (size_t i = 0; i < 360; i += 37)
    EXPECT_DOUBLE_EQ(after_click.begin()->second[i].value, after_answer.begin()->second[i].value);
  // 4.2e9 / 10^4. Had the chart started from the newest record, this would be 419999.9601.
  EXPECT_DOUBLE_EQ(after_click.begin()->second[0].value, 420000);
  auto* hs_grid = static_cast<CCommonGridUI*>(
      panel_->FindSubControl(L"grid_HS_stock")->GetInterface(L"CommonGrid"));
  EXPECT_EQ(hs_grid->grid()->GetRowCount(), 1);
}

TEST_F(HsgtPanelTest, DatePageAsksTheDayOfTheTopStocksAndShowsEachSide) {
  // GetInterface hands back an untyped pointer, so the name passed to it and the type in the cast
  // have to agree.
  auto* picker = static_cast<DuiLib::CDateTimeExUI*>(
      panel_->FindSubControl(L"select_datetime")->GetInterface(L"DateTimeEx"));
  ASSERT_NE(picker, nullptr);
  // A date chosen while the main page shows asks nothing.
  Notify(DuiLib::kDateTimeExNotifySetTime, picker);
  EXPECT_TRUE(services_.dates.empty());

  GetSnFundDataRsp north;
  north.request.requestId = services_.Last("north");
  data_wapi_signal::SnFundTopStockItem top;
  top.market = 1;
  top.securityCode = "600519";
  top.tradeDate = "2026-12-24";
  north.topSh = {top};
  panel_->OnNorthFund(1, north);
  Click(L"checkmore_btn");
  ASSERT_EQ(services_.dates.size(), 1u);
  // The dashed date of the first top stock becomes the number 20261224, which is the day first
  // asked for.
  EXPECT_EQ(services_.dates[0], 20261224);

  GetSDCJGRsp day;
  day.request.requestId = services_.Last("top");
  day.sh = {top};  // An empty "sz": its tab shows the no-data page.
  panel_->OnTopStocks(1, day);
  EXPECT_EQ(panel_->page_tab()->GetCurSel(), 1);
  // Looks up one side's tab on each call. Its pages as used here are 0 for the list, 1 while a
  // request is under way, 2 for no data and 3 for a failure.
  auto tab = [this](const wchar_t* name) {
    return static_cast<DuiLib::CTabLayoutUI*>(
        panel_->FindSubControl(name)->GetInterface(L"TabLayout"));
  };
  EXPECT_EQ(tab(L"tab_sdcjg_sh")->GetCurSel(), 0);
  EXPECT_EQ(tab(L"tab_sdcjg_sz")->GetCurSel(), 2);
  // On the date page a chosen day is asked for.
  Notify(DuiLib::kDateTimeExNotifySetTime, picker);
  // The notification that was ignored on the main page now sends a second request, and the sides
  // leave their old result at once instead of waiting for the answer.
  EXPECT_EQ(services_.dates.size(), 2u);
  EXPECT_EQ(tab(L"tab_sdcjg_sz")->GetCurSel(), 1);
  // A failed answer: both sides show the failure page.
  day.request.requestId = services_.Last("top");
  // The first argument 0 marks the failure. The answer still carries a Shanghai stock, so the page
  // has to go by the status and not by the content.
  panel_->OnTopStocks(0, day);
  EXPECT_EQ(tab(L"tab_sdcjg_sh")->GetCurSel(), 3);
  EXPECT_EQ(tab(L"tab_sdcjg_sz")->GetCurSel(), 3);
  Click(L"return_btn");
  EXPECT_EQ(panel_->page_tab()->GetCurSel(), 0);
}

TEST_F(HsgtPanelTest, TodayIsNotOfferedWhenTheTradingDaysEndWithIt) {
  // The source replaces the picker's trading days by three fixed ones with a gap from the 24th to
  // the 28th, so "the previous trading day" differs from "yesterday".
  DuiLib::CDateTimeExUI::SetTradeDaySource([] {
    return std::vector<int32_t>{20261223, 20261224, 20261228};
  });
  services_.last_day = 20261228;
  // Local noon is used so that the calendar day is the same however the local clock is shifted by
  // an hour. tm counts years from 1900 and months from 0, so 11 is December, and -1 leaves
  // daylight saving to mktime.
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 11;
  noon.tm_mday = 28;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  data_wapi_signal::GetNowTimeFromServerRsp rsp;
  rsp.request.requestId = services_.Last("time");
  // The server time is text in milliseconds, hence the factor 1000, applied in 64 bits because the
  // product exceeds 32.
  rsp.time = std::to_string(static_cast<int64_t>(std::mktime(&noon)) * 1000);
  panel_->OnServerTime(1, rsp);
  // Now is the 28th, which is also the last trading day, so the page steps back to the entry
  // before it, the 24th.
  EXPECT_EQ(panel_->chosen_date(), 20261224);
  // A day later the last trading day is offered.
  noon.tm_mday = 29;
  rsp.time = std::to_string(static_cast<int64_t>(std::mktime(&noon)) * 1000);
  panel_->OnServerTime(1, rsp);
  // On the 29th the last trading day is in the past, so the 28th itself is offered. The second
  // answer reuses the request id and is still accepted.
  EXPECT_EQ(panel_->chosen_date(), 20261228);
}

}  // namespace

// Stands outside the unnamed namespace but can use its fixture and helpers, which are visible
// throughout this source file.
TEST_F(HsgtPanelTest, APagesStockOpensOnceWithTheEmployeeHoldingIndicator) {
  Pages pages;
  // The handler is a global pointer to a local object, so it is set back to null at the end of the
  // test, before pages goes out of scope.
  global::SetMainPanelPageHandler(&pages);
  struct Case {
    const char* json;
    const wchar_t* opened;  // null: nothing opens
  };
  // The market may come as text or as a number. "type" has to be present, yet its value is free: 1
  // and "x" both open the stock. A missing "type", a missing "setcode" and text that is not JSON
  // open nothing.
  const Case kCases[] = {
      {R"({"setcode":"1","code":"600519","type":1})", L"1 600519 [] 41 0 2"},
      {R"({"setcode":0,"code":"000001","type":"x"})", L"0 000001 [] 42 0 2"},
      {R"({"setcode":"1","code":"600519"})", nullptr},
      {R"({"code":"600519","type":1})", nullptr},
      {"not json", nullptr},
  };
  for (const Case& c : kCases) {
    // The count before the call tells "nothing opened" apart from an earlier case's entry, which
    // is still in the list.
    const size_t before = pages.opened.size();
    panel_->OnjsCallback(cefrel::JsonInfo{"open.stock", "", c.json}, nullptr);
    if (!c.opened) {
      EXPECT_EQ(pages.opened.size(), before) << c.json;
      continue;
    }
    ASSERT_EQ(pages.opened.size(), before + 1) << c.json;
    EXPECT_EQ(pages.opened.back(), c.opened);
  }
  // Five messages but two entries: the refused ones must stop before they announce an entry to the
  // handler.
  EXPECT_EQ(pages.kinds, (std::vector<int>{1, 1}));
  // One entry per catalogue indicator, only 员工持股 set.
  const std::wstring shown =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_KLINE_ZBCOMM_20").GetData();
  EXPECT_EQ(shown, L"员工持股");
  // Equal sizes mean that the indicators to be off are listed too, with 0, and not just left out
  // of the map.
  EXPECT_EQ(pages.last_indicators.size(), ZBCommMgr::GetInstance()->table().size());
  for (const auto& [name, on] : pages.last_indicators)
    EXPECT_EQ(on, name == shown ? 1 : 0) << std::wstring(name);
  global::SetMainPanelPageHandler(nullptr);
}

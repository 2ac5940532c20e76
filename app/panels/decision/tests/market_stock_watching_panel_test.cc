/*
 * Tests a MarketStockWatchingPanel, which lists stock moves from a tick feed in columns. A test
 * shows the panel, which connects it and sends a feed request, then Deliver raises the tickData
 * signal as the feed would. The panel keeps A-share ticks that answer its own request, and the
 * checks read its records, window start, column rows and page. TypeStore decides what is an A
 * share and WatchingServices holds the watchlist; the store and the signals are global to the
 * process, so the fixture puts the earlier store back.
 */
#include "app/panels/decision/market_stock_watching_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/market_store_iface.h"

namespace structs = data_center::structs;

namespace {

// The watchlist (stocks by group id), the names and the feed requests.
class WatchingServices : public IStockWatchingServices {
 public:
  // Looks through every group, so a stock in group 2 counts as much as one in group 0. The key is
  // market and code together.
  bool IsInZxg(int16_t market, const std::wstring& code) override {
    for (const auto& [id, stocks] : groups) {
      if (stocks.count({market, code}) > 0)
        return true;
    }
    return false;
  }
  // A group that exists without stocks does not count: groups[0] = {} still leaves the watchlist
  // empty.
  bool WatchlistEmpty() override {
    for (const auto& [id, stocks] : groups) {
      if (!stocks.empty())
        return false;
    }
    return true;
  }
  bool SecurityName(int16_t, const std::string& code, std::wstring* name) override {
    *name = L"名" + std::wstring(code.begin(), code.end());
    return true;
  }
  // Notes the request and accepts it. No ticks follow from here; a test sends them with Deliver.
  bool RequestTicks(const structs::GetTickData_req& req) override {
    requests.push_back({req.market, req.code});
    return true;
  }
  std::map<int, std::set<std::pair<int16_t, std::wstring>>> groups;
  std::vector<std::pair<int16_t, std::string>> requests;
};

// Shanghai 6xxxxx are A shares; everything else is not.
class TypeStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    // Type 2 stands for an A share here. 600001 in market 1 gets it; 000001 in market 1 gets 1,
    // and its ticks are dropped.
    info->securityType = market == 1 && code[0] == '6' ? 2 : 1;
    return true;
  }
  bool GetMarketStatus(int16_t,
                       const std::string&,
                       data_center::MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t, const std::string&, data_center::StockHqRecord*) const override {
    return false;
  }
};

structs::TickRecord Tick(int serial, int16_t market, const std::string& code) {
  structs::TickRecord t;
  t.market = market;
  t.code = code;
  t.serialNo = serial;
  // Minutes since midnight: 9 * 60 + 31 = 571, that is 9:31.
  t.minutes = 9 * 60 + 31;
  t.price = 12.5;
  t.volume = 325;
  t.kind = 10400;
  t.colour = 0xFFFF0000;
  t.eventName = "\xbf\xec\xcb\xd9\xc0\xad\xc9\xfd";  // 快速拉升 (GBK)
  t.valueFormat = "%.2f";
  return t;
}

class WindowPump : public DuiLib::CNotifyPump {};

// Creates and sizes the panel but leaves it hidden, so a test has to call Show before the panel
// takes any ticks.
class MarketStockWatchingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    // Kept so that TearDown can restore it; the global pointer must not go on pointing at store_
    // once the fixture is gone.
    previous_store_ = data_center::MarketStore();
    data_center::SetMarketStore(&store_);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketStockWatchingPanel(&pm_, &services_);
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    // 1200 pixels give three columns; 36 + 28 + 300 give ten rows each.
    host_->SetPos(RECT{0, 0, 1200, 364});
  }
  void TearDown() override { data_center::SetMarketStore(previous_store_); }
  // The feed's answer (or another security's) with the ticks of serials
  // first .. last, of the A shares 600000 + serial.
  void Deliver(int first,
               int last,
               int16_t market = MarketStockWatchingFrame::kFeedMarket,
               const char* code = MarketStockWatchingFrame::kFeedCode) {
    // Both ends count, so Deliver(0, 44) sends 45 ticks. The market and code arguments go into the
    // request alone; the ticks are shares of market 1 whatever the arguments are.
    structs::GetTickData_ans ans;
    for (int i = first; i <= last; ++i)
      ans.ticks.push_back(Tick(i, 1, std::to_string(600000 + i)));
    structs::GetTickData_req req;
    req.market = market;
    req.code = code;
    data_center::DataCenterSignals::GetInstance()->tickData(ans, req, structs::ResultMsg{});
  }
  // The id puts market 1 in front of the code: serial 15, code 600015, gives 100600015.
  std::wstring Id(int serial) { return std::to_wstring(100600000 + serial); }
  // Sends the message for a change of visibility: wParam 1 shows the panel and 0, in the last
  // test, hides it.
  void Show() {
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = panel_;
    msg.wParam = 1;
    panel_->OnVisibleNotify(msg);
  }

  TypeStore store_;
  data_center::IMarketStore* previous_store_ = nullptr;
  WatchingServices services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketStockWatchingPanel* panel_ = nullptr;
};

TEST_F(MarketStockWatchingPanelTest, ThreeColumnsOfTenShowTheNewestThirtyOfFortyFive) {
  ASSERT_EQ(3, panel_->columns());
  ASSERT_EQ(10, panel_->RowsPerColumn());
  EXPECT_FALSE(panel_->connected());
  Show();
  EXPECT_TRUE(panel_->connected());
  ASSERT_EQ(1u, services_.requests.size());
  EXPECT_EQ(std::make_pair(int16_t{9}, std::string("888001")), services_.requests[0]);
  EXPECT_EQ(1, panel_->TabPage()) << "nothing yet";
  Deliver(0, 44);
  EXPECT_EQ(0, panel_->TabPage());
  // Three columns of ten show 30 records, so the newest page of 45 starts at 45 - 30 = 15.
  EXPECT_EQ(15, panel_->window_start());
  for (int c = 0; c < 3; ++c) {
    const std::vector<std::wstring> rows = panel_->ColumnRows(c);
    ASSERT_EQ(10u, rows.size()) << c;
    // Records run down one column and on into the next: 15 to 24, 25 to 34, 35 to 44, with the
    // newest at the bottom right.
    EXPECT_EQ(Id(15 + c * 10), rows.front());
    EXPECT_EQ(Id(24 + c * 10), rows.back());
  }
  // A new answer keeps the newest page; paged back, the start stays.
  Deliver(45, 45);
  EXPECT_EQ(16, panel_->window_start());
  // One page back from 16 would be -14, so the start is held at 0. No longer on the newest page,
  // it then stays put when record 46 arrives.
  panel_->PageBy(false);
  EXPECT_EQ(0, panel_->window_start());
  Deliver(46, 46);
  EXPECT_EQ(0, panel_->window_start());
  panel_->PageBy(true);
  // 0 + 30 would pass the last full page of 47 records, so the start becomes 47 - 30 = 17.
  EXPECT_EQ(17, panel_->window_start()) << "held at the newest page";
  EXPECT_EQ(Id(46), panel_->ColumnRows(2).back());
}

// The feed used to take any answer of market 9 or of code 888001, so
// another requester's ticks of (8, "888001") showed as moves; both must
// match now.
TEST_F(MarketStockWatchingPanelTest, OnlyTheFeedsOwnAnswersAreTaken) {
  Show();
  // The first pair matches the feed by code alone, the second by market alone, the third by
  // neither.
  const struct {
    int16_t market;
    const char* code;
  } kOthers[] = {{8, "888001"}, {9, "600000"}, {1, "600000"}};
  for (const auto& other : kOthers) {
    SCOPED_TRACE(other.code);
    Deliver(1, 3, other.market, other.code);
    EXPECT_TRUE(panel_->records().empty());
  }
  // A share ticks only: 000001 in market 1 is no A share here.
  structs::GetTickData_ans ans;
  ans.ticks = {Tick(1, 1, "600001"), Tick(2, 1, "000001")};
  // This request is the feed's own, so what drops the second tick is its security type.
  structs::GetTickData_req req;
  req.market = 9;
  req.code = "888001";
  data_center::DataCenterSignals::GetInstance()->tickData(ans, req, structs::ResultMsg{});
  EXPECT_EQ(1u, panel_->records().size());
}

// The watchlist page used to look at the default group alone: with it
// empty, the stocks of the other groups were hidden behind "empty".
TEST_F(MarketStockWatchingPanelTest, TheWatchlistPageTakesEveryGroup) {
  Show();
  Deliver(1, 5);
  panel_->SetMode(1);
  EXPECT_EQ(2, panel_->TabPage()) << "no stock in any group";
  // An empty group 0 beside a filled group 2: the stock must be found although the first group has
  // none.
  services_.groups[0] = {};
  services_.groups[2] = {{int16_t{1}, L"600004"}};
  // Setting the same mode again makes the panel read the watchlist anew; changing groups by itself
  // tells it nothing.
  panel_->SetMode(1);
  EXPECT_EQ(0, panel_->TabPage());
  EXPECT_EQ(std::vector<std::wstring>{Id(4)}, panel_->ColumnRows(0));
  // 600009 is not among the delivered 600001 to 600005, so the watchlist has a stock but the page
  // has no rows.
  services_.groups[2] = {{int16_t{1}, L"600009"}};
  panel_->SetMode(1);
  EXPECT_EQ(1, panel_->TabPage()) << "a watchlist without moves";
  panel_->SetMode(0);
  // The watchlist mode filters what is shown, not what is held, so all five records are back.
  EXPECT_EQ(5u, panel_->ColumnRows(0).size());
}

TEST_F(MarketStockWatchingPanelTest, ANewTradeDateStartsAfreshAndAnAddRefreshesTheWatchlistPage) {
  Show();
  Deliver(1, 5);
  structs::RegCPTMin_ans minute;
  minute.dwTradeDate = 20261228;
  auto* signals = data_center::DataCenterSignals::GetInstance();
  signals->regCPTMin(minute, structs::RegCPTMin_req{}, structs::ResultMsg{});
  EXPECT_EQ(5u, panel_->records().size()) << "the first date is only kept";
  // The same date a second time is no new day, so the records must survive it.
  signals->regCPTMin(minute, structs::RegCPTMin_req{}, structs::ResultMsg{});
  EXPECT_EQ(5u, panel_->records().size());
  minute.dwTradeDate = 20261229;
  signals->regCPTMin(minute, structs::RegCPTMin_req{}, structs::ResultMsg{});
  EXPECT_TRUE(panel_->records().empty());
  // The first request came from Show and the second from the change of date.
  EXPECT_EQ(2u, services_.requests.size()) << "the new day's feed asked for";
  Deliver(1, 5);
  panel_->SetMode(1);
  ASSERT_EQ(2, panel_->TabPage());
  services_.groups[0] = {{int16_t{1}, L"600002"}};
  int event = 0, detail = 0, group = 0;
  // The panel is already in watchlist mode on the empty page. The signal alone must make it look
  // at the groups again, so the stock is added first.
  GetZxgStockAddedSignal()(event, detail, group);
  EXPECT_EQ(0, panel_->TabPage());
  EXPECT_EQ(std::vector<std::wstring>{Id(2)}, panel_->ColumnRows(0));
}

TEST_F(MarketStockWatchingPanelTest, PageKeysMoveByAPageAndHidingDropsEverything) {
  Show();
  Deliver(0, 44);
  ASSERT_EQ(15, panel_->window_start());
  // 15 - 30 is held at 0. The two page keys return false, while the id 5 further down is left
  // alone and returns true.
  EXPECT_FALSE(panel_->OnShortCut(MarketStockWatchingPanel::kShortcutPageUp, true, {}));
  EXPECT_EQ(0, panel_->window_start());
  EXPECT_FALSE(panel_->OnShortCut(MarketStockWatchingPanel::kShortcutPageDown, true, {}));
  EXPECT_EQ(15, panel_->window_start()) << "30 clamped to the newest page";
  EXPECT_TRUE(panel_->OnShortCut(5, true, {}));
  DuiLib::TNotifyUI msg;
  msg.sType = L"visibleseted";
  msg.pSender = panel_;
  msg.wParam = 0;
  panel_->OnVisibleNotify(msg);
  EXPECT_FALSE(panel_->connected());
  EXPECT_TRUE(panel_->records().empty());
  // These ticks carry the feed's own market and code, so it is the dropped connection that keeps
  // them out.
  Deliver(50, 51);
  EXPECT_TRUE(panel_->records().empty()) << "a hidden page hears nothing";
}

}  // namespace

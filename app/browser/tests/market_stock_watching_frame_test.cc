#include "app/browser/market_stock_watching_frame.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/market_store_iface.h"
#include "gtest/gtest.h"
#include "platform/duikit/control_factory.h"

namespace structs = data_center::structs;

namespace {

// The watchlist (stocks by group, 0 the default group), the names and the
// feed requests of a test.
class WatchingServices : public IStockWatchingServices {
 public:
  // The group id plays no part: a stock found in one group, default or not, counts as watched.
  bool IsInZxg(int16_t market, const std::wstring& code) override {
    for (const auto& [id, stocks] : groups) {
      if (stocks.count({market, code}) > 0)
        return true;
    }
    return false;
  }
  // A group that is present but holds no stock counts as empty, so clearing groups[0] has the same
  // effect as never filling it.
  bool WatchlistEmpty() override {
    for (const auto& [id, stocks] : groups) {
      if (!stocks.empty())
        return false;
    }
    return true;
  }
  // 600999 is the code whose lookup fails, and then the name is left untouched. Other codes get a
  // name made of market and code: market 1 with 600000 gives 名1600000.
  bool SecurityName(int16_t market, const std::string& code, std::wstring* name) override {
    if (code == "600999")
      return false;
    *name = L"名" + std::to_wstring(market) + std::wstring(code.begin(), code.end());
    return true;
  }
  // Accepts and records the request but sends no answer, so the ticks a test needs come from
  // Deliver.
  bool RequestTicks(const structs::GetTickData_req& req) override {
    requests.push_back({req.market, req.code});
    return true;
  }

  std::map<int, std::set<std::pair<int16_t, std::wstring>>> groups;
  std::vector<std::pair<int16_t, std::string>> requests;
};

// The main panel's page steps as the window calls them.
class PageHandler : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int entry_id,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    // Four arguments go into one string as market:code:entry id:source, for example
    // 1:600000:41:18, so that a single comparison checks them all.
    opened.push_back(std::to_wstring(market) + L":" + code + L":" + std::to_wstring(entry_id) +
                     L":" + std::to_wstring(source));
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
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> info) override {
    entries.push_back(info);
    // Ids start at 41 for the first entry. A 41 that turns up later in ShowSingleStock therefore
    // shows that the id returned here was passed on.
    return static_cast<int>(entries.size()) + 40;
  }
  // Hiding and page changes share one vector, so a test can check their order as well as their
  // number.
  void HideStockWatching() override { steps.push_back(L"hide"); }
  void NavigateToPageType(int type) override { steps.push_back(L"page " + std::to_wstring(type)); }

  std::vector<std::wstring> opened;
  std::vector<std::shared_ptr<SingleDetailPanelEnterInfo>> entries;
  std::vector<std::wstring> steps;
};

// The security types the A-share test reads: Shanghai 6xxxxx and Shenzhen
// 00xxxx are A shares, anything else (indexes, funds) is not.
class TypeStore : public data_center::IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t) const override { return true; }
  bool IsCodeExist(int16_t, const std::string&) const override { return true; }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::MarketCodeInfo* info) const override {
    // The market matters as much as the code: 000001 in market 0 becomes type 7, a share, while
    // 000001 in market 1 falls through to type 1.
    const bool sh_a = market == 1 && code[0] == '6';
    const bool sz_a = market == 0 && code.rfind("00", 0) == 0;
    info->securityType = sh_a ? 2 : sz_a ? 7 : 1;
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

// The serial becomes the key in records(), so two ticks with the same serial replace one another.
// The fixed values return in the row test: 571 minutes as 09:31, price 12.5 as the first value and
// volume 325 as 3.25.
structs::TickRecord Tick(int serial, int16_t market, const char* code, int16_t kind = 10400) {
  structs::TickRecord t;
  t.market = market;
  t.code = code;
  t.serialNo = serial;
  t.minutes = 9 * 60 + 31;
  t.price = 12.5;
  t.volume = 325;
  t.kind = kind;
  t.colour = 0xFFFF0000;
  t.eventName = "\xbf\xec\xcb\xd9\xc0\xad\xc9\xfd";  // 快速拉升 (GBK)
  t.valueFormat = "%.2f";
  return t;
}

class MarketStockWatchingFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { browser_test::RegisterLayoutControls(); }
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    // The store is a global, so the one found here is kept and set back in TearDown.
    previous_store_ = data_center::MarketStore();
    data_center::SetMarketStore(&store_);
    frame_ = std::make_unique<MarketStockWatchingFrame>(owner_.GetHWND(), &services_);
    ASSERT_NE(nullptr, frame_->GetHWND());
    ASSERT_NE(nullptr, frame_->list());
    global::SetMainPanelPageHandler(&handler_);
  }
  void TearDown() override {
    // The window goes first, so whatever it still does while closing finds the test's handler and
    // store in place.
    frame_.reset();
    global::SetMainPanelPageHandler(nullptr);
    data_center::SetMarketStore(previous_store_);
  }
  // Shows the window and lays it out so that the list has its height.
  void ShowDocked() {
    // This call also connects the frame to the signals and sends the first feed request, so a
    // Deliver made earlier would not be heard.
    frame_->AdjustPosition();
    frame_->GetPaintManager()->UpdateLayout();
  }
  // The frame accepts or refuses an answer by the market and code of the request, not by those of
  // the ticks inside. The defaults are the feed's own; tests pass others to play an unrelated
  // answer. The effects are read straight after this returns.
  void Deliver(std::vector<structs::TickRecord> ticks,
               int16_t market = MarketStockWatchingFrame::kFeedMarket,
               const char* code = MarketStockWatchingFrame::kFeedCode) {
    structs::GetTickData_ans ans;
    ans.ticks = std::move(ticks);
    structs::GetTickData_req req;
    req.market = market;
    req.code = code;
    data_center::DataCenterSignals::GetInstance()->tickData(ans, req, structs::ResultMsg{});
  }
  // The ticks of serials first .. last, all of the A-share 600000+i.
  std::vector<structs::TickRecord> Ticks(int first, int last) {
    std::vector<structs::TickRecord> out;
    for (int i = first; i <= last; ++i) {
      const std::string code = std::to_string(600000 + i);
      out.push_back(Tick(i, 1, code.c_str()));
    }
    return out;
  }
  // User data is the market times 100 followed by the six-digit code: market 1 with 600001 reads
  // 100600001, and market 0 with 000002 reads 0000002.
  std::vector<std::wstring> RowData() {
    std::vector<std::wstring> out;
    for (int i = 0; i < frame_->list()->GetCount(); ++i)
      out.push_back(frame_->list()->GetItemAt(i)->GetUserData().str());
    return out;
  }
  std::wstring Label(int row, const wchar_t* name) {
    DuiLib::CControlUI* c =
        frame_->GetPaintManager()->FindSubControlByName(frame_->list()->GetItemAt(row), name);
    return c ? c->GetText().str() : L"<none>";
  }
  bool ScrollShown() {
    DuiLib::CControlUI* c =
        frame_->GetPaintManager()->FindControl(L"watching_list_scroll_container");
    return c && c->IsVisible();
  }

  TypeStore store_;
  data_center::IMarketStore* previous_store_ = nullptr;
  browser_test::OwnerWindow owner_;
  WatchingServices services_;
  PageHandler handler_;
  // Declared after the owner window and the services it was given, so destruction in reverse order
  // takes the frame down before them.
  std::unique_ptr<MarketStockWatchingFrame> frame_;
};

TEST_F(MarketStockWatchingFrameTest, ShowingAsksForTheFeedDockedAtTheOwnersCorner) {
  EXPECT_FALSE(::IsWindowVisible(frame_->GetHWND())) << "hidden until docked";
  EXPECT_FALSE(frame_->connected());
  ShowDocked();
  EXPECT_TRUE(::IsWindowVisible(frame_->GetHWND()));
  EXPECT_TRUE(frame_->connected());
  ASSERT_EQ(1u, services_.requests.size());
  // The market and code are written out instead of using kFeedMarket and kFeedCode, so a changed
  // constant fails here.
  EXPECT_EQ(std::make_pair(int16_t{9}, std::string("888001")), services_.requests[0]);
  RECT owner{}, rc{};
  ::GetWindowRect(owner_.GetHWND(), &owner);
  ::GetWindowRect(frame_->GetHWND(), &rc);
  EXPECT_EQ(owner.right, rc.right);
  // The window's right edge is flush with the owner's, and its bottom edge stays 35 above the
  // owner's.
  EXPECT_EQ(owner.bottom - 35, rc.bottom);
  EXPECT_EQ(470, rc.right - rc.left);
  EXPECT_EQ(460, rc.bottom - rc.top);
  // TabPage() is 0 for the list, 1 when there is nothing to list and 2 when the watchlist filter
  // meets an empty watchlist.
  EXPECT_EQ(1, frame_->TabPage()) << "no events yet";
  // A reconnection asks again; hiding drops the records and the connections.
  Deliver(Ticks(1, 2));
  EXPECT_EQ(2u, frame_->records().size());
  structs::NetStatus up;
  up.state = structs::NET_STATE_CONNECTED;
  // The connected state is enough to ask again; no disconnection has to come before it.
  data_center::DataCenterSignals::GetInstance()->netStatus(up);
  EXPECT_EQ(2u, services_.requests.size());
  ::ShowWindow(frame_->GetHWND(), SW_HIDE);
  EXPECT_TRUE(frame_->records().empty());
  EXPECT_FALSE(frame_->connected());
  Deliver(Ticks(3, 3));
  EXPECT_TRUE(frame_->records().empty()) << "a hidden window hears nothing";
}

TEST_F(MarketStockWatchingFrameTest, PagesFollowTheNewestUnlessScrolledBack) {
  ShowDocked();
  // The row count follows from the height of the laid-out list, so the figures below are relative
  // to it. At least 5 rows keep the first three ticks short of a page.
  const int rows = frame_->RowsPerPage();
  ASSERT_GE(rows, 5);
  // Fewer records than rows: all shown, oldest first, no scroll bar.
  Deliver(Ticks(1, 3));
  EXPECT_EQ(0, frame_->TabPage());
  EXPECT_EQ((std::vector<std::wstring>{L"100600001", L"100600002", L"100600003"}), RowData());
  EXPECT_FALSE(ScrollShown());
  // More than a page: the last page is in view and follows new events.
  Deliver(Ticks(4, rows + 5));
  // There are rows + 5 records, and the last full page of them starts at index 5.
  EXPECT_EQ(rows + 5 - rows, frame_->page_start());
  EXPECT_TRUE(ScrollShown());
  Deliver(Ticks(rows + 6, rows + 6));
  EXPECT_EQ(6, frame_->page_start());
  // The newest record is the bottom row. The expected string can be computed as a number because
  // market 1 gives the prefix 100.
  EXPECT_EQ(std::to_wstring(100600000 + rows + 6), RowData().back());
  // Scrolled back one page: new events leave the page where it is.
  frame_->ScrollPage(false);
  // The page started at 6, and going back by a longer page than that stops at 0 instead of turning
  // negative.
  EXPECT_EQ(0, frame_->page_start());
  Deliver(Ticks(rows + 7, rows + 8));
  EXPECT_EQ(0, frame_->page_start());
  EXPECT_EQ(L"100600001", RowData().front());
  frame_->ScrollPage(false);
  EXPECT_EQ(0, frame_->page_start()) << "nothing before the first page";
  // The wheel turned down pages forward, clamped to the last page.
  DuiLib::TNotifyUI wheel;
  wheel.sType = L"mousewheel";
  wheel.pSender = frame_->list();
  wheel.wParam = 0;
  frame_->list()->OnNotify(&wheel);
  // With rows + 8 records the last page starts at 8, so a forward step longer than that is cut to
  // 8.
  EXPECT_EQ(8, frame_->page_start());
}

TEST_F(MarketStockWatchingFrameTest, RecordsAreKeptPerKeyForAStocksOfTheFeedOnly) {
  ShowDocked();
  Deliver({Tick(1, 1, "600000"), Tick(2, 0, "000001"), Tick(3, 1, "000001"),
           Tick(4, 0, "159915")});  // index and fund codes are no A shares
  // Only 600000 in market 1 and 000001 in market 0 remain. The same code 000001 in market 1 is
  // dropped, so the code alone does not decide.
  EXPECT_EQ(2u, frame_->records().size());
  // Serial 1 comes back with a different stock, which shows that the key is the serial and not the
  // security.
  structs::TickRecord again = Tick(1, 1, "600036");
  Deliver({again});
  ASSERT_EQ(2u, frame_->records().size()) << "the same key replaces its record";
  EXPECT_EQ("600036", frame_->records().at(1).code);
  // These ticks are A shares that the filter would keep, so the request's market and code are what
  // keeps them out.
  Deliver(Ticks(10, 10), 1, "600000");  // another security's ticks
  EXPECT_EQ(2u, frame_->records().size());
  // An answer counts only when both its market and its code are the
  // feed's; either one alone used to let ordinary tick answers in.
  Deliver(Ticks(11, 11), 9, "600000");
  Deliver(Ticks(12, 12), 1, "888001");
  EXPECT_EQ(2u, frame_->records().size());
  // The same kind of tick with both parts matching is taken, which ties the refusals above to the
  // request and not to the ticks.
  Deliver(Ticks(13, 13), 9, "888001");
  EXPECT_EQ(3u, frame_->records().size());
}

// The program's watchlist answers: the filter keeps the stocks of every
// group, so a stock held only by a user group is watched and an empty
// default group does not make the watchlist empty.
TEST_F(MarketStockWatchingFrameTest, ProgramWatchlistCountsEveryGroup) {
  SetZxgListedLookup([](short, const std::wstring&) { return true; });
  // The group stores are shared by the whole process and outlive a test, so they are emptied here
  // instead of being taken as empty, and cleared again at the end.
  ZxgGroupStore::GetGroup(0).Clear();
  ZxgGroupStore::GetGroup(-1).Clear();
  IStockWatchingServices* program = ProgramStockWatchingServices();
  EXPECT_TRUE(program->WatchlistEmpty());
  const ZxgStockRecord in_group2(1, L"600519", 10.0);
  // The stock goes into group 2 and into -1, while the default group 0 stays empty.
  ZxgGroupStore::GetGroup(2).SetFirstRowOfEachStock({&in_group2});
  ZxgGroupStore::GetGroup(-1).SetFirstRowOfEachStock({&in_group2});
  EXPECT_EQ(0, ZxgMgrCenter::GetInstance()->GetPlateStockCount(0));
  EXPECT_FALSE(program->WatchlistEmpty());
  EXPECT_TRUE(program->IsInZxg(1, L"600519"));
  EXPECT_FALSE(program->IsInZxg(1, L"600000"));

  // The window over the program's answers lists the group's stock.
  MarketStockWatchingFrame frame(owner_.GetHWND());
  frame.AdjustPosition();
  frame.GetPaintManager()->UpdateLayout();
  Deliver({Tick(1, 1, "600000"), Tick(2, 1, "600519")});
  frame.SetFilter(1);
  EXPECT_EQ(0, frame.TabPage());
  ASSERT_EQ(1, frame.list()->GetCount());
  EXPECT_EQ(L"100600519", frame.list()->GetItemAt(0)->GetUserData().str());
  ZxgGroupStore::GetGroup(2).Clear();
  ZxgGroupStore::GetGroup(-1).Clear();
  // Setting the same filter again makes the frame judge its records by the watchlist as it is now.
  frame.SetFilter(1);
  EXPECT_EQ(2, frame.TabPage()) << "no stock in any group";
  SetZxgListedLookup(nullptr);
}

TEST_F(MarketStockWatchingFrameTest, RowsShowTimeNameKindAndTheValueByTypeCode) {
  ShowDocked();
  struct Case {
    int16_t kind;
    const char* format;
    std::wstring value;
  };
  // The kind decides how many values a format may use: 11650 and 10300 take the price and volume /
  // 100, 10400 and 13000 the price alone, 10950 none. With 12.5 and 325, "%.1f %.0f" gives "12.5
  // 3".
  const Case cases[] = {
      {11650, "%.2f/%.2f", L"12.50/3.25"},  // two values: value2 in hundredths
      {10300, "%.1f %.0f", L"12.5 3"},
      {10400, "%.2f%%", L"12.50%"},  // one value
      {13000, "%.3f", L"12.500"},
      {10950, "%.2f", L"---"},       // a code with no value column
      {11650, "%s%n", L"---"},       // a format that is not for doubles
      {10400, "%.2f %.2f", L"---"},  // more conversions than values
  };
  for (const Case& c : cases) {
    structs::TickRecord t = Tick(1, 1, "600000", c.kind);
    // The format travels with the record. A %s or a surplus conversion would make a printf-style
    // call read arguments that were not passed, so such formats are expected to show --- instead.
    t.valueFormat = c.format;
    // Each case reuses serial 1, so its tick replaces the one before and the list stays at one
    // row.
    Deliver({t});
    ASSERT_EQ(1, frame_->list()->GetCount());
    EXPECT_EQ(c.value, Label(0, L"value")) << c.kind << " " << c.format;
  }
  EXPECT_EQ(L"09:31  ", Label(0, L"time"));
  EXPECT_EQ(L"名1600000", Label(0, L"name"));
  EXPECT_EQ(L"快速拉升", Label(0, L"type"));
  // A watched stock's name takes the watchlist colour; an unknown one stays.
  services_.groups[0].insert({1, L"600000"});
  // SecurityName fails for 600999, and the new serial 2 puts it in a second row below the watched
  // stock.
  Deliver({Tick(2, 1, "600999")});
  frame_->RefreshList(-1);
  auto* name = static_cast<DuiLib::CLabelUI*>(
      frame_->GetPaintManager()->FindSubControlByName(frame_->list()->GetItemAt(0), L"name"));
  EXPECT_EQ(MarketStockWatchingFrame::kWatchlistNameColour, name->GetTextColor());
  EXPECT_EQ(L"", Label(1, L"name")) << "a failed lookup leaves the label";
}

TEST_F(MarketStockWatchingFrameTest, TheWatchlistFilterShowsWatchedStocksOrItsEmptyPages) {
  ShowDocked();
  Deliver({Tick(1, 1, "600000"), Tick(2, 0, "000002"), Tick(3, 1, "600519")});
  frame_->SetFilter(1);
  EXPECT_EQ(2, frame_->TabPage()) << "no stock in any group, though events exist";
  // 600036 has no tick. The watchlist is no longer empty, yet no record passes the filter, so the
  // page is 1 and not 2.
  services_.groups[0] = {{1, L"600036"}};
  frame_->SetFilter(1);
  EXPECT_EQ(1, frame_->TabPage()) << "no event of a watched stock";
  // The stocks of a user group count with an empty default group (this
  // used to show the empty-watchlist page).
  services_.groups[0].clear();
  services_.groups[2] = {{1, L"600519"}, {0, L"000002"}};
  int ok = 0, a = 0, b = 0;
  // SetFilter is not called here: the signal alone has to make the frame filter again.
  GetZxgStockAddedSignal()(ok, a, b);
  EXPECT_EQ(0, frame_->TabPage());
  // Rows keep the order of their serials, 2 before 3.
  EXPECT_EQ((std::vector<std::wstring>{L"0000002", L"100600519"}), RowData());
  // The filter only hides records, so going back to 0 shows all three without a new delivery.
  frame_->SetFilter(0);
  EXPECT_EQ(3, frame_->list()->GetCount());
}

TEST_F(MarketStockWatchingFrameTest, ANewTradingDateEmptiesTheListAndAsksAgain) {
  ShowDocked();
  structs::RegCPTMin_ans day;
  day.dwTradeDate = 20261218;
  auto& signal = data_center::DataCenterSignals::GetInstance()->regCPTMin;
  // The first signal sets the date to compare with. Repeating 20261218 keeps the events, while
  // 20261221 drops them and sends one more request.
  signal(day, structs::RegCPTMin_req{}, structs::ResultMsg{});
  Deliver(Ticks(1, 2));
  signal(day, structs::RegCPTMin_req{}, structs::ResultMsg{});
  EXPECT_EQ(2u, frame_->records().size()) << "the same date keeps the events";
  // Counted from here on, so that requests sent earlier in the test do not matter.
  const size_t asked = services_.requests.size();
  day.dwTradeDate = 20261221;
  signal(day, structs::RegCPTMin_req{}, structs::ResultMsg{});
  EXPECT_TRUE(frame_->records().empty());
  EXPECT_EQ(1, frame_->TabPage());
  EXPECT_EQ(asked + 1, services_.requests.size());
}

TEST_F(MarketStockWatchingFrameTest, ActivatingARowOpensItsStockAndTheButtonsHideIt) {
  struct Case {
    const wchar_t* data;
    const wchar_t* opened;  // null: nothing opens
  };
  // The ids 41, 42 and 43 are those PageHandler hands out in turn. Its entries are not cleared
  // between cases, so the order of the first three cases matters.
  const Case cases[] = {
      {L"100600000", L"1:600000:41:18"},
      {L"0000001", L"0:000001:42:18"},
      {L"200000001", L"0:000001:43:18"},  // market 2 is read as 0
      {L"", nullptr},
      {L"1,600000", nullptr},
  };
  // A bare control is enough, as the handler takes the stock from the sender's user data.
  DuiLib::CControlUI row;
  for (const Case& c : cases) {
    handler_.opened.clear();
    row.SetUserData(c.data);
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_ITEMACTIVATE;
    msg.pSender = &row;
    EXPECT_EQ(c.opened != nullptr, WatchingListItemHandler(msg)) << c.data;
    EXPECT_EQ(c.opened ? std::vector<std::wstring>{c.opened} : std::vector<std::wstring>{},
              handler_.opened);
  }
  ASSERT_FALSE(handler_.entries.empty());
  EXPECT_EQ(1, handler_.entries.back()->kind) << "a keyboard-wizard style entry";
  EXPECT_EQ(1, handler_.entries.back()->flags[0]);

  for (const wchar_t* name : {L"closebtn", L"minbtn", L"maxbtn"}) {
    DuiLib::TNotifyUI click;
    click.sType = DUI_MSGTYPE_CLICK;
    click.pSender = frame_->GetPaintManager()->FindControl(name);
    ASSERT_NE(nullptr, click.pSender) << name;
    frame_->Notify(click);
  }
  // The close and minimise buttons each hide the window; the maximise button hides it and then
  // goes to page 38, in that order.
  EXPECT_EQ((std::vector<std::wstring>{L"hide", L"hide", L"hide", L"page 38"}), handler_.steps);
  global::SetMainPanelPageHandler(nullptr);
  DuiLib::TNotifyUI msg;
  msg.pSender = &row;
  row.SetUserData(L"100600000");
  // Without a page handler, even row data that opened a stock above gives false.
  EXPECT_FALSE(WatchingListItemHandler(msg)) << "no main panel yet";
}

// Makes a picture to look at, and its body states no expectation. 600003 is put on the watchlist
// so that one name among the twenty ticks can take the watchlist colour.
TEST_F(MarketStockWatchingFrameTest, LooksLikeTheFeed) {
  ShowDocked();
  services_.groups[0].insert({1, L"600003"});
  Deliver(Ticks(1, 20));
  browser_test::Shot(frame_->GetPaintManager(), "browser_stock_watching.png");
}

}  // namespace

/*
 * Checks the picker tables, the form pictures, the date, grid and import helpers, the strategy
 * controller and the pioneer grid models without a server. FakeTools and FakeGrid install
 * themselves as the process-wide services when constructed and set them back to null when
 * destroyed, so a test creates them before the code that uses them and lets them die last. The
 * fakes log what they are asked, and the tests compare these logs. The date cache and the signal
 * hub are the real singletons, so what a test leaves in them reaches the next one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/tool_base/pick_tables.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"

namespace {

// The size shows that no name was lost as a duplicate while the map was built; the id set shows
// that no two names share an id.
TEST(KLineFormTableTest, SixtyThreeUniqueFormsInNameOrder) {
  const KLineFormTable& table = KLineFormTable::GetInstance();
  ASSERT_EQ(63u, table.forms().size());
  std::set<int> ids;
  for (const auto& [name, id] : table.forms())
    ids.insert(id);
  EXPECT_EQ(63u, ids.size());
  // The order is by character code, not by id: 三 (U+4E09) comes just before 上 (U+4E0A), and among
  // the names starting with 三 the second character decides, 内 being the lowest.
  EXPECT_EQ(L"三内升", table.forms().begin()->first);
  // The last three are misses: an empty text, a known name with a trailing space, which is not
  // trimmed, and a name outside the table.
  const std::pair<const wchar_t*, int> cases[] = {{L"剑", 4101},       {L"空头排列", 4102},
                                                  {L"锤头", 1001},     {L"看涨倒锤头", 1129},
                                                  {L"倒转锤头", 1003}, {L"", 0},
                                                  {L"锤头 ", 0},       {L"未知", 0}};
  for (const auto& [name, id] : cases)
    EXPECT_EQ(id, table.GetFormId(name)) << name;
}

// Every form of the table, and id 0 of a name outside it, has its tile,
// chosen-tile and detail pictures in the skin package.
TEST(KLineFormTableTest, EveryFormHasItsPicturesInTheSkin) {
  // Must come before the first LoadImage, whose paths lie inside this package. The zip has to be
  // in the build's bin directory when the test runs.
  ASSERT_TRUE(DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip"));
  // 0 is what GetFormId returns for an unknown name, so its pictures are needed too: 64 ids with 3
  // pictures each, 192 loads.
  std::set<int> ids = {0};
  for (const auto& [name, id] : KLineFormTable::GetInstance().forms())
    ids.insert(id);
  for (int id : ids) {
    const std::pair<std::wstring, SIZE> pictures[] = {
        {L"res\\tool\\form\\" + std::to_wstring(id) + L".png", SIZE{72, 48}},
        {L"res\\tool\\form\\" + std::to_wstring(id) + L"_sel.png", SIZE{72, 48}},
        {L"res\\tool\\form\\l_" + std::to_wstring(id) + L".png", SIZE{220, 140}}};
    for (const auto& [path, size] : pictures) {
      DuiLib::TImageInfo* image = DuiLib::CRenderEngine::LoadImage(path.c_str());
      // Stops here because the next lines read through the pointer; the size checks only record a
      // failure, so the image is still freed.
      ASSERT_NE(nullptr, image) << path;
      EXPECT_EQ(size.cx, image->nX) << path;
      EXPECT_EQ(size.cy, image->nY) << path;
      DuiLib::CRenderEngine::FreeImage(image);
    }
  }
}

TEST(PioneerSignalTableTest, NamesGiveKeyAndDirection) {
  const PioneerSignalTable& table = GetPioneerSignalTable();
  EXPECT_EQ(32u, table.keys().size());
  EXPECT_EQ(32u, table.directions().size());
  EXPECT_EQ("fundDepthSignal", table.Key(L"资金深度（卖出）"));
  int direction = 0;
  ASSERT_TRUE(table.Direction(L"资金深度（卖出）", &direction));
  EXPECT_EQ(2, direction);
  ASSERT_TRUE(table.Direction(L"趋势长盈（买入）", &direction));
  EXPECT_EQ(1, direction);
  // A bare stem is no key; the names carry the buy or sell suffix.
  EXPECT_EQ("", table.Key(L"资金深度"));
  // 9 is neither of the two directions, so any write by the failed lookup would show.
  direction = 9;
  EXPECT_FALSE(table.Direction(L"资金深度", &direction));
  EXPECT_EQ(9, direction);
}

}  // namespace

#include <map>
#include <utility>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/grid_model_pioneer.h"
#include "app/tool_base/pioneer_strategy_controller.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi_records.h"
#include "datacenter/data_center_signals.h"

namespace {

namespace structs = data_center::structs;

// The quote access of a small market: 600000 and 600036 of Shanghai
// (stocks), 000300 (index) and block 880301; and the pages' own services.
class FakeTools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  // The number after each code is its security type: 2 for the two stocks, 1 for the index, 22 for
  // the block. The helpers choose the view to open by it, and codes not added here count as
  // unknown.
  FakeTools() {
    for (const auto& [key, type] : std::map<Key, int16_t>{
             {{1, "600000"}, 2}, {{1, "600036"}, 2}, {{1, "000300"}, 1}, {{8, "880301"}, 22}})
      AddCode(key.first, key.second, "N" + key.second, type);
    tool_base::SetToolServices(this);
  }
  ~FakeTools() override { tool_base::SetToolServices(nullptr); }
  // Records the body and the icon instead of opening a box, which would hold up the test; the
  // title is dropped.
  void ShowMessageBox(HWND, const std::wstring&, const std::wstring& body, int icon) override {
    boxes.push_back({body, icon});
  }
  global::IPageTagHandler* PageHandler() override { return handler; }
  // Gives the key back as the text, so a test can compare resource keys without loading a string
  // table.
  std::wstring Text(const std::wstring& key) override { return key; }

  // The market-state queries as "<market>:<code>".
  std::vector<std::string> Nmx() const {
    std::vector<std::string> out;
    // The base fake logs several kinds of request in one list; only the market-state queries are
    // picked, in the order sent.
    for (const Request& r : requests) {
      if (r.kind == "nxm")
        out.push_back(std::to_string(r.market) + ":" + r.code);
    }
    return out;
  }

  std::vector<std::pair<std::wstring, int>> boxes;
  global::IPageTagHandler* handler = nullptr;
};

// The watchlist (a set) and the detail pages (what was opened).
class FakeGrid : public common_grid::ICommonGridServices {
 public:
  FakeGrid() { common_grid::SetCommonGridServices(this); }
  ~FakeGrid() override { common_grid::SetCommonGridServices(nullptr); }
  // Answers from |zxg|, which only the tests fill: the add and delete calls below are logged but
  // leave the set as it is.
  bool IsInZxg(int16_t m, const std::string& c, int) override { return zxg.count({m, c}) > 0; }
  std::vector<common_grid::ZxgGroup> ZxgGroups() override { return {}; }
  int AddToZxg(int16_t m, const std::string& c, int, bool) override {
    calls.push_back("add " + c);
    // Set by a test to play a refusal, such as a full watchlist.
    return add_result;
  }
  int DelFromZxg(int16_t, const std::string& c) override {
    calls.push_back("del " + c);
    return 0;
  }
  int AddToZxgBatchEx(const std::vector<HQRowIndex>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<HQRowIndex>&) override { return 0; }
  common_grid::ZxgStockAddedSignal& ZxgStockAdded() override { return added; }
  bool HasPageTagHandler() override { return true; }
  // Keeps the last entry handed over, so a test can read the flags that went with the opened page.
  int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& e) override {
    entry = e;
    return 7;
  }
  // This and the next methods log the view as a prefix, so one text shows both which view was
  // opened and for which code.
  void ShowBlockStock(const std::wstring& c, const std::wstring&, int) override {
    opened.push_back(L"block " + c);
  }
  void ShowIndexStock(int16_t, const std::wstring& c, const std::wstring&, int) override {
    opened.push_back(L"index " + c);
  }
  void ShowSingleStock(int16_t, const std::wstring& c, const std::wstring&, int) override {
    opened.push_back(L"stock " + c);
  }
  void PostOpenStockByType(int16_t, const std::wstring& c, const std::wstring&, int) override {
    opened.push_back(L"f10 " + c);
  }
  void PostOpenSingleStockByType(int16_t,
                                 const std::wstring& c,
                                 const std::wstring&,
                                 int) override {
    opened.push_back(L"f1 " + c);
  }
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest&) override {}
  std::set<std::pair<int16_t, std::string>> zxg;
  std::vector<std::string> calls;
  std::vector<std::wstring> opened;
  SingleDetailPanelListEnter entry;
  common_grid::ZxgStockAddedSignal added;
  int add_result = 0;
};

// The number is year × 10000 + month × 100 + day, so 2024-1-5 gives 20240000 + 100 + 5 = 20240105,
// with or without leading zeros. Missing or extra parts, a letter and month 13 give 0.
TEST(ToolDatesTest, DateTextsGiveNumbersOrZero) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"2024-01-05", 20240105}, {L"2024-1-5", 20240105},
      {L"2026-12-29", 20261229}, {L"", 0},
      {L"2024-01", 0},           {L"2024-0a-05", 0},
      {L"2024-01-05-1", 0},      {L"2024-13-05", 0}};
  for (const auto& [text, date] : cases)
    EXPECT_EQ(date, tool_base::DateFromText(text)) << text;
}

TEST(ToolDatesTest, OnlyTheOwnSuccessfulNonEmptyReplyIsMerged) {
  DateListCache* cache = DateListCache::GetInstance();
  // The cache is shared by the whole process; it is emptied here and again at the end so that
  // neither earlier nor later tests see these dates.
  cache->list(1).clear();
  EXPECT_TRUE(tool_base::WantsFullDateList());
  data_wapi_signal::GetDayListRsp rsp;
  rsp.request.requestId = 5;
  rsp.days = {20241230, 20241231};
  std::vector<int32_t> merged;
  EXPECT_FALSE(tool_base::TakeTradeDates(6, 1, rsp, &merged));  // foreign id
  EXPECT_FALSE(tool_base::TakeTradeDates(5, 0, rsp, &merged));  // failed
  data_wapi_signal::GetDayListRsp empty = rsp;
  empty.days.clear();
  EXPECT_FALSE(tool_base::TakeTradeDates(5, 1, empty, &merged));
  // The three refused replies must have left the cache empty, so the full list is still wanted.
  EXPECT_TRUE(tool_base::WantsFullDateList());
  ASSERT_TRUE(tool_base::TakeTradeDates(5, 1, rsp, &merged));
  // Overlaps the first reply by one day: 20241231 has to appear once in the merged list, which
  // stays ascending.
  rsp.days = {20241231, 20250102};
  ASSERT_TRUE(tool_base::TakeTradeDates(5, 1, rsp, &merged));
  EXPECT_EQ((std::vector<int32_t>{20241230, 20241231, 20250102}), merged);
  EXPECT_FALSE(tool_base::WantsFullDateList());
  cache->list(1).clear();
}

TEST(ToolDatesTest, APageTakesItsReplyOnceAndThenIgnoresRepeats) {
  DateListCache* cache = DateListCache::GetInstance();
  cache->list(1).clear();
  data_wapi_signal::GetDayListRsp rsp;
  rsp.request.requestId = 7;
  rsp.days = {20250102};
  // The id the page waits for. A failed reply leaves it at 7, so a later one can still answer; a
  // successful one sets it to 0, which is why the same reply is refused the second time.
  int64_t pending = 7;
  EXPECT_FALSE(tool_base::TakeTradeDatesFor(&pending, 0, rsp, nullptr));  // failed: still waits
  EXPECT_EQ(7, pending);
  EXPECT_TRUE(tool_base::TakeTradeDatesFor(&pending, 1, rsp, nullptr));  // no picker: only taken
  EXPECT_EQ(0, pending);
  EXPECT_FALSE(tool_base::TakeTradeDatesFor(&pending, 1, rsp, nullptr));  // a repeat
  cache->list(1).clear();
}

TEST(ToolGridTest, KeysOpenTheViewOfTheSecurityType) {
  FakeTools tools;
  FakeGrid grid;
  // The list the user would page through. 600036 is left out although the market knows it, for the
  // refusal checked at the end.
  const std::vector<StockKey> list = {{1, L"600000"}, {1, L"000300"}, {8, L"880301"}};
  struct Case {
    int16_t market;
    const char* code;
    bool f1, f10, f5;
    const wchar_t* opened;
  };
  // F1 and F10 lead to views of their own only for the stock; the index and the block open their
  // one view whichever key was used. F5 on the stock gives the same view as no key.
  const Case cases[] = {
      {1, "600000", false, false, false, L"stock 600000"},
      {1, "600000", true, false, false, L"f1 600000"},
      {1, "600000", false, true, false, L"f10 600000"},
      {1, "600000", false, false, true, L"stock 600000"},
      {1, "000300", true, false, false, L"index 000300"},
      {8, "880301", false, true, false, L"block 880301"},
  };
  for (const Case& c : cases) {
    // Emptied per case, so a size of 1 means that this call opened exactly one view.
    grid.opened.clear();
    EXPECT_TRUE(tool_base::OpenStockDetail(c.market, c.code, list, c.f1, c.f10, c.f5));
    ASSERT_EQ(1u, grid.opened.size()) << c.code;
    EXPECT_EQ(c.opened, grid.opened[0]);
  }
  // The entry is that of the last handover, and the last case sets F10 alone.
  EXPECT_TRUE(grid.entry.f1 == false && grid.entry.f10 == true);
  // Unknown, or not in the list: nothing.
  grid.opened.clear();
  // Two different refusals: 600999 is unknown to the market, 600036 is known but not in |list|.
  EXPECT_FALSE(tool_base::OpenStockDetail(1, "600999", list, false, false, false));
  EXPECT_FALSE(tool_base::OpenStockDetail(1, "600036", list, false, false, false));
  EXPECT_TRUE(grid.opened.empty());
  EXPECT_EQ(tool_base::GridAction::kF5, tool_base::GridActionOf(L"notify_grid_vk_f5"));
  EXPECT_EQ(tool_base::GridAction::kOpen, tool_base::GridActionOf(L"notify_grid_vk_return"));
  // A notification that is no grid key maps to kNone instead of falling back to opening.
  EXPECT_EQ(tool_base::GridAction::kNone, tool_base::GridActionOf(L"notify_grid_other"));
}

TEST(ToolGridTest, InsertOnAListedAndDeleteOnAnUnlistedStockDoNothing) {
  FakeTools tools;
  FakeGrid grid;
  grid.zxg.insert({1, "600000"});
  // The watchlist is asked first: 600000 is already in it and 600036 is not, so both calls return
  // -1 and no add or delete reaches the service.
  EXPECT_EQ(-1, tool_base::AddStockByInsertKey(nullptr, 1, "600000"));
  EXPECT_EQ(-1, tool_base::DeleteStockByDeleteKey(1, "600036"));
  EXPECT_TRUE(grid.calls.empty());
  // add_result is still 0 here, and the helper passes the service's result on.
  EXPECT_EQ(0, tool_base::AddStockByInsertKey(nullptr, 1, "600036"));
  // From here the service reports a full list. The add is still attempted, and the refusal shows
  // up as a box whose body is the resource key, because the fake's Text returns keys unchanged.
  grid.add_result = common_grid::kZxgFull;
  tool_base::AddStockByInsertKey(nullptr, 1, "600037");
  ASSERT_EQ(1u, tools.boxes.size());
  EXPECT_EQ(L"IDR_TIP_ZXG_NUM_MAX", tools.boxes[0].first);
  // 600000 was inserted above and is still listed, so this delete goes through.
  EXPECT_EQ(0, tool_base::DeleteStockByDeleteKey(1, "600000"));
  EXPECT_EQ((std::vector<std::string>{"add 600036", "add 600037", "del 600000"}), grid.calls);
}

// Keeps what the visual-picking page was given. The other overrides exist because the interface
// needs them, and return fixed values.
class RecordingPages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t,
                       const std::wstring&,
                       const std::wstring&,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    return true;
  }
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return true;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 1;
  }
  void ShowStockPickVisualPanel(const std::vector<std::wstring>& c,
                                const std::wstring& t) override {
    codes = c;
    text = t;
    ++shown;
  }
  std::vector<std::wstring> codes;
  // Starts as "-" so that an empty text passed by the caller differs from a call that was not
  // made.
  std::wstring text = L"-";
  int shown = 0;
};

TEST(ToolImportTest, AListGoesToVisualPickingAnEmptyOneShowsTheBox) {
  FakeTools tools;
  RecordingPages pages;
  tools.handler = &pages;
  // An empty list stops at the box: false is returned and the page is not opened, as the count of
  // 0 below shows.
  EXPECT_FALSE(tool_base::ImportToVisualPicking(nullptr, {}));
  ASSERT_EQ(1u, tools.boxes.size());
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", tools.boxes[0].first);
  EXPECT_EQ(4, tools.boxes[0].second);
  EXPECT_EQ(0, pages.shown);
  EXPECT_TRUE(tool_base::ImportToVisualPicking(nullptr, {{1, L"600000"}, {0, L"000001"}}));
  // Each code is a market digit × 100000000 plus the six-digit code: market 1 with 600000 gives
  // 100600000. Market 0 is written with the digit 2, so 000001 gives 200000001.
  EXPECT_EQ((std::vector<std::wstring>{L"100600000", L"200000001"}), pages.codes);
  EXPECT_EQ(L"", pages.text);
  // Only 0 and 3 are inactive in this range, so a plain test for a state above 0 would fail at 3.
  const std::pair<int, bool> states[] = {{0, false}, {1, true}, {2, true}, {3, false},
                                         {4, true},  {5, true}, {6, true}, {7, true}};
  for (const auto& [state, active] : states)
    EXPECT_EQ(active, tool_base::IsActiveState(state)) << state;
}

// Stands in for a strategy page. |answers| adds up records, not calls, so one answer with two
// records counts 2; |visible| plays the page being shown or hidden.
class RecordingHandler : public IHsToolPoineerStrategyHandle {
 public:
  void OnIndexQuote(const std::vector<data_center::StockHqRecord>& a, int16_t) override {
    answers += static_cast<int>(a.size());
  }
  void OnMarketState(int s) override { states.push_back(s); }
  bool IsPanelVisible() override { return visible; }
  int answers = 0;
  std::vector<int> states;
  bool visible = true;
};

// Sends the status through the real hub, so the slot connected in the controller's constructor is
// tested as well. The slot has run by the time this returns.
void Net(int state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

// Follows one controller through starting, losing the connection, hiding, stopping and going
// offline. hq_requests grows with each registration or cancel, so its size after a step shows
// whether that step sent anything.
TEST(StrategyControllerTest, RegistersOnceAndAgainOnlyWhileShown) {
  FakeTools tools;
  RecordingHandler handler;
  CMarketHsToolPoineerStrategyController controller;
  controller.set_handler(&handler);
  // Nothing is registered yet, so no cancel may go out.
  controller.StopRequest();
  EXPECT_TRUE(tools.hq_requests.empty());
  controller.StartRequest();
  controller.StartRequest();
  ASSERT_EQ(1u, tools.hq_requests.size());
  EXPECT_EQ("888002", tools.hq_requests[0].stocks[0].code);
  EXPECT_EQ(9, tools.hq_requests[0].stocks[0].market);
  EXPECT_EQ(9, tools.hq_requests[0].kind);
  // The second start sent no second registration but did ask the market state again.
  EXPECT_EQ((std::vector<std::string>{"1:000300", "1:000300"}), tools.Nmx());
  // Dropped, then back while hidden: nothing until shown.
  handler.visible = false;
  Net(structs::NET_STATE_DISCONNECTED);
  EXPECT_FALSE(controller.registered());
  // The page is hidden, so the connection coming back sends nothing; the size stays 1.
  Net(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(1u, tools.hq_requests.size());
  Net(7);  // another status changes nothing
  // Plays the page being shown again: the disconnect cleared the registration, so this start sends
  // a new one.
  controller.StartRequest();
  EXPECT_EQ(2u, tools.hq_requests.size());
  controller.StopRequest();
  // Two registrations and one cancel; the cancel is the third request.
  ASSERT_EQ(3u, tools.hq_requests.size());
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, tools.hq_requests[2].ePushFlag);
  // Offline: no registration, the state query still goes.
  tools.connected = false;
  controller.StartRequest();
  EXPECT_EQ(3u, tools.hq_requests.size());
  // Four starts so far, each with one state query: the first two, the one after the reconnect and
  // this one offline.
  EXPECT_EQ(4u, tools.Nmx().size());
  // Answers reach the page only while registered and successful.
  structs::RegStockHq_ans ans;
  ans.stocks.resize(2);
  structs::ResultMsg ok;
  // The registration was cancelled and the offline start made none, so this successful answer is
  // dropped.
  controller.OnStockHq(ans, {}, ok);
  EXPECT_EQ(0, handler.answers);
  tools.connected = true;
  controller.StartRequest();
  // Now registered: both records reach the handler. The next answer carries a nonzero code and
  // adds nothing, so the total stays 2.
  controller.OnStockHq(ans, {}, ok);
  ok.code = 3;
  controller.OnStockHq(ans, {}, ok);
  EXPECT_EQ(2, handler.answers);
  structs::GetMarketNMX_ans nmx;
  nmx.value = -1;
  controller.OnMarketNmx(nmx, {}, ok);
  EXPECT_EQ((std::vector<int>{-1}), handler.states);
  controller.StopRequest();
}

// 579 × 100 ÷ 1000 = 57.9. The cast to int cuts the fraction off and gives 57, where rounding
// would give 58.
TEST(StrategyControllerTest, HeatIsRisingShareOfTheCountedStocks) {
  data_center::StockHqRecord r;
  r.market = 9;
  r.code = "888002";
  r.stat.totalCount = 1000;
  r.stat.riseCount = 579;
  double heat = 0;
  ASSERT_TRUE(MarketHeatOf(r, &heat));
  EXPECT_DOUBLE_EQ(57.9, heat);
  EXPECT_EQ(57, static_cast<int>(heat));
  r.stat.totalCount = 0;
  EXPECT_FALSE(MarketHeatOf(r, &heat));
  // Makes the count valid again, so only the other code can be the reason for the refusal.
  r.stat.totalCount = 10;
  r.code = "888003";
  EXPECT_FALSE(MarketHeatOf(r, &heat));
}

// Each model lives in its own block so that its destructor runs while the fake is still there to
// log the cancels.
TEST(PioneerModelsTest, SubscribeOnceCancelOnDestroyAndFilterBlocks) {
  FakeTools tools;
  {
    GridModelPioneerStock model;
    // Three codes go in and two rows come out: the market has no 999999, so it gets no row.
    EXPECT_EQ(2u, model.SetStockList({{1, "600000"}, {1, "999999"}, {1, "600036"}}));
    EXPECT_EQ(17u, model.columns.size());
    EXPECT_EQ(L"HS02-ZS", model.columns[5].key);
    // Stopping before any start sends nothing, just as the second start below adds nothing to the
    // two subscriptions of the first.
    model.StopGetData();
    EXPECT_TRUE(tools.list_requests.empty());
    model.StartGetData();
    model.StartGetData();
    ASSERT_EQ(2u, tools.list_requests.size());
    EXPECT_EQ(0, tools.list_requests[0].blockType);
    EXPECT_EQ(2, tools.list_requests[1].blockType);
    EXPECT_EQ(15, tools.list_requests[0].reserved[0]);
  }
  ASSERT_EQ(4u, tools.list_requests.size());  // the destructor cancelled both
  EXPECT_EQ(structs::E_HQ_PUSH_CANCEL, tools.list_requests[3].ePushFlag);
  // Drops the stock model's four requests, so the counts for the block model start at 0.
  tools.list_requests.clear();
  {
    GridModelPioneerBlock model;
    // 880301 is given twice and gets one row, which holds 6 and not 4; 889999 is unknown and gets
    // none.
    EXPECT_EQ(1u, model.SetBlockList({{8, "880301", 4}, {8, "880301", 6}, {8, "889999", 1}}));
    // The row key is market × 100000000 + code: 8 with 880301 gives 800880301.
    ASSERT_NE(nullptr, model.Block(800880301));
    EXPECT_EQ(6, model.Block(800880301)->value);
    EXPECT_EQ(6u, model.columns.size());
    model.StartGetData();
    ASSERT_EQ(1u, tools.list_requests.size());
    EXPECT_EQ(30, tools.list_requests[0].blockType);
    model.first_refresh = false;
    // A planted cache row serves as a marker: a push the model accepts empties the cache, one it
    // ignores leaves the row in place.
    model.row_cache[0] = {};
    structs::RegType2StockSimple_req req;
    req.market = 1;
    model.RegType2StockSimpleHandleData({}, req, {});
    EXPECT_EQ(1u, model.row_cache.size());  // another market: ignored
    req.market = 8;
    // The same push, now for the blocks' own market 8, is accepted and clears the cached row.
    model.RegType2StockSimpleHandleData({}, req, {});
    EXPECT_TRUE(model.row_cache.empty());
  }
  // One subscription from the start and one cancel from the destructor.
  EXPECT_EQ(2u, tools.list_requests.size());
}

}  // namespace

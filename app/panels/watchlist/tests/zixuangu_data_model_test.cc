/*
 * Drives the watchlist's data model without a window or a server: group rows and stock names come
 * from the real stores, quotes from a map that a test subclass reads in place of the snapshots.
 * Tests that look at rows fill group 7, call SwitchGroup to make the model load it, and then read
 * cells, order, listeners and subscriptions back through the model. There is no connection, so
 * subscriptions are planned but refused. The column order is kept in a file, which the fixture
 * places in a temporary directory before a model is built. The stores and the path are
 * process-wide, so the order of setup and teardown matters.
 */
#include "app/panels/watchlist/zixuangu_data_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/webapi/current_user_info.h"
#include "app/zxg/zxg_mgr_center.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_center::StockHqRecord;
namespace structs = data_center::structs;

// The group the models show; kGroup + 1 serves as a group they do not show.
constexpr int kGroup = 7;

// A model over snapshots of its own; names and kinds come from the store.
class TestModel : public ZiXuanGuDataModel {
 public:
  // The repaint callback only counts. It captures this while the base is being constructed, before
  // refreshes is initialised, so the base constructor must not call it.
  TestModel() : ZiXuanGuDataModel([this](uint32_t) { ++refreshes; }, nullptr) {}
  // Keyed by code alone: the market is ignored, so two stocks with the same code in different
  // markets would share a quote.
  std::map<std::string, ZxgRowData> data;
  int refreshes = 0;
  int reads = 0;

 protected:
  // False means there is no snapshot for the stock, and out is then left as it was.
  bool ReadStock(short, const std::string& code, ZxgRowData* out) override {
    ++reads;
    auto it = data.find(code);
    if (it == data.end())
      return false;
    *out = it->second;
    return true;
  }
};

// Records the calls in order. It implements both interfaces, so one object can serve as listener
// and as stock-change handler.
class Listener : public IZxgPanelHanlder, public ZiXuanGuDataModel::IModalForPanelHanlder {
 public:
  void OnGroupEmpty(bool empty) override { empties.push_back(empty); }
  void OnCurrStockChanged(short market, const std::wstring& code) override {
    // Market 0 with code 000001 is recorded as "0:000001".
    stocks.push_back(std::to_wstring(market) + L":" + code);
  }
  HWND GetOwnerHwnd() override { return nullptr; }
  std::vector<bool> empties;
  std::vector<std::wstring> stocks;
};

// Gives the store one market's codes with their kinds; the name is the code with a prefix, in GBK,
// so 600000 is shown as 股600000.
void FillMarket(int16_t market, const std::vector<std::pair<std::string, int16_t>>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  for (const auto& [code, kind] : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = sysapi::WideToGbk(L"股" + sysapi::GbkToWide(code));
    info.category = kind;
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

std::string Code(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "600%03d", i);
  return buf;
}

StockHqRecord Quote(const std::string& code, double last, double pre) {
  StockHqRecord q;
  q.market = 1;
  q.code = code;
  q.lastPrice = last;
  q.preClosePrice = pre;
  q.openPrice = pre;
  q.highPrice = last;
  q.lowPrice = pre;
  q.change = last - pre;
  q.changePercent = (last - pre) / pre * 100;
  q.volume = 1000;
  q.amount = 10000;
  return q;
}

class ZxgModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, int16_t>> sh;
    // 160 shares are enough for the largest group used here, 150.
    for (int i = 0; i < 160; ++i)
      sh.push_back({Code(i), 2});
    sh.push_back({"000001", 1});
    FillMarket(1, sh);
    // These stocks have other kinds or markets than the shares above, which is what makes a mixed
    // group need further list types.
    FillMarket(0, {{"000002", 9}, {"399001", 1}});
    FillMarket(8, {{"880001", 22}});
    SetZxgListedLookup([](short, const std::wstring&) { return true; });
    // Static because TearDown leaves the store pointer set, so the object must outlive the
    // fixture.
    static data_center::CPTDBMarketStore bridge;
    data_center::SetMarketStore(&bridge);
    // The process id keeps test runs that overlap from sharing one list-head file.
    dir_ = std::filesystem::temp_directory_path() / ("zxg_model_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    CurrentUserInfo::Instance().SetZxgPaths(
        L"", L"", sysapi::Utf8ToWide((dir_ / "zxglisthead.xml").string()));
  }
  void TearDown() override {
    ZxgGroupStore::GetGroup(kGroup).SetRows({});
    // The path is withdrawn before its directory is removed, so nothing keeps pointing at a
    // deleted file.
    CurrentUserInfo::Instance().SetZxgPaths(L"", L"", L"");
    std::filesystem::remove_all(dir_);
  }
  static void SetGroup(const std::vector<std::pair<short, std::string>>& stocks) {
    std::vector<ZxgStockRecord> rows;
    for (const auto& [m, c] : stocks)
      rows.emplace_back(m, sysapi::GbkToWide(c), L"", L"");
    ZxgGroupStore::GetGroup(kGroup).SetRows(std::move(rows));
  }
  static void SetShGroup(int n) {
    std::vector<std::pair<short, std::string>> s;
    for (int i = 0; i < n; ++i)
      s.push_back({1, Code(i)});
    SetGroup(s);
  }
  // Finds the column by its id, since positions change with the column order. An id the model does
  // not list gives an index one past the last column.
  std::wstring Cell(TestModel& m, int row, int id, COLORREF* color = nullptr) {
    const auto& cols = m.columns();
    const int col = static_cast<int>(std::find(cols.begin(), cols.end(), id) - cols.begin());
    std::wstring text;
    COLORREF c = 0, tint = 0;
    UINT format = 0;
    bool markup = false;
    m.GetCellData(row, col, false, &text, &c, &tint, &format, &markup);
    if (color)
      *color = c;
    return text;
  }
  std::filesystem::path dir_;
};

// A COLORREF keeps red in the lowest byte, so Rgb(0xEA, 0x28, 0x27) is 0x2728EA.
constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
constexpr COLORREF kRise = Rgb(0xEA, 0x28, 0x27);
constexpr COLORREF kFall = Rgb(0x31, 0xED, 0x24);
constexpr COLORREF kGrey = Rgb(0x99, 0x99, 0x99);
constexpr COLORREF kEqual = Rgb(0xE6, 0xE6, 0xE6);
constexpr COLORREF kCode = Rgb(0xF4, 0xF6, 0x36);

// The model changes to simple mode above 50 rows: 50 shares stay out, 51 are in. The third case
// reaches 51 as 47 shares plus four other stocks, and each of those four adds a list type of its
// own.
TEST_F(ZxgModelTest, LargeGroupsSubscribeTheListTypesTheirStocksNeed) {
  // Disconnected here: nothing the data center refused counts as made.
  const struct {
    std::vector<std::pair<short, std::string>> extra;
    int shares;
    bool simple;
    std::vector<int32_t> types;
  } kCases[] = {
      {{}, 50, false, {}},
      {{}, 51, true, {0}},
      {{{0, "000002"}, {1, "000001"}, {0, "399001"}, {8, "880001"}},
       47,
       true,
       {0, 2, 30, 10423, 10424}},
  };
  for (const auto& c : kCases) {
    std::vector<std::pair<short, std::string>> s;
    for (int i = 0; i < c.shares; ++i)
      s.push_back({1, Code(i)});
    s.insert(s.end(), c.extra.begin(), c.extra.end());
    SetGroup(s);
    TestModel m;
    m.SetListVisible(true);
    m.SwitchGroup(kGroup);
    EXPECT_EQ(m.simple_mode(), c.simple) << c.shares;
    std::vector<int32_t> types;
    for (const auto& [t, sent] : m.list_types()) {
      types.push_back(t);
      // A type is listed with a flag that tells whether its request went out. Offline it must stay
      // false, or a reconnect would take the work as done.
      EXPECT_FALSE(sent);
    }
    EXPECT_EQ(types, c.types) << c.shares;
    EXPECT_FALSE(m.registered()) << "refused while disconnected";
    EXPECT_TRUE(m.registered_rows().empty());
    // The reconnect's start tries again (still refused here: still not made).
    m.OnNetStatusChanged(structs::NetStatus{0});
    EXPECT_FALSE(m.registered());
    m.StopGetData();
  }
}

// With no stock to show, the charts still need one, so the model reports 0:000001 along with the
// empty state.
TEST_F(ZxgModelTest, EmptyGroupPointsTheChartsAtTheIndexAndTellsBothListeners) {
  SetGroup({});
  TestModel m;
  Listener quote, group;
  m.SetQuoteListener(&quote);
  m.SetGroupListener(&group);
  // The quote listener is also the stock-change handler, so only its list of stocks is filled; the
  // group listener hears about emptiness alone.
  m.SetStockChangeHandler(&quote);
  m.SwitchGroup(kGroup);
  EXPECT_EQ(m.GetRowCount(), 0);
  EXPECT_EQ(quote.stocks, std::vector<std::wstring>{L"0:000001"});
  EXPECT_EQ(quote.empties, std::vector<bool>{true});
  EXPECT_EQ(group.empties, std::vector<bool>{true});
  // A stock added to another group is not this model's business.
  SetShGroup(2);
  int code = 0, row = 0, other = kGroup + 1;
  m.OnZxgDataUpdate(code, row, other);
  // The store already holds two rows for this group, but the model reloads only on a notice that
  // names its own group.
  EXPECT_EQ(m.GetRowCount(), 0);
  int mine = kGroup;
  m.OnZxgDataUpdate(code, row, mine);
  EXPECT_EQ(m.GetRowCount(), 2);
  EXPECT_EQ(quote.empties.back(), false);
}

TEST_F(ZxgModelTest, AnswersRepaintAtMostOncePerIntervalUnlessBothMarketsAreClosed) {
  SetShGroup(150);
  TestModel m;
  uint32_t now = 10000;
  // Time comes from a variable, so the intervals below are exact and nothing has to wait.
  m.SetTickClock([&] { return now; });
  m.SetListVisible(true);
  m.SwitchGroup(kGroup);
  structs::ResultMsg ok;
  // Taken after SwitchGroup, so that repaints caused by the switch itself are not counted.
  const int base = m.refreshes;
  m.OnType2StockSimpleAns({}, {}, ok);
  EXPECT_EQ(m.refreshes, base + 1);
  now += 500;
  m.OnType2StockSimpleAns({}, {}, ok);
  EXPECT_EQ(m.refreshes, base + 1) << "150 rows: 2000 ms between repaints";
  now += 1500;
  // 500 + 1500 ms is exactly 2000 since the last repaint, so the limit itself already allows the
  // next one.
  m.OnType2StockSimpleAns({}, {}, ok);
  EXPECT_EQ(m.refreshes, base + 2);
  m.set_market_closed_for_testing(true);
  now += 10;
  m.OnType2StockSimpleAns({}, {}, ok);
  EXPECT_EQ(m.refreshes, base + 3) << "both markets closed: every answer";
  structs::ResultMsg failed;
  // A code other than 0 marks a failed answer. It must not repaint even in the closed state, where
  // every good answer does.
  failed.code = 1;
  m.OnType2StockSimpleAns({}, {}, failed);
  EXPECT_EQ(m.refreshes, base + 3);
  m.StopGetData();
}

TEST_F(ZxgModelTest, CellsFollowTheirRules) {
  SetGroup({{1, "600000"}, {1, "600001"}, {1, "600002"}, {1, "600003"}});
  TestModel m;
  StockHqRecord up = Quote("600000", 10.50, 10.00);
  // Column 187 is worked out from the open: (10.50 - 10.00) / 10.00 is 5.00%.
  up.openPrice = 10.50;
  // Volumes of this size are shown in units of ten thousand: 123456 / 10000 = 12.3456, shown as
  // 12.35万手.
  up.volume = 123456;
  up.amount = 125000000;
  up.extPrices2[1] = -3.5;  // P/E
  up.tickChange = 0.01;
  StockHqRecord suspended = Quote("600001", 8.00, 8.00);
  // Status 9 hides the numbers although the record has valid prices; code and name stay readable.
  suspended.statusCode = 9;
  StockHqRecord small = Quote("600002", 9.999, 10.00);
  // The value rounds to zero but keeps the colour of a fall. The change column also keeps its
  // sign, "-0.00", while the ratio in column 187 drops it.
  small.change = -0.001;
  small.openPrice = 9.9999;
  StockHqRecord zero = Quote("600003", 5.00, 5.00);
  // A volume of zero is a real value and shown as 0手, unlike a value that is absent, which becomes
  // dashes.
  zero.volume = 0;
  zero.amount = 100;
  m.data = {{"600000", {up, {}}},
            {"600001", {suspended, {}}},
            {"600002", {small, {}}},
            {"600003", {zero, {}}}};
  m.SwitchGroup(kGroup);
  const struct {
    int row, id;
    std::wstring text;
    COLORREF color;
  } kCases[] = {
      {0, 0, L"600000", kCode},   {0, 1, L"股600000", kCode},
      {0, 2, L"5.00%", kRise},    {0, 3, L"10.50", kRise},
      {0, 187, L"5.00%", kRise},  {0, 5, L"12.35万手", Rgb(0x02, 0xE2, 0xF4)},
      {0, 20, L"亏损", kEqual},   {0, 29, L"10.50", kRise},
      {0, 40, L"---", kCode},     {0, 215, L"---", kEqual},
      {1, 2, L"---", kGrey},      {1, 3, L"---", kGrey},
      {1, 187, L"---", kGrey},    {1, 216, L"---", kGrey},
      {1, 1, L"股600001", kCode}, {2, 4, L"-0.00", kFall},
      {2, 187, L"0.00%", kFall},  {3, 5, L"0手", kGrey},
  };
  for (const auto& c : kCases) {
    COLORREF color = 0;
    EXPECT_EQ(Cell(m, c.row, c.id, &color), c.text) << "row " << c.row << " id " << c.id;
    EXPECT_EQ(color, c.color) << "row " << c.row << " id " << c.id;
  }
  // Every column of every row gives a cell, rows outside give -1.
  std::wstring text;
  COLORREF a = 0, b = 0;
  UINT f = 0;
  for (int col = 0; col < m.GetColumnCount(); ++col)
    EXPECT_EQ(m.GetCellData(0, col, true, &text, &a, &b, &f, nullptr), 0);
  // Four rows are numbered 0 to 3, so row 4 is the first one outside.
  EXPECT_EQ(m.GetCellData(4, 0, false, &text, &a, &b, &f, nullptr), -1);
  EXPECT_EQ(m.GetColumnCount(), 35);
  // Asking for the width of a column that does not exist gives a default instead of reading
  // outside the table.
  EXPECT_EQ(m.GetColumnWidth(-1), 55);
  EXPECT_EQ(m.GetColumnWidth(6), 180);
}

TEST_F(ZxgModelTest, SortIsStableKeepsValuelessRowsLastAndFollowsTheSelection) {
  SetGroup({{1, "600000"}, {1, "600001"}, {1, "600002"}, {1, "600003"}});
  TestModel m;
  StockHqRecord none = Quote("600002", 10, 10);
  // The row has a price but no percentage, so sorting by column 2 has nothing to compare it by.
  none.changePercent = data_center::kNoValueDouble;
  m.data = {{"600000", {Quote("600000", 10.1, 10), {}}},
            {"600001", {Quote("600001", 10.5, 10), {}}},
            {"600002", {none, {}}},
            {"600003", {Quote("600003", 10.1, 10), {}}}};
  m.SwitchGroup(kGroup);
  // Hover on row 0 (600000) before the sort fills the served-row memo.
  EXPECT_EQ(Cell(m, 0, 0), L"600000");
  // Reads the code column row by row through the model, so it sees the order the grid would paint.
  auto order = [&] {
    std::vector<std::wstring> out;
    for (int r = 0; r < m.GetRowCount(); ++r)
      out.push_back(Cell(m, r, 0));
    return out;
  };
  // Both are row numbers that SortRows rewrites, so that they go on meaning the same stocks after
  // the rows have moved.
  int current = 0;  // 600000
  std::vector<int> selection = {0};
  m.SortRows(2, false, &current, &selection);  // 涨幅, descending
  // The percentages are 1, 5, none and 1. 600000 stays ahead of 600003, which has the same value,
  // because it comes first in the group.
  EXPECT_EQ(order(), (std::vector<std::wstring>{L"600001", L"600000", L"600003", L"600002"}));
  EXPECT_EQ(current, 1);
  EXPECT_EQ(selection, std::vector<int>{1}) << "a single selected stock is followed too";
  m.SortRows(2, true, &current, &selection);
  EXPECT_EQ(order(), (std::vector<std::wstring>{L"600000", L"600003", L"600001", L"600002"}))
      << "ties keep group order; the valueless row stays last";
  EXPECT_EQ(current, 0);
  // A hover right after the re-sort shows the row's new stock.
  m.SortRows(2, false, &current, &selection);
  // The row served last was also row 0, with another stock; a memo kept across the sort would
  // return the old code.
  EXPECT_EQ(Cell(m, 0, 0), L"600001");
  // Rows cannot be dragged while sorted.
  m.MoveRows({0}, 2);
  // While sorted, a row's number is not its place in the group, so a move by row numbers would
  // shift the wrong stock.
  EXPECT_EQ(ZxgGroupStore::GetGroup(kGroup).rows()[0].code, L"600000");

  // Texts: GBK bytes, an empty one smallest.
  ZxgSortItem empty{0, 2, 0, ""}, a{1, 2, 0, "A"}, ab{2, 2, 0, "AB"};
  EXPECT_TRUE(CompareSortValues(empty, a, true));
  EXPECT_TRUE(CompareSortValues(a, ab, true));
  EXPECT_TRUE(CompareSortValues(ab, a, false));
  // Equal items must not count as smaller than each other, since the standard sort algorithms
  // require a strict order.
  EXPECT_FALSE(CompareSortValues(a, a, true));
}

TEST_F(ZxgModelTest, StoredColumnOrderIsTakenOnlyAsAPermutationOfKnownColumns) {
  const std::vector<int>& def = ZiXuanGuDataModel::DefaultColumns();
  const std::string ok = ZiXuanGuDataModel::FormatColumnOrder(def);
  EXPECT_EQ(ok.substr(0, 22), "0,1,2,3,4,19,215,216,5");
  std::vector<int> swapped = def;
  std::swap(swapped[0], swapped[34]);
  std::vector<int> with_extra = def;
  // Column 7 is known but not among the defaults. Replacing a default column with it is accepted,
  // so the stored order need not hold the default set.
  with_extra[5] = 7;
  std::vector<int> dup = def;
  // Column 0 now appears twice, at positions 0 and 5.
  dup[5] = 0;
  std::vector<int> unknown = def;
  unknown[5] = 999;
  const struct {
    std::string text;
    bool taken;
  } kCases[] = {
      {ZiXuanGuDataModel::FormatColumnOrder(swapped), true},
      {ZiXuanGuDataModel::FormatColumnOrder(with_extra), true},
      {ZiXuanGuDataModel::FormatColumnOrder(dup), false},
      {ZiXuanGuDataModel::FormatColumnOrder(unknown), false},
      {ok.substr(0, ok.size() - 3), false},  // 34 commas
      {"-1", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    // Starts from the default order, so the check below proves that a refused text leaves the
    // caller's list untouched.
    std::vector<int> cols = def;
    EXPECT_EQ(ZiXuanGuDataModel::ParseColumnOrder(c.text, &cols), c.taken) << c.text;
    if (!c.taken)
      EXPECT_EQ(cols, def) << c.text;
  }
}

TEST_F(ZxgModelTest, HeaderDragsAccumulateInTheListHeadFile) {
  SetShGroup(1);
  {
    TestModel m;
    // The first argument is the column's place before any drag, the second its new position. From
    // 0,1,2,3,4,19 the first call makes 0,1,19,2,3,4. In the second call, 2 still means column 2,
    // now at position 3, which gives 0,1,19,3,4,2.
    m.MoveColumn(5, 2);  // 涨速 lands at position 3 ...
    m.MoveColumn(2, 5);  // ... then 涨幅 at position 5: the drags add up.
  }
  // The block above has ended the first model, so the file is complete whether it is written on
  // each drag or at the end.
  std::ifstream in(dir_ / "zxglisthead.xml");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("encoding=\"gb2312\""), std::string::npos);
  EXPECT_NE(s.str().find("<zxglistheadsort sort=\"0,1,19,3,4,2,215,"), std::string::npos)
      << s.str();
  // A new model picks the stored order up from the file, with no group loaded.
  TestModel next;
  EXPECT_EQ(next.columns()[2], 19);
  EXPECT_EQ(next.columns()[5], 2);
}

}  // namespace

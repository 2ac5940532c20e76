#include "app/panels/market/grid_model_zj.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/format.h"

namespace {

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

// A model over quotes of its own (the rows come from the store).
template <class Model>
class Fed : public Model {
 public:
  std::map<std::string, StockHqRecord> quotes;

 protected:
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const StockHqRecord&)>& read) override {
    StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  void ReadRecords(const QuoteRow& row,
                   StockHqRecord* quote,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo* info) override {
    auto it = quotes.find(row.code);
    if (quote && it != quotes.end())
      *quote = it->second;
    if (info)
      info->decimals = 2;
  }
};

void FillMarket(int16_t market, const std::vector<std::pair<std::string, int16_t>>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  // The store keeps its list on an empty answer: no codes is one code of
  // a kind no list takes.
  if (codes.empty()) {
    data_center::KeySearchStockInfo none;
    none.code = "999999";
    none.category = 99;
    answer.codes.push_back(none);
  }
  for (const auto& [code, kind] : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = "N" + code;
    info.category = kind;
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

// A traded snapshot: today's flows (inflow, outflow of the four sizes),
// combined net and share; the period blocks 3, 5 and 10 days the same.
StockHqRecord Quote(double price, double todayNet, double periodNet, double in, double out) {
  StockHqRecord q;
  q.lastPrice = price;
  q.preClosePrice = price;
  q.openPrice = price;
  q.change = 0;
  q.changePercent = 0;
  q.volume = 1000;
  q.amount = 1e6;
  for (int k = 0; k < 8; ++k)
    q.flowValues[static_cast<size_t>(k)] = k % 2 == 0 ? in : out;
  q.flowValues[MFlowStatBlock::kCombinedNet] = todayNet;
  q.flowValues[MFlowStatBlock::kCombinedShare] = 1.5;
  for (size_t b = 1; b <= 3; ++b) {
    for (int k = 0; k < 8; ++k)
      q.periodBlocks[b].values[static_cast<size_t>(k)] = k % 2 == 0 ? in : out;
    q.periodBlocks[b].values[MFlowStatBlock::kCombinedNet] = periodNet;
    q.periodBlocks[b].values[MFlowStatBlock::kCombinedShare] = 2.0;
  }
  return q;
}

std::wstring Cell(GridModelHQBase& m, int row, int column, COLORREF* color = nullptr) {
  std::wstring text;
  COLORREF c = 0, tint = 0;
  UINT format = 0;
  bool markup = false;
  m.GetCellData(row, column, false, &text, &c, &tint, &format, &markup);
  if (color)
    *color = c;
  return text;
}

int ColumnOf(const GridModelHQBase& m, int id) {
  for (size_t i = 0; i < m.columns.size(); ++i) {
    if (m.columns[i].id == id)
      return static_cast<int>(i);
  }
  return -1;
}

class GridModelZjTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FillMarket(1, {});
    FillMarket(0, {});
  }
};

TEST_F(GridModelZjTest, ColumnsAreTheListsOwnAtTheSortPositions) {
  FillMarket(1, {});
  GridModelZJPM pm;
  pm.Configure(0, 0, "");
  std::vector<int> ids;
  std::vector<std::wstring> titles;
  for (const GridColumnDef& c : pm.columns) {
    ids.push_back(c.id);
    titles.push_back(c.title);
  }
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 7, 12, 9, 13, 10, 14, 11, 15}));
  EXPECT_EQ(titles[4], L"主力净买");  // the page's sort position 4
  EXPECT_EQ(titles[5], L"主力净买占比");
  EXPECT_EQ(pm.columns[5].width, 130);
  EXPECT_EQ(pm.columns[7].width, 150);
  EXPECT_EQ(pm.columns[4].key, L"HS03-ZLJM");
  EXPECT_TRUE(pm.columns[5].key.empty());

  GridModelZJXG xg;
  xg.Configure(0, 0, "");
  ids.clear();
  for (const GridColumnDef& c : xg.columns)
    ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 7, 12, 9, 13, 2, 3, 4, 19, 5, 6, 16}));
  EXPECT_EQ(xg.columns[2].title, L"主力净买");  // its sort position 2
}

TEST_F(GridModelZjTest, RowsAreTheAShareKindsOfBothMarkets) {
  FillMarket(1, {{"600000", 2}, {"688001", 4}, {"000001", 1}, {"900901", 3}});
  FillMarket(0, {{"000002", 9}, {"300001", 10}, {"002001", 7}, {"200002", 8}, {"830001", 75}});
  for (int selector : {0, 9}) {
    GridModelZJPM m;
    m.Configure(selector, 0, "");
    std::vector<std::string> codes;
    for (const QuoteRow& r : m.rows)
      codes.push_back(r.code);
    if (selector == 0)
      EXPECT_EQ(codes,
                (std::vector<std::string>{"600000", "688001", "000002", "300001", "002001"}));
    else
      EXPECT_TRUE(codes.empty());
  }
  // A new code list rebuilds them.
  GridModelZJXG m;
  m.Configure(0, 0, "");
  FillMarket(0, {{"000002", 9}});
  data_center::structs::RegCodes_ans ans;
  ans.fullFlag = 0;
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, {}, {});
  EXPECT_EQ(m.rows.size(), 5u) << "flag 0 is only logged";
  ans.fullFlag = 1;
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, {}, {});
  EXPECT_EQ(m.rows.size(), 3u);
}

TEST_F(GridModelZjTest, PickingShowsTheFiftyLargestNetBuyersAfterTheSort) {
  std::vector<std::pair<std::string, int16_t>> sh;
  for (int i = 0; i < 120; ++i)
    sh.push_back({sysapi::FormatA("%06d", 600000 + i), 2});
  FillMarket(1, sh);
  FillMarket(0, {});
  Fed<GridModelZJXG> m;
  m.Configure(0, 0, "");
  ASSERT_EQ(m.rows.size(), 120u);
  EXPECT_EQ(m.GetRowCount(), 50);
  // Net buys spread so that the largest are in the middle of the list.
  for (int i = 0; i < 120; ++i) {
    const double net = (i * 37 % 120) * 10000.0 - 300000.0;
    m.quotes[sysapi::FormatA("%06d", 600000 + i)] = Quote(10, net, 0, 1e6, 1e6);
  }
  int current = -1;
  std::vector<int> multi;
  m.SortRows(2, false, &current, &multi);  // 主力净买, descending
  EXPECT_EQ(m.GetRowCount(), 50);
  double smallest_shown = 1e18;
  for (int r = 0; r < 50; ++r)
    smallest_shown = std::min(
        smallest_shown,
        m.quotes[m.rows[static_cast<size_t>(r)].code].flowValues[MFlowStatBlock::kCombinedNet]);
  for (size_t r = 50; r < m.rows.size(); ++r)
    EXPECT_LE(m.quotes[m.rows[r].code].flowValues[MFlowStatBlock::kCombinedNet], smallest_shown);
  EXPECT_EQ(Cell(m, 0, 2), L"89万");  // (119 * 10000 - 300000)
  EXPECT_EQ(m.quotes[m.rows[0].code].flowValues[MFlowStatBlock::kCombinedNet], 890000.0);
}

TEST_F(GridModelZjTest, MoneyFlowCellsAndTheirDashes) {
  FillMarket(1, {{"600000", 2}, {"600001", 2}, {"600002", 2}, {"600003", 2}});
  Fed<GridModelZJPM> pm;
  Fed<GridModelZJXG> xg;
  for (GridModelZJLiveBase* m :
       {static_cast<GridModelZJLiveBase*>(&pm), static_cast<GridModelZJLiveBase*>(&xg)})
    m->Configure(0, 0, "");
  const std::map<std::string, StockHqRecord> quotes = {
      // Today -1,000,000, the 3 days before +300,000: the 3-day net -70万.
      {"600000", Quote(10, -1000000, 300000, 500000, 500000)},
      // Not traded yet: no price.
      {"600001", Quote(0, 2000000, 300000, 500000, 500000)},
      // No period blocks.
      {"600002",
       [] {
         StockHqRecord q = Quote(10, 1000000, 0, 500000, 500000);
         q.periodBlocks = data_center::MFlowPeriodBlocks();
         return q;
       }()},
      // Inflows twice the outflows.
      {"600003", Quote(10, 600000, 600000, 400000, 200000)},
  };
  pm.quotes = quotes;
  xg.quotes = quotes;
  COLORREF color = 0;
  // 主力净买 (7), 3日 (9), 3日占比 (13).
  EXPECT_EQ(Cell(pm, 0, ColumnOf(pm, 7), &color), L"-100万");
  EXPECT_EQ(color, kGridFallColor);
  EXPECT_EQ(Cell(pm, 0, ColumnOf(pm, 9), &color), L"-70万");
  EXPECT_EQ(color, kGridFallColor);
  EXPECT_EQ(Cell(xg, 0, ColumnOf(xg, 9)), L"-70万");
  // -700,000 * 100 / (four inflows of two blocks: 8 * 500,000).
  EXPECT_EQ(Cell(pm, 0, ColumnOf(pm, 13)), L"-17.50%");
  // All eight values: half of it.
  EXPECT_EQ(Cell(xg, 0, ColumnOf(xg, 13)), L"-8.75%");
  EXPECT_EQ(Cell(pm, 0, ColumnOf(pm, 12), &color), L"1.50%");
  EXPECT_EQ(color, kGridRiseColor);
  for (int id : {7, 9, 10, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(Cell(pm, 1, ColumnOf(pm, id), &color), L"---") << "no price, id " << id;
    EXPECT_EQ(color, kGridEqualColor);
  }
  for (int id : {9, 13})
    EXPECT_EQ(Cell(xg, 1, ColumnOf(xg, id)), L"---") << "no price, id " << id;
  EXPECT_EQ(Cell(pm, 2, ColumnOf(pm, 7)), L"100万");
  for (int id : {9, 10, 11, 13, 14, 15})
    EXPECT_EQ(Cell(pm, 2, ColumnOf(pm, id)), L"---") << "no period block, id " << id;
  // 1,200,000 * 100 / (8 * 400,000) and / (8 * 400,000 + 8 * 200,000).
  EXPECT_EQ(Cell(pm, 3, ColumnOf(pm, 14)), L"37.50%");
  EXPECT_EQ(Cell(xg, 3, ColumnOf(xg, 13)), L"25.00%");

  // Sort values: the net, the share without its factor 100, 0 without a value.
  EXPECT_DOUBLE_EQ(pm.GetSortValue(0, 9).doubleValue, -700000);
  EXPECT_DOUBLE_EQ(pm.GetSortValue(0, 13).doubleValue, -0.175);
  EXPECT_DOUBLE_EQ(pm.GetSortValue(2, 10).doubleValue, 0);
  EXPECT_TRUE(pm.GetSortValue(2, 10).hasValue);
  EXPECT_DOUBLE_EQ(xg.GetSortValue(3, 13).doubleValue, 0.25);
}

TEST_F(GridModelZjTest, MarketStatusRefreshesOnlyForAnOpeningOrClosingEntry) {
  FillMarket(1, {{"600000", 2}});
  GridModelZJPM m;
  m.Configure(0, 0, "");
  const struct {
    std::vector<int32_t> types;
    int code;
    bool refreshed;
  } kCases[] = {{{3, 5, 1}, 0, true}, {{3, 5}, 0, false}, {{0}, 0, true}, {{1}, 1, false}};
  for (const auto& c : kCases) {
    m.row_cache[0] = {};
    data_center::structs::RegMarketStatus_ans ans;
    for (int32_t t : c.types)
      ans.vTypeStatus.push_back({t, 0});
    data_center::structs::ResultMsg msg;
    msg.code = c.code;
    data_center::DataCenterSignals::GetInstance()->regStatus(ans, {}, msg);
    EXPECT_EQ(m.row_cache.empty(), c.refreshed) << c.types.size() << " entries, code " << c.code;
  }
}

// The day's ranking file: records by period in rank order, amounts and
// shares from hundredths; files without a header or without one record
// (an empty header, a download cut short, an error page) give nothing.
TEST(ZjphRankingTest, RecordsByPeriodAndFilesThatSayNothing) {
  market::ZjphDayRanking day;
  ASSERT_EQ(market::ParseZjphRanking("h\nx,1,3,100600000,123456,250\n", &day), 1);
  ASSERT_EQ(day.size(), 1u);
  ASSERT_EQ(day[2].size(), 1u);
  const market::ZjphRankRecord& r = day[2][0];
  EXPECT_EQ(r.market, 1);
  EXPECT_EQ(r.code, "600000");
  EXPECT_EQ(r.rank, 1);
  EXPECT_DOUBLE_EQ(r.amount, 1234.56);
  EXPECT_DOUBLE_EQ(r.share, 2.5);

  const std::string body =
      "x,2,1,200000001,-500,-10\r\n"
      "x, 1, 1, 100600000, 100, 1\n"
      "x,1,5,100600001,700,3\n"
      "x,1,2,100600002,1,1\n"     // no such period
      "x,1,10,100600003,1,1\n"    // no such period
      "x,1,1,100600004,1\n"       // five fields
      "x,3,1,100600005,12,<b>\n"  // not a number
      "x,1,1,100600006,9,9";      // the last line without its break
  ASSERT_EQ(market::ParseZjphRanking("header\n" + body, &day), 4);
  ASSERT_EQ(day[0].size(), 3u);
  EXPECT_EQ(day[0][0].rank, 1);
  EXPECT_EQ(day[0][1].rank, 1);  // same rank: both stay
  EXPECT_EQ(day[0][2].code, "000001");
  EXPECT_EQ(day[0][2].market, 0);
  EXPECT_DOUBLE_EQ(day[0][2].amount, -5);
  EXPECT_DOUBLE_EQ(day[0][2].share, -0.1);
  EXPECT_EQ(day[3].size(), 1u);
  EXPECT_EQ(day.count(2), 0u);

  const std::string kNothing[] = {
      "",
      "\nx,1,3,100600000,123456,250\n",    // empty header
      "\r\nx,1,3,100600000,123456,250\n",  // empty header, Windows break
      "inst_percent_ran",                  // cut inside the header
      "header\nx,1,3,1006",                // cut inside the first record
      "<html><head><title>502 Bad Gateway</title></head>\n<body>bad gateway</body></html>\n",
  };
  for (const std::string& text : kNothing) {
    day[9].push_back({});
    EXPECT_EQ(market::ParseZjphRanking(text, &day), 0) << text;
    EXPECT_TRUE(day.empty()) << text;
  }
  EXPECT_EQ(market::ZjphRankingFileName(20260105), "inst_percent_ranking_20260105.txt");
}

// One period of a ranking in rank order, only the securities the store
// knows; the file's share and amount also before the day's first trade
// (latest price 0), where the live lists show dashes.
TEST_F(GridModelZjTest, RankingRowsKeepTheFilesValuesWithoutAPrice) {
  FillMarket(1, {{"600000", 2}, {"600001", 2}});
  FillMarket(0, {{"000001", 2}});
  market::ZjphDayRanking day;
  ASSERT_EQ(market::ParseZjphRanking("h\n"
                                     "x,2,3,100600001,-500000,-125\n"
                                     "x,1,3,100600000,123456,250\n"
                                     "x,3,3,100699999,1,1\n"  // not in the store
                                     "x,1,1,200000001,100,1\n",
                                     &day),
            4);
  Fed<GridModelZJPH> m;
  m.Configure(2, false, day);
  std::vector<int> ids;
  for (const GridColumnDef& c : m.columns)
    ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 13, 9, 3, 2}));
  EXPECT_EQ(m.columns[2].width, 140);
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.rows[0].code, "600000");
  EXPECT_EQ(m.rows[0].name, "N600000");
  EXPECT_EQ(m.records().size(), 3u);
  m.quotes["600000"] = Quote(0, 0, 0, 0, 0);
  m.quotes["600001"] = Quote(0, 0, 0, 0, 0);
  COLORREF color = 0;
  EXPECT_EQ(Cell(m, 0, 3, &color), L"1234.56");
  EXPECT_EQ(color, kGridRiseColor);
  EXPECT_EQ(Cell(m, 0, 2), L"2.50%");
  EXPECT_EQ(Cell(m, 1, 3, &color), L"-5000");
  EXPECT_EQ(color, kGridFallColor);
  EXPECT_EQ(Cell(m, 1, 2), L"-1.25%");
  EXPECT_DOUBLE_EQ(m.GetSortValue(1, 9).doubleValue, -5000);

  // A new code list keeps the file's rows.
  data_center::structs::RegCodes_ans ans;
  ans.fullFlag = 1;
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, {}, {});
  EXPECT_EQ(m.rows.size(), 2u);
  Fed<GridModelZJPH> one;
  one.Configure(0, false, day);
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.rows[0].market, 0);
  EXPECT_EQ(one.columns[2].id, 12);
  Fed<GridModelZJPH> none;
  none.Configure(3, false, day);
  EXPECT_TRUE(none.rows.empty());

  // The live lists dash their money-flow cells at a price of 0.
  Fed<GridModelZJPM> pm;
  pm.Configure(0, 0, "");
  pm.quotes["600000"] = Quote(0, 100000, 0, 1e6, 1e6);
  int row = -1;
  for (size_t r = 0; r < pm.rows.size(); ++r) {
    if (pm.rows[r].code == "600000")
      row = static_cast<int>(r);
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(pm, row, ColumnOf(pm, 7)), L"---");
}

}  // namespace

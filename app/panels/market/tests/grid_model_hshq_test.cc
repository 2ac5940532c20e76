/*
 * Checks the rows, columns, cells, sort order and refreshes that GridModelHSHQ gives for a list
 * type. Rows come from the code tables of the process-wide CPTDBEngine, so a test sets those
 * tables before Configure, or sends regCodes afterwards to have the rows rebuilt. Quotes come
 * either from the map in QuoteModel, for hand-picked values, or from the store after a file import
 * and a quote merge. Pushed data is imitated by calling the signals of DataCenterSignals directly,
 * and handlers placed in the model's views record the refreshes that follow. The last fixture adds
 * a temporary folder for the file that keeps a dragged column order.
 */
#include "app/panels/market/grid_model_hshq.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/market/column_order_file.h"
#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "app/store/tests/store_test_util.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_center::StockHqRecord;

// A model over quotes of its own (the rows still come from the store).
class QuoteModel : public GridModelHSHQ {
 public:
  // Keyed by the code alone, without the market, so the same code in both markets would share one
  // quote.
  std::map<std::string, StockHqRecord> quotes;

 protected:
  // The sort keys read the same records as the cells.
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override {
    // A fresh record per call, so a code with no entry in the map reads as a default StockHqRecord
    // and not as the previous row's quote. ReadRecords accepts the two null pointers because it
    // tests quote and info and ignores the record between them.
    data_center::StockHqRecord q;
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
    // Set whether or not the row has a quote.
    if (info)
      info->decimals = 2;
  }
};

// Replaces one market's code table in the engine; an empty list empties it. This only changes the
// store: a configured model takes up the new table when regCodes is signalled.
void FillMarket(int16_t market, const std::vector<std::pair<std::string, int16_t>>& codes) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  // Marks the answer as the whole table, so codes filled in earlier do not stay beside the new
  // ones.
  answer.fullFlag = 1;
  for (const auto& [code, kind] : codes) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    info.name = "N" + code;
    info.category = kind;
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

// Puts a small code table into both markets, with a different category for each code, so that a
// wrong category or market in a list type shows up as an extra or missing row.
class GridModelHshqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillMarket(1, {{"600000", 2}, {"688001", 4}, {"000001", 1}, {"900901", 3}});
    FillMarket(0, {{"000002", 9}, {"300001", 10}, {"002001", 7}, {"200002", 8}, {"830001", 75}});
  }
  // The engine is a singleton that outlives the fixture; without this the codes would still be
  // there for the next test in the process.
  void TearDown() override {
    FillMarket(1, {});
    FillMarket(0, {});
  }
  static std::vector<std::string> Codes(const GridModelHSHQ& m) {
    std::vector<std::string> out;
    for (const QuoteRow& r : m.rows)
      out.push_back(r.code);
    return out;
  }
};

TEST_F(GridModelHshqTest, ListTypesChooseRowsKindsAndMarkets) {
  using V = std::vector<std::string>;
  // Rows are compared in order: market 1 comes before market 0, and within a market the order is
  // that of the code table. Code 000001, of category 1, is in the table but in none of these
  // lists.
  const struct {
    int type;
    V rows;
    std::vector<int32_t> kinds;
  } kCases[] = {
      {0, {"600000", "688001", "000002", "300001", "002001"}, {0, 2}},
      {1, {"600000", "688001"}, {0}},
      {2, {"000002", "300001", "002001"}, {2}},
      {3, {"688001"}, {0}},
      {4, {"000002"}, {2}},
      {5, {"300001"}, {2}},
      {6, {"830001"}, {10}},
      {7, {"900901", "200002"}, {1, 3}},
      {8, {}, {}},
      {11, {}, {}},  // Any other type is type 8.
  };
  for (const auto& c : kCases) {
    GridModelHSHQ m;
    m.Configure(c.type, "", true);
    EXPECT_EQ(Codes(m), c.rows) << "type " << c.type;
    EXPECT_EQ(market::SubscribedKindsOf(c.type), c.kinds) << "type " << c.type;
    // The column count does not vary with the list type: even type 8, which has no rows, has its
    // 26 columns. The last argument of Configure decides it, as the check with false below shows.
    EXPECT_EQ(m.GetColumnCount(), 26) << "type " << c.type;
    // A fresh code list gives the same rows.
    data_center::structs::RegCodes_ans ans;
    ans.fullFlag = 1;
    data_center::structs::ResultMsg ok;
    // Emptied first, so that the comparison below can only pass if the signal rebuilt the rows.
    // StartGetData was not called, so the model follows code lists without a subscription.
    m.rows.clear();
    data_center::DataCenterSignals::GetInstance()->regCodes(ans, {}, ok);
    EXPECT_EQ(Codes(m), c.rows) << "type " << c.type << " after a new code list";
  }
  GridModelHSHQ without;
  without.Configure(0, "", false);
  EXPECT_EQ(without.GetColumnCount(), 25);
}

TEST_F(GridModelHshqTest, ColumnsFollowTheTableWithTheirKeys) {
  GridModelHSHQ m;
  m.Configure(0, "", true);
  // Column ids in display order. A column's position and its id differ from position 5 on:
  // position 5 holds id 19, and position 12 holds id 40.
  const int kIds[] = {0,  1,  2,  3,  4,  19, 57, 58, 17, 5,  6,  16, 40,
                      18, 20, 59, 60, 61, 62, 63, 21, 22, 23, 24, 25, 26};
  ASSERT_EQ(m.columns.size(), std::size(kIds));
  for (size_t i = 0; i < m.columns.size(); ++i)
    EXPECT_EQ(m.columns[i].id, kIds[i]) << i;
  EXPECT_EQ(m.columns[2].key, L"HS02-ZDF");
  EXPECT_EQ(m.columns[12].title, L"所属行业");
  EXPECT_EQ(m.columns[12].width, 130);
  EXPECT_EQ(m.columns[12].format, 0x26u);
  EXPECT_EQ(m.columns[12].text_color, 0xFF8A00u);
}

// The quote answers are sent by hand, so each expected count follows from one signal call.
TEST_F(GridModelHshqTest, SubscriptionStartsOnceStopsAndFiltersAnswersByMarket) {
  GridModelHSHQ m;
  m.Configure(1, "", true);
  int refreshes = 0;
  struct Counter : IHandler {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void Invoke(WPARAM, LPARAM) override { ++*n; }
    void* GetObject() const override { return n; }
    bool SameTarget(const IHandler& o) const override { return &o == this; }
  } counter(&refreshes);
  m.views.push_back(&counter);
  // Started twice on purpose: a second connection would make the one answer below count as two
  // refreshes.
  m.StartGetData();
  m.StartGetData();
  EXPECT_TRUE(m.started());
  EXPECT_EQ(m.subscribed_kinds().size(), 1u);
  data_center::structs::RegType2StockSimple_req req;
  data_center::structs::ResultMsg ok;
  auto* signals = data_center::DataCenterSignals::GetInstance();
  req.market = 1;
  signals->type2StockSimple({}, req, ok);
  EXPECT_EQ(refreshes, 1);
  req.market = 0;  // Type 1 takes market 1 only.
  signals->type2StockSimple({}, req, ok);
  req.market = 2;  // Above 1: ignored.
  signals->type2StockSimple({}, req, ok);
  EXPECT_EQ(refreshes, 1);
  // Stopping both forgets the subscribed kinds and disconnects the answers; the market 1 answer
  // that counted before no longer does.
  m.StopGetData();
  EXPECT_FALSE(m.started());
  EXPECT_TRUE(m.subscribed_kinds().empty());
  req.market = 1;
  signals->type2StockSimple({}, req, ok);  // Disconnected.
  EXPECT_EQ(refreshes, 1);

  GridModelHSHQ bj;  // Type 6 subscribes kind 10 but refreshes from no answer.
  bj.Configure(6, "", true);
  // Shares the counter with the first model, which is stopped by now, so any increase could only
  // come from this one.
  bj.views.push_back(&counter);
  bj.StartGetData();
  EXPECT_EQ(bj.subscribed_kinds().count(10), 1u);
  req.market = 0;
  signals->type2StockSimple({}, req, ok);
  EXPECT_EQ(refreshes, 1);
}

// On a first start the whole-market answer comes before the code tables:
// that refresh finds no rows and must not use up the first-refresh flag,
// with which the grid selects its first row (and the page's charts show
// it); the refresh after the code tables came carries it, once.
TEST_F(GridModelHshqTest, TheFirstRowIsSelectedOnTheFirstRefreshThatFindsRows) {
  FillMarket(1, {{"000001", 1}});  // An index only: no row of the list yet.
  GridModelHSHQ m;
  m.Configure(1, "", true);
  std::vector<WPARAM> flags;
  struct Recorder : IHandler {
    std::vector<WPARAM>* flags;
    explicit Recorder(std::vector<WPARAM>* f) : flags(f) {}
    void Invoke(WPARAM flag, LPARAM) override { flags->push_back(flag); }
    void* GetObject() const override { return flags; }
    bool SameTarget(const IHandler& o) const override { return &o == this; }
  } recorder(&flags);
  m.views.push_back(&recorder);
  m.StartGetData();
  auto* signals = data_center::DataCenterSignals::GetInstance();
  data_center::structs::RegType2StockSimple_req req;
  req.market = 1;
  data_center::structs::ResultMsg ok;
  signals->type2StockSimple({}, req, ok);
  ASSERT_EQ(0, m.GetRowCount());
  FillMarket(1, {{"600000", 2}, {"600001", 2}});
  data_center::structs::RegCodes_ans codes;
  codes.market = -1;
  codes.fullFlag = 1;
  signals->regCodes(codes, {}, ok);
  EXPECT_EQ(2, m.GetRowCount());
  signals->type2StockSimple({}, req, ok);
  signals->regCodes(codes, {}, ok);
  // One entry per signal: the answer with no rows gives 0, the code list that brings two rows
  // gives 1, and the two later signals give 0 again. FillMarket adds no entry, as it changes the
  // store without a refresh.
  EXPECT_EQ((std::vector<WPARAM>{0, 1, 0, 0}), flags);
  m.StopGetData();
}

// A quote that counts as traded, having a volume and an opening price. The change is in percent:
// last 10.9 on a previous close of 10 gives 9. The previous close must not be 0, as it is the
// divisor.
StockHqRecord Traded(double last, double pre) {
  StockHqRecord q;
  q.lastPrice = last;
  q.preClosePrice = pre;
  q.openPrice = pre;
  q.volume = 1000;
  q.change = last - pre;
  q.changePercent = (last - pre) / pre * 100;
  return q;
}

TEST_F(GridModelHshqTest, NDayCellsShowSignColourAndPlaceholders) {
  QuoteModel m;
  m.Configure(1, "", true);
  ASSERT_EQ(m.rows.size(), 2u);
  StockHqRecord q = Traded(10, 10);
  // In percent, so it rounds to 0.00 and the text drops the minus sign, while the colour still
  // follows the unrounded value and is the falling one. The exact 0 below gets the neutral colour
  // with the same text.
  q.nDays.Edit().values[0] = -0.001;
  q.nDays.Edit().values[1] = 0;
  m.quotes["600000"] = q;
  StockHqRecord suspended;  // Not traded today.
  suspended.lastPrice = 10;
  suspended.volume = 0;
  suspended.openPrice = 0;
  // A value is present, yet the cell must show dashes and have no sort key, because the stock has
  // neither volume nor opening price today.
  suspended.nDays.Edit().values[0] = 5;
  m.quotes["688001"] = suspended;
  // GetDataFromCache takes the position of a column, GetSortValue its id: positions 6 and 7 are
  // ids 57 and 58.
  const int c5 = 6, c10 = 7;
  GridCellData a = m.GetDataFromCache(0, c5);
  EXPECT_EQ(a.text.str(), L"0.00%");
  EXPECT_EQ(a.textColor, 0x24ED31u);
  GridCellData b = m.GetDataFromCache(0, c10);
  EXPECT_EQ(b.text.str(), L"0.00%");
  EXPECT_EQ(b.textColor, 0xC4BFBCu);
  GridCellData s = m.GetDataFromCache(1, c5);
  EXPECT_EQ(s.text.str(), L"---");
  EXPECT_FALSE(m.GetSortValue(1, 57).hasValue);
  EXPECT_TRUE(m.GetSortValue(0, 57).hasValue);
}

TEST_F(GridModelHshqTest, KeepSelectionSortPutsTheSelectedRowsFirst) {
  std::vector<std::pair<std::string, int16_t>> codes;
  for (int i = 0; i < 10; ++i)
    codes.push_back({"60000" + std::to_string(i), 2});
  FillMarket(1, codes);
  QuoteModel m;
  m.Configure(1, "", true);
  ASSERT_EQ(m.rows.size(), 10u);
  // The changes rise with the row, from 0% for 600000 to 9% for 600009, so a descending sort of
  // all rows would reverse the list.
  for (int i = 0; i < 10; ++i)
    m.quotes["60000" + std::to_string(i)] = Traded(10 + i * 0.1, 10);
  m.quotes["600005"] = StockHqRecord();  // No 涨幅.
  m.SetKeepSelectionOnSort(true);
  std::vector<int> selected = {2, 5, 9};
  int current = 5;
  ASSERT_EQ(m.SortRows(2, false, &current, &selected), 0);
  // Only the selected rows are sorted: 600009 with 9%, 600002 with 2%, then 600005, which has no
  // value and goes last. The other seven follow in their former order, not by change.
  EXPECT_EQ(Codes(m), (std::vector<std::string>{"600009", "600002", "600005", "600000", "600001",
                                                "600003", "600004", "600006", "600007", "600008"}));
  // Selection and current row are rewritten to follow their stocks: 600005, current at row 5, is
  // now at row 2.
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(current, 2);
  // 27 is neither a position nor an id among the 26 columns, so the sort is refused with -1.
  EXPECT_EQ(m.SortRows(27, false, &current, &selected), -1);
}

// An 80-byte reference-close record: the security id, then nineteen words
// of which 2, 3, 5, 6, 7, 8 and 9 are the closes 5, 10, 20, 30, 60 days,
// half a year and a year back and 1 the close three days back (1/10000);
// the others "no value".
std::string PreCloseRecord(int32_t security_id,
                           const std::array<int32_t, 7>& closes,
                           int32_t three_days = 87654321) {
  std::array<int32_t, 20> words;
  words.fill(87654321);
  words[0] = security_id;
  words[1] = three_days;
  // Word 4 is skipped, so the closes do not lie in one run and cannot be copied as a block. This
  // table needs one entry for each element of closes.
  const int kWords[] = {2, 3, 5, 6, 7, 8, 9};
  for (size_t k = 0; k < closes.size(); ++k)
    words[static_cast<size_t>(kWords[k])] = closes[k];
  std::string bytes(80, '\0');
  std::memcpy(bytes.data(), words.data(), 80);
  return bytes;
}

// The seven N-day columns show the quote record as the market store hands
// it out: the store fills the changes from its reference closes (loaded
// from the downloaded file) and the price its quote merge took. So does the
// three-day change that 3日涨幅 columns read, which no quote of the lists
// fills otherwise.
TEST(GridModelHshqStoreTest, NDayColumnsComeFromTheStoresQuoteRecord) {
  // Uses the real import path, so it runs outside the fixture and takes its codes from the
  // downloaded files.
  data_center::StoreDirs dirs;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  ASSERT_TRUE(engine->Init(dirs.cache(), dirs.home()));
  const std::vector<std::string> names = dirs.download_names();
  engine->ImportDownloadedFiles(names);
  ASSERT_TRUE(engine->Reload(names));
  // Written as the store imports a downloaded file: with its MD5 beside it.
  const std::string pre_close =
      PreCloseRecord(100600000, {100000, 125000, 110000, 55000, 220000, 88000, 87654321}, 104000) +
      PreCloseRecord(100600001, {100000, 0, 100000, 100000, 100000, 100000, 100000}, 0) +
      PreCloseRecord(100600002, {100000, 100000, 100000, 100000, 100000, 100000, 100000});
  // The id is 100000000 for market 1 plus the code. A price of 10.00 is stored as 100000.
  ASSERT_TRUE(data_center::WriteImportedFile(
      (dirs.cache_path() / "data/DB/n_days_his_pre_close_px.dat").wstring(), pre_close.data(),
      pre_close.size()));
  std::vector<data_center::FileImportResult> reloaded;
  engine->Reload({"n_days_his_pre_close_px.dat.gz"}, &reloaded);
  ASSERT_EQ(1u, reloaded.size());
  ASSERT_TRUE(reloaded[0].ok);

  // Quotes merged as the data center's decoders merge them: 600000 and
  // 600001 traded at 11.00, 600002 not traded today (volume 0, open 0).
  auto quote = [](const char* code, double open, int64_t volume) {
    data_center::StockQuoteData q;
    q.market = 1;
    q.code = code;
    q.lastPrice = 11;
    q.preClosePrice = 10.8;
    q.openPrice = open;
    q.highPrice = 11.2;
    q.lowPrice = 10.5;
    q.volume = volume;
    q.amount = volume * 11.0;
    return q;
  };
  data_center::StockDataUpdateInfo update;
  update.answerName = "stockHq";
  update.groupSelector = 15;
  std::vector<StockHqRecord> merged;
  ASSERT_EQ(3, engine->UpdateCurrStockData({quote("600000", 10.6, 5000),
                                            quote("600001", 10.6, 5000), quote("600002", 0, 0)},
                                           update, &merged));

  GridModelHSHQ m;
  m.Configure(1, "", false);
  // Rows are looked up by code because the imported table, not this test, decides their positions.
  auto row_of = [&](const std::string& code) {
    for (size_t r = 0; r < m.rows.size(); ++r) {
      if (m.rows[r].code == code)
        return static_cast<int>(r);
    }
    return -1;
  };
  // Looked up by id, since Configure with false leaves one column out and positions may shift.
  auto column_of = [&](int id) {
    for (size_t c = 0; c < m.columns.size(); ++c) {
      if (m.columns[c].id == id)
        return static_cast<int>(c);
    }
    return -1;
  };
  // A COLORREF holds blue in its high byte and red in its low one, so 0x2728EA is red and 0x24ED31
  // is green: a rise is red here and a fall green.
  constexpr COLORREF kRise = 0x2728EA, kFall = 0x24ED31, kGrey = 0xC4BFBC;
  struct Cell {
    const char* code;
    int id;
    const wchar_t* text;
    COLORREF colour;
    // Worked from the price 11.00: a close of 10.00 gives 10%, 12.50 gives -12%, 5.50 gives 100%,
    // 22.00 gives -50% and 8.80 gives 25%. Dashes come from a missing close (600000, id 63), a
    // zero close (600001, id 58), a stock not traded today (600002, although its closes exist),
    // and one with neither quote nor closes here (600003).
    bool valued;
  } cells[] = {
      {"600000", 57, L"10.00%", kRise, true},  {"600000", 58, L"-12.00%", kFall, true},
      {"600000", 59, L"0.00%", kGrey, true},   {"600000", 60, L"100.00%", kRise, true},
      {"600000", 61, L"-50.00%", kFall, true}, {"600000", 62, L"25.00%", kRise, true},
      {"600000", 63, L"---", kGrey, false},    {"600001", 57, L"10.00%", kRise, true},
      {"600001", 58, L"---", kGrey, false},    {"600002", 57, L"---", kGrey, false},
      {"600002", 63, L"---", kGrey, false},    {"600003", 57, L"---", kGrey, false},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(testing::Message() << c.code << " column " << c.id);
    const int row = row_of(c.code);
    const int column = column_of(c.id);
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    const GridCellData cell = m.GetDataFromCache(row, column);
    EXPECT_EQ(cell.text.str(), c.text);
    EXPECT_EQ(cell.textColor, c.colour);
    const GridSortKey key = m.GetSortValue(row, c.id);
    EXPECT_EQ(key.hasValue, c.valued);
  }
  EXPECT_DOUBLE_EQ(25.0, m.GetSortValue(row_of("600000"), 62).doubleValue);

  // Three days back 10.40 (600000), a zero close (600001), none (600002).
  const struct {
    const char* code;
    double change;
  } three_days[] = {{"600000", (11 - 10.4) / 10.4 * 100},
                    {"600001", data_center::kNoValueDouble},
                    {"600002", data_center::kNoValueDouble}};
  for (const auto& c : three_days) {
    SCOPED_TRACE(c.code);
    StockHqRecord record;
    ASSERT_TRUE(engine->GetCurrStockData(1, c.code, &record));
    EXPECT_DOUBLE_EQ(c.change, hq_fields::DaysChange(record, 3));
  }
}

// Gives each test its own folder, named after the process and the test, so that parallel runs do
// not share an order file.
class ColumnOrderTest : public GridModelHshqTest {
 protected:
  void SetUp() override {
    GridModelHshqTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("hshq_order_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    file_ = sysapi::Utf8ToWide((dir_ / "gridcolumnorder_baojia.xml").string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    GridModelHshqTest::TearDown();
  }
  // Read in binary, so line ends are compared as written. A file that cannot be opened gives an
  // empty string; the suffix ".bak" reads the copy kept from before the last write.
  std::string Read(const std::string& suffix = "") const {
    std::ifstream in(sysapi::WideToUtf8(file_) + suffix, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::wstring file_;
};

TEST_F(ColumnOrderTest, DragWritesTheGoldenFileAndTheOrderIsApplied) {
  GridModelHSHQ m;
  m.Configure(0, "", true);
  m.SetColumnOrderFile(file_, L"baojia_colorder");
  m.MoveColumn(5, 4);  // 5 behind 4: nothing changes, nothing is written.
  EXPECT_FALSE(std::filesystem::exists(sysapi::WideToUtf8(file_)));
  // The first argument is the column to move, the second the position it goes behind, so ids
  // 0,1,2,3 become 0,3,1,2. The move writes the file at once, with the ids of all columns and a
  // trailing comma.
  m.MoveColumn(3, 0);  // 最新 behind 代码.
  EXPECT_EQ(Read(),
            "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<gridcolumnorder>\n"
            "\t<baojia_colorder cols=\"0,3,1,2,4,19,57,58,17,5,6,16,40,18,20,59,60,61,62,63,21,"
            "22,23,24,25,26,\" />\n</gridcolumnorder>\n");
  // A second model stands for the next start: it has the default order until ApplyColumnOrder
  // reads the file.
  GridModelHSHQ again;
  again.Configure(0, "", true);
  again.SetColumnOrderFile(file_, L"baojia_colorder");
  again.ApplyColumnOrder();
  EXPECT_EQ(again.columns[1].id, 3);
  EXPECT_EQ(again.columns[2].id, 1);
  // Another grid's key in the same file stays; the old file is kept.
  ASSERT_TRUE(market::WriteColumnOrder(file_, L"rmbk_sub_colorder", "0,1,"));
  EXPECT_NE(Read().find("baojia_colorder"), std::string::npos);
  EXPECT_NE(Read().find("<rmbk_sub_colorder cols=\"0,1,\" />"), std::string::npos);
  EXPECT_NE(Read(".bak").find("baojia_colorder"), std::string::npos);
}

TEST_F(ColumnOrderTest, AnOrderOfAnotherLengthIsIgnoredAndAnUnreadableFileIsKept) {
  // 27 ids, one more than the grid has columns.
  std::string extra = "0,1,2,3,4,19,57,58,17,5,6,16,40,18,20,59,60,61,62,63,21,22,23,24,25,26,99,";
  ASSERT_TRUE(market::WriteColumnOrder(file_, L"baojia_colorder", extra));
  GridModelHSHQ m;
  m.Configure(0, "", true);
  m.SetColumnOrderFile(file_, L"baojia_colorder");
  m.ApplyColumnOrder();
  EXPECT_EQ(m.columns[1].id, 1);
  m.MoveColumn(2, 0);  // Built from the current columns.
  std::vector<int> ids;
  ASSERT_TRUE(market::ParseColumnOrder(market::ReadColumnOrder(file_, L"baojia_colorder"), &ids));
  ASSERT_EQ(ids.size(), 26u);
  EXPECT_EQ(ids[1], 2);
  {
    // The inner block closes the stream, so the cut-off text is on disk before WriteColumnOrder
    // reads it.
    std::ofstream broken(sysapi::WideToUtf8(file_), std::ios::binary | std::ios::trunc);
    broken << "<gridcolumnorder><zhishu_sub_colorder cols=\"1,";
  }
  ASSERT_TRUE(market::WriteColumnOrder(file_, L"baojia_colorder", "0,"));
  // The unreadable bytes go to the backup unchanged, and the new file starts with just the key
  // being written.
  EXPECT_EQ(Read(".bak"), "<gridcolumnorder><zhishu_sub_colorder cols=\"1,");
  EXPECT_EQ(market::ReadColumnOrder(file_, L"baojia_colorder"), "0,");
  // "-1" is the answer for an absent key; ParseColumnOrder refuses it, as it does a list with no
  // ids, so neither can pass for an order.
  EXPECT_EQ(market::ReadColumnOrder(file_, L"missing"), "-1");
  EXPECT_FALSE(market::ParseColumnOrder("-1", &ids));
  EXPECT_FALSE(market::ParseColumnOrder(",", &ids));
  // A guest has no user folder: no path, so nothing is read or written.
  market::SetCurrentUserFolder(L"");
  EXPECT_EQ(market::GetUserFilePath(L"gridcolumnorder_baojia.xml"), L"");
}

}  // namespace

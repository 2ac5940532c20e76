// The data-center facade's market-store lookups end to end: DataCenterManager
// over the store bridge over a real CPTDBEngine loaded from the small
// fixture downloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/market_store_iface.h"
#include "platform/sysapi/encoding.h"

namespace data_center {
namespace {

// Each test gets its own data folder, an engine loaded from it and a bridge over that engine. The
// facade under test is a singleton that outlives them, so SetUp points it at this test's bridge
// and TearDown takes the pointer away.
class FacadeLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMarketStore(&bridge_); }
  // GoogleTest runs this before the fixture's members are destroyed, so the process-wide pointer
  // never refers to a dead bridge.
  void TearDown() override { SetMarketStore(nullptr); }

  CPTDBEngine& engine() { return store_->engine; }
  DataCenterManager* dc() { return DataCenterManager::GetInstance(); }

  // The order of these three members matters: store_ is built from dirs_, and bridge_ takes the
  // address of the engine inside store_. Destruction runs in reverse, so the bridge goes before
  // the engine and the engine before its folders.
  StoreDirs dirs_;
  std::unique_ptr<LoadedStore> store_ = std::make_unique<LoadedStore>(dirs_);
  CPTDBMarketStore bridge_{&store_->engine};
};

TEST_F(FacadeLookupTest, AllMarketCodesCopyEveryMarketOfTheTable) {
  std::map<int16_t, std::vector<KeySearchStockInfo>> codes;
  codes[5] = {KeySearchStockInfo{}};  // not a store market: left alone
  dc()->GetAllMarketCodes(&codes);
  // The expected keys are the eight markets of the store plus the preset 5. This check has to
  // precede the codes[market] reads below, because operator[] would insert a missing market and
  // hide its absence.
  ASSERT_EQ((std::set<int16_t>{0, 1, 2, 5, 8, 9, 15, 39, 49}), [&] {
    std::set<int16_t> keys;
    for (const auto& entry : codes)
      keys.insert(entry.first);
    return keys;
  }());
  for (int16_t market : {0, 1, 8}) {
    EXPECT_EQ(engine().GetMarket(market)->GetAllCodes(), codes[market]) << market;
    EXPECT_FALSE(codes[market].empty()) << market;
  }
  auto it = std::find_if(codes[1].begin(), codes[1].end(),
                         [](const KeySearchStockInfo& e) { return e.code == "600000"; });
  ASSERT_NE(codes[1].end(), it);
  // Names are held as GBK bytes, so the UTF-8 literal is converted before the comparison.
  EXPECT_EQ(sysapi::Utf8ToGbk("浦发0"), it->name);
  EXPECT_EQ(2, it->category);
}

TEST_F(FacadeLookupTest, MarketRecordsSelectTypesOfTheLoadedListedMarkets) {
  std::vector<StockDateItem> items;
  // An empty market list and an empty type list are both failures, unlike a list naming a market
  // that is not loaded, which succeeds below.
  EXPECT_FALSE(dc()->GetMarketRecords({}, &items, {2}));
  EXPECT_FALSE(dc()->GetMarketRecords({1}, &items, {}));
  EXPECT_TRUE(items.empty());

  // Market 5 is not loaded and adds nothing; market 1 comes before market 0.
  ASSERT_TRUE(dc()->GetMarketRecords({1, 5, 0}, &items, {2, 9}));
  ASSERT_FALSE(items.empty());
  // The count is worked out again from the engine's own code lists. Only the total is compared, so
  // the order of the markets in this loop is free.
  size_t expected = 0;
  for (int16_t market : {0, 1}) {
    for (const KeySearchStockInfo& e : engine().GetMarket(market)->GetAllCodes())
      expected += (e.category == 2 || e.category == 9) ? 1 : 0;
  }
  EXPECT_EQ(expected, items.size());
  // The flag turns true at the first item of market 0, and a later item of another market then
  // fails. This pins the output to the order of the request, {1, 5, 0}, not to ascending market
  // ids.
  bool seen_market0 = false;
  for (const StockDateItem& item : items) {
    KeySearchStockInfo info;
    ASSERT_TRUE(engine().GetMarketCodeInfo(item.market, item.code, &info)) << item.code;
    EXPECT_TRUE(info.category == 2 || info.category == 9) << item.code;
    EXPECT_EQ(info.name, item.name);
    EXPECT_EQ(0, item.date);
    if (item.market == 0)
      seen_market0 = true;
    else
      EXPECT_FALSE(seen_market0) << "market 1 after market 0: " << item.code;
  }
  // Without an item of market 0 the order check in the loop would pass without having tested
  // anything.
  EXPECT_TRUE(seen_market0);
  EXPECT_NE(items.end(), std::find_if(items.begin(), items.end(), [](const StockDateItem& i) {
              return i.market == 1 && i.code == "600000";
            }));
}

TEST_F(FacadeLookupTest, FinanceAndShareChangesOfOneSecurity) {
  CWRecord cw;
  ASSERT_TRUE(dc()->GetCWData(1, "600001", &cw));
  EXPECT_DOUBLE_EQ(1000600001.0, cw.values[FinanceRecord::kTotalShares]);
  EXPECT_EQ(19991110, cw.listDate);
  EXPECT_EQ("0.46\xA2\xDA", cw.epsText);
  // Three ways to miss: a market that is not loaded, an empty code, and a code without a finance
  // record.
  EXPECT_FALSE(dc()->GetCWData(5, "600001", &cw));
  EXPECT_FALSE(dc()->GetCWData(1, "", &cw));
  EXPECT_FALSE(dc()->GetCWData(1, "699999", &cw));

  ShareChgEntry entry;
  ASSERT_TRUE(dc()->GetHistoryShareChgData(1, "600000", &entry));
  ASSERT_EQ(2u, entry.historyA.size());
  EXPECT_EQ(2000, entry.historyA[1].count);
  EXPECT_EQ(3u, entry.historyB.size());
  // The same code under market 0 finds nothing, so the market is part of the key.
  EXPECT_FALSE(dc()->GetHistoryShareChgData(0, "600000", &entry));
}

TEST_F(FacadeLookupTest, BlockStocksCopyTheBlockTable) {
  // The preset entry shows that a successful call replaces the list: with appending, the result
  // would hold 12 entries instead of 11.
  std::vector<MarketCode> stocks = {MarketCode{9, "stale"}};
  ASSERT_TRUE(dc()->GetBlockStocks("880301", &stocks));
  std::vector<MarketCode> table;
  store_->blocks.GetStks("880301", &table);
  EXPECT_EQ(table, stocks);
  EXPECT_EQ(11u, stocks.size());
  EXPECT_EQ(8, stocks.back().market);

  // Unknown blocks (a category the store does not keep, an empty code) are
  // refused and leave the list as it was.
  for (const char* code : {"889999", "", "88030"}) {
    EXPECT_FALSE(dc()->GetBlockStocks(code, &stocks)) << code;
    EXPECT_EQ(table, stocks) << code;
  }
}

TEST_F(FacadeLookupTest, MarketStocksSelectSetMoneyFlowValuesOfADate) {
  std::vector<StockDateItem> items;
  EXPECT_FALSE(dc()->GetMarketStocks({}, kHisMFlow3Days, &items, 20240104));

  ASSERT_TRUE(dc()->GetMarketStocks({1}, kHisMFlow3Days, &items, 20240104));
  EXPECT_EQ(8u, items.size());
  // Every security of the market whose 3-day value is set (neither 0 nor
  // the no-value mark) on that date, and no other.
  size_t expected = 0;
  // This recount asks the engine for each code in turn, so the facade's selection is compared with
  // a separate path as well as with the fixed count of 8.
  for (const KeySearchStockInfo& e : engine().GetMarket(1)->GetAllCodes()) {
    HisMFlowRecord r;
    if (!engine().GetStockHisMFlowInfoByDate(1, e.code, 20240104, &r))
      continue;
    double v = r.ValueOf(kHisMFlow3Days);
    if (v != 0 && v != kNoValueDouble)
      ++expected;
  }
  EXPECT_EQ(expected, items.size());
  for (const StockDateItem& item : items) {
    EXPECT_EQ(1, item.market);
    EXPECT_EQ(20240104, item.date);
    KeySearchStockInfo info;
    ASSERT_TRUE(engine().GetMarketCodeInfo(1, item.code, &info));
    EXPECT_EQ(info.name, item.name);
  }

  // A date without history, a kind that selects no value, and the block
  // market without money-flow history add nothing, and are no failure.
  struct Case {
    std::vector<int16_t> markets;
    int32_t kind;
    int32_t date;
  } const kEmpty[] = {{{1, 0}, kHisMFlow3Days, 20240106},
                      {{1}, 4096, 20240104},
                      {{8, 5}, kHisMFlow2Days, 20240104}};
  // Success with an empty list is the rule here; only an empty market list fails. The last row
  // also names market 5, which is not loaded and still does not turn the call into a failure.
  for (const Case& c : kEmpty) {
    std::vector<StockDateItem> none;
    EXPECT_TRUE(dc()->GetMarketStocks(c.markets, c.kind, &none, c.date));
    EXPECT_TRUE(none.empty()) << c.kind << " " << c.date;
  }

  // Two markets append one after the other.
  std::vector<StockDateItem> both;
  ASSERT_TRUE(dc()->GetMarketStocks({0, 1}, kHisMFlow3Days, &both, 20240104));
  std::vector<StockDateItem> only0;
  ASSERT_TRUE(dc()->GetMarketStocks({0}, kHisMFlow3Days, &only0, 20240104));
  // The sizes must agree first: std::equal with three iterators has no end for its second range
  // and would read past a shorter list.
  ASSERT_EQ(only0.size() + items.size(), both.size());
  EXPECT_TRUE(std::equal(only0.begin(), only0.end(), both.begin()));
  EXPECT_TRUE(std::equal(items.begin(), items.end(), both.begin() + only0.size()));
}

TEST_F(FacadeLookupTest, MarketStocksExSelectTheDatesOfACode) {
  std::vector<StockDateItem> items;
  EXPECT_FALSE(dc()->GetMarketStocksEx({}, "000001", kHisMFlow2Days, &items));
  // Market 1 does not list 000001; market 0 has it on two dates.
  ASSERT_TRUE(dc()->GetMarketStocksEx({1, 0}, "000001", kHisMFlow2Days, &items));
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(20240104, items[0].date);
  for (const StockDateItem& item : items) {
    EXPECT_EQ(0, item.market);
    EXPECT_EQ("000001", item.code);
    HisMFlowRecord r;
    // Each returned date is looked up again in the engine, and its 2-day value must be set, the
    // same rule as for the lookup by date.
    ASSERT_TRUE(engine().GetStockHisMFlowInfoByDate(0, "000001", item.date, &r));
    EXPECT_NE(0, r.value2Days);
    EXPECT_NE(kNoValueDouble, r.value2Days);
  }
  std::vector<StockDateItem> none;
  // A code that yields no dates is a success with an empty list, while the empty market list above
  // is refused.
  EXPECT_TRUE(dc()->GetMarketStocksEx({0}, "399999", kHisMFlow2Days, &none));
  EXPECT_TRUE(none.empty());
}

// The bridge is the whole store surface of the data center: the checks of
// the request functions and the quote merges reach the same engine.
TEST_F(FacadeLookupTest, TheBridgeAnswersTheDataCenterFromTheEngine) {
  IMarketStore* store = MarketStore();
  ASSERT_EQ(&bridge_, store);
  EXPECT_EQ((std::vector<int16_t>{0, 1, 2, 8, 9, 15, 39, 49}), store->MarketIds());
  EXPECT_TRUE(store->IsMarketLoaded(8));
  EXPECT_FALSE(store->IsMarketLoaded(5));
  EXPECT_TRUE(store->IsCodeExist(1, "600000"));
  MarketCodeInfo info;
  ASSERT_TRUE(store->GetMarketCodeInfo(0, "000001", &info));
  EXPECT_EQ(9, info.securityType);

  StockQuoteData quote;
  quote.market = 1;
  quote.code = "600000";
  quote.lastPrice = 10;
  quote.preClosePrice = 9;
  // Copied from the complete quote, so the two items differ in their code alone.
  StockQuoteData unknown = quote;
  unknown.code = "699999";
  StockDataUpdateInfo update;
  update.answerName = "stockHq";
  update.groupSelector = 15;
  std::vector<StockHqRecord> merged;
  // A code the table does not list yet gets its record as well.
  EXPECT_EQ(2, store->UpdateCurrStockData({quote, unknown}, update, &merged));
  ASSERT_EQ(2u, merged.size());
  EXPECT_EQ("699999", merged[1].code);
  StockHqRecord record;
  // The quotes went in through the bridge and are read back through the facade, which shows that
  // both work on one engine.
  ASSERT_TRUE(dc()->GetCurrStockData(1, "600000", &record));
  EXPECT_EQ(10, record.lastPrice);
}

TEST_F(FacadeLookupTest, WithoutAStoreEveryLookupFails) {
  // This undoes what SetUp installed. The lookups below use markets and codes that the other tests
  // find, so a failure here comes from the absent store and not from the arguments.
  SetMarketStore(nullptr);
  std::map<int16_t, std::vector<KeySearchStockInfo>> codes;
  // This call returns nothing, so the map staying empty is its only sign.
  dc()->GetAllMarketCodes(&codes);
  EXPECT_TRUE(codes.empty());
  std::vector<StockDateItem> items;
  CWRecord cw;
  ShareChgEntry share;
  std::vector<MarketCode> stocks;
  EXPECT_FALSE(dc()->GetMarketRecords({1}, &items, {2}));
  EXPECT_FALSE(dc()->GetCWData(1, "600001", &cw));
  EXPECT_FALSE(dc()->GetHistoryShareChgData(1, "600000", &share));
  EXPECT_FALSE(dc()->GetBlockStocks("880301", &stocks));
  EXPECT_FALSE(dc()->GetMarketStocks({1}, kHisMFlow3Days, &items, 20240104));
  EXPECT_FALSE(dc()->GetMarketStocksEx({0}, "000001", kHisMFlow2Days, &items));
}

}  // namespace
}  // namespace data_center

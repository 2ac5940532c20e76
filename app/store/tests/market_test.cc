// Loader rules of the per-market cache, the quote merges and the store used
// from three threads at once.
#include "app/store/market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "app/store/curr_stock_data.h"
#include "app/store/frozen_code_table.h"
#include "app/store/tests/store_test_util.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<CMarket>);
static_assert(!std::is_copy_constructible_v<CPTDBEngine>);

KeySearchStockInfo Entry(const char* code, int16_t category) {
  KeySearchStockInfo e;
  e.code = code;
  e.name = std::string(" ") + code + " ";
  e.category = category;
  return e;
}

// The integer code key: codes that differ beyond letter case never share a
// table entry (a shorter code, a longer one, one with a trailing blank or
// a GBK byte), and a code of any letter case finds its entry.
TEST(MarketLoaderTest, CodeKeysSeparateEveryCodeButLetterCase) {
  struct Case {
    const char* label;
    const char* a;
    const char* b;
    bool same;
  };
  const Case kCases[] = {{"letter case", "bk0001", "BK0001", true},
                         {"prefix", "60000", "600000", false},
                         {"trailing blank", "600000", "600000 ", false},
                         {"seven bytes", "6000001", "6000002", false},
                         {"long codes", "HK00700.HK", "HK00701.HK", false},
                         {"long letter case", "hk00700.hk", "HK00700.HK", true},
                         {"seven and eight", "1234567", "12345678", false},
                         {"gbk byte", "\xb0\xa1", "\xb0\xa2", false},
                         {"empty and digit", "", "0", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.same, CodeKey(c.a) == CodeKey(c.b));
  }
  // Every six-digit code of a market has its own key.
  std::unordered_set<CodeId> keys;
  for (int i = 0; i < 1000000; i += 7) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i);
    EXPECT_TRUE(keys.insert(CodeKey(code)).second) << code;
  }
}

TEST(FrozenCodeTableTest, KeepsTheLastRowOfAKeyAndFindsOnlyWhatItHolds) {
  using Table = FrozenCodeTable<CodeId, std::string>;
  const std::vector<CodeId> keys = {CodeKey("600002"), CodeKey("600001"), CodeKey("600002"),
                                    CodeKey("000001"), CodeKey("600003")};
  Table table(keys, {"b", "a", "c", "d", "e"});
  ASSERT_EQ(4u, table.size());
  ASSERT_NE(nullptr, table.Find(CodeKey("600002")));
  EXPECT_EQ("c", *table.Find(CodeKey("600002")));  // the later row
  EXPECT_EQ("a", *table.Find(CodeKey("600001")));
  EXPECT_EQ("d", *table.Find(CodeKey("000001")));
  EXPECT_EQ("e", *table.Find(CodeKey("600003")));
  EXPECT_EQ(nullptr, table.Find(CodeKey("600000")));
  EXPECT_EQ(nullptr, table.Find(CodeKey("")));
  EXPECT_EQ(nullptr, Table().Find(CodeKey("600001")));  // an empty table
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table.value_at(i), *table.Find(table.key_at(i)));
    if (i > 0)
      EXPECT_LT(table.key_at(i - 1), table.key_at(i));
  }
  // Every order of the rows ends in the same table: the permutation is
  // applied in place, cycle by cycle.
  std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
  do {
    std::vector<CodeId> shuffled_keys;
    std::vector<int> values;
    for (int v : order) {
      char code[8];
      std::snprintf(code, sizeof code, "%06d", v);
      shuffled_keys.push_back(CodeKey(code));
      values.push_back(v);
    }
    FrozenCodeTable<CodeId, int> numbers(std::move(shuffled_keys), std::move(values));
    ASSERT_EQ(7u, numbers.size());
    for (int v = 0; v < 7; ++v) {
      char code[8];
      std::snprintf(code, sizeof code, "%06d", v);
      ASSERT_NE(nullptr, numbers.Find(CodeKey(code)));
      EXPECT_EQ(v, *numbers.Find(CodeKey(code)));
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// Every size from empty to past a few powers of two: each key is found
// with its own value, and no key below, between or above them is.
TEST(FrozenCodeTableTest, FindsEachKeyAndNoOtherAtEverySize) {
  for (int n = 0; n <= 70; ++n) {
    SCOPED_TRACE(n);
    std::vector<CodeId> keys;
    std::vector<int> values;
    for (int i = 0; i < n; ++i) {
      keys.push_back(CodeId(10 + 2 * i));
      values.push_back(i);
    }
    FrozenCodeTable<CodeId, int> table(std::move(keys), std::move(values));
    for (int i = 0; i < n; ++i) {
      const int* found = table.Find(CodeId(10 + 2 * i));
      ASSERT_NE(nullptr, found) << i;
      EXPECT_EQ(i, *found);
      EXPECT_EQ(nullptr, table.Find(CodeId(11 + 2 * i))) << i;  // Between or above.
    }
    EXPECT_EQ(nullptr, table.Find(CodeId(9)));
    EXPECT_EQ(nullptr, table.Find(CodeId(0)));
    EXPECT_EQ(nullptr, table.Find(~CodeId(0)));
  }
}

TEST(MarketLoaderTest, KeySearchMembershipOfAWholeMarket) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  MarketCodesAnswer answer;
  answer.fullFlag = 1;
  for (int i = 0; i <= 5000; i += 2) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i);
    answer.codes.push_back(Entry(code, 22));
  }
  store.engine.UpdateMarketCodes(8, answer);
  for (int i = 0; i < 5001; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i);
    EXPECT_EQ(i % 2 == 0, store.engine.IsInKeySearchList(8, code)) << code;
    EXPECT_EQ(i % 2 == 0, store.engine.IsCodeExist(8, code)) << code;
  }
}

// The key-search list hands out the code list's entries of the key-search
// categories in code-list order, an entry with former names carrying them;
// a snapshot keeps reading its entries after the code list is replaced.
TEST(MarketLoaderTest, KeySearchListIsTheFilteredCodeListWithFormerNames) {
  CMarket market;
  market.SetMarket(8, L"BK", {});
  std::vector<KeySearchStockInfo> codes = {Entry("BK0001", 22), Entry("BK0002", 5),
                                           Entry("BK0003", 23), Entry("BK0004", 1)};
  market.ReplaceCodeList(codes);
  auto names = [](const std::string& code, std::vector<FormerNameItem>* out) {
    if (code == "BK0003")
      *out = {{20100101, "old three"}};
    return code == "BK0003" || code == "BK0004";  // BK0004: found, but none
  };
  CMarket::KeySearchList list = market.GetKeySearchList(true, names);
  ASSERT_EQ(3u, list->size());
  std::vector<KeySearchStockInfo> expected = market.GetAllCodes();
  expected.erase(expected.begin() + 1);
  expected[1].formerNames = {{20100101, "old three"}};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i], (*list)[i]) << i;
  // The code list itself carries no former names.
  KeySearchStockInfo info;
  ASSERT_TRUE(market.GetStockUpInfo("BK0003", &info));
  EXPECT_TRUE(info.formerNames.empty());
  EXPECT_EQ(list, market.GetKeySearchList(false));
  ASSERT_TRUE(market.GetKeySearchEntry(1, &info));
  EXPECT_EQ(expected[1], info);
  EXPECT_TRUE(market.IsInKeySearchList("BK0004"));
  EXPECT_FALSE(market.IsInKeySearchList("BK0002"));

  market.ReplaceCodeList({Entry("BK0009", 22)});
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i], (*list)[i]) << i;  // the snapshot is unchanged
  CMarket::KeySearchList rebuilt = market.GetKeySearchList(true, names);
  ASSERT_EQ(1u, rebuilt->size());
  EXPECT_EQ("BK0009", (*rebuilt)[0].code);
}

TEST(MarketLoaderTest, CodeKeysIgnoreCaseButPagingComparesExactly) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  MarketCodesAnswer answer;
  answer.fullFlag = 1;
  answer.checkCode = "ck";
  answer.codes = {Entry("BK0001", 22), Entry("BK0002", 3), Entry("BK0003", 23)};
  store.engine.UpdateMarketCodes(8, answer);
  EXPECT_TRUE(store.engine.IsCodeExist(8, "bk0001"));
  EXPECT_TRUE(store.engine.IsCodeExist(8, "BK0002"));  // no category filter on replace
  EXPECT_FALSE(store.engine.IsInKeySearchList(8, "bk0001"));
  EXPECT_TRUE(store.engine.IsInKeySearchList(8, "BK0001"));
  KeySearchStockInfo info;
  ASSERT_TRUE(store.engine.GetMarketCodeInfo(8, "bk0003", &info));
  EXPECT_EQ("BK0003", info.name);  // blanks trimmed
  // The name alone, by the same look-up; a miss leaves the text as it was.
  std::string name = "kept";
  ASSERT_TRUE(store.engine.GetMarketCodeName(8, "bk0003", &name));
  EXPECT_EQ(info.name, name);
  name = "kept";
  EXPECT_FALSE(store.engine.GetMarketCodeName(8, "BK0009", &name));
  EXPECT_FALSE(store.engine.GetMarketCodeName(8, "", &name));
  EXPECT_FALSE(store.engine.GetMarketCodeName(77, "BK0001", &name));
  EXPECT_EQ("kept", name);
  // Key-search list: BK0001, BK0002, BK0003.
  ASSERT_TRUE(store.engine.GetMarketCodeNextCodeInfo(8, "BK0003", true, &info));
  EXPECT_EQ("BK0001", info.code);
  ASSERT_TRUE(store.engine.GetMarketCodeNextCodeInfo(8, "BK0001", false, &info));
  EXPECT_EQ("BK0003", info.code);
  ASSERT_TRUE(store.engine.GetMarketCodeNextCodeInfo(8, "BK0001", true, &info));
  EXPECT_EQ("BK0002", info.code);
  EXPECT_FALSE(store.engine.GetMarketCodeNextCodeInfo(8, "bk0001", true, &info));
  EXPECT_TRUE(store.engine.GetMarketInfo(8, 2, &info));
  EXPECT_FALSE(store.engine.GetMarketInfo(8, 3, &info));
  EXPECT_FALSE(store.engine.GetMarketInfo(5, 0, &info));
  EXPECT_EQ("ck", store.engine.GetMarket(8)->check_code());
  // A partial list changes only the check code.
  answer.fullFlag = 0;
  answer.checkCode = "ck2";
  answer.codes = {Entry("BK0009", 22)};
  store.engine.UpdateMarketCodes(8, answer);
  EXPECT_FALSE(store.engine.IsCodeExist(8, "BK0009"));
  EXPECT_EQ("ck2", store.engine.GetMarket(8)->check_code());
}

// The names of many codes under one hold of the market's list give what the
// look-up of one name gives, code by code: letter case ignored, unknown and
// empty codes without a name; an unlisted market calls no reader; a list
// replaced after the hold gives its own names.
TEST(MarketLoaderTest, ManyNamesUnderOneHoldAreTheNamesOfTheOneByOneLookUp) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  MarketCodesAnswer answer;
  answer.fullFlag = 1;
  answer.checkCode = "ck";
  answer.codes = {Entry("BK0001", 22), Entry("BK0002", 3), Entry("BK0003", 23)};
  store.engine.UpdateMarketCodes(8, answer);
  const char* const kCodes[] = {"BK0001", "bk0003", "BK0002", "BK0009", "", "BK00010", "BK000"};
  std::vector<std::string> one_by_one;  // Empty: no name.
  for (const char* code : kCodes) {
    std::string name;
    store.engine.GetMarketCodeName(8, code, &name);
    one_by_one.push_back(name);
  }
  EXPECT_EQ("BK0003", one_by_one[1]);
  int calls = 0;
  ASSERT_TRUE(store.engine.ReadMarketCodeNames(8, [&](const CMarket::NameReader& names) {
    ++calls;
    for (size_t i = 0; i < std::size(kCodes); ++i) {
      SCOPED_TRACE(kCodes[i]);
      const std::string* name = names.Find(kCodes[i]);
      EXPECT_EQ(one_by_one[i], name == nullptr ? std::string() : *name);
    }
  }));
  EXPECT_EQ(1, calls);
  EXPECT_FALSE(store.engine.ReadMarketCodeNames(77, [&](const CMarket::NameReader&) { ++calls; }));
  EXPECT_EQ(1, calls);

  answer.codes = {Entry("BK0009", 22)};
  store.engine.UpdateMarketCodes(8, answer);
  ASSERT_TRUE(store.engine.ReadMarketCodeNames(8, [&](const CMarket::NameReader& names) {
    EXPECT_EQ(nullptr, names.Find("BK0001"));
    ASSERT_NE(nullptr, names.Find("bk0009"));
    EXPECT_EQ("BK0009", *names.Find("bk0009"));
  }));
}

// A failed reload used to leave a half-decoded list behind a stale index.
TEST(MarketLoaderTest, FailedCodeReloadKeepsTheLoadedList) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  size_t before = store.engine.GetMarket(1)->code_count();
  ASSERT_GT(before, 0u);
  // The table struct with a code list that promises five items and has none.
  std::string garbage("\x1A\x49\x00\x05", 4);
  ASSERT_TRUE(
      WriteCacheFile(dirs.cache() + L"data/DB/SH/stkinfo2", garbage.data(), garbage.size()));
  std::vector<FileImportResult> results;
  store.engine.Reload({"SecurityInfo.dat.gz"}, &results);
  EXPECT_FALSE(results[0].ok);
  EXPECT_EQ(before, store.engine.GetMarket(1)->code_count());
  KeySearchStockInfo info;
  EXPECT_TRUE(store.engine.GetMarketCodeInfo(1, "600000", &info));
}

TEST(MarketLoaderTest, RawFilesOfWrongSizeAreRejectedWhole) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  WriteBytes(dirs.cache_path() / "data/DB/ShareChgInfoHis.dat", std::string(25, '\1'));
  WriteBytes(dirs.cache_path() / "data/DB/ShareChgInfo.dat", std::string());
  WriteBytes(dirs.cache_path() / "data/DB/n_days_his_pre_close_px.dat", std::string());
  std::vector<FileImportResult> results;
  store.engine.Reload({"ShareChgInfoHis.dat.gz", "n_days_his_pre_close_px.dat.gz"}, &results);
  EXPECT_FALSE(results[0].ok);
  EXPECT_FALSE(results[1].ok);
  ShareChgEntry entry;
  // The table that was loaded stays rather than being emptied by bad data.
  EXPECT_TRUE(store.engine.GetHistoryShareChgData(1, "600000", &entry));
}

TEST(MarketLoaderTest, EmptyBaseInformationStopsTheFullLoad) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  std::string empty_list = "\x19\x0c";  // list at tag 1 with count zero
  ASSERT_TRUE(
      WriteCacheFile(dirs.cache() + L"data/DB/SH/baseinfo", empty_list.data(), empty_list.size()));
  EXPECT_FALSE(store.engine.GetMarket(1)->LoadData());
  CWRecord cw;
  EXPECT_FALSE(store.engine.GetCWData(1, "600000", &cw));
  EXPECT_TRUE(store.engine.IsCodeExist(1, "600000"));
}

TEST(MarketLoaderTest, MarketStatusRules) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  int32_t type = -1, status = -1;
  ASSERT_TRUE(store.engine.GetMarketStatusType(1, "600000", &type));
  EXPECT_EQ(1, type);
  ASSERT_TRUE(store.engine.GetMarketStatusType(0, "000001", &type));
  EXPECT_EQ(0, type);
  ASSERT_TRUE(store.engine.GetMarketStatusType(8, "880301", &type));
  EXPECT_EQ(2, type);
  ASSERT_TRUE(store.engine.GetMarketStatus(8, "880301", &status));  // market 1's table
  EXPECT_EQ(1, status);
  store.engine.UpdateMarketStatus(1, {{2, 5}});
  ASSERT_TRUE(store.engine.GetMarketStatus(8, "880301", &status));
  EXPECT_EQ(5, status);
  store.engine.UpdateMarketStatus(1, {});
  EXPECT_EQ(2u, store.engine.GetMarketStatusTable()[1].size());
  EXPECT_EQ(2u, store.engine.GetTradePeriods(3).size());
}

StockDataUpdateInfo Info(int32_t kind, int32_t mask = 15, int32_t answer_type = 100) {
  return {"stockHq", answer_type, mask, kind};
}

TEST(CurrStockDataTest, PriceMergeRules) {
  StockHqRecord r;
  StockQuoteData item;
  item.lastPrice = 10.00;
  item.preClosePrice = 0;
  MergeQuotePrice(item, Info(1), &r);
  EXPECT_EQ(0, r.tickChange);
  // The previous close is still unknown: no change against the sentinel.
  EXPECT_EQ(kNoValueDouble, r.change);
  EXPECT_EQ(kNoValueDouble, r.changePercent);
  item.lastPrice = 10.05;
  item.preClosePrice = 10.0;
  MergeQuotePrice(item, Info(1), &r);
  EXPECT_NEAR(0.05, r.tickChange, 1e-9);
  EXPECT_NEAR(0.5, r.changePercent, 1e-9);
  item.preClosePrice = 0;
  MergeQuotePrice(item, Info(1), &r);
  EXPECT_EQ(10.0, r.preClosePrice);  // kept
  StockHqRecord zero;
  zero.preClosePrice = 0;
  MergeQuotePrice(item, Info(1), &zero);
  EXPECT_EQ(0, zero.changePercent);

  // Full update: amplitude, bounds as a pair, crosswise values.
  StockQuoteData full;
  full.lastPrice = 11;
  full.preClosePrice = 10;
  full.highPrice = 12;
  full.lowPrice = 9;
  full.extPrice1 = 11;
  full.extPrice2 = 0;
  full.auxPrice1 = 1;
  full.auxPrice2 = 2;
  MergeQuotePrice(full, Info(0), &r);
  EXPECT_NEAR(30, r.amplitude, 1e-9);
  EXPECT_EQ(kNoValueDouble, r.extPrices[0]);
  // The crosswise pair comes with a whole-market record.
  MergeQuotePrice(full, Info(2, 0), &r);
  EXPECT_EQ(2, r.extPrices[2]);
  EXPECT_EQ(1, r.extPrices[3]);
}

TEST(CurrStockDataTest, BookAndSummaryRules) {
  StockHqRecord r;
  StockQuoteData item;
  item.lastPrice = 0;
  item.statusByte = 5;
  item.bidVolumes = {100, 200};
  item.askVolumes = {60, 40};
  MergeQuoteBook(item, Info(0), &r);
  EXPECT_EQ(200, r.bidAskDiff);
  EXPECT_EQ(50, r.bidAskRatio);
  EXPECT_EQ(80, r.statusCode);
  item.lastPrice = 1;
  item.statusByte = -3;
  MergeQuoteBook(item, Info(0), &r);
  EXPECT_EQ(-3, r.statusCode);

  item.extRatio1 = 0;
  item.extVolume1 = 50;
  item.extVolume2 = 0;
  MergeQuoteSummary(item, Info(0, 15, 100), &r);
  EXPECT_EQ(kNoValueDouble, r.extValues[1]);  // zero kept out for a full-market push
  EXPECT_EQ(50 - kNoValueDouble, r.extDiff);
  MergeQuoteSummary(item, Info(0, 15, 0), &r);
  EXPECT_EQ(0, r.extValues[3]);
  EXPECT_EQ(50, r.extDiff);
}

// A security's pushes (answer type 100) carry no price-book ratio: their zero
// keeps the ratio the whole-market records brought; another answer sets it.
TEST(CurrStockDataTest, PushesKeepThePriceBookRatioTheyDoNotCarry) {
  StockHqRecord r;
  StockQuoteData whole;
  whole.ratioValues[7] = 3.16;
  MergeQuoteExtra(whole, Info(2, 0, 0), &r);
  EXPECT_DOUBLE_EQ(3.16, r.stat.statValues[1]);
  StockQuoteData push;
  MergeQuoteExtra(push, Info(0, 15, 100), &r);
  EXPECT_DOUBLE_EQ(3.16, r.stat.statValues[1]);
  push.ratioValues[7] = 2.5;
  MergeQuoteExtra(push, Info(0, 15, 100), &r);
  EXPECT_DOUBLE_EQ(2.5, r.stat.statValues[1]);
  MergeQuoteExtra(StockQuoteData{}, Info(0, 15, 0), &r);
  EXPECT_DOUBLE_EQ(0, r.stat.statValues[1]);
}

// The rise speed (涨速) comes with the whole-market records alone; a
// security's own pushes, whose cached record never holds a speed, used to
// write its 0 over the speed held, so every row of a pushed list (港股, 基金)
// showed 0.00%. Each case runs its merges, in order, through the store's own
// entry points on one security, as the data center calls them.
TEST(CurrStockDataTest, RiseSpeedIsTakenFromTheRecordsThatCarryIt) {
  enum Source {
    kWhole,   // a whole-market block's record: kind 2, no mask, answer 100
    kPush,    // a security's push, merged from its cached record
    kAnswer,  // a stock-hq delivery of the pushed records (kind 0, mask 15)
    kGroup3,  // a kind-0 merge of group 3 alone (mask 4)
  };
  struct Merge {
    Source source;
    double speed;  // the record's rise speed member (auxPrice3)
  };
  struct Case {
    const char* label;
    std::vector<Merge> merges;
    double expected;
  };
  const Case kCases[] = {
      {"whole-market gives a speed", {{kWhole, 0.42}}, 0.42},
      {"whole-market gives a falling speed", {{kWhole, -1.3}}, -1.3},
      {"whole-market gives 0 over a held speed", {{kWhole, 0.42}, {kWhole, 0}}, 0},
      {"a push does not give it: the speed stays", {{kWhole, 0.42}, {kPush, 0}}, 0.42},
      {"a stock-hq delivery does not give it", {{kWhole, 0.42}, {kAnswer, 0}}, 0.42},
      {"a group-3 merge of a push does not give it", {{kWhole, 0.42}, {kGroup3, 0}}, 0.42},
      {"pushes alone leave no speed", {{kPush, 0}, {kAnswer, 0}}, kNoValueDouble},
      {"whole-market after pushes", {{kWhole, 0.42}, {kPush, 0}, {kWhole, -0.2}}, -0.2},
  };
  const auto write_push = [](StockQuoteData& rec, const void* context) {
    // The snapshot push's members; the record keeps what it holds else.
    const auto* from = static_cast<const StockQuoteData*>(context);
    rec.preClosePrice = from->preClosePrice;
    rec.lastPrice = from->lastPrice;
  };
  StoreDirs dirs;
  LoadedStore store(dirs);
  // Each case has a listed Shanghai security of its own, without a quote.
  std::vector<StockDateItem> listed;
  ASSERT_TRUE(store.engine.GetMarketCodeList({1}, &listed));
  ASSERT_GE(listed.size(), std::size(kCases));
  for (size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    SCOPED_TRACE(c.label);
    StockQuoteData item;
    item.kind = 2;
    item.market = 1;
    item.code = listed[k].code;
    item.preClosePrice = 9;
    item.lastPrice = 9.5;
    const int32_t id = SecurityIdFromMarketCode(item.code, 1);
    for (const Merge& m : c.merges) {
      item.auxPrice3 = m.speed;
      switch (m.source) {
        case kWhole:
          store.engine.UpdateCurrStockDataFields({item}, Info(2, 0, 100));
          break;
        case kPush: {
          const QuotePushItem push{id, write_push, &item};
          EXPECT_EQ(
              1, store.engine.MergeQuotePushes(&push, 1, true, Info(0, 15, 100), nullptr, nullptr));
          break;
        }
        case kAnswer: {
          StockQuoteData pushed = item;
          pushed.auxPrice3 = 0;  // no push writes the member
          store.engine.UpdateCurrStockData({pushed}, Info(0, 15, 100), nullptr);
          break;
        }
        case kGroup3: {
          StockQuoteData pushed = item;
          pushed.auxPrice3 = 0;
          store.engine.UpdateCurrStockDataFields({pushed}, Info(0, 4, 100));
          break;
        }
      }
    }
    StockHqRecord r;
    ASSERT_TRUE(store.engine.GetCurrStockData(1, item.code, &r));
    EXPECT_DOUBLE_EQ(c.expected, r.stat.statValues[0]);
    EXPECT_DOUBLE_EQ(9.5, r.lastPrice);
  }
}

// The previous settlement (昨结) and the open interest (持仓量) come with the
// whole-market records alone; a security's own pushes, whose cached record
// never holds them, used to write their 0 over the values held, so a pushed
// row of the 国际 lists showed 昨结 0.00 and 持仓量 0. Each case runs its
// merges, in order, through the store's own entry points on one security.
TEST(CurrStockDataTest, SettlementAndOpenInterestAreTakenFromTheRecordsThatCarryThem) {
  enum Source {
    kWhole,   // a whole-market block's record: kind 2, no mask, answer 100
    kPush,    // a security's push, merged from its cached record
    kAnswer,  // a stock-hq delivery of the pushed records (kind 0, mask 15)
    kGroup1,  // a kind-0 merge of group 1 alone (mask 1)
    kPrices,  // a price-only merge (kind 1)
  };
  struct Merge {
    Source source;
    double settlement;    // auxPrice1
    double openInterest;  // auxPrice2
  };
  struct Case {
    const char* label;
    std::vector<Merge> merges;
    double settlement;
    double openInterest;
  };
  const Case kCases[] = {
      {"whole-market gives both", {{kWhole, 395.5, 120000}}, 395.5, 120000},
      {"whole-market gives 0 over held values", {{kWhole, 395.5, 120000}, {kWhole, 0, 0}}, 0, 0},
      {"a push does not give them: both stay",
       {{kWhole, 395.5, 120000}, {kPush, 0, 0}},
       395.5,
       120000},
      {"a stock-hq delivery does not give them",
       {{kWhole, 395.5, 120000}, {kAnswer, 0, 0}},
       395.5,
       120000},
      {"a group-1 merge does not give them",
       {{kWhole, 395.5, 120000}, {kGroup1, 0, 0}},
       395.5,
       120000},
      {"a price-only merge does not give them",
       {{kWhole, 395.5, 120000}, {kPrices, 0, 0}},
       395.5,
       120000},
      {"pushes alone leave no values",
       {{kPush, 0, 0}, {kAnswer, 0, 0}},
       kNoValueDouble,
       kNoValueDouble},
      {"whole-market after pushes",
       {{kWhole, 395.5, 120000}, {kPush, 0, 0}, {kWhole, 396, 118500}},
       396,
       118500},
  };
  const auto write_push = [](StockQuoteData& rec, const void* context) {
    // The snapshot push's members; the record keeps what it holds else.
    const auto* from = static_cast<const StockQuoteData*>(context);
    rec.preClosePrice = from->preClosePrice;
    rec.lastPrice = from->lastPrice;
  };
  StoreDirs dirs;
  LoadedStore store(dirs);
  // Each case has a listed Shanghai security of its own, without a quote.
  std::vector<StockDateItem> listed;
  ASSERT_TRUE(store.engine.GetMarketCodeList({1}, &listed));
  ASSERT_GE(listed.size(), std::size(kCases));
  for (size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    SCOPED_TRACE(c.label);
    StockQuoteData item;
    item.kind = 2;
    item.market = 1;
    item.code = listed[k].code;
    item.preClosePrice = 9;
    item.lastPrice = 9.5;
    const int32_t id = SecurityIdFromMarketCode(item.code, 1);
    for (const Merge& m : c.merges) {
      StockQuoteData merged = item;
      merged.auxPrice1 = m.settlement;
      merged.auxPrice2 = m.openInterest;
      switch (m.source) {
        case kWhole:
          store.engine.UpdateCurrStockDataFields({merged}, Info(2, 0, 100));
          break;
        case kPush: {
          const QuotePushItem push{id, write_push, &merged};
          EXPECT_EQ(
              1, store.engine.MergeQuotePushes(&push, 1, true, Info(0, 15, 100), nullptr, nullptr));
          break;
        }
        case kAnswer:
          store.engine.UpdateCurrStockData({merged}, Info(0, 15, 100), nullptr);
          break;
        case kGroup1:
          store.engine.UpdateCurrStockDataFields({merged}, Info(0, 1, 100));
          break;
        case kPrices:
          store.engine.UpdateCurrStockDataFields({merged}, Info(1, 0, 100));
          break;
      }
    }
    StockHqRecord r;
    ASSERT_TRUE(store.engine.GetCurrStockData(1, item.code, &r));
    EXPECT_DOUBLE_EQ(c.settlement, r.extPrices[3]);
    EXPECT_DOUBLE_EQ(c.openInterest, r.extPrices[2]);
    EXPECT_DOUBLE_EQ(9.5, r.lastPrice);
  }
}

// The book levels are held only by records whose merges carried levels; a
// merge without levels reads as the empty lists again.
TEST(CurrStockDataTest, BookLevelsAreHeldOnlyWhileAMergeCarriesThem) {
  StockHqRecord r;
  StockQuoteData item;
  item.avgPrice = 9.5;
  MergeQuoteBook(item, Info(0), &r);
  EXPECT_FALSE(r.book.held());
  EXPECT_TRUE(r.book->bidPrices.empty());
  EXPECT_EQ(9.5, r.avgPrice);
  item.bidPrices = {10.0, 9.99};
  item.bidVolumes = {100, 200};
  item.askPrices = {10.01};
  item.askVolumes = {60};
  MergeQuoteBook(item, Info(0), &r);
  ASSERT_TRUE(r.book.held());
  EXPECT_EQ(item.bidPrices, r.book->bidPrices);
  EXPECT_EQ(item.bidVolumes, r.book->bidVolumes);
  EXPECT_EQ(item.askPrices, r.book->askPrices);
  EXPECT_EQ(item.askVolumes, r.book->askVolumes);
  item.bidPrices.clear();
  item.bidVolumes.clear();
  item.askPrices.clear();
  item.askVolumes.clear();
  MergeQuoteBook(item, Info(0), &r);
  EXPECT_FALSE(r.book.held());
  EXPECT_TRUE(r.book->askVolumes.empty());
}

TEST(CurrStockDataTest, MoneyFlowBlocks) {
  StockHqRecord r;
  const StockHqRecord& read = r;
  MoneyFlowRecord zero;
  zero.period = 32;
  zero.code = "600000";
  ApplyStoredMFlow(zero, false, &r);
  EXPECT_EQ(1, read.periodBlocks.held_count());  // only the block of the item's period
  EXPECT_EQ(0, read.periodBlocks[5].values[MFlowStatBlock::kShareFirst]);
  MoneyFlowRecord outflow_only = zero;
  outflow_only.flowValues = {0, 5, 0, 5, 0, 5, 0, 5, 0, 3};
  ApplyStoredMFlow(outflow_only, true, &r);
  EXPECT_EQ(0, read.periodBlocks[0].values[MFlowStatBlock::kCombinedShare]);
  EXPECT_EQ(19700101, read.periodBlocks[0].date);
  StockHqRecord untouched;
  MoneyFlowRecord odd = zero;
  odd.period = 40;
  ApplyStoredMFlow(odd, false, &untouched);
  EXPECT_EQ(StockHqRecord(), untouched);
  EXPECT_EQ(0, untouched.periodBlocks.held_count());

  StockQuoteData item;
  item.code2 = "600000";
  item.flowValues[8] = 0;  // base 0
  r.lastPrice = 10;
  MergeQuoteMFlow(item, Info(7, 0, 0), &r);
  EXPECT_EQ(0, read.periodBlocks[4].values[MFlowStatBlock::kPeriodChange]);
  item.flowValues[8] = 8;
  item.flowValues[10] = 77;
  MergeQuoteMFlow(item, Info(2, 0, 0), &r);
  EXPECT_EQ(25, r.TodayBlock().values[MFlowStatBlock::kPeriodChange]);
  EXPECT_EQ(77, r.todayExtra());
  // Today's block is not a period block: the record holds 5, 0 and 4.
  EXPECT_EQ(3, read.periodBlocks.held_count());
  for (size_t i = 0; i < MFlowPeriodBlocks::size(); ++i)
    EXPECT_FALSE(read.periodBlocks.held_full(i)) << i;
  EXPECT_EQ(20240102, MFlowBlockDate(1704124800));  // 2024-01-01 16:00 UTC
}

// A pushed period block is held compactly and reads exactly as today's
// block, which is filled in full from the same items: the base price kept
// for a full-market push, zero bases, no price yet, repeated pushes.
TEST(CurrStockDataTest, PushedPeriodBlocksReadAsTodaysBlock) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  auto value = [&] { return pick(rng) == 0 ? 0 : pick(rng) == 0 ? kNoValueDouble : real(rng); };
  const struct {
    int32_t kind;
    int32_t selector;
    int block;
  } kRoutes[] = {{4, 15, 1}, {5, 15, 2},  {6, 15, 3},  {7, 15, 4},
                 {0, 80, 1}, {0, 144, 2}, {0, 272, 3}, {0, 304, 4}};
  for (const auto& route : kRoutes) {
    SCOPED_TRACE(route.selector + route.kind * 1000);
    StockHqRecord r;
    r.code = "600000";
    for (int push = 0; push < 30; ++push) {
      StockQuoteData item;
      item.flowTime = 1704124800 + push * 86400 * pick(rng);
      item.market2 = 1;
      item.code2 = "600000";
      for (int i = 0; i < 11; ++i)
        item.flowValues[i] = value();
      if (pick(rng) == 0)
        std::fill(item.flowValues.begin(), item.flowValues.begin() + 8, 0.0);
      r.lastPrice = value();
      const int32_t answer_type = pick(rng) < 5 ? 100 : 0;
      MergeQuoteMFlow(item, Info(2, 15, answer_type), &r);
      MergeQuoteMFlow(item, Info(route.kind, route.selector, answer_type), &r);
      const MFlowStatBlock today = r.TodayBlock();
      const MFlowStatBlock period = std::as_const(r).periodBlocks[route.block];
      ASSERT_EQ(today.date, period.date);
      ASSERT_EQ(today.market, period.market);
      ASSERT_EQ(today.code, period.code);
      for (int k = 0; k < MFlowStatBlock::kValueCount; ++k) {
        ASSERT_EQ(std::bit_cast<uint64_t>(today.values[k]),
                  std::bit_cast<uint64_t>(period.values[k]))
            << "push " << push << " value " << k;
      }
      ASSERT_FALSE(r.periodBlocks.held_full(route.block));
      ASSERT_EQ(1, r.periodBlocks.held_count());
    }
  }
}

// Every item of a listed market gets its record, also a code the code table
// does not list yet; items of a market the store does not have are skipped;
// the merged copies come out in item order.
TEST(CurrStockDataTest, EngineMergesEveryCodeOfAListedMarketInItemOrder) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  StockQuoteData known;
  known.market = 1;
  known.code = "600000";
  known.lastPrice = 10;
  known.preClosePrice = 9;
  StockQuoteData unknown = known;
  unknown.code = "699999";
  unknown.lastPrice = 11;
  StockQuoteData other_market = known;
  other_market.market = 9;
  StockQuoteData shenzhen = known;
  shenzhen.market = 0;
  shenzhen.code = "000001";
  shenzhen.lastPrice = 5;
  std::vector<StockHqRecord> out;
  EXPECT_EQ(
      3, store.engine.UpdateCurrStockData({unknown, shenzhen, other_market, known}, Info(0), &out));
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("699999", out[0].code);
  EXPECT_EQ(11, out[0].lastPrice);
  EXPECT_EQ(1, out[0].market);
  EXPECT_EQ("000001", out[1].code);
  EXPECT_EQ(0, out[1].market);
  EXPECT_EQ("600000", out[2].code);
  EXPECT_EQ(10, out[2].lastPrice);
  StockHqRecord r;
  ASSERT_TRUE(store.engine.GetCurrStockData(1, "699999", &r));
  EXPECT_EQ(11, r.lastPrice);
  // An unknown request kind stops the field merge.
  known.lastPrice = 12;
  store.engine.UpdateCurrStockDataFields({known}, Info(42));
  ASSERT_TRUE(store.engine.GetCurrStockData(1, "600000", &r));
  EXPECT_EQ(10, r.lastPrice);
  store.engine.UpdateCurrStockDataFields({known}, Info(1));
  ASSERT_TRUE(store.engine.GetCurrStockData(1, "600000", &r));
  EXPECT_EQ(12, r.lastPrice);
}

// The store is used from three threads: quote merges (data thread), lookups
// (UI thread) and reloads with code-list replacement (updater). Run under
// ThreadSanitizer this used to report races on the hash tables and vectors.
TEST(StoreConcurrencyTest, MergesLookupsAndReloadsRunTogether) {
  StoreDirs dirs;
  LoadedStore store(dirs);
  CPTDBEngine& engine = store.engine;
  std::vector<StockQuoteData> items;
  for (const KeySearchStockInfo& info : engine.GetMarket(1)->GetAllCodes()) {
    StockQuoteData q;
    q.market = 1;
    q.code = info.code;
    q.lastPrice = 10;
    q.preClosePrice = 9;
    q.bidVolumes = {1, 2, 3};
    items.push_back(q);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> merged{0};
  std::thread merger([&] {
    for (int i = 0; i < 300 && !stop; ++i) {
      std::vector<StockHqRecord> out;
      merged += engine.UpdateCurrStockData(items, Info(0), &out);
      engine.UpdateCurrStockDataFields(items, Info(2, 0));
    }
  });
  std::thread reader([&] {
    for (int i = 0; i < 300; ++i) {
      StockHqRecord r;
      KeySearchStockInfo info;
      std::vector<StockDateItem> list;
      engine.GetCurrStockData(1, "600001", &r);
      engine.GetMarketCodeInfo(1, "600002", &info);
      engine.GetMarketInfo(1, i % 12, &info);
      engine.GetBlockStockInfos("880301", &list);
      engine.IsInKeySearchList(0, "000001");
      std::vector<QXRecord> qx;
      engine.GetQXInfo(1, "000001", &qx);
    }
  });
  std::thread reloader([&] {
    for (int i = 0; i < 5; ++i) {
      std::vector<FileImportResult> results;
      engine.Reload(dirs.download_names(), &results);
      MarketCodesAnswer answer;
      answer.fullFlag = 1;
      answer.codes = {Entry("880301", 22), Entry("880302", 24)};
      engine.UpdateMarketCodes(8, answer);
    }
    engine.ImportDownloadedFiles({"stat_summary.dat.gz"});
  });
  reader.join();
  reloader.join();
  stop = true;
  merger.join();
  EXPECT_GT(merged.load(), 0);
  StockHqRecord r;
  ASSERT_TRUE(engine.GetCurrStockData(1, "600001", &r));
  EXPECT_EQ(10, r.lastPrice);
}

}  // namespace
}  // namespace data_center

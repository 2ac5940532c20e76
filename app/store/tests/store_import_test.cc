// The whole road of the downloaded files: import into the cache files,
// reload into the markets, lookups; and the faults of the import.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "app/store/global_data_import.h"
#include "app/store/tests/store_test_util.h"
#include "datacenter/base_info_limits.h"
#include "platform/sysapi/encoding.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

std::string G(const char* utf8) {
  return sysapi::Utf8ToGbk(utf8);
}

class StoreImportTest : public ::testing::Test {
 protected:
  StoreDirs dirs_;
  std::unique_ptr<LoadedStore> store_ = std::make_unique<LoadedStore>(dirs_);
  CPTDBEngine& engine() { return store_->engine; }
};

TEST_F(StoreImportTest, EveryFixtureFileImportsAndReloads) {
  ASSERT_EQ(dirs_.download_names().size(), store_->imported.size());
  for (const FileImportResult& r : store_->imported)
    EXPECT_TRUE(r.ok) << r.name;
  for (const FileImportResult& r : store_->reloaded)
    EXPECT_TRUE(r.ok) << r.name;
}

TEST_F(StoreImportTest, SecurityListGivesCodeBaseAndFinance) {
  KeySearchStockInfo info;
  ASSERT_TRUE(engine().GetMarketCodeInfo(1, "600000", &info));
  EXPECT_EQ(G("浦发0"), info.name);
  EXPECT_EQ(100, info.tradeUnit);
  EXPECT_EQ(2, info.decimals);
  EXPECT_EQ(2, info.category);  // 0x20000000 in market 1
  EXPECT_EQ(3, info.attribute);
  ASSERT_TRUE(engine().GetMarketCodeInfo(0, "000001", &info));
  EXPECT_EQ(9, info.category);  // 0x20010000
  ASSERT_TRUE(engine().GetMarketCodeInfo(8, "881001", &info));
  EXPECT_EQ(27, info.category);  // named category
  EXPECT_EQ(7, info.attribute);
  // B shares (category 3) are left out of the loaded list.
  EXPECT_FALSE(engine().IsCodeExist(1, "900901"));

  BaseInfoRecord base;
  ASSERT_TRUE(engine().GetBaseInfo(1, "600000", &base));
  EXPECT_DOUBLE_EQ(11.0, base.baseValues13[3]);
  EXPECT_DOUBLE_EQ(9.0, base.baseValues13[4]);
  EXPECT_EQ(G("浦发0"), base.baseText3);
  // The two price bounds are the day's limit prices the single-stock header
  // and the time-sharing chart show.
  double up = 0, down = 0;
  ASSERT_TRUE(LimitPricesOf(base, &up, &down));
  EXPECT_DOUBLE_EQ(11.0, up);
  EXPECT_DOUBLE_EQ(9.0, down);
  EXPECT_FALSE(LimitPricesOf(BaseInfoRecord{}, &up, &down));

  CWRecord cw;
  ASSERT_TRUE(engine().GetCWData(1, "600001", &cw));
  EXPECT_DOUBLE_EQ(1000600001.0, cw.values[FinanceRecord::kTotalShares]);
  EXPECT_DOUBLE_EQ(0.456, cw.values[FinanceRecord::kEps]);
  EXPECT_EQ(6, cw.reportPeriod);
  EXPECT_EQ(19991110, cw.listDate);
  EXPECT_EQ("0.46\xA2\xDA", cw.epsText);
  // The finance store rewrites the version file empty.
  EXPECT_EQ(0u, fs::file_size(dirs_.cache_path() / "data/DB/SH/version"));
}

TEST_F(StoreImportTest, FormerNamesReachTheKeySearchList) {
  int found = 0;
  KeySearchStockInfo info;
  for (int i = 0; engine().GetMarketInfo(1, i, &info); ++i) {
    if (info.code == "600000") {
      ASSERT_EQ(1u, info.formerNames.size());
      EXPECT_EQ(G("旧浦发0"), info.formerNames[0].name);
      EXPECT_EQ(20100101, info.formerNames[0].date);
      ++found;
    }
  }
  EXPECT_EQ(1, found);
  EXPECT_FALSE(engine().GetMarketInfo(1, -1, &info));
}

// Re-importing the former names used to append every entry again.
TEST_F(StoreImportTest, ReimportedFormerNamesReplaceTheTable) {
  size_t before = engine().history_name_count();
  auto again = engine().ImportDownloadedFiles({"security_history_name.txt.gz"});
  ASSERT_TRUE(again[0].ok);
  EXPECT_EQ(before, engine().history_name_count());
  std::vector<FormerNameItem> names;
  ASSERT_TRUE(engine().GetHistoryNames(100600000, &names));
  EXPECT_EQ(1u, names.size());
}

TEST_F(StoreImportTest, ExRightsKeepOneRecordPerDateAndHideFutureEvents) {
  std::vector<QXRecord> records;
  ASSERT_TRUE(engine().GetQXInfo(1, "000001", &records));
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(20200601, records[0].changeDate);
  EXPECT_EQ(20210601, records[1].changeDate);
  EXPECT_DOUBLE_EQ(1.6, records[1].values[ExRightsItem::kCashPer10]);  // the later row
  EXPECT_DOUBLE_EQ(1.03, records[1].values[ExRightsItem::kExRightsValue10]);
  EXPECT_DOUBLE_EQ(0.2, records[1].values[ExRightsItem::kTransferPer10]);
}

TEST_F(StoreImportTest, ShareChangesAndPreClosesLoadPerMarket) {
  ShareChgEntry entry;
  ASSERT_TRUE(engine().GetHistoryShareChgData(1, "600000", &entry));
  // History A: 1000 three times, then 2000; B: 500, 600, 700, then 700.
  ASSERT_EQ(2u, entry.historyA.size());
  EXPECT_EQ(2000, entry.historyA[1].count);
  ASSERT_EQ(3u, entry.historyB.size());
  EXPECT_FALSE(engine().GetHistoryShareChgData(0, "600000", &entry));
  ASSERT_TRUE(engine().GetHistoryShareChgData(1, "000001", &entry));
  EXPECT_EQ(1, entry.market);

  NDaysPreCloseRecord pre{};
  ASSERT_TRUE(engine().GetNDaysHisPreClosePriceData(1, "600005", &pre));
  int32_t value = 0;
  std::memcpy(&value, pre.data() + 8, 4);
  EXPECT_EQ(100005, value);
  EXPECT_FALSE(engine().GetNDaysHisPreClosePriceData(0, "600005", &pre));
}

TEST_F(StoreImportTest, MoneyFlowFillsTheBlocks) {
  StockHqRecord record;
  ASSERT_TRUE(engine().GetCurrStockData(1, "600000", &record));
  const StockHqRecord& r = record;
  // The files carry periods 32, 64 and 288 of both kinds: six blocks held.
  EXPECT_EQ(6, r.periodBlocks.held_count());
  for (size_t i = 0; i < MFlowPeriodBlocks::size(); ++i)
    EXPECT_FALSE(r.periodBlocks.held_full(i)) << i;   // all held compactly
  const MFlowStatBlock standard = r.periodBlocks[5];  // period 32
  EXPECT_DOUBLE_EQ(100, standard.values[0]);
  EXPECT_DOUBLE_EQ(500, standard.values[1]);
  EXPECT_DOUBLE_EQ(-800, standard.values[MFlowStatBlock::kCombinedNet]);
  EXPECT_DOUBLE_EQ(-800 * 100.0 / 3600, standard.values[MFlowStatBlock::kCombinedShare]);
  const MFlowStatBlock extended = r.periodBlocks[0];
  EXPECT_DOUBLE_EQ(42, extended.values[MFlowStatBlock::kCombinedNet]);
  EXPECT_DOUBLE_EQ(42 * 100.0 / 1000, extended.values[MFlowStatBlock::kCombinedShare]);
  EXPECT_DOUBLE_EQ(126, r.periodBlocks[4].values[MFlowStatBlock::kCombinedNet]);  // 288
  EXPECT_EQ(kNoValueDouble, r.periodBlocks[2].values[0]);  // no period 128 rows
  // Blocks carry money flow too (extended file only in the fixture).
  ASSERT_TRUE(engine().GetCurrStockData(8, "880301", &record));
  EXPECT_DOUBLE_EQ(42, r.periodBlocks[0].values[MFlowStatBlock::kCombinedNet]);
}

// The main-force net of stat_summary.dat used to be divided by 100 twice.
TEST_F(StoreImportTest, SummaryMainForceNetIsScaledOnce) {
  std::vector<char> payload;
  ASSERT_TRUE(ReadFileData(dirs_.cache() + L"data/DB/SH/mflow", &payload));
  MoneyFlowFile file;
  ASSERT_TRUE(DecodeFileRecord(payload, &file, nullptr));
  ASSERT_FALSE(file.moneyFlows.empty());
  EXPECT_DOUBLE_EQ(-800, file.moneyFlows[0].flowValues[9]);
  // stat_summary has no block rows, yet market 8 got its (empty) file.
  EXPECT_TRUE(fs::exists(dirs_.cache_path() / "data/DB/BLOCK/mflow"));
  EXPECT_EQ(0u, fs::file_size(dirs_.cache_path() / "data/DB/BLOCK/mflow"));
}

TEST_F(StoreImportTest, MoneyFlowHistoryByDateAndCode) {
  HisMFlowRecord r;
  ASSERT_TRUE(engine().GetStockHisMFlowInfoByDate(1, "600000", 20240104, &r));
  EXPECT_DOUBLE_EQ(123.45, r.value2Days);
  EXPECT_DOUBLE_EQ(246.90, r.value3Days);
  EXPECT_DOUBLE_EQ(370.35, r.value5Days);
  ASSERT_TRUE(engine().GetStockHisMFlowInfoByDate(1, "600000", 20240105, &r));
  EXPECT_DOUBLE_EQ(123.45, r.value2Days);
  EXPECT_DOUBLE_EQ(370.35, r.value5Days);  // code 4; code 5 became kind 0
  EXPECT_FALSE(engine().GetStockHisMFlowInfoByDate(1, "600000", 20240106, &r));

  std::vector<StockDateItem> items;
  ASSERT_TRUE(engine().GetMarket(1)->GetHisMFlowStocksByDate(20240104, kHisMFlow3Days, &items));
  EXPECT_EQ(8u, items.size());
  items.clear();
  ASSERT_TRUE(engine().GetMarket(0)->GetHisMFlowDatesByCode("000001", kHisMFlow2Days, &items));
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(20240104, items[0].date);
}

TEST_F(StoreImportTest, BlockAndIndexLookups) {
  BlockFileData& b = store_->blocks;
  std::vector<MarketCode> stocks;
  ASSERT_EQ(11u, b.GetStks("880301", &stocks));  // every second stock + one block
  EXPECT_EQ(8, stocks.back().market);
  std::vector<BlockItem> blks;
  ASSERT_EQ(1u, b.GetBlks("HYBK", &blks));
  EXPECT_EQ(G("银行"), blks[0].name);
  ASSERT_EQ(3u, b.GetBlks("ALL_BLOCK", &blks));
  for (const BlockItem& item : blks)
    EXPECT_NE("880319", item.code);  // the tag block stands in no category
  EXPECT_EQ(2, b.GetBlockType("880301"));
  EXPECT_EQ(3, b.GetBlockType("880302"));
  EXPECT_EQ(-1, b.GetBlockType("880319"));
  EXPECT_EQ(0u, b.GetStks("889999", &stocks));  // unknown category: nothing kept

  std::string industry;
  ASSERT_TRUE(b.GetIndustryByCode(1, "600001", &industry));
  EXPECT_EQ(G("银行"), industry);
  EXPECT_FALSE(b.GetIndustryByCode(1, "600000", &industry));
  EXPECT_FALSE(b.GetIndustryByCode(3, "600000", &industry));
  std::vector<std::string> codes;
  ASSERT_TRUE(b.GetBlocksByCode(1, "600000", &codes));
  EXPECT_EQ((std::vector<std::string>{"880302", "880319", "881001"}), codes);
  StockTag tag = b.GetStockTag(1, "600000");
  EXPECT_TRUE(tag.margin);
  EXPECT_FALSE(tag.sh_connect);

  EXPECT_EQ(10u, b.GetIndexStks("100000001", &stocks));
  EXPECT_EQ(9u, b.GetIndexStks("399001", &stocks));
  EXPECT_EQ(0u, b.GetIndexStks("000300", &stocks));
  std::vector<BlockItem> subs;
  ASSERT_EQ(2u, b.GetSubSectors("881001", &subs));  // the one without a name is skipped
  EXPECT_EQ("882001", subs[0].code);

  std::vector<StockDateItem> items;
  EXPECT_EQ(11u, engine().GetBlockStockInfos("880301", &items));
  items.clear();
  EXPECT_EQ(9u, engine().GetIndexStockInfos("100000001", &items));  // no B share
  EXPECT_EQ(0, items[0].date);

  EXPECT_EQ(1u, b.GetDayStatList(0).size());
  EXPECT_EQ(1u, b.GetDayStatList(1).size());
  EXPECT_EQ(1u, b.GetStarChartHistory("000001").size());
  EXPECT_TRUE(b.ReloadFile(L"margin.xml"));
}

TEST_F(StoreImportTest, BlockReloadTellsListeners) {
  int calls = 0;
  engine().SetBlockDataChangedCallback([&calls] { ++calls; });
  std::vector<FileImportResult> results;
  engine().Reload({"sector_SecuritySample.xml.gz", "sz_index_sample.xml"}, &results);
  EXPECT_EQ(1, calls);
  EXPECT_TRUE(results[0].ok);
}

// Rows of one market after the other used to end the parse; a trailing
// partial row was read past its end.
TEST(StoreImportFaultTest, SecurityRowsOfAnyOrderAreGroupedByMarket) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  std::string rows;
  for (int32_t id : {200000011, 100600011, 200000012}) {
    std::string row(300, '\0');
    std::memcpy(&row[0], &id, 4);
    std::memcpy(&row[24], "NAME", 4);
    int32_t cls = 0x20000000;
    std::memcpy(&row[96], &cls, 4);
    rows += row;
  }
  rows += std::string(100, '\x7f');
  std::vector<char> gz = GzipBytes(rows);
  WriteBytes(dirs.cache_path() / "data/TEMP/SecurityInfo.dat.gz",
             std::string(gz.begin(), gz.end()));
  auto imported = store.engine.ImportDownloadedFiles({"SecurityInfo.dat.gz"});
  ASSERT_TRUE(imported[0].ok);
  std::vector<FileImportResult> reloaded;
  store.engine.Reload({"SecurityInfo.dat.gz"}, &reloaded);
  EXPECT_TRUE(reloaded[0].ok);
  EXPECT_TRUE(store.engine.IsCodeExist(0, "000011"));
  EXPECT_TRUE(store.engine.IsCodeExist(0, "000012"));
  EXPECT_TRUE(store.engine.IsCodeExist(1, "600011"));
  EXPECT_EQ(2u, store.engine.GetMarket(0)->code_count());
}

// A foreign market's rows carry their code, lot and decimals; the store
// numbers the market's securities by their rows (a row out of that order is
// skipped, since its id would name another code), and the block file gives
// the global blocks their members in its order.
TEST(StoreImportFaultTest, ForeignRowsAndGlobalBlocks) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  struct Row {
    int32_t id;
    const char* code;
    int32_t lot;
    int32_t decimals;
  };
  const Row kRows[] = {
      {100510300, "", 100, 3},  // a fund: its own decimals
      {200000011, "", 0, 0},    // an A share: lot 100, two decimals
      {1020000001, "00005", 400, 3}, {1020000002, "00700", 100, 3},
      {1020000004, "09988", 100, 3},  // row 3 is missing: skipped
      {1390000001, "USDJPY", 1, 3},  {1490000001, "mAu(T+D)", 1, 2},
  };
  std::string rows;
  for (const Row& r : kRows) {
    std::string row(300, '\0');
    std::memcpy(&row[0], &r.id, 4);
    std::memcpy(&row[4], r.code, std::strlen(r.code));
    std::memcpy(&row[24], "NAME", 4);
    std::memcpy(&row[248], &r.lot, 4);
    std::memcpy(&row[252], &r.decimals, 4);
    rows += row;
  }
  const std::string blocks =
      "2\t5004210004\t2:00700,2:00005\r\n"
      "17\t5004910004\t39:USDJPY\n"
      "x\t5004210001\t2:00005\n"        // no group number
      "2\t5004210002\t2:00700,00005\n"  // a member without its market
      "2\t5004210003\n";
  for (const auto& [name, data] :
       {std::pair{"SecurityInfo.dat.gz", rows}, std::pair{"global_block_list.txt.gz", blocks}}) {
    std::vector<char> gz = GzipBytes(data);
    WriteBytes(dirs.cache_path() / "data/TEMP" / name, std::string(gz.begin(), gz.end()));
  }
  const std::vector<std::string> names = {"SecurityInfo.dat.gz", "global_block_list.txt.gz"};
  for (const FileImportResult& r : store.engine.ImportDownloadedFiles(names))
    EXPECT_TRUE(r.ok) << r.name;
  std::vector<FileImportResult> reloaded;
  ASSERT_TRUE(store.engine.Reload(names, &reloaded));
  for (const FileImportResult& r : reloaded)
    EXPECT_TRUE(r.ok) << r.name;

  struct Expect {
    int16_t market;
    const char* code;
    int16_t lot;
    int8_t decimals;
    int32_t id;
  };
  for (const Expect& e :
       {Expect{1, "510300", 100, 3, 100510300}, Expect{0, "000011", 100, 2, 200000011},
        Expect{2, "00005", 400, 3, 1020000001}, Expect{2, "00700", 100, 3, 1020000002},
        Expect{39, "USDJPY", 1, 3, 1390000001}, Expect{49, "mAu(T+D)", 1, 2, 1490000001}}) {
    SCOPED_TRACE(e.code);
    KeySearchStockInfo info;
    ASSERT_TRUE(store.engine.GetMarketCodeInfo(e.market, e.code, &info));
    EXPECT_EQ(e.lot, info.tradeUnit);
    EXPECT_EQ(e.decimals, info.decimals);
    EXPECT_EQ(e.id, SecurityIdFromMarketCode(e.code, e.market));
    EXPECT_EQ((MarketCode{e.market, e.code}), MarketCodeFromSecurityId(e.id));
  }
  EXPECT_FALSE(store.engine.IsCodeExist(2, "09988"));
  EXPECT_EQ(2u, store.engine.GetMarket(2)->code_count());

  std::vector<StockDateItem> items;
  EXPECT_EQ(2u, store.engine.GetBlockStockList(2, "5004210004", &items));
  EXPECT_EQ("00700", items[0].code);
  EXPECT_EQ("00005", items[1].code);
  items.clear();
  EXPECT_EQ(1u, store.engine.GetBlockStockList(17, "5004910004", &items));
  for (const auto& [group, block] : {std::pair{2, "5004210001"}, std::pair{2, "5004210002"},
                                     std::pair{2, "5004210003"}, std::pair{8, "5004210004"}}) {
    items.clear();
    EXPECT_EQ(0u, store.engine.GetBlockStockList(group, block, &items)) << block;
  }

  // A push of a row the published table lacks merges nothing (it has no
  // code); one of a listed row merges into that code's record.
  auto write = [](StockQuoteData& r, const void*) { r.lastPrice = 5.5; };
  const QuotePushItem pushes[] = {{1020000009, write, nullptr}, {1020000002, write, nullptr}};
  StockDataUpdateInfo update;
  update.answerName = "stockHq";
  update.groupSelector = 15;
  std::vector<int32_t> changed;
  EXPECT_EQ(1, store.engine.MergeQuotePushes(pushes, 2, false, update, nullptr, &changed));
  EXPECT_EQ(std::vector<int32_t>{1020000002}, changed);
  StockHqRecord quote;
  ASSERT_TRUE(store.engine.GetCurrStockData(2, "00700", &quote));
  EXPECT_EQ("00700", quote.code);
  SetForeignMarketCodes(2, {});
  SetForeignMarketCodes(39, {});
  SetForeignMarketCodes(49, {});
}

// Failures used to pass silently so that the new MD5 was recorded anyway.
TEST(StoreImportFaultTest, EveryFileReportsItsOwnOutcome) {
  StoreDirs dirs;
  LoadedStore store(dirs, false);
  WriteBytes(dirs.cache_path() / "data/TEMP/stat_summary.dat.gz", "not gzip at all");
  WriteBytes(dirs.cache_path() / "data/TEMP/plain.dat", "x");
  std::vector<char> gz = GzipBytes("x");
  WriteBytes(dirs.cache_path() / "data/TEMP/unknown.dat.gz", std::string(gz.begin(), gz.end()));
  auto results =
      store.engine.ImportDownloadedFiles({"stat_summary.dat.gz", "plain.dat", "missing.dat.gz",
                                          "unknown.dat.gz", "harbor_right_factor.dat.gz"});
  ASSERT_EQ(5u, results.size());
  EXPECT_FALSE(results[0].ok);
  EXPECT_FALSE(results[1].ok);
  EXPECT_FALSE(results[2].ok);
  EXPECT_FALSE(results[3].ok);
  EXPECT_TRUE(results[4].ok);
  // A write that fails is reported too.
  internal::SetWriteFaultForTesting(1);
  results = store.engine.ImportDownloadedFiles({"ShareChgInfo.dat.gz"});
  internal::SetWriteFaultForTesting(0);
  EXPECT_FALSE(results[0].ok);
}

TEST(StoreImportFaultTest, ParsersFollowTheRowRules) {
  // Period codes of the two institution files.
  std::string rows;
  for (int32_t code : {1, 2, 4, 5}) {
    char row[20] = {};
    int32_t id = 100600000, date = 20240105;
    int64_t value = 250;
    std::memcpy(row, &id, 4);
    std::memcpy(row + 4, &date, 4);
    std::memcpy(row + 8, &code, 4);
    std::memcpy(row + 12, &value, 8);
    rows.append(row, 20);
  }
  std::vector<char> bytes(rows.begin(), rows.end());
  auto today = ParseInstStat(bytes, true);
  ASSERT_EQ(4u, today[1].size());
  EXPECT_EQ(kHisMFlow2Days, today[1][0].flowKind);
  EXPECT_EQ(kHisMFlow5Days, today[1][2].flowKind);
  EXPECT_EQ(0, today[1][3].flowKind);
  EXPECT_DOUBLE_EQ(2.5, today[1][0].flowValue);
  auto history = ParseInstStat(bytes, false);
  EXPECT_EQ(kHisMFlow2Days, history[1][1].flowKind);
  EXPECT_EQ(0, history[1][2].flowKind);

  HistoryNameTable names = ParseHistoryNames(std::vector<char>{'1', '\t', '2', '\r', '\n'});
  EXPECT_TRUE(names.empty());

  int16_t category = 0;
  int32_t attribute = 0;
  SecurityCategory("", 0x19620005, 0, &category, &attribute);
  EXPECT_EQ(32, category);
  EXPECT_EQ(5, attribute);
  SecurityCategory("", 0x10000000, 0, &category, &attribute);
  EXPECT_EQ(6, category);
  SecurityCategory("", 0x12345678, 1, &category, &attribute);
  EXPECT_EQ(99, category);
}

}  // namespace
}  // namespace data_center

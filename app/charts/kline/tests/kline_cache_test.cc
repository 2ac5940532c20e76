// The day-bar and money-flow caches: what a load takes and leaves to
// request, what a store keeps, and files that are never trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/charts/kline/kline_cache.h"
#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::MakeDays;

// Runs the bar cache and the money-flow cache against real files in a temporary folder that each
// test gets for itself. Store merges bars into one file per market and code; Load fills a map from
// that file and rewrites the caller's date and count to what is still to be requested. The tests
// check Store by reading the raw records back with ReadFile, and Load by the map and the two
// rewritten values.
class KLineCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("kline_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run must go before the cache is constructed, because the constructor
    // makes the folders under this root.
    fs::remove_all(root_);
    cache_ = std::make_unique<KLineBarCache>(root_.wstring());
  }
  void TearDown() override {
    // The cache goes first, so it is never alive over a deleted folder.
    cache_.reset();
    fs::remove_all(root_);
  }
  fs::path File(int market, const char* code) const {
    return fs::path(cache_->folder()) / (std::to_string(market) + "_" + code + ".data");
  }
  std::vector<KLineBar> ReadFile(int market, const char* code) const {
    std::ifstream in(File(market, code), std::ios::binary);
    std::vector<KLineBar> out;
    // The file is a plain array of KLineBar with no header. The loop ends at the first short read,
    // so a missing file gives an empty list and a partial last record is dropped.
    KLineBar b;
    while (in.read(reinterpret_cast<char*>(&b), sizeof b))
      out.push_back(b);
    return out;
  }

  fs::path root_;
  std::unique_ptr<KLineBarCache> cache_;
};

TEST_F(KLineCacheTest, FoldersAreMadeAndNamesAreSafe) {
  for (const char* sub : {"work/chip", "Draw", "work/min", "kline"})
    EXPECT_TRUE(fs::is_directory(root_ / sub)) << sub;
  // This has to be checked before the money-flow cache below is constructed, since that is what
  // makes the folder.
  EXPECT_TRUE(fs::is_directory(root_ / "moneyflow3") == false);
  MFlowDayCache ex(root_.wstring(), 1);
  EXPECT_TRUE(fs::is_directory(root_ / "moneyflow3"));
  EXPECT_EQ(L"", CacheFilePath(L"/x", 1, L"../../etc"));
  EXPECT_EQ(L"", CacheFilePath(L"/x", 1, L""));
  EXPECT_EQ(L"/x/1_600000.data", CacheFilePath(L"/x", 1, L"600000"));
}

TEST_F(KLineCacheTest, LoadTakesWhatTheFileHoldsAndLeavesTheRest) {
  // 1000 weekdays ending Tue 2026-12-15; wanted Fri 2026-12-18.
  cache_->Store(1, L"600000", MakeDays(20261215, 1000, 10, 1));
  // In the first case the wanted day is 3 days past the newest held bar, so 300 - 3 = 297 bars
  // load and 4 are left to request: the 3 new days and the newest held day again. 2026-12-13 is a
  // Sunday, which the file cannot match. 2027-12-18 lies 368 calendar days past the newest bar,
  // more than the 300 wanted, so nothing loads.
  struct Case {
    const char* name;
    int64_t date;
    int count;
    size_t loaded;
    int64_t date_after;
    int count_after;
  } cases[] = {
      {"newest 3 days before", 202612180000, 300, 297, 202612180000, 4},
      {"wanted day held", 202612150000, 300, 300, 0, 0},
      {"between held days", 202612130000, 300, 0, 202612130000, 300},
      {"gap larger than wanted", 202712180000, 300, 0, 202712180000, 300},
  };
  for (const Case& c : cases) {
    int64_t date = c.date;
    int count = c.count;
    BarMap out;
    cache_->Load(1, L"600000", &date, &count, &out);
    EXPECT_EQ(c.loaded, out.size()) << c.name;
    // Zero means that nothing is left to request, and the date is then not checked.
    if (c.date_after) {
      EXPECT_EQ(c.date_after, date) << c.name;
    }
    EXPECT_EQ(c.count_after, count) << c.name;
  }
  // 120 bars held up to the wanted day: all loaded, 180 older requested
  // ending at the oldest held day.
  cache_->Store(0, L"000001", MakeDays(20261218, 120, 10, 1));
  int64_t date = 202612180000;
  int count = 300;
  BarMap out;
  cache_->Load(0, L"000001", &date, &count, &out);
  EXPECT_EQ(120u, out.size());
  EXPECT_EQ(180, count);
  // The next request ends on a bar the file already holds, which gives Store the shared date it
  // needs to join the older bars on.
  EXPECT_EQ(out.begin()->first, date);
}

TEST_F(KLineCacheTest, StoreReplacesFromTheFirstSharedDate) {
  BarMap old = MakeDays(20261218, 10, 10, 1);
  cache_->Store(1, L"600000", old);
  // Today's bar was partial when stored: the new answer replaces it and
  // adds the next day.
  BarMap fresh = MakeDays(20261221, 2, 20, 5);  // Fri 12-18 and Mon 12-21
  cache_->Store(1, L"600000", fresh);
  auto file = ReadFile(1, "600000");
  // 10 old bars and 2 new ones share 12-18, so 11 remain: index 9 is the replaced day and index 10
  // the added one.
  ASSERT_EQ(11u, file.size());
  EXPECT_EQ(fresh.begin()->second.close, file[9].close);
  EXPECT_EQ(20261221, file[10].date);
  EXPECT_EQ(old.begin()->second.close, file[0].close);
  // Older bars go in front.
  cache_->Store(1, L"600000", MakeDays(20261207, 5, 30, 2));
  file = ReadFile(1, "600000");
  EXPECT_EQ(15u, file.size());  // 12-01 .. 12-04 added, 12-07 shared
  // Strictly rising dates also rule out a shared day kept twice, and a file that breaks this order
  // is refused by Load.
  for (size_t i = 1; i < file.size(); ++i)
    EXPECT_LT(file[i - 1].date, file[i].date);
  // A store without a shared date replaces the file only when it is longer.
  cache_->Store(1, L"600000", MakeDays(20250101, 3, 1, 1));
  EXPECT_EQ(15u, ReadFile(1, "600000").size());
  // 20 bars beat the 15 held, and the file then has 20, not 35: without a shared date nothing is
  // merged.
  cache_->Store(1, L"600000", MakeDays(20250101, 20, 1, 1));
  EXPECT_EQ(20u, ReadFile(1, "600000").size());
  EXPECT_FALSE(fs::exists(File(1, "600000").string() + ".tmp"));
}

TEST_F(KLineCacheTest, UntrustedFilesAreNeverReadAndAreReplaced) {
  const BarMap good = MakeDays(20261218, 5, 10, 1);
  std::vector<KLineBar> unordered;
  // Inserting at the front turns the rising map order into falling dates, while the size stays a
  // whole number of records.
  for (const auto& [k, b] : good)
    unordered.insert(unordered.begin(), b);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"100 bytes", std::string(100, '\x07')},
      {"empty", std::string()},
      {"dates not rising",
       std::string(reinterpret_cast<const char*>(unordered.data()), unordered.size() * 64)},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so Load sees the complete file.
    // Truncating drops the good bars that the previous case stored.
    std::ofstream(File(1, "600000"), std::ios::binary | std::ios::trunc) << c.bytes;
    int64_t date = 202612180000;
    int count = 300;
    BarMap out;
    cache_->Load(1, L"600000", &date, &count, &out);
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_EQ(300, count) << c.name;
    cache_->Store(1, L"600000", good);
    EXPECT_EQ(5u, ReadFile(1, "600000").size()) << c.name;
  }
}

TEST_F(KLineCacheTest, MoneyFlowRecordsRoundTrip) {
  MFlowDayCache cache(root_.wstring(), 0);
  std::vector<MFlowRecord> records;
  for (const auto& [k, b] : MakeDays(20261218, 30, 10, 1)) {
    MFlowRecord r;
    r.date = b.date;
    r.market = 1;
    r.amounts[0] = b.close;
    records.push_back(r);
  }
  // Store gets the records newest first here, the reverse of the order in which they were built;
  // the look-up by date below shows that each amount stayed with its day.
  std::vector<MFlowRecord> newest_first(records.rbegin(), records.rend());
  cache.Store(1, L"600000", newest_first);
  int date = 20261218;
  int count = 300;
  MFlowMap out;
  cache.Load(1, L"600000", &date, &count, &out);
  ASSERT_EQ(30u, out.size());
  EXPECT_EQ(270, count);
  EXPECT_EQ(records[5].amounts[0], out.at(records[5].date).amounts[0]);
}

}  // namespace
}  // namespace kline

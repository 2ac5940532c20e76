// The watchlist file: its tables, value formats and position keys, and the
// row operations of one group, against files the tests make.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/zxg/sync_zxg_thread.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "app/zxg/zxg_object.h"
#include "app/zxg/zxg_texts.h"
#include "base/base64.h"
#include "base/order_key.h"
#include "constants/zxg_table_schemas.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

using zxg_test::Dump;
using zxg_test::TempDir;

// Reads in binary mode, so comparing two results compares the files byte for byte. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own folder and a database that InitZxgDB has just made for the user "alice".
// The listed-code lookup is not part of the fixture object, so SetUp installs it and TearDown
// takes it away.
class ZxgStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zxg_test::ListEverythingBut();
    path_ = dir_.wpath() + L"/custom.dat";
    // A fatal failure here makes gtest skip the test body, so no test runs on a file that was not
    // set up.
    ASSERT_TRUE(SyncZxgThread::InitZxgDB(L"alice", path_));
  }
  void TearDown() override { SetZxgListedLookup(nullptr); }

  std::vector<std::wstring> Codes(const CZxgObject& g) {
    std::vector<std::wstring> out;
    for (const auto& r : g.rows())
      out.push_back(r.code);
    return out;
  }
  // Adds under market 1, so code 600001 is stored as "1600001". The ASSERT ends this helper only;
  // a test goes on after a failed Add and is still reported as failed.
  void Add(CZxgObject& g, const std::wstring& code, bool at_end = true) {
    ASSERT_EQ(0, g.AddToZxg(path_, 1, code, L"alice", at_end, true, 0, 1.5, L"2024-01-02"));
  }

  TempDir dir_;
  std::wstring path_;
};

// A stored number reads as the double its 15-digit text gives, whether or
// not the text is made: prices in cents, the cents' neighbours, numbers of
// more digits, large and tiny ones, zeros, integers and texts.
TEST_F(ZxgStoreTest, StoredNumbersReadAsTheirTexts) {
  SQLite3DB db;
  db.open((dir_.wpath() + L"/numbers.db").c_str());
  // v has REAL affinity and turns the bound text into a number, while w has no declared type and
  // keeps the text. The two columns thus give ZxgStoredNumber both kinds of storage to read.
  db.execDML("create table t(v real, w);");
  // 0.1 + 0.2 is a double just above 0.3 whose 15-digit text is "0.3", so the expected result
  // differs from the stored value. 5e-324 is the smallest positive double.
  std::vector<double> values = {0.0,      -0.0,    1.5,     12.34,     0.01,   -7.25,
                                99999.99, 1e12,    9.99e12, 1e13,      1.2e14, 1e300,
                                1e-300,   1.0 / 3, 123.456, 0.1 + 0.2, 5e-324, -1e-5};
  // The fixed seed gives the same values on each run, so a failing row number can be looked up
  // again.
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    const double cents = static_cast<double>(rng() % 100000000) - 50000000.0;
    values.push_back(cents / 100.0);
    // The next double above a price. Its 15-digit text rounds back to the price itself, so 12.34's
    // neighbour must read as exactly 12.34.
    values.push_back(std::nextafter(cents / 100.0, 1e300));
    values.push_back(std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 80) - 40));
  }
  // One transaction for the 9,018 inserts (18 fixed values and 3,000 times three); otherwise
  // SQLite would commit after each row.
  db.execDML("begin;");
  SQLite3Statement insert = db.compileStatement("insert into t values (?, ?);");
  for (double v : values) {
    char text[64];
    // 17 significant digits tell any two doubles apart, so neighbouring values do not merge on the
    // way into the file.
    std::snprintf(text, sizeof text, "%.17g", v);
    insert.bind(1, text);
    insert.bind(2, static_cast<int>(v) % 7 == 0 ? text : "3");
    insert.execDML();
  }
  db.execDML("commit;");
  size_t rows = 0;
  for (SQLite3Query q = db.execQuery("select v, w, v from t;"); !q.eof(); q.nextRow(), ++rows) {
    for (int column : {0, 1}) {
      const double got = ZxgStoredNumber(q, column);
      // The reference text for column 0 comes from column 2, the second copy of v (0 + 2), and the
      // one for column 1 from that column itself (1 + 0).
      const double text = std::strtod(q.fieldValue(column + (column == 0 ? 2 : 0)), nullptr);
      // Compares bytes rather than values, because 0.0 == -0.0 would hide a lost sign.
      ASSERT_EQ(std::memcmp(&got, &text, sizeof got), 0)
          << "row " << rows << " column " << column << ": " << got << " against " << text;
    }
  }
  // Without this count, a query that returned nothing would pass the loop unnoticed.
  EXPECT_EQ(rows, values.size());
}

TEST_F(ZxgStoreTest, NewFileHasTheTwoTablesAndOneExactDefaultGroup) {
  // The schema as stored: the templates' texts, comments included.
  const auto tables = Dump(path_, "select name, sql from sqlite_master order by name;");
  // Fatal, because both entries are indexed below. The name order puts "newplate" first, being a
  // prefix of "newplatesinfo".
  ASSERT_EQ(2u, tables.size());
  // SQLite keeps the statement from "TABLE" on, without the final ";".
  auto stored = [](const wchar_t* schema, const wchar_t* table) {
    std::string sql = sysapi::WideToUtf8(sysapi::FormatW(schema, table));
    // This prefix is 14 characters long, counting its two spaces. The substr below drops those 14
    // and the last character, hence size() - 15.
    EXPECT_EQ(0u, sql.find("Create  TABLE "));
    return "CREATE TABLE " + sql.substr(14, sql.size() - 15);
  };
  EXPECT_EQ("newplate|" + stored(ZxgStockTableSchema, L"newplate"), tables[0]);
  EXPECT_EQ("newplatesinfo|" + stored(ZxgGroupTableSchema, L"newplatesinfo"), tables[1]);
  // The fields are column number, name, type, not-null flag, default and primary-key flag. Only
  // newprice has a default, which the upgrade of an old file relies on.
  EXPECT_EQ(
      (std::vector<std::string>{"0|stock|varchar(255)|0||0", "1|newprice|REAL|0|0|0",
                                "2|createddate|varchar(128)|0||0", "3|addtime|varchar(128)|0||0",
                                "4|deletetime|varchar(128)|0||0", "5|updatetime|varchar(128)|0||0",
                                "6|status|varchar(10)|0||0", "7|position|varchar(128)|0||0",
                                "8|updatestatus|varchar(10)|0||0", "9|groupid|varchar(255)|0||0",
                                "10|sortnum|INTEGER|0||0"}),
      Dump(path_, "PRAGMA table_info(newplate);"));
  const auto groups = Dump(path_,
                           "select id,name,status,updatestatus,position,deletetime is null from "
                           "newplatesinfo;");
  ASSERT_EQ(1u, groups.size());
  // The position can be predicted because GetPositionString gives the same key for the same
  // suffix, here that of user "alice" and group 0.
  EXPECT_EQ("0|自选股|0|0|" + GetPositionString(GetGroupSuffix(L"alice", 0)) + "|1", groups[0]);
  EXPECT_TRUE(Dump(path_, "select * from newplate;").empty());
}

TEST_F(ZxgStoreTest, OldFileIsUpgradedKeepingRowsAndASecondLoginChangesNoByte) {
  TempDir old_dir;
  const std::wstring old_path = old_dir.wpath() + L"/custom.dat";
  {
    SQLite3DB db;
    db.open(old_path.c_str());
    // An old layout: newplate lacks newprice and createddate, and there is no newplatesinfo table.
    // The row's empty status must also come through unchanged.
    db.execDML(
        "create table newplate(stock varchar(255), addtime varchar(128), deletetime "
        "varchar(128), updatetime varchar(128), status varchar(10), position varchar(128), "
        "updatestatus varchar(10), groupid varchar(255), sortnum INTEGER);"
        "insert into newplate values ('1600000','1','','','0','','1','0',3);");
    db.close();
  }
  ASSERT_TRUE(SyncZxgThread::InitZxgDB(L"alice", old_path));
  // The existing row takes the default of the added newprice column, read back as 0.0, and the
  // added createddate reads as empty.
  EXPECT_EQ((std::vector<std::string>{"1600000|0.0||0"}),
            Dump(old_path, "select stock,newprice,createddate,status from newplate;"));
  // Comparing whole files is stricter than comparing rows: with a rollback journal, SQLite counts
  // commits in the file header, so even a write that left the rows alike would show.
  const std::string bytes = ReadFile(sysapi::WideToUtf8(old_path));
  ASSERT_TRUE(SyncZxgThread::InitZxgDB(L"alice", old_path));
  EXPECT_EQ(bytes, ReadFile(sysapi::WideToUtf8(old_path)));
}

TEST_F(ZxgStoreTest, GarbageFileFailsTheInitialisationAndStaysAsItWas) {
  TempDir bad_dir;
  const std::string bad = bad_dir.path() + "/custom.dat";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before InitZxgDB opens it.
  std::ofstream(bad, std::ios::binary) << std::string(4096, 'x');
  EXPECT_FALSE(SyncZxgThread::InitZxgDB(L"alice", sysapi::Utf8ToWide(bad)));
  EXPECT_EQ(std::string(4096, 'x'), ReadFile(bad));
}

TEST(ZxgTextsTest, StockTextsAndSuffixes) {
  struct Case {
    short market;
    std::wstring code;
    std::wstring text;
  };
  // The market becomes one leading character: 0 to 9 as digits, then A to Z from 10 and a to z
  // from 36, so 48 = 36 + 12 is 'm'. 48 is still accepted, while 49 and -1 give an empty text.
  const Case kCases[] = {{0, L"000001", L"0000001"},
                         {10, L"X", L"AX"},
                         {48, L"600000", L"m600000"},
                         {49, L"600000", L""},
                         {-1, L"1", L""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.market);
    EXPECT_EQ(c.text, MakeStockText(c.code, c.market));
  }
  short market = 0;
  std::wstring code;
  EXPECT_TRUE(ParseStockText(L"m600000", market, code));
  EXPECT_EQ(48, market);
  EXPECT_EQ(L"600000", code);
  // 'z' decodes to 36 + 25 = 61, which is refused. The market is written even so, and callers must
  // go by the return value.
  EXPECT_FALSE(ParseStockText(L"z000001", market, code));
  EXPECT_EQ(61, market);

  // Fixed-width fields: two numbers of two digits, the code in 6 characters and the user in 15,
  // padded with zeros on the left. Longer texts keep their last characters, so 1234567 becomes
  // 234567. With three separators that makes 28 characters.
  EXPECT_EQ("01|03|600000|000000000000abc", GetStockSuffix(1, 3, L"600000", L"abc"));
  EXPECT_EQ("01|03|234567|000000000000abc", GetStockSuffix(1, 3, L"1234567", L"abc"));
  EXPECT_EQ("01|03|000001|000000000000abc", GetStockSuffix(1, 3, L"1", L"abc"));
  EXPECT_EQ("01|03|000001|fghijklmnopqrst", GetStockSuffix(1, 3, L"1", L"abcdefghijklmnopqrst"));
  // 100 does not fit the two-digit field, so there is no suffix at all rather than a cut or wider
  // one.
  EXPECT_EQ("", GetStockSuffix(100, 3, L"1", L"abc"));
  EXPECT_EQ(28u, GetGroupSuffix(L"abc", 5).size());

  // The 13-digit stamp is the same second in milliseconds. Comparing the two results with each
  // other, not with a fixed date, keeps the test independent of the time zone.
  EXPECT_EQ(FormatZxgDate(L"1700000000"), FormatZxgDate(L"1700000000123"));
  EXPECT_EQ(10u, FormatZxgDate(L"1700000000").size());
  EXPECT_EQ(L"", FormatZxgDate(L"abc"));
}

// The coded keys order as the raw keys, and decode back.
TEST(ZxgOrderKeyTest, RandomKeysCodeInRawOrderAndRoundTrip) {
  std::mt19937 rng(7);
  std::vector<std::string> raw(100000);
  for (std::string& k : raw) {
    const size_t n = 1 + rng() % 40;
    for (size_t i = 0; i < n; ++i) {
      // Runs are common in real keys: favour a few byte values.
      const unsigned r = rng() % 8;
      // Five draws in eight pick one of five fixed bytes, among them 0x01 and 0xff near the ends
      // of the range. The rest are 1 to 255, so a raw key never holds a zero byte.
      k.push_back(static_cast<char>(r < 5 ? "0\x01\xff|a"[r] : 1 + rng() % 255));
    }
  }
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    const std::string a = miscutil::RunLengthEncode(raw[i]);
    const std::string b = miscutil::RunLengthEncode(raw[i + 1]);
    ASSERT_EQ(raw[i], miscutil::RunLengthDecode(a));
    // Only the signs are compared below, since the size of compare()'s result is not specified.
    const int raw_order = raw[i].compare(raw[i + 1]);
    const int coded_order = a.compare(b);
    // std::string compares char as unsigned on this platform's traits.
    ASSERT_EQ(raw_order < 0, coded_order < 0) << i;
    ASSERT_EQ(raw_order == 0, coded_order == 0) << i;
  }
}

TEST(ZxgOrderKeyTest, KeyFunctionsAreTotal) {
  const std::string suffix = GetStockSuffix(1, 0, L"600000", L"abc");
  const std::string first = GetPositionString(suffix);
  // Before a key with nothing before it, between keys out of order or
  // equal, after garbage: no key, never a wrong one.
  EXPECT_EQ("", GetPositionStringBetween(suffix, first, first));
  const std::string after = GetPositionStringAfter(suffix, first);
  ASSERT_FALSE(after.empty());
  // The same two keys as a valid pair, but swapped: the upper one is passed as the lower bound.
  EXPECT_EQ("", GetPositionStringBetween(suffix, after, first));
  EXPECT_EQ("", GetPositionStringAfter(suffix, "!!garbage!!"));
  EXPECT_EQ("", GetPositionStringBefore(suffix, ""));
  // A run count of 2^31 from a damaged file is not expanded.
  std::string hostile = std::string(4, 'a') + std::string("\x7f\xff\xff\xff", 4);
  std::string text;
  // Keys are stored as Base64 over the run-length coded bytes. Wrapping the damaged bytes the same
  // way makes the text valid Base64, so it must be the run count that gets the key refused.
  miscutil::Base64Encode(hostile.data(), hostile.size(), &text);
  EXPECT_FALSE(IsPositionValid(text));
  EXPECT_EQ("", GetPositionStringBefore(suffix, text));
}

// 5,000 inserts at random places: keys stay unique, increasing and short,
// renumbering the list when no key fits.
TEST(ZxgOrderKeyTest, RandomInsertModelKeepsKeysUniqueIncreasingAndShort) {
  std::mt19937 rng(11);
  std::vector<std::string> keys;
  std::vector<std::string> suffixes;
  int renumbers = 0;
  for (int step = 0; step < 5000; ++step) {
    // The step number goes into the suffix, so no two inserts share one (step 12 gives the code
    // 000012).
    const std::string suffix = GetStockSuffix(1, 0, std::to_wstring(step), L"u");
    // Any of size() + 1 places, from before the first key to after the last.
    const size_t at = keys.empty() ? 0 : rng() % (keys.size() + 1);
    // Half the steps crowd one place.
    const size_t place = step % 2 ? std::min<size_t>(1, keys.size()) : at;
    // Picks the key function by place: an empty list, before the first, after the last or between
    // two neighbours. It captures by reference, so a second call sees the renumbered keys.
    auto make = [&]() {
      if (keys.empty())
        return GetPositionString(suffix);
      if (place == 0)
        return GetPositionStringBefore(suffix, keys[0]);
      if (place == keys.size())
        return GetPositionStringAfter(suffix, keys.back());
      return GetPositionStringBetween(suffix, keys[place - 1], keys[place]);
    };
    std::string key = make();
    if (key.empty()) {
      // Makes new keys from the suffixes in list order, so suffixes must stay parallel to keys.
      // Both vectors are therefore inserted into at the same place below.
      keys = RenumberPositions(suffixes);
      ++renumbers;
      key = make();
    }
    // Directly after renumbering a key must fit at any place, so a second empty result is a
    // failure.
    ASSERT_FALSE(key.empty()) << step;
    keys.insert(keys.begin() + static_cast<long>(place), key);
    suffixes.insert(suffixes.begin() + static_cast<long>(place), suffix);
  }
  std::set<std::string> unique(keys.begin(), keys.end());
  EXPECT_EQ(keys.size(), unique.size());
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    ASSERT_TRUE(PositionLess(keys[i], keys[i + 1])) << i;
  // The limit applies to the raw key, so both codings are undone before measuring: Base64 first,
  // then the run lengths.
  for (const std::string& k : keys) {
    std::string coded, raw;
    miscutil::Base64Decode(k.data(), k.size(), &coded);
    raw = miscutil::RunLengthDecode(coded);
    ASSERT_LE(raw.size(), kMaxPositionKeyBytes);
  }
  // Shows that the run did reach the renumbering branch; without it the test could pass with that
  // path never taken.
  EXPECT_GT(renumbers, 0);
}

TEST_F(ZxgStoreTest, NewRowsGoAfterTheLastOrBeforeTheFirst) {
  CZxgObject g(2);
  Add(g, L"600001");
  Add(g, L"600002");
  Add(g, L"600003");
  Add(g, L"600000", false);
  EXPECT_EQ((std::vector<std::wstring>{L"600000", L"600001", L"600002", L"600003"}), Codes(g));
  // The file orders the same way.
  CZxgObject reloaded(2);
  reloaded.Load(path_);
  EXPECT_EQ(Codes(g), Codes(reloaded));
  // A stock the group already holds gives 1 and not 0, and is not added a second time.
  EXPECT_EQ(1, g.AddToZxg(path_, 1, L"600001", L"alice", true, true, 0, 0, L""));
}

// Many changes of a large group in one transaction: the add check and the
// row lookups answer as the changes one by one would (a stock deleted and
// added again is revived, not doubled; a stock added is held).
TEST_F(ZxgStoreTest, ManyChangesInOneTransactionAnswerAsOneByOne) {
  CZxgObject g(0);
  auto add = [&](ZxgTxn& txn, const std::wstring& code) {
    return g.AddToZxg(txn, 1, code, L"alice", true, false, 0, 0, L"");
  };
  // An ASSERT inside the lambda returns from the lambda only, so the outer ASSERT_TRUE is needed
  // to stop the test when the transaction fails.
  ASSERT_TRUE(RunZxgTxn(
      path_,
      [&](ZxgTxn& txn) {
        for (int i = 0; i < 40; ++i)
          ASSERT_EQ(0, add(txn, std::to_wstring(600100 + i)));
      },
      __FILE__, __LINE__));
  Add(g, L"600200");
  // 600200 is deleted before the second transaction starts, whereas 600110 is deleted and added
  // again inside it. The two revivals cover a deleted row found in the file and one made by the
  // same transaction.
  ASSERT_EQ(0, g.DelFromZxg(path_, {ZxgStockRecord(1, L"600200", 0.0)}, L"alice"));
  ASSERT_TRUE(RunZxgTxn(
      path_,
      [&](ZxgTxn& txn) {
        EXPECT_EQ(1, add(txn, L"600105"));
        g.DelFromZxg(txn, {ZxgStockRecord(1, L"600110", 0.0)}, L"alice");
        EXPECT_EQ(0, add(txn, L"600110"));
        for (int i = 0; i < 6; ++i)
          EXPECT_EQ(0, add(txn, std::to_wstring(600300 + i)));
        EXPECT_EQ(0, add(txn, L"600200"));
        EXPECT_EQ(1, add(txn, L"600302"));
        EXPECT_EQ(1, add(txn, L"600110"));
      },
      __FILE__, __LINE__));
  // 40 from the first transaction, 6 new ones and the revived 600200 make 47; 600110 left and came
  // back, so it changes nothing.
  EXPECT_EQ(47u, g.size());
  EXPECT_EQ(std::vector<std::string>{},
            Dump(path_, "select stock from newplate group by stock having count(*) > 1;"));
  // Status '1' marks a deleted row, which stays in the table, so the count has to leave such rows
  // out.
  EXPECT_EQ(std::vector<std::string>{"47"},
            Dump(path_, "select count(*) from newplate where status != '1';"));
  CZxgObject reloaded(0);
  reloaded.Load(path_);
  EXPECT_EQ(Codes(g), Codes(reloaded));
}

TEST_F(ZxgStoreTest, DeletedRowIsRevivedAndRowWithoutPositionIsDeletedAnyway) {
  CZxgObject g(0);
  Add(g, L"600001");
  ASSERT_EQ(0, g.DelFromZxg(path_, {ZxgStockRecord(1, L"600001", 0.0)}, L"alice"));
  EXPECT_TRUE(g.rows().empty());
  Add(g, L"600001");
  // One row and not two: adding again reuses the deleted row and moves its status from 1 to 2.
  EXPECT_EQ((std::vector<std::string>{"1600001|2"}),
            Dump(path_, "select stock,status from newplate;"));
  // A row whose position was lost still leaves.
  {
    SQLite3DB db;
    db.open(path_.c_str());
    // Clears the position behind g's back. g is not reloaded, so its row in memory still has the
    // old key while the file has none.
    db.execDML("update newplate set position='';");
    db.close();
  }
  ASSERT_EQ(0, g.DelFromZxg(path_, {ZxgStockRecord(1, L"600001", 0.0)}, L"alice"));
  EXPECT_EQ((std::vector<std::string>{"1"}), Dump(path_, "select status from newplate;"));
}

TEST_F(ZxgStoreTest, RowsDraggedFromBelowKeepTheirOrder) {
  CZxgObject g(0);
  for (const wchar_t* c : {L"A0", L"A1", L"A2", L"A3", L"A4"})
    Add(g, c);
  // Rows 3 and 4 go after row 0: A0 A3 A4 A1 A2.
  ASSERT_EQ(0, g.SwapToRows(path_, {3, 4}, 0, L"alice"));
  EXPECT_EQ((std::vector<std::wstring>{L"A0", L"A3", L"A4", L"A1", L"A2"}), Codes(g));
  CZxgObject reloaded(0);
  reloaded.Load(path_);
  EXPECT_EQ(Codes(g), Codes(reloaded));
  ASSERT_EQ(0, g.MoveToTop(path_, 1, L"A2", L"alice"));
  // Loads into an object that already has rows; the exact list expected below shows that Load
  // replaces them and does not append.
  reloaded.Load(path_);
  EXPECT_EQ((std::vector<std::wstring>{L"A2", L"A0", L"A3", L"A4", L"A1"}), Codes(reloaded));
}

TEST_F(ZxgStoreTest, DamagedPositionsAreRenumberedInDisplayOrder) {
  CZxgObject g(0);
  for (const wchar_t* c : {L"B0", L"B1", L"B2"})
    Add(g, c);
  {
    SQLite3DB db;
    db.open(path_.c_str());
    // '1B1' is market 1 followed by the code B1. Only this row is damaged; its neighbours keep
    // valid keys.
    db.execDML("update newplate set position='AAAA' where stock='1B1';");
    db.close();
  }
  g.Load(path_);
  // B1's key is garbage: it sorts first; a move between it and B0 has no
  // gap, so the group is renumbered in its shown order.
  ASSERT_EQ(0, g.SwapToRows(path_, {2}, 0, L"alice"));
  CZxgObject reloaded(0);
  reloaded.Load(path_);
  EXPECT_EQ(Codes(g), Codes(reloaded));
  // Checks the rows that were not moved as well: B1 would still have its garbage key if only the
  // moved row had been given a new one.
  for (const auto& r : reloaded.rows())
    EXPECT_TRUE(IsPositionValid(sysapi::WideToUtf8(r.position))) << sysapi::WideToUtf8(r.code);
}

TEST_F(ZxgStoreTest, MergeWritesIntoThisGroupOnly) {
  CZxgObject other(3);
  Add(other, L"700000");
  // Leaves a deleted row of the same stock in group 3. A lookup by stock alone would find and
  // revive that row instead of writing to group 2.
  ASSERT_EQ(0, other.DelFromZxg(path_, {ZxgStockRecord(1, L"700000", 0.0)}, L"alice"));
  CZxgObject g(2);
  // Starts as the failure value, so the check below cannot pass if the lambda never runs.
  int result = 2;
  ASSERT_TRUE(RunZxgTxn(
      path_,
      [&](ZxgTxn& txn) {
        result = g.MergeStocks(txn, {ZxgStockRecord(1, L"700000", 0.0)}, L"alice");
      },
      __FILE__, __LINE__));
  EXPECT_EQ(0, result);
  EXPECT_EQ((std::vector<std::string>{"1700000|3|1", "1700000|2|2"}),
            Dump(path_, "select stock,groupid,status from newplate order by rowid;"));
}

TEST_F(ZxgStoreTest, FullOrLockedFileFailsTheActionAndLeavesMemory) {
  CZxgObject g(0);
  Add(g, L"600000");
  const auto before = Codes(g);
  {
    // Locked: another connection holds the write lock past the 2 s wait.
    SQLite3DB other;
    other.open(path_.c_str());
    // "immediate" takes the write lock at once; a plain begin would wait for the first write and
    // leave the file open to others.
    other.execDML("begin immediate transaction;");
    EXPECT_EQ(2, g.AddToZxg(path_, 1, L"600009", L"alice", true, true, 0, 0, L""));
    // Closing rolls back the open transaction and frees the lock, which the second half of the
    // test needs in order to write.
    other.close();
  }
  EXPECT_EQ(before, Codes(g));
  // Full: the file may not grow (the connection's page limit).
  std::vector<ZxgStockRecord> many;
  for (int i = 0; i < 2000; ++i)
    many.emplace_back(1, L"9" + std::to_wstring(100000 + i), 0.0);
  const bool ok = RunZxgTxn(
      path_,
      [&](ZxgTxn& txn) {
        // Caps the file at its present size, so the 2,000 rows run out of pages part way through.
        // The limit belongs to this connection, and later ones are not bound by it.
        const int pages = txn.db().execScalar("PRAGMA page_count;");
        txn.db().execDML(("PRAGMA max_page_count=" + std::to_string(pages) + ";").c_str());
        g.AddToZxgBatch(txn, many, L"alice", true, true, -999);
      },
      __FILE__, __LINE__);
  EXPECT_FALSE(ok);
  // Rows the batch had already put into g must be gone again, not just those in the file.
  EXPECT_EQ(before, Codes(g));
  CZxgObject reloaded(0);
  reloaded.Load(path_);
  EXPECT_EQ(before, Codes(reloaded));
  EXPECT_EQ((std::vector<std::string>{"ok"}), Dump(path_, "PRAGMA integrity_check;"));
}

TEST_F(ZxgStoreTest, NextSortNumSkipsDeletedRows) {
  SQLite3DB db;
  db.open(path_.c_str());
  EXPECT_EQ(0, CZxgObject::GetNextSortNum(db));
  db.execDML(
      "insert into newplate (stock,status,groupid,sortnum) values ('1A','0','0',5);"
      "insert into newplate (stock,status,groupid,sortnum) values ('1B','1','0',9);");
  // The highest number among rows not deleted is 5, so the next is 6; counting the deleted row's 9
  // would give 10.
  EXPECT_EQ(6, CZxgObject::GetNextSortNum(db));
  db.close();
}

}  // namespace

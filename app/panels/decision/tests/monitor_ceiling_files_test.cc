/*
 * Checks how the limit-up monitor lists are named, parsed and stored, from the path of a file to
 * the rows kept in memory. The name functions turn a kind and a date into a file name and back,
 * the parser turns text into a status with rows, and MonitorListStore::Take accepts or refuses
 * that result. An empty but whole list and a damaged one both come without rows, yet Take replaces
 * the kept rows for the first and leaves them alone for the second.
 */
#include "app/panels/decision/monitor_ceiling_files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/scoped_temp_dir.h"

namespace decision {
namespace {

// "浦发银行" and "平安银行" in GBK.
const std::string kPufa = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";
const std::string kPingan = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";

// One data line of |fields| tab-separated fields: the security id, the
// name, then the numbers 1, 2, ... (the scaled columns get fixed values).
std::string Line(const std::string& id, const std::string& name, int fields) {
  std::string line = id + "\t" + name;
  // From column 4 on the value equals the column index, so a test can tell which column a field
  // was read from: ten fields end in the values 4 to 9.
  for (int i = 2; i < fields; ++i)
    line += "\t" + std::to_string(i == 2 ? 1000 : i == 3 ? 123456 : i);
  return line;
}

TEST(MonitorCeilingFilesTest, NamesPathsAndTitlesOfTheThreeKinds) {
  struct Case {
    int kind;
    int date;
    const wchar_t* local;
    const wchar_t* request;
  };
  const Case kCases[] = {
      {0, 0, L"up_lmt_moni_normal.txt", L"/DataFile/up_lmt_moni_normal.txt"},
      {1, 0, L"up_lmt_moni_continue.txt", L"/DataFile/up_lmt_moni_continue.txt"},
      {2, 20261218, L"up_lmt_moni_break_20261218.txt",
       L"/KData/up_lmt_moni/up_lmt_moni_break_20261218.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.local, MonitorLocalFileName(c.kind, c.date));
    EXPECT_EQ(c.request, MonitorRequestPath(c.kind, c.date));
    // The directory in front is made up, so the kind has to come from the file name alone.
    EXPECT_EQ(c.kind, MonitorKindOfPath(std::wstring(L"/x/work/ztjk/") + c.local));
    EXPECT_EQ(c.date, MonitorDateOfFileName(c.local)) << "a live name gives the date 0";
  }
  EXPECT_EQ(-1, MonitorKindOfPath(L"ShareChgInfoHis.dat"));
  EXPECT_EQ(L"涨停板(0)", MonitorTabTitle(0, 0));
  EXPECT_EQ(L"连续涨停(12)", MonitorTabTitle(1, 12));
  // A count of -1 is shown as dashes, unlike 0, which is shown as a number.
  EXPECT_EQ(L"涨停打开(---)", MonitorTabTitle(2, -1));
}

TEST(MonitorCeilingFilesTest, KindZeroFieldsAreScaledAndPlaced) {
  // id, name, change% ×0.01, price ×0.0001, boards, seal volume, seal amount
  // ×0.01, volume, amount ×0.01, first and last limit time, change ×0.0001,
  // turnover ×0.01.
  const std::string text =
      "header\r\n"
      "100600000\t" +
      kPufa +
      "\t1001\t112233\t2\t123456\t98765432\t3456789\t1234567890\t"
      "93005120\t145959000\t10203\t345\r\n";
  // The id splits into market and code: 100600000 is market 1 and code 600000. The date is not in
  // the text; the row takes it from the third argument.
  const MonitorParseResult r = ParseMonitorListText(text, kLimitUpBoard, 20261218);
  ASSERT_EQ(MonitorParseStatus::kOk, r.status);
  ASSERT_EQ(1u, r.rows.size());
  const MonitorCeilingRow& row = r.rows[0];
  EXPECT_EQ(1, row.market);
  EXPECT_EQ("600000", row.code);
  EXPECT_EQ(kPufa, row.name) << "the CR of a CRLF line end is not part of the text";
  EXPECT_EQ(20261218, row.date);
  // 1001 becomes 10.01 and 112233 becomes 11.2233, while volumes and times stay whole numbers.
  EXPECT_DOUBLE_EQ(1001 * 0.01, row.changeRate);
  EXPECT_DOUBLE_EQ(112233 * 0.0001, row.price);
  EXPECT_EQ(2, row.boardCount);
  EXPECT_EQ(123456, row.sealVolume);
  EXPECT_DOUBLE_EQ(98765432 * 0.01, row.sealAmount);
  EXPECT_EQ(3456789, row.volume);
  EXPECT_DOUBLE_EQ(1234567890 * 0.01, row.amount);
  EXPECT_EQ(93005120, row.firstLimitTime);
  EXPECT_EQ(145959000, row.lastLimitTime);
  EXPECT_DOUBLE_EQ(10203 * 0.0001, row.change);
  EXPECT_DOUBLE_EQ(345 * 0.01, row.turnoverRate);
  EXPECT_EQ(kNoValueInt, row.lastOpenTime) << "kind 0 carries no open time";
}

TEST(MonitorCeilingFilesTest, FilesThatAreNoListsAreRefusedWhole) {
  struct Case {
    const char* label;
    int kind;
    std::string text;
    MonitorParseStatus status;
    size_t rows;
  };
  const std::string ok10 = Line("200000001", kPingan, 10);
  // A first line with text counts as the header, so "header\n" is a whole list of no rows, while
  // an empty first line gives kEmpty even with text after it. Kind 2 accepts ten fields and
  // refuses nine. One bad line also discards the good rows before it, but a row with code 000000
  // or without a name is merely left out. The binary text states its length, since its zero byte
  // would otherwise end it.
  const Case kCases[] = {
      {"header only", 0, "header\n", MonitorParseStatus::kOk, 0},
      {"empty first line", 0, "\nxx\n", MonitorParseStatus::kEmpty, 0},
      {"nothing", 0, "", MonitorParseStatus::kEmpty, 0},
      {"kind 2 with 10 fields", 2, "h\n" + ok10 + "\n" + ok10 + "\n", MonitorParseStatus::kOk, 2},
      {"kind 2 with 9 fields", 2, "h\n" + Line("200000001", kPingan, 9) + "\n",
       MonitorParseStatus::kMalformed, 0},
      {"cut in the second line", 2, "h\n" + ok10 + "\n" + ok10.substr(0, 14),
       MonitorParseStatus::kMalformed, 0},
      {"binary", 2, std::string("h\n\0\x01\x02", 5) + ok10, MonitorParseStatus::kBinary, 0},
      {"code 000000 and empty name dropped", 2,
       "h\n" + Line("100000000", kPufa, 10) + "\n" + Line("100600000", "", 10) + "\n" + ok10,
       MonitorParseStatus::kOk, 1},
      {"blank lines and LF ends", 2, "h\n\n" + ok10 + "\n\n", MonitorParseStatus::kOk, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const MonitorParseResult r = ParseMonitorListText(c.text, c.kind, 0);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.rows, r.rows.size());
  }
  EXPECT_EQ(3, ParseMonitorListText("h\n" + ok10 + "\n" + ok10.substr(0, 14), 2, 0).bad_line);
}

TEST(MonitorCeilingFilesTest, ReadsAFileByItsPathAndMissingFilesChangeNothing) {
  base_test::ScopedTempDir dir;
  const std::string path =
      dir.Write("up_lmt_moni_break_20261217.txt", "h\r\n" + Line("100600000", kPufa, 10) + "\r\n");
  // The kind is not passed in; it is taken from the file name, and r.kind is checked against it
  // below.
  MonitorParseResult r =
      ParseMonitorListFile(dir.wpath() + L"/up_lmt_moni_break_20261217.txt", 20261217);
  EXPECT_EQ(MonitorParseStatus::kOk, r.status);
  EXPECT_EQ(kOpenedLimitUp, r.kind);
  ASSERT_EQ(1u, r.rows.size());
  EXPECT_EQ(kNoValueInt, r.rows[0].boardCount) << "kind 2 carries no board count";
  // Line() wrote 6 and 7 into columns 6 and 7, counted from 0, so these values show where kind 2
  // has its two times.
  EXPECT_EQ(6, r.rows[0].firstLimitTime);
  EXPECT_EQ(7, r.rows[0].lastOpenTime);
  EXPECT_EQ(MonitorParseStatus::kMissing,
            ParseMonitorListFile(dir.wpath() + L"/up_lmt_moni_break.txt", 0).status);
}

// The day's rows used to be appended on every read of its file and the live
// rows emptied before the file was opened; now a read replaces them, and a
// file that is no list leaves them as they were.
TEST(MonitorCeilingFilesTest, StoreReplacesADayAndKeepsRowsAFailedFileWouldHaveTaken) {
  MonitorListStore store;
  // Thirteen fields are a full line of kind 0. The last line has no line end and still counts as a
  // row.
  const std::string two =
      "h\n" + Line("100600000", kPufa, 13) + "\n" + Line("200000001", kPingan, 13);
  for (int read = 0; read < 2; ++read)
    EXPECT_TRUE(store.Take(ParseMonitorListText(two, 0, 20261218), 20261218));
  ASSERT_NE(nullptr, store.day(0, 20261218));
  EXPECT_EQ(2u, store.day(0, 20261218)->size()) << "the same day read twice holds it once";
  EXPECT_EQ(nullptr, store.day(1, 20261218));
  // The date 0 addresses the live list of a kind instead of a day.
  EXPECT_TRUE(store.Take(ParseMonitorListText(two, 0, 0), 0));
  EXPECT_EQ(2u, store.live(0).size());
  // Five fields are too few for kind 0, so the parse fails and Take returns false.
  EXPECT_FALSE(store.Take(ParseMonitorListText("h\n" + Line("100600000", kPufa, 5), 0, 0), 0));
  EXPECT_EQ(2u, store.live(0).size()) << "a cut live file keeps the rows shown";
  EXPECT_TRUE(store.Take(ParseMonitorListText("h\n", 0, 0), 0));
  EXPECT_TRUE(store.live(0).empty()) << "a whole file without rows empties the list";
}

}  // namespace
}  // namespace decision

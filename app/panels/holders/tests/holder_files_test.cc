/*
 * Checks the helpers behind the holder data files: parsing the time list and the executive trade
 * records, naming each family's folders and files, and keeping a file's md5. The XML comes from
 * strings built in place, so the cases need no server, and the md5 case works in a temporary
 * folder. Record() builds one record element and AllKnown() plays the caller's lookup of known
 * stocks; both feed ParseExecStatText, whose records ExecRecordMap then keys by security id.
 */
#include "app/panels/holders/holder_files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/scoped_temp_dir.h"

namespace holders {
namespace {

// The extra text goes in as it is, so a case can add field elements or none. The market is the
// file's own number: "2" parses to market 1 and "1" to market 0.
std::string Record(const std::string& market, const std::string& code, const std::string& extra) {
  return "<TopManagerTradeStockStat><marketType>" + market + "</marketType><stockCode>" + code +
         "</stockCode>" + extra + "</TopManagerTradeStockStat>";
}

// Refuses one code and ignores the market, so a record dropped for another reason was dropped by
// the parser itself.
bool AllKnown(int, const std::string& code) {
  return code != "600999";
}

TEST(HolderFilesTest, TimeListTakesItsTwoTextsAndKeepsWhatIsMissing) {
  TimeList list;
  EXPECT_TRUE(ParseTimeListText(
      "<HeroTradeDate><newTradeDate>20261218</newTradeDate><md5>AbC</md5></HeroTradeDate>", &list));
  EXPECT_EQ("20261218", list.new_trade_date);
  EXPECT_EQ("AbC", list.md5);
  // Preset values tell an absent element from an empty one: the missing date leaves "1" in place,
  // the empty md5 overwrites "m".
  TimeList kept{"1", "m"};
  EXPECT_TRUE(ParseTimeListText("<HeroTradeDate><md5></md5></HeroTradeDate>", &kept));
  EXPECT_EQ("1", kept.new_trade_date);
  EXPECT_EQ("", kept.md5);
  // A foreign root is still well-formed XML, so the call succeeds although it takes nothing from
  // it.
  TimeList other{"1", "m"};
  EXPECT_TRUE(ParseTimeListText("<Other><md5>x</md5></Other>", &other));
  EXPECT_EQ("m", other.md5);
  for (const char* bad : {"<HeroTradeDate><md5>x", "", "\x01\x02<"}) {
    SCOPED_TRACE(bad);
    TimeList untouched{"d", "m"};
    EXPECT_FALSE(ParseTimeListText(bad, &untouched));
    EXPECT_EQ("m", untouched.md5);
  }
}

TEST(HolderFilesTest, ExecRecordsReadTheirFieldsAsTheCFunctionsDo) {
  // Six elements could be records and three stay: 600000, 000001 and 600001. AllKnown refuses
  // 600999, while market 3 and the code 60000A would pass it and are dropped by the parser.
  const std::string xml =
      "<list><other>skipped before the first record</other>" +
      Record(
          "2", "600000",
          "<id>5</id><limitUpProfitDay>12abc</limitUpProfitDay><chngPctMonth6>12.5</chngPctMonth6>"
          "<incrStrength>abc</incrStrength><unknown>1</unknown>") +
      Record("1", "000001", "") +
      "<Whatever><marketType>2</marketType><stockCode>600001</stockCode></Whatever>" +
      Record("2", "600999", "") + Record("3", "600002", "") + Record("2", "60000A", "") + "</list>";
  ExecFileResult result = ParseExecStatText(xml, AllKnown);
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(3u, result.records.size()) << "unknown codes and markets are dropped";
  const TopManagerTradeStockStat& a = result.records[0];
  EXPECT_EQ(1, a.market);
  EXPECT_EQ(5, a.id);
  // The leading digits count and the rest is ignored: "12abc" reads 12.
  EXPECT_EQ(12, a.limitUpProfitDay);
  EXPECT_DOUBLE_EQ(12.5, a.chngPctMonth6);
  EXPECT_DOUBLE_EQ(0.0, a.incrStrength) << "text without a number reads 0";
  EXPECT_DOUBLE_EQ(kNoValue, a.chngPctMonth1) << "a missing field keeps its preset";
  EXPECT_EQ(0, result.records[1].market);
  EXPECT_EQ(kNoValueInt, result.records[1].limitUpProfitDay);
  EXPECT_EQ("600001", result.records[2].stockCode) << "every following sibling is a record";
}

TEST(HolderFilesTest, MalformedXmlGivesAnErrorAndNoRecord) {
  // The first record is complete, yet the cut tail discards it as well: a file counts as a whole
  // or not at all.
  const ExecFileResult cut =
      ParseExecStatText("<list>" + Record("2", "600000", "") + "<Top", AllKnown);
  EXPECT_FALSE(cut.ok);
  EXPECT_FALSE(cut.error.empty());
  EXPECT_TRUE(cut.records.empty());
  const ExecFileResult missing = ParseExecStatFile(L"/nonexistent/x.xml", AllKnown);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(ParseExecStatText("<list/>", AllKnown).ok);
}

TEST(HolderFilesTest, DuplicatesKeepTheFirstInTheMapAndBothInTheList) {
  const std::string xml = "<list>" + Record("2", "600000", "<id>1</id>") +
                          Record("2", "600000", "<id>2</id>") + "</list>";
  const ExecFileResult result = ParseExecStatText(xml, AllKnown);
  ASSERT_EQ(2u, result.records.size());
  const auto map = ExecRecordMap(result.records);
  ASSERT_EQ(1u, map.size());
  // The key is the market's prefix plus the code as a number; the record with id 1 came first and
  // stays.
  EXPECT_EQ(1, map.at(100600000).id);
}

TEST(HolderFilesTest, FamiliesNameTheirFoldersAndFiles) {
  // The date becomes a folder level for the executive family; the same date passed for kSmHook
  // leaves no trace in the path.
  EXPECT_EQ(L"/r/work\\exec\\20261218\\",
            FamilyFolder(L"/r/", FamilySpec(HolderFamily::kExecMonitor), 20261218));
  EXPECT_EQ(L"/r/work\\sm\\", FamilyFolder(L"/r/", FamilySpec(HolderFamily::kSmHook), 20261218));
  EXPECT_EQ(L"TopManagerTrade_Long.xml.gz", ExecFileSet(HolderFamily::kExecMonitor, 1).data_name);
  EXPECT_EQ(L"exec_monitor_time_short.xml",
            ExecFileSet(HolderFamily::kExecMonitor, 0).local_time_name);
  EXPECT_EQ(L"exec_dec_position_time.xml",
            ExecFileSet(HolderFamily::kExecDecrease, 0).local_time_name);
  EXPECT_EQ(L"TopManagerTrade_Incr.xml.gz", ExecFileSet(HolderFamily::kExecIncrease, 0).data_name);
  // Market 1 gives 100000000 + 600000 and market 0 gives 200000000 + 1. Another market has no
  // prefix and yields 0.
  EXPECT_EQ(100600000, SecurityIdOf(1, "600000"));
  EXPECT_EQ(200000001, SecurityIdOf(0, "000001"));
  EXPECT_EQ(0, SecurityIdOf(2, "000001"));
}

TEST(HolderFilesTest, SavedMd5LivesInTheFoldersIniUnderTheDataFile) {
  base_test::ScopedTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::wstring folder = dir.wpath() + L"/";
  EXPECT_EQ("", ReadSavedMd5(folder, L"TopManagerTrade_Incr.xml.gz"));
  ASSERT_TRUE(WriteSavedMd5(folder, L"TopManagerTrade_Incr.xml.gz", "abc"));
  // Both entries share one folder, so the second write must leave the first in place.
  ASSERT_TRUE(WriteSavedMd5(folder, L"TopManagerTrade_Decr.xml.gz", "def"));
  EXPECT_EQ("abc", ReadSavedMd5(folder, L"TopManagerTrade_Incr.xml.gz"));
  EXPECT_EQ("def", ReadSavedMd5(folder, L"TopManagerTrade_Decr.xml.gz"));
}

}  // namespace
}  // namespace holders

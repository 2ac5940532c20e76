// The theme star chart's data files: times to minute indices, the lines
// kept and dropped, a damaged file, and the pruning of old dated files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/panels/tools/theme_star_file.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/sysapi/encoding.h"

namespace {

// Market 8 knows the themes 885001 and 885002.
bool Lookup(const std::string& code, std::string* name) {
  // The name is written only for a known code; any other code returns false, which the parser
  // takes as an unknown theme.
  if (code == "885001")
    *name = sysapi::WideToGbk(L"锂电池");
  else if (code == "885002")
    *name = sysapi::WideToGbk(L"光伏");
  else
    return false;
  return true;
}

TEST(ThemeStarFileTest, TimesGiveMinuteIndicesOrAreRefused) {
  // The cases stand on both sides of each limit: 914 and 915, 1130 and 1131, 1259 and 1300, 1500
  // and 1501. 960 lies inside the range and is refused for its minutes alone.
  const struct {
    int hhmm;
    int index;
  } cases[] = {{915, 0},    {930, 15},   {1130, 135}, {1131, 135}, {1200, 135},
               {1259, 135}, {1300, 135}, {1305, 140}, {1500, 255}, {1561, -1},
               {800, -1},   {914, -1},   {1501, -1},  {960, -1},   {-930, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.index, tcxk::MinuteIndexOf(c.hhmm)) << c.hhmm;
}

TEST(ThemeStarFileTest, ReadsRecordsSortedByHeatAndDropsBadLines) {
  // Line ends of both kinds are mixed on purpose, and the last line has none.
  const std::string text =
      "time\tid\tx\theat\tzt\tzdf\tje\r\n"
      "1305\t800885001\tany\t3\t5\t412\t1234567890123\r\n"
      "\n"
      "930\t800885002\t-\t1\t0\t-85\t-20\n"
      "1561\t800885002\t-\t2\t0\t1\t1\n"  // minutes of 60
      "0800\t800885002\t-\t2\t0\t1\t1\n"  // before 09:15
      "1000\t800885002\t-\t2\t0\t1\n"     // six fields
      "1000\t800999999\t-\t2\t0\t1\t1\n"  // theme unknown: dropped, not counted
      "\x01\xff\x7f\tbinary\t\t\t\t\t\n"  // no numbers
      "1000\t800885001\t-\t7\t1\t9\t5";   // cut after the last field
  int bad = 0;
  const std::vector<ThemeStarRecord> got = tcxk::ParseChartText(text, &Lookup, &bad);
  // The four are the times 1561 and 0800, the line of six fields and the binary line.
  EXPECT_EQ(4, bad);
  // The kept lines have heat 3, 1 and 7 in the file and come out as 1, 3 and 7.
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(L"885002", got[0].code);
  EXPECT_EQ(L"光伏", got[0].name);
  EXPECT_EQ(15, got[0].minuteIndex);
  EXPECT_EQ(-85, got[0].changeRatio);
  const ThemeStarRecord& r = got[1];
  EXPECT_EQ(L"885001", r.code);
  EXPECT_EQ(140, r.minuteIndex);
  EXPECT_EQ(3, r.heat);
  EXPECT_EQ(5, r.limitUpCount);
  EXPECT_EQ(412, r.changeRatio);
  // The value does not fit in 32 bits, so a narrowed net buy would show here.
  EXPECT_EQ(1234567890123LL, r.mainNetBuy);
  // The file holds no colour and the parser sets none, so this is the record's default.
  EXPECT_EQ(0xFF000000u, r.colour);
  EXPECT_EQ(7, got[2].heat);

  // No header, or only a header: nothing.
  EXPECT_TRUE(tcxk::ParseChartText("\n1305\t800885001\t-\t3\t5\t412\t1", &Lookup, nullptr).empty());
  EXPECT_TRUE(tcxk::ParseChartText("header only", &Lookup, nullptr).empty());
}

TEST(ThemeStarFileTest, LoadsFilesAndPrunesOldDatedOnes) {
  base_test::ScopedTempDir dir;
  // Starts with two records to show that a missing file empties the output as well as returning
  // false.
  std::vector<ThemeStarRecord> out(2);
  EXPECT_FALSE(tcxk::LoadChartFile(dir.wpath() + L"/none.txt", &Lookup, &out));
  EXPECT_TRUE(out.empty());
  // The explicit length of 7 keeps the leading zero bytes, which a plain C string would end at.
  // The damaged tail costs one line, while the good record before it is still loaded.
  const std::string path =
      dir.Write("sector_star_chart.txt", std::string("h\n1305\t800885001\t-\t3\t5\t412\t1\n") +
                                             std::string("\0\0\0\x89PNG", 7));
  EXPECT_TRUE(tcxk::LoadChartFile(sysapi::Utf8ToWide(path), &Lookup, &out));
  EXPECT_EQ(1u, out.size());

  // "his_data" is eight characters long, just like a date, so the last name passes the checks of
  // length, prefix and ending and is kept only because it is not made of digits.
  const char* names[] = {"sector_star_chart_20261030.txt", "sector_star_chart_20261031.txt",
                         "sector_star_chart_20261229.txt", "sector_star_chart.txt",
                         "sector_star_chart_his_data.txt"};
  for (const char* n : names)
    dir.Write(n, "h\n");
  // 2026-12-30: 61 days after 10-30, 60 after 10-31.
  EXPECT_EQ(1, tcxk::PruneDatedFiles(dir.wpath(), 20261230));
  struct stat st {};
  EXPECT_NE(0, ::stat(dir.File(names[0]).c_str(), &st));
  // Starts at 1 because names[0] is the one file expected to go; the file of exactly 60 days is
  // still kept.
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(0, ::stat(dir.File(names[i]).c_str(), &st)) << names[i];
}

}  // namespace

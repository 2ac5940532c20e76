// Chip record files and the live record: what a file gives, and files that
// are refused whole (truncated, inflated level counts, wrong year, too many
// records).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

using testing::MakeChipFile;
using testing::MakeChipRecord;

// Builds chip record files as byte strings, feeds them to ChipDistData and checks what comes out.
// Bytes go through LoadBytes, or from disk through LoadFile, into a map keyed by date, which
// RecordOf and GetLatestRecord read. The live record arrives through SetLiveRecord and is kept
// apart from that map, so Clear empties the map and leaves the live record alone.
TEST(ChipDistDataTest, RecordFieldsLevelsAndCumulativeVolumes) {
  ChipDistData data;
  ASSERT_EQ(ChipFileError::kNone, data.LoadBytes(MakeChipRecord(20230105, 3), 2023));
  ChipRecord* rec = data.RecordOf(20230105);
  ASSERT_NE(nullptr, rec);
  EXPECT_DOUBLE_EQ(10.5, rec->dPressure);
  EXPECT_DOUBLE_EQ(9.5, rec->dSupport);
  EXPECT_DOUBLE_EQ(0.65, rec->dProfitRatio);
  EXPECT_DOUBLE_EQ(10.0, rec->dAvgCost);
  EXPECT_DOUBLE_EQ(10.01, rec->dClose);
  EXPECT_DOUBLE_EQ(12.34, rec->dBreakDownProb);
  EXPECT_DOUBLE_EQ(-2.5, rec->dBreakThroughProb);  // signed
  ASSERT_EQ(3u, rec->levels.size());
  EXPECT_DOUBLE_EQ(9.0, rec->levels[0].price);
  EXPECT_DOUBLE_EQ(1000, rec->levels[0].cumVolume);
  // Each level holds the running sum up to and including itself: 1000, 2037, 3111. dMaxVolume is
  // the largest single level instead, 1074.
  EXPECT_DOUBLE_EQ(1000 + 1037 + 1074, rec->levels[2].cumVolume);
  EXPECT_DOUBLE_EQ(1074, rec->dMaxVolume);
  EXPECT_EQ(rec, data.GetLatestRecord());
}

TEST(ChipDistDataTest, RefusedFilesKeepNothing) {
  const std::string good = MakeChipFile(2022, 3, 4);
  std::string inflated = good;
  const int32_t huge = 0x7fffffff;
  // The level count is the last four bytes of the 36-byte record header. At 12 bytes a level, this
  // one asks for about 25 billion bytes, more than a 32-bit size can hold.
  std::memcpy(&inflated[32], &huge, 4);
  std::string negative = good;
  const int32_t minus = -1;
  std::memcpy(&negative[32], &minus, 4);
  std::string bad_day = good;
  // The year still matches 2022, so only the calendar check can refuse this date.
  const uint32_t feb30 = 20220230;
  std::memcpy(&bad_day[0], &feb30, 4);
  struct Case {
    const char* name;
    std::string bytes;
    int year;
    ChipFileError error;
  };
  // The good file is 3 records of 36 + 4 * 12 = 84 bytes, 252 in all. The header cut keeps 178
  // bytes: two whole records and 10 bytes of the third. Year 0 accepts a file of any year.
  const Case cases[] = {
      {"good", good, 2022, ChipFileError::kNone},
      {"any year", good, 0, ChipFileError::kNone},
      {"other year", good, 2021, ChipFileError::kBadDate},
      {"cut in a level", good.substr(0, good.size() - 5), 2022, ChipFileError::kTruncated},
      {"cut in a header", good.substr(0, good.size() - 36 - 4 * 12 + 10), 2022,
       ChipFileError::kTruncated},
      {"inflated level count", inflated, 2022, ChipFileError::kBadLevelCount},
      {"negative level count", negative, 2022, ChipFileError::kBadLevelCount},
      {"not a date", bad_day, 2022, ChipFileError::kBadDate},
      {"too many records", MakeChipFile(2022, kMaxChipRecordsPerFile + 1, 1), 2022,
       ChipFileError::kTooManyRecords},
      {"empty", "", 2022, ChipFileError::kEmpty},
      {"too large", std::string(kMaxChipFileBytes + 1, '\0'), 2022, ChipFileError::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChipDistData data;
    EXPECT_EQ(c.error, data.LoadBytes(c.bytes, c.year));
    // The cut files still begin with two whole records, and even those must not be kept.
    EXPECT_EQ(c.error == ChipFileError::kNone ? 3u : 0u, data.m_mapRecords.size());
  }
}

TEST(ChipDistDataTest, ReloadReplacesDatesAndClearKeepsLive) {
  ChipDistData data;
  ASSERT_EQ(ChipFileError::kNone, data.LoadBytes(MakeChipFile(2022, 5, 2)));
  ASSERT_EQ(ChipFileError::kNone, data.LoadBytes(MakeChipFile(2022, 5, 7)));
  EXPECT_EQ(5u, data.m_mapRecords.size());
  EXPECT_EQ(7u, data.GetLatestRecord()->levels.size());
  // This entry has the highest date, so the newest look-up must step back over it to 20220106.
  data.m_mapRecords[20990101] = nullptr;  // the chart's look-up may leave empty entries
  EXPECT_EQ(20220106u, data.GetLatestRecord()->nDate);

  structs::GetChip_ans ans;
  EXPECT_EQ(0, data.SetLiveRecord(ans));  // no levels: untouched
  EXPECT_FALSE(data.m_bHasLive);
  const std::string live = MakeChipRecord(20230301, 2);
  // The answer carries the same record in pieces: header bytes 0 to 31 in two halves, the level
  // count as its own field, then 12 bytes a level from offset 36, split 8 and 4.
  std::memcpy(ans.head1, live.data(), 16);
  std::memcpy(ans.head2, live.data() + 16, 16);
  ans.count = 2;
  for (int i = 0; i < 2; ++i) {
    structs::ChipItem item;
    std::memcpy(item.part8, live.data() + 36 + i * 12, 8);
    std::memcpy(item.part4, live.data() + 36 + i * 12 + 8, 4);
    ans.items.push_back(item);
  }
  EXPECT_EQ(2, data.SetLiveRecord(ans));
  EXPECT_EQ(20230301u, data.m_liveRecord.nDate);
  EXPECT_DOUBLE_EQ(9.01, data.m_liveRecord.levels[1].price);
  data.m_nEarliestLoadedDate = 20220101;
  data.Clear();
  EXPECT_TRUE(data.m_mapRecords.empty());
  EXPECT_EQ(kChipNothingLoaded, data.m_nEarliestLoadedDate);
  EXPECT_EQ(2u, data.m_liveRecord.levels.size());
  // The live record still has its levels here, but it never stands in for a loaded one.
  EXPECT_EQ(nullptr, data.GetLatestRecord());
}

TEST(ChipDistDataTest, LoadFileReadsFromDisk) {
  const auto path = std::filesystem::temp_directory_path() / "chip_dist_data_test_2021.dat";
  {
    // The inner scope closes the stream, so all bytes are on disk before LoadFile opens the path.
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = MakeChipFile(2021, 2, 3);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ChipDistData data;
  EXPECT_EQ(ChipFileError::kNone, data.LoadFile(path.wstring(), 2021));
  EXPECT_EQ(2u, data.m_mapRecords.size());
  std::filesystem::remove(path);
  EXPECT_EQ(ChipFileError::kUnreadable, data.LoadFile(path.wstring(), 2021));
}

}  // namespace
}  // namespace kline

// The chip (cost) distribution records of one stock: the dated records that
// come as yearly record files (downloaded by the K-line chart or kept in
// its cache) and the live record of the current day from the quote
// server's chip answer. The K-line chart holds one ChipDistData and decides
// which record its chip view shows.
//
// A record file is records back to back up to its end, little-endian and
// packed: a 36-byte header (date, pressure, support, profit ratio, average
// cost, close, break-down and break-through probability, level count N)
// and N 12-byte price levels (price, int64 volume). Prices are stored
// × 10,000, the probabilities × 100.
//
// A file is checked whole before anything of it is kept: it must not
// exceed kMaxChipFileBytes, every record must fit the bytes left, hold at
// most kMaxChipLevels levels and a real date (in the expected year when one
// is given), and a file may hold at most kMaxChipRecordsPerFile records.
// A file that fails keeps nothing and says so, so the caller can fetch it
// again.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_CHIP_DIST_DATA_H_
#define APP_CHARTS_KLINE_CHIP_DIST_DATA_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/structs.h"

namespace kline {

inline constexpr size_t kChipHeaderBytes = 36;
inline constexpr size_t kChipLevelBytes = 12;
inline constexpr size_t kMaxChipFileBytes = 32u << 20;
inline constexpr int32_t kMaxChipLevels = 20000;
inline constexpr size_t kMaxChipRecordsPerFile = 400;
// The earliest loaded date while nothing is loaded (later than any real
// date).
inline constexpr int32_t kChipNothingLoaded = 25001010;

struct ChipLevel {
  double price = 0;
  double volume = 0;
  double cumVolume = 0;  // this level's volume and all before it
};

struct ChipRecord {
  std::vector<ChipLevel> levels;
  double dPressure = 0, dSupport = 0, dAvgCost = 0;
  double dProfitRatio = 0;
  double dBreakDownProb = 0, dBreakThroughProb = 0;
  uint32_t nDate = 20230105;
  double dClose = 0;
  double dMaxVolume = 0;

  void ClearLevels();
  // Appends a level, keeping the cumulative volume and the largest volume.
  void AppendLevel(double price, double volume);
  // The cumulative volume of the last level (0 without levels).
  double TotalVolume() const { return levels.empty() ? 0 : levels.back().cumVolume; }
};

// Why a record file was refused.
enum class ChipFileError {
  kNone,
  kUnreadable,
  kTooLarge,
  kTruncated,      // a header or its levels run past the end
  kBadLevelCount,  // negative or above kMaxChipLevels
  kBadDate,        // not a calendar date, or outside the expected year
  kTooManyRecords,
  kEmpty,
};
const char* ChipFileErrorText(ChipFileError error);

// Parses |bytes| whole into |out| (records in file order); an error leaves
// |out| empty. |year| 0 accepts any year.
ChipFileError ParseChipRecords(std::string_view bytes,
                               int year,
                               std::vector<std::unique_ptr<ChipRecord>>* out);

class ChipDistData {
 public:
  ChipDistData() = default;
  ~ChipDistData();
  ChipDistData(const ChipDistData&) = delete;
  ChipDistData& operator=(const ChipDistData&) = delete;

  // Loads the record file |path| into m_mapRecords (a date already held is
  // replaced). |year| 0 accepts any year. kNone when it was taken.
  ChipFileError LoadFile(const std::wstring& path, int year = 0);
  // The same for bytes in memory.
  ChipFileError LoadBytes(std::string_view bytes, int year = 0);
  // Today's record from the quote server's answer; the number of levels
  // taken, 0 (nothing changed) for an answer without levels.
  int SetLiveRecord(const data_center::structs::GetChip_ans& ans);
  // The record of the greatest date above 0; null when none.
  ChipRecord* GetLatestRecord();
  // The record of |date|; null when missing.
  ChipRecord* RecordOf(uint32_t date);
  // Deletes the dated records; the earliest loaded date goes back to
  // kChipNothingLoaded. The live record, market and code stay.
  void Clear();

  std::map<uint32_t, std::unique_ptr<ChipRecord>> m_mapRecords;
  ChipRecord m_liveRecord;
  bool m_bHasLive = false;
  int16_t m_nMarket = 0;
  std::wstring m_strCode;
  int32_t m_nEarliestLoadedDate = kChipNothingLoaded;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_CHIP_DIST_DATA_H_

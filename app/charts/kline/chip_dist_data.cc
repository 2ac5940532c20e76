/*
 * Turns the packed bytes of yearly chip files and of the quote server's live answer into
 * ChipRecord objects. A file passes from LoadFile through LoadBytes to ParseChipRecords, and its
 * records enter m_mapRecords only after the whole parse has succeeded. The live answer is put back
 * into the same byte layout, so both sources share ReadHeader and ReadLevel. The map owns the
 * dated records: a pointer from a lookup ends when its date is loaded again or Clear runs.
 */
#include "app/charts/kline/chip_dist_data.h"

#include <cstring>

#include "app/charts/kline/kline_calc.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "base/miscutil_system.h"

namespace kline {
namespace {

uint32_t U32(const char* p) {
  return byte_order::ReadLe<uint32_t>(p);
}
int32_t I32(const char* p) {
  return byte_order::ReadLe<int32_t>(p);
}

// A calendar day from 1990 to 2999, in |year| unless that is 0.
bool IsCalendarDate(uint32_t date, int year) {
  // 20230105 / 10000 gives 2023. The range test comes first, so a zero or tiny value never reaches
  // DaysFromDate.
  const uint32_t y = date / 10000;
  int64_t days = 0;
  if (y < 1990 || y > 2999 || !DaysFromDate(date, &days))
    return false;
  return year == 0 || static_cast<int>(y) == year;
}

// The 32 header bytes before the level count.
void ReadHeader(const char* p, ChipRecord* rec) {
  // The values are fixed point: a raw price of 123400 becomes 12.34, a raw probability of 2550
  // becomes 25.5. The ratio and the probabilities are read signed, the prices unsigned.
  rec->nDate = U32(p);
  rec->dPressure = U32(p + 4) / 10000.0;
  rec->dSupport = U32(p + 8) / 10000.0;
  rec->dProfitRatio = I32(p + 12) / 10000.0;
  rec->dAvgCost = U32(p + 16) / 10000.0;
  rec->dClose = U32(p + 20) / 10000.0;
  rec->dBreakDownProb = I32(p + 24) / 100.0;
  rec->dBreakThroughProb = I32(p + 28) / 100.0;
}

void ReadLevel(const char* p, ChipRecord* rec) {
  rec->AppendLevel(U32(p) / 10000.0, static_cast<double>(byte_order::ReadLe<int64_t>(p, 4)));
}

}  // namespace

void ChipRecord::ClearLevels() {
  levels.clear();
  dMaxVolume = 0;
}

void ChipRecord::AppendLevel(double price, double volume) {
  ChipLevel level{price, volume, volume};
  if (levels.empty()) {
    // The first level sets the maximum outright, whatever was there before. Volumes 100, 300, 200
    // give cumulative volumes 100, 400, 600 and a maximum of 300.
    dMaxVolume = volume;
  } else {
    level.cumVolume = levels.back().cumVolume + volume;
    if (volume > dMaxVolume)
      dMaxVolume = volume;
  }
  levels.push_back(level);
}

const char* ChipFileErrorText(ChipFileError error) {
  switch (error) {
    case ChipFileError::kNone:
      return "ok";
    case ChipFileError::kUnreadable:
      return "unreadable";
    case ChipFileError::kTooLarge:
      return "too large";
    case ChipFileError::kTruncated:
      return "truncated record";
    case ChipFileError::kBadLevelCount:
      return "bad level count";
    case ChipFileError::kBadDate:
      return "bad date";
    case ChipFileError::kTooManyRecords:
      return "too many records";
    case ChipFileError::kEmpty:
      return "no record";
  }
  return "?";
}

ChipFileError ParseChipRecords(std::string_view bytes,
                               int year,
                               std::vector<std::unique_ptr<ChipRecord>>* out) {
  out->clear();
  if (bytes.size() > kMaxChipFileBytes)
    return ChipFileError::kTooLarge;
  if (bytes.empty())
    return ChipFileError::kEmpty;
  size_t at = 0;
  ChipFileError error = ChipFileError::kNone;
  while (at < bytes.size()) {
    // The position never passes the end, so the subtraction cannot wrap. The header must fit
    // before the level count at offset 32 is read.
    if (bytes.size() - at < kChipHeaderBytes) {
      error = ChipFileError::kTruncated;
      break;
    }
    const char* p = bytes.data() + at;
    const int32_t n = I32(p + 32);
    if (n < 0 || n > kMaxChipLevels) {
      error = ChipFileError::kBadLevelCount;
      break;
    }
    // The count is bounded by now, which keeps the product small: 3 levels make 36 + 3 * 12 = 72
    // bytes.
    const size_t size = kChipHeaderBytes + static_cast<size_t>(n) * kChipLevelBytes;
    if (bytes.size() - at < size) {
      error = ChipFileError::kTruncated;
      break;
    }
    if (!IsCalendarDate(U32(p), year)) {
      error = ChipFileError::kBadDate;
      break;
    }
    // Reached only when a further record follows, so a file with exactly the maximum number still
    // passes.
    if (out->size() == kMaxChipRecordsPerFile) {
      error = ChipFileError::kTooManyRecords;
      break;
    }
    auto rec = std::make_unique<ChipRecord>();
    ReadHeader(p, rec.get());
    rec->levels.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      ReadLevel(p + kChipHeaderBytes + static_cast<size_t>(i) * kChipLevelBytes, rec.get());
    out->push_back(std::move(rec));
    at += size;
  }
  // Records ahead of the bad one were already appended and must go too.
  if (error != ChipFileError::kNone)
    out->clear();
  return error;
}

ChipDistData::~ChipDistData() {
  Clear();
}

ChipFileError ChipDistData::LoadFile(const std::wstring& path, int year) {
  std::string bytes;
  if (!miscutil::ReadFileBytes(path, &bytes))
    return ChipFileError::kUnreadable;
  const ChipFileError error = LoadBytes(bytes, year);
  if (error != ChipFileError::kNone)
    fw::log::LogError(L"ChipDistData::LoadFile | %s refused: %S", path.c_str(),
                      ChipFileErrorText(error));
  return error;
}

ChipFileError ChipDistData::LoadBytes(std::string_view bytes, int year) {
  // Parsing into a local list leaves m_mapRecords untouched when the bytes are refused.
  std::vector<std::unique_ptr<ChipRecord>> records;
  const ChipFileError error = ParseChipRecords(bytes, year, &records);
  if (error != ChipFileError::kNone)
    return error;
  // If a file repeats a date, its later record wins.
  for (auto& rec : records) {
    const uint32_t date = rec->nDate;
    m_mapRecords[date] = std::move(rec);
  }
  return ChipFileError::kNone;
}

int ChipDistData::SetLiveRecord(const data_center::structs::GetChip_ans& ans) {
  if (ans.items.empty())
    return 0;
  // The two 16-byte halves joined give the 32 header bytes ReadHeader expects; the level count
  // comes from the item list instead.
  char head[32];
  std::memcpy(head, ans.head1, 16);
  std::memcpy(head + 16, ans.head2, 16);
  ReadHeader(head, &m_liveRecord);
  m_liveRecord.ClearLevels();
  m_liveRecord.levels.reserve(ans.items.size());
  for (const auto& item : ans.items) {
    // The split cuts through the volume: part8 holds the price and the volume's low four bytes,
    // part4 its high four.
    char level[12];
    std::memcpy(level, item.part8, 8);
    std::memcpy(level + 8, item.part4, 4);
    ReadLevel(level, &m_liveRecord);
  }
  m_bHasLive = true;
  return static_cast<int>(ans.items.size());
}

ChipRecord* ChipDistData::GetLatestRecord() {
  // The map is sorted by date, so the first usable entry from the back is the latest.
  for (auto it = m_mapRecords.rbegin(); it != m_mapRecords.rend(); ++it) {
    if (it->second && it->first > 0)
      return it->second.get();
  }
  return nullptr;
}

ChipRecord* ChipDistData::RecordOf(uint32_t date) {
  auto it = m_mapRecords.find(date);
  return it == m_mapRecords.end() ? nullptr : it->second.get();
}

void ChipDistData::Clear() {
  m_mapRecords.clear();
  m_nEarliestLoadedDate = kChipNothingLoaded;
}

}  // namespace kline

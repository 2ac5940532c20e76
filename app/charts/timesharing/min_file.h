// The minute file of a past trading day as the file CDN serves it: fixed
// 44-byte little-endian records (bytes 4-7 the 0-based minute index, 0 =
// 09:30 and 120 = 13:00; 12-15 the opening price × 10000, read on index 0;
// 24-27 the price × 10000; 28-35 the volume; 36-43 the amount × 100).
//
// A file is taken only when it is whole: its size is a multiple of 44, it
// holds at least one record, the minute indices ascend strictly and stay
// below the day's point count. Anything else (a cut download, an HTML error
// page, records out of order) is rejected as a whole.
#ifndef APP_CHARTS_TIMESHARING_MIN_FILE_H_
#define APP_CHARTS_TIMESHARING_MIN_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/charts/timesharing/fs_line_chart.h"

namespace fsline {

inline constexpr size_t kMinFileRecordSize = 44;

// The file name of a security's minute file ("min_100000001.dat").
std::wstring MinFileName(int16_t market, const std::wstring& code);
// "/playback_data/2026/12/18/" + name.
std::wstring MinFileServerPath(int32_t day, const std::wstring& name);
// |folder| + "work/min/" + "20261218_" + name.
std::wstring MinFileLocalPath(const std::wstring& folder, int32_t day, const std::wstring& name);

// Parses |bytes| into |out| (the opening-auction point first); false with
// |error| set when the file is rejected. |points_per_day| 0 skips the
// upper bound of the indices.
bool ParseMinFile(std::string_view bytes,
                  int points_per_day,
                  std::vector<MinutePoint>* out,
                  std::string* error);

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_MIN_FILE_H_

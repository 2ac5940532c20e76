// The theme star chart's data files: the latest "sector_star_chart.txt"
// (the current trading day, from the file source server) and the dated
// "sector_star_chart_<yyyymmdd>.txt" (the file CDN first), both kept in
// "work/tcxk2/" of the application data folder. A file is a header line
// and one tab-separated line per theme: time HHMM, theme security id
// (market 8), an unused field, heat rank, limit-up count, change in
// hundredths of a percent and main-force net buy.
//
// Plain functions; any thread.
#ifndef APP_PANELS_TOOLS_THEME_STAR_FILE_H_
#define APP_PANELS_TOOLS_THEME_STAR_FILE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser/theme_star_record.h"

namespace tcxk {

inline constexpr wchar_t kLatestFileName[] = L"sector_star_chart.txt";
inline constexpr wchar_t kLatestRemotePath[] = L"/DataFile/sector_star_chart.txt";
inline constexpr wchar_t kFolder[] = L"work/tcxk2/";
// Dated files older than this many days are deleted from the folder.
inline constexpr int kKeepDays = 60;

std::wstring DatedFileName(int32_t date);
std::wstring DatedRemotePath(int32_t date);

// The minute index of a time HHMM: minutes since 09:15 with the midday
// break collapsed onto 11:30 (0 at 09:15, 135 at 11:30 to 13:00, 255 at
// 15:00); -1 for a time outside 09:15 to 15:00 or with minutes of 60 and
// more.
int MinuteIndexOf(int hhmm);

// The GBK name of a theme (a block of market 8, GBK code); false when the
// code list does not know it.
using ThemeNameLookup = std::function<bool(const std::string& code, std::string* name)>;

// The records of a file's |text|, sorted by heat. The header line is
// skipped (an empty header: nothing); empty lines and themes the code
// list does not know are dropped; a line with fewer than seven fields, a
// field that holds no number or a time outside the trading day is dropped
// and counted in |bad| (may be null).
std::vector<ThemeStarRecord> ParseChartText(std::string_view text,
                                            const ThemeNameLookup& lookup,
                                            int* bad);

// Reads |path| (a missing file: empty, false). Unusable lines give one
// error line naming the file and their number.
bool LoadChartFile(const std::wstring& path,
                   const ThemeNameLookup& lookup,
                   std::vector<ThemeStarRecord>* out);

// Deletes the dated files of |folder| older than kKeepDays before |today|
// (yyyymmdd); the number deleted.
int PruneDatedFiles(const std::wstring& folder, int32_t today);

}  // namespace tcxk

#endif  // APP_PANELS_TOOLS_THEME_STAR_FILE_H_

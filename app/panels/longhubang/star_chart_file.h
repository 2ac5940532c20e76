// The sector star chart file of one trading day ("sector_star_chart_<date>
// .txt"): the day's concept blocks with three ranking numbers, which the
// hot-concept pop-up of the latest-on-list page offers. The file is a header
// line and tab-separated lines; field 1 is the block's security id, fields
// 3, 4 and 6 the numbers.
//
// Plain functions; any thread.
#ifndef APP_PANELS_LONGHUBANG_STAR_CHART_FILE_H_
#define APP_PANELS_LONGHUBANG_STAR_CHART_FILE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SectorStarChartRecord {
  std::wstring code;
  std::wstring name;
  int32_t column3 = 0;
  int32_t column4 = 0;
  int64_t column6 = 0;
  uint32_t color = 0xFF000000u;
};

namespace lhb {

// "sector_star_chart_<date>.txt".
std::wstring StarChartFileName(int32_t date);
// The file's path on the file servers.
std::wstring StarChartRemotePath(int32_t date);
// The local folder below the application data folder.
inline constexpr wchar_t kStarChartFolder[] = L"work/tcxk2/";

// The name of a block of the code list of market 8 (GBK); false when the
// list does not hold the code.
using BlockNameLookup = std::function<bool(const std::string& code, std::string* name)>;

// The records of a file's |text|, ordered by column3. The header line is
// skipped; a line with fewer than seven fields, a field that is not a
// number, or a block the list does not know is skipped, and the other
// lines are still read. |skipped| (may be null) counts the unusable lines.
std::vector<SectorStarChartRecord> ParseStarChartText(std::string_view text,
                                                      const BlockNameLookup& lookup,
                                                      int* skipped);

// The records of the file at |path| (a missing or unreadable file: none),
// read as ParseStarChartText reads a text.
std::vector<SectorStarChartRecord> ParseStarChartFile(const std::wstring& path,
                                                      const BlockNameLookup& lookup,
                                                      int* skipped);

}  // namespace lhb

#endif  // APP_PANELS_LONGHUBANG_STAR_CHART_FILE_H_

// The dragon-tiger statistics files of the stock statistics page: one
// gzip-packed XML file of per-stock statistics for each look-back period
// (1 one week, 2 one month, 3 three months, 4 one year), the update-time
// file that names the newest trade date and its version stamp, and
// md5config.ini, which keeps the stamp under which each data file was
// last taken. The stamp is a version mark only: equal text means the same
// data. All files live in "work\lhb\" under the user's data folder.
//
// Any thread; the functions touch only the files they are given.
#ifndef APP_PANELS_LONGHUBANG_LHB_STAT_FILES_H_
#define APP_PANELS_LONGHUBANG_LHB_STAT_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lhb {

// One stock's statistics row. Rates and changes are fractions (0.35 is
// 35 %); texts are GBK.
struct HeroStockStat {
  int32_t id = 0;
  int32_t stockId = 0;
  int32_t market = 0;
  std::string stockCode;
  std::string stockName;
  double bsRatio = 0;
  double tradingLimitUp2 = 0;
  double tradingLimitUp3 = 0;
  double successRate[5] = {};  // Next day, 3, 5, 10, 20 days.
  double pricechgAvg[5] = {};  // The same spans.
  int32_t onlistCountWeek = 0;
  int32_t onlistCountMonth = 0;
  int32_t onlistCountMonth3 = 0;
  int32_t onlistCountYear = 0;

  // The on-list count of |period| (other periods: 0).
  int32_t OnListCount(int period) const;
};

// The remote and local names of one period's files.
struct HeroPeriodFiles {
  const wchar_t* data_name;  // "HeroStockStat_One_Week.xml.gz": downloaded.
  const wchar_t* time_name;  // "HeroStockStat_One_Week_Time.xml".
};
inline constexpr int kFirstPeriod = 1;
inline constexpr int kLastPeriod = 4;
// The files of |period| (1 to 4; others get period 1's).
const HeroPeriodFiles& PeriodFiles(int period);
// The data file name without its ".gz": the file that is parsed.
std::wstring ParsedName(const std::wstring& data_name);

// The remote name of the update-time file every period asks for.
inline constexpr const wchar_t* kHeroTradeDateFile = L"Hero_New_Trade_Date.xml";
// The folder under the user's data folder.
inline constexpr const wchar_t* kHeroFolder = L"work\\lhb\\";
inline constexpr const wchar_t* kMd5ConfigName = L"md5config.ini";
// The largest statistics file read (a year is about 1 MB).
inline constexpr size_t kMaxStatFileBytes = size_t{64} << 20;

// The update-time file: root HeroTradeDate with newTradeDate and md5.
// False (both empty) when the file is missing or is not such XML.
bool ParseTimeFile(const std::wstring& path, std::string* trade_date, std::string* stamp);
// The rows of an unpacked statistics file (root list, HeroStockStat
// children, in file order). False, |*rows| untouched, when the file is
// missing, too large or not such XML.
bool ParseDataFile(const std::wstring& path, std::vector<HeroStockStat>* rows);
bool ParseDataXml(std::string_view xml, std::vector<HeroStockStat>* rows);

// The stamp kept for |data_name| in |ini| ("" when none), and its write.
std::string ReadStamp(const std::wstring& ini, const std::wstring& data_name);
bool WriteStamp(const std::wstring& ini, const std::wstring& data_name, const std::string& stamp);

}  // namespace lhb

#endif  // APP_PANELS_LONGHUBANG_LHB_STAT_FILES_H_

// The dated holder-data files: the families of pool files the server
// publishes (a small time list naming the publication date and the MD5 of
// the data file, and the gzip-compressed XML data file), the readers of the
// two XML forms, the per-folder "md5config.ini" record of the MD5 each data
// file had when it was downloaded, and the executive-trade record
// `TopManagerTradeStockStat` with its file reader.
//
// Plain functions over files and bytes; no thread of their own (the pools
// call them on the UI thread).
#ifndef APP_PANELS_HOLDERS_HOLDER_FILES_H_
#define APP_PANELS_HOLDERS_HOLDER_FILES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace holders {

// The no-value marks of the record fields a file does not carry.
inline constexpr double kNoValue = 7654321.0;
inline constexpr int kNoValueInt = 87654321;

// One family of dated files: where its files lie and how it asks for them.
struct DatedFamily {
  const wchar_t* work_folder;       // Under the data root: L"work\\exec\\".
  bool dated;                       // One folder per date ("%d\\").
  const wchar_t* time_url_id;       // URL template of the time list.
  const wchar_t* data_url_id;       // URL template of the data file.
  const wchar_t* remote_time_name;  // "FILENAME" of the time-list request.
  bool time_sends_date;             // The time-list request carries "DATE".
  bool data_date_from_time_list;    // "DATE" of the data file: the time
                                    // list's newTradeDate (else the date).
  const wchar_t* owner;             // The class named in the error lines.
};

// The seven families.
enum class HolderFamily {
  kExecIncrease,  // 高管增持 pool.
  kExecDecrease,  // 高管减仓 pool.
  kExecMonitor,   // 高管监控, short and long term.
  kForeignHero,   // Foreign institution list.
  kForeignPool,   // Foreign-capital stock pool.
  kSmTrends,      // Private-fund pools.
  kSmHook,        // Private funds trapped below their cost.
};
const DatedFamily& FamilySpec(HolderFamily family);

// The two local names of one file set of a family: the time list as saved
// and the data file as requested (".gz" included; also its section in
// "md5config.ini").
struct DatedFileSet {
  std::wstring local_time_name;
  std::wstring data_name;
};
// The executive families' sets; |term| selects the monitor pool's short
// (0) or long (1) term and is ignored by the others.
DatedFileSet ExecFileSet(HolderFamily family, int term);

// The folder of a family's files for |date| under |data_root| (ending with
// a separator): root + work folder (+ "%d\\" for the dated families).
std::wstring FamilyFolder(const std::wstring& data_root, const DatedFamily& family, int32_t date);

// The time list "HeroTradeDate" with its "newTradeDate" and "md5" children.
struct TimeList {
  std::string new_trade_date;
  std::string md5;
};
// Reads the time list from |bytes|; false (and |list| unchanged) when the
// XML does not parse. A missing element leaves its field as it was.
bool ParseTimeListText(const std::string& bytes, TimeList* list);
// The same over the file at |path|; false when it cannot be read either.
bool ParseTimeListFile(const std::wstring& path, TimeList* list);

// "md5config.ini" of |folder|: the "md5" of section |data_name| (GBK;
// empty when none) and its writer (false when the file cannot be written).
std::string ReadSavedMd5(const std::wstring& folder, const std::wstring& data_name);
bool WriteSavedMd5(const std::wstring& folder,
                   const std::wstring& data_name,
                   const std::string& md5);

// One stock's executive-trade statistics of an executive data file.
struct TopManagerTradeStockStat {
  int id = 0;
  int market = 0;  // "marketType" 1 gives 0, 2 gives 1.
  std::string stockCode;
  std::string chngDate;
  double rateReturnMonth6 = kNoValue;
  double incrStrength = kNoValue;
  int limitUpProfitDay = kNoValueInt;
  double incrSuccessRatioMonth6 = 0;
  std::string profitReturnRangeMonth6;
  double incrCostYear = kNoValue;
  double chngPctMonth1 = kNoValue, chngPctMonth2 = kNoValue, chngPctMonth3 = kNoValue,
         chngPctMonth6 = kNoValue, chngPctYear1 = kNoValue;
  double chngVolMonth1 = kNoValue, chngVolMonth2 = kNoValue, chngVolMonth3 = kNoValue,
         chngVolMonth6 = kNoValue, chngVolYear1 = kNoValue;
  double chngMoneyMonth1 = kNoValue, chngMoneyMonth2 = kNoValue, chngMoneyMonth3 = kNoValue,
         chngMoneyMonth6 = kNoValue, chngMoneyYear1 = kNoValue;
  int holdRetailNum = 0;
};

// The security id of a market and six-digit code: market 0 gives
// 200000000 + code, market 1 gives 100000000 + code; 0 for a code that is
// not all digits.
int32_t SecurityIdOf(int market, const std::string& code);

// Whether the local code table holds a security (market, code).
using CodeLookup = std::function<bool(int market, const std::string& code)>;

struct ExecFileResult {
  bool ok = false;    // The XML parsed (also with no record).
  std::string error;  // Why it did not.
  // Every record of a known security, in file order.
  std::vector<TopManagerTradeStockStat> records;
};
// Reads the records of an executive data file from |bytes|: under the
// top-level "list", from its first "TopManagerTradeStockStat" on, every
// following sibling element; each child element a field (integers as
// atoi, reals as atof). Records whose security |known| refuses are dropped.
ExecFileResult ParseExecStatText(const std::string& bytes, const CodeLookup& known);
ExecFileResult ParseExecStatFile(const std::wstring& path, const CodeLookup& known);
// The records keyed by security id, the first of two equal ids kept.
std::map<int32_t, TopManagerTradeStockStat> ExecRecordMap(
    const std::vector<TopManagerTradeStockStat>& records);

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_HOLDER_FILES_H_

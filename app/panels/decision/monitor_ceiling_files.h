// The list files of the limit-up monitor: three lists of stocks that reached
// their daily limit (the limit-up board, the consecutive limit-up list and
// the opened limit-up list), each a tab-separated GBK text file published
// live for the current trading day ("<stem>.txt", rewritten during trading
// hours) and once per past trading day ("<stem>_<yyyymmdd>.txt").
//
// ParseMonitorListFile reads one file into rows without touching anything
// the caller holds; MonitorListStore keeps the live rows of each kind and
// the rows of every day visited, replaced only by a file that parsed, so a
// cut, binary or malformed file never takes rows away.
//
// Plain data; no thread of its own (the panel uses it on the UI thread).
#ifndef APP_PANELS_DECISION_MONITOR_CEILING_FILES_H_
#define APP_PANELS_DECISION_MONITOR_CEILING_FILES_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace decision {

// The panel's tab index; it selects grid, tab option, title and file stem.
enum MonitorListKind : int { kLimitUpBoard = 0, kConsecutiveLimitUp = 1, kOpenedLimitUp = 2 };
inline constexpr int kMonitorListKinds = 3;

// The no-value markers of the fields a kind's file does not carry.
inline constexpr double kNoValueDouble = 7654321.0;
inline constexpr int64_t kNoValueInt64 = 87654321;
inline constexpr int kNoValueInt = 87654321;

// "up_lmt_moni_normal", "up_lmt_moni_continue", "up_lmt_moni_break".
const wchar_t* MonitorFileStem(int kind);
// "涨停板(%d)", "连续涨停(%d)", "涨停打开(%d)" with |count|; "(---)" for
// a count below 0.
std::wstring MonitorTabTitle(int kind, int count);
// The fewest fields a data line of |kind| has: 13, 12, 10.
int MonitorMinFields(int kind);
// The kind named by a file name or path; -1 for none.
int MonitorKindOfPath(const std::wstring& path);
// The date of a file name: the digits after its last "_" (stoi rules: the
// leading digits; 0 when none, so a live file name gives 0).
int MonitorDateOfFileName(const std::wstring& name);

// The local file name and the request path of a kind's file: the live one
// for |date| 0 ("/DataFile/<stem>.txt"), else the dated one
// ("/KData/up_lmt_moni/<stem>_<yyyymmdd>.txt").
std::wstring MonitorLocalFileName(int kind, int date);
std::wstring MonitorRequestPath(int kind, int date);

// One stock of one list file. Times are hour·10,000,000 + minute·100,000 +
// second·1,000 + milliseconds.
struct MonitorCeilingRow {
  int16_t market = 0;
  std::string code;  // Six digits.
  std::string name;  // GBK.
  int date = 0;      // yyyymmdd of a dated file's row; 0 for the live file.
  double price = kNoValueDouble;
  double changeRate = kNoValueDouble;
  double change = kNoValueDouble;
  int64_t volume = kNoValueInt64;
  double amount = kNoValueDouble;
  double turnoverRate = kNoValueDouble;
  int boardCount = kNoValueInt;
  int64_t sealVolume = kNoValueInt64;
  double sealAmount = kNoValueDouble;
  int firstLimitTime = kNoValueInt;
  int lastLimitTime = kNoValueInt;
  int lastOpenTime = kNoValueInt;
};

enum class MonitorParseStatus {
  kOk,         // Rows read (possibly none after the header).
  kMissing,    // No such file, or it cannot be read.
  kEmpty,      // No header line: nothing to show.
  kMalformed,  // A data line with too few fields (a cut file), or a
               // field count that is not the kind's.
  kBinary,     // Bytes that are no GBK text.
};

struct MonitorParseResult {
  MonitorParseStatus status = MonitorParseStatus::kMissing;
  int kind = -1;
  std::vector<MonitorCeilingRow> rows;
  int bad_line = 0;  // The 1-based line that made the file malformed.
};

// Reads the file at |path| (its kind from the path) into rows dated
// |date|: the first line is the header; a line with code "000000" or no
// name is dropped; blank lines are ignored. CRLF and LF line ends both
// read. Rows keep the file's order.
MonitorParseResult ParseMonitorListFile(const std::wstring& path, int date);
// The same over the bytes of a file of |kind|.
MonitorParseResult ParseMonitorListText(const std::string& bytes, int kind, int date);

// The live rows of each kind and the rows of each (kind, day) seen.
class MonitorListStore {
 public:
  // Puts |result|'s rows in place of the live rows (date 0) or of that
  // day's rows; a result that is not kOk changes nothing. False then.
  bool Take(MonitorParseResult result, int date);
  const std::vector<MonitorCeilingRow>& live(int kind) const;
  // The rows of |kind| for |date|; null when that day was never read.
  const std::vector<MonitorCeilingRow>* day(int kind, int date) const;

 private:
  std::vector<MonitorCeilingRow> live_[kMonitorListKinds];
  std::map<std::pair<int, int>, std::vector<MonitorCeilingRow>> days_;
};

}  // namespace decision

#endif  // APP_PANELS_DECISION_MONITOR_CEILING_FILES_H_

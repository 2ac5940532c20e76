/*
 * Names the limit-up list files, parses their tab-separated GBK text into rows and stores the rows
 * by kind and day. The kind is an index into the tables below, which drive both the naming and the
 * parsing. ParseMonitorListFile finds the kind from the path, reads the bytes and passes them to
 * ParseMonitorListText; the result then goes to MonitorListStore::Take, which accepts only
 * complete parses. Date 0 means the live list throughout, any other value a dated one.
 */
#include "app/panels/decision/monitor_ceiling_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace decision {
namespace {

// Indexed by kind, in the same order as the three tables that follow. MonitorKindOfPath looks for
// these stems as substrings, so none may be contained in another.
const wchar_t* const kStems[kMonitorListKinds] = {L"up_lmt_moni_normal", L"up_lmt_moni_continue",
                                                  L"up_lmt_moni_break"};
const wchar_t* const kTitles[kMonitorListKinds] = {L"涨停板", L"连续涨停", L"涨停打开"};
// One more than the highest column kColumns reads for the kind: kind 0 reads up to column 12 and
// so needs 13 fields. The parser indexes fields with no other check, so both tables must change
// together.
const int kMinFields[kMonitorListKinds] = {13, 12, 10};

// The columns of each row field per kind; -1 where the kind has none.
struct FieldColumns {
  // The rows of kColumns are filled by position, so this member order must not change alone.
  // Columns 0 and 1, the security id and the name, are the same for all kinds and are not listed.
  int changeRate, price, change, volume, amount, turnoverRate;
  int boardCount, sealVolume, sealAmount, firstLimitTime, lastLimitTime, lastOpenTime;
};
const FieldColumns kColumns[kMonitorListKinds] = {
    {2, 3, 11, 7, 8, 12, 4, 5, 6, 9, 10, -1},
    {2, 3, 10, 7, 8, 11, 4, 5, 6, -1, 9, -1},
    {2, 3, 8, 4, 5, 9, -1, -1, -1, 6, -1, 7},
};

// stoi rules over a narrow field: leading blanks, a sign, digits; 0 when
// there are none or the value does not fit.
int64_t ToInt64(const std::string& field) {
  const char* s = field.c_str();
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old ERANGE would turn a good number into 0.
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s || errno == ERANGE)
    return 0;
  return v;
}

// A value beyond 32 bits becomes 0 rather than wrapping, as "3000000000" does.
int ToInt(const std::string& field) {
  const int64_t v = ToInt64(field);
  return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
}

// Bytes a text file of ours never holds: NUL and the control characters
// other than tab, CR and LF.
bool IsBinaryByte(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\r' && c != '\n';
}

// Empty fields are kept so that column numbers hold: "a\t\tb" gives three fields. Splitting bytes
// is sound for GBK, whose two-byte characters never contain a tab byte.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos)
      break;
    start = tab + 1;
  }
  return fields;
}

}  // namespace

const wchar_t* MonitorFileStem(int kind) {
  return kind >= 0 && kind < kMonitorListKinds ? kStems[kind] : L"";
}

// A negative count means no count to show and gives "(---)"; 0 is a real count and gives "(0)".
std::wstring MonitorTabTitle(int kind, int count) {
  if (kind < 0 || kind >= kMonitorListKinds)
    return std::wstring();
  if (count < 0)
    return std::wstring(kTitles[kind]) + L"(---)";
  return sysapi::FormatW(L"%s(%d)", kTitles[kind], count);
}

int MonitorMinFields(int kind) {
  return kind >= 0 && kind < kMonitorListKinds ? kMinFields[kind] : 0;
}

// The whole path is searched, folders included, and the first matching kind wins; -1 when no stem
// occurs.
int MonitorKindOfPath(const std::wstring& path) {
  for (int kind = 0; kind < kMonitorListKinds; ++kind) {
    if (path.find(kStems[kind]) != std::wstring::npos)
      return kind;
  }
  return -1;
}

// Reads the digits after the last underscore and stops at the dot:
// "up_lmt_moni_normal_20230309.txt" gives 20230309. A live name ends in "normal.txt", has no
// digits there and gives 0, which is the live date.
int MonitorDateOfFileName(const std::wstring& name) {
  const size_t underscore = name.rfind(L'_');
  const std::wstring tail = underscore == std::wstring::npos ? name : name.substr(underscore + 1);
  const wchar_t* s = tail.c_str();
  wchar_t* end = nullptr;
  errno = 0;
  const long v = std::wcstol(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    return 0;
  return static_cast<int>(v);
}

std::wstring MonitorLocalFileName(int kind, int date) {
  if (date == 0)
    return std::wstring(MonitorFileStem(kind)) + L".txt";
  return sysapi::FormatW(L"%s_%08d.txt", MonitorFileStem(kind), date);
}

// The file name is the same as the local one; only the server folder differs between live and
// dated lists.
std::wstring MonitorRequestPath(int kind, int date) {
  if (date == 0)
    return L"/DataFile/" + MonitorLocalFileName(kind, 0);
  return L"/KData/up_lmt_moni/" + MonitorLocalFileName(kind, date);
}

MonitorParseResult ParseMonitorListText(const std::string& bytes, int kind, int date) {
  MonitorParseResult result;
  result.kind = kind;
  if (kind < 0 || kind >= kMonitorListKinds) {
    result.status = MonitorParseStatus::kMissing;
    return result;
  }
  // The whole content is checked before any line is split, so a binary file yields no rows at all.
  for (unsigned char c : bytes) {
    if (IsBinaryByte(c)) {
      result.status = MonitorParseStatus::kBinary;
      return result;
    }
  }
  const FieldColumns& col = kColumns[kind];
  size_t pos = 0;
  int line_no = 0;
  bool header = true;
  while (pos < bytes.size()) {
    // A last line without a newline is still read; pos then moves to the end and stops the loop.
    size_t eol = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    pos = eol == std::string::npos ? bytes.size() : eol + 1;
    ++line_no;
    // With CRLF endings the carriage return would otherwise stick to the last field and make a
    // blank line look filled.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (header) {
      if (line.empty()) {
        result.status = MonitorParseStatus::kEmpty;
        return result;
      }
      header = false;
      continue;
    }
    if (line.empty())
      continue;
    const std::vector<std::string> f = SplitTabs(line);
    if (static_cast<int>(f.size()) < kMinFields[kind]) {
      // A line cut short (a download that ended early) or a file of
      // another layout: the file as a whole is not taken.
      result.status = MonitorParseStatus::kMalformed;
      result.bad_line = line_no;
      result.rows.clear();
      return result;
    }
    // GBK text that does not decode is no list of ours.
    const std::wstring name_wide = sysapi::GbkToWide(f[1]);
    if (name_wide.find(L'\xFFFD') != std::wstring::npos) {
      result.status = MonitorParseStatus::kBinary;
      result.rows.clear();
      return result;
    }
    MonitorCeilingRow row;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(ToInt(f[0]));
    row.market = mc.market;
    row.code = mc.code;
    // The name stays in GBK; the wide copy above serves only the decoding check.
    row.name = f[1];
    // Such a line is dropped by itself, while a short or undecodable one rejects the whole file.
    if (row.code == "000000" || row.name.empty())
      continue;
    // The file holds scaled integers: a price of "123400" becomes 12.34 and a change rate of
    // "1001" becomes 10.01.
    auto scaled = [&f](int c, double factor) {
      return static_cast<double>(ToInt64(f[static_cast<size_t>(c)])) * factor;
    };
    row.changeRate = scaled(col.changeRate, 0.01);
    row.price = scaled(col.price, 0.0001);
    row.change = scaled(col.change, 0.0001);
    row.volume = ToInt64(f[static_cast<size_t>(col.volume)]);
    row.amount = scaled(col.amount, 0.01);
    row.turnoverRate = scaled(col.turnoverRate, 0.01);
    // The test for -1 must come before the cast to size_t, which would turn it into a huge index.
    if (col.boardCount >= 0)
      row.boardCount = ToInt(f[static_cast<size_t>(col.boardCount)]);
    if (col.sealVolume >= 0)
      row.sealVolume = ToInt64(f[static_cast<size_t>(col.sealVolume)]);
    if (col.sealAmount >= 0)
      row.sealAmount = scaled(col.sealAmount, 0.01);
    if (col.firstLimitTime >= 0)
      row.firstLimitTime = ToInt(f[static_cast<size_t>(col.firstLimitTime)]);
    if (col.lastLimitTime >= 0)
      row.lastLimitTime = ToInt(f[static_cast<size_t>(col.lastLimitTime)]);
    if (col.lastOpenTime >= 0)
      row.lastOpenTime = ToInt(f[static_cast<size_t>(col.lastOpenTime)]);
    row.date = date;
    result.rows.push_back(std::move(row));
  }
  // Reached with header still set only when there were no bytes at all. A file with just a header
  // line is a valid list with no rows.
  if (header) {
    result.status = MonitorParseStatus::kEmpty;
    return result;
  }
  result.status = MonitorParseStatus::kOk;
  return result;
}

// The date comes from the caller and is not checked against the file name. A path of no known kind
// is reported as missing without being read.
MonitorParseResult ParseMonitorListFile(const std::wstring& path, int date) {
  const int kind = MonitorKindOfPath(path);
  std::string bytes;
  if (kind < 0 || !sysapi::ReadFileToString(sysapi::NativePath(path), &bytes)) {
    MonitorParseResult result;
    result.kind = kind;
    result.status = MonitorParseStatus::kMissing;
    return result;
  }
  return ParseMonitorListText(bytes, kind, date);
}

// A rejected result leaves the stored rows untouched. A good one replaces them, even when it has
// no rows.
bool MonitorListStore::Take(MonitorParseResult result, int date) {
  if (result.status != MonitorParseStatus::kOk || result.kind < 0 ||
      result.kind >= kMonitorListKinds)
    return false;
  if (date == 0)
    live_[result.kind] = std::move(result.rows);
  else
    days_[{result.kind, date}] = std::move(result.rows);
  return true;
}

const std::vector<MonitorCeilingRow>& MonitorListStore::live(int kind) const {
  // Gives an unknown kind a reference that outlives the call.
  static const std::vector<MonitorCeilingRow> kNone;
  return kind >= 0 && kind < kMonitorListKinds ? live_[kind] : kNone;
}

// Null means the day was never stored, while an empty list means it was read and had no rows. The
// rows pointed to are replaced when Take stores the same kind and day again.
const std::vector<MonitorCeilingRow>* MonitorListStore::day(int kind, int date) const {
  auto it = days_.find({kind, date});
  return it == days_.end() ? nullptr : &it->second;
}

}  // namespace decision

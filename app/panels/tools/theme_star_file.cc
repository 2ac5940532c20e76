/*
 * Turns a theme star chart file into records sorted by heat, and clears old dated files from a
 * folder. LoadChartFile reads a file whole and hands the text to ParseChartText, which splits it
 * into lines and fields, checks the numbers and the time, and asks the caller's lookup for the
 * theme's name. A bad line is skipped, so one damaged line does not cost the rest of the file.
 * PruneDatedFiles works apart from this, on file names alone. The functions share no state, so
 * they need no order of calls.
 */
#include "app/panels/tools/theme_star_file.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace tcxk {
namespace {

// A number by the C library's rules (leading blanks, a sign, digits up to
// the first other character); false when no digit follows.
bool ReadNumber(std::string_view field, int64_t* value) {
  // Text after the digits is ignored, so "12abc" gives 12; |value| is left untouched on failure.
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+'))
    negative = field[i++] == '-';
  int64_t v = 0;
  size_t digits = 0;
  // Stops after 18 digits, since any number of that length fits in int64_t and v cannot overflow.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && digits < 18; ++i, ++digits)
    v = v * 10 + (field[i] - '0');
  if (digits == 0)
    return false;
  *value = negative ? -v : v;
  return true;
}

// Days since 1970 of a yyyymmdd date; false for an impossible one.
bool DaysOf(int32_t date, int64_t* days) {
  using namespace std::chrono;
  // 20261030 splits into 2026, 10 and 30. Counting in days makes differences right across months
  // and years, which subtracting the yyyymmdd numbers would not.
  const year_month_day ymd{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                           day{static_cast<unsigned>(date % 100)}};
  if (!ymd.ok())
    return false;
  *days = sys_days(ymd).time_since_epoch().count();
  return true;
}

}  // namespace

// The date is neither checked nor padded; PruneDatedFiles recognises the name only when it has
// eight digits.
std::wstring DatedFileName(int32_t date) {
  return L"sector_star_chart_" + std::to_wstring(date) + L".txt";
}

std::wstring DatedRemotePath(int32_t date) {
  return L"/KData/sector_star_chart/" + DatedFileName(date);
}

int MinuteIndexOf(int hhmm) {
  if (hhmm < 915 || hhmm > 1500 || hhmm % 100 >= 60)
    return -1;
  // 555 is 09:15 in minutes, so 930 gives 570 - 555 = 15.
  if (hhmm <= 1130)
    return hhmm / 100 * 60 + hhmm % 100 - 555;
  if (hhmm < 1300)
    return 135;
  // 645 is 555 plus the 90 minutes of the midday break, so 1300 gives 780 - 645 = 135 and joins
  // the morning without a gap.
  return hhmm / 100 * 60 + hhmm % 100 - 645;
}

std::vector<ThemeStarRecord> ParseChartText(std::string_view text,
                                            const ThemeNameLookup& lookup,
                                            int* bad) {
  std::vector<ThemeStarRecord> out;
  int unusable = 0;
  // pos is the line end before the next line to read, so starting at the first one skips the
  // header; npos ends the loop.
  size_t pos = text.find('\n');
  // An empty header line (or no line end at all): no records.
  if (text.empty() || pos == 0 || (pos == 1 && text[0] == '\r'))
    pos = std::string_view::npos;
  std::vector<std::string_view> fields;
  while (pos != std::string_view::npos) {
    // When the text ends with a line end, start equals its size; substr allows that and gives an
    // empty line, which is skipped below.
    const size_t start = pos + 1;
    const size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    pos = end;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    fields.clear();
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
      // Splitting stops at the seventh field, so further columns in a line are ignored.
      if (tab == std::string_view::npos || fields.size() == 7)
        break;
      from = tab + 1;
    }
    int64_t time = 0, id = 0, heat = 0, limit_up = 0, change = 0, net_buy = 0;
    // The third field is not read. The id's range is checked before it is narrowed to 32 bits, and
    // the time is clamped before its cast: anything outside becomes -1 or 9999, which
    // MinuteIndexOf refuses.
    if (fields.size() < 7 || !ReadNumber(fields[0], &time) || !ReadNumber(fields[1], &id) ||
        !ReadNumber(fields[3], &heat) || !ReadNumber(fields[4], &limit_up) ||
        !ReadNumber(fields[5], &change) || !ReadNumber(fields[6], &net_buy) || id <= 0 ||
        id > INT32_MAX ||
        MinuteIndexOf(static_cast<int>(std::clamp<int64_t>(time, -1, 9999))) < 0) {
      ++unusable;
      continue;
    }
    const std::string code = data_center::MarketCodeFromSecurityId(static_cast<int32_t>(id)).code;
    std::string name;
    // An unknown theme is not a damaged line, so it is dropped without being counted. An empty
    // lookup drops every record this way.
    if (!lookup || !lookup(code, &name))
      continue;
    ThemeStarRecord& r = out.emplace_back();
    r.code = sysapi::GbkToWide(code);
    r.name = sysapi::GbkToWide(name);
    r.minuteIndex = MinuteIndexOf(static_cast<int>(time));
    r.heat = static_cast<int32_t>(heat);
    r.limitUpCount = static_cast<int32_t>(limit_up);
    r.changeRatio = static_cast<int32_t>(change);
    r.mainNetBuy = net_buy;
  }
  // The sort is not stable, so records of equal heat come in no fixed order.
  std::sort(out.begin(), out.end(),
            [](const ThemeStarRecord& a, const ThemeStarRecord& b) { return a.heat < b.heat; });
  if (bad)
    *bad = unusable;
  return out;
}

bool LoadChartFile(const std::wstring& path,
                   const ThemeNameLookup& lookup,
                   std::vector<ThemeStarRecord>* out) {
  // Cleared before the file is opened, so a failure leaves no records of an earlier load behind.
  out->clear();
  // Binary mode leaves the bytes as they are; the parser removes the '\r' itself.
  std::ifstream in(sysapi::NativePath(path), std::ios::binary);
  if (!in)
    return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int bad = 0;
  *out = ParseChartText(text, lookup, &bad);
  // Bad lines are only logged; the result is still true, even when no record was usable.
  if (bad > 0) {
    fw::log::LogError(L"[MarketHuShenToolTCXKPanel] 题材星空文件 %s 有 %d 行无法读取，已跳过",
                      path.c_str(), bad);
  }
  return true;
}

int PruneDatedFiles(const std::wstring& folder, int32_t today) {
  int64_t today_days = 0;
  // Without a valid today no age can be worked out, so nothing is deleted.
  if (!DaysOf(today, &today_days))
    return 0;
  std::error_code ec;
  int removed = 0;
  const std::string prefix = "sector_star_chart_";
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(sysapi::NativePath(folder), ec)) {
    const std::string name = entry.path().filename().string();
    // The 12 are the eight digits of the date and the four characters of ".txt".
    if (name.size() != prefix.size() + 12 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".txt") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), 8);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    int64_t days = 0;
    // Impossible dates are kept, and so are later ones, whose difference is negative. With
    // 20261230 as today, 20261031 is 60 days old and stays, while 20261030 is 61 and goes.
    if (!DaysOf(std::atoi(digits.c_str()), &days) || today_days - days <= kKeepDays)
      continue;
    // A file that cannot be removed is not counted and does not stop the others.
    if (std::filesystem::remove(entry.path(), ec))
      ++removed;
  }
  return removed;
}

}  // namespace tcxk

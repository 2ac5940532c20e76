// Market-day data files: INDEXDPD marks the days listed in DPD.txt, DPTZ1
// to DPTZ4 give the value listed for each bar's day in dptz1.txt to
// dptz4.txt, all under the kernel's `homeDir` + "/data/special/".
//
// A file is opened read-only and parsed once per (path, modification time,
// size); later calls look the bars' day keys up in the parsed table (the
// first line of a day wins). Lines: "YYYY?MM?DD?value", each field read as
// a number from its first column, LF separated (a CR before the LF is
// harmless), empty lines skipped. A missing file leaves the output alone; a
// file over 16 MiB is logged and gives 0 on every bar. The path and the
// keys read go to the host's log at debug level.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

constexpr int64_t kMaxFileBytes = int64_t{16} << 20;

struct DayTable {
  bool too_large = false;
  std::unordered_map<int64_t, double> values;  // day key -> first value listed
  std::string keys_text;                       // the keys read, for the log
};

struct CachedTable {
  int64_t mtime_ns = 0;
  int64_t size = -1;
  std::shared_ptr<const DayTable> table;
};

// Parsed files by path; handlers of several kernels may call at once.
std::mutex g_cache_lock;
std::map<std::string, CachedTable>& Cache() {
  static std::map<std::string, CachedTable> cache;
  return cache;
}

// The number at |pos| of |line| as atoi/atof read it (leading blanks and a
// sign allowed, reading stops at the first character that does not belong
// to the number); 0 when the line is shorter or holds no number there.
int64_t IntAt(const std::string& line, size_t pos) {
  if (pos >= line.size())
    return 0;
  const long long v = std::strtoll(line.c_str() + pos, nullptr, 10);
  return std::clamp<long long>(v, -1000000000LL, 1000000000LL);
}
double DoubleAt(const std::string& line, size_t pos) {
  if (pos >= line.size())
    return 0.0;
  return std::strtod(line.c_str() + pos, nullptr);
}

std::shared_ptr<const DayTable> Parse(const std::string& text) {
  auto table = std::make_shared<DayTable>();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    if (end > start) {
      // Each field stops at its line's end: the copy ends with a NUL.
      const std::string line = text.substr(start, end - start);
      const int64_t key = IntAt(line, 0) * 10000 + IntAt(line, 5) * 100 + IntAt(line, 8);
      table->values.emplace(key, DoubleAt(line, 11));
      if (table->keys_text.size() < 4096) {
        table->keys_text += std::to_string(key);
        table->keys_text += ' ';
      }
    }
    start = end + 1;
  }
  return table;
}

// The parsed table of |path|, or null when the file cannot be opened.
std::shared_ptr<const DayTable> TableOf(const ICalcKernel* kernel, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return nullptr;
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const int64_t size = static_cast<int64_t>(st.st_size);
  {
    std::lock_guard<std::mutex> hold(g_cache_lock);
    auto it = Cache().find(path);
    if (it != Cache().end() && it->second.mtime_ns == mtime && it->second.size == size)
      return it->second.table;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr)
    return nullptr;
  std::shared_ptr<const DayTable> table;
  if (size > kMaxFileBytes) {
    auto large = std::make_shared<DayTable>();
    large->too_large = true;
    table = large;
    LogLine(kernel, kCalcLogWarning,
            ("ExtCalc | " + path + " is larger than 16 MiB; every bar is 0").c_str());
  } else {
    std::string text(static_cast<size_t>(size), '\0');
    const size_t got = size > 0 ? std::fread(text.data(), 1, text.size(), f) : 0;
    text.resize(got);
    table = Parse(text);
    LogLine(kernel, kCalcLogDebug, ("ExtCalc | " + path).c_str());
    LogLine(kernel, kCalcLogDebug, ("ExtCalc | keys " + table->keys_text).c_str());
  }
  std::fclose(f);
  std::lock_guard<std::mutex> hold(g_cache_lock);
  Cache()[path] = CachedTable{mtime, size, table};
  return table;
}

void* DayFile(ICalcKernel* kernel, void* out, const char* file, bool mark_only) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || kernel->bars == nullptr)
    return out;
  const std::string home(kernel->homeDir, strnlen(kernel->homeDir, sizeof kernel->homeDir));
  if (home.empty())
    return out;  // no installation folder: no file to read
  const bool ends_in_slash = !home.empty() && home.back() == '/';
  const std::string path = home + (ends_in_slash ? "" : "/") + "data/special/" + file;
  const std::shared_ptr<const DayTable> table = TableOf(kernel, path);
  if (table == nullptr)
    return out;
  const BarRecord* bars = kernel->bars;
  const DayTable& t = *table;
  ForBars(0, s.bars, [&](int64_t i) {
    float v = 0.0f;
    if (!t.too_large && !t.values.empty()) {
      const int64_t key = int64_t{bars[i].year} * 10000 + bars[i].month * 100 + bars[i].day;
      auto it = t.values.find(key);
      if (it != t.values.end())
        v = mark_only ? 1.0f : static_cast<float>(it->second);
    }
    y[i] = v;
  });
  return out;
}

}  // namespace

namespace fn {

void* INDEXDPD(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return DayFile(k, out, "DPD.txt", true);
}
void* DPTZ1(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return DayFile(k, out, "dptz1.txt", false);
}
void* DPTZ2(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return DayFile(k, out, "dptz2.txt", false);
}
void* DPTZ3(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return DayFile(k, out, "dptz3.txt", false);
}
void* DPTZ4(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return DayFile(k, out, "dptz4.txt", false);
}

}  // namespace fn
}  // namespace extcalc

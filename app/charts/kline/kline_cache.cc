/*
 * Keeps daily bars and daily money-flow records in one raw file per security, so that a chart has
 * to request only what the file lacks. Both caches run on the same templates: LoadRecords returns
 * the cached part of a request and reduces the count still to be fetched, and StoreRecords merges
 * an answer back. Dates rising strictly within a file are the rule everything rests on;
 * ReadRecords refuses a file that breaks it, and the next store then replaces that file.
 */
#include "app/charts/kline/kline_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/charts/kline/kline_calc.h"
#include "app/store/cache_file.h"

namespace kline {
namespace fs = std::filesystem;
namespace {

// Upper limit for the count LoadRecords leaves to be fetched when the file ends before the wanted
// day.
constexpr int kMaxRequest = 300;

fs::path PathOf(const std::wstring& w) {
  return fs::path(w);
}

// Works for both record types only while the date is their first four bytes.
int32_t DateOf(const void* record) {
  int32_t d = 0;
  std::memcpy(&d, record, sizeof d);
  return d;
}

// Reads a trusted file: size a non-zero multiple of the record, dates
// rising strictly. False for anything else.
template <class R>
bool ReadRecords(const std::wstring& path, std::vector<R>* out) {
  std::error_code ec;
  const auto size = fs::file_size(PathOf(path), ec);
  if (ec || size == 0 || size % sizeof(R) != 0)
    return false;
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in)
    return false;
  // Filled locally, so the caller's vector keeps its content on failure. A file that has shrunk
  // since its size was taken fails the read below.
  std::vector<R> records(size / sizeof(R));
  in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(size));
  if (!in)
    return false;
  for (size_t i = 1; i < records.size(); ++i) {
    if (DateOf(&records[i]) <= DateOf(&records[i - 1]))
      return false;
  }
  *out = std::move(records);
  return true;
}

// Written the store's crash-safe way: a flushed temporary file of its own
// name renamed over the target.
template <class R>
bool WriteRecords(const std::wstring& path, const std::vector<R>& records) {
  // The structs' memory layout is the file format, so changing a record's fields makes existing
  // files unreadable or misread.
  return data_center::WriteRawFile(path, reinterpret_cast<const char*>(records.data()),
                                   records.size() * sizeof(R));
}

// The load of both kinds; |wanted| is YYYYMMDD. Returns the records taken
// (oldest first) and lowers |*count|; |*oldest| gets the oldest date taken
// when the wanted day was in the file (0 otherwise).
template <class R>
std::vector<R> LoadRecords(const std::wstring& path, int64_t wanted, int* count, int64_t* oldest) {
  *oldest = 0;
  if (*count <= 0)
    return {};
  std::vector<R> file;
  if (path.empty() || !ReadRecords(path, &file))
    return {};
  const int64_t n = static_cast<int64_t>(file.size());
  const int64_t newest = DateOf(&file.back());
  if (newest < wanted) {
    // The file ends before the wanted day. With a count of 200 and a gap of 5, the newest 195
    // records are taken and the count becomes 6. The extra one lets the answer overlap the file,
    // which StoreRecords needs for a merge. A file with fewer than 195 records yields nothing, and
    // the full request stands.
    const int64_t gap = CalendarDaysBetween(newest, wanted);
    const int64_t take = *count - gap;
    if (take <= 0 || n < take)
      return {};
    *count = static_cast<int>(std::min<int64_t>(gap + 1, kMaxRequest));
    return {file.end() - take, file.end()};
  }
  int64_t at = -1;
  for (int64_t i = n - 1; i >= 0; --i) {
    if (DateOf(&file[i]) == wanted) {
      at = i;
      break;
    }
    // Dates only fall from here on, so the wanted day is not in the file.
    if (DateOf(&file[i]) < wanted)
      break;
  }
  if (at < 0)
    return {};
  int64_t first = at;
  int left = *count;
  // Walks back from the wanted day until the count is used up or the file begins. From index 2
  // with a count of 5 it takes records 2, 1 and 0 and leaves 2 to fetch, older than the oldest one
  // taken.
  while (left > 0 && first >= 0) {
    --left;
    --first;
  }
  // The loop stops one position before the last record taken.
  ++first;
  *count = left;
  *oldest = DateOf(&file[first]);
  return {file.begin() + first, file.begin() + at + 1};
}

// Merges |fresh| (oldest first, rising) into the file.
template <class R>
void StoreRecords(const std::wstring& path, const std::vector<R>& fresh) {
  if (path.empty() || fresh.empty())
    return;
  for (size_t i = 1; i < fresh.size(); ++i) {
    if (DateOf(&fresh[i]) <= DateOf(&fresh[i - 1]))
      return;  // an unordered answer is never stored
  }
  std::vector<R> old;
  if (!ReadRecords(path, &old)) {
    WriteRecords(path, fresh);
    return;
  }
  // Holds pointers into both vectors, so neither may change before the merged copy is made.
  std::map<int32_t, const R*> by_date;
  for (const R& r : old)
    by_date[DateOf(&r)] = &r;
  bool shared = false;
  for (const R& r : fresh) {
    if (by_date.count(DateOf(&r))) {
      shared = true;
      break;
    }
  }
  // Without a common date there may be a hole between the two runs, so they are not joined. The
  // longer run stays: 300 fresh records replace 200 old ones, but not 500.
  if (!shared) {
    if (old.size() < fresh.size())
      WriteRecords(path, fresh);
    return;
  }
  // Fresh records replace old ones of the same date.
  for (const R& r : fresh)
    by_date[DateOf(&r)] = &r;
  std::vector<R> merged;
  merged.reserve(by_date.size());
  for (const auto& [date, r] : by_date)
    merged.push_back(*r);
  // Nothing changed, so the disk write is spared.
  if (merged.size() == old.size() &&
      std::memcmp(merged.data(), old.data(), merged.size() * sizeof(R)) == 0)
    return;
  WriteRecords(path, merged);
}

void MakeFolder(const fs::path& p) {
  data_center::MakeDirs(p.wstring());
}

}  // namespace

// Market 1 and code ABC123 give 1_ABC123.data in the folder. Only ASCII letters and digits are
// accepted, so a code cannot bring path separators into the name. An empty result makes loading
// and storing do nothing.
std::wstring CacheFilePath(const std::wstring& folder, int market, const std::wstring& code) {
  if (folder.empty() || code.empty() || code.size() > 32)
    return {};
  for (wchar_t c : code) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')))
      return {};
  }
  wchar_t name[256];
  std::swprintf(name, 256, L"%d_%ls.data", market, code.c_str());
  return (PathOf(folder) / name).wstring();
}

KLineBarCache::KLineBarCache(const std::wstring& app_data) {
  const fs::path root = PathOf(app_data);
  MakeFolder(root / "work" / "chip");
  MakeFolder(root / "Draw");
  MakeFolder(root / "work" / "min");
  MakeFolder(root / "kline");
  folder_ = (root / "kline").wstring();
}

void KLineBarCache::Load(int market,
                         const wchar_t* code,
                         int64_t* date,
                         int* count,
                         BarMap* out) const {
  if (!code || !date || !count || !out)
    return;
  // Work on copies: when the cache has nothing to offer, the caller's date and count stay as they
  // were and describe the full request.
  int64_t oldest = 0;
  int left = *count;
  const auto bars =
      LoadRecords<KLineBar>(CacheFilePath(folder_, market, code), *date / 10000, &left, &oldest);
  if (bars.empty())
    return;
  // Map keys carry four more digits than the record's date: 20240105 becomes 202401050000, which
  // needs 64 bits.
  for (const KLineBar& b : bars) {
    KLineBar bar = b;
    (*out)[int64_t{bar.date} * 10000] = bar;
  }
  *count = left;
  // The date moves back only when the wanted day was cached; otherwise the request still ends at
  // the wanted day.
  if (oldest != 0)
    *date = oldest * 10000;
}

void KLineBarCache::Store(int market, const wchar_t* code, const BarMap& bars) const {
  if (!code || bars.empty())
    return;
  std::vector<KLineBar> fresh;
  fresh.reserve(bars.size());
  for (const auto& [key, bar] : bars)
    fresh.push_back(bar);
  StoreRecords(CacheFilePath(folder_, market, code), fresh);
}

bool KLineBarCache::WriteAll(const std::wstring& path, const std::vector<KLineBar>& bars) {
  return WriteRecords(path, bars);
}

MFlowDayCache::MFlowDayCache(const std::wstring& app_data, int extended) {
  // Separate folders keep the two kinds apart, as their file names are the same.
  const fs::path p = PathOf(app_data) / (extended ? "moneyflow3" : "moneyflow2");
  MakeFolder(p);
  folder_ = p.wstring();
}

void MFlowDayCache::Load(int market,
                         const wchar_t* code,
                         int* date,
                         int* count,
                         MFlowMap* out) const {
  if (!code || !date || !count || !out)
    return;
  // Unlike the bar cache, dates are plain YYYYMMDD here, with no scaling in or out.
  int64_t oldest = 0;
  int left = *count;
  const auto records =
      LoadRecords<MFlowRecord>(CacheFilePath(folder_, market, code), *date, &left, &oldest);
  if (records.empty())
    return;
  for (const MFlowRecord& r : records)
    (*out)[r.date] = r;
  *count = left;
  if (oldest != 0)
    *date = static_cast<int>(oldest);
}

void MFlowDayCache::Store(int market,
                          const wchar_t* code,
                          const std::vector<MFlowRecord>& records) const {
  if (!code || records.empty())
    return;
  // StoreRecords drops an unordered batch, so a copy is sorted first. Two records of one date
  // still make it drop the batch.
  std::vector<MFlowRecord> sorted = records;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const MFlowRecord& a, const MFlowRecord& b) { return a.date < b.date; });
  StoreRecords(CacheFilePath(folder_, market, code), sorted);
}

bool MFlowDayCache::WriteAll(const std::wstring& path, const std::vector<MFlowRecord>& records) {
  // Replaces the file without merging or checking the dates; ReadRecords later refuses it if they
  // do not rise.
  return WriteRecords(path, records);
}

}  // namespace kline

// The K-line chart's local caches: per security one file of day bars
// (folder "kline") and one of daily money-flow records ("moneyflow2", and
// "moneyflow3" for the extended kind) under the application-data folder,
// so that a chart opens with the bars it has and asks the quote server only
// for what is missing.
//
// A file is fixed-size records, oldest first, little-endian, nothing else.
// It is trusted only when its size is a non-zero multiple of the record
// size and its dates rise strictly; any other file is never read and is
// replaced whole by the next store. A store writes a temporary file beside
// the cache and renames it over the old one, so a reader never sees half a
// file. Codes that are not plain letters and digits are refused (the code
// is part of the file name).
//
// UI thread only; no locking between processes beyond the rename.
#ifndef APP_CHARTS_KLINE_KLINE_CACHE_H_
#define APP_CHARTS_KLINE_KLINE_CACHE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/charts/kline/kline_types.h"

namespace kline {

// The file "<folder>/<market>_<code>.data"; empty for a code that may not
// be part of a file name.
std::wstring CacheFilePath(const std::wstring& folder, int market, const std::wstring& code);

class KLineBarCache {
 public:
  // Creates "work/chip", "Draw", "work/min" and "kline" under |app_data|
  // (existing folders stay) and keeps "kline".
  explicit KLineBarCache(const std::wstring& app_data);

  // On entry |*date| is the newest bar key wanted (date * 10000) and
  // |*count| the number of bars wanted; on return |out| holds the bars taken
  // from the file and |*date| / |*count| what still has to be requested.
  void Load(int market, const wchar_t* code, int64_t* date, int* count, BarMap* out) const;
  // Merges |bars| into the file: a store that shares dates with the file
  // replaces the stored days from the first shared date with the new ones
  // and keeps the rest; one without a shared date replaces the file when it
  // holds more records.
  void Store(int market, const wchar_t* code, const BarMap& bars) const;
  // Writes |bars| as the whole file (temporary file and rename).
  static bool WriteAll(const std::wstring& path, const std::vector<KLineBar>& bars);

  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring folder_;
};

class MFlowDayCache {
 public:
  // |extended| 0 the folder "moneyflow2", 1 "moneyflow3".
  MFlowDayCache(const std::wstring& app_data, int extended);

  void Load(int market, const wchar_t* code, int* date, int* count, MFlowMap* out) const;
  void Store(int market, const wchar_t* code, const std::vector<MFlowRecord>& records) const;
  static bool WriteAll(const std::wstring& path, const std::vector<MFlowRecord>& records);

  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring folder_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CACHE_H_

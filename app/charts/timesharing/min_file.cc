/*
 * Builds the names and paths of minute files and turns a file's bytes into chart points. The name
 * from MinFileName goes into both the server and the local path. ParseMinFile collects points in a
 * local vector and hands them over only after the last record has passed, so a rejected file
 * leaves the output empty.
 */
#include "app/charts/timesharing/min_file.h"

#include <cstdio>
#include <cstring>

namespace fsline {
namespace {

template <class T>
T ReadLe(const char* p) {
  // The copy avoids an unaligned read; bytes are not swapped, so the host must be little-endian.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

std::wstring MinFileName(int16_t market, const std::wstring& code) {
  const wchar_t* prefix = L"min_000";
  if (market == 0)
    prefix = L"min_200";
  else if (market == 1)
    prefix = L"min_100";
  else if (market == 8)
    prefix = L"min_800";
  return prefix + code + L".dat";
}

std::wstring MinFileServerPath(int32_t day, const std::wstring& name) {
  wchar_t buf[64];
  // For 20261218 the divisions give 2026, 12 and 18.
  std::swprintf(buf, 64, L"/playback_data/%d/%02d/%02d/", day / 10000, day / 100 % 100, day % 100);
  return buf + name;
}

std::wstring MinFileLocalPath(const std::wstring& folder, int32_t day, const std::wstring& name) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%d%02d%02d_", day / 10000, day / 100 % 100, day % 100);
  return folder + L"work/min/" + buf + name;
}

bool ParseMinFile(std::string_view bytes,
                  int points_per_day,
                  std::vector<MinutePoint>* out,
                  std::string* error) {
  out->clear();
  if (bytes.empty() || bytes.size() % kMinFileRecordSize != 0) {
    *error = "size " + std::to_string(bytes.size()) + " is not a whole number of records";
    return false;
  }
  int last = -1;
  std::vector<MinutePoint> points;
  for (size_t off = 0; off < bytes.size(); off += kMinFileRecordSize) {
    const char* r = bytes.data() + off;
    const int32_t index = ReadLe<int32_t>(r + 4);
    if (index <= last || index < 0 || (points_per_day > 0 && index >= points_per_day)) {
      *error = "minute index " + std::to_string(index) + " out of order or range";
      return false;
    }
    last = index;
    // Only a file that starts at index 0 gets the extra opening point, marked by time 0.
    if (index == 0 && points.empty()) {
      MinutePoint open;
      open.nTime = 0;
      open.dPrice = ReadLe<uint32_t>(r + 12) / 10000.0;
      points.push_back(open);
    }
    MinutePoint p;
    // Index 119 becomes 689 (11:29) and 120 becomes 780 (13:00), skipping the midday break.
    p.nTime = static_cast<int16_t>(index + (index >= 120 ? 660 : 570));
    p.dPrice = ReadLe<uint32_t>(r + 24) / 10000.0;
    p.llVolume = ReadLe<int64_t>(r + 28);
    p.dAmount = ReadLe<int64_t>(r + 36) / 100.0;
    points.push_back(p);
  }
  *out = std::move(points);
  return true;
}

}  // namespace fsline

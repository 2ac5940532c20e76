#include "app/webapi/data_files.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <set>

#include "app/store/cache_file.h"
#include "base/byte_order.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace data_wapi {
namespace {

std::wstring ReadIni(const std::wstring& path,
                     const wchar_t* section,
                     const wchar_t* key,
                     const std::wstring& fallback) {
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(section, key, fallback.c_str(), buffer, 260, path.c_str());
  return buffer;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::mutex& PathLockMutex() {
  static std::mutex* const m = new std::mutex();
  return *m;
}
std::condition_variable& PathLockCv() {
  static std::condition_variable* const cv = new std::condition_variable();
  return *cv;
}
std::set<std::wstring>& HeldPaths() {
  static std::set<std::wstring>* const held = new std::set<std::wstring>();
  return *held;
}

}  // namespace

FileSettings LoadFileSettings(const std::wstring& wapi_ini, const std::wstring& qnet_ini) {
  FileSettings s;
  s.source_port_from = ReadIni(wapi_ini, L"files", L"source_port_from", s.source_port_from);
  s.source_port_to = ReadIni(wapi_ini, L"files", L"source_port_to", s.source_port_to);
  s.quote_server_prefix =
      ReadIni(wapi_ini, L"files", L"quote_server_prefix", s.quote_server_prefix);
  const std::wstring mb = ReadIni(wapi_ini, L"files", L"max_unpacked_mb", L"");
  if (!mb.empty()) {
    const long value = std::wcstol(mb.c_str(), nullptr, 10);
    if (value > 0 && value <= 4096)
      s.max_unpacked = static_cast<size_t>(value) << 20;
  }
  std::wstring source;
  if (const char* env = std::getenv("VSKA_FILE_SOURCE"); env && *env)
    source = sysapi::Utf8ToWide(env);
  else
    source = ReadIni(qnet_ini, L"datafile", L"source", L"");
  s.source_host = UrlHost(source);
  return s;
}

std::wstring UrlHost(const std::wstring& url) {
  const std::wstring lower = Lower(url);
  size_t start = 0;
  if (lower.rfind(L"http://", 0) == 0)
    start = 7;
  else if (lower.rfind(L"https://", 0) == 0)
    start = 8;
  else
    return std::wstring();
  size_t end = lower.find_first_of(L"/?#", start);
  std::wstring authority = lower.substr(start, end == std::wstring::npos ? end : end - start);
  if (authority.find(L'@') != std::wstring::npos)
    return std::wstring();  // No user part: it hides the real host.
  if (!authority.empty() && authority[0] == L'[') {
    const size_t close = authority.find(L']');
    return close == std::wstring::npos ? std::wstring() : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(L':'));
}

bool ReadWholeGzFile(const std::wstring& path, size_t max_size, std::vector<char>* bytes) {
  std::vector<char> raw;
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &raw))
    return false;
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0x1f &&
      static_cast<unsigned char>(raw[1]) == 0x8b)
    return data_center::GunzipBytes(raw.data(), raw.size(), max_size, bytes);
  if (raw.size() > max_size)
    return false;
  bytes->swap(raw);
  return true;
}

bool HasGzSuffix(const std::wstring& path) {
  return path.size() > 3 && Lower(path.substr(path.size() - 3)) == L".gz";
}

bool UnpackGzFile(const std::wstring& path,
                  size_t max_size,
                  std::wstring* unpacked,
                  std::vector<char>* bytes) {
  if (!HasGzSuffix(path)) {
    *unpacked = path;
    return true;
  }
  *unpacked = path.substr(0, path.size() - 3);
  std::vector<char> data;
  if (!ReadWholeGzFile(path, max_size, &data) || data.empty())
    return false;
  const std::string target = sysapi::NativePath(*unpacked);
  const std::string temp = target + ".unpacking";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr)
    return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const bool closed = std::fclose(f) == 0;
  // The old copy goes first: renaming over it would make the file system
  // write the new one out at once (the path is locked by its task).
  std::remove(target.c_str());
  if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  if (bytes != nullptr)
    bytes->swap(data);
  return true;
}

PathLock::PathLock(std::wstring path) : path_(sysapi::NormalizeSeparators(path)) {
  std::unique_lock<std::mutex> lock(PathLockMutex());
  PathLockCv().wait(lock, [this] { return HeldPaths().count(path_) == 0; });
  HeldPaths().insert(path_);
}

PathLock::~PathLock() {
  {
    std::lock_guard<std::mutex> lock(PathLockMutex());
    HeldPaths().erase(path_);
  }
  PathLockCv().notify_all();
}

bool ReadZbHeader(const std::vector<char>& bytes,
                  size_t item_size,
                  ZbFileHeader* header,
                  std::string* why) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (size < 29) {
    *why = "shorter than 29 bytes";
    return false;
  }
  ZbFileHeader h;
  h.recordsOffset = byte_order::ReadLe<int32_t>(bytes.data(), 0);
  h.recordCount = byte_order::ReadLe<int32_t>(bytes.data(), 4);
  h.recordsLength = byte_order::ReadLe<int64_t>(bytes.data(), 8);
  h.recordSize = byte_order::ReadLe<int32_t>(bytes.data(), 20);
  h.partInfoOffset = byte_order::ReadLe<int32_t>(bytes.data(), 24);
  if (h.recordsOffset < 0 || h.recordsLength < 0 || h.recordCount < 0) {
    *why = "negative record fields";
    return false;
  }
  if (int64_t{h.recordsOffset} > size || h.recordsLength > size - h.recordsOffset) {
    *why = "record area past the end";
    return false;
  }
  if (h.recordCount > 0) {
    if (h.recordSize < 0 || static_cast<size_t>(h.recordSize) < item_size) {
      *why = "record size smaller than the item";
      return false;
    }
    // The last record must end inside the record area.
    const int64_t last_end =
        int64_t{h.recordCount - 1} * int64_t{h.recordSize} + static_cast<int64_t>(item_size);
    if (last_end > h.recordsLength) {
      *why = "records past the record area";
      return false;
    }
  }
  const int64_t block = 28 + int64_t{h.partInfoOffset};
  if (block >= 0 && block + 8 <= size) {
    h.partCount = byte_order::ReadLe<int32_t>(bytes.data(), static_cast<size_t>(block));
    if (h.partCount >= 2) {
      h.partListLength = byte_order::ReadLe<int32_t>(bytes.data(), static_cast<size_t>(block + 4));
      if (h.partListLength < 0 || block + 8 + h.partListLength > size) {
        *why = "part list past the end";
        return false;
      }
      h.partList.assign(bytes.data() + block + 8, static_cast<size_t>(h.partListLength));
    }
  }
  *header = h;
  return true;
}

std::string ZbPartName(const std::string& list, bool* invalid) {
  *invalid = false;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos)
      end = list.size();
    const std::string name = list.substr(start, end - start);
    start = end + 1;
    if (name == "0")
      continue;
    // The first other name decides: empty means none.
    bool good = name.size() <= 32;
    for (char c : name) {
      good = good && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '_');
    }
    if (!good) {
      *invalid = true;
      return std::string();
    }
    return name;
  }
  return std::string();
}

int PreviousQuarterEnd(int date) {
  const int year = date / 10000;
  const int month = date / 100 % 100;
  if (month <= 3)
    return year * 10000 + 1231 - 10000;
  if (month <= 6)
    return year * 10000 + 331;
  if (month <= 9)
    return year * 10000 + 630;
  return year * 10000 + 930;
}

void ParseForeignHoldRecords(std::map<int, ZbForeignHoldItem>* items,
                             const std::vector<char>& bytes,
                             const ZbFileHeader& header) {
  std::map<int, ZbForeignHoldItem> file;
  ParseZbDataRecords(&file, bytes, header, offsetof(ZbForeignHoldItem, date));
  for (const auto& [date, item] : file) {
    (*items)[date] = item;
    const int quarter_end = PreviousQuarterEnd(date);
    if (file.count(quarter_end) == 0 && items->count(quarter_end) == 0) {
      ZbForeignHoldItem zero;
      zero.head = quarter_end;
      zero.date = quarter_end;
      (*items)[quarter_end] = zero;
    }
  }
}

}  // namespace data_wapi

#include "app/store/cache_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/store/store_records.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace data_center {

namespace {

std::atomic<int> g_write_fault{0};

// True when the fault hook says this write step must fail.
bool InjectedFault() {
  int n = g_write_fault.load();
  while (n > 0) {
    if (g_write_fault.compare_exchange_weak(n, n - 1))
      return n == 1;
  }
  return false;
}

// Writes |head| then |body| to a temporary file beside |target|, flushes it
// to disk and renames it over |target|. Every step asks the fault hook.
bool AtomicWrite(const std::wstring& target, std::string_view head, std::string_view body) {
  sysapi::AtomicWriteOptions options;
  options.fail_step = [](sysapi::FileWriteStep) { return InjectedFault(); };
  sysapi::AtomicFileWriter file(sysapi::NativePath(target), options);
  return file.Open() && file.Append(head) && file.Append(body) && file.Commit();
}

}  // namespace

bool FileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(sysapi::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::wstring& path) {
  std::string p = sysapi::NativePath(path);
  return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

bool ReadWholeFile(const std::wstring& path, std::vector<char>* bytes) {
  if (!FileExists(path)) {
    fw::log::LogInfo(L"ReadFileData file :%s,not exist", path.c_str());
    return false;
  }
  return sysapi::ReadFileToString(sysapi::NativePath(path), bytes);
}

bool ReadFileData(const std::wstring& path, std::vector<char>* payload) {
  std::vector<char> bytes;
  if (!ReadWholeFile(path, &bytes))
    return false;
  if (bytes.size() < 8)
    return false;
  const uint64_t length = byte_order::ReadLe<uint64_t>(bytes.data());
  if (static_cast<int64_t>(length) < 0 || length > bytes.size() - 8)
    return false;
  payload->assign(bytes.begin() + 8, bytes.begin() + 8 + static_cast<ptrdiff_t>(length));
  return true;
}

bool WriteCacheFile(const std::wstring& path, const char* data, size_t size) {
  if (size == 0)
    return AtomicWrite(path, {}, {});
  char head[8] = {};  // The length's low 32 bits; the high half stays zero.
  byte_order::WriteLe<uint32_t>(head, static_cast<uint32_t>(size));
  return AtomicWrite(path, std::string_view(head, sizeof(head)), std::string_view(data, size));
}

bool WriteRawFile(const std::wstring& path, const char* data, size_t size) {
  return AtomicWrite(path, {}, std::string_view(data, size));
}

bool CopyFileOver(const std::wstring& from, const std::wstring& to) {
  std::string bytes;
  if (!sysapi::ReadFileToString(sysapi::NativePath(from), &bytes))
    return false;
  return AtomicWrite(to, {}, bytes);
}

bool MakeDirs(const std::wstring& folder) {
  std::error_code ec;
  std::filesystem::path p(sysapi::NativePath(folder));
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

bool GunzipBytes(const char* data, size_t size, size_t max_size, std::vector<char>* out) {
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
    return false;
  std::vector<char> result;
  unsigned char block[4096];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  zs.avail_in = static_cast<uInt>(size);
  bool ok = size > 0;
  bool ended = false;
  while (ok) {
    zs.next_out = block;
    zs.avail_out = sizeof(block);
    int rc = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof(block) - zs.avail_out;
    if (result.size() + produced > max_size) {
      ok = false;
      break;
    }
    result.insert(result.end(), block, block + produced);
    if (rc == Z_STREAM_END) {
      ended = true;
      if (zs.avail_in == 0)
        break;
      // Another gzip member follows.
      if (inflateReset(&zs) != Z_OK)
        ok = false;
      ended = false;
      continue;
    }
    if (rc != Z_OK || (zs.avail_in == 0 && produced == 0)) {
      ok = false;
    }
  }
  inflateEnd(&zs);
  if (!ok || !ended)
    return false;
  out->swap(result);
  return true;
}

bool GunzipFile(const std::wstring& path, size_t max_size, std::vector<char>* out) {
  std::vector<char> packed;
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &packed))
    return false;
  return GunzipBytes(packed.data(), packed.size(), max_size, out);
}

std::string MakeEpsText(const CWRecord& record) {
  if (std::fabs(record.values[FinanceRecord::kTotalShares]) < 0.000001)
    return std::string();
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.2f", record.values[FinanceRecord::kEps]);
  std::string text = buffer;
  switch (static_cast<int32_t>(record.reportPeriod)) {
    case 3:
      text += "\xA2\xD9";
      break;
    case 6:
      text += "\xA2\xDA";
      break;
    case 9:
      text += "\xA2\xDB";
      break;
    case 12:
      text += "\xA2\xDC";
      break;
    default:
      break;
  }
  return text;
}

namespace internal {
void SetWriteFaultForTesting(int n) {
  g_write_fault.store(n);
}
}  // namespace internal

}  // namespace data_center

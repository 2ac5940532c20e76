#include "app/data_center_adapter/cache_file.h"

#include <fcntl.h>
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

#include "app/data_center_adapter/store_records.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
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

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    if (InjectedFault()) {
      errno = ENOSPC;
      return false;
    }
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes |head| then |body| to a temporary file beside |target|, flushes it
// to disk and renames it over |target|.
bool AtomicWrite(const std::wstring& target,
                 const char* head,
                 size_t head_size,
                 const char* body,
                 size_t body_size) {
  std::string path = NativePath(target);
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, head, head_size) && WriteAll(fd, body, body_size);
  if (ok && (InjectedFault() || ::fsync(fd) != 0))
    ok = false;
  if (::close(fd) != 0)
    ok = false;
  if (ok && (InjectedFault() || ::rename(tmp.c_str(), path.c_str()) != 0))
    ok = false;
  if (!ok)
    ::unlink(tmp.c_str());
  return ok;
}

bool ReadNative(const std::string& path, std::vector<char>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  std::vector<char> data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok)
    bytes->swap(data);
  return ok;
}

}  // namespace

std::string NativePath(const std::wstring& path) {
  return sysapi::WideToUtf8(sysapi::NormalizeSeparators(path));
}

bool FileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::wstring& path) {
  std::string p = NativePath(path);
  return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

bool ReadWholeFile(const std::wstring& path, std::vector<char>* bytes) {
  if (!FileExists(path)) {
    fw::log::LogInfo(L"ReadFileData file :%s,not exist", path.c_str());
    return false;
  }
  return ReadNative(NativePath(path), bytes);
}

bool ReadFileData(const std::wstring& path, std::vector<char>* payload) {
  std::vector<char> bytes;
  if (!ReadWholeFile(path, &bytes))
    return false;
  if (bytes.size() < 8)
    return false;
  uint64_t length = 0;
  for (int i = 7; i >= 0; --i)
    length = (length << 8) | static_cast<unsigned char>(bytes[i]);
  if (static_cast<int64_t>(length) < 0 || length > bytes.size() - 8)
    return false;
  payload->assign(bytes.begin() + 8, bytes.begin() + 8 + static_cast<ptrdiff_t>(length));
  return true;
}

bool WriteCacheFile(const std::wstring& path, const char* data, size_t size) {
  if (size == 0)
    return AtomicWrite(path, nullptr, 0, nullptr, 0);
  char head[8] = {};
  uint32_t low = static_cast<uint32_t>(size);
  for (int i = 0; i < 4; ++i)
    head[i] = static_cast<char>(low >> (8 * i));
  return AtomicWrite(path, head, sizeof(head), data, size);
}

bool WriteRawFile(const std::wstring& path, const char* data, size_t size) {
  return AtomicWrite(path, nullptr, 0, data, size);
}

bool CopyFileOver(const std::wstring& from, const std::wstring& to) {
  std::vector<char> bytes;
  if (!ReadNative(NativePath(from), &bytes))
    return false;
  return AtomicWrite(to, nullptr, 0, bytes.data(), bytes.size());
}

bool MakeDirs(const std::wstring& folder) {
  std::error_code ec;
  std::filesystem::path p(NativePath(folder));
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
  if (!ReadNative(NativePath(path), &packed))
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

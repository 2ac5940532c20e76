/*
 * Reads, checks and replaces the store's files on disk, and makes a bad file due for another
 * download. Cache, raw, imported and copied files all go through AtomicWrite, which writes to the
 * target itself or, while a StagedCacheWrites is open on the thread, to a staging file that Commit
 * renames. ReadFileData and CheckImportedBytes only judge what was read; RejectStoreFile deletes a
 * file, remembers it and clears the md5 of its download. The rejections and the md5 list path are
 * shared between threads, each under its own mutex, while the open batch is thread-local.
 */
#include "app/store/cache_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "app/store/store_records.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "base/md5.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace data_center {

namespace {

// Write steps left until the injected failure, counted over all threads; 0 means no fault is
// armed.
std::atomic<int> g_write_fault{0};

constexpr size_t kOldHeadSize = 8;
constexpr size_t kHeadSize = 12;
constexpr uint32_t kCrcMark = 0x32334356;  // "VC32"

uint32_t Crc32(const char* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    // zlib takes the length as a uInt, so larger buffers are fed in pieces of at most 1 GiB: 2.5
    // GiB takes three passes, with the running CRC carried from one to the next.
    const uInt n = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), n);
    data += n;
    size -= n;
  }
  return static_cast<uint32_t>(crc);
}

std::mutex g_md5_lock;
std::wstring g_md5_file;  // Guarded by g_md5_lock.

std::wstring BaseName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// True when the fault hook says this write step must fail.
bool InjectedFault() {
  // With 3 armed, two steps take the count to 1 and pass, and the third takes it to 0 and fails;
  // later steps find 0 and pass. A lost exchange reloads n, so two threads cannot both claim the
  // failing step.
  int n = g_write_fault.load();
  while (n > 0) {
    if (g_write_fault.compare_exchange_weak(n, n - 1))
      return n == 1;
  }
  return false;
}

// Writes |head| then |body| to a temporary file beside |target|, flushes it
// to disk and renames it over |target|. Every step asks the fault hook.
// The staged writes of this thread's open StagedCacheWrites: staging file → target.
thread_local std::vector<std::pair<std::string, std::string>>* t_staged = nullptr;

// While a StagedCacheWrites is open on this thread the whole file goes, the same crash-safe
// way, to a staging name beside |target|; the batch renames it at its end.
// The files RejectStoreFile refused in this run and nothing has written since (native paths).
std::mutex g_rejected_lock;
std::set<std::string> g_rejected;

// One key per file, however the path was spelled ("DB\\SH\\..\\x" and "DB\\SZ\\..\\x").
std::string RejectKey(const std::wstring& path) {
  // The normalisation is purely textual and needs no file on disk, which matters because
  // RejectStoreFile builds the key after it has removed the file.
  return std::filesystem::path(sysapi::NativePath(path)).lexically_normal().string();
}

bool AtomicWrite(const std::wstring& target, std::string_view head, std::string_view body) {
  {
    std::lock_guard<std::mutex> hold(g_rejected_lock);
    g_rejected.erase(RejectKey(target));
  }
  sysapi::AtomicWriteOptions options;
  options.fail_step = [](sysapi::FileWriteStep) { return InjectedFault(); };
  std::string native = sysapi::NativePath(target);
  std::string staging;
  // The name keeps the ".tmp.<pid>." pattern, so RemoveStaleTempFiles also clears staging files of
  // a process that died before its Commit.
  if (t_staged != nullptr)
    staging = native + ".tmp." + std::to_string(::getpid()) + ".staged";
  sysapi::AtomicFileWriter file(staging.empty() ? native : staging, options);
  if (!(file.Open() && file.Append(head) && file.Append(body) && file.Commit()))
    return false;
  // Recorded only after the staging file is complete, so the batch never renames a half-written
  // file.
  if (!staging.empty())
    t_staged->emplace_back(std::move(staging), std::move(native));
  return true;
}

}  // namespace

StagedCacheWrites::StagedCacheWrites() {
  // Only the outermost batch of the thread takes the list; an inner one stays inactive, and its
  // Commit and destructor do nothing. The list belongs to this thread, so a batch must be
  // committed and destroyed on the thread that opened it.
  if (t_staged == nullptr) {
    t_staged = &staged_;
    active_ = true;
  }
}

StagedCacheWrites::~StagedCacheWrites() {
  if (!active_)
    return;
  // Reset first, as t_staged points into this object and would dangle after it.
  t_staged = nullptr;
  for (const auto& [staging, target] : staged_)
    ::unlink(staging.c_str());
}

bool StagedCacheWrites::Commit() {
  if (!active_)
    return true;  // An outer batch puts the files in place.
  t_staged = nullptr;
  // From here the destructor leaves the files alone, whether or not the renames succeed.
  active_ = false;
  bool ok = true;
  for (const auto& [staging, target] : staged_) {
    // Each target is replaced by its own rename; a failure is logged and its staging file dropped,
    // and the remaining files are still tried.
    if (::rename(staging.c_str(), target.c_str()) != 0) {
      fw::log::LogError("[StagedCacheWrites::Commit] rename fail,path:%s,errno:%d", target.c_str(),
                        errno);
      ::unlink(staging.c_str());
      ok = false;
    }
  }
  staged_.clear();
  return ok;
}

bool FileExists(const std::wstring& path) {
  struct stat st;
  // Only a regular file counts, so a folder of that name gives false.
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

bool ReadFileData(const std::wstring& path, std::vector<char>* payload, std::string* reason) {
  std::string why_not;
  std::string& why = reason ? *reason : why_not;
  std::vector<char> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    why = FileExists(path) ? "unreadable" : "missing";
    return false;
  }
  // A 0-byte file, which WriteCacheFile produces for an empty payload, ends here with the reason
  // "empty" and not as a success.
  if (bytes.size() < kOldHeadSize) {
    why = bytes.empty() ? "empty" : "shorter than its head";
    return false;
  }
  // Bytes 4 to 7 tell the forms apart: in the earlier form they are the upper half of the 8-byte
  // length, zero for any payload below 4 GiB, and in the current form they hold the mark.
  const uint32_t mark = byte_order::ReadLe<uint32_t>(bytes.data() + 4);
  const bool old_form = mark == 0;
  if (!old_form && mark != kCrcMark) {
    why = "bad length";
    return false;
  }
  const size_t head = old_form ? kOldHeadSize : kHeadSize;
  const uint64_t length = byte_order::ReadLe<uint32_t>(bytes.data());
  // The head size is tested first because the subtraction is unsigned and would wrap. A 20-byte
  // file in the current form has room for 8 payload bytes, so a length of 9 is refused.
  if (bytes.size() < head || length > bytes.size() - head) {
    why = "cut: shorter than its length";
    return false;
  }
  const char* data = bytes.data() + head;
  if (!old_form && Crc32(data, length) != byte_order::ReadLe<uint32_t>(bytes.data() + 8)) {
    why = "CRC-32 mismatch";
    return false;
  }
  payload->assign(data, data + length);
  // A failed rewrite is only logged: the payload is already complete, and the file stays in its
  // earlier form to be converted at a later read.
  if (old_form && !WriteCacheFile(path, data, length))
    fw::log::LogWarning(L"ReadFileData rewrite in the current form failed,path:%s", path.c_str());
  return true;
}

bool WriteCacheFile(const std::wstring& path, const char* data, size_t size) {
  // A lone head would be a valid file with an empty payload; writing nothing at all makes
  // ReadFileData report "empty" instead.
  if (size == 0)
    return AtomicWrite(path, {}, {});
  char head[kHeadSize] = {};
  // A 5-byte payload gives a 17-byte file: length 5, the mark, the CRC of the 5 bytes, then the
  // bytes.
  byte_order::WriteLe<uint32_t>(head, static_cast<uint32_t>(size));
  byte_order::WriteLe<uint32_t>(head + 4, kCrcMark);
  byte_order::WriteLe<uint32_t>(head + 8, Crc32(data, size));
  return AtomicWrite(path, std::string_view(head, sizeof(head)), std::string_view(data, size));
}

bool WriteRawFile(const std::wstring& path, const char* data, size_t size) {
  return AtomicWrite(path, {}, std::string_view(data, size));
}

namespace {

std::wstring Md5PathOf(const std::wstring& path) {
  return path + L".md5";
}

std::string Md5OfBytes(const char* data, size_t size) {
  MD5Context md5;
  md5.Update(data, size);
  md5.Finalize();
  return md5.HexDigest();
}

}  // namespace

bool WriteImportedFile(const std::wstring& path, const char* data, size_t size) {
  // The MD5 goes last: a write killed in between leaves bytes that do not match the old MD5,
  // which the next load refuses and fetches again.
  return AtomicWrite(path, {}, std::string_view(data, size)) &&
         AtomicWrite(Md5PathOf(path), {}, Md5OfBytes(data, size));
}

bool RejectedInThisRun(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(g_rejected_lock);
  return g_rejected.count(RejectKey(path)) != 0;
}

bool CheckImportedBytes(const std::wstring& path,
                        const char* data,
                        size_t size,
                        std::string* reason) {
  // Tested before the MD5, since an empty file with a matching MD5 would otherwise pass.
  if (size == 0) {
    *reason = "a listed file that is empty (0 bytes)";
    return false;
  }
  std::string recorded;
  if (!sysapi::ReadFileToString(sysapi::NativePath(Md5PathOf(path)), &recorded))
    return true;  // Written before files had their MD5 beside them.
  // Line ends after the digits are dropped, as the comparison below is exact.
  while (!recorded.empty() && (recorded.back() == '\n' || recorded.back() == '\r'))
    recorded.pop_back();
  const std::string actual = Md5OfBytes(data, size);
  if (recorded != actual) {
    *reason = "bytes do not match their md5 (" + std::to_string(size) + " bytes, md5 " + actual +
              ", recorded " + recorded.substr(0, 32) + "): cut or changed";
    return false;
  }
  return true;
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
  // The final state decides, not the error of the creation, so a folder that already exists counts
  // as success.
  return std::filesystem::is_directory(p, ec);
}

int RemoveStaleTempFiles(const std::wstring& folder) {
  std::error_code ec;
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sysapi::NativePath(folder), ec)) {
    const std::string name = entry.path().filename().string();
    // The last ".tmp." is used, as a name can hold two when a staging file was itself being
    // written. "caiwu.tmp.4711.2" leaves "4711.2", hence process 4711.
    const size_t at = name.rfind(".tmp.");
    if (at == std::string::npos || !entry.is_regular_file(ec))
      continue;
    // "<file>.tmp.<pid>.<n>": a process that still runs may be writing it.
    const std::string rest = name.substr(at + 5);
    const size_t dot = rest.find('.');
    const std::string pid_text = rest.substr(0, dot);
    // At most nine digits keep the number within a 32-bit pid and std::stol from throwing; other
    // names are not ours to delete.
    if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos ||
        pid_text.size() > 9)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    // Signal 0 delivers nothing and only probes the process; EPERM means that it exists but
    // belongs to another user.
    if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM))
      continue;
    if (std::filesystem::remove(entry.path(), ec)) {
      ++removed;
      fw::log::LogInfo("[RemoveStaleTempFiles] removed %s", entry.path().string().c_str());
    }
  }
  return removed;
}

void SetDownloadMd5File(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(g_md5_lock);
  g_md5_file = path;
}

// Looks up the bare file name, so both markets' "caiwu" give "SecurityInfo.dat.gz". Since that
// download also feeds "stkinfo2" and "baseinfo", rejecting one of the three makes the shared
// download due again.
std::wstring DownloadOfStoreFile(const std::wstring& path) {
  static const std::map<std::wstring, std::wstring> kDownloads = {
      {L"stkinfo2", L"SecurityInfo.dat.gz"},
      {L"baseinfo", L"SecurityInfo.dat.gz"},
      {L"caiwu", L"SecurityInfo.dat.gz"},
      {L"chuquanfactor", L"harbor_right_factor.dat.gz"},
      {L"mflow", L"stat_summary.dat.gz"},
      {L"mflowex", L"stat_ex_summary.dat.gz"},
      {L"hismflow", L"120_days_inst_stat.dat.gz"},
      {L"todaymflow", L"inst_stat_summary.dat.gz"},
  };
  const std::wstring name = BaseName(path);
  auto it = kDownloads.find(name);
  return it != kDownloads.end() ? it->second : name + L".gz";
}

void RejectStoreFile(const std::wstring& path, const std::string& reason) {
  const std::wstring download = DownloadOfStoreFile(path);
  const bool removed = RemoveFile(path);
  {
    std::lock_guard<std::mutex> hold(g_rejected_lock);
    g_rejected.insert(RejectKey(path));
  }
  // An MD5 left behind would be compared with whatever is written to this path later.
  if (FileExists(Md5PathOf(path)))
    RemoveFile(Md5PathOf(path));
  std::wstring md5_file;
  {
    // Copied out so that the list file is read and written without holding the lock.
    std::lock_guard<std::mutex> hold(g_md5_lock);
    md5_file = g_md5_file;
  }
  bool cleared = false;
  if (!md5_file.empty()) {
    wchar_t md5[260] = {};
    sysapi::GetPrivateProfileStringW(download.c_str(), L"md5", L"", md5, 260, md5_file.c_str());
    // A missing or already empty entry counts as cleared and saves the write.
    cleared = md5[0] == L'\0' ||
              sysapi::WritePrivateProfileStringW(download.c_str(), L"md5", L"", md5_file.c_str());
  }
  fw::log::LogError(L"[RejectStoreFile] rejected %s: %S; %s; md5 of %s %s", path.c_str(),
                    reason.c_str(), removed ? L"removed" : L"could not be removed",
                    download.c_str(), cleared ? L"cleared, fetched again" : L"not cleared");
}

bool GunzipBytes(const char* data, size_t size, size_t max_size, std::vector<char>* out) {
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  // Adding 16 to the window bits makes zlib accept only the gzip wrapper, with its header and
  // trailer check.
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
    // Checked before appending, so the result never grows past the cap. With a cap of 10000, two
    // full blocks make 8192 bytes; a third of 1808 still fits, one of 1809 fails.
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
      // The next member must reach its own end. Bytes after a member are therefore read as a new
      // gzip header, and trailing junk fails the whole call.
      ended = false;
      continue;
    }
    // Input that runs out before the end of a member makes no more progress and is refused here,
    // so cut data cannot loop forever.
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

// The packed file is read whole into memory; |max_size| bounds only the decompressed bytes.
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
  // Two GBK bytes are appended for the period: earnings of 0.456 with period 9 give "0.46" and the
  // circled 3. Other periods leave the bare number.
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
  // The count is shared by the whole process, so write steps of other threads use it up too.
  g_write_fault.store(n);
}
}  // namespace internal

}  // namespace data_center

#include "base/miscutil_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>
#include <type_traits>

#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/guid.h"
#include "platform/sysapi/network_adapters.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/process.h"
#include "platform/sysapi/registry.h"

#ifndef VSKA_FILE_VERSION
#define VSKA_FILE_VERSION ""
#endif
#ifndef VSKA_PRODUCT_NAME
#define VSKA_PRODUCT_NAME ""
#endif

namespace miscutil {
namespace {

constexpr DWORD kNoProcess = 2147483647;

// A text computed once successfully and then kept.
class CachedText {
 public:
  template <typename Str, typename Fn>
  Str Get(Fn compute) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!filled_) {
      Str value;
      if (compute(&value)) {
        value_ = ToStore(value);
        filled_ = true;
      }
      return value;
    }
    return FromStore<Str>();
  }

 private:
  static std::wstring ToStore(const std::wstring& s) { return s; }
  static std::wstring ToStore(const std::string& s) { return sysapi::Utf8ToWide(s); }
  template <typename Str>
  Str FromStore() const {
    if constexpr (std::is_same_v<Str, std::wstring>)
      return value_;
    else
      return sysapi::WideToUtf8(value_);
  }

  std::mutex lock_;
  bool filled_ = false;  // Guarded by lock_.
  std::wstring value_;   // Guarded by lock_.
};

// Names of the entries of a folder with their kind; false when it cannot be
// opened.
bool ListFolder(const std::string& folder, std::vector<std::pair<std::string, bool>>* entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return false;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st;
    bool is_dir =
        ::lstat((sysapi::JoinPath(folder, name)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries->emplace_back(name, is_dir);
  }
  ::closedir(dir);
  return true;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::string data;
  return sysapi::ReadFileToString(from, &data) && sysapi::WriteFileAtomically(to, data);
}

std::wstring RegistryKey() {
  return L"HKEY_CURRENT_USER\\SOFTWARE\\" + sysapi::Utf8ToWide(sysapi::ProductFolderName());
}

}  // namespace

std::wstring GetModuleDir() {
  static CachedText cache;
  return cache.Get<std::wstring>([](std::wstring* out) {
    std::string dir = sysapi::InstallDir();
    if (dir.empty() || ::chdir(dir.c_str()) != 0)
      return false;
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr)
      return false;
    *out = sysapi::Utf8ToWide(sysapi::WithTrailingSeparator(cwd));
    return true;
  });
}

std::wstring GetModuleFileName() {
  static CachedText cache;
  return cache.Get<std::wstring>([](std::wstring* out) {
    std::string exe = sysapi::ExecutablePath();
    if (exe.empty())
      return false;
    *out = sysapi::Utf8ToWide(exe.substr(exe.rfind('/') + 1));
    return true;
  });
}

std::wstring GetImageDir() {
  static CachedText cache;
  return cache.Get<std::wstring>([](std::wstring* out) {
    std::wstring module = GetModuleDir();
    if (module.empty())
      return false;
    *out = module + L"image/";
    return true;
  });
}

std::wstring GetAppDataDir() {
  return sysapi::Utf8ToWide(sysapi::UserDataDir());
}

std::wstring NewGuidString() {
  sysapi::GUID g;
  if (!sysapi::CreateGuid(&g))
    return std::wstring();
  return sysapi::FormatW(L"%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                         g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                         g.Data4[5], g.Data4[6], g.Data4[7]);
}

std::wstring GetFileVersion() {
  // The version resource of the Windows build is a build setting here.
  unsigned v[4];
  char extra;
  if (std::sscanf(VSKA_FILE_VERSION, "%u.%u.%u.%u%c", &v[0], &v[1], &v[2], &v[3], &extra) != 4)
    return std::wstring();
  return sysapi::FormatW(L"%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
}

std::wstring internal::ProductVersionFromFileVersion(const std::wstring& file_version) {
  std::vector<std::wstring> parts(1);
  for (wchar_t c : file_version) {
    if (c == L'.')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  if (parts.size() != 4)
    return std::wstring();
  for (const std::wstring& p : parts) {
    if (p.empty())
      return std::wstring();
  }
  return parts[0] + L"." + parts[1] + L"." + parts[2];
}

std::wstring GetProductVersion() {
  return internal::ProductVersionFromFileVersion(GetFileVersion());
}

std::wstring GetProductName() {
  return sysapi::Utf8ToWide(VSKA_PRODUCT_NAME);
}

bool CreateEmptyFile(const std::wstring& path, DWORD* error) {
  std::string native = sysapi::NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0)
    return true;
  int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error != nullptr)
      *error = static_cast<DWORD>(errno);
    return false;
  }
  ::close(fd);
  return true;
}

bool CreateDirectories(const wchar_t* path) {
  if (path == nullptr)
    return false;
  std::string native = sysapi::NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  return sysapi::CreateDirectories(native);
}

void DeleteDirectoryTree(const std::wstring& folder) {
  if (folder.empty())
    return;
  std::string native = sysapi::NativePath(folder);
  std::vector<std::pair<std::string, bool>> entries;
  if (ListFolder(native, &entries)) {
    for (const auto& [name, is_dir] : entries) {
      std::string child = sysapi::JoinPath(native, name);
      if (is_dir)
        DeleteDirectoryTree(sysapi::Utf8ToWide(child));
      else
        ::unlink(child.c_str());
    }
  }
  ::rmdir(native.c_str());
}

void DeleteFilesExcept(const wchar_t* folder, const std::vector<std::wstring>& keep) {
  if (folder == nullptr)
    return;
  std::vector<std::pair<std::string, bool>> entries;
  if (!ListFolder(sysapi::NativePath(folder), &entries))
    return;
  for (const auto& [name, is_dir] : entries) {
    if (is_dir)
      continue;
    std::wstring full = std::wstring(folder) + sysapi::Utf8ToWide(name);
    if (std::find(keep.begin(), keep.end(), full) == keep.end())
      ::unlink(sysapi::NativePath(full).c_str());
  }
}

bool FindFilesContaining(const std::wstring& folder,
                         const std::wstring& fragment,
                         std::vector<std::wstring>* files) {
  files->clear();
  std::vector<std::pair<std::string, bool>> entries;
  if (!ListFolder(sysapi::NativePath(folder), &entries))
    return false;
  for (const auto& [name, is_dir] : entries) {
    std::wstring wide = sysapi::Utf8ToWide(name);
    if (!is_dir && wide.find(fragment) != std::wstring::npos)
      files->push_back(folder + wide);
  }
  return !files->empty();
}

void CopyMatchingFiles(const std::wstring& folder, const std::wstring& fragment) {
  if (!CreateDirectories(folder.c_str()))
    return;
  std::string native = sysapi::NativePath(folder);
  std::vector<std::pair<std::string, bool>> entries;
  if (!ListFolder(native, &entries))
    return;
  for (const auto& [name, is_dir] : entries) {
    if (is_dir || sysapi::Utf8ToWide(name).find(fragment) != std::wstring::npos)
      continue;
    CopyFile(sysapi::JoinPath(native, name), sysapi::JoinPath(native, "cache_" + name));
  }
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
  return sysapi::ReadFileToString(sysapi::NativePath(path), bytes);
}

bool GunzipFile(const std::wstring& path, std::wstring* out_path, int* error) {
  bool has_suffix = path.size() > 3 && path[path.size() - 3] == L'.' &&
                    (path[path.size() - 2] | 0x20) == L'g' &&
                    (path[path.size() - 1] | 0x20) == L'z';
  if (!has_suffix) {
    *out_path = path;
    return true;
  }
  *out_path = path.substr(0, path.size() - 3);
  std::string out_native = sysapi::NativePath(*out_path);
  try {
    gzFile in = gzopen(sysapi::NativePath(path).c_str(), "rb");
    if (in == nullptr)
      return false;
    sysapi::AtomicWriteOptions options;
    options.mode = 0644;
    sysapi::AtomicFileWriter out(out_native, options);
    if (!out.Open()) {
      gzclose(in);
      return false;
    }
    std::vector<char> buf(4096);
    uint64_t written = 0;
    bool ok = true;
    for (;;) {
      int n = gzread(in, buf.data(), static_cast<unsigned>(buf.size()));
      if (n < 0) {
        ok = false;
        break;
      }
      if (n > 0) {
        if (!out.Append(std::string_view(buf.data(), static_cast<size_t>(n)))) {
          ok = false;
          break;
        }
        written += static_cast<uint64_t>(n);
      }
      if (n < static_cast<int>(buf.size()))
        break;
    }
    int gz_error = Z_OK;
    gzerror(in, &gz_error);
    if (gz_error != Z_OK && gz_error != Z_STREAM_END)
      ok = false;  // A truncated or corrupt stream.
    gzclose(in);
    ok = ok && out.Commit();
    if (!ok) {
      fw::log::LogError(L"miscutil::GunzipFile | unpack failed: %s", path.c_str());
      return false;
    }
    return written > 0;
  } catch (const std::bad_alloc&) {
    if (error != nullptr)
      *error = 0;
    return false;
  }
}

DWORD FindProcessByName(const std::wstring& name) {
  std::vector<DWORD> found = sysapi::FindProcessesByName(sysapi::WideToUtf8(name));
  return found.empty() ? kNoProcess : found.front();
}

bool RelaunchApp(bool clear_browser_cache, bool clear_data_cache) {
  std::string install = sysapi::NativePath(GetModuleDir());
  std::string restarter = sysapi::JoinPath(install, "bin/Revive");
  // An installation without its restarter cannot restart the program.
  if (access(restarter.c_str(), X_OK) != 0) {
    fw::log::LogError(L"miscutil::RelaunchApp | no restarter: %s",
                      sysapi::Utf8ToWide(restarter).c_str());
    return false;
  }
  std::string self = sysapi::ExecutablePath();
  for (char& c : self) {
    if (c == ' ')
      c = '*';  // The restarter turns every "*" back into a blank.
  }
  std::vector<std::string> argv = {restarter, std::to_string(sysapi::CurrentProcessId()), self,
                                   clear_browser_cache ? "-clearcefcache=1" : "-clearcefcache=0",
                                   clear_data_cache ? "-cleardatacahce=1" : "-cleardatacahce=0"};
  sysapi::SpawnOptions options;
  options.working_dir = install;
  options.detached = true;
  int err = 0;
  if (!sysapi::SpawnProcess(argv, options, nullptr, &err)) {
    fw::log::LogError(L"miscutil::RelaunchApp | start %s failed: %d",
                      sysapi::Utf8ToWide(restarter).c_str(), err);
    return false;
  }
  return true;
}

std::wstring GetHttpApiErrorText(const std::string& code) {
  struct Entry {
    const char* code;
    const wchar_t* text;
  };
  static const Entry kTexts[] = {
      {"-1", L"失败"},
      {"-2", L"验证码错误"},
      {"100001", L"输入不能为空"},
      {"100002", L"未登录"},
      {"100004", L"图片验证码错误"},
      {"100005", L"账号或密码错误"},
      {"100006", L"账号或密码错误"},
      {"100007", L"App的centraltoken解密的userid为空"},
      {"100008", L"App的centraltoken解码失败"},
      {"100009", L"rpc根据systemUserId获取centraltoken为空"},
      {"200005", L"在审核中"},
      {"200007", L"账号或密码错误"},
      {"200008", L"错误的图片验证码"},
      {"200009", L"rpc调取接口失败"},
      {"300000", L"账号或密码错误"},
      {"300001", L"账号或密码错误"},
      {"300002", L"账号或密码错误"},
  };
  for (const Entry& e : kTexts) {
    if (code == e.code)
      return e.text;
  }
  return L"请求失败，错误码:" + sysapi::GbkToWide(code);
}

namespace system {

std::string GetNetWorkAddress() {
  static CachedText cache;
  return cache.Get<std::string>([](std::string* out) {
    sysapi::RegistryStore* registry = sysapi::RegistryStore::GetInstance();
    const std::wstring key = RegistryKey();
    std::wstring stored;
    if (registry->KeyExists(key) && registry->GetString(key, L"mac_address", &stored) &&
        stored.size() <= 260) {
      *out = sysapi::WideToGbk(stored);
      return !out->empty();  // An empty value is read again next time.
    }
    std::vector<sysapi::NetworkAdapter> adapters;
    int err = 0;
    std::string address;
    if (!sysapi::ListNetworkAdapters(&adapters, &err)) {
      fw::log::LogError(
          "miscutil::system::GetNetWorkAddress GetAdaptersAddresses failed with error: %u",
          static_cast<unsigned>(err));
    } else {
      for (const sysapi::NetworkAdapter& a : adapters) {
        if (a.loopback || a.hardware_address.empty())
          continue;
        static const char kHex[] = "0123456789ABCDEF";
        for (unsigned char b : a.hardware_address) {
          address.push_back(kHex[b >> 4]);
          address.push_back(kHex[b & 15]);
        }
        break;
      }
    }
    if (registry->KeyExists(key)) {
      (void)registry->DeleteValue(key, L"mac_address");
      if (!registry->SetString(key, L"mac_address", sysapi::Utf8ToWide(address)))
        fw::log::LogError("miscutil::system::GetNetWorkAddress | saving mac_address failed");
    }
    *out = address;
    return !address.empty();
  });
}

std::string GetOSVersionName() {
  static CachedText cache;
  std::string name = cache.Get<std::string>([](std::string* out) {
    struct utsname u;
    unsigned major = 0, minor = 0;
    if (::uname(&u) != 0 || std::sscanf(u.release, "%u.%u", &major, &minor) != 2)
      return false;
    *out = "linux " + std::to_string(major) + "." + std::to_string(minor);
    return true;
  });
  return name.empty() ? "win unknown" : name;
}

}  // namespace system
}  // namespace miscutil

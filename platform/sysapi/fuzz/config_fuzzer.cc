// libFuzzer target for the configuration loaders: the registry store's file and the ini
// profile reader and writer.
//
// The first input byte picks the loader, the rest is the file. Registry files get the store's
// header in front when the pick byte's second bit is set, so the parser reaches key paths and
// values; each input is read, enumerated and written back through the store. Ini files are
// read by section and key and then written once. Findings: crashes, stack overflows, sanitizer
// reports, leaks, runaway memory.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/registry.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path* folder = [] {
    auto* p = new fs::path(fs::temp_directory_path() /
                           ("vska-config-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*p);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return p;
  }();
  return *folder;
}

void Write(const fs::path& path, const char* data, size_t n, const std::string& head) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  out.write(data, static_cast<std::streamsize>(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  std::error_code ec;
  if ((data[0] & 1) == 0) {
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder(), ec);
    const fs::path path = Folder() / "registry.dat";
    Write(path, rest, n, (data[0] & 2) != 0 ? "VSKAREG1\n" : "");
    sysapi::FileRegistryStore store(path.string());
    const wchar_t kKey[] = L"HKEY_CURRENT_USER\\Software\\VSKA";
    DWORD d = 0;
    (void)store.GetDword(kKey, L"a", &d);
    std::vector<std::wstring> names;
    (void)store.EnumSubKeys(L"HKEY_CURRENT_USER", &names);
    for (const std::wstring& name : names) {
      std::vector<std::wstring> values;
      (void)store.EnumValueNames(L"HKEY_CURRENT_USER\\" + name, &values);
    }
    (void)store.SetDword(kKey, L"a", d + 1);
    return 0;
  }
  const fs::path path = Folder() / "config.ini";
  Write(path, rest, n, "");
  const std::wstring ini = sysapi::Utf8ToWide(path.string());
  wchar_t buffer[512];
  for (const wchar_t* section : {L"HqAccount", L"hqserver", L"a", L""}) {
    for (const wchar_t* key : {L"UserName", L"compressflag", L"md5", L"a"}) {
      (void)sysapi::GetPrivateProfileStringW(section, key, L"", buffer, 512, ini.c_str());
      (void)sysapi::GetPrivateProfileIntW(section, key, 0, ini.c_str());
    }
  }
  (void)sysapi::WritePrivateProfileStringW(L"a", L"md5", L"x", ini.c_str());
  return 0;
}

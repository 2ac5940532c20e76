// The global data files' download batch (GetFile / DoGetFile), as the
// program has run it so far: the configured file source first, then the
// list's URL.
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace {

constexpr int kDownloadTimeoutSeconds = 60;

// VSKA_FILE_SOURCE, or [datafile] source of config\qnet.ini.
std::wstring FileSource() {
  if (const char* env = std::getenv("VSKA_FILE_SOURCE"); env && *env)
    return sysapi::Utf8ToWide(env);
  wchar_t buffer[260] = {};
  const std::wstring ini = miscutil::GetModuleDir() + L"config\\qnet.ini";
  sysapi::GetPrivateProfileStringW(L"datafile", L"source", L"", buffer, 260, ini.c_str());
  return buffer;
}

bool SameMd5(const std::string& a, const std::wstring& b) {
  const std::string wb = sysapi::WideToUtf8(b);
  if (a.size() != wb.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(wb[i])))
      return false;
  }
  return true;
}

}  // namespace

void DataWapi::SetFileImporter(FileImporter importer) {
  std::lock_guard<std::mutex> lock(lock_);
  file_importer_ = std::move(importer);
}

void DataWapi::GetFile(const data_wapi::DataFileList& files) {
  Schedule([this, files] { DoGetFile(files); });
}

void DataWapi::DoGetFile(const data_wapi::DataFileList& files) {
  const std::wstring temp = miscutil::GetAppDataDir() + L"data\\TEMP\\";
  miscutil::CreateDirectories(temp.c_str());
  const std::wstring source = FileSource();
  data_wapi::CancelingHttpManager http = TaskHttp();
  std::vector<std::string> matched;
  std::map<std::string, std::wstring> md5_of;
  bool all_arrived = true;
  for (const auto& [name, item] : files) {
    if (stopped())
      return;
    if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos) {
      all_arrived = false;
      continue;
    }
    const std::wstring path = sysapi::NormalizeSeparators(temp + name);
    bool got = false;
    if (!source.empty()) {
      std::wstring url = source;
      if (url.back() != L'/')
        url += L'/';
      got = AUtil::Net::DownloadFileWith(&http, url + name, path, kDownloadTimeoutSeconds);
    }
    if (!got && !item.URL.empty())
      got = AUtil::Net::DownloadFileWith(&http, item.URL, path, kDownloadTimeoutSeconds);
    if (!got) {
      fw::log::LogError(L"[DataWapi::DoGetFile] download fail,file:%s", name.c_str());
      all_arrived = false;
      continue;
    }
    const std::string md5 = miscutil::FileMd5Hex(path);
    if (!SameMd5(md5, item.ID)) {
      fw::log::LogError(L"[DataWapi::DoGetFile] md5 mismatch,file:%s,md5:%S,expected:%s",
                        name.c_str(), md5.c_str(), item.ID.c_str());
      all_arrived = false;
      continue;
    }
    fw::log::LogInfo(L"[DataWapi::DoGetFile] downloaded,file:%s,md5:%S", name.c_str(), md5.c_str());
    matched.push_back(sysapi::WideToGbk(name));
    md5_of[matched.back()] = item.ID;
  }
  data_wapi_signal::FileMap imported;
  if (!matched.empty()) {
    FileImporter import;
    {
      std::lock_guard<std::mutex> lock(lock_);
      import = file_importer_;
    }
    std::vector<bool> results;
    if (import)
      results = import(matched);
    else
      fw::log::LogError("[DataWapi::DoGetFile] market store import not available");
    for (size_t i = 0; i < matched.size(); ++i) {
      const bool ok = i < results.size() && results[i];
      fw::log::LogInfo("[DataWapi::DoGetFile] import %s,file:%s", ok ? "ok" : "fail",
                       matched[i].c_str());
      if (ok)
        imported[sysapi::GbkToWide(matched[i])] = md5_of[matched[i]];
      else
        all_arrived = false;
    }
  }
  int flag = all_arrived ? 1 : 0;
  PostToUiThread(flag, imported);
}

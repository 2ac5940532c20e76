// The global data files' download batch (GetFile / DoGetFile): the file
// CDN under the quote day first, then the list's own source URL.
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace {

// Hexadecimal digests compared without regard to letter case.
bool SameMd5(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i]))
      return false;
  }
  return true;
}

bool SafeFileName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"/\\") == std::wstring::npos;
}

}  // namespace

void DataWapi::SetFileImporter(FileImporter importer) {
  std::lock_guard<std::mutex> lock(lock_);
  file_importer_ = std::move(importer);
}

void DataWapi::SetQuoteDaySource(QuoteDaySource source) {
  std::lock_guard<std::mutex> lock(lock_);
  quote_day_ = std::move(source);
}

void DataWapi::SetQuoteServerSource(QuoteServerSource source) {
  std::lock_guard<std::mutex> lock(lock_);
  quote_server_ = std::move(source);
}

void DataWapi::SetFileSettings(const data_wapi::FileSettings& settings) {
  std::lock_guard<std::mutex> lock(lock_);
  file_settings_ = settings;
}

data_wapi::FileSettings DataWapi::file_settings() const {
  std::lock_guard<std::mutex> lock(lock_);
  return file_settings_;
}

void DataWapi::GetFile(const data_wapi::DataFileList& files) {
  const std::wstring url_template = UrlTemplate(L"IDR_URL_DOWN_STATIC_FILE_CDN");
  Schedule([this, files, url_template] { DoGetFile(files, url_template); });
}

void DataWapi::DoGetFile(const data_wapi::DataFileList& files, const std::wstring& urlTemplate) {
  const std::wstring temp = miscutil::GetAppDataDir() + L"data/TEMP/";
  const data_wapi::FileSettings settings = file_settings();
  QuoteDaySource quote_day;
  FileImporter import;
  {
    std::lock_guard<std::mutex> lock(lock_);
    quote_day = quote_day_;
    import = file_importer_;
  }
  data_wapi::CancelingHttpManager http = TaskHttp();
  std::vector<std::string> arrived;  // GBK names, in arrival order.
  std::map<std::string, std::wstring> md5_of;
  for (const auto& [name, item] : files) {
    if (stopped())
      return;
    if (!SafeFileName(name)) {
      fw::log::LogError(L"DataWapi::DoGetFile | file name refused:%s", name.c_str());
      continue;
    }
    const std::wstring path = sysapi::NormalizeSeparators(temp + name);
    const data_wapi::PathLock path_lock(path);
    const uint32_t day = quote_day ? quote_day() : 0;
    if (day == 0) {
      fw::log::LogInfo(L"DataWapi::DoGetFile | no quote day yet, file not requested:%s",
                       name.c_str());
      continue;
    }
    miscutil::ParamBuilder params;
    params.SetParam(L"DATE", std::to_wstring(day).c_str());
    params.SetParam(L"FILENAME", name.c_str());
    const std::wstring cdn_url = params.Build(urlTemplate.c_str());
    fw::log::LogInfo(L"DataWapi::DoGetFile | cdn url:%s", cdn_url.c_str());
    // One try: true when the file arrived with the list's MD5.
    auto fetch = [&](const std::wstring& url, const wchar_t* mismatch, const wchar_t* failed) {
      if (!AUtil::Net::DownloadFileWith(&http, url, path, -1)) {
        fw::log::LogError(failed, url.c_str());
        return false;
      }
      if (url == cdn_url)
        fw::log::LogInfo("DataWapi::DoGetFile | download by cdn success");
      const std::wstring md5 = sysapi::Utf8ToWide(miscutil::FileMd5Hex(path));
      if (SameMd5(md5, item.ID))
        return true;
      fw::log::LogError(mismatch, url.c_str(), md5.c_str(), item.ID.c_str());
      return false;
    };
    const char* route = nullptr;
    if (fetch(cdn_url,
              L"DataWapi::DoGetFile | download by cdn success, but md5 not same, cdn url:%s, "
              L"md5:%s, md5 from data_file_list.xml:%s",
              L"DataWapi::DoGetFile | download by cdn fail, cdn url:%s"))
      route = "cdn";
    if (route == nullptr) {
      const std::wstring source_url =
          miscutil::ReplaceAllTextW(item.URL, settings.source_port_from, settings.source_port_to);
      const std::wstring host = data_wapi::UrlHost(source_url);
      if (host.empty() || host != settings.source_host) {
        fw::log::LogError(
            L"DataWapi::DoGetFile | source url refused (http or https to the file source "
            L"only), url:%s",
            source_url.c_str());
      } else if (fetch(source_url,
                       L"DataWapi::DoGetFile | download by data_file_list success, but md5 not "
                       L"same, url:%s, md5:%s, md5 from data_file_list.xml:%s",
                       L"DataWapi::DoGetFile | download by data_file_list fail, url:%s")) {
        route = "data_file_list";
      }
    }
    fw::log::LogInfo(L"DataWapi::DoGetFile | file:%s route:%S", name.c_str(),
                     route != nullptr ? route : "none");
    if (route != nullptr) {
      arrived.push_back(sysapi::WideToGbk(name));
      md5_of[arrived.back()] = item.ID;
    }
  }
  data_wapi_signal::FileMap imported;
  if (!arrived.empty()) {
    std::vector<bool> results;
    if (import)
      results = import(arrived);
    else
      fw::log::LogError("DataWapi::DoGetFile | no market store import is set");
    for (size_t i = 0; i < arrived.size(); ++i) {
      const bool ok = i < results.size() && results[i];
      fw::log::LogInfo("DataWapi::DoGetFile | import %s,file:%s", ok ? "ok" : "fail",
                       arrived[i].c_str());
      if (ok)
        imported[sysapi::GbkToWide(arrived[i])] = md5_of[arrived[i]];
    }
  }
  int flag = imported.size() == files.size() ? 1 : 0;
  PostToUiThread(flag, imported);
}

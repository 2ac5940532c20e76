// The quote-line groups: the group file download and its reader.
#include <string>
#include <vector>

#include "app/webapi/data_files.h"
#include "app/webapi/data_wapi.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "platform/sysapi/ini_profile.h"
#include "qnet/autil_net.h"

namespace {

// Fetches the quote-line group file over HTTP and turns it into group records. GetHqServerList
// fills in the request and returns its id at once, while the scheduled DoGetHqServerList downloads
// to the local path, parses that copy and emits the response carrying the same request.
constexpr wchar_t kGroupFile[] = L"harbor_idc_svr.pc.ini";
constexpr wchar_t kGroupsSection[] = L"ServerGroups";
// The readers' buffer, as the group file's values are read.
constexpr DWORD kValueChars = 261;

std::wstring ReadValue(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
  wchar_t buffer[kValueChars] = {};
  sysapi::GetPrivateProfileStringW(section, key, L"", buffer, kValueChars, path.c_str());
  return buffer;
}

}  // namespace

// The index section names other sections: with group_count 2, group_0 "a" and group_1 empty, only
// [a] is read and one group returned. Gaps are skipped, so a position in the result need not equal
// n. A count of zero or below gives an empty list.
std::vector<data_wapi_signal::HqServerGroup> DataWapi::ReadHqServerGroups(
    const std::wstring& path) {
  std::vector<data_wapi_signal::HqServerGroup> groups;
  const int count = static_cast<int>(
      sysapi::GetPrivateProfileIntW(kGroupsSection, L"group_count", 0, path.c_str()));
  for (int n = 0; n < count; ++n) {
    const std::wstring key_name = L"group_" + std::to_wstring(n);
    std::wstring key = ReadValue(kGroupsSection, key_name.c_str(), path);
    if (key.empty())
      continue;
    data_wapi_signal::HqServerGroup group;
    group.name = ReadValue(key.c_str(), L"name", path);
    // Moved only now, since the key served as the section name just above.
    group.groupKey = std::move(key);
    groups.push_back(std::move(group));
  }
  return groups;
}

int64_t DataWapi::GetHqServerList() {
  miscutil::ParamBuilder params;
  params.SetParam(L"FILENAME", kGroupFile);
  HttpRequestFileInfo request;
  request.requestId = AllocTaskId();
  request.url = params.Build(UrlTemplate(L"IDR_URL_HQ_SERVER_FILE").c_str());
  request.fileName = kGroupFile;
  request.localPath = miscutil::GetAppDataDir() + L"work/" + kGroupFile;
  // The request is captured by copy because the local one ends with this call.
  Schedule([this, request] { DoGetHqServerList(request); });
  return request.requestId;
}

void DataWapi::DoGetHqServerList(const HttpRequestFileInfo& request) {
  data_wapi_signal::GetHqServerListRsp rsp;
  rsp.request = request;
  int ok = 0;
  {
    // One task at a time on the one file path.
    const data_wapi::PathLock path_lock(request.localPath);
    data_wapi::CancelingHttpManager http = TaskHttp();
    if (AUtil::Net::DownloadFileWith(&http, request.url, request.localPath, -1)) {
      ok = 1;
      // Parsed while the path lock is held, so another task taking that lock cannot replace the
      // file mid-read.
      rsp.groups = ReadHqServerGroups(request.localPath);
    }
  }
  // Reached after a failed download too, then with ok 0 and no groups.
  GetHqServerListEmit(ok, rsp);
}

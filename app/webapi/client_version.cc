// The client version check and the start of the updater.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/process.h"
#include "qnet/autil_net.h"

namespace {

// The program name any edition may run under; the edition's own is
// edition::kExeName.
const char kDefaultExeName[] = "vska";

// With drop_empty "7..2" gives "7" and "2"; without it there is an empty piece between them. An
// empty text gives no pieces in the first case and one empty piece in the second.
std::vector<std::string> SplitDots(const std::string& text, bool drop_empty) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('.', start);
    // For the last piece the count is npos, which makes substr take the rest of the text.
    std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
    if (!drop_empty || !piece.empty())
      pieces.push_back(std::move(piece));
    if (end == std::string::npos)
      return pieces;
    start = end + 1;
  }
}

// True when |own| (its first three pieces) is below |server| (exactly
// three pieces).
bool ServerIsNewer(const std::string& own, const std::string& server) {
  // The two sides are split differently: the own version may have a fourth piece, which is cut
  // off, while the server's must have exactly three, with empty ones counted.
  std::vector<std::string> mine = SplitDots(own, true);
  if (mine.size() > 3)
    mine.resize(3);
  const std::vector<std::string> theirs = SplitDots(server, false);
  // A version that does not fit gives false, which leaves the decision in UpdaterWanted to the
  // upgrade code.
  if (mine.size() != 3 || theirs.size() != 3)
    return false;
  // The pieces are compared as numbers and the first difference decides. Own 9.9.0 against server
  // 9.10.0 gives 9 < 10 and so true, where comparing text would put "9" above "10".
  for (size_t i = 0; i < 3; ++i) {
    const int a = std::atoi(mine[i].c_str());
    const int b = std::atoi(theirs[i].c_str());
    if (a != b)
      return a < b;
  }
  return false;
}

}  // namespace

// No result record is produced here. The task ends by handing the server's version to RunUpdater,
// by reporting an expired token, or by returning early.
void DataWapi::DoGetClientVersion(const HttpRequestInfo& request) {
  const HttpRequestInfo copy = request;
  std::string version_code;
  int64_t upgrade_code = 0;
  data_wapi::CancelingHttpManager http = TaskHttp();
  std::wstring reply;
  int status_code = 0;
  if (!AUtil::Net::HttpRequestMethodWith(&http, reply, false, copy.url, L"", &status_code,
                                         copy.headers, nullptr)) {
    // The URL passes through LogRedactor, so the log does not get copy.url as it stands.
    fw::log::LogError(L"DataWapi::DoGetClientVersion | 数据获取失败，%d, %s", status_code,
                      data_wapi::LogRedactor::Url(copy.url).c_str());
    return;
  }
  const std::string text = sysapi::WideToUtf8(reply);
  data_wapi::JsonDocument doc;
  if (!data_wapi::ParseWapiReplyOrLog("DataWapi::DoGetClientVersion", text, &doc))
    return;
  try {
    if (!doc.IsObject())
      return;
    const data_wapi::JsonValue* status = data_wapi::JsonMember(doc, "status");
    if (status == nullptr || !doc.HasMember("data"))
      return;
    int value = 0;
    // The status may come as text or as an integer, so "1" and 1 are treated alike. Other JSON
    // types end the task.
    if (status->IsString())
      value = static_cast<int>(data_wapi::WStringToInt64(
          sysapi::Utf8ToWide(std::string(status->GetString(), status->GetStringLength()))));
    else if (status->IsInt())
      value = status->GetInt();
    else
      return;
    // This has to come before the test for 1, which would otherwise drop the code without the
    // token signal.
    if (value == 200001) {
      TokenExpiredEmit();
      return;
    }
    if (value != 1)
      return;
    const data_wapi::JsonValue& data = doc["data"];
    if (!data.IsObject() || !data.HasMember("versionCode") || !data.HasMember("upgradeCode"))
      return;
    version_code = sysapi::WideToGbk(data_wapi::JsonWText(data, "versionCode"));
    upgrade_code = data["upgradeCode"].GetInt64();
  } catch (const std::exception& e) {
    fw::log::LogError("DataWapi::DoGetClientVersion | reading the reply stopped: %s", e.what());
    return;
  }
  // Reached only with status 1 and both fields read; whether their values call for an update is
  // decided further on.
  RunUpdater(version_code, upgrade_code);
}

bool DataWapi::UpdaterWanted(const std::string& ownVersion,
                             const std::string& versionCode,
                             int64_t installed,
                             int64_t upgradeCode) {
  if (versionCode.empty() || upgradeCode <= 0)
    return false;
  return installed < upgradeCode || ServerIsNewer(ownVersion, versionCode);
}

void DataWapi::RunUpdater(const std::string& versionCode, int64_t upgradeCode) {
  // UpdaterWanted tests the same, but stopping here avoids reading version.ini when there is
  // nothing to compare.
  if (versionCode.empty() || upgradeCode <= 0)
    return;
  const std::wstring install = miscutil::GetModuleDir();
  wchar_t buffer[260] = {};
  // If the file or key is missing, the empty default is what gets converted to the installed code.
  sysapi::GetPrivateProfileStringW(L"VersionInfo", L"CurrentVersion", L"", buffer, 260,
                                   (install + L"data/update/version.ini").c_str());
  const int64_t installed = data_wapi::WStringToInt64(buffer);
  const std::string own = sysapi::WideToGbk(miscutil::GetFileVersion());
  if (!UpdaterWanted(own, versionCode, installed, upgradeCode))
    return;
  // The installed updater itself (bin/Update), started elevated; it renews
  // its own file by rename, so no copy is needed for it to run.
  const std::string updater = sysapi::WideToUtf8(install) + "bin/Update";
  // X_OK asks for execute permission, so an updater that exists but cannot be executed ends here
  // too.
  if (access(updater.c_str(), X_OK) != 0) {
    fw::log::LogError("DataWapi::RunUpdater | the updater %s is missing from the installation",
                      updater.c_str());
    return;
  }
  // "1" tells the updater that the program runs under the name every edition
  // may be installed as, "vska" (its own names, mutex and shortcut then),
  // "0" under the edition's own name.
  const bool default_name = sysapi::WideToUtf8(miscutil::GetModuleFileName()) == kDefaultExeName;
  // The arguments are told apart by position: the program path, the own version, the edition code,
  // then the name flag. The order must stay in step with what the updater expects and with the log
  // line below.
  const std::vector<std::string> argv = {updater, own, std::to_string(edition::kEditionCode),
                                         default_name ? "1" : "0"};
  std::string why;
  const sysapi::ElevatedResult started = sysapi::LaunchElevated(argv, &why);
  if (started != sysapi::ElevatedResult::kStarted) {
    fw::log::LogError("DataWapi::RunUpdater | the updater %s was not started: %s", updater.c_str(),
                      why.c_str());
    return;
  }
  fw::log::LogInfo("DataWapi::RunUpdater | updater started: %s %s %s %s", argv[0].c_str(),
                   argv[1].c_str(), argv[2].c_str(), argv[3].c_str());
}

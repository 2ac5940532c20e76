/*
 * Turns the start command line into two clear flags and brings up the page engine. InitCmdLine
 * sets the flags and, when asked to, deletes the user's data folder on the spot. InitializeCef
 * first lets the engine claim the process as a helper, then fills the shared settings from the ini
 * files and the clear_cache argument, and only then initializes the engine. Both parts depend on
 * order: the settings must be complete before Initialize receives them.
 */
#include "app/main/start_options.h"

#include <cctype>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "constants/domain_placeholder.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/browser_startup.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/relay_window.h"
#include "platform/webview/web_view.h"
#include "qnet/signed_in_user.h"

namespace app {

namespace {

bool g_clear_browser_cache = false;
bool g_clear_data = false;

// Keeps empty pieces, so "a  b" split at a space gives "a", "" and "b". Text without the separator
// comes back as one piece, so the result is never empty.
std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t sep) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t pos = text.find(sep, start);
    parts.push_back(
        text.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start));
    if (pos == std::wstring::npos)
      return parts;
    start = pos + 1;
  }
}

// |*flag| from a "name=value" switch; unchanged with fewer than two pieces.
void ReadSwitch(const std::wstring& part, const wchar_t* name, bool* flag) {
  // "-clearcefcache=1" gives true and "-clearcefcache=0" false, while "-clearcefcache" alone
  // changes nothing. A different name with a value also sets the flag to false.
  const std::vector<std::wstring> pieces = SplitAt(part, L'=');
  if (pieces.size() < 2)
    return;
  *flag = pieces[0] == name && pieces[1] != L"0";
}

}  // namespace

bool ClearBrowserCacheFlag() {
  return g_clear_browser_cache;
}

bool ClearDataFlag() {
  return g_clear_data;
}

void ResetStartFlagsForTesting() {
  g_clear_browser_cache = false;
  g_clear_data = false;
}

void InitCmdLine(const std::wstring& text) {
  // The whole text must equal this name; with anything added, this branch is not taken.
  if (text == L"update.exe") {
    g_clear_browser_cache = true;
    return;
  }
  if (text.find(L"Revive.exe") == std::wstring::npos)
    return;
  // Switches are read by position, the cache switch second and the data switch third. "Revive.exe
  // -clearcefcache=1 -cleardatacahce=0" sets only the cache flag; the same switches swapped set
  // neither.
  const std::vector<std::wstring> parts = SplitAt(text, L' ');
  if (parts.size() >= 3) {
    ReadSwitch(parts[1], L"-clearcefcache", &g_clear_browser_cache);
    ReadSwitch(parts[2], L"-cleardatacahce", &g_clear_data);
  }
  if (g_clear_data) {
    // Deletion happens during parsing, not later through ClearDataFlag, so InitCmdLine belongs
    // before code that opens files in this folder. The flag stays set afterwards.
    std::wstring folder = miscutil::GetAppDataDir();
    while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\'))
      folder.pop_back();
    miscutil::DeleteDirectoryTree(folder);
  }
}

BrowserOptions ReadBrowserOptions(const std::string& ini_path, const std::string& install_dir) {
  BrowserOptions options;
  const std::wstring ini = sysapi::Utf8ToWide(ini_path);
  options.devtools_by_f12 = sysapi::GetPrivateProfileIntW(L"devtools", L"f12", 0, ini.c_str()) != 0;
  // [pinned_certificates]: host=PEM file (relative to the installation).
  std::vector<wchar_t> keys(8192);
  // A null key name asks for all key names of the section, written one after another, each ended
  // by a zero, with an empty string closing the list.
  const DWORD n =
      sysapi::GetPrivateProfileStringW(L"pinned_certificates", nullptr, L"", keys.data(),
                                       static_cast<DWORD>(keys.size()), ini.c_str());
  // For the keys "a" and "bc" the pointer goes from offset 0 to 2 and then to 5, where the list
  // ends. An empty section ends the loop at once.
  for (const wchar_t* key = keys.data(); key < keys.data() + n && *key; key += wcslen(key) + 1) {
    wchar_t value[1024] = {};
    sysapi::GetPrivateProfileStringW(L"pinned_certificates", key, L"", value, 1024, ini.c_str());
    std::string file = sysapi::WideToUtf8(value);
    if (file.empty())
      continue;
    // The path is joined without adding a separator, so install_dir must end with one.
    if (file[0] != '/')
      file = install_dir + file;
    // Map keys are case-sensitive, so hosts are stored in lower case. Two keys differing only in
    // case share one entry, and the later one wins.
    std::string host = sysapi::WideToUtf8(key);
    for (char& c : host)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    options.pinned_certificates[host] = file;
  }
  return options;
}

namespace {

// The service domains of the URL bundle, read when a page first asks.
const std::vector<std::wstring>& BrowserServiceDomains() {
  // Parsed once and kept for the whole run, even if the list is empty, so the resource text has to
  // be loaded before the first call.
  static const std::vector<std::wstring> domains = mainpanel::ParseServiceDomains(
      DuiLib::CResourceManager::GetInstance()->GetText(mainpanel::kServiceDomainsKey).str());
  return domains;
}

}  // namespace

// Returns false only when ExecuteProcess has handled this process as a helper, and the caller
// should then not go on as the main program. An engine that fails to start still returns true, and
// the program runs without web pages.
bool InitializeCef(bool clear_cache) {
  // The browser's lines go to the program's log.
  webview::SetLogSink([](webview::LogLevel level, const std::string& line) {
    switch (level) {
      case webview::LogLevel::kDebug:
        fw::log::LogDebug("%s", line.c_str());
        break;
      case webview::LogLevel::kInfo:
        fw::log::LogInfo("%s", line.c_str());
        break;
      case webview::LogLevel::kWarning:
        fw::log::LogWarning("%s", line.c_str());
        break;
      case webview::LogLevel::kError:
        fw::log::LogError("%s", line.c_str());
        break;
    }
  });
  webview::Engine* engine = webview::GetEngine();
  // The engine's command line: the process's switches and "no-proxy-server".
  std::vector<std::string> args = {"--no-proxy-server"};
  const std::string exe = sysapi::ExecutablePath();
  // The slash is kept: "/opt/x/prog" gives "/opt/x/". A path without a slash gives an empty
  // folder.
  const std::string program_dir = exe.substr(0, exe.find_last_of('/') + 1);
  std::unique_ptr<ClientApp> app = ChooseClientApp(args, program_dir);
  // Stands before the folders and settings below, so a helper process leaves without creating or
  // changing them.
  if (engine->ExecuteProcess(args) >= 0)
    return false;
  std::string local = sysapi::LocalAppDataDir();
  sysapi::CreateDirectories(local);
  const std::wstring local_w = sysapi::Utf8ToWide(local);
  const int severity = static_cast<int>(sysapi::GetPrivateProfileIntW(
      L"Log", L"severity", 99, (local_w + L"VSKACef/cef_config.ini").c_str()));
  // A reference to the holder's own settings: the reset clears values left from before, and each
  // later assignment is seen by other users of the holder.
  webview::Settings& settings = CefSettingsHolder::GetInstance()->settings();
  settings = webview::Settings{};
  settings.no_sandbox = 1;
  settings.browser_subprocess_path = L"VSKABrowser";
  settings.multi_threaded_message_loop = 1;
  const std::wstring runlog = local_w + L"VSKACef/main/Runlog";
  // The folder is created first because the log file is to be opened inside it.
  CreateDirectoryRecursive(runlog);
  settings.log_file = runlog + L"/run.log";
  settings.log_severity = severity;
  settings.background_color = 0xFF090910;
  settings.accept_language_list = L"zh-CN";
  settings.switches["no-proxy-server"] = "";
  // Runs after the proxy switch is entered, so the client app receives the map with that entry and
  // can still add to it or change it.
  app->OnBeforeCommandLineProcessing("", &settings.switches);
  // The installation's browser settings: certificates pinned per host and
  // the developer tools' key.
  const std::string install = sysapi::InstallDir();
  // The install folder is passed twice, once to find the ini file and once as the base for
  // relative certificate paths.
  const BrowserOptions options = ReadBrowserOptions(install + "config/browser.ini", install);
  settings.pinned_certificates = options.pinned_certificates;
  CCefWebUI::SetDevToolsByF12(options.devtools_by_f12);
  // The cache folder (cookies, logins) is the user's own; a refusal leaves
  // the engine without one, which keeps nothing on disk.
  if (!CCefWebBrower::SetCacheDirPath(&settings, clear_cache))
    fw::log::LogWarning("InitializeCef | no cache folder: the pages keep nothing between runs");
  // Pages get "#DOMAINNAME#" filled with the service domain the domain test
  // chose (nothing until it has), and only frames on the service domains
  // get the token.
  CefSettingsHolder::GetInstance()->SetDomainPair(
      kDomainNamePlaceholder, [] { return SignedInUser::GetInstance()->GetWebAccess().domain; });
  webview::SetTokenFrameRule([](const std::string& frame_url) {
    return mainpanel::MayReceiveToken(sysapi::Utf8ToWide(frame_url), BrowserServiceDomains());
  });
  // Takes the settings as they stand now, so anything the engine must know has to be set above
  // this line.
  if (!engine->Initialize(settings))
    fw::log::LogError("InitializeCef | the page engine did not start: web pages are not shown");
  // Reached even when the engine did not start, so the temporary window is created in both cases.
  SetClientTempWindow(CreateClientTempWindow(nullptr));
  return true;
}

}  // namespace app

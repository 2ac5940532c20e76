#include "app/main/start_options.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/web_view.h"

namespace app {

namespace {

bool g_clear_browser_cache = false;
bool g_clear_data = false;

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
  if (text == L"update.exe") {
    g_clear_browser_cache = true;
    return;
  }
  if (text.find(L"Revive.exe") == std::wstring::npos)
    return;
  const std::vector<std::wstring> parts = SplitAt(text, L' ');
  if (parts.size() >= 3) {
    ReadSwitch(parts[1], L"-clearcefcache", &g_clear_browser_cache);
    ReadSwitch(parts[2], L"-cleardatacahce", &g_clear_data);
  }
  if (g_clear_data) {
    std::wstring folder = miscutil::GetAppDataDir();
    while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\'))
      folder.pop_back();
    miscutil::DeleteDirectoryTree(folder);
  }
}

bool InitializeCef(bool clear_cache) {
  webview::Engine* engine = webview::GetEngine();
  std::vector<std::string> args;
  if (engine->ExecuteProcess(args) >= 0)
    return false;
  std::string local = sysapi::LocalAppDataDir();
  sysapi::CreateDirectories(local);
  const std::wstring local_w = sysapi::Utf8ToWide(local);
  const int severity = static_cast<int>(sysapi::GetPrivateProfileIntW(
      L"Log", L"severity", 99, (local_w + L"VSKACef/cef_config.ini").c_str()));
  webview::Settings settings;
  settings.no_sandbox = 1;
  settings.browser_subprocess_path = L"VSKABrowser";
  settings.multi_threaded_message_loop = 1;
  const std::wstring runlog = local_w + L"VSKACef/main/Runlog";
  miscutil::CreateDirectories(runlog.c_str());
  settings.log_file = runlog + L"/run.log";
  settings.log_severity = severity;
  settings.background_color = 0xFF090910;
  settings.accept_language_list = L"zh-CN";
  // The cache folder: temp folder + program name + "Browser".
  std::error_code ec;
  std::wstring name = miscutil::GetModuleFileName();
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos)
    name.resize(dot);
  if (name.empty())
    name = L"VSKA";
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path(ec) / (sysapi::WideToUtf8(name) + "Browser");
  if (clear_cache)
    std::filesystem::remove_all(cache, ec);
  std::filesystem::create_directories(cache, ec);
  settings.cache_path = sysapi::Utf8ToWide(cache.string());
  if (!engine->Initialize(settings))
    fw::log::LogError("InitializeCef | the page engine did not start: web pages are not shown");
  return true;
}

}  // namespace app

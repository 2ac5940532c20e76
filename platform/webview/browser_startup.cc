#include "platform/webview/browser_startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/web_page.h"

namespace {

namespace fs = std::filesystem;

bool IsSeparator(wchar_t c) {
  return c == L'/' || c == L'\\';
}

std::string Native(const std::wstring& path) {
  std::string out = sysapi::WideToUtf8(path);
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  return out;
}

// The folder's entries go; links among them are removed, never followed.
void ClearFolder(const std::string& folder) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::error_code remove_ec;
    fs::remove_all(entry.path(), remove_ec);
  }
}

}  // namespace

// ---- CefSettingsHolder ----

CefSettingsHolder* CefSettingsHolder::GetInstance() {
  static auto* holder = new CefSettingsHolder();  // lives to the exit
  return holder;
}

void CefSettingsHolder::SetDomainPair(std::wstring placeholder,
                                      std::function<std::wstring()> domain) {
  placeholder_ = std::move(placeholder);
  domain_ = std::move(domain);
}

std::pair<std::wstring, std::wstring> CefSettingsHolder::DomainPair() const {
  return {placeholder_, domain_ ? domain_() : std::wstring()};
}

// ---- The cache folder ----

bool CCefWebBrower::SetCacheDirPath(webview::Settings* settings, bool clear) {
  return SetCacheDirPathIn(settings, clear, sysapi::LocalAppDataDir(), sysapi::ExecutablePath(),
                           ::geteuid());
}

bool CCefWebBrower::SetCacheDirPathIn(webview::Settings* settings,
                                      bool clear,
                                      const std::string& local_dir,
                                      const std::string& program_path,
                                      unsigned owner_uid) {
  if (local_dir.empty())
    return false;
  std::string base = local_dir;
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  std::string name = "VSKABrowser";
  const size_t slash = program_path.find_last_of("/\\");
  if (slash != std::string::npos) {
    std::string file = program_path.substr(slash + 1);
    if (const size_t dot = file.rfind('.'); dot != std::string::npos)
      file.resize(dot);
    if (!file.empty())
      name = file + "Browser";
  }
  const std::string folder = base + "/" + name;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    webview::Log(webview::LogLevel::kError, "CCefWebBrower::SetCacheDirPath|cannot make " + folder);
    return false;
  }
  // Whatever stands there must be the user's own folder, reached without a
  // link.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner_uid) {
    if (fd >= 0)
      ::close(fd);
    webview::Log(webview::LogLevel::kError,
                 "CCefWebBrower::SetCacheDirPath|refused " + folder +
                     ": not a folder of this user (a link, a file or another owner)");
    return false;
  }
  if ((st.st_mode & 0777) != 0700)
    ::fchmod(fd, 0700);
  ::close(fd);
  if (clear)
    ClearFolder(folder);
  settings->cache_path = sysapi::Utf8ToWide(folder);
  webview::Log(webview::LogLevel::kDebug,
               "CCefWebBrower::SetCacheDirPath|suc=1, cache_path=" + folder);
  return true;
}

// ---- Folder helpers ----

bool DirectoryExists(const std::wstring& path) {
  struct stat st {};
  return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectoryRecursive(const std::wstring& path_in) {
  if (path_in.size() < 2)
    return false;
  std::wstring path = path_in;
  if (IsSeparator(path.back()))
    path.pop_back();
  if (path.size() <= 3)
    return DirectoryExists(path);
  if (DirectoryExists(path))
    return true;
  size_t sep = std::wstring::npos;
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) {
      sep = i;
      break;
    }
  }
  if (sep == std::wstring::npos || sep == 0)
    return false;
  if (!CreateDirectoryRecursive(path.substr(0, sep)))
    return false;
  return ::mkdir(Native(path).c_str(), 0755) == 0;
}

// ---- Process applications ----

void ClientAppBrowser::OnBeforeCommandLineProcessing(const std::string&,
                                                     std::map<std::string, std::string>* switches) {
  (*switches)["ppapi-out-of-process"] = "";
  (*switches)["ppapi-flash-version"] = "49.0.2623.112";
  (*switches)["ppapi-flash-path"] = program_dir_ + "plugins/49.0.2623.112/pepflashplayer.dll";
}

std::unique_ptr<ClientApp> ChooseClientApp(const std::vector<std::string>& args,
                                           const std::string& program_dir) {
  for (const std::string& arg : args) {
    if (arg.rfind("--type=", 0) != 0)
      continue;
    if (arg.substr(7) == "renderer")
      return std::make_unique<ClientAppRenderer>();
    return std::make_unique<ClientAppOther>();
  }
  return std::make_unique<ClientAppBrowser>(program_dir);
}

void DeleteAllBrowserCookies() {
  webview::GetEngine()->DeleteAllCookies();
}

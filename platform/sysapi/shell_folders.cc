/*
 * Turns a folder number into a path built from environment variables or the path helpers. The
 * switch only chooses the folder; the shared tail then rejects an empty choice, adds the
 * separator, creates the folder on request and assigns the output last.
 */
#include "platform/sysapi/shell_folders.h"

#include <cstdlib>

#include "platform/sysapi/paths.h"

namespace sysapi {
namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : "/tmp";
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

}  // namespace

bool GetSpecialFolderPath(int csidl, bool create, std::string* path) {
  std::string folder;
  switch (csidl) {
    case CSIDL_APPDATA: {
      std::string data = UserDataDir();
      // Trailing slashes go first, or rfind would hit the last one and give back the folder
      // itself. "/home/u/.local/share/App/" thus becomes "/home/u/.local/share/". An empty
      // UserDataDir() has no slash, so the folder stays empty and the call fails.
      while (data.size() > 1 && data.back() == '/')
        data.pop_back();
      size_t slash = data.rfind('/');
      folder = slash == std::string::npos ? std::string() : data.substr(0, slash + 1);
      break;
    }
    case CSIDL_LOCAL_APPDATA:
      folder = LocalAppDataDir();
      break;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      folder = EnvOr("XDG_DESKTOP_DIR", JoinPath(Home(), "Desktop"));
      break;
    case CSIDL_PROGRAMS:
      folder = JoinPath(EnvOr("XDG_DATA_HOME", JoinPath(Home(), ".local/share")), "applications");
      break;
    case CSIDL_STARTUP:
      folder = JoinPath(EnvOr("XDG_CONFIG_HOME", JoinPath(Home(), ".config")), "autostart");
      break;
    default:
      return false;
  }
  if (folder.empty())
    return false;
  folder = WithTrailingSeparator(folder);
  if (create && !CreateDirectories(folder))
    return false;
  *path = folder;
  return true;
}

}  // namespace sysapi

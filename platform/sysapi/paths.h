// Paths and well-known folders. Paths accept both "\" and "/" as separators
// and are joined with "/". Folder functions return a trailing "/".
//
// Every root can be moved by an environment variable so tests run in
// temporary folders:
//   VSKA_INSTALL_DIR     installation folder (default: the parent of the
//                        `bin` folder that holds the running program)
//   VSKA_USER_DATA_DIR   per-user data folder (default:
//                        ${XDG_DATA_HOME:-~/.local/share}/<product folder>/)
//   VSKA_LOCAL_DATA_DIR  local application data (default:
//                        ${XDG_CACHE_HOME:-~/.cache}/)
//   VSKA_RUNTIME_DIR     lock files and other per-session files (default:
//                        ${XDG_RUNTIME_DIR:-/tmp}/vska-<uid>/)
// The environment is read on every call, so tests may change it.
// Thread-safe as long as nobody changes the environment concurrently.
#ifndef PLATFORM_SYSAPI_PATHS_H_
#define PLATFORM_SYSAPI_PATHS_H_

#include <string>
#include <string_view>

namespace sysapi {

// Replaces every "\" by "/".
std::string NormalizeSeparators(std::string_view path);
std::wstring NormalizeSeparators(std::wstring_view path);

// The native path of a wide path: UTF-8 with every "\" turned into "/".
std::string NativePath(std::wstring_view path);

// Joins two path pieces with exactly one "/" between them. An empty piece
// leaves the other unchanged; an absolute |tail| is still appended.
std::string JoinPath(std::string_view head, std::string_view tail);
std::wstring JoinPath(std::wstring_view head, std::wstring_view tail);

// Ensures a trailing "/" (an empty path stays empty).
std::string WithTrailingSeparator(std::string_view path);

// Absolute path of the running program ("/proc/self/exe").
std::string ExecutablePath();
// Installation folder with a trailing "/".
std::string InstallDir();
// Per-user data folder with a trailing "/": VSKA_USER_DATA_DIR when set,
// else ${XDG_DATA_HOME:-~/.local/share}/<product folder word>/; empty while
// no word was set (a program never works in the shared data root).
std::string UserDataDir();
// Local application data folder with a trailing "/".
std::string LocalAppDataDir();
// Runtime folder with a trailing "/", created (mode 0700) on first use.
std::string RuntimeDir();

// The product's folder word under the data roots, from the edition table;
// the program sets it before any folder is used. Empty until then.
void SetProductFolderName(std::string_view name);
std::string ProductFolderName();

// Creates a folder and its missing parents. True when it exists afterwards.
bool CreateDirectories(std::string_view path);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_PATHS_H_

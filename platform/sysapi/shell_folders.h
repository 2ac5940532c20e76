// Shell folders by their Windows CSIDL numbers, like SHGetSpecialFolderPath.
// Any thread; the environment is read on every call.
#ifndef PLATFORM_SYSAPI_SHELL_FOLDERS_H_
#define PLATFORM_SYSAPI_SHELL_FOLDERS_H_

#include <string>

namespace sysapi {

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;

// The folder with a trailing "/":
//   CSIDL_APPDATA        the parent of UserDataDir() (so that it joined with
//                        the product folder name is the per-user data folder)
//   CSIDL_LOCAL_APPDATA  LocalAppDataDir()
//   CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY  $XDG_DESKTOP_DIR or ~/Desktop
//   CSIDL_PROGRAMS       ${XDG_DATA_HOME:-~/.local/share}/applications
//   CSIDL_STARTUP        ${XDG_CONFIG_HOME:-~/.config}/autostart
// With |create| the folder and its parents are made. False for other
// numbers or when creation fails; |*path| is then unchanged.
[[nodiscard]] bool GetSpecialFolderPath(int csidl, bool create, std::string* path);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_SHELL_FOLDERS_H_

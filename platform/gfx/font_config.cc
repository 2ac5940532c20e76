/*
 * Picks one fontconfig file, builds a separate FcConfig from it and makes that current only after
 * it has parsed and yielded at least one font, so a failed load leaves the process's configuration
 * as it was.
 */
#include "platform/gfx/font_config.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace gfx {

namespace {

bool FileExists(const std::string& path) {
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

std::string InstalledConfigPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return std::string();
  // readlink writes no terminating zero, so the length comes from its result.
  std::string exe(buf, static_cast<size_t>(n));
  // <install>/bin/<program> -> <install>/share/fonts/vska-fonts.conf
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos)
    return std::string();
  std::string bin = exe.substr(0, slash);
  slash = bin.rfind('/');
  if (slash == std::string::npos)
    return std::string();
  // For /bin/prog the second slash is at 0, the prefix is empty and the result is
  // /share/fonts/vska-fonts.conf.
  return bin.substr(0, slash) + "/share/fonts/vska-fonts.conf";
}

}  // namespace

std::string DefaultFontConfigPath() {
  // An empty variable counts as unset. A set one is returned unchecked, so a wrong path fails in
  // LoadFontConfig instead of falling through to the installed file.
  if (const char* env = std::getenv("VSKA_FONTCONFIG_FILE"); env && *env)
    return env;
  std::string installed = InstalledConfigPath();
  if (FileExists(installed))
    return installed;
  return VSKA_GFX_SOURCE_FONTCONF;
}

bool LoadFontConfig(const std::string& path) {
  if (!FileExists(path)) {
    std::fprintf(stderr, "gfx::LoadFontConfig | cannot read %s\n", path.c_str());
    return false;
  }
  FcConfig* config = FcConfigCreate();
  if (!config)
    return false;
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    std::fprintf(stderr, "gfx::LoadFontConfig | cannot parse %s\n", path.c_str());
    FcConfigDestroy(config);
    return false;
  }
  // The set belongs to config and is not freed here.
  FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
  if (!fonts || fonts->nfont == 0) {
    std::fprintf(stderr, "gfx::LoadFontConfig | %s names no font\n", path.c_str());
    FcConfigDestroy(config);
    return false;
  }
  // FcConfigSetCurrent takes its own reference.
  bool ok = FcConfigSetCurrent(config);
  FcConfigDestroy(config);
  return ok;
}

bool EnsureFontConfig() {
  static std::once_flag once;
  static bool result = false;
  // Threads arriving during the first load wait here, so result is final when read below.
  std::call_once(once, [] {
    std::string path = DefaultFontConfigPath();
    result = LoadFontConfig(path);
    if (!result)
      std::fprintf(stderr, "gfx::EnsureFontConfig | using the system fonts instead of %s\n",
                   path.c_str());
  });
  return result;
}

}  // namespace gfx

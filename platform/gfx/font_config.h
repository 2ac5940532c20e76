// The project's fontconfig setup. The program and the tests load the shipped
// fontconfig file (fonts/vska-fonts.conf) so that "微软雅黑", "宋体" and the
// other Windows face names resolve to the Noto CJK fonts on every machine.
// Any thread; the configuration is process-wide.
#ifndef PLATFORM_GFX_FONT_CONFIG_H_
#define PLATFORM_GFX_FONT_CONFIG_H_

#include <string>

namespace gfx {

// Path of the fontconfig file: $VSKA_FONTCONFIG_FILE when set, else
// share/fonts/vska-fonts.conf under the installation folder when it exists,
// else the copy in the source tree this build was made from.
std::string DefaultFontConfigPath();

// Loads |path| and makes it the process's current fontconfig configuration.
// Must run before the first text is laid out to take effect for the text
// engines created later. Leaves the current configuration unchanged and
// returns false when the file cannot be parsed or names no usable font.
[[nodiscard]] bool LoadFontConfig(const std::string& path);

// Loads DefaultFontConfigPath() once per process; later calls return the
// first result. On failure the system configuration stays in use (logged).
bool EnsureFontConfig();

}  // namespace gfx

#endif  // PLATFORM_GFX_FONT_CONFIG_H_

// The user's autostart entry of a program: "<run value>.desktop" in the XDG
// autostart folder (${XDG_CONFIG_HOME:-~/.config}/autostart/). It stands in
// for the program's value in the Windows Run key: the entry exists while
// start with the session is on, and its Exec line names the program. Each
// program passes its own run value, so two programs keep separate entries.
// Any thread; the functions touch only the file system.
#ifndef PLATFORM_DESKTOP_AUTOSTART_H_
#define PLATFORM_DESKTOP_AUTOSTART_H_

#include <string>
#include <string_view>

namespace desktop {

// The full path of the entry of |run_value| (the folder need not exist).
std::string AutoStartEntryPath(std::string_view run_value);

// Quotes |program| for an Exec line: the path in double quotes with '"',
// '`', '$' and '\' escaped. Empty when the path holds a control character
// (a newline would start another key of the entry).
std::string QuoteExecArgument(std::string_view program);

// Writes the entry for |program| (replacing an older one). False when the
// path is unusable or the file cannot be written; nothing half-written is
// left behind.
[[nodiscard]] bool WriteAutoStartEntry(std::string_view run_value, std::string_view program);
// Removes the entry. True when it is gone afterwards.
bool RemoveAutoStartEntry(std::string_view run_value);
// True when the entry exists.
bool AutoStartEntryExists(std::string_view run_value);
// The program named by the entry's Exec line, unquoted; false when there is
// no entry or no Exec line (|program| unchanged).
bool ReadAutoStartProgram(std::string_view run_value, std::string* program);

}  // namespace desktop

#endif  // PLATFORM_DESKTOP_AUTOSTART_H_

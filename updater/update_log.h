// The updater's own log: one UTF-16LE file a day (yyyymmdd.log, a byte-order
// mark first) in the log folder set at start-up, each entry a line break,
// the local date and time, a tab and the text. The same line goes to
// standard error as UTF-8, so a terminal or a test sees it too.
//
// Any thread. Entries of two threads may interleave by line; an entry that
// cannot be written is dropped.
#ifndef UPDATER_UPDATE_LOG_H_
#define UPDATER_UPDATE_LOG_H_

#include <string>

namespace updater {

// Sets the folder of the daily files (UTF-8; created when missing, 0700).
// Until it is set, entries go to standard error only.
void SetUpdateLogFolder(const std::string& folder);

// Writes one entry.
void WriteUpdateLog(const std::wstring& text);
// printf-style with the MSVC dialect of sysapi::FormatW (%s of wide text).
void WriteUpdateLogF(const wchar_t* format, ...);

}  // namespace updater

#endif  // UPDATER_UPDATE_LOG_H_

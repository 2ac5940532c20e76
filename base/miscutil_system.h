// System, file and process helpers: the program's folders, the machine's
// network address and system version, the program's version texts, small
// file operations, the search for a running instance, the start of the
// restarter and the user texts of web-API error codes.
//
// Wide paths are native paths; "\" also separates. Folders that are said to
// end in a separator end in "/". Every function is safe on any thread; the
// cached ones fill their cache once, on the first successful call.
#ifndef BASE_MISCUTIL_SYSTEM_H_
#define BASE_MISCUTIL_SYSTEM_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/sysapi/win_types.h"

namespace miscutil {

// Installation folder (the parent of the `bin` folder of the program) with
// a trailing "/". Cached; the first call also makes it the current folder.
std::wstring GetModuleDir();
// File name of the program (after the last separator of its path). Cached.
std::wstring GetModuleFileName();
// GetModuleDir() + "image/". Cached.
std::wstring GetImageDir();
// The per-user data folder with a trailing "/", built on every call.
std::wstring GetAppDataDir();

// A new GUID as "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X".
std::wstring NewGuidString();
// "%d.%d.%d.%d" of the program's file version (set at build time); empty
// when none was set.
std::wstring GetFileVersion();
// The file version without its last part when it has exactly four
// non-empty parts ("1.2.3.4" gives "1.2.3"), else empty.
std::wstring GetProductVersion();
// The product name set at build time; empty when none was set.
std::wstring GetProductName();

// An existing file or folder gives true; otherwise the file is created
// empty. On failure the errno goes to |*error| (may be null) and false is
// returned.
bool CreateEmptyFile(const std::wstring& path, DWORD* error);
// Null gives false, an existing folder true; otherwise the folder is created
// with its missing parents.
bool CreateDirectories(const wchar_t* path);
// Deletes the folder with everything in it; an empty path does nothing and
// failures to delete are ignored.
void DeleteDirectoryTree(const std::wstring& folder);
// Deletes every file (not subfolder) of |folder| (ending in a separator)
// whose full path (folder + name) is not in |keep| (exact comparison). A
// null or missing folder does nothing.
void DeleteFilesExcept(const wchar_t* folder, const std::vector<std::wstring>& keep);
// Clears |*files| and adds folder + name of every file (not subfolder) whose
// name contains |fragment|. True when at least one was found.
bool FindFilesContaining(const std::wstring& folder,
                         const std::wstring& fragment,
                         std::vector<std::wstring>* files);
// Creates the folder if needed, then copies every file whose name does not
// contain |fragment| to "cache_" + its name in the same folder, overwriting.
void CopyMatchingFiles(const std::wstring& folder, const std::wstring& fragment);
// Reads the whole file. True only when it exists and every byte was read;
// |*bytes| is replaced only then.
bool ReadFileBytes(const std::wstring& path, std::string* bytes);
// Unpacks |path| ending in ".gz" (any letter case) to the path without that
// suffix (stored in |*out_path|) through zlib's gzip reader; a file that is
// not compressed is copied unchanged. True only when the data were read
// without error and at least one byte was written; the output is written to
// a temporary name and renamed into place, so a failure leaves no partial
// file (an input that unpacks to nothing leaves an empty file). A path
// without the suffix is not touched: |*out_path| becomes the path itself
// and the result is true. |*error| (may be null) becomes 0 when the work
// was cut short by lack of memory.
bool GunzipFile(const std::wstring& path, std::wstring* out_path, int* error);

// Id of the first (lowest-id) other running process whose executable name
// is exactly |name|; 2147483647 when there is none. The calling process is
// never found.
DWORD FindProcessByName(const std::wstring& name);

// Starts the restarter bin/Revive of the installation folder, detached, with
// the arguments: this process's id, this program's path with every blank
// replaced by "*", "-clearcefcache=1|0" and "-cleardatacahce=1|0" (spelled
// so), in the installation folder. True when it was started; false (logged)
// when the installation has none or it could not be started.
bool RelaunchApp(bool clear_browser_cache, bool clear_data_cache);

// User message for the error code of a web-API reply (GBK text).
std::wstring GetHttpApiErrorText(const std::string& code);

namespace system {

// The machine's network (MAC) address as upper-case hex digits, from the
// registry cache value "mac_address" or the first non-loopback adapter with
// a hardware address. Cached once non-empty.
std::string GetNetWorkAddress();
// Name of the system version, "linux <major>.<minor>" of the kernel; "win
// unknown" when it cannot be read (not cached then). Cached.
std::string GetOSVersionName();

}  // namespace system

namespace internal {
// The version arithmetic of GetProductVersion, for tests.
std::wstring ProductVersionFromFileVersion(const std::wstring& file_version);
}  // namespace internal

}  // namespace miscutil

#endif  // BASE_MISCUTIL_SYSTEM_H_

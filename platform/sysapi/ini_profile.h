// Ini profile functions with the semantics of the Windows private-profile
// calls, over files in the ini format:
// - sections "[name]" and lines "key=value"; section and key names compare
//   without regard to ASCII letter case; the first matching section and key
//   win; lines starting with ";" are comments;
// - blanks around names and values are removed, then one pair of matching
//   quotes ('...' or "...") around a value;
// - reads truncate to the buffer length (the result always ends in a NUL)
//   and return the number of characters copied without the NUL;
// - a null section lists the section names, a null key the keys of the
//   section, each NUL-terminated with one more NUL at the end;
// - writes change only the lines concerned and keep the rest of the file
//   byte for byte; the file is replaced atomically (temporary file and
//   rename). A null value deletes the key, a null key the whole section.
//
// Files are read as UTF-16LE when they start with its byte-order mark, as
// UTF-8 after a UTF-8 byte-order mark, and as GBK (the ANSI code page)
// otherwise; writes keep the file's encoding, and new files are GBK. Wide
// paths are native paths (UTF-8 on disk) in which "\" also separates; the
// narrow functions take GBK paths and texts, as the Windows "A" functions
// take ANSI. A relative path is relative to the current folder.
//
// Any thread: writes of this process are serialised by one lock.
#ifndef PLATFORM_SYSAPI_INI_PROFILE_H_
#define PLATFORM_SYSAPI_INI_PROFILE_H_

#include "platform/sysapi/win_types.h"

namespace sysapi {

DWORD GetPrivateProfileStringW(const wchar_t* section,
                               const wchar_t* key,
                               const wchar_t* default_value,
                               wchar_t* buffer,
                               DWORD size,
                               const wchar_t* file);
DWORD GetPrivateProfileStringA(const char* section,
                               const char* key,
                               const char* default_value,
                               char* buffer,
                               DWORD size,
                               const char* file);

// The value read as an integer: blanks, an optional sign and a "0x", "0o"
// or "0b" prefix are accepted, reading stops at the first other character;
// a missing or empty value gives |default_value|. Negative values come back
// as their two's complement, as on Windows.
UINT GetPrivateProfileIntW(const wchar_t* section,
                           const wchar_t* key,
                           INT default_value,
                           const wchar_t* file);
UINT GetPrivateProfileIntA(const char* section,
                           const char* key,
                           INT default_value,
                           const char* file);

// Creates the file (not its folder) when needed. FALSE when the section is
// null, the file cannot be written, or the key/section to delete is missing
// from a file that does not exist.
BOOL WritePrivateProfileStringW(const wchar_t* section,
                                const wchar_t* key,
                                const wchar_t* value,
                                const wchar_t* file);
BOOL WritePrivateProfileStringA(const char* section,
                                const char* key,
                                const char* value,
                                const char* file);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_INI_PROFILE_H_

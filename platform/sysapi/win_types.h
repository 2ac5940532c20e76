// Windows integer types with their Windows widths, for code that keeps the
// Windows vocabulary. `LONG` and `DWORD` are 32-bit as on Windows; the
// platform's own `long` is 64-bit and is never used for record fields.
#ifndef PLATFORM_SYSAPI_WIN_TYPES_H_
#define PLATFORM_SYSAPI_WIN_TYPES_H_

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// The Windows calendar record.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Code pages with their Windows numbers. CP_ACP is GBK on this build, as on
// the Chinese Windows the product runs on.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;

#endif  // PLATFORM_SYSAPI_WIN_TYPES_H_

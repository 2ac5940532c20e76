// printf-style formatting in the MSVC dialect the program's format strings
// are written in:
//   - in narrow functions `%s` takes `const char*` and `%S` `const wchar_t*`;
//     in wide functions `%s` takes `const wchar_t*` and `%S` `const char*`;
//     `%hs` is always narrow and `%ls`/`%ws` always wide (likewise `%c`/`%C`);
//   - `%I64d`/`%I64u`/`%I64x` take 64-bit values, `%I32d` 32-bit, `%Id`/`%Iu`
//     pointer-sized values; `%ld`/`%lu`/`%lx` take 32-bit values as `long`
//     does on Windows; `%lld`, `%hd`, `%zu`, `%p`, `%f`/`%e`/`%g`/`%a` as in C.
//   - `%n` is not supported and prints nothing.
// Narrow text placed into wide output is read as GBK and wide text placed into
// narrow output is written as GBK (the "ANSI" code page of this build). A null
// string argument prints "(null)".
// Numbers are always written in the C locale (a point before the decimals, no
// digit grouping), whatever locale the process or the thread has set.
// Thread-safe.
#ifndef PLATFORM_SYSAPI_FORMAT_H_
#define PLATFORM_SYSAPI_FORMAT_H_

#include <locale.h>

#include <cstdarg>
#include <string>

namespace sysapi {

std::string FormatA(const char* fmt, ...);
std::string VFormatA(const char* fmt, va_list args);
std::wstring FormatW(const wchar_t* fmt, ...);
std::wstring VFormatW(const wchar_t* fmt, va_list args);

// Appending forms, for callers that build into a reused buffer.
void AppendVFormatA(std::string* out, const char* fmt, va_list args);
void AppendVFormatW(std::wstring* out, const wchar_t* fmt, va_list args);

// The C locale as a handle for the `_l` functions (strtod_l and the like) and
// for uselocale(); made once, never freed.
locale_t CLocale();

// Reads a number at the start of |text| as strtod does in the C locale.
double StrToDoubleC(const char* text, char** end);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_FORMAT_H_

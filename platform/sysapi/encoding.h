// Code-page conversions between wide text (UTF-32 `std::wstring` in memory),
// GBK (code page 936, also the "ANSI" code page of this build), UTF-8 and
// UTF-16LE bytes.
//
// All functions are safe on any thread: GBK conversions use one iconv
// converter per thread. Characters that the target cannot hold become "?",
// as Windows does; malformed UTF-8 input becomes U+FFFD.
#ifndef PLATFORM_SYSAPI_ENCODING_H_
#define PLATFORM_SYSAPI_ENCODING_H_

#include <string>
#include <string_view>

#include "platform/sysapi/win_types.h"

namespace sysapi {

std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// UTF-16 little-endian bytes, as stored in files and resources. An odd
// trailing byte is ignored; unpaired surrogates become U+FFFD.
std::wstring Utf16LeToWide(std::string_view bytes);
std::string WideToUtf16Le(std::wstring_view wide);

// The Windows `MultiByteToWideChar`/`WideCharToMultiByte` pair for the code
// pages CP_ACP, CP_GBK and CP_UTF8. Any other code page is treated as CP_ACP.
std::wstring MultiByteToWide(UINT code_page, std::string_view bytes);
std::string WideToMultiByte(UINT code_page, std::wstring_view wide);

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_ENCODING_H_

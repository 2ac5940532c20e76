// The text colours of the private-fund list rows (0xAARRGGBB; neutral
// texts and missing values are kept with alpha 0, the rest opaque) and the
// words and colours of a holding's five change states.

#ifndef APP_PANELS_PRIVATE_FUNDS_INTERNAL_ROW_COLOURS_H_
#define APP_PANELS_PRIVATE_FUNDS_INTERNAL_ROW_COLOURS_H_

#include "platform/sysapi/win_types.h"

namespace private_funds::row_colours {

inline constexpr DWORD kNeutral = 0x00E6E6E6;
inline constexpr DWORD kMissing = 0x00999999;
inline constexpr DWORD kWatched = 0xFF02E2F4;  // A followed fund or stock.
inline constexpr DWORD kPlain = 0xFFF4F636;    // One not followed.
inline constexpr DWORD kRed = 0xFFEA2827;
inline constexpr DWORD kGreen = 0xFF31ED24;
inline constexpr DWORD kDeepGreen = 0xFF0FBA0F;
inline constexpr DWORD kPale = 0xFFBCBFC4;

// 不变, 新进, 增持, 减持, 退出 by state 0..4.
inline const wchar_t* const kStatusWords[5] = {L"不变", L"新进", L"增持", L"减持", L"退出"};
inline constexpr DWORD kStatusColours[5] = {0xFFE5E5E5, 0xFFFF2AFD, 0xFFEA2827, 0xFF31ED24,
                                            0xFF7DA5DC};

}  // namespace private_funds::row_colours

#endif  // APP_PANELS_PRIVATE_FUNDS_INTERNAL_ROW_COLOURS_H_

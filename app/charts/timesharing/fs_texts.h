// The skin text ids the time-sharing chart reads, with the chart's own
// wording for a skin that lacks one.
#ifndef APP_CHARTS_TIMESHARING_FS_TEXTS_H_
#define APP_CHARTS_TIMESHARING_FS_TEXTS_H_

#include <string>

namespace fsline {

// These ids are strings, not numeric Windows resources, and each one spells out its own constant's
// name. As inline constexpr arrays they are one object across all sources that include the header.
inline constexpr wchar_t IDR_TEXT_BIZ_HAND[] = L"IDR_TEXT_BIZ_HAND";
inline constexpr wchar_t IDR_TEXT_BIZ_WAN[] = L"IDR_TEXT_BIZ_WAN";
inline constexpr wchar_t IDR_TEXT_BIZ_YI[] = L"IDR_TEXT_BIZ_YI";
// The spelling is part of the lookup key. If the string changes and the skin does not, FsText
// finds nothing and quietly returns the fallback.
inline constexpr wchar_t IDR_TEXT_BIZ_AVAREGE[] = L"IDR_TEXT_BIZ_AVAREGE";
inline constexpr wchar_t IDR_TEXT_BIZ_CHENGJIAOLIANG[] = L"IDR_TEXT_BIZ_CHENGJIAOLIANG";
inline constexpr wchar_t IDR_TEXT_BIZ_CHENGJIAO_E[] = L"IDR_TEXT_BIZ_CHENGJIAO_E";
inline constexpr wchar_t IDR_TEXT_BIZ_CLOSE[] = L"IDR_TEXT_BIZ_CLOSE";
inline constexpr wchar_t IDR_TEXT_BIZ_HIGH[] = L"IDR_TEXT_BIZ_HIGH";
inline constexpr wchar_t IDR_TEXT_BIZ_LOW[] = L"IDR_TEXT_BIZ_LOW";
inline constexpr wchar_t IDR_TEXT_BIZ_ZHANGDIEFU[] = L"IDR_TEXT_BIZ_ZHANGDIEFU";
inline constexpr wchar_t IDR_TEXT_TLINE_TLINE_PRICE[] = L"IDR_TEXT_TLINE_TLINE_PRICE";
inline constexpr wchar_t IDR_TEXT_BIZ_DATE[] = L"IDR_TEXT_BIZ_DATE";
// Short forms are ids of their own, not cut from the long text, so each needs its own skin entry
// or fallback.
inline constexpr wchar_t IDR_TEXT_BIZ_PRICE_ABBREVIATION[] = L"IDR_TEXT_BIZ_PRICE_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_AVAREGE_ABBREVIATION[] = L"IDR_TEXT_BIZ_AVAREGE_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_ZHANGDIE_ABBREVIATION[] =
    L"IDR_TEXT_BIZ_ZHANGDIE_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_ZHANGDIEFU_ABBREVIATION[] =
    L"IDR_TEXT_BIZ_ZHANGDIEFU_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_CHENGJIAOLIANG_ABBREVIATION[] =
    L"IDR_TEXT_BIZ_CHENGJIAOLIANG_ABBREVIATION";
// Written CHENGJIAOE here but CHENGJIAO_E in the long form; one cannot be built from the other by
// adding the suffix.
inline constexpr wchar_t IDR_TEXT_BIZ_CHENGJIAOE_ABBREVIATION[] =
    L"IDR_TEXT_BIZ_CHENGJIAOE_ABBREVIATION";

// The skin's text of |id|, or |fallback| when the skin has none.
std::wstring FsText(const wchar_t* id, const wchar_t* fallback);

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_FS_TEXTS_H_

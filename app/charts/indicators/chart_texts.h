// The skin text ids that both charts read: the K-line cursor rows and the
// weekday texts, the indicator panes' button tips, and the prefix of the
// special indicators' display names (followed by their catalogue number).
#ifndef APP_CHARTS_INDICATORS_CHART_TEXTS_H_
#define APP_CHARTS_INDICATORS_CHART_TEXTS_H_

namespace charttext {

inline constexpr wchar_t IDR_TEXT_BIZ_OPEN_ABBREVIATION[] = L"IDR_TEXT_BIZ_OPEN_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_HIGH_ABBREVIATION[] = L"IDR_TEXT_BIZ_HIGH_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_LOW_ABBREVIATION[] = L"IDR_TEXT_BIZ_LOW_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_CLOSE_ABBREVIATION[] = L"IDR_TEXT_BIZ_CLOSE_ABBREVIATION";
// The change row's text, under the id the skin gives it.
inline constexpr wchar_t E_ABBREVIATION[] = L"E_ABBREVIATION";
inline constexpr wchar_t IDR_TEXT_BIZ_HUANSHOULV_ABBREVIATION[] =
    L"IDR_TEXT_BIZ_HUANSHOULV_ABBREVIATION";
// The weekday format ("周%ls") and the seven weekday names, Sunday first.
inline constexpr wchar_t IDR_TEXT_BIZ_WEEK[] = L"IDR_TEXT_BIZ_WEEK";
inline constexpr wchar_t IDR_TEXT_BIZ_WEEKDAYS[] = L"IDR_TEXT_BIZ_WEEKDAYS";
// The tips of a sub-pane's explanation and close buttons.
inline constexpr wchar_t IDR_TEXT_KLINE_ZBSET_COMM[] = L"IDR_TEXT_KLINE_ZBSET_COMM";
inline constexpr wchar_t IDR_TEXT_KLINE_SUBREGION_CLOSE[] = L"IDR_TEXT_KLINE_SUBREGION_CLOSE";
// A special indicator's display name: this prefix and its number.
inline constexpr wchar_t IDR_TEXT_KLINE_ZBCOMM_[] = L"IDR_TEXT_KLINE_ZBCOMM_";

}  // namespace charttext

#endif  // APP_CHARTS_INDICATORS_CHART_TEXTS_H_

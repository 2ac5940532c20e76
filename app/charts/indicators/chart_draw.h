// Chart drawing and number-format helpers shared by the charts, their
// indicator panes and the chart tool-tips: GDI objects and text with colours
// given as 0x00RRGGBB integers, and the formatting of large numbers with the
// units 万 (10^4) and 亿 (10^8).
//
// Colour arguments are 0x00RRGGBB (red in the high byte, unlike GDI's
// COLORREF); kKeepColor keeps the colour selected into the DC. A coordinate
// kMeasureOnly in ChartTextOut measures the text without drawing it.
//
// UI thread only (the unit texts come from the skin's text table).
#ifndef APP_CHARTS_INDICATORS_CHART_DRAW_H_
#define APP_CHARTS_INDICATORS_CHART_DRAW_H_

#include <climits>
#include <string>

#include "platform/gfx/gdi.h"

inline constexpr int kKeepColor = INT_MAX;
inline constexpr int kMeasureOnly = INT_MAX;

// "l,t,r,b": |rect|, in the client coordinates of |window|, on the screen
// (the charts' paint logs give the stages places to click).
std::wstring ChartScreenRectText(HWND window, const RECT& rect);

// 0x00RRGGBB to a GDI colour (red and blue bytes swapped).
COLORREF ChartRgbToColorRef(int rgb);

// A GDI font of |height| and |weight|, width 0, no italic, underline or
// strike-out, the GB2312 character set, default precision, clipping and
// quality. The caller deletes it.
HFONT ChartCreateFont(int height, int weight, const wchar_t* face);

// A line from (x1, y1) to (x2, y2) with a 1-pixel pen of |pen_style| and
// |color|, made and deleted here; the DC's pen is restored.
void ChartDrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, int color, int pen_style);

// DrawText of |text| in |rect| with |format| (DT_* flags) in |color|
// (kKeepColor allowed); the DC's text colour is restored. Nothing without a
// DC.
void ChartDrawText(HDC dc, RECT* rect, const wchar_t* text, UINT format, int color);

// printf-style narrow (GBK) text of at most 800 bytes drawn at (x, y) in
// |color| with a transparent background. When x or y is kMeasureOnly the
// text is only measured: the result is its size; after drawing the result is
// (0, 0). Nothing and (0, 0) without a DC or a format.
SIZE ChartTextOut(HDC dc, int x, int y, int color, const char* format, ...);

// Removes the zeros that end the fraction of a decimal text and then a
// trailing ".": "1.50" gives "1.5", "2.00" gives "2", "0.00" gives "0".
// A text without "." is left as it is (the zeros of "100" are digits).
void TrimTrailingZeros(std::string* text);
void TrimTrailingZeros(std::wstring* text);

// |value| with two decimals (trailing zeros trimmed) and a unit: below
// 10,000 none; below 10^8 value / 10^4 and 万; below 10^12 value / 10^8 and
// 亿; otherwise value / 10^12 and 万亿. The unit is chosen from the value
// before rounding (9999.999 gives "10000"). The unit texts are the skin
// texts IDR_TEXT_BIZ_WAN and IDR_TEXT_BIZ_YI.
std::wstring FormatNumberWanYi(double value);

// Swaps left/right when right < left and top/bottom when bottom < top.
void NormalizeRect(RECT* rect);
// A solid pen of |width| and a solid brush in |color| (0x00RRGGBB); the
// caller deletes them.
HPEN ChartCreatePen(int color, int width);
HBRUSH ChartCreateBrush(int color);
// A line with the DC's pen.
void ChartDrawLine(HDC dc, int x1, int y1, int x2, int y2);
// A line to (x2, y2) and two 10-pixel barbs there, |angle| degrees either
// side of the line back to (x1, y1). Nothing without a DC.
void ChartDrawArrow(HDC dc, int color, int x1, int y1, int x2, int y2, double angle);
// The outline of |rect| with a 1-pixel pen of |color| (kKeepColor: the DC's
// pen).
void ChartDrawRect(HDC dc, const RECT& rect, int color);
// |rect| filled with corners of 2 x 2.
void ChartFillRoundRect(HDC dc, const RECT& rect, int color);
// ChartTextOut for a wide text without formatting.
SIZE ChartTextOutW(HDC dc, int x, int y, int color, const wchar_t* text);
// The unit and divisor of an amount: below |first| (100,000; 10,000 for the
// Wan form) none and 1; below 10^8 万 and 10^4; below 10^12 亿 and 10^8;
// otherwise 万亿 and 10^12.
std::wstring ChooseAmountUnit(double value, long long* divisor);
std::wstring ChooseAmountUnitWan(double value, long long* divisor);
// The rise (0xFFEA2827), flat (0xFFBCBFC4, within 1e-6) or fall
// (0xFF02E2F4) colour of |value| against |reference|; true for a rise.
bool RiseFallColor(unsigned* color, double value, double reference);
// One character of the skin text IDR_TEXT_BIZ_WEEKDAYS (Sunday first) for a
// civil date; empty for a date that is not one.
std::wstring WeekdayName(int year, int month, int day);
// The indicator name (GBK) is exactly "VOL".
bool IsVolIndicator(const char* name);
// The colour of a formula colour name, 0xAABBGGRR, ignoring case; another
// name is read as hexadecimal RRGGBB and comes back with red and blue in
// that order (0 when unreadable).
unsigned ColorFromName(const char* name);
// The minute of the trading day of a trade time HHMMSS: 570 for a security
// that is neither a Shanghai or Shenzhen single stock, an index nor a
// block; otherwise clamped into the A-share sessions.
int TradeTimeToMinute(int market, const char* code, int time);
// The clamping of TradeTimeToMinute: 09:30:00 570, 09:30:01 571, 11:29:59
// and the lunch break 690, 13:00:00 781, 14:59:59 and later 900.
int SessionMinuteOfTime(int time);

#endif  // APP_CHARTS_INDICATORS_CHART_DRAW_H_

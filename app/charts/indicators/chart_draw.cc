/*
 * Draws lines, arrows, boxes and text with GDI, and turns amounts, dates, colour names and trade
 * times into what the charts show. A helper that makes its own pen or brush selects it, draws,
 * puts the old object back and only then deletes its own, since GDI objects must not be deleted
 * while selected. Colours reach GDI through ChartRgbToColorRef, and unit texts are read from the
 * skin at each use.
 */
#include "app/charts/indicators/chart_draw.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/charts/indicators/chart_texts.h"
#include "base/number_format.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

std::wstring UnitText(const wchar_t* id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id).GetData();
}

}  // namespace

std::wstring ChartScreenRectText(HWND window, const RECT& rect) {
  POINT tl{rect.left, rect.top};
  POINT br{rect.right, rect.bottom};
  ClientToScreen(window, &tl);
  ClientToScreen(window, &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

// 0xFF8000 becomes 0x0080FF. kKeepColor is not recognised here: its low three bytes are all 0xFF,
// so it would come out white, and a function that accepts it tests for it first.
COLORREF ChartRgbToColorRef(int rgb) {
  const unsigned v = static_cast<unsigned>(rgb);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

HFONT ChartCreateFont(int height, int weight, const wchar_t* face) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void ChartDrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, int color, int pen_style) {
  if (dc == nullptr)
    return;
  HPEN pen = CreatePen(pen_style, 1, ChartRgbToColorRef(color));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void ChartDrawText(HDC dc, RECT* rect, const wchar_t* text, UINT format, int color) {
  if (dc == nullptr || rect == nullptr || text == nullptr)
    return;
  const bool set = color != kKeepColor;
  const COLORREF old = set ? SetTextColor(dc, ChartRgbToColorRef(color)) : 0;
  // With DT_CALCRECT in the format this draws nothing and writes the measured size into the
  // caller's rect.
  DrawTextW(dc, text, -1, rect, format);
  if (set)
    SetTextColor(dc, old);
}

SIZE ChartTextOut(HDC dc, int x, int y, int color, const char* format, ...) {
  SIZE size{0, 0};
  if (dc == nullptr || format == nullptr)
    return size;
  va_list args;
  va_start(args, format);
  std::string narrow = sysapi::VFormatA(format, args);
  va_end(args);
  // The limit counts GBK bytes before the conversion, so a text of two-byte characters ends after
  // 400 of them.
  if (narrow.size() > 800)
    narrow.resize(800);
  const std::wstring text = sysapi::GbkToWide(narrow);
  // One marked coordinate is enough. The colour plays no part here, and the size is that of the
  // font now selected into the DC.
  if (x == kMeasureOnly || y == kMeasureOnly) {
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_color = SetTextColor(dc, ChartRgbToColorRef(color));
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  return size;
}

void TrimTrailingZeros(std::string* text) {
  const std::wstring wide(text->begin(), text->end());  // digits, sign and point
  const std::wstring trimmed = miscutil::TrimWString(wide);
  text->assign(trimmed.begin(), trimmed.end());
}

void TrimTrailingZeros(std::wstring* text) {
  *text = miscutil::TrimWString(*text);
}

std::wstring FormatNumberWanYi(double value) {
  const double a = std::fabs(value);
  double shown = value;
  std::wstring unit;
  // The steps compare the size without the sign: -25000 takes the 10^4 step, is shown as -2.50 and
  // trimmed to -2.5 before the unit.
  if (a >= 1e12) {
    shown = value / 1e12;
    unit = UnitText(L"IDR_TEXT_BIZ_WAN") + UnitText(L"IDR_TEXT_BIZ_YI");
  } else if (a >= 1e8) {
    shown = value / 1e8;
    unit = UnitText(L"IDR_TEXT_BIZ_YI");
  } else if (a >= 10000) {
    shown = value / 10000;
    unit = UnitText(L"IDR_TEXT_BIZ_WAN");
  }
  std::wstring text = miscutil::FormatFixed2(shown);
  // A value such as -0.001 rounds to zero at two decimals and must not show a minus sign.
  miscutil::StripNegativeZeroSign(&text);
  TrimTrailingZeros(&text);
  return text + unit;
}

void NormalizeRect(RECT* rect) {
  if (rect->right < rect->left)
    std::swap(rect->left, rect->right);
  if (rect->bottom < rect->top)
    std::swap(rect->top, rect->bottom);
}

HPEN ChartCreatePen(int color, int width) {
  return CreatePen(PS_SOLID, width, ChartRgbToColorRef(color));
}

HBRUSH ChartCreateBrush(int color) {
  return CreateSolidBrush(ChartRgbToColorRef(color));
}

void ChartDrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The vector from the tip back to the start is turned by plus and minus the angle and scaled to 10
// pixels. From (0, 0) to (100, 0) at 30 degrees the barbs end near (91.3, -5) and (91.3, 5),
// before the cast drops the fraction.
void ChartDrawArrow(HDC dc, int color, int x1, int y1, int x2, int y2, double angle) {
  if (!dc)
    return;
  const double a = angle * 3.1415926 / 180;
  const double vx = x1 - x2, vy = y1 - y2;
  HPEN pen = ChartCreatePen(color, 1);
  HGDIOBJ old = SelectObject(dc, pen);
  ChartDrawLine(dc, x1, y1, x2, y2);
  for (double s : {a, -a}) {
    const double rx = vx * std::cos(s) - vy * std::sin(s);
    const double ry = vx * std::sin(s) + vy * std::cos(s);
    const double len = std::sqrt(rx * rx + ry * ry);
    // Start and tip on one point give no direction, and the division below would be by zero.
    if (len <= 0)
      continue;
    ChartDrawLine(dc, x2, y2, static_cast<int>(x2 + 10 * rx / len),
                  static_cast<int>(y2 + 10 * ry / len));
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void ChartDrawRect(HDC dc, const RECT& r, int color) {
  if (!dc)
    return;
  // A null pen stands for kKeepColor: nothing is selected, so nothing is restored or deleted at
  // the end.
  HPEN pen = color == kKeepColor ? nullptr : ChartCreatePen(color, 1);
  HGDIOBJ old = pen ? SelectObject(dc, pen) : nullptr;
  // LineTo leaves out its end pixel, but each side starts where the last one stopped, so the
  // corners are drawn. The right and bottom sides lie on r.right and r.bottom, one pixel beyond
  // what FillRect covers.
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
  if (pen) {
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void ChartFillRoundRect(HDC dc, const RECT& r, int color) {
  if (!dc)
    return;
  HBRUSH brush = ChartCreateBrush(color);
  // RoundRect outlines with the pen and fills with the brush; one colour for both keeps the DC's
  // own pen from framing the patch.
  HPEN pen = ChartCreatePen(color, 1);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
}

SIZE ChartTextOutW(HDC dc, int x, int y, int color, const wchar_t* text) {
  if (!dc || !text)
    return {0, 0};
  const std::string gbk = sysapi::WideToGbk(text);
  // Passed as an argument and not as the format, so a percent sign in the text is drawn as it is.
  return ChartTextOut(dc, x, y, color, "%s", gbk.c_str());
}

namespace {

// Leaves the division to the caller. For 50000, a first of 100000 gives divisor 1 and no unit,
// while a first of 10000 gives divisor 10000, so the caller shows 5.
std::wstring AmountUnit(double value, long long first, long long* divisor) {
  const double a = std::fabs(value);
  if (a < static_cast<double>(first)) {
    *divisor = 1;
    return L"";
  }
  if (a < 1e8) {
    *divisor = 10000;
    return UnitText(L"IDR_TEXT_BIZ_WAN");
  }
  if (a < 1e12) {
    *divisor = 100000000;
    return UnitText(L"IDR_TEXT_BIZ_YI");
  }
  *divisor = 1000000000000LL;
  return UnitText(L"IDR_TEXT_BIZ_WAN") + UnitText(L"IDR_TEXT_BIZ_YI");
}

// ColorFromName returns the value as it stands, so an entry needs blue above green above red:
// orange, 0xFF007FFF, is red FF, green 7F, blue 00.
struct NamedColor {
  const char* name;
  unsigned value;
};

// 0xAABBGGRR. red, blue and yellow read in this order (the table's other
// entries already were).
constexpr NamedColor kColors[] = {
    {"red", 0xFF0000FF},           {"green", 0xFF00FF00},          {"blue", 0xFFFF0000},
    {"yellow", 0xFF00FFFF},        {"white", 0xFFFFFFFF},          {"black", 0xFF000000},
    {"magenta", 0xFFFF00FF},       {"cyan", 0xFFFFFF00},           {"aquamarine", 0xFF93DB70},
    {"bronze", 0xFF53788C},        {"copper", 0xFF3373B8},         {"feldspar", 0xFF7592D1},
    {"gold", 0xFF327FCD},          {"gray", 0xFFC0C0C0},           {"khaki", 0xFF9F9F9F},
    {"maroon", 0xFF6B238E},        {"orange", 0xFF007FFF},         {"orchid", 0xFFDB70DB},
    {"pink", 0xFF8F8FBC},          {"plum", 0xFFEAADEA},           {"quartz", 0xFFF3D9D9},
    {"salmon", 0xFF42426F},        {"scarlet", 0xFF17178C},        {"silver", 0xFFFAE8E6},
    {"thistle", 0xFFD8BFD8},       {"turquoise", 0xFFEAEAAD},      {"violet", 0xFF4F2F4F},
    {"wheat", 0xFFBFD8D8},         {"antiquewhite", 0xFFD7EBFA},   {"azure", 0xFFFFFFF0},
    {"beige", 0xFFDCF5F5},         {"bisque", 0xFFC4E4FF},         {"blanchedalmond", 0xFFCDEBFF},
    {"blueviolet", 0xFFE22B8A},    {"brown", 0xFF2A2AA5},          {"burlywood", 0xFF87B8DE},
    {"cadetblue", 0xFFA09E5F},     {"chartreuse", 0xFF00F07F},     {"chocolate", 0xFF1E69D2},
    {"coral", 0xFF507FFF},         {"cornflowerblue", 0xFFED9564}, {"cornsilk", 0xFFDCF8FF},
    {"crimson", 0xFF3C14DC},       {"darkblue", 0xFF8B0000},       {"darkcyan", 0xFF8B8B00},
    {"darkgoldenrod", 0xFF0B86B8}, {"darkgray", 0xFFA9A9A9},       {"darkgreen", 0xFF006400},
    {"darkkhaki", 0xFF6BB7BD},     {"darkmagenta", 0xFF8B008B},    {"darkolivegreen", 0xFF2F6B55},
    {"darkorange", 0xFF008CFF},    {"darkorchid", 0xFFCC3299},     {"darkred", 0xFF00008B},
    {"darksalmon", 0xFF7A96E9},    {"darkseagreen", 0xFF8FBC8F},   {"darkslateblue", 0xFF8B3D48},
    {"darkslategray", 0xFF4F4F2F}, {"darkviolet", 0xFFD30094},     {"deeppink", 0xFF9314FF},
    {"deepskyblue", 0xFFFFBF00},   {"dimgray", 0xFF696969},        {"dodgerblue", 0xFFFF901E},
    {"firebrick", 0xFF2222B2},
};

}  // namespace

std::wstring ChooseAmountUnit(double value, long long* divisor) {
  return AmountUnit(value, 100000, divisor);
}

std::wstring ChooseAmountUnitWan(double value, long long* divisor) {
  return AmountUnit(value, 10000, divisor);
}

// The result is false for flat as well as for a fall; only the colour tells them apart. The
// colours are 0xAARRGGBB, unlike those of ColorFromName.
bool RiseFallColor(unsigned* color, double value, double reference) {
  if (std::fabs(value - reference) <= 1e-6) {
    *color = 0xFFBCBFC4;
    return false;
  }
  if (value > reference) {
    *color = 0xFFEA2827;
    return true;
  }
  *color = 0xFF02E2F4;
  return false;
}

std::wstring WeekdayName(int year, int month, int day) {
  // Read each time: a copy kept from before the skin loaded would hold
  // the missing text's id for good.
  const std::wstring days = UnitText(charttext::IDR_TEXT_BIZ_WEEKDAYS);
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is tested before it indexes kMonthDays, and refusing years below 1 keeps the sum
  // below from going negative.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
    return L"";
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day enters the sum from March on.
  // For 15 March 2024: 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 = 5, Friday with Sunday
  // as 0.
  const int y = month < 3 ? year - 1 : year;
  const int wd = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
  // A skin without the seven names (a missing text reads as its id) names
  // no day.
  if (days.size() != 7)
    return L"";
  return days.substr(static_cast<size_t>(wd), 1);
}

bool IsVolIndicator(const char* name) {
  return name && sysapi::GbkToWide(name) == L"VOL";
}

unsigned ColorFromName(const char* name) {
  if (!name)
    return 0;
  for (const NamedColor& c : kColors) {
    if (strcasecmp(name, c.name) == 0)
      return c.value;
  }
  char text[101];
  // The prefix makes strtoul with base 0 read hexadecimal: FF8000 becomes 0xFF8000, and the swap
  // below returns 0xFF0080FF, the table's byte order.
  std::snprintf(text, sizeof text, "0x%s", name);
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (end == text)
    return 0;
  const unsigned rr = (v >> 16) & 0xFF, gg = (v >> 8) & 0xFF, bb = v & 0xFF;
  return 0xFF000000u | bb << 16 | gg << 8 | rr;
}

int TradeTimeToMinute(int market, const char* code, int t) {
  const int16_t m = static_cast<int16_t>(market);
  if (!stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi(m, code) &&
      !stockcategory::IsZhiShu_Ansi(m, code) && !stockcategory::IsBlock_Ansi(m, code))
    return 570;
  return SessionMinuteOfTime(t);
}

int SessionMinuteOfTime(int t) {
  // Counts from the start of the session; t is clamped along with it because the tests at the end
  // read t again.
  int minute = 0;
  if (t <= 92999) {
    t = 93000;
    minute = 0;
  } else if (t >= 113000 && t <= 129999) {
    t = 113000;
    minute = 120;
  } else if (t >= 150000) {
    t = 150000;
    minute = 120;
  } else {
    // 101530 gives 10 * 60 + 15 = 615, which is 45 minutes after 570; the step below makes the
    // result 616.
    const int hm = t / 10000 * 60 + t / 100 % 100;
    minute = t < 130000 ? hm - 570 : hm - 780;
  }
  // A minute that has begun counts as its end. The clamped times 93000, 113000 and 150000 lie
  // outside both ranges and gain nothing, while 130000 is inside, so the afternoon begins at 781
  // and 780 is never returned.
  if ((t >= 93001 && t <= 112999) || (t >= 130000 && t <= 149999))
    minute += 1;
  return t < 130000 ? minute + 570 : minute + 780;
}

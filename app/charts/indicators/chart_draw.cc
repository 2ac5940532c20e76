#include "app/charts/indicators/chart_draw.h"

#include <cmath>
#include <cstdarg>

#include "base/number_format.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

std::wstring UnitText(const wchar_t* id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id).GetData();
}

}  // namespace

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
  if (narrow.size() > 800)
    narrow.resize(800);
  const std::wstring text = sysapi::GbkToWide(narrow);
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
  miscutil::StripNegativeZeroSign(&text);
  TrimTrailingZeros(&text);
  return text + unit;
}

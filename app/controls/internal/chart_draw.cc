/*
 * Converts numbers and attribute text for the chart controls, measures, places and draws their
 * hover tip, and caches small pictures. A tip passes through MeasureTip, PlaceTip and DrawTip in
 * that order: the size from the first becomes the box of the second, which the third fills. The
 * free functions keep no state; StampCache owns its bitmaps.
 */
#include "app/controls/internal/chart_draw.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace app_controls::internal {

int TruncToInt(double v) {
  if (std::isnan(v))
    return 0;
  // Casting a double outside the int range is undefined, so both ends are caught before the cast;
  // infinities end here too.
  if (v >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (v <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(v);
}

int RoundToInt(double v) {
  if (std::isnan(v))
    return 0;
  // Rounding comes first, so 2.5 becomes 3.0 and the cast has no fraction left to cut.
  return TruncToInt(std::round(v));
}

DWORD ParseArgb(LPCTSTR value) {
  if (!value)
    return 0;
  while (*value && static_cast<unsigned>(*value) <= 0x20)
    ++value;
  if (*value == L'#')
    ++value;
  // wcstoul stops at the first character that is no hex digit, so "#80FF0000 " gives 0x80FF0000
  // and text without digits gives 0.
  return static_cast<DWORD>(std::wcstoul(value, nullptr, 16));
}

int ParseInt(LPCTSTR value) {
  if (!value)
    return 0;
  long v = std::wcstol(value, nullptr, 10);
  if (v > INT_MAX)
    return INT_MAX;
  if (v < INT_MIN)
    return INT_MIN;
  return static_cast<int>(v);
}

RECT ParseFourInts(LPCTSTR value) {
  RECT rc{0, 0, 0, 0};
  if (!value)
    return rc;
  LONG* fields[] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
  const wchar_t* p = value;
  for (LONG* f : fields) {
    wchar_t* end = nullptr;
    long v = std::wcstol(p, &end, 10);
    // No digits were read: this field and the ones after it stay 0, so "50,x" gives 50, 0, 0, 0.
    if (end == p)
      break;
    *f = static_cast<LONG>(v);
    p = end;
    if (!*p)
      break;
    ++p;  // The one separating character.
  }
  return rc;
}

int ScaleDpi(const DuiLib::CPaintManagerUI* pm, int v) {
  if (!pm)
    return v;
  // The 64-bit product keeps large values from overflowing before the division; 15 at 125 percent
  // gives 1875 / 100 = 18.
  return static_cast<int>(static_cast<long long>(v) * pm->GetScale() / 100);
}

int DivisionCount(int plot_height) {
  int n = plot_height / 20;
  // One step toward zero makes the count even: 150 pixels give 7, then 6. From 20 to 39 pixels the
  // 1 becomes 0, which the lower limit turns back into 1.
  if (n % 2 != 0)
    n -= n > 0 ? 1 : -1;
  if (n < 1)
    return 1;
  return n > 10 ? 10 : n;
}

void WidenFlatRange(double* minimum, double* maximum) {
  // Infinity or NaN at either end discards both and gives -1 to 1, whereas two equal ends of 5
  // become 4 to 6.
  if (!std::isfinite(*minimum) || !std::isfinite(*maximum)) {
    *minimum = -1;
    *maximum = 1;
    return;
  }
  if (*maximum == *minimum) {
    *minimum -= 1;
    *maximum += 1;
  }
}

std::wstring FormatFixed(double v, int decimals) {
  // The widest double in fixed notation has 309 digits before the point.
  wchar_t buf[400];
  // swprintf returns a negative number when the text does not fit the buffer, which a very large
  // |decimals| can cause; the result is then empty.
  if (std::swprintf(buf, 400, L"%.*f", decimals, v) < 0)
    return std::wstring();
  return buf;
}

void DrawTextIn(HDC hdc,
                DuiLib::CPaintManagerUI* pm,
                RECT rc,
                const std::wstring& text,
                DWORD color,
                int font,
                UINT style) {
  if (!text.empty() && pm)
    DuiLib::CRenderEngine::DrawText(hdc, pm, rc, text.c_str(), color, font, style);
}

SIZE TextSize(HDC hdc, DuiLib::CPaintManagerUI* pm, const std::wstring& text, int font) {
  if (text.empty() || !pm)
    return SIZE{0, 0};
  return DuiLib::CRenderEngine::GetTextSize(hdc, pm, text.c_str(), font, DT_SINGLELINE);
}

Gdiplus::SizeF MeasureTypographic(HDC hdc, HFONT font, const std::wstring& text) {
  if (text.empty() || !font)
    return Gdiplus::SizeF(0, 0);
  Gdiplus::Graphics g(hdc);
  Gdiplus::Font gf(hdc, font);
  Gdiplus::RectF box;
  g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &gf, Gdiplus::PointF(0, 0),
                  Gdiplus::StringFormat::GenericTypographic(), &box);
  return Gdiplus::SizeF(box.Width, box.Height);
}

Gdiplus::SizeF MeasureTip(HDC hdc, DuiLib::CPaintManagerUI* pm, const TipText& tip) {
  if (!pm || tip.text.empty())
    return Gdiplus::SizeF(0, 0);
  if (tip.html) {
    RECT calc{0, 0, 9999, 100};
    int links = 0;
    // DT_CALCRECT makes the call write the laid-out size into |calc| without drawing, so the text
    // colour of 0 has no effect.
    DuiLib::CRenderEngine::DrawHtmlText(hdc, pm, calc, tip.text.c_str(), 0, nullptr, nullptr, links,
                                        0, DT_END_ELLIPSIS | DT_VCENTER | DT_CALCRECT);
    return Gdiplus::SizeF(static_cast<Gdiplus::REAL>(calc.right - calc.left),
                          static_cast<Gdiplus::REAL>(calc.bottom - calc.top));
  }
  return MeasureTypographic(hdc, pm->GetFont(1), tip.text);
}

RECT PlaceTip(POINT mouse, Gdiplus::SizeF size, const RECT& area) {
  RECT box;
  box.left = mouse.x + 10;
  box.top = mouse.y + 10;
  box.right = TruncToInt(box.left + size.Width + 10);
  box.bottom = TruncToInt(box.top + size.Height + 10);
  // Both edges move together so the width stays the same: with the mouse at x 100, a width of 50
  // and a right edge of 150, the box goes from 110...170 to 90...150.
  if (box.right > area.right) {
    box.right = area.right;
    box.left = TruncToInt(area.right - size.Width - 10);
  }
  if (box.bottom > area.bottom) {
    box.bottom = area.bottom;
    box.top = TruncToInt(area.bottom - size.Height - 10);
  }
  return box;
}

void DrawTip(HDC hdc,
             DuiLib::CPaintManagerUI* pm,
             const RECT& box,
             const TipText& tip,
             DWORD background,
             DWORD text_color,
             bool centre) {
  if (!pm)
    return;
  DuiLib::CRenderEngine::DrawColor(hdc, box, background);
  // The 10 pixels added to the text's size are its margin, 5 on each side.
  RECT inner{box.left + 5, box.top + 5, box.right - 5, box.bottom - 5};
  if (tip.html) {
    int links = 0;
    DuiLib::CRenderEngine::DrawHtmlText(hdc, pm, inner, tip.text.c_str(), text_color, nullptr,
                                        nullptr, links, 0, DT_END_ELLIPSIS | DT_VCENTER);
    return;
  }
  UINT style = DT_END_ELLIPSIS | DT_VCENTER | (centre ? DT_CENTER : 0);
  DuiLib::CRenderEngine::DrawText(hdc, pm, inner, tip.text.c_str(), text_color, 0, style);
}

void DrawDottedLine(HDC hdc, int x1, int y1, int x2, int y2, DWORD color) {
  RECT line{x1, y1, x2, y2};
  DuiLib::CRenderEngine::DrawLine(hdc, line, 1, color, PS_DOT);
}

Gdiplus::Bitmap* StampCache::Get(uint64_t key, int w, int h, const Draw& draw) {
  if (w <= 0 || h <= 0)
    return nullptr;
  // A hit ignores |w|, |h| and |draw|, so the key must encode everything that changes the picture,
  // size included.
  auto it = stamps_.find(key);
  if (it != stamps_.end())
    return it->second.get();
  // Clearing destroys the bitmaps behind pointers returned earlier, so a pointer from Get must not
  // be kept across a later Get that may add a picture.
  if (stamps_.size() >= kMaxStamps)
    stamps_.clear();
  auto stamp = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
  {
    // The inner scope ends the Graphics before the bitmap moves into the map, so drawing is
    // finished when the caller gets it.
    Gdiplus::Graphics g(stamp.get());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    draw(&g);
  }
  return stamps_.emplace(key, std::move(stamp)).first->second.get();
}

}  // namespace app_controls::internal

// The chip view's picture: the levels of the shown record as bars against
// the chart's price scale, the reference lines and the information block.
// Every primitive makes its own pen, brush or font and gives the DC back as
// it found it.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_data_features.h"
#include "platform/gfx/gdi.h"

namespace kline {
namespace {

constexpr int kRowHeight = 26;
// The last row starts at offset 192 and is kRowHeight high, so 192 + 26 = 218; moving any of the
// offsets in Draw means changing this too.
constexpr int kBlockHeight = 218;
constexpr int kPad = 12;
// Text is placed by these two sizes without measuring it, so they have to agree with the width 9
// and height 18 set on m_font in the constructor.
constexpr int kCharWidth = 9;
constexpr int kTextHeight = 18;
constexpr COLORREF kBackground = RGB(9, 9, 16);
constexpr COLORREF kRiseLevel = RGB(39, 234, 85);  // levels above the close
constexpr COLORREF kFallLevel = RGB(234, 40, 39);
constexpr COLORREF kPressure = RGB(255, 138, 27);
constexpr COLORREF kSupport = RGB(2, 226, 244);
constexpr COLORREF kAvgCost = RGB(255, 255, 0);
constexpr COLORREF kRule = RGB(49, 50, 54);
constexpr COLORREF kLabel = RGB(224, 224, 224);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kProfitDone = RGB(202, 58, 13);
constexpr COLORREF kProfitRest = RGB(70, 34, 9);
constexpr COLORREF kBoxFill = RGB(35, 36, 41);
constexpr COLORREF kBoxLabel = RGB(188, 191, 196);
constexpr COLORREF kProbability = RGB(244, 246, 54);

// Characters from U+4E00 to U+95FF take two cells.
int TextWidth(const std::wstring& text) {
  int cells = 0;
  for (wchar_t c : text) {
    // The high byte alone picks the range: 日 (U+65E5) gives 0x65 and counts 2, a digit gives 0x00
    // and counts 1. So L"日期" is 4 cells, 36 pixels.
    const unsigned high = (static_cast<unsigned>(c) >> 8) & 0xFF;
    cells += high >= 0x4E && high <= 0x95 ? 2 : 1;
  }
  return cells * kCharWidth;
}

std::wstring Format(const wchar_t* format, double value) {
  wchar_t buf[64];
  std::swprintf(buf, 64, format, value);
  return buf;
}

// Borrows the DC and the font description, so it must not outlive either. Each method selects the
// old object back before deleting its own, because GDI does not delete an object that is still
// selected.
class Painter {
 public:
  Painter(HDC hdc, const LOGFONTW& font) : hdc_(hdc), font_(font) {}

  // LineTo leaves out the end point, so a line whose two ends are equal draws nothing.
  void Line(int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(hdc_, pen);
    ::MoveToEx(hdc_, x1, y1, nullptr);
    ::LineTo(hdc_, x2, y2);
    ::SelectObject(hdc_, old);
    ::DeleteObject(pen);
  }
  // An empty or reversed rectangle is skipped; the profit bar relies on this at ratio 0 or 1,
  // where one of its two parts has no width.
  void Fill(const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top)
      return;
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(hdc_, &r, brush);
    ::DeleteObject(brush);
  }
  void Text(int x, int y, const std::wstring& text, COLORREF colour) {
    HFONT font = ::CreateFontIndirectW(&font_);
    HGDIOBJ old = ::SelectObject(hdc_, font);
    const COLORREF old_colour = ::SetTextColor(hdc_, colour);
    // The transparent mode keeps the bars, fills and lines under the text visible between its
    // strokes.
    const int old_mode = ::SetBkMode(hdc_, TRANSPARENT);
    ::TextOutW(hdc_, x, y, text.c_str(), static_cast<int>(text.size()));
    ::SetBkMode(hdc_, old_mode);
    ::SetTextColor(hdc_, old_colour);
    ::SelectObject(hdc_, old);
    ::DeleteObject(font);
  }
  // Centred in [left, right) x [top, bottom).
  void Centred(int left, int top, int right, int bottom, const std::wstring& text, COLORREF c) {
    // Uses the estimated width: a three-character Chinese label is 54 wide, and in a half box 26
    // high it starts (26 - 18) / 2 = 4 pixels down.
    Text(left + (right - left - TextWidth(text)) / 2, top + (bottom - top - kTextHeight) / 2, text,
         c);
  }
  // A box: the fill, the label centred in its upper half, the value in its
  // lower half, then the outline.
  void Box(const RECT& r,
           const std::wstring& label,
           const std::wstring& value,
           COLORREF value_colour) {
    Fill(r, kBoxFill);
    const int middle = (r.top + r.bottom) / 2;
    Centred(r.left, r.top, r.right, middle, label, kBoxLabel);
    Centred(r.left, middle, r.right, r.bottom, value, value_colour);
    // The outline comes last because the fill would cover its top and left edges. Right and bottom
    // edges lie just past the fill, so two boxes that meet at one x share that edge.
    HPEN pen = ::CreatePen(PS_SOLID, 1, kRule);
    HGDIOBJ old = ::SelectObject(hdc_, pen);
    ::MoveToEx(hdc_, r.left, r.top, nullptr);
    ::LineTo(hdc_, r.right, r.top);
    ::LineTo(hdc_, r.right, r.bottom);
    ::LineTo(hdc_, r.left, r.bottom);
    ::LineTo(hdc_, r.left, r.top);
    ::SelectObject(hdc_, old);
    ::DeleteObject(pen);
  }

 private:
  HDC hdc_;
  const LOGFONTW& font_;
};

}  // namespace

ChipDistView::ChipDistView() {
  // A positive height asks for the cell height, not the character height. The non-zero width fixes
  // the average character width that kCharWidth counts on.
  m_font.lfHeight = 18;
  m_font.lfWidth = 9;
  m_font.lfWeight = FW_NORMAL;
  m_font.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(m_font.lfFaceName, L"微软雅黑", LF_FACESIZE - 1);
}

void ChipDistView::Draw(HDC hdc, RECT rc) {
  // Stored before the checks, so the view's rectangle is up to date even when nothing is drawn.
  m_rcView = rc;
  // The price rows are offsets from rc.top and must span a positive height, as they scale each
  // price. Without a record not even the background is painted.
  if (hdc == nullptr || m_nPriceBottom <= 0 || m_nPriceTop >= m_nPriceBottom ||
      rc.right <= rc.left || rc.bottom <= rc.top || m_pRecord == nullptr)
    return;
  const ChipRecord& rec = *m_pRecord;
  const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
  Painter p(hdc, m_font);
  p.Fill(rc, kBackground);

  // Price to row on the chart's scale; false for an empty price range or a
  // row no screen has (bad prices must not reach the int conversion).
  const auto row = [&](double price, int* y) {
    const double range = m_dHighPrice - m_dLowPrice;
    if (range == 0 || !std::isfinite(price))
      return false;
    // With price rows 20 to 220 and prices 10 to 20, a price of 12.5 gives v = 200 * 2.5 / 10 =
    // 50, so its row is T + 220 - 50 = T + 170.
    const double v = std::trunc((m_nPriceBottom - m_nPriceTop) * (price - m_dLowPrice) / range);
    const double at = T + m_nPriceBottom - v;
    // Catches what a non-finite range or a huge quotient leaves behind; converting such a double
    // to int would be undefined.
    if (!std::isfinite(at) || std::fabs(at) > 1e8)
      return false;
    *y = static_cast<int>(at);
    return true;
  };
  // A record without levels shows neither bars nor reference lines, but still gets its information
  // block.
  if (!rec.levels.empty()) {
    for (const ChipLevel& level : rec.levels) {
      int y = 0;
      // Levels off the price rows are dropped, which keeps their bars out of the information block
      // below.
      if (!row(level.price, &y) || y < T + m_nPriceTop || y > T + m_nPriceBottom)
        continue;
      // A record whose largest volume is 0 draws bars of length 0.
      const double share = rec.dMaxVolume > 0 ? level.volume / rec.dMaxVolume : 0;
      // The clamp keeps a bar inside the view: with a width of 200, volume 30 of a maximum of 120
      // is 0.25 and gives 50 pixels.
      const int length = static_cast<int>(std::trunc((R - L) * std::clamp(share, 0.0, 1.0)));
      // A level exactly at the close takes kFallLevel.
      p.Line(L, y, L + length, y, level.price > rec.dClose ? kRiseLevel : kFallLevel);
    }
    struct RefLine {
      double price;
      COLORREF colour;
      const wchar_t* label;
      int label_x;
    };
    // Drawn after the bars and in this order, so where rows coincide the average cost ends on top.
    // The label offsets are the text width plus 6: three characters are 54 + 6 = 60, four are 72 +
    // 6 = 78.
    for (const RefLine& line : {RefLine{rec.dPressure, kPressure, L"压力位", R - 60},
                                RefLine{rec.dSupport, kSupport, L"支撑位", R - 60},
                                RefLine{rec.dAvgCost, kAvgCost, L"平均成本", R - 78}}) {
      int y = 0;
      if (!row(line.price, &y))
        continue;
      p.Line(L, y, R, y, line.colour);
      p.Text(line.label_x, y + 2, line.label, line.colour);
    }
  }

  // The information block.
  const int y0 = B - kBlockHeight;
  const int M = (L + R) / 2;
  const int value_right = R - kPad;
  const auto label = [&](int top, const std::wstring& text) {
    p.Text(L + kPad, top + (kRowHeight - kTextHeight) / 2, text, kLabel);
  };
  // Right-aligned by the estimated width, so the text ends at value_right only as far as TextWidth
  // matches the font.
  const auto value = [&](int top, const std::wstring& text, COLORREF colour) {
    p.Text(value_right - TextWidth(text), top + (kRowHeight - kTextHeight) / 2, text, colour);
  };
  p.Line(L, y0, R, y0, kRule);
  wchar_t date[64];
  // nDate is a decimal yyyymmdd: 20240315 splits into 2024, 3 and 15 and prints as 2024年03月15日.
  std::swprintf(date, 64, L"%.4d年%.2d月%.2d日", static_cast<int>(rec.nDate / 10000),
                static_cast<int>(rec.nDate / 100 % 100), static_cast<int>(rec.nDate % 100));
  label(y0, L"日期");
  value(y0, date, kWhite);

  label(y0 + kRowHeight, L"获利比率");
  // Only the bar uses the clamped ratio, with 0 for a non-finite one; the percentage printed over
  // it comes from the record's own value.
  const double ratio = std::isfinite(rec.dProfitRatio) ? std::clamp(rec.dProfitRatio, 0.0, 1.0) : 0;
  // With M = 150 and value_right = 288, a ratio of 0.25 gives trunc(34.5) = 34, so the colours
  // change at 184. The bar is inset 2 pixels in its 26-pixel row.
  const int done = M + static_cast<int>(std::trunc((value_right - M) * ratio));
  p.Fill(RECT{M, y0 + 28, done, y0 + 50}, kProfitDone);
  p.Fill(RECT{done, y0 + 28, value_right, y0 + 50}, kProfitRest);
  wchar_t percent[16];
  std::swprintf(percent, 16, L"%.2f%%", rec.dProfitRatio * 100);
  p.Centred(M, y0 + 28, value_right, y0 + 50, percent, kWhite);

  label(y0 + 2 * kRowHeight, L"平均成本");
  value(y0 + 2 * kRowHeight, Format(L"%.2f", rec.dAvgCost), kWhite);

  // Three rows of 26 end at 78, where the boxes begin. Each is 52 high, two text rows, and the
  // second pair ends at 192, where the last row starts.
  p.Box(RECT{L + kPad, y0 + 78, M, y0 + 130}, L"支撑位", Format(L"%.2f", rec.dSupport), kWhite);
  p.Box(RECT{M, y0 + 78, value_right, y0 + 130}, L"击穿概率",
        Format(L"%.2f%%", rec.dBreakDownProb * 100), kProbability);
  p.Box(RECT{L + kPad, y0 + 140, M, y0 + 192}, L"压力位", Format(L"%.2f", rec.dPressure), kWhite);
  p.Box(RECT{M, y0 + 140, value_right, y0 + 192}, L"突破概率",
        Format(L"%.2f%%", rec.dBreakThroughProb * 100), kProbability);

  // These two figures are the view's own cursor fields, not the record's, so they can change while
  // the record stays the same.
  label(y0 + 192, Format(L"%.2f元处获利盘", m_dCursorPrice));
  value(y0 + 192, Format(L"%.2f%%", m_dCursorProfitRatio * 100), kSupport);
}

}  // namespace kline

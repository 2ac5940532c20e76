/*
 * Places a self-painted pop-up over the chart and draws percent curves in it with GDI and GDI+.
 * SetSeriesMap stores the series, corrects the window position and invalidates; WM_PAINT then runs
 * Paint, which computes the scale afresh from the stored series. Positions need care, because the
 * chart speaks in its host's client points while a pop-up lives in screen points. placed_ records
 * the last converted position so that one move is not converted twice.
 */
#include "app/panels/sector_tools/seasonal_floating_frame.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/format.h"

namespace {

// Must equal seasonal::kNoValue, the marker the month paths are filled with; otherwise missing
// days would be drawn as huge values.
constexpr double kNoValue = 7654321.0;
// The plot box: 481 − 2 × left margin wide, 248 − 2 × top margin high.
constexpr int kPlotWidth = 481 - 2 * MarketSeasonalFloatingFrame::kLeftMargin;
// The box works out at 391 by 208.
constexpr int kPlotHeight = 248 - 2 * MarketSeasonalFloatingFrame::kTopMargin;

Gdiplus::Color Argb(uint32_t argb) {
  return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                        static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

void Text(HDC hdc, const std::wstring& text, RECT rc, UINT format) {
  ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

}  // namespace

SeasonalScale ComputeSeasonalScale(const std::map<DWORD, std::vector<double>>& series) {
  SeasonalScale s;
  double largest = 0;
  for (const auto& [colour, values] : series) {
    s.longest = std::max(s.longest, values.size());
    for (double v : values) {
      if (v != kNoValue && std::isfinite(v))
        largest = std::max(largest, std::fabs(v));
    }
  }
  // The cap keeps the conversion to int in range for extreme input.
  int d = static_cast<int>(std::ceil(std::min(largest, 1e9)));
  if (d % 2)
    ++d;
  double f = 2.0 * d;
  double g = 1;
  while (f >= 10) {
    f *= 0.5;
    g *= 2;
  }
  s.intervals = static_cast<int>(std::ceil(f));
  s.step = g;
  s.top = s.intervals * g * 0.5;
  return s;
}

MarketSeasonalFloatingFrame::MarketSeasonalFloatingFrame(HWND owner) : owner_(owner) {}

std::unique_ptr<app_controls::ISeasonalFloatingFrame> MarketSeasonalFloatingFrame::Make(
    HWND owner) {
  return std::make_unique<MarketSeasonalFloatingFrame>(owner);
}

HWND MarketSeasonalFloatingFrame::Create(HWND owner,
                                         LPCTSTR class_name,
                                         DWORD style,
                                         DWORD ex_style,
                                         int x,
                                         int y,
                                         int cx,
                                         int cy) {
  owner_ = owner;
  // The desktop layer gives a child window no picture of its own: the frame
  // is a pop-up owned by the chart's host instead, and takes the points the
  // chart gives it (the host's client points) to the screen.
  POINT pt{x, y};
  if (owner)
    ::ClientToScreen(owner, &pt);
  placed_ = pt;
  // The child style has to go, because WS_CHILD and WS_POPUP exclude each other.
  return FrameBase::Create(owner, class_name, (style & ~WS_CHILD) | WS_POPUP,
                           ex_style | WS_EX_TOOLWINDOW, pt.x, pt.y, cx, cy);
}

void MarketSeasonalFloatingFrame::SetSeriesMap(const std::map<DWORD, std::vector<double>>& series) {
  series_ = series;
  // The chart shows the window before it hands over the series: paint again.
  if (m_hWnd) {
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &rc);
    // The chart has just moved the frame in its host's client points.
    if (owner_ && (rc.left != placed_.x || rc.top != placed_.y)) {
      // A position other than placed_ means the chart moved the frame since. With the host's
      // client origin at screen (100, 50), a window found at (30, 40) goes to (130, 90). Recording
      // the result keeps the next call from shifting it again.
      POINT pt{rc.left, rc.top};
      ::ClientToScreen(owner_, &pt);
      ::SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      placed_ = pt;
      ::GetWindowRect(m_hWnd, &rc);
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    fw::log::LogInfo(
        L"[MarketSeasonalFloatingFrame] %d series, visible[%d] screen rect[%d,%d,%d,%d]",
        static_cast<int>(series_.size()), ::IsWindowVisible(m_hWnd) ? 1 : 0, rc.left, rc.top,
        rc.right, rc.bottom);
  }
}

void MarketSeasonalFloatingFrame::Paint(HDC hdc) {
  // GDI colours are 0x00BBGGRR, hence the reversed byte order against the RGB notes beside them.
  HBRUSH back = ::CreateSolidBrush(0x2C201D);        // #1D202C
  HPEN border = ::CreatePen(PS_SOLID, 1, 0x634641);  // #414663
  HGDIOBJ old_brush = ::SelectObject(hdc, back);
  HGDIOBJ old_pen = ::SelectObject(hdc, border);
  ::Rectangle(hdc, 0, 0, kWidth, kHeight);
  ::SelectObject(hdc, old_pen);
  ::SelectObject(hdc, old_brush);
  ::DeleteObject(border);
  ::DeleteObject(back);
  ::SetBkMode(hdc, TRANSPARENT);

  const SeasonalScale s = ComputeSeasonalScale(series_);
  // No interval means that no value differs from zero, and a longest series of one point would
  // make the divisor below zero. Just the empty background is left then.
  if (s.intervals == 0 || s.longest <= 1)
    return;
  // Integer division loses a few pixels, so bottom is built from h rather than from the box: 6
  // intervals give h = 34 and bottom = 226, which is where the last grid line falls.
  const int h = kPlotHeight / s.intervals;
  const int xs = kPlotWidth / static_cast<int>(s.longest - 1);
  const int bottom = s.intervals * h + kTopMargin + 2;

  HPEN grid = ::CreatePen(PS_SOLID, 1, 0x3F2C29);  // #292C3F
  HFONT font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             CLEARTYPE_QUALITY, 0, L"微软雅黑");
  old_pen = ::SelectObject(hdc, grid);
  HGDIOBJ old_font = ::SelectObject(hdc, font);
  ::SetTextColor(hdc, 0xC4BFBC);  // #BCBFC4
  for (int i = 0; i <= s.intervals; ++i) {
    const int y = i * h + kTopMargin + 2;
    ::MoveToEx(hdc, kLeftMargin, y, nullptr);
    ::LineTo(hdc, 481 - kLeftMargin, y);
    const double value = s.top - i * s.step;
    const std::wstring label =
        std::fabs(value) <= 0.000001 ? L"0" : sysapi::FormatW(L"%d%%", static_cast<int>(value));
    Text(hdc, label, RECT{0, y - 6, kLeftMargin - 5, y + 6}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    Text(hdc, label, RECT{481 - kLeftMargin + 5, y - 6, kWidth, y + 6},
         DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  for (int j = 0; j <= kDivisions; ++j) {
    // The vertical lines divide the box evenly, 30 pixels apart from 45 to 435, and do not follow
    // the number of days.
    const int x = j * (kPlotWidth / kDivisions) + kLeftMargin;
    ::MoveToEx(hdc, x, kTopMargin + 2, nullptr);
    ::LineTo(hdc, x, bottom);
  }
  ::SelectObject(hdc, old_font);
  ::SelectObject(hdc, old_pen);
  ::DeleteObject(font);
  ::DeleteObject(grid);

  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  for (const auto& [colour, values] : series_) {
    std::vector<Gdiplus::Point> points;
    for (size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      // Skipped values leave no point, yet x still comes from the index, so later points keep
      // their day and the curve bridges the gap.
      if (v == kNoValue || !std::isfinite(v))
        continue;
      // With top 24, step 8, h 34 and bottom 226, a value of 0 lands on y = 124 and 24 on y = 22,
      // the first grid line.
      points.emplace_back(static_cast<int>(i) * xs + kLeftMargin,
                          static_cast<int>(bottom - (v + s.top) / s.step * h));
    }
    // A curve needs at least two points.
    if (points.size() < 2)
      continue;
    Gdiplus::Pen pen(Argb(colour), 1.5f);
    g.DrawCurve(&pen, points.data(), static_cast<INT>(points.size()), 0.1f);
  }
}

LRESULT MarketSeasonalFloatingFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = ::BeginPaint(m_hWnd, &ps);
      if (hdc)
        Paint(hdc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      if (wparam == HTCAPTION) {
        // The sizing border is dropped before the base class sees the press that starts a caption
        // drag.
        const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
      }
      break;
    // Swallowed, because the default reaction to a double click on a caption is to maximise or
    // restore the window.
    case WM_NCLBUTTONDBLCLK:
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Both halves of the Esc stroke are consumed, but only the release hides the window, so no
      // stray key-up reaches another window after it is gone.
      if (wparam == VK_ESCAPE) {
        if (msg == WM_KEYUP && m_hWnd)
          ::ShowWindow(m_hWnd, SW_HIDE);
        return 1;
      }
      break;
    case WM_CHAR:
      if (owner_)
        ::PostMessageW(owner_, msg, wparam, lparam);
      return 1;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}

#include "app/browser/market_tcxk_floating_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/format.h"

namespace {

// The chart area and its grid.
constexpr int kLeft = 40;
constexpr int kTop = 90;
constexpr int kRight = 505;
constexpr int kBottom = 288;
constexpr int kColumns = 16;
constexpr int kColumnStep = 31;
constexpr int kRows = 10;
constexpr int kRowStep = 22;
constexpr int kHeatLabelStep = 4;
constexpr float kHeatPixels = 5.5f;
// Heats from this rank on are not drawn: the theme is not among the hottest.
constexpr int kHeatShown = 30;
constexpr uint32_t kHeatColour = 0xFFE37B00;
constexpr uint32_t kCountColour = 0xFFFF0042;

RECT Marker(int x, int y) {
  return RECT{x - 8, y - 8, x + 8, y + 8};
}

HFONT Font(int pixels, bool bold) {
  return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                       CLEARTYPE_QUALITY, 0, L"微软雅黑");
}

void Text(HDC hdc, const std::wstring& text, RECT rc, UINT format) {
  ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

Gdiplus::Color Argb(uint32_t argb) {
  return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                        static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

}  // namespace

bool MarketTcxkFloatingFrame::CreateFor(HWND owner) {
  owner_ = owner;
  Create(owner, _T("MarketTcxkFloatingFrame"), WS_CHILD, WS_EX_NOACTIVATE, 0, 0, kWidth, kHeight);
  return m_hWnd != nullptr;
}

void MarketTcxkFloatingFrame::Fill(int32_t current_day,
                                   std::vector<int32_t> days,
                                   const ThemeStarRecord& star,
                                   std::vector<ThemeHeatDay> history) {
  current_day_ = current_day;
  days_ = std::move(days);
  star_ = star;
  history_ = std::move(history);
  ComputeCurves();
}

void MarketTcxkFloatingFrame::ComputeCurves() {
  int most = star_.limitUpCount;
  for (const ThemeHeatDay& h : history_)
    most = std::max(most, h.limitUpCount);
  // At least one count per grid row: with every count 0 the axis still
  // needs a step (a step of 0 would divide by zero below).
  count_step_ = std::max(1, static_cast<int>(std::ceil(most / 8.0)));
  count_scale_ = static_cast<float>(kRowStep) / static_cast<float>(count_step_);

  heat_points_.clear();
  count_points_.clear();
  for (size_t i = 0; i < days_.size(); ++i) {
    const int x = 55 + kColumnStep * static_cast<int>(i);
    heat_points_[days_[i]] = CurvePoint{x, 285, {0, 0, 0, 0}, L""};
    count_points_[days_[i]] = CurvePoint{x, kBottom, {0, 0, 0, 0}, L""};
  }
  auto mark_heat = [this](int32_t day, int heat) {
    auto it = heat_points_.find(day);
    if (it == heat_points_.end() || heat >= kHeatShown)
      return;
    CurvePoint& p = it->second;
    p.y = kTop + kRowStep + static_cast<int>((heat - 1) * kHeatPixels);
    p.marker = Marker(p.x, p.y);
    p.label = std::to_wstring(heat);
  };
  auto mark_count = [this](int32_t day, int count) {
    auto it = count_points_.find(day);
    if (it == count_points_.end() || count <= 0)
      return;
    CurvePoint& p = it->second;
    p.y = kBottom - static_cast<int>(count * count_scale_);
    p.marker = Marker(p.x, p.y);
    p.label = std::to_wstring(count);
  };
  for (const ThemeHeatDay& h : history_) {
    mark_heat(h.day, h.heat);
    mark_count(h.day, h.limitUpCount);
  }
  // The live values of the shown day replace its history.
  if (!heat_points_.empty() && heat_points_.rbegin()->first == current_day_) {
    mark_heat(current_day_, star_.heat);
    mark_count(current_day_, star_.limitUpCount);
  }
}

void MarketTcxkFloatingFrame::Paint(HDC hdc) {
  // Background.
  HBRUSH back = ::CreateSolidBrush(0x2C201D);
  HGDIOBJ old_brush = ::SelectObject(hdc, back);
  ::Rectangle(hdc, 0, 0, kWidth, kHeight);
  ::SelectObject(hdc, old_brush);
  ::DeleteObject(back);
  ::SetBkMode(hdc, TRANSPARENT);

  // Header.
  {
    Gdiplus::Graphics g(hdc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush heat(Argb(kHeatColour));
    Gdiplus::SolidBrush count(Argb(kCountColour));
    g.FillPie(&heat, 277, 44, 10, 10, 0.0f, 360.0f);
    g.FillPie(&count, 370, 44, 10, 10, 0.0f, 360.0f);
  }
  HFONT title = Font(16, true);
  HFONT normal = Font(15, false);
  HFONT small = Font(12, false);
  HGDIOBJ old_font = ::SelectObject(hdc, title);
  ::SetTextColor(hdc, 0x36F6F4);
  Text(hdc, star_.name, RECT{27, 16, 170, 36}, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  ::SelectObject(hdc, normal);
  ::SetTextColor(hdc, 0xE6E6E6);
  Text(hdc, L"涨幅", RECT{27, 42, 60, 60}, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  Text(hdc, sysapi::FormatW(L"热度 %d", star_.heat), RECT{292, 42, 360, 60},
       DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  Text(hdc, sysapi::FormatW(L"涨停数 %d", star_.limitUpCount), RECT{385, 42, 460, 60},
       DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  COLORREF change_colour = 0xBABABA;
  if (star_.changeRatio >= 1)
    change_colour = 0x2821BF;
  else if (star_.changeRatio < 0)
    change_colour = 0x3FE300;
  ::SetTextColor(hdc, change_colour);
  Text(hdc, sysapi::FormatW(L"%.2f%%", star_.changeRatio / 100.0), RECT{62, 42, 120, 60},
       DT_SINGLELINE | DT_VCENTER | DT_LEFT);

  // Grid.
  ::SelectObject(hdc, small);
  ::SetTextColor(hdc, 0xC4BFBC);
  HPEN line = ::CreatePen(PS_SOLID, 1, 0x3F2C29);
  HGDIOBJ old_pen = ::SelectObject(hdc, line);
  for (int a = 0; a < kColumns; ++a) {
    const int x = kLeft + kColumnStep * a;
    ::MoveToEx(hdc, x, kTop, nullptr);
    ::LineTo(hdc, x, kBottom);
    if (a % 2 == 0) {
      const int32_t day = a < static_cast<int>(days_.size()) ? days_[a] : 0;
      Text(hdc, sysapi::FormatW(L"%02d-%02d", day / 100 % 100, day % 100),
           RECT{x, 293, x + 40, 313}, DT_SINGLELINE | DT_LEFT);
    }
  }
  for (int c = 0; c < kRows; ++c) {
    const int y = kTop + kRowStep * c;
    ::MoveToEx(hdc, kLeft, y, nullptr);
    ::LineTo(hdc, kRight, y);
    const UINT right = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    if (c == 0) {
      Text(hdc, L"热度", RECT{10, y - 6, 35, y + 6}, right);
      Text(hdc, L"涨停", RECT{510, y - 6, 535, y + 6}, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      continue;
    }
    Text(hdc, std::to_wstring(kHeatLabelStep * (c - 1) + 1), RECT{10, y - 6, 35, y + 6}, right);
    Text(hdc, std::to_wstring(8 * count_step_ - (c - 1) * count_step_),
         RECT{510, y - 6, 535, y + 6}, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  ::SelectObject(hdc, old_pen);
  ::DeleteObject(line);

  // Curves.
  PaintCurve(hdc, heat_points_, kHeatColour);
  PaintCurve(hdc, count_points_, kCountColour);
  ::SelectObject(hdc, old_font);
  ::DeleteObject(title);
  ::DeleteObject(normal);
  ::DeleteObject(small);
}

void MarketTcxkFloatingFrame::PaintCurve(HDC hdc,
                                         const std::map<int32_t, CurvePoint>& points,
                                         uint32_t argb) {
  if (points.empty())
    return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  std::vector<Gdiplus::Point> line;
  for (const auto& [day, p] : points)
    line.push_back(Gdiplus::Point(p.x, p.y));
  Gdiplus::Pen pen(Argb(argb), 2.0f);
  if (line.size() > 1)
    g.DrawLines(&pen, line.data(), static_cast<INT>(line.size()));
  Gdiplus::SolidBrush fill(Argb(argb));
  ::SetTextColor(hdc, 0xFFFFFF);
  for (const auto& [day, p] : points) {
    if (p.marker.left == 0)
      continue;
    g.FillPie(&fill, p.marker.left, p.marker.top, p.marker.right - p.marker.left,
              p.marker.bottom - p.marker.top, 0.0f, 360.0f);
    Text(hdc, p.label, p.marker, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

LRESULT MarketTcxkFloatingFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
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
        const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wparam == VK_ESCAPE) {
        if (msg == WM_KEYUP)
          ::ShowWindow(m_hWnd, SW_HIDE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (owner_) {
        ::PostMessageW(owner_, msg, wparam, lparam);
        return 0;
      }
      break;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}

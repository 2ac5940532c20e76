/*
 * Collects weighted slices and paints them as a pie whose angles are shares of the slices' sum.
 * Layout attributes set the margins, colours and optional hole; painting works everything out
 * again from the current items and rectangle. The shapes are laid over each other, so their
 * drawing order matters.
 */
#include "app/controls/chart_pie_ui.h"

#include <algorithm>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using app_controls::internal::Meets;
using app_controls::internal::ParseArgb;
using app_controls::internal::ParseInt;

LPCTSTR CChartPieUI::GetClass() const {
  return L"ChartPieUI";
}

bool CChartPieUI::AddItem(LPCTSTR text, double value, DWORD color) {
  items_.push_back(Slice{text ? text : L"", value, color});
  return true;
}

void CChartPieUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  // Names are compared with exact case, and a null name matches nothing.
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"hollow")
    hollow_ = DuiLib::ParseBool(pstrValue);
  else if (name == L"hollowradius")
    hollow_radius_ = ParseInt(pstrValue);
  else if (name == L"hollowbkcolor")
    hollow_bk_color_ = ParseArgb(pstrValue);
  else if (name == L"bordercolor1")
    border_color1_ = ParseArgb(pstrValue);
  else if (name == L"bordercolor2")
    border_color2_ = ParseArgb(pstrValue);
  else if (name == L"markheight")
    mark_height_ = ParseInt(pstrValue);
  else if (name == L"markwidth")
    mark_width_ = ParseInt(pstrValue);
  else if (name == L"marktextwidth")
    mark_text_width_ = ParseInt(pstrValue);
  else if (name == L"font")
    font_ = ParseInt(pstrValue);
  else if (name == L"spiltcolor")
    split_color_ = ParseArgb(pstrValue);
}

bool CChartPieUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  if (items_.empty())
    return true;
  double sum = 0;
  for (const Slice& s : items_)
    sum += s.value;

  const RECT& r = m_rcItem;
  // Margins for marks are kept on both sides, plus 2 pixels each for the rims. A 200 x 120 control
  // with mark text 30, mark width 10 and mark height 10 gives w 116, h 96 and d 96, with x0 50 and
  // y0 10.
  const int w = (r.right - r.left) - 2 * (mark_text_width_ + mark_width_ + 2);
  const int h = (r.bottom - r.top) - (2 * mark_height_ + 4);
  const int d = std::min(w, h);
  const int x0 = r.left + (w - d) / 2 + mark_width_ + mark_text_width_;
  const int y0 = r.top + mark_height_ + (h - d) / 2;

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush outer(Gdiplus::Color{border_color1_});
  Gdiplus::SolidBrush inner(Gdiplus::Color{border_color2_});
  // Two filled discs, one inside the other, leave a one-pixel ring each once the pie covers their
  // middle.
  g.FillEllipse(&outer, x0, y0, d + 4, d + 4);
  g.FillEllipse(&inner, x0 + 1, y0 + 1, d + 2, d + 2);
  // A zero sum would divide by zero; only the discs and the hole are drawn then.
  if (sum != 0) {
    // GDI+ angles run clockwise from three o'clock, so -90 starts at the top. Values 1 and 3 sweep
    // 90 and 270 degrees, from -90 and from 0.
    double start = -90.0;
    for (const Slice& s : items_) {
      Gdiplus::REAL sweep = static_cast<Gdiplus::REAL>(s.value / sum * 360.0);
      Gdiplus::SolidBrush brush(Gdiplus::Color(s.color));
      if (sweep != 0)
        g.FillPie(&brush, x0 + 2, y0 + 2, d, d, static_cast<Gdiplus::REAL>(start), sweep);
      start += sweep;
    }
  }
  if (hollow_ && hollow_radius_ > 0) {
    const int hole = 2 * hollow_radius_;
    // Centres the hole: d 96 and radius 20 give an inset of 28. It is painted last because it
    // covers the slices.
    const int o = (d - hole) / 2;
    Gdiplus::SolidBrush rim(Gdiplus::Color{border_color1_});
    Gdiplus::SolidBrush fill(Gdiplus::Color{hollow_bk_color_});
    g.FillEllipse(&rim, x0 + 2 + o - 1, y0 + 2 + o - 1, hole + 2, hole + 2);
    g.FillEllipse(&fill, x0 + 2 + o, y0 + 2 + o, hole, hole);
  }
  return true;
}

/*
 * Paints a label as a slanted four-sided shape, and a bar split into slanted segments whose widths
 * follow their values. The bar is composed in an off-screen bitmap that uses the same coordinates
 * as the window DC, so rectangles need no shifting. Painting also records the segment widths,
 * which are replaced on each paint.
 */
#include "app/controls/polygon_label_ui.h"

#include <algorithm>
#include <cmath>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

constexpr int kGap = 5;    // Between segments.
constexpr int kSlant = 5;  // Horizontal run of a slanted edge.

void SetQuality(Gdiplus::Graphics* g) {
  g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g->SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
  g->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
}

}  // namespace

LPCTSTR CPolygonLabelUI::GetClass() const {
  return L"PolygonLabelUI";
}

void CPolygonLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (std::wstring_view(pstrName ? pstrName : L"") == L"clippadding") {
    clip_padding_ = ParseFourInts(pstrValue);
    Invalidate();
    return;
  }
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

// Does not call the base class, so just the filled shape appears and no label text. The padding
// moves the top left and bottom right corners inwards: a control from 0 to 100 with left and right
// padding of 10 gets its top edge from 10 to 100 and its bottom edge from 0 to 90.
bool CPolygonLabelUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  const RECT& r = m_rcItem;
  Gdiplus::Graphics g(hDC);
  SetQuality(&g);
  const Gdiplus::Point quad[] = {
      Gdiplus::Point(r.left + clip_padding_.left, r.top),
      Gdiplus::Point(r.left, r.bottom),
      Gdiplus::Point(r.right - clip_padding_.right, r.bottom),
      Gdiplus::Point(r.right, r.top),
  };
  Gdiplus::SolidBrush fill(Gdiplus::Color{m_dwBackColor});
  g.FillPolygon(&fill, quad, 4, Gdiplus::FillModeAlternate);
  return true;
}

LPCTSTR CPolygonMultiLabelUI::GetClass() const {
  return L"PolygonMultiLabelUI";
}

LPVOID CPolygonMultiLabelUI::GetInterface(LPCTSTR pstrName) {
  if (DuiLib::EqualNoCase(pstrName, L"PolygonMultiLabel"))
    return this;
  return CControlUI::GetInterface(pstrName);
}

void CPolygonMultiLabelUI::SetPolygons(const std::vector<PolygonSegment>& segments, bool repaint) {
  segments_ = segments;
  if (repaint)
    Invalidate();
}

bool CPolygonMultiLabelUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  // Cleared before the early return, so a bar without segments leaves no widths of an earlier
  // paint behind.
  drawn_widths_.clear();
  const int n = static_cast<int>(segments_.size());
  double sum = 0;
  for (const PolygonSegment& s : segments_)
    sum += s.value;
  // Written as !(sum > 0) so that a NaN sum is caught as well as zero, which would break the
  // division below. The bitmap also needs a positive width and height.
  if (n == 0 || !(sum > 0) || rcPaint.right <= 0 || rcPaint.bottom <= 0)
    return true;

  // Everything goes into an off-screen ARGB bitmap reaching the paint
  // rectangle's far corner, which is then drawn onto the DC at (0, 0).
  Gdiplus::Bitmap canvas(rcPaint.right, rcPaint.bottom, Gdiplus::PixelFormat32bppARGB);
  {
    // The inner block ends the life of this Graphics, and with it its hold on the bitmap, before
    // the bitmap is drawn to the screen.
    Gdiplus::Graphics g(&canvas);
    SetQuality(&g);
    const RECT& r = m_rcItem;
    // The gaps are taken off before the width is shared. Example: 310 pixels and values 1, 1 and 2
    // leave 300, so the segments are 75, 75 and 150 wide and start at 0, 80 and 160.
    const int share = (r.right - r.left) - kGap * (n - 1);
    // Texts are matched to segments by index, so a list of a different length is not drawn at all.
    const bool inner = static_cast<int>(inner_texts.size()) == n;
    const bool upper = static_cast<int>(upper_texts.size()) == n;
    auto draw_text = [&](const PolygonText& t, int segment_w, double left_x, double right_x,
                         bool inside) {
      if (t.text.empty())
        return;
      Gdiplus::Font font(hDC,
                         t.font ? t.font : static_cast<HFONT>(GetCurrentObject(hDC, OBJ_FONT)));
      if (!font.IsAvailable())
        return;
      Gdiplus::RectF box;
      g.MeasureString(t.text.c_str(), -1, &font, Gdiplus::PointF(0, 0),
                      Gdiplus::StringFormat::GenericDefault(), &box);
      // A text that is not narrower than its segment is left out whole, neither cut nor wrapped.
      if (!(std::lround(box.Width) < segment_w))
        return;
      const double x = (right_x - left_x - box.Width) / 2 + left_x - kSlant + 1;
      const double y = inside ? r.top - (r.bottom - r.top - std::lround(box.Height)) / 2.0 + 1
                              : static_cast<double>(r.top - upper_text_offset);
      Gdiplus::SolidBrush brush(Gdiplus::Color(t.color));
      g.DrawString(t.text.c_str(), -1, &font,
                   Gdiplus::PointF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y)),
                   Gdiplus::StringFormat::GenericDefault(), &brush);
    };
    int x = r.left;
    for (int i = 0; i < n; ++i) {
      // Rounds down, so the segments together never exceed the share; pixels lost to rounding stay
      // empty at the right end.
      const int t = TruncToInt(segments_[i].value / sum * share);
      const int f = x + t;
      // The outer ends of the bar are upright and only inner edges lean. Both edges at a gap lean
      // by the same amount, so the gap keeps its width from top to bottom.
      const int left_slant = i == 0 ? 0 : kSlant;
      const int right_slant = i == n - 1 ? 0 : kSlant;
      // For a first segment narrower than the slant, the bottom right corner would fall left of
      // the control; the max holds it at the left edge.
      const Gdiplus::Point poly[] = {
          Gdiplus::Point(x, r.top),
          Gdiplus::Point(x - left_slant, r.bottom),
          Gdiplus::Point(std::max<int>(f - right_slant, r.left), r.bottom),
          Gdiplus::Point(f, r.top),
      };
      Gdiplus::SolidBrush fill(Gdiplus::Color(segments_[i].color));
      g.FillPolygon(&fill, poly, 4);
      drawn_widths_.push_back(t);
      if (inner)
        draw_text(inner_texts[i], t, x - left_slant, f, true);
      if (upper)
        draw_text(upper_texts[i], t, x - left_slant, f, false);
      x = f + kGap;
    }
  }
  Gdiplus::Graphics screen(hDC);
  screen.DrawImage(&canvas, 0, 0);
  return true;
}

/*
 * Paints a round gauge in two stages. A dial of rings, coloured band, ticks and labels is drawn
 * into a bitmap and kept, and each paint copies that bitmap to the control and adds the needle,
 * hub and text. Changing the value only asks for a repaint, while a new maximum, size or
 * background also makes the next paint rebuild the dial. Both stages derive their radii from the
 * same inset fields, so a change to one of those fields moves the scale and the needle together.
 */
#include "app/controls/dashboard_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using app_controls::internal::RoundToInt;
using app_controls::internal::TruncToInt;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The y axis points down, so angles grow clockwise from the right: 90 is the bottom, 180 the left,
// 270 the top.
Gdiplus::PointF OnCircle(double cx, double cy, double radius, double degrees) {
  double a = degrees * kPi / 180.0;
  return Gdiplus::PointF(static_cast<Gdiplus::REAL>(cx + std::cos(a) * radius),
                         static_cast<Gdiplus::REAL>(cy + std::sin(a) * radius));
}

}  // namespace

LPCTSTR CDashboardUI::GetClass() const {
  return L"DashboardUI";
}

LPVOID CDashboardUI::GetInterface(LPCTSTR pstrName) {
  if (DuiLib::EqualNoCase(pstrName, L"Dashboard") || DuiLib::EqualNoCase(pstrName, L"Control"))
    return this;
  return nullptr;
}

// A null or non-numeric text becomes 0. For "value" that is a valid setting; for "maximum"
// SetMaximum ignores it and the old scale stays.
void CDashboardUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"value")
    SetValue(pstrValue ? std::wcstod(pstrValue, nullptr) : 0.0);
  else if (name == L"maximum")
    SetMaximum(pstrValue ? std::wcstod(pstrValue, nullptr) : 0.0);
  else
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

// NaN and infinities are dropped because the needle angle is computed from this number.
void CDashboardUI::SetValue(double value) {
  if (!std::isfinite(value) || value == value_)
    return;
  value_ = value;
  Invalidate();
}

// Keeps maximum_ above zero, since DoPaint divides by it. The kept dial is not discarded here: its
// key holds the maximum, so the next paint sees the difference.
void CDashboardUI::SetMaximum(double maximum) {
  if (!std::isfinite(maximum) || maximum <= 0 || maximum == maximum_)
    return;
  maximum_ = maximum;
  Invalidate();
}

// Works from the outside in: each ring or band is a filled pie whose middle is then covered with
// the background colour, so the order of the fills matters. The angles leave a gap at the bottom:
// with band_gap_ 40 the scale runs from 130 degrees over 280 degrees and ends at 410, which is 50.
void CDashboardUI::PaintDial(Gdiplus::Graphics& g, int cx, int cy, int r) {
  dial_labels_.clear();
  const int x0 = cx - r;
  const int y0 = cy - r;
  const Gdiplus::REAL start = static_cast<Gdiplus::REAL>(90 + band_gap_);       // 130
  const Gdiplus::REAL sweep = static_cast<Gdiplus::REAL>(360 - 2 * band_gap_);  // 280
  const Gdiplus::REAL ring_start = static_cast<Gdiplus::REAL>(90 + outer_gap_);
  const Gdiplus::REAL ring_sweep = static_cast<Gdiplus::REAL>(360 - 2 * outer_gap_);
  Gdiplus::SolidBrush ring(Gdiplus::Color{ring_color_});
  Gdiplus::SolidBrush back(Gdiplus::Color{m_dwBackColor});

  // Outer ring: its ends rounded off by one degree against the background.
  g.FillPie(&ring, x0, y0, 2 * r, 2 * r, ring_start, ring_sweep);
  g.FillPie(&back, x0 + ring_width_, y0 + ring_width_, 2 * r - 2 * ring_width_,
            2 * r - 2 * ring_width_, start, sweep);

  // The coloured band: green to yellow on the left, yellow to red on the
  // right, both from the top.
  const int bx = x0 + band_inset_;
  const int by = y0 + band_inset_;
  const int d = 2 * r - 2 * band_inset_;
  // At a radius of 10 or less the band has no extent, and a gradient brush cannot be made from an
  // empty rectangle.
  if (d > 0) {
    Gdiplus::RectF left_half(static_cast<Gdiplus::REAL>(bx), static_cast<Gdiplus::REAL>(by),
                             static_cast<Gdiplus::REAL>(d / 2 + 1), static_cast<Gdiplus::REAL>(d));
    Gdiplus::RectF right_half(static_cast<Gdiplus::REAL>(bx + d / 2),
                              static_cast<Gdiplus::REAL>(by), static_cast<Gdiplus::REAL>(d / 2 + 1),
                              static_cast<Gdiplus::REAL>(d));
    // Both gradients begin with the same colour at the top, where the two halves meet, so no seam
    // shows there.
    Gdiplus::LinearGradientBrush green(left_half, Gdiplus::Color(0xFFFFC75C),
                                       Gdiplus::Color(0xFF0FFF75),
                                       Gdiplus::LinearGradientModeVertical);
    Gdiplus::LinearGradientBrush red(right_half, Gdiplus::Color(0xFFFFC75C),
                                     Gdiplus::Color(0xFFFF0000),
                                     Gdiplus::LinearGradientModeVertical);
    // Half the sweep is 140 degrees: the left half covers 130 to 270 and the right half 270 to
    // 410.
    g.FillPie(&green, bx, by, d, d, start, sweep / 2);
    g.FillPie(&red, bx, by, d, d, 270.0f, sweep / 2);
  }
  // Covering everything further in than 20 pixels leaves a band 10 pixels wide.
  const int inner_band = band_inset_ + band_width_;  // 20
  g.FillPie(&back, x0 + inner_band, y0 + inner_band, 2 * r - 2 * inner_band, 2 * r - 2 * inner_band,
            start, sweep);

  // Inner ring.
  const int ring_inset = inner_band + inner_ring_inset_;  // 31
  g.FillPie(&ring, x0 + ring_inset, y0 + ring_inset, 2 * r - 2 * ring_inset, 2 * r - 2 * ring_inset,
            ring_start, ring_sweep);
  const int inner_inset = ring_inset + ring_width_;  // 33
  // A full ellipse, not a pie, so the whole middle is background before the ticks are drawn.
  g.FillEllipse(&back, x0 + inner_inset, y0 + inner_inset, 2 * r - 2 * inner_inset,
                2 * r - 2 * inner_inset);
  // Radius of the free disc inside the inner ring, r - 33. DoPaint computes the same value for the
  // needle.
  const int a = (2 * r - 2 * inner_inset) / 2;

  // Scale: ticks and labels along the band's inner edge.
  const double o = r - inner_band;
  const double step = sweep / 10.0;  // 28
  Gdiplus::Pen minor(Gdiplus::Color{tick_color_}, 1.0f);
  Gdiplus::Pen major(Gdiplus::Color{tick_color_}, 2.0f);
  Gdiplus::FontFamily family(L"微软雅黑");
  Gdiplus::Font font(&family, 14.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush label_brush(Gdiplus::Color{label_color_});
  Gdiplus::StringFormat near_centre;
  near_centre.SetAlignment(Gdiplus::StringAlignmentNear);
  near_centre.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  for (int i = 0; i <= 10; ++i) {
    const double theta = TruncToInt(i * step + start);
    // Minor ticks follow a major one at 5.6 degree steps, so the last major tick, the end of the
    // scale, gets none.
    if (i < 10) {
      for (int j = 1; j <= 4; ++j) {
        const double t = theta + j * step / 5.0;
        g.DrawLine(&minor, OnCircle(cx, cy, o - minor_tick_length_, t), OnCircle(cx, cy, o, t));
      }
    }
    // Reaches inwards by inner_ring_inset_, from the band's inner edge exactly to the outer edge
    // of the inner ring.
    g.DrawLine(&major, OnCircle(cx, cy, o - inner_ring_inset_, theta), OnCircle(cx, cy, o, theta));
    // Below a = 50 (a radius under 83) only the odd ticks are labelled, to save room: 10, 30, 50,
    // 70 and 90 on a scale of 100.
    if (a >= 50 || i % 2 == 1) {
      // Labels are whole numbers: with a maximum of 64, tick 3 stands for 19.2 and reads 19.
      const int label = RoundToInt(maximum_ / 10.0 * i);
      wchar_t text[32];
      std::swprintf(text, 32, L"%d", label);
      // The label's width as the bounds of its outline, which moves the
      // labels of the right-hand side further left.
      // (The font is fixed, so each text's width is kept once measured.)
      auto width = label_widths_.find(label);
      if (width == label_widths_.end()) {
        Gdiplus::GraphicsPath outline;
        outline.AddString(text, -1, &family, Gdiplus::FontStyleRegular, 14.0f,
                          Gdiplus::PointF(0, 0), &near_centre);
        Gdiplus::RectF bounds;
        outline.GetBounds(&bounds);
        width = label_widths_.emplace(label, bounds.Width).first;
      }
      Gdiplus::PointF at = OnCircle(cx, cy, o - 21, theta);
      // The text starts at its point, so the shift grows along the scale: a label 22 wide moves by
      // 0 at tick 0, 10 at tick 5 and 20 at tick 10.
      at.X -= width->second / 11 * i;
      g.DrawString(text, -1, &font, at, &near_centre, &label_brush);
      dial_labels_.push_back(label);
    }
  }
}

bool CDashboardUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  const RECT& rc = m_rcItem;
  DuiLib::CRenderEngine::DrawColor(hDC, rc, m_dwBackColor);

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);

  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  const int r = std::min(width, height) / 2;
  const int cx = rc.left + width / 2;
  const int cy = rc.top + height / 2;
  // Cleared before the early return, so a control too small to draw reports no labels.
  drawn_labels_.clear();
  if (r <= 0)
    return true;

  // The dial (rings, band, ticks, labels) changes only with the size, the
  // maximum and the background: it is drawn into a picture kept for the
  // next paints; the needle and the text are drawn on it each time.
  const DialKey key{width, height, maximum_, m_dwBackColor};
  if (!dial_ || !(key == dial_key_)) {
    dial_ = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    dial_key_ = key;
    Gdiplus::Graphics layer(dial_.get());
    layer.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    layer.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    // The dial is drawn in the bitmap's own coordinates, so moving the control without resizing it
    // reuses the picture.
    PaintDial(layer, width / 2, height / 2, r);
  }
  g.DrawImage(dial_.get(), static_cast<INT>(rc.left), static_cast<INT>(rc.top));
  // Copied on each paint, because PaintDial does not run when the picture is reused.
  drawn_labels_ = dial_labels_;

  const Gdiplus::REAL start = static_cast<Gdiplus::REAL>(90 + band_gap_);               // 130
  const Gdiplus::REAL sweep = static_cast<Gdiplus::REAL>(360 - 2 * band_gap_);          // 280
  const double step = sweep / 10.0;                                                     // 28
  const int inner_inset = band_inset_ + band_width_ + inner_ring_inset_ + ring_width_;  // 33
  const int a = (2 * r - 2 * inner_inset) / 2;

  // Needle. A value of 0 still turns it one degree from the scale's start.
  const int b = TruncToInt(0.9 * a);
  const double ratio = maximum_ > 0 ? value_ / maximum_ : 0.0;
  // For 69 of 100 the turn is 193.2, cut to 193, which gives 323 degrees. Negative values are held
  // at the same one degree as 0.
  const double phi = start + TruncToInt(std::max(1.0, ratio * sweep));
  needle_angle_ = phi;
  const double half_base = needle_base_angle_ / 2.0;
  // With a radius of 100, a is 67 and b is 60: the tip lies 48 pixels from the centre and the two
  // base corners 6, each 50 degrees to one side of the needle's direction.
  const Gdiplus::PointF tip = OnCircle(cx, cy, TruncToInt(0.8 * b), phi);
  const Gdiplus::PointF base1 = OnCircle(cx, cy, TruncToInt(0.1 * b), phi - half_base);
  const Gdiplus::PointF base2 = OnCircle(cx, cy, TruncToInt(0.1 * b), phi + half_base);
  const Gdiplus::PointF centre(static_cast<Gdiplus::REAL>(cx), static_cast<Gdiplus::REAL>(cy));
  Gdiplus::SolidBrush needle(Gdiplus::Color{needle_color_});
  if (filled_needle_) {
    const Gdiplus::PointF poly[] = {tip, base1, centre, base2, tip};
    g.FillPolygon(&needle, poly, 5);
  } else {
    Gdiplus::Pen pen(Gdiplus::Color{needle_color_}, 3.0f);
    g.DrawLine(&pen, centre, base1);
    g.DrawLine(&pen, centre, base2);
    g.DrawLine(&pen, base1, tip);
    g.DrawLine(&pen, base2, tip);
  }
  // The hub has the same radius as the base corners, so it hides the notch where the needle's
  // outline returns to the centre. Very small gauges give a radius of 0 or less and get no hub.
  const int hub = TruncToInt(0.1 * b);
  if (hub > 0)
    g.FillEllipse(&needle, cx - hub, cy - hub, 2 * hub, 2 * hub);
  const double hub_ring = 0.15 * b;
  if (hub_ring > 0) {
    Gdiplus::Pen pen(Gdiplus::Color{needle_color_}, 2.0f);
    g.DrawEllipse(
        &pen, static_cast<Gdiplus::REAL>(cx - hub_ring), static_cast<Gdiplus::REAL>(cy - hub_ring),
        static_cast<Gdiplus::REAL>(2 * hub_ring), static_cast<Gdiplus::REAL>(2 * hub_ring));
  }

  // The text under the centre, when the box is wide enough for it.
  const double psi = (step * 1.1 + start) * kPi / 180.0;  // 160.8 degrees
  // The cosine is negative here, so adding it gives the left edge and subtracting it the mirrored
  // right edge. With cx = 100 and a = 67 the box runs from 36 to 163, and 127 exceeds the limit of
  // 60. When a is zero or negative the test fails and no text is drawn.
  RECT text_box{TruncToInt(cx + std::cos(psi) * a), TruncToInt(cy + std::sin(psi) * a),
                TruncToInt(cx - std::cos(psi) * a), rc.bottom};
  if (text_box.right - text_box.left > TruncToInt(0.9 * a) && m_pManager) {
    DuiLib::CDuiString text = GetText();
    if (!text.IsEmpty())
      DuiLib::CRenderEngine::DrawText(hDC, m_pManager, text_box, text, m_dwTextColor, m_iFont,
                                      m_uTextStyle);
  }
  return true;
}

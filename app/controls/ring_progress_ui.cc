/*
 * Keeps a ring's settings as parsed attributes and paints it in two layers. SetAttribute stores a
 * setting and, in most branches, asks for a repaint. DoPaint then compares the settings and the
 * size with the key of the kept bitmap, and calls PaintRing to draw a new one when they differ.
 * The title and the number are drawn afresh over the bitmap at each paint, so the title has no
 * place in the key.
 */
#include "app/controls/ring_progress_ui.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

// Channel by channel from |from| to |to| at |t|, each truncated.
DWORD Interpolate(DWORD from, DWORD to, double t) {
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Signed values let a channel fall as well as rise: from 200 to 100 at 0.25 gives 175. Alpha
    // is blended like the colours.
    const int a = static_cast<int>((from >> shift) & 0xFF);
    const int b = static_cast<int>((to >> shift) & 0xFF);
    out |= static_cast<DWORD>(TruncToInt(a + (b - a) * t) & 0xFF) << shift;
  }
  return out;
}

}  // namespace

LPCTSTR CRingProgressUI::GetClass() const {
  return L"RingProgressUI";
}

void CRingProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"value") {
    // The value is held as a double but is always a whole number from 0 to 100; "150" becomes 100.
    const double v = std::clamp(ParseInt(pstrValue), 0, 100);
    if (v == value_)
      return;
    value_ = v;
  } else if (name == L"title") {
    title_ = pstrValue ? pstrValue : L"";
  } else if (name == L"ringwidth") {
    // The width is part of the layer key, so the next paint, whatever causes it, redraws the ring.
    ring_width_ = ParseInt(pstrValue);
    return;  // Stored without a repaint.
  } else if (name == L"begincolor") {
    begin_color_ = ParseArgb(pstrValue);
  } else if (name == L"endcolor") {
    end_color_ = ParseArgb(pstrValue);
  } else if (name == L"trackcolor") {
    track_color_ = ParseArgb(pstrValue);
  } else if (name == L"showinnerdash") {
    show_inner_dash_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"dashcolor") {
    dash_color_ = ParseArgb(pstrValue);
  } else if (name == L"dashwidth") {
    dash_width_ = ParseInt(pstrValue);
  } else if (name == L"dashgap") {
    dash_gap_ = ParseInt(pstrValue);
  } else if (name == L"dashpattern") {
    wchar_t* end = nullptr;
    const wchar_t* text = pstrValue ? pstrValue : L"";
    // "4,2" sets length 4 and space 2. A lone "4" changes the length and keeps the earlier space,
    // because parsing goes on only when a comma directly follows the first number.
    dash_length_ = static_cast<int>(std::wcstol(text, &end, 10));
    if (end && *end == L',')
      dash_space_ = static_cast<int>(std::wcstol(end + 1, nullptr, 10));
  } else {
    return;
  }
  Invalidate();
}

int CRingProgressUI::PaintRing(Gdiplus::Image* layer, int cx, int cy, int r) const {
  Gdiplus::Graphics g(layer);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const auto fr = static_cast<Gdiplus::REAL>(r);
  // The circle is the middle line of the stroke: half the ring width falls on each side of it.
  const Gdiplus::RectF circle(static_cast<Gdiplus::REAL>(cx) - fr,
                              static_cast<Gdiplus::REAL>(cy) - fr, 2 * fr, 2 * fr);
  Gdiplus::Pen track(Gdiplus::Color{track_color_}, static_cast<Gdiplus::REAL>(ring_width_));
  g.DrawEllipse(&track, circle);

  // The arc in pieces whose colours step from the begin to the end colour;
  // each piece overlaps the next by 1.2 degrees so that no seam shows.
  int pieces = 0;
  const double sweep = value_ * 360.0 / 100.0;
  if (sweep > 0.5) {
    // About one piece for every two degrees: value 25 sweeps 90 degrees in 45 pieces, value 1
    // sweeps 3.6 degrees in one. A full ring needs 180, so the cap of 200 is not reached.
    pieces = std::clamp(TruncToInt(sweep * 0.5), 1, 200);
    const double part = sweep / pieces;
    for (int i = 0; i < pieces; ++i) {
      // The last piece gets exactly the end colour. A single piece takes the begin colour, which
      // also avoids dividing by zero.
      const double t = pieces > 1 ? static_cast<double>(i) / (pieces - 1) : 0.0;
      Gdiplus::Pen pen(Gdiplus::Color(Interpolate(begin_color_, end_color_, t)),
                       static_cast<Gdiplus::REAL>(ring_width_));
      pen.SetStartCap(Gdiplus::LineCapRound);
      pen.SetEndCap(Gdiplus::LineCapRound);
      // GDI+ counts angles clockwise from three o'clock, so 90 is subtracted to start at the top.
      g.DrawArc(&pen, circle, static_cast<Gdiplus::REAL>(i * part - 90),
                static_cast<Gdiplus::REAL>(part + 1.2));
    }
  }

  if (show_inner_dash_ && dash_width_ > 0) {
    const int r2 = r - dash_gap_ - ring_width_ / 2;
    if (r2 > 4) {
      Gdiplus::Pen dash(Gdiplus::Color{dash_color_}, static_cast<Gdiplus::REAL>(dash_width_));
      // Both numbers must be positive for a dash pattern; otherwise the inner circle is a solid
      // line.
      if (dash_length_ > 0 && dash_space_ > 0) {
        const Gdiplus::REAL pattern[] = {static_cast<Gdiplus::REAL>(dash_length_),
                                         static_cast<Gdiplus::REAL>(dash_space_)};
        dash.SetDashPattern(pattern, 2);
      }
      const auto fr2 = static_cast<Gdiplus::REAL>(r2);
      g.DrawEllipse(&dash, static_cast<Gdiplus::REAL>(cx) - fr2,
                    static_cast<Gdiplus::REAL>(cy) - fr2, 2 * fr2, 2 * fr2);
    }
  }
  return pieces;
}

bool CRingProgressUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  drawn_pieces_ = 0;
  const RECT& rc = m_rcItem;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (!Meets(rcPaint, rc) || width < 5 || height < 5)
    return true;
  const int cy = rc.top + height / 2;
  // Half the stroke and two spare pixels stay inside the control: 100 x 100 with ring width 12
  // gives 50 - 6 - 2 = 42.
  const int r = std::min(width, height) / 2 - ring_width_ / 2 - 2;
  if (r <= 4)
    return true;

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  const auto fr = static_cast<Gdiplus::REAL>(r);

  // The track, the arc and the dashed circle change only with the value,
  // the size and the attributes: they are drawn into a picture of the
  // control kept for the next paints, which stamp it.
  const LayerKey key{width,      height,       value_,           ring_width_, begin_color_,
                     end_color_, track_color_, show_inner_dash_, dash_color_, dash_width_,
                     dash_gap_,  dash_length_, dash_space_};
  // A setting that PaintRing reads must also be in the key, or a change to it would keep showing
  // the old picture.
  if (!layer_ || !(key == layer_key_)) {
    layer_ = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    layer_key_ = key;
    layer_pieces_ = PaintRing(layer_.get(), width / 2, height / 2, r);
  }
  g.DrawImage(layer_.get(), static_cast<INT>(rc.left), static_cast<INT>(rc.top));
  drawn_pieces_ = layer_pieces_;

  Gdiplus::StringFormat centred;
  centred.SetAlignment(Gdiplus::StringAlignmentCenter);
  centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  const auto left = static_cast<Gdiplus::REAL>(rc.left);
  const auto box_w = static_cast<Gdiplus::REAL>(width);
  if (!title_.IsEmpty()) {
    Gdiplus::Font font(L"Microsoft YaHei", fr * 0.2f, Gdiplus::FontStyleRegular,
                       Gdiplus::UnitPixel);
    g.DrawString(title_, -1, &font, Gdiplus::RectF(left, cy - fr * 0.58f, box_w, fr * 0.4f),
                 &centred, &white);
  }
  wchar_t number[16];
  std::swprintf(number, 16, L"%d", TruncToInt(value_));
  Gdiplus::Font bold(L"Microsoft YaHei", fr * 0.6f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
  g.DrawString(number, -1, &bold, Gdiplus::RectF(left, cy - fr * 0.25f, box_w, fr * 0.78f),
               &centred, &white);
  return true;
}

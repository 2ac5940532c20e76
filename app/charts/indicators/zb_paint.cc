/*
 * Draws one indicator instance into a chart pane's device context. ZBDrawIndicator checks the
 * instance, fetches the kernel's descriptors, gives each output a colour and hands the first
 * usable output of every group to a Painter. The Painter draws a plain output from the instance's
 * own buffer, as a line, sticks or dots, and a directive from the parameter series its descriptor
 * points to. Bars and values become pixels through the pane map alone. The buffers must already
 * hold the last calculation, as nothing here copies them out of the kernel.
 */
#include "app/charts/indicators/zb_paint.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_modul.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/paths.h"

namespace {

int RgbOf(COLORREF c) {
  // COLORREF keeps red in its lowest byte, while ChartTextOut is handed red in the highest: pure
  // red 0x0000FF becomes 0xFF0000.
  return static_cast<int>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

bool Is(const char* name, const char* want) {
  return strcasecmp(name, want) == 0;
}

// A directive parameter as a series, or null.
const float* Param(const CalcOutputDesc& d, size_t slot) {
  return slot < kCalcOutputParamSlots ? static_cast<const float*>(d.params[slot]) : nullptr;
}

// Leaves the target untouched when there is no value, so callers start it at 0 where they use it
// regardless. The index is not checked against the series length.
bool HasValue(const float* p, int32_t i, float* v) {
  if (p == nullptr)
    return false;
  const float x = p[i];
  if (ZBIsNoValue(x) || std::isnan(x))
    return false;
  *v = x;
  return true;
}

// The value of a one-value slot (0 when missing).
float First(const float* p) {
  float v = 0;
  return HasValue(p, 0, &v) ? v : 0.0f;
}

bool ValueSet(const CalcOutputDesc& d) {
  // An output of kind '0' passes without a series; any other without one is skipped by
  // ZBDrawIndicator.
  if (d.kind == '0')
    return true;
  return d.value.series != nullptr;
}

class Painter {
 public:
  // Clamps the pane's bars to those the instance has, so the loops below can index a filled buffer
  // directly; a pane lying wholly outside them gives an empty loop.
  Painter(HDC dc, const ZBPaneMap& pane, const ZBModul& m)
      : dc_(dc),
        pane_(pane),
        m_(m),
        begin_(std::max(0, pane.begin)),
        end_(std::min(pane.end, m.bar_count)) {}

  void DrawPlain(const CalcOutputDesc& d, const std::vector<float>& values, COLORREF color) {
    const int32_t style = d.style;
    const int32_t given_width = d.width;
    const int32_t width = given_width > 1 ? given_width : 1;
    switch (style) {
      // These styles leave the pane untouched, yet all but 255 still count in the range found by
      // UpdateMaxMin.
      case 1:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
      case 255:
        return;
      case kLineStyleColorStick:
        DrawSticks(values, width);
        return;
      case kLineStylePointDot:
        DrawDots(values, width, color);
        return;
      default:
        DrawPolyline(values, width, color);
        return;
    }
  }

  void DrawDirective(const CalcOutputDesc& d, COLORREF color) {
    const char* name = d.directiveName;
    const float* p1 = Param(d, 0);
    const float* p2 = Param(d, 1);
    const float* p3 = Param(d, 2);
    const float* p4 = Param(d, 3);
    if (Is(name, "STICKLINE")) {
      HPEN pen = CreatePen(PS_SOLID, 1, color);
      HGDIOBJ old = SelectObject(dc_, pen);
      for (int32_t i = begin_; i < end_; ++i) {
        float c = 0, a = 0, b = 0;
        // Any condition further than 0.001 from zero draws the stick, whereas DRAWTEXT and
        // DRAWICON want a value close to 1.
        if (!HasValue(p1, i, &c) || std::fabs(c) <= 0.001f || !HasValue(p2, i, &a) ||
            !HasValue(p3, i, &b))
          continue;
        const int x = pane_.XOfBar(i), ya = pane_.YOfValue(a), yb = pane_.YOfValue(b);
        // LineTo leaves out its end point, so a stick with equal ends would vanish without the
        // single pixel.
        if (ya == yb) {
          SetPixel(dc_, x, ya, color);
        } else {
          MoveToEx(dc_, x, ya, nullptr);
          LineTo(dc_, x, yb);
        }
      }
      // A pen still selected into a device context must not be deleted, so the old one goes back
      // first.
      SelectObject(dc_, old);
      DeleteObject(pen);
    } else if (Is(name, "DRAWTEXT")) {
      const char* texts = static_cast<const char*>(d.params[2]);
      for (int32_t i = begin_; i < end_ && texts != nullptr; ++i) {
        float c = 0, price = 0;
        if (!HasValue(p1, i, &c) || std::fabs(c - 1.0f) > 0.001f || !HasValue(p2, i, &price))
          continue;
        // Slot 2 is a block of fixed-size texts, one per bar, so bar i starts at i times the slot
        // size. A text may fill its slot with no terminator, which is why strnlen bounds it.
        const std::string text(
            texts + static_cast<size_t>(i) * kCalcTextSlotSize,
            strnlen(texts + static_cast<size_t>(i) * kCalcTextSlotSize, kCalcTextSlotSize));
        // The text goes through "%s" so that a percent sign in it is not taken as a format.
        ChartTextOut(dc_, pane_.XOfBar(i) - 8, pane_.YOfValue(price), RgbOf(color), "%s",
                     text.c_str());
      }
    } else if (Is(name, "DRAWTEXTEX") || Is(name, "DRAWNUMBER_FIX")) {
      // These labels are drawn once per pane, and the condition at the last bar shown decides
      // whether they appear.
      const int32_t last = end_ - 1;
      float c = 0;
      if (last < 0 || !HasValue(p1, last, &c) || std::fabs(c) <= 0.001f)
        return;
      const RECT& r = pane_.inner;
      std::string text;
      float fx = 0, fy = 0, align = 0;
      if (Is(name, "DRAWTEXTEX")) {
        const char* t = static_cast<const char*>(d.params[4]);
        text = t != nullptr ? std::string(t, strnlen(t, kCalcTextSlotSize)) : "";
        align = First(p2);
        fx = First(p3);
        fy = First(p4);
      } else {
        float number = 0;
        // The number follows the last bar shown, while the position and alignment are single
        // values; a missing number prints as 0.00.
        HasValue(Param(d, 4), last, &number);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", number);
        text = buffer;
        fx = First(p2);
        fy = First(p3);
        align = First(p4);
      }
      // Positions are fractions of the inner pane: 0.5 in a pane 200 pixels wide is 100 pixels
      // from its left edge.
      int x = r.left + static_cast<int>((r.right - r.left) * fx);
      const int y = r.top + static_cast<int>((r.bottom - r.top) * fy);
      // The first call only measures, as the alignment needs the width. For a text 40 wide at x
      // 100, alignment 1 starts it at 60 so that it ends at x, 2 starts it at 80 to centre it, and
      // other values leave it at 100.
      const SIZE size = ChartTextOut(dc_, kMeasureOnly, kMeasureOnly, 0, "%s", text.c_str());
      const int a = static_cast<int>(align);
      if (a == 1)
        x -= size.cx;
      else if (a == 2)
        x -= size.cx / 2;
      ChartTextOut(dc_, x, y, RgbOf(color), "%s", text.c_str());
    } else if (Is(name, "DRAWICON")) {
      DrawIcons(p1, p2, p3, p4);
    } else if (Is(name, "DRAWRECTREL")) {
      // The series must hold five floats: left, top, right and bottom in thousandths of the inner
      // pane, then the fill colour. A left of 250 in a pane 400 wide lies 100 pixels in. The
      // outline takes the output's own colour instead.
      const float* v = d.value.series;
      if (v == nullptr)
        return;
      const RECT& r = pane_.inner;
      const int w = r.right - r.left, h = r.bottom - r.top;
      const int rgb = static_cast<int>(v[4]);
      HPEN pen = CreatePen(PS_SOLID, 1, color);
      HBRUSH brush = CreateSolidBrush(ChartRgbToColorRef(rgb));
      HGDIOBJ old_pen = SelectObject(dc_, pen);
      HGDIOBJ old_brush = SelectObject(dc_, brush);
      Rectangle(dc_, r.left + static_cast<int>(w * v[0] / 1000),
                r.top + static_cast<int>(h * v[1] / 1000),
                r.left + static_cast<int>(w * v[2] / 1000),
                r.top + static_cast<int>(h * v[3] / 1000));
      SelectObject(dc_, old_brush);
      SelectObject(dc_, old_pen);
      DeleteObject(brush);
      DeleteObject(pen);
    } else if (Is(name, "FILLRGN")) {
      FillRegion(d);
    }
  }

 private:
  void DrawSticks(const std::vector<float>& values, int width) {
    if (pane_.max - pane_.min < 0.001)
      return;
    HPEN up = CreatePen(PS_SOLID, width, ChartColor(kChartRise));
    HPEN down = CreatePen(PS_SOLID, width, ChartColor(kChartFall));
    HGDIOBJ old = SelectObject(dc_, up);
    const int y0 = pane_.YOfValue(0);
    struct Stick {
      int x, y;
      bool up;
    };
    std::vector<Stick> sticks;
    sticks.reserve(static_cast<size_t>(std::max(0, end_ - begin_)));
    // The walk from the last stick finds sticks of one column as neighbours, which holds only
    // while x never steps back.
    bool ordered = true;  // x never decreases
    for (int32_t i = begin_; i < end_; ++i) {
      const float v = values[i];
      if (ZBIsNoValue(v) || std::isnan(v))
        continue;
      const int x = pane_.XOfBar(i);
      ordered = ordered && (sticks.empty() || sticks.back().x <= x);
      sticks.push_back({x, pane_.YOfValue(v), v > 0.001f});
    }
    HPEN current = up;
    auto line = [&](const Stick& s, int from, int to) {
      HPEN pen = s.up ? up : down;
      if (pen != current)
        SelectObject(dc_, current = pen);
      MoveToEx(dc_, s.x, from, nullptr);
      LineTo(dc_, s.x, to);
    };
    // Sticks wider than a pixel spill into neighbouring columns, where row bookkeeping per column
    // cannot tell what is covered, so they are all drawn in order.
    if (width > 1 || !ordered) {
      for (const Stick& s : sticks)
        line(s, y0, s.y);
    } else {
      // A 1-pixel stick covers the rows from y0 towards its value, the
      // value's row left out; a later stick of the same column covers an
      // earlier one there. Walked from the last, each stick draws only the
      // rows no later stick of its column covers (a pane of more bars than
      // columns), which leaves the pixels of drawing them all in order.
      int lo = 0, hi = -1;  // rows the later sticks of the column cover
      for (size_t k = sticks.size(); k-- > 0;) {
        const Stick& s = sticks[k];
        if (k + 1 == sticks.size() || sticks[k + 1].x != s.x) {
          lo = 0;
          hi = -1;
        }
        // A stick of no length draws nothing and must not alter the covered rows.
        if (s.y == y0)
          continue;
        // The stick's rows [a, b] hold y0, as the covered rows do.
        const int a = s.y < y0 ? s.y + 1 : y0, b = s.y < y0 ? y0 : s.y - 1;
        if (hi < lo) {
          line(s, y0, s.y);
          lo = a;
          hi = b;
          continue;
        }
        // With y0 at 100, a later stick to 90 covers rows 91 to 100. An earlier one to 80 then
        // draws only from 90 up to 81, and an earlier one to 105 only 101 to 104. As every stick
        // holds y0, the covered rows stay one unbroken range.
        if (a < lo)
          line(s, lo - 1, a - 1);
        if (b > hi)
          line(s, hi + 1, b + 1);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
      }
    }
    SelectObject(dc_, old);
    DeleteObject(up);
    DeleteObject(down);
  }

  void DrawDots(const std::vector<float>& values, int width, COLORREF color) {
    Gdiplus::Graphics g(dc_);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush brush(Gdiplus::Color(GetRValue(color), GetGValue(color), GetBValue(color)));
    for (int32_t i = begin_; i < end_; ++i) {
      const float v = values[i];
      if (ZBIsNoValue(v) || std::isnan(v))
        continue;
      const int x = pane_.XOfBar(i), y = pane_.YOfValue(v);
      // Only widths above 3 become a disc centred on the point; smaller ones are a single pixel.
      if (width > 3)
        g.FillEllipse(&brush, x - width / 2, y - width / 2, width, width);
      else
        SetPixel(dc_, x, y, color);
    }
  }

  void DrawPolyline(const std::vector<float>& values, int width, COLORREF color) {
    Gdiplus::Graphics g(dc_);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::Pen pen(Gdiplus::Color(GetRValue(color), GetGValue(color), GetBValue(color)),
                     static_cast<Gdiplus::REAL>(width));
    // Round joins keep a sharp turn in a thick line from growing a long spike.
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    std::vector<Gdiplus::PointF> piece;
    // Each run of bars with values is a line of its own, so a gap is not bridged: 1, 2, gap, 3, 4
    // gives two lines. A run of one point is dropped, since a line needs two.
    auto flush = [&] {
      if (piece.size() >= 2)
        g.DrawLines(&pen, piece.data(), static_cast<INT>(piece.size()));
      piece.clear();
    };
    for (int32_t i = begin_; i < end_; ++i) {
      float v = values[i];
      if (ZBIsNoValue(v) || std::isnan(v)) {
        flush();
        continue;
      }
      // Values within 0.001 of zero are put exactly on the zero row.
      if (std::fabs(v) < 0.001f)
        v = 0;
      piece.emplace_back(static_cast<Gdiplus::REAL>(pane_.XOfBar(i)),
                         static_cast<Gdiplus::REAL>(pane_.YOfValue(v)));
    }
    // The last run has no gap after it to end it, so it is drawn here.
    flush();
  }

  void DrawIcons(const float* p1, const float* p2, const float* p3, const float* p4) {
    // One icon serves all bars: its number is the first value of slot 2, or 0 when that is
    // missing.
    const int number = static_cast<int>(First(p3));
    const std::string path =
        sysapi::JoinPath(sysapi::InstallDir(), "image/icon/" + std::to_string(number) + ".ico");
    HBITMAP icon = gfx::LoadBitmapFromFile(path);
    if (icon == nullptr)
      return;
    BITMAP info{};
    GetObjectW(icon, sizeof info, &info);
    HDC src = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(src, icon);
    // Without the lift the icon's top edge sits at the price; with it the icon moves up by its
    // full drawn height, so its bottom edge does.
    const int lift = (p4 != nullptr && First(p4) > 0) ? 16 : 0;
    for (int32_t i = begin_; i < end_; ++i) {
      float c = 0, price = 0;
      if (!HasValue(p1, i, &c) || std::fabs(c - 1.0f) > 0.001f || !HasValue(p2, i, &price))
        continue;
      // The whole bitmap is scaled to 16 by 16 and centred on the bar, blended by its own
      // per-pixel alpha.
      AlphaBlend(dc_, pane_.XOfBar(i) - 8, pane_.YOfValue(price) - lift, 16, 16, src, 0, 0,
                 info.bmWidth, info.bmHeight, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    }
    // The bitmap must leave the memory context before either is deleted.
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(icon);
  }

  void Fill(const POINT* points, int count, COLORREF color) {
    // The outline takes the fill's colour so that no border shows between neighbouring pieces.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old_pen = SelectObject(dc_, pen);
    HGDIOBJ old_brush = SelectObject(dc_, brush);
    Polygon(dc_, points, count);
    SelectObject(dc_, old_brush);
    SelectObject(dc_, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void FillRegion(const CalcOutputDesc& d) {
    std::vector<const float*> list;
    // Slots 0 and 1 are the two edges of the band, and the rest are pairs of condition and colour.
    // The list ends at the first null slot, so anything after a hole is ignored.
    for (size_t s = 0; s < kCalcOutputParamSlots && d.params[s] != nullptr; ++s)
      list.push_back(static_cast<const float*>(d.params[s]));
    if (list.size() < 2)
      return;
    auto value = [](const float* p, int32_t i) {
      float v = 0;
      return HasValue(p, i, &v) ? v : 0.0f;
    };
    // The colour of a bar: the last pair whose condition holds; none
    // matching leaves the bar unfilled.
    auto color_of = [&](int32_t i, COLORREF* color) {
      bool found = false;
      // With six slots the pairs are 2, 3 and 4, 5. A last condition without a colour is left out,
      // and a missing condition reads as 0 and so does not match.
      for (size_t p = 2; p + 1 < list.size(); p += 2) {
        if (std::fabs(value(list[p], i) - 1.0f) <= 1e-4f) {
          *color = static_cast<COLORREF>(static_cast<int64_t>(First(list[p + 1])) & 0xFFFFFF);
          found = true;
        }
      }
      return found;
    };
    // Each step fills the strip between a bar and the one before it, so a single visible bar fills
    // nothing.
    for (int32_t i = begin_ + 1; i < end_; ++i) {
      COLORREF before = 0, now = 0;
      const bool has_before = color_of(i - 1, &before);
      const bool has_now = color_of(i, &now);
      const double x0 = pane_.XOfBar(i - 1), x1 = pane_.XOfBar(i);
      const double a0 = pane_.YOfValue(value(list[0], i - 1)),
                   a1 = pane_.YOfValue(value(list[0], i));
      const double b0 = pane_.YOfValue(value(list[1], i - 1)),
                   b1 = pane_.YOfValue(value(list[1], i));
      double cx = 0, cy = 0;
      // Where the edges cross, one four-sided piece would fold over itself. Two triangles meeting
      // at the crossing are filled instead, the left in the earlier bar's colour and the right in
      // the current bar's. Without a crossing the strip takes the current bar's colour.
      if (ZBSegmentsCross(x0, a0, x1, a1, x0, b0, x1, b1, &cx, &cy)) {
        const POINT first[] = {{static_cast<int>(x0), static_cast<int>(a0)},
                               {static_cast<int>(cx), static_cast<int>(cy)},
                               {static_cast<int>(x0), static_cast<int>(b0)}};
        const POINT second[] = {{static_cast<int>(cx), static_cast<int>(cy)},
                                {static_cast<int>(x1), static_cast<int>(a1)},
                                {static_cast<int>(x1), static_cast<int>(b1)}};
        if (has_before)
          Fill(first, 3, before);
        if (has_now)
          Fill(second, 3, now);
      } else if (has_now) {
        const POINT quad[] = {{static_cast<int>(x0), static_cast<int>(a0)},
                              {static_cast<int>(x1), static_cast<int>(a1)},
                              {static_cast<int>(x1), static_cast<int>(b1)},
                              {static_cast<int>(x0), static_cast<int>(b0)}};
        Fill(quad, 4, now);
      }
    }
  }

  HDC dc_;
  // Held by reference, so the pane map must outlive the painter; ZBDrawIndicator keeps the painter
  // within one call.
  const ZBPaneMap& pane_;
  const ZBModul& m_;
  int32_t begin_;
  int32_t end_;
};

// Twice the signed area of the triangle a, b, c: the sign says on which side of the line through a
// and b the point c lies, and 0 means on it.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Tests one axis only; it places a point on a segment when used for both axes and for a point
// already known to be on the line.
bool Within(double a, double b, double c) {
  return std::min(a, b) - 1e-8 <= c && c <= std::max(a, b) + 1e-8;
}

}  // namespace

bool ZBSegmentsCross(double ax1,
                     double ay1,
                     double ax2,
                     double ay2,
                     double bx1,
                     double by1,
                     double bx2,
                     double by2,
                     double* x,
                     double* y) {
  const double det = (ax2 - ax1) * (by2 - by1) - (ay2 - ay1) * (bx2 - bx1);
  // Parallel segments count as not crossing, even when they overlap; this also keeps the division
  // below away from zero.
  if (std::fabs(det) <= 1e-8)
    return false;
  const double d1 = Cross(bx1, by1, bx2, by2, ax1, ay1);
  const double d2 = Cross(bx1, by1, bx2, by2, ax2, ay2);
  const double d3 = Cross(ax1, ay1, ax2, ay2, bx1, by1);
  const double d4 = Cross(ax1, ay1, ax2, ay2, bx2, by2);
  // A proper crossing: each segment has its ends on opposite sides of the other.
  bool meet = ((d1 > 1e-8 && d2 < -1e-8) || (d1 < -1e-8 && d2 > 1e-8)) &&
              ((d3 > 1e-8 && d4 < -1e-8) || (d3 < -1e-8 && d4 > 1e-8));
  if (!meet) {
    // Touching counts too, when an end of one segment lies on the other. Two edges that start at a
    // common point thus cross there, and FillRegion's left triangle shrinks to nothing.
    meet = (std::fabs(d1) <= 1e-8 && Within(bx1, bx2, ax1) && Within(by1, by2, ay1)) ||
           (std::fabs(d2) <= 1e-8 && Within(bx1, bx2, ax2) && Within(by1, by2, ay2)) ||
           (std::fabs(d3) <= 1e-8 && Within(ax1, ax2, bx1) && Within(ay1, ay2, by1)) ||
           (std::fabs(d4) <= 1e-8 && Within(ax1, ax2, bx2) && Within(ay1, ay2, by2));
  }
  if (!meet)
    return false;
  // t is how far along the first segment the crossing lies. For (0,10)-(10,20) and (0,20)-(10,10),
  // det is -200 and t is -100 / -200 = 0.5, giving (5,15).
  const double t = ((bx1 - ax1) * (by2 - by1) - (by1 - ay1) * (bx2 - bx1)) / det;
  *x = ax1 + t * (ax2 - ax1);
  *y = ay1 + t * (ay2 - ay1);
  return true;
}

std::vector<COLORREF> ZBOutputColors(const CalcOutputDesc* descs, int count) {
  std::vector<COLORREF> colors;
  int palette = 0;
  uint32_t previous = 0;
  for (int k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    const uint32_t group = d.groupId;
    // The palette moves on with each change of group, even past outputs with a colour of their
    // own, so those do not shift the colours of the others. Groups 1, 1, 2 take entries 0, 0, 1.
    if (k > 0 && group != previous)
      palette = (palette + 1) % kChartPaletteSize;
    previous = group;
    const uint32_t own = d.color;
    // An own colour wider than 24 bits is not a plain COLORREF, so the palette is used instead.
    // One entry is added per descriptor, which keeps colours and outputs on the same index.
    colors.push_back((d.ownColor != 0 && own <= 0xFFFFFF) ? static_cast<COLORREF>(own)
                                                          : ChartPaletteColor(palette));
  }
  return colors;
}

void ZBDrawIndicator(HDC dc, const ZBPaneMap& pane, ZBModul* m) {
  if (dc == nullptr || m == nullptr || m->kernel == nullptr || m->kind != 0)
    return;
  quantcore::ISelfFace* self = ZBMgr::GetInstance()->self();
  if (self == nullptr || self->GetFormula(0, m->name.c_str()) == nullptr)
    return;
  if (!pane.HasRange())
    return;
  int32_t count = 0;
  const CalcOutputDesc* descs = m->kernel->GetOutputs(&count);
  // A kernel whose output count differs from the instance's is calculated again, and its
  // descriptors are fetched anew rather than kept from before Calc. The loop below stays within
  // both counts in case they still differ.
  if (count != m->output_count) {
    m->kernel->Calc();
    descs = m->kernel->GetOutputs(&count);
  }
  count = std::min(count, kZBMaxOutputs);
  if (descs == nullptr)
    return;
  const std::vector<COLORREF> colors = ZBOutputColors(descs, count);
  const bool no_range = std::fabs((pane.max + pane.min) / 2) <= 1e-4;
  Painter painter(dc, pane, *m);
  bool have_previous = false;
  uint32_t previous_group = 0;
  for (int32_t k = 0; k < count && k < m->output_count; ++k) {
    const CalcOutputDesc& d = descs[k];
    const uint32_t group = d.groupId;
    // An output skipped for want of data does not claim its group, so the next one of that group
    // can be drawn in its place. The flag is needed because 0 may itself be a group id.
    if (m->outputs[k].empty() || !ValueSet(d) || (have_previous && group == previous_group))
      continue;
    have_previous = true;
    previous_group = group;
    if (d.directive == 0 || no_range)
      painter.DrawPlain(d, m->outputs[k], colors[k]);
    else
      painter.DrawDirective(d, colors[k]);
  }
}

/*
 * Draws a line chart from records it copies and answers the mouse with a cross-hair, rings and a
 * tip. SetData or SetDataEx replaces the records and DoEvent stores the cursor position; they only
 * ask for a repaint, and the drawing happens in DoPaint. That scans the values, fixes the scale,
 * draws grid, labels and curves, and leaves inner_plot_, x_step_ and curve_cache_ behind.
 * PaintCross and GetIndexFromX read those, so a mouse event between paints is judged by the
 * geometry of the last one. CLineChartExUI paints for itself but shares the scanning, scale and
 * label helpers.
 */
#include "app/controls/line_chart_ui.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/controls/internal/chart_draw.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

// DoPaint strokes with this tension and GetCurveYAtX rebuilds the curve with it; the two must
// agree or the cross-hair's rings leave the curve.
constexpr Gdiplus::REAL kTension = 0.1f;
// Side of the picture a point ring is stamped from (the ring is 11 wide).
constexpr int kRingStamp = 12;
// Sent for two events: a double click passes 0 and the new on/off state, a move passes the slot
// index and 1.
constexpr wchar_t kCrossNotify[] = L"mousemove_when_drawcross";

bool HasValue(const LineChartPoint& p) {
  return p.value != kLineChartNoValue;
}

}  // namespace

// Rebuilds the drawn spline as a path, flattens it to short chords and interpolates on the first
// chord that spans x: between (10, 100) and (20, 140), x = 15 gives 120. Fewer than two points
// give false and leave y untouched; an x outside the chords gives the last point's height and
// true.
bool GetCurveYAtX(const std::vector<Gdiplus::PointF>& points, double x, int* y) {
  if (points.size() < 2 || !y)
    return false;
  Gdiplus::GraphicsPath path;
  path.AddCurve(points.data(), static_cast<INT>(points.size()), kTension);
  path.Flatten(nullptr, 1.0f);
  const std::vector<Gdiplus::PointF>& flat = path.points();
  if (flat.size() < 2)
    return false;
  for (size_t i = 0; i + 1 < flat.size(); ++i) {
    const Gdiplus::PointF& a = flat[i];
    const Gdiplus::PointF& b = flat[i + 1];
    if (x < std::min(a.X, b.X) || x > std::max(a.X, b.X))
      continue;
    const double dx = b.X - a.X;
    // A nearly vertical chord would mean dividing by almost nothing, so its start height is taken.
    if (std::fabs(dx) < 0.0001) {
      *y = TruncToInt(a.Y);
    } else {
      *y = TruncToInt(a.Y + (x - a.X) / dx * (b.Y - a.Y));
    }
    return true;
  }
  *y = TruncToInt(flat.back().Y);
  return true;
}

// Swapping with an empty vector gives the memory back, which clear() need not do.
void LineChartLine::FreePoints() {
  std::vector<LineChartPoint>().swap(*this);
}

LineChartLineMap::~LineChartLineMap() {
  for (auto& entry : *this)
    entry.second.FreePoints();
}

LineChartLabelMap::~LineChartLabelMap() = default;

CLineChartUI::CLineChartUI() : ring_stamps_(std::make_unique<StampCache>()) {}
CLineChartUI::~CLineChartUI() = default;

LPCTSTR CLineChartUI::GetClass() const {
  return L"LineChartUI";
}

// The base class sees each attribute first, then names are matched here with case; an unknown name
// falls through without effect. None of the branches asks for a repaint.
void CLineChartUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"rulefont")
    rule_font_ = ParseInt(pstrValue);
  else if (name == L"textcolor")
    text_color_ = ParseArgb(pstrValue);
  else if (name == L"linewidth")
    line_width_ = ParseInt(pstrValue);
  else if (name == L"yscalewidth")
    y_scale_width_ = ParseInt(pstrValue);
  else if (name == L"xscaleheight")
    x_scale_height_ = ParseInt(pstrValue);
  else if (name == L"enablecross") {
    if (DuiLib::ParseBool(pstrValue))
      cross_enabled_ = true;
  } else if (name == L"crosscolor")
    cross_color_ = ParseArgb(pstrValue);
  else if (name == L"showyruletext")
    show_y_rule_text_ = DuiLib::ParseBool(pstrValue);
  else if (name == L"yrulecolor")
    y_rule_color_ = ParseArgb(pstrValue);
  else if (name == L"showhcross")
    show_h_cross_ = DuiLib::ParseBool(pstrValue);
  else if (name == L"spacingpadding")
    spacing_ = ParseFourInts(pstrValue);
  else if (name == L"showhcrossring")
    show_h_cross_ring_ = DuiLib::ParseBool(pstrValue);
  else if (name == L"showlinering")
    show_line_ring_ = DuiLib::ParseBool(pstrValue);
  else if (name == L"barfont")
    bar_font_ = ParseInt(pstrValue);
  else if (name == L"tipbkcolor")
    tip_bk_color_ = ParseArgb(pstrValue);
}

// Clearing keyed_ makes LabelCount and Labels read x_labels_; keyed labels from an earlier
// SetDataEx stay stored but are not read.
void CLineChartUI::SetData(const LineChartHeader& header,
                           const LineChartLineMap& lines,
                           const std::vector<std::wstring>& tips) {
  title_ = header.title;
  x_labels_ = header.x_labels;
  lines_ = lines;
  tips_ = tips;
  keyed_ = false;
  Invalidate();
}

// Labels here carry their own slot index, so not every slot needs one. They are spread over
// slot_count positions instead of over their own number.
void CLineChartUI::SetDataEx(const LineChartKeyedHeader& header,
                             const LineChartLineMap& lines,
                             const std::vector<std::wstring>& tips) {
  title_ = header.title;
  keyed_x_labels_ = header.x_labels;
  lines_ = lines;
  tips_ = tips;
  keyed_ = true;
  Invalidate();
}

void CLineChartUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  mouse_ = event.ptMouse;
  switch (event.Type) {
    case DuiLib::UIEVENT_DBLCLICK:
      cross_shown_ = !cross_shown_;
      if (m_pManager)
        m_pManager->SendNotify(this, kCrossNotify, 0, cross_shown_ ? 1 : 0, false);
      Invalidate();
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      if (cross_shown_) {
        // GetIndexFromX is virtual and answers INT_MAX outside the plot, so a listener has to
        // expect that as an index. The last argument posts the notice, where the double click
        // sends it at once.
        if (m_pManager)
          m_pManager->SendNotify(this, kCrossNotify, static_cast<WPARAM>(GetIndexFromX(mouse_.x)),
                                 1, true);
        Invalidate();
      }
      break;
    case DuiLib::UIEVENT_MOUSELEAVE:
      if (cross_shown_)
        Invalidate();
      break;
    default:
      break;
  }
}

// Finds the range over all lines; when there are only gaps it returns false with both ends 0. The
// label flags are only ever raised, so the caller clears them first or passes null. It may also
// set slot_count, so painting calls it before working out any horizontal step.
bool CLineChartUI::ScanValues(double* maximum,
                              double* minimum,
                              bool* any_label,
                              bool* any_label_below,
                              bool magnitude_maximum) {
  double hi = 0, lo = 0;
  bool any = false;
  size_t longest = 0;
  for (const auto& [color, points] : lines_) {
    longest = std::max(longest, points.size());
    for (const LineChartPoint& p : points) {
      if (!HasValue(p))
        continue;
      const double top = magnitude_maximum ? std::fabs(p.value) : p.value;
      // With include_zero the range starts at 0 and can only grow: 5 and 8 give 0 to 8. Without
      // it, a range still at 0 and 0 takes the next value for both ends, giving 5 to 8.
      if (include_zero || hi != 0 || lo != 0) {
        hi = std::max(hi, top);
        lo = std::min(lo, p.value);
      } else {
        hi = top;
        lo = p.value;
      }
      any = true;
      if (any_label && !p.label.empty())
        *any_label = true;
      if (any_label_below && p.label_below)
        *any_label_below = true;
    }
  }
  // Gaps count too, since they occupy a slot in their line.
  if (auto_slot_count)
    slot_count = static_cast<int>(std::min<size_t>(longest, INT_MAX));
  *maximum = hi;
  *minimum = lo;
  return any;
}

// Keyed labels are positions among the slots; plain labels divide the width among themselves,
// whatever the number of slots.
int CLineChartUI::LabelCount() const {
  return keyed_ ? slot_count : static_cast<int>(x_labels_.size());
}

// The pointers refer to the stored labels and hold only until the next SetData or SetDataEx.
std::vector<std::pair<int, const std::wstring*>> CLineChartUI::Labels() const {
  std::vector<std::pair<int, const std::wstring*>> out;
  if (keyed_) {
    for (const auto& [index, text] : keyed_x_labels_)
      out.emplace_back(index, &text);
  } else {
    for (size_t i = 0; i < x_labels_.size(); ++i)
      out.emplace_back(static_cast<int>(i), &x_labels_[i]);
  }
  return out;
}

int CLineChartUI::RuleTextWidth(HDC hDC, const std::wstring& text) const {
  if (text.empty() || !m_pManager)
    return 0;
  return DuiLib::CRenderEngine::GetTextSize(hDC, m_pManager, text.c_str(), rule_font_,
                                            DT_SINGLELINE)
      .cx;
}

void CLineChartUI::DrawRuleText(HDC hDC, RECT box, const std::wstring& text, UINT style) const {
  if (!text.empty() && m_pManager)
    DuiLib::CRenderEngine::DrawText(hDC, m_pManager, box, text.c_str(), text_color_, rule_font_,
                                    style);
}

// Fixes the scale for axis and curves: -1000 to 200 in 6 intervals on 300 px gives 200 in value
// and 50 px per step. A value v then lies (v - minimum_) / value_step_ * pixel_step_ above the
// plot's bottom, so this runs before anything is placed by value.
void CLineChartUI::SetSteps(double maximum, double minimum, int plot_height) {
  maximum_ = maximum;
  minimum_ = minimum;
  intervals_ = DivisionCount(plot_height);
  value_step_ = (maximum - minimum) / intervals_;
  pixel_step_ = plot_height / intervals_;
}

// Needs SetSteps first. Each label box is one step high and centred on its rule, so neighbouring
// boxes meet without overlapping.
void CLineChartUI::PaintTwoSidedValueAxis(HDC hDC, const RECT& plot, int decimals) {
  const RECT& rc = m_rcItem;
  for (int k = 0; k <= intervals_; ++k) {
    const double v = minimum_ + k * value_step_;
    const double y = plot.bottom - static_cast<double>(k) * pixel_step_;
    const int top = TruncToInt(y - pixel_step_ / 2.0);
    const int bottom = TruncToInt(y + pixel_step_ / 2.0);
    const std::wstring text = FormatFixed(v, decimals);
    DrawRuleText(hDC, RECT{rc.left, top, plot.left - 5, bottom}, text,
                 DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    DrawRuleText(hDC, RECT{plot.right + 5, top, rc.right, bottom}, text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (k > 0 && k < intervals_) {
      const int yi = TruncToInt(y);
      RECT line{plot.left, yi, plot.right, yi};
      DuiLib::CRenderEngine::DrawLine(hDC, line, v == 0 ? 2 : 1, m_dwBorderColor, PS_SOLID);
    }
  }
}

void CLineChartUI::PaintPlotXLabels(HDC hDC, const RECT& plot, bool centre_keyed) {
  const int plot_w = plot.right - plot.left;
  const int label_count = LabelCount();
  const double label_step = label_count > 1 ? static_cast<double>(plot_w) / (label_count - 1) : 0;
  const double label_offset = label_count == 1 ? plot_w / 2.0 : 0;
  const bool centred = centre_keyed && keyed_;
  for (const auto& [i, text] : Labels()) {
    // Keyed indices come from the caller and can lie outside the slots; those labels are dropped.
    if (i < 0 || i >= label_count)
      continue;
    const int tick_x = TruncToInt(plot.left + i * label_step + label_offset);
    const int text_w = RuleTextWidth(hDC, *text);
    RECT box{tick_x, plot.bottom, tick_x + (centred ? ScaleDpi(m_pManager, text_w) : text_w) + 4,
             m_rcItem.bottom};
    // A label that would pass the right edge slides left until it ends there: a box from 280 to
    // 320 in a plot ending at 300 becomes 260 to 300. The label at the left edge is not centred,
    // as half of it would leave the plot.
    if (box.right > plot.right) {
      box.left -= box.right - plot.right;
      box.right = plot.right;
    } else if (centred && box.left > plot.left) {
      const int half = (box.right - box.left) / 2;
      box.left -= half;
      box.right -= half;
    }
    DrawRuleText(hDC, box, *text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
    RECT tick{tick_x, plot.bottom - 5, tick_x, plot.bottom};
    DuiLib::CRenderEngine::DrawLine(hDC, tick, 1, m_dwBorderColor, PS_SOLID);
  }
}

// The outline is white unless ring_colors has an entry for the line. DoPaint also draws this into
// its stamp, so a larger ring needs a larger kRingStamp.
void CLineChartUI::DrawPointRing(Gdiplus::Graphics* g, int x, int y, DWORD line_color) {
  auto it = ring_colors.find(line_color);
  Gdiplus::Pen ring(Gdiplus::Color(it != ring_colors.end() ? it->second : 0xFFFFFFFF), 1.0f);
  g->DrawEllipse(&ring, x - 5, y - 5, 10, 10);
  Gdiplus::SolidBrush fill(Gdiplus::Color{line_color});
  g->FillEllipse(&fill, x - 4, y - 4, 8, 8);
}

bool CLineChartUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  // PaintCross sets this only when it draws a tip, so clearing it first leaves an empty rectangle
  // whenever none is shown.
  last_tip_ = RECT{0, 0, 0, 0};
  DuiLib::CPaintManagerUI* pm = m_pManager;
  const RECT& rc = m_rcItem;

  RECT plot{rc.left + y_scale_width_, rc.top + 10, rc.right - 10,
            rc.bottom - ScaleDpi(pm, x_scale_height_)};
  DuiLib::CRenderEngine::DrawRect(hDC, plot, 1, m_dwBorderColor);
  // The cross-hair and the hit test use this inset area, so the spacing at either side shows no
  // cross.
  inner_plot_ = RECT{plot.left + spacing_.left, plot.top, plot.right - spacing_.right, plot.bottom};
  const int plot_h = plot.bottom - plot.top;
  const int inner_w = (plot.right - plot.left) - spacing_.left - spacing_.right;

  // Value range.
  bool any_label = false, any_label_below = false;
  double hi = 0, lo = 0;
  const bool any_value = ScanValues(&hi, &lo, &any_label, &any_label_below, false);
  // The margins move each end away from the data: 50 to 200 becomes 45 to 220, and -100 to 200
  // becomes -110 to 220. A negative top times 1.1 would move down into the data, so that case adds
  // a tenth of the span instead: -50 to -10 becomes -54 to -6.
  if (hi >= 0) {
    hi *= 1.1;
    lo *= lo > 0 ? 0.9 : 1.1;
  } else {
    // Every value negative (zero not included): the signed extremes with a
    // tenth of the span as margin at each end.
    const double span = hi - lo;
    const double margin = span > 0 ? span / 10 : 1;
    hi += margin;
    lo -= margin;
  }
  // Flat data (all points on one value) would make the value step 0.
  if (any_value)
    WidenFlatRange(&lo, &hi);
  intervals_ = DivisionCount(plot_h);
  value_step_ = (hi - lo) / intervals_;
  // Room for point labels is added in steps of the first scale, then the step is worked out again
  // for the same number of intervals: 0 to 100 in 5 intervals has a step of 20, grows to -40 to
  // 122 with labels below as well, and ends with 32.4 per step.
  if (any_label) {
    hi += 1.1 * value_step_;
    if (any_label_below)
      lo -= 2 * value_step_;
    value_step_ = (hi - lo) / intervals_;
  }
  maximum_ = hi;
  minimum_ = lo;
  pixel_step_ = plot_h / intervals_;

  const DWORD grid_color = y_rule_color_ ? y_rule_color_ : m_dwBorderColor;
  for (int k = 0; k <= intervals_; ++k) {
    const double v = lo + k * value_step_;
    const double y = plot.bottom - static_cast<double>(k) * pixel_step_;
    if (show_y_rule_text_) {
      RECT box{rc.left, TruncToInt(y - pixel_step_ / 2.0), plot.left - 5,
               TruncToInt(y + pixel_step_ / 2.0)};
      DrawRuleText(hDC, box, FormatFixed(v, 0), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (k > 0 && k < intervals_) {
      const int yi = TruncToInt(y);
      RECT line{plot.left, yi, plot.right, yi};
      DuiLib::CRenderEngine::DrawLine(hDC, line, v == 0 ? 2 : 1, grid_color, PS_SOLID);
    }
  }

  if (lines_.empty()) {
    DrawRuleText(hDC, plot, kNoDataText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return true;
  }

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);

  // X labels. One label (or one slot) sits in the middle of the plot.
  const int label_count = LabelCount();
  const float label_step =
      label_count > 1 ? static_cast<float>(inner_w) / static_cast<float>(label_count - 1) : 0.0f;
  const float label_offset = label_count == 1 ? inner_w / 2.0f : 0.0f;
  for (const auto& [i, text] : Labels()) {
    if (label_count <= 0 || i < 0 || i >= std::max(label_count, 1))
      continue;
    const double offset = static_cast<double>(i) * label_step + label_offset;
    RECT box{TruncToInt(plot.left + offset), plot.bottom, 0, rc.bottom};
    box.right = box.left + ScaleDpi(pm, 4) + RuleTextWidth(hDC, *text);
    if (box.right > plot.right) {
      box.left -= box.right - plot.right;
      box.right = plot.right;
    }
    DrawRuleText(hDC, box, *text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
    const int tick_x = TruncToInt(plot.left + offset + spacing_.left);
    RECT tick{tick_x, plot.bottom - 5, tick_x, plot.bottom};
    DuiLib::CRenderEngine::DrawLine(hDC, tick, 1, m_dwBorderColor, PS_SOLID);
  }

  // Curves, each after its rings and labels.
  x_step_ = slot_count > 1 ? static_cast<double>(inner_w) / (slot_count - 1) : 0.0;
  const double slot_offset = slot_count == 1 ? inner_w / 2.0 : 0.0;
  if (!show_h_cross_ring_)
    curve_cache_.clear();
  for (const auto& [color, points] : lines_) {
    Gdiplus::Pen pen(Gdiplus::Color{color}, static_cast<Gdiplus::REAL>(line_width_));
    std::vector<Gdiplus::PointF> curve;
    curve.reserve(points.size());
    // The line's ring drawn once into a small picture and stamped on each
    // point: the same pixels as drawing it at every integer point, at a
    // fraction of the cost for hundreds of points.
    Gdiplus::Bitmap* ring = nullptr;
    if (show_line_ring_) {
      auto outline = ring_colors.find(color);
      // Fill colour in the high half, outline in the low half: a change of either gives another
      // key and so another stamp.
      const uint64_t key = (static_cast<uint64_t>(color) << 32) |
                           (outline != ring_colors.end() ? outline->second : 0xFFFFFFFF);
      ring = ring_stamps_->Get(key, kRingStamp, kRingStamp, [&](Gdiplus::Graphics* stamp) {
        DrawPointRing(stamp, kRingStamp / 2, kRingStamp / 2, color);
      });
    }
    for (size_t j = 0; j < points.size(); ++j) {
      const LineChartPoint& p = points[j];
      if (!HasValue(p))
        continue;
      const int x = TruncToInt(j * x_step_ + slot_offset + plot.left + spacing_.left);
      const int y = TruncToInt(plot.bottom - (p.value - lo) / value_step_ * pixel_step_);
      curve.emplace_back(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
      if (ring)
        g.DrawImage(ring, x - kRingStamp / 2, y - kRingStamp / 2);
      if (!p.label.empty() && pm) {
        SIZE ts =
            DuiLib::CRenderEngine::GetTextSize(hDC, pm, p.label.c_str(), bar_font_, DT_SINGLELINE);
        RECT box{std::max<LONG>(x - ts.cx / 2 - 10, plot.left), 0,
                 std::min<LONG>(x + ts.cx / 2 + 10, plot.right), 0};
        if (p.label_below) {
          box.top = y + 10;
          box.bottom = y + 10 + ts.cy;
        } else {
          box.top = y - 10 - ts.cy;
          box.bottom = y - 10;
        }
        DuiLib::CRenderEngine::DrawText(hDC, pm, box, p.label.c_str(), p.label_color, bar_font_,
                                        DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS);
      }
    }
    if (show_h_cross_ring_)
      curve_cache_[color] = curve;
    // A line with one point has no curve to stroke, but its ring and label are already drawn.
    if (curve.size() >= 2)
      g.DrawCurve(&pen, curve.data(), static_cast<INT>(curve.size()), kTension);
  }

  // Comes last so that the cross and tip lie above the curves; the rings also need curve_cache_
  // from this paint.
  if (cross_enabled_)
    PaintCross(hDC, inner_plot_);
  return true;
}

int CLineChartUI::GetIndexFromX(int x) {
  if (x < inner_plot_.left || x > inner_plot_.right)
    return INT_MAX;
  // Truncation gives a slot the pixels from its own x up to the next: with a step of 100, 190 px
  // in is slot 1. With a single slot the step is 0 and the whole width is slot 0.
  const int index = x_step_ > 0 ? TruncToInt((x - inner_plot_.left) / x_step_) : 0;
  if (index < 0 || index > static_cast<int>(tips_.size()) - 1)
    return INT_MAX;
  return index;
}

void CLineChartUI::PaintCross(HDC hDC, const RECT& area) {
  if (mouse_.x == INT_MAX || mouse_.y == INT_MAX || !InsideInclusive(area, mouse_) || !cross_shown_)
    return;
  DrawDottedLine(hDC, mouse_.x, area.top, mouse_.x, area.bottom, cross_color_);
  if (show_h_cross_)
    DrawDottedLine(hDC, area.left, mouse_.y, area.right, mouse_.y, cross_color_);
  const int index = GetIndexFromX(mouse_.x);
  // INT_MAX from the hit test ends here, leaving the lines without rings or tip.
  if (index < 0 || index > slot_count || index >= static_cast<int>(tips_.size()))
    return;
  if (show_h_cross_ring_) {
    Gdiplus::Graphics g(hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // The rings follow the cursor's x, not the nearest slot, so their heights are read from the
    // curve between its points.
    for (const auto& [color, points] : curve_cache_) {
      int y = 0;
      if (GetCurveYAtX(points, mouse_.x, &y))
        DrawPointRing(&g, mouse_.x, y, color);
    }
  }
  TipText tip{tips_[index], html_tip};
  Gdiplus::SizeF size = MeasureTip(hDC, m_pManager, tip);
  last_tip_ = PlaceTip(mouse_, size, area);
  DrawTip(hDC, m_pManager, last_tip_, tip, tip_bk_color_, tip_text_color, false);
}

/*
 * Paints a bar chart from the public record, taking everything shown afresh from it at each paint.
 * DoPaint lays out the plot, then draws the value axis, x labels, bars, legend, reference line
 * and, last, the crosshair. One scale serves the axis and the bars: a value divided by v_step and
 * multiplied by px_step is its height in pixels. DoEvent stores the mouse position and toggles the
 * crosshair mode; PaintCross then relies on plot_ and slot_width_, which the same DoPaint has just
 * set.
 */
#include "app/controls/bar_chart_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/controls/internal/chart_draw.h"
#include "base/number_format.h"
#include "platform/gfx/gdiplus.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

// Replaces the record's own default range of 0 to 1000 with one symmetric about zero. Copying in a
// fresh BarChartData brings 0 to 1000 back.
CBarChartUI::CBarChartUI() {
  data.minimum = -1000.0;
  data.maximum = 1000.0;
}

LPCTSTR CBarChartUI::GetClass() const {
  return L"BarChartUI";
}

void CBarChartUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  // A null name becomes an empty view, because building a wstring_view from a null pointer is
  // undefined.
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"barfont") {
    bar_font_ = ParseInt(pstrValue);
  } else if (name == L"labelfont") {
    label_font_ = ParseInt(pstrValue);
  } else if (name == L"rulefont") {
    rule_font_ = ParseInt(pstrValue);
  } else if (name == L"textcolor") {
    text_color_ = ParseArgb(pstrValue);
  } else if (name == L"linecolor") {
    line_color_ = ParseArgb(pstrValue);
  } else if (name == L"crosscolor") {
    cross_color_ = ParseArgb(pstrValue);
  } else if (name == L"tipbkcolor") {
    tip_bk_color_ = ParseArgb(pstrValue);
  } else if (name == L"tiptextcolor") {
    tip_text_color_ = ParseArgb(pstrValue);
  } else if (name == L"showxrulesep") {
    show_x_separators_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"itemleftspacing") {
    item_left_spacing_ = ParseInt(pstrValue);
  } else if (name == L"itemrightspacing") {
    item_right_spacing_ = ParseInt(pstrValue);
  } else if (DuiLib::EqualNoCase(pstrName, L"xruletextalign")) {
    // Looks for words inside the value, and the last test that matches wins: "left,right" ends as
    // DT_RIGHT. A value with none of the three words keeps the earlier alignment.
    std::wstring v(pstrValue ? pstrValue : L"");
    if (v.find(L"left") != std::wstring::npos)
      x_label_align_ = DT_LEFT;
    if (v.find(L"center") != std::wstring::npos)
      x_label_align_ = DT_CENTER;
    if (v.find(L"right") != std::wstring::npos)
      x_label_align_ = DT_RIGHT;
  } else if (name == L"autocalcxrule") {
    auto_x_labels_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"enablecross") {
    cross_enabled_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"gradient") {
    gradient_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"vgradient") {
    // Sets both flags, so false also switches the gradient fill off. A later "gradient" attribute
    // changes the fill alone and keeps the direction.
    gradient_ = vertical_gradient_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"innerpadding") {
    inner_padding_ = ParseFourInts(pstrValue);
  } else if (name == L"enablerule") {
    value_axis_ = DuiLib::ParseBool(pstrValue);
  } else if (name == L"showhcross") {
    horizontal_cross_ = DuiLib::ParseBool(pstrValue);
  }
}

void CBarChartUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  // Taken from each event, not just from moves, so the double-click that turns the mode on already
  // supplies a position to draw at.
  mouse_ = event.ptMouse;
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    cross_mode_ = !cross_mode_;
    Invalidate();
  } else if ((event.Type == DuiLib::UIEVENT_MOUSEMOVE ||
              event.Type == DuiLib::UIEVENT_MOUSELEAVE) &&
             cross_mode_) {
    Invalidate();
  }
}

bool CBarChartUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  // Cleared ahead of the drawing, so that last_tip_rect() does not report an old tip when this
  // paint draws none.
  last_tip_ = RECT{0, 0, 0, 0};
  DuiLib::CPaintManagerUI* pm = m_pManager;
  const RECT& r = m_rcItem;

  // The plot; an empty legend gives its band to the plot.
  plot_.left = r.left + ScaleDpi(pm, inner_padding_.left);
  plot_.top = r.top + inner_padding_.top;
  plot_.right = r.right - ScaleDpi(pm, inner_padding_.right);
  // The bottom padding has to hold 20 pixels of x labels and 30 of legend. With the default 50 the
  // legend ends exactly at the control's edge; without a legend the plot grows by 30 and the
  // labels alone fill the last 20.
  plot_.bottom = r.bottom - inner_padding_.bottom + (data.legend.empty() ? 30 : 0);
  const int plot_w = plot_.right - plot_.left;
  const int plot_h = plot_.bottom - plot_.top;
  {
    // The block ends the GDI+ object's life before GDI calls draw on the same device context.
    Gdiplus::Graphics g(hDC);
    Gdiplus::Pen frame(Gdiplus::Color{line_color_}, 1.0f);
    // GDI+ draws the far edges at x + width and y + height, so one pixel less keeps the frame
    // inside the plot.
    g.DrawRectangle(&frame, static_cast<INT>(plot_.left), static_cast<INT>(plot_.top), plot_w - 1,
                    plot_h - 1);
  }

  // Divisions. A flat range widens to ±1 so that the value step is never 0.
  divisions_ = DivisionCount(plot_h);
  const int n_div = divisions_;
  // Whole pixels per division; the remainder stays unused at the top. A plot 203 high with 5
  // divisions has steps of 40, and its highest label sits 200 above the bottom.
  const int px_step = plot_h / n_div;
  double lo = data.minimum, hi = data.maximum;
  WidenFlatRange(&lo, &hi);
  // For -1000 to 1000 in 5 divisions a step is 400, which gives the labels -1000, -600, -200, 200,
  // 600 and 1000.
  const double v_step = (hi - lo) / n_div;
  const bool has_reference = std::fabs(data.reference_value) > 1e-6;

  if (value_axis_) {
    for (int i = 0; i <= n_div; ++i) {
      const int y = plot_.bottom - i * px_step;
      RECT box{r.left, y - px_step / 2, r.left + ScaleDpi(pm, inner_padding_.left - 5),
               y + px_step / 2};
      // The reference line's label takes the left margin, so the value labels move to the right
      // one.
      if (has_reference) {
        box.right = r.right;
        box.left = r.right - ScaleDpi(pm, inner_padding_.right + 5);
      }
      std::wstring text = miscutil::FormatAmountText(lo + i * v_step);
      if (!data.unit.empty())
        text += data.unit;
      DrawTextIn(hDC, pm, box, text, text_color_, rule_font_,
                 DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
      // The first and last divisions get a label but no grid line, as the frame marks the plot's
      // edges.
      if (i > 0 && i < n_div) {
        RECT grid{plot_.left, y, plot_.right, y};
        DuiLib::CRenderEngine::DrawLine(hDC, grid, 1, line_color_, PS_SOLID);
      }
    }
  }

  const std::vector<BarChartItem>& items = data.items;
  // The frame and the value axis are already drawn here; legend, reference line and crosshair are
  // left out along with the bars.
  if (items.empty()) {
    DrawTextIn(hDC, pm, plot_, kNoDataText, text_color_, label_font_,
               DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return true;
  }

  const int count = static_cast<int>(items.size());
  // Kept fractional so that rounding does not add up along the row: 3 items in 100 pixels start at
  // 0, 33 and 66, each truncated from its own product. PaintCross divides by the same width to
  // find the item under the mouse.
  slot_width_ = static_cast<double>(plot_w) / count;
  const double w_slot = slot_width_;

  // Label thinning: every k-th label, k the smallest step whose slots hold
  // the widest label.
  int k = 1;
  if (auto_x_labels_ && w_slot > 0) {
    int widest = 0;
    HFONT rule = pm ? pm->GetFont(rule_font_) : nullptr;
    for (const BarChartItem& item : items) {
      Gdiplus::SizeF size = MeasureTypographic(hDC, rule, item.x_label);
      if (size.Width > widest)
        widest = TruncToInt(size.Width + 1);
    }
    // A widest label of 70 pixels over slots of 30 gives ceil(2.33) = 3, and 3 slots hold 90
    // pixels.
    double steps = std::ceil(widest / w_slot);
    // The comparison with count is made in floating point, before the conversion, so a huge
    // quotient from very narrow slots never reaches an int. The lower bound of 1 covers labels
    // that are all empty and keeps i % k valid.
    k = steps > count ? count : std::max(1, TruncToInt(steps));
    while (k < count && k * w_slot < widest)
      ++k;
  }

  const UINT label_style = x_label_align_ | DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM;
  // Height of the zero line for a minimum of zero or below, one pixel up from the exact place.
  // With lo = -1000, a value step of 400 and a pixel step of 40 it lies 2.5 * 40 + 1 = 101 pixels
  // above the plot's bottom.
  const int y0 = TruncToInt(plot_.bottom - std::fabs(lo) / v_step * px_step - 1.0);
  for (int i = 0; i < count; ++i) {
    const BarChartItem& item = items[i];
    const int slot_left = TruncToInt(i * w_slot + plot_.left);

    // X label.
    if (!auto_x_labels_) {
      // Without thinning each label that has text is drawn, in a fixed box 40 pixels wide whatever
      // the slot's width.
      if (!item.x_label.empty()) {
        RECT box{slot_left, plot_.bottom, slot_left + 40, plot_.bottom + 20};
        DrawTextIn(hDC, pm, box, item.x_label, text_color_, rule_font_, label_style);
      }
    } else if (i % k == 0) {
      RECT box{slot_left, plot_.bottom, 0, plot_.bottom + 20};
      if (x_label_align_ == DT_CENTER && k >= 2) {
        // Widens the box equally on both sides, so the text stays centred under its own slot and
        // not under the group of k. With slots of 30 and k = 3, half is 30 and the box runs from
        // slot_left - 30 to slot_left + 60, centred on slot_left + 15.
        const int half = TruncToInt((k - 1) * w_slot) / 2;
        box.left = slot_left - half;
        box.right = TruncToInt(slot_left + w_slot) + half;
      } else {
        // Other alignments start at the labelled slot and extend over the unlabelled ones that
        // follow it.
        box.right = TruncToInt(k * w_slot + box.left);
      }
      DrawTextIn(hDC, pm, box, item.x_label, text_color_, rule_font_, label_style);
    }

    // Separator tick.
    if (show_x_separators_ && !item.x_label.empty()) {
      RECT tick{slot_left, plot_.bottom - 5, slot_left, plot_.bottom};
      DuiLib::CRenderEngine::DrawLine(hDC, tick, 1, line_color_ | 0xFF000000, PS_SOLID);
    }

    // Segments: the non-negative ones up from the zero line, then the
    // negative ones down from it, each group in ascending key order.
    int max_top = -1;
    const double x = i * w_slot + plot_.left + item_left_spacing_;
    const double w = w_slot - item_left_spacing_ - item_right_spacing_;
    auto draw_segment = [&](int32_t key, const std::pair<DWORD, DWORD>& colors) {
      // Signed height: with steps of 400 and 40 pixels, key 500 gives 50 and the rectangle starts
      // 50 above y0, while key -200 gives -20 and a rectangle 20 high hanging from y0.
      const double h = key / v_step * px_step;
      const double top = key >= 0 ? y0 - h : y0;
      const double height = std::fabs(h);
      if (!gradient_) {
        Gdiplus::Graphics g(hDC);
        // The colour is read as ARGB, so its top byte must be set; with an alpha of 0 the bar
        // would be invisible.
        Gdiplus::SolidBrush brush(Gdiplus::Color(colors.first));
        g.FillRectangle(&brush, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(top),
                        static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(height));
      } else {
        const int left = TruncToInt(x);
        RECT rc{left, TruncToInt(top), TruncToInt(left + w), TruncToInt(top + height)};
        DuiLib::CRenderEngine::DrawGradient(hDC, rc, colors.first, colors.second,
                                            vertical_gradient_, 8);
      }
      if (key >= 0)
        max_top = std::max(max_top, TruncToInt(top));
    };
    // The map yields ascending keys and the segments share the zero line, so an opaque 300 painted
    // after a 100 covers it.
    for (const auto& [key, colors] : item.segments)
      if (key >= 0)
        draw_segment(key, colors);
    // Here ascending order puts -300 before -100, and the shorter segment ends up on top of the
    // longer.
    for (const auto& [key, colors] : item.segments)
      if (key < 0)
        draw_segment(key, colors);

    // Value label above the bar.
    if (w_slot > 20.0 && max_top >= 0 && !item.value_text.empty()) {
      const int tw = TextSize(hDC, pm, item.value_text, bar_font_).cx;
      // Half the text's width is added on each side, so a label wider than its slot stays centred
      // on it and overhangs the neighbours.
      RECT box{slot_left - tw / 2, max_top - 30, TruncToInt((i + 1) * w_slot + plot_.left) + tw / 2,
               max_top};
      DWORD color = item.value_text_color ? item.value_text_color : text_color_;
      DrawTextIn(hDC, pm, box, item.value_text, color, bar_font_,
                 DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    }
  }

  // Legend band under the plot.
  if (!data.legend.empty()) {
    const int n = static_cast<int>(data.legend.size());
    const int band_top = plot_.bottom + 20;
    const int band_bottom = plot_.bottom + 50;
    // Equal shares of the plot's width; the division needs the check above that the legend is not
    // empty.
    const int entry_w = std::max(0, plot_w) / n;
    for (int j = 0; j < n; ++j) {
      const BarChartLegendEntry& e = data.legend[j];
      const int x0 = j * entry_w + plot_.left;
      const int x1 = (j + 1) * entry_w + plot_.left;
      const std::wstring text = e.name + L" " + e.value;
      const int tw = TextSize(hDC, pm, text, label_font_).cx;
      // Centres by the text's width alone, and a text wider than the entry starts at the entry's
      // left edge.
      const int marker_left = x0 + std::max(0, TruncToInt((entry_w - tw) * 0.5));
      const int s = e.marker_size;
      const int marker_top = band_top + (30 - s) / 2;
      DuiLib::CRenderEngine::DrawColor(
          hDC, RECT{marker_left, marker_top, marker_left + s, marker_top + s}, e.color);
      RECT box{marker_left + s + 10, band_top, x1 - 10, band_bottom};
      // Marker and gaps may leave too little room. With an entry of 100, a text of 60 and a marker
      // of 10, the box runs from 40 to 90, which is 50, so the value stands alone; an entry of 120
      // leaves exactly 60 and shows both.
      if (box.right - box.left < tw) {
        DrawTextIn(hDC, pm, box, e.value, e.color, label_font_,
                   DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
      } else if (pm) {
        wchar_t markup[1024];
        std::swprintf(markup, 1024, L"{f %d}{c %ls}%ls {/c}{c %ls}%ls{/c} {/f}", label_font_,
                      e.name_color.c_str(), e.name.c_str(), e.value_color.c_str(), e.value.c_str());
        // The call takes the link count by reference; zero goes with the two null link arrays.
        int links = 0;
        DuiLib::CRenderEngine::DrawHtmlText(hDC, pm, box, markup, text_color_, nullptr, nullptr,
                                            links, label_font_,
                                            DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
      }
    }
  }

  // Dotted reference line with its label on the left.
  if (has_reference) {
    const int y = TruncToInt(plot_.bottom - data.reference_value / v_step * px_step);
    RECT line{plot_.left, y, plot_.right, y};
    DuiLib::CRenderEngine::DrawLine(hDC, line, 1, data.reference_color, PS_DOT);
    RECT box{r.left, y - px_step / 2, r.left + inner_padding_.left - 5, y + px_step / 2};
    DrawTextIn(hDC, pm, box, data.reference_text, data.reference_color, rule_font_,
               DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }

  // Comes last so that the lines and the tip lie over everything else.
  if (cross_enabled_)
    PaintCross(hDC);
  return true;
}

void CBarChartUI::PaintCross(HDC hDC) {
  // The position is INT_MAX until the first event arrives, which keeps the cross hidden before the
  // mouse is known.
  if (!cross_mode_ || mouse_.x == INT_MAX || mouse_.y == INT_MAX || !InsideInclusive(plot_, mouse_))
    return;
  DrawDottedLine(hDC, mouse_.x, plot_.top, mouse_.x, plot_.bottom, cross_color_);
  if (horizontal_cross_)
    DrawDottedLine(hDC, plot_.left, mouse_.y, plot_.right, mouse_.y, cross_color_);
  if (slot_width_ <= 0)
    return;
  // With slots of 30, a mouse 70 pixels into the plot gives 2.33 and so item 2.
  const int idx = TruncToInt((mouse_.x - plot_.left) / slot_width_);
  const int count = static_cast<int>(data.items.size());
  // The inside test accepts the plot's right edge, where the quotient can equal count, one past
  // the last item.
  if (idx < 0 || idx > count - 1)
    return;
  const BarChartItem& item = data.items[idx];
  TipText tip{item.tip, item.tip_is_html};
  Gdiplus::SizeF size = MeasureTip(hDC, m_pManager, tip);
  // The tip has to be measured before it can be placed; the result is stored both for the drawing
  // and for last_tip_rect().
  last_tip_ = PlaceTip(mouse_, size, plot_);
  DrawTip(hDC, m_pManager, last_tip_, tip, tip_bk_color_, tip_text_color_, true);
}

/*
 * Paints bars above and below a central band and maps the mouse back to them. SetData derives the
 * value range, and DoPaint turns it into pixel heights, storing the plot area, slot width and bar
 * rectangles as it goes. DoEvent tests clicks against those stored rectangles, so hits refer to
 * the last paint, and it asks for a repaint when the selection or hover position changes.
 * Selection is an index and not tied to an item, so it survives a change of data.
 */
#include "app/controls/bar_chart_ex_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

// Colours are ARGB. The column shade has alpha 0x50, about 31 percent, so what lies beneath shows
// through; the bar colours are opaque.
constexpr DWORD kSelectedColumn = 0x5027282E;
constexpr DWORD kSelectedUp = 0xFFEA2827;
constexpr DWORD kSelectedDown = 0xFF26DE5B;

}  // namespace

// Each attempt rounds the original value again, not the previous result, so rounding errors do not
// add up. If even the text without decimals is too wide, it is returned anyway.
std::wstring FitBarValueText(const std::wstring& text,
                             int max_width,
                             const std::function<int(const std::wstring&)>& width) {
  if (width(text) <= max_width)
    return text;
  // A sign, digits, a point and decimals, then the unit.
  size_t end = text.find_first_not_of(L"+-0123456789.");
  const std::wstring number = text.substr(0, end);
  // The check is needed because substr throws when it starts at npos, which is what a text without
  // a unit gives.
  const std::wstring unit = end == std::wstring::npos ? std::wstring() : text.substr(end);
  const size_t point = number.find(L'.');
  // Without a digit after the point there is nothing to shorten.
  if (point == std::wstring::npos || point + 1 >= number.size())
    return text;
  wchar_t* parsed_end = nullptr;
  const double value = std::wcstod(number.c_str(), &parsed_end);
  // The whole number part must parse; something like "1.2.3" passes the character filter but stops
  // early here, and the text is returned as it came.
  if (parsed_end != number.c_str() + number.size() || !std::isfinite(value))
    return text;
  std::wstring fitted = text;
  // Starts one below the present number of decimals: "1023.81" has 7 characters with the point at
  // 4, so the first try uses 7 - 4 - 2 = 1 decimal.
  for (int decimals = static_cast<int>(number.size() - point - 2); decimals >= 0; --decimals) {
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.*f", decimals, value);
    fitted = buf + unit;
    if (width(fitted) <= max_width)
      break;
  }
  return fitted;
}

LPCTSTR CBarChartExUI::GetClass() const {
  return L"BarChartExUI";
}

// The caller's minimum and maximum are overwritten. Values 5, -3 and 8 give a range of 0 to 8. The
// selected index is left alone, so the bar at the same position stays highlighted.
void CBarChartExUI::SetData(BarChartExData data) {
  data.minimum = 0;
  data.maximum = 0;
  for (const BarChartExItem& item : data.items)
    if (item.value > data.maximum)
      data.maximum = item.value;
  items_ = std::move(data.items);
  minimum_ = data.minimum;
  maximum_ = data.maximum;
  Invalidate();
}

bool CBarChartExUI::GetItem(int index, BarChartExItem* out) const {
  if (index < 0 || index >= static_cast<int>(items_.size()) || !out)
    return false;
  *out = items_[index];
  return true;
}

void CBarChartExUI::ClearData() {
  items_.clear();
  mouse_ = POINT{0, 0};
  minimum_ = maximum_ = 0;
  Invalidate();
}

void CBarChartExUI::SelectFirstBar() {
  if (selected_ == 0)
    return;
  // Remembering the former selection here, and not 0, means that a following click on bar 0 still
  // sends its notification.
  last_clicked_ = selected_;
  selected_ = 0;
  Invalidate();
}

void CBarChartExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  std::wstring_view name(pstrName ? pstrName : L"");
  // A flag attribute can only switch its option on; a false value leaves it as it was.
  auto flag = [&](bool* f) {
    if (DuiLib::ParseBool(pstrValue))
      *f = true;
  };
  if (name == L"titletext")
    title_ = pstrValue ? pstrValue : L"";
  else if (name == L"titlefont")
    title_font_ = ParseInt(pstrValue);
  else if (name == L"valuefont")
    value_font_ = ParseInt(pstrValue);
  else if (name == L"xscalefont")
    x_scale_font_ = ParseInt(pstrValue);
  else if (name == L"contentfont")
    content_font_ = ParseInt(pstrValue);
  else if (name == L"contentheight")
    content_height_ = ParseInt(pstrValue);
  else if (name == L"titlecolor")
    title_color_ = ParseArgb(pstrValue);
  else if (name == L"textcolor1")
    up_text_color_ = ParseArgb(pstrValue);
  else if (name == L"textcolor2")
    down_text_color_ = ParseArgb(pstrValue);
  else if (name == L"xrulecolor")
    rule_color_ = ParseArgb(pstrValue);
  else if (name == L"xscalecolor")
    x_scale_color_ = ParseArgb(pstrValue);
  else if (name == L"tipbkcolor")
    tip_bk_color_ = ParseArgb(pstrValue);
  else if (name == L"tiptextcolor")
    tip_text_color_ = ParseArgb(pstrValue);
  else if (name == L"bcontent")
    flag(&content_band_);
  else if (name == L"drawrule")
    flag(&draw_rule_);
  else if (name == L"clickenable")
    flag(&click_enabled_);
  else if (name == L"enablepopupwin")
    flag(&popup_tip_);
}

void CBarChartExUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  // The mouse position is recorded below this return, so the hover tip follows the mouse only when
  // clicking is enabled too.
  if (!click_enabled_)
    return;
  mouse_ = event.ptMouse;
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONUP: {
      for (size_t i = 0; i < bar_rects_.size(); ++i) {
        const RECT& rc = bar_rects_[i];
        // Only x is compared, so a click anywhere above or below a bar selects it, even one with
        // no height. A click in the gap between bars matches nothing.
        if (mouse_.x < rc.left || mouse_.x > rc.right)
          continue;
        const int index = static_cast<int>(i);
        selected_ = index;
        // Clicking the same bar again sends no second notification.
        if (index == last_clicked_)
          return;
        last_clicked_ = index;
        Invalidate();
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, index);
        return;
      }
      return;
    }
    case DuiLib::UIEVENT_DBLCLICK:
      for (const RECT& rc : bar_rects_) {
        // Unlike a single click, this needs the point inside the bar itself. The index reported is
        // the selection, which the button-up of the first click has already set.
        if (::PtInRect(&rc, mouse_)) {
          Invalidate();
          if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK, selected_);
          return;
        }
      }
      return;
    case DuiLib::UIEVENT_MOUSEMOVE:
      // The tip is drawn by DoPaint from the stored position, so each move needs a repaint.
      if (popup_tip_)
        Invalidate();
      return;
    default:
      return;
  }
}

bool CBarChartExUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  DuiLib::CPaintManagerUI* pm = m_pManager;
  const RECT& r = m_rcItem;
  const int s15 = ScaleDpi(pm, 15);

  // Title.
  Gdiplus::SizeF title_size =
      MeasureTypographic(hDC, pm ? pm->GetFont(title_font_) : nullptr, title_);
  // The title row is at least 15 scaled pixels high plus 5. At normal scale, with r.top = 0 and a
  // text no taller than 15, it ends at 37, and without the grid the plot area starts at 37 + 30 =
  // 67.
  RECT title_box{r.left, r.top + 17, TruncToInt(r.right + title_size.Width + 1),
                 TruncToInt(r.top + 17 + std::max<double>(title_size.Height, s15) + 5)};
  DrawTextIn(hDC, pm, title_box, title_, title_color_, title_font_,
             DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);

  // Content area and baselines.
  area_.left = r.left + 10;
  area_.right = r.right - 10;
  if (draw_rule_) {
    area_.top = r.top + 10;
    area_.bottom = r.bottom - 10;
  } else {
    area_.top = title_box.bottom + 2 * s15;
    area_.bottom = r.bottom - 3 * s15 - 14;
  }
  const int area_w = area_.right - area_.left;
  const int area_h = area_.bottom - area_.top;
  const int mid = area_.top + area_h / 2;
  const int band = ScaleDpi(pm, content_height_);
  // Upward bars stand on |upper| and downward bars hang from |lower|; the band between them is
  // kept free for the content text.
  const int upper = mid - band / 2;
  const int lower = mid + band / 2;
  const int half_height = (area_h - band) / 2;
  // All values 0: a flat range widens to ±1, so heights stay finite.
  double lo = minimum_, hi = maximum_;
  WidenFlatRange(&lo, &hi);
  const double range = hi - lo;

  auto line = [&](int x1, int y1, int x2, int y2) {
    RECT rc{x1, y1, x2, y2};
    DuiLib::CRenderEngine::DrawLine(hDC, rc, 1, rule_color_, PS_SOLID);
  };

  if (items_.empty()) {
    if (draw_rule_)
      line(area_.left, mid, area_.right, mid);
    else
      line(area_.left, upper, area_.right, lower);
    DrawTextIn(hDC, pm, area_, kNoDataText, title_color_, title_font_,
               DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // Old rectangles must go, or clicks would still hit bars that are no longer drawn.
    bar_rects_.clear();
    return true;
  }

  if (content_band_) {
    line(area_.left, upper, area_.right, upper);
    line(area_.left, lower, area_.right, lower);
  } else {
    line(area_.left, upper, area_.right, lower);
  }

  // Rows of the value grid. With two rows or fewer the grid has no value
  // step (it divides by rows - 2), so the bars scale by the half height.
  const int usable = area_h - band;
  int rows = usable / 30;
  // An odd count moves one towards zero so that both halves get the same number of rows: 230
  // usable pixels give 7, then 6. The clamp below also keeps the count from being 0, which would
  // break the division for the row height.
  if (rows % 2 != 0)
    rows -= rows > 0 ? 1 : -1;
  rows = std::clamp(rows, 1, 20);
  row_count_ = rows;
  const int row_step = usable / rows;
  const bool by_rule = draw_rule_ && rows > 2;
  // The largest value spans (rows - 2) / 2 rows, which leaves one row free at the outer edge. With
  // 6 rows of 33 pixels and a range of 100 the step is 50, so a value of 100 is 66 pixels high and
  // ends on the outermost grid line.
  const double value_step = by_rule ? 2 * range / (rows - 2) : 0;

  if (draw_rule_) {
    DuiLib::CRenderEngine::DrawRect(hDC, area_, 1, rule_color_);
    for (int i = 1; i <= rows / 2 - 1; ++i) {
      line(area_.left, upper - i * row_step, area_.right, upper - i * row_step);
      line(area_.left, lower + i * row_step, area_.right, lower + i * row_step);
    }
  }

  // Bars.
  const int n = static_cast<int>(items_.size());
  const int slot = area_w / n;
  // Pixels lost in the integer division go one each to the first slots. A width of 100 with 3 bars
  // gives slots of 33 and a remainder of 1, so they start at 1, 34 and 67 and the last ends
  // exactly at 100.
  int rem = area_w - slot * n;
  slot_width_ = static_cast<double>(area_w) / n;
  // A fifth of the slot stays empty on each side, which leaves about three fifths for the bar.
  const int gap = TruncToInt(area_w * 0.2 / n);
  bar_rects_.clear();
  const int cw = TextSize(hDC, pm, L"测", content_font_).cx;
  int left = area_.left;
  for (int i = 0; i < n; ++i) {
    if (i > 0)
      left += slot;
    if (rem > 0) {
      ++left;
      --rem;
    }
    const BarChartExItem& item = items_[i];
    // Without the grid the largest value fills the half height: 50 out of 100 with 80 pixels gives
    // 40.
    const double h =
        by_rule ? item.value / value_step * row_step : half_height * item.value / range;
    RECT bar{left + gap, 0, left + slot - gap, 0};
    if (item.up) {
      bar.top = TruncToInt(upper - h);
      bar.bottom = upper;
      // A positive upward value too small to move the top edge still shows as one pixel.
      if (item.value > 0 && bar.top >= upper)
        bar.top = upper - 1;
    } else {
      bar.top = lower + 1;
      bar.bottom = TruncToInt(h + lower);
      if (item.value > 0 && bar.bottom <= lower + 1)
        bar.bottom += 1;
    }
    DWORD color = item.color;
    if (click_enabled_) {
      // One rectangle is added per item, in item order, even when the bar is empty; DoEvent relies
      // on its position being the item index.
      bar_rects_.push_back(bar);
      if (i == selected_) {
        // The shade covers the slot from the baseline to the outer edge of the bar's own half. It
        // is painted before the bar, so the bar stays on top in its selected colour.
        RECT column = item.up ? RECT{left, area_.top, left + slot, upper}
                              : RECT{left, lower + 1, left + slot, area_.bottom};
        Gdiplus::Graphics g(hDC);
        Gdiplus::SolidBrush shade(Gdiplus::Color{kSelectedColumn});
        g.FillRectangle(&shade, static_cast<INT>(column.left), static_cast<INT>(column.top),
                        static_cast<INT>(column.right - column.left),
                        static_cast<INT>(column.bottom - column.top));
        color = item.up ? kSelectedUp : kSelectedDown;
      }
    }
    if (bar.bottom > bar.top)
      DuiLib::CRenderEngine::DrawColor(hDC, bar, color);

    // Slots of 20 pixels or less get no value label. In wider ones the text is shortened to the
    // slot width, not the bar width.
    if (slot > 20 && !item.value_text.empty()) {
      const std::wstring value_text =
          FitBarValueText(item.value_text, slot, [&](const std::wstring& t) {
            return static_cast<int>(TextSize(hDC, pm, t, value_font_).cx);
          });
      SIZE ts = TextSize(hDC, pm, value_text, value_font_);
      // Half the text width is added on each side of the bar, so the label stays centred on it and
      // has room even when the bar is narrower.
      RECT box{TruncToInt(bar.left - ts.cx / 2.0), 0, TruncToInt(bar.right + ts.cx / 2.0), 0};
      if (item.up) {
        box.top = bar.top - 2 * ts.cy;
        box.bottom = bar.top;
        DrawTextIn(hDC, pm, box, value_text, up_text_color_, value_font_,
                   DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
      } else {
        box.top = bar.bottom + 1;
        box.bottom = bar.bottom + 2 * ts.cy;
        DrawTextIn(hDC, pm, box, value_text, down_text_color_, value_font_,
                   DT_END_ELLIPSIS | DT_SINGLELINE | DT_CENTER);
      }
    }

    const int lw = TextSize(hDC, pm, item.x_label, x_scale_font_).cx;
    RECT label_box{TruncToInt(bar.left - lw / 2.0), r.bottom - 14 - s15,
                   TruncToInt(bar.right + lw / 2.0), r.bottom - 14};
    DrawTextIn(hDC, pm, label_box, item.x_label, x_scale_color_, x_scale_font_,
               DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);

    if (content_band_) {
      // Centres a column one character wide, which makes the text wrap after each full-width
      // character and so run downwards. A bar 21 wide with a character of 12 is inset by 4; the
      // maximum stops the inset from going negative on narrow bars.
      const int x = std::max(0, TruncToInt((bar.right - bar.left - cw) * 0.5));
      RECT box{bar.left + x, upper + 5, bar.right - x, lower};
      DrawTextIn(hDC, pm, box, item.content, x_scale_color_, content_font_,
                 DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK);
    }
  }

  // Hover tip.
  if (popup_tip_ && mouse_.x != INT_MAX && InsideInclusive(area_, mouse_) && slot_width_ > 0) {
    // Uses the fractional slot width, so the index does not drift across many bars. The area test
    // includes the right edge, where the result can equal n, hence the check that follows.
    const int index = TruncToInt((mouse_.x - area_.left) / slot_width_);
    if (index >= 0 && index < n) {
      TipText tip{items_[index].tip, false};
      RECT box = PlaceTip(mouse_, MeasureTip(hDC, pm, tip), area_);
      DrawTip(hDC, pm, box, tip, tip_bk_color_, tip_text_color_, true);
    }
  }
  return true;
}

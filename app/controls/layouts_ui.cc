/*
 * Places children in a waterfall of equal columns or in vertical and horizontal stacks, and paints
 * rounded backgrounds and borders. A SetPos here first has CControlUI store the rectangle, then
 * cuts the content area from it, places the children and reports the content extent to
 * ProcessScrollBar; floating children go to SetFloatPos instead. The two scale layouts share
 * ScaleLayout, which measures in one pass and places in a second, with Axis hiding the direction.
 * The two rounded layouts share PaintRoundBk and PaintRoundBorder, which both take their outline
 * from AddRoundRectPath.
 */
#include "app/controls/layouts_ui.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

namespace {

bool Visible(CScrollBarUI* bar) {
  return bar && bar->IsVisible();
}

}  // namespace

// ---- CWaterfallLayoutUI ----

LPCTSTR CWaterfallLayoutUI::GetClass() const {
  return _T("WaterfallLayoutUI");
}

LPVOID CWaterfallLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("WaterfallLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CWaterfallLayoutUI::AskLayout() {
  if (!IsVisible())
    return;
  NeedUpdate();
}

void CWaterfallLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("itemsize"))) {
    const wchar_t* text = pstrValue ? pstrValue : L"";
    wchar_t* end = nullptr;
    SIZE sz{static_cast<int>(std::wcstol(text, &end, 10)), 0};
    // |end| stands on the separator, whatever character it is, so "200,150" gives 200 x 150 and
    // "200" leaves the height 0.
    if (end && *end)
      sz.cy = static_cast<int>(std::wcstol(end + 1, nullptr, 10));
    if (sz.cx == item_size_.cx && sz.cy == item_size_.cy)
      return;
    item_size_ = sz;
    AskLayout();
  } else if (EqualNoCase(pstrName, _T("columns"))) {
    const int n = pstrValue ? static_cast<int>(std::wcstol(pstrValue, nullptr, 10)) : 0;
    // Zero, negative or unreadable counts keep the old one. A count set here lasts only while the
    // scaled item width is below 1, since SetPos otherwise works it out from the width.
    if (n <= 0)
      return;
    columns_ = n;
    AskLayout();
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CWaterfallLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  rc = m_rcItem;
  const RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (Visible(m_pHorizontalScrollBar))
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  if (m_items.empty()) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }
  const SIZE item = ScaleSize(item_size_);
  const int width = rc.right - rc.left;
  // A width of 650 with items of 200 gives 3 columns of 216 pixels; the 2 left over stay free at
  // the right edge.
  if (item.cx >= 1)
    columns_ = width / item.cx;
  // An area narrower than one item still gets a column, and the division below needs a non-zero
  // count.
  if (columns_ == 0)
    columns_ = 1;
  const int col_width = width / columns_;
  // Height used so far in each column, without the scroll offset, so that the largest one is the
  // content height.
  std::vector<int> heights(columns_, 0);
  const int scroll = Visible(m_pVerticalScrollBar) ? m_pVerticalScrollBar->GetScrollPos() : 0;
  const int g = GetChildPadding();
  int needed = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    // min_element returns the first smallest, so among columns of equal height the leftmost one
    // gets the child.
    const int t =
        static_cast<int>(std::min_element(heights.begin(), heights.end()) - heights.begin());
    int x0 = rc.left + t * col_width;
    int x1 = x0 + col_width;
    // Half the gap comes off the sides that face another column; the outer edges stay flush. With
    // a gap of 10 and columns of 216, the first ends at 211 and the second starts at 221.
    if (g > 0) {
      if (t != 0)
        x0 += g / 2;
      if (t != columns_ - 1)
        x1 -= g / 2;
    }
    const RECT pad = c->GetPadding();
    x0 += pad.left;
    x1 -= pad.right;
    const int gap = heights[t] < 1 ? 0 : g;
    const int y0 = rc.top + heights[t] + pad.top + gap - scroll;
    // The height 9999 leaves the child practically unlimited room. A zero in the answer is filled
    // in below with the column width or the scaled item height.
    SIZE sz = c->EstimateSize(SIZE{x1 - x0, 9999});
    if (sz.cx == 0)
      sz.cx = x1 - x0;
    if (sz.cy == 0)
      sz.cy = item.cy;
    // std::clamp requires its lower bound not to exceed the upper one, so a maximum below the
    // minimum is raised to it and the minimum wins.
    sz.cx = std::clamp(sz.cx, c->GetMinWidth(), std::max(c->GetMinWidth(), c->GetMaxWidth()));
    sz.cy = std::clamp(sz.cy, c->GetMinHeight(), std::max(c->GetMinHeight(), c->GetMaxHeight()));
    const int left = (x0 + x1 - sz.cx) / 2;
    c->SetPos(RECT{left, y0, left + sz.cx, y0 + sz.cy}, false);
    // With 100 used, a gap of 10, paddings of 2 and 3 and a child of 50, the column grows to 165,
    // the end of the child's lower padding.
    heights[t] += pad.bottom + sz.cy + gap + pad.top;
    needed = std::max(needed, heights[t]);
  }
  RECT bars = rc;
  if (Visible(m_pVerticalScrollBar))
    bars.right = m_rcItem.right - m_pVerticalScrollBar->GetFixedWidth();
  ProcessScrollBar(bars, 0, needed);
}

// ---- Fixed-size-honouring linear layouts ----

namespace {

// One axis of a layout pass: |main| is the stacking direction.
struct Axis {
  bool horizontal;
  int Main(SIZE s) const { return horizontal ? s.cx : s.cy; }
  int Cross(SIZE s) const { return horizontal ? s.cy : s.cx; }
  SIZE Make(int main, int cross) const {
    return horizontal ? SIZE{main, cross} : SIZE{cross, main};
  }
  int MainLead(RECT r) const { return horizontal ? r.left : r.top; }
  int MainTrail(RECT r) const { return horizontal ? r.right : r.bottom; }
  int CrossLead(RECT r) const { return horizontal ? r.top : r.left; }
  int CrossTrail(RECT r) const { return horizontal ? r.bottom : r.right; }
  int MainMin(CControlUI* c) const { return horizontal ? c->GetMinWidth() : c->GetMinHeight(); }
  int MainMax(CControlUI* c) const { return horizontal ? c->GetMaxWidth() : c->GetMaxHeight(); }
  int CrossMin(CControlUI* c) const { return horizontal ? c->GetMinHeight() : c->GetMinWidth(); }
  int CrossMax(CControlUI* c) const { return horizontal ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int MainFixed(CControlUI* c) const {
    return horizontal ? c->GetFixedWidth() : c->GetFixedHeight();
  }
  int CrossFixed(CControlUI* c) const {
    return horizontal ? c->GetFixedHeight() : c->GetFixedWidth();
  }
  // The child limit: its fixed extent when above 0, else its maximum.
  int MainLimit(CControlUI* c) const { return MainFixed(c) > 0 ? MainFixed(c) : MainMax(c); }
  int CrossLimit(CControlUI* c) const { return CrossFixed(c) > 0 ? CrossFixed(c) : CrossMax(c); }
};

int Limit(int v, int lo, int hi) {
  // |lo| wins when the bounds cross, so Limit(50, 80, 60) is 80; std::clamp would not allow such
  // bounds.
  return std::max(lo, std::min(v, std::max(lo, hi)));
}

// The two-pass placement of the scale layouts. |align| is the kit's child
// alignment across the axis (DT_LEFT/DT_CENTER/DT_RIGHT for the vertical
// layout, DT_TOP/DT_VCENTER/DT_BOTTOM for the horizontal one).
void ScaleLayout(CContainerUI* self,
                 const std::vector<CControlUI*>& items,
                 RECT r,
                 bool horizontal,
                 UINT align,
                 int child_padding,
                 CScrollBarUI* vbar,
                 CScrollBarUI* hbar,
                 const std::function<void(int)>& set_float,
                 const std::function<void(RECT, int, int)>& process_bars) {
  const Axis ax{horizontal};
  const SIZE avail{r.right - r.left, r.bottom - r.top};
  const int a_main = ax.Main(avail);
  const int a_cross = ax.Cross(avail);
  CScrollBarUI* main_bar = horizontal ? hbar : vbar;
  CScrollBarUI* cross_bar = horizontal ? vbar : hbar;

  auto pad_main = [&](RECT p, bool lead) {
    return horizontal ? (lead ? p.left : p.right) : (lead ? p.top : p.bottom);
  };
  auto pad_cross = [&](RECT p, bool lead) {
    return horizontal ? (lead ? p.top : p.bottom) : (lead ? p.left : p.right);
  };

  // First pass: nothing moves. |fixed_total| gathers the sized children plus the padding of all
  // counted ones, |stretch| the number of children that take a share of the rest.
  int fixed_total = 0, stretch = 0, counted = 0, needed_cross = 0;
  for (CControlUI* c : items) {
    // The second pass skips the same children; were the two tests to differ, |counted| and
    // |stretch| would no longer match what is placed.
    if (!c->IsVisible() || c->IsFloat())
      continue;
    const RECT p = c->GetPadding();
    const int cross_room =
        std::min(ax.CrossLimit(c), a_cross - pad_cross(p, true) - pad_cross(p, false));
    SIZE est = c->EstimateSize(ax.Make(std::min(ax.MainLimit(c), a_main), cross_room));
    int m = ax.Main(est);
    // An estimate of 0 along the axis marks a child that stretches; its length stays 0 here so
    // that only its padding counts as taken.
    if (m == 0)
      ++stretch;
    else
      m = Limit(m, ax.MainMin(c), ax.MainMax(c));
    fixed_total += m + pad_main(p, true) + pad_main(p, false);
    const int cr = Limit(std::max(ax.Cross(est), 0), ax.CrossMin(c), ax.CrossMax(c));
    needed_cross = std::max(needed_cross, cr + pad_cross(p, true) + pad_cross(p, false));
    ++counted;
  }
  if (counted > 0)
    fixed_total += child_padding * (counted - 1);
  // With 400 pixels, 160 of them taken and two stretching children, each share is 120; an overfull
  // layout gives 0 instead of a negative length.
  const int share = stretch > 0 ? std::max(0, (a_main - fixed_total) / stretch) : 0;

  int pos = ax.MainLead(r) - (Visible(main_bar) ? main_bar->GetScrollPos() : 0);
  int remaining = a_main;
  // |remaining| is the room from the current child to the end, |remaining_fixed| the part of it
  // that sized children, paddings and gaps still ahead will need.
  int remaining_fixed = fixed_total;
  int needed_main = 0, placed = 0, stretch_seen = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    CControlUI* c = items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      set_float(static_cast<int>(i));
      continue;
    }
    const RECT p = c->GetPadding();
    remaining -= pad_main(p, true);
    const int cross_room =
        std::min(ax.CrossLimit(c), a_cross - pad_cross(p, true) - pad_cross(p, false));
    remaining_fixed -= pad_main(p, true) + pad_main(p, false);
    if (placed > 0)
      remaining_fixed -= child_padding;
    SIZE est = c->EstimateSize(ax.Make(std::min(ax.MainLimit(c), remaining), cross_room));
    int m = ax.Main(est);
    if (m != 0) {
      m = Limit(m, ax.MainMin(c), ax.MainMax(c));
      remaining_fixed -= m;
    } else {
      ++stretch_seen;
      // The last stretching child takes what is left instead of the share, which absorbs both
      // rounding and limits: of 101 pixels two children get 50 and 51, and if a maximum holds the
      // first to 40 the last gets 61.
      m = stretch_seen == stretch ? std::max(0, remaining - pad_main(p, false) - remaining_fixed)
                                  : share;
      m = Limit(m, ax.MainMin(c), ax.MainMax(c));
    }
    // Across: a fixed extent is honoured whatever the layout's size.
    int cr = ax.CrossFixed(c) > 0 ? Limit(ax.CrossFixed(c), ax.CrossMin(c), ax.CrossMax(c))
                                  : Limit(a_cross - pad_cross(p, true) - pad_cross(p, false),
                                          ax.CrossMin(c), ax.CrossMax(c));
    const int cross_range = Visible(cross_bar) ? cross_bar->GetScrollRange() : 0;
    const int cross_pos = Visible(cross_bar) ? cross_bar->GetScrollPos() : 0;
    int c0;
    const bool center = horizontal ? align == DT_VCENTER : align == DT_CENTER;
    const bool end = horizontal ? align == DT_BOTTOM : align == DT_RIGHT;
    if (center) {
      const int mid = (ax.CrossLead(r) + ax.CrossTrail(r)) / 2 + (cross_range - cross_pos) / 2;
      c0 = mid - cr / 2;
    } else if (end) {
      // The edge lies |cross_range| beyond the visible one at scroll position 0 and moves back as
      // the bar moves: an unpadded child of 200 in a width of 100 with a range of 100 starts at 0,
      // and at -100 once scrolled to the end.
      const int edge = ax.CrossTrail(r) + (cross_range - cross_pos);
      c0 = edge - cr - pad_cross(p, false);
    } else {
      c0 = ax.CrossLead(r) - cross_pos + pad_cross(p, true);
    }
    const int m0 = pos + pad_main(p, true);
    RECT child = horizontal ? RECT{m0, c0, m0 + m, c0 + cr} : RECT{c0, m0, c0 + cr, m0 + m};
    c->SetPos(child, false);
    // The scroll offset is part of |pos|, so the content length is summed separately in
    // |needed_main|.
    pos += m + pad_main(p, false) + child_padding + pad_main(p, true);
    needed_main += m + pad_main(p, true) + pad_main(p, false);
    remaining -= m + child_padding + pad_main(p, false);
    ++placed;
  }
  if (counted > 0)
    needed_main += child_padding * (counted - 1);
  (void)self;
  // The callback takes width before height, so the two extents swap places with the axis.
  if (horizontal)
    process_bars(r, needed_main, needed_cross);
  else
    process_bars(r, needed_cross, needed_main);
}

RECT ContentRect(CContainerUI* c, CScrollBarUI* vbar, CScrollBarUI* hbar) {
  // Reads the stored position, so CControlUI::SetPos has to run first.
  RECT rc = c->GetPos();
  const RECT inset = c->GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (Visible(vbar))
    rc.right -= vbar->GetFixedWidth();
  if (Visible(hbar))
    rc.bottom -= hbar->GetFixedHeight();
  return rc;
}

}  // namespace

LPCTSTR CVerticalLayoutScaleExUI::GetClass() const {
  return _T("VerticalLayoutScaleExUI");
}

LPVOID CVerticalLayoutScaleExUI::GetInterface(LPCTSTR pstrName) {
  // Also answers to the plain layout's name, so a lookup for "VerticalLayout" finds this control
  // too.
  if (EqualNoCase(pstrName, _T("VerticalLayoutScaleEx")) ||
      EqualNoCase(pstrName, _T("VerticalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutScaleExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  const RECT r = ContentRect(this, m_pVerticalScrollBar, m_pHorizontalScrollBar);
  if (m_items.empty()) {
    ProcessScrollBar(r, 0, 0);
    return;
  }
  ScaleLayout(
      this, m_items, r, false, m_iChildAlign, GetChildPadding(), m_pVerticalScrollBar,
      m_pHorizontalScrollBar, [this](int i) { SetFloatPos(i); },
      [this](RECT b, int cx, int cy) { ProcessScrollBar(b, cx, cy); });
}

LPCTSTR CHorizontalLayoutScaleExUI::GetClass() const {
  return _T("HorizontalLayoutScaleExUI");
}

LPVOID CHorizontalLayoutScaleExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("HorizontalLayoutScaleEx")) ||
      EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutScaleExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  const RECT r = ContentRect(this, m_pVerticalScrollBar, m_pHorizontalScrollBar);
  if (m_items.empty()) {
    ProcessScrollBar(r, 0, 0);
    return;
  }
  ScaleLayout(
      this, m_items, r, true, m_iChildVAlign, GetChildPadding(), m_pVerticalScrollBar,
      m_pHorizontalScrollBar, [this](int i) { SetFloatPos(i); },
      [this](RECT b, int cx, int cy) { ProcessScrollBar(b, cx, cy); });
}

// ---- Rounded-corner layouts ----

void AddRoundRectPath(Gdiplus::GraphicsPath* path, const RECT& rc, int w, int h) {
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0)
    return;
  // |w| and |h| are the full ellipse sizes that AddArc expects, twice the corner radius. Capping
  // them keeps the arcs inside: 60 x 60 in a 100 x 40 rectangle becomes 60 x 40, and the corners
  // just meet on the short sides.
  w = std::min(w, width);
  h = std::min(h, height);
  // AddArc needs a size above zero, so a square corner is drawn with an arc of 1 pixel.
  if (w <= 0)
    w = 1;
  if (h <= 0)
    h = 1;
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // The outline runs clockwise from the left end of the top-left arc: GDI+ measures angles
  // clockwise from the x axis, so 180 is the leftmost point and 270 the top. The last line returns
  // to this start point.
  path->AddArc(l, t, w, h, 180.0f, 90.0f);
  path->AddLine(l + w / 2, t, r - w / 2, t);
  path->AddArc(r - w, t, w, h, 270.0f, 90.0f);
  path->AddLine(r, t + h / 2, r, b - h / 2);
  path->AddArc(r - w, b - h, w, h, 0.0f, 90.0f);
  path->AddLine(r - w / 2, b, l + w / 2, b);
  path->AddArc(l, b - h, w, h, 90.0f, 90.0f);
  path->AddLine(l, b - h / 2, l, t + h / 2);
}

namespace {

Gdiplus::Color Argb(DWORD c) {
  return Gdiplus::Color(static_cast<Gdiplus::ARGB>(c));
}

// The shared painting of both rounded layouts.
void PaintRoundBk(CControlUI* c, HDC hdc) {
  const DWORD c1 = c->GetBkColor(), c2 = c->GetBkColor2(), c3 = c->GetBkColor3();
  if (c1 == 0)
    return;
  const RECT rc = c->GetPos();
  const SIZE round = c->ScaleSize(c->GetBorderRound());
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GraphicsPath shape;
  AddRoundRectPath(&shape, rc, round.cx, round.cy);
  if (c2 == 0) {
    Gdiplus::SolidBrush brush(Argb(c1));
    g.FillPath(&brush, &shape);
    return;
  }
  if (c3 == 0) {
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(rc.left, rc.top),
                                       Gdiplus::Point(rc.left, rc.bottom), Argb(c1), Argb(c2));
    g.FillPath(&brush, &shape);
    return;
  }
  // Three colours make two gradients that share the middle one at |mid|, so they join without a
  // step.
  const int mid = (rc.top + rc.bottom) / 2;
  g.SetClip(&shape);
  // A linear gradient brush repeats past its end points, so each half is clipped to the rows its
  // brush covers.
  g.IntersectClip(Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, mid - rc.top));
  Gdiplus::LinearGradientBrush upper(Gdiplus::Point(rc.left, rc.top), Gdiplus::Point(rc.left, mid),
                                     Argb(c1), Argb(c2));
  g.FillPath(&upper, &shape);
  // SetClip replaces the old clip; intersecting the upper half with the lower one would leave
  // nothing to fill.
  g.SetClip(&shape);
  g.IntersectClip(Gdiplus::Rect(rc.left, mid, rc.right - rc.left, rc.bottom - mid));
  Gdiplus::LinearGradientBrush lower(Gdiplus::Point(rc.left, mid),
                                     Gdiplus::Point(rc.left, rc.bottom), Argb(c2), Argb(c3));
  g.FillPath(&lower, &shape);
  g.ResetClip();
}

// True when the rounded border was drawn; false leaves the square border
// to the kit.
bool PaintRoundBorder(CControlUI* c, HDC hdc) {
  const DWORD border = c->GetBorderColor(), focus = c->GetFocusBorderColor();
  // With no colour at all there is nothing to draw, and true also keeps the kit from drawing its
  // border.
  if (border == 0 && focus == 0)
    return true;
  const SIZE round = c->ScaleSize(c->GetBorderRound());
  const int size = c->GetBorderSize();
  if (size <= 0 || (round.cx <= 0 && round.cy <= 0))
    return false;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GraphicsPath shape;
  AddRoundRectPath(&shape, c->GetPos(), round.cx, round.cy);
  const DWORD color = c->IsFocused() && focus != 0 ? focus : border;
  // A colour without alpha is made opaque: 0x00FF8000 becomes 0xFFFF8000.
  Gdiplus::Pen pen(Argb(color | ((color >> 24) == 0 ? 0xFF000000 : 0)),
                   static_cast<Gdiplus::REAL>(size));
  g.DrawPath(&pen, &shape);
  return true;
}

}  // namespace

LPCTSTR CRoundVerticalLayoutUI::GetClass() const {
  return _T("RoundVerticalLayoutUI");
}

LPVOID CRoundVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("RoundVerticalLayout")) ||
      EqualNoCase(pstrName, _T("VerticalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CRoundVerticalLayoutUI::PaintBkColor(HDC hDC) {
  PaintRoundBk(this, hDC);
}

void CRoundVerticalLayoutUI::PaintBorder(HDC hDC) {
  if (!PaintRoundBorder(this, hDC))
    CVerticalLayoutUI::PaintBorder(hDC);
}

LPCTSTR CRoundHorizontalLayoutUI::GetClass() const {
  return _T("RoundHorizontalLayoutUI");
}

LPVOID CRoundHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("RoundHorizontalLayout")) ||
      EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CRoundHorizontalLayoutUI::PaintBkColor(HDC hDC) {
  PaintRoundBk(this, hDC);
}

void CRoundHorizontalLayoutUI::PaintBorder(HDC hDC) {
  if (!PaintRoundBorder(this, hDC))
    CHorizontalLayoutUI::PaintBorder(hDC);
}

}  // namespace DuiLib

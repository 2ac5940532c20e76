/*
 * Divides a rectangle among weights and paints the result as nested tiles. Each paint lays out the
 * items level by level, collects the leaves it draws in leaves_ and finds the one under the last
 * mouse point. Mouse events test against the rectangles of that last paint, so the hovered index
 * catches up only when the next paint runs. Both paths compare the hovered id and right edge with
 * the last notified ones to decide whether to send a change, and clicks read the hovered leaf when
 * their timer fires.
 */
#include "app/controls/tree_map_ui.h"

#include <algorithm>
#include <cmath>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/gdiplus.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

constexpr DWORD kBackground = 0xFF090910;
constexpr DWORD kTitleColor = 0xFFBCBFC4;
constexpr DWORD kHoverColor = 0xFFFFF001;
constexpr float kSmallestShare = 1.17549435e-38f;  // The smallest normal float.

// Limits a share to [smallest normal float, 1]; not-a-number counts as the
// smallest share.
float ClampShare(float q) {
  // The negated test also catches not-a-number, which fails every comparison. A weight of 0 keeps
  // a tiny share, so Aspect does not divide by zero on its account.
  if (!(q >= kSmallestShare))
    return kSmallestShare;
  return q > 1.0f ? 1.0f : q;
}

struct Size2 {
  float w, h;
};

// The strip of |r| for the weight sum |s|.
Size2 Strip(const TreeMapRow& r, float s) {
  // The strip is cut across the longer side: a weight of 2 out of 8 in 160 by 100 gives 40 by 100
  // at the left, while in 100 by 160 it gives 100 by 40 at the top.
  if (r.w > r.h)
    return Size2{r.w * ClampShare(s / r.remaining), r.h};
  return Size2{r.w, r.h * ClampShare(s / r.remaining)};
}

// The area that a strip leaves in |r|, as a new row.
std::unique_ptr<TreeMapRow> RowAfter(const TreeMapRow& r, Size2 strip, float remaining) {
  auto next = std::make_unique<TreeMapRow>();
  // The exact comparison works because Strip copies the side it does not cut. Equal widths mean
  // that the strip lies on top and the rest is below it.
  if (strip.w == r.w) {
    next->w = r.w;
    next->h = r.h - strip.h;
    next->x = r.x;
    next->y = r.y + strip.h;
  } else {
    next->w = r.w - strip.w;
    next->h = r.h;
    next->x = r.x + strip.w;
    next->y = r.y;
  }
  next->remaining = remaining;
  return next;
}

float Aspect(Size2 s) {
  return std::max(s.w / s.h, s.h / s.w);
}

// The shape of the last tile (weight |last|) in the strip for |sum|.
Size2 LastTile(const TreeMapRow& r, float sum, float last) {
  Size2 strip = Strip(r, sum);
  const float f = ClampShare(last / sum);
  return r.orientation == 1 ? Size2{strip.w * f, strip.h} : Size2{strip.w, strip.h * f};
}

float Sum(const std::vector<float>& v) {
  float s = 0;
  for (float x : v)
    s += x;
  return s;
}

RECT RoundedRect(const TreeMapRect& t) {
  // Position and size are rounded separately, so x 10.4 and width 20.4 end at 30, although their
  // sum is 30.8.
  const int x = RoundToInt(t.x), y = RoundToInt(t.y);
  return RECT{x, y, x + RoundToInt(t.w), y + RoundToInt(t.h)};
}

}  // namespace

std::vector<TreeMapRect> SquarifyLayout(const std::vector<float>& weights,
                                        const TreeMapRect& area) {
  std::vector<TreeMapRect> out;
  const float total = Sum(weights);
  if (weights.empty() || !(total > 0))
    return out;
  auto first = std::make_unique<TreeMapRow>();
  first->w = area.w;
  first->h = area.h;
  first->x = area.x;
  first->y = area.y;
  first->remaining = total;
  TreeMapRow* row = first.get();
  // With weights 1, 1, 6 in 160 by 100, the first 1 gives a strip of 20 by 100. The second joins
  // it, since the first tile then becomes 40 by 50. The 6 would flatten the last tile to 160 by
  // 12.5, so it opens a new row in the 120 by 100 left over.
  for (float v : weights) {
    if (row->weights.empty()) {
      row->weights.push_back(v);
      Size2 strip = Strip(*row, v);
      row->orientation = strip.h <= strip.w ? 1 : 0;
      // A first tile that is longest in the same direction as its area gets no better shape from
      // sharing the strip, so its row closes at once. The test on remaining keeps a new row from
      // starting with nothing left to share.
      if ((strip.h <= strip.w) == (row->h <= row->w) && row->remaining > v) {
        row->next = RowAfter(*row, strip, row->remaining - v);
        row = row->next.get();
      }
      continue;
    }
    const float s = Sum(row->weights);
    const float last = row->weights.back();
    // Judges the row's last tile without and with the new weight. Only a strictly better shape
    // keeps the row open; a tie closes it.
    if (Aspect(LastTile(*row, s, last)) > Aspect(LastTile(*row, s + v, last))) {
      row->weights.push_back(v);
      continue;
    }
    row->next = RowAfter(*row, Strip(*row, s), row->remaining - s);
    TreeMapRow* next = row->next.get();
    Size2 strip = Strip(*next, v);
    next->orientation = strip.h <= strip.w ? 1 : 0;
    next->weights.push_back(v);
    row = next;
  }

  for (const TreeMapRow* r = first.get(); r; r = r->next.get()) {
    // A row opened ahead of its first weight stays empty if no weight follows.
    if (r->weights.empty())
      continue;
    float a = Sum(r->weights);
    Size2 strip = Strip(*r, a);
    float px = r->x, py = r->y;
    for (float p : r->weights) {
      // Each tile takes its share of what is left of the strip, not of the whole: two weights of 1
      // in 40 by 100 take 1/2 and then 1/1, 50 high each. The last tile thus closes the strip
      // without a gap.
      const float f = ClampShare(p / a);
      Size2 tile = r->orientation == 1 ? Size2{strip.w * f, strip.h} : Size2{strip.w, strip.h * f};
      out.push_back(TreeMapRect{tile.w, tile.h, px, py});
      if (tile.w != strip.w) {
        px += tile.w;
        strip.w -= tile.w;
      } else {
        py += tile.h;
        strip.h -= tile.h;
      }
      a -= p;
    }
  }
  return out;
}

CTreeMapUI::CTreeMapUI() = default;

CTreeMapUI::~CTreeMapUI() {
  // A timer left running would fire for a control that no longer exists.
  if (m_pManager)
    m_pManager->KillTimer(this, kClickTimerId);
}

LPCTSTR CTreeMapUI::GetClass() const {
  return L"TreeMapUI";
}

void CTreeMapUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"titlefont")
    title_font_ = ParseInt(pstrValue);
  else if (name == L"contentfont")
    content_font_ = ParseInt(pstrValue);
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTreeMapUI::SetItems(std::vector<TreeMapItem> new_items) {
  items = std::move(new_items);
  ClearHover();
  Invalidate();
}

void CTreeMapUI::ClearHover() {
  hovered_ = -1;
  mouse_ = POINT{-1, -1};
  hover_found_ = false;
  leaves_.clear();
}

const TreeMapItem* CTreeMapUI::hovered_item() const {
  if (hovered_ < 0 || hovered_ >= static_cast<int>(leaves_.size()))
    return nullptr;
  return &leaves_[hovered_];
}

// Passes the address of the member, so the receiver sees its current contents. When the mouse
// leaves the tiles the rectangle keeps its old value; hovered_id() being 0 tells the difference.
void CTreeMapUI::SendSelectChanged() {
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED,
                           reinterpret_cast<WPARAM>(&hovered_rect_));
}

void CTreeMapUI::DrawItems(HDC hDC, std::vector<TreeMapItem>& list, const RECT& area) {
  std::vector<float> weights;
  weights.reserve(list.size());
  for (const TreeMapItem& item : list)
    weights.push_back(static_cast<float>(std::fabs(item.value)));
  TreeMapRect whole{static_cast<float>(area.right - area.left),
                    static_cast<float>(area.bottom - area.top), static_cast<float>(area.left),
                    static_cast<float>(area.top)};
  std::vector<TreeMapRect> rects = SquarifyLayout(weights, whole);
  // The layout gives one rectangle per weight or none at all, so a level whose values are all 0
  // draws nothing.
  if (rects.size() != list.size())
    return;
  DuiLib::CPaintManagerUI* pm = m_pManager;
  const int title_h = ScaleDpi(pm, 15);
  for (size_t i = 0; i < list.size(); ++i) {
    TreeMapItem& item = list[i];
    TreeMapRect t = rects[i];
    if (!item.children.empty()) {
      t.w -= 4;
      const int x = RoundToInt(t.x), y = RoundToInt(t.y);
      const int w = RoundToInt(t.w), h = RoundToInt(t.h);
      RECT children{x, y, x + w, y + h};
      if (t.h >= title_h) {
        RECT band{x, y, x + w, y + title_h};
        if (pm && !item.name.IsEmpty() &&
            DuiLib::CRenderEngine::GetTextSize(hDC, pm, item.name, title_font_, DT_SINGLELINE).cx <
                band.right - band.left)
          DuiLib::CRenderEngine::DrawText(hDC, pm, band, item.name, kTitleColor, title_font_,
                                          DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
        // The band is set aside even when the title is missing or too wide to draw. Parents are
        // not added to leaves_, so they cannot be hovered or clicked.
        children.top = y + title_h;
      }
      DrawItems(hDC, item.children, children);
      continue;
    }
    const RECT r = RoundedRect(t);
    item.drawn_rect = r;
    // The copy has to follow the write to drawn_rect, because mouse events test the rectangle in
    // the copy.
    leaves_.push_back(item);
    Gdiplus::Graphics g(hDC);
    Gdiplus::SolidBrush fill(Gdiplus::Color(item.color));
    Gdiplus::Pen outline(Gdiplus::Color(0xFF000000), 1.0f);
    g.FillRectangle(&fill, t.x, t.y, t.w, t.h);
    g.DrawRectangle(&outline, t.x, t.y, t.w, t.h);
    if (::PtInRect(&r, mouse_)) {
      Gdiplus::Pen hover(Gdiplus::Color{kHoverColor}, 1.0f);
      g.DrawRectangle(&hover, t.x + 1, t.y + 1, t.w - 2, t.h - 2);
      hovered_ = static_cast<int>(leaves_.size()) - 1;
      hovered_rect_ = r;
      hovered_id_ = item.id;
      hover_found_ = true;
    }
    if (!pm)
      continue;
    SIZE name = item.name.IsEmpty() ? SIZE{0, 0}
                                    : DuiLib::CRenderEngine::GetTextSize(
                                          hDC, pm, item.name, content_font_, DT_SINGLELINE);
    SIZE label = item.label.IsEmpty() ? SIZE{0, 0}
                                      : DuiLib::CRenderEngine::GetTextSize(
                                            hDC, pm, item.label, content_font_, DT_SINGLELINE);
    const LONG widest = std::max(name.cx, label.cx);
    const LONG tallest = std::max(name.cy, label.cy);
    if (widest < r.right - r.left && 2 * tallest < r.bottom - r.top) {
      const int half = RoundToInt(t.h / 2);
      RECT upper{r.left, r.top, r.right, r.top + half};
      RECT lower{r.left, RoundToInt(t.y) + half, r.right, r.bottom};
      const UINT style = DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS;
      if (!item.name.IsEmpty())
        DuiLib::CRenderEngine::DrawText(hDC, pm, upper, item.name, 0xFFFFFFFF, content_font_,
                                        style | DT_BOTTOM);
      if (!item.label.IsEmpty())
        DuiLib::CRenderEngine::DrawText(hDC, pm, lower, item.label, 0xFFFFFFFF, content_font_,
                                        style | DT_TOP);
    }
  }
}

bool CTreeMapUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  DuiLib::CRenderEngine::DrawColor(hDC, m_rcItem, kBackground);
  hovered_ = -1;
  leaves_.clear();
  hover_found_ = false;
  DrawItems(hDC, items, m_rcItem);
  // Catches a tile that changed under a resting mouse, for example after a resize. A leaf with id
  // 0 is recorded but not announced, as 0 stands for no tile.
  if (hovered_id_ == notified_id_ && hovered_rect_.right == notified_rect_.right)
    return true;
  notified_rect_ = hovered_rect_;
  notified_id_ = hovered_id_;
  if (hovered_id_ != 0)
    SendSelectChanged();
  if (!hover_found_) {
    hovered_id_ = 0;
    notified_rect_ = hovered_rect_;
    notified_id_ = 0;
    SendSelectChanged();
  }
  return true;
}

void CTreeMapUI::DoEvent(DuiLib::TEventUI& event) {
  CContainerUI::DoEvent(event);
  mouse_ = event.ptMouse;
  auto leave = [&] {
    hovered_id_ = 0;
    notified_rect_ = hovered_rect_;
    notified_id_ = 0;
    SendSelectChanged();
    Invalidate();
  };
  switch (event.Type) {
    case DuiLib::UIEVENT_MOUSEMOVE: {
      auto hit = std::find_if(leaves_.begin(), leaves_.end(), [&](const TreeMapItem& leaf) {
        return ::PtInRect(&leaf.drawn_rect, mouse_);
      });
      if (hit == leaves_.end()) {
        leave();  // The hovered tile stays until the next paint.
        return;
      }
      hovered_rect_ = hit->drawn_rect;
      hovered_id_ = hit->id;
      if (hovered_id_ != notified_id_ || hovered_rect_.right != notified_rect_.right) {
        notified_rect_ = hovered_rect_;
        notified_id_ = hovered_id_;
        if (hovered_id_ != 0)
          SendSelectChanged();
      }
      // Moves within one tile send nothing but still repaint, which is what updates hovered_ and
      // the highlight.
      Invalidate();
      return;
    }
    case DuiLib::UIEVENT_MOUSELEAVE:
      // Dropped at once, so a click timer that fires before the next paint finds no tile.
      hovered_ = -1;
      leave();
      return;
    case DuiLib::UIEVENT_BUTTONUP:
      // The click is held back so that a double click can cancel it. It goes to the tile hovered
      // when the timer fires, not the one under the button-up.
      if (m_pManager)
        m_pManager->SetTimer(this, kClickTimerId, kClickDelayMs);
      return;
    case DuiLib::UIEVENT_DBLCLICK:
      if (m_pManager)
        m_pManager->KillTimer(this, kClickTimerId);
      if (const TreeMapItem* item = hovered_item(); item && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK, static_cast<WPARAM>(item->id));
      return;
    case DuiLib::UIEVENT_TIMER:
      if (event.wParam != kClickTimerId)
        return;
      // The timer repeats until it is killed, so this limits a button-up to one click.
      if (m_pManager)
        m_pManager->KillTimer(this, kClickTimerId);
      if (const TreeMapItem* item = hovered_item(); item && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, static_cast<WPARAM>(item->id));
      return;
    default:
      return;
  }
}

/*
 * Places controls along one axis in two passes over the same list. The first adds up fixed
 * extents, paddings and gaps and counts the children that report 0; the second divides what is
 * left and calls SetPos. Axis maps both orientations onto main and cross measures, so the passes
 * are written once. Both passes must see the same visible, non-floating children, or the division
 * goes wrong.
 */
#include "platform/duikit/internal/linear_layout.h"

#include <algorithm>

namespace DuiLib::internal {
namespace {

// One child's measures seen along (main) and across (cross) the axis.
struct Axis {
  bool h;
  LONG& Main(SIZE& s) const { return h ? s.cx : s.cy; }
  int MainOf(const SIZE& s) const { return h ? s.cx : s.cy; }
  int CrossOf(const SIZE& s) const { return h ? s.cy : s.cx; }
  int Lead(const RECT& r) const { return h ? r.left : r.top; }
  int Trail(const RECT& r) const { return h ? r.right : r.bottom; }
  int CrossLead(const RECT& r) const { return h ? r.top : r.left; }
  int CrossTrail(const RECT& r) const { return h ? r.bottom : r.right; }
  int ClampMain(CControlUI* c, int v) const {
    // std::clamp requires the lower bound not to exceed the upper, so a maximum below the minimum
    // is raised to it and the minimum wins.
    return h ? std::clamp<int>(v, c->GetMinWidth(), std::max(c->GetMaxWidth(), c->GetMinWidth()))
             : std::clamp<int>(v, c->GetMinHeight(),
                               std::max(c->GetMaxHeight(), c->GetMinHeight()));
  }
  int ClampCross(CControlUI* c, int v) const {
    return h ? std::clamp<int>(v, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()))
             : std::clamp<int>(v, c->GetMinWidth(), std::max(c->GetMaxWidth(), c->GetMinWidth()));
  }
  int FixedCross(CControlUI* c) const { return h ? c->GetFixedHeight() : c->GetFixedWidth(); }
};

}  // namespace

int LayoutLinear(const std::vector<CControlUI*>& items,
                 const LinearLayoutParams& p,
                 const std::function<void(int)>& set_float) {
  const Axis ax{p.horizontal};
  SIZE avail{p.inner.right - p.inner.left, p.inner.bottom - p.inner.top};
  (p.horizontal ? avail.cy : avail.cx) += p.cross_scroll_range;
  const int avail_main = ax.MainOf(avail);
  const int avail_cross = ax.CrossOf(avail);
  int fixed = 0, count = 0, adjustables = 0;
  for (CControlUI* c : items) {
    if (!c->IsVisible() || c->IsFloat())
      continue;
    SIZE sz = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    int main = ax.MainOf(sz);
    if (main == 0)
      ++adjustables;
    else
      main = ax.ClampMain(c, main);
    fixed += main + ax.Lead(pad) + ax.Trail(pad);
    ++count;
  }
  if (count > 1)
    fixed += (count - 1) * p.child_padding;
  int remaining = std::max<int>(avail_main - fixed, 0);
  int share = adjustables ? remaining / adjustables : 0;
  int pos = (p.horizontal ? p.inner.left - p.scroll.x : p.inner.top - p.scroll.y);
  const int cross_pos = (p.horizontal ? p.inner.top - p.scroll.y : p.inner.left - p.scroll.x);
  // Spare room moves the stack just when no child stretches. With 300 available and 200 used,
  // centring shifts it by 50 and end alignment by 100.
  if (adjustables == 0 && fixed < avail_main) {
    if (p.main_center)
      pos += (avail_main - fixed) / 2;
    else if (p.main_end)
      pos += avail_main - fixed;
  }
  int needed = 0;
  int adjust_seen = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    CControlUI* c = items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      set_float(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(avail);
    int main = ax.MainOf(sz);
    if (main == 0) {
      ++adjust_seen;
      // The last stretching child absorbs the rounding: 100 left for three gives 33, 33 and 100 -
      // 66 = 34.
      main = adjust_seen == adjustables ? remaining - share * (adjustables - 1) : share;
    }
    // Clamping follows the division, so a child held at its minimum can make the stack longer than
    // the box; the returned extent counts that.
    main = ax.ClampMain(c, main);
    int cross = ax.FixedCross(c);
    if (cross == 0)
      cross = avail_cross - ax.CrossLead(pad) - ax.CrossTrail(pad);
    cross = ax.ClampCross(c, cross);
    int cross_lead = cross_pos + ax.CrossLead(pad);
    if (ax.FixedCross(c) != 0) {
      if (p.cross_center)
        cross_lead = cross_pos + (avail_cross - cross) / 2;
      else if (p.cross_end)
        cross_lead = cross_pos + avail_cross - cross - ax.CrossTrail(pad);
    }
    int lead = pos + ax.Lead(pad);
    RECT r = p.horizontal ? RECT{lead, cross_lead, lead + main, cross_lead + cross}
                          : RECT{cross_lead, lead, cross_lead + cross, lead + main};
    c->SetPos(r, false);
    int step = main + ax.Lead(pad) + ax.Trail(pad) + p.child_padding;
    pos += step;
    needed += step;
  }
  return needed - p.child_padding;
}

}  // namespace DuiLib::internal

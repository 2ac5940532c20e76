/*
 * Lays out and draws a bubble chart and reports the mouse's dealings with its stars to the owner.
 * Each setter and each change of position ends in Refresh, which computes the plot, ticks and
 * scales, then each star's centre and base radius, then its look, and asks for a repaint. Painting
 * changes no star; it draws from the stored ticks, labels, boxes and colours. Mouse events change
 * only the hovered and selected indices into the item list and redo the look, so the centres stay
 * put. A separate flag remembers that the owner was told of a hover and still has to hear that it
 * ended.
 */
#include "app/controls/subject_star_panel_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "app/controls/internal/chart_draw.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

constexpr wchar_t kEnter[] = L"dui_msgtype_star_mouse_enter";
constexpr wchar_t kLeave[] = L"dui_msgtype_star_mouse_leave";
constexpr wchar_t kClick[] = L"dui_msgtype_star_click";
constexpr wchar_t kDoubleClick[] = L"dui_msgtype_star_dbclk";
constexpr COLORREF kAxisText = RGB(0xBC, 0xBF, 0xC4);
constexpr COLORREF kGridLine = RGB(0x1E, 0x21, 0x27);
// Pixels added to the radius of a hovered or selected star.
constexpr int kEmphasis = 5;
// A star is picked only when the pointer is less than this many pixels from its centre, even where
// an emphasised radius (50 + 5) is larger.
constexpr int kPickDistance = 50;

// The labels of the time axis, by tick.
const wchar_t* const kTimeLabels[] = {
    L"", L"09:30", L"", L"10:00", L"", L"10:30", L"", L"11:00", L"", L"11:30/13:00",
    L"", L"13:30", L"", L"14:00", L"", L"14:30", L"", L"15:00", L"",
};

// Eight directions round a circle (cosine, sine), every 45 degrees.
constexpr double kDiagonal = 0.70710678118654752;
constexpr std::pair<double, double> kRound[] = {
    {1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
    {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal},
};

// The nearest integer (halves away from zero).
int Round(double v) {
  // The cast cuts towards zero, so the half must go the way of the sign: -2.6 becomes -3.1 and
  // then -3.
  return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

// Left squared, as the callers only compare distances and need no root.
int64_t Distance2(int64_t dx, int64_t dy) {
  return dx * dx + dy * dy;
}

// Replaces the top byte and keeps the RGB part: 0xB2245A36 with alpha 0x33 gives 0x33245A36.
DWORD WithAlpha(DWORD color, DWORD alpha) {
  return (color & 0x00FFFFFF) | (alpha << 24);
}

std::wstring Number(int v) {
  return std::to_wstring(v);
}

}  // namespace

// Greens for a fall, reds for a rise, grey for zero, stronger with the size of the change. The
// tests run from the lowest bound up, so their order matters. The bounds mirror each other: -100
// and 100 both take the palest step, and 250 gives 0xB2EF3F47 as -250 gives 0xB231AF55. Each value
// is ARGB with alpha 0xB2, which PlaceItems replaces for selection and hover.
DWORD StarColorForChange(int c) {
  if (c < -300)
    return 0xB234CC5C;
  if (c < -200)
    return 0xB231AF55;
  if (c < -100)
    return 0xB233914E;
  if (c < 0)
    return 0xB2245A36;
  if (c == 0)
    return 0xB23B3D46;
  if (c <= 100)
    return 0xB2692F34;
  if (c <= 200)
    return 0xB2A5383D;
  if (c <= 300)
    return 0xB2EF3F47;
  return 0xB2FF383B;
}

CSubjectStarPanelUI::CSubjectStarPanelUI() : discs_(std::make_unique<StampCache>()) {}
CSubjectStarPanelUI::~CSubjectStarPanelUI() = default;

LPCTSTR CSubjectStarPanelUI::GetClass() const {
  return L"SubjectStarPanelUI";
}

// The base call comes first because BuildAxes works from m_rcItem. Selection and hover are dropped
// here without a message; told_enter_ stays set, so a later mouse event or setter can still send
// the leave.
void CSubjectStarPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  hovered_ = selected_ = -1;
  Refresh();
}

// Items and their order do not change here, so the selected and hovered indices stay valid and are
// kept.
void CSubjectStarPanelUI::SetSeparateOverlaps(bool on) {
  if (separate_ == on)
    return;
  separate_ = on;
  Refresh();
}

// Values other than kXRank, kYRank and kSizeByAmount are not rejected: they select the time axis,
// the count axis and the size by change.
void CSubjectStarPanelUI::SetModes(int x_mode, int y_mode, int size_mode) {
  x_mode_ = x_mode;
  y_mode_ = y_mode;
  size_mode_ = size_mode;
  LeaveHover();
  selected_ = -1;
  Refresh();
}

// The order is fixed: LayOutItems needs the scales of BuildAxes, and PlaceItems needs the centres
// and base radii of LayOutItems. Call it after any change to the items, the modes or the
// rectangle.
void CSubjectStarPanelUI::Refresh() {
  BuildAxes();
  LayOutItems();
  PlaceItems();
  Invalidate();
}

// Hover and selection are indices into the old list, so both are reset before the new items are
// laid out.
void CSubjectStarPanelUI::SetItems(std::vector<StarItem> new_items) {
  items = std::move(new_items);
  LeaveHover();
  selected_ = -1;
  Refresh();
}

void CSubjectStarPanelUI::LeaveHover() {
  // The hovered star is gone (replaced or moved by new modes) while the
  // mouse stays still: the owner hears "leave" as if the mouse had left it,
  // so a tip it shows for the star does not stay up over other stars.
  hovered_ = -1;
  // No mouse event lies behind this, so the key state and the point are sent as zero.
  TellLeft(0, 0);
}

// Sends at most one leave for the enters since the last one. The message is queued (last argument
// true), while the enter in DoEvent is delivered at once.
void CSubjectStarPanelUI::TellLeft(WPARAM wparam, LPARAM where) {
  // Also after a new layout cleared the hover without a word: the owner
  // still shows the tip of the star it was last told of.
  if (!told_enter_)
    return;
  told_enter_ = false;
  if (m_pManager)
    m_pManager->SendNotify(this, kLeave, wparam, where, true);
}

// Ranks 2, 5 and 3 give 5 and 2. Without items the start values 1 and 10000 cross and both become
// 1, so the axes still get three ticks and one label.
void CSubjectStarPanelUI::ComputeRanks() {
  largest_rank_ = 1;
  smallest_rank_ = 10000;
  for (const StarItem& item : items) {
    largest_rank_ = std::max(largest_rank_, item.rank);
    smallest_rank_ = std::min(smallest_rank_, item.rank);
  }
  // Without items (or with ranks above the usual bound only) the bounds
  // cross; the axis then shows the one rank it has.
  if (smallest_rank_ > largest_rank_)
    smallest_rank_ = largest_rank_;
}

void CSubjectStarPanelUI::BuildAxes() {
  const RECT& rc = m_rcItem;
  // The margins leave room for the y labels on the left and the x labels below.
  plot_ = RECT{rc.left + 66, rc.top + 30, rc.right - 20, rc.bottom - 36};
  bool ranks = false;
  y_labels_.clear();
  x_labels_.clear();
  if (y_mode_ == kYRank) {
    ComputeRanks();
    ranks = true;
    const int d = largest_rank_ - smallest_rank_;
    y_ticks_ = d + 3;
    // The step is a whole number of pixels, so the bottom edge is pulled up to the last grid line.
    // A height of 334 with ranks 1 to 4 gives five steps of 66 and a plot 330 high.
    y_step_ = (plot_.bottom - plot_.top) / (d + 2);
    plot_.bottom = plot_.top + (d + 2) * y_step_;
    y_scale_ = static_cast<float>(y_step_);
    // The highest rank is at the top and the two edge lines have no label: ranks 1 to 4 give six
    // ticks reading blank, 4, 3, 2, 1, blank.
    for (int m = 0; m < y_ticks_; ++m)
      y_labels_.push_back(m == 0 || m == y_ticks_ - 1 ? L"" : Number(largest_rank_ - m + 1));
  } else {
    y_ticks_ = 10;
    y_step_ = (plot_.bottom - plot_.top) / 9;
    plot_.bottom = plot_.top + 9 * y_step_;
    int largest = 0;
    for (const StarItem& item : items)
      largest = std::max(largest, item.count);
    // Counts per tick, chosen so that the largest count stays above the last line. A largest count
    // of 10 gives 2 + 1 = 3, so the labels run 1, 4, 7, 10 and on to 25, and the count 10 falls on
    // the fourth tick. Without items it is 1.
    const int units = static_cast<int>(std::ceil(largest / 8.0)) + 1;
    y_scale_ = static_cast<float>(y_step_) / units;
    for (int h = 0; h < y_ticks_; ++h)
      y_labels_.push_back(h == 0 ? L"" : Number((h - 1) * units + 1));
  }
  if (x_mode_ == kXRank) {
    // When both axes show ranks, the bounds are already known from the y axis.
    if (!ranks)
      ComputeRanks();
    const int d = largest_rank_ - smallest_rank_;
    x_ticks_ = d + 3;
    x_step_ = (plot_.right - plot_.left) / (d + 2);
    plot_.right = plot_.left + (d + 2) * x_step_;
    x_scale_ = static_cast<float>(x_step_);
    // Ranks grow to the right here, again with blank edge ticks: 2 to 4 gives blank, 2, 3, 4,
    // blank.
    for (int l = 0; l < x_ticks_; ++l)
      x_labels_.push_back(l == 0 || l == x_ticks_ - 1 ? L"" : Number(smallest_rank_ + l - 1));
  } else {
    // The floor of 134 gives 134 / 15 + 2 = 10 ticks, so the axis reaches the "11:30/13:00" label
    // even without items. A later time extends it to one tick beyond: 255 gives 19 ticks.
    largest_time_ = 134;
    for (const StarItem& item : items)
      largest_time_ = std::max(largest_time_, item.time);
    x_ticks_ = largest_time_ / 15 + 2;
    x_step_ = (plot_.right - plot_.left) / (x_ticks_ - 1);
    plot_.right = plot_.left + (x_ticks_ - 1) * x_step_;
    x_scale_ = x_step_ / 15.0f;
    // Tick t stands for the time 15 * t, so "09:30" is at 15 and "11:30/13:00" at 135. Ticks past
    // the end of the table stay blank.
    for (int t = 0; t < x_ticks_; ++t)
      x_labels_.push_back(t < static_cast<int>(std::size(kTimeLabels)) ? kTimeLabels[t] : L"");
  }
}

// Turns each item's values into a centre and a base radius with the scales of BuildAxes. The
// offset of one step matches the blank first tick of the rank and count axes; the time axis starts
// at the plot's edge.
void CSubjectStarPanelUI::LayOutItems() {
  // The floor of 200 keeps small changes small: if no change exceeds it, 100 gives a radius of 25
  // and not the full 50.
  int largest_change = 200;
  for (const StarItem& item : items)
    largest_change = std::max(largest_change, item.change);
  for (StarItem& item : items) {
    if (y_mode_ == kYRank)
      item.y = TruncToInt(plot_.bottom - y_step_ - (item.rank - smallest_rank_) * y_scale_);
    else
      item.y = TruncToInt((item.count - 1) * y_scale_ + y_step_ + plot_.top);
    if (x_mode_ == kXRank)
      item.x = TruncToInt((item.rank - smallest_rank_) * x_scale_ + x_step_ + plot_.left);
    else
      item.x = TruncToInt(item.time * x_scale_ + plot_.left);

    // Both rules give radii from 20 to 50. By amount, 35,500,000,000 gives 35. By change, the
    // largest gives 50, while falls and small rises stay at 20.
    if (size_mode_ == kSizeByAmount) {
      item.base_radius =
          item.amount <= 20'000'000'000LL ? 20 : std::clamp(TruncToInt(item.amount * 1e-9), 20, 50);
    } else {
      item.base_radius =
          item.change >= 3 ? std::max(20, TruncToInt(item.change * (50.0 / largest_change))) : 20;
    }
  }
  if (separate_)
    SeparateOverlaps();
}

// Works greedily in item order: an earlier star keeps its place and a later one moves to the
// cheapest free place within its bounds. A star that finds none stays where its values put it and
// overlaps.
void CSubjectStarPanelUI::SeparateOverlaps() {
  constexpr int kGap = 2;         // Pixels between two stars.
  constexpr int kWeight = 2;      // A move on the heat axis counts twice.
  constexpr size_t kNearest = 6;  // Nearest stars round which places are tried.
  constexpr size_t kPairs = 4;    // Nearest stars whose pairs give places.
  // Half a tick on the axes of the limit-up count and of the time; on the
  // heat axis (a rank order) anywhere in the plot.
  const bool heat = y_mode_ != kYRank;
  // One pixel short of half a step, so a moved star stays nearer to its own tick position than to
  // the next: a step of 60 allows 29 pixels.
  const int hx = std::max(0, x_step_ / 2 - 1);
  const int hy = heat ? static_cast<int>(plot_.bottom - plot_.top) : std::max(0, y_step_ / 2 - 1);
  const int64_t wy = heat ? kWeight : 1;
  struct Placed {
    int x, y, r;
  };
  // The final circles of the items handled so far, moved or not.
  std::vector<Placed> placed;
  placed.reserve(items.size());
  std::vector<Placed> near;
  struct Spot {
    int64_t cost;
    int x, y;
  };
  std::vector<Spot> spots;
  for (StarItem& item : items) {
    const int r = item.base_radius;
    const int x0 = item.x;
    const int y0 = item.y;
    // The bounds are cut to the plot. The outer max keeps right from falling below left when the
    // star's own place lies outside the plot.
    const int left = std::max<int>(plot_.left, x0 - hx);
    const int right = std::max(left, std::min<int>(plot_.right, x0 + hx));
    const int top = std::max<int>(plot_.top, y0 - hy);
    const int bottom = std::max(top, std::min<int>(plot_.bottom, y0 + hy));
    // The stars that can touch this one anywhere in its bounds.
    near.clear();
    for (const Placed& p : placed) {
      // A coarse box test: it may let in stars that never touch, but it misses none that could, so
      // free needs to look only at near.
      const int reach = r + p.r + kGap;
      if (p.x > left - reach && p.x < right + reach && p.y > top - reach && p.y < bottom + reach)
        near.push_back(p);
    }
    // Whether (x, y) keeps clear of every star near; the star that blocked
    // the last place is asked first (places tried are close together).
    size_t blocker = 0;
    auto free = [&](int x, int y) {
      auto blocks = [&](const Placed& p) {
        const int d = r + p.r + kGap;
        const int dx = p.x - x;
        const int dy = p.y - y;
        // Strictly less, so a distance of exactly d is free. Two radii of 20 with the gap give 42.
        return dx * dx + dy * dy < d * d;
      };
      // Only a shortcut. The sort below reorders near, so blocker may then name another star, but
      // the full loop still decides whether a place is free.
      if (blocker < near.size() && blocks(near[blocker]))
        return false;
      for (size_t i = 0; i < near.size(); ++i) {
        if (blocks(near[i])) {
          blocker = i;
          return false;
        }
      }
      return true;
    };
    if (free(x0, y0)) {
      placed.push_back({x0, y0, r});
      continue;
    }
    // The nearest stars give the places worth trying: those that touch one
    // of them straight across or straight along from where the values put
    // this star, those round them, and those that touch two of them.
    const size_t nearest = std::min<size_t>(near.size(), kNearest);
    // Only the first stars are put in order; the others stay in near, since free must still test
    // them.
    std::partial_sort(near.begin(), near.begin() + nearest, near.end(),
                      [&](const Placed& a, const Placed& b) {
                        return Distance2(a.x - x0, a.y - y0) < Distance2(b.x - x0, b.y - y0);
                      });
    spots.clear();
    auto add = [&](int x, int y) {
      if (x < left || x > right || y < top || y > bottom)
        return;
      const int64_t dx = x - x0;
      const int64_t dy = y - y0;
      // The weight is squared like the distance: with a weight of 2, moving 3 pixels vertically
      // costs 36, as much as 6 pixels sideways.
      spots.push_back({dx * dx + wy * wy * dy * dy, x, y});
    };
    for (size_t i = 0; i < nearest; ++i) {
      const Placed& p = near[i];
      const int d = r + p.r + kGap;
      const int across = p.y - y0;
      // Solves the right triangle for a touch on the row y0; the test keeps the root real. With d
      // = 42 and across = 20 the offset is 36.9, rounded up to 37 so that the circles stay apart.
      if (std::abs(across) < d) {
        const int half =
            static_cast<int>(std::ceil(std::sqrt(static_cast<double>(d * d - across * across))));
        add(p.x - half, y0);
        add(p.x + half, y0);
      }
      const int along = p.x - x0;
      if (std::abs(along) < d) {
        const int half =
            static_cast<int>(std::ceil(std::sqrt(static_cast<double>(d * d - along * along))));
        add(x0, p.y - half);
        add(x0, p.y + half);
      }
      // The extra pixel makes up for rounding: with d = 42 the diagonal place is 30 pixels off
      // both ways, and 1800 is still above 42 * 42 = 1764.
      for (const auto& [cx, sy] : kRound)
        add(p.x + Round((d + 1) * cx), p.y + Round((d + 1) * sy));
    }
    const size_t pairs = std::min(nearest, kPairs);
    for (size_t i = 0; i < pairs; ++i) {
      for (size_t j = i + 1; j < pairs; ++j) {
        const Placed& p = near[i];
        const Placed& q = near[j];
        // A centre that touches both stars lies where a circle of radius a round p meets one of
        // radius b round q.
        const double a = r + p.r + kGap;
        const double b = r + q.r + kGap;
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double d2 = dx * dx + dy * dy;
        const double d = std::sqrt(d2);
        // Equal centres would divide by zero; circles too far apart, or one inside the other, do
        // not meet.
        if (d < 1 || d > a + b || d < std::fabs(a - b))
          continue;
        // The distance from p, towards q, to the foot of the line through both meeting points; off
        // is how far each point lies to its side. With a = b = 42 and centres 60 apart, along is
        // 30 and off about 29.4.
        const double along = (a * a - b * b + d2) / (2 * d);
        const double off = std::sqrt(std::max(0.0, a * a - along * along));
        const double mx = p.x + along * dx / d;
        const double my = p.y + along * dy / d;
        // A pixel further out, so that rounding leaves both apart.
        const double ux = -dy / d;
        const double uy = dx / d;
        add(Round(mx + (off + 1) * ux), Round(my + (off + 1) * uy));
        add(Round(mx - (off + 1) * ux), Round(my - (off + 1) * uy));
      }
    }
    // The cheapest free one; a dearer place is not looked at.
    const Spot* best = nullptr;
    for (const Spot& spot : spots) {
      // The cost is compared first because free may walk through all of near. Among equal costs
      // the place added first wins.
      if ((!best || spot.cost < best->cost) && free(spot.x, spot.y))
        best = &spot;
    }
    if (best) {
      item.x = best->x;
      item.y = best->y;
    }
    // Recorded even when no place was free, so that later stars keep clear of it too.
    placed.push_back({item.x, item.y, r});
  }
}

// Starts from base_radius and the plain colour each time, so repeated calls do not add up. The
// hover is applied after the selection and sets the emphasis instead of adding to it: a star that
// is both grows by 5, not 10, and a hovered star is opaque even while a selection dims the others.
void CSubjectStarPanelUI::PlaceItems() {
  const bool has_selection = Valid(selected_);
  for (size_t i = 0; i < items.size(); ++i) {
    StarItem& item = items[i];
    const int index = static_cast<int>(i);
    item.radius = item.base_radius;
    item.color = StarColorForChange(item.change);
    item.emphasis = 0;
    if (has_selection) {
      const bool selected = index == selected_;
      item.color = WithAlpha(item.color, selected ? 0xFF : 0x33);
      item.emphasis = selected ? kEmphasis : 0;
    }
    if (index == hovered_) {
      item.color = WithAlpha(item.color, 0xFF);
      item.emphasis = kEmphasis;
    }
    item.radius += item.emphasis;
    const int r = item.radius;
    item.circle_box = RECT{item.x - r, item.y - r, item.x + r, item.y + r};
    // Half the side of the square inscribed in the circle, so the name's box stays within the
    // disc: a radius of 25 gives 17.
    const int h = TruncToInt(r / std::sqrt(2.0));
    item.text_box = RECT{item.x - h, item.y - h, item.x + h, item.y + h};
  }
}

void CSubjectStarPanelUI::PaintBubble(Gdiplus::Graphics* g,
                                      const StarItem& item,
                                      const Gdiplus::Font& font,
                                      const Gdiplus::StringFormat& format) {
  // The disc, stamped from a picture of its size and colour.
  const RECT& c = item.circle_box;
  const int d = c.right - c.left;
  const DWORD color = item.color;
  // The key holds the diameter in the upper 32 bits and the ARGB colour in the lower, so two
  // different looks never share a picture. The bitmap has a margin of one pixel for the smoothed
  // edge, which the draw position takes off again.
  Gdiplus::Bitmap* disc = discs_->Get((static_cast<uint64_t>(d) << 32) | color, d + 2, d + 2,
                                      [&](Gdiplus::Graphics* stamp) {
                                        Gdiplus::SolidBrush fill(Gdiplus::Color{color});
                                        stamp->FillEllipse(&fill, 1, 1, d, d);
                                      });
  if (disc)
    g->DrawImage(disc, static_cast<INT>(c.left - 1), static_cast<INT>(c.top - 1));
  if (item.name.empty())
    return;
  // White with the star's own alpha, so the name of a dimmed star fades with it: 0x33245A36 gives
  // 0x33FFFFFF.
  Gdiplus::SolidBrush text(Gdiplus::Color(item.color | 0x00FFFFFF));
  const RECT& t = item.text_box;
  g->DrawString(
      item.name.c_str(), -1, &font,
      Gdiplus::RectF(static_cast<Gdiplus::REAL>(t.left), static_cast<Gdiplus::REAL>(t.top),
                     static_cast<Gdiplus::REAL>(t.right - t.left),
                     static_cast<Gdiplus::REAL>(t.bottom - t.top)),
      &format, &text);
}

// The base paints first, so the chart lies over the background and child controls; the grid
// follows and the stars come last.
bool CSubjectStarPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
  HFONT font =
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  HGDIOBJ old_font = SelectObject(hDC, font);
  const int old_mode = SetBkMode(hDC, TRANSPARENT);
  const COLORREF old_color = SetTextColor(hDC, kAxisText);
  HPEN pen = CreatePen(PS_SOLID, 1, kGridLine);
  HGDIOBJ old_pen = SelectObject(hDC, pen);
  auto label = [&](const std::wstring& text, RECT box, UINT style) {
    if (!text.empty())
      DrawTextW(hDC, text.c_str(), -1, &box, style | DT_SINGLELINE | DT_NOPREFIX);
  };
  for (int i = 0; i < y_ticks_; ++i) {
    const int y = plot_.top + i * y_step_;
    MoveToEx(hDC, plot_.left, y, nullptr);
    LineTo(hDC, plot_.right, y);
    const bool last = i == y_ticks_ - 1;
    // The last row's label ends at its line instead of straddling it, as the first x label starts
    // just below and reaches left of the plot.
    RECT box = last ? RECT{plot_.left - 30, y - 10, plot_.left - 5, y}
                    : RECT{plot_.left - 30, y - 5, plot_.left - 5, y + 5};
    if (i < static_cast<int>(y_labels_.size()))
      label(y_labels_[i], box, DT_RIGHT | DT_VCENTER);
  }
  for (int i = 0; i < x_ticks_; ++i) {
    const int x = plot_.left + i * x_step_;
    MoveToEx(hDC, x, plot_.top, nullptr);
    LineTo(hDC, x, plot_.bottom);
    RECT box{x - 20, plot_.bottom + 5, x + 20, plot_.bottom + 25};
    // Tick 9 of the time axis carries the long "11:30/13:00", which needs 100 pixels instead of
    // 40. As the last tick its box shifts left and ends 20 pixels past the line, which is the
    // plot's right margin.
    if (i == 9) {
      box.left = i == x_ticks_ - 1 ? x - 80 : x - 50;
      box.right = i == x_ticks_ - 1 ? x + 20 : x + 50;
    }
    if (i < static_cast<int>(x_labels_.size()))
      label(x_labels_[i], box, DT_CENTER | DT_VCENTER);
  }
  // The old objects go back into the DC before the pen and font are deleted, since GDI objects
  // must not be deleted while selected.
  SelectObject(hDC, old_pen);
  DeleteObject(pen);
  SetTextColor(hDC, old_color);
  SetBkMode(hDC, old_mode);
  SelectObject(hDC, old_font);
  DeleteObject(font);

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::FontFamily family(L"微软雅黑");
  const Gdiplus::FontFamily* use =
      family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
  // The names shrink with the stars, so that a name keeps its lines.
  Gdiplus::Font bubble_font(use, 8.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format.SetTrimming(Gdiplus::StringTrimmingCharacter);
  const int selected = Valid(selected_) ? selected_ : -1;
  const int hovered = Valid(hovered_) ? hovered_ : -1;
  // Selected and hovered stars are held back and drawn last, the hovered one on top, so neighbours
  // do not cover them.
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (i != selected && i != hovered)
      PaintBubble(&g, items[i], bubble_font, format);
  if (selected >= 0)
    PaintBubble(&g, items[selected], bubble_font, format);
  if (hovered >= 0 && hovered != selected)
    PaintBubble(&g, items[hovered], bubble_font, format);
  return true;
}

void CSubjectStarPanelUI::DoEvent(DuiLib::TEventUI& event) {
  const LPARAM where = MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
  switch (event.Type) {
    case DuiLib::UIEVENT_MOUSEMOVE: {
      int best = -1;
      int best_distance = 0;
      // Of the stars under the pointer the one with the nearest centre wins, and the lower index
      // on a tie. The radius includes the emphasis, so a star of radius 20 is harder to leave than
      // to enter once it has grown to 25.
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const StarItem& item = items[i];
        const int d = TruncToInt(
            std::hypot(static_cast<double>(event.ptMouse.x - item.x), event.ptMouse.y - item.y));
        if (item.radius < d || d >= kPickDistance)
          continue;
        if (best < 0 || d < best_distance) {
          best = i;
          best_distance = d;
        }
      }
      const int current = Valid(hovered_) ? hovered_ : -1;
      // The second condition covers a hover that SetPos cleared silently: nothing is hovered
      // before or after, yet the owner still awaits the leave. Going straight from one star to
      // another sends only a new enter.
      if (best != current || (best < 0 && told_enter_)) {
        hovered_ = best;
        if (best >= 0) {
          told_enter_ = true;
          // The enter message carries the index into items, whereas click and double click carry
          // the number parsed from the item's id.
          if (m_pManager)
            m_pManager->SendNotify(this, kEnter, static_cast<WPARAM>(best), where, false);
        } else {
          TellLeft(event.wParam, where);
        }
        PlaceItems();
        Invalidate();
      }
      break;
    }
    case DuiLib::UIEVENT_MOUSELEAVE:
      // The pointer left the chart (onto another control or out of the
      // window) without a move over the chart's free space.
      if (hovered_ >= 0 || told_enter_) {
        hovered_ = -1;
        TellLeft(event.wParam, where);
        PlaceItems();
        Invalidate();
      }
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      // Takes the star from the last hover, not from the event's point. A click on free space
      // clears the selection without a message, and PlaceItems gives the other stars their normal
      // colours back.
      selected_ = Valid(hovered_) ? hovered_ : -1;
      if (selected_ >= 0 && m_pManager)
        m_pManager->SendNotify(
            this, kClick,
            static_cast<WPARAM>(std::wcstol(items[selected_].id.c_str(), nullptr, 10)), where,
            true);
      PlaceItems();
      Invalidate();
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      // Changes the selection without redoing the look; that follows with the next PlaceItems.
      selected_ = Valid(hovered_) ? hovered_ : -1;
      if (selected_ >= 0 && m_pManager)
        m_pManager->SendNotify(
            this, kDoubleClick,
            static_cast<WPARAM>(std::wcstol(items[selected_].id.c_str(), nullptr, 10)), where,
            true);
      break;
    case DuiLib::UIEVENT_KEYDOWN:
    case DuiLib::UIEVENT_CHAR:
      // Returning here keeps Enter from the base class in both its key and its character form;
      // other keys go on to it.
      if (event.chKey == VK_RETURN)
        return;  // Swallowed.
      break;
    default:
      break;
  }
  // The base class also gets the mouse events handled above.
  CVerticalLayoutUI::DoEvent(event);
}

// The time-sharing chart's input: window messages, the crosshair cursor and
// its information rows, the keyboard cursor, the day count, replay, the
// interval selection and its statistics, and the right-click menu's items.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/charts/fs_jhjj_tip.h"
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_texts.h"
#include "base/log.h"
#include "platform/duikit/resource_manager.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

// Formats into a fixed buffer of 256 characters, so it suits short cell texts. Variadic arguments
// are not converted to the type the format names: %lf needs a double, %d an int.
std::wstring Fmt(const wchar_t* format, ...) {
  wchar_t buf[256];
  va_list args;
  va_start(args, format);
  std::vswprintf(buf, 256, format, args);
  va_end(args);
  return buf;
}

// COLORREF keeps red in its low byte while the chart colours keep it in bits 16 to 23, so the
// channels are taken apart and the top byte is dropped: 0xff0fba0f becomes RGB(15, 186, 15).
COLORREF Gdi(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

// Turns the host window's mouse point into a control-relative one and hands it to the chart's own
// handlers. The result is 1 for every message, whatever the handler did. For WM_KEYDOWN lparam is
// no point, and x and y go unused.
LRESULT CFSLineChartPanelUI::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam) {
  // The cast through int16_t keeps the sign: a low word of 0xFFFB is -5, not 65531, which matters
  // when the pointer is left of or above the window.
  const int x = static_cast<int>(static_cast<int16_t>(LOWORD(lparam))) - ControlLeft();
  const int y = static_cast<int>(static_cast<int16_t>(HIWORD(lparam))) - ControlTop();
  // The buttons see the message first, with the untranslated lparam, and do not consume it: the
  // switch below still handles the same message.
  if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSELEAVE) {
    for (auto& b : toolButtons)
      if (b.visible && b.host_window != nullptr)
        b.WndProc(msg, wparam, lparam);
    if (zbButton.visible && zbButton.host_window != nullptr)
      zbButton.WndProc(msg, wparam, lparam);
  }
  switch (msg) {
    case WM_PAINT:
      Invalidate();
      break;
    case WM_KEYDOWN:
      // Left and right step the cursor by one point; up takes a day off and down adds one.
      if (wparam == VK_LEFT)
        ShiftLeft();
      else if (wparam == VK_RIGHT)
        ShiftRight();
      else if (wparam == VK_UP)
        DecDayNum();
      else if (wparam == VK_DOWN)
        AddDayNum();
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y);
      break;
    case WM_LBUTTONDOWN: {
      ptMouse = {x, y};
      // The band is the gap between the two handles. After a release both handles are empty, which
      // makes the band run from 1 to -1, so no press can hit any of the three until the handles
      // are set again.
      const RECT band{rcLeftHandle.right + 1, rcLeftHandle.top, rcRightHandle.left - 1,
                      rcLeftHandle.bottom};
      auto in = [&](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      };
      if (bInterval && in(rcLeftHandle)) {
        bDragLeft = true;
      } else if (bInterval && in(rcRightHandle)) {
        bDragRight = true;
      } else if (bInterval && in(band)) {
        bDragBody = true;
        // The body drag is measured in point indices, not pixels; OnMouseMove takes its first step
        // from this anchor.
        nDragAnchor = XToIndex(x);
      }
      if (drawLayer)
        drawLayer->OnLButtonDown(x, y);
      break;
    }
    case WM_LBUTTONUP:
      if (drawLayer)
        drawLayer->OnLButtonUp(x, y);
      ::ClipCursor(nullptr);
      if (bDragLeft || bDragRight || bDragBody) {
        // A handle dragged past the other leaves the ends reversed, say 300 and 200. Each x is
        // swapped with its y before the indices are taken, so the begin index comes from the left
        // end.
        if (nX2 < nX1) {
          std::swap(nX1, nX2);
          std::swap(nY1, nY2);
        }
        // The ends are kept as the indices of the points at x1 and x2, the
        // same mapping the mouse-leave path uses.
        nIntervalBegin = XToIndex(nX1);
        nIntervalEnd = XToIndex(nX2);
        UpdateIntervalStatistics(true);
      }
      rcLeftHandle = rcRightHandle = RECT{};
      bDragLeft = bDragRight = bDragBody = false;
      nDragAnchor = 0;
      Repaint();
      break;
    case WM_LBUTTONDBLCLK: {
      // A shape being placed or edited takes the double click.
      if (drawLayer && drawLayer->drag_state() != CDrawManager::kStateIdle) {
        drawLayer->OnLButtonDblClk(x, y);
        break;
      }
      if (x < rcChart.left || x >= rcChart.right || y < rcChart.top || y >= rcChart.bottom)
        break;
      // Unless the double click is set to toggle the cross, it can take the cross off but never
      // put it on.
      if (!IsDblClickCross())
        g_bShowCross = false;
      else
        g_bShowCross = !g_bShowCross;
      // The flag has to be settled before this point, because ShowCursorInfo does nothing while it
      // is false.
      if (g_bShowCross)
        ShowCursorInfo();
      else
        HideCursorInfo();
      if (pRegionMgr)
        pRegionMgr->SetCursorMode(g_bShowCross);
      Repaint();
      break;
    }
    case WM_RBUTTONDOWN: {
      bRightDrag = true;
      CloseReplay();
      // INT_MAX stands for "no point". It is kept when the point width is practically zero, and
      // the drag then starts at the last point.
      int i = INT_MAX;
      if (std::fabs(dPointWidth) > 1e-6)
        i = XToIndex(
            std::clamp(x, static_cast<int>(rcPrice.left), static_cast<int>(rcPrice.right)));
      // The first point cannot be an interval end, the same rule ComputeIntervalStatistics
      // applies.
      if (i == 1)
        i = 2;
      const int total = GetTotalPointCount();
      const int n = i == INT_MAX ? total : std::min(i, total);
      // Start and cursor begin at the same snapped x. A release within the same point therefore
      // still finds them equal, and OnRButtonUp takes it for a click instead of a drag.
      ptCursor = ptDragStart = {IndexToX(n), y};
      break;
    }
    case WM_RBUTTONUP:
      OnRButtonUp(x, y);
      break;
    case WM_MOUSELEAVE: {
      if (nCompactMode == 0) {
        nInfoIndex = INT_MAX;
        HideCursorInfo();
      }
      // The tip goes with the mouse: left over the strip it would stay on
      // the screen.
      HideAuctionTip();
      // A band being dragged is settled where it stands when the pointer leaves, so its indices
      // and figures match the drawn ends.
      if (bDragBody) {
        nIntervalBegin = XToIndex(nX1);
        nIntervalEnd = XToIndex(nX2);
        UpdateIntervalStatistics(true);
        bDragBody = false;
      }
      // A leave whose point is still over the price area (a window over the
      // chart took the pointer) keeps the cursor where it was. One from the
      // price area to a point outside it (the pointer left the chart in one
      // step, or through a window of its own such as the chart's menu) takes
      // the cursor and its labels off: the stored point is only the last one
      // the chart saw.
      auto in_price = [&](int px, int py) {
        return px >= rcPrice.left && px < rcPrice.right && py >= rcPrice.top && py < rcPrice.bottom;
      };
      if (in_price(ptMouse.x, ptMouse.y) && in_price(x, y))
        break;
      ::ClipCursor(nullptr);
      ForgetMouse();
      // With the flag off, a later right release cannot turn the forgotten points into an
      // interval.
      bRightDrag = false;
      Repaint();
      break;
    }
    default:
      break;
  }
  if (paint_log_ && (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP))
    LogRightButton(msg, static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)));
  return 1;
}

// INT_MAX in a point means "no position"; OnRButtonUp tests for it before it builds an interval.
// It also lets the next mouse move through even if the pointer returns to the very spot it left.
void CFSLineChartPanelUI::ForgetMouse() {
  ptMouse = ptCursor = ptDragStart = {INT_MAX, INT_MAX};
  nInfoIndex = INT_MAX;
  if (nCompactMode == 0)
    HideCursorInfo();
  HideAuctionTip();
}

// An interval drag takes the move for itself and returns early, so the cursor, the mouse region
// and the panes keep their state until the drag ends.
void CFSLineChartPanelUI::OnMouseMove(int x, int y) {
  // Windows can send a move without any motion. Handling it would reset nCursorIndex below and
  // lose a cursor placed with the arrow keys.
  if (x == ptMouse.x && y == ptMouse.y)
    return;
  const int total = GetTotalPointCount();
  // Maps a pixel to the x of a whole point. Index 1 becomes 2, no index becomes the last point,
  // and anything beyond the last is capped: with 240 points, index 300 gives the x of point 240.
  auto snap = [&](int xx) {
    int i = XToIndex(xx);
    if (i == 1)
      i = 2;
    return IndexToX(i == INT_MAX ? total : std::min(i, total));
  };
  if (nCompactMode == 0) {
    if (bDragLeft || bDragRight) {
      // Outside the price area the dragged edge stays at its last position.
      if (x < rcPrice.left || x > rcPrice.right)
        return;
      (bDragLeft ? nX1 : nX2) = snap(x);
      Repaint();
      return;
    }
    if (bDragBody) {
      // The band follows the mouse by whole points: the step is the index
      // under the mouse minus the index at the previous step.
      int target = x < rcPrice.left ? 0 : (x > rcPrice.right ? total : XToIndex(x));
      if (target == INT_MAX)
        target = total;
      // With the anchor at 50 and the mouse now over 53 the step is 3. A band from 20 to 40 then
      // gets its right end at 43, and its left end follows at the old pixel width.
      const int delta = target - nDragAnchor;
      if (delta == 0)
        return;
      // The anchor moves on with each step; otherwise the next move would count this distance
      // again.
      nDragAnchor = target;
      const int w = nX2 - nX1;
      const int i1 = XToIndex(nX1), i2 = XToIndex(nX2);
      // At the right border the band is pinned to the last point and keeps its width.
      if (x > rcPrice.right || nDragAnchor >= total) {
        nX2 = IndexToX(total);
        nX1 = nX2 - w;
      } else if (delta > 0) {
        int n = (i2 == INT_MAX ? total : i2) + delta;
        if (n <= 1)
          n += 1;
        n = std::min(n, total);
        nX2 = IndexToX(n);
        nX1 = nX2 - w;
      } else {
        // Moving left places the start and lets the end follow, the mirror of moving right, so the
        // leading end is the one that sits exactly on a point.
        int n = (i1 == INT_MAX ? 1 : i1) + delta;
        // The start stops at the second point: from 4, a step of -3 would give 1 and becomes 2.
        if (n <= 1)
          n = 2;
        n = std::min(n, total);
        nX1 = IndexToX(n);
        nX2 = nX1 + w;
      }
      Repaint();
      return;
    }
  }
  // The mouse takes over from the keyboard: with both indices unset, the auction rows and the
  // arrow keys go by the pointer again.
  nCursorIndex = INT_MAX;
  nAuctionCursor = INT_MAX;
  // Region 1 is the auction strip, 2 the price area and 0 neither. Only x counts, so the panes
  // below the price pane belong to region 2 as well. ShiftLeft and ShiftRight choose their point
  // list by this value.
  if (x >= rcAuction.left && x < rcAuction.right && rcAuction.right > rcAuction.left)
    nMouseRegion = 1;
  else if (x >= rcPrice.left && x < rcPrice.right)
    nMouseRegion = 2;
  else
    nMouseRegion = 0;
  // Stored before the rows are shown, since ShowAuctionCursorInfo finds its point from ptMouse.
  ptMouse = {x, y};
  if (pRegionMgr) {
    for (int k = 0; k < pRegionMgr->region_count(); ++k) {
      // Every pane gets the same mouse point and loses the bar that SetKeyboardCursor selected in
      // it.
      if (_tagTREGION* pane = pRegionMgr->GetRegion(k)) {
        pane->mouse = ptMouse;
        pane->selected_bar = kZBNoIndex;
      }
    }
  }
  const int left_edge = bShowAuction ? rcAuction.left : rcPrice.left;
  // There is no lower limit here: a pointer below the price pane still shows the rows.
  if (y < rcPrice.top || x < left_edge || x > rcPrice.right)
    HideCursorInfo();
  else if (g_bShowCross) {
    if (bShowAuction && x < rcPrice.left)
      ShowAuctionCursorInfo();
    else
      ShowCursorInfo();
  }
  if (nCompactMode == 0)
    PlaceAuctionTip(x, y);
  // x is clamped before it is snapped, so the cursor stays on a point even when the mouse is over
  // the strip or beyond the edge. The drawing layer gets this snapped x but the raw y.
  const int cx = std::clamp(x, static_cast<int>(rcPrice.left), static_cast<int>(rcPrice.right));
  ptCursor = {snap(cx), y};
  if (drawLayer)
    drawLayer->OnMouseMove(ptCursor.x, y);
  Repaint();
}

// Called on mouse moves: shows the shared tip and moves it along while the pointer is inside the
// strip, and takes it away once the pointer is outside.
void CFSLineChartPanelUI::PlaceAuctionTip(int x, int y) {
  const bool over_strip = bShowAuction && rcAuction.right > rcAuction.left && x >= rcAuction.left &&
                          x < rcAuction.right && y >= rcAuction.top && y < rcAuction.bottom;
  if (!over_strip) {
    HideAuctionTip();
    return;
  }
  CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
  if (tip == nullptr)
    return;
  if (!tip->TipWndIsVisible())
    tip->Show();
  auction_tip_shown_ = true;
  // The point goes from control-relative to host client coordinates, 5 pixels to the left of the
  // pointer, and then to screen coordinates if there is a host window.
  POINT pt{x + ControlLeft() - 5, y + ControlTop()};
  if (const HWND host = GetHostWnd())
    ::ClientToScreen(host, &pt);
  tip->TipWndMoveTo(pt.x, pt.y);
}

void CFSLineChartPanelUI::HideAuctionTip() {
  // Only the chart that showed the tip hides it, and none makes it to do
  // so.
  if (!auction_tip_shown_)
    return;
  auction_tip_shown_ = false;
  // The tip is shared, so it may have been hidden elsewhere since this chart showed it.
  CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
  if (tip != nullptr && tip->TipWndIsVisible())
    tip->Hide();
}

// Ends a right drag. If the cursor reached another point the stretch becomes the interval and no
// menu opens; otherwise the release counts as a click and goes on to the menu. MessageHandler
// ignores the result.
int CFSLineChartPanelUI::OnRButtonUp(int x, int y) {
  if (nCompactMode == 0 && bRightDrag) {
    bRightDrag = false;
    if (ptDragStart.x != INT_MAX && ptCursor.x != INT_MAX && ptDragStart.x != ptCursor.x) {
      // A drag may run either way; the two points are ordered by x, each keeping its own y.
      const bool start_left = ptDragStart.x < ptCursor.x;
      const POINT a = start_left ? ptDragStart : ptCursor;
      const POINT b = start_left ? ptCursor : ptDragStart;
      nX1 = a.x;
      nY1 = a.y;
      nX2 = b.x;
      nY2 = b.y;
      nIntervalBegin = XToIndex(nX1);
      nIntervalEnd = XToIndex(nX2);
      bInterval = true;
      UpdateIntervalStatistics(true);
      ptDragStart = ptCursor = {INT_MAX, INT_MAX};
      Repaint();
      return 1;
    }
    ptDragStart = ptCursor = {INT_MAX, INT_MAX};
    // A plain click keeps an earlier interval. One exists if any end coordinate is not zero, which
    // is why ClearIntervalSelection zeroes all four.
    bInterval = nX1 != 0 || nY1 != 0 || nX2 != 0 || nY2 != 0;
    Repaint();
  }
  bRightDrag = false;
  if (x < rcPrice.left || x >= rcPrice.right || y < rcPrice.top || y >= rcPrice.bottom)
    return 0;
  if (nCompactMode != 0 && nCompactMode != 1)
    return 0;
  if (nCompactMode == 1 && !bReplayAllowed)
    return 0;
  // Must be set before the menu opens, as RightMenuItem reads it for the replay entry. In mode 0 a
  // chart of several days offers no replay.
  bReplayAllowed = (nCompactMode == 0 && nDayNum > 1) ? 0 : 1;
  return OpenRightMenu(x, y) ? 1 : 0;
}

// Tells whether the menu shows the entry with this text. The match is exact, so the table must
// carry the same texts as the menu. The tag is set for a known entry even when it is hidden, and
// is -1 for an unknown text.
bool CFSLineChartPanelUI::RightMenuItem(const std::wstring& text,
                                        bool in_watchlist,
                                        bool has_live_time_bar,
                                        int* tag) const {
  struct Entry {
    const wchar_t* text;
    int tag;
  };
  static const Entry kItems[] = {{L"添加自选", 0},     {L"删除自选", 1},     {L"多日分时图", 2},
                                 {L"分析周期", 3},     {L"显示十字线", 4},   {L"隐藏十字线", 5},
                                 {L"开启集合竞价", 6}, {L"关闭集合竞价", 7}, {L"超级盘口", 8},
                                 {L"叠加", 9},         {L"删除叠加", 10},    {L"分时重播", 11}};
  *tag = -1;
  for (const auto& e : kItems) {
    if (text != e.text)
      continue;
    *tag = e.tag;
    switch (e.tag) {
      case 0:
        return !in_watchlist;
      case 1:
        return in_watchlist;
      case 4:
        return !g_bShowCross;
      case 5:
        return g_bShowCross;
      case 6:
        // Period 101 has no strip, as SwitchPeriod removes it, so the entry is not offered there.
        return !bShowAuction && bIsStock && nPeriod != 101;
      case 7:
        return bShowAuction;
      case 8:
        return bIsAShare;
      case 11:
        return nCompactMode == 0 && bReplayAllowed && has_live_time_bar;
      default:
        return true;
    }
  }
  return false;
}

// Builds the rows for one minute point. Change, percentage and colours are all measured against
// the reference price of the point's own day.
std::vector<CursorInfoRow> CFSLineChartPanelUI::CursorInfoRows(const MinutePoint& p,
                                                               int32_t day) const {
  auto ref_it = mapPreClose.find(day);
  // A day without its own previous close falls back to the chart's.
  const double ref = ref_it != mapPreClose.end() ? ref_it->second : dPreClose;
  // A price of zero means the point has none, and the rows that depend on it show dashes.
  const bool has_price = std::fabs(p.dPrice) > 1e-6;
  // Integer division: 1250 gives 12, and anything below 100 gives 0 and is shown as dashes.
  const int64_t lots = p.llVolume / 100;
  const COLORREF equal = Gdi(kChartColors[8]);
  auto by_ref = [&](double v) {
    if (std::fabs(v - ref) <= 1e-6)
      return equal;
    return Gdi(v > ref ? kChartColors[6] : 0xff0fba0f);
  };
  wchar_t pf[16];
  // Builds the price format from the number of decimals: 2 gives "%.2lf".
  std::swprintf(pf, 16, L"%%.%dlf", nDecimals);
  std::vector<CursorInfoRow> rows;
  // The day is a decimal number ending in month and day, so one ending in 0315 prints 03/15. The
  // time counts minutes from midnight: 570 prints 09:30.
  rows.push_back({FsText(IDR_TEXT_BIZ_DATE, L"时间"),
                  p.nTime == 0 ? std::wstring(L"开盘价")
                               : Fmt(L"%02d/%02d %02d:%02d", day / 100 % 100, day % 100,
                                     p.nTime / 60, p.nTime % 60),
                  equal});
  rows.push_back({FsText(IDR_TEXT_BIZ_PRICE_ABBREVIATION, L"价格"),
                  has_price ? Fmt(pf, p.dPrice) : L"---", has_price ? by_ref(p.dPrice) : equal});
  if (!bIsIndex && !bIsBlock)
    rows.push_back({FsText(IDR_TEXT_BIZ_AVAREGE_ABBREVIATION, L"均价"),
                    has_price ? Fmt(pf, p.dAvgPrice) : L"---",
                    has_price ? by_ref(p.dAvgPrice) : equal});
  rows.push_back({FsText(IDR_TEXT_BIZ_ZHANGDIE_ABBREVIATION, L"涨跌"),
                  has_price ? Fmt(pf, p.dPrice - ref) : L"---",
                  has_price ? by_ref(p.dPrice) : equal});
  // The percentage needs a real reference to divide by, neither zero nor the no-price marker. With
  // a reference of 10, a price of 10.5 gives 5.00%.
  const bool pct_ok = has_price && std::fabs(ref) > 1e-6 && ref != kNoPrice;
  rows.push_back({FsText(IDR_TEXT_BIZ_ZHANGDIEFU_ABBREVIATION, L"涨幅"),
                  pct_ok ? Fmt(L"%.2lf%%", (p.dPrice - ref) / ref * 100) : L"---",
                  pct_ok ? by_ref(p.dPrice) : equal});
  rows.push_back({FsText(IDR_TEXT_BIZ_CHENGJIAOLIANG_ABBREVIATION, L"成交量"),
                  has_price && lots > 0 ? FormatNumberWanYi(static_cast<double>(lots)) : L"---",
                  equal});
  // The amount is judged on its own value and can appear even when the price is missing.
  rows.push_back({FsText(IDR_TEXT_BIZ_CHENGJIAOE_ABBREVIATION, L"成交额"),
                  p.dAmount > 0 ? FormatNumberWanYi(p.dAmount) : L"---", equal});
  return rows;
}

// Fills the information rows for the minute point under the cursor. It returns without hiding
// anything when the cross is off, data is missing or the chart is compact; taking the rows away is
// left to HideCursorInfo.
void CFSLineChartPanelUI::ShowCursorInfo() {
  if (mapDayPoints.empty() || !g_bShowCross || dPreClose == kNoPrice ||
      mapDayPoints.begin()->second.empty() || !CBaseLine::m_bVisible || nCompactMode != 0)
    return;
  int i = GetCursorIndex();
  if (i == INT_MAX)
    return;
  i = std::min(i, GetTotalPointCount());
  nInfoIndex = i;
  int32_t day = 0;
  const MinutePoint* p = GetTLineDataByOffset(i, &day);
  if (p == nullptr || info_sink_ == nullptr)
    return;
  // The window is placed only when it was hidden; after that just its rows change.
  if (!info_sink_->IsShown())
    info_sink_->Show(ControlLeft(), ControlTop() + kTitleHeight);
  info_sink_->SetRows(CursorInfoRows(*p, day), 1);
}

void CFSLineChartPanelUI::ShowAuctionCursorInfo() {
  if (vecAuction.empty() || !g_bShowCross || dPreClose == kNoPrice || nCompactMode != 0 ||
      !CBaseLine::m_bVisible)
    return;
  // An index set with the arrow keys wins over the pointer, until OnMouseMove clears it.
  const int a = nAuctionCursor != INT_MAX ? nAuctionCursor : XToAuctionIndex(ptMouse.x);
  // The list may have been replaced by a shorter one since the index was
  // taken.
  if (a == INT_MAX || a < 0 || a >= static_cast<int>(vecAuction.size()) || info_sink_ == nullptr)
    return;
  const AuctionPoint& q = vecAuction[a];
  const COLORREF equal = Gdi(kChartColors[8]);
  const bool has_price = std::fabs(q.dPrice) > 1e-6;
  // The strip has a single reference, dPreClose, where the minute rows look one up for each day.
  const COLORREF c = !has_price || std::fabs(q.dPrice - dPreClose) <= 1e-6
                         ? equal
                         : Gdi(q.dPrice > dPreClose ? kChartColors[6] : 0xff0fba0f);
  wchar_t pf[16];
  std::swprintf(pf, 16, L"%%.%dlf", nDecimals);
  std::vector<CursorInfoRow> rows;
  // Auction times are hhmmss, unlike the minute points: 91503 gives 9 and 15, shown as 09:15.
  rows.push_back({L"时间", Fmt(L"%02d:%02d", q.nTime / 10000, q.nTime / 100 % 100), equal});
  rows.push_back({L"匹配价", has_price ? Fmt(pf, q.dPrice) : L"---", c});
  rows.push_back({L"涨跌幅",
                  has_price && std::fabs(dPreClose) > 1e-6
                      ? Fmt(L"%.2lf%%", (q.dPrice - dPreClose) / dPreClose * 100)
                      : L"---",
                  c});
  // The auction volume is shown as it is stored, without the division by 100 that the minute rows
  // use.
  rows.push_back({L"竞价量",
                  has_price && q.llVolume > 0 ? FormatNumberWanYi(static_cast<double>(q.llVolume)) +
                                                    FsText(IDR_TEXT_BIZ_HAND, L"手")
                                              : L"---",
                  equal});
  if (!info_sink_->IsShown())
    info_sink_->Show(ControlLeft(), ControlTop() + kTitleHeight);
  info_sink_->SetRows(rows, 3);
}

void CFSLineChartPanelUI::HideCursorInfo() {
  if (nCompactMode != 0)
    return;
  nInfoIndex = INT_MAX;
  if (info_sink_ != nullptr)
    info_sink_->Hide();
}

// Steps the cursor one point back. The auction strip is tried first; if it does not take the key,
// the step happens among the minute points.
void CFSLineChartPanelUI::ShiftLeft() {
  const int total = GetTotalPointCount();
  if (bShowAuction && !vecAuction.empty()) {
    const int last = static_cast<int>(vecAuction.size()) - 1;
    bool done = false;
    // The cross is already in the strip, so it moves back one and stops at 0. With ten auction
    // points and no known position it starts from 9 and goes to 8.
    if (g_bShowCross && nMouseRegion == 1) {
      int a = nAuctionCursor != INT_MAX ? nAuctionCursor : XToAuctionIndex(ptMouse.x);
      if (a == INT_MAX)
        a = last;
      nAuctionCursor = std::max(0, std::min(a, last) - 1);
      done = true;
    } else if (nMouseRegion == 1) {
      // With the cross off, the first key press only brings it up, at the strip's last point.
      g_bShowCross = true;
      nAuctionCursor = last;
      done = true;
    } else if (g_bShowCross && nMouseRegion == 2 && nCursorIndex == 1) {
      // From the first minute point the cursor passes over into the strip, at its right end.
      nMouseRegion = 1;
      nAuctionCursor = last;
      done = true;
    }
    if (done) {
      ShowAuctionCursorInfo();
      Repaint();
      return;
    }
  }
  // Missing days still take up their slots at the front. With two missing days of 240 points each,
  // the first point the cursor may reach is 481.
  const int first = MissingDays() > 0 ? GetDayPointCount(nMarket) * MissingDays() + 1 : 1;
  int index;
  if (g_bShowCross) {
    int i = nCursorIndex;
    // Without a keyboard position the step starts from the point under the mouse, or from the last
    // point if there is none.
    if (i == INT_MAX) {
      const int m = XToIndex(ptMouse.x);
      i = m == INT_MAX ? total : std::min(total, m);
    }
    index = std::max(i - 1, first);
  } else {
    g_bShowCross = true;
    index = total;
  }
  fw::log::LogDebug(L"CFSLineChartPanelUI::ShiftLeft,nindex :%d", index);
  SetKeyboardCursor(index);
}

// The counterpart of ShiftLeft: it walks the strip first and then carries on into the minute
// points. With the cross off it starts at the first point instead of the last.
void CFSLineChartPanelUI::ShiftRight() {
  const int total = GetTotalPointCount();
  if (bShowAuction && !vecAuction.empty()) {
    const int last = static_cast<int>(vecAuction.size()) - 1;
    if (!g_bShowCross) {
      g_bShowCross = true;
      nMouseRegion = 1;
      nAuctionCursor = 0;
      ShowAuctionCursorInfo();
      Repaint();
      return;
    }
    if (nMouseRegion == 1) {
      int a = nAuctionCursor != INT_MAX ? nAuctionCursor : XToAuctionIndex(ptMouse.x);
      if (a == INT_MAX)
        a = 0;
      if (a < last) {
        nAuctionCursor = a + 1;
        ShowAuctionCursorInfo();
        Repaint();
        return;
      }
      // Past the strip's last point the cursor changes over to the minute points. Index 0 is no
      // point itself; the step below adds one and lands on the first.
      nMouseRegion = 2;
      nCursorIndex = 0;
      nAuctionCursor = INT_MAX;
    }
  }
  if (mapDayPoints.empty())
    return;
  int index;
  if (g_bShowCross) {
    const int i = nCursorIndex;
    if (i == INT_MAX) {
      const int m = XToIndex(ptMouse.x);
      index = m == INT_MAX ? 1 : std::min(total, m + 1);
    } else {
      index = std::min(total, i + 1);
    }
  } else {
    g_bShowCross = true;
    // The same first index as in ShiftLeft, behind the slots of the missing days.
    index = MissingDays() > 0 ? GetDayPointCount(nMarket) * MissingDays() + 1 : 1;
  }
  fw::log::LogDebug(L"CFSLineChartPanelUI::ShiftRight,nindex :%d", index);
  SetKeyboardCursor(index);
}

// Both arrow keys end here when the cursor is among the minute points. Callers turn g_bShowCross
// on first, or no rows would appear. The index holds until the next real mouse move.
void CFSLineChartPanelUI::SetKeyboardCursor(int index) {
  nCursorIndex = index;
  nMouseRegion = 2;
  if (pRegionMgr)
    for (int k = 0; k < pRegionMgr->region_count(); ++k)
      if (_tagTREGION* pane = pRegionMgr->GetRegion(k))
        pane->selected_bar = index;
  ShowCursorInfo();
  Repaint();
}

// Sets how many days are shown, switches between the one-day period 100 and the several-day period
// 101, and requests days that are not loaded. With an owning K-line chart it leaves before the
// request.
void CFSLineChartPanelUI::SetDayNum(int n, bool request) {
  if (IsHistory()) {
    fw::log::LogInfo(
        L"CFSLineChartPanelUI::SetDayNum forbid,history tline, market:%d shareCode:%ls", nMarket,
        strCode.c_str());
    return;
  }
  // Counts outside 1 to 20 are brought to the nearest limit, so AddDayNum at 20 asks for 21 and
  // stays at 20.
  n = std::clamp(n, 1, 20);
  // The same count goes on if fewer days are loaded than wanted, so that the rest can still be
  // requested.
  if (n == nDayNum && static_cast<int>(mapDayPoints.size()) >= n)
    return;
  // Stored before the owner is told, so that its call back already finds the new count.
  nDayNum = n;
  if (pOwnerKLine != nullptr) {
    // The owning K-line chart switches its period and calls back.
    if (nPeriod == 100 && n != 1)
      pOwnerKLine->SetOwnerPeriod(101);
    else if (nPeriod == 101 && n == 1)
      pOwnerKLine->SetOwnerPeriod(100);
    Recalculate(true);
    return;
  }
  if (nPeriod == 100 && n != 1)
    SwitchPeriod(101);
  else if (nPeriod == 101 && n == 1)
    SwitchPeriod(100);
  HideCursorInfo();
  if (mapDayPoints.empty() && n == 1)
    return;
  if (request) {
    // The request starts from the oldest day loaded, or from the current trade day when nothing
    // is.
    const int32_t first =
        mapDayPoints.empty() ? cptMin.dwTradeSequence : mapDayPoints.begin()->first;
    // For 5 days with only the current one loaded this gives 5 - 1 = 4. With 3 loaded and an older
    // day in front it gives 5 - 3 + 1 = 3.
    const int need =
        nDayNum - static_cast<int>(mapDayPoints.size()) + (first != cptMin.dwTradeSequence ? 1 : 0);
    if (need > 0)
      FSLineMultiDayMinReq(first, need);
  }
  Recalculate(true);
}

// Returns true when the chart shows history, whose day count is fixed. Callers ask before they
// touch the interval, so a refused change leaves the selection alone.
bool CFSLineChartPanelUI::RefuseDayCountOfHistory() const {
  if (!IsHistory())
    return false;
  fw::log::LogInfo(L"CFSLineChartPanelUI::AddDayNum forbid,history tline, market:%d shareCode:%ls",
                   nMarket, strCode.c_str());
  return true;
}

void CFSLineChartPanelUI::AddDayNum() {
  if (RefuseDayCountOfHistory())
    return;
  // The interval ends are point indices over all shown days and would mean other points under a
  // new day count.
  ClearIntervalSelection();
  SetDayNum(nDayNum + 1, true);
}

void CFSLineChartPanelUI::DecDayNum() {
  if (RefuseDayCountOfHistory())
    return;
  // At one day nothing changes, and the selection stays too.
  if (nDayNum != 1) {
    ClearIntervalSelection();
    SetDayNum(nDayNum - 1, true);
  }
}

void CFSLineChartPanelUI::ResetDayNum() {
  if (RefuseDayCountOfHistory())
    return;
  SetDayNum(nPeriod == 101 ? 5 : 1, true);
}

// Changes the period and everything tied to it: replay, auction strip, money-flow panes, selection
// and signals. It does not touch the day count, which SetDayNum stores before calling it.
void CFSLineChartPanelUI::SwitchPeriod(int kind) {
  if (kind == nPeriod)
    return;
  // Replay ends first, while the bar still belongs to this chart and can hand back its minutes.
  ResetReplay();
  bReplay = false;
  nPeriod = kind;
  if (kind == 101 && bShowAuction) {
    // Several days show no call-auction strip.
    bShowAuction = false;
    LayoutPanes();
    LayoutAreas();
  }
  // The money-flow indicators are of one day only: several days drop
  // their panes and hide their options; one day offers them again.
  if (kind == 101) {
    if (pOptZJQF != nullptr) {
      if (pRegionMgr)
        RemovePane(pRegionMgr->FindRegionByZB(L"资金潜伏"));
      pOptZJQF->SetVisible(false);
    }
    if (pOptZLKP != nullptr) {
      if (pRegionMgr) {
        // The average line comes back and the second tool button goes away together with the
        // indicator's panes.
        bShowAverage = true;
        toolButtons[1].visible = 0;
        RemovePane(pRegionMgr->FindRegionByZB(L"主力控盘"));
        RemovePane(pRegionMgr->FindRegionByZB(L"主力控盘副"));
      }
      pOptZLKP->SetVisible(false);
    }
  } else if (kind == 100) {
    if (pOptZJQF != nullptr)
      pOptZJQF->SetVisible(true);
    // Indices and blocks do not get this option back even on a one-day chart.
    if (pOptZLKP != nullptr)
      pOptZLKP->SetVisible(!bIsIndex && !bIsBlock);
  }
  ClearIntervalSelection();
  // Signals are dropped and connected afresh under the new period; any kind other than 100 or 101
  // is left without them.
  DisconnectSignals();
  if (kind == 100 || kind == 101)
    ConnectSignals();
}

// Takes the minutes to show during replay. A null map keeps the points already there, while an
// empty one clears the chart.
void CFSLineChartPanelUI::SetReplayData(double high,
                                        double low,
                                        const std::map<int32_t, std::vector<MinutePoint>>* days) {
  bReplay = true;
  if (days != nullptr)
    mapDayPoints = *days;
  if (nCompactMode == 1) {
    // The map is ordered by day, so its last point is the latest and gives the closing price; the
    // amount is summed over all points.
    daySummary.dClose = mapDayPoints.empty() || mapDayPoints.rbegin()->second.empty()
                            ? 0
                            : mapDayPoints.rbegin()->second.back().dPrice;
    daySummary.dHigh = high;
    daySummary.dLow = low;
    daySummary.dAmount = 0;
    for (const auto& [d, pts] : mapDayPoints)
      for (const auto& p : pts)
        daySummary.dAmount += p.dAmount;
    daySummary.dRefPrice = 0;
  }
  Recalculate(true);
  RedrawCache();
  Repaint();
}

namespace {

// The bar's minute records keep the time as hhmm, the chart as minutes
// since midnight (0 the opening-auction point in both).
FsMinuteRecord ToRecord(const MinutePoint& p) {
  // 570 minutes become 9 * 100 + 30 = 930.
  return {p.nTime / 60 * 100 + p.nTime % 60, p.dPrice, p.dAvgPrice, p.llVolume, p.dAmount};
}

MinutePoint ToPoint(const FsMinuteRecord& r) {
  MinutePoint p;
  // The way back: 930 gives 9 * 60 + 30 = 570, and 0 stays 0.
  p.nTime = static_cast<int16_t>(r.time / 100 * 60 + r.time % 100);
  p.dPrice = r.price;
  p.dAvgPrice = r.average;
  p.llVolume = r.volume;
  p.dAmount = r.amount;
  return p;
}

// The chart marks a missing price with its own constant or with zero; the bar knows one marker, so
// both are mapped to it.
double OrNoReplayPrice(double value) {
  return value == kNoPrice || std::fabs(value) <= 1e-6 ? CLiveTimeBar::kNoPrice : value;
}

}  // namespace

// Gives null when there is no bar or its window no longer exists, so a stale bar is never used.
CLiveTimeBar* CFSLineChartPanelUI::LiveTimeBar() {
  CLiveTimeBar* bar = CLiveTimeBar::MainBar();
  return bar != nullptr && ::IsWindow(bar->GetHWND()) ? bar : nullptr;
}

// The bar is a single one for the program and may be serving another chart; the replay calls act
// only when it points at this one.
bool CFSLineChartPanelUI::IsReplayBarChart() const {
  const CLiveTimeBar* bar = LiveTimeBar();
  return bar != nullptr && bar->chart() == static_cast<const IFsReplayChart*>(this);
}

// Hands the minutes over to the bar: afterwards the chart itself has no points until SetReplayData
// brings some back, and ShowCursorInfo does nothing meanwhile. The result refers to a member, so
// the bar works on the chart's own copy.
FsMinuteData& CFSLineChartPanelUI::MinuteData() {
  // The bar asks twice while it takes the minutes (to count and to take
  // them): the first call moves them here, the second finds them here.
  if (!mapDayPoints.empty()) {
    replay_minutes_.clear();
    for (const auto& [day, points] : mapDayPoints) {
      std::vector<FsMinuteRecord>& records = replay_minutes_[day];
      records.reserve(points.size());
      for (const MinutePoint& p : points)
        records.push_back(ToRecord(p));
    }
    // Emptying the chart's map is what makes the second call skip the conversion and keep the
    // records.
    mapDayPoints.clear();
  }
  return replay_minutes_;
}

double CFSLineChartPanelUI::GetDayHigh() const {
  return OrNoReplayPrice(nCompactMode == 1 ? daySummary.dHigh : dHigh);
}

double CFSLineChartPanelUI::GetDayLow() const {
  return OrNoReplayPrice(nCompactMode == 1 ? daySummary.dLow : dLow);
}

// Converts the bar's records back and passes them to the other overload, which copies them, so the
// local map may go out of scope. A day without records keeps an empty entry.
void CFSLineChartPanelUI::SetReplayData(double high, double low, FsMinuteData data) {
  std::map<int32_t, std::vector<MinutePoint>> days;
  for (const auto& [day, records] : data) {
    std::vector<MinutePoint>& points = days[day];
    points.reserve(records.size());
    for (const FsMinuteRecord& r : records)
      points.push_back(ToPoint(r));
  }
  SetReplayData(high, low, &days);
}

void CFSLineChartPanelUI::LeaveReplayMode() {
  if (!bReplay)
    return;
  bReplay = false;
  bDirty = true;
  Repaint();
}

// IsReplayBarChart is true only for an existing bar, so the pointer is used without another test.
void CFSLineChartPanelUI::CloseReplay() {
  if (IsReplayBarChart())
    LiveTimeBar()->Close();
}

void CFSLineChartPanelUI::ResetReplay() {
  if (!IsReplayBarChart())
    return;
  // The minutes the bar holds come back first: emptying the bar would
  // leave the chart without them.
  LiveTimeBar()->Close();
  LiveTimeBar()->ResetPlay();
}

// Resets every trace of the interval together. The zero ends tell OnRButtonUp that there is none,
// and the INT_MAX indices make ComputeIntervalStatistics refuse.
void CFSLineChartPanelUI::ClearIntervalSelection() {
  bInterval = false;
  nX1 = nY1 = nX2 = nY2 = 0;
  rcLeftHandle = rcRightHandle = RECT{};
  bDragLeft = bDragRight = bDragBody = false;
  nDragAnchor = 0;
  nIntervalBegin = nIntervalEnd = INT_MAX;
  if (interval_sink_ != nullptr)
    interval_sink_->HideInterval();
}

// Sums up the points from begin to end, both included and in either order. It returns false,
// leaving out untouched, when an index is unset or no point in the range has a price.
bool CFSLineChartPanelUI::ComputeIntervalStatistics(int begin, int end, IntervalStatData* out) {
  if (begin == INT_MAX || end == INT_MAX)
    return false;
  if (begin > end)
    std::swap(begin, end);
  // The first point of the chart is no interval end: the next one is.
  if (begin == 1)
    begin = 2;
  IntervalStatData d;
  d.nBeginIndex = begin;
  d.nEndIndex = end;
  bool any = false;
  int32_t prev_day = 0;
  for (int i = begin; i <= end; ++i) {
    int32_t day = 0;
    const MinutePoint* p = GetTLineDataByOffset(i, &day);
    // A point without a price is left out altogether, its volume and amount included.
    if (p == nullptr || p->dPrice <= 0)
      continue;
    if (!any) {
      d.nBeginDay = day;
      d.nBeginTime = p->nTime;
      d.dOpen = p->dPrice;
      d.dHigh = d.dLow = p->dPrice;
      // The start price is the close of the point before the interval.
      int32_t pday = 0;
      // With an interval from 20, point 19 gives the start price. If that has no price, the day's
      // previous close is used, then the chart's, and at last 0.
      const MinutePoint* before = GetTLineDataByOffset(i - 1, &pday);
      if (before != nullptr && before->dPrice > 0)
        d.dStartPrice = before->dPrice;
      else {
        auto it = mapPreClose.find(day);
        d.dStartPrice =
            it != mapPreClose.end() ? it->second : (dPreClose == kNoPrice ? 0 : dPreClose);
      }
      any = true;
    }
    prev_day = day;
    d.nEndDay = day;
    d.nEndTime = p->nTime;
    d.dClose = p->dPrice;
    d.dHigh = std::max(d.dHigh, p->dPrice);
    d.dLow = std::min(d.dLow, p->dPrice);
    // Each point is cut to whole hundreds before adding, so the total agrees with the cursor rows:
    // 150 and 150 add up to 2, not 3.
    d.llVolume += p->llVolume / 100;
    d.dAmount += p->dAmount;
    d.dPriceSum += p->dPrice;
    ++d.nPoints;
  }
  (void)prev_day;
  if (!any)
    return false;
  *out = d;
  return true;
}

// Recomputes the figures and shows them. If there is nothing to compute the window is hidden, yet
// the interval stays marked as present.
void CFSLineChartPanelUI::UpdateIntervalStatistics(bool reposition) {
  if (nCompactMode != 0)
    return;
  bInterval = true;
  IntervalStatData d;
  if (!ComputeIntervalStatistics(nIntervalBegin, nIntervalEnd, &d)) {
    if (interval_sink_ != nullptr)
      interval_sink_->HideInterval();
    return;
  }
  // Without an owning K-line chart the dialog goes by the chart's own
  // rectangle.
  const RECT near_rect{ControlLeft(), ControlTop(), ControlLeft() + rcControl.right,
                       ControlTop() + rcControl.bottom};
  if (interval_sink_ != nullptr)
    interval_sink_->ShowInterval(d, near_rect, reposition);
}

// Moves one end of the interval by a single point: 1 and 2 move the begin left and right, 3 and 4
// the end. The ends may meet but never cross.
void CFSLineChartPanelUI::MoveIntervalEdge(int direction) {
  if (!bInterval || nIntervalBegin == INT_MAX || nIntervalEnd == INT_MAX)
    return;
  const int total = GetTotalPointCount();
  // The point count may be smaller than when the interval was made, so both ends are first brought
  // within it.
  int begin = std::min(nIntervalBegin, total), end = std::min(nIntervalEnd, total);
  switch (direction) {
    case 1:
      begin = std::max(2, begin - 1);
      break;
    case 2:
      // With begin and end both at 10 this stays at 10.
      begin = std::min(end, begin + 1);
      break;
    case 3:
      end = std::max(begin, end - 1);
      break;
    case 4:
      end = std::min(total, end + 1);
      break;
    default:
      return;
  }
  nIntervalBegin = begin;
  nIntervalEnd = end;
  if (direction <= 2)
    nX1 = IndexToX(begin);
  else
    nX2 = IndexToX(end);
  // The window stays where it is while its figures change, unlike after a mouse drag.
  UpdateIntervalStatistics(false);
  Repaint();
}

}  // namespace fsline

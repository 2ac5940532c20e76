// CKLineChartPanelUI: the mouse, the window messages and events: what the
// chart does around the input part's drags (the interval selection by the
// right button and its handles, box zoom, the drag scroll, and the keys'
// cursor, zoom and scrolling are KLineInput).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_chart.h"
#include "base/log.h"
#include "platform/winc/constants.h"
#include "platform/winc/cursor.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

// Turns the UI library's events into window messages and applies them to the chart. DoEvent
// translates, and MessageHandler hands out the message: paging keys go to the list beside the
// chart, time-sharing periods to the embedded chart, and the rest to the buttons and then to one
// handler per message. A left press offers itself to the drawing tools and otherwise starts a
// drag, moves continue it, and the release settles it. The handlers share m_pointer, where
// kNoneIndex coordinates mean "no point". Chart mode 1 goes without the interval selection, the
// drawing tools and the right-click menu.
constexpr int kAxisLeftMargin = 70;
constexpr int kAxisRightMargin = 60;

// Right and bottom edges lie outside. A rectangle of zeros therefore contains no point, which is
// how cleared selection handles stop being hit.
bool In(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A point is unset as soon as either coordinate is kNoneIndex, the value OnMouseLeave and
// OnLButtonUp write to forget a position.
bool ValidPoint(const POINT& p) {
  return p.x != kNoneIndex && p.y != kNoneIndex;
}

void SetSystemCursor(LPCWSTR name) {
  ::SetCursor(::LoadCursorW(nullptr, name));
}

}  // namespace

// A title without width or height counts as missing. The result is the hover area, the click area
// of the period menu and that menu's anchor, and it is the part that stays with this chart in
// time-sharing periods.
RECT CKLineChartPanelUI::InputTitleRect() const {
  // The row above the panes (the period strip's), and the compact chart's title.
  const bool no_title = m_rcTitle.right <= m_rcTitle.left || m_rcTitle.bottom <= m_rcTitle.top;
  return no_title ? m_rcTopBar : m_rcTitle;
}

RECT CKLineChartPanelUI::InputAxisRect() const {
  return m_rcDateAxis;
}

RECT CKLineChartPanelUI::InputDragStrip() const {
  return m_rcDateLabels;
}

// Both side edges of the plot count as inside here, unlike in In(). Outside them the answer is
// kNoneIndex whatever the height.
int CKLineChartPanelUI::InputPaneAt(int x, int y) const {
  if (x < m_rcPlot.left || x > m_rcPlot.right)
    return kNoneIndex;
  return PaneOfY(y);
}

// Finds the day bar under a point; other periods give kNoneIndex. The point's height must match
// too, within one percent beyond the bar's range: a low of 20 and a high of 21 accept prices from
// 19.80 to 21.21, read on the scale of pane 0.
int CKLineChartPanelUI::HitTestBar(int x, int y) const {
  if (m_nPeriod != kPeriodDay)
    return kNoneIndex;
  const int index = XToIndex(x);
  const KLineBar* bar = index == kNoneIndex ? nullptr : GetShowItem(index);
  if (bar == nullptr)
    return kNoneIndex;
  const double price = YToValue(y, 0);
  if (price == DBL_MAX || price < bar->low * 0.99 || price > bar->high * 1.01)
    return kNoneIndex;
  return index;
}

void CKLineChartPanelUI::DoEvent(DuiLib::TEventUI& event) {
  // Events without a translation keep WM_NULL. They still go through MessageHandler, whose switch
  // ignores them, and then on to the base class.
  UINT message = WM_NULL;
  WPARAM wp = event.wParam;
  switch (event.Type) {
    case DuiLib::UIEVENT_TIMER:
      OnTimer(static_cast<int>(event.wParam));
      break;
    case DuiLib::UIEVENT_KEYDOWN:
      // Returns before the base class as well, so the key is not handled any further here.
      if (event.chKey == VK_RETURN)
        return;  // Enter belongs to the shortcut (time-sharing switch)
      message = WM_KEYDOWN;
      wp = event.chKey;
      break;
    case DuiLib::UIEVENT_KEYUP:
      message = WM_KEYUP;
      wp = event.chKey;
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      message = WM_MOUSEMOVE;
      break;
    case DuiLib::UIEVENT_BUTTONDOWN:
      message = WM_LBUTTONDOWN;
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      message = WM_LBUTTONUP;
      break;
    case DuiLib::UIEVENT_RBUTTONDOWN:
      message = WM_RBUTTONDOWN;
      break;
    case DuiLib::UIEVENT_RBUTTONUP:
      message = WM_RBUTTONUP;
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      message = WM_LBUTTONDBLCLK;
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      message = WM_MOUSEWHEEL;
      // For the wheel the message's wParam is taken from the event's lParam. MessageHandler has no
      // case of its own for the wheel but forwards it to the embedded chart in time-sharing
      // periods.
      wp = event.lParam;
      break;
    case DuiLib::UIEVENT_MOUSELEAVE:
      message = WM_MOUSELEAVE;
      break;
    default:
      break;
  }
  // The point is packed into two 16-bit halves. MessageHandler reads them back as signed shorts,
  // so -5 is packed as 0xFFFB and comes out as -5 again; without the cast it would be 65531.
  MessageHandler(message, wp, MAKELPARAM(event.ptMouse.x, event.ptMouse.y));
  CVerticalLayoutUI::DoEvent(event);
}

LRESULT CKLineChartPanelUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  // Stands before the time-sharing test so that the embedded chart does not take these keys.
  if (message == WM_KEYDOWN && (wParam == VK_PRIOR || wParam == VK_NEXT)) {
    // Page Up and Page Down on the chart page the list beside it (in every
    // period): the panel that shows the chart turns its list.
    if (m_pPeriodListener != nullptr)
      m_pPeriodListener->OnChartPageTurn(wParam == VK_NEXT ? 1 : 0);
    return 1;
  }
  // WM_SIZE is exempt because its parameters are edges, not a point, and the chart must be laid
  // out in each period. Points in the title stay here too, which keeps the period controls usable.
  // Everything else ends here, even when there is no embedded chart.
  if (message != WM_SIZE && IsTimeSharing(m_nPeriod) && !In(InputTitleRect(), x, y)) {
    // The embedded time-sharing chart takes these.
    if (m_fsEmbed.Chart() != nullptr)
      m_fsEmbed.Chart()->MessageHandler(message, wParam, lParam);
    return 1;
  }
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
      message == WM_MOUSELEAVE) {
    // A click may rebuild the sub panes' buttons: the loop stops there,
    // and buttons taken off meanwhile are freed once no click runs.
    const int generation = m_controls.m_nPaneButtonsGeneration;
    // Counts the dispatches in progress, since a click can lead back into this function. The
    // button whose handler is running may already be retired, so it has to stay alive until the
    // outermost dispatch ends.
    ++m_controls.m_nButtonDispatch;
    // WM_MOUSELEAVE matches no branch, so the buttons ignore it; the period tabs further down
    // receive it.
    auto route = [&](EvntButton& b) {
      if (message == WM_MOUSEMOVE)
        b.OnMouseMove(static_cast<int>(wParam), x, y);
      else if (message == WM_LBUTTONDOWN)
        b.OnLButtonDown(static_cast<int>(wParam), x, y);
      else if (message == WM_LBUTTONUP)
        b.OnLButtonUp(static_cast<int>(wParam), x, y);
    };
    for (EvntButton& b : m_controls.m_btnHeader)
      route(b);
    for (size_t p = 0;
         p < m_controls.m_vecZBButtons.size() && generation == m_controls.m_nPaneButtonsGeneration;
         ++p) {
      for (size_t k = 0; k < m_controls.m_vecZBButtons[p].size() &&
                         generation == m_controls.m_nPaneButtonsGeneration;
           ++k)
        route(*m_controls.m_vecZBButtons[p][k]);
    }
    // Only the outermost dispatch reaches zero and frees the retired buttons. An inner one would
    // destroy a button whose handler is still on the stack.
    if (--m_controls.m_nButtonDispatch == 0)
      m_controls.m_vecRetiredButtons.clear();
    m_periodTabs.HandleMessage(message, wParam, lParam);
  }
  switch (message) {
    // Here wParam carries left and top, and lParam right and bottom, each as a signed 16-bit
    // value. This differs from the system's own use of WM_SIZE, so senders must pack the rectangle
    // this way.
    case WM_SIZE: {
      RECT rc{static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
              static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      SetPos(rc, false);
      // The selection is held both as bars and as pixels. After a layout change the bars still
      // hold, so the pixel ends are worked out from them again, and only after SetPos has set the
      // new geometry.
      if (m_pointer.selection) {
        m_pointer.sel_start.x = IndexToCenterX(m_pointer.sel_begin_bar);
        m_pointer.sel_end.x = IndexToCenterX(m_pointer.sel_end_bar);
        if (m_nChartMode != 1)
          FillIntervalStatistics(true);
      }
      break;
    }
    case WM_KEYDOWN:
      m_input.OnKeyDown(static_cast<int>(wParam));
      break;
    case WM_KEYUP:
      // Releasing an arrow key refreshes the history dialog for the bar the cursor stopped at, if
      // it is open. CursorStepped updates it during the steps with 0 as the last argument instead
      // of 1.
      if ((wParam == VK_LEFT || wParam == VK_RIGHT) && m_nCursorIndex != kNoneIndex &&
          m_pNeighbours != nullptr && m_pNeighbours->HisTLineDlgVisible())
        m_pNeighbours->ShowHisTLineDlg(m_nCursorIndex, false, 1);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(x, y);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(x, y);
      Invalidate();
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(x, y);
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(x, y);
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(x, y);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      Invalidate();
      break;
    default:
      break;
  }
  return 1;
}

void CKLineChartPanelUI::OnLButtonDblClk(int x, int y) {
  // A shape in the middle of its placing takes the double click.
  if (DrawToolsBusy()) {
    m_pDrawMgr->OnLButtonDblClk(x, y);
    Invalidate();
    return;
  }
  // The crosshair toggles wherever the double click falls inside the chart. The history dialog
  // opens in addition when a day bar was hit.
  if (!In(m_rcItem, x, y))
    return;
  ToggleCrossLine();
  const int bar = HitTestBar(x, y);
  if (bar != kNoneIndex && m_pNeighbours != nullptr)
    m_pNeighbours->ShowHisTLineDlg(bar, true, 1);
}

void CKLineChartPanelUI::OnMouseLeave() {
  // The mouse may have left the chart only to enter the info box. Nothing is reset then, so the
  // box stays open.
  if (m_pInfoBox != nullptr && m_pInfoBox->MouseInside())
    return;
  if (m_nChartMode != 1)
    HideInfoBox();
  if (m_pNeighbours != nullptr)
    m_pNeighbours->HideTip();
  ::ClipCursor(nullptr);
  // Forgets the position and the pressed buttons, because the release may happen outside and never
  // arrive. The ClipCursor call above frees a mouse that OnLButtonDown had confined to the date
  // strip.
  m_pointer.mouse_pane = kNoneIndex;
  m_pointer.drag_accum = 0;
  m_pointer.left_down = false;
  m_pointer.mouse = m_pointer.left_down_at = m_pointer.cross =
      m_pointer.right_drag_start = {kNoneIndex, kNoneIndex};
  m_pointer.right_drag = false;
  // A band drag cut short is completed where it stands: its bars are read from the current pixel
  // ends before the flag is dropped.
  if (m_pointer.drag_selection) {
    m_pointer.sel_begin_bar = XToIndex(m_pointer.sel_start.x);
    m_pointer.sel_end_bar = XToIndex(m_pointer.sel_end.x);
    if (m_nChartMode != 1)
      FillIntervalStatistics(false);
    m_pointer.drag_selection = false;
  }
}

void CKLineChartPanelUI::OnRButtonDown(int x, int y) {
  if (m_nChartMode == 1)
    return;
  m_input.OnRightDown(x, y);
}

void CKLineChartPanelUI::OnLButtonDown(int x, int y) {
  if (m_hWnd == nullptr)
    return;
  // The drawing tools first: a press that places, selects, moves or
  // reshapes a shape is theirs alone.
  m_bDrawPress = false;
  if (m_nChartMode != 1 && m_pDrawMgr) {
    m_pDrawMgr->OnLButtonDown(x, y);
    // The press belongs to the tools while a shape is being placed, or when they are visible, in a
    // non-zero mode and report it as consumed. In other cases it goes on to the chart's own drags.
    if (DrawToolsBusy() ||
        (m_pDrawMgr->visible() && m_pDrawMgr->mode() != 0 && m_pDrawMgr->consumed())) {
      // Kept until the release, where OnLButtonUp uses it to avoid treating the same press as a
      // click on a mark.
      m_bDrawPress = true;
      return;
    }
  }
  m_pointer.left_down = true;
  m_pointer.drag_accum = 0;
  m_pointer.left_down_at = {x, y};
  const RECT strip = InputDragStrip();
  // A press on the date strip confines the mouse to it for the drag. ClipCursor works in screen
  // coordinates, hence the two conversions. OnLButtonUp and OnMouseLeave lift the confinement.
  if (In(strip, x, y)) {
    RECT screen = strip;
    POINT tl{screen.left, screen.top}, br{screen.right, screen.bottom};
    ::ClientToScreen(m_hWnd, &tl);
    ::ClientToScreen(m_hWnd, &br);
    screen = {tl.x, tl.y, br.x, br.y};
    ::ClipCursor(&screen);
  }
  const int pane = InputPaneAt(x, y);
  // A press outside the panes leaves the last pressed pane in place.
  if (pane != kNoneIndex)
    m_pointer.down_pane = pane;
  // The handles are tried before the band, and the band starts one pixel beyond them. With the
  // start handle ending at 100 and the end handle beginning at 200, the band takes x from 101 to
  // 199. At most one drag flag is set by a press.
  if (In(m_pointer.start_handle, x, y)) {
    m_pointer.drag_start_handle = true;
  } else if (In(m_pointer.end_handle, x, y)) {
    m_pointer.drag_end_handle = true;
  } else if (m_pointer.selection && x >= m_pointer.start_handle.right + 1 &&
             x <= m_pointer.end_handle.left - 1 && y >= m_pointer.start_handle.top &&
             y < m_pointer.start_handle.bottom) {
    m_pointer.drag_selection = true;
    // Remembers the bar that was grabbed; OnLButtonUp sets it back to 0.
    m_pointer.drag_sel_bar = XToIndex(x);
  }
  // With overlays on, clicking a day bar can make it the base of the comparison. A bar under the
  // cursor is required, and OnMouseMove sets one only while the crosshair is shown.
  if (m_data.overlay_on() && m_nChartMode != 1 && m_nPeriod == kPeriodDay &&
      g_nKLineSettingKxdq > 0 && pane != kNoneIndex && YToValue(y, pane) != DBL_MAX &&
      m_nCursorIndex != kNoneIndex) {
    const KLineBar* bar = GetShowItem(m_nCursorIndex);
    // The key is the date with four zeros appended. The cast comes before the multiplication so
    // that the product is formed in 64 bits.
    const int64_t key = bar ? static_cast<int64_t>(bar->date) * 10000 : 0;
    // Clicking the current base again skips the recalculation.
    if (bar != nullptr && key != m_llCompareBaseKey) {
      m_llCompareBaseKey = key;
      ResetCurShowData(false);
    }
  }
}

void CKLineChartPanelUI::OnMouseMove(int x, int y) {
  // A move event without a change of position ends here, so it costs no hit tests and no repaint.
  if (x == m_pointer.mouse.x && y == m_pointer.mouse.y)
    return;
  // The old values are taken before m_pointer is overwritten below. They decide at the end whether
  // a repaint is needed.
  const int prev_y = m_pointer.mouse.y;
  const int prev_bar = m_nCursorIndex != kNoneIndex ? m_nCursorIndex : XToIndex(m_pointer.mouse.x);
  const int prev_cross_bar = XToIndex(m_pointer.cross.x);
  const int prev_pane = m_pointer.mouse_pane;
  const bool prev_title = m_pointer.over_title;
  // Gives the first tip rectangle that contains the point, or -1. It serves only to notice a
  // change of tip; the text shown below joins all the hits.
  auto tip_at = [this](int px, int py) {
    for (size_t i = 0; i < m_vecQXTips.size(); ++i) {
      const QXTipItem& t = m_vecQXTips[i];
      if (In(RECT{t.left, t.top, t.right, t.bottom}, px, py))
        return static_cast<int>(i);
    }
    return -1;
  };
  const int prev_tip =
      ValidPoint(m_pointer.mouse) ? tip_at(m_pointer.mouse.x, m_pointer.mouse.y) : -1;
  // Old position minus new: going from 300 to 290 gives 10, a positive value for a move to the
  // left. Without a previous point it is 0, so the first move after entering does not scroll.
  const int dx = ValidPoint(m_pointer.mouse) ? m_pointer.mouse.x - x : 0;
  m_pointer.mouse = {x, y};
  m_pointer.over_title = In(InputTitleRect(), x, y);
  const RECT& plot = m_window.rcPlot;
  const bool in_plot = x >= plot.left && x <= plot.right;
  // There is a cursor bar only with the crosshair on, a usable bar width and the mouse between the
  // plot's sides. OnLButtonDown relies on this index.
  m_nCursorIndex = g_bShowCross && m_window.dItemWidth > 1e-6 && in_plot ? XToIndex(x) : kNoneIndex;
  m_pointer.key_cursor = false;

  if (m_nChartMode != 1) {
    if (In(m_pointer.start_handle, x, y) || In(m_pointer.end_handle, x, y))
      SetSystemCursor(IDC_SIZEWE);
    else if (m_pointer.selection && x > m_pointer.start_handle.right &&
             x < m_pointer.end_handle.left && y >= m_pointer.start_handle.top &&
             y < m_pointer.start_handle.bottom)
      SetSystemCursor(IDC_SIZEALL);
    // An edge drag takes the move for itself, so tips, crosshair and drawing tools do not react to
    // it. Outside the plot the edge stays where it was.
    if (m_pointer.drag_start_handle || m_pointer.drag_end_handle) {
      SetSystemCursor(IDC_SIZEWE);
      if (!in_plot)
        return;
      m_input.DragSelectionEdge(x);
      Invalidate();
      return;
    }
    // Moves the whole selection and repaints only if DragSelectionBand reports a change.
    if (m_pointer.drag_selection) {
      if (m_input.DragSelectionBand(x, InputDragStrip()))
        Invalidate();
      return;
    }
  }
  if (m_hWnd != nullptr && !IsTimeSharing(m_nPeriod) && In(InputDragStrip(), x, y))
    SetSystemCursor(IDC_SIZEWE);

  // Dragging the date axis scrolls the chart by the distance since the last move. The selection is
  // dropped first, and the rest of the hover work is skipped.
  if (m_pointer.left_down && In(InputAxisRect(), x, y)) {
    ResetSelection();
    m_input.DragScroll(dx);
    return;
  }

  // Ex-rights tips under the mouse.
  std::wstring tips;
  int last_hit = -1;
  for (size_t i = 0; i < m_vecQXTips.size(); ++i) {
    const QXTipItem& t = m_vecQXTips[i];
    if (In(RECT{t.left, t.top, t.right, t.bottom}, x, y)) {
      if (!tips.empty())
        tips += L"\r\n";
      tips += m_vecQXTips[i].text;
      last_hit = static_cast<int>(i);
    }
  }
  if (m_pNeighbours != nullptr) {
    // Text can be present only after a hit, so |last_hit| is a valid index in this branch. Where
    // rectangles overlap, the texts are joined line by line and the tip is placed at the last
    // one's lower right corner.
    if (!tips.empty())
      m_pNeighbours->ShowTip(tips, m_vecQXTips[static_cast<size_t>(last_hit)].right,
                             m_vecQXTips[static_cast<size_t>(last_hit)].bottom);
    else
      m_pNeighbours->HideTip();
  }
  ShowCursorInfo();
  m_pointer.mouse_pane = InputPaneAt(x, y);
  if (m_pNeighbours != nullptr)
    m_pNeighbours->UpdateChipView(XToIndex(x));
  UpdateSmHover(POINT{x, y});
  // Clamping keeps the crosshair on an edge bar while the mouse is beside the plot. Its x is then
  // moved to the bar's centre, while y follows the mouse freely.
  const int cx = std::clamp(x, static_cast<int>(plot.left), static_cast<int>(plot.right));
  const int cross_bar = XToIndex(cx);
  m_pointer.cross = {cross_bar == kNoneIndex ? kNoneIndex : IndexToCenterX(cross_bar), y};
  // The drawing tools follow the crosshair: points land on bar centres.
  if (m_nChartMode != 1 && m_pDrawMgr)
    m_pDrawMgr->OnMouseMove(m_pointer.cross.x == kNoneIndex ? x : m_pointer.cross.x, y);

  bool repaint = false;
  // With the crosshair on, any vertical move or change of bar shows. With it off, a move within
  // one bar needs no repaint for this reason, so small moves stay cheap.
  if (g_bShowCross && (y != prev_y || m_nCursorIndex != prev_bar))
    repaint = true;
  if (!g_bShowCross && cross_bar != prev_cross_bar)
    repaint = true;
  if (m_pointer.mouse_pane != prev_pane || m_pointer.over_title != prev_title ||
      tip_at(x, y) != prev_tip)
    repaint = true;
  // While a button is held, the drag has to be redrawn at every move.
  if (m_nChartMode != 1 && ((ValidPoint(m_pointer.left_down_at) && m_pointer.left_down &&
                             (m_pointer.left_down_at.x != x || m_pointer.left_down_at.y != y)) ||
                            m_pointer.right_drag))
    repaint = true;
  if (DrawToolsBusy())
    repaint = true;
  if (repaint)
    Invalidate();
}

void CKLineChartPanelUI::OnLButtonUp(int x, int y) {
  if (m_nChartMode != 1 && m_pDrawMgr)
    m_pDrawMgr->OnLButtonUp(x, y);
  // A press the drawing tools took is no click on a mark.
  const bool draw_press = m_bDrawPress;
  m_bDrawPress = false;
  // Collected before the flags are cleared below. It also keeps the end of a selection drag from
  // counting as a box zoom or a click on a mark.
  const bool dragging_sel =
      m_pointer.drag_start_handle || m_pointer.drag_end_handle || m_pointer.drag_selection;
  // BoxZoom is not even called in chart mode 1 or after a selection drag, because && stops at the
  // first false operand.
  const bool zoomed = m_nChartMode != 1 && !dragging_sel && m_input.BoxZoom(x, y);
  if (!zoomed && m_nChartMode == 1 && m_bCompactTitle && In(InputTitleRect(), x, y))
    ShowPeriodMenu();
  else if (!zoomed && !dragging_sel && !draw_press)
    OnMarkClick(POINT{x, y});
  ::ClipCursor(nullptr);
  m_pointer.drag_accum = 0;
  m_pointer.left_down = false;
  m_pointer.left_down_at = {kNoneIndex, kNoneIndex};
  if (dragging_sel) {
    // One edge may have been dragged past the other. Swapping first keeps the start on the left:
    // ends at 400 and 250 become 250 and 400, and the bars are derived in that order.
    if (m_pointer.sel_end.x < m_pointer.sel_start.x)
      std::swap(m_pointer.sel_start, m_pointer.sel_end);
    m_pointer.sel_begin_bar = XToIndex(m_pointer.sel_start.x);
    m_pointer.sel_end_bar = XToIndex(m_pointer.sel_end.x);
    if (m_nChartMode != 1)
      FillIntervalStatistics(false);
  }
  // Empty handles cannot be hit, so presses find none until the handles are given new positions.
  m_pointer.start_handle = m_pointer.end_handle = RECT{0, 0, 0, 0};
  m_pointer.drag_start_handle = m_pointer.drag_end_handle = m_pointer.drag_selection = false;
  m_pointer.drag_sel_bar = 0;
  Invalidate();
}

void CKLineChartPanelUI::OnRButtonUp(int x, int y) {
  // A right drag that ends a selection leads to the statistics at once, or to the compare menu for
  // day bars when the setting is above zero. It returns before the context menu, so one release
  // does not open both.
  if (m_input.EndRightDrag(x, y)) {
    if (m_nChartMode != 1) {
      if (g_nKLineSettingGpdb <= 0 || m_nPeriod != kPeriodDay)
        FillIntervalStatistics(true);
      else if (m_pNeighbours != nullptr)
        m_pNeighbours->ShowStockCompareMenu(x, y);
    }
    m_pointer.right_drag_start = m_pointer.cross = {kNoneIndex, kNoneIndex};
    Invalidate();
    return;
  }
  if (m_nChartMode == 1)
    return;
  // The menu acts on the shape under the point.
  if (m_pDrawMgr)
    m_pDrawMgr->SelectAt(x, y);
  // ShowRightMenu takes its position and its bar from the stored mouse point, so that point must
  // be the place of this click.
  m_pointer.mouse = {x, y};
  if (In(m_rcItem, x, y))
    ShowRightMenu();
}

void CKLineChartPanelUI::CursorStepped(int index) {
  if (m_pNeighbours == nullptr)
    return;
  // The chip view follows each cursor step, while the history dialog is updated only if it is
  // already open.
  m_pNeighbours->UpdateChipView(index);
  if (m_pNeighbours->HisTLineDlgVisible())
    m_pNeighbours->ShowHisTLineDlg(index, false, 0);
}

bool CKLineChartPanelUI::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey&) {
  // True hands the key on: only a shortcut the chart acted on is used up.
  return FSKLineSwitch(id, keyUp);
}

}  // namespace kline

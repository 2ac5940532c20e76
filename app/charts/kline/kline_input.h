// KLineInput: the K-line chart's keyboard input over its view: the up and
// down keys zoom about the cursor's bar, the left and right keys step the
// cursor bar by bar (taking it over from the mouse) and scroll the display
// window when it leaves the window; zooming out past the oldest bar and
// stepping near it ask for older bars. The newest bars on screen too.
//
// It moves the display window it is given and reads the shown bars of the
// data part; everything else of the chart it reaches through
// IKLineInputHost. It holds the data part, the view and the host by
// reference and must not outlive them. UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_INPUT_H_
#define APP_CHARTS_KLINE_KLINE_INPUT_H_

#include "app/charts/kline/kline_interaction.h"
#include "app/charts/kline/kline_types.h"
#include "platform/winc/types.h"

namespace kline {

class KLineData;
struct KLineWindow;

// What the input part needs of the chart.
class IKLineInputHost {
 public:
  virtual ~IKLineInputHost() = default;
  // The keys moved the cursor to bar |index|: the chip view and an open
  // history dialog follow it.
  virtual void CursorStepped(int index) = 0;
  // Asks for older bars for |reason| (a zoom out or a step to the left).
  virtual void RequestOlderBars(KLStruct::EHisDataType reason) = 0;
  // The cursor's information box for the cursor's bar.
  virtual void ShowCursorInfo() = 0;
  // Forgets the interval selection.
  virtual void ResetSelection() = 0;
  // The display window moved: the shown bars are taken again (the panes
  // recomputed) and the chart repaints.
  virtual void ViewMoved() = 0;
  // Repaints the chart.
  virtual void Repaint() = 0;
};

// The pointer's state over the chart (window coordinates; kNoneIndex
// where there is none): the mouse, its buttons and drags, and the interval
// selection with its handles.
struct KLinePointer {
  // The mouse's last point over the chart and the pane under it.
  POINT mouse{kNoneIndex, kNoneIndex};
  int mouse_pane = kNoneIndex;
  // The left button is held, pressed at |left_down_at| over pane
  // |down_pane|; the horizontal drag not yet turned into a scroll.
  bool left_down = false;
  POINT left_down_at{kNoneIndex, kNoneIndex};
  int down_pane = kNoneIndex;
  int drag_accum = 0;
  // The mouse is over the title strip.
  bool over_title = false;
  // The cursor follows the keys, not the mouse.
  bool key_cursor = false;
  // The crosshair's point while the right button drags from
  // |right_drag_start|.
  POINT cross{kNoneIndex, kNoneIndex};
  bool right_drag = false;
  POINT right_drag_start{kNoneIndex, kNoneIndex};
  // The interval selection: its edges' points and bars, its handles, which
  // part is dragged, the bar the band's drag last stood on, and whether it
  // was forgotten and not moved since.
  bool selection = false;
  POINT sel_start{0, 0}, sel_end{0, 0};
  int sel_begin_bar = kNoneIndex, sel_end_bar = kNoneIndex;
  RECT start_handle{0, 0, 0, 0}, end_handle{0, 0, 0, 0};
  bool drag_start_handle = false, drag_end_handle = false, drag_selection = false;
  int drag_sel_bar = 0;
  bool sel_reanchor = false;
};

class KLineInput {
 public:
  KLineInput(const KLineData& data, KLineWindow& window, IKLineInputHost& host);
  KLineInput(const KLineInput&) = delete;
  KLineInput& operator=(const KLineInput&) = delete;

  // A key pressed over the chart: VK_UP zooms in, VK_DOWN out, VK_LEFT and
  // VK_RIGHT step the cursor; other keys do nothing.
  void OnKeyDown(int key);
  // One zoom step about the cursor's bar when it is shown, else about the
  // newest shown bar; no fewer than kMinZoomBars bars stay on screen. The
  // selection is forgotten.
  void ZoomIn();
  // One zoom step out about the cursor's bar (or widening to the right
  // first); older bars are asked for when the window reaches the oldest.
  void ZoomOut();
  // The newest 150 bars (60 compact) on screen; |repaint| rebuilds.
  void ShowNewest(bool repaint);

  // ---- The mouse's drags (kline_input_mouse.cc) ----
  // The right button pressed at (x, y): the drag starts at the centre of
  // the bar there (x held to the plot).
  void OnRightDown(int x, int y);
  // The right button released at (x, y) after a drag: true when the drag
  // spanned bars and became the selection (its edges at the two bars'
  // centres, the left first); else the drag's start is forgotten.
  bool EndRightDrag(int x, int y);
  // The left button released at (x, y) after a press elsewhere: a box more
  // than a bar wide and 15 pixels high zooms to its bars (no fewer than
  // kMinZoomBars, while more than 35 are shown and not all of them were
  // boxed); the selection is forgotten for any such box. True when the
  // window moved.
  bool BoxZoom(int x, int y);
  // The left drag along the date axis moved |dx| pixels to the left: once
  // more than a bar's width has gathered, the window scrolls by whole bars
  // (not past either end, never right of the newest), asking for older bars
  // near the oldest.
  void DragScroll(int dx);
  // A dragged handle of the selection moves its edge to the centre of the
  // bar at |x|.
  void DragSelectionEdge(int x);
  // The dragged band moves both edges by the bars the mouse moved (held
  // to the window; |strip| the date strip, beyond which it stands at the
  // window's ends); false when it did not move.
  bool DragSelectionBand(int x, const RECT& strip);

  // The pointer's state; the keys take the cursor over from the mouse.
  KLinePointer& pointer() { return pointer_; }
  const KLinePointer& pointer() const { return pointer_; }

 private:
  // The centre of the bar at |x| held to the plot; kNoneIndex without one.
  int PlotBarCentre(int x) const;

  const KLineData& data_;
  KLineWindow& window_;
  IKLineInputHost& host_;
  KLinePointer pointer_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_INPUT_H_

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

#include "app/charts/kline/kline_types.h"
#include "platform/winc/types.h"

namespace kline {

class KLineData;
struct KLineWindow;

// What the input part needs of the chart.
class IKLineInputHost {
 public:
  virtual ~IKLineInputHost() = default;
  // The mouse's last point in window coordinates; kNoneIndex coordinates
  // when the mouse is not over the chart.
  virtual POINT InputMouse() const = 0;
  // The cursor follows the keys now, not the mouse.
  virtual void SetKeyCursor() = 0;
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

 private:
  const KLineData& data_;
  KLineWindow& window_;
  IKLineInputHost& host_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_INPUT_H_

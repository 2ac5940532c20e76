// KLinePeriodTabs: the K-line chart's period tab strip: its twelve cells
// (the time-sharing periods, day, the minute periods, week to year) in the
// chart's colours, shown over the chart's top when switched on, selecting
// the shown period; a click on a cell asks the chart for that period and a
// repaint need of the strip repaints the chart.
//
// It reaches the chart through IKLinePeriodTabsHost and must not outlive
// it. UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_PERIOD_TABS_H_
#define APP_CHARTS_KLINE_KLINE_PERIOD_TABS_H_

#include "app/charts/kline/kline_period_strip.h"
#include "platform/winc/types.h"

namespace kline {

// What the strip asks of the chart.
class IKLinePeriodTabsHost {
 public:
  virtual ~IKLinePeriodTabsHost() = default;
  virtual void PeriodTabsRepaint() = 0;
  // A click chose the cell of |period|.
  virtual void PeriodTabChosen(int period) = 0;
};

class KLinePeriodTabs {
 public:
  static constexpr int kCellWidth = 60;
  static constexpr int kCellHeight = 30;

  explicit KLinePeriodTabs(IKLinePeriodTabsHost& host) : host_(host) {}
  ~KLinePeriodTabs();
  KLinePeriodTabs(const KLinePeriodTabs&) = delete;
  KLinePeriodTabs& operator=(const KLinePeriodTabs&) = delete;

  // Fills the cells (texts from the skin), selects |period| and registers
  // the strip's notifications.
  void Init(int period);
  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  // The rows the strip takes over the panes: a cell's height when shown.
  int Height() const { return on_ ? kCellHeight : 0; }
  // Places the strip (when shown) at the top left of |item|, |period|'s
  // cell selected.
  void Layout(const RECT& item, int period);
  void Paint(HDC dc, int period);
  // The chart's mouse messages, passed on while the strip is shown.
  void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  PeriodTabStrip& Strip() { return strip_; }

 private:
  // The strip's notification: |data| is the registered number of a strip.
  static void OnNotify(int code, int id, int data);

  IKLinePeriodTabsHost& host_;
  PeriodTabStrip strip_;
  bool on_ = false;
  int id_ = 0;  // the number the notification gets; 0 not registered
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PERIOD_TABS_H_

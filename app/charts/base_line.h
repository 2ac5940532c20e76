// CBaseLine: the small base that the time-sharing, K-line and super
// time-sharing charts share: the chart's rectangle in its host window (the
// RECT base), the host window, whether the chart is shown and connected,
// the owner's chart-information listener, the chart's option flag and the
// double-click cross-hair switch. A chart connects (requests its data and
// subscriptions) when it becomes visible and disconnects when it is
// hidden; a new chart is hidden and unconnected, so the owner's first
// OnVisible(true) connects it.
//
// g_bShowCross is the one cross-hair mode of all charts: a toggle in one
// window is seen by every chart.
//
// UI thread only.
#ifndef APP_CHARTS_BASE_LINE_H_
#define APP_CHARTS_BASE_LINE_H_

#include "platform/winc/types.h"

// What a chart tells the panel that shows it (the panel registers itself
// with SetChartInfoListener): the first operation after the chart changed
// the watchlist, the third to turn the panel's list by a page (0 previous,
// 1 next: Page Up or Page Down reached the K-line chart); the second is not
// used by the charts.
class IChartInfoChangedInterface {
 public:
  virtual ~IChartInfoChangedInterface() = default;
  virtual void OnZxgChanged() {}
  virtual void OnChartInfoChanged() {}
  virtual void OnChartPageTurn(int /*direction*/) {}
};

extern bool g_bShowCross;

class CBaseLine : public RECT {
 public:
  CBaseLine();
  virtual ~CBaseLine();

  // Stores the listener (not owned; outlives the chart, or is cleared with
  // null first). Not called by the base. A chart that holds an inner chart
  // passes the listener on to it.
  virtual void SetChartInfoListener(IChartInfoChangedInterface* listener);
  // The same operation under the name some pages use.
  void SetPeriodListener(IChartInfoChangedInterface* listener) { SetChartInfoListener(listener); }
  // The chart's one-byte option flag: on after construction; a host that
  // embeds the chart among others may clear it.
  void SetOptionFlag(bool on) { m_bOptionFlag = on; }
  bool GetOptionFlag() const { return m_bOptionFlag; }
  // Called by OnVisible with the new state before connecting or
  // disconnecting. Empty here.
  virtual void OnVisibleChanged(bool visible);
  // Nothing when |visible| is the current state; else stores it, calls
  // OnVisibleChanged and then OnConnect (shown) or OnDisConnect (hidden).
  virtual void OnVisible(bool visible);
  // OnDisConnect, then OnConnect.
  virtual void ReConnect();
  virtual bool IsChartVisible();
  // Sets the flag without connecting or disconnecting.
  virtual void SetVisibleFlag(bool visible);
  virtual bool IsDblClickCross();
  virtual void SetDblClickCross(bool on);
  // Requests the chart's data and subscriptions; false when it could not.
  virtual bool OnConnect() = 0;
  // Cancels the subscriptions.
  virtual void OnDisConnect() = 0;
  // Invalidates the chart's rectangle in the host window.
  virtual void Invalidate();

  HWND m_hWnd = nullptr;  // Host window; not owned.
  bool m_bVisible = false;
  IChartInfoChangedInterface* m_pPeriodListener = nullptr;  // Not owned.
  bool m_bDblClickCross = true;
  bool m_bOptionFlag = true;
};

#endif  // APP_CHARTS_BASE_LINE_H_

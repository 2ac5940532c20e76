// KLineStockCompare: the K-line chart's half of the stock compare window:
// the window while it runs, the compared interval (two bars of the shown
// series), the compared stock shown as the one overlay and the change of
// both stocks over the interval; and the compare menu the chart opens
// after a selection.
//
// It reads and changes the shown series and asks for the overlay's bars
// through the data part it is given, and reaches the chart through
// IKLineCompareHost; it holds them by reference and must not outlive them.
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_STOCK_COMPARE_H_
#define APP_CHARTS_KLINE_KLINE_STOCK_COMPARE_H_

#include <string>

#include "app/charts/kline/kline_interaction.h"
#include "platform/winc/types.h"

class CCControlMenu;

namespace kline {

class IKLineControlHost;
class KLine_Stock_Compare;
class KLineData;

// What the compare needs of the chart.
class IKLineCompareHost {
 public:
  virtual ~IKLineCompareHost() = default;
  // The compare window's notify |type| with |param|, sent as the chart's.
  virtual void CompareNotify(const std::wstring& type, int param) = 0;
  // The security search and the modal run of the window.
  virtual IKLineControlHost& CompareControls() = 0;
  // The window the compare window is modal to.
  virtual HWND CompareHostWnd() const = 0;
  // Takes every overlay off and recomputes the shown bars.
  virtual void CompareClearOverlays() = 0;
};

class KLineStockCompare {
 public:
  KLineStockCompare(KLineData& data, IKLineCompareHost& host);
  ~KLineStockCompare();
  KLineStockCompare(const KLineStockCompare&) = delete;
  KLineStockCompare& operator=(const KLineStockCompare&) = delete;

  // Runs the window of |kind| (modal) over the interval of the bars
  // m_nCmpBeginIndex..m_nCmpEndIndex; nothing runs while an end has no bar.
  void Show(int kind);
  // "dui_begin_compare_stock": overlays the window's second stock and
  // gives the window the shown stock's change over the interval.
  void Begin();
  // The overlays' bars changed: true once the compared change is in (or
  // when no window waits for it).
  bool OnOverlayBars();
  // The window is shown and still waits for the compared change.
  bool Waiting() const;
  // The compared overlay's change once its bars hold both interval ends.
  void UpdateChange();
  // "dui_change_tjdate": the compared interval follows the selection of
  // the bars |sel_begin| and |sel_end| (either order).
  void FollowSelection(int sel_begin, int sel_end);
  // "dui_restore_selectregion": closes a running window and takes the
  // overlays off.
  void Restore();
  // Deletes the window (the chart's destruction).
  void DeleteWindow();

  // The window while it runs (owned).
  KLine_Stock_Compare* m_pCompareWnd = nullptr;
  // The compared interval's bars; kNoneIndex none.
  int m_nCmpBeginIndex = kNoneIndex, m_nCmpEndIndex = kNoneIndex;
  // Set once the compared stock's change reached the window.
  bool m_bCompareDone = false;
  // The compare menu's window and the menu while it exists (a menu deletes
  // itself with its window).
  HWND m_hCompareMenu = nullptr;
  CCControlMenu* m_pCompareMenu = nullptr;

 private:
  // The window's notifies and security search before it runs.
  void PrepareWindow(KLine_Stock_Compare* window);

  KLineData& data_;
  IKLineCompareHost& host_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_STOCK_COMPARE_H_

// The pop-up frames that two line charts open beside themselves, seen from
// the charts: the seasonality chart's floating frame (the sector tools'
// MarketSeasonalFloatingFrame) and the valuation chart's tip
// (KLineChartGZKJFrame of the pop-up frames). The frames are windows of
// their own modules, above this one; those modules install a factory here
// at start-up. Without a factory (a test that installs none) the chart logs
// once and shows none.
//
// UI thread only. The factories are process-wide and set once at start-up
// (tests set and reset them).
#ifndef APP_CONTROLS_CHART_TIP_FRAMES_H_
#define APP_CONTROLS_CHART_TIP_FRAMES_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/duikit/duilib.h"

namespace app_controls {

// What the seasonality chart needs of MarketSeasonalFloatingFrame. The
// chart moves, shows and hides the window itself.
class ISeasonalFloatingFrame {
 public:
  virtual ~ISeasonalFloatingFrame() = default;
  // Creates the frame's window as a child of |owner|; null on failure.
  virtual HWND Create(HWND owner,
                      LPCTSTR class_name,
                      DWORD style,
                      DWORD ex_style,
                      int x,
                      int y,
                      int cx,
                      int cy) = 0;
  virtual HWND GetHWND() const = 0;
  // Replaces the series the frame draws (7654321 = no value).
  virtual void SetSeriesMap(const std::map<DWORD, std::vector<double>>& series) = 0;
};

// Makes the frame for the chart's owner window.
using SeasonalFloatingFrameFactory =
    std::function<std::unique_ptr<ISeasonalFloatingFrame>(HWND owner)>;
// Null removes the factory.
void SetSeasonalFloatingFrameFactory(SeasonalFloatingFrameFactory factory);
// A new frame, or null (with one warning in the log) when no factory is
// installed.
std::unique_ptr<ISeasonalFloatingFrame> MakeSeasonalFloatingFrame(HWND owner);

// What the valuation chart needs of KLineChartGZKJFrame: its window (made
// hidden by the frame's constructor), its rows and its sizes.
class IValuationTipFrame {
 public:
  virtual ~IValuationTipFrame() = default;
  // Null until the frame has its window.
  virtual HWND GetHWND() const = 0;
  // Gives the frame's own paint manager the chart window's DPI.
  virtual void SetDPI(int dpi) = 0;
  // Empties the date label and removes every row.
  virtual void ClearContent() = 0;
  // The hovered date: the date label's text and the stored yyyymmdd.
  virtual void SetDate(int yyyymmdd, const std::wstring& text) = 0;
  // A row with |text| instead of a multiple ("%.2lf" of the value).
  virtual void AddTextItem(double value, const std::wstring& text, DWORD color) = 0;
  // A row with "%.2lfx" of the multiple and "%.2lf" of the value.
  virtual void AddValueItem(double multiple, double value, DWORD color) = 0;
  // 74 (one row) or 150 (otherwise), DPI-scaled; sets the date row's
  // padding to match.
  virtual int GetTipHeight() = 0;
  virtual int GetRowCount() const = 0;
  // The fixed width of the row column.
  virtual int GetColumnWidth() const = 0;
};

// Makes the tip for the owner window, with the chart's paint manager and
// the chart itself.
using ValuationTipFrameFactory =
    std::function<std::unique_ptr<IValuationTipFrame>(HWND owner,
                                                      DuiLib::CPaintManagerUI* chart_manager,
                                                      DuiLib::CControlUI* chart)>;
void SetValuationTipFrameFactory(ValuationTipFrameFactory factory);
std::unique_ptr<IValuationTipFrame> MakeValuationTipFrame(HWND owner,
                                                          DuiLib::CPaintManagerUI* chart_manager,
                                                          DuiLib::CControlUI* chart);

}  // namespace app_controls

#endif  // APP_CONTROLS_CHART_TIP_FRAMES_H_

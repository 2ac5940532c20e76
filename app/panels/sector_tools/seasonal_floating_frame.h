// MarketSeasonalFloatingFrame: the month pop-up of the seasonality chart:
// a small child window, painted by the frame itself, with one curve per
// series (a year's cumulative percent path through a month, in the year's
// colour) over a symmetric percent axis. It never takes the focus;
// characters typed while it has the keyboard go to the owner window and
// Esc (on key-up) hides it. The chart moves, shows and hides it.
//
// UI thread only. The line chart creates it on first use through the
// factory the program installs and destroys it with itself.
#ifndef APP_PANELS_SECTOR_TOOLS_SEASONAL_FLOATING_FRAME_H_
#define APP_PANELS_SECTOR_TOOLS_SEASONAL_FLOATING_FRAME_H_

#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "app/controls/chart_tip_frames.h"
#include "app/duilib_base/frame_base.h"

// The percent axis of a set of series: |intervals| horizontal intervals of
// |step| percent from |top| down to −|top|; |longest| the longest series.
struct SeasonalScale {
  int intervals = 0;
  double step = 1;
  double top = 0;
  size_t longest = 0;
};
SeasonalScale ComputeSeasonalScale(const std::map<DWORD, std::vector<double>>& series);

class MarketSeasonalFloatingFrame : public duilib_base::FrameBase,
                                    public app_controls::ISeasonalFloatingFrame {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_seasonal_floating_frame.xml";
  static constexpr int kWidth = 484;
  static constexpr int kHeight = 254;
  static constexpr int kDivisions = 13;
  static constexpr int kLeftMargin = 45;
  static constexpr int kTopMargin = 20;

  explicit MarketSeasonalFloatingFrame(HWND owner);
  ~MarketSeasonalFloatingFrame() override = default;
  // The factory the program installs for the seasonality charts.
  static std::unique_ptr<app_controls::ISeasonalFloatingFrame> Make(HWND owner);

  // ISeasonalFloatingFrame.
  HWND Create(HWND owner,
              LPCTSTR class_name,
              DWORD style,
              DWORD ex_style,
              int x,
              int y,
              int cx,
              int cy) override;
  HWND GetHWND() const override { return m_hWnd; }
  void SetSeriesMap(const std::map<DWORD, std::vector<double>>& series) override;

  // Draws the whole frame on |hdc| (its client coordinates).
  void Paint(HDC hdc);
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
  const std::map<DWORD, std::vector<double>>& series() const { return series_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("MarketSeasonalFloatingFrame"); }

 private:
  HWND owner_ = nullptr;
  std::map<DWORD, std::vector<double>> series_;
  // Where the frame last put itself on the screen (see Create).
  POINT placed_{INT_MIN, INT_MIN};
};

#endif  // APP_PANELS_SECTOR_TOOLS_SEASONAL_FLOATING_FRAME_H_

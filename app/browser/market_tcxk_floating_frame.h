// MarketTcxkFloatingFrame: the tooltip beside a star of the theme star
// chart: the theme's name, change, heat and limit-up count of the shown day
// and two small line charts over the last 15 trading days, the theme's heat
// (drawn while it is among the 29 hottest) and its limit-up count. It paints
// everything itself; it never takes the focus, characters typed while it
// has the keyboard go to the owner window and Esc (on key-up) hides it.
//
// UI thread only. The star-chart page creates it on first hover and deletes
// it with itself.
#ifndef APP_BROWSER_MARKET_TCXK_FLOATING_FRAME_H_
#define APP_BROWSER_MARKET_TCXK_FLOATING_FRAME_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/browser/theme_star_record.h"
#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"

struct ThemeHeatDay {
  int32_t day = 0;  // yyyymmdd
  int32_t heat = 0;
  int32_t limitUpCount = 0;
};

class MarketTcxkFloatingFrame : public duilib_base::FrameBase,
                                public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_tcxk_floating_frame.xml";
  static constexpr int kWidth = 542;
  static constexpr int kHeight = 323;

  // A point of a curve: position, marker (left 0: none) and its label.
  struct CurvePoint {
    int x = 0;
    int y = 0;
    RECT marker{0, 0, 0, 0};
    std::wstring label;
  };

  MarketTcxkFloatingFrame() = default;
  ~MarketTcxkFloatingFrame() override = default;

  // A child window of |owner| (no activation) at (0, 0), 542 x 323.
  bool CreateFor(HWND owner);
  // What the next showing draws; then the curves are computed.
  void Fill(int32_t current_day,
            std::vector<int32_t> days,
            const ThemeStarRecord& star,
            std::vector<ThemeHeatDay> history);
  void ComputeCurves();
  // Draws the whole frame on |hdc| (its client coordinates).
  void Paint(HDC hdc);

  int count_step() const { return count_step_; }
  const std::map<int32_t, CurvePoint>& heat_points() const { return heat_points_; }
  const std::map<int32_t, CurvePoint>& count_points() const { return count_points_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("MarketTcxkFloatingFrame"); }
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void PaintCurve(HDC hdc, const std::map<int32_t, CurvePoint>& points, uint32_t argb);

  HWND owner_ = nullptr;
  int32_t current_day_ = 0;
  std::vector<int32_t> days_;
  ThemeStarRecord star_;
  std::vector<ThemeHeatDay> history_;
  std::map<int32_t, CurvePoint> heat_points_;
  std::map<int32_t, CurvePoint> count_points_;
  int count_step_ = 1;
  float count_scale_ = 22.0f;
};

#endif  // APP_BROWSER_MARKET_TCXK_FLOATING_FRAME_H_

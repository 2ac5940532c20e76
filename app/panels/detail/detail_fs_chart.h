// The time-sharing chart of the single-stock and index pages: the full
// chart (header, auction strip, indicator panes, a MACD pane under the
// volume) in the page's time-sharing box, above the box's indicator strip
// "fs_zb_strip", with its cursor info box and interval statistics, shown
// for the time-sharing views (one day, several days). The page binds it to
// its security and asks for the data again after a reconnect.
//
// The chart takes its input from the page's window itself: keys while it
// is shown, mouse messages over it (and, once a button went down over it,
// until the button is up), and a mouse-leave when the pointer leaves it.
//
// UI thread only. The box owns the chart.
#ifndef APP_PANELS_DETAIL_DETAIL_FS_CHART_H_
#define APP_PANELS_DETAIL_DETAIL_FS_CHART_H_

#include <cstdint>
#include <string>

#include "app/charts/timesharing/fs_info_box.h"
#include "app/charts/timesharing/fs_interval_dlg.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

class DetailFsChart : public fsline::CFSLineChartPanelUI, public DuiLib::IMessageFilterUI {
 public:
  // The name of the chart in the page's box.
  static constexpr const wchar_t* kName = L"detail_fs_chart";

  // Puts a chart into |box| (above its strip "fs_zb_strip" when it has one)
  // for a page of |panel_kind| (1 single stock, 3 index: "主力控盘" is for
  // single stocks only), set up as the page shows it, the strip bound and
  // the paint log on. Null when |box| is null or takes no chart.
  static DetailFsChart* CreateIn(DuiLib::CContainerUI* box, int panel_kind);

  DetailFsChart();
  ~DetailFsChart() override;

  // Shows the live day(s) of |market| |code|; a shown chart asks for the
  // data at once, a hidden one when it shows (OnVisible).
  void Bind(int16_t market, const std::wstring& code);
  // One day for view 0, several (five unless more are shown) for view 1;
  // the days shown stay while the view does not change.
  void ShowView(int view);
  // The quote connection came back: a shown chart asks for its data again.
  void OnReconnected();

  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void StartInput();

  fsline::FxtInfoBoxSink info_box_{this};
  fsline::FsIntervalDialogSink interval_box_{this};
  DuiLib::CPaintManagerUI* filter_manager_ = nullptr;  // not owned
  bool filtering_ = false;
  bool inside_ = false;
  bool pressed_ = false;
  int view_ = -1;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_DETAIL_FS_CHART_H_

// The time-sharing chart's cursor information in the charts' information
// box (FxtInfoFrame): the box of the chart's host window, placed at the
// chart's client point turned into screen coordinates and sized by the
// host's scale. Hiding while the crosshair is off forgets where the user
// dragged the box, so the next crosshair puts it back beside the chart.
//
// UI thread only. The chart must outlive the sink or drop it first.
#ifndef APP_CHARTS_TIMESHARING_FS_INFO_BOX_H_
#define APP_CHARTS_TIMESHARING_FS_INFO_BOX_H_

#include <vector>

#include "app/charts/fxt_info_frame.h"
#include "app/charts/timesharing/fs_line_chart.h"

namespace fsline {

// A GDI colour (0x00bbggrr) as ARGB; 0 stays 0 (the box's default).
uint32_t ArgbOfGdi(COLORREF color);

class FxtInfoBoxSink : public ICursorInfoSink {
 public:
  explicit FxtInfoBoxSink(CFSLineChartPanelUI* chart) : chart_(chart) {}
  bool IsShown() override;
  void Show(int client_x, int client_y) override;
  void SetRows(const std::vector<CursorInfoRow>& rows, int style) override;
  void Hide() override;

 private:
  HWND Host() const;
  CFSLineChartPanelUI* chart_;
};

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_FS_INFO_BOX_H_

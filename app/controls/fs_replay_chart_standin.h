// Stands in for the replay side of the time-sharing chart
// (CFSLineChartPanelUI) until the chart lands: it has no days and no
// minutes, and each call that would show data logs that the chart is not
// available. The program's gallery attaches it to show the bar.
#ifndef APP_CONTROLS_FS_REPLAY_CHART_STANDIN_H_
#define APP_CONTROLS_FS_REPLAY_CHART_STANDIN_H_

#include "app/controls/live_time_bar.h"

class FsReplayChartStandIn : public IFsReplayChart {
 public:
  int GetDayCount() const override { return 0; }
  FsMinuteData& MinuteData() override { return data_; }
  double GetDayHigh() const override { return CLiveTimeBar::kNoPrice; }
  double GetDayLow() const override { return CLiveTimeBar::kNoPrice; }
  void SetReplayData(double high, double low, FsMinuteData data) override;
  void LeaveReplayMode() override;

 private:
  FsMinuteData data_;  // Always empty.
};

#endif  // APP_CONTROLS_FS_REPLAY_CHART_STANDIN_H_

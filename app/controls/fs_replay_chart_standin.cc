/*
 * Logs a warning for both replay calls and drops the data passed in, so no replay state changes.
 */
#include "app/controls/fs_replay_chart_standin.h"

#include "base/log.h"

void FsReplayChartStandIn::SetReplayData(double, double, FsMinuteData) {
  fw::log::LogWarning(
      "CFSLineChartPanelUI::SetReplayData | the time-sharing chart is not available");
}

void FsReplayChartStandIn::LeaveReplayMode() {
  fw::log::LogWarning(
      "CFSLineChartPanelUI::LeaveReplayMode | the time-sharing chart is not available");
}

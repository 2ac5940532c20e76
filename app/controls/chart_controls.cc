/*
 * Builds the one table that pairs chart class names with functions creating those controls. A
 * caller looks up or registers the entries and gets a new control from each call of a creator.
 */
#include "app/controls/chart_controls.h"

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/controls/ring_progress_ui.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tree_map_ui.h"

namespace app_controls {

const std::vector<ControlClass>& ChartControlClasses() {
  // Built on the first call, which C++ makes safe across threads, and kept until the program ends,
  // so callers may hold the reference. A new chart needs its header included above and a row here.
  static const std::vector<ControlClass> classes = {
      {L"CChartPieUI", &MakeControl<CChartPieUI>},
      {L"CBarChartUI", &MakeControl<CBarChartUI>},
      {L"CBarChartExUI", &MakeControl<CBarChartExUI>},
      {L"CDashboardUI", &MakeControl<CDashboardUI>},
      {L"CPolygonLabelUI", &MakeControl<CPolygonLabelUI>},
      {L"CPolygonMultiLabelUI", &MakeControl<CPolygonMultiLabelUI>},
      {L"CTreeMapUI", &MakeControl<CTreeMapUI>},
      {L"CLineChartUI", &MakeControl<CLineChartUI>},
      {L"CLineChartExUI", &MakeControl<CLineChartExUI>},
      {L"CLineChartValSExUI", &MakeControl<CLineChartValSExUI>},
      {L"CSubjectStarPanelUI", &MakeControl<CSubjectStarPanelUI>},
      {L"CRingProgressUI", &MakeControl<CRingProgressUI>},
  };
  return classes;
}

}  // namespace app_controls

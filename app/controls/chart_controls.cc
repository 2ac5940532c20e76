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

namespace {

template <class T>
DuiLib::CControlUI* Make() {
  return new T;
}

}  // namespace

const std::vector<ControlClass>& ChartControlClasses() {
  static const std::vector<ControlClass> classes = {
      {L"CChartPieUI", &Make<CChartPieUI>},
      {L"CBarChartUI", &Make<CBarChartUI>},
      {L"CBarChartExUI", &Make<CBarChartExUI>},
      {L"CDashboardUI", &Make<CDashboardUI>},
      {L"CPolygonLabelUI", &Make<CPolygonLabelUI>},
      {L"CPolygonMultiLabelUI", &Make<CPolygonMultiLabelUI>},
      {L"CTreeMapUI", &Make<CTreeMapUI>},
      {L"CLineChartUI", &Make<CLineChartUI>},
      {L"CLineChartExUI", &Make<CLineChartExUI>},
      {L"CLineChartValSExUI", &Make<CLineChartValSExUI>},
      {L"CSubjectStarPanelUI", &Make<CSubjectStarPanelUI>},
      {L"CRingProgressUI", &Make<CRingProgressUI>},
  };
  return classes;
}

}  // namespace app_controls

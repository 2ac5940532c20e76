#include "app/main/frame/program_controls.h"

#include "app/browser/edit_search_frame.h"
#include "app/browser/kline_chart_gzkj_frame.h"
#include "app/controls/chart_controls.h"
#include "app/controls/chart_tip_frames.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/main/frame/skin_resources.h"
#include "base/log.h"

namespace app_main_frame {

int SupplyProgramControls() {
  // The date edits take their trading days from the program's date cache.
  DuiLib::CDateTimeExUI::SetTradeDaySource(
      [] { return DateListCache::GetInstance()->trade_dates(); });
  // The search edits drop their results down in the browser module's
  // pop-up.
  CSearchEditUI::SetPopupFactory(&EditSearchFrame::Make);
  // The valuation charts show their tip in the browser module's frame.
  app_controls::SetValuationTipFrameFactory(&KLineChartGZKJFrame::Make);
  int supplied = 0;
  for (const std::vector<app_controls::ControlClass>* table :
       {&app_controls::ChartControlClasses(), &app_controls::DialogControlClasses(),
        &app_controls::LayoutControlClasses()}) {
    for (const app_controls::ControlClass& c : *table) {
      if (SetCustomControlCreator(c.name, c.create))
        ++supplied;
      else
        fw::log::LogError(L"SupplyProgramControls | %s is not in the custom control table", c.name);
    }
  }
  return supplied;
}

}  // namespace app_main_frame

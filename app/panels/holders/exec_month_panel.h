// 高管每月加减仓: the monthly counts of executive holding increases
// (增仓数) and reductions (减仓数) the server reports, as two line charts
// with a tip per month (its last trading day and the count). Requested once
// when made; "retry_load" (page 3 of "tab_main") asks again. An answer of
// an older request is ignored.
//
// UI thread only. The container's "tab_main" owns the panel.
#ifndef APP_PANELS_HOLDERS_EXEC_MONTH_PANEL_H_
#define APP_PANELS_HOLDERS_EXEC_MONTH_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/controls/line_chart_ui.h"
#include "app/panels/holders/holder_containers.h"
#include "app/webapi/exec_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CTabLayoutUI;
}

namespace holders {

// The charts' data of a month list (the answer's order, newest first):
// points walked from the last month to the first, a label for every month
// but the first of the list, one tip per point.
struct MonthCharts {
  LineChartHeader header;
  std::vector<LineChartPoint> increases, reductions;
  std::vector<std::wstring> increase_tips, reduction_tips;
};
MonthCharts BuildMonthCharts(const std::vector<data_wapi_signal::ExecMonthPositionItem>& months);

class MarketHuShenToolExecPositionPerMonthPanel : public HolderPoolBase,
                                                  public sigslot::has_slots<> {
 public:
  MarketHuShenToolExecPositionPerMonthPanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title);
  ~MarketHuShenToolExecPositionPerMonthPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  void RequestPerMonthPosition();
  void OnExecPerMonthPosition(int ok, const data_wapi_signal::GetExecPerMonthPositionRsp& rsp);
  void RefreshCharts();

  int page() const;
  int64_t request_id() const { return requestId_; }
  const std::vector<data_wapi_signal::ExecMonthPositionItem>& months() const { return months_; }

 private:
  bool OnControlNotify(void* param);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CLineChartUI* add_ = nullptr;
  CLineChartUI* dec_ = nullptr;
  int64_t requestId_ = 0;
  std::vector<data_wapi_signal::ExecMonthPositionItem> months_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_EXEC_MONTH_PANEL_H_

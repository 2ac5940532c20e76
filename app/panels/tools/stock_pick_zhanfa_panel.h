// MarketHuShenToolStockPickZhanfaPanel: 战法选股, picking by tactic (page
// 64). Five categories: 三龙 (short or mid line), 双赢, AI智能, 天玑星 and
// the custom tactics, whose ticked indicator signals are asked of the
// signal pool. With a direction, a trade day and an optional search the
// web API names the stocks the tactic picked, each at the day of the hit;
// they fill a quote grid (for AI智能 and 天玑星 with the signals' names)
// beside the selected stock's day K-line with the tactic's indicators. The
// list goes to visual picking.
//
// Only the reply to the last list request is shown; while one is out the
// inputs stay disabled. The grid's sort column is set before the new model
// is attached, so a reply is shown in its own order at once.
//
// UI thread only. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_STOCK_PICK_ZHANFA_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_PICK_ZHANFA_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
#include "app/panels/tools/pick_list_models.h"
#include "app/webapi/pick_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}
namespace data_wapi_signal {
struct GetDayListRsp;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolStockPickZhanfaPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_method_panel.xml";

  explicit MarketHuShenToolStockPickZhanfaPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStockPickZhanfaPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  void RequestList();
  void EnableInputs(bool on);
  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnIndexTacticsRsp(int ok, const data_wapi_signal::GetIndexTacticsRsp& rsp);
  void OnTacticsSearchRsp(int ok, const data_wapi_signal::GetIndexTacticsRsp& rsp);
  void OnSignalPoolRsp(int ok, const data_wapi_signal::GetIndexSignalPoolRsp& rsp);
  void OnOptionChanged(DuiLib::TNotifyUI& msg);
  void OnDirectionSelect(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnSearch(DuiLib::TNotifyUI& msg);
  void OnReturnKey(DuiLib::TNotifyUI& msg);
  void OnClearSearch(DuiLib::TNotifyUI& msg);
  void OnListClick(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  static const std::map<std::string, std::wstring>& SignalTable();

  int TabPage(const wchar_t* name);
  int category() const { return category_; }
  int line() const { return line_; }
  int direction() const { return direction_; }
  int64_t request_id() const { return request_id_; }
  const std::vector<std::string>& custom_names() const { return custom_names_; }
  const std::vector<StockKey>& import_list() const { return import_list_; }
  CCommonGridUI* grid() const { return grid_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void ShowRecords(int ok, const std::vector<HuShenTool::IndexTactics>& records, int sort_column);
  void ShowStock(int32_t security_id);

  CCommonGridUI* grid_ = nullptr;  // Controls: owned by the control tree.
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  int direction_ = 1;
  int line_ = 1;
  int category_ = 0;
  int trade_date_ = 0;
  int64_t dates_request_id_ = 0;
  int64_t request_id_ = 0;
  std::vector<std::string> custom_names_;
  std::vector<StockKey> import_list_;
  RECT logged_rect_ = {};
};

#endif  // APP_PANELS_TOOLS_STOCK_PICK_ZHANFA_PANEL_H_

// MarketHuShenToolStockPickFormPanel: 形态选股, picking by K-line form
// (page 61). For a trade day the web API counts the stocks of each form;
// the panel shows one tile per form of its layout with the form's picture
// and that count, chooses the first tile, and for the chosen form lists
// the stocks that show it in a quote grid; selecting a stock shows its day
// K-line with the form's interval marked. The list goes to visual picking.
//
// The chain: trade days → statistics → the first tile → its stock list;
// a date change runs it again from the statistics. Each kind of reply is
// taken only for its last request. A form without stocks (or missing from
// the statistics) shows the no-data page without a request.
//
// UI thread only. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_STOCK_PICK_FORM_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_PICK_FORM_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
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

class MarketHuShenToolStockPickFormPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_form_panel.xml";

  explicit MarketHuShenToolStockPickFormPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStockPickFormPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The date control's day as "yyyy-mm-dd"; empty without three parts.
  std::wstring GetTradeDateText();
  void RequestGroupStat(const std::wstring& date);
  void RequestStockList(int form_type, const std::wstring& date);
  void UpdateFormTiles();
  void OnFormSelect(DuiLib::CControlUI* control);
  void EnableInputs(bool on);

  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnGroupStatRsp(int ok, const data_wapi_signal::GetShapeGroupStatRsp& rsp);
  void OnStockListRsp(int ok, const data_wapi_signal::GetShapeStockListRsp& rsp);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnRetry(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  // Shows |security_id|'s stock with its form interval on the chart.
  void ShowStock(int32_t security_id);

  int TabPage(const wchar_t* name);
  const std::wstring& form_name() const { return form_name_; }
  int form_type() const { return form_type_; }
  int64_t stat_request_id() const { return stat_request_id_; }
  int64_t list_request_id() const { return list_request_id_; }
  const std::vector<StockKey>& import_list() const { return import_list_; }
  CCommonGridUI* grid() const { return grid_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void EnableImport(bool on);

  CCommonGridUI* grid_ = nullptr;  // Controls: owned by the control tree.
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  DuiLib::CContainerUI* tiles_ = nullptr;
  std::wstring form_name_;
  int form_type_ = -1;
  std::map<std::string, data_wapi_signal::ShapeGroupStatItem> stats_;
  std::vector<StockKey> import_list_;
  int64_t dates_request_id_ = 0;
  int64_t stat_request_id_ = 0;
  int64_t list_request_id_ = 0;
  RECT logged_rect_ = {};
};

#endif  // APP_PANELS_TOOLS_STOCK_PICK_FORM_PANEL_H_

// MarketHuShenToolStockPickFormMultiSignalPanel: 多信号共振 (page 62). The
// user chooses a buy or a sell signal of the technical indicators, a trade
// day and a look-back period (a week, a month, three months); the web API
// names the stocks on which the signal fired that day with the K-line forms
// each showed within the period. They fill a quote grid whose first column
// lists the forms; selecting a stock asks for its forms with their days,
// shows them as a strip of labels under a headline and shows the stock's
// day K-line with VOL, the signal's indicator and the first form's
// interval marked. The list goes to visual picking.
//
// Only the reply to the last request of each kind is used; while one is
// out the inputs (and, for a stock's forms, the grid) stay disabled.
//
// UI thread only. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_STOCK_PICK_MULTI_SIGNAL_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_PICK_MULTI_SIGNAL_PANEL_H_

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
class CListUI;
}  // namespace DuiLib
namespace data_wapi_signal {
struct GetDayListRsp;
}
namespace kline {
class CKLineChartPanelUI;
}

// The width of |text| in "微软雅黑" 16 px, regular (the text engine's
// logical width): what a label of the form strip is measured with.
float MeasureTextPathSize(const std::wstring& text);

class MarketHuShenToolStockPickFormMultiSignalPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_form_multi_signal_panel.xml";

  explicit MarketHuShenToolStockPickFormMultiSignalPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStockPickFormMultiSignalPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  void RequestStockList();
  void RequestStockShapes();
  void EnableInputs(bool on);
  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnStockListRsp(int ok, const data_wapi_signal::GetMultiSignalStockListRsp& rsp);
  void OnShapeListRsp(int ok, const data_wapi_signal::GetStockShapeListRsp& rsp);
  void OnSignalItemSelect(DuiLib::TNotifyUI& msg);
  void OnBuySellChanged(DuiLib::TNotifyUI& msg);
  void OnPeriodSelect(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);
  void OnShapeRetryClick(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  // Signal keys and the indicator that draws each.
  static const std::map<std::string, std::wstring>& SignalTable();

  int TabPage(const wchar_t* name);
  const std::string& signal_key() const { return signal_key_; }
  int trade_type() const { return trade_type_; }
  int trade_date() const { return trade_date_; }
  int shape_period() const { return shape_period_; }
  int32_t selected_stock() const { return selected_stock_; }
  int64_t list_request_id() const { return list_request_id_; }
  int64_t shape_request_id() const { return shape_request_id_; }
  const std::vector<StockKey>& import_list() const { return import_list_; }
  CCommonGridUI* grid() const { return grid_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void SelectFirst(const wchar_t* list_name);
  // Chooses entry |index| of |list|: its tab shows the chosen page, its key
  // (one of the table's) is asked for.
  void ChooseSignal(DuiLib::CListUI* list, int index);
  void ShowShapes(const std::vector<data_wapi_signal::StockShapeItem>& shapes);

  CCommonGridUI* grid_ = nullptr;  // Controls: owned by the control tree.
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  std::string signal_key_;
  std::wstring signal_name_;
  int trade_type_ = 1;
  int trade_date_ = 0;
  int shape_period_ = 20;
  int32_t selected_stock_ = 0;
  int64_t dates_request_id_ = 0;
  int64_t list_request_id_ = 0;
  int64_t shape_request_id_ = 0;
  std::vector<StockKey> import_list_;
  RECT logged_rect_ = {};
};

#endif  // APP_PANELS_TOOLS_STOCK_PICK_MULTI_SIGNAL_PANEL_H_

// MarketHuShenToolStockPickIndicatorPanel: 指标选股, the server's signal
// pools (page 63). The user chooses a signal (the technical indicators'
// signals and three capital-flow signals), a direction, a trade day, for
// the main-force signal a number of days, and may search; the panel asks
// the web API for the stocks on which the signal fired (one page of up to
// 5000), lists them in a quote grid with the day of the signal, shows the
// selected stock's day K-line with VOL and the signal's indicator, and
// hands the list to visual picking.
//
// Only the reply to the last query is shown; a failure shows the retry
// page, an empty answer the no-data page. The import list holds each stock
// once, in ascending security ids, however often the reply names it.
//
// UI thread only. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_STOCK_PICK_INDICATOR_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_PICK_INDICATOR_PANEL_H_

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

class MarketHuShenToolStockPickIndicatorPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_indictor_panel.xml";

  explicit MarketHuShenToolStockPickIndicatorPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStockPickIndicatorPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  void EnableControls(bool on);
  void QuerySignalPool();
  void Search();
  void ShowStockInChart(int16_t market, const std::string& code);
  void OnSignalPoolRsp(int ok, const data_wapi_signal::GetIndexSignalPoolRsp& rsp);
  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);

  void OnSignalListNotify(DuiLib::TNotifyUI& msg);
  void OnDirectionSelect(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnDayOptionChanged(DuiLib::TNotifyUI& msg);
  void OnReturnKey(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnClearSearchClick(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  // The signal keys and the indicator that draws each.
  static const std::map<std::string, std::wstring>& SignalTable();

  int TabPage(const wchar_t* name);
  const std::string& signal_key() const { return signal_key_; }
  int direction() const { return direction_; }
  int trade_date() const { return trade_date_; }
  int day_count() const { return day_count_; }
  int64_t request_id() const { return request_id_; }
  const std::vector<StockKey>& import_list() const { return import_list_; }
  CCommonGridUI* grid() const { return grid_; }
  // The indicator names the chart was last given (VOL first).
  const std::vector<std::wstring>& chart_indicators() const { return chart_indicators_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void EnableImport(bool on);
  // Chooses entry |index| of the signal list (its tab, the day options,
  // the query when its key is one of the table's).
  void ChooseSignal(DuiLib::CListUI* list, int index);

  CCommonGridUI* grid_ = nullptr;  // Controls: owned by the control tree.
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  std::string signal_key_;
  int direction_ = 1;
  int trade_date_ = 0;
  int day_count_ = 2;
  int64_t dates_request_id_ = 0;
  int64_t request_id_ = 0;
  std::vector<StockKey> import_list_;
  std::vector<std::wstring> chart_indicators_;
  RECT logged_rect_ = {};
};

#endif  // APP_PANELS_TOOLS_STOCK_PICK_INDICATOR_PANEL_H_

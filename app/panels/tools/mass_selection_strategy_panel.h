// MarketHuShenToolMassSelectionStrategyPanel: 海选策略 of the strategy
// platform. For the chosen trading day it asks how many stocks each of the
// server's mass-selection strategies picked, labels the strategy options
// "name(count)" largest first, and lists the chosen strategy's stocks in a
// quote grid with the selected stock's day K-line and time-sharing charts;
// above them the market heat dial and the market-state background.
//
// Only the reply to the latest count and the latest stock request is shown
// (each kind keeps its own request id), so a slow earlier day cannot
// overwrite a later one. The import hands over the list the grid shows; an
// empty reply empties it.
//
// UI thread only. The platform owns the panel; the panel owns its
// controller.
#ifndef APP_PANELS_TOOLS_MASS_SELECTION_STRATEGY_PANEL_H_
#define APP_PANELS_TOOLS_MASS_SELECTION_STRATEGY_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
#include "app/tool_base/pioneer_strategy_controller.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/pick_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolMassSelectionStrategyPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local>,
      public IHsToolPoineerStrategyHandle {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_mass_selection_strategy_panel.xml";

  explicit MarketHuShenToolMassSelectionStrategyPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolMassSelectionStrategyPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // After the layout was built.
  void InitControls();

  void RequestMassCounts();
  void RequestMassStocks();
  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnMassCountRsp(int ok, const data_wapi_signal::GetMassStrategyCountRsp& rsp);
  void OnMassStockRsp(int ok, const data_wapi_signal::GetMassStrategyStockRsp& rsp);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnStrategySelected(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  // Charts and controller on or off.
  void SetActive(bool active);

  // IHsToolPoineerStrategyHandle.
  void OnIndexQuote(const std::vector<data_center::StockHqRecord>& answers, int16_t value) override;
  void OnMarketState(int state) override;
  bool IsPanelVisible() override;

  // For the tests and the stage's log lines.
  int trade_date() const { return trade_date_; }
  const std::wstring& strategy_type() const { return strategy_type_; }
  const std::vector<StockKey>& shown_stocks() const { return shown_stocks_; }
  int64_t dates_request_id() const { return dates_request_id_; }
  int64_t count_request_id() const { return count_request_id_; }
  int64_t stock_request_id() const { return stock_request_id_; }
  CMarketHsToolPoineerStrategyController* controller() const { return controller_.get(); }
  CCommonGridUI* grid() const { return grid_; }
  int TabPage(const wchar_t* name);
  double heat() const;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void EnableMain(bool on);
  void ShowCharts(int16_t market, const std::wstring& code);

  std::unique_ptr<CMarketHsToolPoineerStrategyController> controller_;
  int trade_date_ = 0;
  std::wstring strategy_type_;
  std::vector<StockKey> shown_stocks_;
  int64_t dates_request_id_ = 0;
  int64_t count_request_id_ = 0;
  int64_t stock_request_id_ = 0;
  bool active_ = false;
  int logged_heat_ = -1;  // The last heat the log named.
  // Controls; owned by the control tree.
  CCommonGridUI* grid_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
};

#endif  // APP_PANELS_TOOLS_MASS_SELECTION_STRATEGY_PANEL_H_

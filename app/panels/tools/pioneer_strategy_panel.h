// MarketHuShenToolPioneerStrategyPanel: 先锋策略 of the strategy platform.
// For a trading day it asks the server for the blocks a pioneer strategy
// picks (one of three presets, or the user's K-line forms, open type and
// period), lists them in a block grid, tells the embedded form page the
// chosen block (remoteFunc) and lists the block's stocks that carry the
// ticked buy and sell signals (all its stocks from the block files when
// none is ticked) beside a day K-line chart; above them the market heat and
// state of its quote controller.
//
// Replies are taken only for the latest request of each kind. The import
// hands over the list the stock grid shows; an empty reply empties it.
//
// UI thread only. The platform owns the panel; the panel owns its
// controller.
#ifndef APP_PANELS_TOOLS_PIONEER_STRATEGY_PANEL_H_
#define APP_PANELS_TOOLS_PIONEER_STRATEGY_PANEL_H_

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
#include "app/tool_base/pioneer_strategy_controller.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/pick_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
class CCefWebUI;
namespace DuiLib {
class CDateTimeExUI;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolPioneerStrategyPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local>,
      public IHsToolPoineerStrategyHandle {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_pioneer_strategy_panel.xml";
  static constexpr const wchar_t* kTileLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"poineer_shape_index_tile_item.xml";

  explicit MarketHuShenToolPioneerStrategyPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolPioneerStrategyPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void InitControls();

  void RequestPioneerBlocks();
  void RequestPioneerStocks();
  void CallPageBlockChanged();
  // The remoteFunc call of the form page for the selected block.
  std::string PageScript() const;
  // The bodies the next requests would send (UTF-8 JSON text).
  std::wstring BlockBody() const;
  std::wstring StockBody(int* ticked) const;

  void OnTradeDatesRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnPioneerBlockRsp(int ok, const data_wapi_signal::GetPoineerBlockRsp& rsp);
  void OnPioneerStockRsp(int ok, const data_wapi_signal::GetPoineerStockRsp& rsp);
  void OnOptionSelected(DuiLib::TNotifyUI& msg);
  void OnPeriodSelected(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  void OnCalcShape(DuiLib::TNotifyUI& msg);
  void OnCalcIndex(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  bool OnBlockGridNotify(void* param);
  bool OnStockGridNotify(void* param);
  void OnPageLoaded(const std::wstring& url);
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  void SetActive(bool active);
  void SelectBlock(int16_t market, const std::string& code, const std::string& name);
  void ShowStockList(const std::vector<data_wapi_signal::DynamicStockItem>& list);

  // IHsToolPoineerStrategyHandle.
  void OnIndexQuote(const std::vector<data_center::StockHqRecord>& answers, int16_t value) override;
  void OnMarketState(int state) override;
  bool IsPanelVisible() override;

  // For the tests.
  int trade_date() const { return trade_date_; }
  bool preset_mode() const { return preset_mode_; }
  int32_t block_id() const { return block_id_; }
  bool page_loaded() const { return page_loaded_; }
  // The remoteFunc calls made so far.
  int page_calls() const { return page_calls_; }
  const std::vector<StockKey>& shown_stocks() const { return shown_stocks_; }
  int64_t block_request_id() const { return block_request_id_; }
  int64_t stock_request_id() const { return stock_request_id_; }
  CMarketHsToolPoineerStrategyController* controller() const { return controller_.get(); }
  CCommonGridUI* block_grid() const { return block_grid_; }
  CCommonGridUI* stock_grid() const { return stock_grid_; }
  int TabPage(const wchar_t* name);
  // The "name" option of the tile of form |form|; null when absent.
  DuiLib::CControlUI* Tile(const std::wstring& form);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void ResetCustom();
  DuiLib::COptionUI* Option(const wchar_t* name);

  std::unique_ptr<CMarketHsToolPoineerStrategyController> controller_;
  std::set<std::wstring> signal_names_;
  int trade_date_ = 0;
  int pioneer_type_ = 1;
  int open_fix_type_ = 0;
  int date_period_ = 5;
  bool preset_mode_ = true;
  int32_t block_id_ = 0;
  std::string block_code_;  // GBK
  std::string block_name_;  // GBK
  bool page_loaded_ = false;
  int page_calls_ = 0;
  int64_t dates_request_id_ = 0;
  int64_t block_request_id_ = 0;
  int64_t stock_request_id_ = 0;
  std::vector<StockKey> shown_stocks_;
  // Controls; owned by the control tree.
  CCommonGridUI* block_grid_ = nullptr;
  CCommonGridUI* stock_grid_ = nullptr;
  CCefWebUI* web_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CDateTimeExUI* date_ = nullptr;
  DuiLib::CContainerUI* tiles_ = nullptr;
};

#endif  // APP_PANELS_TOOLS_PIONEER_STRATEGY_PANEL_H_

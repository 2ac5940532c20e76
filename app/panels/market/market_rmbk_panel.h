// MarketHushenHangqingRMBKPanel: the hot-block page (热门板块, page 34).
// The grid "grid_rmbk_main" lists the blocks of one kind (GridModelRMBK;
// SwitchBlock: 0 all, 1 industry, 2 concept, 3 region, 4 style, 5
// industrial chain), the grid "grid_rmbk_sub" the constituents of the
// selected block (GridModelHSHQ list type 9), the chart "kchartblock" the
// block's time-sharing chart and "kchartstock" the selected constituent's.
//
// Style blocks (kind 4) carry a check box: the checked blocks are saved on
// the server as the user's filter ("btn_rmbk_save_checked"; a save with
// nothing checked warns and sends nothing), "btn_rmbk_reset_checked"
// saves an empty filter, "btn_refresh_checked" reads it again; a saved
// filter limits the list to its blocks and shows "lbl_open_filter_msg".
// Answers of the web API are taken only for the request the page sent
// last; failed ones change nothing. For style blocks the list shows as
// many whole rows as its height holds (a page of them), and
// "fgbk_btn_jump2detail" opens the function's explanation page (an http or
// https link only).
//
// UI thread only. The layout owns the controls, the grids their models.
#ifndef APP_PANELS_MARKET_MARKET_RMBK_PANEL_H_
#define APP_PANELS_MARKET_MARKET_RMBK_PANEL_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/market/internal/grid_place_log.h"
#include "app/webapi/block_list_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"

class CCommonGridUI;
class GridModelRMBK;
namespace kline {
class CKLineChartPanelUI;
}

namespace market {
// The page's warning box (owner window, title, text); tests replace it.
using RmbkWarning =
    std::function<void(HWND owner, const std::wstring& title, const std::wstring& text)>;
void SetRmbkWarning(RmbkWarning warning);
}  // namespace market

class MarketHushenHangqingRMBKPanel : public duilib_base::PanelBase,
                                      public IChartInfoChangedInterface,
                                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit MarketHushenHangqingRMBKPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenHangqingRMBKPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void SwitchBlock(int kind);
  void OnZxgChanged() override;
  void OnChartPageTurn(int direction) override;
  // After the base layout: for style blocks the rows per page of the list
  // follow its height.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void OnFgBlockListRsp(int ok, const data_wapi_signal::GetFgBlockListRsp& rsp);
  void OnUpdateFgBlockListRsp(int ok, const data_wapi_signal::UpdateFgBlockListRsp& rsp);
  void OnExplainRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  // How the explanation link reaches the browser (tests record it).
  void set_browser_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }

  CCommonGridUI* main_grid() const { return mainGrid_; }
  CCommonGridUI* sub_grid() const { return subGrid_; }
  GridModelRMBK* main_model() const;
  kline::CKLineChartPanelUI* block_chart() const { return blockChart_; }
  kline::CKLineChartPanelUI* stock_chart() const { return stockChart_; }
  DuiLib::CControlUI* save_button() const { return saveButton_; }
  DuiLib::CControlUI* filter_label() const { return filterLabel_; }
  int64_t list_request() const { return listRequest_; }
  int64_t update_request() const { return updateRequest_; }
  int64_t explain_request() const { return explainRequest_; }
  // The rows per page last set for style blocks; -1 while not fitted.
  int rows_shown() const { return rowsShown_; }
  // The block the constituents show (GBK; empty for none).
  const std::string& shown_block() const { return shownBlock_; }

 private:
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  bool OnSubGridNotify(void* param);
  void ShowBlock(int16_t market, const std::string& code);
  void ClearConstituents();
  void RefreshMainGrid();
  void SelectFirstRow();
  void SaveChecked();
  void OnModelCheck(WPARAM, LPARAM);
  void OnModelLayout(WPARAM, LPARAM);
  void OnModelRows(WPARAM, LPARAM);
  void OnMainGridPainted(WPARAM, LPARAM);

  CCommonGridUI* mainGrid_ = nullptr;  // The controls are owned by the layout.
  CCommonGridUI* subGrid_ = nullptr;
  kline::CKLineChartPanelUI* blockChart_ = nullptr;
  kline::CKLineChartPanelUI* stockChart_ = nullptr;
  DuiLib::CControlUI* filterLabel_ = nullptr;
  DuiLib::CControlUI* saveButton_ = nullptr;
  DuiLib::CControlUI* resetButton_ = nullptr;
  DuiLib::CControlUI* checkedBar_ = nullptr;
  int64_t listRequest_ = -1;
  int64_t updateRequest_ = -1;
  int64_t explainRequest_ = 0x7FFFFFFF;
  bool fitRows_ = false;
  int rowsShown_ = -1;
  mainpanel::SpawnFn spawn_;
  std::string shownBlock_;
  std::wstring logged_save_;
  market_panels::GridPlaceLog place_log_;
};

#endif  // APP_PANELS_MARKET_MARKET_RMBK_PANEL_H_

// MarketHuShenToolStockRadarPanel: 股票雷达 of the 沪深 tool pages (page 54).
// The user ticks any of nine risk items and runs the radar; the web API
// answers page by page (200 stocks a page) with the stocks that show at
// least one chosen risk, which the grid lists with a risk-count icon, code,
// name, change, price and one icon per risk. The query covers the whole
// market or only the watchlist (the user's token then goes with it), a
// search box narrows it to a code or name, and the help button opens the
// feature's explanation in the system browser (http and https links only).
//
// Only the reply to the last request is shown. A failed reply returns to
// the start page; a reply without stocks (or, in the watchlist scope,
// without watchlist stocks) shows the no-stocks page; in both cases the
// grid and the paging keep what they showed. Stay reports go as "plgb".
//
// UI thread only: the web API's replies and the main window's state come
// there. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_STOCK_RADAR_PANEL_H_
#define APP_PANELS_TOOLS_STOCK_RADAR_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/controls/paging_info.h"
#include "app/duilib_base/panel_base.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/juece_records.h"
#include "app/webapi/web_rules.h"

class CCommonGridUI;
class CSearchEditUI;
namespace DuiLib {
class COptionUI;
}

class MarketHuShenToolStockRadarPanel : public duilib_base::TimerPanelBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_radar_panel.xml";
  static constexpr int kRiskItems = 9;
  // The check boxes and their keys, in the request's order.
  static const wchar_t* const kRiskBoxes[kRiskItems];
  static const char* const kRiskKeys[kRiskItems];

  explicit MarketHuShenToolStockRadarPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStockRadarPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  // Paints, then logs where the buttons lie when the page moved.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The keys of the ticked boxes in table order, joined by ",".
  std::string BuildRiskItems() const;
  void RequestRadarPage(int page, bool with_search);
  void RefreshGrid();
  void UpdatePaging();
  void OnStockRadarRsp(int ok, const data_wapi_signal::GetStockRadarRsp& rsp);
  void OnFunctionExplainInfoRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  // State 4 (the main window moved) hides the search pop-up.
  void OnMainWindowMoved(int state, HWND window);

  void OnExecuteRadar(DuiLib::TNotifyUI& msg);
  void OnClearConditions(DuiLib::TNotifyUI& msg);
  void OnScopeAll(DuiLib::TNotifyUI& msg);
  void OnScopeMine(DuiLib::TNotifyUI& msg);
  void OnSearch(DuiLib::TNotifyUI& msg);
  void OnClearSearch(DuiLib::TNotifyUI& msg);
  void OnOpenExplain(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnPageClick(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  // Tests replace the system's browser.
  void set_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }

  int StatusPage() const;
  int scope() const { return scope_; }
  const std::string& risk_items() const { return risk_items_; }
  int64_t radar_request_id() const { return radar_request_id_; }
  int64_t explain_request_id() const { return explain_request_id_; }
  const PagingInfo& paging() const { return paging_; }
  const std::vector<data_wapi_signal::StockRadarItem>& items() const { return items_; }
  CCommonGridUI* grid() const { return grid_; }
  CSearchEditUI* search() const { return search_; }
  DuiLib::COptionUI* box(int i) const { return boxes_[i]; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void ShowStatus(int page);

  DuiLib::COptionUI* boxes_[kRiskItems] = {};
  DuiLib::CTabLayoutUI* status_tab_ = nullptr;
  CSearchEditUI* search_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  data_wapi_signal::GetStockRadarRsp last_reply_;
  int total_count_ = 0;
  std::vector<data_wapi_signal::StockRadarItem> items_;
  int scope_ = 0;
  std::string risk_items_;
  int64_t radar_request_id_ = 0;
  int64_t explain_request_id_ = 2147483647;
  int current_page_ = 0;
  PagingInfo paging_;
  bool last_searched_ = false;
  mainpanel::SpawnFn spawn_;
  RECT logged_rects_[2] = {};  // The run and page-down buttons when last logged.
};

#endif  // APP_PANELS_TOOLS_STOCK_RADAR_PANEL_H_

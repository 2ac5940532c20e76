// MarketHuShenToolDynamicSelectStockPanel: 动态选股 of the 沪深 tool pages
// (page 66). The user composes conditions on the embedded web page, which
// hands them over with the page command "user.info"
// ({"type":"dynamicStock","data":{...}}); the panel sends the conditions to
// the web API (200 stocks a page, the panel setting "page" and "pageSize"),
// lists the page's stocks in a quote grid beside the selected stock's day
// K-line, pages through the result, can show only the watchlist's stocks
// of it and hands the page's stocks to visual picking.
//
// Only the reply to the last request is shown; a failed reply shows the
// failure page with a retry, an empty shown list the no-stocks page, and
// both keep the grid and the paging as they were.
//
// UI thread only: page commands, replies and the main window's state all
// arrive there. The factory creates the panel; the grid owns its model.
#ifndef APP_PANELS_TOOLS_DYNAMIC_SELECT_STOCK_PANEL_H_
#define APP_PANELS_TOOLS_DYNAMIC_SELECT_STOCK_PANEL_H_

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/browser/js_dialog_handler_base.h"
#include "app/controls/paging_info.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_list_data_model.h"
#include "app/webapi/pick_records.h"
#include "base/sigslot.h"
#include "platform/webview/cef_web_ui.h"

class CCommonGridUI;
namespace kline {
class CKLineChartPanelUI;
}

class MarketHuShenToolDynamicSelectStockPanel
    : public duilib_base::PanelBase,
      public CJsDialogHandlerBase,
      public cefrel::IOnBeforePopup,
      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_dynamic_select_stock_panel.xml";

  explicit MarketHuShenToolDynamicSelectStockPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolDynamicSelectStockPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // Paints, then logs where the page and the result's buttons lie when
  // they moved.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The page's command text: true (the request body kept) for a
  // "dynamicStock" command whose "data" holds "showField", "page" and
  // "pageSize"; anything else is refused.
  bool AcceptPageCommand(const std::string& json);
  void RequestDynamicStock();
  void OnDynamicStockRsp(int ok, const data_wapi_signal::GetDynamicStockRsp& rsp);
  void RefreshGrid();
  void OnMainFrameMiniMaxChanged(int state, HWND window);

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnBeforePopup(const std::wstring&, CCefWebUI*) override { return false; }

  void OnViewOptionChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);
  void OnPageUp(DuiLib::TNotifyUI& msg);
  void OnPageDown(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);

  int TabPage(const wchar_t* name);
  const Json::Value& request_body() const { return body_; }
  int64_t request_id() const { return request_id_; }
  bool watchlist_view() const { return watchlist_view_; }
  const PagingInfo& paging() const { return paging_; }
  const std::vector<StockKey>& result() const { return result_; }
  CCommonGridUI* grid() const { return grid_; }
  CCefWebUI* web() const { return web_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void SelectTab(const wchar_t* name, int page);
  void Page(int page);

  CCommonGridUI* grid_ = nullptr;  // Controls: owned by the control tree.
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  CCefWebUI* web_ = nullptr;
  bool handlers_registered_ = false;
  bool first_command_ = true;
  Json::Value body_;
  PagingInfo paging_;
  int64_t request_id_ = 0;
  bool in_flight_ = false;
  bool watchlist_view_ = false;
  int total_ = 0;
  int page_ = 0;
  int total_page_ = 0;
  std::vector<StockKey> result_;
  std::vector<data_wapi_signal::DynamicStockItem> items_;
  RECT logged_rects_[2] = {};  // The page and the watchlist option when last logged.
};

#endif  // APP_PANELS_TOOLS_DYNAMIC_SELECT_STOCK_PANEL_H_

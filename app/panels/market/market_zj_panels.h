// The main-force money list pages of the 沪深 market: 资金排名
// (MarketHushenHangqingZJPMPanel, page 74: every A share with today's and
// the 3-, 5- and 10-day main-force net buy, GridModelZJPM, sorted by
// today's net buy) and 资金选股 (MarketHushenHangqingZJXGPanel, page 39:
// the 50 A shares at the top of the current order, GridModelZJXG, sorted by
// today's net buy). Each shows its grid with the time-sharing chart
// "fchart" and the day K-line "kchart" of the selected stock; the grid is
// the common quote grid (double click, Return, F1, F5, F10 open the stock,
// Insert and Delete change the watchlist, the right click opens the quote
// menu with its watchlist limits). Every showing builds a new model, so the
// list starts at its top; Page Up and Page Down on a chart turn the list
// by a page, and a watchlist change made on a chart repaints the names.
//
// UI thread only. The layout owns the controls, the grid its model.
#ifndef APP_PANELS_MARKET_MARKET_ZJ_PANELS_H_
#define APP_PANELS_MARKET_MARKET_ZJ_PANELS_H_

#include <string>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/market/internal/grid_place_log.h"

class CCommonGridUI;
class GridListDataModel;
namespace kline {
class CKLineChartPanelUI;
}

// What both pages share: the grid, the two charts and the notifications.
class MarketZjListPanel : public duilib_base::PanelBase, public IChartInfoChangedInterface {
 public:
  ~MarketZjListPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void OnZxgChanged() override;
  void OnChartPageTurn(int direction) override;
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  CCommonGridUI* grid() const { return grid_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }
  kline::CKLineChartPanelUI* fchart() const { return fchart_; }
  // The security the charts were last told to show (empty for none).
  const std::wstring& chart_code() const { return chart_code_; }

 protected:
  struct Page {
    const wchar_t* class_name;  // GetInterface name.
    const wchar_t* instance;    // PanelBase instance name.
    const wchar_t* layout;
    const wchar_t* failure;  // Error log line of a failed Create.
    const wchar_t* grid;     // Grid control name.
    int sortColumn;          // Default and current sort position.
  };
  MarketZjListPanel(DuiLib::CPaintManagerUI* pm, const Page& page);
  // A new configured model for one showing.
  virtual GridListDataModel* NewModel() = 0;

 private:
  bool OnSelfNotify(void* param);
  void OnGridPainted(WPARAM, LPARAM);

  Page page_;
  CCommonGridUI* grid_ = nullptr;                // Owned by the layout.
  kline::CKLineChartPanelUI* kchart_ = nullptr;  // Owned by the layout.
  kline::CKLineChartPanelUI* fchart_ = nullptr;  // Owned by the layout.
  std::wstring chart_code_;
  market_panels::GridPlaceLog place_log_;
};

class MarketHushenHangqingZJPMPanel : public MarketZjListPanel {
 public:
  explicit MarketHushenHangqingZJPMPanel(DuiLib::CPaintManagerUI* pm);

 protected:
  GridListDataModel* NewModel() override;
};

class MarketHushenHangqingZJXGPanel : public MarketZjListPanel {
 public:
  explicit MarketHushenHangqingZJXGPanel(DuiLib::CPaintManagerUI* pm);

 protected:
  GridListDataModel* NewModel() override;
};

#endif  // APP_PANELS_MARKET_MARKET_ZJ_PANELS_H_

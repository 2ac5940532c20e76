// The 沪深 market page: the container MarketHushenPanel (page 3 of the panel
// factory) with its tab layout "hshq_tab" of two sub-panels, the quote list
// MarketHushenHangqingBaojiaPanel (type 1) and the side-by-side charts
// MarketHushenHangqingDuoGuTongLiePanel (type 2). "hshq_hqbj" shows the quote list, "switch_btn"
// toggles between the charts and the sub-panel shown before them. The
// shell's navigation sets the list through IMarketHushenPanelHandler.
//
// The quote list holds the grid "grid_hangqing" (a CCommonGridUI over a
// GridModelHSHQ with the industry column, the keep-selection sort and the
// user's column order "baojia_colorder" of "gridcolumnorder_baojia.xml")
// and the charts "kchart" (the day K-line) and "fchart" (the time-sharing
// chart, period 100) of the selected stock, which follow the row selection
// ("stockitemselected") and the list's visibility; Page Up and Page Down on
// either chart turn the list by a page, and a watchlist change made on a
// chart refreshes the list's names. Each time the list shows, and
// each time its list type or block code changes, it builds a new model;
// then it gives the grid the focus ("sethqbjgridfocus").
//
// UI thread only. The tab layout owns the sub-panels; the grid owns its
// model.
#ifndef APP_PANELS_MARKET_MARKET_HUSHEN_PANELS_H_
#define APP_PANELS_MARKET_MARKET_HUSHEN_PANELS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"

class CCommonGridUI;
class GridCtrl;
namespace kline {
class CKLineChartPanelUI;
}

class IMarketHushenPanelHandler {
 public:
  virtual ~IMarketHushenPanelHandler() = default;
  virtual void ShowQuoteList(int listType) = 0;
};

class MarketHushenHangqingBaojiaPanel : public duilib_base::PanelBase,
                                        public IChartInfoChangedInterface {
 public:
  MarketHushenHangqingBaojiaPanel(DuiLib::CPaintManagerUI* pm,
                                  LPCTSTR name,
                                  int listType,
                                  const std::string& blockCode);
  ~MarketHushenHangqingBaojiaPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void SetListType(int listType, const std::string& blockCode);
  void OnZxgChanged() override;
  void OnChartPageTurn(int direction) override;
  LPVOID GetInterface(LPCTSTR name) override;
  // The layout's charts ("KLineChartPanel").
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  int panel_type() const { return panel_type_; }
  void set_panel_type(int type) { panel_type_ = type; }
  int list_type() const { return listType_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }
  kline::CKLineChartPanelUI* fchart() const { return fchart_; }
  const std::string& block_code() const { return blockCode_; }
  CCommonGridUI* grid() const { return grid_; }
  // The security the charts were last told to show (empty for none).
  const std::wstring& chart_code() const { return chart_code_; }

 private:
  bool OnSelfNotify(void* param);
  void BuildModel();
  void OnGridPainted(WPARAM, LPARAM);

  int panel_type_ = 0;
  int listType_;
  std::string blockCode_;
  CCommonGridUI* grid_ = nullptr;                // Owned by the layout.
  kline::CKLineChartPanelUI* kchart_ = nullptr;  // Owned by the layout.
  kline::CKLineChartPanelUI* fchart_ = nullptr;  // Owned by the layout.
  std::wstring chart_code_;
  std::wstring logged_header_;
  std::wstring logged_first_row_;
  std::wstring logged_toggle_;
  int logged_sort_ = -2;
  int logged_ascending_ = -1;
  int logged_top_ = -1;
  int logged_rows_ = -1;
};

// The side-by-side charts (多股同列): the securities of the 沪深 list
// (a GridModelHSHQ of the panel's list kind, held by a grid that is never
// shown) in 4, 9 or 16 small charts of one period ("dgtl_4", "dgtl_9",
// "dgtl_16" with the charts "fchart_0" …; "dgtl_bt_4" … choose the
// layout, the options named after a period choose it). The cells show one
// page of the list; Page Up and Page Down on a chart turn it by a page
// (the last page starts after the one before it), and cells past the
// list's end are cleared. Every showing starts over: a new list, four
// cells, the time-sharing period. The quote menu's "menu_check" opens the
// stock with the whole list to step through.
class MarketHushenHangqingDuoGuTongLiePanel : public duilib_base::PanelBase,
                                              public IChartInfoChangedInterface {
 public:
  static constexpr int kMaxCells = 16;

  explicit MarketHushenHangqingDuoGuTongLiePanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenHangqingDuoGuTongLiePanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void OnZxgChanged() override;
  void OnChartPageTurn(int direction) override;

  // Mode 0, 1, 2: 4, 9, 16 cells; any other mode only refreshes.
  void SetLayout(int mode, int period);
  void RefreshCharts();
  void OpenStock(int16_t market, const std::string& code, const std::string& name, bool shortcut);

  int panel_type() const { return panel_type_; }
  void set_panel_type(int type) { panel_type_ = type; }
  int cell_count() const { return cellCount_; }
  int period() const { return period_; }
  int mode() const { return mode_; }
  int top_row() const { return top_; }
  kline::CKLineChartPanelUI* cell(int i) const {
    return i >= 0 && i < kMaxCells ? cells_[static_cast<size_t>(i)] : nullptr;
  }
  // The code a cell shows (GBK; empty for none).
  const std::string& cell_code(int i) const { return cellStocks_[static_cast<size_t>(i)].code; }
  GridCtrl* list() const { return list_.get(); }

 private:
  struct CellStock {
    int16_t market = 0;
    std::string code;
    std::string name;
  };
  bool OnSelfNotify(void* param);
  bool OnChartEvent(void* param);
  int RowCount() const;

  int panel_type_ = 0;
  int listKind_ = 0;
  std::string blockCode_;
  std::unique_ptr<GridCtrl> list_;                             // The row source; never shown.
  std::array<kline::CKLineChartPanelUI*, kMaxCells> cells_{};  // Owned by the layout.
  std::array<CellStock, kMaxCells> cellStocks_;
  int cellCount_ = 0;
  int mode_ = 0;
  int period_ = 100;
  int top_ = 0;
  bool shown_ = false;  // Between the showing and the hiding of the page.
};

class MarketHushenPanel : public duilib_base::PanelBase, public IMarketHushenPanelHandler {
 public:
  explicit MarketHushenPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void ShowQuoteList(int listType) override;
  void SwitchToPanel(uint16_t type);
  DuiLib::CControlUI* FindPanel(uint16_t type);
  DuiLib::CControlUI* CreatePanel(uint16_t type);

  uint16_t current_type() const { return currentType_; }
  uint16_t previous_type() const { return previousType_; }
  DuiLib::CTabLayoutUI* tab_layout() const { return tabLayout_; }

 private:
  bool OnSelfNotify(void* param);

  DuiLib::CTabLayoutUI* tabLayout_ = nullptr;  // Owned by the layout.
  uint16_t currentType_ = 0;
  uint16_t previousType_ = 0;
  DuiLib::CNotifyPump* pump_ = nullptr;
};

// The sub-panel type of a tab item (0 for none).
int MarketSubPanelType(DuiLib::CControlUI* item);

#endif  // APP_PANELS_MARKET_MARKET_HUSHEN_PANELS_H_

// The watchlist page (自选): a container of two views that two options
// switch between, the list view (MarketMinePanel, tag 1) and the chart
// view (MarketOptionalDuoGuTongLiePanel, tag 2), which shows the current
// group's stocks side by side as 4, 9 or 16 small charts of one period,
// paged with Page Up / Page Down or the wheel; a double click on a chart
// opens its stock with the group to step through.
//
// UI thread only. The tab owns the views; the layout owns the charts.
#ifndef APP_PANELS_WATCHLIST_MARKET_OPTIONAL_STOCK_PANEL_H_
#define APP_PANELS_WATCHLIST_MARKET_OPTIONAL_STOCK_PANEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"

namespace DuiLib {
class CTabLayoutUI;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketOptionalDuoGuTongLiePanel : public duilib_base::PanelBase,
                                        public IChartInfoChangedInterface,
                                        public shortcut_rel::IShortCutHandler {
 public:
  static constexpr int kMaxCharts = 16;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_optional_stock_panel\\market_optional_dgtl_panel.xml";
  // The shortcut ids the view registers: F1, Page Up, Page Down.
  static constexpr int kShortcutF1 = 4;
  static constexpr int kShortcutPageUp = 16;
  static constexpr int kShortcutPageDown = 17;

  explicit MarketOptionalDuoGuTongLiePanel(DuiLib::CPaintManagerUI* pm);
  ~MarketOptionalDuoGuTongLiePanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // Mode 0, 1, 2: 4, 9, 16 charts.
  void SetLayout(int mode, int period);
  // The rows of watchlist group |group| that the market store lists.
  void LoadStockList(int group);
  void SetStocks(std::vector<std::pair<int16_t, std::string>> stocks) {
    stocks_ = std::move(stocks);
  }
  void Refresh();
  void PageUp();
  void PageDown();
  void OpenStock(int16_t market, const std::string& gbk_code, const std::string& gbk_name);
  // The period of a period option by its name; -1 for any other name.
  static int PeriodOfOption(const std::wstring& name);

  // shortcut_rel::IShortCutHandler: Page Up / Page Down while shown.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;
  // IChartInfoChangedInterface: a chart's own Page Up / Page Down.
  void OnChartPageTurn(int direction) override;

  // ---- State (tests) ----
  int mode() const { return mode_; }
  int period() const { return period_; }
  int count() const { return count_; }
  int first() const { return first_; }
  const std::vector<std::pair<int16_t, std::string>>& stocks() const { return stocks_; }
  kline::CKLineChartPanelUI* chart(int i) const {
    return i >= 0 && i < kMaxCharts ? charts_[static_cast<size_t>(i)] : nullptr;
  }
  // Whether the view, its window and every parent are shown.
  bool ShownToUser() const;

 private:
  bool OnSelfNotify(void* param);
  bool OnChartEvent(void* param);

  std::array<kline::CKLineChartPanelUI*, kMaxCharts> charts_{};  // Owned by the layout.
  int mode_ = 0;
  int period_ = 100;
  int count_ = 0;
  std::vector<std::pair<int16_t, std::string>> stocks_;
  int first_ = 0;
  std::wstring places_;
};

class MarketOptionalStockPanel : public duilib_base::PanelBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_optional_stock_panel\\market_optional_stock_panel.xml";

  explicit MarketOptionalStockPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketOptionalStockPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // The first page of the tab tagged |type|; null without one.
  DuiLib::CControlUI* FindPanel(uint16_t type) const;
  DuiLib::CControlUI* CreatePanel(uint16_t type);
  void SwitchToPanel(uint16_t type);

  DuiLib::CTabLayoutUI* tab() const { return tab_; }

 private:
  bool OnSelfNotify(void* param);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CNotifyPump* pump_ = nullptr;
  std::wstring places_;
};

#endif  // APP_PANELS_WATCHLIST_MARKET_OPTIONAL_STOCK_PANEL_H_

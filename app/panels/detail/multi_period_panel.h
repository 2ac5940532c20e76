// MarketHushenHangqingDuoZhouqiTongLiePanel: one stock in several K-line
// periods at once, a grid of K-line charts each fixed to one period. The
// single-stock page makes it for its four multi-period views ("4图",
// "6图", "9图", "12图", layouts 1 to 4) and gives it the stock and the
// layout on every change; every SetStock discards the charts and builds new
// ones, which subscribe their own data while the panel is shown and cancel
// it while the panel is hidden.
//
// UI thread only. The parent container owns the panel; the panel's layout
// owns the rows and the charts.
#ifndef APP_PANELS_DETAIL_MULTI_PERIOD_PANEL_H_
#define APP_PANELS_DETAIL_MULTI_PERIOD_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"

namespace kline {
class CKLineChartPanelUI;
}

class MarketHushenHangqingDuoZhouqiTongLiePanel : public duilib_base::PanelBase,
                                                  public IChartInfoChangedInterface {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
      L"market_hushen_hangqing_duozhouqitonglie_panel.xml";
  // The grid of one layout: rows x columns and the chart periods row by row
  // (fewer periods than cells leave the last cells empty).
  struct GridLayout {
    int rows = 0;
    int columns = 0;
    std::vector<int> periods;
  };
  // Layouts 1 to 4; null for any other number.
  static const GridLayout* LayoutOf(int layout);

  explicit MarketHushenHangqingDuoZhouqiTongLiePanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenHangqingDuoZhouqiTongLiePanel() override;

  LPVOID GetInterface(LPCTSTR name) override;

  // Builds the panel into |parent|; false (logged) when the layout fails.
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump = nullptr);
  // Shows |code| (GBK) of |market| in |layout| (0 keeps the current one):
  // the grid is emptied and built again.
  void SetStock(int16_t market, const std::string& code, int layout);
  void set_panel_type(int type) { panel_type_ = type; }
  int panel_type() const { return panel_type_; }

  // The container "dzqtl" that holds the rows.
  DuiLib::CContainerUI* chart_container() const { return m_pGridBox; }
  // The charts in the grid, row by row.
  std::vector<kline::CKLineChartPanelUI*> Charts() const;
  int16_t market() const { return market_; }
  const std::string& code() const { return code_; }
  int layout() const { return m_nLayout; }

  // IChartInfoChangedInterface: nothing to do for a chart of this grid.
  void OnZxgChanged() override {}

 private:
  void Rebuild();
  bool OnSelfNotify(void* param);
  // Every chart connects (shown) or cancels its subscriptions (hidden).
  void ShowCharts(bool shown);

  int panel_type_ = 0;
  int16_t market_ = 1;
  std::string code_;
  int m_nLayout = 1;
  bool bars_wanted_ = false;                   // charts built while hidden have no bars yet
  DuiLib::CContainerUI* m_pGridBox = nullptr;  // owned by the layout
};

#endif  // APP_PANELS_DETAIL_MULTI_PERIOD_PANEL_H_

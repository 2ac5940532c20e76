// The detail page of a single stock (kind 1) or an index (kind 3) where the
// single-stock and index pages are not installed (the main panel's own
// tests): a line naming the security over the time-sharing chart of it and
// its day K-line chart, live, both with their paint log on.
//
// UI thread only. The layout owns the chart.
#ifndef APP_MAIN_PANEL_DETAIL_CHART_STANDIN_H_
#define APP_MAIN_PANEL_DETAIL_CHART_STANDIN_H_

#include <cstdint>
#include <string>

#include "app/main/panel/main_panel_controller.h"

namespace fsline {
class CFSLineChartPanelUI;
}
namespace kline {
class CKLineChartPanelUI;
}
class IndexStockPanel;

namespace mainpanel {

class DetailChartStandInPanel : public DetailPlaceholderPanel {
 public:
  static constexpr const wchar_t* kLayout = L"panel_layout\\detail_chart_standin.xml";

  DetailChartStandInPanel(DuiLib::CPaintManagerUI* pm, int kind);
  bool Create(DuiLib::CContainerUI* parent) override;
  void Show(int market, const std::wstring& code, const std::wstring& name) override;
  // The hosted chart; null before Create.
  fsline::CFSLineChartPanelUI* chart() const { return chart_; }
  // The day K-line chart beside it; null before Create.
  kline::CKLineChartPanelUI* kline() const { return kline_; }

 private:
  fsline::CFSLineChartPanelUI* chart_ = nullptr;  // owned by the layout
  kline::CKLineChartPanelUI* kline_ = nullptr;    // owned by the layout
};

// The index page (IndexStockPanel) in the main panel's detail tab: built
// into this host on Create, bound to the index (with its entry) on Show.
class IndexStockHostPanel : public DetailPlaceholderPanel {
 public:
  explicit IndexStockHostPanel(DuiLib::CPaintManagerUI* pm);
  bool Create(DuiLib::CContainerUI* parent) override;
  void BindEntry(int entry_id) override { entry_id_ = entry_id; }
  void Show(int market, const std::wstring& code, const std::wstring& name) override;
  // The detail tab steps (Page Up / Page Down) through the hosted page.
  LPVOID GetInterface(LPCTSTR name) override;
  IndexStockPanel* page() const { return page_; }

 private:
  IndexStockPanel* page_ = nullptr;  // owned by the host's layout
  int entry_id_ = 0;
};

// The maker of the main panel's detail pages: kind 1 gets the chart
// stand-in, kind 2 the block page, kind 3 the index page with |index_page|
// (the program), else the chart stand-in.
DetailPanelMaker ChartStandInMaker(bool index_page = false);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_DETAIL_CHART_STANDIN_H_

// The detail page of a single stock (kind 1) or, where the index page is
// not installed, an index (kind 3) until the detail panels land: a line naming the security over
// the time-sharing chart of it and its day K-line chart, live. The chart logs a line each time what
// it painted changes (security, days, points, place on the screen), so the program's stages know
// where it is and that it has data.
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
  // The layout's strip "fs_zb_strip" (its options in "zbset") bound to the
  // time-sharing chart, its options set from what the chart shows.
  void BindIndicatorStrip(fsline::CFSLineChartPanelUI* chart, DuiLib::CControlUI* strip);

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

// Fills the single-stock page's time-sharing box with the chart stand-in of
// kind 1 (made once per box) and shows the page's stock in it.
void InstallSingleStockTimeSharingHost();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_DETAIL_CHART_STANDIN_H_

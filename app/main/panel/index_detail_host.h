// The main panel's detail page of kind 3 (an index): the index page
// (IndexStockPanel) inside the detail layout's page slot, bound to the
// index the main panel shows, with its entry.
//
// UI thread only. The detail layout owns the host; the host's layout owns
// the index page.
#ifndef APP_MAIN_PANEL_INDEX_DETAIL_HOST_H_
#define APP_MAIN_PANEL_INDEX_DETAIL_HOST_H_

#include <string>

#include "app/main/panel/main_panel_controller.h"

class IndexStockPanel;

namespace mainpanel {

class IndexStockHostPanel : public DetailPlaceholderPanel {
 public:
  explicit IndexStockHostPanel(DuiLib::CPaintManagerUI* pm);
  bool Create(DuiLib::CContainerUI* parent) override;
  void BindEntry(int entry_id) override { entry_id_ = entry_id; }
  void Show(int market, const std::wstring& code, const std::wstring& name) override;
  // The detail tab steps (Page Up / Page Down) through the hosted page.
  LPVOID GetInterface(LPCTSTR name) override;
  // The hosted page; null before Create.
  IndexStockPanel* page() const { return page_; }
  // The index page's K-line chart and the time-sharing chart of its
  // time-sharing views.
  kline::CKLineChartPanelUI* kline_chart() const override;
  fsline::CFSLineChartPanelUI* time_sharing_chart() const override;

 private:
  IndexStockPanel* page_ = nullptr;  // owned by the host's layout
  int entry_id_ = 0;
};

// The maker of the main panel's detail pages that it does not show itself:
// kind 2 gets the block page, kind 3 the index page; no other kind has a
// page here (single stocks open in the single-stock page the controller
// shows itself).
DetailPanelMaker DetailPagesMaker();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_INDEX_DETAIL_HOST_H_

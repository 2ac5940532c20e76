// The main panel's detail page of kind 2 (a block): the block page
// (BlockStockPanel) inside the detail layout's page slot, bound to the
// block the main panel shows and told when its slot is shown or hidden.
//
// UI thread only. The detail layout owns the host; the host's container
// owns the block page.
#ifndef APP_MAIN_PANEL_BLOCK_DETAIL_HOST_H_
#define APP_MAIN_PANEL_BLOCK_DETAIL_HOST_H_

#include <string>

#include "app/main/panel/main_panel_controller.h"
#include "app/panels/detail/single_detail_tab_layout.h"

class BlockStockPanel;

namespace mainpanel {

// Builds a hosted detail |page| inside |box|, with the step and full-screen
// state of the detail layout |parent|; null (the page gone) when it could
// not be built.
template <class Page>
Page* BuildHostedPage(Page* page, DuiLib::CContainerUI* box, DuiLib::CContainerUI* parent) {
  page->set_holder(static_cast<single_detail_interface::ISingleDetailHolder*>(
      parent->GetInterface(L"single_detail_holder")));
  if (page->CreateContent(box))
    return page;
  if (box->GetItemIndex(page) < 0)
    delete page;
  return nullptr;
}

class BlockDetailHostPanel : public DetailPlaceholderPanel {
 public:
  explicit BlockDetailHostPanel(DuiLib::CPaintManagerUI* pm);
  bool Create(DuiLib::CContainerUI* parent) override;
  void Show(int market, const std::wstring& code, const std::wstring& name) override;
  void SetVisible(bool visible = true) override;
  // The hosted page; null before Create.
  BlockStockPanel* page() const { return page_; }
  // The block page's K-line chart (it has no time-sharing chart of its own).
  kline::CKLineChartPanelUI* kline_chart() const override;

 private:
  BlockStockPanel* page_ = nullptr;  // owned by this container
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_BLOCK_DETAIL_HOST_H_

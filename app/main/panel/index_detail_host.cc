/*
 * Puts an IndexStockPanel into a placeholder panel that the detail layout can show like its other
 * pages, and supplies the maker that picks the host class for a page kind. Create lays down an
 * empty box and fills it with the page; until that has worked, the chart accessors answer null and
 * Show goes no further than the base class.
 */
#include "app/main/panel/index_detail_host.h"

#include "app/main/panel/block_detail_host.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/index_stock_panel.h"

namespace mainpanel {

IndexStockHostPanel::IndexStockHostPanel(DuiLib::CPaintManagerUI* pm)
    : DetailPlaceholderPanel(pm, 3) {}

bool IndexStockHostPanel::Create(DuiLib::CContainerUI* parent) {
  // The page's notifications reach it through the window's pump.
  if (!CreateFromXml(parent, L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"/></Window>",
                     duilib_base::NotifyPumpAbove(parent)))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(root_control());
  if (!box)
    return false;
  page_ = BuildHostedPage(new IndexStockPanel(GetManager()), box, parent);
  return page_ != nullptr;
}

void IndexStockHostPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!page_)
    return;
  // Binds with the entry last given to BindEntry, so BindEntry must come before Show; otherwise
  // the page gets the previous entry, or 0 at first.
  page_->BindDetail(market, code, entry_id_);
  if (!name.empty())
    page_->SetStockName(name);
}

LPVOID IndexStockHostPanel::GetInterface(LPCTSTR name) {
  if (page_ && std::wstring(name) == L"single_detail_panel_base")
    return page_->GetInterface(name);
  return DetailPlaceholderPanel::GetInterface(name);
}

kline::CKLineChartPanelUI* IndexStockHostPanel::kline_chart() const {
  return page_ ? page_->kline() : nullptr;
}

fsline::CFSLineChartPanelUI* IndexStockHostPanel::time_sharing_chart() const {
  return page_ ? page_->fs_chart() : nullptr;
}

DetailPanelMaker DetailPagesMaker() {
  return [](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    if (kind == 2)
      return new BlockDetailHostPanel(pm);
    if (kind == 3)
      return new IndexStockHostPanel(pm);
    return nullptr;
  };
}

}  // namespace mainpanel

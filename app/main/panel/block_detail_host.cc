#include "app/main/panel/block_detail_host.h"

#include "app/panels/detail/block_stock_panel.h"
#include "base/log.h"

namespace mainpanel {

BlockDetailHostPanel::BlockDetailHostPanel(DuiLib::CPaintManagerUI* pm)
    : DetailPlaceholderPanel(pm, 2) {}

bool BlockDetailHostPanel::Create(DuiLib::CContainerUI* parent) {
  // Registered with the main panel's pump, so that the block page inside
  // (registered with the same pump) gets its controls' notifications.
  if (!CreateFromXml(parent, L"<Window><VerticalLayout name=\"block_detail_host\"/></Window>",
                     duilib_base::NotifyPumpAbove(parent)))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"block_detail_host"));
  if (!box)
    return false;
  page_ = BuildHostedPage(new BlockStockPanel(box->GetManager()), box, parent);
  if (!page_) {
    fw::log::LogError(L"[BlockDetailHost] the block page could not be built.");
    return false;
  }
  return true;
}

void BlockDetailHostPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!page_)
    return;
  fw::log::LogInfo(L"[BlockDetailHost] shows market[%d] code[%s] name[%s].", market, code.c_str(),
                   name.c_str());
  page_->BindDetail(market, code, 0);
}

kline::CKLineChartPanelUI* BlockDetailHostPanel::kline_chart() const {
  return page_ ? page_->kline() : nullptr;
}

void BlockDetailHostPanel::SetVisible(bool visible) {
  const bool was = IsVisible();
  DetailPlaceholderPanel::SetVisible(visible);
  // The page hears of its slot's visibility (its quotes run while shown).
  if (page_ && was != visible)
    page_->OnPanelVisibleChanged(visible);
}

}  // namespace mainpanel

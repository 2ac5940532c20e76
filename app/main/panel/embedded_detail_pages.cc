#include "app/main/panel/embedded_detail_pages.h"

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "base/log.h"

namespace mainpanel {

namespace {

using duilib_base::EmbeddedDetailKind;

// Puts |name| on the chart unless a pane shows it already (the chart's own
// switch would take it off again).
void ShowOnChart(kline::CKLineChartPanelUI* chart, const std::wstring& name) {
  if (!chart || name.empty() || !chart->ZBPanes())
    return;
  if (chart->ZBPanes()->FindRegionByZB(name) < 0)
    chart->ToggleZB(name);
}

template <typename Page>
class EmbeddedPage : public duilib_base::IEmbeddedDetailPanel {
 public:
  explicit EmbeddedPage(Page* page) : page_(page) {}
  DuiLib::CControlUI* control() override { return page_; }
  bool Bind(int16_t market, const std::wstring& code, int enter_id) override {
    page_->BindDetail(market, code, enter_id);
    return true;
  }
  void SetMarkedDays(uint32_t colour, const std::vector<int>& days) override {
    if (kline::CKLineChartPanelUI* chart = page_->kline())
      chart->SetHighlightDates(static_cast<int32_t>(colour & 0x00FFFFFFu),
                               std::vector<int32_t>(days.begin(), days.end()));
  }
  void ShowIndicator(const std::wstring& name) override { ShowOnChart(page_->kline(), name); }
  void OnShown(bool shown) override {
    // The pages hear of their slot's visibility as their own notification.
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = page_;
    msg.wParam = shown ? 1 : 0;
    page_->OnNotify(&msg);
    page_->NotifyPump(msg);
  }

 protected:
  Page* page_;  // owned by its container
};

class EmbeddedSingleStock : public EmbeddedPage<SingleStockPanel> {
 public:
  using EmbeddedPage::EmbeddedPage;
  void SelectView(int view) override { page_->SelectViewKind(static_cast<int16_t>(view)); }
  void ShowIndicator(const std::wstring& name) override {
    page_->indicators().Add(name);
    EmbeddedPage::ShowIndicator(name);
  }
  void Refresh() override { page_->ReapplyViewKind(); }
};

class EmbeddedIndex : public EmbeddedPage<IndexStockPanel> {
 public:
  using EmbeddedPage::EmbeddedPage;
  void SelectView(int view) override { page_->SelectViewOption(static_cast<int16_t>(view)); }
  void Refresh() override { page_->SelectCurrentViewOption(); }
};

class EmbeddedBlock : public EmbeddedPage<BlockStockPanel> {
 public:
  using EmbeddedPage::EmbeddedPage;
  void SelectView(int view) override { page_->SelectPeriodIndex(view); }
  void Refresh() override { page_->SelectCurrentPeriod(); }
};

// Builds |page| into |container|; the page is freed when it did not get in.
template <typename Page>
bool Build(Page* page, DuiLib::CContainerUI* container) {
  if (page->CreateContent(container))
    return true;
  if (container->GetItemIndex(page) >= 0)
    container->Remove(page);
  else
    delete page;
  return false;
}

}  // namespace

duilib_base::EmbeddedDetailMaker EmbeddedDetailPages() {
  return [](EmbeddedDetailKind kind, DuiLib::CContainerUI* container, duilib_base::PanelBase*,
            single_detail_interface::ISingleDetailHolder* holder)
             -> std::unique_ptr<duilib_base::IEmbeddedDetailPanel> {
    DuiLib::CPaintManagerUI* pm = container->GetManager();
    std::unique_ptr<duilib_base::IEmbeddedDetailPanel> made;
    if (kind == EmbeddedDetailKind::kSingleStock) {
      auto* page = new SingleStockPanel(pm);
      page->set_holder(holder);
      if (Build(page, container))
        made = std::make_unique<EmbeddedSingleStock>(page);
    } else if (kind == EmbeddedDetailKind::kIndex) {
      auto* page = new IndexStockPanel(pm);
      page->set_holder(holder);
      if (Build(page, container))
        made = std::make_unique<EmbeddedIndex>(page);
    } else {
      auto* page = new BlockStockPanel(pm);
      page->set_holder(holder);
      if (Build(page, container))
        made = std::make_unique<EmbeddedBlock>(page);
    }
    if (!made)
      fw::log::LogError(L"[EmbeddedDetail] the detail page of kind[%d] could not be built.",
                        static_cast<int>(kind));
    return made;
  };
}

}  // namespace mainpanel

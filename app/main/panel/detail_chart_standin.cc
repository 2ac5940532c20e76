#include "app/main/panel/detail_chart_standin.h"

#include <climits>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/option_controls.h"
#include "app/main/panel/block_detail_host.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "base/log.h"
#include "base/not_available.h"

namespace mainpanel {

DetailChartStandInPanel::DetailChartStandInPanel(DuiLib::CPaintManagerUI* pm, int kind)
    : DetailPlaceholderPanel(pm, kind) {}

bool DetailChartStandInPanel::Create(DuiLib::CContainerUI* parent) {
  // The strip's option class, for layouts built before the program's
  // control table was registered (tests build the page alone).
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  if (!factory->IsRegistered(L"COptionSelectNoEventUI"))
    factory->RegistControl(L"COptionSelectNoEventUI", []() -> DuiLib::CControlUI* {
      return new DuiLib::COptionSelectNoEventUI;
    });
  if (!CreateFromXml(parent, kLayout, nullptr))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"detail_chart_box"));
  if (!box)
    return false;
  // The time-sharing chart above its indicator strip ("主力控盘" for single
  // stocks only).
  fsline::CFSLineChartPanelUI* chart = single_detail::DetailFsChart::CreateIn(box, kind());
  if (!chart)
    return false;
  chart_ = chart;
  auto* day = new kline::CKLineChartPanelUI;
  day->SetName(L"detail_kline_chart");
  if (!box->Add(day)) {
    delete day;
    return true;
  }
  day->SetCompact(false);
  day->SetPaintLog(true);
  day->SetPeriod(kline::kPeriodDay);
  // The period tab strip over the K-line chart.
  day->SetPeriodStripOn(true);
  // The full chart's panes: MA on the price pane, VOL, and MACD below.
  day->InitZBRegions();
  if (!day->ToggleZB(L"MACD"))
    fw::log::LogError(L"[DetailChartStandIn] the K-line indicator MACD is not available.");
  kline_ = day;
  return true;
}

void DetailChartStandInPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!chart_)
    return;
  fw::NotAvailable("the index and block detail pages");
  fw::log::LogInfo(
      L"[DetailChartStandIn] kind[%d] shows market[%d] code[%ls] name[%ls] in the charts.", kind(),
      market, code.c_str(), name.c_str());
  if (kline_) {
    kline_->CBaseLine::m_bVisible = true;
    kline_->SetStock(market, code, true, INT_MAX, 0);
  }
  chart_->CBaseLine::m_bVisible = true;
  static_cast<single_detail::DetailFsChart*>(chart_)->Bind(static_cast<int16_t>(market), code);
}

IndexStockHostPanel::IndexStockHostPanel(DuiLib::CPaintManagerUI* pm)
    : DetailPlaceholderPanel(pm, 3) {}

bool IndexStockHostPanel::Create(DuiLib::CContainerUI* parent) {
  // The page's notifications reach it through the window's pump.
  if (!CreateFromXml(parent, L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"/></Window>",
                     PumpAbove(parent)))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(root_control());
  if (!box)
    return false;
  auto* page = new IndexStockPanel(GetManager());
  page->set_holder(static_cast<single_detail_interface::ISingleDetailHolder*>(
      parent->GetInterface(L"single_detail_holder")));
  if (!page->CreateContent(box)) {
    if (box->GetItemIndex(page) < 0)
      delete page;
    return false;
  }
  page_ = page;
  return true;
}

void IndexStockHostPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!page_)
    return;
  page_->BindDetail(market, code, entry_id_);
  if (!name.empty())
    page_->SetStockName(name);
}

LPVOID IndexStockHostPanel::GetInterface(LPCTSTR name) {
  if (page_ && std::wstring(name) == L"single_detail_panel_base")
    return page_->GetInterface(name);
  return DetailPlaceholderPanel::GetInterface(name);
}

DetailPanelMaker ChartStandInMaker(bool index_page) {
  return [index_page](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    if (kind == 3 && index_page)
      return new IndexStockHostPanel(pm);
    if (kind == 1 || kind == 3)
      return new DetailChartStandInPanel(pm, kind);
    if (kind == 2)
      return new BlockDetailHostPanel(pm);
    return new DetailPlaceholderPanel(pm, kind);
  };
}

}  // namespace mainpanel

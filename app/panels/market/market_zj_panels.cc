/*
 * Runs a list page made of one quote grid and two charts, described by a Page record, so that the
 * two concrete pages at the end differ in that record and in the model they build. Create finds
 * the controls and attaches the handlers. Showing the page then hands the grid a new model and
 * queues a focus message to the panel itself. A selected row comes back as "stockitemselected" and
 * moves both charts to that security, while the charts report watchlist changes and page turns
 * back through the listener interface.
 */
#include "app/panels/market/market_zj_panels.h"

#include <climits>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/panels/market/grid_model_zj.h"
#include "app/panels/market/internal/grid_place_log.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// GetInterface returns an untyped pointer, so the cast is right only for the name asked for here.
// A null control is allowed and gives null, which lets a layout do without a chart.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

// Page holds bare string pointers and page_ copies just those, so the strings must outlive the
// panel; both pages pass literals.
MarketZjListPanel::MarketZjListPanel(DuiLib::CPaintManagerUI* pm, const Page& page)
    : PanelBase(pm, page.instance), page_(page) {}

MarketZjListPanel::~MarketZjListPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketZjListPanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone.
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    // Otherwise a chart would keep a listener pointer to a destroyed panel.
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
}

// The result is a MarketZjListPanel pointer passed as void. Cast it back to that type before
// converting it to IChartInfoChangedInterface, whose part of the object lies at another address.
LPVOID MarketZjListPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, page_.class_name) ||
      DuiLib::EqualNoCase(name, L"MarketZjListPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketZjListPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Only a layout that fails to load gives false. Without a paint manager or a grid the result is
// still true, but the early returns leave the page without its notification handler.
bool MarketZjListPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, page_.layout, pump)) {
    fw::log::LogError(L"%ls", page_.failure);
    return false;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm)
    return true;
  if (DuiLib::CControlUI* c = FindSubControl(page_.grid))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (!grid_)
    return true;
  grid_->SetMenuOwner(pm, this);
  grid_->SetEmptyTips(L"暂无数据");
  if (GridCtrl* g = grid_->grid()) {
    g->default_sort_column = page_.sortColumn;
    g->sort_column = page_.sortColumn;
    AddHandler(g->after_paint_handlers, &MarketZjListPanel::OnGridPainted, this);
  }
  kchart_ = AsChart(FindSubControl(L"kchart"));
  fchart_ = AsChart(FindSubControl(L"fchart"));
  // Both charts get the same setup apart from the period: the time-sharing line for fchart_, the
  // day K-line for kchart_. Either may be missing.
  for (auto [chart, period] :
       {std::pair{fchart_, kline::kPeriodTLine}, std::pair{kchart_, kline::kPeriodDay}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
    chart->SetPeriodListener(this);
  }
  // Attached last, so notifications arrive only once the grid and the charts have been looked up.
  OnNotify += DuiLib::MakeDelegate(this, &MarketZjListPanel::OnSelfNotify);
  return true;
}

void MarketZjListPanel::OnZxgChanged() {
  if (!grid_)
    return;
  // The cache goes first, or the repaint below could draw the old cell contents again.
  if (GridCtrl* g = grid_->grid(); g && g->model())
    g->model()->ClearCache();
  grid_->Invalidate();
  grid_->NeedUpdate();
}

void MarketZjListPanel::OnChartPageTurn(int direction) {
  // Only zero or nonzero counts: 0 passes false, while 1 and -1 both pass true.
  if (grid_ && grid_->grid())
    grid_->grid()->ScrollPage(direction != 0);
}

// Returning true in every branch lets the other delegates on OnNotify run as well; a false would
// stop them.
bool MarketZjListPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (type == DUI_MSGTYPE_SETFOCUS) {
    if (pm && grid_)
      grid_->SetFocus();
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // The charts must hear of hiding too, so this comes before the early return for a hidden page.
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (!shown || !grid_)
      return true;
    GridListDataModel* model = NewModel();
    // The row count is read while the model is still held here; after SetDataModel it belongs to
    // the grid.
    fw::log::LogInfo(L"[%ls] list of [%d] rows.", page_.class_name, model->GetRowCount());
    grid_->SetDataModel(model, 1);
    // Sent asynchronously, so the focus moves after the current visibility message has been
    // handled.
    if (pm)
      pm->SendNotify(this, L"setzjpmgridfocus", 0, 0, true);
  } else if (type == L"setzjpmgridfocus") {
    if (pm && grid_) {
      grid_->SetFocus();
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    if (!kchart_ || !fchart_)
      return true;
    // wParam carries market and code packed into one 32-bit id, which is split here; the code is
    // GBK and the charts take wide text.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    chart_code_ = sysapi::GbkToWide(mc.code);
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_})
      chart->SetStock(mc.market, chart_code_, true, INT_MAX, 0);
    fw::log::LogInfo(L"[%ls] charts show [%d:%ls].", page_.class_name, mc.market,
                     chart_code_.c_str());
  }
  return true;
}

// The grid's place on screen and its row count, for the stages that look
// at the page.
void MarketZjListPanel::OnGridPainted(WPARAM, LPARAM) {
  place_log_.Log(page_.class_name, grid_ ? grid_->grid() : nullptr,
                 GetManager() ? GetManager()->GetPaintWindow() : nullptr);
}

// ---- the two pages ----

MarketHushenHangqingZJPMPanel::MarketHushenHangqingZJPMPanel(DuiLib::CPaintManagerUI* pm)
    : MarketZjListPanel(pm,
                        {L"MarketHushenHangqingZJPMPanel", L"market_hs_hq_zjpm_container",
                         L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
                         L"market_hushen_hangqing_zjpm_panel.xml",
                         L"MarketHushenHangqingZJPMPanel::Create创建“资金排名”窗格失败！！！",
                         L"grid_zjpm", 4}) {}

GridListDataModel* MarketHushenHangqingZJPMPanel::NewModel() {
  auto* model = new GridModelZJPM;
  model->Configure(0, 0, std::string());
  return model;
}

// The sort position is 2 here and 4 on the other page, although both sort by today's net buy: it
// counts columns of the page's own model.
MarketHushenHangqingZJXGPanel::MarketHushenHangqingZJXGPanel(DuiLib::CPaintManagerUI* pm)
    : MarketZjListPanel(pm,
                        {L"MarketHushenHangqingZJXGPanel", L"market_hs_hq_zjxg_container",
                         L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
                         L"market_hushen_hangqing_zjxg_panel.xml",
                         L"MarketHushenHangqingZJXGPanel::Create创建“资金排名”窗格失败！！！",
                         L"grid_zjxg", 2}) {}

GridListDataModel* MarketHushenHangqingZJXGPanel::NewModel() {
  auto* model = new GridModelZJXG;
  model->Configure(0, 0, std::string());
  return model;
}

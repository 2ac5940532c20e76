/*
 * Builds a grid of K-line charts for one stock, each chart with its own period, and keeps their
 * data requests in step with the panel's visibility. SetStock detaches and deletes the old charts,
 * then Rebuild fills the container that Create found, row by row, from the table in LayoutOf.
 * Charts walks that container whenever the charts are needed, so no second list can go stale.
 * Visibility changes reach ShowCharts through OnSelfNotify, and |bars_wanted_| carries the
 * requests that a build in a hidden panel left open.
 */
#include "app/panels/detail/multi_period_panel.h"

#include <climits>

#include "app/charts/kline/kline_chart.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr DWORD kBorderColour = 0xFF1C1D21;

}  // namespace

// The result points into a static table, so callers neither free it nor need to copy it. Layout 2
// is the second row: 2 x 3 cells with six periods. Layout 4 has 12 cells for 10 periods, which
// leaves its last two cells empty.
const MarketHushenHangqingDuoZhouqiTongLiePanel::GridLayout*
MarketHushenHangqingDuoZhouqiTongLiePanel::LayoutOf(int layout) {
  // Periods: 0 day, 1/2/3/4/5 one to sixty minutes, 7 week, 8 month,
  // 9 quarter, 10 year.
  static const GridLayout kLayouts[] = {
      {2, 2, {1, 5, 0, 7}},
      {2, 3, {1, 4, 5, 0, 7, 8}},
      {3, 3, {1, 2, 4, 5, 0, 7, 8, 9, 10}},
      {3, 4, {1, 2, 3, 4, 5, 0, 7, 8, 9, 10}},
  };
  if (layout < 1 || layout > 4)
    return nullptr;
  return &kLayouts[layout - 1];
}

MarketHushenHangqingDuoZhouqiTongLiePanel::MarketHushenHangqingDuoZhouqiTongLiePanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_dzqtl_container") {}

MarketHushenHangqingDuoZhouqiTongLiePanel::~MarketHushenHangqingDuoZhouqiTongLiePanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoZhouqiTongLiePanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone: they
  // forget it as their listener first.
  for (kline::CKLineChartPanelUI* chart : Charts())
    chart->SetPeriodListener(nullptr);
}

LPVOID MarketHushenHangqingDuoZhouqiTongLiePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingDuoZhouqiTongLiePanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHushenHangqingDuoZhouqiTongLiePanel::Create(DuiLib::CContainerUI* parent,
                                                       DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(
        L"MarketHushenHangqingDuoZhouqiTongLiePanel::Create创建“多周期同列”窗格失败！！！");
    return false;
  }
  // A layout without "dzqtl" doesn't fail the creation: the container stays null, and Charts,
  // SetStock and Rebuild then have nothing to work on.
  if (GetManager()) {
    if (DuiLib::CControlUI* c = FindSubControl(L"dzqtl"))
      m_pGridBox = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoZhouqiTongLiePanel::OnSelfNotify);
  return true;
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::SetStock(int16_t market,
                                                         const std::string& code,
                                                         int layout) {
  market_ = market;
  code_ = code;
  // The number is stored unchecked. One that LayoutOf doesn't know leaves the grid empty, and a
  // later call with 0 keeps that number.
  if (layout != 0)
    m_nLayout = layout;
  // The rows go first: their charts forget this panel before the layout
  // deletes them.
  for (kline::CKLineChartPanelUI* chart : Charts())
    chart->SetPeriodListener(nullptr);
  if (m_pGridBox)
    m_pGridBox->RemoveAll();
  Rebuild();
}

std::vector<kline::CKLineChartPanelUI*> MarketHushenHangqingDuoZhouqiTongLiePanel::Charts() const {
  std::vector<kline::CKLineChartPanelUI*> charts;
  if (!m_pGridBox)
    return charts;
  for (int r = 0; r < m_pGridBox->GetCount(); ++r) {
    auto* row =
        static_cast<DuiLib::CContainerUI*>(m_pGridBox->GetItemAt(r)->GetInterface(L"Container"));
    // Both levels are checked by interface name, so the plain controls that fill unused cells are
    // passed over.
    if (!row)
      continue;
    for (int c = 0; c < row->GetCount(); ++c) {
      if (auto* chart = static_cast<kline::CKLineChartPanelUI*>(
              row->GetItemAt(c)->GetInterface(L"KLineChartPanelUI")))
        charts.push_back(chart);
    }
  }
  return charts;
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::Rebuild() {
  const GridLayout* grid = LayoutOf(m_nLayout);
  // SetStock has already emptied the grid, so an empty code or an unknown layout leaves it blank
  // instead of showing the previous stock.
  if (code_.empty() || !m_pGridBox || !grid)
    return;
  const std::wstring code = sysapi::GbkToWide(code_);
  // Charts made inside a hidden grid stay unconnected until it shows.
  const bool shown = IsVisible();
  // Remembers that the charts made now have not asked for bars, so that ShowCharts does it the
  // first time the panel shows.
  bars_wanted_ = !shown;
  size_t next = 0;
  for (int r = 0; r < grid->rows; ++r) {
    auto* row = new DuiLib::CHorizontalLayoutUI;
    // Separators go only between cells: the last row gets no bottom border and the last column no
    // right one. The 2-pixel inset leaves room for the line.
    if (r + 1 < grid->rows) {
      row->SetAttribute(L"inset", L"0,0,0,2");
      row->SetAttribute(L"bottombordersize", L"2");
      row->SetBorderColor(kBorderColour);
    }
    // The row joins the grid first, so that every cell added to it is
    // initialised once, with the window's paint manager.
    if (!m_pGridBox->Add(row)) {
      delete row;
      continue;
    }
    for (int c = 0; c < grid->columns; ++c) {
      const bool last_cell = c + 1 == grid->columns;
      if (next < grid->periods.size()) {
        // The period is used up even if the chart can't be added, so a failed cell doesn't shift
        // the periods of those after it.
        const int period = grid->periods[next++];
        auto* chart = new kline::CKLineChartPanelUI;
        if (!last_cell) {
          chart->SetAttribute(L"inset", L"0,0,2,0");
          chart->SetAttribute(L"rightbordersize", L"2");
          chart->SetBorderColor(kBorderColour);
        }
        // The row owns the chart only once Add succeeds; until then it has to be deleted here.
        if (!row->Add(chart)) {
          delete chart;
          continue;
        }
        // Period, listener and visibility are set before SetStock binds the chart, so the binding
        // already finds them in place.
        chart->SetPeriod(period);
        chart->SetWatchlistKeys(true);
        chart->SetPeriodListener(this);
        chart->m_bPeriodBox = true;
        chart->OnVisible(shown);
        chart->SetStock(market_, code, shown, INT_MAX, 0);
      } else {
        auto* empty = new DuiLib::CControlUI;
        if (!last_cell) {
          empty->SetAttribute(L"rightbordersize", L"2");
          empty->SetBorderColor(kBorderColour);
        }
        row->Add(empty);
      }
    }
  }
  fw::log::LogInfo(
      "[MarketHushenHangqingDuoZhouqiTongLiePanel] market[%d] code[%s] layout[%d] "
      "charts[%d]",
      market_, code_.c_str(), m_nLayout, static_cast<int>(Charts().size()));
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::ShowCharts(bool shown) {
  // The bars are requested once for each hidden build. After that, hiding and showing the panel
  // only passes OnVisible on to the charts.
  const bool request = shown && bars_wanted_;
  if (request)
    bars_wanted_ = false;
  for (kline::CKLineChartPanelUI* chart : Charts()) {
    chart->OnVisible(shown);
    // Charts bound while hidden ask for their bars once they show.
    if (request)
      chart->KLineDataReq(kline::KLStruct::ePushRegist, true);
  }
}

bool MarketHushenHangqingDuoZhouqiTongLiePanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The sender check keeps out visibility changes of other controls. Returning true lets the
  // remaining delegates of the notification run.
  if (msg && msg->pSender == this && msg->sType == DUI_MSGTYPE_VISIBLESETED)
    ShowCharts(msg->wParam != 0);
  return true;
}

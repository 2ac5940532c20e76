// The indicator sets of the single-stock page's K-line chart.
#include "app/panels/detail/single_stock_indicators.h"

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/panels/detail/detail_services.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

// Gives 0 without a chart or a pane manager, which also keeps the loop in DeletePanesFrom from
// touching a null chart.
int SingleStockIndicators::PaneCount() const {
  kline::CKLineChartPanelUI* kline = owner_->PageKLine();
  return kline && kline->ZBPanes() ? kline->ZBPanes()->region_count() : 0;
}

void SingleStockIndicators::DeletePanesFrom(int first) {
  kline::CKLineChartPanelUI* kline = owner_->PageKLine();
  // Runs from the last pane down, so a deletion cannot shift the index of a pane still to go: with
  // 5 panes and first 1 it deletes 4, 3, 2, 1.
  for (int i = PaneCount() - 1; i >= first; --i)
    kline->DeleteZBPane(i);
  // The recorded names are cut at the same index; a shorter list is not padded.
  if (names_.size() > static_cast<size_t>(first))
    names_.resize(static_cast<size_t>(first));
}

void SingleStockIndicators::AddPane(const std::wstring& name) {
  // An indicator that is not shown yet gets a pane of its own.
  kline::CKLineChartPanelUI* kline = owner_->PageKLine();
  if (kline && kline->FindShownZB(name) < 0)
    kline->ToggleZB(name);
  // The name is recorded even when the chart already shows the indicator or there is no chart.
  Add(name);
}

void SingleStockIndicators::OnSbqlzfClick() {
  owner_->SelectDayKLineView();
  DeletePanesFrom(0);
  // With all panes deleted, pane 0 is filled by index first; the other three indicators then go
  // through AddPane.
  if (kline::CKLineChartPanelUI* kline = owner_->PageKLine())
    kline->SetZBByName(0, L"趋势长盈12");
  Add(L"趋势长盈12");
  for (const wchar_t* name : {L"冰火量能", L"多空决策", L"四维共振"})
    AddPane(name);
}

void SingleStockIndicators::OnShzjzfClick() {
  owner_->SelectDayKLineView();
  const std::wstring names[] = {SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_7"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_8"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_36")};
  // Pane 0 keeps its indicator; the others are replaced.
  DeletePanesFrom(1);
  AddPane(L"VOL");
  for (const std::wstring& n : names)
    AddPane(n);
}

void SingleStockIndicators::Reset() {
  kline::CKLineChartPanelUI* kline = owner_->PageKLine();
  if (!kline)
    return;
  // Chart and names are cleared together, and without a chart neither is touched. Afterwards the
  // names are exactly MA and VOL.
  kline->RemoveAllZB();
  names_.clear();
  kline->SetZBByName(0, L"MA");
  Add(L"MA");
  AddPane(L"VOL");
}

bool SingleStockIndicators::OnClick(const std::wstring& name) {
  // Button names are compared without regard to case.
  auto is = [&name](const wchar_t* n) { return DuiLib::EqualNoCase(name.c_str(), n); };
  if (is(L"reset_zb_btn"))
    Reset();
  else if (is(L"zb_sbqlzf_btn"))
    OnSbqlzfClick();
  else if (is(L"zb_shzjzf_btn"))
    OnShzjzfClick();
  else
    return false;
  return true;
}

}  // namespace single_detail

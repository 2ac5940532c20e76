// The single-stock page's valuation tab: page 6 of the analysis area, the
// shared valuation page under the page's own option and title names.
#include "app/panels/detail/single_stock_panel.h"

#include "base/log.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

const detail_views::ValuationNames& SingleStockValuationNames() {
  static const detail_views::ValuationNames kNames = {
      L"op_single_channel",
      L"op_single_seat",
      {L"op_single_gztd_three_year", L"op_single_gztd_five_year", L"op_single_gztd_ten_year"},
      {L"op_single_gzfw_three_year", L"op_single_gzfw_five_year", L"op_single_gzfw_ten_year"},
      L"single_gztd_title",
      L"single_gzfw_title",
      L"btn_stock_gztd_tip",
      L"btn_stock_gzfw_tip",
      L"ss_gztd_periods",
      L"ss_gzfw_periods"};
  return kNames;
}

}  // namespace single_detail

CLineChartValSExUI* SingleStockPanel::ValuationChart() const {
  return valuation_.Chart();
}

void SingleStockPanel::InitValuationTab() {
  valuation_.set_owner_window(owner_window_);
  valuation_.Init(miscutil::TodayYmd(), this);
}

void SingleStockPanel::OnIndexValuationSpaceClick() {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (!tab)
    return;
  tab->SelectItem(6);
  OpenAnalysisPane();
  RequestValuationChannel();
  RequestPeBand();
}

bool SingleStockPanel::OnValuationOption(const std::wstring& name) {
  valuation_.SetSecurity(m_nSetCode, m_strCode);
  return valuation_.OnOption(name, miscutil::TodayYmd());
}

void SingleStockPanel::RequestValuationChannel() {
  valuation_.SetSecurity(m_nSetCode, m_strCode);
  valuation_.RequestChannel();
}

void SingleStockPanel::RequestPeBand() {
  valuation_.SetSecurity(m_nSetCode, m_strCode);
  valuation_.RequestPeBand();
}

void SingleStockPanel::OnGetZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (!valuation_.OnChannelAnswer(ok, rsp))
    return;
  fw::log::LogInfo(
      L"[SingleStockPanel] valuation channel code[%s] records[%d] shown[%d] ok[%d] seat option "
      L"rect%s.",
      m_strCode.c_str(), static_cast<int>(valuation_.channel_size()),
      static_cast<int>(valuation_.channel_filtered_size()), ok,
      ScreenRectText(L"op_single_seat").c_str());
}

void SingleStockPanel::OnGetDataGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
  if (!valuation_.OnPeBandAnswer(ok, rsp))
    return;
  fw::log::LogInfo(L"[SingleStockPanel] valuation pe code[%s] records[%d] shown[%d] ok[%d].",
                   m_strCode.c_str(), static_cast<int>(valuation_.pe_size()),
                   static_cast<int>(valuation_.pe_filtered_size()), ok);
}

void SingleStockPanel::DrawValuationChart() {
  valuation_.set_owner_window(owner_window_);
  valuation_.DrawChart();
}

void SingleStockPanel::UpdateValuationLabels() {
  valuation_.UpdateLabels();
}

bool SingleStockPanel::OnValuationChartNotify(void* param) {
  return valuation_.OnChartNotify(param);
}

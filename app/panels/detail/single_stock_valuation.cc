// The single-stock page's valuation tab: page 6 of the analysis area, the
// shared valuation page under the page's own option and title names.
#include "app/panels/detail/single_stock_valuation.h"

#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

// Connects the shared valuation view to the single-stock page by giving it this page's control
// names and a lookup through the owner. Requests and options first hand the view the shown market
// and code. Answers arrive through signals shared with other listeners, so each is offered to the
// view, and only those it accepts are logged. Drawing, labels and chart events pass straight
// through to the view.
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

// The lookup captures the owner pointer itself, so the owner must outlive the view.
SingleStockValuation::SingleStockValuation(ISingleStockValuationOwner* owner)
    : owner_(owner), view_(SingleStockValuationNames(), [owner](const wchar_t* name) {
        return owner->FindPageControl(name);
      }) {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetZbDataGztd.connect(this, &SingleStockValuation::OnGetZbDataGztdRsp);
  wapi.sigGetDataGzfw.connect(this, &SingleStockValuation::OnGetDataGzfwRsp);
}

// The signals outlive this object, and without disconnecting they would call into a destroyed one.
SingleStockValuation::~SingleStockValuation() {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetZbDataGztd.disconnect(this);
  wapi.sigGetDataGzfw.disconnect(this);
}

// The window and page control are fetched here rather than in the constructor, and the window is
// set before the view initialises.
void SingleStockValuation::Init() {
  view_.set_owner_window(owner_->PageWindow());
  view_.Init(miscutil::TodayYmd(), owner_->PageControl());
}

// The security is refreshed first, so that the view handles the option for the stock now shown.
bool SingleStockValuation::OnOption(const std::wstring& name) {
  view_.SetSecurity(owner_->ShownMarket(), owner_->ShownCode());
  return view_.OnOption(name, miscutil::TodayYmd());
}

void SingleStockValuation::RequestChannel() {
  view_.SetSecurity(owner_->ShownMarket(), owner_->ShownCode());
  view_.RequestChannel();
}

void SingleStockValuation::RequestPeBand() {
  view_.SetSecurity(owner_->ShownMarket(), owner_->ShownCode());
  view_.RequestPeBand();
}

// A false result from the view ends the handling, so the counts logged below are read after an
// accepted answer; ok is logged as received.
void SingleStockValuation::OnGetZbDataGztdRsp(int ok,
                                              const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (!view_.OnChannelAnswer(ok, rsp))
    return;
  fw::log::LogInfo(
      L"[SingleStockPanel] valuation channel code[%s] records[%d] shown[%d] ok[%d] seat option "
      L"rect%s.",
      owner_->ShownCode().c_str(), static_cast<int>(view_.channel_size()),
      static_cast<int>(view_.channel_filtered_size()), ok,
      owner_->ControlRectText(L"op_single_seat").c_str());
}

void SingleStockValuation::OnGetDataGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
  if (!view_.OnPeBandAnswer(ok, rsp))
    return;
  fw::log::LogInfo(L"[SingleStockPanel] valuation pe code[%s] records[%d] shown[%d] ok[%d].",
                   owner_->ShownCode().c_str(), static_cast<int>(view_.pe_size()),
                   static_cast<int>(view_.pe_filtered_size()), ok);
}

void SingleStockValuation::DrawChart() {
  // Set again on each draw, so the view uses the owner's current window rather than the one known
  // at Init.
  view_.set_owner_window(owner_->PageWindow());
  view_.DrawChart();
}

void SingleStockValuation::UpdateLabels() {
  view_.UpdateLabels();
}

bool SingleStockValuation::OnChartNotify(void* param) {
  return view_.OnChartNotify(param);
}

}  // namespace single_detail

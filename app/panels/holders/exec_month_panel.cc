/*
 * Asks the server for monthly counts and draws them as two line charts. Create finds the controls
 * and sends the first request; the answer is matched by id, stored in months_ and turned into
 * chart data by BuildMonthCharts. The tab page follows the request: 1 while waiting, 3 after a
 * failure, 0 with data. A click on the retry control sends a new request, whose id replaces the
 * old one.
 */
#include "app/panels/holders/exec_month_panel.h"

#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_exec_position_per_month_panel.xml";
constexpr DWORD kIncreaseColor = 0xFFEA2827;
constexpr DWORD kReductionColor = 0xFF4CBB5B;

}  // namespace

MonthCharts BuildMonthCharts(const std::vector<data_wapi_signal::ExecMonthPositionItem>& months) {
  MonthCharts charts;
  charts.header.title = L"时间";
  // Walks from the back so the oldest month is drawn first. The test comes before the decrement,
  // so the unsigned index never wraps and an empty list gives empty charts.
  for (size_t k = months.size(); k-- > 0;) {
    const data_wapi_signal::ExecMonthPositionItem& m = months[k];
    // The list's first month, drawn last, gets no label: three months give three points and three
    // tips in each chart but only two labels.
    if (k > 0)
      charts.header.x_labels.push_back(sysapi::FormatW(L"%d", m.lastTradeDay));
    LineChartPoint add;
    add.value = m.incrNum;
    charts.increases.push_back(add);
    charts.increase_tips.push_back(sysapi::FormatW(L"%d\r\n增仓数：%d", m.lastTradeDay, m.incrNum));
    LineChartPoint dec;
    dec.value = m.decrNum;
    charts.reductions.push_back(dec);
    charts.reduction_tips.push_back(
        sysapi::FormatW(L"%d\r\n减仓数：%d", m.lastTradeDay, m.decrNum));
  }
  return charts;
}

MarketHuShenToolExecPositionPerMonthPanel::MarketHuShenToolExecPositionPerMonthPanel(
    DuiLib::CPaintManagerUI* pm,
    const std::wstring& title)
    : HolderPoolBase(pm, L"market_stock_pick_form_container", title) {
  data_wapi_signal::GetCommonSignals().sigGetExecPerMonthPosition.connect(
      this, &MarketHuShenToolExecPositionPerMonthPanel::OnExecPerMonthPosition);
}

MarketHuShenToolExecPositionPerMonthPanel::~MarketHuShenToolExecPositionPerMonthPanel() {
  // The shared hub must not keep a slot into a deleted panel.
  data_wapi_signal::GetCommonSignals().sigGetExecPerMonthPosition.disconnect(this);
}

bool MarketHuShenToolExecPositionPerMonthPanel::Create(DuiLib::CContainerUI* parent,
                                                       DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump))
    return false;
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  add_ = dynamic_cast<CLineChartUI*>(FindSubControl(L"linechart_add"));
  dec_ = dynamic_cast<CLineChartUI*>(FindSubControl(L"linechart_dec"));
  // Only this control is connected, so OnControlNotify needs no check of the sender's name.
  if (DuiLib::CControlUI* retry = FindSubControl(L"retry_load"))
    retry->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolExecPositionPerMonthPanel::OnControlNotify);
  // Comes last, so the tab and the charts are already found when the loading page is selected or
  // an answer arrives.
  RequestPerMonthPosition();
  return true;
}

int MarketHuShenToolExecPositionPerMonthPanel::page() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

void MarketHuShenToolExecPositionPerMonthPanel::RequestPerMonthPosition() {
  if (tab_)
    tab_->SelectItem(1);
  DataWapi* wapi = DataWapi::GetInstance();
  // The client-information headers go with it (NewRequest).
  HttpRequestInfo request = wapi->MakeExecPerMonthPositionRequest();
  // Kept before the post, so that the answer finds its id; an answer to an earlier request no
  // longer matches.
  requestId_ = request.requestId;
  wapi->PostGetExecPerMonthPosition(request);
}

void MarketHuShenToolExecPositionPerMonthPanel::OnExecPerMonthPosition(
    int ok,
    const data_wapi_signal::GetExecPerMonthPositionRsp& rsp) {
  if (requestId_ == 0 || rsp.request.requestId != requestId_)
    return;
  // A failure leaves months_ and the charts as they were and only shows the retry page.
  if (ok != 1) {
    if (tab_)
      tab_->SelectItem(3);
    return;
  }
  if (tab_)
    tab_->SelectItem(0);
  months_ = rsp.items;
  fw::log::LogInfo(L"[MarketHuShenToolExecPositionPerMonthPanel] months[%d]",
                   static_cast<int>(months_.size()));
  RefreshCharts();
}

void MarketHuShenToolExecPositionPerMonthPanel::RefreshCharts() {
  const MonthCharts charts = BuildMonthCharts(months_);
  // Each chart gets a single line, a colour with its points, and the tips in the same order as the
  // points.
  if (add_)
    add_->SetData(charts.header, {{kIncreaseColor, charts.increases}}, charts.increase_tips);
  if (dec_)
    dec_->SetData(charts.header, {{kReductionColor, charts.reductions}}, charts.reduction_tips);
}

bool MarketHuShenToolExecPositionPerMonthPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_CLICK)
    RequestPerMonthPosition();
  return true;
}

}  // namespace holders

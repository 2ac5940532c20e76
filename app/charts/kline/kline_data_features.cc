// Wiring of the chart's data features: the web API slots of a full chart,
// what a newly bound stock asks for, and the teardown.
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_his_tline_dlg.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/winc/winc.h"

namespace kline {

void CKLineChartPanelUI::ConnectDataFeatures() {
  if (m_bDataFeaturesConnected || m_nChartMode != 0)
    return;
  // The web API's replies reach the UI loop only: without one (a chart
  // outside the program's loops) nothing would ever answer.
  if (!data_center::AppLoops::HasUiLoop()) {
    fw::log::LogInfo(
        L"CKLineChartPanelUI::ConnectDataFeatures | no UI loop: marks, web "
        L"indicators and chips not available");
    return;
  }
  m_bDataFeaturesConnected = true;
  m_webZB.Connect();
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetCirHolderChangeZbData.connect(this, &CKLineChartPanelUI::OnCirHolderChangeZbDataRsp);
  m_chips.Connect();
  m_marks.Connect();
  EnsureChipTimer();
}

void CKLineChartPanelUI::DisconnectDataFeatures() {
  m_webZB.Disconnect();
  if (m_pHisTLineDlg != nullptr) {
    if (m_pHisTLineDlg->GetHWND() != nullptr)
      ::DestroyWindow(m_pHisTLineDlg->GetHWND());
    delete m_pHisTLineDlg;
    m_pHisTLineDlg = nullptr;
  }
  if (m_bChipTimerOn && GetManager() != nullptr)
    GetManager()->KillTimer(this, 1);
  m_bChipTimerOn = false;
  if (!m_bDataFeaturesConnected)
    return;
  m_bDataFeaturesConnected = false;
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetCirHolderChangeZbData.disconnect(this);
  m_chips.Disconnect();
  m_marks.Disconnect();
}

void CKLineChartPanelUI::OnStockBoundDataFeatures() {
  // What belonged to the previous stock goes with it.
  m_webZB.OnStockBound();
  m_chips.OnStockBound();
  m_marks.OnStockBound();
  if (m_bDataFeaturesConnected && m_nMarket != 0xFFFF && !m_strCode.empty())
    m_webZB.RequestShown();
}

namespace {

class ChartNeighbours : public IKLineNeighbours {
 public:
  explicit ChartNeighbours(CKLineChartPanelUI* chart) : chart_(chart) {}
  void ShowHisTLineDlg(int index, bool show, int flag) override {
    chart_->ShowHisTLineDlg(index, show, flag);
  }
  bool HisTLineDlgVisible() override { return chart_->HisTLineDlgVisible(); }
  void UpdateChipView(int index) override {
    chart_->Chips().UpdateChipView(index, chart_->Input().pointer().mouse.y, false);
  }
  // The kit's tooltip of the chart control, shown where the mouse rests.
  void ShowTip(const std::wstring& text, int, int) override {
    if (chart_->GetToolTip() != text.c_str())
      chart_->SetToolTip(text.c_str());
  }
  void HideTip() override {
    if (!chart_->GetToolTip().IsEmpty())
      chart_->SetToolTip(L"");
  }
  void ShowStockCompareMenu(int x, int y) override { chart_->ShowStockCompareMenu(x, y); }

 private:
  CKLineChartPanelUI* chart_;
};

}  // namespace

std::unique_ptr<IKLineNeighbours> MakeChartNeighbours(CKLineChartPanelUI* chart) {
  return std::make_unique<ChartNeighbours>(chart);
}

int CKLineChartPanelUI::FindShownZB(const std::wstring& name) const {
  return m_pZBRegionMgr != nullptr ? m_pZBRegionMgr->FindRegionByZB(name) : -1;
}

bool CKLineChartPanelUI::HisTLineDlgVisible() const {
  return m_pHisTLineDlg != nullptr && m_pHisTLineDlg->GetHWND() != nullptr &&
         ::IsWindowVisible(m_pHisTLineDlg->GetHWND());
}

}  // namespace kline

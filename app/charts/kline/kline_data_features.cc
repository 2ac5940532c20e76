// Wiring of the chart's data features: the web API slots of a full chart,
// what a newly bound stock asks for, and the teardown.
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
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetSmChangeDate.connect(this, &CKLineChartPanelUI::OnSmChangeDateRsp);
  common.sigGetKLineMarkDate.connect(this, &CKLineChartPanelUI::OnKLineMarkDateRsp);
  common.sigHttpRequestFileCDNFirst.connect(this, &CKLineChartPanelUI::OnFileCDNFirstRsp);
  common.sigGetZbDataForeignHold.connect(this, &CKLineChartPanelUI::OnZbDataForeignHoldRsp);
  common.sigGetZbDataMarginDelta.connect(this, &CKLineChartPanelUI::OnZbDataMarginDeltaRsp);
  common.sigGetZbDataShx.connect(this, &CKLineChartPanelUI::OnZbDataShxRsp);
  common.sigGetZbDataHcsw.connect(this, &CKLineChartPanelUI::OnZbDataHcswRsp);
  common.sigGetZbDataLtmxGzzz.connect(this, &CKLineChartPanelUI::OnZbDataLtmxGzzzRsp);
  common.sigGetZbDataLtmxQsqb.connect(this, &CKLineChartPanelUI::OnZbDataLtmxQsqbRsp);
  common.sigGetLtmxZbDataRealTimeGzzz.connect(this,
                                              &CKLineChartPanelUI::OnLtmxZbDataRealTimeGzzzRsp);
  common.sigGetLtmxZbDataRealTimeQsqb.connect(this,
                                              &CKLineChartPanelUI::OnLtmxZbDataRealTimeQsqbRsp);
  common.sigGetZbDataGztd.connect(this, &CKLineChartPanelUI::OnZbDataGztdRsp);
  common.sigGetZbDataCI.connect(this, &CKLineChartPanelUI::OnZbDataCIRsp);
  common.sigGetCirHolderChangeZbData.connect(this, &CKLineChartPanelUI::OnCirHolderChangeZbDataRsp);
  data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockInfo.connect(
      this, &CKLineChartPanelUI::OnLhbLastestOnListStockInfoRsp);
  data_center::DataCenterSignals::GetInstance()->getChip.connect(this,
                                                                 &CKLineChartPanelUI::OnChipData);
  KLineMarkFiles::Instance().sigTableChanged.connect(this, &CKLineChartPanelUI::TakeSharedMarks);
  for (int kind = 0; kind < kMarkFileKinds; ++kind)
    TakeSharedMarks(kind);
  RequestLhbDateFileMd5();
  RequestManagerDateFileMd5();
  RequestPublicOfferingDateFileMd5();
  RequestBlockTradeDateFileMd5();
  EnsureChipTimer();
}

void CKLineChartPanelUI::DisconnectDataFeatures() {
  CancelCIRefSubscription();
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
  common.sigGetSmChangeDate.disconnect(this);
  common.sigGetKLineMarkDate.disconnect(this);
  common.sigHttpRequestFileCDNFirst.disconnect(this);
  common.sigGetZbDataForeignHold.disconnect(this);
  common.sigGetZbDataMarginDelta.disconnect(this);
  common.sigGetZbDataShx.disconnect(this);
  common.sigGetZbDataHcsw.disconnect(this);
  common.sigGetZbDataLtmxGzzz.disconnect(this);
  common.sigGetZbDataLtmxQsqb.disconnect(this);
  common.sigGetLtmxZbDataRealTimeGzzz.disconnect(this);
  common.sigGetLtmxZbDataRealTimeQsqb.disconnect(this);
  common.sigGetZbDataGztd.disconnect(this);
  common.sigGetZbDataCI.disconnect(this);
  common.sigGetCirHolderChangeZbData.disconnect(this);
  data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockInfo.disconnect(this);
  data_center::DataCenterSignals::GetInstance()->getChip.disconnect(this);
  KLineMarkFiles::Instance().sigTableChanged.disconnect(this);
}

void CKLineChartPanelUI::OnStockBoundDataFeatures() {
  // What belonged to the previous stock goes with it.
  CancelCIRefSubscription();
  m_nCIRefSecurityId = 0;
  m_mapRtZbSecurity.clear();
  m_chipData.Clear();
  m_chipData.m_bHasLive = false;
  m_chipData.m_liveRecord.ClearLevels();
  m_chipData.m_nMarket = static_cast<int16_t>(m_nMarket);
  m_chipData.m_strCode = m_strCode;
  m_nChipShowDate = -1;
  m_mmapChipReq.clear();
  m_mapResearchMarks.clear();
  m_mapPrivateFundMarks.clear();
  m_vecSmHoverItems.clear();
  m_nSmHoverShown = -1;
  if (!m_bDataFeaturesConnected)
    return;
  for (int kind = 0; kind < kMarkFileKinds; ++kind)
    TakeSharedMarks(kind);
  if (m_nMarket == 0xFFFF || m_strCode.empty())
    return;
  RequestSmChangeDate(m_nMarket, m_strCode);
  RequestKLineMarkDate(m_nMarket, m_strCode);
  RequestShownWebZBData();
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
    chart_->UpdateChipView(index, chart_->m_ptMouse.y, false);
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

bool CKLineChartPanelUI::HisTLineDlgVisible() const {
  return m_pHisTLineDlg != nullptr && m_pHisTLineDlg->GetHWND() != nullptr &&
         ::IsWindowVisible(m_pHisTLineDlg->GetHWND());
}

}  // namespace kline

// MarketTrendAnalysisPanel: the market trend page (大势分析, page 46) of the
// 沪深 tool pages: the time-sharing charts of four indices, the live market
// breadth of 888002 and 888003 with the market-heat dial, the change-grade
// bars and breadth statistics of the stored days, the north- and
// south-bound connect funds, and an embedded page.
//
// Its quote registrations follow its visibility and the main window's
// state. UI thread only; the panel factory creates it and the page's tab
// owns it. It owns its controller.
#ifndef APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_PANEL_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/trend_analysis_controller.h"
#include "app/store/block_file_data.h"
#include "app/webapi/fund_records.h"
#include "base/sigslot.h"
#include "platform/webview/cef_web_ui.h"

class CBarChartUI;
class CLineChartUI;
class CDashboardUI;
namespace kline {
class CKLineChartPanelUI;
}

namespace trend_analysis {
// What the page asks of the program besides quotes (the day statistics of
// the block files come through the quote access); tests bind their own.
class ITrendAnalysisServices {
 public:
  virtual ~ITrendAnalysisServices() = default;
  virtual int64_t RequestNorthFund();
  virtual int64_t RequestSouthFund();
  virtual std::wstring PageUrl();
};
ITrendAnalysisServices& Services();
// Null binds the program's own again.
void SetServices(ITrendAnalysisServices* services);
}  // namespace trend_analysis

class MarketTrendAnalysisPanel : public duilib_base::PanelBase,
                                 public sigslot::has_slots<sigslot::multi_threaded_local>,
                                 public cefrel::IOnjsDialogHandler,
                                 public IToolTrendAnalysisHanlder {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/"
      L"market_hushen_tool_trendanalysis_panel.xml";

  explicit MarketTrendAnalysisPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketTrendAnalysisPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR cls) override;

  // The page's commands ("open.web") go to the common handling.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;

  // IToolTrendAnalysisHanlder.
  void OnMarketBreadthQuote(const data_center::StockHqRecord& record) override;
  void OnMarketHighLowQuote(const data_center::StockHqRecord& record) override;

  void ShowGradeBarChart(int category);
  void ShowTrendStatChart(int kind);
  void RequestNorthFund();
  void RequestSouthFund();
  void OnNorthFundRsp(int ok, const data_wapi_signal::GetSnFundDataRsp& rsp);
  void OnSouthFundRsp(int ok, const data_wapi_signal::GetSnFundSouthDataRsp& rsp);
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  void SetShown(bool shown);

  MarketHuShenToolTrendAnalysisController* controller() const { return controller_.get(); }
  bool shown() const { return shown_; }
  int bar_category() const { return bar_category_; }
  int bar_days() const { return bar_days_; }
  int stat_kind() const { return stat_kind_; }
  int stat_days() const { return stat_days_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void SetUpPage();
  void SetLabel(const wchar_t* name, const std::wstring& text);
  void SetSegments(const wchar_t* name, int32_t first, int32_t second, int32_t base);
  void SetChartsActive(bool active);
  bool Attached() const;
  void LogPlaces();

  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);

  std::unique_ptr<MarketHuShenToolTrendAnalysisController> controller_;
  std::array<kline::CKLineChartPanelUI*, 4> index_charts_{};
  CBarChartUI* barchart_ = nullptr;
  CLineChartUI* linechart_ = nullptr;
  CLineChartUI* linechart_bx_ = nullptr;
  CLineChartUI* linechart_nx_ = nullptr;
  DuiLib::CControlUI* heat_label_ = nullptr;
  CDashboardUI* heat_dial_ = nullptr;
  CCefWebUI* web_ = nullptr;
  bool page_registered_ = false;
  bool shown_ = true;
  int bar_days_ = 120;
  int bar_category_ = 2;
  int stat_days_ = 120;
  int stat_kind_ = 0;
  // The counted stocks of the last 888002 snapshot: the base of 888003's
  // shares (a fixed base overruns when more stocks are listed).
  int32_t counted_ = 0;
  bool places_logged_ = false;
  int64_t north_request_id_ = 0;
  int64_t south_request_id_ = 0;
};

#endif  // APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_PANEL_H_

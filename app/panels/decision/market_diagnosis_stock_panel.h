// MarketDiagnosisStockPanel: the stock-diagnosis page (智能诊股). The user
// picks an A share (the search box or a hot-stock button); the page shows
// its score on a ring with the share of industry peers it beats and a
// written summary, three ability sections with a yearly trend against the
// industry, four valuation rows, the price trend against the industry
// block, the current price on a support/resistance gauge and main-force
// money-flow bars whose today's bar follows the quote data center.
//
// Every answer counts only with the last request id of its kind; the quote
// registration that is cancelled is the one that was made.
//
// UI thread only. The parent container owns the panel.
#ifndef APP_PANELS_DECISION_MARKET_DIAGNOSIS_STOCK_PANEL_H_
#define APP_PANELS_DECISION_MARKET_DIAGNOSIS_STOCK_PANEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/decision/diagnosis_data.h"
#include "app/webapi/diagnosis_records.h"
#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/structs.h"

class CSearchEditUI;

class MarketDiagnosisStockPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\diagnosis_stock_panel\\"
      L"market_hushen_tooldiagnosis_stock_panel.xml";

  explicit MarketDiagnosisStockPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketDiagnosisStockPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // Makes the stock of |security_id| current (see the top).
  void LoadStock(int32_t security_id);
  // The search box's text through the keyboard wizard's search.
  void OnSearch();

  void OnHotStockRsp(int ok, const data_wapi_signal::GetDiagnoseHotStockRsp& rsp);
  void OnStockDetailRsp(int ok, const data_wapi_signal::GetDiagnoseStockDetailRsp& rsp);
  void OnTechnicalAnalysisRsp(int ok, const data_wapi_signal::GetDiagnoseTechnicalAnalysisRsp& rsp);
  void OnSupportResistanceRsp(
      int ok,
      const data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp& rsp);
  void OnCapitalFlowRsp(int ok, const data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp& rsp);
  void OnStockMFlow(const data_center::structs::GetStockMFlow_ans& ans,
                    const data_center::structs::GetStockMFlow_req& req,
                    const data_center::structs::ResultMsg& result);
  void OnMainFrameState(int code, HWND window);

  // What the page holds (tests and the program's checks).
  int16_t market() const { return market_; }
  const std::string& code() const { return code_; }
  int64_t detail_request() const { return requests_[1]; }
  int64_t technical_request() const { return requests_[2]; }
  int64_t support_request() const { return requests_[3]; }
  int64_t capital_request() const { return requests_[4]; }
  int64_t hot_request() const { return requests_[0]; }
  int requests_sent() const { return requests_sent_; }
  bool quote_registered() const { return quote_registered_; }
  const decision::MoneyFlowMap& daily() const { return daily_; }
  const decision::MoneyFlowMap& five_day() const { return five_day_; }
  const decision::MoneyFlowDay& today() const { return today_; }
  std::wstring Text(const wchar_t* name) const;
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  // The listing date and today the new-stock rule reads (tests set them).
  static void SetListingDateForTesting(int (*listing)(int16_t, const std::string&), int today);
  // Replaces the quote registration (tests count it).
  static void SetQuoteRegistrarForTesting(bool (*reg)(const data_center::structs::RegStockHq_req&,
                                                      int32_t*));

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);

 private:
  void InitControls();
  void RegisterQuote();
  void UnregisterQuote();
  void ChooseByName(const std::wstring& name, int32_t id);
  void FillSections(const data_wapi_signal::GetDiagnoseStockDetailRsp& rsp);
  // The values, ranks and names of section |section| from its three
  // indicators |metrics|; the section's chart shows the first.
  void FillSectionHeader(int section, const data_wapi_signal::DiagnoseMetric* const metrics[3]);
  void DrawSectionChart(int section, int indicator);
  void DrawTrendChart(const std::vector<data_wapi_signal::DiagnosePricePoint>& stock,
                      const std::vector<data_wapi_signal::DiagnosePricePoint>& industry);
  void PlacePriceMarker(double price);
  void DrawMoneyFlowBars(int kind);
  void SetLabel(const wchar_t* name, const std::wstring& text);
  void SetLabelIn(DuiLib::CControlUI* box, const wchar_t* name, const std::wstring& text);

  int32_t quote_request_ = 0;
  bool quote_registered_ = false;
  int16_t market_ = -1;
  std::string code_;
  std::wstring stock_name_;
  std::wstring comparison_name_;
  std::array<int64_t, 5> requests_{};  // hot, detail, technical, support, capital
  int requests_sent_ = 0;
  std::array<std::array<data_wapi_signal::DiagnoseMetric, 3>, 3> sections_{};
  decision::MoneyFlowMap daily_;
  decision::MoneyFlowMap five_day_;
  decision::MoneyFlowDay today_;
  CSearchEditUI* search_ = nullptr;
};

#endif  // APP_PANELS_DECISION_MARKET_DIAGNOSIS_STOCK_PANEL_H_

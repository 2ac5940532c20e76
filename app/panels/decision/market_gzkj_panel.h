// MarketGZKJPanel: the valuation-space page (估值空间) of the decision area.
// On the left a list of securities (22 indices, 8 core indices, a
// watchlist group or the matches of a search) with latest price, change
// rate and PE-TTM; on the right, for the selected row, the valuation
// channel and the PE-TTM percentile over the last 3, 5 or 10 years, drawn
// from the two downloaded day files of the security.
//
// Each chart answer counts only when it carries the last request id of its
// chart; a failed, cut or empty file shows the chart's "no data" page and
// keeps what the chart drew. The list quotes are subscribed while the page
// is shown and the quote connection is up.
//
// UI thread only. The parent container owns the panel.
#ifndef APP_PANELS_DECISION_MARKET_GZKJ_PANEL_H_
#define APP_PANELS_DECISION_MARKET_GZKJ_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/decision/valuation_space_data.h"
#include "app/webapi/file_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class CLineChartValSExUI;
class CSearchEditUI;

namespace decision {

// One entry of the index lists.
struct GzkjIndexEntry {
  int16_t market = 0;
  std::string code;
  std::wstring name;
  bool core = false;
};
// The 22 indices in list order (the core ones marked).
const std::vector<GzkjIndexEntry>& GzkjIndices();

}  // namespace decision

class MarketGZKJPanel : public duilib_base::PanelBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\market_gzkj_panel.xml";
  static constexpr const wchar_t* kRowLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\gzkjStockListItem.xml";

  explicit MarketGZKJPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketGZKJPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // The answers (also called by tests).
  void OnGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp);
  void OnGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp);
  void OnPeDailyRsp(int ok, const data_wapi_signal::GetDataPEDailyRsp& rsp);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnListQuotes(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& result);
  void OnZxgChanged(int& event, int& detail, int& group);
  void OnMainFrameState(int code, HWND window);

  // What the page holds (tests and the program's checks).
  void SelectSource(int combo_index);
  void SelectRow(int index);
  void SetPeriod(bool channel, int years);
  void SortByColumn(int column);
  void Search();
  void ClearSearch();
  void HoverPercentile(int position, bool shown);
  int RowCount() const;
  int32_t RowSecurityId(int index) const;
  std::wstring RowCell(int index, const wchar_t* name) const;
  DWORD RowCellColor(int index, const wchar_t* name) const;
  int32_t current_id() const { return current_id_; }
  int64_t pe_request() const { return pe_request_; }
  int64_t gztd_request() const { return gztd_request_; }
  int64_t gzfw_request() const { return gzfw_request_; }
  int gztd_years() const { return gztd_years_; }
  int gzfw_years() const { return gzfw_years_; }
  int TabPage(const wchar_t* name) const;
  std::wstring LabelText(const wchar_t* name) const;
  bool LabelVisible(const wchar_t* name) const;
  bool subscribed() const { return subscribed_; }
  const std::vector<decision::GzfwDayRecord>& gzfw_part() const { return gzfw_part_; }
  const std::vector<decision::GztdDayRecord>& gztd_part() const { return gztd_part_; }
  CLineChartValSExUI* gztd_chart() const { return gztd_chart_; }
  CLineChartValSExUI* gzfw_chart() const { return gzfw_chart_; }

  // Today as yyyymmdd (tests move it).
  static void SetTodayForTesting(int ymd);

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnPeriodChanged(DuiLib::TNotifyUI& msg);
  void OnCategorySelected(DuiLib::TNotifyUI& msg);

 private:
  struct Entry {
    int16_t market = 0;
    std::string code;
  };
  void InitControls();
  // Binds the two charts and the percentile chart's cross-hair.
  void InitCharts();
  void InitGroupItems();
  bool OnListNotify(void* param);
  void RowSelected(int index);
  void SelectQuietly(int index);
  bool OnRowNotify(void* param);
  bool OnPanelNotify(void* param);
  bool OnGztdTitleSize(void* param);
  bool OnGzfwCrossMove(void* param);
  void FillRows(const std::vector<Entry>& entries);
  void FillListRow(DuiLib::CControlUI* row, const Entry& entry, int position);
  void FillRowQuote(DuiLib::CControlUI* row);
  void FillRowPeTtm(DuiLib::CControlUI* row);
  void RefillRows();
  void OpenStockDetail(DuiLib::CControlUI* row);
  void SubscribeListQuotes();
  void UnsubscribeListQuotes();
  void DrawGztdChart();
  void UpdateGztdLegend();
  void LayoutGztdLegend();
  void DrawGzfwChart();
  void UpdateGzfwMessage();
  void ShowSentence(const decision::GzfwSentence& s);
  void FitRowWidth(const wchar_t* name);
  void ShowTab(DuiLib::CTabLayoutUI* tab, int page);
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  static int Today();

  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CComboUI* combo_ = nullptr;
  CSearchEditUI* search_ = nullptr;
  DuiLib::CTabLayoutUI* gztd_tab_ = nullptr;
  DuiLib::CTabLayoutUI* gzfw_tab_ = nullptr;
  DuiLib::CContainerUI* gztd_title_ = nullptr;
  CLineChartValSExUI* gztd_chart_ = nullptr;
  CLineChartValSExUI* gzfw_chart_ = nullptr;
  int sort_column_ = -1;
  bool ascending_ = true;
  int32_t current_id_ = -1;
  int64_t pe_request_ = 0;
  int64_t gztd_request_ = 0;
  int64_t gzfw_request_ = 0;
  int gztd_start_ = 0;
  int gzfw_start_ = 0;
  int gztd_years_ = 3;
  int gzfw_years_ = 3;
  int combo_index_ = 0;
  std::map<int, std::vector<Entry>> groups_;
  std::map<int32_t, int32_t> pe_ttm_;
  decision::GztdTable gztd_table_;
  std::vector<decision::GztdDayRecord> gztd_part_;
  decision::GzfwTable gzfw_table_;
  std::vector<decision::GzfwDayRecord> gzfw_part_;
  int legend_width_ = -1;
  int spacer_width_ = -1;
  bool legend_laid_out_ = false;
  bool subscribed_ = false;
};

#endif  // APP_PANELS_DECISION_MARKET_GZKJ_PANEL_H_

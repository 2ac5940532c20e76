// MarketHuShenToolSeasonalPanel: the seasonality page (季节分析, page 83)
// of the 沪深 tool pages. For an index chosen in a combo, or a Shenwan
// industry chosen from the category menu, it shows over a range of years
// ending at a chosen year: each year's daily closes overlaid on one
// calendar axis (the legend hides years), a cross-hair tip with every
// shown year's close and their average, highest and lowest, the month grid
// of changes or amplitudes with minimum, maximum and average rows, and a
// month pop-up of each year's percent path through the month.
//
// Per year it asks one daily and one monthly K-line under ids of its own;
// answers to other ids are not its own. A new request cancels the old
// registrations, and so do hiding and destruction; showing the page again
// asks anew, and so does a new quote connection while the page is shown. At most 20 years (one
// colour each).
//
// UI thread only; the panel factory creates it and the page's tab owns
// it. It owns its category menu and its tip.
#ifndef APP_PANELS_SECTOR_TOOLS_SEASONAL_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_SEASONAL_PANEL_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/seasonal_data.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class BlockCategoryMenuFrame;
class CLineChartExUI;
class SeasonLineChartFrame;

class MarketHuShenToolSeasonalPanel : public duilib_base::PanelBase,
                                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_seasonal_analysis_panel.xml";
  static constexpr const wchar_t* kMonthItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_seasonal_analysis_month_Item.xml";
  static constexpr const wchar_t* kColorItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_seasonal_analysis_color_Item.xml";
  static constexpr const wchar_t* kUpdateYearColour = L"season_notify_update_year_color";
  static constexpr int kFirstEndYear = 2010;

  explicit MarketHuShenToolSeasonalPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolSeasonalPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR cls) override;

  // Clears the data and asks every year of the range anew (the old
  // registrations cancelled first).
  void RequestData();
  void OnKLine(const data_center::structs::RegKLine_ans& ans,
               const data_center::structs::RegKLine_req& req,
               const data_center::structs::ResultMsg& result);
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  // The cross-hair of the chart (its notify source).
  bool OnChartNotify(void* param);

  const seasonal::SeasonalData& data() const { return data_; }
  const std::string& security() const { return security_; }
  int range() const { return range_; }
  int end_year() const { return end_year_; }
  bool change_mode() const { return change_mode_; }
  bool year_hidden(int slot) const { return slots_[slot].hidden; }
  // The K-line registrations still held, by id.
  const std::map<int32_t, data_center::structs::RegKLine_req>& own_requests() const { return own_; }
  SeasonLineChartFrame* tip() const { return tip_.get(); }
  BlockCategoryMenuFrame* category_menu() const { return menu_.get(); }
  CLineChartExUI* chart() const { return chart_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  struct YearSlot {
    bool hidden = false;
    int year = 0;
  };

  void InitControls();
  void LoadCategories();
  void CancelRequests();
  void DrawChart();
  void BuildMonthGrid();
  void BuildLegend(bool width_only);
  void ShowMonth(int month);
  void ClearHeaderOptions();
  void HidePopups(bool menu_and_tip);
  void ReadRange();
  void ReadEndYear();
  bool YearHidden(int year) const;
  void PostYearColourUpdate();
  void LayOutColumns();
  void LogPlace(const wchar_t* what, DuiLib::CControlUI* control);

  void OnSetFocus(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnComboSelect(DuiLib::TNotifyUI& msg);
  void OnSelectAllYears(DuiLib::TNotifyUI& msg);
  void OnClearFilter(DuiLib::TNotifyUI& msg);
  void OnCategoryButton(DuiLib::TNotifyUI& msg);
  void OnHeaderOption(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  bool OnYearOption(void* param);
  bool OnLegendSize(void* param);
  bool OnHeaderSize(void* param);

  seasonal::SeasonalData data_;
  std::string security_;
  int range_ = 10;
  int end_year_ = 0;
  bool change_mode_ = true;
  bool shown_ = true;
  bool requested_ = false;
  std::array<YearSlot, seasonal::kMaxYears> slots_{};
  std::map<int32_t, data_center::structs::RegKLine_req> own_;
  int shown_month_ = 0;

  DuiLib::CComboUI* code_type_ = nullptr;
  DuiLib::CControlUI* category_btn_ = nullptr;
  DuiLib::CComboUI* code_range_ = nullptr;
  DuiLib::CComboUI* end_year_combo_ = nullptr;
  DuiLib::CComboUI* type_l_ = nullptr;
  DuiLib::CComboUI* type_r_ = nullptr;
  DuiLib::CControlUI* change_keys_ = nullptr;
  DuiLib::CControlUI* amplitude_keys_ = nullptr;
  DuiLib::CListUI* grid_ = nullptr;
  DuiLib::CContainerUI* legend_ = nullptr;
  CLineChartExUI* chart_ = nullptr;
  int legend_width_ = -1;
  int header_width_ = -1;
  int header_rows_ = -1;
  int header_repeats_ = 0;

  std::unique_ptr<BlockCategoryMenuFrame> menu_;
  std::unique_ptr<SeasonLineChartFrame> tip_;
};

#endif  // APP_PANELS_SECTOR_TOOLS_SEASONAL_PANEL_H_

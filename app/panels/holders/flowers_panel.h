// 三星高照, the holder-change screen (page 68): the user ticks conditions on
// holder changes, picks a trade date and runs the screen; the server's
// matching stocks fill a quote grid with their long-short columns,
// narrowed by local filters (1, 3, 5 days of main-force net buying, STAR
// and ChiNext boards, new listings). The conditions' group labels follow
// the ticked options; the help button opens the screen's explanation page
// in the browser.
//
// Pages of "flower_sub_tab": 0 grid, 1 loading, 2 no stock, 3 failed with
// "retry_load_flower_sub", 5 the first view.
//
// UI thread only. The page factory's tab owns the panel; the grid owns its
// model.
#ifndef APP_PANELS_HOLDERS_FLOWERS_PANEL_H_
#define APP_PANELS_HOLDERS_FLOWERS_PANEL_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/holders/three_start.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/pick_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"
#include "platform/duikit/dialog_builder.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}

namespace holders {

class MarketHushenToolFlowersPanel : public duilib_base::TimerPanelBase {
 public:
  explicit MarketHushenToolFlowersPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolFlowersPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void RequestTradeDates();
  void OnTradeDates(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnOptionChanged(const std::wstring& name);
  void OnSearch();
  void RunScreen(bool from_options);
  void BuildConditionSet(bool from_options);
  void RequestStockList();
  void OnStockList(int ok, const data_wapi_signal::GetThreeFlowersStockRsp& rsp);
  void ApplyFilters();
  void StepDate(int step);
  // The saved condition sets (at most ten per user on the server).
  void RequestSavedSets();
  void OnSavedSets(int ok, const data_wapi_signal::GetThreeStarConditionRsp& rsp);
  void FillSavedList();
  void UpdateSaveState();
  void ShowConditionText(const std::wstring& text);
  void SaveCondition();
  void OnSaved(int ok, const data_wapi_signal::SaveThreeStarConditionRsp& rsp);
  void SelectSavedSet(const std::wstring& name);
  // Asks whether to delete the row holding |key| and sends the deletion.
  void DeleteCondition(const std::string& key, const std::wstring& name);
  void OnDeleted(int ok, const data_wapi_signal::DeleteThreeStarConditionRsp& rsp);
  int saved_rows() const;
  int condition_page() const;
  // Stands in for the message boxes (tests): the box's title and text, the
  // answer true for OK.
  void set_message_box(std::function<bool(const std::wstring&, const std::wstring&, bool)> box) {
    box_ = std::move(box);
  }
  // The selected stock's holder changes (five sections beside the grid).
  void OnStockSelected(int16_t market, const std::string& code);
  void RequestDetail();
  void OnThreeStarDetail(int ok, const data_wapi_signal::GetThreeStarDetailRsp& rsp);
  int detail_page() const;
  int section_items(const wchar_t* name) const;
  void OnHelp();
  void OnHelpAnswer(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);

  int flower_page() const;
  int32_t trade_date() const { return date_; }
  const std::vector<ThreeFlowersStockItem>& shown() const { return shown_; }
  const HolderChangeConditionSet& condition_set() const { return set_; }
  std::wstring LabelText(const wchar_t* name) const;
  void SetOption(const wchar_t* name, bool selected);
  bool IsOptionSelected(const wchar_t* name) const;
  int shown_rows() const;
  int64_t help_id() const { return helpId_; }
  int64_t detail_id() const { return detailId_; }
  void set_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }
  void set_filter_sources(ScreenFilterSources sources) { sources_ = std::move(sources); }

 private:
  bool OnControlNotify(void* param);
  bool OnSavedNotify(void* param);
  bool OnDeleteButtonSize(void* param);
  bool OnDetailTileSize(void* param);
  DuiLib::CContainerUI* Section(const wchar_t* name) const;
  void ShowSection(DuiLib::CContainerUI* section, bool shown);
  DuiLib::CControlUI* Item(const wchar_t* layout);
  bool OnBarSize(void* param);
  void SelectPage(const wchar_t* tab, int page);
  void ShowConditionBar();
  void InstallModel();
  std::array<std::wstring, kConditionCount> ConditionNames() const;
  ScreenFilters Filters() const;
  void SetDate(int32_t date);

  HolderChangeConditionSet set_;
  int32_t date_ = 0;
  std::vector<ThreeFlowersStockItem> result_;
  std::vector<ThreeFlowersStockItem> shown_;
  int64_t datesId_ = 0;
  int64_t listId_ = 0;
  int64_t helpId_ = 0;
  int64_t loadId_ = 0;
  int64_t detailId_ = 0;
  std::string selectedCode_;
  int32_t selectedId_ = 0;
  data_wapi_signal::GetThreeStarDetailRsp detail_;
  int64_t saveId_ = 0;
  int64_t deleteId_ = 0;
  std::string deletingKey_;
  std::vector<data_wapi_signal::ThreeStarConditionItem> saved_;
  data_wapi_signal::ThreeStarConditionItem current_;
  std::function<bool(const std::wstring&, const std::wstring&, bool)> box_;
  // The detail sections by name, found once.
  mutable std::map<std::wstring, DuiLib::CContainerUI*> sections_;
  // The detail item layouts, parsed once (by layout file name).
  std::map<std::wstring, std::unique_ptr<DuiLib::CDialogBuilder>> itemBuilders_;
  bool guard_ = true;
  CCommonGridUI* grid_ = nullptr;
  DuiLib::CDateTimeExUI* dateControl_ = nullptr;
  mainpanel::SpawnFn spawn_;
  ScreenFilterSources sources_;
  std::wstring loggedRects_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_FLOWERS_PANEL_H_

// 外资机构榜: the foreign institutions that hold circulating shares, with
// their track record, from the hero list file of one of four periods
// (com_period). The panel first asks for the user's foreign follows
// (module 200), then loads the period's files through its DatedFileChain
// and lists the institutions that pass the filter form (and, in the
// followed-only mode of 外资关注, only the followed ones). Its page switcher
// "tab_main" shows 0 the list, 1 loading, 2 nothing to list, 3 load failed
// with "retry_load", which repeats the failed step.
//
// A file answer is taken for the period its file name belongs to, and only
// while that period is the one selected.
//
// Selecting an institution shows its details beside the list: the name and
// a follow or unfollow button, its returns, its two first industries in a
// pie and how its trades ended in bars, and its latest positions and trade
// records in two paged stock grids (tab_1 and tab_2, the pages as
// tab_main's). Only the answer to the latest request of each kind counts.
//
// UI thread only. The container's "tab_main" owns the panel.
#ifndef APP_PANELS_HOLDERS_FOREIGN_LIST_PANEL_H_
#define APP_PANELS_HOLDERS_FOREIGN_LIST_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ui.h"
#include "app/panels/holders/cir_holder_hero.h"
#include "app/panels/holders/dated_file_chain.h"
#include "app/panels/holders/holder_containers.h"
#include "app/webapi/exec_records.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
namespace DuiLib {
class CTabLayoutUI;
}

namespace holders {

// The bars of how an institution's trades ended: "亏损", "0-30%",
// "30-100%" and ">100%" with their counts; the axis from 0 to the larger of
// 10 and 1.5 times the largest count.
BarChartData HolderResultBars(const data_wapi_signal::CirHolderBaseInfo& info);

// The file set of period index |period| (0 to 3): "foreignorg_time_N.xml"
// and "foreignorg-N.xml.gz" with N = period + 1.
DatedFileSet ForeignHeroFileSet(int period);
// The period index a hero file name (or path) belongs to; -1 for none.
int ForeignHeroPeriodOf(const std::wstring& name);

class MarketForeignBranchListPanel : public HolderPoolBase, public sigslot::has_slots<> {
 public:
  // What the retry repeats.
  enum Step : int { kNoStep = 0, kTimeListStep = 1, kDataFileStep = 2, kFollowListStep = 4 };

  MarketForeignBranchListPanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title);
  ~MarketForeignBranchListPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void RequestFollowList();
  void OnFollowList(int ok, const data_wapi_signal::GetLikeListRsp& rsp);
  // The period selector chose |period|: the same one does nothing.
  void SelectPeriod(int period);
  void Retry();
  void RefreshHolderList();
  void OpenFilter(bool open);
  void OnSearch();
  void OnClearSearch();
  // The container's 外资机构榜 / 外资关注 switch; a change refreshes.
  void SetFollowedOnly(bool on);

  // The details of an institution (a selection in the list).
  void OnHolderSelected(const CirHolderHeroDTO& hero);
  void RequestLastPositions(int page, int page_size);
  void RequestTradeRecords(int page, int page_size);
  void OnBaseInfo(int ok, const data_wapi_signal::GetCirHolderBaseInfoRsp& rsp);
  void OnLastPositions(int ok, const data_wapi_signal::GetCirHolderLastPositionRsp& rsp);
  void OnTradeRecords(int ok, const data_wapi_signal::GetCirHolderTradeRecordRsp& rsp);
  void Follow();
  void Unfollow();
  void OnFollowAdded(int ok, const data_wapi_signal::GetAddLikeRsp& rsp);
  void OnFollowRemoved(int ok, const data_wapi_signal::GetDelLikeRsp& rsp);
  // How the follow answers are told (a message box by default).
  using Notice = std::function<void(const std::wstring& body, int icon)>;
  void set_notice(Notice notice) { notice_ = std::move(notice); }
  const std::string& selected_code() const { return selectedCode_; }
  int TabPage(const wchar_t* name) const;
  CBarChartUI* bars() const { return bars_; }
  CCommonGridUI* position_grid() const { return positionGrid_; }
  CCommonGridUI* trade_grid() const { return tradeGrid_; }
  std::wstring ControlText(const wchar_t* name) const { return EditText(name); }

  int page() const;
  int period() const { return period_; }
  int failed_step() const;
  bool followed_only() const { return followedOnly_; }
  int64_t follow_list_id() const { return followListId_; }
  const std::vector<CirHolderHeroDTO>& records() const { return records_; }
  const std::map<std::string, data_wapi_signal::LikeListItem>& follows() const { return follows_; }
  const HeroFilter& filter() const { return filter_; }
  int shown_rows() const;
  CCommonGridUI* grid() const { return grid_; }
  DatedFileChain& chain() { return chain_; }

 private:
  bool OnControlNotify(void* param);
  bool OnHolderGridNotify(void* param);
  void PrepareDetailControls();
  void ShowBaseInfo();
  void ShowPositionState(int page);
  void ShowFollowButtons();
  void SelectTab(const wchar_t* name, int page);
  void SelectPage(int page);
  void OnFileReady(const std::wstring& xml_path);
  std::wstring EditText(const wchar_t* name) const;

  DatedFileChain chain_;
  int period_ = 0;
  bool followListFailed_ = false;
  bool followedOnly_ = false;
  bool followsLoaded_ = false;
  int64_t followListId_ = 0;
  std::vector<CirHolderHeroDTO> records_;
  std::map<std::string, data_wapi_signal::LikeListItem> follows_;
  HeroFilter filter_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  // The details of the selected institution.
  std::string selectedCode_;
  data_wapi_signal::CirHolderBaseInfo baseInfo_;
  data_wapi_signal::ListPageInfo positionPage_;
  data_wapi_signal::ListPageInfo tradePage_;
  int64_t baseInfoId_ = 0;
  int64_t positionsId_ = 0;
  int64_t tradesId_ = 0;
  int64_t followId_ = 0;
  int64_t unfollowId_ = 0;
  CBarChartUI* bars_ = nullptr;
  CCommonGridUI* positionGrid_ = nullptr;
  CCommonGridUI* tradeGrid_ = nullptr;
  Notice notice_;
  std::wstring logged_rects_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_FOREIGN_LIST_PANEL_H_

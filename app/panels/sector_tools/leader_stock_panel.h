// The leader-stock model page (龙头模型, page 86): five server-side models,
// each a day's stock pools from the web API (the leader list and, for the
// first two models, a monitor list). A row shows the stock's live quote from
// the market store; every cell keeps a sort value, so a header click sorts
// the list by CompareSortValues' total order. While the page is in view it
// registers the A-share quote lists and refills every row on each answer.
// Selecting a row shows the stock in the embedded detail page (single
// stock, index or block, built by the program's maker on first use) with the
// model's indicators on its K-line chart, and asks the days the stock
// entered the model's pool, which the chart marks in the model's colour.
// While shown, Page Up and Page Down (shortcuts 16 and 17) step through the
// rows of the list used last.
//
// UI thread only; the web answers and the data-center answers arrive there.
#ifndef APP_PANELS_SECTOR_TOOLS_LEADER_STOCK_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_LEADER_STOCK_PANEL_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/controls/item_variant_map.h"
#include "app/duilib_base/embedded_detail_panel.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "app/webapi/mflow_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace DuiLib {
class CDateTimeExUI;
class CListUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace data_center {
struct StockHqRecord;
}

// The model of the page, by the row of "menu_list".
enum class LeaderModelKind { kStart = 0, kMainRise = 1, kSecondWave = 2, kGene = 3, kTrend = 4 };

// The pools of the web API (techType): a model's leader and monitor lists.
enum LeaderPoolType {
  kLeaderPoolStart = 1,
  kLeaderPoolStartMonitor = 2,
  kLeaderPoolMainRise = 3,
  kLeaderPoolMainRiseMonitor = 4,
  kLeaderPoolSecondWave = 5,
  kLeaderPoolGene = 6,
  kLeaderPoolTrend = 7,
};

// A list's header sort: the column sorted by (-1 before the first click) and
// its direction (a column's first click sorts descending).
struct ListSortState {
  int column = -1;
  bool ascending = false;
};

// The detail pages' state kept by the page across the stocks it shows: no
// step sequence runs here, and the two flags the pages read and write.
class LeaderStockModelDetailHolder : public single_detail_interface::ISingleDetailHolder {
 public:
  bool IsSwitching() override { return false; }
  bool GetStateFlag() override { return state_flag_; }
  void SetStateFlag(bool on) override { state_flag_ = on; }
  bool GetFullScreen() override { return full_screen_; }
  void SetFullScreen(bool on) override { full_screen_ = on; }

 private:
  bool state_flag_ = false;
  bool full_screen_ = false;
};

class MarketLeaderStockModelPanel : public duilib_base::PanelBase,
                                    public shortcut_rel::IShortCutHandler,
                                    public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kShortcutPreviousRow = 16;
  static constexpr int kShortcutNextRow = 17;
  // The indicators the detail page's K-line chart shows.
  static constexpr const wchar_t* kDetailIndicators[] = {L"VOL", L"共振追涨", L"强势起爆"};
  // The detail area's pages.
  static constexpr int kNoDetail = -1;
  static constexpr int kSingleDetail = 0;
  static constexpr int kIndexDetail = 1;
  static constexpr int kBlockDetail = 2;

  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\leader_stock_model\\"
      L"market_hushen_tool_leader_stock_model_panel.xml";
  static constexpr const wchar_t* kRowLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\leader_stock_model\\"
      L"list_leader_stock_model_Item.xml";
  static constexpr int kLeaderList = 0;
  static constexpr int kMonitorList = 1;

  explicit MarketLeaderStockModelPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLeaderStockModelPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR cls) override;

  // Empties both lists, shows their loading pages and asks the current
  // model's pools of the selected day.
  void Reload();
  void SelectModel(int kind);
  void OnStockPoolList(int ok, const data_wapi_signal::GetLtmxStockPoolListRsp& rsp);
  void OnEnterPoolDates(int ok, const data_wapi_signal::GetLtmxStockEnterPoolDateListRsp& rsp);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnQuotes(const data_center::structs::RegType2StockSimple_ans& ans,
                const data_center::structs::RegType2StockSimple_req& req,
                const data_center::structs::ResultMsg& result);
  // Fills one row from the store's quote of |security_id|.
  void FillRow(int32_t security_id, DuiLib::CListUI* list, DuiLib::CControlUI* row);
  // Sorts |list| by the header item at |column| (a repeated column flips
  // the direction), as a header click does.
  void SortByColumn(DuiLib::CListUI* list, int column);
  // The previous (-1) or next (+1) row of the active list, wrapping around.
  void MoveSelection(int step);
  void StartQuotes();
  void StopQuotes();
  // shortcut_rel::IShortCutHandler: while the page is visible, 16 the
  // previous and 17 the next row on the key's press.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;

  int kind() const { return kind_; }
  int block_type() const { return block_type_; }
  bool subscribed() const { return subscribed_; }
  int active_list() const { return active_list_; }
  // The stock whose pool-entry days were asked last and the days that came.
  int32_t shown_stock() const { return shown_stock_; }
  const std::vector<int>& marked_days() const { return marked_days_; }
  // The detail page shown (kNoDetail before the first row) and its panel.
  int detail_page() const { return detail_page_; }
  duilib_base::IEmbeddedDetailPanel* detail(int page) const {
    return page >= 0 && page < 3 ? details_[page].get() : nullptr;
  }
  // The list entry of the stock shown last, under its sequence number.
  const std::map<int, std::unique_ptr<SingleDetailPanelListEnter>>& entries() const {
    return entries_;
  }
  int entry_sequence() const { return sequence_; }
  LeaderStockModelDetailHolder& detail_holder() { return holder_; }
  bool shortcuts_registered() const { return shortcuts_registered_; }
  DuiLib::CListUI* list(int which) const { return which == kLeaderList ? leader_ : monitor_; }
  const ListSortState& sort_state(int which) const { return sort_[which]; }
  // The row's sort values (null for a row of neither list).
  const ItemVariantMap* row_values(DuiLib::CControlUI* row) const;

  // The list order of two rows under |key|'s sort state: negative when
  // |a| goes first. Equal values and values of different kinds keep their
  // order (the list's sort is stable).
  static int CompareRows(UINT_PTR a, UINT_PTR b, UINT_PTR panel_and_key);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void RenumberRows(DuiLib::CListUI* list);
  void UpdateSortImages(DuiLib::CListUI* list, int column, bool ascending);
  void SortList(int which);
  void RequestEnterPoolDates(int32_t stock_id, int which);
  void OnRowSelected(int which, DuiLib::CControlUI* row);
  void ShowStockDetail(DuiLib::CListUI* list,
                       int16_t market,
                       const std::string& code,
                       const std::wstring& name);
  // The model's colour: the "color" child of the current kind's menu item.
  uint32_t ModelColour() const;
  void RegisterShortcuts(bool on);
  bool OnPanelNotify(void* param);
  void ShowTab(DuiLib::CTabLayoutUI* tab, int page);
  void SendQuoteLists(int32_t flag);
  int SlotPool(int64_t request_id) const;
  bool PoolOfKind(int pool) const;

  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnDateSet(DuiLib::TNotifyUI& msg);
  bool OnMenuNotify(void* param);
  bool OnListNotify(void* param);

  int kind_ = 0;
  int block_type_ = 0;
  int date_ = 0;
  bool subscribed_ = false;
  bool shown_ = true;
  int active_list_ = kLeaderList;
  int32_t shown_stock_ = 0;
  std::vector<int> marked_days_;
  LeaderStockModelDetailHolder holder_;
  int sequence_ = 0;
  std::map<int, std::unique_ptr<SingleDetailPanelListEnter>> entries_;  // at most one
  std::array<std::unique_ptr<duilib_base::IEmbeddedDetailPanel>, 3> details_;
  int detail_page_ = kNoDetail;
  bool shortcuts_registered_ = false;
  std::array<int64_t, 8> pool_requests_{};  // by pool 1..7
  int64_t enter_request_ = 0;
  std::array<ListSortState, 2> sort_{};
  std::map<DuiLib::CControlUI*, ItemVariantMap> values_;

  DuiLib::CTabLayoutUI* leader_tab_ = nullptr;
  DuiLib::CTabLayoutUI* monitor_tab_ = nullptr;
  DuiLib::CListUI* leader_ = nullptr;
  DuiLib::CListUI* monitor_ = nullptr;
  DuiLib::CListUI* menu_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;
};

#endif  // APP_PANELS_SECTOR_TOOLS_LEADER_STOCK_PANEL_H_

// MarketLongHuBangZxsbCompoundFilterPanel: 最新上榜 with compound filter,
// page 2 of the dragon-tiger container. It asks the web API for the stocks
// on the dragon-tiger list of one trading day, shows them as rows with live
// quote cells (a whole-market subscription kept by the quote controller
// while the page is on screen), narrows them with the filter bar's criteria
// and the compound sort, sorts them by a header click, and shows the
// selected stock's K-line and its buying and selling seats. The day's
// sector star chart file feeds the hot-concept choice.
//
// Answers are taken only with the id of the page's latest request of their
// kind; a star chart file is filed under the date it was asked for.
//
// UI thread only. The container's tab layout owns the panel; the layout
// owns the controls; the panel owns its criteria and controller.
#ifndef APP_PANELS_LONGHUBANG_LHB_ZXSB_FILTER_PANEL_H_
#define APP_PANELS_LONGHUBANG_LHB_ZXSB_FILTER_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/longhubang/lhb_zxsb_controller.h"
#include "app/panels/longhubang/lhb_zxsb_criteria.h"
#include "app/panels/longhubang/lhb_zxsb_rows.h"
#include "app/panels/longhubang/popup_window_rmgn.h"
#include "app/panels/longhubang/star_chart_file.h"
#include "app/panels/longhubang/zxsb_buy_attention_seat_frame.h"
#include "app/panels/longhubang/zxsb_filter_frame.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/file_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"

namespace DuiLib {
class CListUI;
class CTabLayoutUI;
class CDateTimeExUI;
class CListHeaderUI;
}  // namespace DuiLib
namespace kline {
class CKLineChartPanelUI;
}
class BlockCategoryMenuFrame;
class CSearchEditUI;
class LhbStarDropDownFrame;

class MarketLongHuBangZxsbCompoundFilterPanel
    : public duilib_base::PanelBase,
      public sigslot::has_slots<sigslot::multi_threaded_local>,
      public IZxsbCriteriaHandler,
      public IHqZxsbCompoundFilterHandlder,
      public IZxsbFilterHandle {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_zxsb_compound_filter_panel.xml";
  static constexpr const wchar_t* kRowMenuSkin = L"menu_layout/menu_star.xml";
  static constexpr const wchar_t* kRowLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_zxsb_item.xml";
  // The list area's pages.
  static constexpr int kListRows = 0;
  static constexpr int kListLoading = 1;
  static constexpr int kListFailed = 3;

  explicit MarketLongHuBangZxsbCompoundFilterPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLongHuBangZxsbCompoundFilterPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // IZxsbCriteriaHandler.
  std::vector<std::wstring> GetAttentionSeatNames(const std::vector<LhbBranchItem>& seats) override;
  bool HasOlderListWithNextDay() override;
  bool IsListDateBeforeLatest() override;
  double GetLiveOneDayMainNetBuy(int16_t market, const std::string& code) override;
  // IHqZxsbCompoundFilterHandlder: the quote cells of every row.
  void OnMarketQuotes() override;

  // IZxsbFilterHandle: the compound sort's conditions from its editor.
  void OnSortConditions(const std::vector<LhbZxsbSortCondition>& conditions) override;
  // The editor of the compound sort, run modally over the page.
  void OpenCompoundEditor();
  // The industry menu's choice: the block is added to the chosen ones.
  void OnIndustryChosen(const std::wstring& code);
  // "hy_category_btn": the industry menu under the button.
  void ShowIndustryMenu();
  // "zxsb_search_btn": the typed block (code or name, spaces removed)
  // becomes the one chosen industry; an unknown text shows the tip.
  void SearchIndustry();
  // "zxsb_reset_btn": the industry filter and its choices go.
  void ClearIndustry();
  // "star_type_option" selected (the star list drops down) or deselected.
  void OnStarOption(bool selected);
  // Item |n| of the star list: 0 every level, else level n.
  void OnStarItem(int n);
  // A watchlist centre's error code of a menu's add or delete: the
  // message box of its limit; other codes show nothing.
  void ShowZxgError(int code);
  bool compound_active() const { return compound_active_; }
  // The hot-concept pop-up gets the day's concepts.
  void ShowStarChartData(const std::vector<SectorStarChartRecord>& records);
  // "rmgnbk" selected (the pop-up opens) or deselected (the choice applies).
  void OnHotConceptOption(bool selected);
  PopupWindowRMGN* hot_concepts() const { return rmgn_.get(); }
  // A row's followed-seat option: its further seats drop down under it.
  void OnAttentionSeatOption(DuiLib::CControlUI* option, bool selected);
  ZxsbBuyAttentionSeatFrame* attention_seats() const { return seats_frame_.get(); }

  // The rebuild (false) or the quote refresh (true).
  void UpdateList(bool quotes_only);
  // A criterion switched on or off, then the rebuild.
  void SetCriterion(bool enabled, int id);
  // The filter bar's reset button.
  void ResetFilters();
  // A header click on the column |id|.
  void SortByColumn(int id);
  void SelectRow(int index);
  void OpenRowDetail(int index);
  // The quote menu of row |index| at |pt| (the page's window), with the
  // watchlist groups when the stock is in none; an empty request (no
  // grid) for a row the list lacks.
  common_grid::QuoteMenuRequest RowMenuRequest(int index, POINT pt);
  // A command of the row menu ("gridlist_menu").
  void OnRowMenuCommand(const common_grid::QuoteMenuItem& item,
                        const std::vector<HQRowIndex>& stocks);
  // The date picker's day.
  void OnDateChanged(int32_t date);
  void OnExplainClick();
  void SetShown(bool shown);

  // Answers.
  void OnListRsp(int ok, const data_wapi_signal::GetLhbLastestOnListStockRsp& rsp);
  void OnSeatRsp(int ok, const data_wapi_signal::GetLhbLastestOnListStockBranchRsp& rsp);
  void OnStarChartFile(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  void OnExplainRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  void OnMainFrameState(int state, HWND window);
  void OnZxgChanged(int& event, int& detail, int& group);

  // How the browser is started (tests record it).
  void set_browser_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }
  // How a message box is shown (owner, caption, body); tests record it.
  using MessageBoxFn =
      std::function<void(HWND, const std::wstring& caption, const std::wstring& body)>;
  void set_message_box(MessageBoxFn show) { message_box_ = std::move(show); }
  // The local copy of a day's star chart file.
  static std::wstring StarChartLocalFile(int32_t date);

  // State, for tests.
  int32_t list_date() const { return list_date_; }
  int date_relation() const { return date_relation_; }
  int64_t list_request() const { return list_request_; }
  int64_t seat_request() const { return seat_request_; }
  int64_t explain_request() const { return explain_request_; }
  const LhbRows& all_rows() const { return all_rows_; }
  const LhbRows& filtered_rows() const { return filtered_rows_; }
  const LhbZxsbCriteriaSet& criteria() const { return criteria_; }
  LhbZxsbCriteriaSet& criteria() { return criteria_; }
  int sort_column() const { return sort_column_; }
  bool sort_ascending() const { return sort_ascending_; }
  const std::map<int32_t, std::vector<SectorStarChartRecord>>& star_cache() const {
    return star_cache_;
  }
  MarketLongHuBangZxsbCompoundFilterController& controller() { return controller_; }
  DuiLib::CListUI* row_list() const { return list_; }
  DuiLib::CTabLayoutUI* list_tab() const { return list_tab_; }
  DuiLib::CTabLayoutUI* seat_tab() const { return seat_tab_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }
  DuiLib::CDateTimeExUI* date_picker() const { return date_picker_; }
  const std::vector<LhbBranchItem>& buy_seats() const { return buy_seats_; }
  const std::vector<LhbBranchItem>& sell_seats() const { return sell_seats_; }
  const std::map<int64_t, int32_t>& star_requests() const { return star_requests_; }
  const std::vector<std::pair<std::string, std::string>>& industries() const { return industries_; }
  BlockCategoryMenuFrame* industry_menu() const { return menu_.get(); }
  CSearchEditUI* search_edit() const { return search_; }
  LhbStarDropDownFrame* star_list() const { return star_list_.get(); }
  const lhb::RowSortValues* SortValuesOf(DuiLib::CControlUI* row) const;
  std::vector<std::string> VisibleCodes() const;

 private:
  struct RowInfo {
    lhb::RowSortValues values;
    int seq = 0;
  };

  // Binds the controls, asks for the day's list; once, from Create (not the
  // control's Init, which the framework also calls when the page is added).
  void InitPage();
  void InitHeader();
  void InitIndustries();
  void RequestList();
  void SetListState(int state);  // 0 rows, 1 loading, 2 no data, 3 failed.
  void SetSeatPage(int page);
  void ComputeDateRelation();
  void UpdateNextDayOption();
  void ShowStarChart(int32_t date);
  void RequestStarChartFile(int32_t date);
  void SortRows();
  void ShowSortArrow();
  void OpenSeatFrame();
  void ShowThemes(int32_t security_id);
  void ShowRowMenu(int index, POINT pt);
  bool OnControlNotify(void* param);
  bool OnSelfNotify(void* param);
  bool OnRowEvent(void* param);
  bool OnListPainted(void* param);
  lhb::FillContext Context();
  DuiLib::CControlUI* Find(const wchar_t* name);
  static int CompareRows(UINT_PTR a, UINT_PTR b, UINT_PTR self);

  // Controls (owned by the layout).
  DuiLib::CTabLayoutUI* list_tab_ = nullptr;
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* nodata_tip_ = nullptr;
  DuiLib::CListHeaderUI* header_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CListUI* buy_list_ = nullptr;
  DuiLib::CListUI* sell_list_ = nullptr;
  CSearchEditUI* search_ = nullptr;

  int64_t list_request_ = 0;
  int64_t seat_request_ = 0;
  int64_t explain_request_ = 2147483647;
  // Star chart downloads in flight: request id -> the date asked for.
  std::map<int64_t, int32_t> star_requests_;
  bool next_day_ = false;
  bool loading_ = false;
  bool first_show_ = true;
  bool shown_ = false;
  bool bottom_shown_ = true;
  bool compound_active_ = false;
  int32_t list_date_ = 0;
  int32_t second_last_date_ = 0;
  int date_relation_ = 0;
  LhbRows all_rows_;
  LhbRows filtered_rows_;
  std::vector<LhbBranchItem> buy_seats_;
  std::vector<LhbBranchItem> sell_seats_;
  std::map<int32_t, std::vector<SectorStarChartRecord>> star_cache_;
  int sort_column_ = -1;
  bool sort_ascending_ = false;
  std::vector<lhb::LhbColumn> columns_;
  std::map<std::string, int> seat_priority_;
  std::map<std::string, int> seat_icon_;
  std::vector<std::string> followed_seats_;
  std::unordered_map<DuiLib::CControlUI*, RowInfo> rows_;
  std::string selected_code_;
  std::unique_ptr<PopupWindowRMGN> rmgn_;
  std::unique_ptr<ZxsbBuyAttentionSeatFrame> seats_frame_;
  std::unique_ptr<LhbStarDropDownFrame> star_list_;
  std::unique_ptr<BlockCategoryMenuFrame> menu_;
  // The Shenwan industries: GBK (code, name), level one then level two.
  std::vector<std::pair<std::string, std::string>> industries_;
  std::wstring painted_place_;
  int painted_rows_ = -1;
  mainpanel::SpawnFn spawn_;
  MessageBoxFn message_box_;
  LhbZxsbCriteriaSet criteria_;
  MarketLongHuBangZxsbCompoundFilterController controller_;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_ZXSB_FILTER_PANEL_H_

// IndexStockPanel: the detail page of one Shanghai or Shenzhen index. It
// shows the index's quote header with the counts of rising, falling and
// unchanged constituents, the list of the eight main indices (sortable by
// name, change rate and latest value, a double click opening one), the
// K-line chart with its view options, the week menu, F8 and a chip page,
// and below the chart an analysis area with the money flow, the market
// news, the constituents in a live quote grid with the stock menu, and the
// valuation channel and P/E band.
//
// Its quotes come from its own CIndexStockController: registered while the
// page is bound and shown, cancelled while it is hidden, unbound or its
// main window is minimised or hidden, registered again after a reconnect.
//
// The quote header (IndexStockHeader) and the main index list
// (MainIndexList) are its own parts.
//
// UI thread only. The parent container owns the page; the page owns its
// controller; the chart, the grid and the labels belong to the layout.
#ifndef APP_PANELS_DETAIL_INDEX_STOCK_PANEL_H_
#define APP_PANELS_DETAIL_INDEX_STOCK_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/kline/kline_data_features.h"
#include "app/controls/menu_hq.h"
#include "app/panels/detail/index_main_list.h"
#include "app/panels/detail/index_stock_controller.h"
#include "app/panels/detail/index_stock_header.h"
#include "app/panels/detail/money_flow_view.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/panels/detail/valuation_view.h"
#include "base/sigslot.h"

namespace single_detail {
class DetailFsChart;
}  // namespace single_detail
namespace kline {
class CKLineChartPanelUI;
}
class CCommonGridUI;

namespace index_detail {

// The layout names of the index page's valuation controls.
const detail_views::ValuationNames& IndexValuationNames();

}  // namespace index_detail

class IndexStockPanel : public SingleDetailPanelBase,
                        public index_detail::IIndexStockHandle,
                        public sigslot::has_slots<sigslot::multi_threaded_local>,
                        private index_detail::IMainIndexListOwner,
                        private index_detail::IIndexStockHeaderOwner {
 public:
  static constexpr const wchar_t* kLayout = L"panel_layout\\index_stock_panel.xml";
  static constexpr const wchar_t* kRowLayout = index_detail::MainIndexList::kRowLayout;

  explicit IndexStockPanel(DuiLib::CPaintManagerUI* pm);
  ~IndexStockPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;

  // Builds the page from its layout into |container|; false (logged) when
  // the layout does not build.
  bool CreateContent(DuiLib::CContainerUI* container);

  // Binding: false for the index already bound (only its view option is
  // selected again).
  bool Bind(int market, const std::wstring& code, int enter_id);
  void Unbind();
  bool BindDetail(int setcode, const std::wstring& code, int enter_id) override;
  void UnbindDetail() override;
  void OnBoundWhileSwitching() override;
  void OnBoundNormally() override;
  void OnSwitchFinished() override;
  bool GetRememberStateInfo(SingleDetailRememberState* state) override;
  // The chart's time-sharing days and period of the page a step sequence
  // started on, when that page showed a stock (types 2 to 4, 7 to 10, 70 to
  // 75); the remembered view index is not applied.
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter);
  void TakeOverState(ISingleDetailPanelRememberStateInfoGetter* getter) override {
    UpdateRemeberState(getter);
  }
  // The preset indicator panes on the day K-line: 趋势长盈12 on the price
  // pane, then 冰火量能, 多空决策 and 四维共振.
  void OnZbSbqlzfClick();
  // The replay time and the chart-update signals go to the K-line chart.
  void OnLiveTimeChanged(int time) override;
  void SetUpdateSignals(const std::vector<std::wstring>& signals) override;

  // IIndexStockHandle
  void SwitchHQ(bool on) override;
  void SelectCurrentViewOption() override { SelectViewOption(view_index_); }
  void PushHQInfo(const data_center::StockHqRecord& hq) override;
  void UpdateMainIndexList(const std::vector<data_center::StockHqRecord>& list,
                           int16_t unused) override;
  void SelectStockInfoView() override {}
  void OnStockMFlow(const index_detail::structs::GetStockMFlow_ans& flow) override;
  void OnStockMFlowByDay(const index_detail::structs::GetStockMFlowByDay_ans& flows) override;
  void SetTradeTime(const index_detail::structs::RegCPTMin_ans& time) override;
  void NetStatusChanged(bool connected) override;
  void SelectTimeline() override { SelectViewOption(0); }
  void SelectViewOption(int16_t index) override;
  bool IsPanelVisible() override;
  void SetStockName(const std::wstring& name) override;
  void SetTradeStatus(int status) override;
  int16_t GetViewKind() override { return view_index_; }
  void OnCodesRenewed() override;

  // shortcut_rel::IShortCutHandler: 9 F8, 11 Insert, 12 Delete, then the
  // base's 15 F7.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;
  void OnShortcutF7() override { ToggleClearSwitch(); }

  // The page's parts: the quote header and the main index list.
  index_detail::IndexStockHeader& header() { return *header_; }
  index_detail::MainIndexList& main_list() { return *main_list_; }
  // "itemactivate": a row of "main_index_list" opens its index.
  void OnItemActive(DuiLib::TNotifyUI& msg);

  // Constituent grid and its menu: a double click opens the row's stock, a
  // right click shows the stock menu, "gridlist_menu" carries out its item.
  bool OnGridRightOrDoubleClick(void* param);
  void OnGridMenu(const std::vector<HQRowIndex>* selected, const MenuClickInfo* item);
  void ShowZxgError(int code);
  void OpenStockFromMenu(int16_t market, const std::wstring& code, const std::wstring& name);
  CCommonGridUI* constituent_grid() const { return grid_; }

  // Money flow.
  void UpdateMoneyFlowView();
  void SetMoneyFlowDayCount(int days);
  const detail_views::MoneyFlowData& money_flow() const { return mflow_; }

  // Analysis area.
  bool InitSimpleAnalysis();
  void ToggleAnalysisPanel();
  // The tab options: money flow (page 0), news (1), constituents (2),
  // valuation (3); each opens the area on its page.
  void OnCostFundTabClick(DuiLib::TNotifyUI& msg);
  void OnNewsTabClick(DuiLib::TNotifyUI& msg);
  void OnIndexStockTabClick(DuiLib::TNotifyUI& msg);
  void OnValuationTabClick(DuiLib::TNotifyUI& msg);
  void ShowAnalysisPanel();
  void SelectAnalysisPage(int page);
  // The constituents' model takes quotes only while their grid is shown.
  void FollowGridVisibility();
  bool BuildNewsUrl(std::wstring* url) const;
  bool analysis_open() const;

  // Valuation.
  void InitValuation();
  // The channel and the P/E band of the bound index.
  void RequestGztd();
  void RequestGzfw();
  // The chart's cross-hair moves ("mousemove_when_drawcross").
  bool OnGzkjCrossMove(void* param);
  void OnGetZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp);
  void OnGetDataGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp);
  detail_views::ValuationView& valuation() { return valuation_; }

  // Chart area.
  void SetPeriodByIndex(int16_t index);
  // The time-sharing box for views 0 and 1 when the program has one, else
  // the K-line chart (none for the information view).
  void ShowChartOfView();
  void SelectWeekPeriod(int week_index);
  void OnChartPeriodChanged(int period);
  void SelectDetailsTab(int tab);
  void ShowWeekMenu();
  int week_index() const { return week_index_; }

  // Full-screen switch.
  bool InitAllScreen();
  void ToggleClearSwitch();
  void OnClearSwitchClick(DuiLib::TNotifyUI& msg);

  // Watchlist.
  void RefreshZxgButtons();
  void AddToZxg();
  void OnZxgStockAdded(int& code, int& arg1, int& arg2);

  // For tests and the program's stages.
  index_detail::CIndexStockController* controller() { return controller_.get(); }
  kline::CKLineChartPanelUI* kline() const { return kline_; }
  // The time-sharing chart of views 0 and 1 in "idx_fs_box".
  single_detail::DetailFsChart* fs_chart() const { return fs_chart_; }
  double reference_price() const { return header_->reference_price(); }

 protected:
  void OnMainWndStateChanged(int state, HWND window);
  bool OnPanelNotify(void* param);
  void OnPanelVisibleChanged(bool visible);

 private:
  void InitControls();
  void InitKLine();
  // Stores the charts' indicator panes as the user's "indexzbname" and
  // "indexfszbname" (joined by ","), at teardown.
  void SaveZBNames();
  void ResetStockContent();
  // Binds the K-line and time-sharing charts to the shown index.
  void BindCharts();
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnHeaderClickNotify(DuiLib::TNotifyUI& msg);
  bool OnWeekMenuNotify(void* param);
  void PostSelf(const wchar_t* type, WPARAM w = 0);
  // index_detail::IMainIndexListOwner
  DuiLib::CControlUI* FindPageControl(const wchar_t* name) const override { return Find(name); }
  DuiLib::CPaintManagerUI* PagePaintManager() const override { return paint_manager(); }
  // index_detail::IIndexStockHeaderOwner (with the two above)
  int ShownMarket() const override { return m_nSetCode; }
  const std::wstring& ShownCode() const override { return m_strCode; }

  std::unique_ptr<index_detail::CIndexStockController> controller_;
  std::unique_ptr<index_detail::IndexStockHeader> header_;
  std::unique_ptr<index_detail::MainIndexList> main_list_;
  HWND owner_window_ = nullptr;
  kline::CKLineChartPanelUI* kline_ = nullptr;        // owned by the layout
  single_detail::DetailFsChart* fs_chart_ = nullptr;  // owned by the layout
  CCommonGridUI* grid_ = nullptr;                     // owned by the layout
  int16_t view_index_ = 0;
  int week_index_ = 0;
  bool clear_hid_analysis_ = false;
  bool content_kept_ = false;
  // The charts were bound while the code tables lacked the index (a first
  // start before the data files are in): they refused it.
  bool charts_refused_ = false;
  int details_tab_ = 0;
  std::wstring view_group_;
  detail_views::MoneyFlowData mflow_;
  detail_views::ValuationView valuation_{index_detail::IndexValuationNames(),
                                         [this](const wchar_t* name) { return Find(name); }};
  kline::ChipDistView chip_view_;

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_DETAIL_INDEX_STOCK_PANEL_H_

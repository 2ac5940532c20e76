// BlockStockPanel: the detail page of one block (an industry, region,
// concept or style index traded as a security) in the detail container. It
// shows the block's quote header with the counts of rising, falling,
// unchanged and limit-up constituents, the K-line chart for every period
// button (time-sharing and multi-day time-sharing included) with the week
// button's menu and F8, the trade-detail view in place of the chart with as
// many columns as its width holds, the newest ticks beside the chart, the
// capital flow of 1 to 20 days, the chip page, and the analysis area with
// the block's constituents in a live grid and its theme news.
//
// The quote header is its own part (BlockStockHeader), which keeps the
// block's decimals and previous close for the page's lists.
//
// Its data come from its own CBlockStockController: subscribed while the
// page is shown and its window not minimised or hidden, released otherwise,
// subscribed again after a reconnect.
//
// UI thread only. The container owns the page; the page owns its
// controller; the chart, lists and labels belong to the layout.
#ifndef APP_PANELS_DETAIL_BLOCK_STOCK_PANEL_H_
#define APP_PANELS_DETAIL_BLOCK_STOCK_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/charts/kline/kline_data_features.h"
#include "app/controls/template_layouts.h"
#include "app/panels/detail/block_stock_controller.h"
#include "app/panels/detail/block_stock_header.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/panels/detail/single_stock_panel.h"
#include "base/sigslot.h"

namespace kline {
class CKLineChartPanelUI;
}
class CCefWebUI;
class CCommonGridUI;
namespace DuiLib {
class CLabelUI;
class CListUI;
class CHorizontalLayoutExUI;
}  // namespace DuiLib

namespace block_detail {

// The records the capital flow sums for a window of |count| days (1: today
// alone): the newest daily records and today's when it is newer than all of
// them; records without a date or with no-value amounts are left out.
std::vector<const data_center::structs::MoneyFlowRecord*> FlowWindow(
    const data_center::structs::MoneyFlowRecord& today,
    const std::vector<data_center::structs::MoneyFlowRecord>& days,
    int count);

}  // namespace block_detail

class BlockStockPanel : public SingleDetailPanelBase,
                        public block_detail::IBlockStockHandle,
                        public sigslot::has_slots<sigslot::multi_threaded_local>,
                        public duilib_base::CtrlHolderHandler,
                        public single_detail::IChartInfoChangedInterface,
                        private block_detail::IBlockStockHeaderOwner {
 public:
  static constexpr const wchar_t* kLayout = L"panel_layout\\block_stock_panel.xml";
  static constexpr const wchar_t* kDetailsItem = L"panel_layout\\TradeDetailsDataItem.xml";
  static constexpr const wchar_t* kTickItem = L"panel_layout\\TickDataItem.xml";
  static constexpr const wchar_t* kColumnLayout = L"panel_layout\\TradeDetailsList.xml";
  static constexpr const wchar_t* kHeaderCell = L"panel_layout\\TradeDetailsListHead.xml";
  static constexpr int kDetailsRowHeight = 25;
  static constexpr int kTickRowHeight = 20;
  // The chart period of the period indices 0 to 11 (-1: none).
  static int PeriodCodeOf(int index);

  explicit BlockStockPanel(DuiLib::CPaintManagerUI* pm);
  ~BlockStockPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool CreateContent(DuiLib::CContainerUI* container, void* extra = nullptr);

  // SingleDetailPanelBase
  bool BindDetail(int setcode, const std::wstring& code, int enter_id) override;
  void UnbindDetail() override;
  void OnSwitchFinished() override { OnBoundNormally(); }
  void OnBoundWhileSwitching() override { SetStockName(m_strName); }
  void OnBoundNormally() override;
  void OnShortcutF7() override { ToggleFullScreen(); }
  bool GetRememberStateInfo(SingleDetailRememberState* state) override;
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;

  // IBlockStockHandle
  void LoadStock(int market, const std::wstring& code, const std::wstring& name) override;
  void OnStockHq(const data_center::StockHqRecord& hq) override;
  void OnTickData(const std::vector<data_center::structs::TickRecord>& ticks) override;
  void OnMoneyFlow(const data_center::structs::MoneyFlowRecord& record) override;
  void OnMoneyFlowByDay(const std::vector<data_center::structs::MoneyFlowRecord>& records) override;
  void SetActive(bool active) override;
  void SelectCurrentPeriod() override { SelectPeriodIndex(m_nPeriodIndex); }
  void OnMarketTime(const data_center::structs::RegCPTMin_ans& time) override;
  bool IsPanelVisible() override { return IsVisible(); }
  void SetStockName(const std::wstring& name) override;
  void OnTradeStatus(int status) override;
  void OnNetStatusChangedCallback(int status) override;
  void ResetPeriod() override { SelectPeriodIndex(0); }
  void SelectPeriodIndex(int index) override;
  int GetPeriodIndex() override { return m_nPeriodIndex; }

  // IChartInfoChangedInterface
  void OnZxgChanged() override { RefreshZxgButtons(); }
  void OnChartPeriodChanged(int period) override;

  // Header, watchlist, full screen.
  void RefreshZxgButtons();
  void AddSelfStock();
  void DelSelfStock();
  void ToggleFullScreen();
  bool InitAllScreen();
  // Applies period index |index| to the chart (12 and others: nothing).
  void ApplyPeriodToChart(int index);
  void ShowChartView();
  void ShowTradeDetailsView();
  void SelectWeekMenuEntry(int entry);
  void ShowWeekMenu();
  void SelectDetailsTab(int tab);
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;
  void ResetIndicators();
  void ApplyIndicatorPreset();
  void OnPanelVisibleChanged(bool visible);
  void OnMainWndStateChanged(int state, HWND window);
  void OnZxgStockAdded(int& first, int& second, int& third);
  // The chart's and its time-sharing view's indicator names as the user's
  // settings "blockzbname" and "blockfszbname" (joined by ",").
  void SaveIndicatorLists();

  // Trade-detail and tick lists.
  void RedrawTradeDetails(const std::vector<data_center::structs::TickRecord>& ticks, int first);
  void RedrawTickList(const std::vector<data_center::structs::TickRecord>& ticks);
  void PageTradeDetails(bool down);
  void WheelTradeDetails(int direction);
  bool OnColumnsAdded(void* param);
  bool OnColumnsRemoved(void* param);
  bool OnListSizeChanged(void* param);
  bool OnTickListSized(void* param);
  bool OnColumnNotify(void* param);
  bool OnTickRowNotify(void* param);
  // Sets the column count to |count| (header cells and columns added or
  // removed before the fixed trailing children), then redraws.
  void SetColumnCount(int previous, int count);
  // The list of trade-detail column |c| (null past the columns).
  DuiLib::CListUI* DetailsColumn(int c) const;

  // Capital flow.
  void RedrawCapitalFlow();
  void SetFlowDays(int days);

  // Analysis area.
  bool InitSimpleAnalysis();
  void ShowAnalysisArea();
  void ToggleAnalysisArea();
  void OnAnalysisTabCostFundClicked(DuiLib::TNotifyUI& msg);
  void OnAnalysisTabBlockStockItemClicked(DuiLib::TNotifyUI& msg);
  void OnAnalysisTabNewsClicked(DuiLib::TNotifyUI& msg);
  void OnAnalysisSwitchClicked(DuiLib::TNotifyUI& msg);
  void OnSimpleAnalysisLayoutVisibleChanged(DuiLib::TNotifyUI& msg);
  std::wstring BuildNewsUrl(int market, const std::wstring& code);
  void CreateWebPanelByName(DuiLib::CContainerUI* page);
  CCefWebUI* CreateNewsWeb();
  // duilib_base::CtrlHolderHandler: the news holder's web page.
  DuiLib::CControlUI* CreateHeldControl() override;

  // Notify map handlers.
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnClearSwitchClick(DuiLib::TNotifyUI& msg) { ToggleFullScreen(); }
  void OnPresetClick(DuiLib::TNotifyUI& msg) { ApplyIndicatorPreset(); }
  void OnPageUpClick(DuiLib::TNotifyUI& msg) { PageTradeDetails(false); }
  void OnPageDownClick(DuiLib::TNotifyUI& msg) { PageTradeDetails(true); }
  bool OnSelfNotify(void* param);

  // The page's parts: the quote header.
  block_detail::BlockStockHeader& header() { return *header_; }

  // For tests and the program's stages.
  block_detail::CBlockStockController* controller() { return m_pController.get(); }
  kline::CKLineChartPanelUI* kline() const { return m_pKLine; }
  int period_index() const { return m_nPeriodIndex; }
  int week_menu_index() const { return m_nWeekMenuIndex; }
  int flow_days() const { return m_nFlowDays; }
  int columns() const { return m_nColumns; }
  int rows_per_column() const { return m_nRowsPerColumn; }
  int first_tick() const { return m_nFirstTick; }
  void set_list_height(int h) { m_nListHeight = h; }
  size_t tick_count() const { return m_vecTicks.size(); }
  bool news_created() const { return m_bNewsCreated; }
  CCefWebUI* news_web() const { return m_pNewsWeb; }
  double pre_close() const { return header_->pre_close(); }
  static const DuiLib::DUI_MSGMAP* BlockMessageMap() { return &messageMap; }

 private:
  void FindControls();
  void InitKLine();
  void FillRow(DuiLib::CControlUI* row, const data_center::structs::TickRecord& t);
  void LogTradeDetails(int ticks, int rows);
  // block_detail::IBlockStockHeaderOwner
  DuiLib::CControlUI* FindPageControl(const wchar_t* name) const override { return Find(name); }
  DuiLib::CPaintManagerUI* PagePaintManager() const override { return paint_manager(); }
  int ShownMarket() const override { return m_nSetCode; }
  const std::wstring& ShownCode() const override { return m_strCode; }

  std::unique_ptr<block_detail::CBlockStockController> m_pController;
  std::unique_ptr<block_detail::BlockStockHeader> header_;
  kline::CKLineChartPanelUI* m_pKLine = nullptr;  // owned by the layout
  HWND m_hOwner = nullptr;
  int m_nPeriodIndex = 0;
  int m_nWeekMenuIndex = 0;
  int m_nFlowDays = 1;
  data_center::structs::MoneyFlowRecord m_stTodayFlow;
  std::vector<data_center::structs::MoneyFlowRecord> m_vecFlowByDay;
  std::vector<data_center::structs::TickRecord> m_vecTicks;
  int m_nColumns = 3;
  int m_nRowsPerColumn = 0;
  int m_nListHeight = 0;
  int m_nFirstTick = 0;
  bool m_bChartShown = true;
  bool m_bRestoreAnalysisTab = false;
  int m_nDetailsTab = 0;
  kline::ChipDistView m_chipView;
  CCefWebUI* m_pNewsWeb = nullptr;  // owned by the holder until placed
  std::unique_ptr<duilib_base::ControlHolder> m_newsHolder;
  bool m_bNewsCreated = false;
  bool m_bSelectingPeriod = false;
  std::wstring m_strPeriodGroup;
  std::wstring m_strLoggedDetails;

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_DETAIL_BLOCK_STOCK_PANEL_H_

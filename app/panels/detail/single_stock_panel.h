// SingleStockPanel: the detail page of one Shanghai or Shenzhen security in
// the single-stock container: the quote header with the limit prices, the
// order book, the ticks beside it and the chart view chosen by the view
// options, the two period menus and F8 (time-sharing, multi-day
// time-sharing and twelve K-line periods, the trade-details view, the
// company page, the side-by-side charts of four to twelve periods), the
// analysis area below the chart and the details column.
//
// Its quotes come from its own CSingleStockMarketController: subscribed
// while the page is shown, released while it is hidden or its main window
// is minimised or hidden, subscribed again after a reconnect.
//
// Its areas are parts of their own with their own state, requests and
// answers, told what they need through their owner interfaces: the quote
// header with the tick list (SingleStockQuotes), the order book
// (SingleStockBook), the level-2 transactions and the trade-details view
// (SingleStockTrades), the holder, block-trade and owner-block lists
// (SingleStockLists), the analysis area with the money-flow view and the
// web pages (SingleStockAnalysis), the valuation tab (SingleStockValuation),
// the details column with the chip view (SingleStockDetails) and the K-line
// indicator sets (SingleStockIndicators). The page routes its notifications, the
// controller's answers and the base page's hooks to them.
//
// UI thread only. The container owns the page; the page owns its
// controller and its parts; the charts and the labels belong to the layout.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_PANEL_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/panels/detail/detail_chart_interfaces.h"
#include "app/panels/detail/multi_period_panel.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/panels/detail/single_stock_analysis.h"
#include "app/panels/detail/single_stock_book.h"
#include "app/panels/detail/single_stock_controller.h"
#include "app/panels/detail/single_stock_details.h"
#include "app/panels/detail/single_stock_indicators.h"
#include "app/panels/detail/single_stock_lists.h"
#include "app/panels/detail/single_stock_quotes.h"
#include "app/panels/detail/single_stock_trades.h"
#include "app/panels/detail/single_stock_valuation.h"
#include "base/sigslot.h"

namespace kline {
class CKLineChartPanelUI;
}

namespace single_detail {
class DetailFsChart;
}  // namespace single_detail

class SingleStockPanel : public SingleDetailPanelBase,
                         public single_detail::ISingleStockHanlder,
                         public sigslot::has_slots<sigslot::multi_threaded_local>,
                         public single_detail::IChartInfoChangedInterface,
                         public single_detail::IBlockTrade,
                         private single_detail::ISingleStockTradesOwner,
                         private single_detail::ISingleStockListsOwner,
                         private single_detail::ISingleStockValuationOwner,
                         private single_detail::ISingleStockBookOwner,
                         private single_detail::ISingleStockQuotesOwner,
                         private single_detail::ISingleStockAnalysisOwner,
                         private single_detail::ISingleStockDetailsOwner,
                         private single_detail::ISingleStockIndicatorsOwner {
 public:
  static constexpr const wchar_t* kLayout = L"panel_layout\\single_stock_panel.xml";
  static constexpr int16_t kNoViewKind = 18;

  explicit SingleStockPanel(DuiLib::CPaintManagerUI* pm);
  ~SingleStockPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  bool CreateContent(DuiLib::CContainerUI* container, void* extra = nullptr);
  bool Bind(int market, const std::wstring& code, int flag);
  void Unbind();
  bool BindDetail(int setcode, const std::wstring& code, int enter_id) override;
  void UnbindDetail() override;
  void OnBoundWhileSwitching() override;
  void OnBoundNormally() override;
  void OnSwitchFinished() override;
  void TakeOverState(ISingleDetailPanelRememberStateInfoGetter* getter) override;
  void OnShortcutF7() override { SyncClearSwitch(); }
  bool OnBack();
  bool GetRememberStateInfo(SingleDetailRememberState* state) override;
  void ToggleClearSwitch();

  // ISingleStockHanlder
  void PushHQInfo(const data_center::StockHqRecord& hq) override { quotes_->PushHQInfo(hq); }
  void OnOwnTicks(const single_detail::TickMap& ticks) override { quotes_->OnOwnTicks(ticks); }
  void OnWatchingTicks(const single_detail::TickMap&) override {}
  void EnableHqRequest(bool on) override;
  void OnStockMFlow(const single_detail::structs::GetStockMFlow_ans& flow) override;
  void OnStockMFlowByDay(const single_detail::structs::GetStockMFlowByDay_ans& flows) override;
  void ReapplyViewKind() override { SelectViewKind(view_kind_); }
  void SelectCompanyPageOption() override { SelectOption(L"stockInfo"); }
  void SelectTradeDetailsOption() override { SelectOption(L"tradedetails"); }
  void SelectTimeSharingView() override { SelectViewKind(0); }
  void OnMarketTime(const single_detail::structs::RegCPTMin_ans& time) override;
  void NetStatusChanged(bool connected) override;
  bool IsPanelVisible() override;
  void OnStockNameChanged(const std::wstring& name) override;
  void SetLimitPrices(double up, double down) override { quotes_->SetLimitPrices(up, down); }
  void OnTradeStatusChanged(int status) override { quotes_->OnTradeStatusChanged(status); }
  void SelectViewKind(int16_t kind) override;
  void OnOrderQueue(const single_detail::structs::RegOrderQueue_ans& queues) override;
  void OnTransData(const single_detail::structs::RegTransData_ans& trans) override;
  int16_t GetViewKind() override { return view_kind_; }

  // IChartInfoChangedInterface
  void OnZxgChanged() override;
  void OnChartPeriodChanged(int period) override;

  // shortcut_rel::IShortCutHandler: 4 F1, 9 F8, 10 F10, 11 Insert, 12
  // Delete, then the base's 15 F7.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;

  // The page's parts: the quote header with the tick list, the order book
  // area, the level-2 transactions with the trade-details view, the lists
  // of the shown stock, the analysis area with its web pages, the
  // valuation tab, the details column and the K-line indicator sets.
  single_detail::SingleStockQuotes& quotes() { return *quotes_; }
  single_detail::SingleStockBook& book() { return *book_; }
  single_detail::SingleStockTrades& trades() { return *trades_; }
  single_detail::SingleStockLists& lists() { return *lists_; }
  single_detail::SingleStockAnalysis& analysis() { return *analysis_; }
  single_detail::SingleStockValuation& valuation() { return *valuation_; }
  single_detail::SingleStockDetails& details() { return *details_; }
  single_detail::SingleStockIndicators& indicators() { return *indicators_; }

  // Views: the "selectchanged" of option |name| (what selecting it
  // applies); the side-by-side charts of the multi-period menu's item.
  void OnOptionSelected(const std::wstring& name);
  void ApplyMultiPeriod(int index);

  // The analysis area's block-trade page, opened from a block-trade mark.
  void ShowBlockTradeTab(int, const std::wstring&, int) override { analysis_->ShowBlockTradeTab(); }

  // Paints the page, then the details column's chip page.
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;

  // The two period drop-down menus of "klineweek" and "duozhouqi".
  void ShowMorePeriodMenu();
  bool OnMorePeriodMenuClick(void* param);
  bool OnMultiPeriodMenuClick(void* param);

  // For tests and the program's stages.
  single_detail::CSingleStockMarketController* controller() { return controller_.get(); }
  kline::CKLineChartPanelUI* kline() const { return kline_; }
  // The time-sharing chart of views 0 and 1 in "ss_fs_box".
  single_detail::DetailFsChart* fs_chart() const { return fs_chart_; }
  const std::wstring& view_group() const { return view_group_; }
  const std::wstring& dayflow_group() const { return dayflow_group_; }
  MarketHushenHangqingDuoZhouqiTongLiePanel* multi_period_panel() const { return multi_panel_; }

 private:
  void InitControls();
  void ApplyLevelLayout();
  void FindLevel2Controls();
  void InitKLine();
  // Copies the current user's K-line mark switches to the chart.
  void ApplyUserKMarks();
  void OnBindKeepContent();
  void OnBindNewContent();
  void ResetStockContent();
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter);
  void SyncClearSwitch();
  void HideSideAreas();
  void AddSelfStock();
  // The watchlist's stocks-added signal (first 0: stocks were added).
  void OnZxgStockAdded(int& first, int& second, int& third);
  void OnMainWndStateChanged(int state, HWND window);
  void OnPanelVisibleChanged(bool visible);

  // Views.
  void SelectOption(const wchar_t* name);
  // Shows the K-line chart or the time-sharing box for a chart view.
  void ShowChartOfView();
  // Logs the shown view kind and the chart period ("[SingleStockPanel] view kind[..]").
  void LogViewKind() const;
  void ApplyViewKindPeriod(int16_t kind);
  void ShowKLineView();
  void ApplyMorePeriod(int index);
  void ShowMultiPeriodMenu();
  void ShowPeriodMenu(const wchar_t* option, bool more);

  // The tabs a new stock shows again: the quotes, the analysis area's web
  // page, the holder page and the open block-trade tab.
  void RefreshShownTabs();
  // The "click" names of the analysis area, the details column, the
  // indicator sets and the period menus; false when |name| is none of them.
  bool OnAnalysisClick(const std::wstring& name);

  // Notifications: the page's message map and its own notify event.
  bool OnSelfNotify(void* param);
  void OnNotifySelectChanged(DuiLib::TNotifyUI& msg);
  void OnNotifyClick(DuiLib::TNotifyUI& msg);
  void OnNotifyItemSelect(DuiLib::TNotifyUI& msg);
  void OnNotifyItemActivate(DuiLib::TNotifyUI& msg);
  void OnTickListDbClick(DuiLib::TNotifyUI& msg);
  void OnNewsDateChanged(DuiLib::TNotifyUI& msg) { analysis_->OnNewsDateChanged(msg); }
  void OnBlockChanged(DuiLib::TNotifyUI&) { lists_->OnBlockChanged(); }
  void OnNotifyScroll(DuiLib::TNotifyUI& msg) { trades_->OnTradeScrollBar(msg); }

  // The parts' owner interfaces.
  DuiLib::CControlUI* FindPageControl(const wchar_t* name) const override { return Find(name); }
  DuiLib::CPaintManagerUI* PagePaintManager() const override { return paint_manager(); }
  DuiLib::IDialogBuilderCallback* RowBuilderCallback() override { return this; }
  const std::vector<single_detail::structs::TickRecord>& StoredTicks() const override;
  DuiLib::CListUI* TickList() const override { return quotes_->tick_list(); }
  void FillTickRow(DuiLib::CControlUI* row, const single_detail::structs::TickRecord& t) override;
  bool RequestTransactions() override;
  std::wstring FormatPrice(double v, int width) const override { return quotes_->Price(v, width); }
  double ReferencePrice() const override { return quotes_->reference_price(); }
  bool Suspended() const override { return quotes_->suspended(); }
  const std::wstring& ShownCode() const override { return m_strCode; }
  DuiLib::CControlUI* PageControl() override { return this; }
  HWND PageWindow() const override { return owner_window_; }
  int ShownMarket() const override { return m_nSetCode; }
  const std::wstring& ShownName() const override { return m_strName; }
  void ResetFigure(const wchar_t* name) override { quotes_->ResetFigure(name); }
  // The screen rectangle of the control |name| as "[l,t,r,b]" (zeros while
  // it has no size), for the log lines the program's stages read.
  std::wstring ControlRectText(const wchar_t* name) const override;
  single_detail::SingleStockBook& QuotedBook() override { return *book_; }
  single_detail::SingleStockTrades& QuotedTrades() override { return *trades_; }
  ICefFrameHandler* WebFrameHandler() override { return this; }
  void RequestMoneyFlowHistory() override { controller_->RequestMFlowByDay(); }
  void RequestBlockTrades() override;
  void RequestValuation() override;
  kline::CKLineChartPanelUI* PageKLine() const override { return kline_; }
  void BindHeaderLabels(int page) override { quotes_->BindHeaderLabels(page); }
  void RequestHolderList() override { lists_->RequestStockHolderList(); }
  void SelectDayKLineView() override;

  std::unique_ptr<single_detail::CSingleStockMarketController> controller_;
  std::unique_ptr<single_detail::SingleStockTrades> trades_;
  std::unique_ptr<single_detail::SingleStockLists> lists_;
  std::unique_ptr<single_detail::SingleStockValuation> valuation_;
  std::unique_ptr<single_detail::SingleStockBook> book_;
  std::unique_ptr<single_detail::SingleStockQuotes> quotes_;
  std::unique_ptr<single_detail::SingleStockAnalysis> analysis_;
  std::unique_ptr<single_detail::SingleStockDetails> details_;
  std::unique_ptr<single_detail::SingleStockIndicators> indicators_;
  HWND owner_window_ = nullptr;
  int16_t view_kind_ = 0;
  int more_index_ = 0;
  int multi_index_ = 0;
  bool chart_view_ = true;
  bool company_loaded_ = false;
  bool content_kept_ = false;
  bool analysis_was_visible_ = false;
  std::wstring view_group_, dayflow_group_;

  kline::CKLineChartPanelUI* kline_ = nullptr;                        // owned by the layout
  single_detail::DetailFsChart* fs_chart_ = nullptr;                  // owned by the layout
  MarketHushenHangqingDuoZhouqiTongLiePanel* multi_panel_ = nullptr;  // owned by the layout

  DUI_DECLARE_MESSAGE_MAP()
};

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_PANEL_H_

/*
 * Drives a chain of requests in which each reply starts the next step: trade dates, then strategy
 * counts for the chosen date, then the stocks of the chosen strategy. Replies arrive through
 * shared signals and are matched by request id, so a superseded one is ignored. The stocks go into
 * a grid whose row notice moves two charts, and a copy of them is kept for the import button.
 * Separately, a controller supplies the market heat and state, and runs only while the panel is
 * active.
 */
#include "app/panels/tools/mass_selection_strategy_panel.h"

#include <algorithm>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/panels/tools/pick_charts.h"
#include "app/tool_base/grid_model_pioneer.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// Indexed by market state plus one: state -1 takes the strip at 120 to 180, state 0 the one at 60
// to 120, and state 1 the one at 0 to 60.
constexpr const wchar_t* kHotValueBk[3] = {
    L"file='res/tool/market_hot_value_bk.png' source='0,120,200,180' corner='10,10,10,10'",
    L"file='res/tool/market_hot_value_bk.png' source='0,60,200,120' corner='10,10,10,10'",
    L"file='res/tool/market_hot_value_bk.png' source='0,0,200,60' corner='10,10,10,10'",
};

kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolMassSelectionStrategyPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolMassSelectionStrategyPanel::OnStrategySelected)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolMassSelectionStrategyPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"import_pick_visual_btn",
                       MarketHuShenToolMassSelectionStrategyPanel::OnImportClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolMassSelectionStrategyPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketHuShenToolMassSelectionStrategyPanel::MarketHuShenToolMassSelectionStrategyPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_strategy_container"),
      controller_(std::make_unique<CMarketHsToolPoineerStrategyController>()) {
  // The controller holds a plain pointer to the panel, which the destructor takes back.
  controller_->set_handler(this);
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(
      this, &MarketHuShenToolMassSelectionStrategyPanel::OnTradeDatesRsp);
  hub.sigGetMassStrategyCount.connect(this,
                                      &MarketHuShenToolMassSelectionStrategyPanel::OnMassCountRsp);
  hub.sigGetMassStrategyStock.connect(this,
                                      &MarketHuShenToolMassSelectionStrategyPanel::OnMassStockRsp);
  MainFrameStateSignal().connect(
      this, &MarketHuShenToolMassSelectionStrategyPanel::OnMainFrameMiniMaxChanged);
}

MarketHuShenToolMassSelectionStrategyPanel::~MarketHuShenToolMassSelectionStrategyPanel() {
  // Signals go first, so no reply or window change can start work on a panel that is being torn
  // down.
  disconnect_all();
  if (controller_)
    controller_->set_handler(nullptr);
}

LPVOID MarketHuShenToolMassSelectionStrategyPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolMassSelectionStrategyPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolMassSelectionStrategyPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

// Needs the XML controls to exist already. The date picker is looked up and set up before the
// trade dates are requested, because their reply is written into it; that request starts the whole
// chain.
void MarketHuShenToolMassSelectionStrategyPanel::InitControls() {
  grid_ = tool_base::BindStockGrid(this, 2);
  kchart_ = AsChart(FindSubControl(L"kchart"));
  fchart_ = AsChart(FindSubControl(L"fchart"));
  // Both charts get the same setup and differ only in period, 0 and 100. Either may be missing
  // from the layout.
  for (auto [chart, period] : {std::pair{kchart_, 0}, std::pair{fchart_, 100}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"import_pick_visual_btn"))
    c->SetVisible(true);
  OnNotify +=
      DuiLib::MakeDelegate(this, &MarketHuShenToolMassSelectionStrategyPanel::OnPanelNotify);
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  tool_base::SetupDatePicker(date_);
  dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
}

void MarketHuShenToolMassSelectionStrategyPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolMassSelectionStrategyPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

void MarketHuShenToolMassSelectionStrategyPanel::EnableMain(bool on) {
  if (DuiLib::CControlUI* c = FindSubControl(L"main_layout"))
    c->SetEnabled(on);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  // Takes the address of the stored id, so the helper can update it as well as compare it. False
  // means there is nothing for this panel to go on with.
  if (!tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_))
    return;
  // With a picker, the counts wait for its set-time notice, which runs OnDateChanged. Without one
  // that notice cannot come, so the request is made here with trade_date_ as it stands.
  if (!date_)
    RequestMassCounts();
}

void MarketHuShenToolMassSelectionStrategyPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  // The date is 0 when there is no picker.
  trade_date_ = date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
  RequestMassCounts();
}

// Shows the loading page and disables the main layout until the matching reply, so the user cannot
// pick a strategy while its counts are being replaced.
void MarketHuShenToolMassSelectionStrategyPanel::RequestMassCounts() {
  SelectTab(L"tab_main", tool_base::kPageLoading);
  EnableMain(false);
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->MakeMassStrategyCountRequest(trade_date_);
  count_request_id_ = request.requestId;
  wapi->PostGetMassStrategyCount(request);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMassCountRsp(
    int ok,
    const data_wapi_signal::GetMassStrategyCountRsp& rsp) {
  // A reply of an earlier date that arrives late is not shown.
  if (rsp.request.requestId != count_request_id_)
    return;
  // Comes after the id check on purpose: a late reply to an older request must not unlock the
  // layout while the newer one is under way. It comes before the failure test so that an error
  // does not leave the panel disabled.
  EnableMain(true);
  if (ok != 1) {
    fw::log::LogError(L"[MarketHuShenToolMassSelectionStrategyPanel] 海选策略数量获取失败");
    SelectTab(L"tab_main", tool_base::kPageFailed);
    return;
  }
  SelectTab(L"tab_main", tool_base::kPageContent);
  // Copied because the reply is const and shared with other receivers, while the entries must be
  // sorted.
  std::vector<data_wapi_signal::MassStrategyCountItem> entries = rsp.data;
  // Largest count first, ties in the order received: counts 4, 9, 4 become 9, 4, 4.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.count > b.count; });
  DuiLib::COptionUI* first = nullptr;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Options are filled by rank, not by strategy, so a strategy may sit on another button after a
    // change of date. Ranks start at 1: entry 0 goes to option_mass_1. An entry without an option
    // in the layout is skipped.
    const std::wstring name = sysapi::FormatW(L"option_mass_%d", static_cast<int>(i + 1));
    DuiLib::CControlUI* c = FindSubControl(name.c_str());
    auto* option = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    if (!option)
      continue;
    option->SetText(
        sysapi::FormatW(L"%s(%d)", sysapi::GbkToWide(entries[i].name).c_str(), entries[i].count)
            .c_str());
    // The type travels in the option's user data, where OnStrategySelected reads it back; the
    // visible text holds name and count and is not used for that.
    option->SetUserData(sysapi::GbkToWide(entries[i].type).c_str());
    option->SetVisible(true);
    // Deselected even if it was the current one, because selecting an option that is already
    // selected has no effect. The Selected(true) at the end is then a real change, and its notice
    // requests the stocks for the new date.
    option->Selected(false, false);
    if (i == 0)
      first = option;
  }
  fw::log::LogInfo(L"[MarketHuShenToolMassSelectionStrategyPanel] date[%d] counts[%u]", trade_date_,
                   static_cast<unsigned>(entries.size()));
  tool_base::LogScreenRects(GetManager(), nullptr, L"[MarketHuShenToolMassSelectionStrategyPanel]",
                            {L"option_wanward_stratefy", L"option_mass_selection_strategy"});
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolMassSelectionStrategyPanel]",
                            {L"option_mass_1", L"option_mass_2", L"option_mass_3"});
  if (first)
    first->Selected(true);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnStrategySelected(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  // A change of choice can also report the option that was switched off; acting on that would
  // request the stocks of the strategy just left.
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  if (option && !option->IsSelected())
    return;
  strategy_type_ = msg.pSender->GetUserData().GetData();
  RequestMassStocks();
}

// Uses the date and type stored by the two handlers, so both must be set before the call. Only the
// inner tab shows the loading page; the strategy options keep their counts.
void MarketHuShenToolMassSelectionStrategyPanel::RequestMassStocks() {
  SelectTab(L"tab_sub", tool_base::kPageLoading);
  EnableMain(false);
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request =
      wapi->MakeMassStrategyStockRequest(trade_date_, sysapi::WideToGbk(strategy_type_));
  stock_request_id_ = request.requestId;
  wapi->PostGetMassStrategyStock(request);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMassStockRsp(
    int ok,
    const data_wapi_signal::GetMassStrategyStockRsp& rsp) {
  // Quick clicks through several strategies leave several replies on the way; only the one for the
  // last request gets past this test.
  if (rsp.request.requestId != stock_request_id_)
    return;
  EnableMain(true);
  if (ok != 1) {
    fw::log::LogError(L"[MarketHuShenToolMassSelectionStrategyPanel] 海选策略股票获取失败");
    SelectTab(L"tab_sub", tool_base::kPageFailed);
    return;
  }
  // Held by a unique_ptr until the grid takes it, so the early returns below free it.
  auto model = std::make_unique<GridModelPioneerStock>();
  // The selection follows the chosen stock when live quotes re-sort the rows.
  model->SetKeepSelectionOnSort(true);
  if (model->SetStockList(rsp.stockIds) == 0) {
    // Nothing to show: the import then has nothing either.
    shown_stocks_.clear();
    SelectTab(L"tab_sub", tool_base::kPageNoData);
    return;
  }
  SelectTab(L"tab_sub", tool_base::kPageContent);
  shown_stocks_.clear();
  // Read while the model is still held here, since it is released to the grid further down. The
  // list keeps this order for the import even when live quotes re-sort the grid later.
  for (const QuoteRow& row : model->rows)
    shown_stocks_.push_back(StockKey{row.market, sysapi::GbkToWide(row.code)});
  // Tested after the list is filled, so the import has its stocks even in a layout without a grid.
  if (!grid_)
    return;
  if (GetManager() && GetManager()->GetPaintWindow())
    GetManager()->SetFocus(grid_);
  // Ownership passes to the grid and model is null from here on, which is why the log line counts
  // shown_stocks_.
  grid_->SetDataModel(model.release(), 1);
  fw::log::LogInfo(L"[MarketHuShenToolMassSelectionStrategyPanel] type[%s] stocks[%u]",
                   strategy_type_.c_str(), static_cast<unsigned>(shown_stocks_.size()));
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolMassSelectionStrategyPanel]",
                            {L"grid_stock", L"import_pick_visual_btn"});
}

void MarketHuShenToolMassSelectionStrategyPanel::ShowCharts(int16_t market,
                                                            const std::wstring& code) {
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->SetStock(market, code, true, 2147483647, 0);
  }
}

bool MarketHuShenToolMassSelectionStrategyPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  // The focus helper sees each notice first, and one that it handles is not examined further.
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected") {
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    ShowCharts(mc.market, sysapi::GbkToWide(mc.code));
  }
  return true;
}

void MarketHuShenToolMassSelectionStrategyPanel::OnImportClick(DuiLib::TNotifyUI&) {
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   shown_stocks_);
}

// Shared by the visibility and the window-state handlers, so charts and controller start and stop
// together.
void MarketHuShenToolMassSelectionStrategyPanel::SetActive(bool active) {
  active_ = active;
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->OnVisible(active);
  }
  if (active)
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

void MarketHuShenToolMassSelectionStrategyPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // The message map matches this notice by type alone, so it can come from a child control too.
  // Hiding one child must not stop the quotes of the whole panel.
  if (msg.pSender != this)
    return;
  SetActive(msg.wParam != 0);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal covers more than this window, so the handle is compared. The visibility test keeps
  // a restored window from starting requests for a panel that is not on show.
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !IsPanelVisible())
    return;
  SetActive(tool_base::IsActiveState(state));
}

void MarketHuShenToolMassSelectionStrategyPanel::OnIndexQuote(
    const std::vector<data_center::StockHqRecord>& answers,
    int16_t) {
  for (const data_center::StockHqRecord& r : answers) {
    double heat = 0;
    // Only the record with market 9 and code 888002 carries the heat; other records in the same
    // answer are passed over.
    if (r.market != 9 || r.code != "888002")
      continue;
    if (!MarketHeatOf(r, &heat))
      break;
    if (DuiLib::CControlUI* c = FindSubControl(L"market_heat_db")) {
      if (auto* dial = static_cast<CDashboardUI*>(c->GetInterface(L"Dashboard")))
        dial->SetValue(heat);
    }
    // The dial takes each new value with its fraction, but the log is written only when the whole
    // part changes: 63.2 to 63.9 logs nothing, 64.0 logs 64.
    if (static_cast<int>(heat) != logged_heat_) {
      logged_heat_ = static_cast<int>(heat);
      fw::log::LogInfo(L"[MarketHuShenToolMassSelectionStrategyPanel] heat[%d]", logged_heat_);
    }
  }
}

// Reads the value back from the dial, and gives -1 when the layout has none.
double MarketHuShenToolMassSelectionStrategyPanel::heat() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHuShenToolMassSelectionStrategyPanel*>(this)->FindSubControl(
          L"market_heat_db");
  auto* dial = c ? static_cast<CDashboardUI*>(c->GetInterface(L"Dashboard")) : nullptr;
  return dial ? dial->GetValue() : -1;
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMarketState(int state) {
  // Keeps state + 1 within 0 to 2, the bounds of kHotValueBk; any other state leaves the present
  // image in place.
  if (state < -1 || state > 1)
    return;
  if (DuiLib::CControlUI* c = FindSubControl(L"label_market_hot_value"))
    c->SetBkImage(kHotValueBk[state + 1]);
  fw::log::LogInfo(L"[MarketHuShenToolMassSelectionStrategyPanel] market state[%d]", state);
}

// The parent is checked as well, because a panel can keep its own visible flag while the container
// around it is hidden. A panel without a parent counts by its own flag.
bool MarketHuShenToolMassSelectionStrategyPanel::IsPanelVisible() {
  return IsVisible() && (!GetParent() || GetParent()->IsVisible());
}

/*
 * Lists the stocks that carry one chosen indicator signal and shows the selected stock together
 * with that indicator on a day chart. The handlers for signal, direction, date and day count store
 * the changed filter and end in QuerySignalPool, which builds the request from that state and the
 * search box. The inputs stay locked until OnSignalPoolRsp accepts the reply with the id in
 * request_id_ and fills the grid and import_list_. signal_key_ joins both halves: it names the
 * signal to ask for, and SignalTable maps it to the indicator drawn by ShowStockInChart.
 * InitControls must run on a finished layout before any of this.
 */
#include "app/panels/tools/stock_pick_indicator_panel.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/panels/tools/pick_charts.h"
#include "app/panels/tools/pick_list_models.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kPrefix = L"[MarketHuShenToolStockPickIndicatorPanel]";

}  // namespace

// itemselect is bound by name because both the signal list and the direction combo send it.
// return, selectchanged and visibleseted are unbound, so their handlers have to check the sender.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickIndicatorPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"signal_pool_list",
                       MarketHuShenToolStockPickIndicatorPanel::OnSignalListNotify)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_dir",
                       MarketHuShenToolStockPickIndicatorPanel::OnDirectionSelect)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolStockPickIndicatorPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"search_btn",
                       MarketHuShenToolStockPickIndicatorPanel::OnSearchClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"clear_search_btn",
                       MarketHuShenToolStockPickIndicatorPanel::OnClearSearchClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"retry_load",
                       MarketHuShenToolStockPickIndicatorPanel::OnRetryClick)
DUI_ON_MSGTYPE(L"return", MarketHuShenToolStockPickIndicatorPanel::OnReturnKey)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolStockPickIndicatorPanel::OnDayOptionChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"pivk_indicator_import_pick_visual_btn",
                       MarketHuShenToolStockPickIndicatorPanel::OnImportClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockPickIndicatorPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

const std::map<std::string, std::wstring>& MarketHuShenToolStockPickIndicatorPanel::SignalTable() {
  // Maps a signal key, as the list rows carry it in their user data, to the chart indicator that
  // draws it. Two keys may share an indicator, as the short and middle dkjc signals do.
  // ChooseSignal ignores keys that are not here, so a new list row needs an entry too. The table
  // is built once, and the returned reference stays valid.
  static const std::map<std::string, std::wstring> table = {
      {"qscyDkDot", L"趋势长盈123"},       {"dkjcShortBsSignal", L"多空决策"},
      {"dkjcMiddleBsSignal", L"多空决策"}, {"bhlnEnergyBsSignal", L"冰火量能"},
      {"zhcmBsSignal", L"黄金筹码"},       {"dxtarnelBsSignal", L"短线Tarnel"},
      {"dravelinBsSignal", L"Dravelin"},   {"jgnlBsSignal", L"机构能量"},
      {"nxtjBsSignal", L"牛熊天玑"},       {"fundMotionSignal", L"资金动量"},
      {"fundDepthSignal", L"资金深度"},    {"mainFundSign", L"主力资金"},
      {"retailFundSignal", L"散户资金"},   {"netFundSignal", L"净资金流"},
  };
  return table;
}

MarketHuShenToolStockPickIndicatorPanel::MarketHuShenToolStockPickIndicatorPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_fund_container") {
  // The day-list signal is shared with other panels, so its replies have to be matched by id.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(this,
                                        &MarketHuShenToolStockPickIndicatorPanel::OnTradeDatesRsp);
  hub.sigGetIndexSignalPool.connect(this,
                                    &MarketHuShenToolStockPickIndicatorPanel::OnSignalPoolRsp);
}

MarketHuShenToolStockPickIndicatorPanel::~MarketHuShenToolStockPickIndicatorPanel() {
  // Ends the hub connections first, so that no later reply is delivered to a panel that is being
  // destroyed.
  disconnect_all();
}

LPVOID MarketHuShenToolStockPickIndicatorPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolStockPickIndicatorPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolStockPickIndicatorPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolStockPickIndicatorPanel::DoPaint(HDC hDC,
                                                      const RECT& rcPaint,
                                                      DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the controls.
  tool_base::LogScreenRectsOnMove(
      this, L"grid_stock", &logged_rect_, kPrefix,
      {L"signal_pool_list", L"com_dir", L"grid_stock", L"pivk_indicator_import_pick_visual_btn"});
  return done;
}

bool MarketHuShenToolStockPickIndicatorPanel::Create(DuiLib::CContainerUI* parent,
                                                     DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolStockPickFundPanel] 创建“资金选股”窗格失败！！！");
    return false;
  }
  // Reached only with a built tree; a failed Create leaves the controls unbound and sends nothing.
  InitControls();
  return true;
}

void MarketHuShenToolStockPickIndicatorPanel::InitControls() {
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  tool_base::SetupDatePicker(date_);
  // The answer goes to the date picker through OnTradeDatesRsp. The picker's own notification then
  // sets trade_date_ and queries the pool.
  dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  EnableImport(false);
  // Hidden until ChooseSignal meets the one signal that offers a day count.
  if (DuiLib::CControlUI* c = FindSubControl(L"day_num_layout"))
    c->SetVisible(false);
  grid_ = tool_base::BindStockGrid(this, 2);
  kchart_ = pick_charts::BindDayChart(this, L"kchart", true);
  if (DuiLib::CControlUI* c = FindSubControl(L"signal_pool_list")) {
    if (auto* list = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"))) {
      // Rows count from 0, so this is the second one. When the selection has already reached
      // ChooseSignal, signal_key_ is set and the test below prevents a second query for the same
      // row. The count is tested as well, since a list with fewer than two rows has no row 1.
      list->SelectItem(1, false);
      // (A list not shown yet selects and reports nothing: the entry is
      // chosen here.)
      if (signal_key_.empty() && list->GetCount() > 1)
        ChooseSignal(list, 1);
    }
  }
  // Stock selection and grid focus come in through this delegate, not through the message map.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStockPickIndicatorPanel::OnPanelNotify);
}

void MarketHuShenToolStockPickIndicatorPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolStockPickIndicatorPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

void MarketHuShenToolStockPickIndicatorPanel::EnableImport(bool on) {
  if (DuiLib::CControlUI* c = FindSubControl(L"pivk_indicator_import_pick_visual_btn"))
    c->SetEnabled(on);
}

// Switches all filter inputs together, so that no filter changes while a query is running. If one
// of the six is missing it returns before touching any of them, which avoids a half-locked panel.
void MarketHuShenToolStockPickIndicatorPanel::EnableControls(bool on) {
  DuiLib::CControlUI* controls[6];
  const wchar_t* names[6] = {L"signal_pool_list",           L"select_datetime",
                             L"zb_signal_pool_search_edit", L"search_btn",
                             L"clear_search_btn",           L"com_dir"};
  for (int i = 0; i < 6; ++i) {
    controls[i] = FindSubControl(names[i]);
    if (!controls[i])
      return;
  }
  for (DuiLib::CControlUI* c : controls)
    c->SetEnabled(on);
  // Index 1 is select_datetime in the list of names above, so the order of that list matters. The
  // date control has its mouse input switched separately as well.
  controls[1]->SetMouseEnabled(on);
  DuiLib::CControlUI* days[3] = {FindSubControl(L"op_day_num_2"), FindSubControl(L"op_day_num_3"),
                                 FindSubControl(L"op_day_num_5")};
  // The day options are a separate group: a layout without them still has its other inputs
  // switched.
  if (days[0] && days[1] && days[2]) {
    for (DuiLib::CControlUI* c : days)
      c->SetEnabled(on);
  }
}

// The single way to ask for a list. It reads the stored signal, direction, date and day count, so
// a handler has to store its change before calling it; the search text is read from the edit at
// this moment.
void MarketHuShenToolStockPickIndicatorPanel::QuerySignalPool() {
  EnableImport(false);
  EnableControls(false);
  SelectTab(L"stock_tab", tool_base::kPageLoading);
  std::wstring search;
  if (DuiLib::CControlUI* c = FindSubControl(L"zb_signal_pool_search_edit"))
    search = c->GetText().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  // Signal key and day count are combined into one type, so a change of either needs a new query.
  const std::string tech = DataWapi::IndexSignalTechType(signal_key_, day_count_);
  if (!wapi->MakeIndexSignalPoolRequest(tech, trade_date_, direction_, true, search, &request)) {
    // No signal chosen yet: nothing to ask.
    EnableControls(true);
    // The inputs were unlocked just above because no reply will come to do it. Import stays
    // disabled, as there is no list to hand over.
    SelectTab(L"stock_tab", tool_base::kPageNoData);
    return;
  }
  // Stored before sending, so the reply can be matched; it also makes the answer to any earlier
  // query stale.
  request_id_ = request.requestId;
  fw::log::LogInfo(
      "[MarketHuShenToolStockPickIndicatorPanel] request[%lld] techType[%s] date[%d] "
      "dir[%d]",
      static_cast<long long>(request_id_), tech.c_str(), trade_date_, direction_);
  wapi->GetIndexSignalPool(request);
}

// Starts a query from the search box, for the button and the return key alike, and ignores a blank
// text.
void MarketHuShenToolStockPickIndicatorPanel::Search() {
  DuiLib::CControlUI* edit = FindSubControl(L"zb_signal_pool_search_edit");
  if (!edit)
    return;
  std::wstring text = edit->GetText().GetData();
  // Spaces are removed only from this copy, to see whether anything is left: three spaces send
  // nothing, "60 05" does. The edit keeps what was typed.
  text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c == L' '; }),
             text.end());
  if (!text.empty())
    QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnSignalPoolRsp(
    int ok,
    const data_wapi_signal::GetIndexSignalPoolRsp& rsp) {
  // Drops answers to older queries, and any reply that arrives while nothing has been asked yet,
  // when the id is 0.
  if (rsp.request.requestId != request_id_ || request_id_ == 0)
    return;
  if (!FindSubControl(L"pivk_indicator_import_pick_visual_btn"))
    return;
  // Done before the outcome is known, so that a failure or an empty list does not leave the inputs
  // locked.
  EnableControls(true);
  // The old keys go in every case, so an import after a failed query has nothing to pass on.
  import_list_.clear();
  if (ok != 1) {
    fw::log::LogError("[MarketHuShenToolStockPickIndicatorPanel] request[%lld] failed",
                      static_cast<long long>(request_id_));
    SelectTab(L"stock_tab", tool_base::kPageFailed);
    EnableImport(false);
    return;
  }
  if (rsp.data.empty()) {
    SelectTab(L"stock_tab", tool_base::kPageNoData);
    EnableImport(false);
    fw::log::LogInfo("[MarketHuShenToolStockPickIndicatorPanel] no stocks");
    return;
  }
  SelectTab(L"stock_tab", tool_base::kPageContent);
  // Market -1 with an empty code takes the previous stock off the chart, which might not be in the
  // new list. The next selected row sets a stock again.
  if (kchart_)
    kchart_->SetStock(-1, L"", true, 0x7FFFFFFF, 0);
  if (grid_) {
    if (GetManager() && GetManager()->GetPaintWindow())
      GetManager()->SetFocus(grid_);
    // Columns are set while the panel still holds the model; release then leaves it to the grid.
    auto model = std::make_unique<GridModelPickStockList>();
    model->InitColumns(rsp.data);
    grid_->SetDataModel(model.release(), 1);
  }
  // The reply may hold several rows for one stock. The grid shows them all, but the set keeps each
  // id once: three rows of which two are the same stock give three grid rows and two keys. That is
  // why the log line reports both numbers.
  std::set<int32_t> ids;
  for (const data_wapi_signal::IndexSignalItem& item : rsp.data)
    ids.insert(data_center::SecurityIdFromMarketCode(item.code, item.market));
  import_list_ = tool_base::StockKeysOfIds(ids);
  EnableImport(true);
  fw::log::LogInfo("[MarketHuShenToolStockPickIndicatorPanel] rows[%u] stocks[%u]",
                   static_cast<unsigned>(rsp.data.size()),
                   static_cast<unsigned>(import_list_.size()));
}

void MarketHuShenToolStockPickIndicatorPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_);
}

// Finds the chosen row by scanning for the first selected item and passes its index on. With
// nothing selected the current signal stays.
void MarketHuShenToolStockPickIndicatorPanel::OnSignalListNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"itemselect" || !msg.pSender)
    return;
  auto* list = static_cast<DuiLib::CListUI*>(msg.pSender->GetInterface(L"List"));
  if (!list)
    return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    auto* entry =
        item ? static_cast<DuiLib::IListItemUI*>(item->GetInterface(L"IListItem")) : nullptr;
    if (entry && entry->IsSelected()) {
      ChooseSignal(list, i);
      return;
    }
  }
}

// Makes one row the chosen signal: updates the look of all rows, shows or hides the day options,
// then stores the key and queries. InitControls calls it directly for the starting row.
void MarketHuShenToolStockPickIndicatorPanel::ChooseSignal(DuiLib::CListUI* list, int index) {
  std::string key;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (DuiLib::CControlUI* c = GetManager()->FindSubControlByName(item, L"tab")) {
      // Each row holds a two-page tab for its look: page 1 for the chosen row, page 0 for the
      // others. All rows are visited so that the row chosen before goes back to page 0.
      if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
        tab->SelectItem(i == index ? 1 : 0);
    }
    // The row's user data is its signal key, turned into the narrow text that SignalTable uses.
    if (i == index)
      key = sysapi::WideToGbk(item->GetUserData().GetData());
  }
  // A row without user data, or an index outside the list, gives no key, and the current filter
  // stays.
  if (key.empty())
    return;
  // Only mainFundSign offers the choice of 2, 3 or 5 days. This runs before the table check, so a
  // row with an unknown key hides the options too.
  if (DuiLib::CControlUI* c = FindSubControl(L"day_num_layout"))
    c->SetVisible(key == "mainFundSign");
  // An unknown key stops here: signal_key_ keeps its value and the list shown is not reloaded.
  if (!SignalTable().count(key))
    return;
  signal_key_ = key;
  QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnDirectionSelect(DuiLib::TNotifyUI&) {
  DuiLib::CControlUI* combo = FindSubControl(L"com_dir");
  if (!combo)
    return;
  // The direction is recognised by the visible text, so these literals must equal the combo's
  // entries. The buy-side text gives 1 and the sell-side text 2; any other text leaves the
  // direction alone and sends nothing.
  const std::wstring text = combo->GetText().GetData();
  if (text == L"看多信号")
    direction_ = 1;
  else if (text == L"看空信号")
    direction_ = 2;
  else
    return;
  QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  // A new day starts without a search text. It has to be cleared before the query, which reads the
  // edit.
  if (DuiLib::CControlUI* c = FindSubControl(L"zb_signal_pool_search_edit"))
    c->SetText(L"");
  // Becomes 0 when the layout has no date control.
  trade_date_ = date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
  QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnDayOptionChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  // Options anywhere in the panel send selectchanged, so the name decides: op_day_num_3 sets 3 and
  // queries, and an unrelated option returns without a query.
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"op_day_num_2")
    day_count_ = 2;
  else if (name == L"op_day_num_3")
    day_count_ = 3;
  else if (name == L"op_day_num_5")
    day_count_ = 5;
  else
    return;
  QuerySignalPool();
}

// Reacts to the return key only when it comes from the visible search edit; other edits in the
// panel send the same notification.
void MarketHuShenToolStockPickIndicatorPanel::OnReturnKey(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !DuiLib::EqualNoCase(msg.pSender->GetClass(), L"EditUI"))
    return;
  if (!DuiLib::EqualNoCase(msg.pSender->GetName().GetData(), L"zb_signal_pool_search_edit") ||
      !msg.pSender->IsVisible())
    return;
  Search();
}

void MarketHuShenToolStockPickIndicatorPanel::OnSearchClick(DuiLib::TNotifyUI&) {
  Search();
}

void MarketHuShenToolStockPickIndicatorPanel::OnClearSearchClick(DuiLib::TNotifyUI&) {
  // Unlike Search, this queries with the empty text, which is how the user gets back from a search
  // to the unfiltered list.
  if (DuiLib::CControlUI* c = FindSubControl(L"zb_signal_pool_search_edit"))
    c->SetText(L"");
  QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnRetryClick(DuiLib::TNotifyUI&) {
  // The filters are still stored, so the same question is simply asked again under a new id.
  QuerySignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnImportClick(DuiLib::TNotifyUI&) {
  // Empty after a failed or empty reply, in which case there is nothing to hand over.
  if (import_list_.empty())
    return;
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   import_list_);
}

// Shows a stock with the volume and the indicator of the current signal. For dkjcShortBsSignal
// that is VOL plus 多空决策; with a key that is not in the table only VOL is drawn.
void MarketHuShenToolStockPickIndicatorPanel::ShowStockInChart(int16_t market,
                                                               const std::string& code) {
  if (!kchart_)
    return;
  auto it = SignalTable().find(signal_key_);
  const std::wstring indicator = it == SignalTable().end() ? L"" : it->second;
  // Rebuilt for each stock, so the indicator of a signal chosen earlier does not pile up beside
  // the new one.
  chart_indicators_ = {L"VOL"};
  if (!indicator.empty())
    chart_indicators_.push_back(indicator);
  // The indicators are set before the stock, so they are already in place when the chart switches
  // to it.
  pick_charts::ShowIndicators(kchart_, chart_indicators_);
  kchart_->SetStock(market, sysapi::GbkToWide(code), true, 0x7FFFFFFF, 0);
}

void MarketHuShenToolStockPickIndicatorPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // The same notification comes from child controls; only the panel's own one concerns the chart.
  if (msg.pSender == this && kchart_)
    kchart_->OnVisible(msg.wParam != 0);
}

// Returns true in every case, so the other delegates on the event still get their turn.
bool MarketHuShenToolStockPickIndicatorPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected") {
    // The grid reports only a security id, so market and code are recovered from it; this is the
    // reverse of the conversion made for import_list_.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    ShowStockInChart(mc.market, mc.code);
  }
  return true;
}

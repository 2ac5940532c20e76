/*
 * Lists the stocks that match a chosen tactic, direction, trade day and search text, and charts
 * the selected one with the indicators behind its signal. Input handlers update category_, line_,
 * direction_ or trade_date_ and call RequestList, which sends one of three web requests and
 * remembers its id in request_id_. The matching reply handler turns the answer into a common
 * record type and hands it to ShowRecords, which fills the grid and the export list. A selection
 * in the grid comes back through OnPanelNotify to ShowStock. The inputs are disabled when a
 * request goes out and enabled again when its reply is shown.
 */
#include "app/panels/tools/stock_pick_zhanfa_panel.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/pick_charts.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kPrefix = L"[MarketHuShenToolStockPickZhanfaPanel]";

// The category of each option, in the order of the categories.
const wchar_t* const kCategoryOptions[5] = {L"option_sbkestrix", L"option_syzj", L"option_aizn",
                                            L"option_tjx", L"option_zdy"};

}  // namespace

// The entries without a control name receive that message from whatever control sends it, so
// OnOptionChanged, OnReturnKey and OnVisibleSet must check the sender themselves. The retry and
// calculate buttons share one handler, because both just ask again with the current choices.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickZhanfaPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolStockPickZhanfaPanel::OnOptionChanged)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_dir",
                       MarketHuShenToolStockPickZhanfaPanel::OnDirectionSelect)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolStockPickZhanfaPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketHuShenToolStockPickZhanfaPanel::OnListClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"customize_tactic_calculate_btn",
                       MarketHuShenToolStockPickZhanfaPanel::OnListClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"zhanfa_import_pick_visual_btn",
                       MarketHuShenToolStockPickZhanfaPanel::OnImportClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"zhanfa_search_btn",
                       MarketHuShenToolStockPickZhanfaPanel::OnSearch)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"zhanfa_clear_search_btn",
                       MarketHuShenToolStockPickZhanfaPanel::OnClearSearch)
DUI_ON_MSGTYPE(L"return", MarketHuShenToolStockPickZhanfaPanel::OnReturnKey)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockPickZhanfaPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

const std::map<std::string, std::wstring>& MarketHuShenToolStockPickZhanfaPanel::SignalTable() {
  // Maps the signal key a custom tile carries to the indicator that draws it. Several keys may
  // share an indicator, as the three mainFundSign keys do, so code that collects names from here
  // has to drop repeats.
  static const std::map<std::string, std::wstring> table = {
      {"qscyDkDot", L"趋势长盈123"},           {"dkjcShortBsSignal", L"多空决策"},
      {"dkjcMiddleBsSignal", L"多空决策"},     {"bhlnEnergyBsSignal", L"冰火量能"},
      {"zhcmBsSignal", L"黄金筹码"},           {"dxtarnelBsSignal", L"短线Tarnel"},
      {"dravelinBsSignal", L"Dravelin"},       {"jgnlBsSignal", L"机构能量"},
      {"nxtjBsSignal", L"牛熊天玑"},           {"fundMotionSignal", L"资金动量"},
      {"fundDepthSignal", L"资金深度"},        {"mainFundSignDay2Signal", L"主力资金"},
      {"mainFundSignDay3Signal", L"主力资金"}, {"mainFundSignDay5Signal", L"主力资金"},
      {"retailFundSignal", L"散户资金"},       {"netFundSignal", L"净资金流"},
  };
  return table;
}

MarketHuShenToolStockPickZhanfaPanel::MarketHuShenToolStockPickZhanfaPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_condition_container") {
  // The hub's signals also carry replies to requests made elsewhere; the handlers tell their own
  // by the request id.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(this,
                                        &MarketHuShenToolStockPickZhanfaPanel::OnTradeDatesRsp);
  hub.sigGetIndexTactics.connect(this, &MarketHuShenToolStockPickZhanfaPanel::OnIndexTacticsRsp);
  hub.sigGetTacticsSearch.connect(this, &MarketHuShenToolStockPickZhanfaPanel::OnTacticsSearchRsp);
  hub.sigGetIndexSignalPool.connect(this, &MarketHuShenToolStockPickZhanfaPanel::OnSignalPoolRsp);
}

MarketHuShenToolStockPickZhanfaPanel::~MarketHuShenToolStockPickZhanfaPanel() {
  // Disconnects while the members still exist. Left to the base destructor it would happen after
  // they are destroyed, and a reply in between could reach a half-destroyed panel.
  disconnect_all();
}

LPVOID MarketHuShenToolStockPickZhanfaPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolStockPickZhanfaPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolStockPickZhanfaPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolStockPickZhanfaPanel::DoPaint(HDC hDC,
                                                   const RECT& rcPaint,
                                                   DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the controls.
  tool_base::LogScreenRectsOnMove(
      this, L"grid_stock", &logged_rect_, kPrefix,
      {L"option_sbkestrix", L"option_syzj", L"option_aizn", L"option_tjx", L"option_zdy",
       L"zhanfa_search_edit", L"grid_stock"});
  return done;
}

bool MarketHuShenToolStockPickZhanfaPanel::Create(DuiLib::CContainerUI* parent,
                                                  DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolStockPickConditionPanel] 创建“条件选股”窗格失败！！！");
    return false;
  }
  // The controls must be bound first: the trade date is read from the picker, and RequestList
  // sends that date. Without a picker the date is 0.
  InitControls();
  trade_date_ = date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
  RequestList();
  return true;
}

void MarketHuShenToolStockPickZhanfaPanel::InitControls() {
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (date_) {
    tool_base::SetupDatePicker(date_);
    SelectTab(L"stock_tab", tool_base::kPageLoading);
    // The id is kept so that OnTradeDatesRsp can match the answer. The list request in Create does
    // not wait for these dates.
    dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"zhanfa_import_pick_visual_btn"))
    c->SetEnabled(false);
  grid_ = tool_base::BindStockGrid(this, 3);
  kchart_ = pick_charts::BindDayChart(this, L"sbkestrix_kchart", true);
  // Stock selections in the grid arrive through this delegate, not through the message map.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStockPickZhanfaPanel::OnPanelNotify);
}

void MarketHuShenToolStockPickZhanfaPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolStockPickZhanfaPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

// Switches the inputs as one group. The controls are all looked up before the first is changed, so
// if one of them or the date picker is missing, none is touched and the group never ends up half
// enabled. The calculate button is not part of it; RequestList and OnSignalPoolRsp handle that
// one.
void MarketHuShenToolStockPickZhanfaPanel::EnableInputs(bool on) {
  const wchar_t* names[] = {
      L"zdy_tactic_tlayout", L"com_dir",           L"op_short_line",
      L"op_mid_line",        L"option_sbkestrix",  L"option_syzj",
      L"option_aizn",        L"option_tjx",        L"option_zdy",
      L"zhanfa_search_edit", L"zhanfa_search_btn", L"zhanfa_clear_search_btn"};
  std::vector<DuiLib::CControlUI*> controls;
  for (const wchar_t* name : names) {
    DuiLib::CControlUI* c = FindSubControl(name);
    if (!c)
      return;
    controls.push_back(c);
  }
  if (!date_)
    return;
  date_->SetEnabled(on);
  date_->SetMouseEnabled(on);
  for (DuiLib::CControlUI* c : controls)
    c->SetEnabled(on);
}

// Asks for the list that fits the current choices. The category picks the request: 0 and 1 ask for
// index tactics, 2 and 3 for a tactics search, 4 for the signal pool of the selected custom tiles.
// Each branch stores the new request id before sending, which makes replies to earlier requests
// stale.
void MarketHuShenToolStockPickZhanfaPanel::RequestList() {
  // The export stays off until ShowRecords has a new list, so the previous result cannot be
  // exported under the new choices.
  if (DuiLib::CControlUI* c = FindSubControl(L"zhanfa_import_pick_visual_btn"))
    c->SetEnabled(false);
  SelectTab(L"stock_tab", tool_base::kPageLoading);
  std::wstring search;
  // The text is sent as typed, spaces included.
  if (DuiLib::CControlUI* c = FindSubControl(L"zhanfa_search_edit"))
    search = c->GetText().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (category_ == 4) {
    DuiLib::CControlUI* c = FindSubControl(L"zdy_tactic_tlayout");
    auto* tiles = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
    if (!tiles)
      return;
    // The names are gathered together with the keys, because OnSignalPoolRsp later gives this same
    // list to every stock in the reply.
    custom_names_.clear();
    std::string keys;
    for (int i = 0; i < tiles->GetCount(); ++i) {
      auto* option = static_cast<DuiLib::COptionUI*>(tiles->GetItemAt(i)->GetInterface(L"Option"));
      if (!option || !option->IsSelected())
        continue;
      const std::string key = sysapi::WideToUtf8(option->GetUserData().GetData());
      keys += key + ",";
      auto it = SignalTable().find(key);
      const std::string name = it == SignalTable().end() ? "" : sysapi::WideToGbk(it->second);
      // Two keys of one indicator give one name: with dkjcShortBsSignal and dkjcMiddleBsSignal
      // selected, both keys are sent, but 多空决策 is listed once.
      if (std::find(custom_names_.begin(), custom_names_.end(), name) == custom_names_.end())
        custom_names_.push_back(name);
    }
    // Removes the comma left after the last key: "a,b," becomes "a,b".
    if (!keys.empty())
      keys.pop_back();
    // With no tile selected, or when the request cannot be built, nothing is sent. No reply will
    // come to enable the inputs, so that is done here, and request_id_ keeps its old value.
    if (keys.empty() ||
        !wapi->MakeIndexSignalPoolRequest(keys, trade_date_, direction_, true, search, &request)) {
      SelectTab(L"stock_tab", 5);
      EnableInputs(true);
      return;
    }
    // Disabled only past the check above, since it takes a signal pool reply to enable it again.
    if (DuiLib::CControlUI* b = FindSubControl(L"customize_tactic_calculate_btn"))
      b->SetEnabled(false);
    request_id_ = request.requestId;
    fw::log::LogInfo("[MarketHuShenToolStockPickZhanfaPanel] request[%lld] custom[%s]",
                     static_cast<long long>(request_id_), keys.c_str());
    wapi->GetIndexSignalPool(request);
  } else if (category_ <= 1) {
    // line_ goes along for category 1 as well, although OnOptionChanged shows the section layout
    // for category 0 alone.
    request =
        wapi->MakeIndexTacticsRequest(category_, line_, trade_date_, direction_, true, search);
    request_id_ = request.requestId;
    wapi->PostGetIndexTactics(request);
  } else {
    request = wapi->MakeTacticsSearchRequest(category_, trade_date_, direction_, true, search);
    request_id_ = request.requestId;
    wapi->PostGetTacticsSearch(request);
  }
  fw::log::LogInfo(
      "[MarketHuShenToolStockPickZhanfaPanel] request[%lld] category[%d] line[%d] "
      "dir[%d] date[%d] search[%u chars]",
      static_cast<long long>(request_id_), category_, line_, direction_, trade_date_,
      static_cast<unsigned>(search.size()));
  // Holds the choices still until the reply; ShowRecords reads category_ and direction_ again and
  // relies on their being those of the request.
  EnableInputs(false);
}

// Common end of the three reply handlers. Any ok other than 1 counts as a failure, a successful
// reply without records shows the no-data page, and otherwise the grid is filled. Callers must
// have checked that the import button exists, because it is used here without a test.
void MarketHuShenToolStockPickZhanfaPanel::ShowRecords(
    int ok,
    const std::vector<HuShenTool::IndexTactics>& records,
    int sort_column) {
  DuiLib::CControlUI* import = FindSubControl(L"zhanfa_import_pick_visual_btn");
  EnableInputs(true);
  // Cleared before the outcome is looked at, so a failed or empty reply leaves nothing to export
  // and the button below stays disabled.
  import_list_.clear();
  if (ok != 1) {
    SelectTab(L"stock_tab", tool_base::kPageFailed);
  } else if (records.empty()) {
    SelectTab(L"stock_tab", tool_base::kPageNoData);
  } else {
    SelectTab(L"stock_tab", tool_base::kPageContent);
    if (grid_) {
      // Takes the chart off the stock of the previous list; ShowStock sets the next one when a row
      // is selected.
      if (kchart_)
        kchart_->SetStock(-1, L"", true, 2147483647, 0);
      if (GetManager() && GetManager()->GetPaintWindow())
        GetManager()->SetFocus(grid_);
      auto model = std::make_unique<GridModelPickZhanFaList>();
      model->SetStockList(records, category_, direction_);
      // The reply's sort column first: attaching the model sorts by it.
      if (GridCtrl* g = grid_->grid()) {
        g->default_sort_column = sort_column;
        g->sort_column = sort_column;
      }
      // release() gives up ownership, so from here on the model belongs to the grid.
      grid_->SetDataModel(model.release(), 1);
      // A set, so a stock that occurs in several records is exported once.
      std::set<int32_t> ids;
      for (const HuShenTool::IndexTactics& r : records)
        ids.insert(data_center::SecurityIdFromMarketCode(r.code, r.market));
      import_list_ = tool_base::StockKeysOfIds(ids);
    }
  }
  import->SetEnabled(!import_list_.empty());
  fw::log::LogInfo("[MarketHuShenToolStockPickZhanfaPanel] category[%d] ok[%d] rows[%u]", category_,
                   ok, static_cast<unsigned>(records.size()));
}

namespace {

// Copies the reply's items into the record type the grid model takes. The item's descriptions fill
// the place that holds custom_names_ for a signal pool, and ShowStock reads them as indicator
// names.
std::vector<HuShenTool::IndexTactics> Records(const data_wapi_signal::GetIndexTacticsRsp& rsp) {
  std::vector<HuShenTool::IndexTactics> out;
  for (const data_wapi_signal::IndexTacticsItem& item : rsp.data)
    out.push_back({item.market, item.code, item.name, item.tradeDate, item.descriptions});
  return out;
}

}  // namespace

void MarketHuShenToolStockPickZhanfaPanel::OnIndexTacticsRsp(
    int ok,
    const data_wapi_signal::GetIndexTacticsRsp& rsp) {
  // Drops replies to other or older requests. The test for 0 covers the time before the first
  // request, when a reply with id 0 would otherwise match. The button test is the precondition of
  // ShowRecords.
  if (rsp.request.requestId != request_id_ || request_id_ == 0 ||
      !FindSubControl(L"zhanfa_import_pick_visual_btn"))
    return;
  ShowRecords(ok, Records(rsp), 2);
}

void MarketHuShenToolStockPickZhanfaPanel::OnTacticsSearchRsp(
    int ok,
    const data_wapi_signal::GetIndexTacticsRsp& rsp) {
  if (rsp.request.requestId != request_id_ || request_id_ == 0 ||
      !FindSubControl(L"zhanfa_import_pick_visual_btn"))
    return;
  // Sorts by column 3 at first, where the other two kinds of reply use column 2.
  ShowRecords(ok, Records(rsp), 3);
}

void MarketHuShenToolStockPickZhanfaPanel::OnSignalPoolRsp(
    int ok,
    const data_wapi_signal::GetIndexSignalPoolRsp& rsp) {
  if (rsp.request.requestId != request_id_ || request_id_ == 0 ||
      !FindSubControl(L"zhanfa_import_pick_visual_btn"))
    return;
  // Comes after the id check, so a stale reply cannot enable the button while the current request
  // is out, and before ok is looked at, so a failed calculation can be repeated.
  if (DuiLib::CControlUI* b = FindSubControl(L"customize_tactic_calculate_btn"))
    b->SetEnabled(true);
  std::vector<HuShenTool::IndexTactics> records;
  // The names come from the tiles selected at request time, not from the reply, so all the stocks
  // of one result carry the same list.
  for (const data_wapi_signal::IndexSignalItem& item : rsp.data)
    records.push_back({item.market, item.code, item.name, item.tradeDate, custom_names_});
  ShowRecords(ok, records, 2);
}

void MarketHuShenToolStockPickZhanfaPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  // trade_date_ is not changed here; it is set in Create and OnDateChanged.
  tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_);
}

// Gets the selection changes of all options in the panel. The two line options and the five
// category options lead to a request; any other name falls through the loop without effect. A
// custom tile with such a name therefore waits for the calculate button.
void MarketHuShenToolStockPickZhanfaPanel::OnOptionChanged(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* brief = FindSubControl(L"tab_brief");
  DuiLib::CControlUI* section = FindSubControl(L"section_layout");
  if (!msg.pSender || !brief || !section)
    return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  if (option && !option->IsSelected())
    return;  // (the option a choice left)
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"op_short_line" || name == L"op_mid_line") {
    line_ = name == L"op_short_line" ? 1 : 2;
    RequestList();
    return;
  }
  for (int category = 0; category < 5; ++category) {
    if (name != kCategoryOptions[category])
      continue;
    // The position in kCategoryOptions is the category: option_aizn, at index 2, sets category_ to
    // 2 and shows page 2 of tab_brief.
    category_ = category;
    SelectTab(L"tab_brief", category);
    section->SetVisible(category == 0);
    // Must happen before RequestList, which reads the box; otherwise the text typed for the
    // previous category would filter the new one.
    if (DuiLib::CControlUI* edit = FindSubControl(L"zhanfa_search_edit"))
      edit->SetText(L"");
    RequestList();
    return;
  }
}

// Goes by the text the combo shows: 看多信号 gives direction 1, 看空信号 gives 2. Any other text keeps the
// old direction and sends nothing, so these strings must match the layout's entries.
void MarketHuShenToolStockPickZhanfaPanel::OnDirectionSelect(DuiLib::TNotifyUI&) {
  DuiLib::CControlUI* combo = FindSubControl(L"com_dir");
  if (!combo)
    return;
  const std::wstring text = combo->GetText().GetData();
  if (text == L"看多信号")
    direction_ = 1;
  else if (text == L"看空信号")
    direction_ = 2;
  else
    return;
  RequestList();
}

void MarketHuShenToolStockPickZhanfaPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  if (!date_)
    return;
  // A new day starts with an unfiltered list, so the box is emptied before RequestList reads it.
  if (DuiLib::CControlUI* edit = FindSubControl(L"zhanfa_search_edit"))
    edit->SetText(L"");
  trade_date_ = tool_base::DateFromText(date_->GetText().GetData());
  RequestList();
}

void MarketHuShenToolStockPickZhanfaPanel::OnSearch(DuiLib::TNotifyUI&) {
  DuiLib::CControlUI* edit = FindSubControl(L"zhanfa_search_edit");
  if (!edit)
    return;
  std::wstring text = edit->GetText().GetData();
  // The spaces are removed from a copy that serves just to test for emptiness. A box holding two
  // spaces sends nothing, while " 600 " is requested with its spaces.
  text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
  if (!text.empty())
    RequestList();
}

void MarketHuShenToolStockPickZhanfaPanel::OnReturnKey(DuiLib::TNotifyUI& msg) {
  // The return key is reported for other controls too, so the sender has to be the visible search
  // box before the search runs.
  if (!msg.pSender || !DuiLib::EqualNoCase(msg.pSender->GetClass(), L"EditUI") ||
      msg.pSender->GetName() != L"zhanfa_search_edit" || !msg.pSender->IsVisible())
    return;
  OnSearch(msg);
}

void MarketHuShenToolStockPickZhanfaPanel::OnClearSearch(DuiLib::TNotifyUI&) {
  if (DuiLib::CControlUI* edit = FindSubControl(L"zhanfa_search_edit"))
    edit->SetText(L"");
  // Asks again even if the box was already empty, unlike OnSearch, which ignores an empty text.
  RequestList();
}

void MarketHuShenToolStockPickZhanfaPanel::OnListClick(DuiLib::TNotifyUI&) {
  RequestList();
}

void MarketHuShenToolStockPickZhanfaPanel::OnImportClick(DuiLib::TNotifyUI&) {
  if (import_list_.empty())
    return;
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   import_list_);
}

// Charts one stock with the indicators of its signal. Categories 0 and 1 have a fixed set of
// three; the others take the names stored in the record of the grid's current row. That lookup
// does not use security_id, so it depends on the current row being the selected stock. If no
// record is found, the list of indicators is empty and the stock is still shown.
void MarketHuShenToolStockPickZhanfaPanel::ShowStock(int32_t security_id) {
  if (!kchart_)
    return;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(security_id);
  std::vector<std::wstring> names;
  if (category_ == 0) {
    names = {L"趋势长盈123", L"多空决策", L"冰火量能"};
  } else if (category_ == 1) {
    names = {L"趋势长盈123", L"资金深度", L"资金动量"};
  } else if (grid_ && grid_->grid()) {
    // The cast gives null when the grid has no model or one of another type, and the row is
    // checked against the model's size before it is used as an index.
    auto* model = dynamic_cast<GridModelPickZhanFaList*>(grid_->grid()->model());
    const int row = grid_->GetCurRow();
    if (model && row >= 0 && row < static_cast<int>(model->rows.size())) {
      const QuoteRow& r = model->rows[static_cast<size_t>(row)];
      if (const HuShenTool::IndexTactics* record = model->Find(r.market, r.code, r.user)) {
        // Records hold their names in GBK, the chart takes wide text; this undoes the conversion
        // RequestList makes for custom names.
        for (const std::string& name : record->names)
          names.push_back(sysapi::GbkToWide(name));
      }
    }
  }
  pick_charts::ShowIndicators(kchart_, names);
  kchart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
}

void MarketHuShenToolStockPickZhanfaPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Messages about the visibility of other controls are ignored; the chart follows the panel
  // itself.
  if (msg.pSender == this && kchart_)
    kchart_->OnVisible(msg.wParam != 0);
}

bool MarketHuShenToolStockPickZhanfaPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  // Focus handling goes first and may use up the message; just what it leaves is tested for a
  // stock selection.
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected") {
    ShowStock(static_cast<int32_t>(msg->wParam));
  }
  // Each path returns true, which in DuiLib lets the other delegates on OnNotify run as well.
  return true;
}

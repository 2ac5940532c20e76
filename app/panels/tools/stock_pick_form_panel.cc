/*
 * Works as a chain of asynchronous steps in which each answer or choice starts the next request.
 * InitControls asks for the trade days, a date notification asks for the counts per form, their
 * reply fills the tiles and selects the first, and that selection asks for the stocks. The Request
 * methods store the id they post and the reply handlers compare it, so a late answer to an older
 * request changes nothing. stats_ carries the counts to the tiles and to OnFormSelect, while
 * import_list_ mirrors the listed stocks. InitControls must follow the building of the layout,
 * since the other methods use the control pointers it looks up.
 */
#include "app/panels/tools/stock_pick_form_panel.h"

#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/panels/tools/pick_charts.h"
#include "app/panels/tools/pick_list_models.h"
#include "app/tool_base/pick_tables.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kPrefix = L"[MarketHuShenToolStockPickFormPanel]";

// Puts one id into a resource pattern. The result, with its terminator, has to fit into 96 wide
// characters; the patterns used here are short: "res/tool/form/%d_sel.png" with 7 gives
// "res/tool/form/7_sel.png".
std::wstring Format(const wchar_t* pattern, int id) {
  wchar_t text[96];
  swprintf(text, 96, pattern, id);
  return text;
}

}  // namespace

// selectchanged and visibleseted are bound without a control name, so they arrive from child
// controls too and their handlers check the sender. Both retry buttons share OnRetry, which tells
// them apart by name.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickFormPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolStockPickFormPanel::OnSelectChanged)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolStockPickFormPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketHuShenToolStockPickFormPanel::OnRetry)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"stock_retry_load", MarketHuShenToolStockPickFormPanel::OnRetry)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"import_pick_visual_btn",
                       MarketHuShenToolStockPickFormPanel::OnImportClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockPickFormPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockPickFormPanel::MarketHuShenToolStockPickFormPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_strategy_container") {
  // The hub is shared: the indicator panel listens to the same day-list signal. A reply seen here
  // may therefore belong to another panel, which is why the handlers go by the request id.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(this, &MarketHuShenToolStockPickFormPanel::OnTradeDatesRsp);
  hub.sigGetShapeGroupStat.connect(this, &MarketHuShenToolStockPickFormPanel::OnGroupStatRsp);
  hub.sigGetShapeStockList.connect(this, &MarketHuShenToolStockPickFormPanel::OnStockListRsp);
}

MarketHuShenToolStockPickFormPanel::~MarketHuShenToolStockPickFormPanel() {
  // Cuts the hub connections before the members go away, so a reply emitted later cannot reach a
  // destroyed panel.
  disconnect_all();
}

LPVOID MarketHuShenToolStockPickFormPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolStockPickFormPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolStockPickFormPanel::CreateControl(LPCTSTR cls) {
  // DuiLib calls this while it builds the layout, for class names it does not create itself; the
  // chart controls come from here.
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolStockPickFormPanel::DoPaint(HDC hDC,
                                                 const RECT& rcPaint,
                                                 DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the controls.
  tool_base::LogScreenRectsOnMove(this, L"grid_stock", &logged_rect_, kPrefix,
                                  {L"form_tlayout", L"grid_stock", L"import_pick_visual_btn"});
  return done;
}

bool MarketHuShenToolStockPickFormPanel::Create(DuiLib::CContainerUI* parent,
                                                DuiLib::CNotifyPump* pump) {
  // InitControls runs only on a built tree. After a failure the control pointers stay null and no
  // request has been sent.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolStockPickFormPanel] 创建“形态选股”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

void MarketHuShenToolStockPickFormPanel::InitControls() {
  // GetInterface returns an untyped pointer, so the cast holds only while the interface name asked
  // for matches the target type. A missing control leaves the member null, and the users of tiles_
  // and date_ test for that.
  if (DuiLib::CControlUI* c = FindSubControl(L"form_tlayout"))
    tiles_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  tool_base::SetupDatePicker(date_);
  // The loading page stays up from here until the statistics arrive. No statistics request is made
  // in this method: the first one comes from OnDateChanged, once the picker has its day.
  SelectTab(L"form_tab", tool_base::kPageLoading);
  dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  if (DuiLib::CControlUI* c = FindSubControl(L"import_pick_visual_btn")) {
    // Import is visible from the start but disabled until a list with stocks has arrived.
    c->SetEnabled(false);
    c->SetVisible(true);
  }
  grid_ = tool_base::BindStockGrid(this, 2);
  kchart_ = pick_charts::BindDayChart(this, L"kchart", false);
  // Adds a second route for notifications beside the message map: OnPanelNotify handles the grid's
  // focus and stock selection there.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStockPickFormPanel::OnPanelNotify);
}

void MarketHuShenToolStockPickFormPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolStockPickFormPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

void MarketHuShenToolStockPickFormPanel::EnableImport(bool on) {
  if (DuiLib::CControlUI* c = FindSubControl(L"import_pick_visual_btn"))
    c->SetEnabled(on);
}

// Locks the date and the tiles while a stock list is loading, so that neither can change under the
// running request. RequestStockList locks and OnStockListRsp unlocks. If either control is missing
// nothing is switched, so the two do not end up in different states.
void MarketHuShenToolStockPickFormPanel::EnableInputs(bool on) {
  if (!date_ || !tiles_)
    return;
  date_->SetEnabled(on);
  date_->SetMouseEnabled(on);
  tiles_->SetEnabled(on);
}

std::wstring MarketHuShenToolStockPickFormPanel::GetTradeDateText() {
  if (!date_)
    return L"";
  const std::vector<std::wstring> parts =
      miscutil::SplitWString(date_->GetText().GetData(), L"-", false);
  // Only the number of parts is checked: "2024-03-08" is joined again unchanged, "2024-03" has two
  // parts and gives an empty string. Callers take the empty string as a reason to send nothing.
  return parts.size() == 3 ? parts[0] + L"-" + parts[1] + L"-" + parts[2] : L"";
}

void MarketHuShenToolStockPickFormPanel::RequestGroupStat(const std::wstring& date) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (!wapi->MakeShapeGroupStatRequest(date, &request))
    return;
  SelectTab(L"form_tab", tool_base::kPageLoading);
  // The id is stored before the request is posted, so that the reply, whenever it comes, finds it.
  // If the request cannot be built, the early return above leaves the page and the previous id
  // untouched.
  stat_request_id_ = request.requestId;
  fw::log::LogInfo(L"%ls statistics request[%lld] date[%ls]", kPrefix,
                   static_cast<long long>(stat_request_id_), date.c_str());
  wapi->PostGetShapeGroupStat(request);
}

void MarketHuShenToolStockPickFormPanel::RequestStockList(int form_type, const std::wstring& date) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (!wapi->MakeShapeStockListRequest(date, form_type, &request))
    return;
  // Locking waits until the request has been built, because the reply is what unlocks the inputs
  // again. Locked earlier, they would stay disabled when the request could not be made.
  EnableImport(false);
  EnableInputs(false);
  SelectTab(L"stock_tab", tool_base::kPageLoading);
  // Kept for the retry button, which has no tile to read the form from.
  form_type_ = form_type;
  list_request_id_ = request.requestId;
  fw::log::LogInfo(L"%ls stock list request[%lld] form[%d]", kPrefix,
                   static_cast<long long>(list_request_id_), form_type);
  wapi->PostGetShapeStockList(request);
}

// Refreshes the tiles the layout already holds; none are added or removed. A tile is matched to
// its statistics by the text of its name label, so label and server name must agree. At the end
// the first tile is selected, which leads on to OnFormSelect.
void MarketHuShenToolStockPickFormPanel::UpdateFormTiles() {
  if (!tiles_ || !GetManager())
    return;
  DuiLib::CPaintManagerUI* pm = GetManager();
  DuiLib::CControlUI* first = nullptr;
  for (int i = 0; i < tiles_->GetCount(); ++i) {
    DuiLib::CControlUI* tile = tiles_->GetItemAt(i);
    // Taken before the check for the parts, so the first tile stays the one to select even when it
    // lacks a label; its option is looked up again after the loop.
    if (!first)
      first = tile;
    DuiLib::CControlUI* name = pm->FindSubControlByName(tile, L"form_name");
    DuiLib::CControlUI* num = pm->FindSubControlByName(tile, L"msg_num");
    DuiLib::CControlUI* box = pm->FindSubControlByName(tile, L"mas_box");
    DuiLib::CControlUI* op = pm->FindSubControlByName(tile, L"form_kline_op");
    if (!name || !num || !box || !op)
      continue;
    // The form's id picks its pictures: id 3 gives "res/tool/form/3.png" and
    // "res/tool/form/3_sel.png".
    const int id = KLineFormTable::GetInstance().GetFormId(name->GetText().GetData());
    op->SetAttribute(L"bkimage", Format(L"res/tool/form/%d.png", id).c_str());
    op->SetAttribute(L"selectedimage", Format(L"res/tool/form/%d_sel.png", id).c_str());
    op->Invalidate();
    // The map is keyed by GBK names while the label is wide text, hence the conversion. A form
    // counted as 0 still shows "0"; one missing from the map has its count and box hidden, which
    // also clears the number of an earlier day.
    auto it = stats_.find(sysapi::WideToGbk(name->GetText().GetData()));
    if (it != stats_.end()) {
      num->SetText(std::to_wstring(it->second.patternCount).c_str());
      num->SetVisible(true);
      box->SetVisible(true);
    } else {
      num->SetVisible(false);
      box->SetVisible(false);
    }
  }
  if (!first)
    return;
  DuiLib::CControlUI* name = pm->FindSubControlByName(first, L"form_name");
  // Compared before the selection below overwrites form_name_; the result goes only into the log
  // line.
  const bool differs = !name || form_name_ != name->GetText().GetData();
  DuiLib::CControlUI* op = pm->FindSubControlByName(first, L"form_kline_op");
  auto* option = op ? static_cast<DuiLib::COptionUI*>(op->GetInterface(L"Option")) : nullptr;
  if (!option)
    return;
  // A grouped option reports its selection even when it was chosen
  // already, so the notification chooses the form; a lone option chosen
  // already reports nothing and the form is chosen here.
  const bool silent = option->IsSelected() && (!option->GetGroup() || !*option->GetGroup());
  // silent had to be read before this call, since afterwards the option counts as selected either
  // way.
  option->Selected(true);
  if (silent)
    OnFormSelect(option);
  fw::log::LogInfo(L"%ls first form[%ls] %ls", kPrefix, name ? name->GetText().GetData() : L"",
                   differs ? L"new" : L"again");
}

// Shows the details of the form whose option was chosen, then either requests its stocks or shows
// the no-data page. It is reached from OnSelectChanged and, for an option that reports nothing,
// straight from UpdateFormTiles.
void MarketHuShenToolStockPickFormPanel::OnFormSelect(DuiLib::CControlUI* control) {
  if (!control || control->GetName() != L"form_kline_op")
    return;
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The option sits two levels below its tile in the layout. Another nesting there would make the
  // label lookups below search the wrong subtree.
  DuiLib::CControlUI* tile = control->GetParent() ? control->GetParent()->GetParent() : nullptr;
  if (!tile || !pm)
    return;
  DuiLib::CControlUI* name = pm->FindSubControlByName(tile, L"form_name");
  DuiLib::CControlUI* num = pm->FindSubControlByName(tile, L"msg_num");
  // -1 stands for a form the statistics do not know, and keeps it from being requested below.
  int type = -1;
  int count = -1;
  if (name && num) {
    form_name_ = name->GetText().GetData();
    auto it = stats_.find(sysapi::WideToGbk(form_name_));
    if (it != stats_.end()) {
      type = it->second.patternType;
      count = it->second.patternCount;
    }
    DuiLib::CControlUI* big = FindSubControl(L"form_kline_big");
    DuiLib::CControlUI* name_big = FindSubControl(L"form_name_big");
    DuiLib::CControlUI* brief = FindSubControl(L"form_brief");
    if (big && name_big && brief) {
      // One id selects both the large picture and the brief: 3 gives "res/tool/form/l_3.png" and
      // the text IDR_TEXT_KLINE_FORM_BRIEF_3.
      const int id = KLineFormTable::GetInstance().GetFormId(form_name_);
      big->SetBkImage(Format(L"res/tool/form/l_%d.png", id).c_str());
      name_big->SetText(form_name_.c_str());
      name_big->SetToolTip(form_name_.c_str());
      const std::wstring key = Format(L"IDR_TEXT_KLINE_FORM_BRIEF_%d", id);
      std::wstring text = DuiLib::CResourceManager::GetInstance()->GetText(key.c_str()).GetData();
      if (text == key)
        text.clear();  // (a text the bundle lacks: nothing rather than its id)
      brief->SetText(text.c_str());
    }
  }
  fw::log::LogInfo(L"%ls form[%ls] type[%d] count[%d]", kPrefix, form_name_.c_str(), type, count);
  // A form with count 12 is requested; one with count 0, or absent from stats_, falls through to
  // the no-data page. With a count but no readable date nothing is sent and the stock page stays
  // as it was.
  if (type != -1 && count > 0) {
    const std::wstring date = GetTradeDateText();
    if (!date.empty())
      RequestStockList(type, date);
    return;
  }
  SelectTab(L"stock_tab", tool_base::kPageNoData);
  EnableImport(false);
}

void MarketHuShenToolStockPickFormPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_);
}

void MarketHuShenToolStockPickFormPanel::OnGroupStatRsp(
    int ok,
    const data_wapi_signal::GetShapeGroupStatRsp& rsp) {
  // Id 0 means that nothing has been requested yet, so a reply carrying 0 is not mistaken for an
  // answer.
  if (rsp.request.requestId != stat_request_id_ || stat_request_id_ == 0)
    return;
  if (ok != 1) {
    fw::log::LogError(L"%ls statistics request[%lld] failed", kPrefix,
                      static_cast<long long>(stat_request_id_));
    // stats_ and the tiles keep their earlier content; only the page changes, and the retry button
    // asks again.
    SelectTab(L"form_tab", tool_base::kPageFailed);
    return;
  }
  SelectTab(L"form_tab", tool_base::kPageContent);
  // Must be replaced before UpdateFormTiles, because the tiles and the selection it triggers both
  // read the new counts.
  stats_ = rsp.dataList;
  fw::log::LogInfo(L"%ls statistics of %u forms", kPrefix, static_cast<unsigned>(stats_.size()));
  UpdateFormTiles();
}

void MarketHuShenToolStockPickFormPanel::OnStockListRsp(
    int ok,
    const data_wapi_signal::GetShapeStockListRsp& rsp) {
  if (rsp.request.requestId != list_request_id_ || list_request_id_ == 0)
    return;
  if (!FindSubControl(L"import_pick_visual_btn"))
    return;
  // Comes before the outcome is examined, so that a failed or empty reply also gives the inputs
  // back.
  EnableInputs(true);
  // Cleared for each accepted reply, so after a failure or an empty list OnImportClick finds
  // nothing to hand over.
  import_list_.clear();
  if (ok != 1) {
    SelectTab(L"stock_tab", tool_base::kPageFailed);
    EnableImport(false);
    return;
  }
  if (rsp.stockIds.empty()) {
    SelectTab(L"stock_tab", tool_base::kPageNoData);
    EnableImport(false);
    return;
  }
  SelectTab(L"stock_tab", tool_base::kPageContent);
  if (grid_) {
    if (GetManager() && GetManager()->GetPaintWindow())
      GetManager()->SetFocus(grid_);
    auto model = std::make_unique<GridModelPickFormList>();
    model->InitColumns(rsp.stockIds);
    // The grid takes ownership of the model here, so its columns are set up first and the pointer
    // is released, not shared.
    grid_->SetDataModel(model.release(), 1);
    // Keeps the order of the reply and turns the GBK codes into the wide text StockKey holds.
    for (const data_wapi_signal::ShapeStockListItem& item : rsp.stockIds)
      import_list_.push_back(
          StockKey{static_cast<int16_t>(item.market), sysapi::GbkToWide(item.code)});
  }
  EnableImport(true);
  fw::log::LogInfo(L"%ls form[%d] stocks[%u]", kPrefix, form_type_,
                   static_cast<unsigned>(rsp.stockIds.size()));
}

void MarketHuShenToolStockPickFormPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"form_kline_op") {
    auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
    // Only an option that is now selected chooses a form; a notification from one that is not
    // selected is ignored.
    if (option && option->IsSelected())
      OnFormSelect(msg.pSender);
  }
}

void MarketHuShenToolStockPickFormPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  const std::wstring date = GetTradeDateText();
  if (!date.empty())
    RequestGroupStat(date);
}

void MarketHuShenToolStockPickFormPanel::OnRetry(DuiLib::TNotifyUI& msg) {
  const std::wstring date = GetTradeDateText();
  if (!msg.pSender || date.empty())
    return;
  // Each button repeats only its own request. The stock list is asked again for the last requested
  // form, with the day the picker shows now.
  if (msg.pSender->GetName() == L"retry_load")
    RequestGroupStat(date);
  else if (msg.pSender->GetName() == L"stock_retry_load")
    RequestStockList(form_type_, date);
}

void MarketHuShenToolStockPickFormPanel::OnImportClick(DuiLib::TNotifyUI&) {
  if (import_list_.empty())
    return;
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   import_list_);
}

// Takes the stock's form interval from the grid's model, so it works only for stocks of the list
// shown; for another id the chart is left alone.
void MarketHuShenToolStockPickFormPanel::ShowStock(int32_t security_id) {
  if (!kchart_ || !grid_ || !grid_->grid())
    return;
  auto* model = dynamic_cast<GridModelPickFormList*>(grid_->grid()->model());
  const HuShenTool::ShapeStock* stock = model ? model->Find(security_id) : nullptr;
  if (!stock)
    return;
  kchart_->ClearAll();
  // Multiplying by 10000 appends four digits: 20240308 would become 202403080000. Both ends are
  // set and marked dirty before SetStock, so the interval is in place when the chart changes its
  // stock.
  kchart_->m_llIntervalBegin = stock->start * 10000;
  kchart_->m_llIntervalEnd = stock->end * 10000;
  kchart_->m_bIntervalDirty = true;
  kchart_->SetStock(stock->market, sysapi::GbkToWide(stock->code), true, 0x7FFFFFFF, 0);
  fw::log::LogInfo("[MarketHuShenToolStockPickFormPanel] chart %d %s interval[%lld,%lld]",
                   stock->market, stock->code.c_str(), static_cast<long long>(stock->start),
                   static_cast<long long>(stock->end));
}

void MarketHuShenToolStockPickFormPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Children send this notification as well; only the panel's own visibility is passed on to the
  // chart.
  if (msg.pSender == this && kchart_)
    kchart_->OnVisible(msg.wParam != 0);
}

// Returns true on every path: in DuiLib a false would stop the remaining delegates of the same
// event.
bool MarketHuShenToolStockPickFormPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected") {
    ShowStock(static_cast<int32_t>(msg->wParam));
  }
  return true;
}

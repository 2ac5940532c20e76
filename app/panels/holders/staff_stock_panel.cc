/*
 * Fetches staff share plans page by page and lists them in a quote grid, with two charts and four
 * text labels that follow the selected stock. RequestStaffStock stores the id of its request and
 * shows the loading page; OnStaffStock accepts the answer with that id, indexes the plans by
 * security id and hands the grid a freshly filled GridModelStaffStock. The model joins each quote
 * row to its plan to produce three extra columns, while live quotes arrive through a list
 * registration that StartGetData opens and StopGetData cancels. Clicks, period changes, row
 * selection and visibility changes are dispatched in OnPanelNotify. Paging and period changes lead
 * back to RequestStaffStock, so a later request supersedes an earlier one.
 */
#include "app/panels/holders/staff_stock_panel.h"

#include <cstdint>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/holders/holder_files.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_staff_stock_panel.xml";
constexpr const wchar_t* kClass = L"MarketHuShenToolStaffStockPanel";

// COLORREF keeps blue in the high byte and red in the low one, the reverse of the #RRGGBB
// notation: 0x2728EA is blue 27, green 28, red EA.
constexpr COLORREF kRed = 0x2728EA;    // #EA2827
constexpr COLORREF kGreen = 0x24ED31;  // #31ED24
constexpr COLORREF kPlain = 0xE5E5E5;  // #E5E5E5
constexpr COLORREF kNone = 0x999999;   // #999999

constexpr int32_t kListTypes[] = {0, 2};

// A price that is not there: below 0.00001 or the no-value mark.
bool Missing(double v) {
  // Zero and negative values fall under the first test, so a price of 0 counts as absent while
  // 0.01 counts as real.
  return v < 0.00001 || v == kNoValue;
}

// Reads the last price from the quote store. A failed lookup gives kNoValue, so callers test for
// that mark instead of handling a separate error.
double StorePrice(int market, const std::string& code) {
  data_center::StockHqRecord quote;
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(market), code,
                                                                 &quote))
    return kNoValue;
  return quote.lastPrice;
}

// Null in gives null out, so the result of FindSubControl can be passed straight in. The cast from
// the untyped pointer relies on the interface name belonging to exactly this chart class.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

// Turns the position in the period box into the request's DAYTYPE, one bit per entry: index 2
// gives 4. An index outside 0 to 3, such as the -1 of a box with no selection, gives 0, on which
// RequestStaffStock leaves the parameter out.
int StaffDayType(int index) {
  static const int kTypes[] = {1, 2, 4, 8};
  return index >= 0 && index < 4 ? kTypes[index] : 0;
}

// ---- GridModelStaffStock ----

GridModelStaffStock::GridModelStaffStock() : price_(StorePrice) {
  fw::log::LogInfo("GridModelStaffStock::GridModelStaffStock|***GridModelStaffStock():%x",
                   fw::log::LogAddress(this));
}

GridModelStaffStock::~GridModelStaffStock() {
  // Stopping comes first because it cancels the registrations listed in list_types_;
  // disconnect_all then drops whatever signal connections are left.
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelStaffStock::~GridModelStaffStock|***~GridModelStaffStock():%x",
                   fw::log::LogAddress(this));
}

// Rebuilds the model from one page of plans. Rows keep the order of the answer, but records_ is
// keyed by security id: if a stock occurs twice, both rows stay and both look up the later plan.
void GridModelStaffStock::InitColumns(const std::vector<data_wapi_signal::StaffStockItem>& plans) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  for (int id : ColumnIds())
    columns.push_back(GridColumnTable[id]);
  for (const data_wapi_signal::StaffStockItem& p : plans) {
    data_center::KeySearchStockInfo info;
    std::string name;
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(p.market),
                                                                   p.stockCode, &info))
      name = info.name;
    // A stock that the lookup does not find still gets its row, with an empty name. The last
    // member is the row count before the insertion, so the first row carries 0, the second 1.
    rows.push_back(
        QuoteRow{static_cast<int16_t>(p.market), p.stockCode, name, static_cast<int>(rows.size())});
    records_[SecurityIdOf(p.market, p.stockCode)] = p;
  }
}

// Returns a copy, and a default-built item when the stock has no plan, so callers can read the
// fields without a check but cannot tell the two cases apart.
data_wapi_signal::StaffStockItem GridModelStaffStock::FindRecord(int market,
                                                                 const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : data_wapi_signal::StaffStockItem();
}

void GridModelStaffStock::StartGetData() {
  // A second start is a no-op; without this guard the slot would be connected and the lists
  // registered twice.
  if (getting_)
    return;
  // Connected before the requests go out, so that an early answer already finds its handler.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelStaffStock::OnListAnswer);
  fw::log::LogInfo(
      "GridModelStaffStock::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  // Remembers which lists get registered, since StopGetData walks this map to cancel the same
  // ones.
  list_types_.clear();
  for (int32_t type : kListTypes)
    list_types_[type] = true;
  for (const auto& [type, on] : list_types_)
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  getting_ = true;
}

// Undoes StartGetData: the slot is disconnected first, so no answer reaches the model while the
// cancellations go out. It returns at once when nothing was started, which lets the destructor
// call it unconditionally.
void GridModelStaffStock::StopGetData() {
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelStaffStock::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  for (const auto& [type, on] : list_types_) {
    if (!on)
      continue;
    // The call takes a pointer to the id; passing a copy keeps req_id_ unchanged whatever is
    // written through it.
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  list_types_.clear();
  getting_ = false;
}

void GridModelStaffStock::OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                                       const data_center::structs::RegType2StockSimple_req& req,
                                       const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

GridCellData GridModelStaffStock::FormatCell(const QuoteRow& row,
                                             const data_center::StockHqRecord& quote,
                                             const data_center::CWRecord& finance,
                                             const data_center::KeySearchStockInfo& info,
                                             int columnId) {
  // The base class formats the cell first, so for the three plan columns just the text and its
  // colour are replaced and its other settings survive.
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != 92 && columnId != 179 && columnId != 180)
    return cell;
  const data_wapi_signal::StaffStockItem plan = FindRecord(row.market, row.code);
  const double price = plan.refCostPrc;
  // Uses the stock's own number of decimals, so the reference price and the difference appear with
  // the same precision.
  auto number = [&info](double v) {
    std::wstring text;
    miscutil::FormatNumber(&text, info.decimals, v);
    return text;
  };
  switch (columnId) {
    case 92:
      cell.text = sysapi::FormatW(L"%d", plan.declareDay);
      cell.textColor = kPlain;
      break;
    case 179:
      if (Missing(price)) {
        cell.text = L"未公布";
        cell.textColor = kNone;
      } else {
        cell.text = number(price);
        cell.textColor = kPlain;
      }
      break;
    case 180: {
      const double latest = quote.lastPrice;
      // The difference needs both prices. With a latest price of 10.50 and a reference price of
      // 12.00, d is -1.50 and the cell turns green; a rise is red, as is usual on Chinese markets,
      // and no change is plain.
      if (Missing(latest) || Missing(price)) {
        cell.text = L"---";
        cell.textColor = kNone;
        break;
      }
      const double d = latest - price;
      cell.text = number(d);
      cell.textColor = d > 0 ? kRed : d < 0 ? kGreen : kPlain;
      break;
    }
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelStaffStock::GetSortValue(int row, int columnId) {
  if (columnId != 92 && columnId != 179 && columnId != 180)
    return GridModelHQBase::GetSortValue(row, columnId);
  GridSortKey key;
  // Starts without a value, so an out-of-range row returns a key marked as empty.
  key.hasValue = false;
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  const data_wapi_signal::StaffStockItem plan = FindRecord(r.market, r.code);
  switch (columnId) {
    case 92:
      key.kind = GridSortKey::kInt;
      key.intValue = plan.declareDay;
      key.hasValue = true;
      break;
    case 179:
      key.kind = GridSortKey::kDouble;
      key.doubleValue = plan.refCostPrc;
      key.hasValue = plan.refCostPrc != kNoValue;
      break;
    case 180: {
      // Unlike FormatCell, sorting is not handed a quote, so the latest price comes through
      // price_, which the constructor sets to StorePrice. An empty function counts as no value.
      const double latest = price_ ? price_(r.market, r.code) : kNoValue;
      key.kind = GridSortKey::kDouble;
      key.doubleValue = latest - plan.refCostPrc;
      key.hasValue = latest != kNoValue;
      break;
    }
    default:
      break;
  }
  GridSortKeyMarkNaN(&key);
  return key;
}

// ---- MarketHuShenToolStaffStockPanel ----

MarketHuShenToolStaffStockPanel::MarketHuShenToolStaffStockPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_dynamic_select_stock_container") {
  // This signal is shared, so answers to requests from elsewhere can arrive here too; OnStaffStock
  // sorts them out by request id.
  data_wapi_signal::GetCommonSignals().sigGetStaffStock.connect(
      this, &MarketHuShenToolStaffStockPanel::OnStaffStock);
  MainFrameStateSignal().connect(this, &MarketHuShenToolStaffStockPanel::OnMainFrameStateChanged);
}

MarketHuShenToolStaffStockPanel::~MarketHuShenToolStaffStockPanel() {
  // Cuts both signals before the members go away, so neither can call into a half-destroyed panel.
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolStaffStockPanel::OnPanelNotify);
}

LPVOID MarketHuShenToolStaffStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, kClass))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the chart control for the layout's "KLineChartPanel" elements; for other class names it
// returns null. AsChart later finds these objects under the different name "KLineChartPanelUI".
DuiLib::CControlUI* MarketHuShenToolStaffStockPanel::CreateControl(LPCTSTR cls) {
  if (DuiLib::EqualNoCase(cls, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// The layout must be loaded first, since every lookup below searches the controls it creates.
// Failure there ends in false; a single missing control is merely skipped. The first request goes
// out last, when the pages and handlers it depends on are in place.
bool MarketHuShenToolStaffStockPanel::Create(DuiLib::CContainerUI* parent,
                                             DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolDynamicSelectStockPanel] 创建窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    if (GridCtrl* g = grid_->grid()) {
      // Both fields are set so that the current sort order starts out equal to the default one.
      g->default_sort_column = 3;
      g->sort_column = 3;
    }
    grid_->SetMenuOwner(paint_manager(), this);
    grid_->SetEmptyTips(L"暂无数据");
  }
  kchart_ = AsChart(FindSubControl(L"kchart"));
  fchart_ = AsChart(FindSubControl(L"fchart"));
  for (auto [chart, period] : {std::pair{kchart_, 0}, std::pair{fchart_, 100}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"import_pick_visual_btn"))
    c->SetVisible(true);
  for (const wchar_t* name : {L"com_period", L"import_pick_visual_btn", L"retry_load",
                              L"page_up_btn", L"page_down_btn"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStaffStockPanel::OnPanelNotify);
  }
  // The panel also listens to itself: "visibleseted" and "sethqbjgridfocus" are handled with the
  // panel as their sender.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStaffStockPanel::OnPanelNotify);
  RequestStaffStock(1);
  return true;
}

void MarketHuShenToolStaffStockPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  PanelBase::SetPos(rc, bNeedInvalidate);
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  // Where the paging controls lie, for the program's checks.
  const std::wstring text = ScreenRectsText(
      this, {L"com_period", L"page_up_btn", L"page_down_btn", L"grid_stock", L"retry_load"});
  // Layout passes repeat often, so the rectangles are logged just when their text differs from the
  // last one logged.
  if (text.empty() || text == logged_rects_)
    return;
  logged_rects_ = text;
  fw::log::LogInfo(L"[%s] screen rects:%s", kClass, text.c_str());
}

// Gives -1 when the tab control is absent, which cannot be mistaken for a page index. The
// const_cast is there because FindSubControl is not a const method.
int MarketHuShenToolStaffStockPanel::page() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHuShenToolStaffStockPanel*>(this)->FindSubControl(L"tab_main");
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

void MarketHuShenToolStaffStockPanel::SelectPage(int page) {
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main")) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(page);
  }
}

std::wstring MarketHuShenToolStaffStockPanel::LabelText(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketHuShenToolStaffStockPanel*>(this)->FindSubControl(name);
  return c ? std::wstring(c->GetText().GetData()) : std::wstring();
}

// Page numbers start at 1 and a page asks for 100 plans. Each call overwrites requestId_, so the
// answer to an earlier request still under way will be ignored.
void MarketHuShenToolStaffStockPanel::RequestStaffStock(int page) {
  miscutil::ParamBuilder params;
  params.SetParam(L"PAGENO", sysapi::FormatW(L"%d", page).c_str());
  params.SetParam(L"PAGESIZE", sysapi::FormatW(L"%d", 100).c_str());
  params.SetParam(L"STOCKCODE", L"");
  if (const int day_type = StaffDayType(period_))
    params.SetParam(L"DAYTYPE", sysapi::FormatW(L"%d", day_type).c_str());
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_STAFF_STOCK", &params, false);
  // Stored before posting, so the id is already known whenever the answer comes in.
  requestId_ = request.requestId;
  wapi->PostGetStaffStock(request);
  SelectPage(1);
}

void MarketHuShenToolStaffStockPanel::OnStaffStock(int ok,
                                                   const data_wapi_signal::GetStaffStockRsp& rsp) {
  // An id of 0 means that nothing has been requested yet. The second test drops answers overtaken
  // by a newer request, for instance after quick clicks through the pages.
  if (requestId_ == 0 || rsp.request.requestId != requestId_)
    return;
  // On failure the paging state and the plans of the last good answer are left as they were.
  if (ok != 1) {
    SelectPage(3);
    return;
  }
  if (rsp.items.empty()) {
    SelectPage(2);
  } else {
    // Replaced as a whole, so plans_ holds the plans of one page; OnStockSelected and
    // OnImportPickVisual both read from it.
    plans_.clear();
    for (const data_wapi_signal::StaffStockItem& p : rsp.items)
      plans_[SecurityIdOf(p.market, p.stockCode)] = p;
    SelectPage(0);
    if (grid_) {
      if (paint_manager() && paint_manager()->GetPaintWindow())
        paint_manager()->SetFocus(grid_);
      // The model is filled before the grid receives it. The panel keeps no pointer to it and does
      // not delete it, so from SetDataModel on it is in the grid's hands.
      auto* model = new GridModelStaffStock;
      model->InitColumns(rsp.items);
      grid_->SetDataModel(model, 1);
    }
  }
  // Runs for an empty answer as well, so the page bar follows that answer too and disappears when
  // it reports 0 pages.
  paging_ = rsp.page;
  if (DuiLib::CControlUI* c = FindSubControl(L"pageinfolayout"))
    c->SetVisible(paging_.pages > 0);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_up_btn"))
    c->SetEnabled(paging_.hasPreviousPage);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_down_btn"))
    c->SetEnabled(paging_.hasNextPage);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_info_label"))
    c->SetText(sysapi::FormatW(L"第%d/%d页", paging_.pageNum, paging_.pages).c_str());
  fw::log::LogInfo(L"[%s] period[%d] page[%d/%d] plans[%d]", kClass, period_, paging_.pageNum,
                   paging_.pages, static_cast<int>(rsp.items.size()));
}

// Choosing the current period again sends nothing. A new period starts at page 1, because the old
// page number may not exist in the new result.
void MarketHuShenToolStaffStockPanel::SelectPeriod(int index) {
  if (index == period_)
    return;
  period_ = index;
  RequestStaffStock(1);
}

// Takes the target page from the last accepted answer instead of counting down itself, and checks
// the same flag that enables the button. PageDown mirrors this.
void MarketHuShenToolStaffStockPanel::PageUp() {
  if (paging_.hasPreviousPage)
    RequestStaffStock(paging_.prePage);
}

void MarketHuShenToolStaffStockPanel::PageDown() {
  if (paging_.hasNextPage)
    RequestStaffStock(paging_.nextPage);
}

// The charts switch to any selected stock, whereas the four labels are filled just when plans_ has
// a plan for it.
void MarketHuShenToolStaffStockPanel::OnStockSelected(int32_t security_id) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(security_id);
  for (kline::CKLineChartPanelUI* chart : {fchart_, kchart_}) {
    if (chart)
      chart->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
  }
  auto it = plans_.find(security_id);
  if (it == plans_.end())
    return;
  const struct {
    const wchar_t* label;
    // References into the map entry, valid here because plans_ is not changed while the loop runs.
    const std::string& text;
  } kTexts[] = {{L"label_stock_src", it->second.stkSrc},
                {L"label_fund_src", it->second.fundSrc},
                {L"label_staff_part", it->second.partyTarg},
                {L"label_plan_name", it->second.planName}};
  for (const auto& t : kTexts) {
    DuiLib::CControlUI* c = FindSubControl(t.label);
    if (!c)
      continue;
    const std::wstring text = t.text.empty() ? L"未公布" : sysapi::GbkToWide(t.text);
    c->SetText(text.c_str());
    // The tooltip repeats the text, so a plan name too long for its label can still be read in
    // full.
    c->SetToolTip(text.c_str());
  }
  fw::log::LogInfo(L"[%s] plan of [%d] shown", kClass, security_id);
}

// Exports the stocks of the page held in plans_, not of the whole result. The map is keyed by
// security id, so a stock with two plans is passed on once.
void MarketHuShenToolStaffStockPanel::OnImportPickVisual() {
  std::vector<StockKey> list;
  for (const auto& [id, plan] : plans_)
    list.push_back(StockKey{static_cast<int16_t>(plan.market), sysapi::GbkToWide(plan.stockCode)});
  tool_base::ImportToVisualPicking(paint_manager() ? paint_manager()->GetPaintWindow() : nullptr,
                                   list);
}

void MarketHuShenToolStaffStockPanel::SetChartsActive(bool active) {
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->OnVisible(active);
  }
}

void MarketHuShenToolStaffStockPanel::OnMainFrameStateChanged(int state, HWND window) {
  // The signal reports the state of other windows as well. Those are ignored, and so is a change
  // while the panel is hidden, since its charts are switched when it becomes visible again.
  if (!paint_manager() || window != paint_manager()->GetPaintWindow() || !IsVisible())
    return;
  SetChartsActive(tool_base::IsActiveState(state));
}

bool MarketHuShenToolStaffStockPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  const std::wstring type = msg->sType.GetData();
  // A message without a sender gets an empty name, so it matches none of the control names below
  // and their branches may use pSender without a check.
  const std::wstring name = msg->pSender ? msg->pSender->GetName().GetData() : L"";
  // The sender is compared because child controls can raise the same notification; wParam is
  // nonzero when the panel has become visible.
  if (type == L"visibleseted" && msg->pSender == this) {
    SetChartsActive(msg->wParam != 0);
    // The last argument makes the notification asynchronous, so the focus moves to the grid after
    // the current visibility change has been handled.
    if (msg->wParam && paint_manager())
      paint_manager()->SendNotify(this, L"sethqbjgridfocus", 0, 0, true);
  } else if (type == L"sethqbjgridfocus") {
    if (grid_ && paint_manager() && paint_manager()->GetPaintWindow()) {
      // The row is selected again after the focus change, so that keyboard input continues from
      // the grid's current row.
      paint_manager()->SetFocus(grid_);
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    OnStockSelected(static_cast<int32_t>(msg->wParam));
  } else if (type == DUI_MSGTYPE_ITEMSELECT && name == L"com_period") {
    if (auto* combo = static_cast<DuiLib::CComboUI*>(msg->pSender->GetInterface(L"Combo")))
      SelectPeriod(combo->GetCurSel());
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load")
      Retry();
    else if (name == L"page_up_btn")
      PageUp();
    else if (name == L"page_down_btn")
      PageDown();
    else if (name == L"import_pick_visual_btn")
      OnImportPickVisual();
  }
  return true;
}

}  // namespace holders

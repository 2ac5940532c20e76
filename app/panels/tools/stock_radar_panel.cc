/*
 * Ticked risk boxes become a comma-joined key list, that list goes into a paged web request, and
 * the reply fills the grid or selects another status page. risk_items_, scope_ and current_page_
 * carry the query between events: a run or a search rebuilds the key list from the boxes, while
 * paging and scope changes send the stored one again. RequestRadarPage notes the request id,
 * OnStockRadarRsp accepts the reply that bears it, and RefreshGrid builds a fresh model and
 * updates the paging. InitControls needs the loaded layout, since it finds its controls by name.
 */
#include "app/panels/tools/stock_radar_panel.h"

#include <cstring>
#include <memory>

#include "app/browser/edit_search_frame.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/tool_base/grid_model_stock_radar.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

// The pages of "radar_status_tab".
constexpr int kStart = 0;
// Shown from the sending of a request until its reply picks another page.
constexpr int kLoading = 1;
constexpr int kResults = 2;
// Also chosen when the reply held stocks but the watchlist filter in RefreshGrid left none.
constexpr int kNoStocks = 3;

}  // namespace

// Runs parallel to kRiskKeys: the box at index i stands for the key at index i, so an item must be
// added, moved or removed in both tables, and kRiskItems must follow.
const wchar_t* const MarketHuShenToolStockRadarPanel::kRiskBoxes[kRiskItems] = {
    L"checkbox_netProfitTtm",     L"checkbox_roea",
    L"checkbox_netCashFlow",      L"checkbox_isLossYears2",
    L"checkbox_flowSharePercent", L"checkbox_macd10Signal",
    L"checkbox_macd30Signal",     L"checkbox_macd80Signal",
    L"checkbox_macd120Signal",
};
const char* const MarketHuShenToolStockRadarPanel::kRiskKeys[kRiskItems] = {
    "netProfitTtm", "roea",         "netCashFlow",  "isLossYears2",  "flowSharePercent",
    "macd10Signal", "macd30Signal", "macd80Signal", "macd120Signal",
};

// The paging buttons have no entries of their own: OnPageClick is bound to the bare click type and
// tells the buttons apart by name.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockRadarPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"excute_radar_btn",
                       MarketHuShenToolStockRadarPanel::OnExecuteRadar)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"clear_radar_condition_btn",
                       MarketHuShenToolStockRadarPanel::OnClearConditions)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"op_all_market_stock",
                       MarketHuShenToolStockRadarPanel::OnScopeAll)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"op_mine_stock", MarketHuShenToolStockRadarPanel::OnScopeMine)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zxsb_search_btn", MarketHuShenToolStockRadarPanel::OnSearch)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"clear_search_btn",
                       MarketHuShenToolStockRadarPanel::OnClearSearch)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"stockradar_btn_jump2detail",
                       MarketHuShenToolStockRadarPanel::OnOpenExplain)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockRadarPanel::OnVisibleSet)
DUI_ON_MSGTYPE(L"click", MarketHuShenToolStockRadarPanel::OnPageClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockRadarPanel::MarketHuShenToolStockRadarPanel(DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_trend_analysis_container") {
  // The hub is shared, so a slot may also see replies to requests made elsewhere; the stored
  // request ids sort those out.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetStockRadar.connect(this, &MarketHuShenToolStockRadarPanel::OnStockRadarRsp);
  hub.sigGetFunctionExplainInfo.connect(this,
                                        &MarketHuShenToolStockRadarPanel::OnFunctionExplainInfoRsp);
  MainFrameStateSignal().connect(this, &MarketHuShenToolStockRadarPanel::OnMainWindowMoved);
  SetStayPageInfo("plgb", "plgb");
}

MarketHuShenToolStockRadarPanel::~MarketHuShenToolStockRadarPanel() {
  StopStayTimer();
  data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo.disconnect(this);
}

LPVOID MarketHuShenToolStockRadarPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolStockRadarPanel"))
    return this;
  return TimerPanelBase::GetInterface(name);
}

bool MarketHuShenToolStockRadarPanel::Create(DuiLib::CContainerUI* parent,
                                             DuiLib::CNotifyPump* pump) {
  // On failure InitControls must not run, because there would be no controls to bind.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolStockRadarPanel] 创建“股票雷达”panel失败！！！");
    return false;
  }
  InitControls();
  return true;
}

bool MarketHuShenToolStockRadarPanel::DoPaint(HDC hDC,
                                              const RECT& rcPaint,
                                              DuiLib::CControlUI* pStopControl) {
  // Painting comes first, so the positions read below are those of the page just drawn.
  const bool done = TimerPanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the page's buttons, logged when the run button or
  // the paging moved.
  RECT now[2] = {};
  const wchar_t* watched[2] = {L"excute_radar_btn", L"page_down_btn"};
  // A missing or hidden button keeps the zero rectangle. The paging buttons' coming into view
  // therefore counts as a move and is logged once.
  for (int i = 0; i < 2; ++i) {
    DuiLib::CControlUI* c = FindSubControl(watched[i]);
    if (c && c->IsVisible())
      now[i] = c->GetPos();
  }
  // RECT is four LONGs without padding, so memcmp compares positions alone. An empty rectangle for
  // the run button means that the page is not laid out or not shown, and nothing is logged.
  if (now[0].right <= now[0].left || std::memcmp(now, logged_rects_, sizeof(now)) == 0)
    return done;
  std::memcpy(logged_rects_, now, sizeof(now));
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolStockRadarPanel]",
                            {L"checkbox_netProfitTtm", L"checkbox_macd120Signal", L"op_mine_stock",
                             L"stockradar_btn_jump2detail", L"page_down_btn", L"excute_radar_btn"});
  return done;
}

// Binds the controls by name. One that the layout lacks leaves its pointer null, and the other
// methods test for that instead of relying on the layout.
void MarketHuShenToolStockRadarPanel::InitControls() {
  for (int i = 0; i < kRiskItems; ++i) {
    if (DuiLib::CControlUI* c = FindSubControl(kRiskBoxes[i]))
      boxes_[i] = dynamic_cast<DuiLib::COptionUI*>(c);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"radar_status_tab"))
    status_tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"search_edit"))
    search_ = dynamic_cast<CSearchEditUI*>(c);
  if (search_ && GetManager()) {
    search_->set_align_to_box(false);
    search_->set_offset(2);
    if (search_->OpenSearchFrame(GetManager(), this)) {
      if (EditSearchFrame* frame = EditSearchFrame::Of(search_)) {
        frame->set_filter(1);
        frame->SetSize(205, 160);
      }
    }
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock_radar"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    if (GridCtrl* g = grid_->grid()) {
      // Both the default and the current column are set before the first model arrives, so the
      // first reply already uses column 0.
      g->default_sort_column = 0;
      g->sort_column = 0;
    }
    grid_->SetMenuOwner(GetManager(), nullptr);
    grid_->SetEmptyTips(L"没有符合条件的股票");
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolStockRadarPanel::OnPanelNotify);
}

void MarketHuShenToolStockRadarPanel::ShowStatus(int page) {
  if (status_tab_)
    status_tab_->SelectItem(page);
}

// Gives -1 when the layout has no status tab, a value that none of the page constants has.
int MarketHuShenToolStockRadarPanel::StatusPage() const {
  return status_tab_ ? status_tab_->GetCurSel() : -1;
}

// Walks the boxes in table order, whatever order they were ticked in. With boxes 1 and 8 ticked
// the text grows to "roea,macd120Signal," and loses its last comma, giving "roea,macd120Signal".
// With none ticked the result is empty, which the callers take as no query.
std::string MarketHuShenToolStockRadarPanel::BuildRiskItems() const {
  std::string list;
  for (int i = 0; i < kRiskItems; ++i) {
    if (boxes_[i] && boxes_[i]->IsSelected()) {
      list += kRiskKeys[i];
      list += ',';
    }
  }
  // pop_back on an empty string is undefined, hence the test.
  if (!list.empty())
    list.pop_back();
  return list;
}

// Sends the stored risk_items_, not the present ticks, so turning a page stays within the risks
// that were last run even if boxes were changed meanwhile. Callers that want the new ticks must
// store BuildRiskItems first.
void MarketHuShenToolStockRadarPanel::RequestRadarPage(int page, bool with_search) {
  // Remembered for OnClearSearch, which reloads the list only if this request was a search.
  last_searched_ = with_search;
  // UpdatePaging reads it when the reply comes, as the page number is taken from here and not from
  // the reply.
  current_page_ = page;
  ShowStatus(kLoading);
  std::wstring search;
  if (with_search && search_)
    search = search_->GetText().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->MakeStockRadarRequest(
      sysapi::GbkToWide(risk_items_), scope_ == 1, page, paging_.page_size, search);
  // Stored before the request is posted, so the reply finds its id in place however soon it comes.
  // A newer request overwrites it, and the reply to the older one is then dropped.
  radar_request_id_ = request.requestId;
  // The body may hold the user's token: the line names only the query.
  fw::log::LogInfo(
      "[MarketHuShenToolStockRadarPanel] radar request[%lld] items[%s] page[%d] "
      "scope[%d] search[%d]",
      static_cast<long long>(radar_request_id_), risk_items_.c_str(), page, scope_,
      with_search ? 1 : 0);
  wapi->PostGetStockRadar(request);
}

void MarketHuShenToolStockRadarPanel::OnStockRadarRsp(
    int ok,
    const data_wapi_signal::GetStockRadarRsp& rsp) {
  if (rsp.request.requestId != radar_request_id_)
    return;
  if (ok != 1) {
    fw::log::LogError("[MarketHuShenToolStockRadarPanel] radar request[%lld] failed",
                      static_cast<long long>(radar_request_id_));
    ShowStatus(kStart);
    return;
  }
  last_reply_ = rsp;
  total_count_ = rsp.totalCount;
  // Kept as received; the watchlist filter works on a copy in RefreshGrid.
  items_ = rsp.pageList;
  RefreshGrid();
}

void MarketHuShenToolStockRadarPanel::RefreshGrid() {
  if (!grid_)
    return;
  std::vector<data_wapi_signal::StockRadarItem> list;
  for (const data_wapi_signal::StockRadarItem& item : items_) {
    // In the watchlist scope the stocks are checked once more against the local watchlist, so one
    // that the server returned but the local list lacks is left out. The paging still counts by
    // the server's total.
    if (scope_ == 1 && !common_grid::CommonGridServices().IsInZxg(static_cast<int16_t>(item.market),
                                                                  item.stockCode, -1))
      continue;
    list.push_back(item);
  }
  // Leaving here, before a model is built, is what keeps the former grid and paging untouched.
  if (list.empty()) {
    ShowStatus(kNoStocks);
    fw::log::LogInfo("[MarketHuShenToolStockRadarPanel] no stocks");
    return;
  }
  ShowStatus(kResults);
  // Focus is moved only when the manager has a real window to hold it.
  if (GetManager() && GetManager()->GetPaintWindow())
    GetManager()->SetFocus(grid_);
  auto model = std::make_unique<GridModelStockRadar>();
  // The model gets its rows before it is attached, so the grid never shows it empty. release()
  // then hands it to the grid, and it must not be deleted here.
  model->InitColumns(list);
  grid_->SetDataModel(model.release(), 1);
  UpdatePaging();
  fw::log::LogInfo("[MarketHuShenToolStockRadarPanel] stocks[%u] page[%d/%d]",
                   static_cast<unsigned>(list.size()), paging_.current_page, paging_.page_count);
}

void MarketHuShenToolStockRadarPanel::UpdatePaging() {
  // SetPage must come first: the label, both buttons and the visibility below all read what it
  // works out.
  paging_.SetPage(current_page_, total_count_);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_info_label")) {
    wchar_t text[64];
    // The text needs at most 25 characters, two ints of up to 11 each and three fixed ones, so 64
    // leaves ample room.
    swprintf(text, 64, L"第%d/%d页", paging_.current_page, paging_.page_count);
    c->SetText(text);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"page_up_btn"))
    c->SetEnabled(paging_.has_previous);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_down_btn"))
    c->SetEnabled(paging_.has_next);
  // With a single page, or none, the whole paging row is hidden.
  if (DuiLib::CControlUI* c = FindSubControl(L"pageinfolayout"))
    c->SetVisible(paging_.page_count > 1);
}

void MarketHuShenToolStockRadarPanel::OnPageClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const DuiLib::CDuiString name = msg.pSender->GetName();
  // The flags are tested again here, so a click at the first or last page sends no request for a
  // page outside the range.
  if (DuiLib::EqualNoCase(name.GetData(), L"page_up_btn")) {
    if (paging_.has_previous)
      RequestRadarPage(paging_.previous_page, false);
  } else if (DuiLib::EqualNoCase(name.GetData(), L"page_down_btn")) {
    if (paging_.has_next)
      RequestRadarPage(paging_.next_page, false);
  }
}

void MarketHuShenToolStockRadarPanel::OnExecuteRadar(DuiLib::TNotifyUI&) {
  // Stored even when empty, so later requests built on risk_items_ match the boxes as they were at
  // this click.
  risk_items_ = BuildRiskItems();
  if (risk_items_.empty()) {
    ShowStatus(kStart);
    return;
  }
  // Pages count from 1, and a new run starts at the first.
  RequestRadarPage(1, false);
}

void MarketHuShenToolStockRadarPanel::OnSearch(DuiLib::TNotifyUI&) {
  // An empty box is answered with a message and no request. A layout without a search box passes
  // this test, and RequestRadarPage then sends an empty search text.
  if (search_ && search_->GetText().IsEmpty()) {
    tool_base::IToolServices& tools = tool_base::ToolServices();
    tools.ShowMessageBox(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                         tools.Text(L"IDR_MSGBOX_CATION_STR"), L"请输入股票名称或股票代码", 4);
    return;
  }
  // A search still needs at least one ticked risk: it narrows the radar's result and does not
  // replace it.
  risk_items_ = BuildRiskItems();
  if (risk_items_.empty()) {
    ShowStatus(kStart);
    return;
  }
  RequestRadarPage(1, true);
}

void MarketHuShenToolStockRadarPanel::OnClearSearch(DuiLib::TNotifyUI&) {
  if (search_)
    search_->SetText(L"");
  // If the last request carried no search text, the list on show was not narrowed and needs no
  // reload.
  if (!last_searched_)
    return;
  risk_items_ = BuildRiskItems();
  if (risk_items_.empty())
    ShowStatus(kStart);
  else
    RequestRadarPage(1, false);
}

// Like OnScopeMine, starts again at page 1, because a page number of one scope means nothing in
// the other. Ticks changed since the last run or search do not count yet.
void MarketHuShenToolStockRadarPanel::OnScopeAll(DuiLib::TNotifyUI&) {
  scope_ = 0;
  RequestRadarPage(1, false);
}

void MarketHuShenToolStockRadarPanel::OnScopeMine(DuiLib::TNotifyUI&) {
  scope_ = 1;
  RequestRadarPage(1, false);
}

// Drops the ticks, the stored keys and the stocks. The grid's model stays attached, as RefreshGrid
// returns on an empty list before it would replace it.
void MarketHuShenToolStockRadarPanel::OnClearConditions(DuiLib::TNotifyUI&) {
  for (DuiLib::COptionUI* box : boxes_) {
    if (box && box->IsSelected())
      box->Selected(false, false);
  }
  ShowStatus(kStart);
  risk_items_.clear();
  items_.clear();
  RefreshGrid();
}

void MarketHuShenToolStockRadarPanel::OnOpenExplain(DuiLib::TNotifyUI&) {
  // The id is kept so that the reply can be matched to this click.
  explain_request_id_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCPLGB");
}

void MarketHuShenToolStockRadarPanel::OnFunctionExplainInfoRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // Only an http or https link reaches the system's browser.
  mainpanel::OpenExplainLink(ok, explain_request_id_, rsp, spawn_);
}

void MarketHuShenToolStockRadarPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this && search_)
    search_->FrameHide();
}

// Passes grid focus notices on to the shared helper and returns true in all cases; in DuiLib a
// false would keep delegates added later from being called.
bool MarketHuShenToolStockRadarPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  tool_base::HandleGridFocusNotify(*msg, this, grid_);
  return true;
}

void MarketHuShenToolStockRadarPanel::OnMainWindowMoved(int state, HWND) {
  // The stay report's part (states 6 and 7) is the timer base's own slot.
  if (state == 4 && search_ && search_->IsResultVisible())
    search_->FrameHide();
}

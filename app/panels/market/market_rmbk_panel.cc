/*
 * Runs a market panel with a main grid of blocks, a lower grid of the selected block's
 * constituents and a chart for each. SwitchBlock installs one main model per block kind; a block
 * selection arrives as a notification that loads the block's chart and a new constituents model.
 * Kind 4 adds a saved filter: the check marks live in the main model, go out in a web request, and
 * the reply from the signal hub applies the filter. List and update replies count only if they
 * carry the remembered request id. Create binds the controls, so it comes before SwitchBlock.
 */
#include "app/panels/market/market_rmbk_panel.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/grid_model_rmbk.h"
#include "app/panels/market/internal/grid_place_log.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace market {
namespace {

// Holds the one warning callback in a function-local static and returns it by reference, so
// SetRmbkWarning can replace what SaveChecked calls. It starts out as the modal message box.
RmbkWarning& Warning() {
  static RmbkWarning warning = [](HWND owner, const std::wstring& title, const std::wstring& text) {
    CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, text.c_str(), kMsgBoxOk,
                           kMsgBoxIconWarning);
  };
  return warning;
}

}  // namespace

// An empty function restores the message box. That works because kDefault is copied on the first
// call, before the assignment below it; with the two lines swapped, kDefault would hold the first
// replacement instead.
void SetRmbkWarning(RmbkWarning warning) {
  static const RmbkWarning kDefault = Warning();
  Warning() = warning ? std::move(warning) : kDefault;
}

}  // namespace market

namespace {

constexpr wchar_t kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_rmbk_panel.xml";
// A notification the panel posts to itself from SwitchBlock and on becoming visible; OnSelfNotify
// answers it by focusing the main grid.
constexpr wchar_t kFocusGrid[] = L"setrmbkgridfocus";
// One file keeps the column order of both grids, under the separate keys "rmbk_main_colorder" and
// "rmbk_sub_colorder".
constexpr wchar_t kOrderFile[] = L"gridcolumnorder_rmbk.xml";

// Gives null both for a control the layout lacks and for one that does not answer to this
// interface name, so callers need only one check.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

// The ids the save sent: our web API client sends them as "BLOCKIDS=", the
// saved answer of the service as "stockIdStr=".
bool SavedIdsOf(const std::wstring& request, std::wstring* value) {
  if (market::StockIdStrOf(request, value))
    return true;
  static const std::wstring kKey = L"BLOCKIDS=";
  size_t at = 0;
  // The key counts only at the start of the text or right after '&' or '?', so a longer name
  // ending in it is passed over. In "XBLOCKIDS=1&BLOCKIDS=2" the hit at 1 follows 'X' and the
  // search resumes at 10; the hit at 12 follows '&', and the value is "2".
  while ((at = request.find(kKey, at)) != std::wstring::npos) {
    if (at == 0 || request[at - 1] == L'&' || request[at - 1] == L'?')
      break;
    at += kKey.size();
  }
  if (at == std::wstring::npos)
    return false;
  const size_t from = at + kKey.size();
  // The value runs to the next '&' or to the end of the text. It may be empty, and the function
  // still returns true, so the caller must test for a blank value itself.
  const size_t end = request.find(L'&', from);
  *value = request.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
  return true;
}

}  // namespace

MarketHushenHangqingRMBKPanel::MarketHushenHangqingRMBKPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_rmbk_container") {
  // The signals are connected before Create has bound any control, so a reply can find no grid;
  // the two block list handlers then stop at a null main_model().
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetFgBlockList.connect(this, &MarketHushenHangqingRMBKPanel::OnFgBlockListRsp);
  hub.sigUpdateFgBlockList.connect(this, &MarketHushenHangqingRMBKPanel::OnUpdateFgBlockListRsp);
  hub.sigGetFunctionExplainInfo.connect(this, &MarketHushenHangqingRMBKPanel::OnExplainRsp);
}

MarketHushenHangqingRMBKPanel::~MarketHushenHangqingRMBKPanel() {
  // The hub outlives the panel, so its connections go first and no reply can reach a
  // half-destroyed object.
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingRMBKPanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone.
  for (kline::CKLineChartPanelUI* chart : {blockChart_, stockChart_}) {
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
}

LPVOID MarketHushenHangqingRMBKPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingRMBKPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHushenHangqingRMBKPanel::CreateControl(LPCTSTR pstrClass) {
  // The class name in the layout has no "UI" at its end, unlike the interface name AsChart asks
  // for. Null leaves other classes to the rest of the layout builder.
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Asks the grid each time instead of keeping a pointer, because SwitchBlock replaces the model.
// Null means there is no grid, no model yet or a model of another type.
GridModelRMBK* MarketHushenHangqingRMBKPanel::main_model() const {
  GridCtrl* g = mainGrid_ ? mainGrid_->grid() : nullptr;
  return g ? dynamic_cast<GridModelRMBK*>(g->model()) : nullptr;
}

bool MarketHushenHangqingRMBKPanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingRMBKPanel::Create创建“热门板块”窗格失败！！！");
    return false;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  // Without a manager the panel still counts as created, but no control is bound; the other
  // methods rely on their null checks in that state.
  if (!pm)
    return true;
  filterLabel_ = FindSubControl(L"lbl_open_filter_msg");
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_rmbk_main"))
    mainGrid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (mainGrid_) {
    mainGrid_->SetMenuOwner(pm, this);
    mainGrid_->SetEmptyTips(L"暂无数据");
    if (GridCtrl* g = mainGrid_->grid()) {
      g->default_sort_column = 4;
      g->sort_column = 4;
      // The list numbers its rows in a column of its own (序号).
      g->row_number_width = 0;
      AddHandler(g->after_paint_handlers, &MarketHushenHangqingRMBKPanel::OnMainGridPainted, this);
    }
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_rmbk_sub"))
    subGrid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (subGrid_) {
    // Selecting a constituent row reaches the panel through this delegate as "notify_grid_select".
    subGrid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHushenHangqingRMBKPanel::OnSubGridNotify);
    subGrid_->SetMenuOwner(pm, this);
    if (GridCtrl* g = subGrid_->grid()) {
      g->default_sort_column = 2;
      g->sort_column = 2;
    }
  }
  blockChart_ = AsChart(FindSubControl(L"kchartblock"));
  stockChart_ = AsChart(FindSubControl(L"kchartstock"));
  for (kline::CKLineChartPanelUI* chart : {blockChart_, stockChart_}) {
    if (!chart)
      continue;
    chart->SetPeriod(kline::kPeriodTLine);
    chart->SetWatchlistKeys(true);
    // The charts keep a plain pointer to the panel, which the destructor has to take back.
    chart->SetPeriodListener(this);
  }
  saveButton_ = FindSubControl(L"btn_rmbk_save_checked");
  if (saveButton_)
    saveButton_->SetEnabled(false);
  resetButton_ = FindSubControl(L"btn_rmbk_reset_checked");
  checkedBar_ = FindSubControl(L"hlay_checked");
  // The four buttons share one handler, which tells them apart by control name; a button the
  // layout lacks is skipped.
  for (const wchar_t* name : {L"btn_refresh_checked", L"btn_rmbk_save_checked",
                              L"btn_rmbk_reset_checked", L"fgbk_btn_jump2detail"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingRMBKPanel::OnControlNotify);
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingRMBKPanel::OnSelfNotify);
  return true;
}

// Kind 4 is the only kind with the explanation button, the bar of check buttons and a page size
// fitted to the grid's height. Calling this again with the current kind keeps the model, and with
// it the checks, but still moves the focus to the grid.
void MarketHushenHangqingRMBKPanel::SwitchBlock(int kind) {
  const bool style = kind == 4;
  if (DuiLib::CControlUI* explain = FindSubControl(L"fgbk_btn_jump2detail"))
    explain->SetVisible(style);
  if (mainGrid_) {
    if (checkedBar_)
      checkedBar_->SetVisible(style);
    fitRows_ = style;
  }
  if (!style) {
    if (filterLabel_)
      filterLabel_->SetVisible(false);
    // Out of page mode: the list scrolls through all its rows again.
    if (GridCtrl* g = mainGrid_ ? mainGrid_->grid() : nullptr)
      g->fixed_page_rows = 0;
    // Forgets the fitted row count. If 13 rows fitted before and fit again on the return to kind
    // 4, SetPos would otherwise see no change and leave page mode off.
    rowsShown_ = -1;
    RefreshMainGrid();
  }
  if (IsVisible())
    NeedUpdate();
  if (!mainGrid_)
    return;
  GridModelRMBK* current = main_model();
  if (!current || current->block_kind() != kind) {
    auto* model = new GridModelRMBK;
    fw::log::LogInfo("MarketHushenHangqingRMBKPanel::SwitchBlock|***SwitchBlock():%x",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(model)));
    // The model is given its kind and column order before the grid gets it, so the grid never
    // shows it half set up.
    model->Configure(kind, {});
    model->SetColumnOrderFile(market::GetUserFilePath(kOrderFile), L"rmbk_main_colorder");
    model->ApplyColumnOrder();
    mainGrid_->SetDataModel(model, 3);
    model->AddListener(GridModelRMBK::kCheckListener, this,
                       &MarketHushenHangqingRMBKPanel::OnModelCheck);
    model->AddListener(GridModelRMBK::kLayoutListener, this,
                       &MarketHushenHangqingRMBKPanel::OnModelLayout);
    model->AddListener(GridModelRMBK::kRowsListener, this,
                       &MarketHushenHangqingRMBKPanel::OnModelRows);
    if (saveButton_)
      saveButton_->SetEnabled(false);
    // The constituents belong to a block of the former kind, so they go with the old model.
    ClearConstituents();
    // Only the id is kept here; the new model shows its rows unfiltered until OnFgBlockListRsp
    // brings the saved blocks.
    if (style)
      listRequest_ = DataWapi::GetInstance()->GetFgBlockList();
    fw::log::LogInfo(L"[MarketHushenHangqingRMBKPanel] kind[%d] blocks[%d].", kind,
                     model->GetRowCount());
  }
  SelectFirstRow();
  // The last argument posts the notification instead of sending it at once, so the focus moves
  // after the current call has finished.
  if (GetManager())
    GetManager()->SendNotify(this, kFocusGrid, 0, 0, true);
}

// Selects row 0 only when nothing is selected (current row below 0), so a refresh does not take
// away the user's choice.
void MarketHushenHangqingRMBKPanel::SelectFirstRow() {
  GridModelRMBK* model = main_model();
  if (mainGrid_ && model && model->GetRowCount() > 0 && mainGrid_->GetCurRow() < 0)
    mainGrid_->SeleteRowFocus(0);
}

void MarketHushenHangqingRMBKPanel::RefreshMainGrid() {
  if (!mainGrid_)
    return;
  if (GridCtrl* g = mainGrid_->grid(); g && g->model())
    g->model()->ClearCache();
  mainGrid_->Invalidate();
  mainGrid_->NeedUpdate();
}

// Swaps in a constituents model without a block code instead of emptying the old one. The charts
// are left as they are.
void MarketHushenHangqingRMBKPanel::ClearConstituents() {
  if (!mainGrid_ || !subGrid_ || !stockChart_)
    return;
  shownBlock_.clear();
  auto* model = new GridModelHSHQ;
  model->Configure(9, std::string(), false);
  model->SetColumnOrderFile(market::GetUserFilePath(kOrderFile), L"rmbk_sub_colorder");
  model->ApplyColumnOrder();
  subGrid_->SetDataModel(model, 1);
}

// Takes the code in GBK: the chart needs it converted to wide text, the model uses it unchanged.
// Each call builds a new model, and the shared column order key carries the user's columns from
// block to block.
void MarketHushenHangqingRMBKPanel::ShowBlock(int16_t market, const std::string& code) {
  if (!subGrid_)
    return;
  if (blockChart_)
    blockChart_->SetStock(market, sysapi::GbkToWide(code), true, INT_MAX, 0);
  shownBlock_ = code;
  auto* model = new GridModelHSHQ;
  model->Configure(9, code, false);
  model->SetColumnOrderFile(market::GetUserFilePath(kOrderFile), L"rmbk_sub_colorder");
  model->ApplyColumnOrder();
  fw::log::LogInfo("[MarketHushenHangqingRMBKPanel] block [%s] of [%d] stocks.", code.c_str(),
                   model->GetRowCount());
  subGrid_->SetDataModel(model, 1);
}

void MarketHushenHangqingRMBKPanel::SaveChecked() {
  GridModelRMBK* model = main_model();
  if (!model)
    return;
  // Nothing checked brings a warning and no request, because an empty list is what the reset
  // button sends.
  if (model->checked().empty()) {
    market::Warning()(GetManager() ? GetManager()->GetPaintWindow() : nullptr, L"提示",
                      L"请先勾选相应板块");
    return;
  }
  // The grid is not filtered yet; that waits for OnUpdateFgBlockListRsp, which compares this id.
  updateRequest_ = DataWapi::GetInstance()->UpdateFgBlockList(market::FilterIds(model->checked()));
}

void MarketHushenHangqingRMBKPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base class lays out the children first, so the grid position read below is the new one.
  PanelBase::SetPos(rc, bNeedInvalidate);
  GridCtrl* g = mainGrid_ ? mainGrid_->grid() : nullptr;
  if (!fitRows_ || !g || !GetManager() || !GetManager()->GetPaintWindow())
    return;
  const RECT& pos = mainGrid_->GetPos();
  const int height = pos.bottom - pos.top;
  // At a scale of 1, a grid 420 high leaves 420 - 8 - 28 = 384, and 384 / 28 gives 13 whole rows.
  // A body lower than one row still gives 1.
  const int body = height - Scale(8) - Scale(28);
  const int row = Scale(28);
  if (height <= 0 || body <= 0 || row <= 0)
    return;
  const int rows = std::max(1, body / row);
  // NeedUpdate below asks for another layout pass, which comes back here; stopping at an unchanged
  // count keeps that from repeating without end.
  if (rows == rowsShown_)
    return;
  rowsShown_ = rows;
  g->fixed_page_rows = 1;
  g->rows_per_page = rows;
  fw::log::LogInfo(L"[MarketHushenHangqingRMBKPanel] rows per page[%d].", rows);
  mainGrid_->NeedUpdate();
}

void MarketHushenHangqingRMBKPanel::OnExplainRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // Only an http or https link reaches the browser.
  mainpanel::OpenExplainLink(ok, explainRequest_, rsp, spawn_);
}

void MarketHushenHangqingRMBKPanel::OnZxgChanged() {
  if (!subGrid_)
    return;
  // The constituents stay the same and only their cells are drawn afresh, so this repaints without
  // a new layout or model.
  if (GridCtrl* g = subGrid_->grid(); g && g->model())
    g->model()->ClearCache();
  subGrid_->Invalidate();
}

// The panel listens to both charts, so a page turn on either one scrolls the constituents, not the
// blocks. Direction 0 passes false, any other value true.
void MarketHushenHangqingRMBKPanel::OnChartPageTurn(int direction) {
  if (subGrid_ && subGrid_->grid())
    subGrid_->grid()->ScrollPage(direction != 0);
}

void MarketHushenHangqingRMBKPanel::OnModelCheck(WPARAM, LPARAM) {
  GridModelRMBK* model = main_model();
  // Saving needs at least one row and one checked block; clearing the last check disables the
  // button again.
  if (saveButton_ && model)
    saveButton_->SetEnabled(model->GetRowCount() > 0 && !model->checked().empty());
}

void MarketHushenHangqingRMBKPanel::OnModelLayout(WPARAM, LPARAM) {
  RefreshMainGrid();
}

void MarketHushenHangqingRMBKPanel::OnModelRows(WPARAM, LPARAM) {
  // The refresh comes first so that the selection falls on the new rows and not on cached ones.
  RefreshMainGrid();
  SelectFirstRow();
}

void MarketHushenHangqingRMBKPanel::OnFgBlockListRsp(
    int ok,
    const data_wapi_signal::GetFgBlockListRsp& rsp) {
  GridModelRMBK* model = main_model();
  // The hub also delivers replies to other requests. After two quick refreshes listRequest_ holds
  // the second id, so the first reply is dropped.
  if (!ok || rsp.request.requestId != listRequest_ || !model)
    return;
  // The saved list replaces the checks in the model, including those not saved yet.
  model->ClearChecked();
  bool any = false;
  for (const data_wapi_signal::FgBlockItem& item : rsp.blocks) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(item.stockId);
    // Only blocks (market 8) with a code.
    if (mc.market != 8 || mc.code.empty() || item.stockId == 87654321)
      continue;
    model->Check(mc.code);
    any = true;
  }
  if (filterLabel_)
    filterLabel_->SetVisible(any);
  // With no usable block in the reply the filter is off and all rows show, instead of an empty
  // list.
  model->SetShowCheckedOnly(any);
  model->ApplyFilter();
  // Both handlers are called directly, so the save button, the rows and the selection match the
  // new checks at once.
  OnModelCheck(0, 0);
  OnModelRows(0, 0);
}

// Serves both the save and the reset, which share updateRequest_; the ids found in the echoed
// request decide which result applies.
void MarketHushenHangqingRMBKPanel::OnUpdateFgBlockListRsp(
    int ok,
    const data_wapi_signal::UpdateFgBlockListRsp& rsp) {
  GridModelRMBK* model = main_model();
  if (!ok || rsp.request.requestId != updateRequest_ || !model)
    return;
  if (!model->checked().empty()) {
    model->SetShowCheckedOnly(true);
    if (filterLabel_)
      filterLabel_->SetVisible(true);
  }
  if (saveButton_)
    saveButton_->SetEnabled(false);
  std::wstring saved;
  // Joining with '&' lets SavedIdsOf accept a key at the very start of the body. If there are no
  // ids or they count as blank, this undoes the filter set above, so it must stay after that step
  // and before the single ApplyFilter.
  if (!SavedIdsOf(rsp.request.url + L"&" + rsp.request.body, &saved) ||
      market::IsBlankFilter(saved)) {
    if (filterLabel_)
      filterLabel_->SetVisible(false);
    model->ClearChecked();
    model->SetShowCheckedOnly(false);
  }
  model->ApplyFilter();
  OnModelRows(0, 0);
}

bool MarketHushenHangqingRMBKPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  if (name == L"btn_refresh_checked") {
    if (saveButton_)
      saveButton_->SetEnabled(false);
    listRequest_ = DataWapi::GetInstance()->GetFgBlockList();
  } else if (name == L"btn_rmbk_save_checked") {
    SaveChecked();
  } else if (name == L"btn_rmbk_reset_checked") {
    // The checks stay in place until the reply arrives, so a failed reset changes nothing in the
    // list.
    updateRequest_ = DataWapi::GetInstance()->UpdateFgBlockList(L"");
  } else if (name == L"fgbk_btn_jump2detail") {
    explainRequest_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCFGBK");
  }
  // Returning true lets other handlers attached to the same control run as well.
  return true;
}

bool MarketHushenHangqingRMBKPanel::OnSubGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"notify_grid_select" || !subGrid_ || !stockChart_)
    return true;
  // The row number can have no data behind it, in which case the chart keeps its stock.
  std::shared_ptr<HQRowIndex> key = subGrid_->GetRowUserData(static_cast<int>(msg->wParam));
  if (!key)
    return true;
  // A selection made here returns the chart to its initial period, while "stockitemselected" in
  // OnSelfNotify keeps the period the user chose.
  stockChart_->SetPeriod(kline::kPeriodTLine);
  stockChart_->SetStock(key->market, sysapi::GbkToWide(key->code), true, INT_MAX, 0);
  return true;
}

bool MarketHushenHangqingRMBKPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notifications from child controls are ignored; only those sent in the panel's own name count.
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == L"blockitemselected") {
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    ShowBlock(mc.market, mc.code);
  } else if (type == L"stockitemselected") {
    // A constituent chosen in the constituents' grid.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    if (stockChart_)
      stockChart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, INT_MAX, 0);
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // The charts are told of both showing and hiding, but the focus moves only on showing.
    for (kline::CKLineChartPanelUI* chart : {blockChart_, stockChart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (shown && GetManager())
      GetManager()->SendNotify(this, kFocusGrid, 0, 0, true);
  } else if (type == kFocusGrid) {
    if (mainGrid_ && GetManager() && GetManager()->GetPaintWindow()) {
      mainGrid_->SetFocus();
      // Selects the current row again, so taking the focus does not change the selection.
      mainGrid_->SeleteRowFocus(mainGrid_->GetCurRow());
    }
  }
  return true;
}

// The grid's place on screen and its row count, for the stages that look
// at the page.
void MarketHushenHangqingRMBKPanel::OnMainGridPainted(WPARAM, LPARAM) {
  GridCtrl* grid = mainGrid_ ? mainGrid_->grid() : nullptr;
  if (!grid || !grid->model() || !GetManager())
    return;
  HWND w = GetManager()->GetPaintWindow();
  place_log_.Log(L"MarketHushenHangqingRMBKPanel", grid, w);
  // The button's place is logged only while its bar is visible, that is, for kind 4.
  if (saveButton_ && checkedBar_ && checkedBar_->IsVisible()) {
    const RECT& r = saveButton_->GetPos();
    POINT stl{r.left, r.top};
    POINT sbr{r.right, r.bottom};
    // GetPos is relative to the window's client area, so both corners are converted to screen
    // coordinates.
    ClientToScreen(w, &stl);
    ClientToScreen(w, &sbr);
    const std::wstring save =
        sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(stl.x), static_cast<int>(stl.y),
                        static_cast<int>(sbr.x), static_cast<int>(sbr.y));
    // This runs on every paint, so a line is written only when the rectangle differs from the last
    // one logged; repainting an unmoved window adds nothing.
    if (save != logged_save_) {
      logged_save_ = save;
      fw::log::LogInfo(L"[MarketHushenHangqingRMBKPanel] save button screen rect[%ls].",
                       save.c_str());
    }
  }
}

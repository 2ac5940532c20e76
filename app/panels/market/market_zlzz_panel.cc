/*
 * Builds the page from its layout, then rebuilds the stock list from a few fields: the day kind,
 * the mode (1 for a day's list, 0 for a search), the date and the search code. The button, date
 * and combo handlers change those fields first and then call RebuildList, which hands the grid a
 * new model. A row selected in the grid comes back as a notification of the panel itself and sets
 * the stock of both charts. The list is also built anew whenever the page becomes visible.
 */
#include "app/panels/market/market_zlzz_panel.h"

#include <climits>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_ggzj.h"
#include "app/panels/market/internal/grid_place_log.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_zlzz_panel.xml";
// A message the panel sends to itself: RebuildList posts it and OnSelfNotify answers it by moving
// the focus to the grid.
constexpr wchar_t kFocusGrid[] = L"setzjpmgridfocus";
constexpr int kRowsPerPage = 10;

// The interface name asked for here differs from the layout class name in CreateControl
// ("KLineChartPanel"). The cast from void* adjusts nothing, so GetInterface must return exactly
// this type. A missing control gives null, which the callers check.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

MarketHushenHangqingZLZZPanel::MarketHushenHangqingZLZZPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_zjpm_container") {}

MarketHushenHangqingZLZZPanel::~MarketHushenHangqingZLZZPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingZLZZPanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone.
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    // Takes back the pointer to this panel given in Create; otherwise a chart that outlives the
    // panel could call a destroyed listener.
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
}

LPVOID MarketHushenHangqingZLZZPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingZLZZPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHushenHangqingZLZZPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  return nullptr;
}

bool MarketHushenHangqingZLZZPanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  // Must come first: the FindSubControl calls below look for controls that the layout creates.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingZLZZPanel::Create创建“资金排名”窗格失败！！！");
    return false;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm)
    return true;
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_zjpm"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  pageLabel_ = FindSubControl(L"page_info_label");
  if (grid_) {
    grid_->SetMenuOwner(pm, this);
    grid_->SetEmptyTips(L"暂无数据");
    if (GridCtrl* g = grid_->grid()) {
      g->default_sort_column = 4;
      g->sort_column = 4;
      g->pager_label = pageLabel_;
      g->fixed_page_rows = 1;
      g->rows_per_page = kRowsPerPage;
      AddHandler(g->after_paint_handlers, &MarketHushenHangqingZLZZPanel::OnGridPainted, this);
    }
  }
  kchart_ = AsChart(FindSubControl(L"kchart"));
  fchart_ = AsChart(FindSubControl(L"fchart"));
  // kchart_ gets the day period and fchart_ the time-sharing line. A chart absent from the layout
  // is skipped here, and later uses check for null too.
  for (auto [chart, period] :
       {std::pair{kchart_, kline::kPeriodDay}, std::pair{fchart_, kline::kPeriodTLine}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
    chart->SetPeriodListener(this);
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingZLZZPanel::OnSelfNotify);
  // The combo shows the day count of the list (2 days to begin with).
  if (DuiLib::CControlUI* c = FindSubControl(L"zjzz_day_num_combo")) {
    auto* combo = static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo"));
    // Selects only when the layout has chosen nothing. Items count from 0 and dayKind_ from 1, so
    // the initial dayKind_ 1 selects item 0. OnControlNotify is attached to the combo further
    // down, so this selection does not reach it.
    if (combo && combo->GetCurSel() < 0 && combo->GetCount() > 0)
      combo->SelectItem(dayKind_ - 1, false, false);
  }
  searchBar_ = FindSubControl(L"search_hlayout");
  searchIcon_ = FindSubControl(L"search_label");
  searchEdit_ = FindSubControl(L"search_edit");
  for (const wchar_t* name : {L"search_btn", L"clear_search_btn", L"page_up_btn", L"page_down_btn",
                              L"zjzz_day_num_combo", L"search_edit", L"select_datetime"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingZLZZPanel::OnControlNotify);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    dateControl_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (dateControl_) {
    dateControl_->SetEnabled(false);
    // The trading days, the last shown (its notification reaches the page
    // before the first showing, which builds the list).
    dateControl_->LoadTradeDays(false);
    // Read directly, so date_ is set even before a notification of the date control is handled.
    date_ = dateControl_->GetDateValue();
  }
  return true;
}

void MarketHushenHangqingZLZZPanel::OnZxgChanged() {
  if (!grid_)
    return;
  // Keeps the present model and its rows; the cache is cleared before the repaint so that the
  // cells are not drawn from old data.
  if (GridCtrl* g = grid_->grid(); g && g->model())
    g->model()->ClearCache();
  grid_->Invalidate();
  grid_->NeedUpdate();
}

void MarketHushenHangqingZLZZPanel::OnChartPageTurn(int direction) {
  // Any non-zero direction turns the page as "page_down_btn" does, 0 as "page_up_btn" does.
  if (grid_ && grid_->grid())
    grid_->grid()->ScrollPage(direction != 0);
}

// Uses the fields as they stand, so a caller must set mode_, date_, dayKind_ and searchCode_
// before the call.
void MarketHushenHangqingZLZZPanel::RebuildList() {
  if (!grid_)
    return;
  if (pageLabel_) {
    pageLabel_->SetText(L"---/---");
    if (GridCtrl* g = grid_->grid())
      g->pager_label = pageLabel_;
  }
  auto* model = new GridModelGGZJ;
  // Configured before the grid gets it, so the grid is never given a model without its list. From
  // SetDataModel on the model belongs to the grid.
  model->Configure(marketType_, dayKind_, mode_, date_, searchCode_);
  fw::log::LogInfo(
      L"[MarketHushenHangqingZLZZPanel] list of day kind[%d] mode[%d] date[%d] "
      L"with [%d] candidates.",
      dayKind_, mode_, date_, static_cast<int>(model->candidates().size()));
  grid_->SetDataModel(model, 1);
  // The last argument makes the message asynchronous: the focus moves after the click or selection
  // that caused the rebuild has been handled.
  if (GetManager())
    GetManager()->SendNotify(this, kFocusGrid, 0, 0, true);
}

void MarketHushenHangqingZLZZPanel::SearchByCode() {
  if (!grid_)
    return;
  mode_ = 0;
  if (!searchEdit_)
    return;
  // The model takes the code as GBK bytes, while the edit holds wide text.
  searchCode_ = sysapi::WideToGbk(searchEdit_->GetText().str());
  RebuildList();
}

// Serves both the clear button and a newly chosen day, so choosing a day also ends a search. The
// date is read again from the control, and searchCode_ keeps its last value; mode_ 1 marks the
// day's list.
void MarketHushenHangqingZLZZPanel::BackToDateList() {
  if (!dateControl_)
    return;
  mode_ = 1;
  date_ = dateControl_->GetDateValue();
  if (!grid_)
    return;
  if (searchEdit_)
    searchEdit_->SetText(L"");
  RebuildList();
}

void MarketHushenHangqingZLZZPanel::RestyleSearchBar(bool focused) {
  if (!searchBar_ || !searchIcon_ || !searchEdit_)
    return;
  if (focused) {
    searchBar_->SetAttribute(L"bkimage",
                             L"file='res\\fundtrack\\edit_select_bk.png' corner='1,1,1,1'");
    searchIcon_->SetAttribute(
        L"bkimage",
        L"file='res\\fundtrack\\search_select_entry.png' source='0,0,12,13' dest='9,11,21,24'");
  } else {
    searchBar_->SetAttribute(L"bkimage", L"file='res\\fundtrack\\edit_bk.png' corner='1,1,1,1'");
    searchIcon_->SetAttribute(
        L"bkimage",
        L"file='res\\fundtrack\\search_entry.png' source='0,0,12,13' dest='9,11,21,24'");
  }
}

// One handler for all the controls hooked in Create, told apart by message type and control name.
// It returns true in every case, which lets further delegates of the control run.
bool MarketHushenHangqingZLZZPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  const std::wstring name = msg->pSender->GetName().GetData();
  if (type == DUI_MSGTYPE_SETFOCUS || type == DUI_MSGTYPE_KILLFOCUS) {
    if (name == L"search_edit")
      RestyleSearchBar(type == DUI_MSGTYPE_SETFOCUS);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"search_btn")
      SearchByCode();
    else if (name == L"clear_search_btn")
      BackToDateList();
    else if ((name == L"page_up_btn" || name == L"page_down_btn") && grid_ && grid_->grid())
      grid_->grid()->ScrollPage(name == L"page_down_btn");
  } else if (type == DuiLib::kDateTimeExNotifySetTime && name == L"select_datetime") {
    BackToDateList();
  } else if (type == DUI_MSGTYPE_ITEMSELECT && name == L"zjzz_day_num_combo") {
    const int index = static_cast<int>(msg->wParam);
    // dayKind_ is a position, not a number of days: index 0 gives 1, the 2-day list, and index 2
    // gives 3. Any other index keeps the old kind, yet the list is still rebuilt. mode_ is
    // untouched, so a search stays a search.
    if (index >= 0 && index <= 2)
      dayKind_ = index + 1;
    RebuildList();
  }
  return true;
}

bool MarketHushenHangqingZLZZPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (type == DUI_MSGTYPE_SETFOCUS) {
    if (pm && grid_)
      grid_->SetFocus();
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // The charts are told of both showing and hiding; the list is built on showing only.
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (shown)
      RebuildList();
  } else if (type == kFocusGrid) {
    // The message arrives later than it was sent, so the window and the grid are checked again
    // here.
    if (pm && grid_ && pm->GetPaintWindow()) {
      grid_->SetFocus();
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    // wParam carries a security id, which is split into market and code. Both charts get the same
    // pair, with the code turned from GBK into wide text.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    const std::wstring code = sysapi::GbkToWide(mc.code);
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->SetStock(mc.market, code, true, INT_MAX, 0);
    }
  }
  return true;
}

// The grid's place on screen and its row count, for the stages that look
// at the page.
void MarketHushenHangqingZLZZPanel::OnGridPainted(WPARAM, LPARAM) {
  place_log_.Log(L"MarketHushenHangqingZLZZPanel", grid_ ? grid_->grid() : nullptr,
                 GetManager() ? GetManager()->GetPaintWindow() : nullptr);
}

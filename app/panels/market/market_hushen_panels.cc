/*
 * Builds the Shanghai/Shenzhen quote page: a tab layout whose two sub-panels are made on first
 * use, a quote list with two charts beside it, and a grid of 4, 9 or 16 charts that follow one
 * list. A panel reads its controls from an XML layout, then runs on notifications: becoming
 * visible builds a fresh list model, a selected row or page start gives the charts their stocks,
 * and the charts call back to turn the page or report a watchlist change. The container finds its
 * sub-panels by a type number that is set only after they were built.
 */
#include "app/panels/market/market_hushen_panels.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_hshq.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kContainerLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_panel.xml";
constexpr wchar_t kBaojiaLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_baojia_panel.xml";

// Null for a missing control. GetInterface hands back an untyped pointer, so the cast must name
// the class that the interface string stands for.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

// Tells the container's sub-panels apart by asking for each class in turn. 0 means no known
// sub-panel, so real types start at 1 and FindPanel can compare the result directly.
int MarketSubPanelType(DuiLib::CControlUI* item) {
  if (!item)
    return 0;
  if (auto* p = static_cast<MarketHushenHangqingBaojiaPanel*>(
          item->GetInterface(L"MarketHushenHangqingBaojiaPanel")))
    return p->panel_type();
  if (auto* p = static_cast<MarketHushenHangqingDuoGuTongLiePanel*>(
          item->GetInterface(L"MarketHushenHangqingDuoGuTongLiePanel")))
    return p->panel_type();
  return 0;
}

// ---- MarketHushenHangqingBaojiaPanel ----

MarketHushenHangqingBaojiaPanel::MarketHushenHangqingBaojiaPanel(DuiLib::CPaintManagerUI* pm,
                                                                 LPCTSTR name,
                                                                 int listType,
                                                                 const std::string& blockCode)
    : PanelBase(pm, name), listType_(listType), blockCode_(blockCode) {}

// The charts hold a raw pointer to this panel as their listener. Since they outlive it, the
// pointer has to be taken back here, or a later key press in a chart would call into a destroyed
// object.
MarketHushenHangqingBaojiaPanel::~MarketHushenHangqingBaojiaPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingBaojiaPanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone.
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
}

LPVOID MarketHushenHangqingBaojiaPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingBaojiaPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Called for class names in the layout. Null means that this panel does not make the control
// itself.
DuiLib::CControlUI* MarketHushenHangqingBaojiaPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Controls can be looked up only once the layout is loaded. A control that the layout lacks leaves
// its member null, which is why the other methods test grid_ and the charts before use. On false
// the caller has to dispose of the panel.
bool MarketHushenHangqingBaojiaPanel::Create(DuiLib::CContainerUI* parent,
                                             DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kBaojiaLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingBaojiaPanel::Create创建“行情报价”窗格失败！！！");
    return false;
  }
  if (DuiLib::CPaintManagerUI* pm = GetManager()) {
    if (DuiLib::CControlUI* c = FindSubControl(L"grid_hangqing"))
      grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
    if (grid_) {
      grid_->SetMenuOwner(pm, this);
      if (GridCtrl* g = grid_->grid()) {
        // Column 2 is 涨幅, which follows 代码 (0) and 名称 (1). Both fields get the same value, so the
        // first sort agrees with the default one.
        g->default_sort_column = 2;
        g->sort_column = 2;
        AddHandler(g->after_paint_handlers, &MarketHushenHangqingBaojiaPanel::OnGridPainted, this);
      }
      grid_->SetEmptyTips(L"暂无数据");
    }
    kchart_ = AsChart(FindSubControl(L"kchart"));
    fchart_ = AsChart(FindSubControl(L"fchart"));
    // The time-sharing chart and the day K-line of the selected row; both
    // take the watchlist keys and tell this list when they changed the
    // watchlist or want its next page.
    for (auto [chart, period] :
         {std::pair{fchart_, kline::kPeriodTLine}, std::pair{kchart_, kline::kPeriodDay}}) {
      if (!chart)
        continue;
      chart->SetPeriod(period);
      chart->SetWatchlistKeys(true);
      chart->SetPeriodListener(this);
    }
    // Attached last, so a notification that arrives during the set-up above does not reach a
    // handler with half its controls.
    OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingBaojiaPanel::OnSelfNotify);
  }
  return true;
}

// Makes a new model from the kept list type and block code and puts it in the grid. It runs on
// each showing and on a change of list, so the rows come from a fresh model and not from the one
// left when the page was hidden.
void MarketHushenHangqingBaojiaPanel::BuildModel() {
  if (!grid_)
    return;
  auto* model = new GridModelHSHQ;
  model->Configure(listType_, blockCode_, true);
  model->SetKeepSelectionOnSort(true);
  // Empty while there is no user folder. The model is still built then; the static flag keeps the
  // message to one per program run although this method runs on every showing.
  const std::wstring order_file = market::GetUserFilePath(L"gridcolumnorder_baojia.xml");
  if (order_file.empty()) {
    static bool said = false;
    if (!said) {
      said = true;
      fw::log::LogInfo(
          L"[MarketHushenHangqingBaojiaPanel] no user folder yet: the column order is "
          L"neither read nor kept");
    }
  }
  // The saved order is applied before the grid gets the model, so the grid starts with the columns
  // already in place.
  model->SetColumnOrderFile(order_file, L"baojia_colorder");
  model->ApplyColumnOrder();
  fw::log::LogInfo(L"[MarketHushenHangqingBaojiaPanel] list type[%d] rows[%d].", listType_,
                   model->GetRowCount());
  grid_->SetDataModel(model, 1);
}

// Focus moves to the grid even if the list stays the same, because asking for the list again
// should still bring the keyboard to it. The model is rebuilt only when the type or the block code
// differs.
void MarketHushenHangqingBaojiaPanel::SetListType(int listType, const std::string& blockCode) {
  if (!grid_)
    return;
  // Focus needs a window, and the manager may not have one yet.
  if (GetManager() && GetManager()->GetPaintWindow())
    grid_->SetFocus();
  if (listType == listType_ && blockCode == blockCode_)
    return;
  listType_ = listType;
  blockCode_ = blockCode;
  BuildModel();
}

// Drops the model's cached rows before the repaint is asked for; in the other order a paint could
// still use the old rows.
void MarketHushenHangqingBaojiaPanel::OnZxgChanged() {
  if (!grid_)
    return;
  if (GridCtrl* g = grid_->grid(); g && g->model())
    g->model()->ClearCache();
  grid_->Invalidate();
  grid_->NeedUpdate();
}

void MarketHushenHangqingBaojiaPanel::OnChartPageTurn(int direction) {
  if (!grid_ || !grid_->grid())
    return;
  // The page's first row becomes the current one (and the charts follow
  // its selection); then the grid refreshes as after a watchlist change.
  grid_->grid()->ScrollPage(direction != 0);
  OnZxgChanged();
}

// Handles only what this panel sent itself. It returns true on every path, so the other handlers
// of the notification still run.
bool MarketHushenHangqingBaojiaPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    // The charts learn of both showing and hiding, while the model is built only on showing. The
    // last argument of SendNotify queues the focus request, so the branch below runs after the
    // current notification is done.
    const bool shown = msg->wParam != 0;
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (!shown)
      return true;
    BuildModel();
    if (GetManager())
      GetManager()->SendNotify(this, L"sethqbjgridfocus", 0, 0, true);
  } else if (type == L"sethqbjgridfocus") {
    if (grid_ && GetManager() && GetManager()->GetPaintWindow()) {
      grid_->SetFocus();
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    // wParam packs market and code into one number. The code comes out in GBK and the charts take
    // wide text, hence the conversion. Both charts get the same stock, so they stay in step with
    // the row.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    chart_code_ = sysapi::GbkToWide(mc.code);
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->SetStock(mc.market, chart_code_, true, INT_MAX, 0);
    }
  }
  return true;
}

// Runs after every paint of the grid and logs where its parts lie on the screen. Each value is
// compared with the last one logged, so a repaint that moved nothing writes nothing.
void MarketHushenHangqingBaojiaPanel::OnGridPainted(WPARAM, LPARAM) {
  GridCtrl* grid = grid_ ? grid_->grid() : nullptr;
  if (!grid || !grid->model() || grid->ColumnCount() < 3 || !GetManager())
    return;
  // The 涨幅 column: the first scrolling column, after 代码 and 名称.
  POINT tl{
      grid->rect.left + grid->row_number_width + grid->GetColumnWidth(0) + grid->GetColumnWidth(1),
      grid->rect.top};
  // With the grid's left edge at 10, a row number width of 40 and columns of 80, 90 and 70, the
  // header cell runs from x = 220 to 290. These are window coordinates until ClientToScreen
  // converts them.
  POINT br{tl.x + grid->GetColumnWidth(2), grid->rect.top + grid->header_height};
  POINT gtl{grid->rect.left, grid->rect.top};
  POINT gbr{grid->rect.right, grid->rect.bottom};
  HWND w = GetManager()->GetPaintWindow();
  ClientToScreen(w, &tl);
  ClientToScreen(w, &br);
  ClientToScreen(w, &gtl);
  ClientToScreen(w, &gbr);
  std::wstring header =
      sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                      static_cast<int>(br.x), static_cast<int>(br.y)) +
      sysapi::FormatW(L"|%d,%d,%d,%d", static_cast<int>(gtl.x), static_cast<int>(gtl.y),
                      static_cast<int>(gbr.x), static_cast<int>(gbr.y));
  // Both rectangles are kept as one string, split at the bar. A change in either one logs the two
  // together.
  if (header != logged_header_) {
    logged_header_ = header;
    const size_t bar = header.find(L'|');
    fw::log::LogInfo(L"[MarketHushenPanel] grid header[涨幅] screen rect[%s].",
                     header.substr(0, bar).c_str());
    fw::log::LogInfo(L"[MarketHushenPanel] grid screen rect[%s].", header.substr(bar + 1).c_str());
  }
  // The toggle to the side-by-side charts, for the stages that open them.
  if (DuiLib::CControlUI* toggle = GetManager()->FindControl(L"switch_btn")) {
    const RECT& r = toggle->GetPos();
    POINT stl{r.left, r.top};
    POINT sbr{r.right, r.bottom};
    ClientToScreen(w, &stl);
    ClientToScreen(w, &sbr);
    const std::wstring rect =
        sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(stl.x), static_cast<int>(stl.y),
                        static_cast<int>(sbr.x), static_cast<int>(sbr.y));
    if (rect != logged_toggle_) {
      logged_toggle_ = rect;
      fw::log::LogInfo(L"[MarketHushenPanel] switch button screen rect[%s].", rect.c_str());
    }
  }
  // The first shown row, for the stages that open it.
  if (grid->GetRowCount() > 0) {
    // The row starts right of the row numbers and below the header: a grid top of 100, a header of
    // 30 and rows of 28 give y from 130 to 158.
    POINT rtl{grid->rect.left + grid->row_number_width, grid->rect.top + grid->header_height};
    POINT rbr{grid->rect.right, rtl.y + grid->row_height};
    ClientToScreen(w, &rtl);
    ClientToScreen(w, &rbr);
    const std::wstring row =
        sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(rtl.x), static_cast<int>(rtl.y),
                        static_cast<int>(rbr.x), static_cast<int>(rbr.y));
    if (row != logged_first_row_) {
      logged_first_row_ = row;
      fw::log::LogInfo(L"[MarketHushenPanel] grid row[%d] screen rect[%s].", grid->top_row,
                       row.c_str());
    }
  }
  if (grid->sort_column != logged_sort_ || grid->sort_ascending != logged_ascending_) {
    logged_sort_ = grid->sort_column;
    logged_ascending_ = grid->sort_ascending;
    fw::log::LogInfo(L"[MarketHushenPanel] grid sorted by column[%d] ascending[%d].",
                     grid->sort_column, grid->sort_ascending);
  }
  if (grid->top_row != logged_top_ || grid->GetRowCount() != logged_rows_) {
    logged_top_ = grid->top_row;
    logged_rows_ = grid->GetRowCount();
    fw::log::LogInfo(L"[MarketHushenPanel] grid top row[%d] of [%d].", grid->top_row,
                     grid->GetRowCount());
  }
}

// ---- MarketHushenHangqingDuoGuTongLiePanel ----

namespace {

constexpr wchar_t kDuoGuTongLieLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_duogutonglie_panel.xml";

// The period of a period option by its name; -1 for other names.
int PeriodOfOption(const std::wstring& name) {
  // The numbers are the period codes passed to the charts. They are not continuous: no option
  // stands for 6, and the time-sharing line has 100. As 0 is a real period (klineday), callers
  // must test for >= 0 and not for non-zero.
  static const std::pair<const wchar_t*, int> kPeriods[] = {
      {L"timeline", 100}, {L"klineday", 0},    {L"kline1", 1},     {L"kline5", 2},
      {L"kline15", 3},    {L"kline30", 4},     {L"kline60", 5},    {L"klineweek", 7},
      {L"klinemonth", 8}, {L"klineseason", 9}, {L"klineyear", 10},
  };
  for (const auto& [n, period] : kPeriods) {
    if (name == n)
      return period;
  }
  return -1;
}

}  // namespace

// list_ is a hidden grid that serves only as the holder of the list model. Its height is one row
// of 28 more than the cells, so 16 cells need 17 * 28 = 476.
MarketHushenHangqingDuoGuTongLiePanel::MarketHushenHangqingDuoGuTongLiePanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_bj_container"), list_(std::make_unique<GridCtrl>()) {
  list_->SetVisible(0);
  const RECT rc{0, 0, 100, 28 * (kMaxCells + 1)};
  list_->SetRect(&rc);
}

// Only the charts of the current layout are in cells_. That is enough, because SetLayout takes the
// listener off each chart it leaves behind.
MarketHushenHangqingDuoGuTongLiePanel::~MarketHushenHangqingDuoGuTongLiePanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoGuTongLiePanel::OnSelfNotify);
  // The layout frees the charts after this panel's own part is gone.
  for (kline::CKLineChartPanelUI* chart : cells_) {
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
  list_.reset();
}

LPVOID MarketHushenHangqingDuoGuTongLiePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingDuoGuTongLiePanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHushenHangqingDuoGuTongLiePanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Binds the option bar and the charts of all three boxes once; which charts are in use is decided
// later by SetLayout. There is no model yet, so the first SetLayout only picks the cells and loads
// no stock.
bool MarketHushenHangqingDuoGuTongLiePanel::Create(DuiLib::CContainerUI* parent,
                                                   DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kDuoGuTongLieLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingDuoGuTongLiePanel::Create创建“多股同列”窗格失败！！！");
    return false;
  }
  if (GetManager() && FindSubControl(L"dgtl_periods_and_mode")) {
    // The options' groups are this panel's own, so that two instances in
    // one window keep theirs apart.
    auto* bar = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"dgtl_periods_and_mode"));
    for (int i = 0; bar && i < bar->GetCount(); ++i) {
      auto* option = static_cast<DuiLib::COptionUI*>(bar->GetItemAt(i)->GetInterface(L"Option"));
      if (!option)
        continue;
      // The options report to the same handler as the panel itself, so OnSelfNotify must deal with
      // their messages before it checks that the sender is this panel.
      option->OnNotify +=
          DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoGuTongLiePanel::OnSelfNotify);
      // An option without a group stays without one. Otherwise the panel's address is appended:
      // group "period" in a panel at 0x1A2B becomes "period_1A2B".
      if (!(option->GetGroup() == nullptr || *option->GetGroup() == 0))
        option->SetGroup(sysapi::FormatW(L"%s_%X", option->GetGroup(),
                                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)))
                             .c_str());
    }
    // A double click in a cell's chart opens the cell's stock.
    for (const wchar_t* box : {L"dgtl_4", L"dgtl_9", L"dgtl_16"}) {
      auto* c = static_cast<DuiLib::CContainerUI*>(FindSubControl(box));
      // The names fchart_0, fchart_1 and so on repeat in each box, so the search has to start from
      // the box and not from the panel. The smaller boxes simply lack the higher numbers.
      for (int i = 0; c && i < kMaxCells; ++i) {
        if (DuiLib::CControlUI* chart = c->FindSubControl(sysapi::FormatW(L"fchart_%d", i).c_str()))
          chart->OnEvent +=
              DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoGuTongLiePanel::OnChartEvent);
      }
    }
    SetLayout(0, kline::kPeriodTLine);
    OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingDuoGuTongLiePanel::OnSelfNotify);
  }
  return true;
}

int MarketHushenHangqingDuoGuTongLiePanel::RowCount() const {
  return list_->model() ? list_->model()->GetRowCount() : 0;
}

// Shows the box of the mode (0, 1, 2 for 4, 9, 16 charts), binds its charts to cells_ and reloads
// them. A change of period comes through here too, with the mode unchanged. For a mode out of
// range, the values are stored and only the charts are refreshed.
void MarketHushenHangqingDuoGuTongLiePanel::SetLayout(int mode, int period) {
  mode_ = mode;
  period_ = period;
  DuiLib::CControlUI* boxes[3] = {FindSubControl(L"dgtl_4"), FindSubControl(L"dgtl_9"),
                                  FindSubControl(L"dgtl_16")};
  if (!boxes[0] || !boxes[1] || !boxes[2])
    return;
  static constexpr int kCounts[3] = {4, 9, 16};
  if (mode < 0 || mode > 2) {
    RefreshCharts();
    return;
  }
  for (int i = 0; i < 3; ++i)
    boxes[i]->SetVisible(i == mode);
  // The copy is needed because cells_ is refilled next, and the old set decides which charts to
  // stop and which to start.
  const std::array<kline::CKLineChartPanelUI*, kMaxCells> left = cells_;
  cells_.fill(nullptr);
  cellCount_ = kCounts[mode];
  auto* box = static_cast<DuiLib::CContainerUI*>(boxes[mode]);
  for (int i = 0; i < cellCount_; ++i) {
    DuiLib::CControlUI* c = box->FindSubControl(sysapi::FormatW(L"fchart_%d", i).c_str());
    cells_[static_cast<size_t>(i)] =
        c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
          : nullptr;
  }
  auto in = [](const std::array<kline::CKLineChartPanelUI*, kMaxCells>& cells,
               kline::CKLineChartPanelUI* chart) {
    return std::find(cells.begin(), cells.end(), chart) != cells.end();
  };
  // The charts of the layout left stop asking for data; those of the one
  // shown ask while the page shows.
  for (kline::CKLineChartPanelUI* chart : left) {
    // With an unchanged mode both sets are equal, so no chart is hidden or shown again.
    if (!chart || in(cells_, chart))
      continue;
    chart->SetPeriodListener(nullptr);
    chart->OnVisible(false);
  }
  for (kline::CKLineChartPanelUI* chart : cells_) {
    if (!chart)
      continue;
    chart->SetPeriod(period_);
    chart->SetWatchlistKeys(true);
    chart->SetPeriodListener(this);
    // A chart that was already in use keeps its state. A new one gets the page's own state, so a
    // layout chosen while the page is hidden asks for no data.
    if (!in(left, chart))
      chart->OnVisible(shown_);
  }
  const RECT rc{0, 0, 100, 28 * cellCount_ + 28};
  list_->SetRect(&rc);
  // A new layout starts on the page that holds the first cell's row.
  if (cellCount_ > 0)
    top_ = top_ / cellCount_ * cellCount_;
  // Forgetting the stocks makes RefreshCharts call SetStock again for every filled cell. Otherwise
  // a cell with the same stock as before would be skipped, although its chart or period is new.
  for (CellStock& s : cellStocks_)
    s = CellStock();
  RefreshCharts();
}

// Puts rows top_ onward into the cells, one stock per chart. cellStocks_ remembers what each chart
// shows, so a cell whose stock did not change is left alone.
void MarketHushenHangqingDuoGuTongLiePanel::RefreshCharts() {
  GridListDataModel* model = list_->model();
  const int rows = RowCount();
  if (!model || cellCount_ <= 0)
    return;
  // The list may have become shorter. With 25 rows, 9 cells and top_ at 27, the start moves to 24
  // / 9 * 9 = 18, the last page that has rows; an empty list gives 0.
  if (top_ >= rows)
    top_ = rows > 0 ? (rows - 1) / cellCount_ * cellCount_ : 0;
  for (int i = 0; i < cellCount_; ++i) {
    kline::CKLineChartPanelUI* chart = cells_[static_cast<size_t>(i)];
    CellStock& stock = cellStocks_[static_cast<size_t>(i)];
    if (!chart)
      continue;
    std::shared_ptr<HQRowIndex> key = top_ + i < rows ? model->GetRowUserData(top_ + i) : nullptr;
    if (!key) {
      // Past the list's end: the cell shows nothing rather than a stock of
      // the page before.
      if (!stock.code.empty()) {
        // The chart is cleared only when it held a stock, so cells that stay empty are not redrawn
        // on each refresh.
        chart->ClearAll();
        chart->Invalidate();
      }
      stock = CellStock();
      continue;
    }
    if (stock.market == key->market && stock.code == key->code)
      continue;
    chart->SetStock(key->market, sysapi::GbkToWide(key->code), true, INT_MAX, 0);
    stock = CellStock{static_cast<int16_t>(key->market), key->code, key->name};
  }
  fw::log::LogInfo(L"[MarketHushenHangqingDuoGuTongLiePanel] cells[%d] from row[%d] of [%d].",
                   cellCount_, top_, rows);
}

// Only the cached rows are dropped. The charts keep their stocks until the next RefreshCharts.
void MarketHushenHangqingDuoGuTongLiePanel::OnZxgChanged() {
  if (GridListDataModel* model = list_->model())
    model->ClearCache();
}

// Non-zero goes forward, 0 goes back. With 25 rows and 9 cells the pages start at 0, 9 and 18; at
// 18 the next page would start at 27, past the end, so the call changes nothing.
void MarketHushenHangqingDuoGuTongLiePanel::OnChartPageTurn(int direction) {
  const int rows = RowCount();
  if (cellCount_ <= 0)
    return;
  // Nothing moves past either end; the last page starts right after the
  // one before it, however few rows it has.
  if (direction != 0) {
    if (top_ + cellCount_ >= rows)
      return;
    top_ += cellCount_;
  } else {
    if (top_ == 0)
      return;
    top_ = std::max(0, top_ - cellCount_);
  }
  // The cache goes before the refresh, so the cells are filled from rows read anew.
  if (GridListDataModel* model = list_->model())
    model->ClearCache();
  RefreshCharts();
}

bool MarketHushenHangqingDuoGuTongLiePanel::OnChartEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || event->Type != DuiLib::UIEVENT_DBLCLICK)
    return true;
  for (int i = 0; i < cellCount_; ++i) {
    if (cells_[static_cast<size_t>(i)] == event->pSender) {
      // A copy, so the values passed on stay valid even if opening the stock changes the cells. An
      // empty cell has an empty code, which OpenStock turns away.
      const CellStock s = cellStocks_[static_cast<size_t>(i)];
      OpenStock(s.market, s.code, s.name, false);
      break;
    }
  }
  return true;  // The chart's own handling goes on.
}

// Opens the detail page of a stock together with the whole list and its place in it. The stock is
// looked up again by market and code, and nothing opens if the list no longer holds it.
void MarketHushenHangqingDuoGuTongLiePanel::OpenStock(int16_t market,
                                                      const std::string& code,
                                                      const std::string& name,
                                                      bool shortcut) {
  if (code.empty() || name.empty() || !list_->model())
    return;
  std::vector<StockKey> stocks;
  list_->model()->GetStockList(&stocks, -1);
  const int index = SingleDetailPanelListEnter::FindIndex(market, code, stocks);
  if (index < 0)
    return;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (!services.HasPageTagHandler())
    return;
  SingleDetailPanelListEnter entry;
  SingleDetailPanelListEnter::Create(index, stocks, &entry);
  entry.f1 = shortcut;
  // The list is registered first, because both ways of opening the page refer to it by this id.
  const int id = services.UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring wcode = sysapi::GbkToWide(code);
  const std::wstring wname = sysapi::GbkToWide(name);
  // The shortcut posts the request, the other way shows the stock directly.
  if (shortcut)
    services.PostOpenSingleStockByType(market, wcode, wname, id);
  else
    services.ShowSingleStock(market, wcode, wname, id);
}

// Serves the option bar and the panel at once. Clicks on the mode buttons and changes of the
// period options are handled first, for any sender; what follows counts only when the panel itself
// is the sender.
bool MarketHushenHangqingDuoGuTongLiePanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_CLICK) {
    const std::wstring name = msg->pSender->GetName().GetData();
    if (name == L"dgtl_bt_4")
      SetLayout(0, period_);
    else if (name == L"dgtl_bt_9")
      SetLayout(1, period_);
    else if (name == L"dgtl_bt_16")
      SetLayout(2, period_);
    return true;
  }
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    // The mode buttons are options as well and may send this message. Their names give -1, so they
    // leave the period as it is.
    const int period = PeriodOfOption(msg->pSender->GetName().GetData());
    if (period >= 0)
      SetLayout(mode_, period);
    return true;
  }
  if (msg->pSender != this)
    return true;
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // Has to be stored before SetLayout below, which reads it to decide whether newly bound charts
    // may ask for data.
    shown_ = shown;
    for (kline::CKLineChartPanelUI* chart : cells_) {
      if (chart)
        chart->OnVisible(shown);
    }
    if (!shown)
      return true;
    // Each showing starts over with a new model, the first row, four cells and the time-sharing
    // line. The model must be in place before SetLayout, since that ends by filling the cells from
    // it.
    auto* model = new GridModelHSHQ;
    model->Configure(listKind_, blockCode_, false);
    list_->setDataModel(model, true, 1);
    top_ = 0;
    for (CellStock& s : cellStocks_)
      s = CellStock();
    SetLayout(0, kline::kPeriodTLine);
    if (DuiLib::CControlUI* bar = FindSubControl(L"dgtl_periods_and_mode")) {
      auto* box = static_cast<DuiLib::CContainerUI*>(bar);
      for (const wchar_t* n : {L"dgtl_bt_4", L"dgtl_bt_9", L"dgtl_bt_16"}) {
        // Brings the mode buttons in line with the four-cell layout just set, whichever one was
        // chosen before the page was hidden.
        if (DuiLib::CControlUI* o = box->FindSubControl(n))
          o->SetAttribute(L"selected", std::wstring(n) == L"dgtl_bt_4" ? L"true" : L"false");
      }
    }
    if (GetManager())
      GetManager()->SendNotify(this, L"sethqbjgridfocus", 0, 0, true);
  } else if (type == L"gridlist_menu") {
    // Both parameters carry pointers that belong to the sender, so they are used only within this
    // call and not kept.
    const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg->lParam);
    const auto* selected = reinterpret_cast<const std::vector<HQRowIndex>*>(msg->wParam);
    if (!item || !selected)
      return true;
    common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
    if (item->command == L"menu_check") {
      OpenStock(item->market, item->code, item->name, false);
    } else if (item->command == L"menu_add" && IsVisible()) {
      services.AddToZxgBatchEx(*selected, item->group_id);
    } else if (item->command == L"menu_delete" && IsVisible()) {
      // The cached rows are dropped whatever the result. A non-zero result is then passed on in a
      // queued notification.
      const int result = services.DelFromZxgBatchEx(*selected);
      OnZxgChanged();
      if (result != 0 && GetManager())
        GetManager()->SendNotify(this, L"errorforioptionzxgbaojia", result, 0, true);
    }
  }
  return true;
}

// ---- MarketHushenPanel ----

MarketHushenPanel::MarketHushenPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container") {}

MarketHushenPanel::~MarketHushenPanel() = default;

// The cast to the handler interface matters: with several base classes its address can differ from
// this, and the caller turns the untyped pointer back into exactly that interface.
LPVOID MarketHushenPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IMarketHushenPanelHandler"))
    return static_cast<IMarketHushenPanelHandler*>(this);
  if (DuiLib::EqualNoCase(name, L"MarketHushenPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHushenPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kContainerLayout, pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  // Must be kept before SwitchToPanel(1), because CreatePanel passes it on to each sub-panel,
  // including those made much later.
  pump_ = pump;
  if (GetManager()) {
    if (DuiLib::CControlUI* c = FindSubControl(L"hshq_tab"))
      tabLayout_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
    for (const wchar_t* name : {L"hshq_hqbj", L"switch_btn"}) {
      if (DuiLib::CControlUI* c = FindSubControl(name))
        c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenPanel::OnSelfNotify);
    }
  }
  SwitchToPanel(1);
  return true;
}

// The switch button toggles. From panel 1 it notes 1 as the previous type and opens 2; pressed
// again on 2, it returns to 1.
bool MarketHushenPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  if (name == L"hshq_hqbj") {
    SwitchToPanel(1);
  } else if (name == L"switch_btn") {
    if (currentType_ == 2) {
      SwitchToPanel(previousType_);
    } else {
      previousType_ = currentType_;
      SwitchToPanel(2);
    }
  }
  return true;
}

void MarketHushenPanel::ShowQuoteList(int listType) {
  SwitchToPanel(1);
  // SwitchToPanel returns nothing, and a failure leaves currentType_ as it was. This test is how
  // the failure shows.
  if (currentType_ != 1)
    return;
  if (auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
          FindPanel(1) ? FindPanel(1)->GetInterface(L"MarketHushenHangqingBaojiaPanel") : nullptr))
    list->SetListType(listType, std::string());
}

// Makes the sub-panel on first use and finds it again later, so switching back does not build it
// twice. If it cannot be made, the tab shown and currentType_ stay unchanged.
void MarketHushenPanel::SwitchToPanel(uint16_t type) {
  if (!tabLayout_)
    return;
  DuiLib::CControlUI* panel = FindPanel(type);
  if (!panel)
    panel = CreatePanel(type);
  if (!panel) {
    fw::log::LogError("MarketHushenPanel::SwitchToPanelCreatePanel Failed, type:%d", type);
    return;
  }
  // Set before the tab changes, so code that runs during SelectItem already sees the new type.
  currentType_ = type;
  tabLayout_->SelectItem(panel);
}

DuiLib::CControlUI* MarketHushenPanel::FindPanel(uint16_t type) {
  if (!tabLayout_)
    return nullptr;
  for (int i = 0; i < tabLayout_->GetCount(); ++i) {
    DuiLib::CControlUI* item = tabLayout_->GetItemAt(i);
    if (MarketSubPanelType(item) == type)
      return item;
  }
  return nullptr;
}

DuiLib::CControlUI* MarketHushenPanel::CreatePanel(uint16_t type) {
  if (!tabLayout_)
    return nullptr;
  // A sub-panel that fails to build is dropped again (the tab layout owns
  // it once it was added).
  auto build = [this, type](auto* p) -> DuiLib::CControlUI* {
    // Who frees the panel depends on how far Create came: one already in the tab layout is removed
    // through it, one that never got there is deleted here. Doing both would free it twice.
    if (!p->Create(tabLayout_, pump_)) {
      if (tabLayout_->GetItemIndex(p) >= 0)
        tabLayout_->Remove(p);
      else
        delete p;
      return nullptr;
    }
    // Until this is set FindPanel cannot match the panel, so it is found only after it was built
    // completely.
    p->set_panel_type(type);
    return p;
  };
  // The list starts with type 8 and no block code; ShowQuoteList can change both later without a
  // new panel.
  if (type == 1)
    return build(new MarketHushenHangqingBaojiaPanel(GetManager(), L"market_hs_hq_bj_container", 8,
                                                     std::string()));
  if (type == 2)
    return build(new MarketHushenHangqingDuoGuTongLiePanel(GetManager()));
  return nullptr;
}

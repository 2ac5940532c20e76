#include "app/panels/market/market_hushen_panels.h"

#include <climits>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/panels/market/grid_model_hshq.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/not_available.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kContainerLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_panel.xml";
constexpr wchar_t kBaojiaLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_baojia_panel.xml";

kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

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

DuiLib::CControlUI* MarketHushenHangqingBaojiaPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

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
      chart->m_bZxgShortcut = true;
      chart->SetPeriodListener(this);
    }
    OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingBaojiaPanel::OnSelfNotify);
  }
  return true;
}

void MarketHushenHangqingBaojiaPanel::BuildModel() {
  if (!grid_)
    return;
  auto* model = new GridModelHSHQ;
  model->Configure(listType_, blockCode_, true);
  model->SetKeepSelectionOnSort(true);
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
  model->SetColumnOrderFile(order_file, L"baojia_colorder");
  model->ApplyColumnOrder();
  fw::log::LogInfo(L"[MarketHushenHangqingBaojiaPanel] list type[%d] rows[%d].", listType_,
                   model->GetRowCount());
  grid_->SetDataModel(model, 1);
}

void MarketHushenHangqingBaojiaPanel::SetListType(int listType, const std::string& blockCode) {
  if (!grid_)
    return;
  if (GetManager() && GetManager()->GetPaintWindow())
    grid_->SetFocus();
  if (listType == listType_ && blockCode == blockCode_)
    return;
  listType_ = listType;
  blockCode_ = blockCode;
  BuildModel();
}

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

bool MarketHushenHangqingBaojiaPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_VISIBLESETED) {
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

void MarketHushenHangqingBaojiaPanel::OnGridPainted(WPARAM, LPARAM) {
  GridCtrl* grid = grid_ ? grid_->grid() : nullptr;
  if (!grid || !grid->model() || grid->ColumnCount() < 3 || !GetManager())
    return;
  // The 涨幅 column: the first scrolling column, after 代码 and 名称.
  POINT tl{
      grid->rect.left + grid->row_number_width + grid->GetColumnWidth(0) + grid->GetColumnWidth(1),
      grid->rect.top};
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
  if (header != logged_header_) {
    logged_header_ = header;
    const size_t bar = header.find(L'|');
    fw::log::LogInfo(L"[MarketHushenPanel] grid header[涨幅] screen rect[%s].",
                     header.substr(0, bar).c_str());
    fw::log::LogInfo(L"[MarketHushenPanel] grid screen rect[%s].", header.substr(bar + 1).c_str());
  }
  // The first shown row, for the stages that open it.
  if (grid->GetRowCount() > 0) {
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

MarketHushenHangqingDuoGuTongLiePanel::MarketHushenHangqingDuoGuTongLiePanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_dgtl_container") {}

LPVOID MarketHushenHangqingDuoGuTongLiePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingDuoGuTongLiePanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// The page is not built: it names itself and says that it is not there yet.
bool MarketHushenHangqingDuoGuTongLiePanel::Create(DuiLib::CContainerUI* parent,
                                                   DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent,
                     L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"><Label "
                     L"name=\"placeholder_text\" textcolor=\"#FFBCBFC4\" "
                     L"align=\"center\"/></VerticalLayout></Window>",
                     pump))
    return false;
  if (DuiLib::CControlUI* label = FindSubControl(L"placeholder_text"))
    label->SetText((std::wstring(L"多股同列：") + fw::kNotAvailableNotice).c_str());
  return true;
}

// ---- MarketHushenPanel ----

MarketHushenPanel::MarketHushenPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container") {}

MarketHushenPanel::~MarketHushenPanel() = default;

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
      if (currentType_ == 2)
        fw::NotAvailableNotice("the side-by-side charts");
    }
  }
  return true;
}

void MarketHushenPanel::ShowQuoteList(int listType) {
  SwitchToPanel(1);
  if (currentType_ != 1)
    return;
  if (auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
          FindPanel(1) ? FindPanel(1)->GetInterface(L"MarketHushenHangqingBaojiaPanel") : nullptr))
    list->SetListType(listType, std::string());
}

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
    if (!p->Create(tabLayout_, pump_)) {
      if (tabLayout_->GetItemIndex(p) >= 0)
        tabLayout_->Remove(p);
      else
        delete p;
      return nullptr;
    }
    p->set_panel_type(type);
    return p;
  };
  if (type == 1)
    return build(new MarketHushenHangqingBaojiaPanel(GetManager(), L"market_hs_hq_bj_container", 8,
                                                     std::string()));
  if (type == 2)
    return build(new MarketHushenHangqingDuoGuTongLiePanel(GetManager()));
  return nullptr;
}

/*
 * Builds a watchlist page whose tab holds a list view and a grid of small stock charts, and
 * handles the paging, layout and opening of stocks in that grid. The container creates a view the
 * first time it is switched to, finds it again by its tag, and reloads the chart view from the
 * current group at each switch. In the chart view, clicks, keys and wheel turns change mode_,
 * period_ or first_, and Refresh then maps the stocks from first_ on to the charts in charts_.
 * SetLayout must run before Refresh can show anything, because it sets count_ and fills charts_.
 */
#include "app/panels/watchlist/market_optional_stock_panel.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_services.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/panels/watchlist/screen_places.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// The constructor and destructor both walk this table, so an id added here is registered and
// unregistered alike.
constexpr int kShortcuts[] = {MarketOptionalDuoGuTongLiePanel::kShortcutF1,
                              MarketOptionalDuoGuTongLiePanel::kShortcutPageUp,
                              MarketOptionalDuoGuTongLiePanel::kShortcutPageDown};

}  // namespace

// ---- The chart view ----------------------------------------------------------------

MarketOptionalDuoGuTongLiePanel::MarketOptionalDuoGuTongLiePanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_bj_container") {
  // The shell service receives a raw pointer to this view, so the destructor has to take the
  // registrations back.
  for (int id : kShortcuts)
    grid::GridShellServices().RegisterShortcutHandler(id, this, nullptr);
}

// The shortcut service and the charts hold pointers to this object. The layout owns the charts, so
// they can still exist while this destructor runs, and they must drop their listener before this
// part of the object is gone.
MarketOptionalDuoGuTongLiePanel::~MarketOptionalDuoGuTongLiePanel() {
  for (int id : kShortcuts)
    grid::GridShellServices().UnRegisterShortcutHandler(id, this);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketOptionalDuoGuTongLiePanel::OnSelfNotify);
  for (kline::CKLineChartPanelUI* chart : charts_) {
    if (chart)
      chart->SetChartInfoListener(nullptr);
  }
}

// The result is an untyped pointer to exactly this class. With several base classes the caller
// must cast it back to this type and no other, as SwitchToPanel does.
LPVOID MarketOptionalDuoGuTongLiePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketOptionalDuoGuTongLiePanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the chart control for layout elements of class KLineChartPanel. SetLayout later asks
// the control for the interface KLineChartPanelUI, which is a different string.
DuiLib::CControlUI* MarketOptionalDuoGuTongLiePanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// The comparison is exact and case-sensitive. Zero is a real result (klineday), so callers must
// test for >= 0 rather than for non-zero; "kline15" gives 3 and "dgtl_bt_4" gives -1.
int MarketOptionalDuoGuTongLiePanel::PeriodOfOption(const std::wstring& name) {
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

bool MarketOptionalDuoGuTongLiePanel::Create(DuiLib::CContainerUI* parent,
                                             DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketOptionalDuoGuTongLiePanel::Create创建“多股同列”窗格失败！！！");
    return false;
  }
  auto* bar = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"dgtl_periods_and_mode"));
  // Without the bar creation still reports success, but count_ stays 0, so Refresh and the loops
  // over the charts do nothing until SetLayout has run.
  if (!bar)
    return true;
  // The options' groups are this view's own, and their clicks come here.
  for (int i = 0; i < bar->GetCount(); ++i) {
    DuiLib::CControlUI* item = bar->GetItemAt(i);
    item->OnNotify += DuiLib::MakeDelegate(this, &MarketOptionalDuoGuTongLiePanel::OnSelfNotify);
    auto* option = static_cast<DuiLib::COptionUI*>(item->GetInterface(L"Option"));
    // Options exclude one another by group name within a window, so two of these views sharing a
    // name would deselect each other's options. The low 32 bits of the view's address make the
    // name distinct: group "period" in a view at 0x1A2B becomes "period_1A2B".
    if (option && option->GetGroup() && *option->GetGroup())
      option->SetGroup(sysapi::FormatW(L"%s_%X", option->GetGroup(),
                                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)))
                           .c_str());
  }
  // The charts of all three boxes get their handler once, here, since SetLayout only changes which
  // box is visible. The names fchart_0, fchart_1 and so on repeat from box to box, so the search
  // has to start at the box; names a box lacks are skipped.
  for (const wchar_t* box : {L"dgtl_4", L"dgtl_9", L"dgtl_16"}) {
    auto* c = static_cast<DuiLib::CContainerUI*>(FindSubControl(box));
    for (int i = 0; c && i < kMaxCharts; ++i) {
      if (DuiLib::CControlUI* chart = c->FindSubControl(sysapi::FormatW(L"fchart_%d", i).c_str()))
        chart->OnEvent +=
            DuiLib::MakeDelegate(this, &MarketOptionalDuoGuTongLiePanel::OnChartEvent);
    }
  }
  // The stocks come first because SetLayout ends in Refresh, which reads them. The view starts
  // with group 0, four charts and the timeline period.
  LoadStockList(0);
  SetLayout(0, 100);
  OnNotify += DuiLib::MakeDelegate(this, &MarketOptionalDuoGuTongLiePanel::OnSelfNotify);
  return true;
}

// Replaces only the list; the charts change at the next Refresh. first_ is kept, so a reload stays
// at the same position where the new list is long enough. Codes are stored in GBK and converted
// back to wide text for the charts.
void MarketOptionalDuoGuTongLiePanel::LoadStockList(int group) {
  stocks_.clear();
  std::vector<ZxgStockRecord> rows;
  ZxgGroupStore::GetGroup(group).GetValidRows(rows);
  for (const ZxgStockRecord& r : rows)
    stocks_.emplace_back(r.market, sysapi::WideToGbk(r.code));
}

// Makes the box of |mode| the visible one, rebuilds charts_ from it and tells only the charts that
// leave or enter about visibility. first_ is untouched, so the top left stock stays put: with
// first_ at 8, going from 4 to 9 charts shows stocks 8 to 16.
void MarketOptionalDuoGuTongLiePanel::SetLayout(int mode, int period) {
  mode_ = mode;
  period_ = period;
  DuiLib::CControlUI* boxes[3] = {FindSubControl(L"dgtl_4"), FindSubControl(L"dgtl_9"),
                                  FindSubControl(L"dgtl_16")};
  if (!boxes[0] || !boxes[1] || !boxes[2] || mode < 0 || mode > 2)
    return;
  static constexpr int kCounts[3] = {4, 9, 16};
  for (int i = 0; i < 3; ++i)
    boxes[i]->SetVisible(i == mode);
  // The charts of the layout left stop asking for data.
  const auto left = charts_;
  // All 16 slots are cleared, not just the first count_. Going from 16 charts to 4 would otherwise
  // leave slots 4 to 15 pointing at charts of the hidden box.
  charts_.fill(nullptr);
  count_ = kCounts[mode];
  auto* box = static_cast<DuiLib::CContainerUI*>(boxes[mode]);
  for (int i = 0; i < count_; ++i) {
    DuiLib::CControlUI* c = box->FindSubControl(sysapi::FormatW(L"fchart_%d", i).c_str());
    auto* chart = c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
                    : nullptr;
    charts_[static_cast<size_t>(i)] = chart;
    if (!chart)
      continue;
    chart->SetPeriod(period_);
    chart->SetWatchlistKeys(true);
    chart->SetChartInfoListener(this);
    // Only the four-chart layout has room for the day's high and low.
    if (chart->FsChart())
      chart->FsChart()->showHighLow = mode == 0;
  }
  // When only the period changes, the old and new sets hold the same charts, so neither this loop
  // nor the next one calls OnVisible.
  for (kline::CKLineChartPanelUI* chart : left) {
    if (chart && std::find(charts_.begin(), charts_.end(), chart) == charts_.end()) {
      chart->SetChartInfoListener(nullptr);
      chart->OnVisible(false);
    }
  }
  // Entering charts take the view's own state rather than plain true, because the layout can be
  // set while the view is hidden. OnSelfNotify passes on later changes.
  const bool shown = IsVisible();
  for (kline::CKLineChartPanelUI* chart : charts_) {
    if (chart && std::find(left.begin(), left.end(), chart) == left.end())
      chart->OnVisible(shown);
  }
  Refresh();
}

// Puts stock first_ + i into chart i after bringing first_ back into range. If a group shrinks to
// 12 stocks while first_ is 18 with 9 charts, first_ becomes 12 - 9 = 3 and the page shows stocks
// 3 to 11.
void MarketOptionalDuoGuTongLiePanel::Refresh() {
  const int size = static_cast<int>(stocks_.size());
  // After the group shrank the last page ends on its last stock.
  if (first_ > size - 1)
    first_ = std::max(0, size - count_);
  if (first_ < 0)
    first_ = 0;
  if (size < 1 || count_ < 1)
    return;
  for (int i = 0; i < count_; ++i) {
    kline::CKLineChartPanelUI* chart = charts_[static_cast<size_t>(i)];
    if (!chart)
      continue;
    // With 10 stocks, 4 charts and first_ at 8, charts 0 and 1 show stocks 8 and 9, and charts 2
    // and 3 are emptied so that they don't keep the previous page.
    if (first_ + i < size) {
      const auto& [market, code] = stocks_[static_cast<size_t>(first_ + i)];
      chart->SetStock(market, sysapi::GbkToWide(code), true, INT_MAX, 0);
    } else {
      // Past the group's end: the chart shows nothing, its embedded
      // time-sharing view included.
      chart->ClearAll();
      if (chart->FsChart()) {
        chart->FsChart()->ResetData();
        chart->FsChart()->Invalidate();
      }
      chart->Invalidate();
    }
  }
  fw::log::LogInfoForce(L"[MarketOptionalDuoGuTongLiePanel] charts[%d] period[%d] from[%d] of[%d]",
                        count_, period_, first_, size);
}

void MarketOptionalDuoGuTongLiePanel::PageUp() {
  if (stocks_.empty() || first_ == 0)
    return;
  // first_ need not be a multiple of count_, since Refresh may have moved it. From 3 with 9 charts
  // a page up would reach -6, so it stops at 0.
  first_ = std::max(0, first_ - count_);
  Refresh();
}

void MarketOptionalDuoGuTongLiePanel::PageDown() {
  const int size = static_cast<int>(stocks_.size());
  if (size == 0)
    return;
  // A page that would start past the last stock is refused, so the last page may be partly empty.
  // Ten stocks on 4 charts go 0, 4, 8; the next step, 12, is beyond index 9 and first_ stays 8.
  const int next = first_ + count_;
  if (next > size - 1)
    return;
  first_ = std::min(next, size - 1);
  Refresh();
}

// Charts call this through the listener set in SetLayout. Zero means up and any other value means
// down.
void MarketOptionalDuoGuTongLiePanel::OnChartPageTurn(int direction) {
  if (direction != 0)
    PageDown();
  else
    PageUp();
}

// Shortcuts are registered with a shared service, so a key can arrive while this view sits on an
// unselected tab. A control's own flag isn't enough for that, hence the walk through its parents.
bool MarketOptionalDuoGuTongLiePanel::ShownToUser() const {
  if (!GetManager())
    return false;
  for (const DuiLib::CControlUI* c = this; c; c = c->GetParent()) {
    if (!c->IsVisible())
      return false;
  }
  const HWND hwnd = GetManager()->GetPaintWindow();
  if (!hwnd)
    return true;  // Headless: the kit tree alone tells.
  // Windows still counts a minimized window as visible, so that case needs its own test.
  return ::IsWindowVisible(hwnd) && !::IsIconic(hwnd);
}

// False marks the key as used. True is returned for other ids, among them the registered F1, and
// while the view isn't shown to the user.
bool MarketOptionalDuoGuTongLiePanel::OnShortCut(int id,
                                                 bool key_up,
                                                 const shortcut_rel::ShortCutKey& /*key*/) {
  if (id != kShortcutPageUp && id != kShortcutPageDown)
    return true;
  if (!ShownToUser())
    return true;
  // The page turns on the press only; acting on the release as well would move two pages per
  // keystroke.
  if (!key_up) {
    if (id == kShortcutPageUp)
      PageUp();
    else
      PageDown();
  }
  return false;  // Used, on key release too.
}

void MarketOptionalDuoGuTongLiePanel::DoEvent(DuiLib::TEventUI& event) {
  // The low word of a wheel event holds the scroll command: 0 is line up, 1 is line down. The
  // event ends here even on the first or last page, so the base class never handles it.
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    if (LOWORD(event.wParam) == 0)
      PageUp();
    else if (LOWORD(event.wParam) == 1)
      PageDown();
    return;
  }
  PanelBase::DoEvent(event);
}

bool MarketOptionalDuoGuTongLiePanel::DoPaint(HDC hDC,
                                              const RECT& rcPaint,
                                              DuiLib::CControlUI* pStopControl) {
  const bool r = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  watchlist::LogScreenPlaces(this, L"[MarketOptionalDuoGuTongLiePanel]",
                             {L"dgtl_bt_4", L"dgtl_bt_9", L"dgtl_bt_16", L"fchart_0"}, &places_);
  return r;
}

bool MarketOptionalDuoGuTongLiePanel::OnChartEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event)
    return true;
  if (event->Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    DoEvent(*event);
    return false;  // Paged here, not zoomed by the chart.
  }
  if (event->Type != DuiLib::UIEVENT_DBLCLICK)
    return true;
  // The chart is found by mouse position among those of the current layout. Edges count as inside,
  // so a point on a border shared by two charts goes to the one with the lower index.
  for (int i = 0; i < count_; ++i) {
    kline::CKLineChartPanelUI* chart = charts_[static_cast<size_t>(i)];
    if (!chart)
      continue;
    const RECT rc = chart->GetPos();
    const POINT pt = event->ptMouse;
    if (pt.x < rc.left || pt.x > rc.right || pt.y < rc.top || pt.y > rc.bottom)
      continue;
    uint16_t market = 0;
    const std::string code = sysapi::WideToGbk(chart->GetStock(&market));
    data_center::KeySearchStockInfo info;
    // The store supplies the name that OpenStock requires. A code it doesn't know opens nothing.
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market),
                                                                   code, &info))
      OpenStock(static_cast<int16_t>(market), info.code, info.name);
    break;
  }
  return true;  // The chart's own handling goes on.
}

// Opens the detail page for a stock together with the whole loaded group, not just the visible
// page, as the list to step through. A stock that isn't in stocks_ opens nothing.
void MarketOptionalDuoGuTongLiePanel::OpenStock(int16_t market,
                                                const std::string& gbk_code,
                                                const std::string& gbk_name) {
  if (gbk_code.empty() || gbk_name.empty())
    return;
  data_center::KeySearchStockInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, gbk_code, &info))
    return;
  std::vector<StockKey> list;
  for (const auto& [m, c] : stocks_)
    list.push_back(StockKey{m, sysapi::GbkToWide(c)});
  const int index = SingleDetailPanelListEnter::FindIndex(market, gbk_code, list);
  if (index < 0)
    return;
  global::IPageTagHandler* host =
      GetManager() ? global::PageTagHandlerOfWindow(GetManager()->GetPaintWindow()) : nullptr;
  if (!host)
    return;
  // The list is handed to the host first, because the id it returns is what links the Show call
  // below to that list.
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(index, list, &entry->list);
  const int id = host->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring code = sysapi::GbkToWide(gbk_code);
  const std::wstring name = sysapi::GbkToWide(gbk_name);
  // The category picks the kind of page, and the order of tests matters: 22 to 32 counts as a
  // block only if IsSingleStockType has not claimed the value. A category matching no test shows
  // no page.
  const int type = info.category;
  if (type == 1 || type == 6)
    host->ShowIndexStock(market, code, name, id, 0, 18, {});
  else if (stockcategory::IsSingleStockType(type))
    host->ShowSingleStock(market, code, name, id, 0, 18, {});
  else if (type >= 22 && type <= 32)
    host->ShowBlockStock(code, name, id, 0, 18, {});
}

// Serves both the items of the bar and the view itself. A layout button keeps the current period,
// and a period option keeps the current layout.
bool MarketOptionalDuoGuTongLiePanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  const std::wstring name = msg->pSender->GetName().GetData();
  if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"dgtl_bt_4")
      SetLayout(0, period_);
    else if (name == L"dgtl_bt_9")
      SetLayout(1, period_);
    else if (name == L"dgtl_bt_16")
      SetLayout(2, period_);
    return true;
  }
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    const int period = PeriodOfOption(name);
    if (period >= 0)
      SetLayout(mode_, period);
    return true;
  }
  // Bar items report to this handler too, so the sender is checked; hiding one of them must not
  // switch the charts off. Only charts of the current layout are told.
  if (msg->pSender == this && type == DUI_MSGTYPE_VISIBLESETED) {
    for (int i = 0; i < count_; ++i) {
      if (kline::CKLineChartPanelUI* chart = charts_[static_cast<size_t>(i)])
        chart->OnVisible(msg->wParam != 0);
    }
  }
  return true;
}

// ---- The container ---------------------------------------------------------------

MarketOptionalStockPanel::MarketOptionalStockPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container") {}

MarketOptionalStockPanel::~MarketOptionalStockPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketOptionalStockPanel::OnSelfNotify);
}

LPVOID MarketOptionalStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketOptionalStockPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketOptionalStockPanel::DoPaint(HDC hDC,
                                       const RECT& rcPaint,
                                       DuiLib::CControlUI* pStopControl) {
  const bool r = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  watchlist::LogScreenPlaces(this, L"[MarketOptionalStockPanel]",
                             {L"op_switch_zx", L"op_switch_dgtl"}, &places_);
  return r;
}

bool MarketOptionalStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“自选”窗格失败！！！");
    return false;
  }
  pump_ = pump;
  tab_ = static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"optional_stock_tab"));
  for (const wchar_t* n : {L"op_switch_zx", L"op_switch_dgtl"}) {
    if (DuiLib::CControlUI* option = FindSubControl(n))
      option->OnNotify += DuiLib::MakeDelegate(this, &MarketOptionalStockPanel::OnSelfNotify);
  }
  // pump_ and tab_ must be set by now, since creating the list view uses both. The chart view is
  // left until it is first asked for.
  SwitchToPanel(1);
  return true;
}

// Pages are recognised by the tag that CreatePanel sets. Without that tag a switch would miss the
// existing view and build another one.
DuiLib::CControlUI* MarketOptionalStockPanel::FindPanel(uint16_t type) const {
  if (!tab_)
    return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    DuiLib::CControlUI* page = tab_->GetItemAt(i);
    if (page && page->GetTag() == type)
      return page;
  }
  return nullptr;
}

DuiLib::CControlUI* MarketOptionalStockPanel::CreatePanel(uint16_t type) {
  if (!tab_)
    return nullptr;
  if (type == 1) {
    auto* list = new MarketMinePanel(GetManager());
    list->Init(tab_, pump_);
    // The view may already have been put into the tab while it was being set up, so it is added
    // only if missing; the same goes for the chart view below.
    if (tab_->GetItemIndex(list) < 0)
      tab_->Add(list);
    list->SetTag(1);
    return list;
  }
  if (type == 2) {
    auto* charts = new MarketOptionalDuoGuTongLiePanel(GetManager());
    charts->Create(tab_, pump_);
    if (tab_->GetItemIndex(charts) < 0)
      tab_->Add(charts);
    charts->SetTag(2);
    return charts;
  }
  return nullptr;
}

void MarketOptionalStockPanel::SwitchToPanel(uint16_t type) {
  if (!tab_)
    return;
  DuiLib::CControlUI* panel = FindPanel(type);
  if (!panel)
    panel = CreatePanel(type);
  if (!panel) {
    fw::log::LogError(L"MarketOptionalStockPanel::SwitchToPanelCreatePanel Failed, type:%d", type);
    return;
  }
  // The current group may have changed since the chart view was last shown, and a new view has
  // loaded group 0, so the list is read again at each switch. This happens before the page is
  // selected, so it appears with the right stocks.
  if (panel->GetTag() == 2) {
    auto* charts = static_cast<MarketOptionalDuoGuTongLiePanel*>(
        panel->GetInterface(L"MarketOptionalDuoGuTongLiePanel"));
    if (charts) {
      charts->LoadStockList(ZxgMgrCenter::GetInstance()->current_group);
      charts->Refresh();
    }
  }
  tab_->SelectItem(panel);
  fw::log::LogInfoForce(L"[MarketOptionalStockPanel] view[%d] shown", type);
}

bool MarketOptionalStockPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return true;
  // Both options can report a selection change during one switch. Acting on the deselected one
  // would bring its view straight back.
  auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
  if (option && !option->IsSelected())
    return true;  // The option that lost its selection.
  const std::wstring name = msg->pSender->GetName().GetData();
  if (name == L"op_switch_zx")
    SwitchToPanel(1);
  else if (name == L"op_switch_dgtl")
    SwitchToPanel(2);
  return true;
}

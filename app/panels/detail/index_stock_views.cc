// IndexStockPanel: the hooks of the quote header and the main index list,
// the constituent grid with its menu, the money flow, the analysis area
// with the news and valuation pages, and the chart area (view options, week
// menu, details tabs and the chip page).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/menu_hq.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "base/rise_fall_color.h"
#include "base/time_format.h"
#include "datacenter/stock_category.h"
#include "edition/edition.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

using single_detail::SingleStockServices;

// The view options of view indices 0 to 7, and the period of indices 0 to
// 11 (8 to 11: the week menu's periods).
constexpr const wchar_t* kViewOptions[] = {L"timeline", L"moretimeline", L"klineday",
                                           L"kline1",   L"kline5",       L"kline15",
                                           L"kline30",  L"kline60",      L"klineweek"};
// Position is the view index, value the period given to the K-line chart: index 3 gives 1, index
// 10 gives 9. OnChartPeriodChanged holds the inverse mapping in its switch, so a change here has
// to be made there too.
constexpr int kViewPeriods[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
// Entry i belongs to week_index_ i, view index 8 + i and period 7 + i, so the order here is fixed
// by that arithmetic.
constexpr const wchar_t* kWeekEntries[] = {L"周线", L"月线", L"季线", L"年线"};

// The first image is set while the analysis area is open, the second while it is closed.
constexpr const wchar_t* kSwitchImages[] = {
    L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'",
    L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'"};

// Appends the panel's address in hex, which differs between panels alive at the same time: group
// "g" of a panel at 0x1A2B becomes "g_1A2B". The suffix is added on each call, so options that
// belong together must all get the result of one call or start from the same group name.
std::wstring GroupName(const DuiLib::CDuiString& group, const void* self) {
  return sysapi::FormatW(L"%s_%llX", group.GetData(),
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)));
}

}  // namespace

namespace index_detail {

// Built on the first call and kept until the program ends, so the reference stays valid. In both
// period arrays the order is three, five and ten years.
const detail_views::ValuationNames& IndexValuationNames() {
  static const detail_views::ValuationNames kNames = {
      L"op_index_channel",
      L"op_index_seat",
      {L"op_index_gztd_three_year", L"op_index_gztd_five_year", L"op_index_gztd_ten_year"},
      {L"op_index_gzfw_three_year", L"op_index_gzfw_five_year", L"op_index_gzfw_ten_year"},
      L"index_gztd_title",
      L"index_gzfw_title",
      L"btn_index_gztd_tip",
      L"btn_index_gzfw_tip",
      L"idx_gztd_periods",
      L"idx_gzfw_periods"};
  return kNames;
}

}  // namespace index_detail

// The panel posts its own notices (focus, full screen, 自选股 errors) to
// itself, so that they are handled after the current one.
void IndexStockPanel::PostSelf(const wchar_t* type, WPARAM w) {
  // Without a paint manager the notice is dropped. The last argument makes the notice
  // asynchronous.
  if (paint_manager())
    paint_manager()->SendNotify(this, type, w, 0, true);
}

// ---- Controls ----

void IndexStockPanel::InitControls() {
  // Two pages in one window keep their own option groups.
  if (auto* first = static_cast<DuiLib::COptionUI*>(Find(L"timeline"))) {
    // The group of the first option is given to all the view options, klineweek included, so that
    // selecting one still clears the others. If the first option is missing, the rest keep the
    // group of the layout.
    view_group_ = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : kViewOptions) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
        o->SetGroup(view_group_.c_str());
    }
  }
  if (auto* first = static_cast<DuiLib::COptionUI*>(Find(detail_views::kMoneyFlowDayOptions[0]))) {
    const std::wstring group = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : detail_views::kMoneyFlowDayOptions) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
        o->SetGroup(group.c_str());
    }
  }
  if (auto* first = static_cast<DuiLib::COptionUI*>(Find(L"details_tab_info"))) {
    const std::wstring group = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : {L"details_tab_info", L"details_tab_chip"}) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
        o->SetGroup(group.c_str());
    }
  }
  chip_view_.m_pOwner = Find(L"ss_details_chip_layout");
  // Null if the control is missing or of another class. The handlers below test grid_ before they
  // use it, and the controller is handed the null as well.
  grid_ = dynamic_cast<CCommonGridUI*>(Find(L"component_stocks_list"));
  if (grid_) {
    if (GridCtrl* g = grid_->grid())
      g->default_sort_column = 2;
    grid_->OnNotify += DuiLib::MakeDelegate(this, &IndexStockPanel::OnGridRightOrDoubleClick);
  }
  controller_->SetGrid(grid_);
  // The change-rate order at first: its arrow, descending.
  main_list_->UpdateSortArrows(L"sort_updown", false);
}

// ---- Header ----

void IndexStockPanel::PushHQInfo(const data_center::StockHqRecord& hq) {
  header_->PushHQInfo(hq);
}

// The name is kept in m_strName as well as shown in the header.
void IndexStockPanel::SetStockName(const std::wstring& name) {
  m_strName = name;
  header_->ShowName(name);
}

void IndexStockPanel::SetTradeStatus(int status) {
  header_->SetTradeStatus(status);
}

void IndexStockPanel::SetTradeTime(const index_detail::structs::RegCPTMin_ans& time) {
  header_->SetTradeTime(time);
}

// ---- Main index list ----

void IndexStockPanel::UpdateMainIndexList(const std::vector<data_center::StockHqRecord>& list,
                                          int16_t) {
  main_list_->Update(list);
}

void IndexStockPanel::OnHeaderClickNotify(DuiLib::TNotifyUI& msg) {
  if (msg.pSender)
    main_list_->OnHeaderClick(msg.pSender->GetName().GetData());
}

void IndexStockPanel::OnItemActive(DuiLib::TNotifyUI& msg) {
  main_list_->OnItemActive(msg.pSender);
}

// ---- Constituent grid ----

bool IndexStockPanel::OnGridRightOrDoubleClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || msg->pSender != grid_)
    return true;
  // Here wParam and lParam carry pointers to the selected rows and the clicked entry. In the other
  // notices wParam is a row number, so this branch must return before the cast to int below.
  if (msg->sType == L"gridlist_menu") {
    OnGridMenu(reinterpret_cast<const std::vector<HQRowIndex>*>(msg->wParam),
               reinterpret_cast<const MenuClickInfo*>(msg->lParam));
    return true;
  }
  const int row = static_cast<int>(msg->wParam);
  if (msg->sType == L"notify_grid_db_click") {
    if (std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row))
      OpenStockFromMenu(static_cast<int16_t>(key->market), sysapi::GbkToWide(key->code),
                        sysapi::GbkToWide(key->name));
  } else if (msg->sType == L"notify_grid_right_click") {
    // A right click on a row without data, such as empty space, opens no menu.
    std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row);
    if (!key)
      return true;
    std::vector<HQRowIndex> selected;
    std::vector<int> rows;
    if (grid_->grid())
      grid_->grid()->GetSelectRows(&rows);
    // The menu gets the clicked row's key and, apart from it, the keys of the whole selection.
    // Selected rows without data are left out.
    for (int r : rows) {
      if (std::shared_ptr<HQRowIndex> k = grid_->GetRowUserData(r))
        selected.push_back(*k);
    }
    // The position comes from lParam if the notice carries one, otherwise from the mouse point of
    // the notice.
    const POINT pt = msg->lParam ? *reinterpret_cast<const POINT*>(msg->lParam) : msg->ptMouse;
    grid_->ShowContextMenu(static_cast<int16_t>(key->market), key->code, key->name, pt.x, pt.y,
                           selected);
  }
  return true;
}

// Opens the detail page of a stock together with the list it was picked from. The stock is looked
// up among the grid's own keys, so one that is no longer in the grid opens nothing.
void IndexStockPanel::OpenStockFromMenu(int16_t market,
                                        const std::wstring& code,
                                        const std::wstring& name) {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  if (!g || !g->model())
    return;
  std::vector<StockKey> keys;
  g->model()->GetStockList(&keys, -1);
  // The code arrives as wide text and is turned back to GBK, the encoding FindIndex is given here.
  const int position = SingleDetailPanelListEnter::FindIndex(market, sysapi::WideToGbk(code), keys);
  if (position < 0)
    return;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (!services.HasPageTagHandler())
    return;
  // The list and the position are registered first, because ShowSingleStock needs the id that this
  // returns.
  SingleDetailPanelListEnter entry;
  SingleDetailPanelListEnter::Create(position, keys, &entry);
  const int id = services.UpdateShowSingleDetailEnterInfo(entry);
  services.ShowSingleStock(market, code, name, id);
}

// Carries out a menu command. menu_check works on the clicked stock alone, while menu_add and
// menu_delete work on the whole selection. Other commands are ignored.
void IndexStockPanel::OnGridMenu(const std::vector<HQRowIndex>* selected,
                                 const MenuClickInfo* item) {
  if (!selected || !item)
    return;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  if (item->command == L"menu_check") {
    OpenStockFromMenu(item->market, sysapi::GbkToWide(item->code), sysapi::GbkToWide(item->name));
  } else if (item->command == L"menu_add") {
    if (!grid_) {
      fw::log::LogWarning(L"[IndexStockPanel] menu_add m_pGrid是空的");
      return;
    }
    if (!grid_->IsVisible()) {
      fw::log::LogWarning(L"[IndexStockPanel] menu_add m_pGrid的IsVisible是false");
      return;
    }
    // The result code travels in the wParam of the posted notice. Success gives no feedback from
    // this method.
    const int result = services.AddToZxgBatchEx(*selected, item->group_id);
    if (result != common_grid::kZxgOk)
      PostSelf(L"errorforioptionzxgindexstock", static_cast<WPARAM>(result));
  } else if (item->command == L"menu_delete") {
    if (!grid_ || !grid_->IsVisible())
      return;
    const int result = services.DelFromZxgBatchEx(*selected);
    // A successful removal only repaints the grid, and the rows themselves stay as they are.
    if (result == common_grid::kZxgOk)
      grid_->Invalidate();
    else
      PostSelf(L"errorforioptionzxgindexstock", static_cast<WPARAM>(result));
  }
}

// A code for which LimitText gives no text shows no box.
void IndexStockPanel::ShowZxgError(int code) {
  const std::wstring body = CCommonGridUI::LimitText(code);
  if (body.empty())
    return;
  single_detail::ISingleStockServices& s = SingleStockServices();
  s.ShowWarningBox(owner_window_, s.Text(L"IDR_MSGBOX_CATION_STR"), body);
}

// ---- Money flow ----

void IndexStockPanel::OnStockMFlow(const index_detail::structs::GetStockMFlow_ans& flow) {
  // Today's flow is replaced and redrawn on every answer, while the history below redraws only
  // when its list was taken.
  mflow_.today = flow;
  UpdateMoneyFlowView();
}

void IndexStockPanel::OnStockMFlowByDay(
    const index_detail::structs::GetStockMFlowByDay_ans& flows) {
  // Every non-empty list replaces the stored one (no staleness check).
  if (detail_views::TakeMoneyFlowHistory(mflow_, flows.records, false))
    UpdateMoneyFlowView();
}

void IndexStockPanel::SetMoneyFlowDayCount(int days) {
  if (detail_views::SetMoneyFlowDayCount(mflow_, days))
    UpdateMoneyFlowView();
}

// The drawing code is shared through detail_views and knows no panel, so it gets a lookup that
// finds the controls of this one. The returned inflow text is used here only for the log.
void IndexStockPanel::UpdateMoneyFlowView() {
  const std::wstring inflow =
      detail_views::DrawMoneyFlowView(mflow_, [this](const wchar_t* n) { return Find(n); });
  fw::log::LogDebug(L"[IndexStockPanel] money flow code[%s] days[%d] history[%d] inflow[%s].",
                    m_strCode.c_str(), mflow_.day_count, static_cast<int>(mflow_.days.size()),
                    inflow.c_str());
}

// ---- Analysis area ----

bool IndexStockPanel::InitSimpleAnalysis() {
  auto* row = static_cast<DuiLib::CContainerUI*>(Find(L"analysis_tabitem_layout"));
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (!row || !sw || !tab)
    return false;
  for (int i = 0; i < row->GetCount(); ++i) {
    // GetInterface gives null for an item that is not an option, and such items keep their
    // attributes.
    if (auto* o = static_cast<DuiLib::COptionUI*>(row->GetItemAt(i)->GetInterface(L"Option")))
      o->SetGroup(GroupName(o->GetGroup(), this).c_str());
  }
  if (auto* web = dynamic_cast<CCefWebUI*>(Find(L"dapan_news"))) {
    if (!web->AddJsCallbackHandler("open.zx-info-list", controller_.get()))
      fw::log::LogError(L"[IndexStockPanel] open.zx-info-list OnjsCallback 注册失败");
    // The panel itself receives the frame events of the news page.
    web->SetFrameHandler(this);
  }
  DuiLib::CControlUI* cost = Find(L"simple_analysis_tab_cost_fund");
  auto* news = static_cast<DuiLib::COptionUI*>(Find(L"simple_analysis_tab_news"));
  if (cost && news) {
    cost->SetVisible(false);
    // Selected without a change notice, so the tab page has to be switched by hand on the next
    // line.
    news->Selected(true, false);
    tab->SelectItem(1);
  }
  // A layout that shows the area at first is closed here, and the switch gets the image and
  // tooltip of the closed state to match.
  if (tab->IsOwnVisible()) {
    sw->SetAttribute(L"normalimage", kSwitchImages[1]);
    sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_SHOW_DIBU").c_str());
    tab->SetVisible(false);
  }
  return true;
}

bool IndexStockPanel::analysis_open() const {
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  return tab && tab->IsOwnVisible();
}

// Pages: 0 money flow, 1 news, 2 constituents, 3 valuation. This changes the page but does not
// open a closed area, for which the tab handlers call ShowAnalysisPanel next.
void IndexStockPanel::SelectAnalysisPage(int page) {
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    tab->SelectItem(page);
  FollowGridVisibility();
}

void IndexStockPanel::FollowGridVisibility() {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  if (!g || !g->model())
    return;
  // The live rows take quotes, and the grid paints, only while their page
  // is on the screen: a page switch of the analysis area tells the grid
  // nothing itself.
  bool shown = true;
  // Walks from the grid up to the root and stops at the first hidden control. With the analysis
  // area closed, the tab layout is hidden and the result is false even if the constituent page is
  // selected.
  for (const DuiLib::CControlUI* c = grid_; shown && c; c = c->GetParent())
    shown = c->IsVisible();
  g->SetVisible(shown ? 1 : 0);
  g->model()->SetVisible(shown);
}

// Opens or closes the area and keeps the switch's image and tooltip in step with it.
void IndexStockPanel::ToggleAnalysisPanel() {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!tab || !sw)
    return;
  const bool open = !tab->IsOwnVisible();
  // Opening on the money flow page asks for the daily flow again, since no tab click will do it in
  // this case.
  if (open && tab->GetCurSel() == 0)
    controller_->RequestMFlowByDay();
  sw->SetAttribute(L"normalimage", kSwitchImages[open ? 0 : 1]);
  sw->SetToolTip(
      SingleStockServices().Text(open ? L"IDR_TEXT_HIDE_DIBU" : L"IDR_TEXT_SHOW_DIBU").c_str());
  tab->SetVisible(open);
  // Must follow SetVisible, because it reads the visibility just set.
  FollowGridVisibility();
}

// Only ever opens: a tab click while the area is open changes the page and must not close it,
// which is why the tab handlers do not use ToggleAnalysisPanel.
void IndexStockPanel::ShowAnalysisPanel() {
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!tab || !sw || tab->IsOwnVisible())
    return;
  sw->SetAttribute(L"normalimage", kSwitchImages[0]);
  sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_HIDE_DIBU").c_str());
  tab->SetVisible(true);
  FollowGridVisibility();
}

void IndexStockPanel::OnCostFundTabClick(DuiLib::TNotifyUI&) {
  fw::log::LogDebug(
      L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：资金 "
      L"尝试打开分析面板");
  SelectAnalysisPage(0);
  ShowAnalysisPanel();
  controller_->RequestMFlowByDay();
}

void IndexStockPanel::OnNewsTabClick(DuiLib::TNotifyUI&) {
  fw::log::LogDebug(
      L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：新闻 "
      L"尝试打开分析面板");
  SelectAnalysisPage(1);
  ShowAnalysisPanel();
  std::wstring url;
  auto* web = dynamic_cast<CCefWebUI*>(Find(L"dapan_news"));
  // The address is built at each click from the current market and code. If there is no template,
  // the page keeps what it shows.
  if (web && BuildNewsUrl(&url))
    web->LoadUrl(url);
}

void IndexStockPanel::OnIndexStockTabClick(DuiLib::TNotifyUI&) {
  SelectAnalysisPage(2);
  ShowAnalysisPanel();
  // Refreshed after the page is shown, as the rows take quotes only while they are visible. The
  // row list below is read only for the log.
  controller_->RefreshGrid();
  std::vector<StockKey> rows;
  if (grid_ && grid_->grid() && grid_->grid()->model())
    grid_->grid()->model()->GetStockList(&rows, -1);
  fw::log::LogInfo(L"[IndexStockPanel] constituents code[%s] rows[%d].", m_strCode.c_str(),
                   static_cast<int>(rows.size()));
}

void IndexStockPanel::OnValuationTabClick(DuiLib::TNotifyUI&) {
  SelectAnalysisPage(3);
  ShowAnalysisPanel();
  RequestGztd();
  RequestGzfw();
  fw::log::LogInfo(L"[IndexStockPanel] valuation page code[%s].", m_strCode.c_str());
}

// Returns false and leaves *url untouched if the template text is empty or is just the resource
// name itself.
bool IndexStockPanel::BuildNewsUrl(std::wstring* url) const {
  const std::wstring tpl = SingleStockServices().Text(L"IDR_URL_BIG_BOARD_NEWS");
  if (tpl.empty() || tpl == L"IDR_URL_BIG_BOARD_NEWS")
    return false;
  miscutil::ParamBuilder params;
  params.SetParam(L"MARKET",
                  sysapi::FormatW(L"%lu", static_cast<unsigned long>(m_nSetCode)).c_str());
  params.SetParam(L"CODE", m_strCode.c_str());
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  *url = miscutil::AppendDateParam(params.Build(tpl.c_str()));
  return true;
}

// Acts only on a regained connection. The time-sharing chart is told only while the panel is
// visible, whereas the news page reloads whenever it is the selected page, even in a closed area.
void IndexStockPanel::NetStatusChanged(bool connected) {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  auto* web = dynamic_cast<CCefWebUI*>(Find(L"dapan_news"));
  if (connected && fs_chart_ && IsPanelVisible())
    fs_chart_->OnReconnected();
  if (!connected || !tab || tab->GetCurSel() != 1 || !web)
    return;
  fw::log::LogInfo(L"[IndexStockPanel][NetStatusChanged]断线重连重新加载底部资讯!!!");
  web->Reload();
}

// ---- Valuation ----

void IndexStockPanel::InitValuation() {
  // The owner window is set before Init. The chart is fetched after it, and its notices are passed
  // on to valuation_ by OnGzkjCrossMove.
  valuation_.set_owner_window(owner_window_);
  valuation_.Init(miscutil::TodayYmd(), this, false);
  if (CLineChartValSExUI* chart = valuation_.Chart())
    chart->OnNotify += DuiLib::MakeDelegate(this, &IndexStockPanel::OnGzkjCrossMove);
}

// The security is set before each request, so the request goes out for the index shown now and not
// for an earlier one. RequestGzfw does the same.
void IndexStockPanel::RequestGztd() {
  valuation_.SetSecurity(m_nSetCode, m_strCode);
  valuation_.RequestChannel();
}

void IndexStockPanel::RequestGzfw() {
  valuation_.SetSecurity(m_nSetCode, m_strCode);
  valuation_.RequestPeBand();
}

bool IndexStockPanel::OnGzkjCrossMove(void* param) {
  return valuation_.OnChartNotify(param);
}

// An answer that valuation_ does not take leaves no log line.
void IndexStockPanel::OnGetZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (valuation_.OnChannelAnswer(ok, rsp))
    fw::log::LogInfo(L"[IndexStockPanel] valuation channel code[%s] records[%d] ok[%d].",
                     m_strCode.c_str(), static_cast<int>(valuation_.channel_size()), ok);
}

void IndexStockPanel::OnGetDataGzfwRsp(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
  if (valuation_.OnPeBandAnswer(ok, rsp))
    fw::log::LogInfo(L"[IndexStockPanel] valuation pe code[%s] records[%d] ok[%d].",
                     m_strCode.c_str(), static_cast<int>(valuation_.pe_size()), ok);
}

// ---- Chart area ----

void IndexStockPanel::ShowChartOfView() {
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"idx_fs_box"));
  const bool fs = box && fs_chart_ && (view_index_ == 0 || view_index_ == 1);
  if (fs)
    fs_chart_->ShowView(view_index_);
  if (box)
    box->SetVisible(fs);
  if (kline_)
    kline_->SetVisible(view_index_ != 13 && !fs);
}

// Accepts indices 0 to 11, so the stock information view, 13, never reaches the table. It does not
// store the index: callers set view_index_ first, as ShowChartOfView reads it.
void IndexStockPanel::SetPeriodByIndex(int16_t index) {
  if (!kline_ || index < 0 || index >= static_cast<int16_t>(std::size(kViewPeriods)))
    return;
  kline_->SetPeriod(kViewPeriods[index]);
  ShowChartOfView();
}

void IndexStockPanel::SelectViewOption(int16_t index) {
  const wchar_t* name = index >= 0 && index <= 7    ? kViewOptions[index]
                        : index >= 8 && index <= 11 ? L"klineweek"
                                                    : nullptr;
  // Selecting with a notice lets OnSelectChanged set the period. Index 3 selects "kline1", while 9
  // selects "klineweek".
  if (auto* o = name ? static_cast<DuiLib::COptionUI*>(Find(name)) : nullptr)
    o->Selected(true, true);
  // Stored after the selection: OnSelectChanged compares view_index_ with the new view and would
  // skip the period change if they were already equal. An index without an option is stored as
  // well.
  view_index_ = index;
}

// Switches to a period of the week menu. Entry 2, 季线, gives view index 10 and through kViewPeriods
// period 9. An entry already shown does nothing.
void IndexStockPanel::SelectWeekPeriod(int week_index) {
  if (week_index < 0 || week_index > 3)
    return;
  const int16_t index = static_cast<int16_t>(8 + week_index);
  if (view_index_ == index)
    return;
  view_index_ = index;
  SetPeriodByIndex(index);
  // No change notice is needed, since the period has been set already.
  if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"klineweek")))
    o->Selected(true, false);
}

// Finds out by the option's name which group it belongs to: views, week period, stock information,
// money flow days, then the valuation page.
void IndexStockPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  // Stops at 7 because the last name in kViewOptions, klineweek, stands for four view indices and
  // is handled below.
  for (int16_t k = 0; k <= 7; ++k) {
    if (name != kViewOptions[k])
      continue;
    if (view_index_ != k) {
      view_index_ = k;
      SetPeriodByIndex(k);
    }
    // The focus notice is posted even if the view did not change, so a click on the current view
    // also returns the focus to the chart.
    PostSelf(L"setklinefocus");
    fw::log::LogInfo(L"[IndexStockPanel] view[%d] period[%d].", view_index_, kViewPeriods[k]);
    return;
  }
  if (name == L"klineweek") {
    // Reopens the period last chosen in the menu, not always the weekly one.
    SelectWeekPeriod(week_index_);
    return;
  }
  if (name == L"stockInfo") {
    if (view_index_ != 13) {
      view_index_ = 13;
      if (kline_)
        kline_->HideInfoBox();
      ShowChartOfView();
    }
    return;
  }
  // Zero means that the name is not one of the day options.
  if (const int days = detail_views::MoneyFlowDayCountOf(name)) {
    SetMoneyFlowDayCount(days);
    return;
  }
  if (valuation_.OnOption(name, miscutil::TodayYmd()))
    return;
}

void IndexStockPanel::ShowWeekMenu() {
  DuiLib::CControlUI* o = Find(L"klineweek");
  if (!o || !owner_window_ || !paint_manager())
    return;
  // The menu opens at the lower left corner of the option. The position is in client coordinates
  // and has to be converted for the screen.
  POINT pt{o->GetPos().left, o->GetPos().bottom};
  ::ClientToScreen(owner_window_, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &IndexStockPanel::OnWeekMenuNotify);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", pt, paint_manager(), nullptr,
             CCControlMenu::kChartAlignment);
  // The entries of the layout file are dropped for the four of kWeekEntries, and Relayout then
  // fits the menu to them.
  menu->ClearItems();
  for (int i = 0; i < 4; ++i)
    menu->AddItem(kWeekEntries[i], static_cast<UINT_PTR>(i), 100, 26);
  menu->Relayout();
  // The current entry is marked only while a week period is in use, because week_index_ keeps its
  // value in the other views.
  auto* option = static_cast<DuiLib::COptionUI*>(o->GetInterface(L"Option"));
  if (option && option->IsSelected() && menu->GetMenuUI())
    menu->GetMenuUI()->SelectItem(week_index_);
}

bool IndexStockPanel::OnWeekMenuNotify(void* param) {
  // Negative for a notice that is not a click on one of the four entries.
  const int index = single_detail::ClickedMenuEntry(param, 4);
  if (index < 0)
    return true;
  // Remembered so that a later click on the option brings back the same period. The option's text
  // is changed to the chosen entry too.
  week_index_ = index;
  SelectWeekPeriod(index);
  if (DuiLib::CControlUI* o = Find(L"klineweek"))
    o->SetText(kWeekEntries[index]);
  return true;
}

// Brings the options and view_index_ into line with a period that the chart reports. Period 1
// gives view 3 and "kline1", and 101 gives view 1. An unknown period leaves the view as it was.
void IndexStockPanel::OnChartPeriodChanged(int period) {
  auto select = [this](const wchar_t* name) {
    if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
      o->Selected(true, false);
  };
  switch (period) {
    case 0:
    case 1:
    case 2:
    case 3:
      view_index_ = static_cast<int16_t>(2 + period);
      select(kViewOptions[view_index_]);
      break;
    case 4:
    case 5:
      // The option's change notification stores 6 or 7.
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(kViewOptions[period + 2])))
        o->Selected(true, true);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
      // Period 9 gives week_index_ 2, view index 10 and the text 季线.
      week_index_ = period - 7;
      view_index_ = static_cast<int16_t>(8 + week_index_);
      select(L"klineweek");
      if (DuiLib::CControlUI* o = Find(L"klineweek"))
        o->SetText(kWeekEntries[week_index_]);
      break;
    case 100:
    case 101:
      view_index_ = static_cast<int16_t>(period - 100);
      select(kViewOptions[view_index_]);
      break;
    default:
      break;
  }
  ShowChartOfView();
}

// Tab 0 is the information page and tab 1 the chip page. Any other value hides both.
void IndexStockPanel::SelectDetailsTab(int tab) {
  DuiLib::CControlUI* info = Find(L"ss_details_info_layout");
  DuiLib::CControlUI* chip = Find(L"ss_details_chip_layout");
  if (info)
    info->SetVisible(tab == 0);
  if (chip)
    chip->SetVisible(tab == 1);
  chip_view_.m_bShown = tab == 1;
  details_tab_ = tab;
  if (tab != 1)
    return;
  if (kline_) {
    // The chip page takes the top and bottom of the chart's main pane as its price area. They are
    // read again at each switch to the tab, as the pane may have changed in the meantime.
    const RECT main = kline_->GetMainPaneRect();
    chip_view_.SetPriceArea(main.top, main.bottom);
    kline_->SendMFlowCmd();
  }
  if (chip)
    chip->Invalidate();
}

bool IndexStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = SingleDetailPanelBase::DoPaint(hdc, paint, stop);
  // Painted after the base class, as the chip page is drawn straight onto the surface and the
  // controls would otherwise cover it.
  single_detail::PaintChipPage(hdc, Find(L"ss_details_chip_layout"), kline_, &chip_view_);
  return result;
}

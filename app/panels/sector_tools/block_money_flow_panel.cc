/*
 * Draws the money-flow page from two sources: live rows that the controller pushes through
 * IBlockMoneyFlowHandle, and history answers from the web API, matched by request id. real_time_
 * decides which of them fills the shared display vectors, and the live Build functions return
 * early in history mode. Rows are first filtered and sorted in those vectors; RenderList then
 * creates list items only for the rows that fit. History loads in two steps, the blocks and then
 * the stocks of the current block, with the request controls disabled until an answer, an expired
 * token or the timer.
 */
#include "app/panels/sector_tools/block_money_flow_panel.h"

#include <algorithm>
#include <cmath>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/stock_category.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/button_ui.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/scroll_bar_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using data_center::kNoValueDouble;
using sector_tools::BlockMoneyFlowRow;
using sector_tools::MoneyFlowBlockRow;
using sector_tools::MoneyFlowStockRow;
using sector_tools::WatchingDataItem;

namespace {

// Indexed by ListId like kBars, kBoxes and kTemplates: 28 for both big-order lists, 60 for the
// stocks, 40 for the level-2 blocks. These are heights at 100 percent scale; RowHeight applies the
// real scale.
constexpr int kRowHeights[] = {28, 28, 60, 40};
// Colours are 0xAARRGGBB. Red marks inflow and green marks outflow, as is usual on mainland
// Chinese markets.
constexpr uint32_t kUp = 0xFFEF3F47;
constexpr uint32_t kDown = 0xFF31AF55;
constexpr uint32_t kGrey = 0xFFBCBFC4;
// Both arrows are cut from the same picture: x 0 to 7 marks an ascending sort, x 7 to 14 a
// descending one.
constexpr const wchar_t* kArrowUp = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
constexpr const wchar_t* kArrowDown = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";
// The order is normal, hot, pushed; InitControls and OnClick assign the pictures by these indexes.
constexpr const wchar_t* kPlay[3] = {L"res='res\\tool\\switch_play.png' source='0,0,30,30'",
                                     L"res='res\\tool\\switch_play.png' source='30,0,60,30'",
                                     L"res='res\\tool\\switch_play.png' source='60,0,90,30'"};
constexpr const wchar_t* kPause[3] = {L"res='res\\tool\\switch_pause.png' source='0,0,30,30'",
                                      L"res='res\\tool\\switch_pause.png' source='30,0,60,30'",
                                      L"res='res\\tool\\switch_pause.png' source='60,0,90,30'"};
// Controls that a web request disables until its answer.
constexpr const wchar_t* kRequestControls[] = {L"com_date_period",
                                               L"date_op_2day",
                                               L"date_op_3day",
                                               L"date_op_5day",
                                               L"date_op_10day",
                                               L"date_op_20day",
                                               L"select_datetime",
                                               L"reset_btn",
                                               L"op_tj",
                                               L"op_dd",
                                               L"op_real_time",
                                               L"op_his_time",
                                               L"zjlx_btn_open_filter",
                                               L"zjlx_btn_close_filter",
                                               L"zjlx_btn_search",
                                               L"edit_net_inflow",
                                               L"edit_net_inflow_ratio",
                                               L"zjlx_btn_clear_search"};

// Codes and names in the rows are GBK while controls take wide text. Text is converted here on the
// way in, and with sysapi::WideToGbk when a code is read back from an item's user data.
std::wstring Wide(const std::string& gbk) {
  return sysapi::GbkToWide(gbk);
}

// Searches below one item only, because the items of a list all use the same control names. A null
// item or one without a paint manager gives null, which SetLabel and PlaceBar accept, so calls can
// be nested without checks.
DuiLib::CControlUI* Sub(DuiLib::CControlUI* item, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = item ? item->GetManager() : nullptr;
  return pm ? pm->FindSubControlByName(item, name) : nullptr;
}

// The text is set on any control, the colour only on one that offers the Label interface.
void SetLabel(DuiLib::CControlUI* c, const std::wstring& text, uint32_t colour) {
  if (!c)
    return;
  c->SetText(text.c_str());
  if (auto* label = static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))))
    label->SetTextColor(colour);
}

// A bar of |fraction| of the width from the left, and its value label from
// the bar's right edge to the end.
void PlaceBar(DuiLib::CControlUI* bar, DuiLib::CControlUI* value, double fraction) {
  // The four numbers are left, top, right and bottom as shares of the parent. With a fraction of
  // 0.4 the bar covers 0 to 0.4 and the label 0.4 to 1. Callers multiply by 0.8 first, so the
  // longest bar still leaves a fifth of the width for its label.
  if (bar)
    bar->SetFloatPercent({0, 0, fraction, 1});
  if (value)
    value->SetFloatPercent({fraction, 0, 1, 1});
}

}  // namespace

// Messages are routed by type alone, whichever control sent them, so the handlers tell the sender
// by its name or pointer themselves.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolBlockMoneyFlowPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolBlockMoneyFlowPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_DBCLICK, MarketHuShenToolBlockMoneyFlowPanel::OnDbClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SCROLL, MarketHuShenToolBlockMoneyFlowPanel::OnScroll)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, MarketHuShenToolBlockMoneyFlowPanel::OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolBlockMoneyFlowPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolBlockMoneyFlowPanel::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_HEADERCLICK, MarketHuShenToolBlockMoneyFlowPanel::OnHeaderClickMsg)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, MarketHuShenToolBlockMoneyFlowPanel::OnTextChanged)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", MarketHuShenToolBlockMoneyFlowPanel::OnSetTime)
DUI_END_MESSAGE_MAP()

MarketHuShenToolBlockMoneyFlowPanel::MarketHuShenToolBlockMoneyFlowPanel(
    DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_block_money_flow_container") {
  // A hub signal calls every connected slot, including for answers that another page asked for.
  // The day list and history handlers therefore compare request ids before using an answer.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetMFlowDayList.connect(this, &MarketHuShenToolBlockMoneyFlowPanel::OnDayListRsp);
  hub.sigGetBlockHisMFlow.connect(this, &MarketHuShenToolBlockMoneyFlowPanel::OnBlockHisMFlowRsp);
  hub.sigGetBlockStockHisMFlow.connect(
      this, &MarketHuShenToolBlockMoneyFlowPanel::OnBlockStockHisMFlowRsp);
  hub.sigGetFunctionExplainInfo.connect(
      this, &MarketHuShenToolBlockMoneyFlowPanel::OnFunctionExplainInfoRsp);
  hub.sigTokenExpired.connect(this, &MarketHuShenToolBlockMoneyFlowPanel::OnTokenExpired);
  // The controller has no handle until InitControls sets one, so it cannot report rows to a page
  // whose controls have not been looked up.
  controller_ = new sector_tools::MarketBlockMoneyFlowController;
  SetStayPageInfo("zjlx", "zjlx");
}

MarketHuShenToolBlockMoneyFlowPanel::~MarketHuShenToolBlockMoneyFlowPanel() {
  // The request timer is registered with the paint manager under this pointer, so it has to be
  // gone before the object is.
  StopStayTimer();
  StopRequestTimer();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnPanelNotify);
  for (DuiLib::CListUI* l : lists_) {
    if (l)
      l->OnEvent -= DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnListEvent);
  }
  if (lists_[kLevel2])
    lists_[kLevel2]->OnNotify -=
        DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnLevel2ListNotify);
  // The hub outlives the panel; a slot left connected would be called on a destroyed object.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetMFlowDayList.disconnect(this);
  hub.sigGetBlockHisMFlow.disconnect(this);
  hub.sigGetBlockStockHisMFlow.disconnect(this);
  hub.sigGetFunctionExplainInfo.disconnect(this);
  hub.sigTokenExpired.disconnect(this);
  // The handle is cleared before the delete, so nothing the controller does while being destroyed
  // has this half torn down panel to call.
  controller_->set_handle(nullptr);
  delete controller_;
  controller_ = nullptr;
}

LPVOID MarketHuShenToolBlockMoneyFlowPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolBlockMoneyFlowPanel"))
    return this;
  return TimerPanelBase::GetInterface(name);
}

bool MarketHuShenToolBlockMoneyFlowPanel::Create(DuiLib::CContainerUI* parent,
                                                 DuiLib::CNotifyPump* pump) {
  // If the layout cannot be built, the panel returns without its notify delegate and without
  // InitControls, which needs the child controls the layout creates.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHuShenToolBlockMoneyFlowPanel::Create创建“资金流向”窗格失败！！！");
    return false;
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnPanelNotify);
  InitControls();
  return true;
}

// The search starts at this panel, so a control of the same name on another page is not found. The
// result is null without a paint manager or a match. The const_cast is needed because the manager
// takes a non-const parent.
DuiLib::CControlUI* MarketHuShenToolBlockMoneyFlowPanel::Find(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  return pm ? pm->FindSubControlByName(const_cast<MarketHuShenToolBlockMoneyFlowPanel*>(this), name)
            : nullptr;
}

// Returns -1 when the control is missing or is not a tab layout, a value that no real page index
// has.
int MarketHuShenToolBlockMoneyFlowPanel::TabPage(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

// Returns at once if the page is already shown, so the Build functions can call it on each push
// without rebuilding the lists. A real change renders all lists from the display vectors as they
// are at that moment; a caller that refills a vector afterwards must render again.
void MarketHuShenToolBlockMoneyFlowPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (!tab || tab->GetCurSel() == page)
    return;
  tab->SelectItem(page);
  // Lay the shown page out now: its lists learn their height, so the rows
  // that fit can be built at once instead of at the next data push.
  const RECT rc = tab->GetPos();
  // An empty rectangle means the tab has no layout yet and its lists have no height. The panel's
  // own SetPos renders them once it gets a size.
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  tab->SetPos(rc, false);
  for (int i = 0; i < kListCount; ++i)
    RenderList(static_cast<ListId>(i), first_[i]);
}

void MarketHuShenToolBlockMoneyFlowPanel::InitControls() {
  // GetInterface returns null for a control of another kind. A control that is missing from the
  // layout or has another type thus becomes a null member, which the users of that member test
  // for.
  auto tab = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  };
  auto list = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  };
  net_inflow_tab_ = tab(L"net_inflow_tab");
  block_tab_ = tab(L"block_tab");
  block_stock_tab_ = tab(L"block_stock_tab");
  swblock_tab_ = tab(L"swblock_tab");
  watching_tab_ = tab(L"money_flow_watching_tab");
  if (DuiLib::CControlUI* c = Find(L"com_date_period"))
    period_combo_ = static_cast<DuiLib::CComboUI*>(c->GetInterface(_T("Combo")));
  if (DuiLib::CControlUI* c = Find(L"select_datetime"))
    date_picker_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(_T("DateTimeEx")));
  date_layout_ = Find(L"date_layout");
  if (date_picker_) {
    date_picker_->no_future_days = false;
    date_picker_->no_today_button = true;
    // The picker has no trading days yet. OnDayListRsp enables it after filling them in.
    date_picker_->SetEnabled(false);
    // The date cache is a singleton and may already hold days from an earlier page. The flag is
    // true only when it is empty; either way the answer is merged into the cache.
    RequestTradeDates(DateListCache::GetInstance()->money_flow_dates().empty());
  }
  if (DuiLib::CControlUI* c = Find(L"swyj_block_money_flow_bar"))
    bar_chart_ = dynamic_cast<CBarChartExUI*>(c);
  if (bar_chart_)
    bar_chart_->ClearData();
  lists_[kLevel2] = list(L"swej_block_money_netflow_rank_list");
  // The bar chart and the level-2 list must be looked up before this point: OnLevel1BlocksChanged
  // and OnLevel2BlocksChanged drop their rows while those members are null, and from here on the
  // controller can call them.
  controller_->set_handle(this);
  controller_->Init();
  if (bar_chart_)
    bar_chart_->SelectFirstBar();
  lists_[kBigIn] = list(L"block_stock_big_in_list");
  lists_[kBigOut] = list(L"block_stock_big_out_list");
  lists_[kStocks] = list(L"block_stock_money_netflow_rank_list");
  for (DuiLib::CListUI* l : lists_) {
    if (l)
      l->OnEvent += DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnListEvent);
  }
  // Only the level-2 list gets a notify delegate, because only there does selecting a row choose a
  // block whose stocks have to be loaded.
  if (lists_[kLevel2])
    lists_[kLevel2]->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolBlockMoneyFlowPanel::OnLevel2ListNotify);
  static const wchar_t* const kBars[kListCount] = {
      L"scrollbar_for_block_stock_big_in_list", L"scrollbar_for_block_stock_big_out_list",
      L"scrollbar_for_block_stock_money_netflow_rank_list",
      L"scrollbar_for_swej_block_money_netflow_rank_list"};
  static const wchar_t* const kBoxes[kListCount] = {
      L"block_stock_big_in_list_scroll_container", L"block_stock_big_out_list_scroll_container",
      L"block_stock_money_netflow_rank_list_scroll_container",
      L"swej_block_money_netflow_rank_list_scroll_container"};
  // Scroll bars and their containers are used all or none. RenderList tests only the scroll bar
  // and then uses the container of the same list, so a bar kept without its container would end in
  // a null pointer.
  bool all = true;
  for (int i = 0; i < kListCount; ++i) {
    if (DuiLib::CControlUI* c = Find(kBars[i]))
      scroll_bars_[i] = static_cast<DuiLib::CScrollBarUI*>(c->GetInterface(_T("ScrollBar")));
    scroll_containers_[i] = Find(kBoxes[i]);
    all = all && scroll_bars_[i] && scroll_containers_[i];
  }
  if (all) {
    for (int i = 0; i < kListCount; ++i)
      scroll_containers_[i]->SetVisible(false);
  } else {
    for (int i = 0; i < kListCount; ++i) {
      scroll_bars_[i] = nullptr;
      scroll_containers_[i] = nullptr;
    }
  }
  SelectTab(swblock_tab_, 0);
  SelectTab(watching_tab_, 0);
  // The stock list was looked up after the controller's Init, so rows that arrived earlier had no
  // list to go to; this sets the list up from whatever stock_display_ holds now.
  RenderStockList(first_[kStocks]);
  if (DuiLib::CControlUI* c = Find(L"play_switch_btn")) {
    play_switch_ = static_cast<DuiLib::CButtonUI*>(c->GetInterface(_T("Button")));
    if (play_switch_) {
      play_switch_->SetNormalImage(kPlay[0]);
      play_switch_->SetHotImage(kPlay[1]);
      play_switch_->SetPushedImage(kPlay[2]);
      // Tag 0 means that the play pictures are showing. OnClick reads the tag to decide which set
      // comes next, so tag and pictures must change together.
      play_switch_->SetTag(0);
    }
  }
  if (DuiLib::CControlUI* c = Find(L"block_name_label")) {
    block_name_label_ = static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label")));
    // The label reads "all industries", in line with the controller, whose current block is "all"
    // until one is selected.
    c->SetText(L"全部行业");
  }
  open_filter_ = Find(L"zjlx_btn_open_filter");
  close_filter_ = Find(L"zjlx_btn_close_filter");
  search_btn_ = Find(L"zjlx_btn_search");
  filter_layout_ = Find(L"zjlx_layout_filter");
  net_edit_ = Find(L"edit_net_inflow");
  ratio_edit_ = Find(L"edit_net_inflow_ratio");
  net_header_ = Find(L"net_in_flow_header");
  ratio_header_ = Find(L"ratio_header");
  level2_header_ = Find(L"swej_bk_net_in_flow_header");
  sort_net_ = Find(L"sort_net_in_flow");
  net_text_ = Find(L"net_inflow_text");
  sort_ratio_ = Find(L"sort_ratio");
  ratio_text_ = Find(L"ratio_text");
  sort_level2_ = Find(L"sort_swej_bk_net_in_flow");
  // The down arrow stands for a descending sort, the state Reset also restores with sort type 9.
  if (sort_level2_)
    sort_level2_->SetBkImage(kArrowDown);
  // Marks net inflow as the active stock column, descending, and hides the arrow of the ratio
  // column.
  MarkSortHeader(sort_net_, false);
  for (const wchar_t* name : {L"end_date_text", L"end_date_lb"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
}

bool MarketHuShenToolBlockMoneyFlowPanel::DoPaint(HDC hDC,
                                                  const RECT& rcPaint,
                                                  DuiLib::CControlUI* pStopControl) {
  // The base paints first, so the positions logged are those of the frame just drawn. This runs
  // with every paint, so LogPlaces must stay cheap and must not ask for another paint.
  const bool done = TimerPanelBase::DoPaint(hDC, rcPaint, pStopControl);
  LogPlaces();
  return done;
}

void MarketHuShenToolBlockMoneyFlowPanel::LogPlaces() {
  // Where the options and the bars lie on the screen (the stage clicks
  // them); logged again whenever they moved.
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND window = pm ? pm->GetPaintWindow() : nullptr;
  if (!window)
    return;
  // Control rectangles are relative to the client area. With the client origin at screen point
  // 100,50, a corner at 10,20 is logged as 110,70.
  auto screen = [window](RECT rc) {
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(window, &lt);
    ::ClientToScreen(window, &rb);
    return sysapi::FormatW(L"[%ld,%ld,%ld,%ld]", lt.x, lt.y, rb.x, rb.y);
  };
  std::wstring text;
  for (const wchar_t* name : {L"op_real_time", L"op_his_time", L"op_swyj", L"op_swej", L"op_dd"}) {
    DuiLib::CControlUI* c = Find(name);
    // Hidden options are left out, so showing or hiding one changes the text and leads to a new
    // log line.
    if (c && c->IsVisible())
      text += sysapi::FormatW(L" %s", name) + screen(c->GetPos());
  }
  if (bar_chart_ && bar_chart_->IsVisible() && !bar_chart_->bar_rects().empty()) {
    const std::vector<RECT>& bars = bar_chart_->bar_rects();
    text += L" bar0" + screen(bars.front());
    // Besides the first bar the middle one is logged: with 31 bars that is index 15.
    text += sysapi::FormatW(L" bar%u", static_cast<unsigned>(bars.size() / 2)) +
            screen(bars[bars.size() / 2]);
  }
  // The text is compared with the last one written, because otherwise each paint would add a line
  // to the log.
  if (text == logged_places_)
    return;
  logged_places_ = text;
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] screen rects:%s", text.c_str());
}

void MarketHuShenToolBlockMoneyFlowPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  TimerPanelBase::SetPos(rc, bNeedInvalidate);
  // Only a new size changes how many rows fit; rebuilding the items on
  // every layout would ask for the next layout at once.
  const RECT& now = GetPos();
  if (now.right - now.left == laid_out_.right - laid_out_.left &&
      now.bottom - now.top == laid_out_.bottom - laid_out_.top)
    return;
  // Stored before the lists are rebuilt, so that a layout set off by the rebuild finds the same
  // size above and returns instead of rebuilding again.
  laid_out_ = now;
  for (int i = 0; i < kListCount; ++i)
    RenderList(static_cast<ListId>(i), first_[i]);
}

// ---- Controller results ------------------------------------------------

void MarketHuShenToolBlockMoneyFlowPanel::OnLevel1BlocksChanged(
    const std::vector<BlockMoneyFlowRow>& rows) {
  if (!bar_chart_)
    return;
  // The rows are kept in history mode too, although BuildLevel1Bars draws nothing then. Switching
  // back to live can draw from them at once.
  level1_rows_ = rows;
  BuildLevel1Bars();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnLevel2BlocksChanged(
    const std::vector<BlockMoneyFlowRow>& rows) {
  if (!lists_[kLevel2])
    return;
  // The copy holds all six period records of each block, so ChangePeriod can rebuild the list
  // without asking the controller for new rows.
  level2_rows_ = rows;
  BuildLevel2Rows();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBlockStocksChanged(
    const std::vector<BlockMoneyFlowRow>& rows,
    bool) {
  if (!lists_[kStocks])
    return;
  // These rows stay unfiltered and unsorted; BuildStockRows applies the filter to stock_display_
  // only. Clearing the filter can therefore bring every stock back from here.
  stock_rows_ = rows;
  BuildStockRows();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBigOrdersChanged(
    const std::map<int16_t, std::vector<WatchingDataItem>>& groups) {
  if (!lists_[kBigIn] || !lists_[kBigOut])
    return;
  // The map is const and may lack a direction, so it is searched with find. A missing group
  // becomes an empty vector, which clears the old rows from its list.
  auto group = [&groups](int16_t d) {
    auto it = groups.find(d);
    return it == groups.end() ? std::vector<WatchingDataItem>() : it->second;
  };
  big_in_ = group(1);
  big_out_ = group(-1);
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] big orders of [%s]: buy[%u] sell[%u]",
                   Wide(controller_->current_block()).c_str(),
                   static_cast<unsigned>(big_in_.size()), static_cast<unsigned>(big_out_.size()));
  // A first row of -1 leaves the start position to FirstVisibleRow instead of passing the
  // remembered one.
  RenderBigInList(-1);
  RenderBigOutList(-1);
}

// ---- Views ---------------------------------------------------------------

BarChartExItem MarketHuShenToolBlockMoneyFlowPanel::MakeBar(const std::string& code,
                                                            const std::string& name,
                                                            double v) const {
  // The bar carries the size and the sign apart: for -150000000 the value is 150000000, up is
  // false and the colour is green, while the tip keeps the minus. Zero counts as not up and is
  // drawn in the outflow colour.
  BarChartExItem bar;
  bar.value = std::fabs(v);
  bar.value_text = FormatNumberWanYi(std::fabs(v));
  bar.spare = 2;
  bar.up = v > 0;
  bar.color = v > 0 ? kUp : kDown;
  bar.content = Wide(name);
  bar.key = code;
  bar.tip = sysapi::FormatW(L"%s\r\n资金： %s", Wide(name).c_str(), FormatNumberWanYi(v).c_str());
  return bar;
}

// Returns in history mode, so a push that still arrives cannot replace the history bars with live
// figures.
void MarketHuShenToolBlockMoneyFlowPanel::BuildLevel1Bars() {
  if (!real_time_ || !bar_chart_)
    return;
  SelectTab(block_tab_, 0);
  SelectTab(block_stock_tab_, 0);
  BarChartExData data;
  for (const BlockMoneyFlowRow& row : level1_rows_) {
    double v = sector_tools::PeriodValue(row, period_);
    // An industry without a figure is drawn as zero instead of being left out, so the set of bars
    // stays the same for every period.
    if (v == kNoValueDouble)
      v = 0;
    data.items.push_back(MakeBar(row.code, row.name, v));
  }
  double sum = 0;
  // The values are magnitudes, so the sign is put back from the up flag to get the net sum.
  for (const BarChartExItem& b : data.items)
    sum += b.up ? b.value : -b.value;
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] live bars[%u] period[%d] net sum[%.0f]",
                   static_cast<unsigned>(data.items.size()), period_, sum);
  bar_chart_->SetData(std::move(data));
  BarChartExItem selected;
  // New data can put another industry under the selected index. The code and the label are read
  // again from the chart, because a later history request for level 1 uses level1_code_.
  if (block_name_label_ && bar_chart_->GetItem(bar_chart_->selected_index(), &selected)) {
    level1_code_ = selected.key;
    block_name_label_->SetText(selected.content.c_str());
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::BuildLevel1HistoryBars(
    const std::vector<data_wapi_signal::BlockHisMFlowItem>& items) {
  if (!bar_chart_)
    return;
  std::vector<data_wapi_signal::BlockHisMFlowItem> sorted = items;
  // The order is by name, not by value, so an industry keeps its place when another date or period
  // gives different figures.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  BarChartExData data;
  for (const auto& item : sorted)
    data.items.push_back(MakeBar(item.code, item.name, item.value));
  bar_chart_->SetData(std::move(data));
}

void MarketHuShenToolBlockMoneyFlowPanel::BuildLevel2Rows() {
  if (!real_time_)
    return;
  SelectTab(block_tab_, 0);
  SelectTab(block_stock_tab_, 0);
  level2_display_.clear();
  // The largest magnitude is the scale for the bars in FillLevel2Item, so it must be complete
  // before the list is rendered.
  level2_max_ = 0;
  for (const BlockMoneyFlowRow& row : level2_rows_) {
    double v = sector_tools::PeriodValue(row, period_);
    // A block without a figure counts as zero and keeps its row.
    if (v == kNoValueDouble)
      v = 0;
    level2_display_.push_back({row.market, row.code, row.name, v});
    level2_max_ = std::max(level2_max_, std::fabs(v));
  }
  if (level2_display_.empty())
    return;
  // Each push refills the vector in the controller's order, so the user's last sort type is
  // applied again before rendering.
  sector_tools::SortLevel2Rows(&level2_display_, level2_sort_type_);
  RenderLevel2List(first_[kLevel2]);
  // Has to follow the rendering, which recreates the items and selects one of them; only then is
  // there a row to read the code and name from.
  SyncLevel2Selection();
}

void MarketHuShenToolBlockMoneyFlowPanel::ShowLevel2History() {
  // The answer filled level2_display_ with figures for the requested period, so no PeriodValue
  // step is needed here. The bar scale still belongs to the previous rows and is computed anew.
  level2_max_ = 0;
  for (const MoneyFlowBlockRow& row : level2_display_)
    level2_max_ = std::max(level2_max_, std::fabs(row.value));
  sector_tools::SortLevel2Rows(&level2_display_, level2_sort_type_);
  RenderLevel2List(first_[kLevel2]);
}

void MarketHuShenToolBlockMoneyFlowPanel::BuildStockRows() {
  if (!real_time_)
    return;
  SelectTab(net_inflow_tab_, 0);
  // Both maxima start again from zero with the vector. They cover only the rows that pass the
  // filter, so the longest bar always belongs to a stock in the list.
  stock_display_.clear();
  stock_max_ = 0;
  ratio_max_ = 0;
  for (const BlockMoneyFlowRow& row : stock_rows_) {
    double v = sector_tools::PeriodValue(row, period_);
    if (v == kNoValueDouble)
      v = 0;
    const double ratio = sector_tools::InflowRatio(v, row.circulating);
    // The user types the net filter in units of ten thousand: 500 means 5000000, so a stock with
    // 4999999 is dropped and one with exactly 5000000 stays.
    if (net_filter_ != sector_tools::kFilterNotSet && v < net_filter_ * 10000)
      continue;
    // The ratio is already in percent, so it is compared with the typed number as it stands; a
    // ratio equal to the limit stays.
    if (ratio_filter_ != sector_tools::kFilterNotSet && ratio < ratio_filter_)
      continue;
    stock_display_.push_back({row.market, row.code, row.name, v, ratio});
    stock_max_ = std::max(stock_max_, std::fabs(v));
    ratio_max_ = std::max(ratio_max_, std::fabs(ratio));
  }
  // When nothing passes the filter, page 2 is shown and the list is still rendered, which removes
  // the items of the previous result.
  if (stock_display_.empty()) {
    SelectTab(net_inflow_tab_, 2);
    RenderStockList(0);
    return;
  }
  sector_tools::SortStockRows(&stock_display_, stock_sort_type_);
  RenderStockList(first_[kStocks]);
}

void MarketHuShenToolBlockMoneyFlowPanel::ShowStockHistory() {
  // Only the bar scales are computed here. The request already carried sort field, direction and
  // filters, so the rows are shown in the order of the answer, starting at the top.
  stock_max_ = 0;
  ratio_max_ = 0;
  for (const MoneyFlowStockRow& row : stock_display_) {
    stock_max_ = std::max(stock_max_, std::fabs(row.net));
    ratio_max_ = std::max(ratio_max_, std::fabs(row.ratio));
  }
  RenderStockList(0);
}

int MarketHuShenToolBlockMoneyFlowPanel::RowHeight(ListId id) const {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  const int scale = pm ? pm->GetScale() : 100;
  // The manager's scale is a percentage: 28 at 150 gives 42. The lower bound of 1 matters because
  // RenderList and OnScroll divide by the result.
  return std::max(1, kRowHeights[id] * scale / 100);
}

// Rebuilds the items of one list from its display vector: remember the selection, remove all
// items, settle the first row, set the scroll bar, then create one item per visible row. In the
// loop r is the index in the vector and n the position in the list. With first 10 and 7 visible
// rows, items 0 to 6 show rows 10 to 16.
void MarketHuShenToolBlockMoneyFlowPanel::RenderList(ListId id, int asked) {
  DuiLib::CListUI* l = lists_[id];
  if (!l)
    return;
  // The selected block's code is saved before RemoveAll destroys the item holding it. The
  // selection can then follow the block when sorting or scrolling moves it to another position.
  // With nothing selected, level2_code_ keeps its value.
  if (id == kLevel2 && l->GetCurSel() >= 0) {
    DuiLib::CControlUI* item = l->GetItemAt(l->GetCurSel());
    if (item && !item->GetUserData().IsEmpty())
      level2_code_ = sysapi::WideToGbk(item->GetUserData().GetData());
  }
  // For the other three lists only the position is kept, not the security behind it.
  const int selected = l->GetCurSel();
  l->RemoveAll();
  const int height = RowHeight(id);
  // Only whole rows count: a height of 300 with rows of 40 gives 7. Before the first layout the
  // height is 0, so no item is created until SetPos or SelectTab renders again.
  const int visible = std::max(0, l->GetHeight() / height);
  int count = 0;
  switch (id) {
    case kBigIn:
      count = static_cast<int>(big_in_.size());
      break;
    case kBigOut:
      count = static_cast<int>(big_out_.size());
      break;
    case kStocks:
      count = static_cast<int>(stock_display_.size());
      break;
    default:
      count = static_cast<int>(level2_display_.size());
  }
  const int first =
      sector_tools::FirstVisibleRow(id == kBigIn || id == kBigOut, asked, visible, count);
  // The settled row is stored, not the one asked for, so the next refresh or resize starts from
  // the position really shown.
  first_[id] = first;
  if (DuiLib::CScrollBarUI* bar = scroll_bars_[id]) {
    // The scroll range is in pixels. With 50 rows, 7 visible and a height of 40 the range is 1720,
    // and first row 10 puts the thumb at 400. OnScroll divides by the same height to get the row
    // back.
    if (visible < count) {
      bar->SetScrollRange(height * (count - visible));
      bar->SetScrollPos(height * first);
      scroll_containers_[id]->SetVisible(true);
    } else {
      bar->SetScrollRange(0);
      bar->SetScrollPos(0);
      scroll_containers_[id]->SetVisible(false);
    }
  }
  static const wchar_t* const kTemplates[] = {kBigItemLayout, kBigItemLayout, kStockItemLayout,
                                              kBlockItemLayout};
  int level2_index = -1;
  for (int r = first, n = 0; r < count && n < visible; ++r, ++n) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item =
        builder.Create(kTemplates[id], nullptr, nullptr, paint_manager(), nullptr);
    if (!item)
      continue;
    l->Add(item);
    switch (id) {
      case kBigIn:
      case kBigOut: {
        const WatchingDataItem& t = id == kBigIn ? big_in_[r] : big_out_[r];
        FillBigOrderItem(item, t, id == kBigIn);
        // The market times 100 followed by the code makes one number: market 1 and code 600000
        // give 100600000. OpenSecurity splits it again, which relies on codes of six digits.
        item->SetUserData(sysapi::FormatW(L"%d%s", t.market * 100, Wide(t.code).c_str()).c_str());
        break;
      }
      case kStocks: {
        const MoneyFlowStockRow& s = stock_display_[r];
        FillStockItem(item, s);
        item->SetUserData(sysapi::FormatW(L"%d%s", s.market * 100, Wide(s.code).c_str()).c_str());
        break;
      }
      default: {
        const MoneyFlowBlockRow& b = level2_display_[r];
        FillLevel2Item(item, b);
        // A block item holds its bare code without a market, because OpenBlockDetail looks all
        // blocks up in market 8. RenderList, the level-2 notify handler and OnItemActivate read it
        // back.
        item->SetUserData(Wide(b.code).c_str());
        // The list position n is remembered, not the row r, since the list only holds the visible
        // rows.
        if (!level2_code_.empty() && b.code == level2_code_)
          level2_index = n;
      }
    }
  }
  if (id == kLevel2) {
    // Without a remembered code the first shown row is selected. If the remembered block is
    // scrolled out of view, level2_index is -1 and no row is selected, but the code stays, so the
    // block is selected again once it scrolls back.
    const int index = level2_code_.empty() ? 0 : level2_index;
    // The last argument keeps the select notification from being sent. Otherwise each rebuild
    // would run OnLevel2ListNotify and make the controller select the block again.
    if (index >= 0 && index < l->GetCount())
      l->SelectItem(index, false, false);
    // Runs after the selection is set, because the selected row gets a brighter bar.
    ColourLevel2Bars();
  } else if (selected >= 0 && selected < l->GetCount()) {
    l->SelectItem(selected, false, false);
  }
}

// The colour follows the list the tick is shown in, not its direction field. The volume is divided
// as an integer: 12350 shares appear as 123 hands and the rest is dropped.
void MarketHuShenToolBlockMoneyFlowPanel::FillBigOrderItem(DuiLib::CControlUI* item,
                                                           const WatchingDataItem& tick,
                                                           bool buy) {
  const uint32_t colour = buy ? 0xFFEA2827 : 0xFF31ED24;
  SetLabel(Sub(item, L"time"), miscutil::FormatMinSec(tick.time), 0xFFDEDEDE);
  // The name comes from the quote store, not from the tick. If the lookup fails, the label keeps
  // what the item layout gave it.
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(tick.market, tick.code, &info))
    SetLabel(Sub(item, L"name"), Wide(info.name), colour);
  // The volume is in shares; the column shows hands.
  SetLabel(Sub(item, L"vol"),
           tick.volume == data_center::kNoValueInt64
               ? std::wstring(L"---")
               : miscutil::FormatInt64AmountCompact(tick.volume / 100) + L"手",
           colour);
  SetLabel(Sub(item, L"amount"),
           tick.amount == kNoValueDouble ? std::wstring(L"---")
                                         : miscutil::FormatAmountText(tick.amount),
           colour);
}

void MarketHuShenToolBlockMoneyFlowPanel::FillStockItem(DuiLib::CControlUI* item,
                                                        const MoneyFlowStockRow& row) {
  // Only a net above zero takes the inflow colour. The ratio bar uses the same colour, so both
  // bars of a row always agree.
  const uint32_t sign = row.net > 0 ? 0xFFBC2B27 : kDown;
  SetLabel(Sub(item, L"name"), Wide(row.name), 0xFFF4F636);
  data_center::StockHqRecord q;
  // Price and change are the store's current quote even in history mode; only the net inflow and
  // the ratio belong to the chosen date.
  quote_access::QuoteAccess().GetCurrStockData(row.market, row.code, &q);
  const bool suspended = q.tradeStatus == 9 || q.statusCode == 9;
  // A price below 0.00001 counts as none, which avoids an exact comparison of a double with zero.
  const bool no_price = q.lastPrice < 0.00001 || q.lastPrice == kNoValueDouble;
  DuiLib::CControlUI* price = Sub(item, L"price");
  // A missing price is tested first and shows dashes even for a suspended stock. A suspended stock
  // that has a price shows its previous close in grey instead.
  if (no_price) {
    SetLabel(price, L"---", kGrey);
  } else if (suspended) {
    SetLabel(price,
             q.preClosePrice == kNoValueDouble ? std::wstring(L"---")
                                               : sysapi::FormatW(L"%.2f", q.preClosePrice),
             0xFF999999);
  } else {
    const uint32_t c = q.changePercent > 0   ? 0xFFEA2827
                       : q.changePercent < 0 ? 0xFF31ED24
                                             : 0xFFE6E6E6;
    SetLabel(price, sysapi::FormatW(L"%.2f", q.lastPrice), c);
  }
  DuiLib::CControlUI* rate = Sub(item, L"zdRate");
  if (no_price || q.changePercent == kNoValueDouble || suspended) {
    SetLabel(rate, L"---", kGrey);
  } else {
    // A change that rounds to zero is set to zero first. Without this, -0.004 would print as
    // "-0.00%" and in the falling colour.
    const double p = std::fabs(q.changePercent) < 0.005 ? 0.0 : q.changePercent;
    const uint32_t c = p > 0 ? 0xFFEA2827 : p < 0 ? 0xFF31ED24 : kGrey;
    SetLabel(rate, sysapi::FormatW(L"%.2f%%", p), c);
  }
  DuiLib::CControlUI* fund_bar = Sub(item, L"fundBar");
  DuiLib::CControlUI* fund_val = Sub(item, L"fundVal");
  if (fund_bar && Sub(item, L"fund")) {
    // With a net of 30000000 and a maximum of 60000000 the bar covers 0.4 of the width. If every
    // net is zero, the maximum is zero too and the division is skipped.
    const double f = stock_max_ > 0 ? std::fabs(row.net) / stock_max_ * 0.8 : 0;
    fund_bar->SetBkColor(sign);
    PlaceBar(fund_bar, fund_val, f);
  }
  if (fund_val) {
    SetLabel(fund_val, FormatNumberWanYi(std::fabs(row.net)), sign);
    fund_val->SetUserData(sysapi::FormatW(L"%f", row.net).c_str());
  }
  DuiLib::CControlUI* ratio_bar = Sub(item, L"ratioBar");
  DuiLib::CControlUI* ratio_val = Sub(item, L"ratioVal");
  if (ratio_bar && Sub(item, L"ratio")) {
    const double f = ratio_max_ > 0 ? std::fabs(row.ratio) * 0.8 / ratio_max_ : 0;
    ratio_bar->SetBkColor(sign);
    PlaceBar(ratio_bar, ratio_val, f);
  }
  if (ratio_val) {
    // As with the change, -0.004 is shown as 0.00% without a minus; the full value goes into the
    // user data below.
    const double r = std::fabs(row.ratio) < 0.005 ? 0.0 : row.ratio;
    SetLabel(ratio_val, sysapi::FormatW(L"%.2f%%", r), sign);
    ratio_val->SetUserData(sysapi::FormatW(L"%f", row.ratio).c_str());
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::FillLevel2Item(DuiLib::CControlUI* item,
                                                         const MoneyFlowBlockRow& row) {
  const uint32_t colour = row.value > 0 ? kUp : kDown;
  SetLabel(Sub(item, L"blockName"), Wide(row.name), 0xFFE6E6E6);
  DuiLib::CControlUI* bar = Sub(item, L"blockFundBar");
  DuiLib::CControlUI* val = Sub(item, L"blockFundVal");
  if (bar && Sub(item, L"blockFund")) {
    bar->SetBkColor(colour);
    PlaceBar(bar, val, level2_max_ > 0 ? std::fabs(row.value) / level2_max_ * 0.8 : 0);
  }
  if (val) {
    SetLabel(val, FormatNumberWanYi(std::fabs(row.value)), colour);
    // The label shows only the magnitude, so the signed number is stored as text beside it.
    // ColourLevel2Bars parses it to choose between the red and the green pair.
    val->SetUserData(sysapi::FormatW(L"%f", row.value).c_str());
  }
}

// Goes through all shown rows, not just the selected one, because the row selected before has to
// return to its normal colour.
void MarketHuShenToolBlockMoneyFlowPanel::ColourLevel2Bars() {
  DuiLib::CListUI* l = lists_[kLevel2];
  if (!l)
    return;
  for (int i = 0; i < l->GetCount(); ++i) {
    DuiLib::CControlUI* item = l->GetItemAt(i);
    DuiLib::CControlUI* bar = Sub(item, L"blockFundBar");
    DuiLib::CControlUI* val = Sub(item, L"blockFundVal");
    if (!bar || !val || !Sub(item, L"blockName"))
      continue;
    // A value text that is empty parses as 0 and is coloured as an outflow, the same rule
    // FillLevel2Item uses for zero.
    const double v = std::wcstod(val->GetUserData().GetData(), nullptr);
    const bool selected = i == l->GetCurSel();
    bar->SetBkColor(selected ? (v > 0 ? 0xFFEA2827 : 0xFF26DE5B) : (v > 0 ? kUp : kDown));
  }
}

// Takes over the row selected in the list as current block and label text without telling the
// controller. RequestBlockStockHistory reads level2_code_, so the history path calls this before
// it asks for the stocks.
void MarketHuShenToolBlockMoneyFlowPanel::SyncLevel2Selection() {
  DuiLib::CListUI* l = lists_[kLevel2];
  if (!l || l->GetCurSel() < 0)
    return;
  DuiLib::CControlUI* item = l->GetItemAt(l->GetCurSel());
  if (!item)
    return;
  level2_code_ = sysapi::WideToGbk(item->GetUserData().GetData());
  if (block_name_label_)
    if (DuiLib::CControlUI* name = Sub(item, L"blockName"))
      block_name_label_->SetText(name->GetText());
}

// One wheel step moves one row. Only the lower end is limited here; a step past the last row is
// left to FirstVisibleRow in RenderList.
void MarketHuShenToolBlockMoneyFlowPanel::WheelList(ListId id, bool down) {
  int first = first_[id] < 0 ? 0 : first_[id];
  first = down ? first + 1 : std::max(0, first - 1);
  RenderList(id, first);
}

// Returning false ends the handling of the event, so the list does not scroll by itself as well;
// it holds just the visible rows. True passes everything else on to the list.
bool MarketHuShenToolBlockMoneyFlowPanel::OnListEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || event->Type != DuiLib::UIEVENT_SCROLLWHEEL)
    return true;
  for (int i = 0; i < kListCount; ++i) {
    if (lists_[i] && event->pSender == lists_[i]) {
      // A low word other than zero means scrolling down.
      WheelList(static_cast<ListId>(i), LOWORD(event->wParam) != 0);
      return false;
    }
  }
  // A wheel over an item of a list: the item's list.
  for (int i = 0; i < kListCount; ++i) {
    // The sender may be a label deep inside an item, so the parents are followed upwards until one
    // of them is a list. A null list entry can never match, because p is not null inside the loop.
    DuiLib::CControlUI* p = event->pSender ? event->pSender->GetParent() : nullptr;
    for (; p; p = p->GetParent()) {
      if (p == lists_[i]) {
        WheelList(static_cast<ListId>(i), LOWORD(event->wParam) != 0);
        return false;
      }
    }
  }
  return true;
}

bool MarketHuShenToolBlockMoneyFlowPanel::OnLevel2ListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMSELECT || msg->pSender != lists_[kLevel2])
    return true;
  DuiLib::CListUI* l = lists_[kLevel2];
  ColourLevel2Bars();
  DuiLib::CControlUI* item = l->GetCurSel() >= 0 ? l->GetItemAt(l->GetCurSel()) : nullptr;
  if (!item)
    return true;
  // The code is stored before SelectBlock is called. In history mode the controller may answer by
  // calling RequestBlockStockHistory, which reads level2_code_ and would otherwise ask for the
  // previous block.
  level2_code_ = sysapi::WideToGbk(item->GetUserData().GetData());
  controller_->SelectBlock(level2_code_);
  if (block_name_label_)
    if (DuiLib::CControlUI* name = Sub(item, L"blockName"))
      block_name_label_->SetText(name->GetText());
  return true;
}

// ---- Sorting and filter -----------------------------------------------------

void MarketHuShenToolBlockMoneyFlowPanel::SortStockRows(int type) {
  // Sorts the rows already on display, without going through the controller or the filter again.
  if (!stock_display_.empty())
    sector_tools::SortStockRows(&stock_display_, type);
  RenderStockList(first_[kStocks]);
}

void MarketHuShenToolBlockMoneyFlowPanel::SortLevel2Rows(int type) {
  if (!level2_display_.empty())
    sector_tools::SortLevel2Rows(&level2_display_, type);
  // Kept even when there are no rows, so that the next push or history answer is sorted the way
  // the header shows.
  level2_sort_type_ = type;
  RenderLevel2List(first_[kLevel2]);
}

void MarketHuShenToolBlockMoneyFlowPanel::MarkSortHeader(DuiLib::CControlUI* arrow,
                                                         bool ascending) {
  if (!sort_net_ || !net_text_ || !sort_ratio_ || !ratio_text_ || !arrow)
    return;
  auto colour = [](DuiLib::CControlUI* c, uint32_t v) {
    if (auto* label = static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))))
      label->SetTextColor(v);
  };
  // Each of the two stock columns turns the other one off. An arrow that is neither of them has no
  // partner, and nothing is changed.
  DuiLib::CControlUI* other = arrow == sort_net_     ? sort_ratio_
                              : arrow == sort_ratio_ ? sort_net_
                                                     : nullptr;
  if (!other)
    return;
  arrow->SetBkImage(ascending ? kArrowUp : kArrowDown);
  arrow->SetVisible(true);
  other->SetBkImage(L"");
  other->SetVisible(false);
  // The active column's title in orange (opaque, so the kit draws it).
  colour(arrow == sort_net_ ? net_text_ : ratio_text_, 0xFFFF8A00);
  colour(arrow == sort_net_ ? ratio_text_ : net_text_, 0xFFBCBFC4);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnFilterTextChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !search_btn_)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name != L"edit_net_inflow" && name != L"edit_net_inflow_ratio")
    return;
  // The text of both edits decides together whether the search button is enabled. Typing does not
  // filter yet; the limits take effect in Search.
  const std::wstring net = net_edit_ ? net_edit_->GetText().GetData() : L"";
  const std::wstring ratio = ratio_edit_ ? ratio_edit_->GetText().GetData() : L"";
  search_btn_->SetEnabled(sector_tools::SearchEnabled(net, ratio));
}

void MarketHuShenToolBlockMoneyFlowPanel::Search() {
  if (!net_edit_ || !ratio_edit_)
    return;
  // The limits are kept as members, so in live mode each later push is filtered by them too, and
  // in history mode they travel with the request.
  net_filter_ = sector_tools::FilterValue(net_edit_->GetText().GetData());
  ratio_filter_ = sector_tools::FilterValue(ratio_edit_->GetText().GetData());
  if (real_time_)
    BuildStockRows();
  else
    RequestBlockStockHistory();
}

void MarketHuShenToolBlockMoneyFlowPanel::ClearSearch() {
  if (!net_edit_ || !ratio_edit_ || !search_btn_)
    return;
  net_filter_ = sector_tools::kFilterNotSet;
  ratio_filter_ = sector_tools::kFilterNotSet;
  net_edit_->SetText(L"");
  ratio_edit_->SetText(L"");
  // Comes after the edits are emptied, because a text change can run OnFilterTextChanged, which
  // sets this button as well.
  search_btn_->SetEnabled(false);
  if (real_time_)
    BuildStockRows();
  else
    RequestBlockStockHistory();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnHeaderClick(const std::wstring& raw) {
  std::wstring name = raw;
  std::transform(name.begin(), name.end(), name.begin(), ::towlower);
  if (name == L"net_in_flow_header" || name == L"ratio_header") {
    const bool net = name == L"net_in_flow_header";
    // Each column has its own toggle, so returning to a column continues from its own last
    // direction.
    bool& t = net ? net_toggle_ : ratio_toggle_;
    // Types 9 and 10 sort by net inflow, 11 and 12 by ratio; the odd ones are descending. With the
    // net toggle false, a click gives type 10, direction "1" and an up arrow, and the next click
    // gives 9, "2" and a down arrow.
    stock_sort_type_ = net ? (t ? 9 : 10) : (t ? 11 : 12);
    sort_direction_ = t ? "2" : "1";
    // Field and direction for the history request are updated in live mode too, so a later switch
    // to history asks for the order last chosen here.
    order_field_ = net ? "netTurnover" : "cirShare";
    if (real_time_)
      SortStockRows(stock_sort_type_);
    else
      RequestBlockStockHistory();
    MarkSortHeader(net ? sort_net_ : sort_ratio_, !t);
    t = !t;
  } else if (name == L"swej_bk_net_in_flow_header") {
    // The level-2 list is sorted locally in both modes, since the request for blocks carries no
    // sort order.
    SortLevel2Rows(level2_toggle_ ? 9 : 10);
    if (sort_level2_)
      sort_level2_->SetBkImage(level2_toggle_ ? kArrowDown : kArrowUp);
    level2_toggle_ = !level2_toggle_;
  }
}

// ---- Modes, levels, period, reset ------------------------------------------

void MarketHuShenToolBlockMoneyFlowPanel::MakeCurrentLevel1(int index, bool select) {
  BarChartExItem bar;
  if (!bar_chart_ || !bar_chart_->GetItem(index, &bar))
    return;
  // Set before SelectBlock for the same reason as in OnLevel2ListNotify: a history request made
  // from inside that call reads this code. An index without a bar has returned above and leaves
  // the current block alone.
  level1_code_ = bar.key;
  if (select) {
    controller_->SelectBlock(bar.key);
    fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] block[%s] current, stocks[%u]",
                     Wide(bar.key).c_str(), static_cast<unsigned>(stock_display_.size()));
  }
  if (block_name_label_)
    block_name_label_->SetText(bar.content.c_str());
}

// The count is found by asking for bars until GetItem fails, so an absent chart counts as 0.
int MarketHuShenToolBlockMoneyFlowPanel::BarCount() const {
  BarChartExItem bar;
  int n = 0;
  while (bar_chart_ && bar_chart_->GetItem(n, &bar))
    ++n;
  return n;
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBarClick(int index) {
  MakeCurrentLevel1(index, true);
}

void MarketHuShenToolBlockMoneyFlowPanel::SwitchToLevel1() {
  if (!swblock_tab_ || !level2_header_)
    return;
  level1_shown_ = true;
  SelectTab(swblock_tab_, 0);
  level2_header_->SetVisible(false);
  if (bar_chart_)
    bar_chart_->SelectFirstBar();
  // In history mode the controller only records the level and does not refresh. The block request
  // fetches the bars, and its answer selects the block and asks for its stocks.
  if (!real_time_) {
    controller_->SetBlockLevel(true, false);
    RequestBlockHistory();
    return;
  }
  controller_->SetBlockLevel(true, true);
  // The refresh may have brought no bars yet; then the current block is left as it is.
  if (BarCount() > 0)
    MakeCurrentLevel1(0, true);
}

void MarketHuShenToolBlockMoneyFlowPanel::SwitchToLevel2() {
  if (!swblock_tab_)
    return;
  level1_shown_ = false;
  SelectTab(swblock_tab_, 1);
  if (level2_header_)
    level2_header_->SetVisible(true);
  // The code and the list selection are both cleared. If the selection stayed, RenderList would
  // take the old code from the selected item again; with both gone it selects the first row.
  level2_code_.clear();
  if (lists_[kLevel2])
    lists_[kLevel2]->SelectItem(-1, false, false);
  controller_->SetBlockLevel(false, real_time_);
  if (!real_time_)
    RequestBlockHistory();
}

void MarketHuShenToolBlockMoneyFlowPanel::ClearAllViews() {
  if (bar_chart_)
    bar_chart_->ClearData();
  // Only the display vectors are emptied. The rows last received from the controller remain, so a
  // caller that wants them gone has to clear them itself, as ChangePeriod does.
  level2_display_.clear();
  stock_display_.clear();
  big_in_.clear();
  big_out_.clear();
  for (int i = 0; i < kListCount; ++i)
    RenderList(static_cast<ListId>(i), i < kStocks ? -1 : 0);
}

void MarketHuShenToolBlockMoneyFlowPanel::SwitchMode(bool real_time) {
  real_time_ = real_time;
  // The controller learns the mode before Start or Stop is called, so both act on the new one.
  controller_->set_real_time(real_time);
  if (date_layout_)
    date_layout_->SetVisible(!real_time);
  if (real_time) {
    // Without a subscription the views may still show history, so they are emptied before Start.
    // With a running one the Build calls below simply draw the rows at hand.
    if (!controller_->quotes_subscribed()) {
      if (level1_shown_) {
        if (bar_chart_)
          bar_chart_->ClearData();
      } else {
        level2_display_.clear();
        RenderLevel2List(0);
      }
      stock_display_.clear();
      RenderStockList(0);
      controller_->Start();
    }
    if (level1_shown_)
      BuildLevel1Bars();
    else
      BuildLevel2Rows();
    BuildStockRows();
  } else {
    // Live updates end before the request goes out. Only the blocks are asked for here;
    // OnBlockHisMFlowRsp requests the stocks once it knows the current block.
    controller_->Stop();
    RequestBlockHistory();
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::ChangePeriod(const std::wstring& text) {
  period_ = sector_tools::PeriodOfText(text, period_);
  if (!real_time_) {
    controller_->Stop();
    RequestBlockHistory();
    return;
  }
  if (!controller_->quotes_subscribed()) {
    ClearAllViews();
    // Rows left from an earlier subscription are dropped, so the level-2 and stock lists below are
    // built only from what Start delivers.
    level2_rows_.clear();
    stock_rows_.clear();
    controller_->Start();
  }
  // A live change of period needs no request, because each row carries the records of all periods.
  // Both levels are rebuilt, so the one not shown is up to date when the user switches to it.
  BuildLevel1Bars();
  BuildLevel2Rows();
  BuildStockRows();
}

// Returns the page to live data, one day, level 1 and the default level-2 sort. The stock filter
// and the stock sort are not touched.
void MarketHuShenToolBlockMoneyFlowPanel::Reset() {
  if (!period_combo_ || !bar_chart_ || !lists_[kLevel2])
    return;
  // The selection is made without a notification, so ChangePeriod does not run and period_ is set
  // by hand. The same goes for the two options below and the mode and level members.
  period_combo_->SelectItem(0, false, false);
  period_ = 1;
  auto option = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
  };
  if (auto* o = option(L"op_real_time"))
    o->Selected(true, false);
  if (date_layout_)
    date_layout_->SetVisible(false);
  real_time_ = true;
  controller_->set_real_time(true);
  level1_shown_ = true;
  if (auto* o = option(L"op_swyj"))
    o->Selected(true, false);
  SelectTab(swblock_tab_, 0);
  if (level2_header_)
    level2_header_->SetVisible(false);
  controller_->SetBlockLevel(true, true);
  bar_chart_->SelectFirstBar();
  lists_[kLevel2]->SelectItem(0, false, false);
  if (block_name_label_)
    block_name_label_->SetText(L"---");
  ClearAllViews();
  // Type 9, the down arrow and a false toggle belong together: the next click on the header then
  // gives type 10, ascending.
  level2_sort_type_ = 9;
  if (sort_level2_)
    sort_level2_->SetBkImage(kArrowDown);
  level2_toggle_ = false;
  controller_->Start();
  // ClearAllViews has emptied the page, so each list is requested from the controller again
  // instead of waiting for the next push.
  controller_->RefreshLevel1Blocks();
  controller_->RefreshLevel2Blocks();
  controller_->PublishBigOrders();
  controller_->RefreshBlockStocks();
  if (BarCount() > 0)
    MakeCurrentLevel1(0, true);
}

// ---- Opening securities -----------------------------------------------------

void MarketHuShenToolBlockMoneyFlowPanel::OpenSecurity(const std::wstring& user_data) {
  const long long id = std::wcstoll(user_data.c_str(), nullptr, 10);
  // Undoes the number made in RenderList: 100600000 gives market 1 and rest 600000. Leading zeros
  // are lost on the way, so a rest of 1 is padded back to 000001 below.
  int16_t market = static_cast<int16_t>(id / 100000000);
  const long long number = id - static_cast<long long>(market) * 100000000;
  if (market == 1)
    market = 1;
  else if (market == 2)
    market = 0;
  const std::string code = sysapi::FormatA("%06lld", number);
  // The paging list follows the displayed order, so the detail page receives the stocks as sorted
  // and filtered here.
  std::vector<StockKey> paging;
  for (const MoneyFlowStockRow& r : stock_display_)
    paging.push_back({r.market, Wide(r.code)});
  const int index = SingleDetailPanelListEnter::FindIndex(market, code, paging);
  global::IPageTagHandler* pages = sector_tools::SectorToolServices().PageHandler();
  // A security outside the displayed stocks is not opened. This also holds for a big order whose
  // stock the filter has removed from the list.
  if (index < 0 || !pages)
    return;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(index, paging, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] OpenSecurity entry[%d]", entry_id);
  global::ZBConfigs indicators;
  const std::wstring zb = L"主力资金";
  const ZBCommInfo info = ZBCommMgr::GetInstance()->GetZBCommInfo(zb);
  // The indicator is passed with 1 if its mask contains the stock bit, otherwise with 0.
  indicators[zb] = (info.mask & kZBCommStock) ? 1 : 0;
  pages->ShowSingleStock(market, Wide(code), L"", entry_id, 0, 18, indicators);
}

// The result is false if the code is unknown in market 8, is not among the given codes, has no
// page handler to go to or is of a kind without a page. Otherwise it is whatever the opened page
// reports.
bool MarketHuShenToolBlockMoneyFlowPanel::OpenBlockDetail(const std::string& code,
                                                          const std::vector<std::string>& codes) {
  sector_tools::ISectorToolServices& services = sector_tools::SectorToolServices();
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(8, code, &info))
    return false;
  std::vector<StockKey> paging;
  for (const std::string& c : codes)
    paging.push_back({8, Wide(c)});
  const int index = SingleDetailPanelListEnter::FindIndex(8, code, paging);
  global::IPageTagHandler* pages = services.PageHandler();
  if (index < 0 || !pages)
    return false;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(index, paging, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring name = Wide(info.name);
  const int type = info.category;
  // The category found by the lookup chooses between index, stock and block page; the market is 8
  // in all three cases.
  if (stockcategory::IsIndexType(type))
    return pages->ShowIndexStock(8, Wide(code), name, entry_id, 0, 18, {});
  if (stockcategory::IsSingleStockType(type))
    return pages->ShowSingleStock(8, Wide(code), name, entry_id, 0, 18, {});
  if (stockcategory::IsBlockType(type))
    return pages->ShowBlockStock(Wide(code), name, entry_id, 0, 18, {});
  fw::log::LogWarning(
      L"[MarketHuShenToolBlockMoneyFlowPanel] OpenBlockDetail unsupported type[%d], setcode[8], "
      L"code[%s], name[%s].",
      type, Wide(code).c_str(), name.c_str());
  return false;
}

void MarketHuShenToolBlockMoneyFlowPanel::OpenExplanation() {
  // The answer comes later through the hub; the id is kept so that it can be recognised there.
  explain_request_id_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCZJLX");
}

void MarketHuShenToolBlockMoneyFlowPanel::OnFunctionExplainInfoRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // Only an http or https address reaches the system's browser.
  mainpanel::OpenExplainLink(ok, explain_request_id_, rsp, spawn_);
}

// ---- History requests ---------------------------------------------------------

void MarketHuShenToolBlockMoneyFlowPanel::EnableControls(bool on) {
  // All controls are looked up before the first one is changed. If one is missing, nothing is
  // switched and the timer is not touched either, so the group never ends up half disabled.
  std::vector<DuiLib::CControlUI*> found;
  for (const wchar_t* name : kRequestControls) {
    DuiLib::CControlUI* c = Find(name);
    if (!c)
      return;
    found.push_back(c);
  }
  for (DuiLib::CControlUI* c : found)
    c->SetEnabled(on);
  // The timer belongs to the disabled state: it runs while an answer is awaited and gives the
  // controls back if none comes.
  if (on)
    StopRequestTimer();
  else
    StartRequestTimer();
}

void MarketHuShenToolBlockMoneyFlowPanel::StartRequestTimer() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  // The flag is set only if the timer was really created, so StopRequestTimer never kills one that
  // does not exist.
  if (pm && pm->SetTimer(this, kRequestTimerId, kRequestTimeoutMs))
    request_timer_ = true;
}

void MarketHuShenToolBlockMoneyFlowPanel::StopRequestTimer() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (request_timer_ && pm)
    pm->KillTimer(this, kRequestTimerId);
  request_timer_ = false;
}

void MarketHuShenToolBlockMoneyFlowPanel::OnTokenExpired() {
  // Once the token has expired, pending requests are treated as unanswered right away, without
  // waiting for the timer.
  OnRequestTimeout();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnRequestTimeout() {
  // Whatever was asked will not be answered: forget the ids, so a late
  // answer cannot land on a page the user has moved on from.
  if (block_request_id_ != 0) {
    SelectTab(block_tab_, 3);
    SelectTab(block_stock_tab_, 2);
  }
  if (stock_request_id_ != 0)
    SelectTab(net_inflow_tab_, 3);
  // A missing day list returns to the data page instead of a failure page, because the live view
  // does not depend on it.
  if (day_list_request_id_ != 0) {
    SelectTab(block_tab_, 0);
    SelectTab(block_stock_tab_, 0);
  }
  block_request_id_ = 0;
  stock_request_id_ = 0;
  day_list_request_id_ = 0;
  EnableControls(true);
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] requests unanswered, controls enabled");
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestTradeDates(bool large) {
  EnableControls(false);
  SelectTab(block_tab_, 1);
  SelectTab(block_stock_tab_, 1);
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->MakeMFlowDayListRequest(large);
  // The id is stored before the request is posted, so even an answer that arrives at once finds
  // its id. Both history requests do the same.
  day_list_request_id_ = request.requestId;
  wapi->PostGetMFlowDayList(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnDayListRsp(int ok,
                                                       const data_wapi_signal::GetDayListRsp& rsp) {
  // Id 0 means that nothing is awaited, so it is tested separately; otherwise an answer carrying 0
  // would be accepted.
  if (rsp.request.requestId != day_list_request_id_ || day_list_request_id_ == 0)
    return;
  day_list_request_id_ = 0;
  EnableControls(true);
  if (ok && !rsp.days.empty() && date_picker_) {
    std::vector<int32_t>& cache = DateListCache::GetInstance()->money_flow_dates();
    DateListCache::MergeInto(&cache, std::vector<int32_t>(rsp.days.begin(), rsp.days.end()));
    // The picker's list is rebuilt from the whole merged cache, not from the answer alone, so days
    // known earlier stay selectable.
    date_picker_->trading_days.clear();
    for (int32_t d : cache) {
      SYSTEMTIME day{};
      // A day is one decimal number of the form yyyymmdd: dividing by 10000 leaves the year,
      // dividing by 100 and taking the rest by 100 the month, the rest by 100 the day.
      day.wYear = static_cast<WORD>(d / 10000);
      day.wMonth = static_cast<WORD>(d / 100 % 100);
      day.wDay = static_cast<WORD>(d % 100);
      date_picker_->trading_days.push_back(day);
    }
    date_picker_->SetEnabled(true);
    date_picker_->SetTime(date_picker_->trading_days.back(), true);
  }
  // Reached after a failed answer as well: the picker stays as it was and the data page replaces
  // the waiting page.
  SelectTab(block_tab_, 0);
  SelectTab(block_stock_tab_, 0);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnPickedDate() {
  if (!date_picker_)
    return;
  // The date is kept in live mode too and is used once the user switches to history.
  trade_date_ = date_picker_->GetDateValue();
  controller_->set_trade_date(trade_date_);
  if (real_time_)
    return;
  controller_->Stop();
  RequestBlockHistory();
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestBlockHistory() {
  if (real_time_)
    return;
  EnableControls(false);
  SelectTab(block_tab_, 1);
  SelectTab(block_stock_tab_, 1);
  DataWapi* wapi = DataWapi::GetInstance();
  // The first argument names the level: "1020" for level 1 and "1021" for level 2. A newer request
  // overwrites the pending id, so the answer to the older one is ignored.
  const BlockHisMFlowRequest request =
      wapi->MakeBlockHisMFlowRequest(level1_shown_ ? "1020" : "1021", trade_date_, period_);
  block_request_id_ = request.requestId;
  wapi->GetBlockHisMFlow(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBlockHisMFlowRsp(
    int ok,
    const data_wapi_signal::GetBlockHisMFlowRsp& rsp) {
  if (rsp.request.requestId != block_request_id_ || block_request_id_ == 0)
    return;
  block_request_id_ = 0;
  EnableControls(true);
  fw::log::LogInfo(
      L"[MarketHuShenToolBlockMoneyFlowPanel] history blocks[%u] ok[%d] level[%d] "
      L"date[%d] period[%d]",
      static_cast<unsigned>(rsp.blocks.size()), ok, level1_shown_ ? 1 : 2, trade_date_, period_);
  // The order matters: first the blocks are shown, then the current one is settled from the
  // selected bar or row, and only then are its stocks requested, because that request reads
  // level1_code_ or level2_code_.
  if (ok && !rsp.blocks.empty()) {
    SelectTab(block_tab_, 0);
    SelectTab(block_stock_tab_, 0);
    if (level1_shown_) {
      BuildLevel1HistoryBars(rsp.blocks);
      if (block_name_label_ && bar_chart_)
        MakeCurrentLevel1(bar_chart_->selected_index(), true);
    } else {
      level2_display_.clear();
      for (const auto& item : rsp.blocks)
        level2_display_.push_back(
            {static_cast<int16_t>(item.market), item.code, item.name, item.value});
      ShowLevel2History();
      SyncLevel2Selection();
    }
    RequestBlockStockHistory();
    return;
  }
  // Page 2 stands for an answer without rows and page 3 for a failed request. The stock side tab
  // shows its page 2 in both cases.
  if (ok) {
    SelectTab(block_tab_, 2);
    SelectTab(block_stock_tab_, 2);
  } else {
    SelectTab(block_tab_, 3);
    SelectTab(block_stock_tab_, 2);
  }
  if (block_name_label_)
    block_name_label_->SetText(L"---");
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestBlockStockHistory() {
  EnableControls(false);
  SelectTab(net_inflow_tab_, 1);
  const std::string& code = level1_shown_ ? level1_code_ : level2_code_;
  DataWapi* wapi = DataWapi::GetInstance();
  // Sorting and filtering are left to the server here, unlike in live mode. The ratio limit comes
  // before the net limit; both have the same type, so swapping them would still compile.
  const HttpRequestInfo request = wapi->MakeBlockStockHisMFlowRequest(
      trade_date_, code, period_, order_field_, sort_direction_, ratio_filter_, net_filter_);
  stock_request_id_ = request.requestId;
  wapi->PostGetBlockStockHisMFlow(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBlockStockHisMFlowRsp(
    int ok,
    const data_wapi_signal::GetBlockStockHisMFlowRsp& rsp) {
  if (rsp.request.requestId != stock_request_id_ || stock_request_id_ == 0)
    return;
  stock_request_id_ = 0;
  EnableControls(true);
  fw::log::LogInfo(L"[MarketHuShenToolBlockMoneyFlowPanel] history stocks[%u] ok[%d]",
                   static_cast<unsigned>(rsp.stocks.size()), ok);
  // The pages of this tab are 0 for rows, 1 while waiting, 2 for an empty answer and 3 for a
  // failure.
  if (!ok) {
    SelectTab(net_inflow_tab_, 3);
    return;
  }
  if (rsp.stocks.empty()) {
    SelectTab(net_inflow_tab_, 2);
    return;
  }
  SelectTab(net_inflow_tab_, 0);
  stock_display_.clear();
  for (const auto& s : rsp.stocks)
    stock_display_.push_back({static_cast<int16_t>(s.market), s.code, s.name, s.value, s.cirShare});
  ShowStockHistory();
}

// ---- Notifications -------------------------------------------------------------

bool MarketHuShenToolBlockMoneyFlowPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Only messages sent by the panel itself are handled; those of its children pass through.
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == DUI_MSGTYPE_TIMER && msg->wParam == kRequestTimerId) {
    // A window timer repeats until it is killed. It is stopped here too, because EnableControls
    // returns early and leaves it running if one of the controls is missing.
    StopRequestTimer();
    OnRequestTimeout();
  } else if (msg->sType == DUI_MSGTYPE_VISIBLESETED) {
    // The subscriptions follow the visibility of the page, so a hidden page does not keep
    // receiving pushes.
    if (msg->wParam)
      controller_->Start();
    else
      controller_->Stop();
  }
  return true;
}

void MarketHuShenToolBlockMoneyFlowPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"op_swyj") {
    SwitchToLevel1();
  } else if (name == L"op_swej") {
    SwitchToLevel2();
  } else if (name == L"op_dd") {
    SelectTab(watching_tab_, 1);
    // SelectTab renders only on a real change of page, so both lists are rendered here again to
    // leave their remembered positions.
    RenderBigInList(-1);
    RenderBigOutList(-1);
  } else if (name == L"op_tj") {
    SelectTab(watching_tab_, 0);
    RenderStockList(0);
  } else if (name == L"reset_btn") {
    Reset();
  } else if (name == L"swyj_block_money_flow_bar") {
    OnBarClick(static_cast<int>(msg.wParam));
  } else if (name == L"play_switch_btn" && play_switch_) {
    // The tag read here is the old state: 0 switches to the pause pictures and tag 1, 1 back to
    // play and tag 0.
    const bool playing = play_switch_->GetTag() == 0;
    const wchar_t* const* images = playing ? kPause : kPlay;
    play_switch_->SetNormalImage(images[0]);
    play_switch_->SetHotImage(images[1]);
    play_switch_->SetPushedImage(images[2]);
    play_switch_->SetTag(playing ? 1 : 0);
  } else if (name == L"zjlx_btn_open_filter" || name == L"zjlx_btn_close_filter") {
    if (!open_filter_ || !close_filter_ || !filter_layout_)
      return;
    // The open and close buttons replace each other, and the filter row is visible exactly while
    // the close button is.
    const bool open = name == L"zjlx_btn_open_filter";
    open_filter_->SetVisible(!open);
    close_filter_->SetVisible(open);
    filter_layout_->SetVisible(open);
  } else if (name == L"zjlx_btn_search") {
    Search();
  } else if (name == L"zjlx_btn_clear_search") {
    ClearSearch();
  } else if (name == L"block_retry_load") {
    RequestBlockHistory();
  } else if (name == L"block_stock_netinflow_retry_load") {
    RequestBlockStockHistory();
  } else if (name == L"mf_btn_jump2detail") {
    OpenExplanation();
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::OnDbClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender != bar_chart_)
    return;
  BarChartExItem bar;
  if (!bar_chart_->GetItem(bar_chart_->selected_index(), &bar))
    return;
  std::vector<std::string> codes;
  BarChartExItem each;
  // The codes are collected in bar order, so paging on the detail page follows the chart from left
  // to right.
  for (int i = 0; bar_chart_->GetItem(i, &each); ++i)
    codes.push_back(each.key);
  OpenBlockDetail(bar.key, codes);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnScroll(DuiLib::TNotifyUI& msg) {
  for (int i = 0; i < kListCount; ++i) {
    if (scroll_bars_[i] && msg.pSender == scroll_bars_[i]) {
      // The pixel position becomes a whole row: 430 with rows of 40 gives row 10. RenderList then
      // moves the thumb back to 400.
      RenderList(static_cast<ListId>(i),
                 scroll_bars_[i]->GetScrollPos() / RowHeight(static_cast<ListId>(i)));
      return;
    }
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  // The item name tells the two kinds of user data apart: a block item holds its bare code, the
  // stock and big-order items hold the market and code number for OpenSecurity.
  if (msg.pSender->GetName() == L"blockMFItem") {
    std::vector<std::string> codes;
    for (const MoneyFlowBlockRow& r : level2_display_)
      codes.push_back(r.code);
    OpenBlockDetail(sysapi::WideToGbk(msg.pSender->GetUserData().GetData()), codes);
    return;
  }
  OpenSecurity(msg.pSender->GetUserData().GetData());
}

void MarketHuShenToolBlockMoneyFlowPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(_T("Option")));
  // The option that loses the selection may report a change as well. Only the one now selected may
  // switch the mode, otherwise a single click would switch twice.
  if (option && !option->IsSelected())
    return;
  if (name == L"op_his_time")
    SwitchMode(false);
  else if (name == L"op_real_time")
    SwitchMode(true);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  // Lists send the same message type, so the sender must be the period combo before its text is
  // read as a period.
  if (msg.pSender && msg.pSender == period_combo_)
    ChangePeriod(period_combo_->GetText().GetData());
}

void MarketHuShenToolBlockMoneyFlowPanel::OnHeaderClickMsg(DuiLib::TNotifyUI& msg) {
  if (msg.pSender)
    OnHeaderClick(msg.pSender->GetName().GetData());
}

void MarketHuShenToolBlockMoneyFlowPanel::OnTextChanged(DuiLib::TNotifyUI& msg) {
  OnFilterTextChanged(msg);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnSetTime(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == static_cast<DuiLib::CControlUI*>(date_picker_))
    OnPickedDate();
}

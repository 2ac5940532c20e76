/*
 * Runs the page from the list request to the rows on screen. RequestList asks for one day's
 * stocks, OnListRsp stores the answer, and UpdateList puts it through the criteria and shows,
 * hides or makes row controls. Notifications of the child controls arrive in OnControlNotify,
 * which changes a criterion and updates the list again or selects a row and so asks for its seats;
 * messages the panel sends to itself arrive in OnSelfNotify. Answers are matched by request id, so
 * an answer to a superseded request changes nothing. The list date, its relation to the trading
 * days and the criteria are shared by nearly all of these paths.
 */
#include "app/panels/longhubang/lhb_zxsb_filter_panel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwctype>

#include "app/browser/block_category_menu_frame.h"
#include "app/browser/edit_search_frame.h"
#include "app/browser/longhubang_frames.h"
#include "app/browser/tcxk_frames.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/menu_hq.h"
#include "app/controls/msg_box_wnd.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/hq_quote_fields.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/panels/longhubang/lhb_star_drop_down.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace c = lhb_criteria;

namespace {

constexpr double kNoValue = data_wapi_signal::kLhbNoValue;
// Pages of the seat tab, passed to SetSeatPage as indices; they must follow the order of the pages
// in the layout.
constexpr int kSeatShown = 0;
constexpr int kSeatLoading = 1;
constexpr int kSeatNone = 2;
constexpr wchar_t kSeatRowLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml";

// The switch options and the criterion each turns on; "on while not
// selected" for the two board options.
struct SwitchOption {
  const wchar_t* name;
  int id;
  bool on_when_selected;
};
// A new switch needs just a row here: InitPage subscribes to the option by its name, and
// OnControlNotify finds the criterion through the same table. For op_add_kcb, not selected means
// that the removing criterion is on.
constexpr SwitchOption kSwitches[] = {
    {L"op_mrxw", c::kBuySeat, true},
    {L"op_mrbgzxw", c::kAttentionSeat, true},
    {L"op_wdzx", c::kZxg, true},
    {L"op_zjsx", c::kFlows, true},
    {L"op_nex_tday_zjsx", c::kNextDayFlow, true},
    {L"op_add_kcb", c::kRemoveKcb, false},
    {L"op_add_cyb", c::kRemoveCyb, false},
    {L"op_remove_st", c::kRemoveSt, true},
};

// The controls whose notifications the panel takes.
constexpr const wchar_t* kWatched[] = {L"select_datetime",
                                       L"retry_load",
                                       L"zxsb_reset_btn",
                                       L"zxsb_reset_filter_btn",
                                       L"lhb_zxsb_sub_ZoomIn_btn",
                                       L"lhb_btn_jump2detail",
                                       L"op_bottom_switch",
                                       L"btn_all",
                                       L"btn_one_start",
                                       L"btn_two_start",
                                       L"btn_three_start",
                                       L"com_limit_up_tag",
                                       L"com_high_low_tag",
                                       L"zxsb_compound_filter_btn",
                                       L"compound_filter_cancel_btn",
                                       L"rmgnbk",
                                       L"hy_category_btn",
                                       L"zxsb_search_btn",
                                       L"zxsb_search_target",
                                       L"zxsb_search_edit",
                                       L"star_type_option",
                                       L"list_zxsb_stock"};

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// "screen rect[l,t,r,b]" of |c| in its window, or empty when it has no place.
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  // A control without a window or a visible place gives an empty string, which OnListPainted takes
  // as nothing to log.
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  wchar_t buf[96];
  std::swprintf(buf, 96, L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
  return buf;
}

// The controls whose places the page logs once it is drawn.
constexpr const wchar_t* kPlaced[] = {L"op_mrxw",
                                      L"rmgnbk",
                                      L"zxsb_compound_filter_btn",
                                      L"lhb_zxsb_sub_ZoomIn_btn",
                                      L"lhb_btn_jump2detail",
                                      L"star_type_option",
                                      L"hy_category_btn",
                                      L"zxsb_search_edit",
                                      L"zxsb_search_btn",
                                      L"zxsb_reset_btn"};

std::wstring NameOf(DuiLib::CControlUI* c) {
  return c ? std::wstring(c->GetName().GetData()) : std::wstring();
}

}  // namespace

MarketLongHuBangZxsbCompoundFilterPanel::MarketLongHuBangZxsbCompoundFilterPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_lhb_zxsb_filter_container"), criteria_(this) {
  // The handlers connected here compare the request id, or the id's entry in star_requests_, with
  // the panel's own requests before they use an answer.
  auto& lhb = data_wapi_signal::GetLhbSignals();
  lhb.sigGetLhbLastestOnListStock.connect(this,
                                          &MarketLongHuBangZxsbCompoundFilterPanel::OnListRsp);
  lhb.sigGetLhbLastestOnListStockBranch.connect(
      this, &MarketLongHuBangZxsbCompoundFilterPanel::OnSeatRsp);
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigHttpRequestFileCDNFirst.connect(
      this, &MarketLongHuBangZxsbCompoundFilterPanel::OnStarChartFile);
  common.sigGetFunctionExplainInfo.connect(this,
                                           &MarketLongHuBangZxsbCompoundFilterPanel::OnExplainRsp);
  MainFrameStateSignal().connect(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnMainFrameState);
  GetZxgStockAddedSignal().connect(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnZxgChanged);
  // Fills the two seat tables that Context() later passes by address to each row fill.
  lhb::DefaultSeatKinds(&seat_priority_, &seat_icon_);
  criteria_.star_level = 4;
  controller_.set_handler(this);
}

MarketLongHuBangZxsbCompoundFilterPanel::~MarketLongHuBangZxsbCompoundFilterPanel() {
  if (rmgn_) {
    // The popup was given the address of criteria_.concept_codes and the option control. Both are
    // taken back before its window is destroyed, so closing it cannot write through them.
    rmgn_->Setup({}, nullptr, nullptr);
    if (rmgn_->GetHWND())
      ::DestroyWindow(rmgn_->GetHWND());
    rmgn_.reset();
  }
  // For each popup the native window is destroyed before its C++ object is released, since the
  // window still refers to the object.
  if (seats_frame_ && seats_frame_->GetHWND())
    ::DestroyWindow(seats_frame_->GetHWND());
  seats_frame_.reset();
  if (star_list_ && star_list_->GetHWND())
    ::DestroyWindow(star_list_->GetHWND());
  star_list_.reset();
  if (menu_ && menu_->GetHWND())
    ::DestroyWindow(menu_->GetHWND());
  menu_.reset();
  // The handler is cleared before Stop, so no push can call OnMarketQuotes on a panel that is
  // being destroyed.
  controller_.set_handler(nullptr);
  controller_.Stop();
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnSelfNotify);
}

LPVOID MarketLongHuBangZxsbCompoundFilterPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangZxsbCompoundFilterPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the control classes the layouts name beyond the stock ones. UpdateList passes the panel
// as the callback for row layouts too, so a class used in a row must also be known here. Any other
// name gives null.
DuiLib::CControlUI* MarketLongHuBangZxsbCompoundFilterPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"SearchEdit"))
    return new CSearchEditUI;
  return nullptr;
}

// The download writes to this path and OnStarChartFile parses the same one, so both must take it
// from here.
std::wstring MarketLongHuBangZxsbCompoundFilterPanel::StarChartLocalFile(int32_t date) {
  return miscutil::GetAppDataDir() + lhb::kStarChartFolder + lhb::StarChartFileName(date);
}

DuiLib::CControlUI* MarketLongHuBangZxsbCompoundFilterPanel::Find(const wchar_t* name) {
  return FindSubControl(name);
}

bool MarketLongHuBangZxsbCompoundFilterPanel::Create(DuiLib::CContainerUI* parent,
                                                     DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(
        L"MarketLongHuBangZxsbCompoundFilterPanel::"
        L"Create创建“龙虎榜最新上榜复合筛选”窗格失败！！！");
    return false;
  }
  InitPage();
  return true;
}

// Looks the controls up by name once and keeps typed pointers. Later code tests each pointer, so a
// layout may lack a control and the page still works without it.
void MarketLongHuBangZxsbCompoundFilterPanel::InitPage() {
  if (DuiLib::CControlUI* t = Find(L"lhb_zxsb_tab"))
    list_tab_ = static_cast<DuiLib::CTabLayoutUI*>(t->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* t = Find(L"lhb_zxsb_sub_tab"))
    seat_tab_ = static_cast<DuiLib::CTabLayoutUI*>(t->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* l = Find(L"list_zxsb_stock"))
    list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));
  nodata_tip_ = Find(L"list_zxsb_stock_nodata_tip");
  if (DuiLib::CControlUI* h = Find(L"zsxb_header"))
    header_ = static_cast<DuiLib::CListHeaderUI*>(h->GetInterface(L"ListHeader"));
  if (DuiLib::CControlUI* d = Find(L"select_datetime"))
    date_picker_ = static_cast<DuiLib::CDateTimeExUI*>(d->GetInterface(L"DateTimeEx"));
  if (DuiLib::CControlUI* k = Find(L"kchart"))
    kchart_ = static_cast<kline::CKLineChartPanelUI*>(k->GetInterface(L"KLineChartPanelUI"));
  if (DuiLib::CControlUI* l = Find(L"list_buy_office"))
    buy_list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));
  if (DuiLib::CControlUI* l = Find(L"list_sell_office"))
    sell_list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));

  InitHeader();
  InitIndustries();
  if (date_picker_) {
    date_picker_->no_today_button = true;
    date_picker_->LoadTradeDays(false);
  }
  if (kchart_)
    kchart_->SetPeriod(kline::kPeriodDay);
  // One handler serves all these controls and tells them apart by name, so a control renamed in
  // the layout falls silent unless this table and OnControlNotify are changed with it.
  for (const wchar_t* name : kWatched) {
    if (DuiLib::CControlUI* ctl = Find(name))
      ctl->OnNotify +=
          DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify);
  }
  for (const SwitchOption& s : kSwitches) {
    if (DuiLib::CControlUI* ctl = Find(s.name))
      ctl->OnNotify +=
          DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify);
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnSelfNotify);
  if (list_)
    list_->OnPaint +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnListPainted);
  // The board options remove stocks while not selected, and no notification reports that starting
  // state. The criteria are switched on directly, without UpdateList, because no rows have arrived
  // yet.
  for (const SwitchOption& s : kSwitches) {
    if (s.on_when_selected)
      continue;
    DuiLib::COptionUI* o = AsOption(Find(s.name));
    if (o && !o->IsSelected())
      criteria_.SetCriterionEnabled(true, s.id);
  }
  // Asked for even while the page is hidden. SetShown relies on this request for the first showing
  // and does not send a second one.
  RequestList();
  // A page made on screen gets no "visibleseted".
  if (IsVisible())
    SetShown(true);
}

void MarketLongHuBangZxsbCompoundFilterPanel::InitIndustries() {
  // The first-level Shenwan industries, then the second-level ones.
  lhb::ILhbStockFacts& facts = lhb::StockFacts();
  for (const char* category : {"SWYJHYBK", "SWEJHYBK"}) {
    for (const data_center::BlockItem& b : facts.BlocksOfCategory(category))
      industries_.emplace_back(b.code, b.name);
  }
  if (DuiLib::CControlUI* e = Find(L"zxsb_search_edit"))
    search_ = static_cast<CSearchEditUI*>(e->GetInterface(L"SearchEdit"));
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The suggestion frame needs a paint manager and the target control. If it cannot be opened, the
  // edit gets no candidates, but the search button still works.
  if (search_ && pm && search_->OpenSearchFrame(pm, Find(L"zxsb_search_target"))) {
    if (EditSearchFrame* frame = EditSearchFrame::Of(search_))
      frame->set_candidates(industries_);
  }
  // The menu's tabs: the upper-case first pinyin initial of each name.
  BlockCategoryMenuFrame::Categories categories;
  // A name whose initials are "yh" goes under the tab "Y". A name without initials is left out of
  // the menu but stays among the search candidates.
  for (const auto& [code, name] : industries_) {
    const std::wstring initials =
        PyNameMgr::GetInstance()->GetPyName(sysapi::GbkToWide(name).c_str(), false);
    if (!initials.empty())
      categories[std::wstring(1, static_cast<wchar_t>(std::towupper(initials[0])))].emplace_back(
          code, name);
  }
  // The menu needs an owner window; without one menu_ stays empty, and the code that shows or
  // hides it tests for that.
  if (pm && pm->GetPaintWindow()) {
    menu_ = std::make_unique<BlockCategoryMenuFrame>(pm->GetPaintWindow(), this);
    menu_->SetCategories(categories);
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::InitHeader() {
  columns_ = lhb::ZxsbHeaderColumns();
  if (!header_)
    return;
  // Column 0 is left as the layout has it. The loop stops at the shorter of the header and the
  // column table, so neither is read past its end.
  for (int k = 1; k < header_->GetCount() && k < static_cast<int>(columns_.size()); ++k) {
    DuiLib::CControlUI* item = header_->GetItemAt(k);
    // The tag carries the column id. A header click passes it to SortByColumn, and ShowSortArrow
    // compares it with sort_column_, so it must not be used for anything else.
    item->SetTag(static_cast<UINT_PTR>(columns_[k].id));
    if (DuiLib::CControlUI* content =
            static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container"))
                ->FindSubControl(L"content"))
      content->SetText(columns_[k].title.c_str());
    item->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify);
  }
}

// Storing the new id supersedes the request before it: OnListRsp drops an answer with any other
// id. Asking again for the same day, as the retry button does, is therefore allowed at any time.
void MarketLongHuBangZxsbCompoundFilterPanel::RequestList() {
  list_request_ = DataWapi::GetInstance()->GetLhbLastestOnListStock(list_date_);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] list of [%d] asked (%lld).",
                   list_date_, static_cast<long long>(list_request_));
  SetListState(1);
}

// State 0 shows the rows, 1 is loading, 2 an empty answer and 3 a failure. State 2 stays on the
// rows page, where the list shrinks to 38 to make room for the no-data tip. loading_ follows the
// state and holds back quote updates.
void MarketLongHuBangZxsbCompoundFilterPanel::SetListState(int state) {
  loading_ = state == 1;
  if (list_tab_)
    list_tab_->SelectItem(state == 3 ? kListFailed : state == 1 ? kListLoading : kListRows);
  if (list_)
    list_->SetFixedHeight(state == 2 ? 38 : 0);
  if (nodata_tip_)
    nodata_tip_->SetVisible(state == 2);
}

void MarketLongHuBangZxsbCompoundFilterPanel::SetSeatPage(int page) {
  if (seat_tab_)
    seat_tab_->SelectItem(page);
}

// Gives 3 for a list older than the second last trading day, 2 for that day and 1 otherwise. With
// trading days A, B and C, a list of A gives 3, B gives 2 and C gives 1. With fewer than two known
// days the comparison is with 0, so a real date gives 1.
void MarketLongHuBangZxsbCompoundFilterPanel::ComputeDateRelation() {
  const std::vector<int32_t> days = DuiLib::CDateTimeExUI::ProgramTradeDays();
  second_last_date_ = days.size() >= 2 ? days[days.size() - 2] : 0;
  date_relation_ = list_date_ < second_last_date_ ? 3 : list_date_ == second_last_date_ ? 2 : 1;
}

// Next-day figures can exist only when a trading day follows the list date, so relation 1 locks
// the option. Call it after the relation changes and before the list is filtered.
void MarketLongHuBangZxsbCompoundFilterPanel::UpdateNextDayOption() {
  DuiLib::COptionUI* next = AsOption(Find(L"op_nex_tday_zjsx"));
  if (!next)
    return;
  if (date_relation_ == 2 || date_relation_ == 3) {
    next->SetEnabled(true);
    return;
  }
  // The option is cleared without a notification, so the criterion has to be switched off here as
  // well; otherwise it would go on filtering behind a disabled option.
  next->Selected(false, false);
  next->SetEnabled(false);
  criteria_.SetCriterionEnabled(false, c::kNextDayFlow);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnListRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockRsp& rsp) {
  // An answer to an earlier request, for example after two quick changes of date, ends here and
  // leaves the newer request's loading state alone.
  if (rsp.request.requestId != list_request_)
    return;
  loading_ = false;
  // From now on SetShown asks for a fresh list each time the page appears.
  first_show_ = false;
  fw::log::LogInfo(
      L"[MarketLongHuBangZxsbCompoundFilterPanel] list answer (%lld): ok[%d] rows[%d].",
      static_cast<long long>(rsp.request.requestId), ok, static_cast<int>(rsp.items.size()));
  if (ok != 1) {
    SetListState(3);
    SetSeatPage(kSeatNone);
    return;
  }
  if (rsp.items.empty()) {
    SetListState(2);
    SetSeatPage(kSeatNone);
    return;
  }
  SetListState(0);
  SetSeatPage(kSeatShown);
  all_rows_ = rsp.items;
  next_day_ = rsp.hasNextDayMainNetTurnover;
  // rows_ is keyed by the address of the row control. It must be emptied together with the list,
  // or a new control at a reused address would take over old values.
  if (list_) {
    list_->RemoveAll();
    rows_.clear();
  }
  // The answer decides which day is shown, since it can differ from the day asked for. front() is
  // valid because empty answers have returned above.
  const int32_t day = all_rows_.front().tradeDate;
  if (date_picker_ && day != list_date_) {
    // The date is stored before the picker is set: a notification from the picker then carries the
    // same day, and OnDateChanged returns at once instead of asking again.
    list_date_ = day;
    ComputeDateRelation();
    ShowStarChart(list_date_);
    SYSTEMTIME t{};
    // The day is a number of the form yyyymmdd: dividing by 10000 leaves the year, the remainder
    // of day / 100 by 100 is the month, and the last two digits are the day.
    t.wYear = static_cast<WORD>(day / 10000);
    t.wMonth = static_cast<WORD>(day / 100 % 100);
    t.wDay = static_cast<WORD>(day % 100);
    date_picker_->SetTime(t, false);
  }
  // Must come before UpdateList, since it may switch off the next-day criterion that the update
  // would apply.
  UpdateNextDayOption();
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] list of [%d]: [%d] stocks.",
                   list_date_, static_cast<int>(all_rows_.size()));
  UpdateList(false);
}

// Moves the page to another day. The industry and concept choices are dropped with the old day,
// while the other filters stay on. No UpdateList is called here: the rows are rebuilt when the
// answer to RequestList arrives.
void MarketLongHuBangZxsbCompoundFilterPanel::OnDateChanged(int32_t date) {
  if (date == list_date_)
    return;
  list_date_ = date;
  // The relation must match the new date before rows are filled, because both the next-day
  // criterion and the fill context read it.
  ComputeDateRelation();
  RequestList();
  ShowStarChart(list_date_);
  criteria_.industry_codes.clear();
  criteria_.concept_codes.clear();
  if (rmgn_) {
    rmgn_->ClearChoice();
    rmgn_->ClearQuickPicks();
  }
  criteria_.SetCriterionEnabled(false, c::kIndustry);
  criteria_.SetCriterionEnabled(false, c::kConcept);
}

// The seat tables are passed by address and the date relation by value, so a context is made anew
// for each update and is not kept.
lhb::FillContext MarketLongHuBangZxsbCompoundFilterPanel::Context() {
  lhb::FillContext context;
  context.date_relation = date_relation_;
  context.seat_priority = &seat_priority_;
  context.seat_icon = &seat_icon_;
  return context;
}

// With quotes_only it refreshes the cells of the rows already there, without filtering or sorting.
// Otherwise it applies the criteria, reuses the controls of rows that still pass, hides the others
// and makes controls for rows shown for the first time.
void MarketLongHuBangZxsbCompoundFilterPanel::UpdateList(bool quotes_only) {
  if (!list_)
    return;
  const lhb::FillContext context = Context();
  if (quotes_only) {
    // While a new list is on its way the old rows get no quote updates.
    if (loading_)
      return;
    for (int i = 0; i < list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = list_->GetItemAt(i);
      auto it = rows_.find(row);
      if (it == rows_.end())
        continue;
      // The user data holds the security id as decimal text, written when the row was made; market
      // and code are both recovered from it.
      const auto mc = data_center::MarketCodeFromSecurityId(
          static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
      // A quote refresh has no list record at hand. The empty one fills the parameter, and the
      // flag after the position marks the call as a quote update.
      static const data_wapi_signal::LhbOnListStockItem kNone;
      lhb::FillRow(row, mc.market, kNone, 0, true, mc.code, context, &it->second.values);
    }
    list_->Invalidate();
    return;
  }
  if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  filtered_rows_ = criteria_.Apply(all_rows_);
  // Marks the filtered rows that have no control yet. What is still marked after the first loop
  // gets a new control in the second.
  std::vector<bool> pending(filtered_rows_.size(), true);
  int shown = 0;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    auto it = rows_.find(row);
    if (it == rows_.end())
      continue;
    size_t k = 0;
    // A control belongs to the record with the same rowIndex. Skipping records already taken lets
    // two records with equal numbers go to two controls.
    while (k < filtered_rows_.size() &&
           (filtered_rows_[k].rowIndex != it->second.seq || !pending[k]))
      ++k;
    if (k == filtered_rows_.size()) {
      // The control is hidden, not removed, so that switching the filter off again needs no
      // rebuild. With controls 0, 1 and 2 and records 0 and 2 passing, control 1 is hidden and the
      // others are filled again.
      row->SetVisible(false);
      continue;
    }
    row->SetVisible(true);
    pending[k] = false;
    const auto& r = filtered_rows_[k];
    lhb::FillRow(row, static_cast<int16_t>(r.market), r, shown++, false, r.stockCode, context,
                 &it->second.values);
  }
  for (size_t k = 0; k < filtered_rows_.size(); ++k) {
    if (!pending[k])
      continue;
    const auto& r = filtered_rows_[k];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kRowLayout, nullptr, this, GetManager());
    if (!row) {
      fw::log::LogError(L"[MarketLongHuBangZxsbCompoundFilterPanel] row layout %ls is missing.",
                        kRowLayout);
      // The same layout serves each row, so after one failure the rest would fail too.
      break;
    }
    const int32_t id = data_center::SecurityIdFromMarketCode(r.stockCode, r.market);
    // SelectRow reads both values back: the id tells the stock, and waveType in the tag goes into
    // the request for its seats.
    row->SetUserData(std::to_wstring(id).c_str());
    row->SetTag(static_cast<UINT_PTR>(r.waveType));
    row->AddCustomAttribute(L"id", std::to_wstring(r.rowIndex).c_str());
    // The entry must exist before FillRow, which writes the sort values into it. References into a
    // std::map stay valid when more rows are added.
    RowInfo& info = rows_[row];
    info.seq = r.rowIndex;
    lhb::FillRow(row, static_cast<int16_t>(r.market), r, list_->GetCount(), false, r.stockCode,
                 context, &info.values);
    row->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify);
    row->OnEvent +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnRowEvent);
    // The followed-seats option lies inside the row, so the page-wide lookup in InitPage cannot
    // subscribe to it; each row does that for itself.
    if (auto* cells = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"))) {
      if (DuiLib::CControlUI* op = cells->FindSubControl(L"buy_attention_seat_op"))
        op->OnNotify +=
            DuiLib::MakeDelegate(this, &MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify);
    }
    list_->Add(row);
  }
  // The column sort is repeated because new rows were appended at the end and refilled rows may
  // have other values. Numbering follows it, since sorting moves the rows.
  if (sort_column_ != -1)
    SortRows();
  lhb::RenumberRows(list_);
  // Hidden rows stay in the list, so index 0 need not be on screen: the first visible row is
  // selected. The focus is not taken, so that typing in the search edit is not interrupted.
  for (int i = 0; i < list_->GetCount(); ++i) {
    if (list_->GetItemAt(i)->IsVisible()) {
      list_->SelectItem(i, false, true);
      break;
    }
  }
}

bool MarketLongHuBangZxsbCompoundFilterPanel::OnListPainted(void*) {
  // One line per change of the list's place or its shown rows, for the
  // program's stages: where the list, its first row and the bar's buttons
  // are on the screen.
  int visible = 0;
  // Paint events are frequent, so the places of the list and its first visible row and the count
  // of visible rows are compared with those last logged. The control places are logged only along
  // with such a change.
  DuiLib::CControlUI* first = nullptr;
  for (int i = 0; list_ && i < list_->GetCount(); ++i) {
    if (list_->GetItemAt(i)->IsVisible()) {
      ++visible;
      if (!first)
        first = list_->GetItemAt(i);
    }
  }
  const std::wstring place = ScreenRect(list_) + L"|" + ScreenRect(first);
  if (place == painted_place_ && visible == painted_rows_)
    return true;
  // Remembered before the logging, so the next paint with the same picture returns early.
  painted_place_ = place;
  painted_rows_ = visible;
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] list rows[%d] %ls", visible,
                   ScreenRect(list_).c_str());
  if (first)
    fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] first row %ls",
                     ScreenRect(first).c_str());
  for (const wchar_t* name : kPlaced) {
    const std::wstring rect = ScreenRect(Find(name));
    if (!rect.empty())
      fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] control[%ls] %ls", name,
                       rect.c_str());
  }
  return true;
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnMarketQuotes() {
  UpdateList(true);
}

// The pointer leads into rows_ and is valid until the next list answer clears the map.
const lhb::RowSortValues* MarketLongHuBangZxsbCompoundFilterPanel::SortValuesOf(
    DuiLib::CControlUI* row) const {
  auto it = rows_.find(row);
  return it == rows_.end() ? nullptr : &it->second.values;
}

// The callback of the list's sort. It is static, so the panel comes in through the third argument,
// and a and b are the addresses of the row controls.
int MarketLongHuBangZxsbCompoundFilterPanel::CompareRows(UINT_PTR a, UINT_PTR b, UINT_PTR self) {
  auto* panel = reinterpret_cast<MarketLongHuBangZxsbCompoundFilterPanel*>(self);
  auto* ra = reinterpret_cast<DuiLib::CControlUI*>(a);
  auto* rb = reinterpret_cast<DuiLib::CControlUI*>(b);
  // A control without an entry is compared as an empty record, so the comparison gives an answer
  // for it as well.
  static const RowInfo kNone;
  auto ia = panel->rows_.find(ra);
  auto ib = panel->rows_.find(rb);
  const RowInfo& x = ia == panel->rows_.end() ? kNone : ia->second;
  const RowInfo& y = ib == panel->rows_.end() ? kNone : ib->second;
  // RowGoesFirst only says whether one row precedes the other. Asking both ways turns that into
  // -1, 1 or 0, where 0 means that neither goes first.
  if (lhb::RowGoesFirst(x.values, x.seq, y.values, y.seq, panel->sort_column_,
                        panel->sort_ascending_))
    return -1;
  if (lhb::RowGoesFirst(y.values, y.seq, x.values, x.seq, panel->sort_column_,
                        panel->sort_ascending_))
    return 1;
  return 0;
}

void MarketLongHuBangZxsbCompoundFilterPanel::SortRows() {
  if (list_)
    list_->SortItems(&CompareRows, reinterpret_cast<UINT_PTR>(this));
}

void MarketLongHuBangZxsbCompoundFilterPanel::SortByColumn(int id) {
  if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  // A second click on the same column turns the direction round, while another column starts with
  // the direction in use. After a descending sort by column A, a click on B sorts B descending as
  // well.
  if (id == sort_column_)
    sort_ascending_ = !sort_ascending_;
  sort_column_ = id;
  SortRows();
  ShowSortArrow();
  lhb::RenumberRows(list_);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowSortArrow() {
  if (!header_)
    return;
  for (int k = 1; k < header_->GetCount(); ++k) {
    auto* item =
        static_cast<DuiLib::CContainerUI*>(header_->GetItemAt(k)->GetInterface(L"Container"));
    DuiLib::CControlUI* img = item ? item->FindSubControl(L"sort_img") : nullptr;
    if (!img)
      continue;
    // Each header item is visited, so that the arrow of the column sorted before disappears when
    // another one takes over.
    const bool mine = static_cast<int>(header_->GetItemAt(k)->GetTag()) == sort_column_;
    img->SetBkImage(!mine             ? L""
                    : sort_ascending_ ? L"file = 'common\\grid_arrow.png' source='0,0,7,9'"
                                      : L"file = 'common\\grid_arrow.png' source='7,0,14,9'");
    img->SetVisible(mine);
  }
}

// Returns the codes in the order of the list after sorting, without the rows the filters have
// hidden.
std::vector<std::string> MarketLongHuBangZxsbCompoundFilterPanel::VisibleCodes() const {
  std::vector<std::string> codes;
  if (!list_)
    return codes;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    if (!row->IsVisible())
      continue;
    codes.push_back(
        data_center::MarketCodeFromSecurityId(
            static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)))
            .code);
  }
  return codes;
}

// Shows one stock in the lower part: the chart is bound to it at once, and the seats follow
// through OnSeatRsp. An index outside the list, such as -1 for no selection, does nothing.
void MarketLongHuBangZxsbCompoundFilterPanel::SelectRow(int index) {
  if (!list_ || index < 0 || index >= list_->GetCount())
    return;
  DuiLib::CControlUI* row = list_->GetItemAt(index);
  const auto mc = data_center::MarketCodeFromSecurityId(
      static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  selected_code_ = mc.code;
  if (kchart_)
    kchart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, INT_MAX, 0);
  SetSeatPage(kSeatLoading);
  // Keeping just the latest id means that moving quickly through the rows leaves the seats of the
  // last one on screen, whatever order the answers arrive in.
  seat_request_ = DataWapi::GetInstance()->GetLhbLastestOnListStockBranch(
      list_date_, sysapi::GbkToWide(mc.code), static_cast<int>(row->GetTag()));
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] seats of [%d:%ls] asked (%lld).",
                   mc.market, sysapi::GbkToWide(mc.code).c_str(),
                   static_cast<long long>(seat_request_));
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSeatRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockBranchRsp& rsp) {
  if (rsp.request.requestId != seat_request_)
    return;
  // Copied before the result is tested, so OpenSeatFrame shows what belongs to this answer and not
  // the seats of the stock selected before.
  buy_seats_ = rsp.buyHeroBranch;
  sell_seats_ = rsp.sellHeroBranch;
  if (ok != 1) {
    SetSeatPage(kSeatNone);
    return;
  }
  // Both lists are filled in the same way; the table pairs each list control with its seats. A
  // list missing from the layout is skipped without losing the other.
  const struct {
    DuiLib::CListUI* list;
    const std::vector<LhbBranchItem>* seats;
  } kLists[] = {{buy_list_, &buy_seats_}, {sell_list_, &sell_seats_}};
  for (const auto& l : kLists) {
    if (!l.list)
      continue;
    l.list->RemoveAll();
    for (int i = 0; i < static_cast<int>(l.seats->size()); ++i) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(kSeatRowLayout, nullptr, nullptr, GetManager());
      if (!row)
        break;
      FillSeatItem(row, *l.seats, i);
      l.list->Add(row);
    }
  }
  // The empty page appears only when both sides are empty; a stock with buyers alone still shows
  // its seats.
  SetSeatPage(buy_seats_.empty() && sell_seats_.empty() ? kSeatNone : kSeatShown);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] seats: [%d] buying, [%d] selling.",
                   static_cast<int>(buy_seats_.size()), static_cast<int>(sell_seats_.size()));
}

void MarketLongHuBangZxsbCompoundFilterPanel::OpenSeatFrame() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  LongHuBangPopFrame::Open(pm ? pm->GetPaintWindow() : nullptr, buy_seats_, sell_seats_);
}

// Opens the detail page with the visible stocks as its list, so it follows the filters and the
// sort order of this page.
void MarketLongHuBangZxsbCompoundFilterPanel::OpenRowDetail(int index) {
  if (!list_ || index < 0 || index >= list_->GetCount())
    return;
  std::vector<StockKey> visible;
  int found = -1;
  DuiLib::CControlUI* target = list_->GetItemAt(index);
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    if (!row->IsVisible())
      continue;
    const auto mc = data_center::MarketCodeFromSecurityId(
        static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
    // The position counts visible rows only. In a list of five with rows 1 and 2 hidden, index 3
    // becomes position 1.
    if (row == target)
      found = static_cast<int>(visible.size());
    visible.push_back({mc.market, sysapi::GbkToWide(mc.code)});
  }
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  // found stays -1 when the target row itself is hidden, and without a page handler there is
  // nothing to open; either case just logs a warning.
  if (found < 0 || !pages) {
    fw::log::LogWarning(L"[MarketLongHuBangZxsbCompoundFilterPanel] row [%d] opens nothing%ls.",
                        index, pages ? L"" : L": no main panel");
    return;
  }
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(found, visible, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] opens [%d:%ls].",
                   visible[found].market, visible[found].code.c_str());
  pages->ShowSingleStock(visible[found].market, visible[found].code, L"", entry_id, 0, 18, {});
}

// Collects what the row menu needs without opening it. For a bad index the request comes back
// without a grid, which ShowRowMenu takes as a sign to show nothing.
common_grid::QuoteMenuRequest MarketLongHuBangZxsbCompoundFilterPanel::RowMenuRequest(int index,
                                                                                      POINT pt) {
  common_grid::QuoteMenuRequest request;
  if (!list_ || index < 0 || index >= list_->GetCount())
    return request;
  DuiLib::CControlUI* row = list_->GetItemAt(index);
  const auto mc = data_center::MarketCodeFromSecurityId(
      static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  data_center::KeySearchStockInfo info;
  // The result is not tested: a stock the code list does not know still gets a menu, with whatever
  // name the empty info holds.
  lhb::StockFacts().GetCodeInfo(mc.market, mc.code, &info);
  request.market = mc.market;
  request.code = sysapi::GbkToWide(mc.code);
  request.name = sysapi::GbkToWide(info.name);
  request.grid = this;
  // A stock in the watchlist offers no group to add it to: "默认" for the
  // first default group, then the user's own groups.
  request.not_in_zxg = !lhb::StockFacts().IsInWatchlist(mc.market, mc.code);
  if (request.not_in_zxg) {
    const std::vector<ZxgPlateInfo>& plates = ZxgMgrCenter::GetInstance()->plate_list;
    // The first loop takes one group with userGroup 0 and stops; the second takes each group with
    // userGroup 1, so the default group stands first.
    for (const ZxgPlateInfo& p : plates) {
      if (p.userGroup == 0) {
        request.groups.emplace_back(L"默认", p.id);
        break;
      }
    }
    for (const ZxgPlateInfo& p : plates) {
      if (p.userGroup == 1)
        request.groups.emplace_back(p.name, p.id);
    }
  }
  request.selected = {HQRowIndex{mc.market, mc.code, info.name}};
  request.skin = kRowMenuSkin;
  // The menu is placed in screen coordinates, while the mouse event gives a point in the window,
  // hence the conversion.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) {
    ::ClientToScreen(pm->GetPaintWindow(), &pt);
    request.main_manager = pm;
  }
  request.screen_point = pt;
  return request;
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowRowMenu(int index, POINT pt) {
  if (!GetManager())
    return;
  const common_grid::QuoteMenuRequest request = RowMenuRequest(index, pt);
  if (!request.grid)
    return;
  fw::log::LogInfo(
      L"[MarketLongHuBangZxsbCompoundFilterPanel] row menu of [%ls] opened at [%ld,%ld].",
      request.code.c_str(), static_cast<long>(request.screen_point.x),
      static_cast<long>(request.screen_point.y));
  CMenuHQ::ShowFor(request);
}

bool MarketLongHuBangZxsbCompoundFilterPanel::OnRowEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || !list_)
    return true;
  // The list keeps the keyboard focus, so Return opens the selected row.
  if (event->Type == DuiLib::UIEVENT_BUTTONDOWN)
    list_->SetFocus();
  if (event->Type != DuiLib::UIEVENT_RBUTTONDOWN)
    return true;
  const int index = list_->GetItemIndex(event->pSender);
  // The row is selected before the menu opens, so the lower part and the menu refer to the same
  // stock.
  list_->SelectItem(index, true, true);
  ShowRowMenu(index, event->ptMouse);
  return true;
}

// Carries out the command chosen in the row menu. The watchlist and theme commands also need the
// list to be visible, since the page may have been left while the menu was open.
void MarketLongHuBangZxsbCompoundFilterPanel::OnRowMenuCommand(
    const common_grid::QuoteMenuItem& item,
    const std::vector<HQRowIndex>& stocks) {
  const int32_t id = data_center::SecurityIdFromMarketCode(item.code, item.market);
  const bool list_shown = list_ && list_->IsVisible();
  std::vector<ZxgCodeEntry> entries;
  for (const HQRowIndex& s : stocks)
    entries.push_back({static_cast<int16_t>(s.market), s.code});
  if (item.command == L"menu_check") {
    // The stock is found again by its id and not by a remembered index, because a filter or sort
    // may have moved the rows since the menu was opened.
    for (int i = 0; list_ && i < list_->GetCount(); ++i) {
      if (std::wcstol(list_->GetItemAt(i)->GetUserData().GetData(), nullptr, 10) == id) {
        OpenRowDetail(i);
        break;
      }
    }
  } else if ((item.command == L"menu_add" || item.command == L"menu_delete") && list_shown) {
    const int result = item.command == L"menu_add"
                           ? ZxgMgrCenter::GetInstance()->AddToZxgBatchEx(entries, item.group_id)
                           : ZxgMgrCenter::GetInstance()->DelFromZxgBatchEx(entries, -1);
    // A non-zero result is queued as a message to the panel, so the error box opens from
    // OnSelfNotify after this call has returned. The parameter carries a plain number, so nothing
    // has to outlive the call.
    if (result != 0 && GetManager())
      GetManager()->SendNotify(this, L"errorforioptionzxgzjxg", static_cast<WPARAM>(result), 0,
                               true);
  } else if (item.command == L"menu_check_tc" && list_shown && GetManager()) {
    GetManager()->SendNotify(this, L"showsstc", static_cast<WPARAM>(id), 0, true);
  }
}

// Shows the names of the stock's blocks of type 3 in a modal window. Blocks are looked up in the
// code list under market 8; a block not found there is left out.
void MarketLongHuBangZxsbCompoundFilterPanel::ShowThemes(int32_t security_id) {
  const auto mc = data_center::MarketCodeFromSecurityId(security_id);
  data_center::KeySearchStockInfo info;
  lhb::StockFacts().GetCodeInfo(mc.market, mc.code, &info);
  std::vector<std::wstring> names;
  for (const std::string& block : lhb::StockFacts().BlocksOf(mc.market, mc.code)) {
    data_center::KeySearchStockInfo b;
    if (lhb::StockFacts().BlockType(block) == 3 && lhb::StockFacts().GetCodeInfo(8, block, &b))
      names.push_back(sysapi::GbkToWide(b.name));
  }
  // The frame is a local object, which works because ShowModal returns only after the window has
  // closed.
  MarketTcxkSstcFrame frame;
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!frame.CreateOver(pm ? pm->GetPaintWindow() : nullptr))
    return;
  frame.SetStockName(sysapi::GbkToWide(info.name));
  frame.SetThemeList(names);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] themes of [%ls]: [%d].",
                   sysapi::GbkToWide(mc.code).c_str(), static_cast<int>(names.size()));
  frame.ShowModal();
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnExplainClick() {
  explain_request_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCLHJJ");
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnExplainRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // Only an http or https link of the page's own request reaches the browser.
  mainpanel::OpenExplainLink(ok, explain_request_, rsp, spawn_);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OpenCompoundEditor() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The editor starts with the conditions in use, or with none after the compound sort was
  // cancelled, although criteria_ still holds the old ones. Its choice comes back through
  // OnSortConditions.
  ZxsbFilterFrame frame(
      compound_active_,
      compound_active_ ? criteria_.conditions : std::vector<LhbZxsbSortCondition>{}, this);
  if (!frame.CreateOver(pm ? pm->GetPaintWindow() : nullptr))
    return;
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] compound sort editor shown.");
  frame.ShowModal();
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSortConditions(
    const std::vector<LhbZxsbSortCondition>& conditions) {
  // Stores the steps and queues a message; OnSelfNotify then switches the criterion on. The
  // filtering thus runs outside the editor's call, and the test of compound_active_ there covers a
  // cancel that came first.
  criteria_.conditions = conditions;
  compound_active_ = true;
  if (GetManager())
    GetManager()->SendNotify(this, L"updatecompoundfiltercondition", 0, 0, true);
}

// Takes the block code of a menu choice. An unknown code changes no filter, though the search text
// has been cleared by then.
void MarketLongHuBangZxsbCompoundFilterPanel::OnIndustryChosen(const std::wstring& code) {
  if (search_)
    search_->SetText(L"");
  const std::string gbk = sysapi::WideToGbk(code);
  data_center::KeySearchStockInfo block;
  if (!lhb::StockFacts().GetCodeInfo(8, gbk, &block))
    return;
  if (DuiLib::CControlUI* b = Find(L"hy_category_btn")) {
    b->SetText(sysapi::GbkToWide(block.name).c_str());
    b->SetToolTip(sysapi::GbkToWide(block.name).c_str());
  }
  // Earlier choices stay: the rows of any chosen industry pass.
  criteria_.industry_codes.push_back(gbk);
  // Switching the criterion on again copies the longer list into it. The button shows just the
  // name chosen last, even when several industries count.
  SetCriterion(true, c::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowIndustryMenu() {
  if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  DuiLib::CControlUI* button = Find(L"hy_category_btn");
  if (!menu_ || !button || !GetManager())
    return;
  const RECT r = button->GetPos();
  // The position of the button is relative to the window; 6 pixels are left between button and
  // menu before it is turned into a screen point.
  POINT at{r.left, r.bottom + 6};
  ::ClientToScreen(GetManager()->GetPaintWindow(), &at);
  menu_->ShowAt(at.x, at.y);
  fw::log::LogInfo(
      L"[MarketLongHuBangZxsbCompoundFilterPanel] industry menu of [%d] industries in [%d] "
      L"groups shown.",
      static_cast<int>(industries_.size()), static_cast<int>(menu_->categories().size()));
}

void MarketLongHuBangZxsbCompoundFilterPanel::SearchIndustry() {
  DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label");
  std::wstring text = search_ ? search_->GetText().str() : std::wstring();
  // Spaces are removed throughout the text, not just at the ends, so a name typed with gaps still
  // matches.
  std::erase(text, L' ');
  const std::string gbk = sysapi::WideToGbk(text);
  std::string chosen;
  data_center::KeySearchStockInfo block;
  // The text is first tried as a block code and then as a full block name. A part of a name finds
  // nothing here; the suggestion list of the edit serves for that.
  if (!gbk.empty() && lhb::StockFacts().GetCodeInfo(8, gbk, &block)) {
    chosen = gbk;
  } else if (!gbk.empty()) {
    for (const data_center::BlockItem& b : lhb::StockFacts().BlocksOfCategory("ALL_BLOCK")) {
      if (b.name == gbk) {
        chosen = b.code;
        break;
      }
    }
  }
  if (chosen.empty()) {
    // The tip is shown after the text is cleared, because the text-changed notification of the
    // edit hides it. The industry filter in use stays as it was.
    if (search_)
      search_->SetText(L"");
    if (tip)
      tip->SetVisible(true);
    fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] no industry [%ls].", text.c_str());
    return;
  }
  // A search chooses just the one block.
  criteria_.industry_codes = {chosen};
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] industry [%ls] searched.",
                   sysapi::GbkToWide(chosen).c_str());
  SetCriterion(true, c::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ClearIndustry() {
  if (DuiLib::CControlUI* b = Find(L"hy_category_btn")) {
    b->SetText(L"行业名称");
    b->SetToolTip(L"行业名称");
  }
  if (search_)
    search_->SetText(L"");
  if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  // The choices go with the filter: a later menu choice must not bring the
  // earlier industries back.
  criteria_.industry_codes.clear();
  SetCriterion(false, c::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnStarOption(bool selected) {
  DuiLib::CControlUI* option = Find(L"star_type_option");
  if (!option)
    return;
  if (!selected) {
    if (star_list_)
      star_list_->Hide();
    return;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!star_list_) {
    // Made on the first use. If the window cannot be created the object is dropped again, so the
    // next click makes a new attempt.
    star_list_ = std::make_unique<LhbStarDropDownFrame>();
    if (!star_list_->CreateOver(pm ? pm->GetPaintWindow() : nullptr)) {
      star_list_.reset();
      return;
    }
  }
  star_list_->ShowUnder(option);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnStarItem(int n) {
  if (n < 0)
    return;
  // Item 0 stands for no restriction: the level goes back to 4 and the criterion is switched off.
  // Item 2 sets level 2 and switches it on; a negative index is no choice.
  criteria_.star_level = n == 0 ? 4 : n;
  UpdateNextDayOption();
  SetCriterion(n != 0, c::kStarType);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowZxgError(int code) {
  // Codes without a text show nothing. When message_box_ is set it is called in place of the real
  // box, with the same owner, caption and text.
  const std::wstring body = CCommonGridUI::LimitText(code);
  if (body.empty())
    return;
  const std::wstring caption =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").str();
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] watchlist error [%d]: %ls", code,
                   body.c_str());
  if (message_box_) {
    message_box_(owner, caption, body);
    return;
  }
  CMsgBoxWnd::ShowMsgBox(owner, caption.c_str(), nullptr, body.c_str(), kMsgBoxOk,
                         kMsgBoxIconWarning);
}

// The way for a single filter change: the criterion copies its choice and the list is rebuilt at
// once. Set the choice in criteria_ before calling. Code that changes several criteria calls
// criteria_ directly and updates the list once.
void MarketLongHuBangZxsbCompoundFilterPanel::SetCriterion(bool enabled, int id) {
  criteria_.SetCriterionEnabled(enabled, id);
  UpdateList(false);
}

// Puts the filters back to their starting choice and rebuilds the list once at the end. The seat,
// watchlist, ST and compound filters are left as they stand. Options are changed without
// notifications, so each criterion has to be set here too.
void MarketLongHuBangZxsbCompoundFilterPanel::ResetFilters() {
  if (search_)
    search_->SetText(L"");
  if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
    tip->SetVisible(false);
  if (DuiLib::COptionUI* o = AsOption(Find(L"op_zjsx")))
    o->Selected(false, false);
  if (DuiLib::COptionUI* o = AsOption(Find(L"op_nex_tday_zjsx"))) {
    o->Selected(false, false);
    // Locked for the moment; UpdateNextDayOption at the end unlocks it again when the list date
    // has a next day.
    o->SetEnabled(false);
  }
  for (int id : {c::kIndustry, c::kConcept, c::kFlows, c::kNextDayFlow})
    criteria_.SetCriterionEnabled(false, id);
  // The chosen industries go with the reset: a later menu choice must not
  // bring them back.
  criteria_.industry_codes.clear();
  if (DuiLib::COptionUI* all = AsOption(Find(L"btn_all")))
    all->Selected(true, false);
  criteria_.star_level = 4;
  criteria_.SetCriterionEnabled(false, c::kStarType);
  if (DuiLib::COptionUI* o = AsOption(Find(L"rmgnbk"))) {
    o->Selected(false, false);
    o->SetText(PopupWindowRMGN::kNone);
  }
  if (rmgn_) {
    rmgn_->ClearChoice();
    rmgn_->ClearQuickPicks();
  }
  for (const wchar_t* name : {L"op_add_kcb", L"op_add_cyb"}) {
    if (DuiLib::COptionUI* o = AsOption(Find(name)))
      o->Selected(false, false);
  }
  // The board options were just cleared, and for them not selected means that the stocks are
  // removed, so these two criteria go on while the others go off.
  criteria_.SetCriterionEnabled(true, c::kRemoveKcb);
  criteria_.SetCriterionEnabled(true, c::kRemoveCyb);
  for (const wchar_t* name : {L"com_limit_up_tag", L"com_high_low_tag"}) {
    if (DuiLib::CControlUI* combo = Find(name))
      static_cast<DuiLib::CComboUI*>(combo->GetInterface(L"Combo"))->SelectItem(0, false, false);
  }
  criteria_.limit_up_kind = 4;
  criteria_.high_low_kind = 4;
  criteria_.SetCriterionEnabled(false, c::kLimitUp);
  criteria_.SetCriterionEnabled(false, c::kHighLow);
  criteria_.concept_codes.clear();
  UpdateNextDayOption();
  UpdateList(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::SetShown(bool shown) {
  shown_ = shown;
  // The wish is recorded before starting or stopping, so a reconnect that comes later follows the
  // new state.
  controller_.set_wanted(shown);
  // OnVisible (not the bare hook) marks the chart shown, so that binding a
  // stock connects it and its K-line answers are taken.
  if (kchart_)
    kchart_->OnVisible(shown);
  if (shown) {
    // The first showing uses the request InitPage has already sent. Once an answer has arrived,
    // each further showing asks again, so the list is not left over from an earlier visit.
    if (!first_show_)
      RequestList();
    controller_.StartIfConnected();
  } else {
    // A hidden page needs no quotes, and its popups are windows of their own that would otherwise
    // stay on the screen.
    controller_.Stop();
    if (menu_)
      menu_->Hide();
    if (search_)
      search_->FrameHide();
    if (star_list_)
      star_list_->Hide();
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnMainFrameState(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The signal may concern another window, and a page that is not shown has no registration to
  // adjust.
  if (!pm || window != pm->GetPaintWindow() || !shown_)
    return;
  // Moving, resizing and activation do not change whether the page can be seen, so the
  // registration is left alone.
  if (state == kStateMoved || state == kStateResized || state == kStateAppActive ||
      state == kStateAppInactive)
    return;
  if (state == kStateMinimized || state == kStateHidden) {
    // Withdrawing the wish first matters when the connection drops and returns while the window is
    // minimized: the reconnect must then register nothing. Any other state that reaches the branch
    // below starts the quotes again.
    controller_.set_wanted(false);
    controller_.Stop();
  } else {
    controller_.set_wanted(true);
    controller_.StartIfConnected();
  }
}

// A change of the watchlist can alter which rows pass the watchlist criterion, so the criteria are
// applied again; events other than 0 are ignored.
void MarketLongHuBangZxsbCompoundFilterPanel::OnZxgChanged(int& event, int&, int&) {
  if (event == 0)
    UpdateList(false);
}

// ---- Star chart file ----

void MarketLongHuBangZxsbCompoundFilterPanel::ShowStarChart(int32_t date) {
  // An empty cached entry counts as missing, so a day whose file gave no records is asked for
  // again at the next showing.
  auto it = star_cache_.find(date);
  if (it == star_cache_.end() || it->second.empty())
    RequestStarChartFile(date);
  else
    ShowStarChartData(it->second);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowStarChartData(
    const std::vector<SectorStarChartRecord>& records) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The popup is made once, hidden, and given new records afterwards. If the creation fails, the
  // object is dropped and a later call tries again.
  if (!rmgn_) {
    rmgn_ = std::make_unique<PopupWindowRMGN>();
    if (!rmgn_->Create(pm ? pm->GetPaintWindow() : nullptr, L"PopupWindowRMGN",
                       WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, WS_EX_TOOLWINDOW, 0, 0, 566, 420)) {
      rmgn_.reset();
      return;
    }
    ::ShowWindow(rmgn_->GetHWND(), SW_HIDE);
  }
  auto* option = static_cast<DuiLib::COptionUI*>(
      Find(L"rmgnbk") ? Find(L"rmgnbk")->GetInterface(L"Option") : nullptr);
  // The popup works on criteria_.concept_codes through this pointer, so its choice is already in
  // place when OnHotConceptOption switches the criterion on. The destructor takes the pointer
  // back.
  rmgn_->Setup(records, option, &criteria_.concept_codes);
  rmgn_->BuildTiles();
}

// Serves the option inside a list row: selecting it opens the seat popup under it, and clearing it
// hides the popup. One popup object is shared by the rows.
void MarketLongHuBangZxsbCompoundFilterPanel::OnAttentionSeatOption(DuiLib::CControlUI* option,
                                                                    bool selected) {
  if (!option)
    return;
  if (!selected) {
    if (seats_frame_ && seats_frame_->GetHWND())
      ::ShowWindow(seats_frame_->GetHWND(), SW_HIDE);
    return;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!seats_frame_) {
    seats_frame_ = std::make_unique<ZxsbBuyAttentionSeatFrame>();
    if (!seats_frame_->Create(pm ? pm->GetPaintWindow() : nullptr, L"ZxsbBuyAttentionSeat",
                              WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 305, 60)) {
      seats_frame_.reset();
      return;
    }
  }
  const RECT r = option->GetPos();
  POINT at{r.left, r.bottom};
  if (pm)
    ::ClientToScreen(pm->GetPaintWindow(), &at);
  // The text to show comes from the option's user data; the option is passed along, so the popup
  // knows which row it belongs to.
  seats_frame_->ShowSeats(at.x, at.y, option->GetUserData().str(), option);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnHotConceptOption(bool selected) {
  DuiLib::CControlUI* option = Find(L"rmgnbk");
  if (!option)
    return;
  if (selected) {
    // The star chart may not have arrived yet, so the popup is made with no records. If even that
    // fails, there is nothing to show.
    if (!rmgn_)
      ShowStarChartData({});
    if (!rmgn_)
      return;
    const RECT r = option->GetPos();
    POINT at{r.left, r.bottom + 5};
    if (GetManager()) {
      HWND main = GetManager()->GetPaintWindow();
      ::ClientToScreen(main, &at);
      // Kept inside the main window: the option sits near its right edge.
      RECT window{};
      // With the window's right edge at 1920 and the option at 1500, the popup would end at 2066,
      // so it moves to 1920 - 566 = 1354. In a window narrower than the popup the left edge wins.
      if (::GetWindowRect(main, &window) && at.x + 566 > window.right)
        at.x = std::max<LONG>(window.left, window.right - 566);
    }
    ::SetWindowPos(rmgn_->GetHWND(), nullptr, at.x, at.y, 566, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(rmgn_->GetHWND(), SW_SHOWNOACTIVATE);
    fw::log::LogInfo(
        L"[MarketLongHuBangZxsbCompoundFilterPanel] hot concepts shown with [%d] "
        L"tiles at [%ld,%ld].",
        rmgn_->tile_count(), static_cast<long>(at.x), static_cast<long>(at.y));
    return;
  }
  if (rmgn_)
    ::ShowWindow(rmgn_->GetHWND(), SW_HIDE);
  // The filter is applied when the popup closes, not for each click in it. The option's text tells
  // the outcome: the "none" text clears the codes and switches the criterion off, any other text
  // switches it on with the codes chosen.
  if (option->GetText().str() == PopupWindowRMGN::kNone) {
    criteria_.concept_codes.clear();
    SetCriterion(false, c::kConcept);
  } else {
    SetCriterion(true, c::kConcept);
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::RequestStarChartFile(int32_t date) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The folder must exist before the download writes its file there.
  data_center::MakeDirs(miscutil::GetAppDataDir() + lhb::kStarChartFolder);
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = lhb::StarChartRemotePath(date);
  request.fileName = lhb::StarChartFileName(date);
  request.localPath = StarChartLocalFile(date);
  request.cdnFirst = true;
  // Entered before the request is sent, so the answer finds its day whenever it comes. Several
  // days can be on their way at the same time.
  star_requests_[request.requestId] = date;
  wapi->HttpRequestFileCDNFirst(request);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnStarChartFile(
    int ok,
    const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  // The signal also carries the files of other requests; an id that is not in the map is not ours.
  auto it = star_requests_.find(rsp.request.requestId);
  if (it == star_requests_.end())
    return;
  // Filed under the day it was asked for, whatever day is shown now.
  const int32_t date = it->second;
  star_requests_.erase(it);
  // A failure matters only for the day on screen. Its popup is still set up, so that the records
  // of the previous day do not stay in it.
  if (ok != 1) {
    // The day's cached records, or none.
    if (date == list_date_) {
      auto cached = star_cache_.find(date);
      ShowStarChartData(cached != star_cache_.end() ? cached->second
                                                    : std::vector<SectorStarChartRecord>{});
    }
    return;
  }
  int skipped = 0;
  // The parser asks the function for the name of each block code, and a code unknown under market
  // 8 is reported back as false. The result replaces what was cached for that day.
  star_cache_[date] = lhb::ParseStarChartFile(
      StarChartLocalFile(date),
      [](const std::string& code, std::string* name) {
        data_center::KeySearchStockInfo info;
        if (!lhb::StockFacts().GetCodeInfo(8, code, &info))
          return false;
        *name = info.name;
        return true;
      },
      &skipped);
  if (skipped > 0)
    fw::log::LogError(
        L"[MarketLongHuBangZxsbCompoundFilterPanel] star chart of [%d]: [%d] "
        L"unusable lines skipped.",
        date, skipped);
  fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] star chart of [%d]: [%d] blocks.",
                   date, static_cast<int>(star_cache_[date].size()));
  // An answer for a day the user has left is kept in the cache and shown when that day is chosen
  // again.
  if (date == list_date_)
    ShowStarChartData(star_cache_[date]);
}

// ---- IZxsbCriteriaHandler ----

std::vector<std::wstring> MarketLongHuBangZxsbCompoundFilterPanel::GetAttentionSeatNames(
    const std::vector<LhbBranchItem>& seats) {
  std::vector<std::wstring> names;
  for (const LhbBranchItem& s : seats) {
    if (std::find(followed_seats_.begin(), followed_seats_.end(), s.branchCode) !=
        followed_seats_.end())
      names.push_back(sysapi::GbkToWide(s.branchName));
  }
  // unique removes equal neighbours only, so the names must be sorted first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool MarketLongHuBangZxsbCompoundFilterPanel::HasOlderListWithNextDay() {
  return next_day_ && date_relation_ == 3;
}

bool MarketLongHuBangZxsbCompoundFilterPanel::IsListDateBeforeLatest() {
  return date_relation_ == 2;
}

double MarketLongHuBangZxsbCompoundFilterPanel::GetLiveOneDayMainNetBuy(int16_t market,
                                                                        const std::string& code) {
  data_center::StockHqRecord q;
  // Without a quote the no-value mark is returned, which the next-day criterion tests for and
  // drops.
  if (!lhb::StockFacts().GetQuote(market, code, &q))
    return kNoValue;
  return hq_fields::MainNetBuy(q);
}

// ---- Notifications ----

bool MarketLongHuBangZxsbCompoundFilterPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Messages are broadcast through the same delegate, so those of other senders are passed over
  // here.
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    SetShown(msg->wParam != 0);
    // The focus request is queued, so it runs after the page has become visible, when the list can
    // take the focus.
    if (msg->wParam != 0 && GetManager())
      GetManager()->SendNotify(this, L"setlastestonliststockgridfocus", 0, 0, true);
  } else if (type == L"setlastestonliststockgridfocus") {
    if (list_) {
      list_->SetFocus();
      for (int i = 0; i < list_->GetCount(); ++i) {
        if (list_->GetItemAt(i)->IsVisible()) {
          list_->SelectItem(i, false, true);
          break;
        }
      }
    }
  } else if (type == L"updatecompoundfiltercondition") {
    if (compound_active_) {
      if (DuiLib::CControlUI* l = Find(L"compound_filter_enabled_layout"))
        l->SetVisible(true);
      SetCriterion(true, c::kCompound);
      fw::log::LogInfo(L"[MarketLongHuBangZxsbCompoundFilterPanel] compound sort of [%d] steps on.",
                       static_cast<int>(criteria_.conditions.size()));
    }
  } else if (type == L"block_menu_notify_set_block") {
    // The parameter is a pointer to the sender's string. It is read during this call and not kept,
    // so the sender has to keep the string alive just until then.
    if (msg->wParam)
      OnIndustryChosen(*reinterpret_cast<const std::wstring*>(msg->wParam));
  } else if (type == L"showsstc") {
    ShowThemes(static_cast<int32_t>(msg->wParam));
  } else if (type == L"gridlist_menu") {
    // The chosen item comes in lParam and the stocks in wParam, both as pointers used during this
    // call alone. Missing stocks count as an empty selection.
    const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg->lParam);
    const auto* stocks = reinterpret_cast<const std::vector<HQRowIndex>*>(msg->wParam);
    if (item)
      OnRowMenuCommand(*item, stocks ? *stocks : std::vector<HQRowIndex>{});
  } else if (type == L"errorforioptionzxgzjxg") {
    ShowZxgError(static_cast<int>(msg->wParam));
  }
  return true;
}

// Sorts the notifications by message and sender. The order of the tests matters: header clicks,
// the list and its rows are dealt with first by type or address, and what remains is told apart by
// control name.
bool MarketLongHuBangZxsbCompoundFilterPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = NameOf(msg->pSender);
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_HEADERCLICK) {
    // These two columns have no sort order, so clicks on them end here.
    if (name == L"num_header" || name == L"gnfl_header")
      return true;
    SortByColumn(static_cast<int>(msg->pSender->GetTag()));
    return true;
  }
  if (msg->pSender == list_) {
    if (type == DUI_MSGTYPE_ITEMSELECT)
      SelectRow(static_cast<int>(msg->wParam));
    return true;
  }
  // Rows are recognised by their address in rows_. Activating one opens its detail page; any other
  // message of a row is dropped here.
  if (rows_.count(msg->pSender) != 0) {
    if (type == DUI_MSGTYPE_ITEMACTIVATE && list_)
      OpenRowDetail(list_->GetItemIndex(msg->pSender));
    return true;
  }
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    DuiLib::COptionUI* option = AsOption(msg->pSender);
    const bool selected = option && option->IsSelected();
    for (const SwitchOption& s : kSwitches) {
      if (name == s.name) {
        // For op_add_cyb, which is on while not selected, clearing the option gives false ==
        // false, so the criterion goes on and the stocks leave the list. Selecting it gives true
        // == false and switches the criterion off.
        SetCriterion(selected == s.on_when_selected, s.id);
        return true;
      }
    }
    // In this group the button that loses the selection reports a change as well, so only the
    // selected one may act.
    if (selected && (name == L"btn_all" || name == L"btn_one_start" || name == L"btn_two_start" ||
                     name == L"btn_three_start")) {
      const std::wstring text = option->GetText().GetData();
      // The level is read from the button's text, so the texts in the layout and here must agree.
      // An unknown text keeps the level as it was.
      criteria_.star_level = text == L"全部"   ? 4
                             : text == L"一星" ? 1
                             : text == L"二星" ? 2
                             : text == L"三星" ? 3
                                               : criteria_.star_level;
      UpdateNextDayOption();
      SetCriterion(criteria_.star_level != 4, c::kStarType);
    } else if (name == L"rmgnbk") {
      OnHotConceptOption(selected);
    } else if (name == L"star_type_option") {
      OnStarOption(selected);
    } else if (name == L"buy_attention_seat_op") {
      OnAttentionSeatOption(msg->pSender, selected);
    } else if (name == L"op_bottom_switch") {
      // The panel keeps its own flag and flips it at each change, so the option's selected state
      // is not looked at. The strip of 30 left when folded holds the switch itself.
      bottom_shown_ = !bottom_shown_;
      if (DuiLib::CControlUI* bottom = Find(L"bottom_layout"))
        bottom->SetVisible(bottom_shown_);
      if (DuiLib::CControlUI* sub = Find(L"lhb_zxsb_sub_layout"))
        sub->SetFixedHeight(bottom_shown_ ? 395 : 30);
    }
    return true;
  }
  if (type == DUI_MSGTYPE_ITEMSELECT && name == L"star_type_option") {
    OnStarItem(static_cast<int>(msg->wParam));
    return true;
  }
  if (type == DUI_MSGTYPE_TEXTCHANGED) {
    if (DuiLib::CControlUI* tip = Find(L"zxsb_search_tip_label"))
      tip->SetVisible(false);
    return true;
  }
  // Focus moving to one of the watched controls closes the industry menu, which is a separate
  // window.
  if (type == DUI_MSGTYPE_SETFOCUS) {
    if (menu_)
      menu_->Hide();
    return true;
  }
  if (type == DUI_MSGTYPE_ITEMSELECT &&
      (name == L"com_limit_up_tag" || name == L"com_high_low_tag")) {
    const std::wstring text = msg->pSender->GetText().GetData();
    // The kind is derived from the chosen text: the third limit-up choice gives kind 3, which the
    // criterion reads as three or more days. The text for no restriction gives 4, and 4 switches
    // the criterion off.
    if (name == L"com_limit_up_tag") {
      criteria_.limit_up_kind = text == L"全部"          ? 4
                                : text == L"首板"        ? 1
                                : text == L"2连板"       ? 2
                                : text == L"3连板及以上" ? 3
                                                         : criteria_.limit_up_kind;
      SetCriterion(criteria_.limit_up_kind != 4, c::kLimitUp);
    } else {
      criteria_.high_low_kind = text == L"全部"   ? 4
                                : text == L"高位" ? 1
                                : text == L"低位" ? 2
                                : text == L"其他" ? 3
                                                  : criteria_.high_low_kind;
      SetCriterion(criteria_.high_low_kind != 4, c::kHighLow);
    }
    return true;
  }
  if (type == DuiLib::kDateTimeExNotifySetTime && name == L"select_datetime") {
    // The picker already holds the new day at this point; OnDateChanged returns at once if it is
    // the day on screen.
    OnDateChanged(date_picker_ ? date_picker_->GetDateValue() : 0);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load") {
      RequestList();
    } else if (name == L"zxsb_reset_filter_btn") {
      ResetFilters();
    } else if (name == L"zxsb_reset_btn") {
      ClearIndustry();
    } else if (name == L"hy_category_btn") {
      ShowIndustryMenu();
    } else if (name == L"zxsb_search_btn") {
      SearchIndustry();
    } else if (name == L"lhb_zxsb_sub_ZoomIn_btn") {
      OpenSeatFrame();
    } else if (name == L"lhb_btn_jump2detail") {
      OnExplainClick();
    } else if (name == L"zxsb_compound_filter_btn") {
      OpenCompoundEditor();
    } else if (name == L"compound_filter_cancel_btn") {
      // Cleared first, so a condition message still in the queue no longer switches the sort on
      // and the editor next opens empty.
      compound_active_ = false;
      if (DuiLib::CControlUI* l = Find(L"compound_filter_enabled_layout"))
        l->SetVisible(false);
      SetCriterion(false, c::kCompound);
    }
  }
  return true;
}

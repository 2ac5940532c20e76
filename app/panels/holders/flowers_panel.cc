/*
 * Drives a stock-screening panel. Ticked conditions, or the text of a saved set, become set_,
 * which goes to the server with the trade date; the answer is kept whole in result_, narrowed by
 * local filters into shown_ and put in the grid. Selecting a grid row asks for that stock's
 * details, which fill the sections of the detail tab. Requests are answered later through a shared
 * signal hub, so the panel keeps the id of each request and matches answers against it. The text
 * in lbl_selected_text is the working record of the current screen: date changes, retries and
 * saving parse it again rather than read the options.
 */
#include "app/panels/holders/flowers_panel.h"

#include <ctime>
#include <utility>

#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/holders/holder_files.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_th_flowers_panel.xml";
// These options work only on the stocks already received: ticking one filters result_ again and
// sends no request, unlike the condition options, which wait for a search.
constexpr const wchar_t* kFilterOptions[] = {L"op_1day",     L"op_3day",     L"op_5day",
                                             L"op_hide_kcb", L"op_hide_cyb", L"op_hide_cxg"};

// GetInterface returns an untyped pointer, so the cast is right only because the name asked for
// matches the type. A null control gives null, which lets callers pass a failed lookup straight
// in.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// Local calendar date packed as yyyymmdd. For 5 March 2024, tm_year is 124 and tm_mon is 2, so
// (124 + 1900) * 10000 + (2 + 1) * 100 + 5 = 20240305.
int32_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// Wraps the store's lookups as callables for FilterStockList, so the filter code needs no
// knowledge of the store. The field today is left unset here; ApplyFilters fills it on a copy for
// each pass.
ScreenFilterSources StoreSources() {
  ScreenFilterSources s;
  auto* store = data_center::CPTDBEngine::GetInstance();
  s.quote = [store](int16_t m, const std::string& c, data_center::StockHqRecord* q) {
    return store->GetCurrStockData(m, c, q);
  };
  s.info = [store](int16_t m, const std::string& c, data_center::KeySearchStockInfo* i) {
    return store->GetMarketCodeInfo(m, c, i);
  };
  // A stock without a record gets listing date 0, so the filter has to read 0 as unknown and not
  // as a very early date.
  s.listing_date = [store](int16_t m, const std::string& c) {
    data_center::CWRecord cw;
    return store->GetCWData(m, c, &cw) ? cw.listDate : 0;
  };
  return s;
}

}  // namespace

// The signals belong to a hub shared with other requesters, so a handler here can be called with
// answers this panel never asked for. That is why the handlers compare request ids before they
// touch any state.
MarketHushenToolFlowersPanel::MarketHushenToolFlowersPanel(DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_tool_three_start_container"), sources_(StoreSources()) {
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSpecifiedSizeSearchServerDayList.connect(this,
                                                     &MarketHushenToolFlowersPanel::OnTradeDates);
  hub.sigGetThreeFlowersStock.connect(this, &MarketHushenToolFlowersPanel::OnStockList);
  hub.sigGetFunctionExplainInfo.connect(this, &MarketHushenToolFlowersPanel::OnHelpAnswer);
  hub.sigGetThreeStarCondition.connect(this, &MarketHushenToolFlowersPanel::OnSavedSets);
  hub.sigGetThreeStarDetail.connect(this, &MarketHushenToolFlowersPanel::OnThreeStarDetail);
  hub.sigSaveThreeStarCondition.connect(this, &MarketHushenToolFlowersPanel::OnSaved);
  hub.sigDeleteThreeStarCondition.connect(this, &MarketHushenToolFlowersPanel::OnDeleted);
  // Yields true when the box returns 0, which DeleteCondition takes as consent. The owner window
  // is null while the panel has no paint manager.
  box_ = [this](const std::wstring& title, const std::wstring& text, bool ask) {
    HWND owner = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
    return CMsgBoxLargeWnd::ShowMsgBox(owner, title.c_str(), text.c_str(),
                                       ask ? kMsgBoxOkCancel : kMsgBoxOk) == 0;
  };
  SetStayPageInfo("sxgz", "sxgz");
}

// Each connect in the constructor has its disconnect here; a new signal needs a line in both
// places.
MarketHushenToolFlowersPanel::~MarketHushenToolFlowersPanel() {
  StopStayTimer();
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSpecifiedSizeSearchServerDayList.disconnect(this);
  hub.sigGetThreeFlowersStock.disconnect(this);
  hub.sigGetFunctionExplainInfo.disconnect(this);
  hub.sigGetThreeStarCondition.disconnect(this);
  hub.sigGetThreeStarDetail.disconnect(this);
  hub.sigSaveThreeStarCondition.disconnect(this);
  hub.sigDeleteThreeStarCondition.disconnect(this);
}

LPVOID MarketHushenToolFlowersPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenToolFlowersPanel"))
    return this;
  return TimerPanelBase::GetInterface(name);
}

// Makes the date control for the class name DateTimeEx. Create later picks up that instance
// through its interface name as dateControl_.
DuiLib::CControlUI* MarketHushenToolFlowersPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  return nullptr;
}

// A layout that can't be built is the one failure reported: it returns false before anything is
// wired. After that each control lookup is checked on its own, so a layout lacking a control loses
// that function and the rest still works.
bool MarketHushenToolFlowersPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“三星高照”窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    grid_->SetMenuOwner(paint_manager(), this);
    if (GridCtrl* g = grid_->grid()) {
      g->default_sort_column = 5;
      g->sort_column = 5;
    }
    grid_->SetEmptyTips(L"暂无数据");
  }
  if (DuiLib::CControlUI* bar = FindSubControl(L"op_condition_list"))
    bar->OnSize += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnBarSize);
  // One handler serves the panel and all the named controls and tells them apart by sender name
  // and message type. A new button therefore needs its name in this list and a branch in
  // OnControlNotify.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnControlNotify);
  for (const wchar_t* name :
       {L"btn_pre_day", L"btn_next_day", L"dt_three_flower", L"btn_filter_search",
        L"threeflower_btn_jump2detail", L"import_pick_visual_btn", L"retry_load_flower_sub",
        L"btn_save", L"retry_load_condition"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnControlNotify);
  }
  for (const HolderChangeCondition& c : HolderChangeConditions()) {
    if (DuiLib::CControlUI* o = FindSubControl(c.option))
      o->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnControlNotify);
  }
  for (const wchar_t* name : kFilterOptions) {
    if (DuiLib::CControlUI* o = FindSubControl(name))
      o->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnControlNotify);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"dt_three_flower"))
    dateControl_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (dateControl_) {
    dateControl_->no_future_days = false;
    dateControl_->no_today_button = true;
    // Stays disabled until OnTradeDates has a usable list, so no date can be picked before the
    // trading days are known.
    dateControl_->SetEnabled(false);
    RequestTradeDates();
  }
  // Hidden until the first screen or filter pass; ShowConditionBar brings it back.
  if (DuiLib::CControlUI* bar = FindSubControl(L"op_condition_list"))
    bar->SetVisible(false);
  // Page 5 is the state before any screen has run. Later code picks only pages 0 to 3 on these two
  // tabs.
  SelectPage(L"flower_sub_tab", 5);
  SelectPage(L"detail_sub_tab", 5);
  if (DuiLib::CControlUI* list = FindSubControl(L"list_setting"))
    list->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnSavedNotify);
  // The height of these three tile sections depends on how many tiles fit in a row, so a change of
  // width has to recompute it.
  for (const wchar_t* name : {L"lay_ggzc", L"lay_dzjy", L"lay_gmcg"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnSize += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnDetailTileSize);
  }
  RequestSavedSets();
  return true;
}

// Layout can call this many times with the same result, so the rectangles are logged only when
// their text differs from the last one logged. Empty panel rectangles are skipped, as the controls
// have no useful place then.
void MarketHushenToolFlowersPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  TimerPanelBase::SetPos(rc, bNeedInvalidate);
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  const std::wstring text =
      ScreenRectsText(this, {L"op_SMZC", L"op_SMZC_YGSM", L"op_GGZC", L"op_DZJY", L"op_1day",
                             L"btn_filter_search", L"grid_stock", L"btn_pre_day", L"btn_save"});
  if (text.empty() || text == loggedRects_)
    return;
  loggedRects_ = text;
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] screen rects:%s", text.c_str());
}

// Pages as this code uses them: on flower_sub_tab and detail_sub_tab, 0 is content, 1 waiting, 2
// nothing to show and 3 failure. On three_condition_sub_tab, 0 is the list, 1 loading, 2 empty, 3
// a failed load and 4 a failed save or delete. A missing tab is ignored.
void MarketHushenToolFlowersPanel::SelectPage(const wchar_t* tab, int page) {
  if (DuiLib::CControlUI* c = FindSubControl(tab)) {
    if (auto* t = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      t->SelectItem(page);
  }
}

// Gives -1 when the tab is missing. The const_cast is there because FindSubControl isn't const;
// nothing is changed through it.
int MarketHushenToolFlowersPanel::flower_page() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(L"flower_sub_tab");
  auto* t = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return t ? t->GetCurSel() : -1;
}

// A missing label and an empty one both give an empty string, which callers read as no condition
// chosen.
std::wstring MarketHushenToolFlowersPanel::LabelText(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(name);
  return c ? std::wstring(c->GetText().GetData()) : std::wstring();
}

void MarketHushenToolFlowersPanel::SetOption(const wchar_t* name, bool selected) {
  if (DuiLib::COptionUI* o = AsOption(FindSubControl(name)))
    o->Selected(selected);
}

bool MarketHushenToolFlowersPanel::IsOptionSelected(const wchar_t* name) const {
  DuiLib::COptionUI* o =
      AsOption(const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(name));
  return o != nullptr && o->IsSelected();
}

// Checks for a model first, since the grid has none until InstallModel runs.
int MarketHushenToolFlowersPanel::shown_rows() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g && g->model() ? g->GetRowCount() : 0;
}

void MarketHushenToolFlowersPanel::ShowConditionBar() {
  if (DuiLib::CControlUI* bar = FindSubControl(L"op_condition_list"))
    bar->SetVisible(true);
}

// The names come from the user data of the option controls, at the same index as
// HolderChangeConditions. ComposeConditionText writes with them and ParseConditionText reads with
// them, so changing a name in the layout affects whether texts saved earlier can still be parsed.
// A missing option leaves its name empty.
std::array<std::wstring, kConditionCount> MarketHushenToolFlowersPanel::ConditionNames() const {
  std::array<std::wstring, kConditionCount> names;
  for (int i = 0; i < kConditionCount; ++i) {
    if (DuiLib::CControlUI* c = const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(
            HolderChangeConditions()[i].option))
      names[i] = c->GetUserData().GetData();
  }
  return names;
}

// Reads the options as they stand now, so each filter pass follows the latest ticks without a
// stored copy.
ScreenFilters MarketHushenToolFlowersPanel::Filters() const {
  ScreenFilters f;
  f.day1 = IsOptionSelected(L"op_1day");
  f.day3 = IsOptionSelected(L"op_3day");
  f.day5 = IsOptionSelected(L"op_5day");
  f.hide_kcb = IsOptionSelected(L"op_hide_kcb");
  f.hide_cyb = IsOptionSelected(L"op_hide_cyb");
  f.hide_new = IsOptionSelected(L"op_hide_cxg");
  return f;
}

// ---- Trade dates ----

void MarketHushenToolFlowersPanel::RequestTradeDates() {
  // An empty cache asks for 500 days; a cache that already holds dates asks for just 5.
  const bool empty = DateListCache::GetInstance()->pick_dates().empty();
  datesId_ = DataWapi::GetInstance()->GetSpecifiedSizeSearchServerDayList(empty ? 500 : 5);
}

void MarketHushenToolFlowersPanel::OnTradeDates(int ok,
                                                const data_wapi_signal::GetDayListRsp& rsp) {
  // An id of 0 means no request is pending. The test for 0 comes first so that an answer whose own
  // id is 0 can't match.
  if (datesId_ == 0 || rsp.request.requestId != datesId_)
    return;
  // Cleared before the result is checked, so a repeat of the same answer is dropped. After a
  // failed or empty answer the date control stays disabled and date_ keeps its value.
  datesId_ = 0;
  if (ok != 1 || rsp.days.empty())
    return;
  auto* cache = DateListCache::GetInstance();
  cache->SetPickDates(rsp.days);
  // Read back from the cache and not from the answer, because the answer may hold only 5 days
  // while the cache may hold more.
  const std::vector<int32_t>& dates = cache->pick_dates();
  if (dateControl_) {
    for (int32_t d : dates)
      dateControl_->trading_days.push_back(miscutil::DateIntToTime(d));
  }
  // Must be set before SetDate: the notice sent there is ignored by OnControlNotify while date_ is
  // 0, and then a condition already shown would not be screened for this date.
  date_ = dates.back();
  SetDate(date_);
  if (dateControl_)
    dateControl_->SetEnabled(true);
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] trade dates[%d] date[%d]",
                   static_cast<int>(dates.size()), date_);
}

// Moves the control and sends the set-time notice itself. The notice is sent synchronously, so
// OnControlNotify has updated date_, and started a new screen if a condition is shown, by the time
// this returns.
void MarketHushenToolFlowersPanel::SetDate(int32_t date) {
  if (!dateControl_)
    return;
  dateControl_->SetTime(miscutil::DateIntToTime(date), false);
  dateControl_->UpdateText();
  if (paint_manager())
    paint_manager()->SendNotify(dateControl_, DuiLib::kDateTimeExNotifySetTime, 0, 0, false);
}

// Leaves date_ alone; it changes through the notice that SetDate sends. A result of 0 or the same
// date stops here, so pressing the button at the end of the list doesn't send the same screen
// again.
void MarketHushenToolFlowersPanel::StepDate(int step) {
  const int32_t next = DateListCache::GetInstance()->StepDate(1, date_, step);
  if (next == 0 || next == date_)
    return;
  SetDate(next);
}

// ---- Conditions and the screen ----

void MarketHushenToolFlowersPanel::OnOptionChanged(const std::wstring& name) {
  // Writing an option back with SetOption can raise another select-changed notice, which lands
  // here again. While guard_ is false such nested calls are dropped, so one click is handled once.
  if (!guard_)
    return;
  guard_ = false;
  const auto& conditions = HolderChangeConditions();
  std::array<bool, kConditionCount> selected{};
  int changed = -1;
  for (int i = 0; i < kConditionCount; ++i) {
    selected[i] = IsOptionSelected(conditions[i].option);
    if (name == conditions[i].option)
      changed = i;
  }
  if (changed >= 0) {
    // KeepGroupExclusive edits the copy in selected. Comparing it with the state before means only
    // the options it switched are written back to the controls.
    const std::array<bool, kConditionCount> before = selected;
    KeepGroupExclusive(changed, &selected);
    for (int i = 0; i < kConditionCount; ++i) {
      if (before[i] != selected[i])
        SetOption(conditions[i].option, selected[i]);
    }
  } else {
    // Not a condition, so it may be a filter. The order matters: ApplyFilters renews shown_, and
    // InstallModel then builds the grid rows from it. The detail tab goes to its empty page
    // because the grid rows are replaced.
    for (const wchar_t* f : kFilterOptions) {
      if (name == f) {
        SelectPage(L"detail_sub_tab", 2);
        ApplyFilters();
        if (grid_ && paint_manager() && paint_manager()->GetPaintWindow())
          paint_manager()->SetFocus(grid_);
        InstallModel();
        break;
      }
    }
  }
  // Every path above has to reach this line. A return added in between would leave the guard down
  // and all later option changes would be ignored.
  guard_ = true;
}

// Turns the ticks into text first and then runs the screen, because RunScreen decides by that text
// whether there is anything to ask for. With nothing ticked the current screen stays as it is.
void MarketHushenToolFlowersPanel::OnSearch() {
  std::array<bool, kConditionCount> flags{};
  bool any = false;
  for (int i = 0; i < kConditionCount; ++i) {
    flags[i] = IsOptionSelected(HolderChangeConditions()[i].option);
    any = any || flags[i];
  }
  if (!any)
    return;
  ShowConditionText(ComposeConditionText(flags, ConditionNames()));
  if (DuiLib::CControlUI* c = FindSubControl(L"list_setting")) {
    // The shown text no longer comes from a saved set, so the list's selection is cleared. An
    // item-select notice with index -1 would make OnSavedNotify show an empty text and wipe the
    // one just composed.
    if (auto* list = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")))
      list->SelectItem(-1, false, false);
  }
  RunScreen(true);
}

// Dropping detailId_ makes a detail answer still on its way for the old list count as foreign, so
// it can't fill the tab of the new one. With no condition text, nothing is sent and both tabs show
// their empty page.
void MarketHushenToolFlowersPanel::RunScreen(bool from_options) {
  detail_ = data_wapi_signal::GetThreeStarDetailRsp{};
  detailId_ = 0;
  if (!LabelText(L"lbl_selected_text").empty()) {
    BuildConditionSet(from_options);
    RequestStockList();
    return;
  }
  ShowConditionBar();
  SelectPage(L"flower_sub_tab", 2);
  SelectPage(L"detail_sub_tab", 2);
}

// Rebuilds set_ from scratch, either from the ticks or by parsing the shown text. Only a fresh
// search uses the ticks: they may have changed since without a search, and choosing a saved set
// doesn't tick them. Run it before RequestStockList or RequestDetail, as both read set_.
void MarketHushenToolFlowersPanel::BuildConditionSet(bool from_options) {
  set_ = HolderChangeConditionSet{};
  // Text such as "20240305", or empty while no trade date is known.
  set_.trade_date = date_ > 0 ? std::to_string(date_) : std::string();
  const auto& conditions = HolderChangeConditions();
  if (from_options) {
    for (int i = 0; i < kConditionCount; ++i)
      set_.flags[i] = IsOptionSelected(conditions[i].option);
  } else {
    set_.flags = ParseConditionText(LabelText(L"lbl_selected_text"), ConditionNames());
  }
  for (int i = 0; i < kConditionCount; ++i) {
    if (!set_.flags[i] || conditions[i].label == nullptr)
      continue;
    // Conditions 0 to 3 share one caption and the later ones the other, so index 3 writes lbl_smzc
    // and index 4 writes lbl_dzjy. If two flagged conditions share a caption, the later one in the
    // table wins. The split depends on the order of HolderChangeConditions.
    if (DuiLib::CControlUI* label = FindSubControl(i < 4 ? L"lbl_smzc" : L"lbl_dzjy"))
      label->SetText(conditions[i].label);
  }
}

// Puts both tabs on their waiting page and sends the flags of set_ as item keys. It doesn't
// refresh set_ itself, so the caller has to have built it for the current text and date.
void MarketHushenToolFlowersPanel::RequestStockList() {
  ShowConditionBar();
  SelectPage(L"flower_sub_tab", 1);
  SelectPage(L"detail_sub_tab", 1);
  std::vector<std::string> ticked;
  for (int i = 0; i < kConditionCount; ++i) {
    if (set_.flags[i])
      ticked.push_back(HolderChangeConditions()[i].item_key);
  }
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeThreeFlowersStockRequest(date_, ticked);
  // The id is stored before the request is sent, so the answer can be matched however soon it
  // comes. A newer request overwrites it, and the answer to the older one is then ignored.
  listId_ = request.requestId;
  wapi->GetThreeFlowersStock(request);
}

void MarketHushenToolFlowersPanel::OnStockList(
    int ok,
    const data_wapi_signal::GetThreeFlowersStockRsp& rsp) {
  if (listId_ == 0 || rsp.request.requestId != listId_)
    return;
  listId_ = 0;
  // Kept unfiltered, so that unticking a filter later can bring stocks back without asking the
  // server again.
  result_ = rsp.stockIds;
  ShowConditionBar();
  if (ok != 1) {
    // shown_ is also what the import button hands over, so the stocks of the previous screen must
    // not stay in it after a failure.
    shown_.clear();
    SelectPage(L"flower_sub_tab", 3);
  } else if (result_.empty()) {
    shown_.clear();
    SelectPage(L"flower_sub_tab", 2);
    SelectPage(L"detail_sub_tab", 2);
  } else {
    SelectPage(L"flower_sub_tab", 0);
    SelectPage(L"detail_sub_tab", 2);
    // If no trade date has arrived yet, the date of the answer is taken over. A nonzero date_ also
    // lets OnControlNotify accept date changes from now on.
    if (date_ == 0)
      date_ = rsp.tradeDate;
    // May switch the tab set above to the empty page when the filters leave nothing. It has to
    // precede InstallModel, which reads shown_.
    ApplyFilters();
    if (grid_ && paint_manager() && paint_manager()->GetPaintWindow())
      paint_manager()->SetFocus(grid_);
    InstallModel();
  }
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] ok[%d] date[%d] stocks[%d] shown[%d]", ok,
                   date_, static_cast<int>(result_.size()), static_cast<int>(shown_.size()));
}

// Filters from result_ each time, never from the previous shown_, so passes don't build on one
// another. It changes shown_ and the page but not the grid rows; the caller installs a model or
// syncs the existing one.
void MarketHushenToolFlowersPanel::ApplyFilters() {
  ScreenFilterSources sources = sources_;
  // Read anew for each pass, so a panel left open past midnight filters with the new date.
  sources.today = Today();
  shown_ = FilterStockList(result_, Filters(), sources);
  ShowConditionBar();
  if (shown_.empty()) {
    if (grid_)
      grid_->SeleteRowFocus(-1);
    SelectPage(L"flower_sub_tab", 2);
  } else {
    SelectPage(L"flower_sub_tab", 0);
  }
}

void MarketHushenToolFlowersPanel::InstallModel() {
  if (!grid_)
    return;
  // A fresh model is made for each new list or filter click. Quote pushes instead update the rows
  // of the model already installed.
  auto* model = new GridModelStockThreeStart;
  model->InitColumns(shown_);
  // Each quote push re-applies the day filters to the rows in place.
  model->on_data = [this](GridModelStockThreeStart* m) {
    const ScreenFilters f = Filters();
    // Without a day filter, a push leaves the set of rows alone. The last test ignores a model
    // that has since been replaced: its push must not refilter the list on behalf of the grid's
    // present model.
    if (!(f.day1 || f.day3 || f.day5) || grid_ == nullptr || grid_->grid() == nullptr ||
        grid_->grid()->model() != m)
      return;
    ApplyFilters();
    // Brings the rows in line with the shown_ just computed, and only then tells the views to
    // redraw.
    m->SyncStocks(shown_);
    m->NotifyViews(0, 0);
  };
  grid_->SetDataModel(model, 1);
}

// ---- Saved condition sets ----

namespace {

// In a saved-set row, data_text carries two things: its text is the set's name and its user data
// the key used for deletion. A null row, or one without the label, gives null.
DuiLib::CControlUI* RowLabel(DuiLib::CControlUI* row) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  return box ? box->FindSubControl(L"data_text") : nullptr;
}

}  // namespace

// Used for the first load, for the retry button and after a save, so the list shown is the one the
// server holds.
void MarketHushenToolFlowersPanel::RequestSavedSets() {
  SelectPage(L"three_condition_sub_tab", 1);
  loadId_ = DataWapi::GetInstance()->GetThreeStarCondition();
}

void MarketHushenToolFlowersPanel::OnSavedSets(
    int ok,
    const data_wapi_signal::GetThreeStarConditionRsp& rsp) {
  if (loadId_ == 0 || rsp.request.requestId != loadId_)
    return;
  loadId_ = 0;
  saved_.clear();
  if (ok != 1) {
    SelectPage(L"three_condition_sub_tab", 3);
    return;
  }
  saved_ = rsp.conditions;
  // The sets can arrive while a screen is displayed, so set_ is derived from the text shown and
  // not from any entry of the answer.
  BuildConditionSet(false);
  FillSavedList();
  SelectPage(L"three_condition_sub_tab", saved_.empty() ? 2 : 0);
  // Must follow FillSavedList, because the saved state and the count are taken from the rows in
  // the list control.
  UpdateSaveState();
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] saved sets[%d]",
                   static_cast<int>(saved_.size()));
}

void MarketHushenToolFlowersPanel::FillSavedList() {
  DuiLib::CControlUI* c = FindSubControl(L"list_setting");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (!list)
    return;
  // The rows are replaced, not merged, so a reload can't produce duplicates.
  list->RemoveAll();
  const std::wstring item =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_th_flowers_sm_list_item.xml";
  for (const data_wapi_signal::ThreeStarConditionItem& set : saved_) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(item.c_str(), nullptr, nullptr, paint_manager(), nullptr);
    // A row that can't be built is skipped, so the control may hold fewer rows than saved_. Code
    // that needs a row therefore goes by its label and not by its index in saved_.
    if (!row)
      continue;
    auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    DuiLib::CControlUI* label = box ? box->FindSubControl(L"data_text") : nullptr;
    DuiLib::CControlUI* del = box ? box->FindSubControl(L"delete_btn") : nullptr;
    if (label && del) {
      label->SetText(set.conditionName.c_str());
      label->SetToolTip(set.conditionName.c_str());
      // The key is kept in wide form because user data is wide text. It is turned back into GBK
      // when the delete request is made, and OnDeleted compares in the wide form.
      label->SetUserData(sysapi::GbkToWide(set.delItem).c_str());
      // Rows are created after Create has wired the fixed controls, so each delete button needs
      // its own link to the handler.
      del->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnSavedNotify);
      del->OnSize += DuiLib::MakeDelegate(this, &MarketHushenToolFlowersPanel::OnDeleteButtonSize);
    }
    list->Add(row);
  }
}

// Where a saved set's delete button is on the screen, each time it moves:
// the way to click it from outside (the program's stages).
bool MarketHushenToolFlowersPanel::OnDeleteButtonSize(void* param) {
  auto* button = static_cast<DuiLib::CControlUI*>(param);
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND w = pm != nullptr ? pm->GetPaintWindow() : nullptr;
  DuiLib::CControlUI* parent = button ? button->GetParent() : nullptr;
  // The row is the button's grandparent in the item layout. OnSavedNotify climbs the same two
  // levels, so another container around the button would affect both.
  DuiLib::CControlUI* label = RowLabel(parent ? parent->GetParent() : nullptr);
  const RECT r = button ? button->GetPos() : RECT{};
  // Nothing is logged until the panel has a window and the button has been given a real area.
  if (w == nullptr || label == nullptr || r.right <= r.left || r.bottom <= r.top)
    return true;
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] saved set[%s] delete_btn[%d,%d,%d,%d]",
                   label->GetText().GetData(), static_cast<int>(tl.x), static_cast<int>(tl.y),
                   static_cast<int>(br.x), static_cast<int>(br.y));
  return true;
}

// Counts the rows in the control, not the entries of saved_. OnDeleted takes a row out of the
// control directly, so this is the number the user sees.
int MarketHushenToolFlowersPanel::saved_rows() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(L"list_setting");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  return list ? list->GetCount() : 0;
}

int MarketHushenToolFlowersPanel::condition_page() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(L"three_condition_sub_tab");
  auto* t = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return t ? t->GetCurSel() : -1;
}

// A screen counts as saved when some row's text equals the shown text exactly; the conditions
// themselves aren't compared. The save button and its saved counterpart swap on that result, and
// the count label shows the rows, for instance 3条 for three. Call it after any change to the text
// or the rows.
void MarketHushenToolFlowersPanel::UpdateSaveState() {
  DuiLib::CControlUI* c = FindSubControl(L"list_setting");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  const int n = list ? list->GetCount() : 0;
  const std::wstring shown = LabelText(L"lbl_selected_text");
  bool saved = false;
  for (int i = 0; i < n && !saved; ++i) {
    DuiLib::CControlUI* label = RowLabel(list->GetItemAt(i));
    saved = label != nullptr && shown == label->GetText().GetData();
  }
  if (DuiLib::CControlUI* b = FindSubControl(L"btn_save"))
    b->SetVisible(!saved);
  if (DuiLib::CControlUI* b = FindSubControl(L"btn_saved"))
    b->SetVisible(saved);
  if (DuiLib::CControlUI* l = FindSubControl(L"lbl_record_count"))
    l->SetText(sysapi::FormatW(L"%d条", n).c_str());
}

// The label has to be written first, since UpdateSaveState reads the text back from it. Empty text
// also hides the label.
void MarketHushenToolFlowersPanel::ShowConditionText(const std::wstring& text) {
  if (DuiLib::CControlUI* label = FindSubControl(L"lbl_selected_text")) {
    label->SetVisible(!text.empty());
    label->SetText(text.c_str());
    label->SetToolTip(text.c_str());
  }
  current_.conditionName = text;
  UpdateSaveState();
}

void MarketHushenToolFlowersPanel::SaveCondition() {
  // With 9 rows a save goes through and makes the tenth; with 10 it is refused before anything is
  // sent.
  if (saved_rows() >= 10) {
    box_(L"提示", L"常用选股条件不能超过10条，请删除后再保存！", false);
    return;
  }
  // The set is named by the condition text shown.
  const std::wstring name = LabelText(L"lbl_selected_text");
  if (name.empty())
    return;
  // The flags are parsed from the same text that names the set, so the name and the stored
  // conditions agree even if the ticks were changed after the search.
  BuildConditionSet(false);
  std::vector<std::string> ticked;
  for (int i = 0; i < kConditionCount; ++i) {
    if (set_.flags[i])
      ticked.push_back(HolderChangeConditions()[i].item_key);
  }
  saveId_ = DataWapi::GetInstance()->SaveThreeStarCondition(name, date_, ticked);
}

void MarketHushenToolFlowersPanel::OnSaved(int ok,
                                           const data_wapi_signal::SaveThreeStarConditionRsp& rsp) {
  if (saveId_ == 0 || rsp.request.requestId != saveId_)
    return;
  saveId_ = 0;
  // Reloads instead of adding a row locally, because the new set's delete key comes with the
  // server's list.
  if (ok == 1)
    RequestSavedSets();
  else
    SelectPage(L"three_condition_sub_tab", 4);
}

// Shows the set's name as the condition text and screens by it at once, using the current trade
// date. An empty name, as when the selection is cleared, only blanks the text.
void MarketHushenToolFlowersPanel::SelectSavedSet(const std::wstring& name) {
  ShowConditionText(name);
  if (name.empty())
    return;
  // Finds the full entry for current_. Without a match current_ has only its name renewed, and the
  // screen still runs, since set_ is parsed from the text.
  for (const data_wapi_signal::ThreeStarConditionItem& set : saved_) {
    if (set.conditionName == name) {
      current_ = set;
      break;
    }
  }
  BuildConditionSet(false);
  RequestStockList();
}

void MarketHushenToolFlowersPanel::DeleteCondition(const std::string& key,
                                                   const std::wstring& name) {
  if (!box_(L"删除确认", L"确认删除\"" + name + L"\"?", true))
    return;
  // Kept until the answer arrives, because OnDeleted finds the row by this key. Nothing is stored
  // or sent if the user declines.
  deletingKey_ = key;
  deleteId_ = DataWapi::GetInstance()->DeleteThreeStarCondition(key);
}

void MarketHushenToolFlowersPanel::OnDeleted(
    int ok,
    const data_wapi_signal::DeleteThreeStarConditionRsp& rsp) {
  if (deleteId_ == 0 || rsp.request.requestId != deleteId_)
    return;
  deleteId_ = 0;
  if (ok != 1) {
    SelectPage(L"three_condition_sub_tab", 4);
    return;
  }
  // The row of the deleted key goes, wherever the list has moved it since
  // the click (a reload may have come in between).
  DuiLib::CControlUI* c = FindSubControl(L"list_setting");
  auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (list) {
    const std::wstring key = sysapi::GbkToWide(deletingKey_);
    for (int i = 0; i < list->GetCount(); ++i) {
      DuiLib::CControlUI* label = RowLabel(list->GetItemAt(i));
      if (label && key == label->GetUserData().GetData()) {
        // The loop ends right after the removal: the later rows move down by one and the label
        // just compared belonged to the removed row.
        list->RemoveAt(i);
        break;
      }
    }
    list->Invalidate();
  }
  // Taken from the rows left after the removal, so deleting the last set switches to the empty
  // page. The following update offers saving again if the deleted set was the one on display.
  SelectPage(L"three_condition_sub_tab", saved_rows() > 0 ? 0 : 2);
  UpdateSaveState();
  fw::log::LogInfo(L"[MarketHushenToolFlowersPanel] deleted a set, rows[%d]", saved_rows());
}

// Serves both the list and each row's delete button, told apart by message type and sender name.
bool MarketHushenToolFlowersPanel::OnSavedNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_ITEMSELECT && msg->pSender->GetName() == L"list_setting") {
    DuiLib::CControlUI* c = FindSubControl(L"list_setting");
    auto* list = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
    // The index can be -1 or out of range when the selection is cleared. No label is then found
    // and SelectSavedSet gets an empty name.
    const int index = static_cast<int>(msg->wParam);
    DuiLib::CControlUI* label =
        list && index >= 0 && index < list->GetCount() ? RowLabel(list->GetItemAt(index)) : nullptr;
    SelectSavedSet(label ? std::wstring(label->GetText().GetData()) : std::wstring());
  } else if (type == DUI_MSGTYPE_CLICK && msg->pSender->GetName() == L"delete_btn") {
    DuiLib::CControlUI* parent = msg->pSender->GetParent();
    DuiLib::CControlUI* row = parent ? parent->GetParent() : nullptr;
    DuiLib::CControlUI* label = RowLabel(row);
    if (label)
      DeleteCondition(sysapi::WideToGbk(label->GetUserData().GetData()),
                      label->GetText().GetData());
  }
  return true;
}

// ---- Details ----

namespace {

constexpr const wchar_t* kItemFolder =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";
// ARGB values: red for gains and green for losses, as is usual on Chinese markets.
constexpr DWORD kUp = 0xFFEA2827;
constexpr DWORD kDown = 0xFF31ED24;

// The colour for 0 is passed in because the lists and the tiles use different neutral colours. For
// example, 1.5 gives kUp, -0.2 gives kDown and 0 gives the argument.
DWORD SignColour(double v, DWORD zero) {
  return v > 0 ? kUp : v < 0 ? kDown : zero;
}

// Accepts a null row, so the fill code can pass on the result of Item unchecked. A colour of 0
// keeps the colour from the layout, and a control that isn't a label gets only its text.
void SetIn(DuiLib::CControlUI* row,
           const wchar_t* name,
           const std::wstring& text,
           bool tip,
           DWORD colour = 0) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  if (!c)
    return;
  c->SetText(text.c_str());
  if (tip)
    c->SetToolTip(text.c_str());
  if (colour != 0) {
    if (auto* label = static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")))
      label->SetTextColor(colour);
  }
}

}  // namespace

// Shows the waiting page before asking. Selecting another stock meanwhile replaces detailId_, so
// only the last selection's answer is displayed.
void MarketHushenToolFlowersPanel::OnStockSelected(int16_t market, const std::string& code) {
  selectedCode_ = code;
  selectedId_ = SecurityIdOf(market, code);
  SelectPage(L"detail_sub_tab", 1);
  RequestDetail();
}

void MarketHushenToolFlowersPanel::RequestDetail() {
  // Skipped only when set_ has neither a date nor a condition; either one is enough to ask.
  if (set_.trade_date.empty() && !set_.Any())
    return;
  std::vector<std::string> ticked;
  for (int i = 0; i < kConditionCount; ++i) {
    if (set_.flags[i])
      ticked.push_back(HolderChangeConditions()[i].item_key);
  }
  // The body is built from set_ and not from the live ticks, so the details belong to the screen
  // that produced the list.
  detailId_ = DataWapi::GetInstance()->GetThreeStarDetail(
      sysapi::Utf8ToWide(DetailBody(set_, selectedId_, selectedCode_)));
}

DuiLib::CContainerUI* MarketHushenToolFlowersPanel::Section(const wchar_t* name) const {
  // The sections belong to the layout and live as long as the panel: each
  // is looked up once, not through the rows of every answer.
  auto it = sections_.find(name);
  if (it != sections_.end())
    return it->second;
  DuiLib::CControlUI* c = const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(name);
  auto* section = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  // Only a found section is remembered; a failed lookup is tried again on the next call.
  if (section)
    sections_[name] = section;
  return section;
}

int MarketHushenToolFlowersPanel::section_items(const wchar_t* name) const {
  DuiLib::CContainerUI* s = Section(name);
  // A hidden section counts as 0 even if it still holds rows: for a new answer the two list
  // sections are hidden first and emptied only when they are filled again.
  return s && s->IsVisible() ? s->GetCount() : 0;
}

int MarketHushenToolFlowersPanel::detail_page() const {
  DuiLib::CControlUI* c =
      const_cast<MarketHushenToolFlowersPanel*>(this)->FindSubControl(L"detail_sub_tab");
  auto* t = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return t ? t->GetCurSel() : -1;
}

// The parent goes with the section, as it has a fixed height of its own and would otherwise leave
// a blank block in the detail page.
void MarketHushenToolFlowersPanel::ShowSection(DuiLib::CContainerUI* section, bool shown) {
  if (!section)
    return;
  section->SetVisible(shown);
  if (DuiLib::CControlUI* parent = section->GetParent())
    parent->SetVisible(shown);
}

DuiLib::CControlUI* MarketHushenToolFlowersPanel::Item(const wchar_t* layout) {
  // Each item layout is read and parsed once; its later items are built
  // from the parsed layout (an answer brings up to 50 items a section).
  std::unique_ptr<DuiLib::CDialogBuilder>& builder = itemBuilders_[layout];
  if (builder)
    return builder->Create(nullptr, paint_manager(), nullptr);
  builder = std::make_unique<DuiLib::CDialogBuilder>();
  const std::wstring path = std::wstring(kItemFolder) + layout;
  DuiLib::CControlUI* item =
      builder->Create(path.c_str(), nullptr, nullptr, paint_manager(), nullptr);
  if (!item)
    builder.reset();  // Read it again next time.
  return item;
}

void MarketHushenToolFlowersPanel::OnThreeStarDetail(
    int ok,
    const data_wapi_signal::GetThreeStarDetailRsp& rsp) {
  // Only the answer for the stock selected last.
  if (detailId_ == 0 || rsp.request.requestId != detailId_)
    return;
  // Copied into the panel first, because the fill functions below read detail_ by index and not
  // the answer.
  detail_ = rsp;
  if (ok == 0) {
    detail_ = data_wapi_signal::GetThreeStarDetailRsp{};
    SelectPage(L"detail_sub_tab", 3);
    return;
  }
  // All sections start hidden and only those with data are shown again, so nothing of the
  // previously selected stock remains.
  for (const wchar_t* name : {L"list_smzc", L"list_xwyd"})
    ShowSection(Section(name), false);
  for (const wchar_t* name : {L"lay_ggzc", L"lay_dzjy", L"lay_gmcg"}) {
    if (DuiLib::CContainerUI* s = Section(name))
      s->RemoveAll();
    ShowSection(Section(name), false);
  }
  auto fill_list = [this](const wchar_t* name, int n, auto&& fill) {
    DuiLib::CContainerUI* list = Section(name);
    if (!list)
      return;
    list->RemoveAll();
    ShowSection(list, true);
    for (int i = 0; i < n; ++i) {
      if (DuiLib::CControlUI* row = fill(i))
        list->Add(row);
    }
    // Each row takes 30, the list adds 35 and its parent 75. Three rows give 3 * 30 + 35 = 125 for
    // the list and 165 for the parent. The height follows n, so a row that couldn't be built still
    // leaves its space.
    list->SetFixedHeight(30 * n + 35);
    if (DuiLib::CControlUI* parent = list->GetParent())
      parent->SetFixedHeight(30 * n + 75);
  };
  if (!detail_.herostock.empty()) {
    fill_list(L"list_xwyd", static_cast<int>(detail_.herostock.size()), [this](int i) {
      const data_wapi_signal::ThreeStarHeroStockItem& e = detail_.herostock[i];
      DuiLib::CControlUI* row = Item(L"market_hushen_tool_th_flowers_xwyd_list_item.xml");
      SetIn(row, L"index", std::to_wstring(i + 1), false);
      SetIn(row, L"date", miscutil::FormatDateYmd(e.tradeDate), false);
      SetIn(row, L"sblx", sysapi::GbkToWide(e.waveName), true);
      // The value is already in percent: 9.98 becomes "9.98%". Compare the block-trade rate below,
      // which is a fraction.
      SetIn(row, L"sbr_zf", sysapi::FormatW(L"%.2f%%", e.priceChg), false,
            SignColour(e.priceChg, 0xFFC4BFBC));
      SetIn(row, L"jingzhi", miscutil::FormatLargeNumberW64(e.netBuyMoney), false,
            SignColour(e.netBuyMoney, 0xFFC4BFBC));
      return row;
    });
  }
  if (!detail_.cirholdernew.empty()) {
    fill_list(L"list_smzc", static_cast<int>(detail_.cirholdernew.size()), [this](int i) {
      const data_wapi_signal::ThreeStarCirHolderItem& e = detail_.cirholdernew[i];
      DuiLib::CControlUI* row = Item(L"market_hushen_tool_th_flowers_smzc_list_item.xml");
      SetIn(row, L"index", std::to_wstring(i + 1), false);
      SetIn(row, L"name", sysapi::GbkToWide(e.holderName), true);
      SetIn(row, L"add_vol", miscutil::FormatLargeNumberW(e.changeVolume), false);
      SetIn(row, L"hold_vol", miscutil::FormatLargeInt64W(e.holdVolume), false);
      auto* box =
          row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
      // Shown only for the flag "1". Otherwise the control shrinks to one pixel; a fixed width of
      // 0 means unset in Duilib layouts and wouldn't shrink it.
      if (DuiLib::CControlUI* bull = box ? box->FindSubControl(L"bull") : nullptr) {
        if (e.bullFlag == "1")
          bull->SetVisible(true);
        else
          bull->SetFixedWidth(1);
      }
      return row;
    });
  }
  auto fill_tiles = [this](const wchar_t* name, int n, auto&& fill) {
    DuiLib::CContainerUI* tiles = Section(name);
    if (!tiles)
      return;
    tiles->RemoveAll();
    ShowSection(tiles, true);
    // OnDetailTileSize does nothing when the tag equals the new height. Overwriting the tag with
    // the item count normally makes them differ, say 2 against 180, so the parent's height is set
    // again for this section.
    if (std::wstring(name) == L"lay_dzjy")
      tiles->SetTag(static_cast<UINT_PTR>(n));
    for (int i = 0; i < n; ++i) {
      if (DuiLib::CControlUI* item = fill(i))
        tiles->Add(item);
    }
    // Called directly because a new number of tiles changes the height needed even if the
    // section's own size hasn't changed, in which case no size event can be counted on.
    OnDetailTileSize(tiles);
  };
  if (!detail_.manage.empty()) {
    fill_tiles(L"lay_ggzc", static_cast<int>(detail_.manage.size()), [this](int i) {
      const data_wapi_signal::ThreeStarManageItem& e = detail_.manage[i];
      DuiLib::CControlUI* item = Item(L"market_hushen_tool_th_flowers_ggzc_list_item.xml");
      // A day of 0 means none was given and leaves the field blank.
      SetIn(item, L"lbl_ggzc_date", e.chngDay ? miscutil::FormatDateYmd(e.chngDay) : L"", false);
      SetIn(item, L"lbl_ggzc_holder", sysapi::GbkToWide(e.holder), false);
      SetIn(item, L"lbl_ggzc_post", sysapi::GbkToWide(e.post), true);
      SetIn(item, L"lbl_ggzc_zcsl", miscutil::FormatLargeNumberW64(e.chngVol), false);
      SetIn(item, L"lbl_ggzc_zcje", miscutil::FormatLargeNumberW64(e.chngMoney), false);
      SetIn(item, L"lbl_ggzc_zcbl", sysapi::FormatW(L"%.3f%%", e.chngPct), false);
      SetIn(item, L"lbl_ggzc_jcsl", miscutil::FormatLargeNumberW64(e.endVol), false);
      SetIn(item, L"lbl_ggzc_bdrygggx", sysapi::GbkToWide(e.relation), true);
      SetIn(item, L"lbl_ggzc_bblx", sysapi::GbkToWide(e.chngRsn), true);
      return item;
    });
  }
  if (!detail_.blocktrade.empty()) {
    fill_tiles(L"lay_dzjy", static_cast<int>(detail_.blocktrade.size()), [this](int i) {
      const data_wapi_signal::ThreeStarBlockTradeItem& e = detail_.blocktrade[i];
      DuiLib::CControlUI* item = Item(L"market_hushen_tool_th_flowers_dzjy_list_item.xml");
      SetIn(item, L"lbl_dzjy_date", e.tradeDate, false);
      SetIn(item, L"lbl_dzjy_price", miscutil::FormatLargeNumberW64(e.dealPrice), false);
      SetIn(item, L"lbl_ggzc_amount", miscutil::FormatLargeNumberW(e.dealVolume), false);
      SetIn(item, L"lbl_dzjy_volume", miscutil::FormatLargeNumberW64(e.dealAmt), false);
      // A fraction scaled for display: 0.05 becomes "5.00%". The sign test works on the unscaled
      // value, as scaling doesn't alter the sign.
      SetIn(item, L"lbl_dzjy_rate", sysapi::FormatW(L"%.2f%%", e.premiunRatio * 100), false,
            SignColour(e.premiunRatio, 0xFFE5E5E5));
      SetIn(item, L"lbl_dzjy_buy_dep", e.buyerName, true);
      SetIn(item, L"lbl_dzjy_sell_dep", e.sellerName, true);
      return item;
    });
  }
  // This section has no list in the answer; its single tile is built from plain fields of detail_
  // and depends on condition 5 being in set_. The index refers to the order of
  // HolderChangeConditions, so moving entries in that table changes what is shown here.
  if (set_.flags[5]) {
    fill_tiles(L"lay_gmcg", 1, [this](int) {
      DuiLib::CControlUI* item = Item(L"market_hushen_tool_th_flowers_gmcg_list_item.xml");
      SetIn(item, L"lbl_gmcg_date", FundQuarterText(detail_.endDate), false);
      SetIn(item, L"lbl_gmcg_count", miscutil::FormatLargeInt64W(detail_.secAmt), false);
      // Scaled up by 10000 before formatting, so 123.4 is formatted as 1234000.
      SetIn(item, L"lbl_gmcg_value", miscutil::FormatLargeNumberW64(detail_.mktSec * 10000), false);
      SetIn(item, L"lbl_gmcg_rate", sysapi::FormatW(L"%.2f%%", detail_.stkPct), false);
      return item;
    });
  }
  if (DuiLib::CControlUI* layout = FindSubControl(L"detail_layout")) {
    layout->SetVisible(true);
    layout->Invalidate();
  }
  // Mirrors the tests that fill the sections above. A new section needs its test here too, or an
  // answer with only that section would end on the empty page.
  const bool any = !detail_.herostock.empty() || !detail_.cirholdernew.empty() ||
                   !detail_.manage.empty() || !detail_.blocktrade.empty() || set_.flags[5];
  SelectPage(L"detail_sub_tab", any ? 0 : 2);
  fw::log::LogInfo(
      L"[MarketHushenToolFlowersPanel] detail[%s] seats[%d] funds[%d] execs[%d] "
      L"blocks[%d]",
      sysapi::GbkToWide(selectedCode_).c_str(), static_cast<int>(detail_.herostock.size()),
      static_cast<int>(detail_.cirholdernew.size()), static_cast<int>(detail_.manage.size()),
      static_cast<int>(detail_.blocktrade.size()));
}

// Reached from size events and from the tile filling. Fits the parent's fixed height to the tiles
// at the current width, passing on the item size, count, padding and insets plus the height of the
// caption.
bool MarketHushenToolFlowersPanel::OnDetailTileSize(void* param) {
  auto* control = static_cast<DuiLib::CControlUI*>(param);
  auto* tiles =
      control ? static_cast<DuiLib::CTileLayoutUI*>(control->GetInterface(L"TileLayout")) : nullptr;
  if (!tiles || !tiles->GetParent())
    return true;
  const RECT pos = tiles->GetPos();
  const RECT inset = tiles->GetInset();
  DuiLib::CControlUI* caption = FindSubControl(L"lbl_dzjy");
  const int height = DetailTileHeight(pos.right - pos.left, tiles->GetItemSize(), tiles->GetCount(),
                                      tiles->GetChildPadding(), inset.top, inset.bottom,
                                      caption ? caption->GetFixedHeight() : 0);
  // The tag remembers the last height applied. Setting the parent's height causes a new layout,
  // which can call this again; finding the same height then ends the cycle.
  if (static_cast<UINT_PTR>(height) != tiles->GetTag()) {
    tiles->SetTag(static_cast<UINT_PTR>(height));
    tiles->GetParent()->SetFixedHeight(height);
  }
  return true;
}

// ---- Help ----

void MarketHushenToolFlowersPanel::OnHelp() {
  // The id is handed on with the reply in OnHelpAnswer.
  helpId_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCSXGZ");
}

void MarketHushenToolFlowersPanel::OnHelpAnswer(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // The explanation page goes to the browser, never to the shell.
  mainpanel::OpenExplainLink(ok, helpId_, rsp, spawn_);
}

bool MarketHushenToolFlowersPanel::OnBarSize(void* param) {
  auto* bar = static_cast<DuiLib::CControlUI*>(param);
  DuiLib::CControlUI* c = FindSubControl(L"op_hide_cxg");
  if (bar == nullptr || c == nullptr)
    return true;
  const RECT r = bar->GetPos();
  // Below a width of 665 the option gets a tooltip with its full wording; from 665 up the tooltip
  // is cleared. The bar's width decides, not the option's own.
  c->SetToolTip(r.right - r.left < 665 ? L"剔除次新股" : L"");
  return true;
}

bool MarketHushenToolFlowersPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  const std::wstring name = msg->pSender->GetName().GetData();
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    OnOptionChanged(name);
  } else if (type == L"stockitemselected") {
    if (grid_) {
      // Without row data, as when no valid row is current, no detail is requested.
      if (std::shared_ptr<HQRowIndex> row = grid_->GetRowUserData(grid_->GetCurRow()))
        OnStockSelected(row->market, row->code);
    }
  } else if (type == DuiLib::kDateTimeExNotifySetTime && name == L"dt_three_flower") {
    // While date_ is 0 no trade date has been established, so a change in the control is ignored.
    if (date_ == 0 || !dateControl_)
      return true;
    const SYSTEMTIME& t = dateControl_->GetTime();
    // Packed as yyyymmdd like Today: 2024, 3 and 5 give 20240305. It comes before RunScreen, which
    // puts date_ into the request.
    date_ = t.wYear * 10000 + t.wMonth * 100 + t.wDay;
    // Only a screen already on display is repeated for the new date, and by its text, so ticks not
    // yet searched for don't slip in.
    if (!LabelText(L"lbl_selected_text").empty())
      RunScreen(false);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"btn_filter_search") {
      OnSearch();
    } else if (name == L"btn_pre_day") {
      StepDate(-1);
    } else if (name == L"btn_next_day") {
      StepDate(1);
    } else if (name == L"threeflower_btn_jump2detail") {
      OnHelp();
    } else if (name == L"btn_save") {
      SaveCondition();
    } else if (name == L"retry_load_condition") {
      RequestSavedSets();
    } else if (name == L"retry_load_flower_sub") {
      // Rebuilt before the retry so that set_ matches the text and date now shown.
      BuildConditionSet(false);
      RequestStockList();
    } else if (name == L"import_pick_visual_btn") {
      // Hands over the filtered stocks in shown_, not the whole of result_, so the import matches
      // the filters applied last.
      std::vector<StockKey> list;
      for (const ThreeFlowersStockItem& s : shown_)
        list.push_back(StockKey{s.market, sysapi::GbkToWide(s.code)});
      tool_base::ImportToVisualPicking(
          paint_manager() ? paint_manager()->GetPaintWindow() : nullptr, list);
    }
  }
  return true;
}

}  // namespace holders

/*
 * Loads the foreign institutions' list and keeps the grid in step with the filters, the follows
 * and the chosen period. Create builds the controls and asks for the follow list; its answer
 * starts the file chain, which hands the finished file to OnFileReady. The parsed records stay
 * unfiltered in records_, and RefreshHolderList derives the grid rows from them, so a change of
 * filter or follow needs no new download. A new period restarts the chain, and Retry resumes at
 * the stage that failed. The main tab shows 0 for rows, 1 for loading, 2 for no match and 3 for a
 * failed follow list.
 */
#include "app/panels/holders/foreign_list_panel.h"

#include <algorithm>
#include <utility>

#include "app/controls/chart_pie_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/cir_holder_stock_models.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_foreign_jgb_panel.xml";
constexpr const wchar_t* kClass = L"MarketForeignBranchListPanel";
// The follows of the foreign-capital module.
constexpr int kForeignModule = 200;

}  // namespace

// Makes one bar for each of the four counts and scales the axis to the tallest. The detail area
// uses it both for its placeholder and for real data.
BarChartData HolderResultBars(const data_wapi_signal::CirHolderBaseInfo& info) {
  // Each band under its own name: a loss, up to 30%, up to 100%, above.
  const struct {
    const wchar_t* caption;
    int count;
    DWORD color;
  } kBars[] = {{L"亏损", info.negativeProfitRatio, 0xFF244C8A},
               {L"0-30%", info.lteThirtyProfitRatio, 0xFF1482A1},
               {L"30-100%", info.lteHundredProfitRatio, 0xFFFCA423},
               {L">100%", info.gtHundredProfitRatio, 0xFFE64B22}};
  BarChartData data;
  data.minimum = 0;
  int largest = 0;
  for (const auto& b : kBars) {
    BarChartItem item;
    item.x_label = b.caption;
    item.value_text = sysapi::FormatW(L"%d", b.count);
    item.segments[b.count] = {b.color, b.color};
    data.items.push_back(std::move(item));
    largest = std::max(largest, b.count);
  }
  // Leaves headroom above the tallest bar and never goes below 10: a largest count of 40 gives 60,
  // while 4 gives 6 and is raised to 10. Four zero counts therefore still get a usable axis.
  data.maximum = std::max(10.0, 1.5 * largest);
  return data;
}

// The period counts from 0 and the file names from 1: period 0 gives foreignorg_time_1.xml and
// foreignorg-1.xml.gz. ForeignHeroPeriodOf reverses this by comparing against the names built
// here, so both follow one naming rule.
DatedFileSet ForeignHeroFileSet(int period) {
  const std::wstring n = std::to_wstring(period + 1);
  return {L"foreignorg_time_" + n + L".xml", L"foreignorg-" + n + L".xml.gz"};
}

// Gives the period a data file belongs to, or -1 for any other name. The directory is cut off at
// the last slash of either kind, so a path ending in \foreignorg-3.xml gives 2.
int ForeignHeroPeriodOf(const std::wstring& name) {
  const size_t slash = name.find_last_of(L"\\/");
  std::wstring file = slash == std::wstring::npos ? name : name.substr(slash + 1);
  for (int k = 0; k < 4; ++k) {
    const std::wstring gz = ForeignHeroFileSet(k).data_name;
    // Dropping the last three characters removes ".gz", so the packed and the unpacked name both
    // match. The comparison is case-sensitive.
    if (file == gz || file == gz.substr(0, gz.size() - 3))
      return k;
  }
  return -1;
}

// The signals come from a shared hub, so answers to requests made elsewhere can arrive here too.
// That is why each handler compares the request id with the one it stored.
MarketForeignBranchListPanel::MarketForeignBranchListPanel(DuiLib::CPaintManagerUI* pm,
                                                           const std::wstring& title)
    : HolderPoolBase(pm, L"market_container", title),
      chain_(HolderFamily::kForeignHero,
             DatedFileChain::Events{[this](int page) { SelectPage(page); },
                                    [this](const std::wstring& path) { OnFileReady(path); }}) {
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetLikeList.connect(this, &MarketForeignBranchListPanel::OnFollowList);
  hub.sigGetCirHolderBaseInfo.connect(this, &MarketForeignBranchListPanel::OnBaseInfo);
  hub.sigGetCirHolderLastPosition.connect(this, &MarketForeignBranchListPanel::OnLastPositions);
  hub.sigGetCirHolderTradeRecord.connect(this, &MarketForeignBranchListPanel::OnTradeRecords);
  hub.sigGetAddLike.connect(this, &MarketForeignBranchListPanel::OnFollowAdded);
  hub.sigGetDelLike.connect(this, &MarketForeignBranchListPanel::OnFollowRemoved);
  // Reports the result of a follow or unfollow in a message box. The paint manager is fetched when
  // the box is shown, and without one the box has no owner window.
  notice_ = [this](const std::wstring& body, int icon) {
    DuiLib::CPaintManagerUI* pm = paint_manager();
    const std::wstring caption =
        DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").str();
    CMsgBoxWnd::ShowMsgBox(pm ? pm->GetPaintWindow() : nullptr, caption.c_str(), nullptr,
                           body.c_str(), kMsgBoxOk, icon);
  };
}

// Drops the six connections made in the constructor before the members are destroyed, so no answer
// can run a handler on a half-destroyed panel.
MarketForeignBranchListPanel::~MarketForeignBranchListPanel() {
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetLikeList.disconnect(this);
  hub.sigGetCirHolderBaseInfo.disconnect(this);
  hub.sigGetCirHolderLastPosition.disconnect(this);
  hub.sigGetCirHolderTradeRecord.disconnect(this);
  hub.sigGetAddLike.disconnect(this);
  hub.sigGetDelLike.disconnect(this);
}

// Makes the two chart classes the layout names; null tells the caller that the class is not made
// here. PrepareDetailControls casts to these same types, so a chart of another type would be left
// unfilled.
DuiLib::CControlUI* MarketForeignBranchListPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"ChartPie"))
    return new CChartPieUI;
  if (DuiLib::EqualNoCase(pstrClass, L"BarChart"))
    return new CBarChartUI;
  return nullptr;
}

// Fails only when the layout cannot be built. Single missing controls are tolerated, and their
// features simply stay inactive.
bool MarketForeignBranchListPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump))
    return false;
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_holder"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    // Two-line headers; sorted by 平均回报率 first.
    if (GridCtrl* g = grid_->grid()) {
      g->base_header_height = 45;
      g->default_sort_column = 1;
      g->sort_column = 1;
    }
    grid_->SetMenuSkin(L"");
    grid_->SetEmptyTips(L"暂无数据");
    grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketForeignBranchListPanel::OnHolderGridNotify);
  }
  PrepareDetailControls();
  // All of these share OnControlNotify, which tells them apart by name. A new button needs its
  // name both in this list and in a branch there.
  for (const wchar_t* name :
       {L"com_dir", L"com_period", L"btn_open_filter", L"btn_close_filter", L"btn_search",
        L"btn_clear_search", L"retry_load", L"btn_add_like", L"btn_del_like", L"page_up_btn1",
        L"page_down_btn1", L"page_up_btn2", L"page_down_btn2"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketForeignBranchListPanel::OnControlNotify);
  }
  // Comes last because it shows the loading page through tab_ and begins the whole loading
  // sequence.
  RequestFollowList();
  return true;
}

void MarketForeignBranchListPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  HolderPoolBase::SetPos(rc, bNeedInvalidate);
  // An empty rectangle has no positions worth logging.
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  // Where the controls lie, for the program's checks.
  const std::wstring text = ScreenRectsText(
      this, {L"com_period", L"btn_open_filter", L"edit_foreign_name", L"edit_stock_num",
             L"btn_search", L"grid_holder", L"btn_add_like", L"btn_del_like"});
  // Layout can run many times with the same result; only a changed text is written to the log.
  if (text.empty() || text == logged_rects_)
    return;
  logged_rects_ = text;
  fw::log::LogInfo(L"[%s] screen rects:%s", kClass, text.c_str());
}

// Gives -1 when the layout has no main tab.
int MarketForeignBranchListPanel::page() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

// The follow list is checked first because the chain starts only after it has arrived. Otherwise
// the chain's own step is translated into this panel's constants.
int MarketForeignBranchListPanel::failed_step() const {
  if (followListFailed_)
    return kFollowListStep;
  switch (chain_.failed_step()) {
    case DatedFileChain::kTimeListStep:
      return kTimeListStep;
    case DatedFileChain::kDataFileStep:
      return kDataFileStep;
    default:
      return kNoStep;
  }
}

int MarketForeignBranchListPanel::shown_rows() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g && g->model() ? g->GetRowCount() : 0;
}

void MarketForeignBranchListPanel::SelectPage(int page) {
  if (tab_)
    tab_->SelectItem(page);
}

// Clears the failure flag, so failed_step stops reporting the earlier attempt, and replaces the
// stored id, so an answer to that attempt no longer counts.
void MarketForeignBranchListPanel::RequestFollowList() {
  SelectPage(1);
  followListFailed_ = false;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeLikeListRequest(kForeignModule);
  followListId_ = request.requestId;
  wapi->GetLikeList(request);
}

// Accepts one answer per request, since the id is cleared on the first match. A failure sets the
// flag that makes Retry ask for the follows again instead of the files.
void MarketForeignBranchListPanel::OnFollowList(int ok,
                                                const data_wapi_signal::GetLikeListRsp& rsp) {
  if (followListId_ == 0 || rsp.request.requestId != followListId_)
    return;
  followListId_ = 0;
  if (ok != 1) {
    followListFailed_ = true;
    SelectPage(3);
    return;
  }
  // emplace keeps an entry that is already present, so loading the follows again adds no
  // duplicates.
  for (const data_wapi_signal::LikeListItem& item : rsp.items)
    follows_.emplace(item.followContent, item);
  followsLoaded_ = true;
  fw::log::LogInfo(L"[%s] follows[%d]", kClass, static_cast<int>(follows_.size()));
  // Uses period_ as it is now, which includes a choice made while the follows were still loading.
  chain_.Start(0, ForeignHeroFileSet(period_));
}

// Accepts 0 to 3, the periods that have files. The range test also rejects the -1 a combo gives
// without a selection, and choosing the current period again does not reload it.
void MarketForeignBranchListPanel::SelectPeriod(int period) {
  if (period < 0 || period > 3 || period == period_)
    return;
  period_ = period;
  // Until the follows are there the chain starts after them.
  if (followsLoaded_)
    chain_.Start(0, ForeignHeroFileSet(period_));
}

// Without the follows the chain has never been started, so there would be nothing in it to retry.
void MarketForeignBranchListPanel::Retry() {
  if (followListFailed_ || !followsLoaded_) {
    RequestFollowList();
    return;
  }
  chain_.Retry();
}

void MarketForeignBranchListPanel::OnFileReady(const std::wstring& xml_path) {
  // The answer belongs to the period its file is named for; one of a
  // period no longer selected is not shown.
  const int period = ForeignHeroPeriodOf(xml_path);
  // If the user moves from period 0 to 2 during a download, foreignorg-1.xml gives 0, differs from
  // 2 and is dropped. A name that gives -1 is dropped as well.
  if (period != period_) {
    fw::log::LogWarning(L"[%s] file of period %d ignored while period %d is shown", kClass, period,
                        period_);
    return;
  }
  HeroFileResult result = ParseHeroFile(xml_path);
  if (!result.ok)
    fw::log::LogError(L"MarketForeignBranchListPanel::ParseFile解析xml文件错误");
  // Kept whole, so loosening a filter later can bring back rows without loading the file again.
  records_ = std::move(result.records);
  RefreshHolderList();
}

// Rebuilds the grid from records_, filter_, followedOnly_ and follows_; whoever changes one of
// these calls it afterwards. It shows the rows' page first and switches to page 2 when nothing
// passes.
void MarketForeignBranchListPanel::RefreshHolderList() {
  SelectPage(0);
  if (DuiLib::CControlUI* label = FindSubControl(L"label_data_update_date")) {
    // The date is the current trade date held by the local market store, not one read from the
    // list file. The call fills both structures, but only the current one is shown.
    data_center::TradeMinute previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, &previous, &current);
    label->SetText(
        sysapi::FormatW(L"行情日：%u", static_cast<unsigned>(current.dwTradeDate)).c_str());
  }
  if (!grid_)
    return;
  // Passing records are copied, so records_ stays complete for the next rebuild.
  std::vector<CirHolderHeroDTO> kept;
  for (const CirHolderHeroDTO& r : records_) {
    if (HeroPasses(r, filter_, followedOnly_, follows_))
      kept.push_back(r);
  }
  fw::log::LogInfo(L"[%s] period[%d] followed only[%d] rows[%d]", kClass, period_,
                   followedOnly_ ? 1 : 0, static_cast<int>(kept.size()));
  if (kept.empty()) {
    SelectPage(2);
    return;
  }
  // A fresh model is handed over each time, and no pointer to it is kept here.
  auto* model = new GridModelCirHolderHero;
  model->SetRecords(kept);
  grid_->SetDataModel(model, 0);
}

// A missing box reads as empty text, the same as a box left blank.
std::wstring MarketForeignBranchListPanel::EditText(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketForeignBranchListPanel*>(this)->FindSubControl(name);
  return c ? std::wstring(c->GetText().GetData()) : std::wstring();
}

// Swaps the two buttons and shows or hides the filter area together. It changes visibility only;
// filter_ and the typed text stay.
void MarketForeignBranchListPanel::OpenFilter(bool open) {
  if (DuiLib::CControlUI* c = FindSubControl(L"btn_open_filter"))
    c->SetVisible(!open);
  if (DuiLib::CControlUI* c = FindSubControl(L"btn_close_filter"))
    c->SetVisible(open);
  if (DuiLib::CControlUI* c = FindSubControl(L"layout_filter"))
    c->SetVisible(open);
}

void MarketForeignBranchListPanel::OnSearch() {
  // All six boxes are read together, so the new filter replaces the old one as a whole and no
  // earlier condition is carried over.
  filter_ = ReadHeroFilter(EditText(L"edit_foreign_name"), EditText(L"edit_stock_num"),
                           EditText(L"edit_avg_profit_ratio"), EditText(L"edit_90_sucess_ratio"),
                           EditText(L"edit_max_amount"), EditText(L"edit_year_profit_ratio"));
  fw::log::LogInfo(L"[%s] search, filter set[%d]", kClass, filter_.any() ? 1 : 0);
  if (filter_.any())
    RefreshHolderList();
}

// Resets the conditions and empties their boxes before a single rebuild. The followed-only choice
// is separate and stays in force.
void MarketForeignBranchListPanel::OnClearSearch() {
  if (!filter_.any())
    return;
  filter_ = HeroFilter();
  for (const wchar_t* name :
       {L"edit_foreign_name", L"edit_stock_num", L"edit_avg_profit_ratio", L"edit_90_sucess_ratio",
        L"edit_max_amount", L"edit_year_profit_ratio"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetText(L"");
  }
  RefreshHolderList();
}

// Works together with filter_, as HeroPasses receives both. Setting the same value again skips the
// rebuild.
void MarketForeignBranchListPanel::SetFollowedOnly(bool on) {
  if (on == followedOnly_)
    return;
  followedOnly_ = on;
  RefreshHolderList();
}

// Sorts by message type first and by control name second, and returns true in every case, also for
// messages it does not handle.
bool MarketForeignBranchListPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_ITEMSELECT) {
    // The direction selector has no handler.
    if (name == L"com_period") {
      // GetInterface gives null when the sender is not a combo, and the message is then ignored.
      auto* combo = static_cast<DuiLib::CComboUI*>(msg->pSender->GetInterface(L"Combo"));
      if (combo)
        SelectPeriod(combo->GetCurSel());
    }
  } else if (type == DUI_MSGTYPE_CLICK) {
    // The page buttons take their target page and page size from the last answer. The has-flags
    // are checked here too, so a click without a neighbouring page sends nothing.
    if (name == L"retry_load")
      Retry();
    else if (name == L"btn_open_filter" || name == L"btn_close_filter")
      OpenFilter(name == L"btn_open_filter");
    else if (name == L"btn_search")
      OnSearch();
    else if (name == L"btn_clear_search")
      OnClearSearch();
    else if (name == L"btn_add_like")
      Follow();
    else if (name == L"btn_del_like")
      Unfollow();
    else if (name == L"page_up_btn1" && positionPage_.hasPreviousPage)
      RequestLastPositions(positionPage_.prePage, positionPage_.pageSize);
    else if (name == L"page_down_btn1" && positionPage_.hasNextPage)
      RequestLastPositions(positionPage_.nextPage, positionPage_.pageSize);
    else if (name == L"page_up_btn2" && tradePage_.hasPreviousPage)
      RequestTradeRecords(tradePage_.prePage, tradePage_.pageSize);
    else if (name == L"page_down_btn2" && tradePage_.hasNextPage)
      RequestTradeRecords(tradePage_.nextPage, tradePage_.pageSize);
  }
  return true;
}

}  // namespace holders

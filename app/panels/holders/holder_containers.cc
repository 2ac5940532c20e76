/*
 * Turns a click on a row of option buttons into a page switch inside "tab_main", building each
 * pool on first demand. Each Create loads the layout, stores the pump, finds the tab, hooks the
 * option notifications and then shows type 0; the order matters because building a pool uses the
 * tab, the pump and the paint manager. Afterwards a selected option is looked up by button name in
 * the container's table, and its type goes to SwitchToPanel, which reuses a pool or has the
 * subclass's MakePool build one. SelectPanelOption enters the same path by selecting the button.
 */
#include "app/panels/holders/holder_containers.h"

#include "app/panels/holders/exec_like_panel.h"
#include "app/panels/holders/exec_like_store.h"
#include "app/panels/holders/exec_month_panel.h"
#include "app/panels/holders/exec_pool_panel.h"
#include "app/panels/holders/foreign_list_panel.h"
#include "app/panels/holders/quarter_pool_panel.h"
#include "app/panels/holders/sm_hook_panel.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr const wchar_t* kFolder = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";

// The row counts are repeated as literals in the constructors (5, 3 and 4). A row added here
// without raising its count would still get its button hooked in Create, but Option() would never
// find it, so the click would do nothing.
const PoolOption kExecOptions[] = {
    {L"option_exec_monitor_pool", 0, L"高管监控", -1},
    {L"option_add_position_pool", 1, L"高管增持", -1},
    {L"option_dec_position_pool", 2, L"高管减仓", -1},
    {L"option_exec_position_per_month", 3, L"高管每月加减仓", -1},
    {L"option_exec_like", 4, L"高管关注", -1},
};
// Two buttons share type 0 and therefore one pool; only the button name tells the full list from
// the followed-only one. CreatePanel takes the title from the first row of a type.
const PoolOption kForeignOptions[] = {
    {L"option_waizi_jigoubang", 0, L"外资机构榜", -1},
    {L"option_waizi_stock_pool", 1, L"外资股票池", -1},
    {L"option_waizi_like", 0, L"外资机构榜", -1},
};
// The first three buttons share the type 0 pool and differ only in kind, which OnOptionNotify
// passes on to that pool.
const PoolOption kSmOptions[] = {
    {L"option_sm_cg_pool", 0, L"私募动态", 0},
    {L"option_sm_jc_pool", 0, L"私募动态", 1},
    {L"option_sm_rc_pool", 0, L"私募动态", 2},
    {L"option_sm_hook_pool", 1, L"私募被套股", 3},
};

// The "selectchanged" notification of a selected option; null otherwise.
DuiLib::TNotifyUI* SelectedOption(void* param) {
  // A selectchanged from an option that is not selected also gives null, so a button being
  // released never switches the page.
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->sType != DUI_MSGTYPE_SELECTCHANGED || msg->pSender == nullptr)
    return nullptr;
  auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
  return option != nullptr && option->IsSelected() ? msg : nullptr;
}

}  // namespace

// Controls that are not found are left out without a gap. With the window's client origin at
// screen (100,50), a control at [10,20,60,40] is written as [110,70,160,90].
std::wstring ScreenRectsText(duilib_base::PanelBase* panel,
                             const std::vector<const wchar_t*>& names) {
  DuiLib::CPaintManagerUI* pm = panel->paint_manager();
  HWND w = pm != nullptr ? pm->GetPaintWindow() : nullptr;
  if (w == nullptr)
    return std::wstring();
  std::wstring text;
  for (const wchar_t* name : names) {
    DuiLib::CControlUI* c = panel->FindSubControl(name);
    if (c == nullptr)
      continue;
    const RECT r = c->GetPos();
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ::ClientToScreen(w, &tl);
    ::ClientToScreen(w, &br);
    text += sysapi::FormatW(L" %s[%d,%d,%d,%d]", name, static_cast<int>(tl.x),
                            static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
  }
  return text;
}

// ---- HolderContainerBase ----

HolderContainerBase::HolderContainerBase(const PoolOption* options,
                                         int count,
                                         const wchar_t* log_name)
    : options_(options), count_(count), log_name_(log_name) {}

// Copies the matching row to |out|; when no button has that name |out| is left as it was.
bool HolderContainerBase::Option(const std::wstring& name, PoolOption* out) const {
  for (int i = 0; i < count_; ++i) {
    if (name == options_[i].option) {
      *out = options_[i];
      return true;
    }
  }
  return false;
}

// Tab items that are not pools are skipped by the cast. A pool is found only once CreatePanel has
// given it its type, since panel_type() is -1 until then.
HolderPoolBase* HolderContainerBase::FindPool(int type) const {
  if (tab_ == nullptr)
    return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    auto* pool = dynamic_cast<HolderPoolBase*>(tab_->GetItemAt(i));
    if (pool != nullptr && pool->panel_type() == type)
      return pool;
  }
  return nullptr;
}

// The answer for types a subclass does not build. CreatePanel passes the null on and SwitchToPanel
// logs it as a failure.
HolderPoolBase* HolderContainerBase::MakePool(int, const wchar_t*) {
  return nullptr;
}

// Gives null when there is no tab, when the type is not in the table, or when no pool could be
// made. It does not look for an existing pool, so callers go through FindPool first to keep one
// pool per type.
HolderPoolBase* HolderContainerBase::CreatePanel(int type) {
  if (tab_ == nullptr)
    return nullptr;
  const wchar_t* title = nullptr;
  for (int i = 0; i < count_ && title == nullptr; ++i) {
    if (options_[i].type == type)
      title = options_[i].title;
  }
  if (title == nullptr)
    return nullptr;
  HolderPoolBase* pool = MakePool(type, title);
  if (pool == nullptr)
    return nullptr;
  if (!pool->Create(tab_, pump_)) {
    fw::log::LogError(L"[%s] 创建“%s”窗格失败！！！", log_name_, title);
    // A failed Create may already have put the pool into the tab. Deleting it then would leave the
    // tab with a dangling pointer, so only a pool outside the tab is deleted; one inside is kept,
    // typed and counted like a good one.
    if (tab_->GetItemIndex(pool) < 0) {
      delete pool;
      return nullptr;
    }
  }
  pool->set_panel_type(type);
  ++made_;
  return pool;
}

bool HolderContainerBase::SwitchToPanel(int type) {
  HolderPoolBase* pool = FindPool(type);
  if (pool == nullptr)
    pool = CreatePanel(type);
  if (pool == nullptr) {
    fw::log::LogError(L"%s::SwitchToPanelCreatePanel Failed, type:%d", log_name_, type);
    return false;
  }
  // |tab_| cannot be null here: FindPool and CreatePanel both return null without it, and that
  // case has already left above.
  tab_->SelectItem(pool);
  fw::log::LogInfo(L"[%s] pool[%d] shown: %s", log_name_, type, pool->title().c_str());
  return true;
}

// With nothing selected or an item that is not a pool, the cast gives null and the answer is -1.
int HolderContainerBase::shown_type() const {
  if (tab_ == nullptr)
    return -1;
  auto* pool = dynamic_cast<HolderPoolBase*>(tab_->GetItemAt(tab_->GetCurSel()));
  return pool != nullptr ? pool->panel_type() : -1;
}

// Has to run after the layout is loaded, because "tab_main" is looked up among the loaded
// controls. A layout without it leaves |tab_| null, and every later switch then fails with a log
// line instead of crashing.
void HolderContainerBase::AttachOptions(duilib_base::PanelBase* panel) {
  pm_ = panel->paint_manager();
  if (DuiLib::CControlUI* c = panel->FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
}

void HolderContainerBase::LogOptionRects(duilib_base::PanelBase* panel) {
  std::vector<const wchar_t*> names;
  for (int i = 0; i < count_; ++i)
    names.push_back(options_[i].option);
  const std::wstring text = ScreenRectsText(panel, names);
  // SetPos runs on every layout pass, so an unchanged text is not logged again. An empty text, as
  // before the window exists, does not replace the remembered one.
  if (text == logged_rects_ || text.empty())
    return;
  logged_rects_ = text;
  fw::log::LogInfo(L"[%s] option screen rects:%s", log_name_, text.c_str());
}

// Only selects the button; the page changes when the resulting selectchanged notification reaches
// OnOptionNotify. For private funds type 0 this picks option_sm_cg_pool, the first of its three
// rows, and so pool kind 0.
void HolderContainerBase::SelectOption(duilib_base::PanelBase* panel, int type) {
  if (pm_ == nullptr)
    return;
  // The option of |type|: the first one listed for it.
  for (int i = 0; i < count_; ++i) {
    if (options_[i].type != type)
      continue;
    if (auto* option = static_cast<DuiLib::COptionUI*>(
            panel->FindSubControl(options_[i].option) != nullptr
                ? panel->FindSubControl(options_[i].option)->GetInterface(L"Option")
                : nullptr))
      option->Selected(true);
    return;
  }
}

// ---- MarketHushenToolExecsPanel ----

MarketHushenToolExecsPanel::MarketHushenToolExecsPanel(DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_tool_block_container"),
      HolderContainerBase(kExecOptions, 5, L"MarketHushenToolExecsPanel") {
  // The signal is shared, so replies to other callers' requests arrive here too; OnLikeList sorts
  // them out by request id.
  data_wapi_signal::GetCommonSignals().sigGetLikeList.connect(
      this, &MarketHushenToolExecsPanel::OnLikeList);
  SetStayPageInfo("ggjy", "ggjy");
}

MarketHushenToolExecsPanel::~MarketHushenToolExecsPanel() {
  StopStayTimer();
  // Ends the subscription while the panel is still whole, so that a late reply is not delivered to
  // a destroyed object.
  data_wapi_signal::GetCommonSignals().sigGetLikeList.disconnect(this);
}

LPVOID MarketHushenToolExecsPanel::GetInterface(LPCTSTR name) {
  // The cast comes before the conversion to LPVOID because the interface is a separate base at its
  // own address. The caller must cast the result back to this same interface type. |name| must not
  // be null.
  if (std::wstring(name) == L"IMarketHushenExecPanelHandler")
    return static_cast<IMarketHushenExecPanelHandler*>(this);
  return TimerPanelBase::GetInterface(name);
}

void MarketHushenToolExecsPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base lays out the children first, so the logged rectangles are the new ones. An empty |rc|
  // is not logged, as the options have no useful place then.
  TimerPanelBase::SetPos(rc, bNeedInvalidate);
  if (rc.right > rc.left && rc.bottom > rc.top)
    LogOptionRects(this);
}

bool MarketHushenToolExecsPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + L"market_hushen_tool_execs_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  pump_ = pump;
  AttachOptions(this);
  for (const PoolOption& o : kExecOptions) {
    if (DuiLib::CControlUI* c = FindSubControl(o.option))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolExecsPanel::OnOptionNotify);
  }
  // The executive follows, for the pools' follow menus.
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeLikeListRequest(300);
  // The id is stored before the request goes out, so that a reply arriving during the call would
  // already match in OnLikeList.
  likeListId_ = request.requestId;
  wapi->GetLikeList(request);
  // The result is not passed on: once the layout has loaded, Create succeeds even if the first
  // pool could not be made, and a later click tries again.
  SwitchToPanel(0);
  return true;
}

// The case numbers must agree with the types in kExecOptions. A type listed there but not handled
// here ends in the base's null.
HolderPoolBase* MarketHushenToolExecsPanel::MakePool(int type, const wchar_t* title) {
  // 高管监控, 高管增持, 高管减仓, 高管每月加减仓 and 高管关注.
  switch (type) {
    case 0:
      return new ExecPoolPanel(pm_, HolderFamily::kExecMonitor, title);
    case 1:
      return new ExecPoolPanel(pm_, HolderFamily::kExecIncrease, title);
    case 2:
      return new ExecPoolPanel(pm_, HolderFamily::kExecDecrease, title);
    case 3:
      return new MarketHuShenToolExecPositionPerMonthPanel(pm_, title);
    case 4:
      return new MarketHuShenToolExecLikePanel(pm_, title);
    default:
      return HolderContainerBase::MakePool(type, title);
  }
}

void MarketHushenToolExecsPanel::SelectPanelOption(int type) {
  SelectOption(this, type);
}

bool MarketHushenToolExecsPanel::OnOptionNotify(void* param) {
  DuiLib::TNotifyUI* msg = SelectedOption(param);
  PoolOption option{};
  if (msg != nullptr && Option(msg->pSender->GetName().GetData(), &option))
    SwitchToPanel(option.type);
  // True lets any further handlers of the same notification run, whether or not the page changed.
  return true;
}

void MarketHushenToolExecsPanel::OnLikeList(int ok, const data_wapi_signal::GetLikeListRsp& rsp) {
  // Id 0 means nothing has been requested yet. Accepted items are only put into the store; follows
  // absent from the reply are not removed.
  if (ok != 1 || likeListId_ == 0 || rsp.request.requestId != likeListId_)
    return;
  for (const data_wapi_signal::LikeListItem& item : rsp.items)
    ExecLikeStore::GetInstance()->Put(item);
}

// ---- MarketHushenToolForeignPanel ----

MarketHushenToolForeignPanel::MarketHushenToolForeignPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_tool_block_container"),
      HolderContainerBase(kForeignOptions, 3, L"MarketHushenToolForeignPanel") {}

MarketHushenToolForeignPanel::~MarketHushenToolForeignPanel() = default;

LPVOID MarketHushenToolForeignPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"IMarketHushenForeignPanelHandler")
    return static_cast<IMarketHushenForeignPanelHandler*>(this);
  return PanelBase::GetInterface(name);
}

void MarketHushenToolForeignPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  PanelBase::SetPos(rc, bNeedInvalidate);
  if (rc.right > rc.left && rc.bottom > rc.top)
    LogOptionRects(this);
}

bool MarketHushenToolForeignPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + L"market_hushen_tool_foreign_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  pump_ = pump;
  AttachOptions(this);
  for (const PoolOption& o : kForeignOptions) {
    if (DuiLib::CControlUI* c = FindSubControl(o.option))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolForeignPanel::OnOptionNotify);
  }
  SwitchToPanel(0);
  return true;
}

HolderPoolBase* MarketHushenToolForeignPanel::MakePool(int type, const wchar_t* title) {
  // 外资机构榜 (and 外资关注, the same list of the followed only).
  if (type == 0)
    return new MarketForeignBranchListPanel(pm_, title);
  // 外资股票池.
  if (type == 1)
    return new MarketHuShenToolForeignStockPoolPanel(pm_, title);
  return HolderContainerBase::MakePool(type, title);
}

// |type| here is a button index, not a pool type: 2 has no pool of its own but selects the
// followed-only button of pool 0. SelectOption cannot do this, since it stops at the first row of
// a type.
void MarketHushenToolForeignPanel::SelectPanelOption(int type) {
  // 0 the institution list, 1 the stock pool, 2 the followed institutions.
  static const wchar_t* const kButtons[] = {L"option_waizi_jigoubang", L"option_waizi_stock_pool",
                                            L"option_waizi_like"};
  if (paint_manager() == nullptr || type < 0 || type > 2)
    return;
  if (DuiLib::CControlUI* c = FindSubControl(kButtons[type])) {
    if (auto* option = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")))
      option->Selected(true);
  }
}

bool MarketHushenToolForeignPanel::OnOptionNotify(void* param) {
  DuiLib::TNotifyUI* msg = SelectedOption(param);
  PoolOption option{};
  if (msg == nullptr || !Option(msg->pSender->GetName().GetData(), &option))
    return true;
  SwitchToPanel(option.type);
  const std::wstring name = option.option;
  // The same institution list, all of it or only the followed ones.
  const bool want = name == L"option_waizi_like";
  // The list is told only when the filter really changes. From the start, choosing
  // option_waizi_like sets followedOnly_ and makes listRefreshes_ 1; going to the stock pool and
  // back to it changes nothing; option_waizi_jigoubang then clears the flag and makes it 2.
  if (option.type == 0 && FindPool(0) != nullptr && followedOnly_ != want) {
    followedOnly_ = want;
    ++listRefreshes_;
    if (auto* list = dynamic_cast<MarketForeignBranchListPanel*>(FindPool(0)))
      list->SetFollowedOnly(want);
  }
  return true;
}

// ---- MarketHushenToolSmMapPanel ----

MarketHushenToolSmMapPanel::MarketHushenToolSmMapPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_tool_block_container"),
      HolderContainerBase(kSmOptions, 4, L"MarketHushenToolSmMapPanel") {}

MarketHushenToolSmMapPanel::~MarketHushenToolSmMapPanel() = default;

LPVOID MarketHushenToolSmMapPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"IMarketHushenToolPrivatePlacementListPanelHandler")
    return static_cast<IMarketHushenToolSmMapPanelHandler*>(this);
  return PanelBase::GetInterface(name);
}

void MarketHushenToolSmMapPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  PanelBase::SetPos(rc, bNeedInvalidate);
  if (rc.right > rc.left && rc.bottom > rc.top)
    LogOptionRects(this);
}

bool MarketHushenToolSmMapPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + L"market_hushen_tool_sm_map_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  pump_ = pump;
  AttachOptions(this);
  for (const PoolOption& o : kSmOptions) {
    if (DuiLib::CControlUI* c = FindSubControl(o.option))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenToolSmMapPanel::OnOptionNotify);
  }
  // Records kind 0 without calling SetPoolKind; the trends pool first hears a kind when an option
  // is chosen.
  if (SwitchToPanel(0))
    poolKind_ = 0;
  return true;
}

HolderPoolBase* MarketHushenToolSmMapPanel::MakePool(int type, const wchar_t* title) {
  // 私募动态 (its pool kind set by the options) and 私募被套股.
  if (type == 0)
    return new MarketHuShenToolSmTrendsPanel(pm_, title);
  if (type == 1)
    return new MarketSmHookStockPanel(pm_, title);
  return HolderContainerBase::MakePool(type, title);
}

void MarketHushenToolSmMapPanel::SelectPanelOption(int type) {
  SelectOption(this, type);
}

bool MarketHushenToolSmMapPanel::OnOptionNotify(void* param) {
  DuiLib::TNotifyUI* msg = SelectedOption(param);
  PoolOption option{};
  if (msg == nullptr || !Option(msg->pSender->GetName().GetData(), &option))
    return true;
  // The switch comes first because it may be what creates the pool that is told its kind. Choosing
  // option_sm_rc_pool gives type 0 and kind 2, so poolKind_ becomes 2 and SetPoolKind(2) follows.
  // The hooked-stock option, type 1, leaves poolKind_ alone, and a repeated kind is sent again.
  if (SwitchToPanel(option.type) && option.type == 0 && option.kind != 3) {
    poolKind_ = option.kind;
    if (auto* trends = dynamic_cast<IMarketHushenSmPoolHandler*>(FindPool(0)))
      trends->SetPoolKind(option.kind);
  }
  return true;
}

}  // namespace holders

/*
 * Steps the detail pages from one security to another by Page Up, Page Down or the mouse wheel.
 * The tab layout keeps enter entries under ids; a step finds the shown page's entry, moves along
 * its list or else to the neighbouring code of the market, and has the main panel show the result.
 * Consecutive steps form one switch: SwitchSteps opens it and notes the page it began on, and
 * EndSwitch closes it on key release or once the wheel rests, letting the shown page take over
 * that first page's state. A page bound during a switch is told so by a separate hook.
 */
#include "app/panels/detail/single_detail_tab_layout.h"

#include <chrono>
#include <cstdlib>

#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"

namespace single_detail {

// Moves |index| within the entry itself, so the position lasts from step to step. In a list of 5,
// stepping back from 2 gives 1, and from 0, -1 or 9 it gives 4; stepping forward from 4 or -1
// gives 0. An empty list changes neither |index| nor |out|.
bool StepListEnter(::SingleDetailPanelListEnter* entry, bool previous, StockKey* out) {
  const int size = static_cast<int>(entry->list.size());
  if (size == 0)
    return false;
  if (previous) {
    // From a position outside the list (or before it) the step goes to the
    // last entry.
    entry->index = (entry->index > 0 && entry->index <= size ? entry->index : size) - 1;
  } else {
    // An index at or past the end wraps to the first entry.
    entry->index = entry->index < 0 || entry->index + 1 >= size ? 0 : entry->index + 1;
  }
  *out = entry->list[static_cast<size_t>(entry->index)];
  return true;
}

}  // namespace single_detail

namespace {

// Shared by all tab layouts, so an id is not reused between them. Ids start at 1, which leaves 0
// to mean no entry.
int g_next_enter_id = 0;

}  // namespace

// ---- SingleDetailPanelBase ----

SingleDetailPanelBase::SingleDetailPanelBase(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"single_detail_panel_container") {
  for (int i = 0; i < 4; ++i)
    m_clearSwitchImages[i] = kClearSwitchImages[i];
  RegisterBaseShortcut();
}

SingleDetailPanelBase::~SingleDetailPanelBase() {
  if (m_bBound)
    UnbindDetail();
  // The service holds this panel as a handler, so it has to be taken out before the object goes.
  single_detail::SingleStockServices().UnRegisterShortcutHandler(single_detail::kShortcutF7, this);
}

void SingleDetailPanelBase::RegisterBaseShortcut() {
  if (shortcut_registered_)
    return;
  DuiLib::CPaintManagerUI* pm = paint_manager();
  shortcut_registered_ = true;
  single_detail::SingleStockServices().RegisterShortcutHandler(single_detail::kShortcutF7, this,
                                                               pm ? pm->GetPaintWindow() : nullptr);
}

// Found controls are cached by name and never looked up again, so a control fetched here has to
// live as long as the panel. A miss isn't cached, which lets a control added later still be found.
DuiLib::CControlUI* SingleDetailPanelBase::Find(const wchar_t* name) const {
  auto it = found_controls_.find(name);
  if (it != found_controls_.end())
    return it->second;
  DuiLib::CControlUI* c = const_cast<SingleDetailPanelBase*>(this)->FindSubControl(name);
  if (c)
    found_controls_.emplace(name, c);
  return c;
}

DuiLib::CLabelUI* SingleDetailPanelBase::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

LPVOID SingleDetailPanelBase::GetInterface(LPCTSTR name) {
  // The result travels as an untyped pointer, so the cast fixes it to the exact type
  // GetCurDetailPanel casts back to. With multiple bases another cast could yield a different
  // address.
  if (DuiLib::EqualNoCase(name, L"single_detail_panel_base"))
    return static_cast<SingleDetailPanelBase*>(this);
  return PanelBase::GetInterface(name);
}

bool SingleDetailPanelBase::BindDetail(int setcode, const std::wstring& code, int enter_id) {
  fw::log::LogInfo(
      L"[SingleDetailPanelBase] begin to bind detail panel... newinfo: setcode[%d], code[%s], "
      L"is_bind[%d], this[%d].",
      setcode, code.c_str(), m_bBound ? 1 : 0, static_cast<int>(reinterpret_cast<intptr_t>(this)));
  // Binding the same stock again only takes over the new enter id, which the next step needs to
  // find its entry. False tells the caller that nothing was bound anew.
  if (m_bBound && setcode == m_nSetCode && code == m_strCode) {
    m_nEnterId = enter_id;
    return false;
  }
  if (m_bBound)
    UnbindDetail();
  m_nSetCode = setcode;
  m_strCode = code;
  m_nEnterId = enter_id;
  data_center::KeySearchStockInfo info;
  // A failed lookup doesn't stop the binding: the page goes on with the code alone, without a new
  // name or type.
  if (quote_access::QuoteAccess().GetMarketCodeInfo(static_cast<int16_t>(setcode),
                                                    sysapi::WideToGbk(code), &info)) {
    m_strName = sysapi::GbkToWide(info.name);
    m_nStockType = info.category;
  }
  // The state is complete before either hook runs, so a hook can read the stock, name and type.
  m_bBound = true;
  if (m_pHolder && m_pHolder->IsSwitching())
    OnBoundWhileSwitching();
  else
    OnBoundNormally();
  return true;
}

void SingleDetailPanelBase::UnbindDetail() {
  fw::log::LogInfo(
      L"[SingleDetailPanelBase] end of bind detail panel... lastinfo: setcode[%d], code[%s], "
      L"this[%d].",
      m_nSetCode, m_strCode.c_str(), static_cast<int>(reinterpret_cast<intptr_t>(this)));
  // The values go back to "no stock": -1 for market and type, since 0 can be a real market, and 0
  // for the enter id.
  m_bBound = false;
  m_nStockType = -1;
  m_nSetCode = -1;
  m_strCode.clear();
  m_strName.clear();
  m_nEnterId = 0;
}

bool SingleDetailPanelBase::OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey&) {
  // Acts on release, so holding the key down triggers it once.
  if (id == single_detail::kShortcutF7 && key_up)
    OnShortcutF7();
  return true;
}

// ---- CSingleDetailTabLayoutUI ----

CSingleDetailTabLayoutUI::CSingleDetailTabLayoutUI() = default;

CSingleDetailTabLayoutUI::~CSingleDetailTabLayoutUI() {
  if (shortcuts_registered_) {
    single_detail::SingleStockServices().UnRegisterShortcutHandler(single_detail::kShortcutPageUp,
                                                                   this);
    single_detail::SingleStockServices().UnRegisterShortcutHandler(single_detail::kShortcutPageDown,
                                                                   this);
  }
  // The timer names this control as its target and would otherwise fire on a deleted object.
  if (m_pManager)
    m_pManager->KillTimer(this, kWheelTimer);
  m_pOriginPanel = nullptr;
  m_mapEnters.clear();
}

LPVOID CSingleDetailTabLayoutUI::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"SingleDetailTabLayout"))
    return static_cast<CSingleDetailTabLayoutUI*>(this);
  if (DuiLib::EqualNoCase(name, L"single_detail_holder"))
    return static_cast<single_detail_interface::ISingleDetailHolder*>(this);
  return CTabLayoutUI::GetInterface(name);
}

void CSingleDetailTabLayoutUI::DoInit() {
  CTabLayoutUI::DoInit();
  HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  // The flag keeps a repeated DoInit from registering the handlers twice, and tells the destructor
  // whether there is anything to remove.
  if (!shortcuts_registered_) {
    shortcuts_registered_ = true;
    single_detail::SingleStockServices().RegisterShortcutHandler(single_detail::kShortcutPageUp,
                                                                 this, window);
    single_detail::SingleStockServices().RegisterShortcutHandler(single_detail::kShortcutPageDown,
                                                                 this, window);
  }
}

// Milliseconds cut to 32 bits, so the value wraps after about 49.7 days. Only differences between
// two readings are meaningful. A set |clock_| replaces the system's clock.
DWORD CSingleDetailTabLayoutUI::Now() const {
  if (clock_)
    return clock_();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

// A control can be visible in itself while a parent is hidden, so the whole chain up to the root
// is checked.
bool CSingleDetailTabLayoutUI::ShownNow() const {
  for (const CControlUI* c = this; c; c = c->GetParent()) {
    if (!c->IsVisible())
      return false;
  }
  return true;
}

int CSingleDetailTabLayoutUI::AddEnter(std::shared_ptr<SingleDetailPanelEnterInfo> entry) {
  if (!entry)
    return 0;
  // The entry the shown page was opened with is replaced by the new one.
  if (SingleDetailPanelBase* shown = GetCurDetailPanel()) {
    if (shown->enter_id() != 0)
      m_mapEnters.erase(shown->enter_id());
  }
  const int id = ++g_next_enter_id;
  // The shown page keeps its old id until it is bound again; until then a lookup by that id finds
  // nothing.
  m_mapEnters[id] = std::move(entry);
  return id;
}

std::shared_ptr<SingleDetailPanelEnterInfo> CSingleDetailTabLayoutUI::Enter(int id) const {
  auto it = m_mapEnters.find(id);
  return it == m_mapEnters.end() ? nullptr : it->second;
}

SingleDetailPanelEnterInfo* CSingleDetailTabLayoutUI::EnterOrLog(int id) const {
  auto it = m_mapEnters.find(id);
  if (it == m_mapEnters.end() || !it->second) {
    fw::log::LogWarning(
        L"[CSingleDetailTabLayoutUI] GetSingleDetailEnterCommandByID, failed to get "
        L"SingleDetailInfo.");
    return nullptr;
  }
  return it->second.get();
}

bool CSingleDetailTabLayoutUI::GetSingleDetailEnterCommandByID(int id) {
  SingleDetailPanelEnterInfo* entry = EnterOrLog(id);
  if (!entry)
    return false;
  // Clears the entry's first flag and leaves the other two; true means that the entry exists, not
  // that the flag had been set.
  entry->flags[0] = 0;
  return true;
}

bool CSingleDetailTabLayoutUI::GetDetailEnterFlags(int id, uint8_t flags[3]) const {
  const SingleDetailPanelEnterInfo* entry = EnterOrLog(id);
  if (!entry)
    return false;
  for (int i = 0; i < 3; ++i)
    flags[i] = entry->flags[i];
  return true;
}

bool CSingleDetailTabLayoutUI::ClearDetailEnterFlag(int id) {
  // The first flag is the entry's open command.
  return GetSingleDetailEnterCommandByID(id);
}

SingleDetailPanelBase* CSingleDetailTabLayoutUI::GetCurDetailPanel() {
  const int sel = GetCurSel();
  if (sel < 0 || sel >= GetCount())
    return nullptr;
  CControlUI* page = GetItemAt(sel);
  // Null for a page that isn't a detail panel, so callers have to check even when a tab is
  // selected.
  return page ? static_cast<SingleDetailPanelBase*>(page->GetInterface(L"single_detail_panel_base"))
              : nullptr;
}

void CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail(bool previous,
                                                           int16_t setcode,
                                                           std::wstring code) {
  SingleDetailPanelBase* panel = GetCurDetailPanel();
  if (!panel)
    return;
  // Market 0 with an empty code means that no switch position exists yet, so the step starts from
  // the shown page's stock.
  if (setcode == 0 && code.empty()) {
    setcode = static_cast<int16_t>(panel->setcode());
    code = panel->code();
  }
  auto it = m_mapEnters.find(panel->enter_id());
  if (it == m_mapEnters.end()) {
    fw::log::LogWarning(
        L"[CSingleDetailTabLayoutUI] SwitchStockFromSingleDetail, failed to get "
        L"SingleDetailInfo.");
    return;
  }
  if (!it->second)
    return;
  data_center::KeySearchStockInfo info;
  bool ok = false;
  // A list entry steps by its own index, so the market and code passed in don't matter there. Any
  // other entry steps from that code to its neighbour in the market.
  if (auto* list = dynamic_cast<SingleDetailListEnterInfo*>(it->second.get())) {
    StockKey key;
    if (single_detail::StepListEnter(&list->list, previous, &key)) {
      setcode = key.market;
      code = key.code;
      ok = quote_access::QuoteAccess().GetMarketCodeInfo(setcode, sysapi::WideToGbk(code), &info);
    }
  } else {
    ok = quote_access::QuoteAccess().GetMarketCodeNextCodeInfo(setcode, sysapi::WideToGbk(code),
                                                               !previous, &info);
    code = ok ? sysapi::GbkToWide(info.code) : std::wstring();
  }
  if (!ok) {
    fw::log::LogWarning(
        L"CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail failed to get next stock "
        L"next[%d], setcode[%d], code[%s].",
        previous ? 1 : 0, setcode, code.c_str());
    // A list step still moved on: the next step continues from there.
    m_nSwitchSetCode = setcode;
    m_strSwitchCode = code;
    return;
  }
  code = sysapi::GbkToWide(info.code);
  const std::wstring name = sysapi::GbkToWide(info.name);
  fw::log::LogInfo(
      L"CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail next[%d], setcode[%d], code[%s].",
      previous ? 1 : 0, setcode, code.c_str());
  // Stored before the page is asked for, so that the next step of the same switch goes on from
  // here.
  m_nSwitchSetCode = setcode;
  m_strSwitchCode = code;
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages)
    return;
  const int type = info.category;
  // The new page gets the same enter id, so it shares the entry and with it the position in the
  // list.
  const int enter_id = panel->enter_id();
  // The category picks the kind of page. A category outside these cases opens none, though the
  // switch position has already moved.
  if (type == 1 || type == 6)
    pages->ShowIndexStock(setcode, code, name, enter_id, 0, 18, {});
  else if (stockcategory::IsSingleStockType(type))
    pages->ShowSingleStock(setcode, code, name, enter_id, 0, 18, {});
  else if (type >= 22 && type <= 32)
    pages->ShowBlockStock(code, name, enter_id, 0, 18, {});
}

void CSingleDetailTabLayoutUI::SwitchSteps(bool previous, int count) {
  // The origin is noted on the first step only; later steps of the switch may already start from
  // another page.
  if (!m_bSwitching) {
    m_bSwitching = true;
    m_pOriginPanel = GetCurDetailPanel();
  }
  // Each step reads the position that the step before it stored, so three wheel notches move three
  // stocks on.
  for (int i = 0; i < count; ++i)
    SwitchStockFromSingleDetail(previous, m_nSwitchSetCode, m_strSwitchCode);
}

void CSingleDetailTabLayoutUI::EndSwitch() {
  if (!m_bSwitching)
    return;
  m_bSwitching = false;
  SingleDetailPanelBase* shown = GetCurDetailPanel();
  if (shown) {
    // The page finishes its switch first and only then takes over the state of the page the switch
    // began on. When both are the same page there is nothing to take over.
    shown->OnSwitchFinished();
    if (m_pOriginPanel && m_pOriginPanel != shown)
      shown->TakeOverState(m_pOriginPanel);
  }
  // Back to "no position", so the next switch starts from whatever page is shown then.
  m_nSwitchSetCode = 0;
  m_strSwitchCode.clear();
  m_pOriginPanel = nullptr;
}

bool CSingleDetailTabLayoutUI::OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey&) {
  if (id != single_detail::kShortcutPageUp && id != single_detail::kShortcutPageDown)
    return true;
  if (!ShownNow())
    return true;
  // Key down steps, and again on each repeat while the key is held; key up ends the switch, so the
  // finishing work runs once per run of steps.
  if (key_up)
    EndSwitch();
  else
    SwitchSteps(id == single_detail::kShortcutPageUp, 1);
  return true;
}

void CSingleDetailTabLayoutUI::OnWheelTimer() {
  // A tick without a running wheel series is a leftover: it only stops the timer and doesn't end a
  // switch made by keys.
  if (!m_bTimerRunning) {
    if (m_pManager)
      m_pManager->KillTimer(this, kWheelTimer);
    m_dwLastWheel = 0;
    return;
  }
  // The unsigned difference stays right across a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  if (Now() - m_dwLastWheel <= kWheelRestMs)
    return;
  if (m_pManager)
    m_pManager->KillTimer(this, kWheelTimer);
  m_bTimerRunning = false;
  m_dwLastWheel = 0;
  EndSwitch();
}

void CSingleDetailTabLayoutUI::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_TIMER && event.wParam == kWheelTimer) {
    OnWheelTimer();
    return;
  }
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL && ShownNow()) {
    HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // Only the wheel's use in the focused main window steps the stocks, so a focused child such as
    // an edit box keeps it. Without a window the check passes.
    const bool focused = !window || ::GetFocus() == window;
    if (focused) {
      m_bTimerHooked = true;
      if (!m_bTimerRunning) {
        m_bTimerRunning = true;
        if (m_pManager) {
          m_pManager->KillTimer(this, kWheelTimer);
          m_pManager->SetTimer(this, kWheelTimer, kWheelTimerMs);
        }
      }
      // Each wheel event restarts the rest period, so the switch ends only after the wheel has
      // been still for longer than kWheelRestMs.
      m_dwLastWheel = Now();
      const int delta = static_cast<int16_t>(HIWORD(event.wParam));
      // One notch is 120, so a delta of -240 makes two steps. Smaller deltas give no step and
      // aren't added up. The direction comes from the low word, where 0 steps back.
      const int steps = std::abs(delta / 120);
      if (steps > 0)
        SwitchSteps(LOWORD(event.wParam) == 0, steps);
    }
  }
  // The base handling runs once for every event.
  CTabLayoutUI::DoEvent(event);
}

// The K-line chart's menus: the period menu of a compact chart, the
// right-click menu and the menu after an interval selection.
#include "app/charts/kline/kline_menu.h"

#include <cwchar>
#include <cwctype>
#include <utility>

#include "app/charts/base_line.h"
#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/kline/kline_chart.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/resource_manager.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

// Builds and runs the chart's three pop-up menus from XML layouts. Each Show function of the panel
// turns a client point into screen coordinates, creates the menu with new, runs Init and stores
// the window handle beside the pointer, so that later code can test the handle first. The
// right-click menu works on a RightMenuState snapshot: ApplyRules trims the layout, marks the
// current choices and attaches handlers, and a click comes back as a record that OnRightMenuItem
// dispatches by its top-level group name. The interval menu answers with queued notifications
// instead. Item names are the contract between layouts and code, so renaming an item in a layout
// breaks its action here.
constexpr wchar_t kPeriodMenuLayout[] = L"menu_layout\\menu_kline.xml";
constexpr wchar_t kRightMenuLayout[] = L"menu_layout\\menu_kline_right.xml";
constexpr wchar_t kCompareMenuLayout[] = L"menu_layout\\menu_kLine_stock_compare.xml";

// One row of a table that ties a layout's item name to the value the chart works with. The lookups
// below scan such tables from the front and compare whole names.
struct NamedValue {
  const wchar_t* name;
  int value;
};
// The menus' item names of the periods and the ex-rights modes.
constexpr NamedValue kPeriodItems[] = {
    {L"kline_cycle_tline", 100}, {L"kline_cycle_moredays", 101}, {L"kline_cycle_day", 0},
    {L"kline_cycle_1min", 1},    {L"kline_cycle_5min", 2},       {L"kline_cycle_15min", 3},
    {L"kline_cycle_30min", 4},   {L"kline_cycle_60min", 5},      {L"kline_cycle_week", 7},
    {L"kline_cycle_month", 8},   {L"kline_cycle_season", 9},     {L"kline_cycle_year", 10}};
// The values come from the kQX constants. ApplyRules also uses the mode as a sub-item index, so
// the layout's order of these items has to follow those constants.
constexpr NamedValue kQXItems[] = {{L"kline_qx_none", kQXNone},
                                   {L"kline_qx_front", kQXFront},
                                   {L"kline_qx_back", kQXBack}};

// Asks the control for its menu element interface, so separators and other plain controls in a
// list give null instead of a wrong cast. A null control is accepted too.
DuiLib::CMenuElementUI* AsElement(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(_T("MenuElement"))) : nullptr;
}

// Searches only the list's direct children, not their sub-menus, and returns the first match. A
// null list gives null, which lets callers pass GetMenuUI() unchecked.
DuiLib::CMenuElementUI* FindItem(DuiLib::CMenuUI* list, const wchar_t* name) {
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = AsElement(list->GetItemAt(i));
    if (item != nullptr && item->GetName() == name)
      return item;
  }
  return nullptr;
}

// Removing an item that is already gone does nothing, so the rules need not track what earlier
// ones took out. Pointers found before the call must not be used for the removed item.
void RemoveItem(DuiLib::CMenuUI* list, const wchar_t* name) {
  if (DuiLib::CMenuElementUI* item = FindItem(list, name))
    list->Remove(item);
}

// Marks sub-item |index| of |item| (the others unmarked).
void MarkSubItem(DuiLib::CMenuElementUI* item, int index) {
  if (item == nullptr)
    return;
  // An index that matches no sub-item, such as -1 from PeriodMenuIndex, leaves each of them
  // unmarked.
  const std::vector<DuiLib::CMenuElementUI*> subs = item->GetSubMenuElements();
  for (int i = 0; i < static_cast<int>(subs.size()); ++i) {
    // Each sub-item is made checkable before its mark is set, the unmarked ones included.
    subs[static_cast<size_t>(i)]->SetCheckItem(true);
    subs[static_cast<size_t>(i)]->SetChecked(i == index);
  }
}

// Reads a decimal number starting at |from|. A start past the end gives 0, and so does text
// without digits there, because wcstol then converts nothing.
int TrailingNumber(const std::wstring& text, size_t from) {
  if (from >= text.size())
    return 0;
  return static_cast<int>(std::wcstol(text.c_str() + from, nullptr, 10));
}

}  // namespace

// |period| is written only on a match, so the caller's value survives an unknown name.
// "kline_cycle_week" gives 7, for example.
bool PeriodOfItemName(const std::wstring& name, int* period) {
  for (const NamedValue& p : kPeriodItems) {
    if (name == p.name) {
      *period = p.value;
      return true;
    }
  }
  return false;
}

bool QXModeOfItemName(const std::wstring& name, int* mode) {
  for (const NamedValue& q : kQXItems) {
    if (name == q.name) {
      *mode = q.value;
      return true;
    }
  }
  return false;
}

// The two menus list the periods in different orders, hence two tables. Period 0 sits at index 1
// in the period menu but at 2 in the right-click menu, where 101 comes before it. Period 101 gives
// -1 for the period menu, and 6 gives -1 for both. The tables must be kept in step with the
// layouts' item order.
int PeriodMenuIndex(int period, bool right_menu) {
  static constexpr int kPeriodMenu[] = {100, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
  static constexpr int kRightMenu[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
  const int* table = right_menu ? kRightMenu : kPeriodMenu;
  // These are the lengths of the two tables and must change together with them.
  const int n = right_menu ? 12 : 11;
  for (int i = 0; i < n; ++i) {
    if (table[i] == period)
      return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The right-click menu.

CMenuKLineRight::CMenuKLineRight(CKLineChartPanelUI* chart, RightMenuState state)
    : chart_(chart), state_(std::move(state)) {
  SetOwner(chart);
}

// The base Init has to run first because it creates the item list the rules work on. Relayout
// comes last, so the menu is sized for the items that are left; it runs even when ApplyRules
// returned false.
void CMenuKLineRight::Init(DuiLib::CMenuElementUI* pOwner,
                           DuiLib::STRINGorID xml,
                           POINT point,
                           DuiLib::CPaintManagerUI* pMainPaintManager,
                           std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo,
                           DWORD dwAlignment) {
  CCControlMenu::Init(pOwner, xml, point, pMainPaintManager, pMenuCheckInfo, dwAlignment);
  if (GetMenuUI() == nullptr)
    return;
  ApplyRules();
  Relayout();
}

// Checks for all the required items before touching any, so a layout is either fully adapted or
// left alone. A null list fails on the first name, which is why the code below uses |list|
// unchecked. On the false path no click handlers are attached either.
bool CMenuKLineRight::ApplyRules() {
  DuiLib::CMenuUI* list = GetMenuUI();
  static const wchar_t* const kNeeded[] = {
      L"menu_add",        L"menu_delete",    L"menu_qx",          L"menu_showcross",
      L"menu_hidecross",  L"menu_overlay",   L"menu_set_color",   L"menu_set_width",
      L"menu_delete_obj", L"menu_edit_text", L"menu_his_timeline"};
  for (const wchar_t* name : kNeeded) {
    if (FindItem(list, name) == nullptr)
      return false;
  }
  const RightMenuState& s = state_;
  // Without a selected shape the four shape items go. With one they stay, except that the text
  // item is kept only for a text shape.
  if (!s.shape_selected) {
    for (const wchar_t* name :
         {L"menu_set_color", L"menu_set_width", L"menu_edit_text", L"menu_delete_obj"})
      RemoveItem(list, name);
  } else if (!s.shape_is_text) {
    RemoveItem(list, L"menu_edit_text");
  }
  if (!s.overlay_allowed)
    RemoveItem(list, L"menu_overlay");
  if (s.want_watchlist) {
    // Only one of the two watchlist items survives: "menu_delete" for a stock that is in some
    // group, "menu_add" for one that is in none.
    if (!s.in_no_group) {
      RemoveItem(list, L"menu_add");
    } else {
      RemoveItem(list, L"menu_delete");
      DuiLib::CMenuElementUI* add = FindItem(list, L"menu_add");
      // The layout's own sub-items are cleared first. With a single group the item must end up
      // without a sub-menu, since OnItemNotify ignores a click on an item that has one.
      for (DuiLib::CMenuElementUI* sub : add->GetSubMenuElements())
        add->Remove(sub);
      // Two or more groups become a sub-menu with one entry each, so the user picks the target.
      // One group needs no such step and is put on the item itself.
      if (s.groups.size() >= 2) {
        auto* rm = DuiLib::CResourceManager::GetInstance();
        const std::wstring click_id = rm->HasText(L"IDR_CLICKID_KLINE_ADDZX")
                                          ? rm->GetText(L"IDR_CLICKID_KLINE_ADDZX").GetData()
                                          : L"kline_addzx";
        for (const auto& [name, id] : s.groups) {
          auto* sub = new DuiLib::CMenuElementUI;
          sub->SetText(name.c_str());
          // The group entries share this name, so the tag is what tells them apart. OnItemNotify
          // copies the tag into the record, and OnRightMenuItem passes it to AddToZxg as the group
          // id.
          sub->SetName(L"menu_add_group");
          sub->SetTag(static_cast<UINT_PTR>(id));
          sub->SetUserData(click_id.c_str());
          // The entries take the parent's size when it is fixed. A parent width of 0 gives 120,
          // and a height of 0 gives 26.
          sub->SetFixedWidth(add->GetFixedWidth() > 0 ? add->GetFixedWidth() : 120);
          sub->SetFixedHeight(add->GetFixedHeight() > 0 ? add->GetFixedHeight() : 26);
          add->Add(sub);
        }
      } else if (s.groups.size() == 1) {
        // One group: the plain item adds to that group (the layout's tag
        // is no group id).
        add->SetTag(static_cast<UINT_PTR>(s.groups.front().second));
      }
    }
  }
  // Keeps the item that would change something: with the crosshair shown, "menu_showcross" goes
  // and "menu_hidecross" stays. Both lead to the same toggle in OnRightMenuItem.
  if (s.want_cross)
    RemoveItem(list, s.cross_shown ? L"menu_showcross" : L"menu_hidecross");
  if (!s.a_or_b_share)
    RemoveItem(list, L"menu_qx");
  if (!s.on_bar)
    RemoveItem(list, L"menu_his_timeline");
  // The marks of the current choices in the sub-menus.
  MarkSubItem(FindItem(list, L"menu_cycle"), PeriodMenuIndex(s.period, true));
  // The item may have been removed above. FindItem then returns null and MarkSubItem does nothing.
  MarkSubItem(FindItem(list, L"menu_qx"), s.qx_mode);
  // Widths count from 1 and sub-items from 0, so width 1 marks the first entry and width 3 the
  // third.
  MarkSubItem(FindItem(list, L"menu_set_width"), s.shape_width - 1);
  if (DuiLib::CMenuElementUI* gap = FindItem(list, L"menu_showgap")) {
    const int n = static_cast<int>(gap->GetSubMenuElements().size());
    // Mode 0 is the last entry and mode k is entry k - 1. With four entries, mode 0 marks index 3
    // and mode 2 marks index 1.
    MarkSubItem(gap, s.gap_mode == 0 ? n - 1 : s.gap_mode - 1);
  }
  // Runs after the removals and additions, so |groups_| holds pointers only to items that are
  // still in the menu and the new group entries get handlers as well. Hidden and unnamed items are
  // skipped together with their sub-items.
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = AsElement(list->GetItemAt(i));
    if (item == nullptr || !item->IsVisible() || item->GetName().IsEmpty())
      continue;
    const DuiLib::CDuiString group = item->GetName();
    for (DuiLib::CMenuElementUI* sub : item->GetSubMenuElements()) {
      // A sub-item is filed under its parent's name. A click on "kline_cycle_week" under
      // "menu_cycle" thus reaches the chart with the group "menu_cycle" and its own name beside
      // it.
      groups_[sub] = group.GetData();
      sub->OnNotify += DuiLib::MakeDelegate(this, &CMenuKLineRight::OnItemNotify);
    }
    groups_[item] = group.GetData();
    item->OnNotify += DuiLib::MakeDelegate(this, &CMenuKLineRight::OnItemNotify);
  }
  return true;
}

// Reports a click to the chart as a RightMenuItem record. Notifications other than item clicks are
// passed over, and the return value is true on every path.
bool CMenuKLineRight::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  DuiLib::CMenuElementUI* item = AsElement(msg->pSender);
  // Together these two tests drop any item that has a sub-menu, because a click there only leads
  // to its entries. A "menu_add" without a sub-menu, the single-group case, goes through.
  if (item == nullptr || (item->HasSubMenu() && item->GetName() != L"menu_add"))
    return true;
  if (item->GetName() == L"menu_add" && item->HasSubMenu())
    return true;
  CKLineChartPanelUI::RightMenuItem record;
  // Market and code come from the snapshot the menu was built with.
  record.market = state_.market;
  record.code = state_.code;
  auto g = groups_.find(item);
  // An item that is not in the map stands for its own group.
  record.group = g != groups_.end() ? g->second : std::wstring(item->GetName().GetData());
  record.name = item->GetName().GetData();
  record.clickId = item->GetUserData().GetData();
  record.tag = static_cast<int32_t>(item->GetTag());
  if (chart_ != nullptr)
    chart_->OnRightMenuItem(record);
  return true;
}

// ---------------------------------------------------------------------------
// The stock compare menu.

void CMenuStockCompare::Init(DuiLib::CMenuElementUI* pOwner,
                             DuiLib::STRINGorID xml,
                             POINT point,
                             DuiLib::CPaintManagerUI* pMainPaintManager,
                             std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo,
                             DWORD dwAlignment) {
  CCControlMenu::Init(pOwner, xml, point, pMainPaintManager, pMenuCheckInfo, dwAlignment);
  DuiLib::CMenuUI* list = GetMenuUI();
  // FindItem accepts a null list, so a menu that failed to load ends at the test below. Handlers
  // are attached only when both items exist.
  DuiLib::CMenuElementUI* stats = FindItem(list, L"menu_interval_statistics");
  DuiLib::CMenuElementUI* compare = FindItem(list, L"menu_stock_compare");
  if (stats == nullptr || compare == nullptr)
    return;
  stats->OnNotify += DuiLib::MakeDelegate(this, &CMenuStockCompare::OnItemNotify);
  compare->OnNotify += DuiLib::MakeDelegate(this, &CMenuStockCompare::OnItemNotify);
}

bool CMenuStockCompare::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  // Has to be set before the window goes away, because OnFinalMessage reads it to tell a choice
  // from a dismissal.
  chosen_ = true;
  // The choice travels as the notification's last parameter: 1 for the comparison, 0 for the
  // interval statistics. The final true queues the notification, so its receiver runs after this
  // handler has returned.
  const int index = msg->pSender->GetName() == L"menu_stock_compare" ? 1 : 0;
  if (chart_ != nullptr && chart_->GetManager() != nullptr)
    chart_->GetManager()->SendNotify(chart_, L"kline_compare_right_menu", 0, index, true);
  return true;
}

// A menu closed without a choice asks for the selected region to be restored. The notification is
// sent before the base call because the menu deletes itself when its window closes, so no member
// may be touched after that call.
void CMenuStockCompare::OnFinalMessage(HWND hWnd) {
  if (!chosen_ && chart_ != nullptr && chart_->GetManager() != nullptr)
    chart_->GetManager()->SendNotify(chart_, L"dui_restore_selectregion", 0, 0, true);
  CCControlMenu::OnFinalMessage(hWnd);
}

// ---------------------------------------------------------------------------
// The chart's side.

void CKLineChartPanelUI::ShowPeriodMenu() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr || m_hWnd == nullptr)
    return;
  // Places the menu one pixel below the title's lower left corner. InputTitleRect gives the top
  // bar when the chart has no title.
  const RECT title = InputTitleRect();
  POINT pt{title.left, title.bottom + 1};
  ::ClientToScreen(m_hWnd, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &CKLineChartPanelUI::OnPeriodMenuItem);
  menu->Init(nullptr, kPeriodMenuLayout, pt, pm, nullptr, CCControlMenu::kChartAlignment);
  // The pointer is meaningful only while this handle names a live window, because the menu deletes
  // itself on closing. Store the two together and go through OpenPeriodMenuList to read the list.
  m_controls.m_hPeriodMenu = menu->GetHWND();
  m_controls.m_pPeriodMenu = menu;
  // Selects the row of the current period. For a period this menu does not offer, such as 101, the
  // index is -1 and no row is selected.
  const int index = PeriodMenuIndex(m_nPeriod, false);
  if (DuiLib::CMenuUI* list = menu->GetMenuUI(); list != nullptr && index >= 0)
    list->SelectItem(index, false, false);
}

// True only when the click named a known period and SetPeriod ran; other notifications and item
// names give false.
bool CKLineChartPanelUI::OnPeriodMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return false;
  int period = 0;
  if (!PeriodOfItemName(msg->pSender->GetName().GetData(), &period))
    return false;
  SetPeriod(period);
  return true;
}

// Gathers the chart's state into a snapshot, notes the bar under the mouse and opens the menu.
// |client_at| moves only the menu's position; the bar is still looked up from the stored mouse
// point.
void CKLineChartPanelUI::ShowRightMenu(const POINT* client_at) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr || m_hWnd == nullptr)
    return;
  // A watchlist set on the chart takes precedence over the shared one. OnRightMenuItem makes the
  // same choice, so menu and action work on the same list.
  IKLineWatchlist& zxg = m_pWatchlist ? *m_pWatchlist : WatchlistCentre();
  RightMenuState s;
  s.market = m_nMarket;
  s.code = m_strCode;
  s.in_no_group = zxg.IsInZxg(static_cast<int16_t>(m_nMarket), m_strCode, -1) == 0;
  // The groups are needed only for the add item, which ApplyRules keeps just for a stock in no
  // group.
  if (s.in_no_group) {
    bool have_default = false;
    for (const WatchGroup& g : zxg.Groups()) {
      // The first group of type 0 goes to the front, whatever its position, and further ones are
      // ignored. Type 1 groups follow in their own order and other types are left out. Types 1, 0,
      // 0, 2, 1 thus give the default group and then the two type 1 groups.
      if (g.type == 0 && !have_default) {
        s.groups.insert(s.groups.begin(), {L"默认", g.id});
        have_default = true;
      } else if (g.type == 1) {
        s.groups.push_back({g.name, g.id});
      }
    }
  }
  s.qx_mode = m_nQXType;
  s.period = m_nPeriod;
  s.cross_shown = g_bShowCross;
  s.overlay_allowed = m_nChartMode == 0 && m_nPeriod == kPeriodDay;
  s.gap_mode = m_nGapMode;
  // The selection must already be up to date here. OnRButtonUp selects the shape under the mouse
  // before it calls this function.
  if (CDrawBase* shape = m_pDrawMgr ? m_pDrawMgr->selected() : nullptr) {
    s.shape_selected = true;
    s.shape_width = shape->width();
    s.shape_is_text = shape->type() == kToolText;
  }
  s.a_or_b_share =
      quote_access::QuoteAccess().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA).a_share ||
      stockcategory::Is_B_stock(static_cast<int16_t>(m_nMarket), m_strCode);
  // Cleared first so that "menu_his_timeline" cannot act on the bar of an earlier menu. The index
  // outlives this call because OnRightMenuItem reads it when the click arrives.
  m_controls.m_nMenuBar = kNoneIndex;
  if (m_nChartMode != 1 && m_nPeriod == kPeriodDay && ValidMouse()) {
    m_controls.m_nMenuBar = XToIndex(m_pointer.mouse.x);
    const KLineBar* bar =
        m_controls.m_nMenuBar == kNoneIndex ? nullptr : GetShowItem(m_controls.m_nMenuBar);
    const int pane = InputPaneAt(m_pointer.mouse.x, m_pointer.mouse.y);
    // DBL_MAX stands for "no price here". The bar counts as hit within one percent beyond its
    // range: a low of 10 and a high of 11 accept prices from 9.90 to 11.11.
    const double price = pane == kNoneIndex ? DBL_MAX : YToValue(m_pointer.mouse.y, pane);
    s.on_bar =
        bar != nullptr && price != DBL_MAX && price >= bar->low * 0.99 && price <= bar->high * 1.01;
  }
  // Under the mouse; at the chart's corner when the menu comes without one (a key).
  POINT pt = ValidMouse() ? POINT{m_pointer.mouse.x, m_pointer.mouse.y + 1}
                          : POINT{m_rcItem.left, m_rcItem.top};
  // The given point is in client coordinates like the default one, since both pass through
  // ClientToScreen.
  if (client_at != nullptr)
    pt = *client_at;
  ::ClientToScreen(m_hWnd, &pt);
  // The state is moved into the menu, so |s| must not be read after this line.
  auto* menu = new CMenuKLineRight(this, std::move(s));
  menu->Init(nullptr, kRightMenuLayout, pt, pm, nullptr, CCControlMenu::kChartAlignment);
  m_controls.m_hRightMenu = menu->GetHWND();
  m_controls.m_pRightMenu = menu;
  // Read after Init, so the logged count and names are those left by ApplyRules. A null list is
  // logged as -1.
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  fw::log::LogInfo("CKLineChartPanelUI::ShowRightMenu,items:%d at:%d,%d",
                   list ? list->GetCount() : -1, static_cast<int>(pt.x), static_cast<int>(pt.y));
  // The offered items by name, for the program's stages.
  std::wstring names;
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
    if (DuiLib::CMenuElementUI* item = AsElement(list->GetItemAt(i)))
      names += (names.empty() ? L"" : L",") + std::wstring(item->GetName().GetData());
  }
  fw::log::LogInfo(L"CKLineChartPanelUI::ShowRightMenu,%ls items[%ls]", m_strCode.c_str(),
                   names.c_str());
}

void CKLineChartPanelUI::ShowStockCompareMenu(int client_x, int client_y) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr || m_hWnd == nullptr)
    return;
  POINT pt{client_x, client_y};
  ::ClientToScreen(m_hWnd, &pt);
  auto* menu = new CMenuStockCompare(this);
  menu->Init(nullptr, kCompareMenuLayout, pt, pm);
  m_compare.m_hCompareMenu = menu->GetHWND();
  m_compare.m_pCompareMenu = menu;
  fw::log::LogInfo("CKLineChartPanelUI::ShowStockCompareMenu,at:%d,%d", static_cast<int>(pt.x),
                   static_cast<int>(pt.y));
}

// Null unless the menu is open. The handle is tested first because the stored pointer may belong
// to a menu that has already deleted itself.
DuiLib::CMenuUI* CKLineChartPanelUI::OpenRightMenuList() const {
  if (m_controls.m_hRightMenu == nullptr || !::IsWindow(m_controls.m_hRightMenu))
    return nullptr;
  return m_controls.m_pRightMenu->GetMenuUI();
}

DuiLib::CMenuUI* CKLineChartPanelUI::OpenPeriodMenuList() const {
  if (m_controls.m_hPeriodMenu == nullptr || !::IsWindow(m_controls.m_hPeriodMenu))
    return nullptr;
  return m_controls.m_pPeriodMenu->GetMenuUI();
}

// Dispatches on the group, then on the item's name within it. False means the group is unknown or
// a watchlist change was not needed; the other groups return true even when nothing changed.
bool CKLineChartPanelUI::OnRightMenuItem(const RightMenuItem& item) {
  IKLineWatchlist& zxg = m_pWatchlist ? *m_pWatchlist : WatchlistCentre();
  const auto market = static_cast<int16_t>(m_nMarket);
  const std::wstring& g = item.group;
  if (g == L"menu_add") {
    // Membership is asked again here because it may have changed while the menu was open. The
    // delete branch does the same.
    if (zxg.IsInZxg(market, m_strCode, -1) != 0)
      return false;
    zxg.AddToZxg(market, m_strCode, item.tag, 1);
    NotifyZxgChanged();
    return true;
  }
  if (g == L"menu_delete") {
    if (zxg.IsInZxg(market, m_strCode, -1) == 0)
      return false;
    zxg.DelFromZxg(market, m_strCode, -1);
    NotifyZxgChanged();
    return true;
  }
  if (g == L"menu_cycle") {
    int period = 0;
    // An unknown name leaves the period as it is, and the click still counts as handled.
    if (PeriodOfItemName(item.name, &period))
      SetPeriod(period);
    return true;
  }
  if (g == L"menu_qx") {
    int mode = 0;
    if (QXModeOfItemName(item.name, &mode))
      SetQXType(mode);
    return true;
  }
  if (g == L"menu_showcross" || g == L"menu_hidecross") {
    ToggleCrossLine();
    return true;
  }
  if (g == L"menu_his_timeline") {
    // The bar is the one ShowRightMenu noted when the menu opened, not the one now under the
    // mouse.
    if (m_controls.m_nMenuBar != kNoneIndex && m_pNeighbours != nullptr)
      m_pNeighbours->ShowHisTLineDlg(m_controls.m_nMenuBar, true, 1);
    return true;
  }
  if (g == L"menu_overlay") {
    if (item.name == L"menu_overlay_delete") {
      RemoveAllOverlays();
      ResetCurShowData(false);
    } else if (GetManager() != nullptr &&
               (item.name == L"menu_overlay_index" || item.name == L"menu_overlay_customize")) {
      GetManager()->SendNotify(this,
                               item.name == L"menu_overlay_index"
                                   ? L"dui_msgtype_overlay_sh_index"
                                   : L"dui_msgtype_overlay_customize",
                               0, 0, true);
    }
    return true;
  }
  if (g == L"menu_showgap") {
    // Takes the last character as the mode, so a name ending in 2 gives 2 and one ending in a
    // letter gives 0. Only a single digit can be read this way.
    const int mode = item.name.empty() ? 0 : TrailingNumber(item.name, item.name.size() - 1);
    if (mode != m_nGapMode) {
      m_nGapMode = mode;
      ResetCurShowData(false);
    }
    return true;
  }
  if (g == L"menu_tools") {
    OpenDrawToolBar();
    return true;
  }
  if (g == L"menu_set_color" || g == L"menu_edit_text" || g == L"menu_delete_all") {
    // The tool bar runs the colour dialog, the text window and the
    // confirmation over this chart's drawings.
    BindDrawToolBars();
    // The click is logged and counted as handled when there is no live tool bar window to receive
    // the message.
    if (m_pDrawToolBar == nullptr || !::IsWindow(m_pDrawToolBar->GetHWND())) {
      fw::log::LogInfo(
          L"CKLineChartPanelUI::OnRightMenuItem,%ls: the chart has no drawing tool bar", g.c_str());
      return true;
    }
    // The last branch needs no test of its own: the enclosing condition leaves only
    // "menu_delete_all". The message is posted, so this handler returns before the tool bar acts
    // on it.
    const UINT msg = g == L"menu_set_color"   ? kMsgDrawPickColor
                     : g == L"menu_edit_text" ? kMsgDrawEditText
                                              : kMsgDrawDeleteAll;
    ::PostMessageW(m_pDrawToolBar->GetHWND(), msg, 0, 0);
    return true;
  }
  if (g == L"menu_set_width") {
    // "menu_width<n>": the width from the tenth character on.
    constexpr size_t kWidthAt = 10;
    // "menu_width" is ten characters long, so "menu_width3" gives 3, while a name without a number
    // is too short and is skipped. Widths of zero or less are ignored.
    if (m_pDrawMgr && item.name.size() > kWidthAt) {
      const int width = std::wcstol(item.name.c_str() + kWidthAt, nullptr, 10);
      if (width > 0)
        m_pDrawMgr->SetWidth(width);
      Invalidate();
    }
    return true;
  }
  if (g == L"menu_delete_obj") {
    if (m_pDrawMgr)
      m_pDrawMgr->DeleteSelected();
    return true;
  }
  return false;
}

}  // namespace kline

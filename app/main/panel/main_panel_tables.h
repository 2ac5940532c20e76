// The main panel's dispatch tables: which action a click, a menu item, a
// navigation notification, an activated navigation type or a shortcut
// leads to. The main panel looks every input up here and carries the
// action out; the tables themselves hold no state.
//
// Message-map rule: an entry that names the sender exactly wins; the entry
// of the same type without a control name serves every other sender.
//
// Threads: any; the tables are constant.
#ifndef APP_MAIN_PANEL_MAIN_PANEL_TABLES_H_
#define APP_MAIN_PANEL_MAIN_PANEL_TABLES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mainpanel {

// What a message-map entry does, and who carries it out. Actions whose
// feature is not built yet are written to the main panel's action log by
// MainPanel::RunMapAction ("action <number> <control>").
enum class MapAction {
  kTitleBarClick,      // MainPanel::OnTitleBarClick (close, minimise, maximise, restore)
  kTagTabShowItem,     // MainPanel::OnTagTabShowItem, bound in the panel's DUI message map
  kItemClick,          // MainPanel::OnItemClick, bound in the panel's DUI message map
  kNavigate,           // MainPanel::SwitchNavigate(arg)
  kSimTrade,           // not built yet: named, with the notice
  kMessageCentre,      // MainPanel::SwitchNavigate(37)
  kNothing,            // head_Icon: nothing
  kMoreMenu,           // not built yet: logged
  kGuestLogin,         // MainPanel::OnGuestLoginClick
  kRegister,           // ICommandServices::Relaunch without clearing caches
  kUserLogin,          // MainPanel::OnUserOptionClick (the personal centre)
  kCopyAccount,        // MainPanel::OnCopyAccountClick
  kRollTextSwitch,     // not built yet: logged
  kNavBack,            // MainPanelController::NavigateBack
  kNavPageUp,          // GlobalPageTabMgr::ReactivateCurrent
  kNavPageDown,        // GlobalPageTabMgr::ReactivateCurrent
  kHsList,             // MainPanelController::ShowHsList(arg)
  kBlockList,          // MainPanelController::ShowBlockList(arg)
  kXxyd,               // MainPanel::OnXxydClick
  kOnlineService,      // MainPanel::ShowOnlineService
  kNavMenu,            // NavMenuLayout(arg), logged as "menu <layout>"
  kServiceMenu,        // asks for the branded service menu
  kCommunity,          // MainPanel::SwitchNavigate(84), then MarketSheQuPanel::LoadPage
  kZoom,               // MainPanel::OnZoomClick
  kCustomerService,    // the customer-service dialog, modal
  kOpenAccount,        // the account-opening page, modal
  kLastStockWatching,  // the status bar's stock-watching item
  kStockWatchingOn,
  kStockWatchingOff,
};

struct MessageMapEntry {
  const wchar_t* type;     // notification type
  const wchar_t* control;  // empty: every sender of the type
  MapAction action;
  int arg;
};

// The whole table, in table order.
const std::vector<MessageMapEntry>& MainPanelMessageMap();

// The entry that serves a notification of |type| from |sender|: the entry
// with exactly that name, else the type-only entry; none when the type has
// neither.
const MessageMapEntry* ResolveMessageMap(std::wstring_view type, std::wstring_view sender);

// ---- Menu item clicks (MainPanel::OnItemClick) ----

// Which part of the clicked item a command carries.
enum class Carrier { kNone, kItemName, kItemText, kTagAndUserData };

// An item click that is re-sent as a command notification.
struct ItemCommand {
  std::wstring type;  // the command notification's type
  Carrier carrier;
};

// An item click carried out at once.
enum class ImmediateKind { kIndexDetail, kIndexList, kBlockList, kHsList, kStockWatching };
struct ItemImmediate {
  ImmediateKind kind;
  int index;  // list index for kBlockList / kHsList
};

struct ItemClickResult {
  std::optional<ItemCommand> command;
  std::optional<ItemImmediate> immediate;
};

// Looks |item_name| up without regard to case; neither set when unknown.
ItemClickResult ResolveItemClick(std::wstring_view item_name);

// ---- Navigation notifications (MainPanel::OnPanelNotify) ----

enum class NavOutcomeKind {
  kNone,
  kNavigate,   // navigation type
  kBlockList,  // block list index
  kMessageCentre,
  kIndicatorMenu,
  kServiceWeb,  // navigation type from the command's tag, address from its data
};
struct NavOutcome {
  NavOutcomeKind kind = NavOutcomeKind::kNone;
  int value = 0;
};

// |item| is the item name the command carries (unused for "navzb",
// "navpnwf" and "testpage"). Unknown types or items give kNone.
NavOutcome ResolveNavNotify(std::wstring_view type, std::wstring_view item);

// True for the navigation command types (the account commands are not).
bool IsNavigationCommand(std::wstring_view type);

// ---- A navigation type that became active (MainPanel::OnNavigateTabActive) ----

enum class ActiveKind { kNothing, kClickControl, kShowAgrd, kShowBlock, kSwitch };
struct ActiveOutcome {
  ActiveKind kind = ActiveKind::kNothing;
  const wchar_t* control = nullptr;  // for kClickControl
};
ActiveOutcome ResolveNavigateTabActive(int type);

// ---- Navigation menus ----

// The menu layout of navigation menu |index|; null for an unknown index.
const wchar_t* NavMenuLayout(int index);
// The items always removed from menu |index|.
std::vector<std::wstring> NavMenuRemovedItems(int index);
// x of a menu of |menu_width| centred under a button spanning
// [left, right] (integer division toward zero).
int CentredMenuX(int left, int right, int menu_width);

// ---- Shortcuts (MainPanel::OnShortCut) ----

enum class ShortcutAction {
  kNothing,
  kActivateNextTag,
  kOpenShanghaiComposite,
  kOpenShenzhenComponent,
  kWatchlist,
  kNavigateBack,
  kTestPage,
};
// |released| is true for a key release and a system hot key.
ShortcutAction ResolveShortcut(int id, bool released);

// The shortcut ids the main panel registers for.
const std::vector<int>& MainPanelShortcutIds();

// ---- Guest account ----

// The built-in guest account name.
inline constexpr wchar_t kGuestAccount[] = L"visit7346";
// Only an exact match of the whole name is the guest.
bool IsGuestAccount(std::wstring_view account);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MAIN_PANEL_TABLES_H_

/*
 * Holds the main panel's fixed lookup tables and the functions that turn notifications, menu item
 * names, page types and shortcut ids into action values; nothing here touches a window or carries
 * an action out. A menu choice can take two steps: ResolveItemClick turns the item name into a
 * command, and ResolveNavNotify turns that command and the item into a page or list. Pages that
 * become active take the reverse path, from page type to the button or switch that shows them. The
 * tables refer to each other by string and by index, so a name or position changed in one must be
 * changed in the others. They are built on first use and not altered afterwards.
 */
#include "app/main/panel/main_panel_tables.h"

#include <cwctype>
#include <utility>

namespace mainpanel {
namespace {

// Compares one wide character at a time through towlower, so the folding follows the current C
// locale and cannot match strings of different length. The length test also keeps b[i] within
// range.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i]))
      return false;
  }
  return true;
}

using A = MapAction;

}  // namespace

// Each row gives the notification type, the sender's control name, the action and its argument. An
// empty control name makes the row the catch-all of its type. The argument depends on the action:
// a page type for kNavigate, a list index for kHsList and kBlockList, and a position in
// NavMenuLayout's array for kNavMenu. For example, sjjk_btn carries 6, which selects
// menu_nav_sjjk.xml.
const std::vector<MessageMapEntry>& MainPanelMessageMap() {
  // Being static, the vector keeps its elements in place for the life of the process, which lets
  // ResolveMessageMap hand out pointers into it.
  static const std::vector<MessageMapEntry> kMap = {
      {L"click", L"", A::kTitleBarClick, 0},
      {L"tagtabshowitem", L"", A::kTagTabShowItem, 0},
      {L"itemclick", L"", A::kItemClick, 0},
      {L"click", L"main_gold", A::kNavigate, 4},
      {L"click", L"main_hk_stock", A::kNavigate, 5},
      {L"click", L"main_america_stock", A::kNavigate, 6},
      {L"click", L"main_funds", A::kNavigate, 7},
      {L"click", L"main_futures", A::kNavigate, 8},
      {L"click", L"main_exchange", A::kNavigate, 9},
      {L"click", L"main_global", A::kNavigate, 14},
      {L"click", L"quanjing_btn", A::kNavigate, 35},
      {L"click", L"main_mine", A::kNavigate, 2},
      {L"click", L"monichaogu_btn", A::kSimTrade, 0},
      {L"click", L"xiaoxi_btn", A::kMessageCentre, 0},
      {L"click", L"head_Icon", A::kNothing, 0},
      {L"click", L"morebtn", A::kMoreMenu, 0},
      {L"click", L"login_guest_Opt", A::kGuestLogin, 0},
      {L"click", L"register_guest_Opt", A::kRegister, 0},
      {L"click", L"login_user_Opt", A::kUserLogin, 0},
      {L"click", L"copy_btn", A::kCopyAccount, 0},
      {L"click", L"rolltext_switch", A::kRollTextSwitch, 0},
      {L"click", L"nav_back_btn", A::kNavBack, 0},
      {L"click", L"nav_page_up_btn", A::kNavPageUp, 0},
      {L"click", L"nav_page_down_btn", A::kNavPageDown, 0},
      {L"click", L"menu_hsph_scjk", A::kNavigate, 38},
      {L"click", L"nav_hq_hs_btn", A::kHsList, 0},
      {L"click", L"nav_hq_ha_btn", A::kHsList, 1},
      {L"click", L"nav_hq_sa_btn", A::kHsList, 2},
      {L"click", L"zhzs_btn", A::kNavigate, 10},
      {L"click", L"nav_hq_kcb_btn", A::kHsList, 3},
      {L"click", L"nav_hq_bjs_btn", A::kHsList, 6},
      {L"click", L"nav_block_all_btn", A::kBlockList, 0},
      {L"click", L"nav_block_hy_btn", A::kBlockList, 1},
      {L"click", L"nav_block_gn_btn", A::kBlockList, 2},
      {L"click", L"nav_block_dy_btn", A::kBlockList, 3},
      {L"click", L"nav_lhb_btn", A::kNavigate, 43},
      {L"click", L"home_btn", A::kNavigate, 1},
      {L"click", L"xxyd_btn", A::kXxyd, 0},
      {L"click", L"hdkt_btn", A::kOnlineService, 0},
      {L"click", L"sbkestrix_btn", A::kNavMenu, 0},
      {L"click", L"sjjk_btn", A::kNavMenu, 6},
      {L"click", L"AIzx_btn", A::kNavMenu, 7},
      {L"click", L"cpjc_btn", A::kNavMenu, 8},
      {L"click", L"zzgj_btn", A::kNavMenu, 9},
      {L"click", L"kestrixpt_btn", A::kNavMenu, 10},
      {L"click", L"zzzx_btn", A::kNavMenu, 12},
      {L"click", L"pnwf_btn", A::kServiceMenu, 0},
      {L"click", L"shequ_btn", A::kCommunity, 84},
      {L"click", L"cyjy_btn", A::kNavigate, 88},
      {L"click", L"zoom_btn", A::kZoom, 0},
      {L"click", L"customer_service_btn", A::kCustomerService, 0},
      {L"click", L"open_account_btn", A::kOpenAccount, 0},
      {L"click", L"last_stock_watching_btn", A::kLastStockWatching, 0},
      {L"click", L"stock_watching_on_btn", A::kStockWatchingOn, 0},
      {L"click", L"stock_watching_off_btn", A::kStockWatchingOff, 0},
      {L"click", L"dpyt_btn", A::kNavMenu, 3},
      {L"click", L"hsph_btn", A::kNavMenu, 4},
      {L"click", L"bkph_btn", A::kNavMenu, 5},
  };
  return kMap;
}

// Finds the row for a notification, with exact, case-sensitive comparison. ("click", "home_btn")
// gives kNavigate with 1; a click from a control without a row of its own gives kTitleBarClick;
// ("itemclick", "home_btn") gives kItemClick, since that type has only its catch-all. A type not
// in the map gives null, so callers must check the result.
const MessageMapEntry* ResolveMessageMap(std::wstring_view type, std::wstring_view sender) {
  const MessageMapEntry* fallback = nullptr;
  for (const MessageMapEntry& e : MainPanelMessageMap()) {
    if (type != e.type)
      continue;
    std::wstring_view control = e.control;
    // The catch-all is only remembered here and the scan goes on, because the click catch-all
    // stands first in the map and returning it at once would hide every named button.
    if (control.empty()) {
      if (!fallback)
        fallback = &e;
    } else if (!sender.empty() && control == sender) {
      return &e;  // The entry naming the sender wins over the catch-all.
    }
  }
  return fallback;
}

namespace {

// Several item names that share one command and one way of carrying the clicked item along with
// it.
struct ItemRow {
  std::vector<const wchar_t*> names;
  const wchar_t* command;  // null: the item's own name
  Carrier carrier;
};

// Items answered with a command. The menu commands (those starting with nav) are taken up again by
// ResolveNavNotify, which compares item names exactly, so the spelling here has to agree with
// NavGroups. Two rows may give the same command: both navzzzx rows lead to the single navzzzx
// group there.
const std::vector<ItemRow>& ItemRows() {
  static const std::vector<ItemRow> kRows = {
      {{L"switchUserBtn"}, L"showSwitchUser", Carrier::kNone},
      {{L"updateBtn"}, L"checkUpdate", Carrier::kNone},
      {{L"sysSetBtn"}, L"systemSet", Carrier::kNone},
      {{L"exitBtn"}, L"showExit", Carrier::kNone},
      {{L"aboutBtn"}, L"showAbout", Carrier::kNone},
      {{L"ShiftAccountBtn"}, L"showShiftAccountBtn", Carrier::kNone},
      {{L"AccountManagerBtn"}, L"showAccountManagerBtn", Carrier::kNone},
      {{L"BindWechatBtn"}, L"showBindWechatBtn", Carrier::kNone},
      {{L"userinfoBtn"}, L"showUserInfo", Carrier::kNone},
      {{L"PointBtn"}, L"showPoints", Carrier::kNone},
      {{L"FeedbackBtn"}, L"showFeedback", Carrier::kNone},
      {{L"PrivacyPolicyBtn", L"UserAgreementBtn", L"RiskAssessmentBtn",
        L"RiskDisCloseStatementBtn"},
       nullptr,
       Carrier::kNone},
      {{L"disclaimerBtn"}, L"showDisclaimer", Carrier::kNone},
      {{L"menu_zb_1", L"menu_zb_2", L"menu_zb_3", L"menu_zb_19", L"menu_zb_22", L"menu_zb_18"},
       L"navzb",
       Carrier::kItemText},
      {{L"menu_vantorjc_rdtx", L"menu_vantorjc_jgdy", L"menu_vantorjc_vantoryx",
        L"menu_vantorjc_zzds", L"menu_vantorjc_ztcl", L"menu_vantorjc_jcfj"},
       L"navjuce",
       Carrier::kItemName},
      {{L"menu_vantorjc_test"}, L"testpage", Carrier::kItemName},
      {{L"menu_kestrixgc_zjxg"}, L"navaiselected", Carrier::kItemName},
      {{L"menu_dpyt_dslp", L"menu_dpyt_bkrl", L"menu_dpyt_bkzs", L"menu_dpyt_bkfx",
        L"menu_dpyt_jjfx"},
       L"navdpyt",
       Carrier::kItemName},
      {{L"menu_sjjk_lhxw", L"menu_sjjk_hsgt", L"menu_sjjk_rzrq", L"menu_sjjk_ygcg",
        L"menu_sjjk_dzjy", L"menu_sjjk_ztjk", L"menu_sjjk_gqzy", L"menu_sjjk_gzkj"},
       L"navsjjk",
       Carrier::kItemName},
      {{L"menu_aizx_zjph", L"menu_aizx_tcxk", L"menu_aizx_swxg", L"menu_aizx_fgbk",
        L"menu_aizx_swzg", L"menu_aizx_plgb", L"menu_aizx_ltcl", L"menu_aizx_xtxg",
        L"menu_aizx_yqjk", L"menu_aizx_kestrixcl"},
       L"navaiselected",
       Carrier::kItemName},
      {{L"menu_cpjc_jrfk", L"menu_cpjc_jhqf", L"menu_cpjc_kestrixxt", L"menu_cpjc_tarnelcl",
        L"menu_cpjc_cbjj", L"menu_cpjc_jzcl", L"menu_cpjc_zstg", L"menu_cpjc_vantorzx"},
       L"navacpjc",
       Carrier::kItemName},
      {{L"menu_zzzx_zstg", L"menu_zzzx_vantorzx"}, L"navzzzx", Carrier::kItemName},
      {{L"menu_zzgj_smdt", L"menu_zzgj_pkyy", L"menu_zzgj_zbxg", L"menu_zzgj_zfxg",
        L"menu_zzgj_zlgj", L"menu_zzgj_jggj", L"menu_zzgj_zlzz", L"menu_zzgj_dxhgz",
        L"menu_zzgj_kshxg", L"menu_zzgj_vantorAI"},
       L"navzzgj",
       Carrier::kItemName},
      {{L"menu_kestrixpt_lhjj", L"menu_kestrixpt_smlj", L"menu_kestrixpt_gmlw",
        L"menu_kestrixpt_sxgz", L"menu_kestrixpt_ggjy", L"menu_kestrixpt_wzjy",
        L"menu_kestrixpt_zjlx", L"menu_kestrixpt_gdjk", L"menu_kestrixpt_ltmx"},
       L"navkestrixpt",
       Carrier::kItemName},
      {{L"navpnwf"}, L"navpnwf", Carrier::kTagAndUserData},
      {{L"menu_home_tyb", L"menu_home_jcpro", L"menu_home_tarnelb", L"menu_home_kestrixb",
        L"menu_home_vantorb", L"menu_home_zzb"},
       L"navhome",
       Carrier::kItemName},
      {{L"menu_zzzx_zzbg", L"menu_zzzx_zzzb", L"menu_zzzx_zzjt", L"menu_zzzx_rdbp",
        L"menu_zzzx_bdyx"},
       L"navzzzx",
       Carrier::kItemName},
  };
  return kRows;
}

// An item that is answered with an action and its argument directly, without a command in between.
struct ImmediateRow {
  const wchar_t* name;
  ItemImmediate what;
};

// The list indices are the ones the message map's buttons use: menu_hsph_kcb and nav_hq_kcb_btn
// both give list 3. Some lists are reached only by menu, such as block list 5 from menu_bkph_cybk.
const std::vector<ImmediateRow>& ImmediateRows() {
  using K = ImmediateKind;
  static const std::vector<ImmediateRow> kRows = {
      {L"menu_dp_dp", {K::kIndexDetail, 0}},   {L"menu_dp_zs", {K::kIndexList, 0}},
      {L"menu_bkph_bkph", {K::kBlockList, 0}}, {L"menu_bkph_hybk", {K::kBlockList, 1}},
      {L"menu_bkph_gnbk", {K::kBlockList, 2}}, {L"menu_bkph_dybk", {K::kBlockList, 3}},
      {L"menu_bkph_cybk", {K::kBlockList, 5}}, {L"menu_hsph_hsph", {K::kHsList, 0}},
      {L"menu_hsph_haph", {K::kHsList, 1}},    {L"menu_hsph_saph", {K::kHsList, 2}},
      {L"menu_hsph_cyb", {K::kHsList, 5}},     {L"menu_hsph_kcb", {K::kHsList, 3}},
      {L"menu_hsph_bjs", {K::kHsList, 6}},     {L"menu_hsph_scjk", {K::kStockWatching, 0}},
  };
  return kRows;
}

}  // namespace

// Looks the item up without regard to case, first among the commands and then among the immediate
// actions, and fills in one of the two. "menu_sjjk_hsgt" gives the command navsjjk carrying the
// item name, which ResolveNavNotify then resolves to page 40; "MENU_HSPH_BJS" gives the immediate
// kHsList with 6. An unknown or empty name leaves the result as constructed, with neither
// assigned.
ItemClickResult ResolveItemClick(std::wstring_view item_name) {
  ItemClickResult result;
  for (const ItemRow& row : ItemRows()) {
    for (const wchar_t* name : row.names) {
      if (EqualsNoCase(item_name, name)) {
        // A row without a command uses the table's spelling of the name, not the clicked one, so
        // "privacypolicybtn" still yields the command "PrivacyPolicyBtn".
        result.command =
            ItemCommand{row.command ? std::wstring(row.command) : std::wstring(name), row.carrier};
        return result;
      }
    }
  }
  for (const ImmediateRow& row : ImmediateRows()) {
    if (EqualsNoCase(item_name, row.name)) {
      result.immediate = row.what;
      return result;
    }
  }
  return result;
}

namespace {

// The items of one menu command, each paired with what choosing it opens.
struct NavGroup {
  const wchar_t* type;
  std::vector<std::pair<const wchar_t*, NavOutcome>> items;
};

// Shorthand for the most common outcome, navigation to the page of the given type.
NavOutcome Nav(int type) {
  return {NavOutcomeKind::kNavigate, type};
}

// Item names are looked up only within the group of their command, so an item has to stand under
// the same command that ItemRows gives it. Different items may share a page: menu_sjjk_lhxw and
// menu_kestrixpt_lhjj both open 43.
const std::vector<NavGroup>& NavGroups() {
  // Shared by the navacpjc and navzzzx groups. The 37 is the type for which
  // ResolveNavigateTabActive clicks xiaoxi_btn, the button the message map ties to kMessageCentre.
  const NavOutcome msg{NavOutcomeKind::kMessageCentre, 37};
  static const std::vector<NavGroup> kGroups = {
      {L"navsjjk",
       {{L"menu_sjjk_lhxw", Nav(43)},
        {L"menu_sjjk_hsgt", Nav(40)},
        {L"menu_sjjk_rzrq", Nav(41)},
        {L"menu_sjjk_ygcg", Nav(70)},
        {L"menu_sjjk_dzjy", Nav(73)},
        {L"menu_sjjk_ztjk", Nav(72)},
        {L"menu_sjjk_gqzy", Nav(42)},
        {L"menu_sjjk_gzkj", Nav(85)}}},
      {L"navaiselected",
       {{L"menu_aizx_zjph", Nav(12)},
        {L"menu_aizx_tcxk", Nav(75)},
        {L"menu_aizx_swxg", Nav(76)},
        {L"menu_aizx_fgbk", {NavOutcomeKind::kBlockList, 4}},
        {L"menu_aizx_plgb", Nav(54)},
        {L"menu_aizx_ltcl", Nav(67)},
        {L"menu_aizx_xtxg", Nav(61)},
        {L"menu_aizx_yqjk", Nav(51)},
        {L"menu_aizx_kestrixcl", Nav(52)},
        {L"menu_aizx_swzg", Nav(87)}}},
      {L"navacpjc",
       {{L"menu_cpjc_jrfk", Nav(17)},
        {L"menu_cpjc_jhqf", Nav(20)},
        {L"menu_cpjc_kestrixxt", Nav(18)},
        {L"menu_cpjc_tarnelcl", Nav(44)},
        {L"menu_cpjc_cbjj", Nav(45)},
        {L"menu_cpjc_jzcl", Nav(22)},
        {L"menu_cpjc_zstg", msg},
        {L"menu_cpjc_vantorzx", Nav(33)}}},
      {L"navzzgj",
       {{L"menu_zzgj_smdt", Nav(59)},
        {L"menu_zzgj_pkyy", Nav(55)},
        {L"menu_zzgj_zbxg", Nav(63)},
        {L"menu_zzgj_zfxg", Nav(64)},
        {L"menu_zzgj_zlgj", Nav(74)},
        {L"menu_zzgj_jggj", Nav(15)},
        {L"menu_zzgj_zlzz", Nav(13)},
        {L"menu_zzgj_dxhgz", Nav(62)},
        {L"menu_zzgj_kshxg", Nav(65)},
        {L"menu_zzgj_vantorAI", Nav(66)}}},
      {L"navkestrixpt",
       {{L"menu_kestrixpt_lhjj", Nav(43)},
        {L"menu_kestrixpt_smlj", Nav(56)},
        {L"menu_kestrixpt_gmlw", Nav(57)},
        {L"menu_kestrixpt_sxgz", Nav(68)},
        {L"menu_kestrixpt_ggjy", Nav(60)},
        {L"menu_kestrixpt_wzjy", Nav(71)},
        {L"menu_kestrixpt_zjlx", Nav(50)},
        {L"menu_kestrixpt_gdjk", Nav(53)},
        {L"menu_kestrixpt_ltmx", Nav(86)}}},
      {L"navzzzx",
       {{L"menu_zzzx_zzbg", Nav(27)},
        {L"menu_zzzx_zzzb", Nav(28)},
        {L"menu_zzzx_zzjt", Nav(29)},
        {L"menu_zzzx_rdbp", Nav(30)},
        {L"menu_zzzx_bdyx", Nav(31)},
        {L"menu_zzzx_zstg", msg},
        {L"menu_zzzx_vantorzx", Nav(33)}}},
      {L"navhome",
       {{L"menu_home_tyb", Nav(77)},
        {L"menu_home_jcpro", Nav(78)},
        {L"menu_home_tarnelb", Nav(79)},
        {L"menu_home_kestrixb", Nav(80)},
        {L"menu_home_vantorb", Nav(81)},
        {L"menu_home_zzb", Nav(82)}}},
      {L"navjuce",
       {{L"menu_vantorjc_rdtx", Nav(16)},
        {L"menu_vantorjc_jgdy", Nav(19)},
        {L"menu_vantorjc_vantoryx", Nav(21)},
        {L"menu_vantorjc_zzds", Nav(23)},
        {L"menu_vantorjc_ztcl", Nav(24)},
        {L"menu_vantorjc_jcfj", Nav(25)}}},
      {L"navdpyt",
       {{L"menu_dpyt_dslp", Nav(46)},
        {L"menu_dpyt_bkrl", Nav(47)},
        {L"menu_dpyt_bkzs", Nav(48)},
        {L"menu_dpyt_bkfx", Nav(49)},
        {L"menu_dpyt_jjfx", Nav(83)}}},
  };
  return kGroups;
}

}  // namespace

// Resolves a menu command and its item to an outcome. Three commands have a fixed answer and
// ignore the item; the others go through their group. ("navaiselected", "menu_aizx_fgbk") gives
// block list 4, while ("navaiselected", "menu_aizx_ltcl") gives page 67. Both comparisons are
// case-sensitive.
NavOutcome ResolveNavNotify(std::wstring_view type, std::wstring_view item) {
  if (type == L"navpnwf")
    return {NavOutcomeKind::kServiceWeb, 0};
  if (type == L"navzb")
    return {NavOutcomeKind::kIndicatorMenu, 0};
  if (type == L"testpage")
    return Nav(58);
  for (const NavGroup& g : NavGroups()) {
    if (type != g.type)
      continue;
    for (const auto& [name, outcome] : g.items) {
      if (item == name)
        return outcome;
    }
    // Each command has one group, so an item not found in it gives the default outcome without
    // searching further. A second group added with the same type would never be reached.
    return {};
  }
  return {};
}

// Tests the command alone: true does not promise that ResolveNavNotify finds an outcome for a
// particular item. The three names tested first have no group and must be kept in step with the
// fixed answers there. Commands such as "systemSet" give false.
bool IsNavigationCommand(std::wstring_view type) {
  if (type == L"navpnwf" || type == L"navzb" || type == L"testpage")
    return true;
  for (const NavGroup& g : NavGroups()) {
    if (type == g.type)
      return true;
  }
  return false;
}

// Maps the type of a page that became active to the way the navigation follows it. Some types are
// shown by clicking their own button, and for 1, 2, 14, 35 and 88 the message map leads that click
// back to the same type. Types 3 and 34 have list pages with actions of their own, and the
// switched types share one action. The control name is null except for kClickControl.
ActiveOutcome ResolveNavigateTabActive(int type) {
  switch (type) {
    case 0:
      return {ActiveKind::kClickControl, L"extra_btn"};
    case 1:
      return {ActiveKind::kClickControl, L"home_btn"};
    case 2:
      return {ActiveKind::kClickControl, L"main_mine"};
    case 14:
      return {ActiveKind::kClickControl, L"main_global"};
    case 35:
      return {ActiveKind::kClickControl, L"quanjing_btn"};
    case 36:
      return {ActiveKind::kClickControl, L"zhibo_btn"};
    case 37:
      return {ActiveKind::kClickControl, L"xiaoxi_btn"};
    case 69:
      return {ActiveKind::kClickControl, L"gj_nav_kw_btn"};
    case 88:
      return {ActiveKind::kClickControl, L"cyjy_btn"};
    case 3:
      return {ActiveKind::kShowAgrd, nullptr};
    case 34:
      return {ActiveKind::kShowBlock, nullptr};
    default:
      break;
  }
  // The gaps in these ranges matter. Types 14, 35 to 37, 69 and 88 were answered by the switch
  // above, while 4 to 9, 11, 26 and 32 give the default outcome. So 43 and 2650 are switched, but
  // 2700 is not. A new page type has to be added here or above before it gets an action.
  const bool switched = type == 10 || type == 12 || type == 13 || (type >= 15 && type <= 25) ||
                        (type >= 27 && type <= 31) || type == 33 || (type >= 38 && type <= 68) ||
                        (type >= 70 && type <= 87) || type == 89 || type == 90 ||
                        (type >= 2600 && type <= 2699);
  return switched ? ActiveOutcome{ActiveKind::kSwitch, nullptr} : ActiveOutcome{};
}

// Returns the layout file of a navigation menu, or null for an index outside 0 to 12. The position
// in the array is the index that the message map's kNavMenu rows carry, so a new layout belongs at
// the end; one inserted earlier would make the buttons after it open the wrong menu.
const wchar_t* NavMenuLayout(int index) {
  static const wchar_t* const kLayouts[] = {
      L"menu_layout/menu_nav_zb_sbkestrix.xml", L"menu_layout/menu_nav_vantorjc.xml",
      L"menu_layout/menu_nav_gbsy.xml",         L"menu_layout/menu_nav_dpyt.xml",
      L"menu_layout/menu_nav2_hsph.xml",        L"menu_layout/menu_nav2_bkph.xml",
      L"menu_layout/menu_nav_sjjk.xml",         L"menu_layout/menu_nav_aizx.xml",
      L"menu_layout/menu_nav_cpjc.xml",         L"menu_layout/menu_nav_zzgj.xml",
      L"menu_layout/menu_nav_kestrixpt.xml",    L"menu_layout/menu_nav_pnwf.xml",
      L"menu_layout/menu_nav_zzzx.xml",
  };
  // The array size is cast to int so that the comparison stays signed, and the test for negative
  // values keeps them from reaching the array.
  if (index < 0 || index >= static_cast<int>(std::size(kLayouts)))
    return nullptr;
  return kLayouts[index];
}

// Names the items to leave out of the menu with this index. Only 6, the menu_nav_sjjk layout,
// loses one; its page 43 can still be reached through nav_lhb_btn and menu_kestrixpt_lhjj. The
// other indices give an empty list.
std::vector<std::wstring> NavMenuRemovedItems(int index) {
  if (index == 6)
    return {L"menu_sjjk_lhxw"};
  return {};
}

// Centres a menu on the span from left to right. With left 100, right 180 and width 120 the result
// is 100 + (80 - 120) / 2 = 80, so a menu wider than the span starts to the left of it, and x can
// be negative near zero. An odd difference is rounded toward zero by the integer division.
int CentredMenuX(int left, int right, int menu_width) {
  return left + (right - left - menu_width) / 2;
}

// Decides by shortcut id and by whether the key was pressed or released. Most ids act on release
// only, so a full key stroke triggers them once; 19 acts on the press instead, and 30 gives its
// action for both. Unknown ids give kNothing.
ShortcutAction ResolveShortcut(int id, bool released) {
  switch (id) {
    case 3:
      return released ? ShortcutAction::kActivateNextTag : ShortcutAction::kNothing;
    case 5:
      return released ? ShortcutAction::kOpenShanghaiComposite : ShortcutAction::kNothing;
    case 6:
      return released ? ShortcutAction::kOpenShenzhenComponent : ShortcutAction::kNothing;
    case 8:
      return released ? ShortcutAction::kWatchlist : ShortcutAction::kNothing;
    case 19:
      return released ? ShortcutAction::kNothing : ShortcutAction::kNavigateBack;
    case 30:
      return ShortcutAction::kTestPage;
    default:
      return ShortcutAction::kNothing;
  }
}

// The ids that ResolveShortcut answers with an action. The two lists are separate, so a new
// shortcut has to be entered in both.
const std::vector<int>& MainPanelShortcutIds() {
  static const std::vector<int> kIds = {8, 5, 6, 19, 3, 30};
  return kIds;
}

bool IsGuestAccount(std::wstring_view account) {
  // An exact, case-sensitive comparison, unlike the item names above.
  return account == kGuestAccount;
}

}  // namespace mainpanel

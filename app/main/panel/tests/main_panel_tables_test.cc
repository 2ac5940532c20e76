/*
 * Exercises the panel's lookup functions as pure tables, from a UI message down to the page it
 * should open. The lookups chain by value: ResolveMessageMap sorts a message and sender into an
 * action, ResolveItemClick turns a menu item into a command or an immediate result,
 * ResolveNavNotify turns command and item into a numbered destination, and
 * ResolveNavigateTabActive says how that number is activated. For example, menu_sjjk_gzkj gives
 * navsjjk, then kNavigate 85, and 85 resolves to kSwitch. No test builds a window or shares state
 * with another, so they can run in any order.
 */
#include "app/main/panel/main_panel_tables.h"

#include <set>

#include <gtest/gtest.h>

namespace mainpanel {
namespace {

// The size check and the loop work as a pair: the loop proves that the listed names resolve as
// expected, and the size check fails when the table gains an entry that has no row here. A new
// click entry therefore needs a row in this list too.
TEST(MessageMapTest, EveryControlNameReachesItsAction) {
  struct Case {
    const wchar_t* control;
    MapAction action;
    // What the number means depends on the action. With kNavigate it is a navigation type, with
    // kNavMenu a menu index as used by NavMenuLayout, and with kHsList or kBlockList a list index.
    // So zhzs_btn and kestrixpt_btn both carry 10 without being related.
    int arg;
  };
  const Case kCases[] = {
      {L"main_gold", MapAction::kNavigate, 4},
      {L"main_hk_stock", MapAction::kNavigate, 5},
      {L"main_america_stock", MapAction::kNavigate, 6},
      {L"main_funds", MapAction::kNavigate, 7},
      {L"main_futures", MapAction::kNavigate, 8},
      {L"main_exchange", MapAction::kNavigate, 9},
      {L"main_global", MapAction::kNavigate, 14},
      {L"quanjing_btn", MapAction::kNavigate, 35},
      {L"main_mine", MapAction::kNavigate, 2},
      {L"monichaogu_btn", MapAction::kSimTrade, 0},
      {L"xiaoxi_btn", MapAction::kMessageCentre, 0},
      {L"head_Icon", MapAction::kNothing, 0},
      {L"morebtn", MapAction::kMoreMenu, 0},
      {L"login_guest_Opt", MapAction::kGuestLogin, 0},
      {L"register_guest_Opt", MapAction::kRegister, 0},
      {L"login_user_Opt", MapAction::kUserLogin, 0},
      {L"copy_btn", MapAction::kCopyAccount, 0},
      {L"rolltext_switch", MapAction::kRollTextSwitch, 0},
      {L"nav_back_btn", MapAction::kNavBack, 0},
      {L"nav_page_up_btn", MapAction::kNavPageUp, 0},
      {L"nav_page_down_btn", MapAction::kNavPageDown, 0},
      {L"menu_hsph_scjk", MapAction::kNavigate, 38},
      {L"nav_hq_hs_btn", MapAction::kHsList, 0},
      {L"nav_hq_ha_btn", MapAction::kHsList, 1},
      {L"nav_hq_sa_btn", MapAction::kHsList, 2},
      {L"zhzs_btn", MapAction::kNavigate, 10},
      {L"nav_hq_kcb_btn", MapAction::kHsList, 3},
      {L"nav_hq_bjs_btn", MapAction::kHsList, 6},
      {L"nav_block_all_btn", MapAction::kBlockList, 0},
      {L"nav_block_hy_btn", MapAction::kBlockList, 1},
      {L"nav_block_gn_btn", MapAction::kBlockList, 2},
      {L"nav_block_dy_btn", MapAction::kBlockList, 3},
      {L"nav_lhb_btn", MapAction::kNavigate, 43},
      {L"home_btn", MapAction::kNavigate, 1},
      {L"xxyd_btn", MapAction::kXxyd, 0},
      {L"hdkt_btn", MapAction::kOnlineService, 0},
      {L"sbkestrix_btn", MapAction::kNavMenu, 0},
      {L"sjjk_btn", MapAction::kNavMenu, 6},
      {L"AIzx_btn", MapAction::kNavMenu, 7},
      {L"cpjc_btn", MapAction::kNavMenu, 8},
      {L"zzgj_btn", MapAction::kNavMenu, 9},
      {L"kestrixpt_btn", MapAction::kNavMenu, 10},
      {L"zzzx_btn", MapAction::kNavMenu, 12},
      {L"pnwf_btn", MapAction::kServiceMenu, 0},
      {L"shequ_btn", MapAction::kCommunity, 84},
      {L"cyjy_btn", MapAction::kNavigate, 88},
      {L"zoom_btn", MapAction::kZoom, 0},
      {L"customer_service_btn", MapAction::kCustomerService, 0},
      {L"open_account_btn", MapAction::kOpenAccount, 0},
      {L"last_stock_watching_btn", MapAction::kLastStockWatching, 0},
      {L"stock_watching_on_btn", MapAction::kStockWatchingOn, 0},
      {L"stock_watching_off_btn", MapAction::kStockWatchingOff, 0},
      {L"dpyt_btn", MapAction::kNavMenu, 3},
      {L"hsph_btn", MapAction::kNavMenu, 4},
      {L"bkph_btn", MapAction::kNavMenu, 5},
  };
  // The table holds the three catch-all entries plus exactly these.
  EXPECT_EQ(MainPanelMessageMap().size(), std::size(kCases) + 3);
  for (const Case& c : kCases) {
    // Copies each wide character into a narrow one so the failing control can be named in the
    // output. This works because the control names are plain ASCII.
    SCOPED_TRACE(std::string(c.control, c.control + wcslen(c.control)));
    const MessageMapEntry* e = ResolveMessageMap(L"click", c.control);
    // Stops the whole test on null, because the next two checks dereference the entry.
    ASSERT_NE(e, nullptr);
    // A control with no entry of its own would still get the catch-all click entry, not null, so
    // it is this comparison that exposes a missing or misspelled name.
    EXPECT_EQ(e->action, c.action);
    EXPECT_EQ(e->arg, c.arg);
  }
}

// The catch-all "click" entry stands first in the table; it used to win for
// every sender, so no named click entry could run.
TEST(MessageMapTest, NamedEntryWinsOverTheCatchAllThatComesFirst) {
  // Guards the premise of the test. If the catch-all stood last, a plain first-match search would
  // also pass the checks below and they would prove nothing about precedence.
  ASSERT_EQ(std::wstring(MainPanelMessageMap()[0].control), L"");
  EXPECT_EQ(ResolveMessageMap(L"click", L"home_btn")->action, MapAction::kNavigate);
  // closebtn has no entry of its own, so the lookup falls back to the catch-all for its message.
  EXPECT_EQ(ResolveMessageMap(L"click", L"closebtn")->action, MapAction::kTitleBarClick);
  EXPECT_EQ(ResolveMessageMap(L"click", L"")->action, MapAction::kTitleBarClick);
  // Names are exact: another case is another control.
  EXPECT_EQ(ResolveMessageMap(L"click", L"HOME_BTN")->action, MapAction::kTitleBarClick);
  // The message has to match before the name counts: home_btn has a click entry, but an itemclick
  // from it goes to the itemclick catch-all.
  EXPECT_EQ(ResolveMessageMap(L"itemclick", L"home_btn")->action, MapAction::kItemClick);
  EXPECT_EQ(ResolveMessageMap(L"tagtabshowitem", L"x")->action, MapAction::kTagTabShowItem);
  // With no entry at all for this message the result is null, even though the sender is known for
  // click. Callers have to be ready for that.
  EXPECT_EQ(ResolveMessageMap(L"selectchanged", L"home_btn"), nullptr);
}

// Covers the items that resolve to a command and checks that the immediate half of the result
// stays empty. The next test covers the opposite half.
TEST(ItemClickTest, CommandsAndCarriers) {
  struct Case {
    const wchar_t* item;
    const wchar_t* command;
    Carrier carrier;
  };
  // An item's prefix does not settle its command. menu_vantorjc_jcfj gives navjuce while
  // menu_vantorjc_test gives testpage, and menu_kestrixgc_zjxg shares navaiselected with
  // menu_aizx_fgbk. A change to prefix matching would have to keep these exceptions.
  const Case kCases[] = {
      {L"switchUserBtn", L"showSwitchUser", Carrier::kNone},
      {L"updateBtn", L"checkUpdate", Carrier::kNone},
      {L"sysSetBtn", L"systemSet", Carrier::kNone},
      {L"exitBtn", L"showExit", Carrier::kNone},
      {L"aboutBtn", L"showAbout", Carrier::kNone},
      {L"ShiftAccountBtn", L"showShiftAccountBtn", Carrier::kNone},
      {L"AccountManagerBtn", L"showAccountManagerBtn", Carrier::kNone},
      {L"BindWechatBtn", L"showBindWechatBtn", Carrier::kNone},
      {L"userinfoBtn", L"showUserInfo", Carrier::kNone},
      {L"PointBtn", L"showPoints", Carrier::kNone},
      {L"FeedbackBtn", L"showFeedback", Carrier::kNone},
      {L"PrivacyPolicyBtn", L"PrivacyPolicyBtn", Carrier::kNone},
      {L"UserAgreementBtn", L"UserAgreementBtn", Carrier::kNone},
      {L"RiskAssessmentBtn", L"RiskAssessmentBtn", Carrier::kNone},
      {L"RiskDisCloseStatementBtn", L"RiskDisCloseStatementBtn", Carrier::kNone},
      {L"disclaimerBtn", L"showDisclaimer", Carrier::kNone},
      {L"MENU_ZB_1", L"navzb", Carrier::kItemText},
      {L"menu_zb_18", L"navzb", Carrier::kItemText},
      {L"menu_vantorjc_jcfj", L"navjuce", Carrier::kItemName},
      {L"menu_vantorjc_test", L"testpage", Carrier::kItemName},
      {L"menu_kestrixgc_zjxg", L"navaiselected", Carrier::kItemName},
      {L"menu_dpyt_jjfx", L"navdpyt", Carrier::kItemName},
      {L"menu_sjjk_gzkj", L"navsjjk", Carrier::kItemName},
      {L"menu_aizx_fgbk", L"navaiselected", Carrier::kItemName},
      {L"menu_cpjc_vantorzx", L"navacpjc", Carrier::kItemName},
      {L"menu_zzzx_zstg", L"navzzzx", Carrier::kItemName},
      {L"menu_zzgj_vantorAI", L"navzzgj", Carrier::kItemName},
      {L"menu_kestrixpt_ltmx", L"navkestrixpt", Carrier::kItemName},
      {L"navpnwf", L"navpnwf", Carrier::kTagAndUserData},
      {L"menu_home_zzb", L"navhome", Carrier::kItemName},
      {L"menu_zzzx_bdyx", L"navzzzx", Carrier::kItemName},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.item, c.item + wcslen(c.item)));
    ItemClickResult r = ResolveItemClick(c.item);
    // Has to be an assertion that ends the test, since the command is dereferenced below and an
    // empty optional must not be.
    ASSERT_TRUE(r.command.has_value());
    EXPECT_FALSE(r.immediate.has_value());
    EXPECT_EQ(r.command->type, c.command);
    EXPECT_EQ(r.command->carrier, c.carrier);
  }
}

// Covers the items that carry a kind and an index in place of a command, and then a name that
// yields neither.
TEST(ItemClickTest, ImmediateItemsAndUnknownNames) {
  struct Case {
    const wchar_t* item;
    ImmediateKind kind;
    int index;
  };
  // The indexes agree with those of the click table: menu_hsph_kcb and nav_hq_kcb_btn both use
  // list 3, and menu_bkph_hybk and nav_block_hy_btn both use block 1. Block 4 is absent here
  // because it is reached through ResolveNavNotify, by menu_aizx_fgbk. menu_hsph_scjk gives
  // kStockWatching as an item, but kNavigate 38 as a clicked control.
  const Case kCases[] = {
      {L"menu_dp_dp", ImmediateKind::kIndexDetail, 0},
      {L"menu_dp_zs", ImmediateKind::kIndexList, 0},
      {L"menu_bkph_bkph", ImmediateKind::kBlockList, 0},
      {L"menu_bkph_hybk", ImmediateKind::kBlockList, 1},
      {L"menu_bkph_gnbk", ImmediateKind::kBlockList, 2},
      {L"menu_bkph_dybk", ImmediateKind::kBlockList, 3},
      {L"menu_bkph_cybk", ImmediateKind::kBlockList, 5},
      {L"menu_hsph_hsph", ImmediateKind::kHsList, 0},
      {L"menu_hsph_haph", ImmediateKind::kHsList, 1},
      {L"menu_hsph_saph", ImmediateKind::kHsList, 2},
      {L"menu_hsph_cyb", ImmediateKind::kHsList, 5},
      {L"menu_hsph_kcb", ImmediateKind::kHsList, 3},
      {L"menu_hsph_bjs", ImmediateKind::kHsList, 6},
      {L"menu_hsph_scjk", ImmediateKind::kStockWatching, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.item, c.item + wcslen(c.item)));
    ItemClickResult r = ResolveItemClick(c.item);
    EXPECT_FALSE(r.command.has_value());
    ASSERT_TRUE(r.immediate.has_value());
    EXPECT_EQ(r.immediate->kind, c.kind);
    EXPECT_EQ(r.immediate->index, c.index);
  }
  // menu_zb_18 is a known item and menu_zb_4 is not, so the menu_zb_ prefix alone is not enough.
  // An unknown name leaves both optionals empty instead of raising an error.
  ItemClickResult none = ResolveItemClick(L"menu_zb_4");
  EXPECT_FALSE(none.command || none.immediate);
}

// The lookup takes the command type and the item name together, so an item counts only within its
// own group. menu_aizx_zjph leads to 12 under navaiselected and to nothing under navsjjk.
TEST(NavNotifyTest, EveryMenuItemLeadsToItsType) {
  struct Case {
    const wchar_t* type;
    const wchar_t* item;
    NavOutcomeKind kind;
    // Holds the navigation type for kNavigate, the block index for kBlockList and 37 for
    // kMessageCentre.
    int value;
  };
  using K = NavOutcomeKind;
  // Destinations are not unique to one item: 43 is reached from both navsjjk and navkestrixpt, and
  // 33 from both navacpjc and navzzzx. A destination therefore cannot be mapped back to a single
  // menu item. testpage leads to 58 even with an item name that belongs to no group.
  const Case kCases[] = {
      {L"navsjjk", L"menu_sjjk_lhxw", K::kNavigate, 43},
      {L"navsjjk", L"menu_sjjk_hsgt", K::kNavigate, 40},
      {L"navsjjk", L"menu_sjjk_rzrq", K::kNavigate, 41},
      {L"navsjjk", L"menu_sjjk_ygcg", K::kNavigate, 70},
      {L"navsjjk", L"menu_sjjk_dzjy", K::kNavigate, 73},
      {L"navsjjk", L"menu_sjjk_ztjk", K::kNavigate, 72},
      {L"navsjjk", L"menu_sjjk_gqzy", K::kNavigate, 42},
      {L"navsjjk", L"menu_sjjk_gzkj", K::kNavigate, 85},
      {L"navaiselected", L"menu_aizx_zjph", K::kNavigate, 12},
      {L"navaiselected", L"menu_aizx_tcxk", K::kNavigate, 75},
      {L"navaiselected", L"menu_aizx_swxg", K::kNavigate, 76},
      {L"navaiselected", L"menu_aizx_fgbk", K::kBlockList, 4},
      {L"navaiselected", L"menu_aizx_plgb", K::kNavigate, 54},
      {L"navaiselected", L"menu_aizx_ltcl", K::kNavigate, 67},
      {L"navaiselected", L"menu_aizx_xtxg", K::kNavigate, 61},
      {L"navaiselected", L"menu_aizx_yqjk", K::kNavigate, 51},
      {L"navaiselected", L"menu_aizx_kestrixcl", K::kNavigate, 52},
      {L"navaiselected", L"menu_aizx_swzg", K::kNavigate, 87},
      {L"navacpjc", L"menu_cpjc_jrfk", K::kNavigate, 17},
      {L"navacpjc", L"menu_cpjc_jhqf", K::kNavigate, 20},
      {L"navacpjc", L"menu_cpjc_kestrixxt", K::kNavigate, 18},
      {L"navacpjc", L"menu_cpjc_tarnelcl", K::kNavigate, 44},
      {L"navacpjc", L"menu_cpjc_cbjj", K::kNavigate, 45},
      {L"navacpjc", L"menu_cpjc_jzcl", K::kNavigate, 22},
      {L"navacpjc", L"menu_cpjc_zstg", K::kMessageCentre, 37},
      {L"navacpjc", L"menu_cpjc_vantorzx", K::kNavigate, 33},
      {L"navzzgj", L"menu_zzgj_smdt", K::kNavigate, 59},
      {L"navzzgj", L"menu_zzgj_pkyy", K::kNavigate, 55},
      {L"navzzgj", L"menu_zzgj_zbxg", K::kNavigate, 63},
      {L"navzzgj", L"menu_zzgj_zfxg", K::kNavigate, 64},
      {L"navzzgj", L"menu_zzgj_zlgj", K::kNavigate, 74},
      {L"navzzgj", L"menu_zzgj_jggj", K::kNavigate, 15},
      {L"navzzgj", L"menu_zzgj_zlzz", K::kNavigate, 13},
      {L"navzzgj", L"menu_zzgj_dxhgz", K::kNavigate, 62},
      {L"navzzgj", L"menu_zzgj_kshxg", K::kNavigate, 65},
      {L"navzzgj", L"menu_zzgj_vantorAI", K::kNavigate, 66},
      {L"navkestrixpt", L"menu_kestrixpt_lhjj", K::kNavigate, 43},
      {L"navkestrixpt", L"menu_kestrixpt_smlj", K::kNavigate, 56},
      {L"navkestrixpt", L"menu_kestrixpt_gmlw", K::kNavigate, 57},
      {L"navkestrixpt", L"menu_kestrixpt_sxgz", K::kNavigate, 68},
      {L"navkestrixpt", L"menu_kestrixpt_ggjy", K::kNavigate, 60},
      {L"navkestrixpt", L"menu_kestrixpt_wzjy", K::kNavigate, 71},
      {L"navkestrixpt", L"menu_kestrixpt_zjlx", K::kNavigate, 50},
      {L"navkestrixpt", L"menu_kestrixpt_gdjk", K::kNavigate, 53},
      {L"navkestrixpt", L"menu_kestrixpt_ltmx", K::kNavigate, 86},
      {L"navzzzx", L"menu_zzzx_zzbg", K::kNavigate, 27},
      {L"navzzzx", L"menu_zzzx_zzzb", K::kNavigate, 28},
      {L"navzzzx", L"menu_zzzx_zzjt", K::kNavigate, 29},
      {L"navzzzx", L"menu_zzzx_rdbp", K::kNavigate, 30},
      {L"navzzzx", L"menu_zzzx_bdyx", K::kNavigate, 31},
      {L"navzzzx", L"menu_zzzx_zstg", K::kMessageCentre, 37},
      {L"navzzzx", L"menu_zzzx_vantorzx", K::kNavigate, 33},
      {L"navhome", L"menu_home_tyb", K::kNavigate, 77},
      {L"navhome", L"menu_home_jcpro", K::kNavigate, 78},
      {L"navhome", L"menu_home_tarnelb", K::kNavigate, 79},
      {L"navhome", L"menu_home_kestrixb", K::kNavigate, 80},
      {L"navhome", L"menu_home_vantorb", K::kNavigate, 81},
      {L"navhome", L"menu_home_zzb", K::kNavigate, 82},
      {L"navjuce", L"menu_vantorjc_rdtx", K::kNavigate, 16},
      {L"navjuce", L"menu_vantorjc_jgdy", K::kNavigate, 19},
      {L"navjuce", L"menu_vantorjc_vantoryx", K::kNavigate, 21},
      {L"navjuce", L"menu_vantorjc_zzds", K::kNavigate, 23},
      {L"navjuce", L"menu_vantorjc_ztcl", K::kNavigate, 24},
      {L"navjuce", L"menu_vantorjc_jcfj", K::kNavigate, 25},
      {L"navdpyt", L"menu_dpyt_dslp", K::kNavigate, 46},
      {L"navdpyt", L"menu_dpyt_bkrl", K::kNavigate, 47},
      {L"navdpyt", L"menu_dpyt_bkzs", K::kNavigate, 48},
      {L"navdpyt", L"menu_dpyt_bkfx", K::kNavigate, 49},
      {L"navdpyt", L"menu_dpyt_jjfx", K::kNavigate, 83},
      {L"navpnwf", L"", K::kServiceWeb, 0},
      {L"navzb", L"", K::kIndicatorMenu, 0},
      {L"testpage", L"anything", K::kNavigate, 58},
      // An item its group does not list does nothing.
      {L"navsjjk", L"menu_aizx_zjph", K::kNone, 0},
      {L"navunknown", L"menu_sjjk_hsgt", K::kNone, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.item, c.item + wcslen(c.item)));
    NavOutcome o = ResolveNavNotify(c.type, c.item);
    EXPECT_EQ(o.kind, c.kind);
    // These three kinds have no number to check, and the 0 in their rows only fills the field. A
    // new kind without a value has to be added to this condition, or its filler will be compared.
    if (c.kind != K::kNone && c.kind != K::kServiceWeb && c.kind != K::kIndicatorMenu) {
      EXPECT_EQ(o.value, c.value);
    }
  }
  // Both strings are command types that ResolveItemClick can return, so this predicate is what
  // tells a navigation command from a panel command such as showExit.
  EXPECT_TRUE(IsNavigationCommand(L"navdpyt"));
  EXPECT_FALSE(IsNavigationCommand(L"showExit"));
}

// First checks the types that answer with a control to click, then the two special ones, and
// finally sweeps a whole range so that types expected to do nothing are tested as well.
TEST(NavigateTabActiveTest, ClicksSwitchesAndNothing) {
  struct Case {
    int type;
    ActiveKind kind;
    const wchar_t* control;
  };
  // Several rows mirror the click table: home_btn navigates to 1 and type 1 names home_btn, and
  // the same holds for 2, 14, 35 and 88. Changing a number on one side breaks the pairing. Type 37
  // differs, because xiaoxi_btn maps to kMessageCentre and not to kNavigate.
  const Case kClicks[] = {{0, ActiveKind::kClickControl, L"extra_btn"},
                          {1, ActiveKind::kClickControl, L"home_btn"},
                          {2, ActiveKind::kClickControl, L"main_mine"},
                          {14, ActiveKind::kClickControl, L"main_global"},
                          {35, ActiveKind::kClickControl, L"quanjing_btn"},
                          {36, ActiveKind::kClickControl, L"zhibo_btn"},
                          {37, ActiveKind::kClickControl, L"xiaoxi_btn"},
                          {69, ActiveKind::kClickControl, L"gj_nav_kw_btn"},
                          {88, ActiveKind::kClickControl, L"cyjy_btn"}};
  for (const Case& c : kClicks) {
    ActiveOutcome o = ResolveNavigateTabActive(c.type);
    EXPECT_EQ(o.kind, c.kind) << c.type;
    // Compares the characters of the two names, where a plain equality check would compare
    // pointers.
    EXPECT_STREQ(o.control, c.control);
  }
  EXPECT_EQ(ResolveNavigateTabActive(3).kind, ActiveKind::kShowAgrd);
  EXPECT_EQ(ResolveNavigateTabActive(34).kind, ActiveKind::kShowBlock);
  // The set is built from ranges with deliberate gaps, so 11, 26 and 32 belong to no group and
  // must resolve to kNothing. Types 4 to 9 are left out as well, although buttons such as
  // main_gold navigate to them.
  std::set<int> switched = {10, 12, 13, 33, 89, 90};
  for (int t = 15; t <= 25; ++t)
    switched.insert(t);
  for (int t = 27; t <= 31; ++t)
    switched.insert(t);
  for (int t = 38; t <= 68; ++t)
    switched.insert(t);
  for (int t = 70; t <= 87; ++t)
    switched.insert(t);
  for (int t = 2600; t <= 2699; ++t)
    switched.insert(t);
  // Lists the types already checked above, including 3 and 34, which are not clicks. Without it
  // the sweep would expect kNothing for them and fail.
  const std::set<int> clicked = {0, 1, 2, 14, 35, 36, 37, 69, 88, 3, 34};
  // Runs past 2699 on purpose so that both ends of the upper range are tested: 2599 and 2700 must
  // give kNothing, 2600 and 2699 kSwitch.
  for (int t = 0; t <= 2800; ++t) {
    if (clicked.count(t))
      continue;
    ActiveKind want = switched.count(t) ? ActiveKind::kSwitch : ActiveKind::kNothing;
    EXPECT_EQ(ResolveNavigateTabActive(t).kind, want) << t;
  }
}

// The menu indexes are the arguments that the click table attaches to kNavMenu, so a button's
// entry and its layout have to stay in step.
TEST(NavMenuTest, LayoutsRemovedItemsAndCentring) {
  EXPECT_STREQ(NavMenuLayout(0), L"menu_layout/menu_nav_zb_sbkestrix.xml");
  EXPECT_STREQ(NavMenuLayout(6), L"menu_layout/menu_nav_sjjk.xml");
  EXPECT_STREQ(NavMenuLayout(12), L"menu_layout/menu_nav_zzzx.xml");
  // 12 is the highest index that a button uses. One past it and a negative index both give null,
  // so a caller has to check before loading the layout.
  EXPECT_EQ(NavMenuLayout(13), nullptr);
  EXPECT_EQ(NavMenuLayout(-1), nullptr);
  // Menu 6 is the only one of the button menus with a removed item. ResolveNavNotify still maps
  // that item to 43, so removal and navigation are kept separately.
  EXPECT_EQ(NavMenuRemovedItems(6), std::vector<std::wstring>{L"menu_sjjk_lhxw"});
  // These are the remaining kNavMenu arguments. They return an empty list, so callers can loop
  // over the result without a special case.
  for (int i : {0, 3, 4, 5, 7, 8, 9, 10, 12})
    EXPECT_TRUE(NavMenuRemovedItems(i).empty());
  // The first two arguments are the button's left and right edges: the width is 60, a menu of 20
  // leaves 40 spare, and half of that added to 100 gives 120.
  EXPECT_EQ(CentredMenuX(100, 160, 20), 120);
  // A menu wider than the button moves left of the button's left edge.
  EXPECT_EQ(CentredMenuX(100, 160, 121), 70);
}

// Checks each shortcut in both key directions, since acting on both would run the action twice for
// one key stroke.
TEST(ShortcutTest, IdsAndKeyDirections) {
  struct Case {
    int id;
    // True for the key going up, false for it going down.
    bool released;
    ShortcutAction action;
  };
  // Id 19 acts on the press while 3, 5, 6 and 8 wait for the release, and 30 answers to both. Ids
  // 1 and 21 are not among the panel's shortcuts and give kNothing.
  const Case kCases[] = {
      {3, true, ShortcutAction::kActivateNextTag},
      {3, false, ShortcutAction::kNothing},
      {5, true, ShortcutAction::kOpenShanghaiComposite},
      {5, false, ShortcutAction::kNothing},
      {6, true, ShortcutAction::kOpenShenzhenComponent},
      {6, false, ShortcutAction::kNothing},
      {8, true, ShortcutAction::kWatchlist},
      {8, false, ShortcutAction::kNothing},
      {19, false, ShortcutAction::kNavigateBack},
      {19, true, ShortcutAction::kNothing},
      {30, true, ShortcutAction::kTestPage},
      {30, false, ShortcutAction::kTestPage},
      {1, true, ShortcutAction::kNothing},
      {21, true, ShortcutAction::kNothing},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(ResolveShortcut(c.id, c.released), c.action) << c.id;
  // The comparison includes order, so reordering the ids fails here. The extra parentheses keep
  // the macro from splitting the list at its commas.
  EXPECT_EQ(MainPanelShortcutIds(), (std::vector<int>{8, 5, 6, 19, 3, 30}));
}

TEST(GuestAccountTest, OnlyTheExactNameIsTheGuest) {
  EXPECT_TRUE(IsGuestAccount(L"visit7346"));
  // This name begins with the full guest name, so a prefix match would wrongly accept it. The next
  // two rule out a shortened name and a comparison that ignores case.
  EXPECT_FALSE(IsGuestAccount(L"visit73461"));
  EXPECT_FALSE(IsGuestAccount(L"visit734"));
  EXPECT_FALSE(IsGuestAccount(L"VISIT7346"));
}

}  // namespace
}  // namespace mainpanel

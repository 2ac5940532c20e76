/*
 * Runs the main window's panel: clicks, menu choices, shortcuts and requests of hosted pages
 * become page switches, menus and pop-up windows. A click is looked up and acted on at once, while
 * a menu command is parked, posted to the panel itself and run when that notification returns. The
 * controller shows the pages and keeps the tag records; the strip holds the tags, and the visible
 * bar is rebuilt from the strip by a posted sync. Init connects the signals, handlers and timer
 * that the destructor takes down again, and the pop-ups that call the controller must go before
 * it.
 */
#include "app/main/panel/main_panel.h"
#include "app/login/auth_object.h"
#include "app/panels/decision/market_cyjy_detail_panel.h"
#include "app/panels/decision/web_page_panels.h"

#include "app/panels/detail/single_detail_tab_layout.h"

#include <algorithm>
#include <ctime>

#include "app/browser/common_pop_web_frm_registry.h"
#include "app/browser/hq_line_switch_frame.h"
#include "app/browser/market_stock_watching_frame.h"
#include "app/browser/online_service_frame.h"
#include "app/browser/pop_web_frame.h"
#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/custom_menu_wnd.h"
#include "app/controls/layout_controls.h"
#include "app/controls/picture_controls_ui.h"
#include "app/controls/tag_tab_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_services.h"
#include "app/main/panel/index_detail_host.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/web_rules.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "app/panels/watchlist/market_mine_warning_frame.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/not_available.h"
#include "base/param_builder.h"
#include "constants/startup_date.h"
#include "datacenter/data_center_signals.h"
#include "edition/edition.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/dpi.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/browser_startup.h"
#include "platform/webview/web_view.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

// The type of the notification the panel posts to itself to rebuild the tag bar. OnPanelNotify
// tests for it first, because its wParam is no parked command.
constexpr wchar_t kTagSyncType[] = L"pagetagsync";
constexpr wchar_t kOpenSuperHandicap[] = L"custom_message_asyn_open_super_handicap";
// The user data SyncTagBar puts on each tab. OnClickMsg knows a page tag by it and then reads the
// control's tag as an index into the strip.
constexpr wchar_t kPageTagMark[] = L"pagetag";

std::wstring Text(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

// Does nothing visible: no windows, no boxes (a box answers Cancel).
class QuietServices : public ICommandServices {
 public:
  int RunModal(CommandWindow) override { return 0; }
  bool AccountChanged() override { return false; }
  void SettingsCacheFlags(bool*, bool*) override {}
  void DeleteUserCacheFile() override {}
  void UpdateUserLoginType(int) override {}
  void PostMainClose(int) override {}
  void PostMainMessage(unsigned) override {}
  bool Relaunch(bool, bool) override { return false; }
  // Unlike the other calls here that would open something, this one does act: the address goes on
  // to OpenInBrowser.
  void OpenBrowser(const std::wstring& url) override { mainpanel::OpenInBrowser(url); }
  void ShowPopWeb(const std::wstring&, const std::wstring&) override {}
  std::wstring Text(const std::wstring& key) override { return mainpanel::Text(key.c_str()); }
  std::wstring Token() override { return GetWebUser().token; }
  std::vector<std::wstring> ServiceDomains() override { return mainpanel::ServiceDomains(); }
};

// One shared object for each panel made without services. It holds no state, and with it services_
// is never null, so the panel calls it without a test.
QuietServices* Quiet() {
  static QuietServices quiet;
  return &quiet;
}

// The page-tag bar's classes, for layouts built before the program's
// control table was registered (tests build the panel alone).
void EnsureTagBarClasses() {
  // Classes that are already registered are left alone, so the program's own creators stay in
  // force and a second panel changes nothing.
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
    const std::wstring_view name(c.name);
    if ((name == L"CTagTabLayoutUI" || name == L"CCloseTabUI" || name == L"CHeadIconUI") &&
        !factory->IsRegistered(c.name))
      factory->RegistControl(c.name, c.create);
  }
}

// The single-stock container of "singledetail_tablayout".
void EnsureDetailContainerClass() {
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  if (!factory->IsRegistered(L"CSingleDetailTabLayoutUI"))
    factory->RegistControl(L"CSingleDetailTabLayoutUI",
                           []() -> DuiLib::CControlUI* { return new CSingleDetailTabLayoutUI; });
}

// The close box strip of the page tags: 16 x 16 pictures, normal, hot,
// pushed.
constexpr wchar_t kCloseNormal[] = L"file='util/pagetag_close.png' source='0,0,16,16'";
constexpr wchar_t kCloseHot[] = L"file='util/pagetag_close.png' source='16,0,32,16'";
constexpr wchar_t kClosePushed[] = L"file='util/pagetag_close.png' source='32,0,48,16'";

// The control menu of a page tag.
constexpr wchar_t kTagMenuLayout[] = L"menu_layout/hideItems_menu.xml";
constexpr int kTagMenuItemWidth = 110;
constexpr int kTagMenuItemHeight = 25;
// The overflow menu's entries, one per hidden tag.
constexpr int kHiddenTagItemWidth = 125;
constexpr wchar_t kHiddenTagIcon[] =
    L"file = 'util/pagetag_menuicon.png' dest = '10,5,22,19' source='0,0,11,11'";
constexpr wchar_t kHiddenTagIconSelected[] =
    L"file = 'util/pagetag_menuicon.png' dest = '10,5,22,19' source='11,0,22,11'";

// A page tag's control menu: forgets itself in its opener's slot when its
// window goes.
class TagControlMenu : public CCControlMenu {
 public:
  explicit TagControlMenu(CCControlMenu** slot) : slot_(slot) {}

 protected:
  // The slot is emptied only while it still names this menu. A menu that failed to open was never
  // put there, and its end must not wipe out another one's entry. The base call comes last because
  // the object may be gone after it.
  void OnFinalMessage(HWND hWnd) override {
    if (*slot_ == this)
      *slot_ = nullptr;
    CCControlMenu::OnFinalMessage(hWnd);
  }

 private:
  // Points at the panel's own tag_menu_ field, so the menu must not outlive the panel; the panel's
  // destructor destroys the menu window for that reason.
  CCControlMenu** slot_;
};

// The overflow menu: its "itemclick" becomes "tagtabshowitem" for the main
// panel (lParam = the element's index in the menu).
class CMenuTagTab : public DuiLib::CMenuWnd {
 public:
  explicit CMenuTagTab(DuiLib::CPaintManagerUI* main, std::wstring virtual_wnd)
      : main_(main), virtual_wnd_(std::move(virtual_wnd)) {}
  // The menu holds one element for each hidden tag in the order of hidden_tags, so the element's
  // index is also the index OnTagTabShowItem needs. The panel's name goes along as the virtual
  // window the notification is meant for.
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK || !main_ || !GetMenuUI())
      return;
    DuiLib::TNotifyUI out;
    out.sType = L"tagtabshowitem";
    out.pSender = msg.pSender;
    out.lParam = GetMenuUI()->GetItemIndex(msg.pSender);
    out.sVirtualWnd = virtual_wnd_.c_str();
    main_->SendNotify(out);
  }

 private:
  DuiLib::CPaintManagerUI* main_;
  std::wstring virtual_wnd_;
};

using async_task::FunctionTask;

}  // namespace

// These three types arrive through the map. The notifications the panel posts to itself take
// another way, through the OnNotify delegate set in Init.
DUI_BEGIN_MESSAGE_MAP(MainPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", MainPanel::OnClickMsg)
DUI_ON_MSGTYPE(L"tagtabshowitem", MainPanel::OnTagTabShowItem)
DUI_ON_MSGTYPE(L"itemclick", MainPanel::OnItemClick)
DUI_END_MESSAGE_MAP()

MainPanel::MainPanel(DuiLib::CPaintManagerUI* pm, ICommandServices* services)
    : PanelBase(pm, L"main_panel_container"),
      services_(services ? services : Quiet()),
      controller_(std::make_unique<MainPanelController>()) {}

// The delegated constructor takes the raw pointer first and the ownership follows. Moving the
// unique_ptr does not move the object, so services_ stays valid; an empty unique_ptr ends in the
// quiet services.
MainPanel::MainPanel(DuiLib::CPaintManagerUI* pm, std::unique_ptr<ICommandServices> services)
    : MainPanel(pm, services.get()) {
  owned_services_ = std::move(services);
}

// Whatever can call back into the panel is cut off first: notifier, pop-ups, timer, shortcuts,
// signals, global handlers and strip handlers. The controller goes last, since the pop-ups, the
// strip and the menu still reach it until then.
MainPanel::~MainPanel() {
  if (paint_manager())
    paint_manager()->RemoveNotifier(&super_handicap_requests_);
  super_handicap_frame_.reset();
  // The pop-ups hand their page commands to the controller: they go first.
  pop_web_frame_.reset();
  hq_line_frame_.reset();
  stock_watching_frame_.reset();
  if (paint_manager())
    paint_manager()->KillTimer(this, kOnlineTimerId);
  // Set near the end of Init, so a panel whose layout could not be built does not take down
  // shortcuts it never registered.
  if (shortcuts_registered_) {
    for (int id : kShortcutIds)
      grid::GridShellServices().UnRegisterShortcutHandler(id, &shortcut_bridge_);
  }
  data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(this);
  LoginStateSignal().disconnect(this);
  login::GetLv2LoginStatusSignal().disconnect(this);
  data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.disconnect(this);
  data_wapi_signal::GetCommonSignals().sigGetPnwfMenu.disconnect(this);
  // Cleared only while it is still this panel. If another main panel has registered in the
  // meantime, its entry must stay. The window's handler below follows the same rule.
  if (global::MainPanelPageHandler() == this)
    global::SetMainPanelPageHandler(nullptr);
  if (registered_window_ && global::PageTagHandlerOfWindow(registered_window_) == this)
    global::SetPageTagHandlerOfWindow(registered_window_, nullptr);
  // Without this, tags removed while the controller goes would schedule a sync on a panel that is
  // being destroyed.
  strip_.set_change_handler(nullptr);
  strip_.set_control_menu_handler(nullptr);
  // The open control menu reports to this panel: it goes first.
  if (tag_menu_)
    ::DestroyWindow(tag_menu_->GetHWND());
  controller_.reset();  // leaves the strip before it goes
}

// Runs on each netStatus signal. A state other than connected or connecting shows as 未连接, since
// that is the starting text.
void MainPanel::OnNetStatus(const data_center::structs::NetStatus& status) {
  namespace structs = data_center::structs;
  const wchar_t* text = L"未连接";
  if (status.state == structs::NET_STATE_CONNECTED)
    text = L"已连接";
  else if (status.state == structs::NET_STATE_CONNECTING)
    text = L"连接中";
  if (auto* c = FindSubControl(L"connect_status"))
    c->SetText(text);
}

// The pointer leaves as an untyped LPVOID, so it is cast to the exact interface first. With
// several base classes each interface can sit at its own address, and a caller that casts plain
// this would read the wrong one.
LPVOID MainPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"INoticeSizeChangedHandle"))
    return static_cast<IMainPanelHandle*>(this);
  if (DuiLib::EqualNoCase(name, L"INavigateTabActiveHandler"))
    return static_cast<pagetag::INavigateTabActiveHandler*>(this);
  return PanelBase::GetInterface(name);
}

// Builds the panel and wires it up. The order matters: control classes before the layout that
// names them, tag strip, layouts and detail makers before the first page is shown, and the status
// controls after the model they read. False comes back when the layout cannot be built, and also
// when the index ticker container is missing, though by then the rest is set up.
bool MainPanel::Init(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  EnsureTagBarClasses();
  EnsureDetailContainerClass();
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MainPanel] 创建主空格失败！！！");
    return false;
  }
  // Brings back what PostCommand and ScheduleTagSync post with this panel as the sender.
  OnNotify += DuiLib::MakeDelegate(this, &MainPanel::OnPanelNotify);
  // The time-sharing charts ask for the level-2 window through the window's
  // notifications.
  if (paint_manager())
    paint_manager()->AddNotifier(&super_handicap_requests_);
  if (auto* c = FindSubControl(L"zzzx_btn"))
    c->SetVisible(false);
  if (auto* c = FindSubControl(L"xiaoxi_btn"))
    c->SetVisible(true);
  if (auto* c = FindSubControl(L"appName"))
    c->SetText(edition::kEditionLabel);
  // The status strip follows the quote connection.
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(this, &MainPanel::OnNetStatus);
  // Stays null when the layout has no such bar. The methods that use tag_bar_ test it, and the
  // strip goes on keeping the tags without it.
  if (DuiLib::CControlUI* bar = FindSubControl(L"global_page_tag"))
    tag_bar_ = static_cast<DuiLib::CTagTabLayoutUI*>(bar->GetInterface(L"TagTabLayout"));
  if (tag_bar_) {
    tag_bar_->OnMoreButtonClick += DuiLib::MakeDelegate(this, &MainPanel::ShowHiddenTagsMenu);
  }
  controller_->SetTagStrip(&strip_);
  // The strip reports each change here, but the visible bar is rebuilt later in one go by
  // SyncTagBar.
  strip_.set_change_handler([this] { ScheduleTagSync(); });
  strip_.set_control_menu_handler(
      [this](pagetag::TagControl* anchor) { return ShowTagControlMenu(anchor); });
  controller_->SetLayouts(
      static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"global_page_tag_tablayout")),
      static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"main_market_tab")),
      static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"singledetail_tablayout")));
  controller_->SetNavigationOwner(this);
  // Page commands of hosted pages come to the controller, which asks the
  // panel for windows and web tags.
  controller_->SetPageCommandActions(&page_command_bridge_, ServiceDomains());
  services_->SetAboutTarget(panel_name().str());
  global::SetMainPanelPageHandler(this);
  // Frames owned by this window address this main panel.
  if (paint_manager() && paint_manager()->GetPaintWindow()) {
    // Kept so that the destructor can undo the registration for this same window without asking
    // the paint manager again.
    registered_window_ = paint_manager()->GetPaintWindow();
    global::SetPageTagHandlerOfWindow(registered_window_, this);
  }
  // The user area and the web pages' token follow each sign-in.
  LoginStateSignal().connect(this, &MainPanel::OnLoginStateSignal);
  // The level-2 account signed in elsewhere: the user hears why the quotes
  // are level 1 again.
  login::GetLv2LoginStatusSignal().connect(this, &MainPanel::OnLv2RepeatLogin);
  // Indices open in the index page, blocks in the block page.
  controller_->SetDetailPanelMaker(DetailPagesMaker());
  // Single stocks open in the single-stock page.
  controller_->SetSingleStockPages(true);
  // Each shown page's usage record goes to the program's usage statistics.
  controller_->SetUsageSwitch(
      [this](int kind, int page_id) { services_->SwitchUsagePage(kind, page_id); });
  // Opens page type 1, which OnLoginStateSignal looks up as the home page. The detail makers and
  // the usage switch are set above, so this first page already passes through them.
  SwitchNavigate(1);
  ResizePageTagBar();
  // The status bar rolls the index tickers and follows the connection.
  status_model_ = std::make_unique<MainPanelStatusModel>();
  if (paint_manager())
    status_model_->SetMainWindow(paint_manager()->GetPaintWindow());
  status_controller_ = std::make_unique<MainPanelStatusController>(status_model_.get());
  auto* tickers =
      dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"simple_dapan_zhishu_layout"));
  status_controller_->AttachZhishuContainer(tickers);
  status_controller_->AttachConnectStatus(
      dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"connect_status_container")),
      FindSubControl(L"connect_status"));
  // A failed log write shows in the status bar until the program ends.
  status_controller_->AttachLogFailureNotice(FindSubControl(L"log_failure_notice"));
  status_controller_->SwitchAnimation(true);
  status_model_->RequestZhishuData();
  // The latest stock-watching item in the status bar.
  status_controller_->AttachStockWatchingButton(FindSubControl(L"last_stock_watching_btn"));
  status_model_->RequestStockWatching();
  // The connection status opens the quote-line switch; the online report
  // goes at once and every five minutes; the trading days are asked once.
  if (DuiLib::CControlUI* c = FindSubControl(L"connect_status_container")) {
    c->OnNotify += DuiLib::MakeDelegate(this, &MainPanel::OnConnectStatusNotify);
    // The area is a layout, which sends no click: a released button on it
    // or on its text is the click.
    auto released = [this, c](void* param) {
      auto* event = static_cast<DuiLib::TEventUI*>(param);
      if (event && event->Type == DuiLib::UIEVENT_BUTTONUP) {
        DuiLib::TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = c;
        OnConnectStatusNotify(&msg);
      }
      return true;
    };
    c->OnEvent += DuiLib::MakeDelegate(this, released);
    if (DuiLib::CControlUI* text = FindSubControl(L"connect_status"))
      text->OnEvent += DuiLib::MakeDelegate(this, released);
  } else
    fw::log::LogInfo(
        L"[MainPanelController] 有这种可能没有找到 simple_net_connect_status_container_?");
  // Comes back as a timer event in DoEvent, which sends the next online report. The first report
  // does not wait for it.
  if (paint_manager())
    paint_manager()->SetTimer(this, kOnlineTimerId, kOnlinePeriodMs);
  ReportOnline();
  RequestTradeDates();
  data_wapi_signal::GetCommonSignals().sigGetPnwfMenu.connect(this, &MainPanel::OnPnwfMenu);
  // Ctrl+Tab and Esc act only on keys aimed at the main window: Esc that
  // closes a pop-up menu or a dialog must not also close the page below.
  HWND main_wnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  for (int id : kShortcutIds)
    grid::GridShellServices().RegisterShortcutHandler(id, &shortcut_bridge_,
                                                      id == 3 || id == 19 ? main_wnd : nullptr);
  // From here on the destructor has shortcuts to take back.
  shortcuts_registered_ = true;
  return tickers != nullptr;
}

void MainPanel::SetPos(RECT rc, bool need_invalidate) {
  PanelBase::SetPos(rc, need_invalidate);
  LogNavigationButtons();
}

// Writes where the title bar's controls are on the screen. It runs after each layout but writes
// only when the window is visible and the navigation bar's screen rectangle has changed, so
// repeated layouts do not fill the log.
void MainPanel::LogNavigationButtons() {
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  auto* bar = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"nav_bar"));
  if (!hwnd || !bar || !::IsWindowVisible(hwnd))
    return;
  POINT origin{0, 0};
  if (!::ClientToScreen(hwnd, &origin))
    return;
  const RECT& pos = bar->GetPos();
  // Control positions count from the window's client area, so the client origin is added: a bar at
  // [0,40,800,70] in a window whose client area starts at (100,200) is logged as
  // [100,240,900,270].
  RECT screen{pos.left + origin.x, pos.top + origin.y, pos.right + origin.x, pos.bottom + origin.y};
  if (screen.right <= screen.left || screen.bottom <= screen.top)
    return;
  // Moving or resizing the window changes this rectangle. A button that merely appears or vanishes
  // while the bar stays put is not logged until the bar itself moves.
  if (screen.left == logged_nav_bar_.left && screen.top == logged_nav_bar_.top &&
      screen.right == logged_nav_bar_.right && screen.bottom == logged_nav_bar_.bottom)
    return;
  logged_nav_bar_ = screen;
  // "screen rect[l,t,r,b]" of |c|.
  auto screen_rect = [&origin](DuiLib::CControlUI* c) {
    const RECT& r = c->GetPos();
    return sysapi::FormatW(L"screen rect[%ld,%ld,%ld,%ld]", static_cast<long>(r.left + origin.x),
                           static_cast<long>(r.top + origin.y),
                           static_cast<long>(r.right + origin.x),
                           static_cast<long>(r.bottom + origin.y));
  };
  auto log_button = [&screen_rect](DuiLib::CControlUI* button) {
    if (!button || !button->IsVisible())
      return;
    fw::log::LogInfo(L"[MainPanel] navigation button[%s] text[%s] %s.",
                     button->GetName().str().c_str(), button->GetText().str().c_str(),
                     screen_rect(button).c_str());
  };
  for (int i = 0; i < bar->GetCount(); ++i)
    log_button(bar->GetItemAt(i));
  // The title bar's 消息 button opens the message centre page as well.
  log_button(FindSubControl(L"xiaoxi_btn"));
  // The title bar's 服务 button opens the branded service's menu.
  log_button(FindSubControl(L"pnwf_btn"));
  // The title bar's minimise button (the stages minimise the window with
  // it), on a line of its own: it switches no page.
  if (DuiLib::CControlUI* min = FindSubControl(L"minbtn"); min && min->IsVisible())
    fw::log::LogInfo(L"[MainPanel] title button[minbtn] %s.", screen_rect(min).c_str());
  // The signed-in user's name (the personal centre), on a line of its own.
  if (DuiLib::CControlUI* user = FindSubControl(L"login_user_Opt"); user && user->IsVisible())
    fw::log::LogInfo(L"[MainPanel] user option %s.", screen_rect(user).c_str());
  // The connection status (a click opens the quote-line switch).
  if (DuiLib::CControlUI* status = FindSubControl(L"connect_status_container"))
    fw::log::LogInfo(L"[MainPanel] connection status %s.", screen_rect(status).c_str());
  // The 更多 menu button and the stock-watching toggle.
  for (const wchar_t* name : {L"morebtn", L"stock_watching_on_btn"}) {
    DuiLib::CControlUI* c = FindSubControl(name);
    if (c && c->IsVisible())
      fw::log::LogInfo(L"[MainPanel] button[%s] %s.", name, screen_rect(c).c_str());
  }
}

// The log call follows the painting, so it sees the tags as they were just laid out and drawn.
bool MainPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool done = PanelBase::DoPaint(hdc, paint, stop);
  LogTagBar();
  return done;
}

// Runs on each paint, so it first builds the complete text and writes it only when it differs from
// the last one. Tags shown, tags hidden, the overflow button and one close box are covered.
void MainPanel::LogTagBar() {
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  POINT origin{0, 0};
  if (!tag_bar_ || !hwnd || !::IsWindowVisible(hwnd) || !::ClientToScreen(hwnd, &origin))
    return;
  auto rect = [&origin](const RECT& r) {
    return sysapi::FormatW(L"screen rect[%ld,%ld,%ld,%ld]", static_cast<long>(r.left + origin.x),
                           static_cast<long>(r.top + origin.y),
                           static_cast<long>(r.right + origin.x),
                           static_cast<long>(r.bottom + origin.y));
  };
  DuiLib::CCloseTabUI* last = nullptr;
  for (int i = 0; i < tag_bar_->GetCount(); ++i) {
    DuiLib::CControlUI* c = tag_bar_->GetItemAt(i);
    auto* tab = static_cast<DuiLib::CCloseTabUI*>(c->GetInterface(L"CloseTab"));
    // The close box counts only when the tab is visible and the box has a width. The last such tab
    // in the bar's order wins, so one box is logged at most.
    const RECT box = tab ? tab->GetCloseRect() : RECT{};
    if (tab && c->IsVisible() && box.right > box.left)
      last = tab;
  }
  // Hidden tags are still counted among the bar's items: ten items with three of them hidden give
  // shown[7] hidden[3].
  const int hidden = static_cast<int>(tag_bar_->hidden_tags.size());
  std::wstring state = sysapi::FormatW(L"[MainPanel] page tags shown[%d] hidden[%d]",
                                       tag_bar_->GetCount() - hidden, hidden);
  if (tag_bar_->IsOverflow()) {
    // The button's rectangle is kept with its top at 0.
    RECT more = tag_bar_->GetMoreButtonRect();
    ::OffsetRect(&more, 0, tag_bar_->GetPos().top);
    state += L", more button " + rect(more);
  }
  std::wstring box_line;
  if (last)
    box_line = L"[MainPanel] page tag[" + last->GetText().str() + L"] close box " +
               rect(last->GetCloseRect()) + L".";
  // Both parts are compared as one text, so a tag that moves its close box is written again even
  // when the counts stay the same.
  if (state + box_line == logged_tag_bar_)
    return;
  logged_tag_bar_ = state + box_line;
  fw::log::LogInfo(L"%ls.", state.c_str());
  if (!box_line.empty())
    fw::log::LogInfo(L"%ls", box_line.c_str());
}

// The plain way to a page by its type, with no entry and no address. It leaves a trace in the log
// and in action_log_. A service page with an address of its own goes to the controller directly
// from RunNavOutcome.
bool MainPanel::SwitchNavigate(uint16_t type) {
  fw::log::LogInfo(L"[navigatetab_pagetag] 切换导航，type[%u].", type);
  action_log_.push_back(L"navigate " + std::to_wstring(type));
  return controller_->SwitchNavigateTab(type, notify_pump(), 0, nullptr, false);
}

// Page tags are told apart by their user data before the name is looked up, since their names are
// made from the tag's text and have no place in the message map.
void MainPanel::OnClickMsg(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  if (msg.pSender->GetUserData() == kPageTagMark) {
    strip_.Click(static_cast<int>(msg.pSender->GetTag()));
    return;
  }
  // The map is searched by control name; a name it does not know gives null and the click does
  // nothing.
  const MessageMapEntry* entry = ResolveMessageMap(L"click", msg.pSender->GetName().str());
  if (entry)
    RunMapAction(*entry, msg);
}

// Carries out what the message map found for a clicked control. e.arg means what the action makes
// of it: a page type for kNavigate, a list index for the two lists, a menu number for kNavMenu.
// Several actions leave a line in action_log_, the panel's record of what it did.
void MainPanel::RunMapAction(const MessageMapEntry& e, DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : L"";
  switch (e.action) {
    case MapAction::kTitleBarClick:
      OnTitleBarClick(name);
      return;
    case MapAction::kNavigate:
      SwitchNavigate(static_cast<uint16_t>(e.arg));
      return;
    case MapAction::kHsList:
      controller_->ShowHsList(e.arg, notify_pump());
      // Remembered so that OnNavigateTabActive can bring back the same list when its tag becomes
      // active again. The block list below does the same with its own index.
      hs_list_index_ = e.arg;
      action_log_.push_back(L"hslist " + std::to_wstring(e.arg));
      return;
    case MapAction::kBlockList:
      controller_->ShowBlockList(e.arg, notify_pump());
      block_list_index_ = e.arg;
      action_log_.push_back(L"blocklist " + std::to_wstring(e.arg));
      return;
    case MapAction::kCommunity: {
      // The switch comes first because it is what makes the page; the look-up after it can still
      // give null when the page could not be made. ShowSheQuPanel loads the same page with a room,
      // here there is none.
      SwitchNavigate(84);
      DuiLib::CControlUI* panel = controller_->factory().FindPanel(84);
      if (auto* shequ =
              panel ? static_cast<MarketSheQuPanel*>(panel->GetInterface(L"MarketSheQuPanel"))
                    : nullptr)
        shequ->LoadPage(false, -1);
      return;
    }
    case MapAction::kMessageCentre:
      SwitchNavigate(37);
      return;
    case MapAction::kNavBack:
      controller_->NavigateBack();
      action_log_.push_back(L"back");
      return;
    // Both buttons do the same: the current tag is activated again, and the page itself is left to
    // the tag.
    case MapAction::kNavPageUp:
    case MapAction::kNavPageDown:
      controller_->tags().ReactivateCurrent();
      action_log_.push_back(L"page");
      return;
    case MapAction::kZoom:
      OnZoomClick();
      return;
    case MapAction::kRegister:
      // The guest's 注册: the login window again, through a restart.
      services_->Relaunch(false, false);
      return;
    case MapAction::kGuestLogin:
      OnGuestLoginClick();
      return;
    case MapAction::kCopyAccount:
      OnCopyAccountClick();
      return;
    case MapAction::kXxyd:
      OnXxydClick();
      return;
    case MapAction::kOnlineService:
      ShowOnlineService();
      return;
    case MapAction::kNavMenu: {
      // Null when the number has no menu. The attempt is then still recorded, with an empty name,
      // and nothing opens.
      const wchar_t* layout = NavMenuLayout(e.arg);
      action_log_.push_back(std::wstring(L"menu ") + (layout ? layout : L""));
      if (layout && msg.pSender) {
        // It opens at the button's left edge, then moves to be centred
        // under the button.
        const RECT rc = msg.pSender->GetPos();
        // rc is a local, which is enough: OpenPanelMenu uses the rectangle only during the call.
        OpenPanelMenu(layout, POINT{rc.left, rc.bottom}, NavMenuRemovedItems(e.arg), &rc);
      }
      return;
    }
    case MapAction::kMoreMenu: {
      action_log_.push_back(L"menu menu_layout/hideItems_menu.xml");
      if (msg.pSender) {
        const RECT rc = msg.pSender->GetPos();
        // Shifted against the button: one whose left edge is at 900 and bottom at 40 opens its
        // menu at (865,37), before the change to screen coordinates.
        OpenPanelMenu(L"menu_layout/hideItems_menu.xml", POINT{rc.left - 35, rc.bottom - 3});
      }
      return;
    }
    case MapAction::kServiceMenu:
      if (msg.pSender)
        RequestServiceMenu(msg.pSender->GetPos());
      return;
    case MapAction::kSimTrade:
      OnSimTradeClick();
      return;
    case MapAction::kCustomerService:
      action_log_.push_back(L"window " + name);
      services_->RunModal(CommandWindow::kCustomerService);
      return;
    case MapAction::kOpenAccount:
      action_log_.push_back(L"window " + name);
      services_->RunModal(CommandWindow::kOpenAccount);
      return;
    case MapAction::kUserLogin:
      OnUserOptionClick();
      return;
    case MapAction::kLastStockWatching:
      OnLastStockWatching(msg);
      return;
    case MapAction::kStockWatchingOn:
      OnStockWatchingOn();
      return;
    case MapAction::kStockWatchingOff:
      HideStockWatching();
      return;
    case MapAction::kNothing:
      return;
    // An action with no case above is recorded with its number and the control's name and has no
    // other effect.
    default:
      action_log_.push_back(L"action " + std::to_wstring(static_cast<int>(e.action)) + L" " + name);
      return;
  }
}

// Opens the same index as the shortcut in OnShortCut, market 1 and code 000001, but with a
// registered entry. The notification is not read, so OnItemClick can pass an empty one.
void MainPanel::OnMainHQDpClicked(DuiLib::TNotifyUI& /*msg*/) {
  // The Shanghai Composite's detail, entered like a stock-watching item.
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  const int entry_id = UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[MainPanel] OnMainHQDpClicked UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  ShowIndexStock(1, L"000001", Text(L"IDR_TEXT_BIZ_ZHISHU_SZZS"), entry_id, 0, 18, {});
}

// The button's user data must be a market and a code with exactly one comma between them:
// "1,600000" opens code 600000 of market 1, while "600000", "1,600000,2" and "x,600000" are
// ignored.
void MainPanel::OnLastStockWatching(const DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring data = msg.pSender->GetUserData().str();
  const size_t comma = data.find(L',');
  if (comma == std::wstring::npos || data.find(L',', comma + 1) != std::wstring::npos)
    return;
  const std::wstring market_text = data.substr(0, comma);
  const std::wstring code = data.substr(comma + 1);
  // Digits alone and no more than five of them, so std::stoi below can neither fail to parse nor
  // run out of range.
  if (market_text.empty() || code.empty() ||
      market_text.find_first_not_of(L"0123456789") != std::wstring::npos || market_text.size() > 5)
    return;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  // The entry must be registered before the page is shown, since the page is given only its
  // number.
  const int entry_id = UpdateShowSingleDetailEnterInfo(entry);
  ShowSingleStock(static_cast<int16_t>(std::stoi(market_text)), code, L"", entry_id, 0, 18, {});
}

// ---- Menus and windows of the title bar ----

bool MainPanel::OpenPanelMenu(const wchar_t* layout,
                              POINT at,
                              std::vector<std::wstring> removed,
                              const RECT* centre_under) {
  // A layout the skin does not carry says so instead of opening nothing.
  DuiLib::CDialogBuilder probe;
  // Built just to learn whether the skin has the layout, and deleted again below. The menu gets
  // the layout's name and not these controls.
  DuiLib::CControlUI* root = probe.Create(layout);
  if (!root) {
    // The skin carries the menus of the pages built so far.
    fw::NotAvailableNotice("the menus of the pages not built yet");
    fw::log::LogInfo(L"[MainPanel] the skin has no menu %s.", layout);
    action_log_.push_back(std::wstring(L"menu not available ") + layout);
    return false;
  }
  delete root;
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  if (!hwnd)
    return false;
  ::ClientToScreen(hwnd, &at);
  // No pointer to the menu is kept: it deletes itself with its window. The panel's name tells the
  // menu where its choices belong.
  auto* menu = new CCustomMenuWnd(panel_name().str());
  // The entries to leave out are handed over before Init opens the menu.
  menu->SetRemovedItems(std::move(removed));
  menu->Init(nullptr, layout, at, paint_manager(), nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  // The menu's width is known only once it has been opened, which is why it opens at the left edge
  // first and moves afterwards. If no window came about it is left alone.
  if (centre_under && menu->GetMenuUI() && menu->GetHWND() && ::IsWindow(menu->GetHWND())) {
    // Centred under the button: the menu lays itself out again there.
    RECT wr{};
    ::GetWindowRect(menu->GetHWND(), &wr);
    // The window rectangle gives the width, the button gives the edges in client coordinates. The
    // result is still in client coordinates and is turned into screen ones before the window
    // moves.
    POINT centred{CentredMenuX(centre_under->left, centre_under->right, wr.right - wr.left),
                  centre_under->bottom};
    ::ClientToScreen(hwnd, &centred);
    ::SetWindowPos(menu->GetHWND(), nullptr, centred.x, centred.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The log line below then names the place where the menu ended up and not the one where it
    // first opened.
    at = centred;
  }
  fw::log::LogInfo(L"[MainPanel] menu %s opened at [%ld,%ld].", layout, static_cast<long>(at.x),
                   static_cast<long>(at.y));
  return true;
}

void MainPanel::NoteNotAvailable(const std::wstring& name) {
  action_log_.push_back(L"not available " + name);
}

void MainPanel::OnTitleBarClick(const std::wstring& name) {
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  if (name == L"closebtn") {
    action_log_.push_back(L"close");
    // Posted and not sent: closing can take this panel down, so the click handler must have
    // returned before the window deals with it.
    if (hwnd)
      ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  } else if (name == L"minbtn" || name == L"maxbtn" || name == L"restorebtn") {
    // The three names share one system command path. Names other than these and closebtn do
    // nothing here.
    WPARAM cmd = name == L"minbtn" ? SC_MINIMIZE : name == L"maxbtn" ? SC_MAXIMIZE : SC_RESTORE;
    action_log_.push_back(L"syscommand " + name);
    if (hwnd)
      ::SendMessageW(hwnd, WM_SYSCOMMAND, cmd, 0);
  }
}

void MainPanel::OnZoomClick() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!pm)
    return;
  // Turns the scale in percent back into a DPI and switches between two values: scale 100 gives 96
  // and goes to 120, scale 125 gives 120 and goes to 96, and any other scale, such as 150 with
  // 144, goes to 96 too.
  int dpi = 96 * pm->GetScale() / 100;
  pm->SetDPI(dpi == 96 ? 120 : 96);
  action_log_.push_back(L"zoom " + std::to_wstring(dpi == 96 ? 120 : 96));
}

// A menu item resolves either to a command, which is posted and run later through OnPanelNotify,
// or to an immediate action carried out here. A name that resolves to neither is ignored.
void MainPanel::OnItemClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  ItemClickResult r = ResolveItemClick(name);
  if (r.command) {
    PanelCommand cmd;
    cmd.type = r.command->type;
    // The item may be gone when the posted command runs, so whatever the command needs of it is
    // copied now: its name, its text, or its tag and user data.
    switch (r.command->carrier) {
      case Carrier::kItemName:
        cmd.name = name;
        break;
      case Carrier::kItemText:
        cmd.name = msg.pSender->GetText().str();
        break;
      case Carrier::kTagAndUserData:
        cmd.tag = msg.pSender->GetTag();
        cmd.user_data = msg.pSender->GetUserData().str();
        break;
      case Carrier::kNone:
        break;
    }
    PostCommand(std::move(cmd));
    return;
  }
  if (!r.immediate)
    return;
  switch (r.immediate->kind) {
    case ImmediateKind::kIndexDetail: {
      // An empty notification will do, because OnMainHQDpClicked does not read it.
      DuiLib::TNotifyUI fresh;
      OnMainHQDpClicked(fresh);
      break;
    }
    case ImmediateKind::kIndexList:
      SwitchNavigate(10);
      break;
    case ImmediateKind::kBlockList:
      controller_->ShowBlockList(r.immediate->index, notify_pump());
      block_list_index_ = r.immediate->index;
      break;
    case ImmediateKind::kHsList:
      controller_->ShowHsList(r.immediate->index, notify_pump());
      hs_list_index_ = r.immediate->index;
      break;
    case ImmediateKind::kStockWatching:
      SwitchNavigate(38);
      break;
  }
}

// Parks the command and posts only its ticket, since a notification has no room for the texts. The
// type is copied into the message before the command is moved into the park; the other way round
// it would be read from a moved-from string.
void MainPanel::PostCommand(PanelCommand cmd) {
  DuiLib::TNotifyUI msg;
  msg.sType = cmd.type;
  msg.pSender = this;
  msg.wParam = static_cast<WPARAM>(commands_.Park(std::move(cmd)));
  if (paint_manager())
    paint_manager()->SendNotify(msg, true);
}

// Answers true whatever happens, so a notification that is not the panel's own passes on
// untouched. Only those sent by the panel itself are looked at.
bool MainPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == kTagSyncType) {
    SyncTagBar();
    return true;
  }
  std::optional<PanelCommand> cmd = commands_.Take(static_cast<uint64_t>(msg->wParam));
  // The ticket must lead to a parked command of the same type. Any other notification of the
  // panel, whose wParam is not a ticket, is ignored here.
  if (!cmd || cmd->type != msg->sType.str())
    return true;
  // Page commands need the controller and stay in the panel; the others concern the account and go
  // to the command services.
  if (IsNavigationCommand(cmd->type)) {
    RunNavOutcome(*cmd);
  } else {
    action_log_.push_back(L"command " + cmd->type);
    RunAccountCommand(cmd->type, services_);
  }
  return true;
}

// Runs a navigation command after it has come back from the queue. The type and name are resolved
// to an outcome, and only a service page also needs the tag and user data that FillPnwfMenu put on
// its menu item.
void MainPanel::RunNavOutcome(const PanelCommand& cmd) {
  NavOutcome o = ResolveNavNotify(cmd.type, cmd.name);
  switch (o.kind) {
    case NavOutcomeKind::kNavigate:
      SwitchNavigate(static_cast<uint16_t>(o.value));
      break;
    case NavOutcomeKind::kBlockList:
      controller_->ShowBlockList(o.value, notify_pump());
      block_list_index_ = o.value;
      break;
    case NavOutcomeKind::kMessageCentre:
      SwitchNavigate(37);
      break;
    case NavOutcomeKind::kIndicatorMenu:
      OnIndicatorMenu(Text(cmd.name.c_str()));
      break;
    case NavOutcomeKind::kServiceWeb: {
      // The page type is the low 16 bits of the item's tag: 0x10025 gives 0x25, which is 37.
      uint16_t type = static_cast<uint16_t>(cmd.tag & 0xFFFF);
      // A service item without an address opens nothing.
      if (cmd.user_data.empty())
        break;
      fw::log::LogInfo(L"[navigatetab_pagetag] 切换导航，type[%u].", type);
      // The address may carry private parts, so the record gets the redacted form while the
      // controller gets the full one.
      action_log_.push_back(L"service " + std::to_wstring(type) + L" " +
                            RedactForLog(cmd.user_data));
      controller_->SwitchNavigateTab(type, notify_pump(), 0, &cmd.user_data, true);
      break;
    }
    case NavOutcomeKind::kNone:
      break;
  }
}

void MainPanel::OnIndicatorMenu(const std::wstring& display_name) {
  // The catalogue entry says which kinds of security the indicator is for;
  // the detail page shown last takes it when it may, else the first kind
  // the indicator is for.
  const ZBCommInfo info = ZBCommMgr::GetInstance()->GetZBCommInfo(display_name);
  // The page knows the indicator by the catalogue's description; without one the display name
  // stands in. 257 asks to show it and to keep it where it already is.
  const std::map<std::wstring, uint16_t> indicators{
      {info.description.empty() ? display_name : info.description, 257}};
  // Kinds are mask bits here: 1 is a stock, 16 an index, 256 a block. The controller's own detail
  // kinds for the same three are 1, 3 and 2, so the two sets must not be mixed.
  const int kind = ChooseIndicatorDetailKind(info.mask, last_detail_kind_);
  action_log_.push_back(L"indicator " + display_name + L" kind " + std::to_wstring(kind));
  switch (kind) {
    case 1:
      ApplyIndicatorToStockDetail(indicators);
      break;
    case 16:
      ApplyIndicatorToIndexDetail(indicators);
      break;
    case 256:
      ApplyIndicatorToBlockDetail(indicators);
      break;
    default:
      break;
  }
}

namespace {

// The indicator settings as the detail pages take them: the page's charts
// add the indicator.
global::ZBConfigs DetailIndicators(const std::map<std::wstring, uint16_t>& indicators) {
  return global::ZBConfigs(indicators.begin(), indicators.end());
}

}  // namespace

void MainPanel::ApplyIndicatorToStockDetail(const std::map<std::wstring, uint16_t>& indicators) {
  // IndicatorTarget gets the stock shown at present, if there is one, and 平安银行 of market 0 to
  // choose from. The index version below offers 上证指数 in the same way.
  ShownSecurity s = IndicatorTarget(controller_->ShownDetail(1), {0, L"000001", L"平安银行"});
  controller_->ShowDetail(1, s.market, s.code, s.name, DetailIndicators(indicators));
  last_detail_kind_ = 1;
}

void MainPanel::ApplyIndicatorToIndexDetail(const std::map<std::wstring, uint16_t>& indicators) {
  ShownSecurity s = IndicatorTarget(controller_->ShownDetail(3), {1, L"000001", L"上证指数"});
  ShowIndex(s.market, s.code, s.name, DetailIndicators(indicators));
}

void MainPanel::ApplyIndicatorToBlockDetail(const std::map<std::wstring, uint16_t>& indicators) {
  if (auto shown = controller_->ShownDetail(2)) {
    controller_->ShowDetail(2, 8, shown->code, shown->name, DetailIndicators(indicators));
    last_detail_kind_ = 256;
  }
}

// The short form for shortcuts and indicators, without an entry (0). It sets the kind to 16 so
// that the next indicator chosen from the menu goes to the index page first.
void MainPanel::ShowIndex(int market,
                          const std::wstring& code,
                          const std::wstring& name,
                          const global::ZBConfigs& indicators) {
  fw::log::LogInfo(L"MainPanel::ShowIndexStock code[%s].", code.c_str());
  controller_->ShowIndexStock(market, code, name, 0, notify_pump(), indicators);
  last_detail_kind_ = 16;
}

// Called with the page type of a tag that becomes active. Some types are reached by clicking their
// navigation button, so that the button takes part; the two list pages return to the list shown
// last, and others switch directly.
void MainPanel::OnNavigateTabActive(int type) {
  ActiveOutcome o = ResolveNavigateTabActive(type);
  switch (o.kind) {
    case ActiveKind::kClickControl: {
      DuiLib::CControlUI* c = FindSubControl(o.control);
      if (!c)
        return;
      // A click is made up and sent through OnClickMsg, so the tag takes the same path as the
      // user's own click on that control.
      DuiLib::TNotifyUI msg;
      msg.sType = L"click";
      msg.pSender = c;
      OnClickMsg(msg);
      return;
    }
    case ActiveKind::kShowAgrd:
      controller_->ShowHsList(hs_list_index_, notify_pump());
      return;
    case ActiveKind::kShowBlock:
      controller_->ShowBlockList(block_list_index_, notify_pump());
      return;
    case ActiveKind::kSwitch:
      SwitchNavigate(static_cast<uint16_t>(type));
      return;
    case ActiveKind::kNothing:
      return;
  }
}

// Throws away the page of a type so that it is built anew next time. The message centre, 37, is
// kept.
void MainPanel::ClosePageOfType(int type) {
  if (type == 37)
    return;
  DuiLib::CControlUI* panel = controller_->factory().FindPanel(static_cast<uint16_t>(type));
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"main_market_tab"));
  if (!panel || !tab)
    return;
  // The factory forgets the panel before the tab layout removes it. Removing can free the panel,
  // and FindPanel must not hand out the freed pointer after that.
  controller_->factory().ErasePanel(static_cast<uint16_t>(type));
  tab->Remove(panel);
}

// Both key presses and releases arrive here and ResolveShortcut decides which of them count. The
// answer is true even for a key that does nothing.
bool MainPanel::OnShortCut(int id, bool released) {
  switch (ResolveShortcut(id, released)) {
    case ShortcutAction::kActivateNextTag:
      controller_->tags().ActivateNext();
      break;
    case ShortcutAction::kOpenShanghaiComposite:
      ShowIndex(1, L"000001", L"上证指数");
      break;
    case ShortcutAction::kOpenShenzhenComponent:
      ShowIndex(0, L"399001", L"深证成指");
      break;
    case ShortcutAction::kWatchlist:
      SwitchNavigate(2);
      break;
    case ShortcutAction::kNavigateBack:
      controller_->NavigateBack();
      break;
    case ShortcutAction::kTestPage:
      SwitchNavigate(58);
      break;
    case ShortcutAction::kNothing:
      break;
  }
  return true;
}

void MainPanel::OnTagTabShowItem(DuiLib::TNotifyUI& msg) {
  if (!tag_bar_)
    return;
  const int index = static_cast<int>(msg.lParam);
  // The menu was filled earlier and the bar may have been rebuilt since, so the index is tested
  // against the hidden tags of this moment.
  if (index < 0 || index >= static_cast<int>(tag_bar_->hidden_tags.size()))
    return;
  // Taken before BringHiddenTab, which changes the hidden list; afterwards the same index can mean
  // another tab.
  DuiLib::CControlUI* tab = tag_bar_->hidden_tags[index];
  fw::log::LogInfo(L"[MainPanel] hidden tag[%ls] brought into view.", tab->GetText().str().c_str());
  tag_bar_->BringHiddenTab(index);
  pagetag::TagControl* tag = strip_.At(static_cast<int>(tab->GetTag()));
  // The strip has seen no click, so its selection and current index are set here by hand before
  // the tag book is told and shows the page.
  if (tag && tag->item) {
    strip_.Select(tag);
    strip_.set_current(strip_.IndexOf(tag));
    controller_->tags().OnTagSelected(tag);
  }
}

// Opens the overflow menu under the bar with one entry for each hidden tag. False means there was
// nothing to show or no menu could be made.
bool MainPanel::ShowHiddenTagsMenu(void*) {
  if (!tag_bar_ || tag_bar_->hidden_tags.empty() || !paint_manager())
    return false;
  HWND hwnd = paint_manager()->GetPaintWindow();
  const RECT more = tag_bar_->GetMoreButtonRect();
  // The left edge comes from the overflow button and the bottom from the bar, because the button's
  // own rectangle does not hold its place down the window.
  POINT at{more.left, tag_bar_->GetPos().bottom};
  if (hwnd)
    ::ClientToScreen(hwnd, &at);
  auto* menu = new CMenuTagTab(paint_manager(), panel_name().str());
  menu->Init(nullptr, kTagMenuLayout, at, paint_manager(), nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  if (!list) {
    fw::log::LogError(L"[MainPanel] the hidden tags menu %ls could not be opened.", kTagMenuLayout);
    if (menu->GetHWND() && ::IsWindow(menu->GetHWND()))
      ::DestroyWindow(menu->GetHWND());  // the menu deletes itself with its window
    return false;
  }
  // The layout is the same one the 更多 menu uses, so the entries it brings along are dropped before
  // the tags go in.
  list->RemoveAll();
  for (DuiLib::CControlUI* tab : tag_bar_->hidden_tags) {
    auto* item = new DuiLib::CMenuElementUI;
    item->SetFixedWidth(kHiddenTagItemWidth);
    item->SetText(tab->GetText());
    item->SetName(tab->GetName());
    item->SetTag(tab->GetTag());
    item->SetAttribute(L"iconimage", kHiddenTagIcon);
    item->SetAttribute(L"iconselectedimage", kHiddenTagIconSelected);
    item->SetAttribute(L"iconwidth", L"11");
    item->SetAttribute(L"iconheight", L"11");
    // A refused element still belongs to this method and must be freed here.
    if (!list->Add(item))
      delete item;
  }
  // Only now are the entries known; the size worked out when the menu opened was for the entries
  // of the layout.
  menu->ResizeMenu();
  fw::log::LogInfo(L"[MainPanel] hidden tags menu of [%d] tags at [%ld,%ld].",
                   static_cast<int>(tag_bar_->hidden_tags.size()), static_cast<long>(at.x),
                   static_cast<long>(at.y));
  action_log_.push_back(L"hidden tags menu " + std::to_wstring(tag_bar_->hidden_tags.size()));
  return true;
}

// An empty image with neither flag set leaves the present picture alone. use_default wins over a
// given image, and reset_if_empty matters only when the image is empty.
void MainPanel::SetUserIcon(const std::wstring& image, bool reset_if_empty, bool use_default) {
  DuiLib::CControlUI* c = paint_manager() ? paint_manager()->FindControl(L"head_Icon") : nullptr;
  auto* icon = c ? static_cast<DuiLib::CHeadIconUI*>(c->GetInterface(L"HeadIcon")) : nullptr;
  if (!icon)
    return;
  if (use_default || (reset_if_empty && image.empty()))
    icon->SetPicture(icon->GetDefaultPicture());
  else if (!image.empty())
    icon->SetPicture(image);
}

// The tab carries the strip index of its tag, and a tag without an item or not closable is left
// alone. The name is logged first because the tag may be gone after RemoveTag. The tab goes with
// the next sync of the bar.
bool MainPanel::OnTagClose(void* param) {
  auto* tab = static_cast<DuiLib::CControlUI*>(param);
  pagetag::TagControl* tag = tab ? strip_.At(static_cast<int>(tab->GetTag())) : nullptr;
  if (tag && tag->item && tag->closable) {
    fw::log::LogInfo(L"[MainPanel] page tag[%ls] closed by its close box.", tag->text.c_str());
    action_log_.push_back(L"close tag " + tag->text);
    tag->item->RemoveTag(tag);
  }
  return true;
}

bool MainPanel::OnTagRightClick(void* param) {
  auto* tab = static_cast<DuiLib::CControlUI*>(param);
  pagetag::TagControl* tag = tab ? strip_.At(static_cast<int>(tab->GetTag())) : nullptr;
  if (tag && tag->item)
    tag->item->ShowControlMenu(tag);
  return true;
}

CCControlMenu* MainPanel::tag_control_menu() const {
  return tag_menu_;
}

// Opens the control menu under the tab that shows the given tag. It needs a visible tab, so a tag
// in the overflow has none, and a record, whose serial ties the entries to the tag.
bool MainPanel::ShowTagControlMenu(pagetag::TagControl* anchor) {
  DuiLib::CControlUI* tab = nullptr;
  const int index = strip_.IndexOf(anchor);
  // The loop is skipped without a bar or when the strip does not know the tag, which leaves tab
  // null and the answer false.
  for (int i = 0; tag_bar_ && index >= 0 && i < tag_bar_->GetCount(); ++i) {
    DuiLib::CControlUI* c = tag_bar_->GetItemAt(i);
    if (c->IsVisible() && static_cast<int>(c->GetTag()) == index)
      tab = c;
  }
  const pagetag::PageTagInfo* record =
      anchor && anchor->item ? anchor->item->FindRecord() : nullptr;
  if (!tab || !record || !paint_manager())
    return false;
  // One control menu at a time. Destroying the old window makes that menu empty the slot by
  // itself.
  if (tag_menu_)
    ::DestroyWindow(tag_menu_->GetHWND());
  POINT at{tab->GetPos().left, tab->GetPos().bottom};
  if (HWND hwnd = paint_manager()->GetPaintWindow())
    ::ClientToScreen(hwnd, &at);
  auto* menu = new TagControlMenu(&tag_menu_);
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &MainPanel::OnTagControlMenuNotify);
  menu->Init(nullptr, kTagMenuLayout, at, paint_manager(), nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  const HWND window = menu->GetHWND();
  if (!window || !::IsWindow(window) || !menu->GetMenuUI()) {
    fw::log::LogError(L"[MainPanel] the page tag menu %ls could not be opened.", kTagMenuLayout);
    if (window && ::IsWindow(window))
      ::DestroyWindow(window);  // the menu deletes itself with its window
    return false;
  }
  // Stored only after the menu has proved to be open, so the slot does not point to one that was
  // given up above.
  tag_menu_ = menu;
  menu->ClearItems();
  // Each entry carries the record's serial and no pointer: the tag can be closed while the menu is
  // open, and a serial that is no longer found does no harm.
  for (const std::wstring& entry : pagetag::PageItemBase::ControlMenuEntries())
    menu->AddItem(entry, static_cast<UINT_PTR>(record->serial), kTagMenuItemWidth,
                  kTagMenuItemHeight);
  menu->Relayout();
  fw::log::LogInfo(L"[MainPanel] page tag menu of [%ls] at [%ld,%ld].", anchor->text.c_str(),
                   static_cast<long>(at.x), static_cast<long>(at.y));
  action_log_.push_back(L"tag menu " + anchor->text);
  return true;
}

bool MainPanel::OnTagControlMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  if (msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  // The serial is searched among the records as they are now. If its tag has gone in the meantime,
  // nothing matches and the choice has no effect.
  const uint64_t serial = static_cast<uint64_t>(msg->pSender->GetTag());
  const std::wstring text = msg->pSender->GetText().str();
  for (const pagetag::PageTagInfo& record : controller_->tags().records()) {
    if (record.serial != serial || !record.tag || !record.item)
      continue;
    fw::log::LogInfo(L"[MainPanel] page tag menu [%ls] on [%ls].", text.c_str(),
                     record.tag->text.c_str());
    action_log_.push_back(L"tag menu " + text + L" " + record.tag->text);
    // May close every tag and free the record: nothing of it is used after.
    return record.item->OnControlMenuItem(text, record.tag);
  }
  return true;
}

// The width is the client width less a margin that grows with the scale: 1200 at scale 125 leaves
// 1200 - 12 = 1188, as 10 * 125 / 100 is cut to 12. A minimised or very narrow window gives zero
// or less and keeps the last width.
void MainPanel::ResizePageTagBar() {
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  if (!hwnd)
    return;
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  int width = (rc.right - rc.left) - 10 * paint_manager()->GetScale() / 100;
  if (width <= 0)
    return;
  // The bar decides which tags fit; the strip shows every tag.
  strip_.SetAvailableWidth(0);
  if (tag_bar_)
    tag_bar_->SetAvailableWidth(width);
  ScheduleTagSync();
}

void MainPanel::OnDpiChanged(int) {
  ResizePageTagBar();
  // The stock-watching window takes the new scale and docks again.
  MarketStockWatchingFrame* watching = stock_watching_frame_.get();
  // A hidden stock-watching window is passed over, since OnStockWatchingOn sets scale and place
  // again when it is next switched on.
  if (watching && paint_manager() && ::IsWindowVisible(watching->GetHWND())) {
    watching->GetPaintManager()->SetDPI(paint_manager()->GetDPIObj()->GetDPI());
    watching->AdjustPosition();
  }
}

// Many changes in a row lead to a single rebuild: the flag stays set until SyncTagBar runs, and
// further calls return at once.
void MainPanel::ScheduleTagSync() {
  if (tag_sync_pending_ || !paint_manager())
    return;
  tag_sync_pending_ = true;
  // Posted because the change often comes from a tab's own close or click event. Rebuilding
  // removes the tabs, which must not happen while one of them is still on the call stack.
  paint_manager()->SendNotify(this, kTagSyncType, 0, 0, true);
}

// Rebuilds the visible bar from the strip. New tabs are made each time instead of matching old
// ones, which keeps order, selection and the index in each tab's tag in step with the strip.
void MainPanel::SyncTagBar() {
  // Cleared first, so a change made from here on can ask for another sync.
  tag_sync_pending_ = false;
  // Off while the strip drops its removed tags; otherwise that alone would post the next sync, and
  // so on without end.
  strip_.set_change_handler(nullptr);
  strip_.ProcessRemovals();
  strip_.set_change_handler([this] { ScheduleTagSync(); });
  if (!tag_bar_)
    return;
  tag_bar_->RemoveAll();
  DuiLib::CCloseTabUI* selected = nullptr;
  for (pagetag::TagControl* tag : strip_.ShownTags()) {
    auto* tab = new DuiLib::CCloseTabUI;
    tab->SetName((L"pagetag_" + tag->text).c_str());
    tab->SetText(tag->text.c_str());
    tab->SetToolTip(tag->tooltip.c_str());
    tab->SetUserData(kPageTagMark);
    // This index holds until the strip changes, and a change brings a rebuild. Handlers still look
    // it up through strip_.At and test the result, for the time between the two.
    tab->SetTag(static_cast<UINT_PTR>(strip_.IndexOf(tag)));
    tab->SetFixedWidth(pagetag::TagStrip::kTagWidth);
    tab->SetAttribute(L"tabtype", tag->home ? L"0" : L"1");
    tab->SetAttribute(L"textpadding", L"24,0,4,0");
    tab->SetAttribute(L"align", L"left");
    // The home tag never gets a close box, even if it is marked closable.
    if (tag->closable && !tag->home) {
      tab->SetAttribute(L"closebtnsize", L"16,16");
      tab->SetAttribute(L"closebtnpadding", L"0,7,9,0");
      tab->SetAttribute(L"closebtnnormalimage", kCloseNormal);
      tab->SetAttribute(L"closebtnhotimage", kCloseHot);
      tab->SetAttribute(L"closebtnpushedimage", kClosePushed);
    }
    tab->SetAttribute(L"textcolor", L"#FFBCBFC4");
    tab->SetAttribute(L"selectedtextcolor", L"#FFFFFFFF");
    tab->SetAttribute(L"bkcolor", L"#FF1C1D21");
    tab->SetAttribute(L"selectedbkcolor", L"#FF414349");
    tab->SetAttribute(L"bordercolor", L"#FF0C0E17");
    tab->SetAttribute(L"group", L"global_page_tag");
    tab->OnClose += DuiLib::MakeDelegate(this, &MainPanel::OnTagClose);
    tab->OnRightClick += DuiLib::MakeDelegate(this, &MainPanel::OnTagRightClick);
    // In the strip's order: the bar's own placing of new tags is for tags
    // added one by one.
    tag_bar_->AddAt(tab, tag_bar_->GetCount());
    if (tag->selected) {
      // Selected without a notification: the strip already knows the selection, and telling it
      // again would look like a user's choice.
      tab->Selected(true, false);
      selected = tab;
    }
  }
  // The current tag always shows: when the bar hides it, it trades places
  // with the last shown tag.
  if (selected && tag_bar_->GetAvailableWidth() > 0) {
    // The list of hidden tags is brought up to date before the search, since the tabs were only
    // just added and have had no layout yet. Without a known width the bar cannot hide anything,
    // so the step is left out.
    tag_bar_->ExtendToFullWidth();
    tag_bar_->UpdateLayout();
    auto it = std::find(tag_bar_->hidden_tags.begin(), tag_bar_->hidden_tags.end(), selected);
    if (it != tag_bar_->hidden_tags.end())
      tag_bar_->BringHiddenTab(static_cast<int>(it - tag_bar_->hidden_tags.begin()));
  }
}

// ---- Pages opened from windows without a main-window handle ----

bool MainPanel::ShowSingleStock(int16_t market,
                                const std::wstring& code,
                                const std::wstring& name,
                                int entry_id,
                                int,
                                int source,
                                const global::ZBConfigs& indicators) {
  // Hands the stock to the controller and notes the kind as 1, so that an indicator chosen from
  // the menu goes to a stock page next. The answer is true whatever the controller says.
  fw::log::LogInfo(L"MainPanel::ShowSingleStock setcode[%d], code[%s].", market, code.c_str());
  controller_->PostShowSingleStock(market, code, name, entry_id, notify_pump(), source, indicators);
  last_detail_kind_ = 1;
  return true;
}

bool MainPanel::ShowBlockStock(const std::wstring& code,
                               const std::wstring& name,
                               int entry_id,
                               int,
                               int,
                               const global::ZBConfigs& indicators) {
  fw::log::LogInfo(L"MainPanel::ShowBlockStock code[%s].", code.c_str());
  controller_->PostShowBlockStock(8, code, name, entry_id, notify_pump(), indicators);
  last_detail_kind_ = 256;
  return true;
}

bool MainPanel::ShowIndexStock(int16_t market,
                               const std::wstring& code,
                               const std::wstring& name,
                               int entry_id,
                               int,
                               int,
                               const global::ZBConfigs& indicators) {
  fw::log::LogInfo(L"MainPanel::ShowIndexStock code[%s].", code.c_str());
  // Unlike the stock and block versions, this one passes on whether the controller showed the
  // page. The kind is noted as 16 in either case.
  const bool shown =
      controller_->ShowIndexStock(market, code, name, entry_id, notify_pump(), indicators);
  last_detail_kind_ = 16;
  return shown;
}

void MainPanel::ShowZixuanPanel() {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowZixuanPanel");
  SwitchNavigate(2);
}

void MainPanel::ShowAgrdPanel(int list_kind) {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowAgrdPanel");
  // Kept for the time the page's tag becomes active again, as in RunMapAction.
  hs_list_index_ = list_kind;
  controller_->ShowHsList(list_kind, notify_pump());
}

void MainPanel::ShowGlobalListPanel(int list_kind) {
  fw::log::LogInfo(L"[MainPanel] ShowGlobalListPanel[%d]", list_kind);
  controller_->ShowGlobalFundList(list_kind, notify_pump());
}

void MainPanel::OpenSecurity(int16_t market,
                             const std::wstring& code,
                             const std::wstring& name,
                             int entry_id) {
  controller_->OpenSecurity(market, code, name, entry_id);
}

void MainPanel::OpenStock(int16_t market,
                          const std::wstring& code,
                          const std::wstring& name,
                          int entry_id) {
  controller_->OpenStock(market, code, name, entry_id);
}

void MainPanel::ShowStockDeferred(int16_t market,
                                  const std::wstring& code,
                                  const std::wstring& name,
                                  int entry_id) {
  controller_->OpenStock(market, code, name, entry_id);
}

void MainPanel::ShowStockOrIndexDeferred(int16_t market,
                                         const std::wstring& code,
                                         const std::wstring& name,
                                         int entry_id) {
  controller_->OpenSecurity(market, code, name, entry_id);
}

void MainPanel::ShowBlockPanel(int list_index) {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowBlockPanel");
  block_list_index_ = list_index;
  controller_->ShowBlockList(list_index, notify_pump());
}

void MainPanel::ShowOptionalStockPanel() {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowOptionalStockPanel");
  SwitchNavigate(2);
}

void MainPanel::ShowGlobalPanel(int sub_page) {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowAgrdPanel");
  controller_->ShowGlobalSubPage(sub_page, notify_pump());
}

void MainPanel::ShowFundTrackPanel() {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowFundTrackPanel");
  controller_->ShowMainForcePage(notify_pump());
}

void MainPanel::ShowStockWatchingPanel() {
  SwitchNavigate(38);
}

void MainPanel::ShowShareholdersMonitoringPanel() {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowShareholdersMonitoringPanel");
  controller_->ShowShareholderMonitorPage(notify_pump());
}

// The switch has to come first, because the page may not exist before it. With the page there, the
// given room is loaded; if it could not be made, the call ends quietly.
void MainPanel::ShowSheQuPanel(int room_id) {
  SwitchNavigate(84);
  DuiLib::CControlUI* panel = controller_->factory().FindPanel(84);
  if (auto* shequ = panel ? static_cast<MarketSheQuPanel*>(panel->GetInterface(L"MarketSheQuPanel"))
                          : nullptr)
    shequ->LoadPage(true, room_id);
}

void MainPanel::ShowExecsPanel() {
  controller_->ShowExecsPage(notify_pump());
}

void MainPanel::ShowPrivateEquityConcern(int value) {
  controller_->ShowSmHeroPage(value, notify_pump());
}

void MainPanel::ShowForeignPanel() {
  controller_->ShowForeignPage(notify_pump());
}

void MainPanel::ShowStockPickVisualPanel(const std::vector<std::wstring>& codes,
                                         const std::wstring& text) {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowStockPickVisualPanel codes[%d]",
                   static_cast<int>(codes.size()));
  controller_->ShowVisualPickPage(codes, text, notify_pump());
}

void MainPanel::ShowMessageCentre() {
  if (!paint_manager())
    return;
  // The window is told by a posted message, which it handles after this method has switched the
  // page. Without a window the page is still switched.
  if (HWND hwnd = paint_manager()->GetPaintWindow())
    ::PostMessageW(hwnd, kMessageCentreMessage, 0, 0);
  SwitchNavigate(37);
}

DuiLib::CControlUI* MainPanel::GetMessageCentrePanel() {
  return controller_->factory().FindPanel(37);
}

// The history goes too, or NavigateBack could lead to pages whose tags have just been closed.
void MainPanel::CloseAllPageTags() {
  controller_->tags().CloseAll();
  controller_->tags().ClearHistory();
}

// The tag is added or selected with its page shown: a selected tag over
// another type's page would leave that page in front.
void MainPanel::ActivatePageTag(int type) {
  // The switch normally brings the tag along; it is added on its own only when the switch reports
  // failure.
  if (!controller_->SwitchNavigateTab(static_cast<uint16_t>(type), notify_pump(), 0, nullptr,
                                      false))
    controller_->AddNavigationTag(static_cast<uint16_t>(type), 0);
}

namespace {

// Sent and not posted, so the main window has dealt with it before the caller goes on to show the
// page.
void BringMainWindowForward(DuiLib::CPaintManagerUI* pm) {
  if (HWND hwnd = pm ? pm->GetPaintWindow() : nullptr)
    ::SendMessageW(hwnd, MainPanel::kShowMainWindowMessage, 0, 0);
}

}  // namespace

// For a request from the mini window: the main window comes forward first, then the page follows.
// These three leave last_detail_kind_ as it is, so the indicator menu keeps to the kind opened
// last in the main window itself.
bool MainPanel::ShowSingleStockForMiniFrame(int16_t market,
                                            const std::wstring& code,
                                            const std::wstring& name,
                                            int entry_id) {
  fw::log::LogInfo(L"MainPanel::ShowSingleStockForMiniFrame setcode[%d], code[%s].", market,
                   code.c_str());
  BringMainWindowForward(paint_manager());
  return controller_->PostShowSingleStock(market, code, name, entry_id, notify_pump(), 0, {});
}

bool MainPanel::ShowBlockStockForMiniFrame(const std::wstring& code,
                                           const std::wstring& name,
                                           int entry_id) {
  fw::log::LogInfo(L"MainPanel::ShowBlockStockForMiniFrame code[%s].", code.c_str());
  BringMainWindowForward(paint_manager());
  return controller_->PostShowBlockStock(8, code, name, entry_id, notify_pump(), {});
}

bool MainPanel::ShowIndexStockForMiniFrame(int16_t market,
                                           const std::wstring& code,
                                           const std::wstring& name,
                                           int entry_id) {
  fw::log::LogInfo(L"MainPanel::ShowIndexStockForMiniFrame code[%s].", code.c_str());
  BringMainWindowForward(paint_manager());
  return controller_->ShowIndexStock(market, code, name, entry_id, notify_pump(), {});
}

// Files the entry under a number that can travel in calls where the object cannot. 0 stands for no
// entry, so a null entry answers 0 and the panel's own count starts at 1.
int MainPanel::UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> entry) {
  static int counter = 0;
  if (!entry)
    return 0;
  // The detail container keeps the entries it steps with, under its own
  // ids; without it the panel counts them.
  int id = controller_->AddDetailEnter(entry);
  if (id == 0)
    id = ++counter;
  enter_infos_[id] = std::move(entry);
  // Entries are read by the detail page shown next; keep the latest few.
  while (enter_infos_.size() > 64)
    enter_infos_.erase(enter_infos_.begin());
  return id;
}

// Null for an unknown number, and also for one that has been dropped because more than 64 entries
// were filed.
std::shared_ptr<SingleDetailPanelEnterInfo> MainPanel::DetailEnterInfo(int id) const {
  auto it = enter_infos_.find(id);
  return it == enter_infos_.end() ? nullptr : it->second;
}

// The page is shown by a task, so true says only that it was accepted. Title and address are
// copied into the task, because the caller's strings may be gone when it runs.
bool MainPanel::ShowWebTagPanel(global::MainWeblayoutType main_type,
                                global::WebLayoutType web_type,
                                const std::wstring& title,
                                const std::wstring& url) {
  fw::log::LogInfo(L"[MainPanel] MainPanel::ShowWebTagPanel, webtype[%d], title[%s]，url[%s].",
                   web_type, title.c_str(), RedactForLog(url).c_str());
  if (!controller_)
    return false;
  page_command_bridge_.PostTask([this, main_type, web_type, title, url] {
    controller_->ShowWebTagPanel(main_type, web_type, title, url, notify_pump(), true);
  });
  return true;
}

void MainPanel::OnLv2RepeatLogin(int& /*status*/) {
  action_log_.push_back(L"level-2 repeat login");
  services_->ShowNotice(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TEXT_LOGIN_LV2_REPEAT_TIP"));
}

void MainPanel::OnGuestLoginClick() {
  action_log_.push_back(L"guest login");
  // An answer of 0 goes on to the restart; any other leaves the guest signed in as before. The
  // restart clears neither cache.
  if (services_->AskOkCancel(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TEXT_EXIT_AND_LOGIN")) == 0)
    services_->Relaunch(false, false);
}

// Copies the text of the user option, which OnLoginState filled with the account or, failing that,
// the nickname.
void MainPanel::OnCopyAccountClick() {
  DuiLib::CControlUI* login_user_Opt = FindSubControl(L"login_user_Opt");
  if (!login_user_Opt)
    return;
  DuiLib::SetClipboardText(login_user_Opt->GetText());
  action_log_.push_back(L"copy account");
}

void MainPanel::OnXxydClick() {
  miscutil::ParamBuilder params;
  params.SetParam(L"VERSION", L"vantor");
  const std::wstring url = params.Build(Text(L"IDR_URL_XXYD").c_str());
  action_log_.push_back(L"xxyd");
  services_->OpenBrowser(url);
}

// The account text goes along as it is, empty or not; sim_trade_ decides what follows and comes
// back through SimTradeBridge.
void MainPanel::OnSimTradeClick() {
  const std::wstring account = SignedInUser::GetInstance()->GetAccount().accountText;
  action_log_.push_back(L"simulated trading");
  sim_trade_.OnClick(account);
}

void MainPanel::OnSimTradeUserInfo(int flag, data_wapi_signal::GetSimulatedTradeUserInfoRsp& rsp) {
  // One answer per request: the server's or the fallback, whichever comes
  // first; a retry connects again.
  data_wapi_signal::GetSimulatedTradeUserInfoSignal().disconnect(this);
  fw::log::LogInfo(L"[MainPanel] simulated-trading account answer: flag %d, timed out %d.", flag,
                   rsp.timedOut);
  // Success needs flag 1 and an answer that is not the timed-out one. The second argument tells a
  // timeout apart from a refusal by the server.
  sim_trade_.OnAnswer(flag == 1 && !rsp.timedOut, rsp.timedOut != 0);
}

int MainPanel::SimTradeBridge::AskOkCancel(const std::wstring& title, const std::wstring& body) {
  return panel_->services_->AskOkCancel(title, body);
}

void MainPanel::SimTradeBridge::Relaunch() {
  panel_->services_->Relaunch(false, false);
}

bool MainPanel::SimTradeBridge::IsClientRunning() {
  return panel_->services_->TradingClientRunning();
}

void MainPanel::SimTradeBridge::BringClientToFront() {
  panel_->action_log_.push_back(L"trading client forward");
  panel_->services_->BringTradingClientForward();
}

void MainPanel::SimTradeBridge::StartClient() {
  panel_->action_log_.push_back(L"trading client start");
  panel_->services_->StartTradingClient();
}

// The old connection is dropped first so that a retry does not leave two, which would handle one
// answer twice. Connecting comes before the request, so an early answer is not missed.
void MainPanel::SimTradeBridge::RequestAccount() {
  panel_->action_log_.push_back(L"simulated-trading account asked");
  data_wapi_signal::GetSimulatedTradeUserInfoSignal().disconnect(panel_);
  data_wapi_signal::GetSimulatedTradeUserInfoSignal().connect(panel_,
                                                              &MainPanel::OnSimTradeUserInfo);
  panel_->services_->RequestSimTradeAccount();
}

std::wstring MainPanel::SimTradeBridge::Text(const std::wstring& key) {
  return mainpanel::Text(key.c_str());
}

// Shown as a web tag inside the main window, with the title and the address both taken from the
// skin texts.
void MainPanel::OnUserOptionClick() {
  // The personal centre as the resource gives its address (no token added).
  action_log_.push_back(L"personal centre");
  controller_->ShowWebTagPanel(0, 1, Text(L"IDR_TEXT_BIZ_PERSONAL_CENTER"),
                               Text(L"IDR_URL_PERSONER_CENTER"), notify_pump(), true);
}

// ---- Page commands of hosted pages ----

bool MainPanel::PageCommandBridge::ShowWebTagPanel(uint16_t web_type,
                                                   const std::wstring& title,
                                                   const std::wstring& url,
                                                   bool with_pump) {
  // A caller that asks for no pump gets null here, and the page then has no link to the main
  // panel's notifications.
  return panel_->controller_->ShowWebTagPanel(0, web_type, title, url,
                                              with_pump ? panel_->notify_pump() : nullptr, true);
}

void MainPanel::PageCommandBridge::ShowWebPopWindow(const std::wstring& title,
                                                    const std::wstring& url) {
  // The main window gets the same message as in ShowMessageCentre before the pop-up opens.
  panel_->services_->PostMainMessage(kMessageCentreMessage);
  panel_->services_->ShowPopWeb(url, title);
}

void MainPanel::PageCommandBridge::PostTask(std::function<void()> task) {
  // Later on the UI loop when it runs (the task dies with the panel), else
  // at once.
  async_task::MessageLoop* loop = async_task::MessageLoop::current();
  // Posting needs a UI loop, this being its thread, and a current message loop. If one is missing
  // the task runs before PostTask returns, so callers must be ready for both orders.
  if (!(data_center::AppLoops::HasUiLoop() && data_center::AppLoops::OnUiThread() && loop)) {
    task();
    return;
  }
  // A weak reference, so a waiting task does not keep anything of the panel alive. alive_ ends
  // with the panel, and the task then finds it expired and does nothing.
  std::weak_ptr<int> alive = panel_->alive_;
  loop->PostTask(new FunctionTask([alive, task = std::move(task)] {
    if (!alive.expired())
      task();
  }));
}

void MainPanel::PageCommandBridge::RunLoginWindow() {
  panel_->services_->RunModal(CommandWindow::kLogin);
}

void MainPanel::PageCommandBridge::OpenOnlineService() {
  // The main window opens the online-service window on its message 1554.
  panel_->services_->PostMainMessage(kOpenOnlineServiceMessage);
}

// ---- Account and service answers, the online report ----

void MainPanel::OnLoginState(int state, const std::wstring& label) {
  // State 5 is signed in: the two guest buttons give way to the user's name. Other states leave
  // the three options as they are and go straight to the cookies.
  if (state == 5) {
    // The user area's three options; each may be missing from the skin.
    DuiLib::CControlUI* login_guest_Opt = FindSubControl(L"login_guest_Opt");
    DuiLib::CControlUI* register_guest_Opt = FindSubControl(L"register_guest_Opt");
    DuiLib::CControlUI* login_user_Opt = FindSubControl(L"login_user_Opt");
    if (login_guest_Opt)
      login_guest_Opt->SetVisible(false);
    if (register_guest_Opt)
      register_guest_Opt->SetVisible(false);
    if (login_user_Opt) {
      login_user_Opt->SetVisible(true);
      login_user_Opt->SetText(label.c_str());
    }
  }
  // A new sign-in state: the pages' cookies of the last one go.
  DeleteAllBrowserCookies();
  fw::log::LogInfo(L"[MainPanel] login state %d: the browser cookies are deleted.", state);
}

// Follows the login signal. It works out the label, loads the home page again when the token has
// changed, and leaves the user area and the cookies to OnLoginState.
void MainPanel::OnLoginStateSignal(int state) {
  // Who signed in, as every page reads it.
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  // The account text comes first; the nickname stands in only when that is empty.
  const std::wstring label = account.accountText.empty() ? account.nickname : account.accountText;
  // The home page already loaded carries the token it was built with.
  if (account.centralToken != signed_in_token_) {
    signed_in_token_ = account.centralToken;
    DuiLib::CControlUI* home = controller_->factory().FindPanel(1);
    if (auto* page =
            home ? static_cast<HomePagePanel*>(home->GetInterface(L"HomePagePanel")) : nullptr)
      page->LoadHomePage();
  }
  fw::log::LogInfo(L"[MainPanel] login state %d: the user area shows %s.", state,
                   state == 5 ? L"the signed-in account" : L"the guest buttons");
  OnLoginState(state, label);
}

// Receives real notifications of the status area as well as the click made up in Init. Other types
// pass, and the answer is true in each case.
bool MainPanel::OnConnectStatusNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"click")
    return true;
  ShowHqLineSwitch();
  return true;
}

void MainPanel::RequestTradeDates() {
  // The trading days of the date controls: 1000 days from the search
  // server, asked once.
  DataWapi* wapi = DataWapi::GetInstance();
  // The request is built first and sent last. Its number has to be noted and the signal connected
  // before the server can answer, or the answer would not be recognised.
  const HttpRequestInfo request = wapi->DayListRequest(L"IDR_URL_GET_TRADE_DATE_LIST", 1000);
  trade_dates_.Sent(request.requestId);
  data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.connect(
      this, &MainPanel::OnTradeDayList);
  wapi->GetSearchServerDayList(request);
}

void MainPanel::OnTradeDayList(int flag, const data_wapi_signal::GetDayListRsp& rsp) {
  // The signal serves every day-list request in the program. An answer with another number belongs
  // to someone else, and the panel stays connected until its own arrives.
  if (!trade_dates_.Matches(rsp.request.requestId))
    return;
  data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.disconnect(this);
  // The wire type ends here: OnTradeDates takes plain values, so the rules can be run without a
  // server.
  OnTradeDates(flag == 1, rsp.request.requestId,
               std::vector<int32_t>(rsp.days.begin(), rsp.days.end()));
}

void MainPanel::OnTradeDates(bool success, int64_t request_id, const std::vector<int32_t>& dates) {
  // Checks the answer against the request and the start-up date. When nothing comes back, the date
  // controls keep the trading days they had.
  std::optional<std::vector<int32_t>> keep =
      OnTradeDatesAnswer(trade_dates_, request_id, success, dates, StartupDate.load());
  if (keep)
    DateListCache::GetInstance()->SetTradeDates(*keep);
}

// ---- The service menu ----

void MainPanel::RequestServiceMenu(const RECT& button) {
  // Copied because the answer comes later, when the click and its sender's rectangle are no longer
  // at hand.
  service_menu_button_ = button;
  service_menu_.Sent(DataWapi::GetInstance()->GetPnwfMenu());
  action_log_.push_back(L"service menu asked");
}

// Turns the server's entries into a menu under the button that asked for it. Entries are cut down
// to name and address first, so that OnPnwfAnswer can judge them without knowing the wire format.
void MainPanel::OnPnwfMenu(int flag, const data_wapi_signal::GetPnwfMenuRsp& rsp) {
  std::vector<PnwfEntry> entries;
  for (const data_wapi_signal::PnwfMenuItem& item : rsp.items)
    entries.emplace_back(item.name, item.pcJumpUrl);
  std::optional<ServiceMenu> menu = OnPnwfAnswer(service_menu_, rsp.request.requestId, flag == 1,
                                                 entries, GetWebUser().token, ServiceDomains());
  // Nothing to show for this answer, so no window is opened at all.
  if (!menu)
    return;
  static constexpr const wchar_t* kLayout = L"menu_layout/menu_nav_pnwf.xml";
  HWND hwnd = paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
  if (!hwnd)
    return;
  const RECT& rc = service_menu_button_;
  POINT at{rc.left, rc.bottom};
  ::ClientToScreen(hwnd, &at);
  auto* wnd = new CCustomMenuWnd(panel_name().str());
  wnd->Init(nullptr, kLayout, at, paint_manager(), nullptr,
            DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  DuiLib::CMenuUI* list = wnd->GetMenuUI();
  if (!list) {
    fw::log::LogError(L"[MainPanel] the service menu %ls could not be opened.", kLayout);
    if (wnd->GetHWND() && ::IsWindow(wnd->GetHWND()))
      ::DestroyWindow(wnd->GetHWND());  // the menu deletes itself with its window
    return;
  }
  // Filled before ResizeMenu, which needs the entries to work out the window's size.
  FillPnwfMenu(list, *menu);
  // Like the navigation menus, it opens at the button's left edge.
  wnd->ResizeMenu();
  fw::log::LogInfo(L"[MainPanel] service menu of [%d] items.",
                   static_cast<int>(menu->items.size()));
  action_log_.push_back(L"service menu " + std::to_wstring(menu->items.size()));
}

// Each item carries its page type in the tag and its address in the user data. These are the two
// values a posted service command takes along, and the kServiceWeb case of RunNavOutcome reads
// them. Changing one side means changing the other.
void MainPanel::FillPnwfMenu(DuiLib::CMenuUI* list, const ServiceMenu& menu) {
  // A list without a fixed width has 0 there, and then its present width is used.
  const int width = list->GetFixedWidth() > 0 ? list->GetFixedWidth() : list->GetWidth();
  for (const ServiceMenuItem& item : menu.items) {
    auto* element = new DuiLib::CMenuElementUI;
    element->SetFixedHeight(31);
    element->SetFixedWidth(width);
    element->SetText(item.title.c_str());
    element->SetName(L"navpnwf");
    element->SetTag(item.type);
    element->SetUserData(item.address.c_str());
    auto* frame = new DuiLib::CHorizontalLayoutUI;
    frame->SetBorderColor(0xFF000000);
    frame->SetAttribute(L"bordersize", L"1,0,1,0");
    frame->SetFixedWidth(width);
    element->Add(frame);
    // The server's position is cut to the end of the list: position 5 in a list of three goes in
    // at 3, the last place. An element that is refused is freed here.
    if (!list->AddAt(element, std::min(item.position, list->GetCount())))
      delete element;
  }
  navigatetab::RegisterTitles(menu.titles);
}

// Sends one usage event with a new id and the local time. It runs from Init and then on each tick
// of the online timer.
void MainPanel::ReportOnline() {
  const std::string id = miscutil::WideToUtf8(miscutil::NewGuidString().c_str());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions; a tm_mon of 2 is written
  // as 03.
  const std::string time =
      sysapi::FormatA("%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  services_->ReportUsageEvent(OnlineEventText(id, time));
  action_log_.push_back(L"online");
}

// The base class sees the event first. The timer's number is compared because other timers' events
// can come through here too.
void MainPanel::DoEvent(DuiLib::TEventUI& event) {
  PanelBase::DoEvent(event);
  if (event.Type == DuiLib::UIEVENT_TIMER && event.wParam == kOnlineTimerId)
    ReportOnline();
}

}  // namespace mainpanel

namespace mainpanel {

// ---- The main panel's pop-up windows ----

OnlineServiceFrame* MainPanel::GetOnlineServiceFrame(bool existing_only) {
  // Gives the window there is, or makes it. With existing_only a missing window stays missing, so
  // a mere question does not open one.
  if (online_service_ || existing_only)
    return online_service_.get();
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND main_window = pm ? pm->GetPaintWindow() : nullptr;
  if (!main_window)
    return nullptr;
  auto frame = std::make_unique<OnlineServiceFrame>(main_window);
  // The window is put into its slot only after this has worked. A failed one is dropped on return,
  // and the next call tries again.
  if (!frame->CreateFrame()) {
    fw::log::LogError(L"[MainPanel] the online customer-service window could not be made.");
    return nullptr;
  }
  // Bringing the customer-service window to the front clears the count of unread messages.
  frame->set_activation_handler([this] { services_->ReportNoUnreadMessages(); });
  online_service_ = std::move(frame);
  return online_service_.get();
}

void MainPanel::ShowOnlineService() {
  action_log_.push_back(L"online service");
  if (OnlineServiceFrame* frame = GetOnlineServiceFrame(false))
    frame->Open();
}

bool MainPanel::IsOnlineServiceForeground() {
  // Asks for an existing window only: a window that was never made cannot be in front, and asking
  // must not make one.
  OnlineServiceFrame* frame = GetOnlineServiceFrame(true);
  return frame && frame->IsForeground();
}

::CommonPopWebFrmRegistry* MainPanel::GetCommonPopWebFrmRegistry(int flag) {
  // A flag other than 0 means existing only, as the bool of the window slots does.
  return GetCommonPopWebFrames(flag != 0);
}

// Makes the pop-up on first use and keeps it. Commands from its page go to the same controller
// callback as those of the pages in the tabs.
PopWebFrame* MainPanel::GetPopWebFrame() {
  if (pop_web_frame_)
    return pop_web_frame_.get();
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND main_window = pm ? pm->GetPaintWindow() : nullptr;
  if (!main_window)
    return nullptr;
  pop_web_frame_ = std::make_unique<PopWebFrame>(main_window);
  PopWebFrame* frame = pop_web_frame_.get();
  // The handler belongs to the frame, so the plain frame pointer in it is good for as long as it
  // can be called. The controller is tested because it is a pointer that can be empty.
  frame->SetCommandHandler([this, frame](const std::wstring& name, const std::string& json) {
    if (controller_)
      controller_->OnjsCallback(PageCommand{miscutil::WideToAnsi(name.c_str()), "", json},
                                frame->page(), L"");
  });
  return frame;
}

HQLineSwitchFrame* MainPanel::GetHqLineSwitchFrame() {
  if (hq_line_frame_)
    return hq_line_frame_.get();
  // Services that offer no quote lines give null, and then there is no switch window.
  IHqLineServices* lines = services_->HqLineServices();
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND main_window = pm ? pm->GetPaintWindow() : nullptr;
  if (!lines || !main_window)
    return nullptr;
  auto frame = std::make_unique<HQLineSwitchFrame>(lines);
  // The slot stays empty after a failure, so the next click on the connection status tries once
  // more.
  if (!frame->CreatePopup(main_window, pm))
    return nullptr;
  hq_line_frame_ = std::move(frame);
  return hq_line_frame_.get();
}

// Shows the switch in the lower right corner of the page area. False means the window could not be
// made.
bool MainPanel::ShowHqLineSwitch() {
  HQLineSwitchFrame* frame = GetHqLineSwitchFrame();
  if (!frame) {
    fw::log::LogError(L"[MainPanel] the quote-line switch window could not be made.");
    action_log_.push_back(L"no window hq_line_switch");
    return false;
  }
  HWND main_window = paint_manager()->GetPaintWindow();
  // Set before the window is measured, so that the size used for placing it is the one at the
  // present scale.
  frame->GetPaintManager()->SetDPI(paint_manager()->GetDPIObj()->GetDPI());
  // The status area serves as the anchor when the layout has no page area. With neither, the
  // window shows where it last was.
  DuiLib::CControlUI* anchor = FindSubControl(L"body_container");
  if (!anchor)
    anchor = FindSubControl(L"connect_status_container");
  RECT box{};
  ::GetWindowRect(frame->GetHWND(), &box);
  if (anchor) {
    // The pop-up's lower right corner meets the anchor's: with the anchor's corner at (1200,800)
    // on the screen and a pop-up of 300 by 400, its upper left corner goes to (900,400).
    const RECT& pos = anchor->GetPos();
    POINT corner{pos.right, pos.bottom};
    ::ClientToScreen(main_window, &corner);
    ::SetWindowPos(frame->GetHWND(), nullptr, corner.x - (box.right - box.left),
                   corner.y - (box.bottom - box.top), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  frame->Show();
  ::GetWindowRect(frame->GetHWND(), &box);
  // Scripted runs photograph the pop-up where this line puts it.
  fw::log::LogInfoForce(L"[MainPanel] quote-line switch shown, screen rect[%d,%d,%d,%d]", box.left,
                        box.top, box.right, box.bottom);
  action_log_.push_back(L"hq_line_switch");
  return true;
}

// ---- The window slots and the stock-watching window ----

namespace {

// Shared by the four window slots below: the window is made on the first request that allows it
// and then kept. With existing_only the answer can be null; without a paint manager the window is
// made with a null parent.
template <typename T>
T* SlotOf(std::unique_ptr<T>& slot, bool existing_only, DuiLib::CPaintManagerUI* pm) {
  if (!slot && !existing_only)
    slot = std::make_unique<T>(pm ? pm->GetPaintWindow() : nullptr);
  return slot.get();
}

}  // namespace

::MarketMineWarningFrame* MainPanel::GetMineWarningFrame(bool existing_only) {
  return SlotOf(mine_warning_frame_, existing_only, paint_manager());
}

::MarketTrendPopWebFrame* MainPanel::GetMarketTrendPopWebFrame(bool existing_only) {
  return SlotOf(trend_pop_web_frame_, existing_only, paint_manager());
}

::CommonPopWebFrmRegistry* MainPanel::GetCommonPopWebFrames(bool existing_only) {
  return SlotOf(common_pop_web_frames_, existing_only, paint_manager());
}

::SuperHandicapStockFrame* MainPanel::GetSuperHandicapFrame(bool existing_only) {
  return SlotOf(super_handicap_frame_, existing_only, paint_manager());
}

// Listens on the window's paint manager, so it hears every notification there and picks out the
// one type by its name. The sender is the chart that asks.
void MainPanel::SuperHandicapRequests::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == kOpenSuperHandicap)
    panel_->OpenSuperHandicap(msg.pSender);
}

// Opens the level-2 window for the security of the chart that sent the request. False when the
// sender is no such chart, has no security yet, or the window could not be made.
bool MainPanel::OpenSuperHandicap(DuiLib::CControlUI* sender) {
  auto* chart =
      sender
          ? static_cast<fsline::CFSLineChartPanelUI*>(sender->GetInterface(L"CFSLineChartPanelUI"))
          : nullptr;
  if (!chart || chart->nMarket < 0 || chart->strCode.empty())
    return false;
  // A chart may know its code but no name; the name is then looked up in the local code table,
  // whose texts are GBK and need converting both ways. If that fails the name stays empty and the
  // window opens all the same.
  std::wstring name = chart->strName;
  if (name.empty()) {
    data_center::KeySearchStockInfo info;
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
            chart->nMarket, sysapi::WideToGbk(chart->strCode), &info))
      name = sysapi::GbkToWide(info.name);
  }
  ::SuperHandicapStockFrame* frame = GetSuperHandicapFrame(false);
  if (!frame || !frame->panel()) {
    fw::log::LogError(L"[MainPanel] the level-2 window could not be made.");
    return false;
  }
  fw::log::LogInfo(L"[MainPanel] super handicap of market[%d] code[%s] name[%s].", chart->nMarket,
                   chart->strCode.c_str(), name.c_str());
  // The security is set before the window is shown, so it does not come up with the previous one.
  frame->panel()->SetStock(chart->nMarket, chart->strCode, name);
  frame->ShowFrame();
  return true;
}

// Switches the toggle in the status bar: page 1 while the window is on, page 0 when it is off. A
// layout without the control is passed over.
void MainPanel::SelectStockWatchingTab(int page) {
  if (DuiLib::CControlUI* c = FindSubControl(L"stock_watching_tab")) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))))
      tab->SelectItem(page);
  }
}

// The window is made once and later only hidden and shown, so what it holds survives being
// switched off.
void MainPanel::OnStockWatchingOn() {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  if (!stock_watching_frame_ && pm && pm->GetPaintWindow())
    stock_watching_frame_ = std::make_unique<MarketStockWatchingFrame>(pm->GetPaintWindow());
  if (!stock_watching_frame_ || !stock_watching_frame_->GetHWND()) {
    fw::log::LogError(L"[MainPanel] the stock-watching window could not be made.");
    action_log_.push_back(L"no window stock_watching");
    return;
  }
  stock_watching_frame_->GetPaintManager()->SetDPI(pm->GetDPIObj()->GetDPI());
  // Placed after the scale is set, since the place depends on the window's size.
  stock_watching_frame_->AdjustPosition();
  stock_watching_shown_ = true;
  SelectStockWatchingTab(1);
  action_log_.push_back(L"stock watching on");
}

// Hides the window without destroying it. The flag and the toggle are set back even if the window
// handle has already gone; if the window was never made, nothing changes.
void MainPanel::HideStockWatching() {
  if (!stock_watching_frame_)
    return;
  stock_watching_shown_ = false;
  if (HWND hwnd = stock_watching_frame_->GetHWND(); hwnd && ::IsWindow(hwnd))
    ::ShowWindow(hwnd, SW_HIDE);
  SelectStockWatchingTab(0);
  action_log_.push_back(L"stock watching off");
}

// Page 89 is brought up first so that the factory can find it, then the report is loaded into it.
// A page that could not be made is passed over.
void MainPanel::ShowCYZTReportPanel(const std::wstring& article_id) {
  fw::log::LogInfo(L"MainPanel::ShowCYZTReportPanel articleId[%s].", article_id.c_str());
  NavigateToPageType(89);
  DuiLib::CControlUI* panel = controller_->factory().FindPanel(89);
  // The pointer comes back untyped, so it is first taken as the WebPagePanel base and then cast
  // down to the report page. Going straight to the report page could give a wrong address if the
  // base sits at an offset.
  void* found = panel ? panel->GetInterface(L"MarketCYJYReportPanel") : nullptr;
  if (found)
    static_cast<decision::MarketCYJYReportPanel*>(static_cast<decision::WebPagePanel*>(found))
        ->LoadReport(article_id);
}

// Works like the report page above, with page 90: switch first, then find the panel and tell it
// which chain to show.
void MainPanel::ShowCYZTDetailPanel(int chain_id) {
  fw::log::LogInfo(L"MainPanel::ShowCYZTDetailPanel chainId[%d].", chain_id);
  NavigateToPageType(90);
  DuiLib::CControlUI* panel = controller_->factory().FindPanel(90);
  if (auto* detail =
          panel ? static_cast<MarketCYJYDetailPanel*>(panel->GetInterface(L"MarketCYJYDetailPanel"))
                : nullptr)
    detail->ShowChain(chain_id, false);
}

// Page types are 16 bits wide in the controller, so the value is cut to that here.
void MainPanel::NavigateToPageType(int page_type) {
  SwitchNavigate(static_cast<uint16_t>(page_type));
}

}  // namespace mainpanel

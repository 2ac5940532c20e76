// MainPanel: the content of the main window. It binds the title-bar and
// navigation controls of "main_panel\main_panel.xml", dispatches their
// notifications through the main panel's table (an entry naming the sender
// wins over the catch-all), turns menu items into command notifications
// that carry their own parameters, shows the page tags of its controller
// in the tag bar and answers the controller when a page becomes active.
//
// Threads: UI thread only. Ownership: the parent container owns the panel;
// the panel owns its controller and tag-strip model; |services| is not
// owned and outlives the panel, unless given to the panel as a unique_ptr.
#ifndef APP_MAIN_PANEL_MAIN_PANEL_H_
#define APP_MAIN_PANEL_MAIN_PANEL_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/common_pop_web_frm_registry.h"
#include "app/duilib_base/frame_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "app/main/panel/main_panel_controller.h"
#include "app/main/panel/main_panel_tables.h"
#include "app/main/panel/page_tag.h"
#include "app/main/panel/panel_commands.h"
#include "app/main/panel/panel_flows.h"
#include "app/main/panel/status_bar_controller.h"
#include "app/webapi/data_wapi_records.h"
#include "datacenter/structs.h"

namespace DuiLib {
class CMenuUI;
}  // namespace DuiLib

class CCControlMenu;
class HQLineSwitchFrame;
class SuperHandicapStockFrame;
class MarketStockWatchingFrame;
class PopWebFrame;
class OnlineServiceFrame;

namespace DuiLib {
class CTagTabLayoutUI;
}  // namespace DuiLib

namespace mainpanel {

class MainPanel : public duilib_base::PanelBase,
                  public IMainPanelHandle,
                  public pagetag::INavigateTabActiveHandler,
                  public global::IPageTagHandler,
                  public IPageCommandSink,
                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout = L"main_panel\\main_panel.xml";
  static constexpr const wchar_t* kCommandType = L"mainpanel_command";

  // |services| may be null (commands then do nothing visible).
  MainPanel(DuiLib::CPaintManagerUI* pm, ICommandServices* services);
  // As above, the panel owning |services| (null: commands do nothing visible).
  MainPanel(DuiLib::CPaintManagerUI* pm, std::unique_ptr<ICommandServices> services);
  ~MainPanel() override;

  bool Init(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // The quote connection's state in the status strip ("connect_status").
  void OnNetStatus(const data_center::structs::NetStatus& status);
  LPVOID GetInterface(LPCTSTR name) override;
  // Lays the panel out, then logs where the navigation buttons are on the
  // screen whenever that changes while the window is shown (scripted click
  // runs read it).
  void SetPos(RECT rc, bool need_invalidate = true) override;
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;

  // Navigation.
  bool SwitchNavigate(uint16_t type);
  void OnNavigateTabActive(int type) override;
  void ClosePageOfType(int type) override;
  bool OnShortCut(int id, bool released);

  // The notifications of the message map.
  void OnClickMsg(DuiLib::TNotifyUI& msg);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  void OnTagTabShowItem(DuiLib::TNotifyUI& msg);
  // The overflow menu of the tags the bar hides ("menu_layout/hideItems_menu.xml"
  // under the bar's more button); false when no tag is hidden.
  bool ShowHiddenTagsMenu(void* bar);
  // The control menu of a page tag, opened by a right click on the tag:
  // "menu_layout/hideItems_menu.xml" under the tag's left edge, holding the
  // entries "关闭当前页面" and "全部关闭". False (logged) when the tag is not
  // in the bar or the menu could not be opened.
  bool ShowTagControlMenu(pagetag::TagControl* anchor);
  // The open control menu, or null.
  CCControlMenu* tag_control_menu() const;
  // The user's picture on "head_Icon" (a CHeadIconUI): its own default with
  // |use_default| or when |reset_if_empty| and |image| is empty; otherwise
  // |image| when it is not empty.
  void SetUserIcon(const std::wstring& image, bool reset_if_empty, bool use_default);
  // Notifications whose sender is the panel itself (commands).
  bool OnPanelNotify(void* param);

  // IMainPanelHandle
  void ResizePageTagBar() override;
  void OnDpiChanged(int scale) override;
  // The online customer service, made on first use over the main window
  // (null without one); its activation reports no unread messages through
  // the services.
  OnlineServiceFrame* GetOnlineServiceFrame(bool existing_only);
  void ShowOnlineService() override;
  bool IsOnlineServiceForeground() override;
  bool IsModeValue(int value) override { return value == mode_value_; }

  // global::IPageTagHandler: the detail pages over ShowDetail, the list
  // pages; each open logs "[MainPanel] detail switch ...". The panel is the
  // process-wide MainPanelPageHandler from Init to its destruction.
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id,
                       int reserved,
                       int source,
                       const global::ZBConfigs& indicators) override;
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring& name,
                      int entry_id,
                      int reserved,
                      int source,
                      const global::ZBConfigs& indicators) override;
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring& name,
                      int entry_id,
                      int reserved,
                      int source,
                      const global::ZBConfigs& indicators) override;
  void ShowZixuanPanel() override;
  void ShowAgrdPanel(int list_kind) override;
  void ShowGlobalListPanel(int list_kind) override;
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> entry) override;
  // The entry record kept under |id|, or null.
  std::shared_ptr<SingleDetailPanelEnterInfo> DetailEnterInfo(int id) const;

  // ---- Page requests ----
  void OpenSecurity(int16_t market,
                    const std::wstring& code,
                    const std::wstring& name,
                    int entry_id) override;
  void OpenStock(int16_t market,
                 const std::wstring& code,
                 const std::wstring& name,
                 int entry_id) override;
  void ShowStockDeferred(int16_t market,
                         const std::wstring& code,
                         const std::wstring& name,
                         int entry_id) override;
  void ShowStockOrIndexDeferred(int16_t market,
                                const std::wstring& code,
                                const std::wstring& name,
                                int entry_id) override;
  void ShowBlockPanel(int list_index) override;
  void ShowOptionalStockPanel() override;
  // Logs the request, then (posted when the UI loop runs) the controller's
  // web tag of |web_type| with the panel's notify pump. True when it was
  // taken.
  bool ShowWebTagPanel(global::MainWeblayoutType main_type,
                       global::WebLayoutType web_type,
                       const std::wstring& title,
                       const std::wstring& url) override;
  // Every page tag but the watchlist's closes (the watchlist tag is told to
  // activate); the visit history is cleared.
  void CloseAllPageTags() override;
  void ActivatePageTag(int type) override;
  // Message 1129 (bring the main window forward) to the main window, then
  // the detail page with no indicators; the last detail kind stays.
  bool ShowSingleStockForMiniFrame(int16_t market,
                                   const std::wstring& code,
                                   const std::wstring& name,
                                   int entry_id) override;
  bool ShowBlockStockForMiniFrame(const std::wstring& code,
                                  const std::wstring& name,
                                  int entry_id) override;
  bool ShowIndexStockForMiniFrame(int16_t market,
                                  const std::wstring& code,
                                  const std::wstring& name,
                                  int entry_id) override;
  static constexpr unsigned kShowMainWindowMessage = WM_USER + 105;
  // The tool pages of other windows' requests.
  void ShowGlobalPanel(int sub_page);
  void ShowFundTrackPanel();
  void ShowStockWatchingPanel();
  void ShowShareholdersMonitoringPanel() override;
  void ShowExecutivesMonitorPanel() override { ShowExecsPanel(); }
  void ShowForeignCapitalMonitorPanel() override { ShowForeignPanel(); }
  void ShowPrivatePlacementMonitorPanel(int org_type) override {
    ShowPrivateEquityConcern(org_type);
  }
  // The community page with the chat room of |room_id|.
  void ShowSheQuPanel(int room_id) override;
  void ShowExecsPanel();
  void ShowPrivateEquityConcern(int value);
  void ShowForeignPanel();
  void ShowStockPickVisualPanel(const std::vector<std::wstring>& codes,
                                const std::wstring& text) override;
  // The message centre: message 1130 to the main window, then page 37.
  void ShowMessageCentre();
  DuiLib::CControlUI* GetMessageCentrePanel();
  static constexpr unsigned kMessageCentreMessage = WM_USER + 106;
  // The main window opens the online-service window on this message.
  static constexpr unsigned kOpenOnlineServiceMessage = WM_USER + 530;

  // ---- Account and service answers, the online report ----
  // The login state (5: a registered account is signed in, |label| its
  // account label): the user area shows the account instead of the guest
  // buttons.
  void OnLoginState(int state, const std::wstring& label);
  // The slot of LoginStateSignal: the signed-in user of the user store
  // becomes the web pages' user (the home page reloads with the new token)
  // and the user area shows its account text.
  void OnLoginStateSignal(int state);
  // The signed-in user's name: the personal centre in web tag type 1.
  void OnUserOptionClick();
  // login_guest_Opt: asks whether to leave the guest sign-in; OK restarts
  // the program to its login window.
  void OnGuestLoginClick();
  // The slot of the level-2 sign-in's repeat-login signal (the status is
  // not read): a message box with the level-2 repeat tip.
  void OnLv2RepeatLogin(int& status);
  // copy_btn: the account text of login_user_Opt to the clipboard.
  void OnCopyAccountClick();
  // xxyd_btn: the page of "IDR_URL_XXYD" (VERSION vantor) in the browser.
  void OnXxydClick();
  // monichaogu_btn: the guest is asked to sign in (OK restarts to the
  // login window); otherwise, unless a request is out, the trading client
  // comes up in trading-client mode (brought forward when it runs), else
  // the web API is asked for the simulated-trading account, answered by
  // the server or by the 3,000 ms fallback.
  void OnSimTradeClick();
  // The account answer's slot, connected only while a request is out (one
  // answer per request): success starts the trading client, a failure or
  // the time-out offers a retry.
  void OnSimTradeUserInfo(int flag, data_wapi_signal::GetSimulatedTradeUserInfoRsp& rsp);
  bool sim_trade_busy() const { return sim_trade_.busy(); }
  bool trading_client_mode() const { return sim_trade_.client_mode(); }
  // menu_dp_dp: the Shanghai Composite's index detail (source 18).
  void OnMainHQDpClicked(DuiLib::TNotifyUI& msg);
  // The connection status's notifications; a click opens the quote-line
  // switch window. Always true.
  bool OnConnectStatusNotify(void* param);
  // The trading-day list: asked once per initialisation; the answer of the
  // last request (without a last date after the start-up date) goes to the
  // date controls' cache.
  void RequestTradeDates();
  void OnTradeDates(bool success, int64_t request_id, const std::vector<int32_t>& dates);
  // The answer of the trading-day request (common hub).
  void OnTradeDayList(int flag, const data_wapi_signal::GetDayListRsp& rsp);
  int64_t trade_date_request() const { return trade_dates_.id(); }
  // ---- The service menu (pnwf_btn) ----
  // The click keeps the button's rectangle and asks the web API for the
  // branded service's menu; the answer of that request opens the menu
  // centred under the button, one "navpnwf" item per entry with a page
  // address (types 2600 and up, their titles in the title table).
  void RequestServiceMenu(const RECT& button);
  void OnPnwfMenu(int flag, const data_wapi_signal::GetPnwfMenuRsp& rsp);
  // One "navpnwf" element per item of |menu| in |menu_layout| (height 31,
  // the layout's width, tag the item's type, user data its address with
  // the token), then the items' titles to the page-type title table.
  void FillPnwfMenu(DuiLib::CMenuUI* menu_layout, const ServiceMenu& menu);
  int64_t service_menu_request() const { return service_menu_.id(); }
  // The "online" usage event: at Init and every 300 s on timer 78219.
  void ReportOnline();
  void DoEvent(DuiLib::TEventUI& event) override;
  static constexpr UINT kOnlineTimerId = 78219;
  // The shortcut ids the panel takes from the shortcut manager.
  static constexpr int kShortcutIds[] = {8, 5, 6, 19, 3, 30};
  static constexpr UINT kOnlinePeriodMs = 300000;

  // Posts a command notification that carries |cmd|.
  void PostCommand(PanelCommand cmd);

  // ---- The main panel's pop-up windows ----
  // The web pop-up over the main window, made on the first request (null
  // without a paint manager or window). Its page commands go to the
  // controller's page-command handler.
  PopWebFrame* GetPopWebFrame() override;
  ::CommonPopWebFrmRegistry* GetCommonPopWebFrmRegistry(int flag) override;
  // The quote-line switch pop-up, made on the first request (null without
  // a main window or the services' quote lines).
  HQLineSwitchFrame* GetHqLineSwitchFrame();
  // Shows it over the main window's body, its bottom-right corner on the
  // body's (the connection status's without a body), at the window's DPI.
  // False (logged) when it cannot be made.
  bool ShowHqLineSwitch();

  // ---- The window slots and the stock-watching window ----
  // Each slot is made on the first call with |existing_only| false and
  // then kept; with |existing_only| true a slot never made stays null.
  ::MarketMineWarningFrame* GetMineWarningFrame(bool existing_only);
  // The page interface's request: the same window, made on first use.
  ::MarketMineWarningFrame* GetMineWarningFrame(int flag) override {
    (void)flag;
    return GetMineWarningFrame(false);
  }
  ::MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool existing_only);
  ::CommonPopWebFrmRegistry* GetCommonPopWebFrames(bool existing_only);
  ::SuperHandicapStockFrame* GetSuperHandicapFrame(bool existing_only);
  // "custom_message_asyn_open_super_handicap" of a time-sharing chart (its
  // menu's "超级盘口"): the level-2 window shows the chart's security, shown
  // without taking the activation. False when the sender is no chart or
  // the window cannot be made.
  bool OpenSuperHandicap(DuiLib::CControlUI* sender);
  // stock_watching_on_btn: makes the stock-watching window once, gives it
  // the main window's DPI, docks it and turns the toggle to "on".
  void OnStockWatchingOn();
  // Hides the stock-watching window and turns the toggle back to "off".
  void HideStockWatching() override;
  void NavigateToPageType(int page_type) override;
  void ShowCYZTReportPanel(const std::wstring& article_id) override;
  void ShowCYZTDetailPanel(int chain_id) override;
  MarketStockWatchingFrame* stock_watching_frame() { return stock_watching_frame_.get(); }
  bool stock_watching_shown() const { return stock_watching_shown_; }

  MainPanelController* controller() { return controller_.get(); }
  // IPageCommandSink: the shared handler's commands go to the controller.
  void OnPageCommand(const PageCommand& command,
                     webview::IWebPage* page,
                     const std::wstring& page_url) override {
    controller_->OnjsCallback(command, page, page_url);
  }
  MainPanelStatusController* status_controller() { return status_controller_.get(); }
  pagetag::TagStrip* tag_strip() { return &strip_; }
  int hs_list_index() const { return hs_list_index_; }
  int block_list_index() const { return block_list_index_; }
  int last_detail_kind() const { return last_detail_kind_; }
  // Names of the actions run, in order (for tests and the click script).
  const std::vector<std::wstring>& action_log() const { return action_log_; }

 private:
  void RunMapAction(const MessageMapEntry& entry, DuiLib::TNotifyUI& msg);
  void RunNavOutcome(const PanelCommand& cmd);
  void OnTitleBarClick(const std::wstring& name);
  void OnZoomClick();
  // The status bar's latest stock-watching item: its user data
  // "<market>,<code>" opens that stock; anything else does nothing.
  void OnLastStockWatching(const DuiLib::TNotifyUI& msg);
  // The toggle "stock_watching_tab": page 1 (its off button) while the
  // window shows, page 0 (its on button) otherwise.
  void SelectStockWatchingTab(int page);
  void OnIndicatorMenu(const std::wstring& display_name);
  // Opens the detail page of the kind with the indicators (name to flags).
  void ApplyIndicatorToStockDetail(const std::map<std::wstring, uint16_t>& indicators);
  void ApplyIndicatorToIndexDetail(const std::map<std::wstring, uint16_t>& indicators);
  void ApplyIndicatorToBlockDetail(const std::map<std::wstring, uint16_t>& indicators);
  void ShowIndex(int market,
                 const std::wstring& code,
                 const std::wstring& name,
                 const global::ZBConfigs& indicators = {});
  // The tag bar shows the strip model; rebuilt after the current
  // notification has returned.
  void ScheduleTagSync();
  void SyncTagBar();
  // A tag's close box was released: the tag's item closes it.
  bool OnTagClose(void* tab);
  // A tag was right-clicked: its item opens the control menu.
  bool OnTagRightClick(void* tab);
  // "itemclick" of the control menu: the element's tag value is the serial
  // of the anchor's record, looked up again, since the tags may have
  // changed while the menu was open.
  bool OnTagControlMenuNotify(void* msg);
  void LogNavigationButtons();
  // After a paint (the tag bar lays its tags out as it paints): logs how
  // many tags the bar shows and hides, where its more button is and the
  // close box of its last shown closable tag, on screen, each time that
  // changes.
  void LogTagBar();
  // Opens the menu |layout| at |at| (client coordinates) without the items
  // |removed|, then, given |centre_under| (client coordinates), centred
  // under that rectangle; its item clicks come back as "itemclick". False
  // (logged) when the skin has no such layout.
  bool OpenPanelMenu(const wchar_t* layout,
                     POINT at,
                     std::vector<std::wstring> removed = {},
                     const RECT* centre_under = nullptr);
  // Records that the button |name| asked for a feature not there yet.
  void NoteNotAvailable(const std::wstring& name);

  // Declared first so that it goes last: services_ may point at it.
  std::unique_ptr<ICommandServices> owned_services_;
  ICommandServices* services_;  // not owned, or owned_services_
  std::unique_ptr<MainPanelController> controller_;
  pagetag::TagStrip strip_;
  CommandQueue commands_;
  DuiLib::CTagTabLayoutUI* tag_bar_ = nullptr;  // owned by the layout
  int mode_value_ = 1;
  int hs_list_index_ = 0;
  int block_list_index_ = 0;
  int last_detail_kind_ = 1;
  bool tag_sync_pending_ = false;
  // The open control menu (it owns itself and clears this when it goes).
  CCControlMenu* tag_menu_ = nullptr;
  RECT logged_nav_bar_{};        // screen rectangle of the bar last logged
  std::wstring logged_tag_bar_;  // the tag bar's state last logged
  std::vector<std::wstring> action_log_;
  // The token the home page was last loaded with.
  std::wstring signed_in_token_;
  std::map<int, std::shared_ptr<SingleDetailPanelEnterInfo>> enter_infos_;
  RequestSlot trade_dates_;
  RequestSlot service_menu_;
  // The simulated-trading flow over the panel's command services.
  class SimTradeBridge : public ISimTradeServices {
   public:
    explicit SimTradeBridge(MainPanel* panel) : panel_(panel) {}
    int AskOkCancel(const std::wstring& title, const std::wstring& body) override;
    void Relaunch() override;
    bool IsClientRunning() override;
    void BringClientToFront() override;
    void StartClient() override;
    void RequestAccount() override;
    std::wstring Text(const std::wstring& key) override;

   private:
    MainPanel* panel_;  // not owned; owns the bridge
  };
  SimTradeBridge sim_bridge_{this};
  SimTradeFlow sim_trade_{&sim_bridge_};
  RECT service_menu_button_{};
  // Hands the shortcut manager's calls to OnShortCut.
  class ShortcutBridge : public shortcut_rel::IShortCutHandler {
   public:
    explicit ShortcutBridge(MainPanel* panel) : panel_(panel) {}
    bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey&) override {
      return panel_->OnShortCut(id, key_up);
    }

   private:
    MainPanel* panel_;
  };
  ShortcutBridge shortcut_bridge_{this};
  // What the page commands of hosted pages ask of the panel.
  class PageCommandBridge : public IPageCommandActions {
   public:
    explicit PageCommandBridge(MainPanel* panel) : panel_(panel) {}
    bool ShowWebTagPanel(uint16_t web_type,
                         const std::wstring& title,
                         const std::wstring& url,
                         bool with_pump) override;
    void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override;
    void PostTask(std::function<void()> task) override;
    void RunLoginWindow() override;
    void OpenOnlineService() override;

   private:
    MainPanel* panel_;
  };
  PageCommandBridge page_command_bridge_{this};
  // Posted page-command tasks hold it weakly: none runs after the panel.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool shortcuts_registered_ = false;

  // The pop-up windows (null until first requested); they go first.
  std::unique_ptr<PopWebFrame> pop_web_frame_;
  HWND registered_window_ = nullptr;  // the window whose main panel this is
  std::unique_ptr<HQLineSwitchFrame> hq_line_frame_;
  std::unique_ptr<MarketStockWatchingFrame> stock_watching_frame_;
  bool stock_watching_shown_ = false;
  std::unique_ptr<::MarketMineWarningFrame> mine_warning_frame_;
  std::unique_ptr<::MarketTrendPopWebFrame> trend_pop_web_frame_;
  std::unique_ptr<OnlineServiceFrame> online_service_;
  std::unique_ptr<::CommonPopWebFrmRegistry> common_pop_web_frames_;
  std::unique_ptr<::SuperHandicapStockFrame> super_handicap_frame_;
  // Watches the main window's notifications for the charts' request of the
  // level-2 window.
  class SuperHandicapRequests : public DuiLib::INotifyUI {
   public:
    explicit SuperHandicapRequests(MainPanel* panel) : panel_(panel) {}
    void Notify(DuiLib::TNotifyUI& msg) override;

   private:
    MainPanel* panel_;
  };
  SuperHandicapRequests super_handicap_requests_{this};

  // The status bar: index tickers, connection state, reconnection tip.
  std::unique_ptr<MainPanelStatusModel> status_model_;
  std::unique_ptr<MainPanelStatusController> status_controller_;

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MAIN_PANEL_H_

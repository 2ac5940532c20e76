// MainFrame: the program's top-level window. Created hidden after the
// login; once its window exists it creates the two drawing tool bars (the
// K-line chart's and the time-sharing chart's) as pop-ups it owns, centred
// over it and hidden, and they go with it. Its first custom message (1124)
// brings up the market side through
// FrameServices, creates the main panel, adds the tray icon, shows itself
// maximised and asks for a newer client. It decides what the close button
// does, reports its state changes on MainFrameStateSignal, handles the
// shell's custom messages, the tray callback and hover tracking, keyboard
// entry to the search window, the push receivers and the shortcuts, and
// ends the UI loop when destroyed.
//
// Threads: UI thread only. Ownership: the object deletes itself in its
// final-message operation and then calls the destroy handler (copied out of
// the object first). The services and the destroy handler are not owned.
#ifndef APP_MAIN_FRAME_MAIN_FRAME_H_
#define APP_MAIN_FRAME_MAIN_FRAME_H_

#include <memory>
#include <string>

#include "app/charts/drawing/draw_tool_bar.h"
#include "app/controls/live_time_bar.h"
#include "app/controls/tray_icon_ex.h"
#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/shortcut_handler.h"
#include "app/main/frame/main_wnd_destroy_handler.h"
#include "app/main/frame/tray_windows.h"
#include "app/main/services/msg_center.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

// The custom messages of the main window.
enum MainFrameMessage : UINT {
  kMsgFirstInit = WM_USER + 100,     // 1124
  kMsgTrayCallback = WM_USER + 101,  // 1125
  kMsgShowKeyboardSearch = WM_USER + 102,
  kMsgReLogin = WM_USER + 103,
  kMsgNothing = WM_USER + 104,
  kMsgBringToFront = WM_USER + 105,
  kMsgStopFlashClearMark = WM_USER + 106,
  kMsgRenotifyPageTag = WM_USER + 107,
  kMsgDpiChanged = WM_USER + 200,      // 1224
  kMsgTrayHoverEnter = WM_USER + 230,  // 1254
  kMsgTrayHoverRest = WM_USER + 231,
  kMsgTrayHoverLeave = WM_USER + 232,
  kMsgOpenOnlineService = WM_USER + 530,  // 1554
  kMsgHidePushPopup = WM_USER + 531,
  kMsgHttpStatusError = 6032,
  kMsgWebLoadError = 6033,
  kMsgWebNothing = 6034,
};

// The main window's timers.
constexpr UINT_PTR kTimerTrayFlash = 1011;
constexpr UINT_PTR kTimerHoverRest = 1012;
constexpr UINT_PTR kTimerHoverLeave = 1013;
constexpr UINT_PTR kTimerUnused = 1010;
constexpr UINT kTrayIconId = 102;

// WM_CLOSE lParam values that close without asking.
constexpr LPARAM kCloseByProgram = 11;
constexpr LPARAM kCloseByUpdater = 13;

enum class CloseAction { kRefuseModal, kHideToTray, kCloseNow, kAsk };
// The close button's decision.
CloseAction DecideClose(bool window_enabled,
                        LPARAM lparam,
                        int close_app_type,
                        bool user_in_store,
                        int close_type_no_tip);

// The process-wide main window handle and object (null when none).
HWND GetMainWndHandle();
class MainFrame;
MainFrame* GetMainFrame();

class HomeAdvertFrame;
class BottomRightFrame;
class ChatRoomMessageFrame;

class MainFrame : public duilib_base::FrameBase,
                  public IPushMsgUI,
                  public IPushMsgData,
                  public IPushRemoteLoginUI,
                  public IPushChatMsgData,
                  public ITrayMenuCommands,
                  public shortcut_rel::IShortCutHandler,
                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // |services| not owned; outlives the window.
  explicit MainFrame(FrameServices* services);
  ~MainFrame() override;

  void set_destroy_handler(app::IMainWndDestroyHandler* handler) { destroy_handler_ = handler; }

  // Push receivers and the shortcut handler.
  void OnPushMsgUI(bool show, const std::wstring& text) override;
  void OnPushMsgData(const std::wstring& text) override;
  void OnRemoteLogin() override;
  void OnChatMsg(const ChatMsgRecord& record) override;
  // The push notice (null before the first init) and the chat-room notice
  // (null before the first chat message).
  BottomRightFrame* push_notice() const { return push_notice_.get(); }
  ChatRoomMessageFrame* chat_notice() const { return chat_notice_.get(); }
  // Ids 1 (boss key) and 21; hands every key on (true).
  bool OnShortCut(int id, bool released, const shortcut_rel::ShortCutKey& key) override;
  // The token-expired slot of the common web-API hub.
  void OnTokenExpired();
  // The quote server's trading-date announcement: a day later than the
  // last known trading day joins the trading-day list. Both slots are
  // connected from construction to destruction.
  void OnTradeDateAnswer(const data_center::structs::RegCPTMin_ans& answer,
                         const data_center::structs::RegCPTMin_req& request,
                         const data_center::structs::ResultMsg& result);

  // Tray flashing (nothing in the window starts it; the owner of new
  // messages may).
  void StartTrayFlash(UINT period_ms);
  void StopTrayFlash();

  // The tray menu's commands, each posted to this window: kMsgBringToFront;
  // WM_CLOSE with kCloseByProgram; the window shown in front, then
  // kMsgReLogin; kMsgNothing.
  void TrayShowMainWindow() override;
  void TrayExitProgram() override;
  void TraySwitchUser() override;
  void TrayHideMessages() override;

  bool tray_icon_added() const { return tray_.icon_added; }
  const CTrayIconEx& tray_icon() const { return tray_; }
  bool tray_flashing() const { return tray_flashing_; }
  bool reporting() const { return reporting_; }
  bool minimised() const { return minimised_; }
  IMainPanelHandle* main_panel() const { return main_panel_; }
  // The drawing tool bars, which the charts reach through the main window.
  CDrawToolBar* draw_tool_bar() { return &draw_tool_bar_; }
  CDrawToolBarFS* draw_tool_bar_fs() { return &draw_tool_bar_fs_; }
  // The time-sharing charts' replay bar (its window made once with this
  // window's, hidden).
  CLiveTimeBar* live_time_bar() { return &live_time_bar_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("IDR_MAIN_LAYOUT_XML"); }
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  struct TrayHover {
    HWND hwnd = nullptr;
    UINT callback = kMsgTrayCallback;
    UINT delay_ms = 300;
    bool over = false;
    POINT last{-1, -1};
  };

  void OnFirstInit();
  void CreateDrawToolBars();
  void DestroyDrawToolBars();
  void CreateMainPanel();
  void MaximiseToWorkArea();
  void AddTrayIcon();
  void DeleteTrayIcon();
  void TrackTrayHover(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnTrayCallback(LPARAM lParam);
  void ShowTrayMenu();
  void ShowHoverNotice();
  void HideHoverNotice();
  void ShowKeyboardSearch();
  void HideKeyboardSearch();
  bool KeyboardSearchVisible() const;
  void ShowAndSwitch();
  void RenotifySelectedPageTag();
  void EmitState(int state);
  bool OnSearchEntryNotify(void* param);

  FrameServices* services_;  // Not owned; outlives this.
  CTrayIconEx tray_;
  bool tray_flashing_ = false;
  std::unique_ptr<TrayHover> hover_;
  IMainPanelHandle* main_panel_ = nullptr;  // Owned by the control tree.
  std::unique_ptr<IKeyboardSearchWindow> keyboard_search_;
  NewMsgFrame* new_msg_frame_ = nullptr;  // Owned; destroyed with this.
  // The home advertisement: made with this window, its own window not (it
  // waits for no exit-banner answer until one is asked for it).
  std::unique_ptr<HomeAdvertFrame> home_advert_;
  // The notices at the bottom right: the push notice made at the first
  // init, the chat-room notice at the first chat message.
  std::unique_ptr<BottomRightFrame> push_notice_;
  std::unique_ptr<ChatRoomMessageFrame> chat_notice_;
  app::IMainWndDestroyHandler* destroy_handler_ = nullptr;  // Not owned.
  bool reporting_ = false;
  bool minimised_ = false;
  // Windows owned by this one: created after it, destroyed before it.
  CDrawToolBar draw_tool_bar_;
  CDrawToolBarFS draw_tool_bar_fs_;
  CLiveTimeBar live_time_bar_;
};

#endif  // APP_MAIN_FRAME_MAIN_FRAME_H_

/*
 * Drives the main window from creation to teardown. OnCreate makes the tool bars and posts the
 * first-init message; when the loop delivers it, OnFirstInit builds the panel and the tray icon
 * and registers with the services. HandleCustomMessage then feeds the tray hover tracker and
 * dispatches commands, several of which the window posts to itself so that the work runs after the
 * current handler has returned. Closing is decided by DecideClose, and the object deletes itself
 * in OnFinalMessage, where its destructor withdraws the registrations. The minimised, flashing and
 * hover states are shared between these steps.
 */
#include "app/main/frame/main_frame.h"

#include "app/browser/home_advert_frame.h"
#include "app/browser/notice_frames.h"
#include "platform/sysapi/encoding.h"

#include <cstdlib>

#include "app/duilib_base/date_list_cache.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "datacenter/data_center_signals.h"
#include "edition/edition.h"
#include "platform/duikit/edit_ui.h"
#include "platform/sysapi/format.h"

namespace {

// Both are set in InitWindow. The handle is cleared in OnFinalMessage and the object pointer in
// the destructor, each only if it still refers to this window, so that a newer window's entry is
// not wiped.
HWND g_main_wnd = nullptr;
MainFrame* g_main_frame = nullptr;

// Sizes at 100 percent scale; ShowKeyboardSearch scales them.
constexpr int kSearchWidth = 312;
constexpr int kSearchHeight = 315;
constexpr int kSearchRightInset = 59;

DuiLib::CDuiString Text(LPCTSTR id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id);
}

bool SamePoint(const POINT& a, const POINT& b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

HWND GetMainWndHandle() {
  return g_main_wnd;
}

MainFrame* GetMainFrame() {
  return g_main_frame;
}

CloseAction DecideClose(bool window_enabled,
                        LPARAM lparam,
                        int close_app_type,
                        bool user_in_store,
                        int close_type_no_tip) {
  // A modal dialog disables its owner, so this test comes first: not even the updater's or the
  // program's own close gets past an open dialog.
  if (!window_enabled)
    return CloseAction::kRefuseModal;
  // Must come before the stored choice, or a program exit would merely hide the window for a user
  // whose close type is 0.
  if (lparam == kCloseByUpdater || lparam == kCloseByProgram)
    return CloseAction::kCloseNow;
  if (close_app_type == 0)
    return CloseAction::kHideToTray;
  // Both conditions are needed. With close type 1 and no-tip 0, a user in the store closes at
  // once, while a user who is not in the store is still asked.
  if (user_in_store && close_type_no_tip == 0)
    return CloseAction::kCloseNow;
  return CloseAction::kAsk;
}

MainFrame::MainFrame(FrameServices* services)
    : services_(services), home_advert_(std::make_unique<HomeAdvertFrame>()) {
  data_center::DataCenterSignals::GetInstance()->regCPTMin.connect(this,
                                                                   &MainFrame::OnTradeDateAnswer);
  data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(this, &MainFrame::OnTokenExpired);
}

MainFrame::~MainFrame() {
  // The notice's window may already have gone together with its owner, hence the IsWindow test. A
  // window that is still there is destroyed before the object that handles its messages is
  // deleted.
  if (new_msg_frame_ && ::IsWindow(new_msg_frame_->GetHWND()))
    ::DestroyWindow(new_msg_frame_->GetHWND());
  delete new_msg_frame_;
  new_msg_frame_ = nullptr;
  DeleteTrayIcon();
  // The services were given this object as a receiver, so it is withdrawn while its members still
  // exist.
  services_->UnregisterPushReceivers(this);
  services_->UnregisterShortcuts(this);
  if (g_main_frame == this)
    g_main_frame = nullptr;
  keyboard_search_.reset();
  hover_.reset();
  data_center::DataCenterSignals::GetInstance()->regCPTMin.disconnect(this);
  data_wapi_signal::GetCommonSignals().sigTokenExpired.disconnect(this);
  disconnect_all();
}

// ---- Creation ----

LRESULT MainFrame::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  ::PostMessageW(m_hWnd, kMsgFirstInit, 0, 0);
  // The first-init message posted above waits in the queue, so OnFirstInit runs when the message
  // loop next fetches it, not inside this call. A non-zero result from the base skips the tool
  // bars.
  LRESULT result = duilib_base::FrameBase::OnCreate(uMsg, wParam, lParam, bHandled);
  if (result == 0) {
    CreateDrawToolBars();
    // Create can report a failure and still leave a window behind, which is why the window itself
    // is tested before the bar is published.
    if (!live_time_bar_.Create(m_hWnd))
      fw::log::LogError("[MainFrame] the replay bar was not made complete");
    // Every time-sharing chart replays through this bar.
    if (::IsWindow(live_time_bar_.GetHWND()))
      CLiveTimeBar::SetMainBar(&live_time_bar_);
  }
  return result;
}

void MainFrame::CreateDrawToolBars() {
  RECT frame{0, 0, 0, 0};
  ::GetWindowRect(m_hWnd, &frame);
  int windows = 0;
  bool hidden = true;
  // The cast gives both elements one pointer type, which the braced list needs.
  for (CDrawToolBar* bar : {&draw_tool_bar_, static_cast<CDrawToolBar*>(&draw_tool_bar_fs_)}) {
    HWND hwnd = bar->Create(m_hWnd);
    if (!hwnd) {
      fw::log::LogError("[MainFrame] a drawing tool bar window was not created");
      continue;
    }
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(hwnd, &rc);
    // The bar keeps its size and is centred on the frame. A frame from 0 to 1000 and a bar 200
    // wide give a left edge of (0 + 1000 - 200) / 2 = 400.
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    ::MoveWindow(hwnd, (frame.left + frame.right - w) / 2, (frame.top + frame.bottom - h) / 2, w, h,
                 FALSE);
    ::ShowWindow(hwnd, SW_HIDE);
    ++windows;
    hidden = hidden && !::IsWindowVisible(hwnd);
  }
  fw::log::LogInfoForce("[MainFrame] draw tool bars created (%d windows, %s)", windows,
                        hidden ? "hidden" : "shown");
  // The charts reach the two bars through the drawing module.
  CDrawToolBar::SetMainBars(&draw_tool_bar_, &draw_tool_bar_fs_);
}

void MainFrame::DestroyDrawToolBars() {
  int destroyed = 0;
  for (CDrawToolBar* bar : {&draw_tool_bar_, static_cast<CDrawToolBar*>(&draw_tool_bar_fs_)}) {
    // A bar that has already gone with its owner is skipped, so the count covers the windows
    // destroyed by this call.
    if (::IsWindow(bar->GetHWND()) && ::DestroyWindow(bar->GetHWND()))
      ++destroyed;
  }
  fw::log::LogInfoForce("[MainFrame] draw tool bars gone (%d destroyed here)", destroyed);
}

void MainFrame::InitWindow() {
  g_main_wnd = m_hWnd;
  g_main_frame = this;
}

void MainFrame::OnFirstInit() {
  // A failure of the adapter or the server settings is logged and the start goes on; a missing
  // main panel stops it.
  if (!services_->InitDataCenterAdapter())
    fw::log::LogError(L"[App] 初始化数据适配失败！！！");
  if (!services_->InitServerManager())
    fw::log::LogError(L"[App] 初始化代理主站设置失败！！！");
  CreateMainPanel();
  if (!main_panel_)
    return;  // The process is ending.
  // Made before the push receivers are registered, so that an arriving push has a window to appear
  // in.
  push_notice_ = std::make_unique<BottomRightFrame>(m_hWnd);
  services_->EmitLoginState(services_->LoginState());
  // The home advert shows once its banners have come.
  services_->StartHomeAdvert(home_advert_.get(), m_hWnd);
  services_->RegisterPushReceivers(this);
  services_->RegisterShortcuts(m_hWnd, this);
  services_->SetChartPopupOwner(m_hWnd);
  // Upgrade check.
  std::wstring url = Text(_T("IDR_URL_UPGRADE")).str();
  const std::wstring placeholder = L"$CHECKCODE$";
  // Replaces each occurrence. With an edition code of 7, "v=$CHECKCODE$" becomes "v=7". The search
  // goes on one character after the replaced position; the inserted text is a number and cannot
  // match the placeholder itself.
  for (size_t pos = url.find(placeholder); pos != std::wstring::npos;
       pos = url.find(placeholder, pos + 1))
    url.replace(pos, placeholder.size(), std::to_wstring(edition::kEditionCode));
  services_->RequestClientVersion(url);
}

void MainFrame::CreateMainPanel() {
  auto* root = static_cast<DuiLib::CContainerUI*>(
      m_pm.GetRoot() ? m_pm.GetRoot()->GetInterface(_T("Container")) : nullptr);
  // A skin without a root container counts as a failed panel and ends the process in the same way.
  IMainPanelHandle* panel = root ? services_->CreateMainPanel(&m_pm, root, this) : nullptr;
  if (!panel) {
    fw::log::LogError("[MainFrame] MainFrame::InitPanel(), failed to create mainpanel.");
    services_->ExitProcess(-1);
    return;
  }
  // Stays null on the failure path above, which is how OnFirstInit knows to stop.
  main_panel_ = panel;
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
  MaximiseToWorkArea();
  // Set after the first calls that show the window, so the WM_SHOWWINDOW messages they cause are
  // not reported as state changes.
  reporting_ = true;
  ::KillTimer(m_hWnd, kTimerUnused);
  ::SetPropW(m_hWnd, L"multiscrwnd", reinterpret_cast<HANDLE>(1));
  AddTrayIcon();

  keyboard_search_ = services_->CreateKeyboardSearch(m_hWnd);
  if (DuiLib::CControlUI* entry = m_pm.FindControl(_T("jpjl_entry"))) {
    entry->SetKeyboardEnabled(false);
    entry->OnNotify += DuiLib::MakeDelegate(this, &MainFrame::OnSearchEntryNotify);
  }
}

// The window takes the work area of its monitor, as the maximised size.
void MainFrame::MaximiseToWorkArea() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // If the monitor cannot be queried, the window keeps the size it has.
  if (!::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
    return;
  const RECT& wa = info.rcWork;
  ::MoveWindow(m_hWnd, wa.left, wa.top, wa.right - wa.left, wa.bottom - wa.top, TRUE);
}

bool MainFrame::OnSearchEntryNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Posted, so the search window opens after the click has been dealt with.
  if (msg->sType == DUI_MSGTYPE_CLICK)
    ::PostMessageW(m_hWnd, kMsgShowKeyboardSearch, 0, 0);
  return true;
}

// ---- Tray icon ----

void MainFrame::AddTrayIcon() {
  // The icon has to be loaded before its handle is copied into the notify data below.
  DuiLib::CPaintManagerUI::ReadSkinFile(_T("image/logo.png"), &tray_.icon);
  tray_.callback_message = kMsgTrayCallback;
  desktop::NotifyIconData& d = tray_.notify_data;
  d.hWnd = m_hWnd;
  d.uID = kTrayIconId;
  d.uFlags = desktop::NIF_TIP | desktop::NIF_ICON | desktop::NIF_MESSAGE;
  d.icon = tray_.icon;
  d.szTip = sysapi::FormatW(L"CorvelVeska%s", edition::kEditionLabel).substr(0, 128);
  tray_.blink_state = false;
  tray_.Add();
}

void MainFrame::DeleteTrayIcon() {
  tray_.Remove();
}

void MainFrame::StartTrayFlash(UINT period_ms) {
  // A second start while the icon flashes is ignored, so the first period stays in force.
  if (tray_flashing_)
    return;
  tray_flashing_ = true;
  ::SetTimer(m_hWnd, kTimerTrayFlash, period_ms, nullptr);
}

void MainFrame::StopTrayFlash() {
  // Without a running flash the icon is not touched at all.
  if (!tray_flashing_)
    return;
  tray_flashing_ = false;
  ::KillTimer(m_hWnd, kTimerTrayFlash);
  // Put the icon back (reloaded) whether or not it was blank.
  tray_.SetBlink(false);
}

// Derives enter, rest and leave from the tray's mouse-move callbacks. A move to a new point
// records it and restarts two timers. The rest timer fires once the pointer has stayed put for
// delay_ms. The leave timer ticks every 200 ms and compares the cursor with the last recorded
// point: over the icon a callback has updated that point, while outside it the two differ, which
// means the pointer has left.
void MainFrame::TrackTrayHover(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == kMsgTrayCallback && lParam == WM_MOUSEMOVE) {
    if (!hover_->over) {
      hover_->over = true;
      ::PostMessageW(m_hWnd, kMsgTrayHoverEnter, 0, 0);
    }
    POINT pt;
    if (!::GetCursorPos(&pt))
      return;
    // Setting a timer that already exists restarts its countdown. Repeated callbacks at one spot
    // must not do that, or the rest would keep being put off.
    if (!SamePoint(pt, hover_->last)) {
      ::SetTimer(m_hWnd, kTimerHoverRest, hover_->delay_ms, nullptr);
      ::SetTimer(m_hWnd, kTimerHoverLeave, 200, nullptr);
      hover_->last = pt;
    }
    return;
  }
  if (uMsg != WM_TIMER)
    return;
  POINT pt;
  // The rest timer is stopped at its first tick, so one rest is reported once.
  if (wParam == kTimerHoverRest) {
    ::KillTimer(m_hWnd, kTimerHoverRest);
    if (::GetCursorPos(&pt) && SamePoint(pt, hover_->last))
      ::PostMessageW(m_hWnd, kMsgTrayHoverRest, 0, 0);
  } else if (wParam == kTimerHoverLeave) {
    // If the cursor position cannot be read, the pointer counts as still over the icon, and the
    // next tick tries again.
    if (::GetCursorPos(&pt) && !SamePoint(pt, hover_->last)) {
      hover_->over = false;
      ::KillTimer(m_hWnd, kTimerHoverRest);
      ::KillTimer(m_hWnd, kTimerHoverLeave);
      ::PostMessageW(m_hWnd, kMsgTrayHoverLeave, 0, 0);
    }
  }
}

void MainFrame::OnTrayCallback(LPARAM lParam) {
  if (lParam == WM_LBUTTONUP) {
    ShowAndSwitch();
    // While the icon flashes, the same click also opens the online service.
    if (tray_flashing_ && main_panel_)
      main_panel_->ShowOnlineService();
  } else if (lParam == WM_RBUTTONDOWN) {
    ShowTrayMenu();
  }
}

void MainFrame::ShowTrayMenu() {
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  // Deleted here only when no window was made; after a successful Create this method keeps no
  // pointer to the menu.
  auto* menu = new TrayIconMenuWnd(this, pt.x, pt.y, tray_flashing_);
  if (!menu->Create(m_hWnd, _T("TrayIconMenu"), WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                    WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW)) {
    delete menu;
    return;
  }
  menu->ShowMenu();
  menu->ShowWindow(true, true);
  ::SetForegroundWindow(menu->GetHWND());
}

void MainFrame::TrayShowMainWindow() {
  ::PostMessageW(m_hWnd, kMsgBringToFront, 0, 0);
}

// The close carries the program's own code, so DecideClose lets it through without asking, unless
// a modal dialog is open.
void MainFrame::TrayExitProgram() {
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, kCloseByProgram);
}

void MainFrame::TraySwitchUser() {
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
  ::PostMessageW(m_hWnd, kMsgReLogin, 0, 0);
}

void MainFrame::TrayHideMessages() {
  ::PostMessageW(m_hWnd, kMsgNothing, 0, 0);
}

void MainFrame::ShowHoverNotice() {
  if (!tray_flashing_)
    return;
  // Made on first use and then kept: leaving the icon only hides it. After a failed Create the
  // pointer is null again, so the next hover makes a new attempt.
  if (!new_msg_frame_) {
    new_msg_frame_ = new NewMsgFrame(m_hWnd);
    if (!new_msg_frame_->Create(m_hWnd, _T("NewMsgNotice"), 0, WS_EX_NOACTIVATE | WS_EX_TOPMOST)) {
      delete new_msg_frame_;
      new_msg_frame_ = nullptr;
      return;
    }
  }
  // The notice is 221 by 46 and its lower edge lies at the cursor. A cursor at (1000, 700) puts
  // its top left corner at (900, 654).
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  ::SetWindowPos(new_msg_frame_->GetHWND(), HWND_TOPMOST, pt.x - 100, pt.y - 46, 221, 46,
                 SWP_NOACTIVATE);
  ::ShowWindow(new_msg_frame_->GetHWND(), SW_SHOWNOACTIVATE);
}

void MainFrame::HideHoverNotice() {
  if (!new_msg_frame_)
    return;
  // The notice stays while the cursor is inside it, so the pointer can move from the icon into it.
  if (!new_msg_frame_->IsCursorInside())
    ::ShowWindow(new_msg_frame_->GetHWND(), SW_HIDE);
}

// ---- Keyboard search ----

bool MainFrame::KeyboardSearchVisible() const {
  return keyboard_search_ && keyboard_search_->IsVisible();
}

void MainFrame::ShowKeyboardSearch() {
  if (!keyboard_search_)
    return;
  RECT wnd{};
  ::GetWindowRect(m_hWnd, &wnd);
  // The search window sits at the bottom right of the main window, with integer scaling. At scale
  // 150 it is 468 wide and 472 high with an inset of 88, so a window whose right edge is at 1920
  // gets the search from 1364 to 1832.
  int scale = m_pm.GetScale();
  int cx = kSearchWidth * scale / 100;
  int cy = kSearchHeight * scale / 100;
  int right = wnd.right - kSearchRightInset * scale / 100;
  RECT rc{right - cx, wnd.bottom - cy, right, wnd.bottom};
  keyboard_search_->ShowAt(rc);
}

void MainFrame::HideKeyboardSearch() {
  if (KeyboardSearchVisible())
    keyboard_search_->Hide();
}

// ---- Helpers ----

void MainFrame::ShowAndSwitch() {
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
}

void MainFrame::EmitState(int state) {
  MainFrameStateSignal().emit(state, m_hWnd);
}

// The selected tag of the page-tag bar is notified again, as a selection
// record with the tag as sender.
void MainFrame::RenotifySelectedPageTag() {
  auto* bar = static_cast<DuiLib::CContainerUI*>(
      m_pm.FindControl(_T("global_page_tag"))
          ? m_pm.FindControl(_T("global_page_tag"))->GetInterface(_T("Container"))
          : nullptr);
  if (!bar)
    return;
  for (int i = 0; i < bar->GetCount(); ++i) {
    DuiLib::CControlUI* item = bar->GetItemAt(i);
    auto* option =
        item ? static_cast<DuiLib::COptionUI*>(item->GetInterface(_T("Option"))) : nullptr;
    if (option && option->IsSelected()) {
      // The record is handed straight to the tag's own listeners, and the loop ends at the first
      // selected tag. Without a selected tag nothing is sent.
      DuiLib::TNotifyUI msg;
      msg.sType = DUI_MSGTYPE_SELECTCHANGED;
      msg.pSender = item;
      if (item->OnNotify)
        item->OnNotify(&msg);
      return;
    }
  }
}

// ---- Messages ----

LRESULT MainFrame::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The branches that return early leave bHandled as it came, so the window stays. The ones that
  // break go on to the common exit below, where bHandled becomes FALSE.
  switch (DecideClose(::IsWindowEnabled(m_hWnd) != FALSE, lParam, services_->GetCloseAppType(),
                      services_->IsUserInStore(), services_->GetCloseTypeNoTip())) {
    case CloseAction::kRefuseModal:
      fw::log::LogWarning(L"[MainFrame] 有其它的模态窗口，不关闭主程序");
      return 0;
    case CloseAction::kHideToTray:
      ::ShowWindow(m_hWnd, SW_HIDE);
      fw::log::LogWarning(L"[MainFrame] 程序最小化到托盘...");
      return 0;
    case CloseAction::kAsk:
      if (!services_->AskCloseConfirm(m_hWnd, minimised_)) {
        fw::log::LogWarning(L"[MainFrame] 退出操作在退出对话框中被中止...");
        return 0;
      }
      services_->EndUsagePage();
      break;
    case CloseAction::kCloseNow:
      break;
  }
  services_->ReleaseAccountMutex();
  fw::log::LogWarning(L"[MainFrame] 执行以上信号后，程序马上退出...");
  bHandled = FALSE;  // The kit destroys the window.
  return 0;
}

LRESULT MainFrame::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The window layer destroys owned windows before their owner; anything
  // left of the tool bars goes here, before the main window itself.
  DestroyDrawToolBars();
  // Withdrawn before its window is destroyed, so the charts are not left with a dead bar. The
  // comparison spares a bar that someone else has set since.
  if (CLiveTimeBar::MainBar() == &live_time_bar_)
    CLiveTimeBar::SetMainBar(nullptr);
  if (::IsWindow(live_time_bar_.GetHWND()))
    ::DestroyWindow(live_time_bar_.GetHWND());
  fw::log::LogInfoForce("[MainFrame] main window destroyed");
  ::PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

void MainFrame::OnFinalMessage(HWND hWnd) {
  // The base call and the filter removal use this object, so both must come before the delete
  // below.
  duilib_base::FrameBase::OnFinalMessage(hWnd);
  m_pm.RemoveMessageFilter(this);
  if (g_main_wnd == hWnd)
    g_main_wnd = nullptr;
  // The handler lives in this object: copy it out before the object goes.
  app::IMainWndDestroyHandler* handler = destroy_handler_;
  // No member may be touched after this line. The handler is called last, when the destructor has
  // already removed the tray icon and the registrations.
  delete this;
  if (handler)
    handler->OnMainWndDestroy();
}

LRESULT MainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing: 0xF022 becomes 0xF020, which is SC_MINIMIZE.
  WPARAM cmd = wParam & 0xFFF0;
  if (cmd == SC_MINIMIZE) {
    fw::log::LogInfo(L"[MainFrame] 主窗口最小化的信号");
    minimised_ = true;
    EmitState(kStateMinimized);
    services_->EndUsagePage();
  } else if (cmd == SC_RESTORE) {
    // A restore can also come from the maximised state, and WM_SHOWWINDOW may have cleared the
    // flag already. The flag makes sure that one return from the minimised state is signalled
    // once.
    if (minimised_) {
      minimised_ = false;
      fw::log::LogInfo(L"[MainFrame] 主窗口从最小化到还原的信号");
      EmitState(kStateRestored);
    }
    services_->BeginUsagePage();
  }
  // The base carries out the command itself. Receivers of the state signal above therefore run
  // before the window has changed.
  return duilib_base::FrameBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

LRESULT MainFrame::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The search window is placed by the main window's corner, so it would be in the wrong place
  // after a resize.
  HideKeyboardSearch();
  // The tag bar is not laid out again for a minimised window, which has no useful width.
  if (wParam != SIZE_MINIMIZED && main_panel_)
    main_panel_->ResizePageTagBar();
  bHandled = FALSE;
  return 0;
}

LRESULT MainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  // Made with the first message, so TrackTrayHover can rely on it being there.
  if (!hover_) {
    hover_ = std::make_unique<TrayHover>();
    hover_->hwnd = m_hWnd;
  }
  TrackTrayHover(uMsg, wParam, lParam);

  switch (uMsg) {
    case kMsgFirstInit:
      OnFirstInit();
      break;
    case kMsgTrayCallback:
      OnTrayCallback(lParam);
      break;
    case kMsgShowKeyboardSearch:
      ShowKeyboardSearch();
      break;
    case kMsgReLogin:
      services_->ShowReLoginWindow(m_hWnd, Text(_T("IDR_TEXT_LOGIN_FRAME_NAME")).str());
      break;
    case kMsgBringToFront:
      ShowAndSwitch();
      break;
    case kMsgStopFlashClearMark:
      StopTrayFlash();
      if (main_panel_)
        main_panel_->SetMessagePoint(false);
      break;
    case kMsgRenotifyPageTag:
      RenotifySelectedPageTag();
      break;
    case kMsgDpiChanged: {
      int scale = m_pm.GetScale();
      if (keyboard_search_)
        keyboard_search_->SetDpiScale(scale);
      if (main_panel_)
        main_panel_->OnDpiChanged(scale);
      CenterWindow();
      break;
    }
    case kMsgTrayHoverEnter:
      ShowHoverNotice();
      break;
    case kMsgTrayHoverLeave:
      HideHoverNotice();
      break;
    case kMsgOpenOnlineService:
      StopTrayFlash();
      if (main_panel_)
        main_panel_->ShowOnlineService();
      break;
    case kMsgHidePushPopup:
      // The online customer service is in front: its notice has done.
      if (push_notice_ && push_notice_->IsShown() && push_notice_->CurrentPage() == 6) {
        push_notice_->paint_manager()->SetDPI(m_pm.GetDPIObj()->GetDPI());
        push_notice_->Hide();
        fw::log::LogInfoForce(
            L"[MainFrame] the online customer service is active: its notice is hidden");
      } else {
        fw::log::LogInfoForce(
            L"[MainFrame] the online customer service is active: no notice of it is shown");
      }
      break;
    case kMsgHttpStatusError:
    case kMsgWebLoadError: {
      // The address of the URL text travels in wParam, so the sender must keep the text alive
      // until this branch has run. Null is logged as an empty text.
      const wchar_t* url = reinterpret_cast<const wchar_t*>(wParam);
      fw::log::LogInfo(uMsg == kMsgHttpStatusError
                           ? L"http request status error! url: %s; error code:%d"
                           : L"web load error! url: %s; error code:%d",
                       url ? url : L"", static_cast<int>(lParam));
      break;
    }
    case WM_TIMER:
      // Killing a timer does not remove a WM_TIMER that is already queued. The flag stops such a
      // late tick from blanking the icon after StopTrayFlash has restored it.
      if (wParam == kTimerTrayFlash && tray_flashing_)
        tray_.SetBlink(!tray_.blink_state);
      break;
    case WM_KEYDOWN:
      if (wParam == 229 && keyboard_search_ && !KeyboardSearchVisible())
        ShowKeyboardSearch();
      break;
    case WM_SYSKEYDOWN:
      // The boss key while the window has the keyboard, for a session where
      // the shortcut manager could not register the system-wide hot key
      // (a registered one is grabbed before any window sees it).
      // Alt is the message's context code (bit 29).
      if (wParam == 'Z' && (lParam & (1 << 29)) != 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
          ::GetKeyState(VK_SHIFT) >= 0) {
        fw::log::LogInfo(L"[MainFrame] boss key (Alt+Z) from the focused window");
        // Takes the same path as the registered hot key, with id 1. The message is then marked as
        // handled, so it goes no further.
        OnShortCut(1, false, shortcut_rel::ShortCutKey{'Z', false, false, true});
        bHandled = TRUE;
        return 0;
      }
      break;
    case WM_CHAR: {
      if (!keyboard_search_)
        break;
      // The window kit's edits have no window of their own: what is typed
      // into a page's edit reaches this window too, and stays the edit's.
      if (DuiLib::CControlUI* focus = m_pm.GetFocus()) {
        auto* edit = static_cast<DuiLib::CEditUI*>(focus->GetInterface(_T("Edit")));
        if (edit && edit->IsEnabled() && !edit->IsReadOnly())
          break;
      }
      bool alnum = (wParam >= 'A' && wParam <= 'Z') || (wParam >= 'a' && wParam <= 'z') ||
                   (wParam >= '0' && wParam <= '9');
      // Letters and digits open the search window; other characters reach it only when it is
      // already open. The character that opened it is posted as well, so typing 6 opens the search
      // and passes on the 6. Visibility is tested again because showing it may have failed.
      if (!KeyboardSearchVisible() && alnum)
        ShowKeyboardSearch();
      if (KeyboardSearchVisible())
        keyboard_search_->PostChar(wParam);
      break;
    }
    case WM_NCRBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTCAPTION) && main_panel_)
        main_panel_->OnCaptionRButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_LBUTTONUP:
      if (main_panel_)
        main_panel_->SwapDraggedPageTag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_MOVE:
      // The search window does not move along with the main window, so it is hidden.
      HideKeyboardSearch();
      EmitState(kStateMoved);
      break;
    case WM_SIZE:
      EmitState(kStateResized);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        fw::log::LogInfo(L"MainFrame,  WA_INACTIVE.");
      } else {
        fw::log::LogInfo(L"MainFrame,  WA_ACTIVE.");
        HideKeyboardSearch();
      }
      break;
    case WM_ACTIVATEAPP:
      if (wParam) {
        EmitState(kStateAppActive);
      } else {
        HideKeyboardSearch();
        EmitState(kStateAppInactive);
      }
      break;
    case WM_SHOWWINDOW:
      if (!reporting_)
        break;
      if (wParam) {
        fw::log::LogInfo(L"[MainFrame] 主窗口显示");
        // The flag also covers a window hidden in the tray: hiding sets it and showing clears it.
        // A minimise followed by a hide thus gives one signal, not two.
        if (minimised_) {
          minimised_ = false;
          fw::log::LogInfo(L"[MainFrame] 主窗口从最小化到还原的信号");
          EmitState(kStateShown);
        }
      } else {
        fw::log::LogInfo(L"[MainFrame] 主窗口隐藏");
        if (!minimised_) {
          fw::log::LogInfo(L"[MainFrame] 主窗口最小化的信号");
          minimised_ = true;
          EmitState(kStateHidden);
        }
      }
      break;
    default:
      break;
  }
  // Apart from the Alt+Z case, the messages are only watched here and go on to the kit.
  bHandled = FALSE;
  return 0;
}

// ---- Push receivers and shortcuts ----

void MainFrame::OnPushMsgData(const std::wstring& text) {
  // A push that arrives when there is no notice window is dropped.
  if (push_notice_)
    push_notice_->ShowNotifyWindow(sysapi::WideToUtf8(text));
}

void MainFrame::OnPushMsgUI(bool show, const std::wstring& text) {
  // No pop-up while the online service is in front, where the user is already looking. Without a
  // main panel it counts as not in front.
  if (show && !text.empty() && !(main_panel_ && main_panel_->IsOnlineServiceForeground()) &&
      push_notice_)
    push_notice_->ShowNotifyWindow(sysapi::WideToUtf8(text));
}

void MainFrame::OnRemoteLogin() {
  // The close is posted after the notice call has returned. It carries the program's code, so
  // DecideClose neither hides the window nor asks.
  services_->ShowRemoteLoginNotice(m_hWnd);
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, kCloseByProgram);
}

void MainFrame::OnChatMsg(const ChatMsgRecord& record) {
  if (!chat_notice_)
    chat_notice_ = std::make_unique<ChatRoomMessageFrame>(m_hWnd);
  // The teacher's room is the community page the notice opens.
  chat_notice_->ShowMessage({record.kind, record.teacher, record.text, record.teacher_id});
}

bool MainFrame::OnShortCut(int id, bool, const shortcut_rel::ShortCutKey&) {
  if (id == 1) {
    // Visibility decides the direction, so one key both hides and shows. Hiding also takes away
    // the tray icon, and showing adds it again.
    if (::IsWindowVisible(m_hWnd)) {
      const bool no_remind = services_->BossKeyNoRemind();
      // The question is skipped when the user has turned the reminder off, because the right side
      // is then not evaluated.
      const bool hide = no_remind || services_->AskBossKey(m_hWnd);
      if (hide) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        DeleteTrayIcon();
      }
      fw::log::LogInfoForce("[MainFrame] boss key: %s (%s, tray icon %s)", hide ? "hidden" : "kept",
                            no_remind ? "not asked" : "asked",
                            tray_.icon_added ? "shown" : "removed");
    } else {
      ::ShowWindow(m_hWnd, SW_SHOW);
      AddTrayIcon();
      fw::log::LogInfoForce("[MainFrame] boss key: shown (tray icon %s)",
                            tray_.icon_added ? "shown" : "removed");
    }
  } else if (id == 21) {
    if (main_panel_ && main_panel_->IsModeValue(1))
      ShowAndSwitch();
  }
  return true;
}

void MainFrame::OnTokenExpired() {
  int r = services_->ShowMsgBox(m_hWnd, Text(_T("IDR_MSGBOX_CATION_STR")).str(), L"",
                                L"当前登录已过期，请重新登录！", 0, 3);
  // Only the answer 0 goes on to a new login; otherwise the cache file and the session are left as
  // they are.
  if (r != 0)
    return;
  // Deleted before the relaunch, so the new process starts without it.
  services_->DeleteUserCacheFile();
  // Without a restarter the user signs in again in the second login window.
  if (!services_->RelaunchApp(false, false))
    services_->ShowReLoginWindow(m_hWnd, Text(_T("IDR_TEXT_TITLE_LOGIN")).str());
}

void MainFrame::OnTradeDateAnswer(const data_center::structs::RegCPTMin_ans& answer,
                                  const data_center::structs::RegCPTMin_req&,
                                  const data_center::structs::ResultMsg&) {
  DateListCache* cache = DateListCache::GetInstance();
  const std::vector<int32_t>& days = cache->trade_dates();
  // Only the last cached day is compared, so the list has to be in ascending order. A newer day
  // from the server replaces the whole list with that one day; an empty list or a sequence of 0
  // changes nothing.
  if (answer.dwTradeSequence != 0 && !days.empty() && days.back() < answer.dwTradeDate)
    cache->SetTradeDates({answer.dwTradeDate});
}

void FrameServices::ExitProcess(int code) {
  // The process ends without its exit handlers: the log lines that led to
  // the end (a restart's, say) are written out first.
  fw::log::FlushLogFiles();
  std::_Exit(code);
}

#include "app/main/main_frame_services.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/browser/home_advert_frame.h"
#include "app/browser/pop_web_frame.h"
#include "app/browser/remote_login_frame.h"
#include "app/controls/block_switch_model.h"
#include "app/controls/msg_box_wnd.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_files/global_data_mgr.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_search_frame.h"
#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/login/auth_object.h"
#include "app/login/login_frame.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/login/user_data_mgr.h"
#include "app/main/frame/main_frame.h"
#include "app/main/services/msg_center.h"
#include "app/main/shortcut_mgr.h"
#include "app/main/usage_statistics.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/desktop/color_dialog.h"
#include "platform/desktop/tray_icon.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/webkit/webkit_engine.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"

namespace app {

namespace {

bool HeadlessRequested() {
  const char* env = std::getenv("VSKA_HEADLESS");
  return env != nullptr && *env != '\0' && std::strcmp(env, "0") != 0;
}

bool DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* env = std::getenv(name);
    if (env != nullptr && *env != '\0')
      return true;
  }
  return false;
}

}  // namespace

bool BackboneFrameServices::RelaunchApp(bool clear_browser_cache, bool clear_data_cache) {
  if (!miscutil::RelaunchApp(clear_browser_cache, clear_data_cache)) {
    fw::log::LogError("[MainFrame] the restarter could not be started; the program keeps running");
    return false;
  }
  fw::log::LogInfo("[MainFrame] restarting: clear browser cache %d, clear data cache %d",
                   clear_browser_cache ? 1 : 0, clear_data_cache ? 1 : 0);
  ExitProcess(0);
  return true;
}

void BackboneFrameServices::ShowRemoteLoginNotice(HWND owner) {
  UserDataMgr* store = UserDataMgr::GetInstance();
  RemoteLoginFrame::Actions actions;
  actions.forget_password = [store] {
    if (store)
      store->SetForgetPwdPanel(1);
  };
  actions.relaunch = [this] { return RelaunchApp(false, false); };
  RemoteLoginFrame notice(std::move(actions));
  const UINT result = notice.ShowNotice(owner, store ? store->phone : std::wstring());
  fw::log::LogInfo("[MainFrame] the offline notice closed with %u", result);
}

void BackboneFrameServices::DeleteUserCacheFile() {
  UserDataMgr* store = UserDataMgr::GetInstance();
  if (store == nullptr)
    return;
  store->DeleteUserCacheFile();
  fw::log::LogInfoForce("[MainFrame] the user store's file is %s",
                        store->storeDeleted ? "deleted" : "not deleted");
}

void BackboneFrameServices::BeginUsagePage() {
  UsageStatistics::GetInstance()->BeginPage();
}

void BackboneFrameServices::RegisterShortcuts(HWND hwnd, MainFrame* frame) {
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->RegisterShortcutHandler(1, frame, nullptr);
  mgr->RegisterShortcutHandler(21, frame, nullptr);
  mgr->RegisterGlobalHotKeys(hwnd);
}

void BackboneFrameServices::UnregisterShortcuts(MainFrame* frame) {
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->UnRegisterShortcutHandler(1, frame);
  mgr->UnRegisterShortcutHandler(21, frame);
  mgr->set_window(nullptr);
}

HqLine BackboneFrameServices::CurrentHqLine() {
  HqLine line = login::ProxyAndServerManager::GetInstance()->GetCurrentLine();
  return line.first.empty() ? HqLine{L"Auto", L"自动选择"} : line;
}

void BackboneFrameServices::SetCurrentHqLine(const HqLine& line) {
  login::ProxyAndServerManager::GetInstance()->SetCurrentLine(line);
}

void BackboneFrameServices::SwitchHqServer(const std::wstring& key) {
  fw::log::LogInfoForce(L"[MainFrame] SwitchHqServer %s: switching the quote line", key.c_str());
  login::ProxyAndServerManager::GetInstance()->SwitchHqServer(key);
}

int64_t BackboneFrameServices::RequestHqServerList() {
  return DataWapi::GetInstance()->GetHqServerList();
}

void BackboneFrameServices::EndUsagePage() {
  UsageStatistics::GetInstance()->EndPage();
}

void BackboneFrameServices::SwitchUsagePage(int kind, int page_id) {
  UsageStatistics::GetInstance()->SwitchPage(kind, static_cast<int16_t>(page_id));
}

bool BackboneFrameServices::InitDataCenterAdapter() {
  fw::log::LogInfoForce("[MainFrame] first init (%u)", static_cast<unsigned>(kMsgFirstInit));
  // The web API's download task fetches the changed data files.
  data_center::GlobalDataMgr::GetInstance()->SetDownloader(
      [](const data_wapi::DataFileList& files) { DataWapi::GetInstance()->GetFile(files); });
  // The files it fetched go into the market store.
  DataWapi::GetInstance()->SetFileImporter([](const std::vector<std::string>& names) {
    std::vector<bool> ok;
    for (const data_center::FileImportResult& r :
         data_center::CPTDBEngine::GetInstance()->ImportDownloadedFiles(names))
      ok.push_back(r.ok);
    return ok;
  });
  // The CDN path of the global data files is dated with market 1's quote
  // day.
  DataWapi::GetInstance()->SetQuoteDaySource([] {
    data_center::TradeMinute previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, &previous, &current);
    return static_cast<uint32_t>(current.dwTradeDate);
  });
  // The quote server the connectivity picked: its HTTP service answers the
  // diagnosis page's support and resistance, and serves the past days'
  // minute files and the files the CDN lacks.
  DataWapi::GetInstance()->SetQuoteServerSource([] {
    return sysapi::Utf8ToWide(login::ProxyAndServerManager::GetInstance()->GetPickedHost());
  });
  if (!data_center::DataCenterAdapter::GetInstance()->Init())
    return false;
  // The global data files follow the quote connection from here on.
  data_center::GlobalDataMgr::GetInstance()->Init();
  return true;
}

namespace {

// The wizard's neighbours as the program has them: the sign-in signal is
// the one the main window emits.
class ProgramKeyboardServices : public keyboard::IKeyboardServices {
 public:
  keyboard::LoginStatusSignal& UserLoginStatus() override { return LoginStateSignal(); }
};

}  // namespace

std::unique_ptr<IKeyboardSearchWindow> BackboneFrameServices::CreateKeyboardSearch(HWND owner) {
  static ProgramKeyboardServices* services = new ProgramKeyboardServices();
  keyboard::SetKeyboardServices(services);
  // The store rebuilds the search index after every load of its lists;
  // lists loaded before the wizard existed are indexed now.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->SetSearchIndexHandler(KeyBoardSearchMgr::GetInstance());
  store->BuildKeySearchIndex();
  // The block switch spells block names with the real tables: the first
  // initials spelling of a name.
  BlockSwitchModel::SetPinyinInitialsSource([](const std::wstring& name) {
    std::wstring all = PyNameMgr::GetInstance()->GetPyName(name.c_str(), false);
    return all.substr(0, all.find(L' '));
  });
  auto wizard = std::make_unique<KeyboardSearchFrame>();
  if (!wizard->Create(owner)) {
    fw::log::LogError(L"[MainFrame] the keyboard wizard could not be created.");
    return nullptr;
  }
  return wizard;
}

bool BackboneFrameServices::InitServerManager() {
  // The level-2 login object hears the quote connection's reports from the
  // first one on; its moves go through the manager (destroyed with it).
  if (login::CAuthObjectWapi::GetInstance() == nullptr) {
    login::CAuthObjectWapi::SetInstance(new login::CAuthObjectWapi(
        sysapi::InstallDir(), login::ProgramLevel2Quotes(), login::DefaultLevel2Iv()));
  }
  if (!login::ProxyAndServerManager::GetInstance()->Init())
    return false;
  // The signed-in user's user-centre login: its answer says whether the
  // user holds level-2 quotes and moves the quote connection when so.
  UserDataMgr* store = UserDataMgr::GetInstance();
  if (store != nullptr && !store->centralToken.empty())
    login::CAuthObjectWapi::GetInstance()->SendOpenLogin(store->centralToken);
  return true;
}

int BackboneFrameServices::LoginState() {
  // The main window opens only after a sign-in: the store says how.
  UserDataMgr* store = UserDataMgr::GetInstance();
  return store != nullptr ? store->loginStatus : 0;
}

void BackboneFrameServices::EmitLoginState(int state) {
  // The watchlist centre prepares the signed-in user's watchlist first.
  ZxgMgrCenter::GetInstance()->OnUserLoginStatusChanged(state);
  LoginStateSignal()(state);
}

void BackboneFrameServices::ShowReLoginWindow(HWND owner, const std::wstring& caption) {
  UserDataMgr* store = UserDataMgr::GetInstance();
  if (store == nullptr)
    return;
  // The refusal that wants a new password asks with an OK-only box.
  login::LoginFrame::SetMsgBoxAsker(
      [this](HWND box_owner, const std::wstring& title, const std::wstring& body) {
        return ShowMsgBox(box_owner, title, L"", body, kMsgBoxOk, kMsgBoxIconNone);
      });
  // The register page's agreement link opens in the main panel's web pop-up.
  login::LoginFrame::SetPopWebOpener(
      [](const std::wstring& title, const std::wstring& url) { ShowInMainPopWeb(title, url); });
  // The trading days of the window's start go to the date cache.
  login::LoginStartSequence::SetTradeDatesSink([](const std::vector<int32_t>& dates) {
    DateListCache::GetInstance()->SetTradeDates(dates);
  });
  const int result = login::LoginFrame::Run(store, owner, caption);
  fw::log::LogInfoForce("[MainFrame] second login window result %d", result);
  // A new sign-in reaches the panels and services like the first one.
  if (result == 1)
    EmitLoginState(store->loginStatus);
}

void BackboneFrameServices::StartHomeAdvert(HomeAdvertFrame* advert, HWND owner) {
  if (advert == nullptr || !advert->CreateAdvert(owner))
    return;
  const int64_t id = advert->RequestExitBanner();
  fw::log::LogInfoForce("[MainFrame] home advert asks for its banners (request %lld)",
                        static_cast<long long>(id));
}

data_wapi_signal::GetBannerRsp BackboneFrameServices::ExitBannerRecord() {
  UserDataMgr* store = UserDataMgr::GetInstance();
  return store != nullptr ? store->exitBannerRecord : data_wapi_signal::GetBannerRsp();
}

void BackboneFrameServices::SaveUserData() {
  if (UserDataMgr* store = UserDataMgr::GetInstance())
    store->SaveUserData();
}

void BackboneFrameServices::RequestClientVersion(const std::wstring& url) {
  fw::log::LogInfo(L"[MainFrame] client version query: %s", url.c_str());
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  request.requestId = wapi->AllocTaskId();
  request.url = url;
  request.headers = data_wapi::CurrentClientInfoParams();
  request.headers["Content-Type"] = "application/json";
  wapi->Schedule([wapi, request] { wapi->DoGetClientVersion(request); });

  // The query closes the first init: report how the window came up.
  MainFrame* frame = GetMainFrame();
  const HWND hwnd = GetMainWndHandle();
  desktop::TrayBackend* tray = desktop::GetTrayBackend();
  fw::log::LogInfoForce("[MainFrame] tray icon %s (backend %s, %u icon(s))",
                        frame && frame->tray_icon_added() ? "added" : "missing", tray->Name(),
                        static_cast<unsigned>(tray->Count()));
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  const bool have_monitor =
      ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info) != FALSE;
  const RECT& wa = info.rcWork;
  const bool fills_work_area = have_monitor && rc.left == wa.left && rc.top == wa.top &&
                               rc.right == wa.right && rc.bottom == wa.bottom;
  fw::log::LogInfoForce(
      "[MainFrame] ready (%s, %s, %ldx%ld at %ld,%ld, %s backend)",
      ::IsWindowVisible(hwnd) ? "visible" : "hidden",
      fills_work_area ? "maximised" : "not maximised", static_cast<long>(rc.right - rc.left),
      static_cast<long>(rc.bottom - rc.top), static_cast<long>(rc.left), static_cast<long>(rc.top),
      winc::gtk::GtkBackendInstalled() ? "gtk" : "headless");
}

bool InstallUiBackend() {
  if (HeadlessRequested()) {
    fw::log::LogInfoForce("wWinMain | UI backend: headless (VSKA_HEADLESS)");
    return false;
  }
  if (!DisplayPresent()) {
    fw::log::LogInfoForce("wWinMain | UI backend: headless (no display)");
    return false;
  }
  const winc::gtk::GtkInstallStatus installed = winc::gtk::InstallGtkBackend();
  if (installed != winc::gtk::GtkInstallStatus::kInstalled) {
    fw::log::LogError("wWinMain | UI backend: the display cannot be opened (%s), running headless",
                      winc::gtk::GtkInstallStatusText(installed));
    return false;
  }
  const bool tray = desktop::InstallGtkTray();
  const bool colors = desktop::InstallGtkColorDialog();
  fw::log::LogInfoForce("wWinMain | UI backend: gtk, tray %s, colour dialog %s",
                        tray ? "gtk" : "fake", colors ? "gtk" : "fake");
  // With a display the embedded browser's pages are WebKit pages; the
  // engine starts with the browser settings (InitializeCef).
  webview::webkit::InstallWebKitEngine();
  fw::log::LogInfoForce("wWinMain | web page engine: webkit");
  return true;
}

void BackboneFrameServices::RegisterPushReceivers(MainFrame* frame) {
  MsgCenter* hub = MsgCenter::GetInstance();
  hub->RegisterPushMsgData(1, frame);
  hub->RegisterPushMsgUI(frame);
  hub->RegisterRemoteLogin(frame);
  hub->SetChatHandler(frame);
}

void BackboneFrameServices::UnregisterPushReceivers(MainFrame* frame) {
  MsgCenter* hub = MsgCenter::GetInstance();
  hub->RemovePushMsgData(frame);
  hub->RemovePushMsgUI(frame);
  hub->RemoveRemoteLogin(frame);
  if (hub->chat_handler() == static_cast<IPushChatMsgData*>(frame))
    hub->SetChatHandler(nullptr);
}

}  // namespace app

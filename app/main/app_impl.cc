/*
 * Runs the program's start-up and shutdown as fixed sequences of steps, with each step reached
 * through a replaceable services object whose defaults forward to the real singletons. Start-up
 * checks the disk, publishes the settings and user store, then brings up the services one by one
 * until one fails. The UI run gets the application object as its handler, so the early half of
 * shutdown runs inside that call, when the main window goes; the late half is a separate call made
 * after it. The settings object and the user store are file-level globals, created during start-up
 * and released in the late half.
 */
#include "app/main/app_impl.h"

#include <filesystem>

#include "app/charts/indicators/zb_mgr.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_files/global_data_mgr.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/login/auth_object.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/login/user_data_mgr.h"
#include "app/main/config_manager.h"
#include "app/main/kline_user_settings.h"
#include "app/main/qnet_adapter.h"
#include "app/main/services/msg_center.h"
#include "app/main/services/push_service.h"
#include "app/main/shortcut_mgr.h"
#include "app/main/shutdown_watchdog.h"
#include "app/main/start_options.h"
#include "app/webapi/data_wapi.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/hq_protocal.h"
#include "edition/edition.h"
#include "platform/sysapi/disk.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/shell_folders.h"
#include "platform/webview/web_view.h"

namespace app {

namespace {
CfgCenterMgr* g_cfg_center = nullptr;
}  // namespace

// Creation on first use takes no lock, so calls must stay on one thread.
CfgCenterMgr* CfgCenterMgr::GetInstance() {
  if (g_cfg_center == nullptr)
    g_cfg_center = new CfgCenterMgr();
  return g_cfg_center;
}

// Clearing the pointer lets a later GetInstance build a fresh object, with the flag back at its
// default of on. A second call does nothing.
void CfgCenterMgr::DeleteInstance() {
  delete g_cfg_center;
  g_cfg_center = nullptr;
}

bool CfgCenterMgr::Exists() {
  return g_cfg_center != nullptr;
}

// Returns an empty string when the folder is unknown. The file name is appended without a
// separator, so the folder has to end in one.
std::string AutoStartEntryPath() {
  std::string folder;
  if (!sysapi::GetSpecialFolderPath(sysapi::CSIDL_STARTUP, false, &folder))
    return std::string();
  return folder + edition::kRunValueName + ".desktop";
}

// ---------------------------------------------------------------------------
// The real services.

bool AppServices::FreeBytes(const std::wstring& path, uint64_t* bytes) {
  sysapi::DiskSpace space;
  if (!sysapi::GetDiskSpace(sysapi::NativePath(path), &space))
    return false;
  *bytes = space.free_bytes_available;
  return true;
}

void AppServices::ShowLowDiskWarning(const std::wstring& text) {
  // Headless: the warning goes to the log only.
  fw::log::LogInfoForce(L"[提示] %s", text.c_str());
}

// The error_code overload keeps a missing or unreadable entry from throwing; both count as off, as
// does a directory of that name.
bool AppServices::ReadAutoStart() {
  const std::string path = AutoStartEntryPath();
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool AppServices::InitializeCef(bool clear_cache) {
  // The leading qualifier is needed: inside this member the plain name finds the member itself and
  // would recurse without end.
  return ::app::InitializeCef(clear_cache);
}

bool AppServices::QnetInit() {
  return qnet::QnetAdapter::GetInstance()->Init();
}

bool AppServices::PushInit() {
  // The push service follows each announced identity; the message centre
  // tells its user observers of a sign-in.
  vk_push::PushService* push = vk_push::PushService::GetInstance();
  // Both receivers are connected before Init runs, and they stay connected if it fails, until
  // PushUninit.
  LoginStateSignal().connect(push, &vk_push::PushService::OnUserLoginStatusChanged);
  LoginStateSignal().connect(MsgCenter::GetInstance(), &MsgCenter::OnUserLoginStatusChanged);
  return push->Init();
}

bool AppServices::ZBMgrInit() {
  return ZBMgr::GetInstance()->Init();
}

void AppServices::LoadShortcut() {
  ShortcutMgr::GetInstance()->LoadShortcut();
}

bool AppServices::ConfigInit() {
  return gconfig::ConfigManager::GetInstance()->Init();
}

void AppServices::StopDataWapi() {
  DataWapi::GetInstance()->Stop();
}

void AppServices::StopWatchlist() {
  ZxgMgrCenter::GetInstance()->Exit();
}

void AppServices::StopDataCenter() {
  data_center::DataCenterAdapter::GetInstance()->Uninit();
  data_center::GlobalDataMgr::GetInstance()->Uninit();
  data_center::DataCenterManager::GetInstance()->UnInit();
}

void AppServices::StopServerManager() {
  // The level-2 login object goes first: it moves the connection through the manager.
  delete login::CAuthObjectWapi::GetInstance();
  login::ProxyAndServerManager* manager = login::ProxyAndServerManager::GetInstance();
  manager->disconnect_all();
  data_center::net::HqProtocal::GetInstance()->Disconnect();
  // The list is saved after the connections are closed and before DestroyInstance, after which
  // |manager| must not be used.
  manager->SaveServers();
  login::ProxyAndServerManager::DestroyInstance();
}

void AppServices::DeleteShortcuts() {
  ShortcutMgr::DestroyInstance();
}

void AppServices::StopZBMgr() {
  ZBMgr::GetInstance()->Uninit();
}

void AppServices::UninitCef() {
  webview::GetEngine()->Shutdown();
}

void AppServices::QnetUninit() {
  qnet::QnetAdapter::GetInstance()->UnInit();
}

// Undoes PushInit backwards: both receivers leave the signal first, so no identity announcement
// reaches the push service once it is shut down.
void AppServices::PushUninit() {
  vk_push::PushService* push = vk_push::PushService::GetInstance();
  LoginStateSignal().disconnect(MsgCenter::GetInstance());
  LoginStateSignal().disconnect(push);
  push->UnInit();
}

void AppServices::ConfigUninit() {
  gconfig::ConfigManager::GetInstance()->UnInit();
}

namespace {
// Owns the store; UserDataMgr's instance pointer only refers to it.
std::unique_ptr<UserDataMgr> g_user_store;
// The K-line settings dialog's store over the user store.
std::unique_ptr<KLineUserSettings> g_kline_settings;
}  // namespace

// A repeated call keeps the existing store. The login window finds the store through the instance
// pointer set here and refuses to sign in when that is null.
void AppServices::UserStoreInit() {
  if (g_user_store)
    return;
  g_user_store = std::make_unique<UserDataMgr>(miscutil::GetAppDataDir() + L"work/");
  UserDataMgr::SetInstance(g_user_store.get());
  g_kline_settings = std::make_unique<KLineUserSettings>(g_user_store.get());
}

void AppServices::UserStoreUninit() {
  if (!g_user_store)
    return;
  // The settings object was built on a pointer to the store, so it goes first. The instance
  // pointer is cleared before the store is deleted, so it never dangles.
  g_kline_settings.reset();
  g_user_store->Shutdown();
  UserDataMgr::SetInstance(nullptr);
  g_user_store.reset();
}

int AppServices::RunUI(IMainWndDestroyHandler* handler) {
  return App::Run(handler) ? 0 : -1;
}

void AppServices::StartWatchdog() {
  ShutdownWatchdog::GetInstance()->Start();
}

void AppServices::ReportShutdownProgress() {
  ShutdownWatchdog::GetInstance()->ReportProgress();
}

void AppServices::DisableWatchdogLog() {
  ShutdownWatchdog::GetInstance()->SetLogEnabled(false);
}

// ---------------------------------------------------------------------------
// AppImpl.

AppImpl::AppImpl(std::unique_ptr<AppServices> services)
    : services_(services ? std::move(services) : std::make_unique<AppServices>()) {}

AppImpl::~AppImpl() = default;

// Only warns; start-up goes on whatever the result. When the free space can't be read, 0 MB is
// logged but no warning is shown.
void AppImpl::CheckFreeSpaceInDisk() {
  const std::wstring app_data = miscutil::GetAppDataDir();
  fw::log::LogInfoForce(L"AppImpl::Init | Check disk space, appdata_path = %s", app_data.c_str());
  uint64_t free_bytes = 0;
  const bool known = services_->FreeBytes(app_data, &free_bytes);
  // The shift drops the fraction of a megabyte, so the limit reaches to just under 101 MB:
  // 105,906,175 bytes give 100 and warn, 105,906,176 give 101 and don't.
  const uint64_t mb = known ? free_bytes >> 20 : 0;
  fw::log::LogInfoForce("AppImpl::CheckFreeSpaceInDisk | Free disk space: %llu MB",
                        static_cast<unsigned long long>(mb));
  if (known && mb <= kLowDiskMb) {
    // The folder stands where a drive letter stood (the first character of a path here is "/").
    std::wstring folder = app_data;
    // Trims every trailing separator for the message but keeps a lone root: "/data/app//" becomes
    // "/data/app", and "/" stays.
    while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\'))
      folder.pop_back();
    services_->ShowLowDiskWarning(folder + L" 所在磁盘空间不足，请及时清理!");
    fw::log::LogError("AppImpl::Init | FreeByte In Disk lower than 100M!");
  }
}

bool AppImpl::InitData() {
  fw::log::LogInfoForce("AppImpl::InitData | CfgCenterMgr Init");
  CfgCenterMgr* cfg = CfgCenterMgr::GetInstance();
  cfg->set_auto_start(services_->ReadAutoStart());
  fw::log::LogInfoForce("AppImpl::InitData | UserDataMgr Init");
  services_->UserStoreInit();
  return true;
}

// A failing step breaks out of the one-pass loop, so the result is stored and the end logged on
// every path. Steps already done are not rolled back here; they stay up until Uninit.
bool AppImpl::Init() {
  fw::log::LogInfoForce("AppImpl::Init | begin");
  CheckFreeSpaceInDisk();
  bool ok = false;
  do {
    fw::log::LogInfoForce("AppImpl::Init | InitData");
    if (!InitData()) {
      fw::log::LogError("AppImpl::Init | InitData fail");
      break;
    }
    fw::log::LogInfoForce("AppImpl::Init | InitializeCef");
    if (!services_->InitializeCef(ClearBrowserCacheFlag())) {
      fw::log::LogError("AppImpl::Init | InitializeCef fail");
      break;
    }
    fw::log::LogInfoForce("AppImpl::Init | QnetAdapter Init");
    if (!services_->QnetInit()) {
      fw::log::LogError("AppImpl::Init | QnetAdapter Init fail");
      break;
    }
    fw::log::LogInfoForce("AppImpl::Init | PushService Init");
    if (!services_->PushInit()) {
      fw::log::LogError("AppImpl::Init | PushService Init fail");
      break;
    }
    fw::log::LogInfoForce("AppImpl::Init | ZBMgr Init");
    if (!services_->ZBMgrInit()) {
      fw::log::LogError("AppImpl::Init | ZBMgr Init fail");
      break;
    }
    fw::log::LogInfoForce("AppImpl::Init | LoadShortcut");
    // Returns nothing, so it cannot stop start-up.
    services_->LoadShortcut();
    fw::log::LogInfoForce("AppImpl::Init | ConfigManager init");
    if (!services_->ConfigInit()) {
      fw::log::LogError("AppImpl::Init | ConfigManager init fail");
      break;
    }
    ok = true;
  } while (false);
  inited_ = ok;
  fw::log::LogInfoForce("AppImpl::Init | end, %s", ok ? "success" : "failure");
  return inited_;
}

int AppImpl::ShowUI() {
  fw::log::LogInfoForce("AppImpl::ShowUI | Create DuiLibWnd");
  // OnMainWndDestroy is called back before this returns, when the main window is destroyed or
  // could not be created. After a cancelled sign-in it isn't called at all, as no main window was
  // attempted.
  const int result = services_->RunUI(this);
  fw::log::LogInfoForce("AppImpl::ShowUI | end");
  return result == 0 ? 0 : -1;
}

void AppImpl::OnMainWndDestroy() {
  fw::log::LogInfoForce("AppImpl::OnMainWndDestroy | begin");
  // Armed before the stops, so that a stop that hangs is already being watched.
  services_->StartWatchdog();
  UninitAfterWndDestroy();
}

// Runs while the UI loop and the logic thread still exist; App::Run ends them only afterwards.
void AppImpl::UninitAfterWndDestroy() {
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | begin");
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | DataWapi stop");
  services_->StopDataWapi();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | ZxgMgrCenter exit");
  services_->StopWatchlist();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | DataCenterAdapter Uninit");
  services_->StopDataCenter();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | ProxyAndServerManager Uninit");
  services_->StopServerManager();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy |  ShortcutMgr Delete");
  services_->DeleteShortcuts();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy |  ZBMgr Uninit");
  services_->StopZBMgr();
  fw::log::LogInfoForce("AppImpl::UninitAfterWndDestroy | end");
}

// |inited_| is only logged, not tested: every step runs even after a failed Init, so each must
// cope with a service that never came up.
void AppImpl::Uninit() {
  fw::log::LogInfoForce("AppImpl::Uninit | begin inited = %d", inited_ ? 1 : 0);
  services_->ReportShutdownProgress();
  fw::log::LogInfoForce("AppImpl::Uninit | UnInitializeCef");
  services_->UninitCef();
  fw::log::LogInfoForce("AppImpl::Uninit | QnetAdapter UnInit");
  services_->QnetUninit();
  fw::log::LogInfoForce("AppImpl::Uninit | PushService UnInit");
  services_->PushUninit();
  fw::log::LogInfoForce("AppImpl::Uninit | UserDataMgr Uninit");
  // Has to follow the UI run, since the login window works on this store through a plain pointer.
  services_->UserStoreUninit();
  fw::log::LogInfoForce("AppImpl::Uninit | CfgCenterMgr Delete");
  CfgCenterMgr::DeleteInstance();
  fw::log::LogInfoForce("AppImpl::Uninit | ConfigManager UnInit");
  services_->ConfigUninit();
  inited_ = false;
  fw::log::LogInfoForce("AppImpl::Uninit | end");
  // Comes last, so the watchdog can still log during all the steps above.
  services_->DisableWatchdogLog();
}

}  // namespace app

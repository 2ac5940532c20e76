#include "app/main/standins/shell_standins.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/hq_protocal.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

ProxyAndServerManager* g_server_manager = nullptr;
ShortcutMgr* g_shortcut_mgr = nullptr;

bool HangRequested(const char* who) {
  const char* env = std::getenv("VSKA_STANDIN_HANG");
  return env != nullptr && std::strcmp(env, who) == 0;
}

}  // namespace

sigslot::signal1<int, sigslot::multi_threaded_local>& LoginStateSignal() {
  static sigslot::signal1<int, sigslot::multi_threaded_local> signal;
  return signal;
}

LoginUserStandin* LoginUserStandin::GetInstance() {
  static LoginUserStandin* instance = new LoginUserStandin();
  return instance;
}

void MsgCenter::OnUserChanged() {
  fw::log::LogInfo("[MsgCenter::OnUserChanged] observers refreshed");
}

int WeChatLoginFrame::ShowModal() {
  // As the login window does when it sets up its window: the service
  // domain is chosen before any request of the login is made.
  DataWapi::GetInstance()->TestDomainName();
  fw::log::LogInfo(
      "[WeChatLoginFrame] embedded browser settings not available: the service domain is not "
      "copied to them");
  fw::log::LogInfoForce("[WeChatLoginFrame] login window shown (headless: accepted)");
  // Headless test runs may name the account the accepted login signs in
  // ("name:token"); without it the watchlist is the guest's.
  if (const char* demo = std::getenv("VSKA_STANDIN_ACCOUNT")) {
    const std::string text = demo;
    const size_t colon = text.find(':');
    if (colon != std::string::npos && colon > 0) {
      SignedInUser::Account account;
      account.currentUserId = sysapi::Utf8ToWide(text.substr(0, colon));
      account.accountText = account.currentUserId;
      account.centralToken = sysapi::Utf8ToWide(text.substr(colon + 1));
      account.productId = 1;
      account.loginStatus = 5;
      SignedInUser::GetInstance()->SetAccount(account);
      fw::log::LogInfoForce("[WeChatLoginFrame] signed in as the named test account");
    }
  }
  return 1;
}

ProxyAndServerManager* ProxyAndServerManager::GetInstance() {
  if (g_server_manager == nullptr)
    g_server_manager = new ProxyAndServerManager();
  return g_server_manager;
}

void ProxyAndServerManager::DestroyInstance() {
  delete g_server_manager;
  g_server_manager = nullptr;
}

bool ProxyAndServerManager::Init() {
  data_center::HqServerParam param;
  const char* env = std::getenv("VSKA_HQ_SERVER");
  param.addr = env && *env ? env : data_center::net::DefaultHqServerAddr();
  param.serverName = data_center::net::HqProtocal::kDefaultServerName;
  fw::log::LogInfo("[ProxyAndServerManager::Init] connect quote server:%s", param.addr.c_str());
  return data_center::DataCenterManager::GetInstance()->ConnectHqServer(param);
}

void ProxyAndServerManager::SaveServers() {
  fw::log::LogInfo("[ProxyAndServerManager::SaveServers] servers saved");
  if (HangRequested("proxy")) {
    fw::log::LogInfoForce("[ProxyAndServerManager::SaveServers] hanging on request");
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

PushService* PushService::GetInstance() {
  static PushService* instance = new PushService();
  return instance;
}

bool PushService::Init() {
  return true;
}

void PushService::UnInit() {}

ShortcutMgr* ShortcutMgr::GetInstance() {
  if (g_shortcut_mgr == nullptr)
    g_shortcut_mgr = new ShortcutMgr();
  return g_shortcut_mgr;
}

void ShortcutMgr::DestroyInstance() {
  delete g_shortcut_mgr;
  g_shortcut_mgr = nullptr;
}

void ShortcutMgr::LoadShortcut() {
  count_ = 30;
}

void ShortcutMgr::RegisterShortcutHandler(int id,
                                          shortcut_rel::IShortCutHandler* handler,
                                          HWND window) {
  if (!handler)
    return;
  for (const Binding& b : bindings_) {
    if (b.id == id && b.handler == handler)
      return;
  }
  bindings_.push_back(Binding{id, handler, window});
  if (!told_unavailable_) {
    told_unavailable_ = true;
    fw::log::LogInfo(
        "[ShortcutMgr] RegisterShortcutHandler|id[%d] kept; shortcut keys are not "
        "available yet",
        id);
  }
}

void ShortcutMgr::UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) {
  for (size_t i = bindings_.size(); i-- > 0;) {
    if (bindings_[i].id == id && bindings_[i].handler == handler)
      bindings_.erase(bindings_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

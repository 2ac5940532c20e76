/*
 * Keeps the process-wide ProxyAndServerManager, whose Init opens the quote connection through
 * DataCenterManager. Environment variables can redirect that connection or make SaveServers hang
 * on purpose.
 */
#include "app/main/standins/shell_standins.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/hq_protocal.h"

namespace {

// A plain pointer without a lock, so creation and destruction belong on one thread. After
// DestroyInstance the next GetInstance builds a new object.
ProxyAndServerManager* g_server_manager = nullptr;

// The match is exact: "proxy" hangs SaveServers, "Proxy" does not.
bool HangRequested(const char* who) {
  const char* env = std::getenv("VSKA_STANDIN_HANG");
  return env != nullptr && std::strcmp(env, who) == 0;
}

}  // namespace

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
  // An unset or empty variable falls back to the default address.
  param.addr = env && *env ? env : data_center::net::DefaultHqServerAddr();
  param.serverName = data_center::net::HqProtocal::kDefaultServerName;
  fw::log::LogInfo("[ProxyAndServerManager::Init] connect quote server:%s", param.addr.c_str());
  return data_center::DataCenterManager::GetInstance()->ConnectHqServer(param);
}

void ProxyAndServerManager::SaveServers() {
  fw::log::LogInfo("[ProxyAndServerManager::SaveServers] servers saved");
  if (HangRequested("proxy")) {
    fw::log::LogInfoForce("[ProxyAndServerManager::SaveServers] hanging on request");
    // Never returns, so whatever the caller does after SaveServers is not reached.
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

/*
 * Keeps the address and server name last given for the quote connection, and passes starts and
 * stops on to the one HqConnection. Before Init runs, the getters report the configured default
 * address and kDefaultServerName. Afterwards they report what Init was given, even when the start
 * itself failed.
 */
#include "datacenter/hq_protocal.h"

#include "base/log.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace data_center::net {

std::string DefaultHqServerAddr() {
  const std::string file = sysapi::JoinPath(sysapi::InstallDir(), "config/hq_account.ini");
  char host[256] = {};
  sysapi::GetPrivateProfileStringA("HqServer", "DefaultHost", "127.0.0.1", host, sizeof(host),
                                   file.c_str());
  return std::string(host) + ":10003";
}

HqProtocal* HqProtocal::GetInstance() {
  static HqProtocal* const instance = new HqProtocal();
  return instance;
}

HqProtocal::HqProtocal() : addr_(DefaultHqServerAddr()), server_name_(kDefaultServerName) {}

bool HqProtocal::Init(const std::string& addr,
                      const std::string& server_name,
                      const HqProxySettings& proxy) {
  {
    // The lock covers the two stores only and is released before Start, so addr() and
    // server_name() never wait behind a connection attempt.
    std::lock_guard<std::mutex> lock(lock_);
    addr_ = addr;
    server_name_ = server_name;
  }
  const bool ok = HqConnection::GetInstance()->Start(addr, server_name, proxy);
  fw::log::LogInfo("HqProtocal::Init|addr=%s, succ=%d", addr.c_str(), ok ? 1 : 0);
  return ok;
}

bool HqProtocal::Disconnect() {
  fw::log::LogInfo("HqProtocal::Disconnect");
  return HqConnection::GetInstance()->Stop();
}

void HqProtocal::UnInit() {
  fw::log::LogInfo("HqProtocal::UnInit");
  HqConnection::GetInstance()->Stop();
}

std::string HqProtocal::addr() const {
  std::lock_guard<std::mutex> lock(lock_);
  return addr_;
}

std::string HqProtocal::server_name() const {
  std::lock_guard<std::mutex> lock(lock_);
  return server_name_;
}

}  // namespace data_center::net

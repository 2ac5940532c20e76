#ifndef DATACENTER_HQ_PROTOCAL_H_
#define DATACENTER_HQ_PROTOCAL_H_

// data_center::net::HqProtocal: keeps the configured quote-server address and
// server name and starts, stops and restarts the data center's quote
// connection (HqConnection).
//
// Threads: called by the server-connectivity code (Init, Disconnect) and at
// shutdown (UnInit, after the data center's threads have stopped); the
// stored texts are guarded by one lock.
// Ownership: one instance, created on first use, lives to process exit.

#include <mutex>
#include <string>

#include "datacenter/hq_connection.h"

namespace data_center::net {

class HqProtocal {
 public:
  // The server name used until Init sets one.
  static constexpr char kDefaultServerName[] = "HQSys.HqProxy.HqPrxoyObj";

  static HqProtocal* GetInstance();

  HqProtocal(const HqProtocal&) = delete;
  HqProtocal& operator=(const HqProtocal&) = delete;

  // Stores |addr| and |server_name| and starts the connection; the result of
  // HqConnection::Start.
  bool Init(const std::string& addr, const std::string& server_name, const HqProxySettings& proxy);
  bool Disconnect();
  void UnInit();

  std::string addr() const;
  std::string server_name() const;

 private:
  HqProtocal();

  mutable std::mutex lock_;
  std::string addr_;
  std::string server_name_;
};

// The built-in quote-server address before Init: the host from the
// installation's configuration (config/hq_account.ini, section "HqServer",
// key "DefaultHost"; "127.0.0.1" when absent) with port 10003.
std::string DefaultHqServerAddr();

}  // namespace data_center::net

#endif  // DATACENTER_HQ_PROTOCAL_H_

// The network runtime's table of framed connections and its periodic check
// (reconnect lost connections, apply the silence rule, ask idle ones for
// heartbeats).
//
// Threads: the interface operations are for any thread. The table is
// guarded by |table_lock_| (shared for lookups, exclusive for changes and
// the check). The check timer and |stopped_| belong to the worker thread
// (the thread that runs |io_|); UnInit does its work there and waits.
// Ownership: created and deleted by the runtime factory; owns the table's
// references to the connections.
#ifndef QNET_INTERNAL_CONNECTION_MANAGER_H_
#define QNET_INTERNAL_CONNECTION_MANAGER_H_

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include "qnet/i_connection_manager.h"
#include "qnet/net_options.h"

namespace qnet::connection {

class Connection;

class ConnectionManager : public IConnectionManager {
 public:
  explicit ConnectionManager(const NetOptions& options = NetOptions());
  virtual ~ConnectionManager();
  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  // |io| is not owned and outlives this; a thread must be running it.
  // Runs the first check at once and arms the periodic one.
  bool Init(boost::asio::io_context* io);
  // Stops the check and closes and removes every connection, on the worker
  // thread; returns when that is done.
  bool UnInit();

  // IConnectionManager:
  bool Open(long* conn_id) override;
  bool SetRecvDataCallback(long conn_id, RecvDataCallback fn) override;
  bool SetSendDataCallback(long conn_id, SendDataCallback fn) override;
  bool SetConnStatusChangeCallback(long conn_id, ConnStatusChangeCallback fn) override;
  bool SetHeartbeatCallback(long conn_id, HeartbeatCallback fn) override;
  bool Connected(long conn_id, const char* addr) override;
  long Send(long conn_id, const char* data, uint32_t len) override;
  long DirectSend(long conn_id, const char* data, uint32_t len) override;
  void DisConn(long conn_id) override;
  bool Close(long conn_id) override;
  bool SetAutoReconnect(long conn_id, bool on) override;
  bool EnableHeartBeat(long conn_id, bool on) override;
  void SetProxyInfo(long conn_id,
                    enum_ProxyType type,
                    const char* proxy_addr,
                    const char* user,
                    const char* password) override;
  bool IsConnConnected(long conn_id) override;
  bool RefreshConnect(long conn_id, const char* addr) override;
  bool IsMaxReconnectTimes(long conn_id) override;
  bool SetReconnectTimes(long conn_id, int times) override;
  void GetRemoteIP(long conn_id, std::string& ip) override;

  // Closes and removes every connection, in ascending id order.
  void Clear();
  // True when |addr| holds a colon-separated host and port (the format
  // only; the connection checks host and port when it connects).
  bool IsAddrValid(const char* addr);
  std::shared_ptr<Connection> GetConnection(long conn_id);
  std::shared_ptr<Connection> ReleaseConnection(long conn_id);
  // Worker thread (and once from Init). The periodic check.
  void CheckConnection(const boost::system::error_code& ec);

  const NetOptions& options() const { return options_; }

 private:
  void ArmTimer();

  boost::asio::io_context* io_ = nullptr;
  const NetOptions options_;
  std::unique_ptr<boost::asio::steady_timer> check_timer_;
  bool stopped_ = false;  // Worker thread, after Init.
  std::shared_mutex table_lock_;
  std::map<long, std::shared_ptr<Connection>> connections_;
};

}  // namespace qnet::connection

#endif  // QNET_INTERNAL_CONNECTION_MANAGER_H_

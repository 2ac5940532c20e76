#include "qnet/internal/connection_manager.h"

#include <exception>
#include <future>
#include <utility>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/asio/post.hpp>

#include "qnet/internal/connection.h"
#include "qnet/internal/net_log.h"

namespace qnet::connection {

#define MGR_NAME(method) "qnet::connection::ConnectionManager::" method

ConnectionManager::ConnectionManager(const NetOptions& options) : options_(options) {}

ConnectionManager::~ConnectionManager() = default;

bool ConnectionManager::Init(boost::asio::io_context* io) {
  NLOG_INFO(MGR_NAME("Init"), "|beg");
  if (io == nullptr)
    return false;
  io_ = io;
  check_timer_ = std::make_unique<boost::asio::steady_timer>(*io_);
  CheckConnection(boost::system::error_code());
  NLOG_INFO(MGR_NAME("Init"), "|end");
  return true;
}

bool ConnectionManager::UnInit() {
  NLOG_INFO(MGR_NAME("UnInit"), "|beg");
  if (io_ != nullptr) {
    // The timer and the sockets belong to the worker thread: stop and
    // close there, so that no handler runs on a socket being closed and
    // status functions are called from the worker as always.
    auto work = [this] {
      stopped_ = true;
      if (check_timer_)
        check_timer_->cancel();
      Clear();
    };
    if (io_->get_executor().running_in_this_thread() || io_->stopped()) {
      work();
    } else {
      std::promise<void> done;
      boost::asio::post(*io_, [this, &work, &done] {
        work();
        // The cancelled check's handler is queued by now; this barrier runs
        // after it, so nothing of the manager is touched once UnInit
        // returns.
        boost::asio::post(*io_, [&done] { done.set_value(); });
      });
      done.get_future().wait();
    }
  }
  NLOG_INFO(MGR_NAME("UnInit"), "|end");
  return true;
}

void ConnectionManager::ArmTimer() {
  check_timer_->expires_after(options_.check_period);
  check_timer_->async_wait([this](const boost::system::error_code& ec) { CheckConnection(ec); });
}

void ConnectionManager::CheckConnection(const boost::system::error_code& ec) {
  NLOG_DEBUG(MGR_NAME("CheckConnection"), "|error=" << ec.message());
  if (ec || stopped_) {
    // Cancelled by UnInit: the check ends here. A check that was already
    // due when UnInit cancelled the timer runs without an error code.
    NLOG_ERROR(MGR_NAME("CheckConnection"), (ec ? ec.message() : std::string("stopped")));
    return;
  }
  std::unique_lock<std::shared_mutex> lock(table_lock_);
  const int64_t now = options_.Now();
  for (auto& [id, conn] : connections_) {
    // One connection's failure must not end the check for the others.
    try {
      if (!conn->IsSocketOpen()) {
        // A connect still looking its address up has no socket yet: it is
        // under way, not lost. Restarting it would report a disconnect, use
        // up a retry and, with a lookup longer than the period, never let
        // the connect finish.
        if (conn->status() == CONN_STATUS_CONNECTING)
          continue;
        if (conn->auto_reconnect()) {
          conn->ReConnect();
          NLOG_WARN(MGR_NAME("CheckConnection"),
                    "|reconnect, conn_id=" << id << ", addr=" << conn->server_addr());
        } else {
          NLOG_WARN(MGR_NAME("CheckConnection"),
                    "|reconnect Disable, conn_id=" << id << ", addr=" << conn->server_addr());
        }
        continue;
      }
      conn->CheckServerStatus();
      if (conn->IsSocketOpen() && conn->heartbeat() &&
          now - conn->last_send_time() > options_.heartbeat_after_s) {
        NLOG_INFO("qnet::connection::Connection::SendHeartBeat", "|");
        std::shared_ptr<Connection> c = conn;
        boost::asio::post(*io_, [c] { c->SendHeartBeatInner(); });
      }
    } catch (const std::exception& e) {
      NLOG_ERROR(MGR_NAME("CheckConnection"), "|exp:" << e.what() << ", conn_id=" << id);
    } catch (...) {
      NLOG_ERROR(MGR_NAME("CheckConnection"), "|unknown exception, conn_id=" << id);
    }
  }
  // Re-armed whatever happened above, until UnInit cancels it.
  try {
    ArmTimer();
  } catch (const std::exception& e) {
    NLOG_ERROR(MGR_NAME("CheckConnection"), "|exp:" << e.what());
  }
}

bool ConnectionManager::IsAddrValid(const char* addr) {
  if (addr == nullptr)
    return false;
  std::vector<std::string> pieces;
  std::string text(addr);
  boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(":"));
  if (pieces.size() > 1)
    return true;
  NLOG_ERROR(MGR_NAME("IsAddrValid"), "|wrong addr format. addr=" << text);
  return false;
}

std::shared_ptr<Connection> ConnectionManager::GetConnection(long conn_id) {
  NLOG_DEBUG(MGR_NAME("GetConnection"), "|id=" << conn_id);
  std::shared_lock<std::shared_mutex> lock(table_lock_);
  auto it = connections_.find(conn_id);
  if (it == connections_.end()) {
    NLOG_WARN(MGR_NAME("GetConnection"), "|not found. id=" << conn_id);
    return nullptr;
  }
  return it->second;
}

std::shared_ptr<Connection> ConnectionManager::ReleaseConnection(long conn_id) {
  NLOG_INFO(MGR_NAME("ReleaseConnection"), "|id=" << conn_id);
  std::unique_lock<std::shared_mutex> lock(table_lock_);
  auto it = connections_.find(conn_id);
  if (it == connections_.end())
    return nullptr;
  std::shared_ptr<Connection> conn = std::move(it->second);
  connections_.erase(it);
  return conn;
}

bool ConnectionManager::Open(long* conn_id) {
  if (conn_id == nullptr || io_ == nullptr) {
    NLOG_ERROR(MGR_NAME("Open"), "|invalid args");
    return false;
  }
  long id;
  {
    std::unique_lock<std::shared_mutex> lock(table_lock_);
    auto conn = std::make_shared<Connection>(*io_, options_);
    id = conn->id();
    connections_.emplace(id, std::move(conn));
  }
  *conn_id = id;
  NLOG_INFO(MGR_NAME("Open"), "|conn_id=" << id);
  return true;
}

#define FIND_OR_FAIL(method, conn_id, fail_value)                              \
  auto conn = GetConnection(conn_id);                                          \
  if (!conn) {                                                                 \
    NLOG_ERROR(MGR_NAME(method), "|get connection fail. conn_id=" << conn_id); \
    return fail_value;                                                         \
  }

bool ConnectionManager::SetRecvDataCallback(long conn_id, RecvDataCallback fn) {
  NLOG_INFO(MGR_NAME("SetRecvDataCallback"), "|conn_id=" << conn_id);
  FIND_OR_FAIL("SetRecvDataCallback", conn_id, false);
  conn->set_recv_callback(fn);
  return true;
}

bool ConnectionManager::SetSendDataCallback(long conn_id, SendDataCallback fn) {
  NLOG_INFO(MGR_NAME("SetSendDataCallback"), "|conn_id=" << conn_id);
  FIND_OR_FAIL("SetSendDataCallback", conn_id, false);
  conn->set_send_callback(fn);
  return true;
}

bool ConnectionManager::SetConnStatusChangeCallback(long conn_id, ConnStatusChangeCallback fn) {
  NLOG_INFO(MGR_NAME("SetConnStatusChangeCallback"), "|conn_id=" << conn_id);
  FIND_OR_FAIL("SetConnStatusChangeCallback", conn_id, false);
  conn->set_status_callback(fn);
  return true;
}

bool ConnectionManager::SetHeartbeatCallback(long conn_id, HeartbeatCallback fn) {
  NLOG_INFO(MGR_NAME("SetHeartbeatCallback"), "|conn_id=" << conn_id);
  FIND_OR_FAIL("SetHeartbeatCallback", conn_id, false);
  conn->set_heartbeat_callback(fn);
  return true;
}

bool ConnectionManager::Connected(long conn_id, const char* addr) {
  if (!IsAddrValid(addr)) {
    NLOG_ERROR(MGR_NAME("Connected"), "|invalid args, conn_id=" << conn_id);
    return false;
  }
  NLOG_INFO(MGR_NAME("Connected"), "|conn_id=" << conn_id << ", addr=" << addr);
  FIND_OR_FAIL("Connected", conn_id, false);
  return conn->Start(addr);
}

long ConnectionManager::Send(long conn_id, const char* data, uint32_t len) {
  if (data == nullptr || len == 0) {
    NLOG_ERROR(MGR_NAME("Send"), "|invalid args. conn_id=" << conn_id);
    return -1;
  }
  NLOG_DEBUG(MGR_NAME("Send"), "|conn_id=" << conn_id << ", buff_len=" << len);
  auto conn = GetConnection(conn_id);
  if (!conn) {
    NLOG_ERROR(MGR_NAME("Send"), "|not found. conn_id=" << conn_id);
    return -1;
  }
  return conn->Send(data, len);
}

long ConnectionManager::DirectSend(long conn_id, const char* data, uint32_t len) {
  if (data == nullptr || len == 0) {
    NLOG_ERROR(MGR_NAME("DirectSend"), "|invalid args. conn_id=" << conn_id);
    return -1;
  }
  NLOG_DEBUG(MGR_NAME("DirectSend"), "|conn_id=" << conn_id << ", buff_len=" << len);
  auto conn = GetConnection(conn_id);
  if (!conn) {
    NLOG_ERROR(MGR_NAME("DirectSend"), "|not found. conn_id=" << conn_id);
    return -1;
  }
  return conn->DirectSend(data, len);
}

void ConnectionManager::DisConn(long conn_id) {
  auto conn = GetConnection(conn_id);
  if (!conn) {
    NLOG_ERROR(MGR_NAME("DisConn"), "|not found. conn_id=" << conn_id);
    return;
  }
  conn->DisConn();
}

bool ConnectionManager::Close(long conn_id) {
  auto conn = ReleaseConnection(conn_id);
  if (!conn) {
    NLOG_ERROR(MGR_NAME("Close"), "|release connection. conn_id=" << conn_id);
    return false;
  }
  conn->Close();
  return true;
}

void ConnectionManager::Clear() {
  NLOG_INFO(MGR_NAME("Clear"), "|beg");
  std::vector<long> ids;
  {
    std::shared_lock<std::shared_mutex> lock(table_lock_);
    for (const auto& entry : connections_)
      ids.push_back(entry.first);
  }
  for (long id : ids) {
    NLOG_INFO(MGR_NAME("Clear"), "|close conn. id=" << id);
    Close(id);
  }
  NLOG_INFO(MGR_NAME("Clear"), "|end");
}

bool ConnectionManager::SetAutoReconnect(long conn_id, bool on) {
  FIND_OR_FAIL("SetAutoReconnect", conn_id, false);
  conn->set_auto_reconnect(on);
  return true;
}

bool ConnectionManager::EnableHeartBeat(long conn_id, bool on) {
  FIND_OR_FAIL("EnableHeartBeat", conn_id, false);
  conn->set_heartbeat(on);
  return true;
}

void ConnectionManager::SetProxyInfo(long conn_id,
                                     enum_ProxyType type,
                                     const char* proxy_addr,
                                     const char* user,
                                     const char* password) {
  FIND_OR_FAIL("SetProxyInfo", conn_id, );
  conn->SetProxyInfo(type, proxy_addr, user, password);
}

bool ConnectionManager::IsConnConnected(long conn_id) {
  auto conn = GetConnection(conn_id);
  return conn && conn->status() == CONN_STATUS_CONNECTED;
}

bool ConnectionManager::RefreshConnect(long conn_id, const char* addr) {
  FIND_OR_FAIL("RefreshConnect", conn_id, false);
  conn->set_server_addr(addr ? addr : "");
  conn->set_reconnect_times(0);
  return true;
}

bool ConnectionManager::IsMaxReconnectTimes(long conn_id) {
  FIND_OR_FAIL("IsMaxReconnectTimes", conn_id, false);
  return conn->reconnect_times() == 3;
}

bool ConnectionManager::SetReconnectTimes(long conn_id, int times) {
  FIND_OR_FAIL("SetReconnectTimes", conn_id, false);
  conn->set_reconnect_times(times);
  return true;
}

void ConnectionManager::GetRemoteIP(long conn_id, std::string& ip) {
  FIND_OR_FAIL("GetRemoteIP", conn_id, );
  ip = conn->remote_ip();
}

}  // namespace qnet::connection

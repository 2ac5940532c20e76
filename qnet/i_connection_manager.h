// The network runtime's interface for framed TCP connections, handed out by
// the runtime factory (QNETFactory::GetConnectionManager).
#ifndef QNET_I_CONNECTION_MANAGER_H_
#define QNET_I_CONNECTION_MANAGER_H_

#include <cstdint>
#include <string>

namespace qnet {

// Status of a framed connection. A new connection starts disconnected.
enum enum_ConnStatus {
  CONN_STATUS_CONNECTED = 0,
  CONN_STATUS_CONNECTING = 1,
  CONN_STATUS_DISCONNECTED = 2,
};

// Proxy in front of the server.
enum enum_ProxyType {
  PROXY_TYPE_NONE = 0,
  PROXY_TYPE_HTTP = 1,
  PROXY_TYPE_SOCKS4 = 2,
  PROXY_TYPE_SOCKS5 = 3,
};

// Callbacks are plain functions; the connection id comes first. Receive,
// send and heartbeat functions run on the runtime's worker thread, and so
// does the status function.
// |frame| is the whole frame, header included, valid only during the call.
typedef void (*RecvDataCallback)(long conn_id, const char* frame, uint32_t length);
typedef void (*SendDataCallback)(long conn_id, long send_id, bool success);
typedef void (*ConnStatusChangeCallback)(long conn_id, enum_ConnStatus status);
typedef void (*HeartbeatCallback)(long conn_id);

// Framed connections addressed by id. Any thread. Failures are reported as
// false, -1 or an unchanged out value with an error line in the runtime's
// log; nothing throws.
class IConnectionManager {
 public:
  // Creates a connection and stores its id in |*conn_id|.
  virtual bool Open(long* conn_id) = 0;
  virtual bool SetRecvDataCallback(long conn_id, RecvDataCallback fn) = 0;
  virtual bool SetSendDataCallback(long conn_id, SendDataCallback fn) = 0;
  virtual bool SetConnStatusChangeCallback(long conn_id, ConnStatusChangeCallback fn) = 0;
  virtual bool SetHeartbeatCallback(long conn_id, HeartbeatCallback fn) = 0;
  // Starts connecting to |addr| ("host:port"); the outcome arrives through
  // the status function.
  virtual bool Connected(long conn_id, const char* addr) = 0;
  // Sends |len| bytes behind a 12-byte header of the runtime's own. Returns
  // the send id or -1.
  virtual long Send(long conn_id, const char* data, uint32_t len) = 0;
  // Sends |len| bytes unchanged (whole frames). Returns the send id or -1.
  virtual long DirectSend(long conn_id, const char* data, uint32_t len) = 0;
  // Closes the socket; the connection stays and may be reconnected.
  virtual void DisConn(long conn_id) = 0;
  // Closes and removes the connection.
  virtual bool Close(long conn_id) = 0;
  virtual bool SetAutoReconnect(long conn_id, bool on) = 0;
  virtual bool EnableHeartBeat(long conn_id, bool on) = 0;
  virtual void SetProxyInfo(long conn_id,
                            enum_ProxyType type,
                            const char* proxy_addr,
                            const char* user,
                            const char* password) = 0;
  virtual bool IsConnConnected(long conn_id) = 0;
  // Replaces the server address and resets the reconnect count; connects
  // nothing itself.
  virtual bool RefreshConnect(long conn_id, const char* addr) = 0;
  virtual bool IsMaxReconnectTimes(long conn_id) = 0;
  virtual bool SetReconnectTimes(long conn_id, int times) = 0;
  virtual void GetRemoteIP(long conn_id, std::string& ip) = 0;

 protected:
  ~IConnectionManager() = default;
};

}  // namespace qnet

#endif  // QNET_I_CONNECTION_MANAGER_H_

// Proxy handshakes of framed connections: SOCKS4, SOCKS5 (with optional
// user name and password) and HTTP CONNECT (with optional Basic
// authorisation), run on a connection's already connected socket.
//
// A handshake reports its progress as a stage through the callback the
// connection installs; stage 4 means the tunnel stands, stage 5 that it
// failed. Every method runs on the runtime's worker thread. The proxy holds
// its connection weakly; each pending read, write, lookup or timer holds
// the proxy and the connection, so neither goes away under a completion.
#ifndef QNET_INTERNAL_PROXY_HANDSHAKE_H_
#define QNET_INTERNAL_PROXY_HANDSHAKE_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

namespace qnet::connection {
class Connection;
}

namespace qnet::proxy {

namespace proxy_struct {
enum enum_ProxyStageType {
  PROXY_STAGE_NONE = 0,
  PROXY_STAGE_FIRST = 1,    // First request sent, its reply awaited.
  PROXY_STAGE_AUTH = 2,     // SOCKS5 user name/password sub-negotiation.
  PROXY_STAGE_CONNECT = 3,  // SOCKS5 CONNECT request.
  PROXY_STAGE_SUCCESS = 4,  // Tunnel ready.
  PROXY_STAGE_FAIL = 5,     // Handshake failed or proxy disconnected.
};
}  // namespace proxy_struct

// Longest user name or password SOCKS5 can carry (one length byte each).
inline constexpr size_t kMaxSocksCredentialLen = 255;

class proxy_base : public std::enable_shared_from_this<proxy_base> {
 public:
  using StageCallback = std::function<void(int stage)>;

  virtual ~proxy_base();

  // Starts the handshake on the connection's connected socket. False when
  // it could not start (the failure is also reported as stage 5).
  virtual bool ConnectProxy();
  virtual bool SendProxyPacket() = 0;
  virtual bool RecvProxyPacket(const boost::system::error_code& error,
                               size_t bytes_transferred) = 0;
  // Reply bytes to read at the current stage; 0 when none.
  virtual int GetRecvPacketLength() = 0;
  virtual bool BindProxyRead();
  virtual bool SendProxyBuffer(size_t length);
  virtual void SendProxyCallback(const boost::system::error_code& error, size_t bytes_transferred);
  virtual void ResetProxySendBuffer();
  virtual void ResetProxyRecvBuffer();
  // Ends the handshake as failed (stage 5). The socket is left to the
  // connection.
  virtual void DisConn();
  // Ends the handshake as succeeded (stage 4).
  virtual void connSuccess();

  void SetProxyInfo(const char* proxy_addr, const char* user, const char* password);
  void SetProxyStage(int stage);
  boost::asio::ip::tcp::socket* GetSocket();

  // Set by the connection before the handshake starts.
  void set_connection(std::weak_ptr<connection::Connection> conn) { connection_ = std::move(conn); }
  void set_stage_callback(StageCallback cb) { proxy_stage_changedCallback = std::move(cb); }
  void set_dst_addr(const std::string& addr) { dst_addr_ = addr; }
  void set_limits(std::chrono::milliseconds timeout, size_t max_reply_len) {
    timeout_ = timeout;
    max_reply_len_ = max_reply_len;
  }
  int proxy_type() const { return proxy_type_; }
  int stage() const { return stage_; }

 protected:
  proxy_base(int proxy_type, const char* kind_name);

  // Resolves what the kind needs of the destination, then calls |done|
  // with true, or logs and calls it with false.
  virtual void PrepareDestination(std::function<void(bool)> done);
  // Handshake round check for completions: false when the handshake they
  // belong to is over or was replaced by a newer one.
  bool Current(uint32_t round) const {
    return round == round_ && stage_ != proxy_struct::PROXY_STAGE_SUCCESS &&
           stage_ != proxy_struct::PROXY_STAGE_FAIL;
  }
  void CancelTimer();
  // Arms the read of GetRecvPacketLength() reply bytes; completion goes to
  // RecvProxyPacket. BindProxyRead is this plus SendProxyPacket.
  bool ArmProxyRead();
  // Splits the destination and resolves its host to IPv4 bytes (network
  // order) and the port (host order). Asynchronous for host names.
  void ResolveDestinationV4(std::function<void(bool)> done);

  std::string dst_addr_;
  int proxy_type_;
  std::weak_ptr<connection::Connection> connection_;
  int stage_ = proxy_struct::PROXY_STAGE_NONE;
  std::string proxy_addr_;
  std::string user_;
  std::string password_;
  std::vector<unsigned char> send_buffer_;
  std::vector<unsigned char> recv_buffer_;
  StageCallback proxy_stage_changedCallback;

  uint32_t round_ = 0;
  std::chrono::milliseconds timeout_{10000};
  size_t max_reply_len_ = 8192;
  std::unique_ptr<boost::asio::steady_timer> timer_;
  std::unique_ptr<boost::asio::ip::tcp::resolver> resolver_;
  std::array<unsigned char, 4> dst_ip_{};
  uint16_t dst_port_ = 0;
};

class proxy_socks4 : public proxy_base {
 public:
  proxy_socks4();
  ~proxy_socks4() override;
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, size_t bytes_transferred) override;
  int GetRecvPacketLength() override;

 protected:
  void PrepareDestination(std::function<void(bool)> done) override;
};

class proxy_socks5 : public proxy_base {
 public:
  proxy_socks5();
  ~proxy_socks5() override;
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, size_t bytes_transferred) override;
  int GetRecvPacketLength() override;

 protected:
  void PrepareDestination(std::function<void(bool)> done) override;

 private:
  // The CONNECT reply is read in two parts: its first five bytes name the
  // bound address's type (and a domain's length), the rest follows.
  bool connect_reply_head_done_ = false;
  int connect_reply_rest_ = 0;
};

// HTTP CONNECT. The reply head is read up to its blank line (bounded by
// the limit set with set_limits) without consuming any byte behind it,
// and must carry a 2xx status.
class proxy_http : public proxy_base {
 public:
  proxy_http();
  ~proxy_http() override;
  bool BindProxyRead() override;
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, size_t bytes_transferred) override;
  int GetRecvPacketLength() override;

 private:
  void WaitReplyBytes(uint32_t round);
  void OnReplyReadable(uint32_t round, const boost::system::error_code& ec);
  std::string reply_head_;
};

// A new proxy of |proxy_type| (1 HTTP, 2 SOCKS4, 3 SOCKS5); empty for any
// other value.
std::shared_ptr<proxy_base> CreateProxy(int proxy_type);

// True when |reply| (a reply head) starts with an HTTP status line whose
// code is 2xx.
bool IsHttpConnectSuccess(const std::string& reply);

}  // namespace qnet::proxy

#endif  // QNET_INTERNAL_PROXY_HANDSHAKE_H_

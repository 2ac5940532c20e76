/*
 * Runs the client side of a SOCKS4, SOCKS5 or HTTP CONNECT handshake on a connection's socket.
 * ConnectProxy opens a round: it starts a timer, has the destination prepared, enters
 * PROXY_STAGE_FIRST, arms the read and sends the first packet. Replies reach RecvProxyPacket,
 * which ends the handshake or moves to the next stage and binds again. The stage decides which
 * packet is sent and how much is read, so it has to be set before binding. Outcomes travel through
 * proxy_stage_changedCallback. Handlers hold the proxy and its connection alive and carry their
 * round number, so late ones are ignored.
 */
#include "qnet/internal/proxy_handshake.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "qnet/i_connection_manager.h"
#include "qnet/internal/connection.h"
#include "qnet/internal/net_log.h"
#include "qnet/internal/qnet_util.h"

namespace qnet::proxy {

namespace {

using boost::asio::ip::tcp;
using proxy_struct::PROXY_STAGE_AUTH;
using proxy_struct::PROXY_STAGE_CONNECT;
using proxy_struct::PROXY_STAGE_FAIL;
using proxy_struct::PROXY_STAGE_FIRST;
using proxy_struct::PROXY_STAGE_NONE;
using proxy_struct::PROXY_STAGE_SUCCESS;

constexpr char kBase[] = "qnet::proxy::proxy_base::";
constexpr char kHttpReplyEnd[] = "\r\n\r\n";

// Starts an asynchronous |op| ("async_read", "async_write"); when starting it throws, logs
// under |name|, runs |fail| (the caller drops the connection) and returns false.
template <typename Start, typename Fail>
bool StartAsync(const std::string& name, const char* op, Start start, Fail fail) {
  // Asio does not run a completion handler inside the call that starts the operation, so only
  // errors of starting are caught here. Errors of the transfer itself arrive in the handler's
  // error code.
  try {
    start();
  } catch (const std::exception& e) {
    NLOG_ERROR(name, "|" << op << " exception. "
                         << ", exp=" << e.what());
    fail();
    return false;
  } catch (...) {
    NLOG_ERROR(name, "|unknown exception");
    fail();
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// proxy_base

proxy_base::proxy_base(int proxy_type, const char* kind_name) : proxy_type_(proxy_type) {
  NLOG_INFO("qnet::proxy::proxy_base::proxy_base", "");
  NLOG_INFO(kind_name, "");
}

proxy_base::~proxy_base() {
  NLOG_INFO("qnet::proxy::proxy_base::~proxy_base", "");
}

// Null arguments are stored as empty text, because a std::string cannot be assigned from a null
// pointer. For the HTTP kind an empty user means that no credentials are sent.
void proxy_base::SetProxyInfo(const char* proxy_addr, const char* user, const char* password) {
  proxy_addr_ = proxy_addr ? proxy_addr : "";
  user_ = user ? user : "";
  password_ = password ? password : "";
  // The password never reaches the log.
  NLOG_INFO("qnet::proxy::proxy_base::SetProxyInfo",
            "|proxy addr=" << proxy_addr_ << "|proxy user" << user_);
}

void proxy_base::SetProxyStage(int stage) {
  // Repeating the current stage does nothing, so several failure paths may call DisConn in one
  // round and the failure is reported once.
  if (stage == stage_)
    return;
  stage_ = stage;
  NLOG_INFO("qnet::proxy::proxy_base::SetProxyStage", "| proxyStage=" << stage);
  // Stopped before the callback hears of the end. A wait that is still pending then completes with
  // an error and its handler returns.
  if (stage == PROXY_STAGE_SUCCESS || stage == PROXY_STAGE_FAIL)
    CancelTimer();
  if (proxy_stage_changedCallback)
    proxy_stage_changedCallback(stage);
}

// The connection is held weakly, and null means that it is gone. The raw pointer does not keep the
// socket alive; the asynchronous operations capture a shared pointer to the connection for that.
tcp::socket* proxy_base::GetSocket() {
  auto conn = connection_.lock();
  if (!conn) {
    NLOG_ERROR("qnet::proxy::proxy_base::GetSocket", "|invalid connection .");
    return nullptr;
  }
  return &conn->socket();
}

// Fails the round. No socket is closed here; the stage callback carries the failure out to its
// listener.
void proxy_base::DisConn() {
  NLOG_INFO("qnet::proxy::proxy_base::DisConn", "");
  SetProxyStage(PROXY_STAGE_FAIL);
}

void proxy_base::connSuccess() {
  NLOG_INFO("qnet::proxy::proxy_base::connSuccess", "");
  SetProxyStage(PROXY_STAGE_SUCCESS);
}

void proxy_base::ResetProxySendBuffer() {
  NLOG_INFO("qnet::proxy::proxy_base::ResetProxySendBuffer", "");
  send_buffer_.clear();
}

void proxy_base::ResetProxyRecvBuffer() {
  NLOG_INFO("qnet::proxy::proxy_base::ResetProxyRecvBuffer", "");
  recv_buffer_.clear();
}

void proxy_base::CancelTimer() {
  if (timer_)
    timer_->cancel();
}

// True says only that the checks passed and the round was started. The round may already have
// failed by then, for instance when the first packet could not be sent, so the outcome has to be
// taken from the callback. False comes after DisConn.
bool proxy_base::ConnectProxy() {
  const std::string name = std::string(kBase) + "ConnectProxy";
  if (!util::IsAddrValid(dst_addr_) || !util::IsAddrValid(proxy_addr_)) {
    NLOG_ERROR(name, "|invalid addr. " << dst_addr_ << "| proxy addr" << proxy_addr_);
    DisConn();
    return false;
  }
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    NLOG_ERROR(name, "|invalid socket. ");
    DisConn();
    return false;
  }
  if (!proxy_stage_changedCallback) {
    NLOG_ERROR(name, "|invalid proxy_stage_changedCallback. ");
    DisConn();
    return false;
  }
  // A new round: completions of an earlier handshake are ignored.
  ++round_;
  // Written directly, so the callback is not told of the reset. It also clears a PROXY_STAGE_FAIL
  // left by an earlier round, without which a new failure would be no change and go unreported.
  stage_ = PROXY_STAGE_NONE;
  const uint32_t round = round_;
  auto self = shared_from_this();
  auto conn = connection_.lock();

  // The whole handshake has one time limit.
  timer_ = std::make_unique<boost::asio::steady_timer>(socket->get_executor());
  timer_->expires_after(timeout_);
  // Cancelling or replacing the timer completes this wait with an error, which is not a timeout.
  timer_->async_wait([self, conn, round](const boost::system::error_code& ec) {
    if (ec || !self->Current(round))
      return;
    NLOG_ERROR("qnet::proxy::proxy_base::ConnectProxy",
               "|proxy handshake timeout. addr=" << self->proxy_addr_
                                                 << ", ms=" << self->timeout_.count());
    self->DisConn();
  });

  PrepareDestination([self, conn, round](bool ok) {
    // A name lookup may finish after the timer has failed the round or after a newer round has
    // begun; in both cases nothing may be sent.
    if (self->round_ != round || self->stage_ == PROXY_STAGE_FAIL)
      return;
    if (!ok) {
      self->DisConn();
      return;
    }
    // Has to come before BindProxyRead: at PROXY_STAGE_NONE the reply length is 0, which would
    // fail the round.
    self->SetProxyStage(PROXY_STAGE_FIRST);
    self->BindProxyRead();
  });
  return true;
}

// Default for a kind that needs no address bytes. HTTP CONNECT uses it, since its request carries
// dst_addr_ as text and leaves the name lookup to the proxy.
void proxy_base::PrepareDestination(std::function<void(bool)> done) {
  done(true);
}

// Fills dst_port_ and dst_ip_ for the SOCKS packets. |done| is called once on each path: before
// this returns for a literal address or an early failure, and later from the resolver for a host
// name.
void proxy_base::ResolveDestinationV4(std::function<void(bool)> done) {
  std::string host;
  int port = 0;
  if (!util::GetIpPortFromAddr(dst_addr_, host, port)) {
    NLOG_ERROR("qnet::proxy::proxy_base::ResolveDestinationV4",
               "|proxy invalid dst addr=" << dst_addr_);
    done(false);
    return;
  }
  dst_port_ = static_cast<uint16_t>(port);
  boost::system::error_code ec;
  auto v4 = boost::asio::ip::make_address_v4(host, ec);
  if (!ec) {
    dst_ip_ = v4.to_bytes();
    done(true);
    return;
  }
  // A host name: looked up without blocking the worker thread; the first
  // IPv4 address of the answer is used.
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    done(false);
    return;
  }
  // Kept in a member because destroying a resolver cancels its lookup, which a local one would do
  // on return.
  resolver_ = std::make_unique<tcp::resolver>(socket->get_executor());
  auto self = shared_from_this();
  auto conn = connection_.lock();
  resolver_->async_resolve(
      tcp::v4(), host, std::to_string(port),
      [self, conn, done = std::move(done)](const boost::system::error_code& rec,
                                           const tcp::resolver::results_type& results) {
        if (rec || results.empty()) {
          NLOG_ERROR("qnet::proxy::proxy_base::ResolveDestinationV4",
                     "|proxy invalid dst addr=" << self->dst_addr_);
          done(false);
          return;
        }
        // The lookup was limited to tcp::v4(), so the conversion to an IPv4 address does not
        // throw.
        self->dst_ip_ = results.begin()->endpoint().address().to_v4().to_bytes();
        done(true);
      });
}

// One step of the handshake: the read for the reply, then the packet that asks for it. When the
// read cannot be armed, nothing is sent.
bool proxy_base::BindProxyRead() {
  if (!ArmProxyRead())
    return false;
  return SendProxyPacket();
}

// Separate from BindProxyRead because SOCKS5 reads its connect reply in two parts, and the second
// part follows no new packet.
bool proxy_base::ArmProxyRead() {
  const std::string name = std::string(kBase) + "BindProxyRead";
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    NLOG_ERROR(name, "|get conn socket fail. ");
    DisConn();
    return false;
  }
  ResetProxyRecvBuffer();
  // A length of 0 means that the current stage expects no reply, so there is nothing to wait for
  // and the round fails.
  const int n = GetRecvPacketLength();
  if (n <= 0) {
    NLOG_WARN(name, "|nRecvPacketLength <= 0. ");
    DisConn();
    return false;
  }
  // The read for the reply is armed before the request goes out.
  recv_buffer_.assign(static_cast<size_t>(n), 0);
  auto self = shared_from_this();
  auto conn = connection_.lock();
  const uint32_t round = round_;
  return StartAsync(
      name, "async_read",
      [&] {
        // async_read completes when the whole buffer is full or on an error, so a reply split over
        // several segments arrives in one call. Asio writes straight into recv_buffer_, which
        // therefore must not be resized while the read is pending.
        boost::asio::async_read(*socket, boost::asio::buffer(recv_buffer_),
                                [self, conn, round](const boost::system::error_code& ec, size_t n) {
                                  if (!self->Current(round))
                                    return;
                                  self->RecvProxyPacket(ec, n);
                                });
      },
      [this] { DisConn(); });
}

// Sends the first |length| bytes of send_buffer_. Asio does not copy them, which is why the packet
// lives in a member and not in a local of SendProxyPacket.
bool proxy_base::SendProxyBuffer(size_t length) {
  const std::string name = std::string(kBase) + "SendProxyBuffer";
  if (length == 0 || length > send_buffer_.size()) {
    NLOG_ERROR(name, "|ProxySendBuffer is null");
    DisConn();
    return false;
  }
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    NLOG_ERROR(name, "|get conn socket fail.");
    DisConn();
    return false;
  }
  NLOG_DEBUG(name, "|length=" << length);
  auto self = shared_from_this();
  auto conn = connection_.lock();
  const uint32_t round = round_;
  return StartAsync(
      name, "async_write",
      [&] {
        boost::asio::async_write(
            *socket, boost::asio::buffer(send_buffer_.data(), length),
            [self, conn, round](const boost::system::error_code& ec, size_t n) {
              if (self->round_ != round)
                return;
              self->SendProxyCallback(ec, n);
            });
      },
      [this] { DisConn(); });
}

void proxy_base::SendProxyCallback(const boost::system::error_code& error,
                                   size_t bytes_transferred) {
  const std::string name = std::string(kBase) + "SendProxyCallback";
  NLOG_DEBUG(name, "|error=" << error.message() << ", bytes_trans=" << bytes_transferred);
  // The buffer is kept until the write is done; only then it is cleared.
  std::fill(send_buffer_.begin(), send_buffer_.end(), 0);
  // A finished write moves no stage; only the reply does. A failed write ends the round at once,
  // without waiting for the time limit.
  if (error) {
    NLOG_ERROR(name, "|send fail. error=" << error.message());
    DisConn();
  }
}

// ---------------------------------------------------------------------------
// Reply reading shared by the SOCKS kinds: an error, an empty or a short
// reply ends the handshake. Returns false when the caller must stop.
namespace {
// |expected| is the reply length of the current stage, so the stage must not change between arming
// the read and this check. After false the proxy has already been moved to PROXY_STAGE_FAIL.
bool CheckedReply(proxy_base* proxy,
                  const char* name,
                  const std::string& proxy_addr,
                  const boost::system::error_code& error,
                  size_t n,
                  int expected) {
  NLOG_DEBUG(name, "|error=" << error.message() << ", bytes_trans=" << n);
  if (error || n == 0) {
    NLOG_ERROR(name, "|read fail. addr=" << proxy_addr << ", error=" << error.message()
                                         << "|buffer length = " << n);
    proxy->DisConn();
    return false;
  }
  if (static_cast<int>(n) < expected) {
    NLOG_ERROR(name, "|proxy timeout");
    proxy->DisConn();
    return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------
// SOCKS4

proxy_socks4::proxy_socks4()
    : proxy_base(PROXY_TYPE_SOCKS4, "qnet::proxy::proxy_socks4::proxy_socks4") {}

proxy_socks4::~proxy_socks4() = default;

// A SOCKS4 request has room for four address bytes and no name, so a host name is looked up before
// the handshake starts.
void proxy_socks4::PrepareDestination(std::function<void(bool)> done) {
  ResolveDestinationV4(std::move(done));
}

int proxy_socks4::GetRecvPacketLength() {
  if (proxy_type_ != PROXY_TYPE_SOCKS4)
    return 0;
  // The SOCKS4 reply has a fixed size: version, code, two port bytes and four address bytes. There
  // is one exchange, hence one stage with a length.
  return stage_ == PROXY_STAGE_FIRST ? 8 : 0;
}

// Builds nine bytes. The port goes high byte first: 443 is 0x01BB and is sent as 0x01, 0xBB. The
// closing zero ends the empty user id; user_ and password_ are not used by this kind.
bool proxy_socks4::SendProxyPacket() {
  if (stage_ != PROXY_STAGE_FIRST)
    return false;
  // VN 4, CD 1 (CONNECT), port, IPv4 address, empty user id.
  send_buffer_ = {0x04,
                  0x01,
                  static_cast<unsigned char>(dst_port_ >> 8),
                  static_cast<unsigned char>(dst_port_),
                  dst_ip_[0],
                  dst_ip_[1],
                  dst_ip_[2],
                  dst_ip_[3],
                  0x00};
  return SendProxyBuffer(send_buffer_.size());
}

bool proxy_socks4::RecvProxyPacket(const boost::system::error_code& error, size_t n) {
  const char* name = "qnet::proxy::proxy_socks4::RecvProxyPacket";
  // An exception must not leave this function: it runs inside an asio handler and would come out
  // of the loop that drives the connection.
  try {
    if (!CheckedReply(this, name, proxy_addr_, error, n, GetRecvPacketLength()))
      return false;
    if (stage_ != PROXY_STAGE_FIRST)
      return false;
    // Code 0x5A means that the request was granted; any other code ends the round. The port and
    // address in the remaining six bytes are not used.
    if (recv_buffer_[0] == 0x00 && recv_buffer_[1] == 0x5A) {
      connSuccess();
      return true;
    }
    NLOG_ERROR(name, "|proxy disconnected");
    DisConn();
  } catch (...) {
    NLOG_ERROR(name, "|unknown exp. addr=" << proxy_addr_);
    DisConn();
  }
  return false;
}

// ---------------------------------------------------------------------------
// SOCKS5

proxy_socks5::proxy_socks5()
    : proxy_base(PROXY_TYPE_SOCKS5, "qnet::proxy::proxy_socks5::proxy_socks5") {}

proxy_socks5::~proxy_socks5() = default;

// Clears the state of the two-part connect reply. Without this, a second round on the same object
// would treat the first half of its reply as the second and succeed unchecked.
void proxy_socks5::PrepareDestination(std::function<void(bool)> done) {
  connect_reply_head_done_ = false;
  connect_reply_rest_ = 0;
  ResolveDestinationV4(std::move(done));
}

int proxy_socks5::GetRecvPacketLength() {
  if (proxy_type_ != PROXY_TYPE_SOCKS5)
    return 0;
  switch (stage_) {
    case PROXY_STAGE_FIRST:
    // The method choice and the login answer are two bytes each: a version and a code.
    case PROXY_STAGE_AUTH:
      return 2;
    case PROXY_STAGE_CONNECT:
      // VER REP RSV ATYP and the first address byte, then the rest.
      return connect_reply_head_done_ ? connect_reply_rest_ : 5;
    default:
      return 0;
  }
}

// Picks the packet by stage, so SetProxyStage has to run first. A stage without a packet returns
// false and sends nothing.
bool proxy_socks5::SendProxyPacket() {
  const char* name = "qnet::proxy::proxy_socks5::SendProxyPacket";
  switch (stage_) {
    case PROXY_STAGE_FIRST:
      // Version 5, two methods: none and user name/password.
      send_buffer_ = {0x05, 0x02, 0x00, 0x02};
      break;
    case PROXY_STAGE_AUTH: {
      // Each length is sent in a single byte, so a longer text could not be described. The round
      // fails before any part of the credentials goes out.
      if (user_.size() > kMaxSocksCredentialLen || password_.size() > kMaxSocksCredentialLen) {
        NLOG_ERROR(name, "|proxy user or password longer than "
                             << kMaxSocksCredentialLen << " bytes. user_len=" << user_.size()
                             << ", password_len=" << password_.size());
        DisConn();
        return false;
      }
      // User "bob" with password "pw" becomes eight bytes: 0x01, 3, the three letters, 2, the two
      // letters. The leading 0x01 is the version of the login exchange, not of SOCKS.
      send_buffer_.clear();
      send_buffer_.push_back(0x01);
      send_buffer_.push_back(static_cast<unsigned char>(user_.size()));
      send_buffer_.insert(send_buffer_.end(), user_.begin(), user_.end());
      send_buffer_.push_back(static_cast<unsigned char>(password_.size()));
      send_buffer_.insert(send_buffer_.end(), password_.begin(), password_.end());
      break;
    }
    case PROXY_STAGE_CONNECT:
      // Version 5, command CONNECT, a reserved zero, address type 1 for IPv4, then the address and
      // the port with its high byte first: ten bytes in all.
      send_buffer_ = {0x05,
                      0x01,
                      0x00,
                      0x01,
                      dst_ip_[0],
                      dst_ip_[1],
                      dst_ip_[2],
                      dst_ip_[3],
                      static_cast<unsigned char>(dst_port_ >> 8),
                      static_cast<unsigned char>(dst_port_)};
      break;
    default:
      return false;
  }
  return SendProxyBuffer(send_buffer_.size());
}

// Moves from the greeting to the connect request, either directly or through the login when the
// proxy asks for it. An answer that fits no case leaves the switch and fails the round below it.
bool proxy_socks5::RecvProxyPacket(const boost::system::error_code& error, size_t n) {
  const char* name = "qnet::proxy::proxy_socks5::RecvProxyPacket";
  try {
    if (!CheckedReply(this, name, proxy_addr_, error, n, GetRecvPacketLength()))
      return false;
    const unsigned char* r = recv_buffer_.data();
    switch (stage_) {
      case PROXY_STAGE_FIRST:
        // The proxy chose method 0, no login, so PROXY_STAGE_AUTH is skipped.
        if (r[0] == 0x05 && r[1] == 0x00) {
          SetProxyStage(PROXY_STAGE_CONNECT);
          return BindProxyRead();
        }
        // The proxy chose method 2, user name and password. Any other choice, such as 0xFF for no
        // acceptable method, ends the round.
        if (r[0] == 0x05 && r[1] == 0x02) {
          SetProxyStage(PROXY_STAGE_AUTH);
          return BindProxyRead();
        }
        break;
      case PROXY_STAGE_AUTH:
        // The login answer carries the login version 0x01; code 0 means accepted.
        if (r[0] == 0x01 && r[1] == 0x00) {
          SetProxyStage(PROXY_STAGE_CONNECT);
          return BindProxyRead();
        }
        break;
      case PROXY_STAGE_CONNECT: {
        if (connect_reply_head_done_) {
          // The bound address is read and dropped; the tunnel stands.
          connSuccess();
          return true;
        }
        // A non-zero code means that the proxy could not open the connection. The round ends
        // without reading the rest of the reply.
        if (r[0] != 0x05 || r[1] != 0x00)
          break;
        // The rest after the five bytes read: address and two port bytes.
        int rest = -1;
        // One byte of the address field has been read already. IPv4 leaves 3 + 2 = 5 bytes, ten in
        // all; IPv6 leaves 15 + 2 = 17, 22 in all. For a name that byte is its length: a name of
        // 11 bytes leaves 11 + 2 = 13, 18 in all.
        switch (r[3]) {
          case 0x01:
            rest = 4 - 1 + 2;
            break;
          case 0x03:
            rest = r[4] + 2;
            break;
          case 0x04:
            rest = 16 - 1 + 2;
            break;
        }
        // With an unknown address type the end of the reply cannot be found, and leftover bytes
        // would later be taken for tunnel data.
        if (rest < 0)
          break;
        // Both fields have to be set before ArmProxyRead, which gets its length from them through
        // GetRecvPacketLength. The stage stays at PROXY_STAGE_CONNECT, and the next reply takes
        // the branch above.
        connect_reply_head_done_ = true;
        connect_reply_rest_ = rest;
        return ArmProxyRead();
      }
      default:
        return false;
    }
    NLOG_ERROR(name, "|proxy disconnected");
    DisConn();
  } catch (...) {
    NLOG_ERROR(name, "|unknown exp. addr=" << proxy_addr_);
    DisConn();
  }
  return false;
}

// ---------------------------------------------------------------------------
// HTTP CONNECT

proxy_http::proxy_http() : proxy_base(PROXY_TYPE_HTTP, "qnet::proxy::proxy_http::proxy_http") {}

proxy_http::~proxy_http() = default;

// Here the length is an upper limit for the reply head, not the size of one read. It also tells
// BindProxyRead whether the stage expects a reply.
int proxy_http::GetRecvPacketLength() {
  if (proxy_type_ != PROXY_TYPE_HTTP)
    return 0;
  return stage_ == PROXY_STAGE_FIRST ? static_cast<int>(max_reply_len_) : 0;
}

bool proxy_http::SendProxyPacket() {
  const char* name = "qnet::proxy::proxy_http::SendProxyPacket";
  if (stage_ != PROXY_STAGE_FIRST)
    return false;
  std::string request;
  // Credentials are sent in the first request, without waiting for the proxy to ask. User "bob"
  // with password "pw" is encoded as "bob:pw", which gives the token "Ym9iOnB3".
  if (user_.empty()) {
    request = "CONNECT " + dst_addr_ + " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n";
  } else {
    std::string token;
    if (!util::Base64Encode(user_ + ":" + password_, token)) {
      NLOG_ERROR(name, "|proxy Base64 error!");
      DisConn();
      return false;
    }
    request = "CONNECT " + dst_addr_ + " HTTP/1.0\r\n" + "Proxy-Authorization:Basic " + token +
              "\r\n\r\n";
  }
  send_buffer_.assign(request.begin(), request.end());
  return SendProxyBuffer(send_buffer_.size());
}

// Replaces the fixed-size read of the base class: an HTTP reply has no length known in advance,
// and waiting to fill a buffer could hang or swallow tunnel data. As in the base class, the wait
// is armed before the request goes out.
bool proxy_http::BindProxyRead() {
  const char* name = "qnet::proxy::proxy_http::BindProxyRead";
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    NLOG_ERROR(name, "|get conn socket fail. ");
    DisConn();
    return false;
  }
  ResetProxyRecvBuffer();
  reply_head_.clear();
  if (GetRecvPacketLength() <= 0) {
    NLOG_WARN(name, "|nRecvPacketLength <= 0. ");
    DisConn();
    return false;
  }
  WaitReplyBytes(round_);
  return SendProxyPacket();
}

// Waits until the socket is readable without taking any bytes. One call serves one event, so
// OnReplyReadable calls it again as long as the head is incomplete.
void proxy_http::WaitReplyBytes(uint32_t round) {
  tcp::socket* socket = GetSocket();
  if (socket == nullptr) {
    DisConn();
    return;
  }
  auto self = std::static_pointer_cast<proxy_http>(shared_from_this());
  auto conn = connection_.lock();
  socket->async_wait(tcp::socket::wait_read,
                     [self, conn, round](const boost::system::error_code& ec) {
                       if (!self->Current(round))
                         return;
                       self->OnReplyReadable(round, ec);
                     });
}

// The reply head is taken from the socket only up to its blank line, so a
// frame that the server sends right behind it stays for the frame reader:
// the waiting bytes are peeked, and only the head's share is consumed.
void proxy_http::OnReplyReadable(uint32_t round, const boost::system::error_code& ec) {
  const char* name = "qnet::proxy::proxy_http::RecvProxyPacket";
  tcp::socket* socket = GetSocket();
  if (ec || socket == nullptr) {
    // Errors go through RecvProxyPacket with length 0, so they are logged and end the round in one
    // place.
    RecvProxyPacket(ec ? ec : boost::asio::error::bad_descriptor, 0);
    return;
  }
  std::array<char, 1024> peek;
  // Stays above zero: BindProxyRead refuses a limit of 0, and the length check at the end stops
  // the loop once the limit is reached.
  const size_t room = max_reply_len_ - reply_head_.size();
  boost::system::error_code rec;
  size_t n = socket->receive(boost::asio::buffer(peek.data(), std::min(room, peek.size())),
                             tcp::socket::message_peek, rec);
  // Readiness may be reported with nothing to read, which is no error; the wait is simply armed
  // again.
  if (rec == boost::asio::error::would_block || rec == boost::asio::error::try_again) {
    WaitReplyBytes(round);
    return;
  }
  // The proxy closed the connection, or the read failed, before the head was complete.
  if (rec || n == 0) {
    RecvProxyPacket(rec ? rec : boost::asio::error::eof, 0);
    return;
  }
  // The blank line may straddle what was consumed before and these bytes.
  const size_t tail = std::min<size_t>(reply_head_.size(), 3);
  std::string window = reply_head_.substr(reply_head_.size() - tail);
  window.append(peek.data(), n);
  const size_t end = window.find(kHttpReplyEnd);
  size_t take = n;
  bool complete = false;
  if (end != std::string::npos) {
    // Turns the position in |window| into a count of new bytes. If "\r\n\r" was consumed before
    // and "\nAB" is waiting, tail is 3 and end is 0, so 0 + 4 - 3 = 1 byte is taken and "AB" stays
    // in the socket. Three old bytes cannot hold the whole blank line, so at least one new byte is
    // taken.
    take = end + 4 - tail;
    complete = true;
  }
  std::string part(take, '\0');
  // These bytes were just peeked and are waiting in the socket, so this read takes them without
  // blocking.
  boost::asio::read(*socket, boost::asio::buffer(part.data(), take), rec);
  if (rec) {
    RecvProxyPacket(rec, 0);
    return;
  }
  reply_head_ += part;
  // Tested before the length limit, so a head that ends exactly at the limit is still accepted.
  if (complete) {
    RecvProxyPacket({}, reply_head_.size());
    return;
  }
  if (reply_head_.size() >= max_reply_len_) {
    NLOG_ERROR(name, "|proxy reply too long. length=" << reply_head_.size());
    DisConn();
    return;
  }
  WaitReplyBytes(round);
}

// Called with an error, or once with the complete head in reply_head_; |n| serves only for the
// empty check and the log. Unlike the SOCKS kinds it does not look at recv_buffer_.
bool proxy_http::RecvProxyPacket(const boost::system::error_code& error, size_t n) {
  const char* name = "qnet::proxy::proxy_http::RecvProxyPacket";
  NLOG_DEBUG(name, "|error=" << error.message() << ", bytes_trans=" << n);
  try {
    if (error || n == 0) {
      NLOG_ERROR(name, "|read fail. addr=" << proxy_addr_ << ", error=" << error.message()
                                           << "|buffer length = " << n);
      DisConn();
      return false;
    }
    if (stage_ != PROXY_STAGE_FIRST)
      return false;
    if (IsHttpConnectSuccess(reply_head_)) {
      connSuccess();
      return true;
    }
    // Logs the status line alone, up to the first carriage return; without one the whole text is
    // logged.
    NLOG_ERROR(name,
               "|proxy disconnected. reply=" << reply_head_.substr(0, reply_head_.find('\r')));
    DisConn();
  } catch (...) {
    NLOG_ERROR(name, "|unknown exp. addr=" << proxy_addr_);
    DisConn();
  }
  return false;
}

bool IsHttpConnectSuccess(const std::string& reply) {
  // "HTTP/1.x 2dd ..." : the version, one blank, a three-digit 2xx code.
  if (reply.compare(0, 5, "HTTP/") != 0)
    return false;
  const size_t space = reply.find(' ');
  // Three characters have to follow the blank: in "HTTP/1.1 200" the blank is at 8 and the size is
  // 12, which is just enough. This also keeps the reads of code[0] to code[2] inside the text.
  if (space == std::string::npos || space + 4 > reply.size())
    return false;
  const char* code = reply.data() + space + 1;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(code[0]) || !digit(code[1]) || !digit(code[2]))
    return false;
  // The code has to end after three digits, so "2000" is refused. The size test lets the text stop
  // right after the code.
  if (space + 4 < reply.size() && code[3] != ' ' && code[3] != '\r')
    return false;
  return code[0] == '2';
}

// Null for an unknown type. The result has to stay in a shared pointer, because ConnectProxy calls
// shared_from_this. Addresses and the stage callback have to be set before ConnectProxy, which
// fails without them.
std::shared_ptr<proxy_base> CreateProxy(int proxy_type) {
  switch (proxy_type) {
    case PROXY_TYPE_HTTP:
      return std::make_shared<proxy_http>();
    case PROXY_TYPE_SOCKS4:
      return std::make_shared<proxy_socks4>();
    case PROXY_TYPE_SOCKS5:
      return std::make_shared<proxy_socks5>();
    default:
      return nullptr;
  }
}

}  // namespace qnet::proxy

#include "qnet/internal/connection.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/asio/write.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include "qnet/frame_check.h"
#include "qnet/internal/net_log.h"
#include "qnet/internal/proxy_handshake.h"
#include "qnet/internal/qnet_util.h"

namespace qnet::connection {

namespace {

using boost::asio::ip::tcp;

// Ids of connections and of sends: one process-wide counter each, first
// value 0, never reused.
std::atomic<long> g_connection_id{-1};
std::atomic<long> g_send_id{-1};

// A rest of a frame up to this size moves to the ring's start after each
// read.
constexpr size_t kShortRest = 4096;
// The read that follows a frame larger than the ring.
constexpr size_t kReadAfterLarge = 4096;
// Frames larger than the ring up to this size are read into the
// connection's own buffer, which stays for the next one.
constexpr uint64_t kLargeFrameBufferMax = 8u << 20;

#define CONN_NAME(method) "qnet::connection::Connection::" method

}  // namespace

Connection::Connection(boost::asio::io_context& io, const NetOptions& options)
    : io_(io), options_(options), id_(++g_connection_id), socket_(io), resolver_(io) {}

Connection::~Connection() {
  // Nothing can be pending here (every operation holds a reference), so
  // closing on whatever thread lets go last is safe.
  NLOG_INFO(CONN_NAME("DisConn"), "|open=" << (socket_.is_open() ? 1 : 0) << "| addr=" << Target());
  boost::system::error_code ec;
  socket_.close(ec);
  recv_pool_.Give(recv_ring_, frame::kRecvRingPages);
  while (!write_queue_.empty()) {
    send_pool_.Give(write_queue_.front().pages, write_queue_.front().page_count);
    write_queue_.pop_front();
  }
}

bool Connection::OnWorkerThread() const {
  return io_.get_executor().running_in_this_thread();
}

std::string Connection::server_addr() const {
  std::lock_guard<std::mutex> lock(settings_lock_);
  return server_addr_;
}

void Connection::set_server_addr(const std::string& addr) {
  std::lock_guard<std::mutex> lock(settings_lock_);
  server_addr_ = addr;
}

std::string Connection::remote_ip() const {
  std::lock_guard<std::mutex> lock(settings_lock_);
  return remote_ip_;
}

bool Connection::ProxyInUse() const {
  return use_proxy_.load();
}

std::string Connection::Target() const {
  std::lock_guard<std::mutex> lock(settings_lock_);
  return use_proxy_.load() ? proxy_addr_ : server_addr_;
}

// ---------------------------------------------------------------------------
// Proxy settings

void Connection::SetProxyInfo(int type, const char* addr, const char* user, const char* password) {
  const std::string a = addr ? addr : "";
  const std::string u = user ? user : "";
  // The password never reaches the log.
  NLOG_INFO(CONN_NAME("SetProxyInfo"), "|proxy addr=" << a << "|proxy user" << u);
  {
    std::lock_guard<std::mutex> lock(settings_lock_);
    proxy_type_ = type;
    proxy_addr_ = a;
    proxy_user_ = u;
    proxy_password_ = password ? password : "";
  }
  // The connect target is the proxy when one is set and its address is
  // well formed; decided once here.
  use_proxy_.store(type != PROXY_TYPE_NONE && util::IsAddrValid(a));
  auto self = shared_from_this();
  boost::asio::post(io_, [self] { self->UpdateProxyInfo(); });
}

bool Connection::UpdateProxyInfo() {
  NLOG_INFO(CONN_NAME("UpdateProxyInfo"), "");
  int type;
  std::string addr, user, password;
  {
    std::lock_guard<std::mutex> lock(settings_lock_);
    type = proxy_type_;
    addr = proxy_addr_;
    user = proxy_user_;
    password = proxy_password_;
  }
  if (!proxy_ || proxy_->proxy_type() != type)
    ReCreateProxyPtr();
  if (!proxy_) {
    NLOG_ERROR(CONN_NAME("UpdateProxyInfo"), "|invalid proxy_ptr null. ");
    return false;
  }
  proxy_->set_connection(weak_from_this());
  proxy_->SetProxyInfo(addr.c_str(), user.c_str(), password.c_str());
  proxy_->set_limits(options_.proxy_handshake_timeout, options_.max_proxy_reply_len);
  // The handler ignores a proxy object that has since been replaced.
  std::weak_ptr<Connection> weak = weak_from_this();
  proxy::proxy_base* raw = proxy_.get();
  proxy_->set_stage_callback([weak, raw](int stage) {
    auto conn = weak.lock();
    if (conn && conn->proxy_.get() == raw)
      conn->OnProxyStageChanged(stage);
  });
  return true;
}

bool Connection::ReCreateProxyPtr() {
  int type;
  {
    std::lock_guard<std::mutex> lock(settings_lock_);
    type = proxy_type_;
  }
  proxy_ = proxy::CreateProxy(type);
  if (!proxy_) {
    NLOG_ERROR(CONN_NAME("ReCreateProxyPtr"), "|create proxy_ptr  fail. ");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Connecting

bool Connection::Start(const std::string& server_addr) {
  set_server_addr(server_addr);
  closed_.store(false);
  auto self = shared_from_this();
  boost::asio::post(io_, [self] { self->Connect(); });
  NLOG_INFO(CONN_NAME("Start"), "|");
  return true;
}

bool Connection::ReConnect() {
  if (!auto_reconnect_.load()) {
    NLOG_WARN(CONN_NAME("ReConnect"), "| IsAutoReConnect = false, do not reconn");
    return false;
  }
  if (reconnect_times_.load() > 3)
    return false;
  auto self = shared_from_this();
  boost::asio::post(io_, [self] { self->Connect(); });
  NLOG_INFO(CONN_NAME("ReConnect"), "|");
  ++reconnect_times_;
  return true;
}

bool Connection::Connect() {
  if (closed_.load())
    return false;
  const std::string target = Target();
  if (!util::IsAddrValid(target)) {
    NLOG_ERROR(CONN_NAME("Connect"), "|wrong addr format. addr=" << target);
    return false;
  }
  try {
    NLOG_INFO(CONN_NAME("Connect"), "|addr=" << target);
    if (socket_.is_open() || status_.load() != CONN_STATUS_DISCONNECTED)
      DisConnInner();  // A connect over a live socket starts afresh.
    SetConnStatus(CONN_STATUS_CONNECTING);
    const size_t colon = target.find(':');
    std::string host = target.substr(0, colon);
    std::string rest = target.substr(colon + 1);
    std::string port = rest.substr(0, rest.find(':'));
    // Looked up without blocking the worker thread; only the first
    // endpoint of the answer is tried.
    const uint64_t generation = connect_generation_;
    auto self = shared_from_this();
    resolver_.async_resolve(host, port, tcp::resolver::address_configured,
                            [self, generation](const boost::system::error_code& ec,
                                               const tcp::resolver::results_type& results) {
                              self->OnResolved(generation, ec, results);
                            });
  } catch (const std::exception& e) {
    NLOG_ERROR(CONN_NAME("Connect"),
               "|connection exception. addr=" << target << ", exp=" << e.what());
    SetConnStatus(CONN_STATUS_DISCONNECTED);
    auto_reconnect_.store(true);
    return false;
  } catch (...) {
    NLOG_ERROR(CONN_NAME("Connect"), "|unknown exception. addr=" << target);
    SetConnStatus(CONN_STATUS_DISCONNECTED);
    auto_reconnect_.store(true);
    return false;
  }
  return true;
}

void Connection::OnResolved(uint64_t generation,
                            const boost::system::error_code& ec,
                            const tcp::resolver::results_type& results) {
  if (generation != connect_generation_ || closed_.load())
    return;  // Disconnected meanwhile.
  const std::string target = Target();
  if (ec || results.empty()) {
    NLOG_ERROR(CONN_NAME("Connect"),
               "|connection exception. addr=" << target << ", exp=resolve: "
                                              << (ec ? ec.message() : std::string("no address")));
    SetConnStatus(CONN_STATUS_DISCONNECTED);
    auto_reconnect_.store(true);
    return;
  }
  try {
    const tcp::endpoint endpoint = results.begin()->endpoint();
    const std::string ip = endpoint.address().to_string();
    NLOG_INFO(CONN_NAME("Connect"), "|ip=" << ip);
    {
      std::lock_guard<std::mutex> lock(settings_lock_);
      remote_ip_ = ip;
    }
    // The socket counts as open from here on; the heartbeat period starts
    // now rather than at a previous session's last send.
    last_send_time_.store(Now());
    auto self = shared_from_this();
    socket_.async_connect(endpoint, [self, generation](const boost::system::error_code& e) {
      self->ConnectCallback(generation, e);
    });
  } catch (const std::exception& e) {
    NLOG_ERROR(CONN_NAME("Connect"),
               "|connection exception. addr=" << target << ", exp=" << e.what());
    SetConnStatus(CONN_STATUS_DISCONNECTED);
    auto_reconnect_.store(true);
  }
}

void Connection::ConnectCallback(uint64_t generation, const boost::system::error_code& ec) {
  if (generation != connect_generation_)
    return;  // A disconnect came first; it has reported status 2.
  const std::string target = Target();
  try {
    if (first_connect_) {
      first_connect_ = false;
      auto_reconnect_.store(true);
    }
    NLOG_INFO(CONN_NAME("ConnectCallback"), "|remote_addr=" << target);
    if (ec) {
      NLOG_ERROR(CONN_NAME("ConnectCallback"), "|connect fail. addr=" << target
                                                                      << ", error=" << ec.value()
                                                                      << "," << ec.message());
      DisConnInner();
      return;
    }
    // Pool memory of the last session is released, unless a run is still
    // out (a write of the last session not yet completed).
    if (send_pool_.outstanding() == 0)
      send_pool_.Purge();
    if (recv_pool_.outstanding() == 0)
      recv_pool_.Purge();
    socket_.set_option(boost::asio::socket_base::linger(true, 0));
    socket_.set_option(boost::asio::socket_base::keep_alive(true));
    // The connect counts as the server's first sign of life, so that the
    // silence rule measures from here and not from 1970.
    const int64_t now = Now();
    last_recv_time_.store(now);
    last_activity_time_.store(now);
    // Stored before the connection shows as open, so that the periodic
    // check never measures the heartbeat period from an unset time.
    last_send_time_.store(now);
    if (ProxyInUse()) {
      StartProxyConnect();
    } else {
      StartReceiving();
      SetConnStatus(CONN_STATUS_CONNECTED);
    }
    NLOG_INFO(CONN_NAME("ConnectCallback"), "|connect success. addr=" << target);
  } catch (const std::exception& e) {
    NLOG_ERROR(CONN_NAME("ConnectCallback"),
               "|connection exception. addr=" << target << ", exp=" << e.what());
    DisConnInner();
  } catch (...) {
    NLOG_ERROR(CONN_NAME("ConnectCallback"), "|unknown exception. addr = " << target);
    DisConnInner();
  }
}

void Connection::StartProxyConnect() {
  if (!proxy_) {
    NLOG_ERROR(CONN_NAME("StartProxyConnect"), "|proxy created fail. ");
    DisConnInner();
    return;
  }
  proxy_->set_dst_addr(server_addr());
  proxy_->ConnectProxy();  // The outcome arrives as a stage.
}

void Connection::OnProxyStageChanged(int stage) {
  std::string proxy_addr;
  {
    std::lock_guard<std::mutex> lock(settings_lock_);
    proxy_addr = proxy_addr_;
  }
  if (stage == proxy::proxy_struct::PROXY_STAGE_SUCCESS) {
    NLOG_INFO(CONN_NAME("OnProxyStageChanged"), "|proxy connect success. addr=" << proxy_addr);
    last_send_time_.store(Now());
    StartReceiving();
    SetConnStatus(CONN_STATUS_CONNECTED);
  } else if (stage == proxy::proxy_struct::PROXY_STAGE_FAIL) {
    NLOG_ERROR(CONN_NAME("OnProxyStageChanged"), "|proxy connect fail. addr=" << proxy_addr);
    DisConnInner();
  }
}

void Connection::SetConnStatus(enum_ConnStatus status) {
  if (status_.load() == status)
    return;
  status_.store(status);
  NLOG_INFO(CONN_NAME("SetConnStatus"), "| connStatus=" << status << "| addr=" << Target());
  if (ConnStatusChangeCallback fn = status_fn_.load())
    fn(id_, status);
}

// ---------------------------------------------------------------------------
// Disconnecting

void Connection::DisConn() {
  if (OnWorkerThread()) {
    DisConnInner();
    return;
  }
  auto self = shared_from_this();
  boost::asio::post(io_, [self] { self->DisConnInner(); });
}

void Connection::Close() {
  closed_.store(true);
  DisConn();
}

void Connection::DisConnInner() {
  const std::string target = Target();
  try {
    const bool open = socket_.is_open();
    NLOG_INFO(CONN_NAME("DisConn"), "|open=" << (open ? 1 : 0) << "| addr=" << target);
    ++connect_generation_;
    resolver_.cancel();
    if (open)
      socket_.close();
    if (open || status_.load() != CONN_STATUS_DISCONNECTED)
      SetConnStatus(CONN_STATUS_DISCONNECTED);
  } catch (const std::exception& e) {
    NLOG_ERROR(CONN_NAME("DisConn"), "|socket exp. addr=" << target << ", exp=" << e.what());
  } catch (...) {
    NLOG_ERROR(CONN_NAME("DisConn"), "|unknown exp. addr=" << target);
  }
}

// ---------------------------------------------------------------------------
// Silence rule and heartbeat

void Connection::CheckServerStatus() {
  if (last_activity_time_.load() - last_recv_time_.load() <= options_.silence_limit_s) {
    return;
  }
  NLOG_ERROR(CONN_NAME("CheckServerStatus"), "|no data recevied from the server in "
                                                 << options_.silence_limit_s
                                                 << "s,addr=" << server_addr());
  auto self = shared_from_this();
  boost::asio::post(io_, [self] { self->CheckServerStatusInner(); });
}

void Connection::CheckServerStatusInner() {
  NLOG_INFO(CONN_NAME("CheckServerStatusInner"), "|");
  reconnect_times_.store(3);
  DisConnInner();
  last_recv_time_.store(0);
  last_activity_time_.store(0);
}

void Connection::SendHeartBeatInner() {
  NLOG_INFO(CONN_NAME("SendHeartBeatInner"), "|");
  if (HeartbeatCallback fn = heartbeat_fn_.load())
    fn(id_);
}

// ---------------------------------------------------------------------------
// Sending

long Connection::Send(const char* data, uint32_t len) {
  if (data == nullptr || len == 0) {
    NLOG_ERROR(CONN_NAME("Send"), "|invalid args");
    return -1;
  }
  if (status_.load() != CONN_STATUS_CONNECTED) {
    NLOG_ERROR(CONN_NAME("Send"), "|invalid send,conn is not connected!");
    return -1;
  }
  const long send_id = ++g_send_id;
  auto self = shared_from_this();
  boost::asio::post(
      io_, [self, copy = std::string(data, len), send_id] { self->PostSend(copy, send_id); });
  return send_id;
}

long Connection::DirectSend(const char* data, uint32_t len) {
  if (data == nullptr || len == 0) {
    NLOG_ERROR(CONN_NAME("DirectSend"), "|invalid args");
    return -1;
  }
  if (status_.load() != CONN_STATUS_CONNECTED) {
    NLOG_ERROR(CONN_NAME("DirectSend"), "|invalid send,conn is not connected!");
    return -1;
  }
  const long send_id = ++g_send_id;
  auto self = shared_from_this();
  boost::asio::post(
      io_, [self, copy = std::string(data, len), send_id] { self->DirectPostSend(copy, send_id); });
  return send_id;
}

long Connection::PostSend(const std::string& data, long send_id) {
  return QueueWrite(data, send_id, false);
}

long Connection::DirectPostSend(const std::string& data, long send_id) {
  return QueueWrite(data, send_id, true);
}

long Connection::QueueWrite(const std::string& data, long send_id, bool direct) {
  const char* name = direct ? CONN_NAME("DirectPostSend") : CONN_NAME("PostSend");
  const uint64_t n = data.size();
  const uint64_t pages = frame::PagesFor(n);
  unsigned char* run = send_pool_.Take(pages);
  if (run == nullptr) {
    NLOG_ERROR(name, "|malloc fail. length=" << n << ", pages=" << pages);
    return -1;
  }
  if (direct) {
    NLOG_INFO(name, "|length=" << n << ", pages=" << pages << ", req_id=" << send_id);
    std::memcpy(run, data.data(), n);
  } else {
    NLOG_DEBUG(name, "|length=" << n << ", pages=" << pages << ", req_id=" << send_id);
    frame::WriteSendPathHeader(run, static_cast<uint32_t>(n));
    std::memcpy(run + frame::kHeaderLen, data.data(), n);
  }
  PendingWrite w;
  w.pages = run;
  w.page_count = pages;
  w.length = direct ? n : n + frame::kHeaderLen;
  w.send_id = send_id;
  w.direct = direct;
  write_queue_.push_back(w);
  if (!write_in_flight_)
    StartNextWrite();
  return send_id;
}

// One write at a time: a frame is never interleaved with another on the
// wire, and frames leave in the order of the calls.
void Connection::StartNextWrite() {
  if (write_queue_.empty())
    return;
  PendingWrite& w = write_queue_.front();
  write_in_flight_ = true;
  auto self = shared_from_this();
  try {
    boost::asio::async_write(socket_, boost::asio::buffer(w.pages, w.length),
                             [self](const boost::system::error_code& ec, size_t transferred) {
                               self->SendCallback(ec, transferred);
                             });
    if (w.direct)
      last_send_time_.store(Now());
  } catch (const boost::exception& e) {
    write_in_flight_ = false;
    NLOG_ERROR(CONN_NAME("PostSend"),
               "|boost exp. addr=" << Target() << ", exp=" << boost::diagnostic_information(e));
    DisConnInner();
  } catch (const std::exception& e) {
    write_in_flight_ = false;
    NLOG_ERROR(CONN_NAME("PostSend"), "|socket exp. addr=" << Target() << ", exp=" << e.what());
    DisConnInner();
  }
}

void Connection::SendCallback(const boost::system::error_code& ec, size_t transferred) {
  PendingWrite w = write_queue_.front();
  write_queue_.pop_front();
  write_in_flight_ = false;
  NLOG_DEBUG(CONN_NAME("SendCallback"), "|error=" << ec.message() << ", req_id=" << w.send_id
                                                  << ", bytes_trans=" << transferred
                                                  << ", pages=" << w.page_count);
  send_pool_.Give(w.pages, w.page_count);
  if (SendDataCallback fn = send_fn_.load())
    fn(id_, w.send_id, !ec);
  if (!ec) {
    const int64_t now = Now();
    last_send_time_.store(now);
    last_activity_time_.store(now);
  } else {
    NLOG_ERROR(CONN_NAME("SendCallback"), "|send fail. error=" << ec.message());
    DisConnInner();
  }
  StartNextWrite();
}

// ---------------------------------------------------------------------------
// Receiving

void Connection::StartReceiving() {
  recv_begin_ = 0;
  recv_end_ = 0;
  RecvHead();
}

void Connection::ReleaseRing() {
  recv_pool_.Give(recv_ring_, frame::kRecvRingPages);
  recv_ring_ = nullptr;
  recv_begin_ = 0;
  recv_end_ = 0;
}

void Connection::EndStaleChain(uint64_t generation) {
  // The read of a session that a disconnect has ended (its bytes are
  // dropped). It was that chain's only read, so the ring goes back unless
  // a newer session has taken it over already.
  if (recv_ring_ != nullptr && recv_ring_generation_ == generation)
    ReleaseRing();
}

void Connection::RecvHead() {
  if (recv_ring_ == nullptr) {
    recv_ring_ = recv_pool_.Take(frame::kRecvRingPages);
    if (recv_ring_ == nullptr) {
      NLOG_ERROR(CONN_NAME("RecvHead"), "|malloc fail. pages=" << frame::kRecvRingPages);
      DisConnInner();
      return;
    }
    recv_begin_ = 0;
    recv_end_ = 0;
  }
  auto self = shared_from_this();
  const uint64_t generation = connect_generation_;
  recv_ring_generation_ = generation;
  // After a frame larger than the ring the next read is short: when a
  // large frame follows again, little of it is copied out of the ring.
  size_t room = frame::kRecvRingBytes - recv_end_;
  if (recv_after_large_) {
    recv_after_large_ = false;
    room = std::min(room, kReadAfterLarge);
  }
  socket_.async_read_some(boost::asio::buffer(recv_ring_ + recv_end_, room),
                          [self, generation](const boost::system::error_code& ec, size_t n) {
                            self->HandleHeadData(generation, ec, n);
                          });
}

void Connection::HandleHeadData(uint64_t generation,
                                const boost::system::error_code& ec,
                                size_t n) {
  if (generation != connect_generation_) {
    EndStaleChain(generation);
    return;
  }
  // A frame whose header is in is awaiting its body: a failing read then
  // is the body's.
  const bool in_body = recv_end_ - recv_begin_ >= frame::kHeaderLen;
  const char* name = in_body ? CONN_NAME("HandleBodyData") : CONN_NAME("HandleHeadData");
  try {
    NLOG_DEBUG(name, "|error=" << ec.message() << ", bytes_trans=" << n);
    if (ec || n == 0) {
      NLOG_ERROR(name, "|read fail. addr=" << Target() << ", error=" << ec.message());
      ReleaseRing();
      DisConnInner();
      return;
    }
    recv_end_ += n;
    const int64_t now = Now();
    last_recv_time_.store(now, std::memory_order_relaxed);
    last_activity_time_.store(now, std::memory_order_relaxed);
    if (DeliverFrames())
      RecvHead();
  } catch (...) {
    NLOG_ERROR(name, "|unknown exp. addr=" << Target());
    if (recv_ring_ != nullptr)
      ReleaseRing();
    DisConnInner();
  }
}

bool Connection::DeliverFrames() {
  const RecvDataCallback fn = recv_fn_.load(std::memory_order_relaxed);
  const uint32_t mask = FrameCheckMask();
  for (;;) {
    const size_t have = recv_end_ - recv_begin_;
    if (have < frame::kHeaderLen)
      break;
    unsigned char* at = recv_ring_ + recv_begin_;
    const frame::Header h = frame::ParseHeader(at);
    if (h.flag != frame::kFlag) {
      NLOG_ERROR(CONN_NAME("HandleHeadData"),
                 "|read msg content error. flag=" << h.flag << ", body_len="
                                                  << static_cast<int32_t>(h.body_len)
                                                  << ",type=" << h.type);
      ReleaseRing();
      DisConnInner();
      return false;
    }
    // The length comes from the peer: bounded before anything is taken.
    if (h.body_len < frame::kMinBodyLen) {
      NLOG_ERROR(CONN_NAME("HandleHeadData"),
                 "|read buff length error. trans=0, body_len=" << h.body_len);
      ReleaseRing();
      DisConnInner();
      return false;
    }
    if (h.body_len > options_.max_body_len) {
      NLOG_ERROR(CONN_NAME("HandleHeadData"),
                 "|body length over limit. body_len="
                     << h.body_len << ", limit=" << options_.max_body_len << ",type=" << h.type);
      ReleaseRing();
      DisConnInner();
      return false;
    }
    const uint64_t total = uint64_t{h.body_len} + frame::kHeaderLen;
    if (total > frame::kRecvRingBytes) {
      // Larger than the ring: the rest goes straight into pages of its own.
      RecvBody(h.body_len);
      return false;
    }
    if (have < total)
      break;
    uint32_t decoded = 0;
    if (!frame::CheckWordMatches(at + frame::kHeaderLen, h.body_len, mask, &decoded)) {
      NLOG_ERROR(CONN_NAME("HandleBodyData"), "|check the msg error. tail length = " << decoded);
      ReleaseRing();
      DisConnInner();
      return false;
    }
    recv_begin_ += static_cast<size_t>(total);
    if (fn != nullptr) {
      try {
        fn(id_, reinterpret_cast<const char*>(at), static_cast<uint32_t>(total));
      } catch (...) {
        NLOG_ERROR(CONN_NAME("HandleBodyData"), "|unknown exp. addr=" << Target());
        ReleaseRing();
        DisConnInner();
        return false;
      }
      // A receive function may have closed the connection.
      if (!socket_.is_open()) {
        ReleaseRing();
        return false;
      }
    }
  }
  // Room for the next read: an empty ring starts over; the start of a
  // frame moves to the ring's start when it is short (the move is cheap
  // and the next read gets the whole ring) or when the whole frame would
  // not fit behind it.
  if (recv_begin_ == recv_end_) {
    recv_begin_ = 0;
    recv_end_ = 0;
  } else if (recv_begin_ != 0) {
    const size_t have = recv_end_ - recv_begin_;
    size_t need = frame::kHeaderLen;
    if (have >= frame::kHeaderLen)
      need = static_cast<size_t>(frame::ParseHeader(recv_ring_ + recv_begin_).body_len) +
             frame::kHeaderLen;
    if (have <= kShortRest || recv_begin_ + need > frame::kRecvRingBytes) {
      std::memmove(recv_ring_, recv_ring_ + recv_begin_, have);
      recv_begin_ = 0;
      recv_end_ = have;
    }
  }
  return true;
}

void Connection::RecvBody(uint32_t body_len) {
  const uint64_t total = uint64_t{body_len} + frame::kHeaderLen;
  NLOG_DEBUG(CONN_NAME("RecvBody"), "|msg_len=" << total);
  // The connection's buffer (grown once to the largest such frame), or a
  // run of pages for a frame beyond it; |pages| 0 says the buffer.
  uint64_t pages = 0;
  unsigned char* run = nullptr;
  if (total <= kLargeFrameBufferMax) {
    if (large_frame_bytes_ < total) {
      large_frame_.reset(new (std::nothrow) unsigned char[static_cast<size_t>(total)]);
      large_frame_bytes_ = large_frame_ ? static_cast<size_t>(total) : 0;
    }
    run = large_frame_.get();
  } else {
    pages = frame::PagesFor(body_len);
    run = recv_pool_.Take(pages);
  }
  if (run == nullptr) {
    NLOG_ERROR(CONN_NAME("RecvBody"), "|malloc fail. pages=" << frame::PagesFor(body_len));
    ReleaseRing();
    DisConnInner();
    return;
  }
  // What the ring holds of the frame (its header and the start of the
  // body) moves to the frame's pages; the ring is empty after it.
  const size_t have = recv_end_ - recv_begin_;
  std::memcpy(run, recv_ring_ + recv_begin_, have);
  recv_begin_ = 0;
  recv_end_ = 0;
  auto self = shared_from_this();
  const uint64_t generation = connect_generation_;
  boost::asio::async_read(
      socket_, boost::asio::buffer(run + have, static_cast<size_t>(total) - have),
      [self, generation, run, pages, body_len](const boost::system::error_code& ec, size_t n) {
        self->HandleBodyData(generation, ec, n, run, pages, body_len);
      });
}

void Connection::HandleBodyData(uint64_t generation,
                                const boost::system::error_code& ec,
                                size_t n,
                                unsigned char* pages,
                                uint64_t page_count,
                                uint32_t body_len) {
  const char* name = CONN_NAME("HandleBodyData");
  // Pages go back to the pool on every way out, also when the receive
  // function throws (none were taken for the connection's buffer).
  struct PagesBack {
    frame::PagePool& pool;
    unsigned char* run;
    uint64_t count;
    ~PagesBack() {
      if (count != 0)
        pool.Give(run, count);
    }
  } pages_back{recv_pool_, pages, page_count};
  if (generation != connect_generation_) {
    EndStaleChain(generation);
    return;
  }
  try {
    NLOG_DEBUG(name, "|error=" << ec.message() << ", bytes_trans=" << n << ",pages=" << page_count
                               << ",body_len=" << body_len);
    if (ec) {
      NLOG_ERROR(name, "|read fail. addr=" << Target() << ", error=" << ec.message());
      ReleaseRing();
      DisConnInner();
      return;
    }
    // The read covered the rest of the frame after what the ring held.
    const uint64_t total = uint64_t{body_len} + frame::kHeaderLen;
    if (n == 0 || n > total || body_len < frame::kMinBodyLen) {
      NLOG_ERROR(name, "|read buff length error. trans=" << n << ", body_len=" << body_len);
      ReleaseRing();
      DisConnInner();
      return;
    }
    uint32_t decoded = 0;
    if (!frame::CheckWordMatches(pages + frame::kHeaderLen, body_len, FrameCheckMask(), &decoded)) {
      NLOG_ERROR(name, "|check the msg error. tail length = " << decoded);
      ReleaseRing();
      DisConnInner();
      return;
    }
    const int64_t now = Now();
    last_recv_time_.store(now);
    last_activity_time_.store(now);
    if (RecvDataCallback fn = recv_fn_.load()) {
      fn(id_, reinterpret_cast<const char*>(pages), static_cast<uint32_t>(total));
    }
    // A receive function may have closed the connection.
    if (socket_.is_open()) {
      recv_after_large_ = true;
      RecvHead();
    } else {
      ReleaseRing();
    }
  } catch (...) {
    NLOG_ERROR(name, "|unknown exp. addr=" << Target());
    ReleaseRing();
    DisConnInner();
  }
}

}  // namespace qnet::connection

#include "qnet/internal/sio_client.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <utility>

#include <boost/asio/post.hpp>

#include "qnet/qnet_log.h"

namespace sioclient {
namespace {

constexpr char kRevisionText[] = "Engine.IO 4 / socket.io 5 expected";
// Longest wait for the close handshake when the client is destroyed.
constexpr std::chrono::milliseconds kShutdownBound{1500};

int64_t Ms(std::chrono::milliseconds d) {
  return static_cast<int64_t>(d.count());
}

}  // namespace

// ---- Socket ----

void Socket::On(const std::string& event, EventListener listener) {
  std::lock_guard<std::recursive_mutex> hold(client_->listeners_lock_);
  listeners_[event] = std::move(listener);
}

void Socket::OffAll() {
  std::lock_guard<std::recursive_mutex> hold(client_->listeners_lock_);
  listeners_.clear();
}

// ---- ClockTimer ----

void Client::ClockTimer::Start(Clock::TimePoint due, std::function<void()> fire) {
  due_ = due;
  fire_ = std::move(fire);
  armed_ = true;
  Arm();
}

void Client::ClockTimer::Cancel() {
  armed_ = false;
  ++generation_;
  timer_.cancel();
  fire_ = nullptr;
}

void Client::ClockTimer::Recheck() {
  if (armed_)
    Arm();
}

void Client::ClockTimer::Arm() {
  const int generation = ++generation_;
  auto left = std::max(due_ - clock_->Now(), Clock::TimePoint::duration::zero());
  if (left == Clock::TimePoint::duration::zero()) {
    // Due now: fire from the loop, not from inside the caller.
    timer_.expires_after(std::chrono::milliseconds(0));
  } else {
    timer_.expires_after(std::min<Clock::TimePoint::duration>(left, std::chrono::hours(1)));
  }
  timer_.async_wait([this, generation](const boost::system::error_code& ec) {
    if (ec || generation != generation_ || !armed_)
      return;
    if (clock_->Now() < due_) {
      Arm();
      return;
    }
    armed_ = false;
    std::function<void()> fire = std::move(fire_);
    fire_ = nullptr;
    if (fire)
      fire();
  });
}

// ---- Client ----

Client::Client(ClientOptions options)
    : work_(boost::asio::make_work_guard(io_)),
      options_(std::move(options)),
      clock_(options_.clock ? options_.clock : SteadyClock()),
      backoff_(options_.reconnect),
      ping_timer_(&io_, clock_.get()),
      connect_timer_(&io_, clock_.get()),
      reconnect_timer_(&io_, clock_.get()),
      shutdown_timer_(&io_, SteadyClock().get()) {
  Transport::Settings settings;
  settings.ca_file = options_.ca_file;
  settings.max_message_bytes = options_.max_incoming_bytes;
  transport_ = MakeTransport(&io_, settings, this);
  clock_observer_ = clock_->AddObserver([this] {
    boost::asio::post(io_, [this] {
      ping_timer_.Recheck();
      connect_timer_.Recheck();
      reconnect_timer_.Recheck();
    });
  });
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "sio_network");
    io_.run();
  });
}

Client::~Client() {
  clock_->RemoveObserver(clock_observer_);
  if (thread_.get_id() == std::this_thread::get_id()) {
    // A listener destroying its own client: the thread cannot join itself.
    QNET_LOG_ERROR("sioclient::Client::~Client", "destroyed on its own network thread");
    std::terminate();
  }
  boost::asio::post(io_, [this] { Shutdown(); });
  if (thread_.joinable())
    thread_.join();
  // The loop has stopped: nothing of the transport runs any more.
  transport_.reset();
}

void Client::SetOpenListener(OpenListener listener) {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  open_listener_ = std::move(listener);
}

void Client::SetCloseListener(CloseListener listener) {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  close_listener_ = std::move(listener);
}

void Client::SetFailListener(FailListener listener) {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  fail_listener_ = std::move(listener);
}

void Client::ClearConnectionListeners() {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  open_listener_ = nullptr;
  close_listener_ = nullptr;
  fail_listener_ = nullptr;
}

void Client::ClearSocketListeners() {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  for (auto& [nsp, socket] : sockets_)
    socket->listeners_.clear();
}

Socket* Client::GetSocket(const std::string& nsp) {
  std::string name = nsp.empty() ? "/" : nsp;
  if (name[0] != '/')
    name = "/" + name;
  Socket* socket = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
    auto& slot = sockets_[name];
    if (!slot)
      slot.reset(new Socket(this, name));
    socket = slot.get();
  }
  boost::asio::post(io_, [this, name] { JoinNamespace(name); });
  return socket;
}

void Client::Connect(const std::string& url,
                     const StringMap& query,
                     const StringMap& auth,
                     const StringMap& headers) {
  boost::asio::post(io_,
                    [this, url, query, auth, headers] { StartConnect(url, query, auth, headers); });
}

void Client::Close() {
  boost::asio::post(io_, [this] { CloseNow(); });
}

template <typename F>
void Client::Dispatch(const char* what, F&& call) {
  std::lock_guard<std::recursive_mutex> hold(listeners_lock_);
  try {
    call();
  } catch (const std::exception& e) {
    QNET_LOG_ERROR("sioclient::Client::Dispatch", "%s listener threw: %s", what, e.what());
  } catch (...) {
    QNET_LOG_ERROR("sioclient::Client::Dispatch", "%s listener threw", what);
  }
}

// ---- Network thread ----

void Client::NotifyFail() {
  Dispatch("fail", [this] {
    if (fail_listener_)
      fail_listener_();
  });
}

void Client::NotifyClose(CloseReason reason) {
  Dispatch("close", [this, reason] {
    if (close_listener_)
      close_listener_(reason);
  });
}

void Client::StartConnect(const std::string& url,
                          StringMap query,
                          StringMap auth,
                          StringMap headers) {
  if (shutting_down_)
    return;
  transport_->Close();
  CancelTimers();
  MarkNamespacesDown();
  std::string error;
  ServerUrl parsed;
  if (!ParseServerUrl(url, &parsed, &error)) {
    phase_ = Phase::kStopped;
    QNET_LOG_ERROR("sioclient::Client::Connect", "%s", error.c_str());
    NotifyFail();
    return;
  }
  url_ = parsed;
  query_ = std::move(query);
  auth_ = std::move(auth);
  headers_ = std::move(headers);
  backoff_.Reset();
  StartAttempt();
}

void Client::StartAttempt() {
  if (shutting_down_)
    return;
  phase_ = Phase::kConnecting;
  skip_binary_ = 0;
  open_info_ = packet::OpenInfo();
  QNET_LOG_INFO("sioclient::Client::StartAttempt", "connecting to %s", url_.Origin().c_str());
  connect_timer_.Start(clock_->Now() + options_.connect_timeout, [this] {
    Fail("no answer from the server in " + std::to_string(Ms(options_.connect_timeout)) + " ms");
  });
  transport_->Open(url_.EngineUri(query_), url_.host, headers_);
}

void Client::OnTransportOpen() {
  if (phase_ == Phase::kConnecting)
    phase_ = Phase::kHandshake;
}

void Client::OnTransportText(const std::string& text) {
  packet::EnginePacket engine;
  if (!packet::DecodeEnginePacket(text, &engine)) {
    QNET_LOG_WARN("sioclient::Client::OnTransportText", "malformed packet of %d bytes ignored",
                  static_cast<int>(text.size()));
    return;
  }
  switch (engine.type) {
    case packet::EngineType::kOpen:
      HandleOpen(engine.data);
      break;
    case packet::EngineType::kPing:
      if (phase_ != Phase::kOpen)
        break;
      SendPacket(packet::EncodeEnginePacket(packet::EngineType::kPong, engine.data));
      ping_timer_.Start(clock_->Now() + std::chrono::milliseconds(open_info_.ping_interval_ms +
                                                                  open_info_.ping_timeout_ms),
                        [this] { Drop("no ping from the server in time"); });
      break;
    case packet::EngineType::kClose:
      Drop("the server closed the session");
      break;
    case packet::EngineType::kMessage:
      if (phase_ == Phase::kOpen)
        HandleSocketIo(engine.data);
      break;
    case packet::EngineType::kPong:
    case packet::EngineType::kUpgrade:
    case packet::EngineType::kNoop:
      break;
  }
}

void Client::OnTransportBinary(size_t size) {
  // Attachments of binary events are not used: skip them.
  if (skip_binary_ > 0)
    --skip_binary_;
}

void Client::HandleOpen(const std::string& data) {
  if (phase_ != Phase::kHandshake)
    return;
  packet::OpenInfo info;
  if (!packet::DecodeOpenInfo(data, &info)) {
    StopForRevision("unexpected open packet");
    return;
  }
  open_info_ = info;
  phase_ = Phase::kOpen;
  ping_timer_.Start(
      clock_->Now() + std::chrono::milliseconds(info.ping_interval_ms + info.ping_timeout_ms),
      [this] { Drop("no ping from the server in time"); });
  for (const auto& [nsp, connected] : namespaces_) {
    if (!SendConnect(nsp))
      return;
  }
}

void Client::HandleSocketIo(const std::string& data) {
  packet::SioPacket p;
  if (!packet::DecodeSioPacket(data, &p)) {
    QNET_LOG_WARN("sioclient::Client::HandleSocketIo", "malformed packet of %d bytes ignored",
                  static_cast<int>(data.size()));
    return;
  }
  auto joined = namespaces_.find(p.nsp);
  switch (p.type) {
    case packet::SioType::kConnect: {
      const Message* sid = p.data ? p.data->Find("sid") : nullptr;
      if (sid == nullptr || !sid->is_string()) {
        StopForRevision("namespace answer without a session id");
        return;
      }
      if (joined == namespaces_.end())
        return;
      joined->second = true;
      bool all = std::all_of(namespaces_.begin(), namespaces_.end(),
                             [](const auto& entry) { return entry.second; });
      if (all)
        connect_timer_.Cancel();
      backoff_.Reset();
      QNET_LOG_INFO("sioclient::Client::HandleSocketIo", "namespace %s connected to %s",
                    p.nsp.c_str(), url_.Origin().c_str());
      const std::string nsp = p.nsp;
      Dispatch("open", [this, &nsp] {
        if (open_listener_)
          open_listener_(nsp);
      });
      break;
    }
    case packet::SioType::kConnectError: {
      std::string message;
      if (p.data->is_string()) {
        message = p.data->string_value();
      } else if (const Message* m = p.data->Find("message"); m != nullptr && m->is_string()) {
        message = m->string_value();
      }
      Fail("namespace " + p.nsp + " refused: " + message);
      break;
    }
    case packet::SioType::kDisconnect:
      if (joined != namespaces_.end())
        Drop("the server disconnected namespace " + p.nsp);
      break;
    case packet::SioType::kEvent: {
      std::string name;
      Message message;
      if (joined == namespaces_.end() || !joined->second || !packet::EventOf(p, &name, &message))
        return;
      const bool need_ack = p.id >= 0;
      Dispatch("event", [this, &p, &name, &message, need_ack] {
        auto socket = sockets_.find(p.nsp);
        if (socket == sockets_.end())
          return;
        auto listener = socket->second->listeners_.find(name);
        if (listener == socket->second->listeners_.end() || !listener->second)
          return;
        // Acknowledgements are not sent: the list is only handed over.
        MessageList ack;
        Socket::EventListener call = listener->second;
        call(name, message, need_ack, ack);
      });
      break;
    }
    case packet::SioType::kBinaryEvent:
    case packet::SioType::kBinaryAck:
      skip_binary_ += p.attachments;
      break;
    case packet::SioType::kAck:
      break;
  }
}

void Client::JoinNamespace(const std::string& nsp) {
  if (namespaces_.count(nsp) != 0)
    return;
  namespaces_[nsp] = false;
  if (phase_ == Phase::kOpen)
    SendConnect(nsp);
}

bool Client::SendConnect(const std::string& nsp) {
  std::string frame =
      packet::EncodeEnginePacket(packet::EngineType::kMessage, packet::EncodeConnect(nsp, auth_));
  if (open_info_.max_payload > 0 && static_cast<int64_t>(frame.size()) > open_info_.max_payload) {
    // The identity does not shrink: trying again cannot help.
    QNET_LOG_ERROR("sioclient::Client::SendConnect",
                   "the connect packet of namespace %s (%d bytes) exceeds the server's limit of "
                   "%d bytes",
                   nsp.c_str(), static_cast<int>(frame.size()),
                   static_cast<int>(std::min<int64_t>(open_info_.max_payload, INT32_MAX)));
    CloseNow();
    NotifyFail();
    return false;
  }
  return SendPacket(frame);
}

bool Client::SendPacket(const std::string& frame) {
  std::string error;
  if (!transport_->SendText(frame, &error)) {
    QNET_LOG_WARN("sioclient::Client::SendPacket", "send failed: %s", error.c_str());
    return false;
  }
  return true;
}

void Client::OnTransportClosed(const std::string& detail) {
  Drop("connection closed: " + detail);
}

void Client::OnTransportFailed(const std::string& detail, int http_status) {
  Fail("connection to " + url_.Origin() + " failed: " + detail);
}

bool Client::AnyNamespaceConnected() const {
  return std::any_of(namespaces_.begin(), namespaces_.end(),
                     [](const auto& entry) { return entry.second; });
}

void Client::MarkNamespacesDown() {
  for (auto& entry : namespaces_)
    entry.second = false;
}

void Client::Drop(const std::string& why) {
  if (phase_ == Phase::kStopped || phase_ == Phase::kWaiting || phase_ == Phase::kIdle)
    return;
  if (!AnyNamespaceConnected()) {
    Fail(why);
    return;
  }
  QNET_LOG_WARN("sioclient::Client::Drop", "%s", why.c_str());
  transport_->Close();
  MarkNamespacesDown();
  NotifyClose(CloseReason::kDrop);
  ScheduleReconnect();
}

void Client::Fail(const std::string& why) {
  if (phase_ == Phase::kStopped || phase_ == Phase::kWaiting || phase_ == Phase::kIdle)
    return;
  QNET_LOG_ERROR("sioclient::Client::Fail", "%s", why.c_str());
  transport_->Close();
  MarkNamespacesDown();
  NotifyFail();
  ScheduleReconnect();
}

void Client::StopForRevision(const std::string& what) {
  QNET_LOG_ERROR("sioclient::Client::StopForRevision",
                 "%s speaks another protocol revision (%s): %s; not retried", url_.Origin().c_str(),
                 kRevisionText, what.c_str());
  transport_->Close();
  CancelTimers();
  MarkNamespacesDown();
  phase_ = Phase::kStopped;
  NotifyFail();
}

void Client::ScheduleReconnect() {
  CancelTimers();
  if (shutting_down_ || phase_ == Phase::kStopped)
    return;
  phase_ = Phase::kWaiting;
  std::chrono::milliseconds delay = backoff_.Next();
  // The due time is taken before the line is logged: whoever reads the line
  // (a test moving its clock) sees an attempt already due from that time.
  const auto due = clock_->Now() + delay;
  QNET_LOG_INFO("sioclient::Client::ScheduleReconnect", "next attempt in %d ms (attempt %d)",
                static_cast<int>(delay.count()), backoff_.attempt());
  reconnect_timer_.Start(due, [this] { StartAttempt(); });
}

void Client::CancelTimers() {
  ping_timer_.Cancel();
  connect_timer_.Cancel();
  reconnect_timer_.Cancel();
}

void Client::CloseNow() {
  const bool was_connected = AnyNamespaceConnected();
  if (phase_ == Phase::kOpen) {
    for (const auto& [nsp, connected] : namespaces_) {
      if (connected)
        SendPacket(packet::EncodeEnginePacket(packet::EngineType::kMessage,
                                              packet::EncodeDisconnect(nsp)));
    }
  }
  transport_->Close();
  CancelTimers();
  MarkNamespacesDown();
  phase_ = Phase::kStopped;
  if (was_connected) {
    NotifyClose(CloseReason::kNormal);
  }
}

void Client::Shutdown() {
  shutting_down_ = true;
  CloseNow();
  // Give the close handshakes a bounded time, then stop the loop.
  shutdown_deadline_ = std::chrono::steady_clock::now() + kShutdownBound;
  PollShutdown();
}

void Client::PollShutdown() {
  if (transport_->LiveConnections() <= 0 ||
      std::chrono::steady_clock::now() >= shutdown_deadline_) {
    work_.reset();
    io_.stop();
    return;
  }
  shutdown_timer_.Start(std::chrono::steady_clock::now() + std::chrono::milliseconds(10),
                        [this] { PollShutdown(); });
}

}  // namespace sioclient

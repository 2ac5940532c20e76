// Our socket.io client: Engine.IO revision 4 over WebSocket only and
// socket.io revision 5 on top, enough for the push session: namespace
// connects with an auth payload, connect errors, and events (whose
// acknowledgements and binary attachments are ignored).
//
// One network thread per client runs the connection; it is started by the
// constructor and joined by the destructor. When an established connection
// drops, pings stop arriving or an attempt fails, the client tries again
// after a capped, jittered back-off (ReconnectPolicy) and connects every
// namespace again, which announces each namespace to the open listener once
// more. A server of another protocol revision fails the connection with an
// error line and is not tried again. Log lines show the server as
// scheme://host:port only, never the query or the auth payload.
//
// Threads: every public method may be called from any thread except the
// destructor, which must not run on the network thread (it cannot join
// itself). Listeners run on the network thread, one at a time; a listener
// may call the client's methods (but not destroy it). Once a Clear... method
// returned, the listeners it removed are not running and never run again.
#ifndef QNET_INTERNAL_SIO_CLIENT_H_
#define QNET_INTERNAL_SIO_CLIENT_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "qnet/internal/sio_backoff.h"
#include "qnet/internal/sio_packet.h"
#include "qnet/internal/sio_transport.h"
#include "qnet/internal/sio_url.h"
#include "qnet/sio_message.h"
#include "qnet/sio_options.h"

namespace sioclient {

class Client;

// One namespace of a client's connection; owned by the client.
class Socket {
 public:
  using EventListener = std::function<
      void(const std::string& name, const Message& message, bool need_ack, MessageList& ack)>;

  const std::string& nsp() const { return nsp_; }
  // Any thread. Registers |listener| for |event|, replacing an earlier one.
  void On(const std::string& event, EventListener listener);
  // Any thread. Removes every listener of this namespace.
  void OffAll();

 private:
  friend class Client;
  Socket(Client* client, std::string nsp) : client_(client), nsp_(std::move(nsp)) {}

  Client* const client_;  // Not owned; owns this.
  const std::string nsp_;
  std::map<std::string, EventListener> listeners_;  // Guarded by client_->listeners_lock_.
};

class Client : private Transport::Delegate {
 public:
  using OpenListener = std::function<void(const std::string& nsp)>;
  using CloseListener = std::function<void(CloseReason reason)>;
  using FailListener = std::function<void()>;
  using StringMap = std::map<std::string, std::string>;

  explicit Client(ClientOptions options = {});
  // Closes the connection (bounded: about 1.5 s for the close handshake)
  // and joins the network thread.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // A namespace connected (on every reconnection too).
  void SetOpenListener(OpenListener listener);
  // The connection closed after a namespace had connected.
  void SetCloseListener(CloseListener listener);
  // An attempt failed: refused address, TLS or handshake failure, connect
  // error of a namespace, time-out, another protocol revision.
  void SetFailListener(FailListener listener);
  void ClearConnectionListeners();
  void ClearSocketListeners();

  // The socket of |nsp| ("/client"), made on first use; the client connects
  // it as soon as (and each time) the connection is open. Valid as long as
  // the client.
  Socket* GetSocket(const std::string& nsp);

  // Starts connecting to |url| (see qnet/internal/sio_url.h for the accepted
  // forms), replacing an earlier connection. |query| goes into the
  // WebSocket address, |auth| into every namespace connect, |headers| into
  // the WebSocket handshake.
  void Connect(const std::string& url,
               const StringMap& query,
               const StringMap& auth,
               const StringMap& headers);
  // Disconnects every namespace and closes the connection; no reconnection
  // follows. The close listener gets kNormal when a namespace was connected.
  void Close();

 private:
  friend class Socket;

  enum class Phase { kIdle, kConnecting, kHandshake, kOpen, kWaiting, kStopped };

  // A one-shot timer measured on the options' clock.
  class ClockTimer {
   public:
    ClockTimer(boost::asio::io_context* io, Clock* clock) : timer_(*io), clock_(clock) {}
    void Start(Clock::TimePoint due, std::function<void()> fire);
    void Cancel();
    // The clock moved: fire when due.
    void Recheck();

   private:
    void Arm();

    boost::asio::steady_timer timer_;
    Clock* clock_;
    Clock::TimePoint due_;
    std::function<void()> fire_;
    bool armed_ = false;
    int generation_ = 0;
  };

  // Transport::Delegate (network thread).
  void OnTransportOpen() override;
  void OnTransportText(const std::string& text) override;
  void OnTransportBinary(size_t size) override;
  void OnTransportClosed(const std::string& detail) override;
  void OnTransportFailed(const std::string& detail, int http_status) override;

  // Network thread.
  void StartConnect(const std::string& url, StringMap query, StringMap auth, StringMap headers);
  void StartAttempt();
  void HandleOpen(const std::string& data);
  void HandleSocketIo(const std::string& data);
  void JoinNamespace(const std::string& nsp);
  bool SendConnect(const std::string& nsp);
  bool SendPacket(const std::string& frame);
  void Drop(const std::string& why);
  void Fail(const std::string& why);
  void StopForRevision(const std::string& what);
  void NotifyFail();
  void NotifyClose(CloseReason reason);
  void ScheduleReconnect();
  void CancelTimers();
  bool AnyNamespaceConnected() const;
  void MarkNamespacesDown();
  void CloseNow();
  void Shutdown();
  void PollShutdown();

  // Calls |call| with the listener lock held; logs what it throws.
  template <typename F>
  void Dispatch(const char* what, F&& call);

  // Declared first: destroyed after everything that uses it.
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  const ClientOptions options_;
  const std::shared_ptr<Clock> clock_;
  int clock_observer_ = 0;

  // Listeners and sockets (any thread).
  std::recursive_mutex listeners_lock_;                     // Held while a listener runs.
  OpenListener open_listener_;                              // Guarded by listeners_lock_.
  CloseListener close_listener_;                            // Guarded by listeners_lock_.
  FailListener fail_listener_;                              // Guarded by listeners_lock_.
  std::map<std::string, std::unique_ptr<Socket>> sockets_;  // Guarded by listeners_lock_.

  // Network thread.
  Phase phase_ = Phase::kIdle;
  ServerUrl url_;
  StringMap query_;
  StringMap auth_;
  StringMap headers_;
  packet::OpenInfo open_info_;
  std::map<std::string, bool> namespaces_;  // Joined namespaces: connected?
  int skip_binary_ = 0;
  bool shutting_down_ = false;
  std::chrono::steady_clock::time_point shutdown_deadline_;
  Backoff backoff_;
  ClockTimer ping_timer_;
  ClockTimer connect_timer_;
  ClockTimer reconnect_timer_;
  ClockTimer shutdown_timer_;
  std::unique_ptr<Transport> transport_;

  std::thread thread_;
};

}  // namespace sioclient

#endif  // QNET_INTERNAL_SIO_CLIENT_H_

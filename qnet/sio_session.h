// The push session: one socket.io connection to the push service, opened
// with the client's identity, subscribed to the push topics of its
// namespace whenever the namespace opens, handing every pushed text (Base64
// of UTF-8 text) to one callback as GBK text.
//
// The identity travels safely: the URL must be https:// (plain http:// only
// to 127.0.0.1), the certificate is verified, and no log line shows the
// connection query, which carries all eight identity values (the token and
// the access-key secret too: the push service reads them there).
// The connection comes back by itself after a drop (capped back-off), and
// each return subscribes the topics again.
//
// Threads: sessions are opened, closed and deleted on one thread (the push
// service's); the listeners, OnPushEventMessage and the push callback run on
// the client's network thread. After Close returned no listener of the
// session runs, nor will one run later. A session must not be deleted from
// its own push callback.
#ifndef QNET_SIO_SESSION_H_
#define QNET_SIO_SESSION_H_

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qnet/sio_message.h"
#include "qnet/sio_options.h"

namespace sioclient {

class Client;

// Copied into the session when it is opened. Every value is sent as it
// stands (the push service Base64-encodes them).
struct SioSessionConfig {
  std::string nsp;  // Without the leading "/": "client".
  std::string accessKeyID;
  std::string accessKeySecret;  // Sent in the query.
  std::string userId;
  std::string userToken;  // Sent in the query.
  std::string clientId;
  std::string clientType;
  std::string clientChildType;
  std::string clientVersion;
  std::vector<std::string> topics;  // Event names: "push_event".

  bool operator==(const SioSessionConfig& other) const = default;
};

class SioSession {
 public:
  using PushCallback = std::function<void(const std::string& gbk_text)>;

  // Makes the session and its client; nothing connects before Connect.
  SioSession(std::string url, SioSessionConfig config, const ClientOptions& options);
  // Close, then destroys the client (which closes the connection and ends
  // its thread).
  ~SioSession();
  SioSession(const SioSession&) = delete;
  SioSession& operator=(const SioSession&) = delete;

  // Before Connect.
  void set_push_callback(PushCallback callback) { push_callback_ = std::move(callback); }

  // Registers the connection listeners, builds the query and the auth
  // payload and starts the connection.
  void Connect();
  // Removes the session's listeners from the client.
  void Close();

  // Listeners (network thread).
  void on_connected(const std::string& nsp);
  void on_close(CloseReason reason);
  void on_fail();
  void OnPushEventMessage(const std::string& name,
                          const Message& message,
                          bool need_ack,
                          MessageList& ack_message);

  // Any thread.
  bool connected() const { return connected_.load(); }
  const std::string& url() const { return url_; }
  const SioSessionConfig& config() const { return config_; }

 private:
  std::unique_ptr<Client> client_;
  std::atomic<bool> connected_{false};
  const std::string url_;
  const SioSessionConfig config_;
  PushCallback push_callback_;
};

// The push service's sessions by URL. One thread, the owner's.
class SioSessionMap {
 public:
  explicit SioSessionMap(ClientOptions options = {});
  // Deletes every session.
  ~SioSessionMap();
  SioSessionMap(const SioSessionMap&) = delete;
  SioSessionMap& operator=(const SioSessionMap&) = delete;

  // The session of |url|: the existing one when it was opened with the
  // same configuration; otherwise (none yet, or another user id, token or
  // other value: an account switch) a new session replaces it, gets
  // |callback| and connects. Never null.
  SioSession* Open(const std::string& url,
                   const SioSessionConfig& config,
                   SioSession::PushCallback callback);
  // The session of |url|, or null.
  SioSession* Find(const std::string& url) const;
  // Deletes the session of |url|; false when there was none.
  bool Erase(const std::string& url);
  size_t size() const { return sessions_.size(); }

 private:
  const ClientOptions options_;
  std::map<std::string, std::unique_ptr<SioSession>> sessions_;
};

}  // namespace sioclient

#endif  // QNET_SIO_SESSION_H_

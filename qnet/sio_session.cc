/*
 * Keeps one push connection per URL: the map opens, finds, replaces and deletes sessions, and each
 * session hooks itself into a socket.io client before starting the connection. When the namespace
 * opens, the session subscribes its topics; an event's text is then Base64-decoded, turned into
 * GBK and handed to the push callback. The listeners hold a bare pointer to the session, so they
 * are removed before anything they use is destroyed.
 */
#include "qnet/sio_session.h"

#include <exception>
#include <utility>

#include "base/base64.h"
#include "base/miscutil_text.h"
#include "qnet/internal/sio_client.h"
#include "qnet/qnet_log.h"

namespace sioclient {

SioSession::SioSession(std::string url, SioSessionConfig config, const ClientOptions& options)
    : client_(std::make_unique<Client>(options)),
      url_(std::move(url)),
      config_(std::move(config)) {}

SioSession::~SioSession() {
  Close();
  // Done by hand because members die in reverse order of declaration: |client_| would go last,
  // after the callback and configuration its network thread reads.
  client_.reset();
}

void SioSession::Connect() {
  // The listeners are in place before the client connects, so the first opening of the namespace
  // cannot be missed.
  client_->SetOpenListener([this](const std::string& nsp) { on_connected(nsp); });
  client_->SetCloseListener([this](CloseReason reason) { on_close(reason); });
  client_->SetFailListener([this] { on_fail(); });
  // The push service reads all eight values, the token among them, from
  // the connection query.
  std::map<std::string, std::string> query = {
      {"accessKeyID", config_.accessKeyID},
      {"accessKeySecret", config_.accessKeySecret},
      {"userId", config_.userId},
      {"userToken", config_.userToken},
      {"clientId", config_.clientId},
      {"clientType", config_.clientType},
      {"clientChildType", config_.clientChildType},
      {"clientVersion", config_.clientVersion},
  };
  // socket.io 5 connects only the namespaces asked for: ask for ours first.
  client_->GetSocket("/" + config_.nsp);
  client_->Connect(url_, query, {}, {});
}

void SioSession::Close() {
  if (!client_)
    return;
  // Only listeners are removed here; the connection itself ends when the destructor destroys the
  // client.
  client_->ClearSocketListeners();
  client_->ClearConnectionListeners();
}

void SioSession::on_connected(const std::string& nsp) {
  if (!client_)
    return;
  connected_ = true;
  QNET_LOG_INFO("sioclient::SioSession::on_connected", "socket io connected:%s", nsp.c_str());
  for (const std::string& topic : config_.topics) {
    // The socket is taken from the configured namespace; |nsp| is only logged.
    Socket* socket = client_->GetSocket("/" + config_.nsp);
    socket->On(topic,
               [this](const std::string& name, const Message& message, bool need_ack,
                      MessageList& ack) { OnPushEventMessage(name, message, need_ack, ack); });
    QNET_LOG_INFO("sioclient::SioSession::on_connected", "subscribe:namespace=%s, topic=%s",
                  config_.nsp.c_str(), topic.c_str());
  }
}

void SioSession::on_close(CloseReason reason) {
  QNET_LOG_INFO("sioclient::SioSession::on_close", "socket io close reason:%s",
                reason == CloseReason::kNormal ? "close_reason_normal" : "close_reason_drop");
  connected_ = false;
}

void SioSession::on_fail() {
  QNET_LOG_INFO("sioclient::SioSession::on_fail", "socket io fail");
  if (client_)
    connected_ = false;
}

void SioSession::OnPushEventMessage(const std::string& name,
                                    const Message& message,
                                    bool need_ack,
                                    MessageList& ack_message) {
  // Other kinds of message are dropped without a log line. |need_ack| and |ack_message| are not
  // used, so no acknowledgement is filled in.
  if (!message.is_string())
    return;
  // The block covers the push callback too: a std::exception it throws is logged here and does not
  // unwind into the client's network thread.
  try {
    const std::string& text = message.string_value();
    // Base64 writes even a single byte as four characters ("QQ==" for "A"), so a shorter text, the
    // empty one included, holds no full group.
    if (text.size() < 4) {
      QNET_LOG_INFO("sioclient::SioSession::OnPushEventMessage",
                    "base64 string less than 4, too short: %s", text.c_str());
      return;
    }
    std::string bytes;
    if (!miscutil::Base64Decode(text.data(), text.size(), &bytes)) {
      QNET_LOG_INFO("sioclient::SioSession::OnPushEventMessage",
                    "not base64, ignored: %d characters", static_cast<int>(text.size()));
      return;
    }
    // Up to the first NUL, as the decoded text ends there.
    std::string gbk = miscutil::Utf8ToGbk(bytes);
    QNET_LOG_INFO("sioclient::SioSession::OnPushEventMessage", "push base64 decode:%s",
                  gbk.c_str());
    if (push_callback_) {
      QNET_LOG_INFO("sioclient::SioSession::OnPushEventMessage", "callback begin..");
      push_callback_(gbk);
      QNET_LOG_INFO("sioclient::SioSession::OnPushEventMessage", "callback end..");
    }
  } catch (const std::exception& e) {
    QNET_LOG_ERROR("sioclient::SioSession::OnPushEventMessage", "exception:%s", e.what());
  }
}

// ---- SioSessionMap ----

SioSessionMap::SioSessionMap(ClientOptions options) : options_(std::move(options)) {}

SioSessionMap::~SioSessionMap() = default;

SioSession* SioSessionMap::Open(const std::string& url,
                                const SioSessionConfig& config,
                                SioSession::PushCallback callback) {
  auto it = sessions_.find(url);
  if (it != sessions_.end()) {
    // All fields count, the order of the topics too. On a match the running session keeps its
    // first callback and |callback| is dropped.
    if (it->second->config() == config)
      return it->second.get();
    // Another identity on the same server: the old token must not stay.
    QNET_LOG_INFO("sioclient::SioSessionMap::Open", "identity changed: session reopened");
    // Destroys the old session, and with it its connection, before the new one is made. Pointers
    // that Open or Find returned for this URL are invalid from here on.
    sessions_.erase(it);
  }
  auto session = std::make_unique<SioSession>(url, config, options_);
  SioSession* raw = session.get();
  sessions_[url] = std::move(session);
  // Set before Connect: the network thread reads the callback without a lock.
  raw->set_push_callback(std::move(callback));
  raw->Connect();
  return raw;
}

SioSession* SioSessionMap::Find(const std::string& url) const {
  auto it = sessions_.find(url);
  return it == sessions_.end() ? nullptr : it->second.get();
}

bool SioSessionMap::Erase(const std::string& url) {
  // The session is destroyed inside this call, so pointers to it must be dropped beforehand.
  return sessions_.erase(url) != 0;
}

}  // namespace sioclient

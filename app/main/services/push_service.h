// vk_push::PushService keeps the program's push connection (one socket.io
// session, qnet/sio_session.h) and turns pushed messages into deliveries of
// the message centre: pop-up messages with a picture, unread notices, a
// notice that the same account signed in on another machine, and teacher
// chat messages.
//
// The session opens with the identity announced on the UI thread: every
// announcement of another identity (a sign-in, an account switch) opens
// the session again with the new user id and token; the same identity
// again changes nothing. The push URL comes from "config/push.ini" (section
// "push", key "push_url"; the default is https on port 22109) and must be
// https (plain http only to 127.0.0.1, as the session requires); the token
// never reaches a log line.
//
// A pop-up picture loads on the service's own worker thread, never on the
// logic thread: http and https only, at most 15 s and 10 MiB, into a temp
// file renamed over "data/push/push.jpg" of the user's data folder when it
// is complete; a failed load drops the message.
//
// Threads: Announce/OnUserLoginStatusChanged, UnInit and the destructor on
// the UI thread; Start on the logic thread; PushCallback on the session's
// network thread (it reads only the atomic user id); the message centre is
// called only from tasks posted to the UI thread. No task posted by the
// service does anything after UnInit, and a task that finds no loop to run
// on (the program's loops have ended, a push arrived during shutdown) is
// dropped: nothing of it runs on the network thread.
#ifndef APP_MAIN_SERVICES_PUSH_SERVICE_H_
#define APP_MAIN_SERVICES_PUSH_SERVICE_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/sigslot.h"
#include "qnet/sio_options.h"

namespace sioclient {
class SioSessionMap;
}

namespace vk_push {

// What one pushed text asks for, decided against the signed-in user id.
struct PushAction {
  enum Kind { kNone, kPopWindow, kUnread, kRemoteLogin, kChat };
  Kind kind = kNone;
  std::string picture_url;  // kPopWindow without alert.
  bool alert = false;
  int32_t user_id = 0;
  bool has_user_id = false;  // kChat: a non-null "userId" came with it.
  std::string device_id;     // kRemoteLogin.
  int32_t sub_type = 0;      // kChat.
  int32_t teacher_id = 0;
  std::string real_name;  // GBK.
  std::string content;    // GBK.
};

// Decodes a pushed GBK JSON text. Messages for another user are kNone.
PushAction ParsePush(const std::string& gbk_text, int32_t current_user);

// Whose session is open: the user id and the token (GBK).
struct PushIdentity {
  int32_t user_id = -1;
  std::string token;
  bool operator==(const PushIdentity& other) const = default;
};

// Loads |url| into |path| within |timeout_seconds| and |max_bytes|; true
// when the whole picture arrived (status 200). Runs on the picture worker.
using PictureFetcher = std::function<
    bool(const std::string& url, const std::string& path, int timeout_seconds, size_t max_bytes)>;
// The default: libcurl, http/https only (redirects too), temp file renamed
// on success.
bool FetchPicture(const std::string& url,
                  const std::string& path,
                  int timeout_seconds,
                  size_t max_bytes);

struct PushServiceOptions {
  std::string push_url;   // Empty: read from push.ini.
  std::string client_id;  // Empty: the machine's network address.
  sioclient::ClientOptions client;
  // Run a task later on that thread; false when it will not run. The
  // defaults post to the program's loops (false, the task dropped, while
  // there is none).
  std::function<bool(std::function<void()>)> post_ui;
  std::function<bool(std::function<void()>)> post_logic;
  PictureFetcher fetch;      // Default FetchPicture.
  std::string picture_path;  // Default: user data folder + "data/push/push.jpg".
  int picture_timeout_seconds = 15;
  size_t picture_max_bytes = 10u << 20;
};

class PushService : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The process's service (options from the program's settings).
  static PushService* GetInstance();

  explicit PushService(PushServiceOptions options = {});
  ~PushService() override;

  // Reads the push URL. Always true.
  bool Init();
  // Closes the session, stops the picture worker; later tasks do nothing.
  void UnInit();

  // Slot of the login-status signal: announces the signed-in identity.
  void OnUserLoginStatusChanged(int login_state);
  // UI thread. Posts Start when |identity| differs from the last one.
  void Announce(const PushIdentity& identity);
  // Logic thread. Opens (or reopens for another identity) the session.
  void Start(const PushIdentity& identity);
  // Network thread.
  void PushCallback(const std::string& gbk_text);
  // Logic thread: loads the picture on the worker (not for an alert), then
  // posts the delivery. False when the message is dropped at once.
  bool OnPopWindowMsgAsync(const std::string& url, const std::string& gbk_text, bool alert);

  const std::string& push_url() const { return push_url_; }
  int32_t current_user() const { return user_id_.load(); }
  // Logic thread (or after Start returned): the sessions opened so far.
  int sessions_opened() const { return sessions_opened_.load(); }
  bool session_connected() const;
  // Tasks dropped since start because no loop would run them. Any thread.
  int dropped_posts() const { return dropped_posts_.load(); }

 private:
  struct Alive {
    std::mutex lock;
    bool alive = true;
  };
  // Posts |fn| through |post|; it does nothing once UnInit ran.
  bool PostGuarded(const std::function<bool(std::function<void()>)>& post,
                   std::function<void()> fn);
  bool PostUi(std::function<void()> fn);
  bool PostLogic(std::function<void()> fn);
  void PictureWorker();

  PushServiceOptions options_;
  std::string push_url_;
  std::string client_id_;
  std::atomic<int32_t> user_id_{-1};
  PushIdentity announced_;  // UI thread.
  bool announced_any_ = false;
  std::atomic<int> sessions_opened_{0};
  std::atomic<int> dropped_posts_{0};
  std::string opened_identity_;  // Of the session last opened; guarded by session_lock_.

  mutable std::mutex session_lock_;
  std::unique_ptr<sioclient::SioSessionMap> sessions_;  // Guarded by session_lock_.

  std::mutex picture_lock_;
  std::condition_variable picture_cv_;
  std::deque<std::function<void()>> picture_jobs_;  // Guarded by picture_lock_.
  bool picture_stop_ = false;                       // Guarded by picture_lock_.
  std::thread picture_thread_;

  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace vk_push

#endif  // APP_MAIN_SERVICES_PUSH_SERVICE_H_

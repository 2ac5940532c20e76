/*
 * Receives push messages over a session and carries them to MsgCenter on the UI thread. A login
 * change goes through Announce, which posts Start to the logic loop to open the session. Incoming
 * texts reach PushCallback, where ParsePush decides what they ask for and whether they concern the
 * current user. Picture pop-ups take a detour through a worker thread and are delivered only after
 * their download succeeds. Posted tasks check a shared alive flag when they run; UnInit clears it
 * before it joins the worker and drops the sessions.
 */
#include "app/main/services/push_service.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/main/services/msg_center.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/signed_in_user.h"
#include "qnet/sio_session.h"
#include "qnet/url_redact.h"

namespace vk_push {
namespace {

constexpr char kDefaultPushUrl[] = "https://push.vska-control.com:22109";
// The pushed alert types that name the editions they are for.
constexpr int32_t kFirstEditionAlertType = 2;
constexpr int32_t kLastEditionAlertType = 5;

// |value| as an integer: a JSON integer, or text holding one.
bool IntOf(const Json::Value& value, int32_t* out) {
  // Both 7 and "7" give 7. On false |out| keeps its value, so callers set their default
  // beforehand.
  if (value.isIntegral()) {
    *out = static_cast<int32_t>(value.asInt64());
    return true;
  }
  if (value.isString()) {
    const std::string text = value.asString();
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up: "12a" is refused. Empty text needs its own test, because
    // strtol then leaves |end| on the terminator.
    if (!text.empty() && end && *end == '\0') {
      *out = static_cast<int32_t>(n);
      return true;
    }
  }
  return false;
}

// Pictures load over http and https only.
bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string Base64(const std::string& text) {
  std::string out;
  miscutil::Base64EncodeString(text, &out);
  return out;
}

using async_task::FunctionTask;

// Without the program's loop (its end at shutdown, when pushes may still
// arrive) the task is dropped: run there and then it would run on the
// socket thread.
bool DefaultPostUi(std::function<void()> fn) {
  return data_center::AppLoops::PostToUi(new FunctionTask(std::move(fn)));
}

bool DefaultPostLogic(std::function<void()> fn) {
  return data_center::AppLoops::PostToLogic(new FunctionTask(std::move(fn)));
}

// The state FetchPicture shares with its write callback; |bytes| counts what was accepted so far.
struct Download {
  FILE* file = nullptr;
  size_t bytes = 0;
  size_t max_bytes = 0;
};

size_t WritePicture(char* data, size_t size, size_t count, void* context) {
  auto* d = static_cast<Download*>(context);
  const size_t n = size * count;
  // Counts the bytes that really arrive, since a server need not announce a length. With a limit
  // of 100 and 90 written, a block of 20 is refused whole.
  if (d->bytes + n > d->max_bytes)
    return 0;  // Ends the transfer with a write error.
  d->bytes += n;
  // A short write, as on a full disk, returns less than n, and libcurl ends the transfer for that
  // too.
  return std::fwrite(data, 1, n, d->file);
}

}  // namespace

// Has no side effects besides logging. Fields of the action may be filled although the push is
// rejected, so callers must go by |kind|.
PushAction ParsePush(const std::string& gbk_text, int32_t current_user) {
  PushAction action;
  // The JSON is read as UTF-8, so the strings in the action are UTF-8, while PushCallback still
  // holds the whole message as GBK. The two need different conversions later.
  const std::string utf8 = sysapi::GbkToUtf8(gbk_text);
  Json::Value root;
  // JsonCpp throws when a value cannot be converted to the type asked for; the handler then
  // returns a fresh action, so nothing half-filled gets out.
  try {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, nullptr)) {
      fw::log::LogInfo("vk_push::PushService::PushCallback|reader parse error.");
      return action;
    }
    if (!root.isObject() || !root.isMember("body") || !root["body"].isObject() ||
        !root.isMember("messageId") || !root.isMember("sendType")) {
      fw::log::LogInfo("vk_push::PushService::PushCallback|no body or no messageId or no sendType");
      return action;
    }
    const Json::Value& body = root["body"];
    int32_t kind = 0;
    if (!body.isMember("msgType") || !IntOf(body["msgType"], &kind))
      return action;
    int32_t user = 0;
    // A userId that is absent, null or not a number counts as not given, and |user| stays 0.
    const bool has_user =
        body.isMember("userId") && !body["userId"].isNull() && IntOf(body["userId"], &user);
    switch (kind) {
      case 1: {
        if (body.isMember("alertType") && !body["alertType"].isNull()) {
          // Stays -1 if the type cannot be read, which matches neither group below, so no alert is
          // shown.
          int32_t alert_type = -1;
          IntOf(body["alertType"], &alert_type);
          bool alert = alert_type == 0 || alert_type == 1;
          // The alert types 2 to 5 are shown only by the editions they list.
          const bool by_edition =
              alert_type >= kFirstEditionAlertType && alert_type <= kLastEditionAlertType;
          // |body| is const, so a missing key yields a null value and inserts nothing; isArray is
          // then false.
          const Json::Value& editions = body["clientChildTypeList"];
          if (by_edition && editions.isArray()) {
            // For alert type 3 and the list [1, "4"], the alert is shown by editions whose number
            // is 1 or 4. Types 0 and 1 need no list.
            for (const Json::Value& v : editions) {
              int32_t child = 0;
              if (IntOf(v, &child) && child == edition::kFields.clientChildTypeList)
                alert = true;
            }
          }
          // An alert must name the current user; one without a userId is ignored.
          if (!alert || !has_user || user != current_user)
            return action;
          fw::log::LogInfo("vk_push::PushService::PushCallback|before download pic.");
          action.kind = PushAction::kPopWindow;
          action.alert = true;
          return action;
        }
        const Json::Value& images = body["imgUrl"];
        // Only the first picture of the list is used.
        if (images.isArray() && !images.empty() && images[0].isString())
          action.picture_url = images[0].asString();
        if (action.picture_url.empty()) {
          fw::log::LogInfo("vk_push::PushService::PushCallback|imgUrl is empty.");
          return action;
        }
        fw::log::LogInfo("vk_push::PushService::PushCallback|before download pic.");
        action.kind = PushAction::kPopWindow;
        return action;
      }
      case 2:
        // Without a userId the push counts as one for user 0, so it matches only while the current
        // user id is 0.
        action.user_id = has_user ? user : 0;
        if (action.user_id == current_user)
          action.kind = PushAction::kUnread;
        return action;
      case 3:
        action.user_id = has_user ? user : 0;
        action.device_id =
            body["clientDeviceId"].isString() ? body["clientDeviceId"].asString() : "";
        if (action.user_id == current_user)
          action.kind = PushAction::kRemoteLogin;
        return action;
      case 4: {
        // These four keys must be present, but their values may be unusable: a bad sub-type
        // becomes 0 and non-text strings become empty.
        for (const char* name : {"msgSubType", "realName", "msgContent", "teacherId"}) {
          if (!body.isMember(name))
            return action;
        }
        if (!IntOf(body["msgSubType"], &action.sub_type))
          action.sub_type = 0;
        IntOf(body["teacherId"], &action.teacher_id);
        action.real_name = body["realName"].isString() ? body["realName"].asString() : "";
        action.content = body["msgContent"].isString() ? body["msgContent"].asString() : "";
        action.has_user_id = has_user;
        action.user_id = user;
        // A chat message without a userId is accepted for whoever is signed in. |has_user_id| is
        // kept so that PushCallback can apply the same rule again on the UI thread.
        if (has_user && user != current_user)
          return action;
        action.kind = PushAction::kChat;
        return action;
      }
      default:
        return action;
    }
  } catch (const std::exception& e) {
    fw::log::LogInfo("vk_push::PushService::PushCallback|parse exception:%s", e.what());
    return PushAction();
  }
}

// Downloads to a ".part" file and renames it at the end, so |path| never holds a partly written
// picture and keeps its former content when the download fails.
bool FetchPicture(const std::string& url,
                  const std::string& path,
                  int timeout_seconds,
                  size_t max_bytes) {
  if (!IsHttpUrl(url))
    return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".part";
  Download d;
  d.max_bytes = max_bytes;
  d.file = std::fopen(temp.c_str(), "wb");
  if (!d.file)
    return false;
  CURL* curl = curl_easy_init();
  long status = 0;
  // Starts as a failure, so a null curl handle takes the same clean-up path as a failed transfer.
  CURLcode rc = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // IsHttpUrl saw only the first address; these two options also bind the redirects that are
    // followed.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout_seconds));
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WritePicture);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
    const std::string ca = sysapi::InstallDir() + "cacert.pem";
    if (std::filesystem::exists(ca, ec))
      curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
  }
  // Closing flushes the buffer, so a failed write may show up only here. It also has to come
  // before the file is renamed or removed.
  const bool written = std::fclose(d.file) == 0;
  // An HTTP error page is still CURLE_OK for libcurl, hence the separate test of the status.
  if (rc != CURLE_OK || status != 200 || !written) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

PushService* PushService::GetInstance() {
  static PushService* instance = new PushService();
  return instance;
}

PushService::PushService(PushServiceOptions options) : options_(std::move(options)) {
  // Options left empty get the real loops and the real download; values given by the caller stay.
  if (!options_.post_ui)
    options_.post_ui = &DefaultPostUi;
  if (!options_.post_logic)
    options_.post_logic = &DefaultPostLogic;
  if (!options_.fetch)
    options_.fetch = &FetchPicture;
  if (options_.picture_path.empty()) {
    const std::string dir = sysapi::UserDataDir();
    if (!dir.empty())
      options_.picture_path = dir + "data/push/push.jpg";
  }
  client_id_ =
      options_.client_id.empty() ? miscutil::system::GetNetWorkAddress() : options_.client_id;
  sessions_ = std::make_unique<sioclient::SioSessionMap>(options_.client);
  // Started last, because its jobs read the options filled in above. The worker runs from
  // construction on, not from Init.
  picture_thread_ = std::thread(&PushService::PictureWorker, this);
}

PushService::~PushService() {
  UnInit();
}

bool PushService::Init() {
  // The option wins over push.ini, and push.ini over the built-in address. Nothing is connected
  // here; that waits for the first announced identity.
  push_url_ = options_.push_url;
  if (push_url_.empty()) {
    const std::string ini = sysapi::InstallDir() + "config/push.ini";
    char buffer[261] = {};
    sysapi::GetPrivateProfileStringA("push", "push_url", kDefaultPushUrl, buffer, sizeof buffer,
                                     ini.c_str());
    push_url_ = buffer;
  }
  fw::log::LogInfo(L"vk_push::PushService::Init|push url:%s",
                   qnet::RedactUrl(sysapi::GbkToWide(push_url_)).c_str());
  return true;
}

void PushService::UnInit() {
  {
    // First of all, posted tasks that have not started yet are turned into no-ops.
    std::lock_guard<std::mutex> lock(alive_->lock);
    alive_->alive = false;
  }
  {
    std::lock_guard<std::mutex> lock(picture_lock_);
    picture_stop_ = true;
    // Waiting downloads are discarded. One already running is finished first, so the join below
    // can last as long as that transfer.
    picture_jobs_.clear();
  }
  picture_cv_.notify_all();
  if (picture_thread_.joinable())
    picture_thread_.join();
  // From here on Start finds no session map and returns. The checks on the thread and the map let
  // the destructor call UnInit a second time.
  std::lock_guard<std::mutex> lock(session_lock_);
  if (sessions_) {
    sessions_->Erase(push_url_);
    sessions_.reset();
  }
}

bool PushService::PostGuarded(const std::function<bool(std::function<void()>)>& post,
                              std::function<void()> fn) {
  // A task can stay in a loop longer than the service exists. The weak pointer lets it notice that
  // without touching the |this| captured in |fn|.
  std::weak_ptr<Alive> weak = alive_;
  const bool posted = post([weak, fn = std::move(fn)] {
    std::shared_ptr<Alive> alive = weak.lock();
    if (!alive)
      return;
    {
      // The flag is read when the task runs, not when it is posted, so tasks queued before UnInit
      // are stopped as well.
      std::lock_guard<std::mutex> lock(alive->lock);
      if (!alive->alive)
        return;
    }
    fn();
  });
  // A refused task is counted and logged, not tried again.
  if (!posted) {
    dropped_posts_.fetch_add(1);
    fw::log::LogInfo("vk_push::PushService | no loop to run on: a push task is dropped");
  }
  return posted;
}

bool PushService::PostUi(std::function<void()> fn) {
  return PostGuarded(options_.post_ui, std::move(fn));
}

bool PushService::PostLogic(std::function<void()> fn) {
  return PostGuarded(options_.post_logic, std::move(fn));
}

void PushService::OnUserLoginStatusChanged(int login_state) {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  PushIdentity identity;
  identity.user_id = account.userId;
  identity.token = sysapi::WideToGbk(account.centralToken);
  fw::log::LogInfo(L"vk_push::PushService::OnUserLoginStatusChanged|login_state:%d", login_state);
  Announce(identity);
}

void PushService::Announce(const PushIdentity& identity) {
  // Stored before the test for a repeat and before Start runs, so pushes are filtered by the new
  // user at once.
  user_id_.store(identity.user_id);
  // |announced_any_| lets the first announcement through even if it equals a default PushIdentity.
  if (announced_any_ && identity == announced_)
    return;
  announced_any_ = true;
  announced_ = identity;
  PostLogic([this, identity] { Start(identity); });
}

void PushService::Start(const PushIdentity& identity) {
  fw::log::LogInfo("vk_push::PushService::Startstart....");
  sioclient::SioSessionConfig config;
  config.nsp = "client";
  config.accessKeyID = Base64("");
  config.accessKeySecret = Base64("");
  // The identity fields are sent as Base64 of their text: user 42 becomes "NDI=".
  config.userId = Base64(std::to_string(identity.user_id));
  config.userToken = Base64(identity.token);
  config.clientId = Base64(client_id_);
  config.clientType = Base64("3");
  config.clientChildType = Base64(std::to_string(edition::kFields.clientChildTypeList));
  config.clientVersion = Base64("3,8,7,0");
  config.topics = {"push_event"};
  std::lock_guard<std::mutex> lock(session_lock_);
  // True after UnInit, and before Init has set the address; no session is opened then.
  if (!sessions_ || push_url_.empty())
    return;
  // Looked up before Open, which may replace the session, so that the two can be compared
  // afterwards.
  sioclient::SioSession* before = sessions_->Find(push_url_);
  sioclient::SioSession* session =
      sessions_->Open(push_url_, config, [this](const std::string& text) { PushCallback(text); });
  // A new identity replaces the session, and the new one may take the old one's address:
  // a session counts as opened when it is another object or serves another identity.
  const std::string key = std::to_string(identity.user_id) + '\n' + identity.token;
  // The line break inside |key| keeps user 1 with token "23" apart from user 12 with token "3".
  if (session != nullptr && (session != before || key != opened_identity_)) {
    opened_identity_ = key;
    sessions_opened_.fetch_add(1);
  }
}

bool PushService::session_connected() const {
  std::lock_guard<std::mutex> lock(session_lock_);
  sioclient::SioSession* session = sessions_ ? sessions_->Find(push_url_) : nullptr;
  return session && session->connected();
}

void PushService::PushCallback(const std::string& gbk_text) {
  // This filters by the user at the time of arrival. The UI tasks below compare again, because
  // another user may have signed in before they run.
  PushAction action = ParsePush(gbk_text, user_id_.load());
  switch (action.kind) {
    case PushAction::kPopWindow:
      PostLogic([this, action, gbk_text] {
        OnPopWindowMsgAsync(action.picture_url, gbk_text, action.alert);
      });
      break;
    case PushAction::kUnread:
      PostUi([this, action, gbk_text] {
        // The count is fixed at 1, so unread observers are told to show the mark.
        if (action.user_id == user_id_.load())
          MsgCenter::GetInstance()->OnUnReadMsgUpdated(1, sysapi::GbkToWide(gbk_text));
      });
      break;
    case PushAction::kRemoteLogin:
      PostUi([this, action] {
        // A notice carrying this client's own id is ignored; a missing device id is empty and
        // counts as another device.
        if (action.user_id == user_id_.load() && action.device_id != client_id_)
          MsgCenter::GetInstance()->DeliverRemoteLogin();
      });
      break;
    case PushAction::kChat:
      PostUi([this, action] {
        if (action.has_user_id && action.user_id != user_id_.load())
          return;
        // The push supplies no |time| or |flag|; both stay 0.
        ChatMsgRecord record;
        record.kind = action.sub_type;
        record.teacher = sysapi::Utf8ToWide(action.real_name);
        record.text = sysapi::Utf8ToWide(action.content);
        record.teacher_id = action.teacher_id;
        record.user_id = action.user_id;
        MsgCenter::GetInstance()->DeliverChatMsg(record);
      });
      break;
    case PushAction::kNone:
      break;
  }
}

bool PushService::OnPopWindowMsgAsync(const std::string& url,
                                      const std::string& gbk_text,
                                      bool alert) {
  // Holds its own copy of the text, since it may run much later on the worker thread; it posts on
  // to the UI loop from there.
  auto deliver = [this, gbk_text] {
    PostUi([gbk_text] { MsgCenter::GetInstance()->DeliverPushMsg(sysapi::GbkToWide(gbk_text)); });
  };
  // Alerts carry no picture to wait for, so they are delivered at once.
  if (alert) {
    deliver();
    return true;
  }
  const std::wstring shown = qnet::RedactUrl(sysapi::GbkToWide(url));
  if (!IsHttpUrl(url)) {
    fw::log::LogInfo(L"vk_push::PushService::OnPopWindowMsgAsync|refused url:%s", shown.c_str());
    return false;
  }
  fw::log::LogInfo(L"vk_push::PushService::OnPopWindowMsgAsync|begin download pic, url:%s",
                   shown.c_str());
  std::lock_guard<std::mutex> lock(picture_lock_);
  // Tested under the lock UnInit uses to clear the list, so no job is added after that. A true
  // result means queued, not downloaded.
  if (picture_stop_)
    return false;
  picture_jobs_.push_back([this, url, deliver] {
    // All pictures go to the same file, and the single worker runs the jobs one after another, so
    // two downloads never write it together. If one fails, its pop-up is not shown.
    if (!options_.fetch(url, options_.picture_path, options_.picture_timeout_seconds,
                        options_.picture_max_bytes)) {
      fw::log::LogInfo("vk_push::PushService::OnPopWindowMsgAsync|DownloadFile failed");
      return;
    }
    fw::log::LogInfo("vk_push::PushService::OnPopWindowMsgAsync|DownloadFile ok");
    deliver();
  });
  picture_cv_.notify_one();
  return true;
}

void PushService::PictureWorker() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(picture_lock_);
      // The condition covers spurious wake-ups and jobs queued before the wait began.
      picture_cv_.wait(lock, [this] { return picture_stop_ || !picture_jobs_.empty(); });
      // Stopping takes precedence over jobs still in the list.
      if (picture_stop_)
        return;
      job = std::move(picture_jobs_.front());
      picture_jobs_.pop_front();
    }
    // Runs without the lock, so new jobs can be queued and UnInit can set the stop flag during a
    // download.
    job();
  }
}

}  // namespace vk_push

// MsgCenter: the hub through which pushed messages, unread-message counts,
// user changes, remote-login notices and teacher chat messages reach the
// windows and panels that registered an observer for them. The push
// service and the message-centre page feed it.
//
// The lists hold no references: an observer removes itself before it is
// destroyed. A pointer is listed once (a second push-data registration of
// the same pointer, whatever its kind, is refused). Observers may remove
// themselves while they are told.
//
// Threads: UI thread only (the push service posts to the UI thread first).
#ifndef APP_MAIN_SERVICES_MSG_CENTER_H_
#define APP_MAIN_SERVICES_MSG_CENTER_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/sigslot.h"

// The observer interfaces. The main window implements all four.
class IPushMsgUI {
 public:
  virtual ~IPushMsgUI() = default;
  // Whether there are unread messages; the pushed JSON text, or empty.
  virtual void OnPushMsgUI(bool show, const std::wstring& text) = 0;
};
class IPushMsgData {
 public:
  virtual ~IPushMsgData() = default;
  // The whole JSON text of a pop-up push.
  virtual void OnPushMsgData(const std::wstring& text) = 0;
};
class IPushRemoteLoginUI {
 public:
  virtual ~IPushRemoteLoginUI() = default;
  virtual void OnRemoteLogin() = 0;
};
class IUserChanged {
 public:
  virtual ~IUserChanged() = default;
  virtual void OnUserChanged() = 0;
};
// A teacher's chat message: sub-type, sender's name, content, and the
// teacher and user ids of the push.
struct ChatMsgRecord {
  int kind = 0;
  std::wstring teacher;
  std::wstring text;
  int time = 0;
  int flag = 0;
  int32_t teacher_id = 0;
  int32_t user_id = 0;
};
class IPushChatMsgData {
 public:
  virtual ~IPushChatMsgData() = default;
  virtual void OnChatMsg(const ChatMsgRecord& record) = 0;
};

class MsgCenter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static MsgCenter* GetInstance();

  // False when |observer| is listed already (under any kind) or null.
  bool RegisterPushMsgData(int32_t kind, IPushMsgData* observer);
  void RemovePushMsgData(IPushMsgData* observer);
  bool RegisterPushMsgUI(IPushMsgUI* observer);
  void RemovePushMsgUI(IPushMsgUI* observer);
  bool RegisterUserChanged(IUserChanged* observer);
  void RemoveUserChanged(IUserChanged* observer);
  bool RegisterRemoteLogin(IPushRemoteLoginUI* observer);
  void RemoveRemoteLogin(IPushRemoteLoginUI* observer);
  // Replaces the chat handler; null clears it.
  void SetChatHandler(IPushChatMsgData* handler) { chat_ = handler; }
  IPushChatMsgData* chat_handler() const { return chat_; }

  // Tells every unread observer (count > 0, text).
  virtual void OnUnReadMsgUpdated(int count, const std::wstring& text);
  // Tells every user observer.
  static void OnUserChanged();
  // Slot of the login-status signal: states 5 and 7 are a user change.
  void OnUserLoginStatusChanged(int login_state);

  // Deliveries of the push service.
  void DeliverPushMsg(const std::wstring& text);
  void DeliverRemoteLogin();
  void DeliverChatMsg(const ChatMsgRecord& record);

  size_t push_data_count() const { return push_data_.size(); }

 protected:
  MsgCenter() = default;
  ~MsgCenter() override = default;

 private:
  std::vector<std::pair<int32_t, IPushMsgData*>> push_data_;
  std::vector<IPushMsgUI*> unread_;
  std::vector<IUserChanged*> users_;
  std::vector<IPushRemoteLoginUI*> remote_login_;
  IPushChatMsgData* chat_ = nullptr;
};

#endif  // APP_MAIN_SERVICES_MSG_CENTER_H_

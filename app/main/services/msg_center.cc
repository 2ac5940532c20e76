#include "app/main/services/msg_center.h"

#include <algorithm>

#include "base/log.h"

namespace {

template <typename T>
bool AddOnce(std::vector<T*>& list, T* observer) {
  if (!observer || std::find(list.begin(), list.end(), observer) != list.end())
    return false;
  list.push_back(observer);
  return true;
}

template <typename T>
void RemoveFirst(std::vector<T*>& list, T* observer) {
  auto it = std::find(list.begin(), list.end(), observer);
  if (it != list.end())
    list.erase(it);
}

// Calls |fn| for each observer of a copy of |list| still listed when its
// turn comes, so an observer may remove itself or another one.
template <typename T, typename Fn>
void Notify(const std::vector<T*>& list, Fn fn) {
  const std::vector<T*> copy = list;
  for (T* observer : copy) {
    if (std::find(list.begin(), list.end(), observer) != list.end())
      fn(observer);
  }
}

}  // namespace

MsgCenter* MsgCenter::GetInstance() {
  static MsgCenter* instance = new MsgCenter();
  return instance;
}

bool MsgCenter::RegisterPushMsgData(int32_t kind, IPushMsgData* observer) {
  if (!observer)
    return false;
  for (const auto& entry : push_data_) {
    if (entry.second == observer)
      return false;
  }
  push_data_.emplace_back(kind, observer);
  return true;
}

void MsgCenter::RemovePushMsgData(IPushMsgData* observer) {
  auto it = std::find_if(push_data_.begin(), push_data_.end(),
                         [observer](const auto& entry) { return entry.second == observer; });
  if (it != push_data_.end())
    push_data_.erase(it);
}

bool MsgCenter::RegisterPushMsgUI(IPushMsgUI* observer) {
  return AddOnce(unread_, observer);
}
void MsgCenter::RemovePushMsgUI(IPushMsgUI* observer) {
  RemoveFirst(unread_, observer);
}
bool MsgCenter::RegisterUserChanged(IUserChanged* observer) {
  return AddOnce(users_, observer);
}
void MsgCenter::RemoveUserChanged(IUserChanged* observer) {
  RemoveFirst(users_, observer);
}
bool MsgCenter::RegisterRemoteLogin(IPushRemoteLoginUI* observer) {
  return AddOnce(remote_login_, observer);
}
void MsgCenter::RemoveRemoteLogin(IPushRemoteLoginUI* observer) {
  RemoveFirst(remote_login_, observer);
}

void MsgCenter::OnUnReadMsgUpdated(int count, const std::wstring& text) {
  fw::log::LogInfo(L"[MsgCenter][OnUnReadMsgUpdated]Triggerd");
  Notify(unread_, [&](IPushMsgUI* o) { o->OnPushMsgUI(count > 0, text); });
}

void MsgCenter::OnUserChanged() {
  fw::log::LogInfo(L"[MsgCenter][OnUserChanged]Triggerd");
  MsgCenter* self = GetInstance();
  Notify(self->users_, [](IUserChanged* o) { o->OnUserChanged(); });
}

void MsgCenter::OnUserLoginStatusChanged(int login_state) {
  fw::log::LogInfo(L"[MsgCenter][OnUserLoginStatusChanged]Triggerd, login_state:%d", login_state);
  if (login_state == 5 || login_state == 7)
    OnUserChanged();
}

void MsgCenter::DeliverPushMsg(const std::wstring& text) {
  std::vector<IPushMsgData*> list;
  for (const auto& entry : push_data_)
    list.push_back(entry.second);
  for (IPushMsgData* observer : list) {
    const bool listed =
        std::any_of(push_data_.begin(), push_data_.end(),
                    [observer](const auto& entry) { return entry.second == observer; });
    if (listed)
      observer->OnPushMsgData(text);
  }
}

void MsgCenter::DeliverRemoteLogin() {
  Notify(remote_login_, [](IPushRemoteLoginUI* o) { o->OnRemoteLogin(); });
}

void MsgCenter::DeliverChatMsg(const ChatMsgRecord& record) {
  if (chat_)
    chat_->OnChatMsg(record);
}

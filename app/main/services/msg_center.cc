/*
 * Keeps a list of observers for each kind of notice and calls them directly on the caller's
 * thread, without a lock. Registration refuses null and repeated pointers, removal erases the one
 * entry, and delivery runs through Notify. Chat messages are the exception: they go to a single
 * handler. The ObserverOf overloads let the same templates serve lists of plain pointers and the
 * list of pairs.
 */
#include "app/main/services/msg_center.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/log.h"

namespace {

// The observer of a list entry: the pointer itself, or the pointer of a
// (kind, pointer) pair.
template <typename T>
T* ObserverOf(T* entry) {
  return entry;
}
template <typename K, typename T>
T* ObserverOf(const std::pair<K, T*>& entry) {
  return entry.second;
}

template <typename Entry, typename T>
bool Listed(const std::vector<Entry>& list, T* observer) {
  return std::any_of(list.begin(), list.end(),
                     [observer](const Entry& entry) { return ObserverOf(entry) == observer; });
}

template <typename T>
bool AddOnce(std::vector<T*>& list, T* observer) {
  if (!observer || Listed(list, observer))
    return false;
  list.push_back(observer);
  return true;
}

template <typename Entry, typename T>
void RemoveFirst(std::vector<Entry>& list, T* observer) {
  // Registration keeps pointers unique, so the first match is the only one. A pointer that is not
  // listed changes nothing.
  auto it = std::find_if(list.begin(), list.end(),
                         [observer](const Entry& entry) { return ObserverOf(entry) == observer; });
  if (it != list.end())
    list.erase(it);
}

// Calls |fn| for each observer of a copy of |list| still listed when its
// turn comes, so an observer may remove itself or another one.
template <typename Entry, typename Fn>
void Notify(const std::vector<Entry>& list, Fn fn) {
  // Callbacks may change |list|, which would invalidate iterators into it. With A, B and C listed,
  // if A removes B, then B is skipped and C is still told. An observer added during the round is
  // first told in the next one.
  const std::vector<Entry> copy = list;
  for (const Entry& entry : copy) {
    if (Listed(list, ObserverOf(entry)))
      fn(ObserverOf(entry));
  }
}

}  // namespace

MsgCenter* MsgCenter::GetInstance() {
  static MsgCenter* instance = new MsgCenter();
  return instance;
}

bool MsgCenter::RegisterPushMsgData(int32_t kind, IPushMsgData* observer) {
  // AddOnce takes lists of plain pointers, so the pair list makes the same check itself.
  if (!observer || Listed(push_data_, observer))
    return false;
  push_data_.emplace_back(kind, observer);
  return true;
}

void MsgCenter::RemovePushMsgData(IPushMsgData* observer) {
  RemoveFirst(push_data_, observer);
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
  // The count is reduced to a flag: 0 or less reports no unread messages.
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
  // The kind given at registration plays no part here; each listed observer gets the text.
  Notify(push_data_, [&](IPushMsgData* o) { o->OnPushMsgData(text); });
}

void MsgCenter::DeliverRemoteLogin() {
  Notify(remote_login_, [](IPushRemoteLoginUI* o) { o->OnRemoteLogin(); });
}

void MsgCenter::DeliverChatMsg(const ChatMsgRecord& record) {
  // Without a handler the message is dropped, not kept for a later one.
  if (chat_)
    chat_->OnChatMsg(record);
}

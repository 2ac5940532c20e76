/*
 * Implements observer lists whose delegates are matched by identity, an object address plus key
 * bytes, since the stored std::function cannot be compared.
 */
#include "platform/duikit/delegate.h"

#include <algorithm>

namespace DuiLib {

CDelegateBase::CDelegateBase(const void* object,
                             const void* key,
                             size_t key_size,
                             std::function<bool(void*)> fn)
    : object_(object), fn_(std::move(fn)) {
  // Without a key, key_size_ stays 0, so Equals compares the object address alone.
  if (key && key_size <= sizeof(key_)) {
    std::memcpy(key_, key, key_size);
    key_size_ = key_size;
  }
}

bool CDelegateBase::Equals(const CDelegateBase& other) const {
  return object_ == other.object_ && key_size_ == other.key_size_ &&
         std::memcmp(key_, other.key_, key_size_) == 0;
}

void CEventSource::operator+=(const CDelegateBase& d) {
  for (const auto& p : delegates_) {
    if (p && p->Equals(d))
      return;
  }
  delegates_.push_back(std::make_shared<CDelegateBase>(d));
}

void CEventSource::operator-=(const CDelegateBase& d) {
  for (auto& p : delegates_) {
    if (p && p->Equals(d)) {
      // Dropping the list's reference makes a running call's weak pointer expire, unless that
      // delegate is currently executing.
      p.reset();
      break;
    }
  }
  delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

bool CEventSource::operator()(void* param) {
  // Copy so that delegates may add or remove delegates while we run.
  std::vector<std::weak_ptr<CDelegateBase>> snapshot(delegates_.begin(), delegates_.end());
  for (auto& weak : snapshot) {
    std::shared_ptr<CDelegateBase> d = weak.lock();
    if (!d)
      continue;
    // lock() can still succeed after removal: if A fires this source again and B then removes A,
    // the outer call keeps A alive.
    if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end())
      continue;
    if (!(*d)(param))
      return false;
  }
  return true;
}

}  // namespace DuiLib

// Delegates and event sources: the kit's observer lists (OnNotify, OnInit,
// OnSize, OnEvent, a menu's events...). A delegate wraps a member function
// or a free function taking the event record as void* and returning false
// to stop the remaining delegates. UI thread only.
#ifndef PLATFORM_DUIKIT_DELEGATE_H_
#define PLATFORM_DUIKIT_DELEGATE_H_

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace DuiLib {

class CDelegateBase {
 public:
  // |object| and |key| identify the delegate for removal (operator-=).
  CDelegateBase(const void* object,
                const void* key,
                size_t key_size,
                std::function<bool(void*)> fn);
  CDelegateBase(const CDelegateBase&) = default;
  CDelegateBase& operator=(const CDelegateBase&) = default;
  virtual ~CDelegateBase() = default;

  bool Equals(const CDelegateBase& other) const;
  bool operator()(void* param) const { return fn_ ? fn_(param) : true; }
  bool Invoke(void* param) const { return (*this)(param); }
  const void* GetObject() const { return object_; }

 private:
  const void* object_;
  unsigned char key_[32] = {};
  size_t key_size_ = 0;
  std::function<bool(void*)> fn_;
};

template <class O, class T = void*>
CDelegateBase MakeDelegate(O* object, bool (O::*fn)(T)) {
  return CDelegateBase(object, &fn, sizeof(fn),
                       [object, fn](void* p) { return (object->*fn)(static_cast<T>(p)); });
}

inline CDelegateBase MakeDelegate(bool (*fn)(void*)) {
  return CDelegateBase(nullptr, &fn, sizeof(fn), fn);
}

// A free-form delegate; |id| (any stable address) identifies it for removal.
inline CDelegateBase MakeDelegate(const void* id, std::function<bool(void*)> fn) {
  return CDelegateBase(id, nullptr, 0, std::move(fn));
}

class CEventSource {
 public:
  CEventSource() = default;
  CEventSource(const CEventSource&) = delete;
  CEventSource& operator=(const CEventSource&) = delete;

  operator bool() const { return !delegates_.empty(); }  // NOLINT: implicit.
  // Adding a delegate equal to one already present adds nothing.
  void operator+=(const CDelegateBase& d);
  void operator+=(bool (*fn)(void*)) { *this += MakeDelegate(fn); }
  void operator-=(const CDelegateBase& d);
  void operator-=(bool (*fn)(void*)) { *this -= MakeDelegate(fn); }
  // Calls the delegates in order until one returns false; returns that
  // result. Delegates removed during the call are skipped; added ones wait
  // for the next call.
  bool operator()(void* param);
  void Clear() { delegates_.clear(); }
  size_t size() const { return delegates_.size(); }

 private:
  std::vector<std::shared_ptr<CDelegateBase>> delegates_;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_DELEGATE_H_

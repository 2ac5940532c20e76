// A list of non-owned observers that may change while it is being notified:
// observers added during a notification are notified in the same pass; a
// removed one leaves an empty slot that is skipped, and the list is compacted
// when the outermost notification ends. One thread only.
#ifndef BASE_OBSERVER_LIST_H_
#define BASE_OBSERVER_LIST_H_

#include <algorithm>
#include <cstddef>
#include <vector>

namespace async_task {

template <class T>
class ObserverList {
 public:
  void AddObserver(T* observer) {
    if (observer && !HasObserver(observer))
      observers_.push_back(observer);
  }
  void RemoveObserver(T* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end())
      return;
    if (notify_depth_ > 0) {
      *it = nullptr;
    } else {
      observers_.erase(it);
    }
  }
  bool HasObserver(const T* observer) const {
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
  }
  size_t size() const {
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](T* o) { return o != nullptr; }));
  }

  // Calls |fn(observer)| for each observer, by index (see the class comment).
  template <class Fn>
  void ForEach(Fn fn) {
    ++notify_depth_;
    for (size_t i = 0; i < observers_.size(); ++i) {
      if (T* o = observers_[i])
        fn(o);
    }
    if (--notify_depth_ == 0) {
      observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr),
                       observers_.end());
    }
  }

 private:
  std::vector<T*> observers_;
  int notify_depth_ = 0;
};

}  // namespace async_task

#endif  // BASE_OBSERVER_LIST_H_

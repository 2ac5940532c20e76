// Event lists of the window-less widgets: an IHandler binds one member
// function taking (WPARAM, LPARAM) to its object; an event list is a
// vector of handlers that GridEventHandlers::Fire calls in order.
//
//   GridEventList clicks;
//   AddHandler(clicks, &Panel::OnGridClick, panel);
//   GridEventHandlers::Fire(clicks, id, 0);
//
// A list owns its handlers. AddHandler refuses a second handler for the
// same object and member function, so registering a click twice still
// fires it once.
//
// UI thread only, like the widgets.
#ifndef APP_GRID_GRID_HANDLER_H_
#define APP_GRID_GRID_HANDLER_H_

#include <memory>
#include <vector>

#include "platform/winc/types.h"

class IHandler {
 public:
  virtual ~IHandler() = default;
  // Calls the bound member function; nothing when object or method is null.
  virtual void Invoke(WPARAM wParam, LPARAM lParam) = 0;
  // The target object.
  virtual void* GetObject() const = 0;
  // True when |other| binds the same object and member function.
  virtual bool SameTarget(const IHandler& other) const = 0;
};

template <class T>
class MemHandler : public IHandler {
 public:
  using Method = void (T::*)(WPARAM, LPARAM);
  MemHandler(T* object, Method method) : object_(object), method_(method) {}

  void Invoke(WPARAM wParam, LPARAM lParam) override {
    if (object_ && method_)
      (object_->*method_)(wParam, lParam);
  }
  void* GetObject() const override { return object_; }
  Method GetMethod() const { return method_; }
  bool SameTarget(const IHandler& other) const override {
    auto* o = dynamic_cast<const MemHandler<T>*>(&other);
    return o && o->object_ == object_ && o->method_ == method_;
  }

 private:
  T* object_;  // Not owned; outlives the list or is removed first.
  Method method_;
};

using GridEventList = std::vector<std::unique_ptr<IHandler>>;

// Appends a handler of |object|'s |method|; false (nothing added) when the
// list already holds one for the same pair or either is null.
template <class T>
bool AddHandler(GridEventList& list, void (T::*method)(WPARAM, LPARAM), T* object) {
  if (!method || !object)
    return false;
  auto handler = std::make_unique<MemHandler<T>>(object, method);
  for (const auto& h : list) {
    if (h->SameTarget(*handler))
      return false;
  }
  list.push_back(std::move(handler));
  return true;
}

// Removes every handler whose object is |object|.
inline void RemoveHandlers(GridEventList& list, const void* object) {
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i]->GetObject() == object)
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

struct GridEventHandlers {
  // Invokes every handler of |list| in order. A handler may add to the
  // list; those added run from the next Fire on.
  static void Fire(const GridEventList& list, WPARAM wParam, LPARAM lParam) {
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i)
      list[i]->Invoke(wParam, lParam);
  }
  // The same for a list of handlers owned elsewhere (a model's views).
  static void Fire(const std::vector<IHandler*>& list, WPARAM wParam, LPARAM lParam) {
    const std::vector<IHandler*> copy = list;
    for (IHandler* h : copy)
      h->Invoke(wParam, lParam);
  }
};

#endif  // APP_GRID_GRID_HANDLER_H_

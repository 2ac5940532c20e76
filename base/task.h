// Tasks: units of work posted to a message loop, a task that runs a function,
// and RunnableMethod tasks made
// by an object's ScopedRunnableMethodFactory, which call a member function
// with copied arguments and do nothing once the factory is gone.
#ifndef BASE_TASK_H_
#define BASE_TASK_H_

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

namespace async_task {

// A heap object posted to a loop. The loop owns it from the post on and
// deletes it after running it, or unrun when it discards it.
class Task {
 public:
  virtual ~Task() = default;
  virtual void Run() = 0;
};

// A task that can be told to do nothing when it runs.
class CancelableTask : public Task {
 public:
  virtual void Cancel() = 0;
};

// Runs |fn| once.
class FunctionTask : public Task {
 public:
  explicit FunctionTask(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Run() override { fn_(); }

 private:
  std::function<void()> fn_;
};

// Deletes |object| when run; after Cancel() it does nothing.
template <class T>
class DeleteTask : public CancelableTask {
 public:
  explicit DeleteTask(const T* object) : object_(object) {}
  void Run() override {
    const T* object = object_;
    object_ = nullptr;
    delete object;
  }
  void Cancel() override { object_ = nullptr; }

 private:
  const T* object_;
};

// Argument tuples of posted methods: copies of up to seven arguments.
using Tuple0 = std::tuple<>;
template <class A>
using Tuple1 = std::tuple<A>;
template <class A, class B>
using Tuple2 = std::tuple<A, B>;
template <class A, class B, class C>
using Tuple3 = std::tuple<A, B, C>;
template <class A, class B, class C, class D>
using Tuple4 = std::tuple<A, B, C, D>;
template <class A, class B, class C, class D, class E>
using Tuple5 = std::tuple<A, B, C, D, E>;
template <class A, class B, class C, class D, class E, class F>
using Tuple6 = std::tuple<A, B, C, D, E, F>;
template <class A, class B, class C, class D, class E, class F, class G>
using Tuple7 = std::tuple<A, B, C, D, E, F, G>;

namespace internal {

// Shared by a factory and the tasks it made. |alive| turns false when the
// factory dies; the last reference frees the record.
struct MethodLiveness {
  std::atomic<int32_t> refs{1};
  std::atomic<bool> alive{true};

  void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }
};

// Targets that are reference-counted are kept alive by their tasks.
template <class T>
concept RefCountedTarget = requires(T* t) {
  t->AddRef();
  t->Release();
};

}  // namespace internal

// Makes tasks that call members of |object| (its owner; not owned, outlives
// the factory). Declare the factory after the members its tasks touch, so it
// dies first and revokes every queued task: those then run as no-ops.
//
// Threads: tasks may be made on any thread; destroying the factory must not
// race with a task of an object that is not reference-counted running on
// another thread (such objects die on the thread their tasks run on).
// A reference-counted target (AddRef/Release) gets one reference per task made
// while the factory lives, released when the task is deleted or cancelled.
template <class T>
class ScopedRunnableMethodFactory {
 public:
  explicit ScopedRunnableMethodFactory(T* object) : object_(object) {}
  ScopedRunnableMethodFactory(const ScopedRunnableMethodFactory&) = delete;
  ScopedRunnableMethodFactory& operator=(const ScopedRunnableMethodFactory&) = delete;

  // Revokes every task made by this factory.
  ~ScopedRunnableMethodFactory() { RevokeAll(); }

  // Revokes every task made so far: they run as no-ops. Tasks made later are
  // live again. Any thread.
  void RevokeAll() {
    std::lock_guard<std::mutex> lock(mu_);
    if (liveness_) {
      liveness_->alive.store(false, std::memory_order_release);
      liveness_->Release();
      liveness_ = nullptr;
    }
  }

  template <class Method, class Params>
  class RunnableMethod : public CancelableTask {
   public:
    RunnableMethod(internal::MethodLiveness* liveness, T* object, Method method, Params params)
        : liveness_(liveness), object_(object), method_(method), params_(std::move(params)) {
      if constexpr (internal::RefCountedTarget<T>) {
        if (object_ && liveness_->alive.load(std::memory_order_acquire)) {
          held_ = object_;
          held_->AddRef();
        }
      }
    }
    ~RunnableMethod() override {
      ReleaseHeld();
      if (liveness_)
        liveness_->Release();
    }
    void Run() override {
      if (!liveness_ || !object_ || !liveness_->alive.load(std::memory_order_acquire))
        return;
      std::apply([this](auto&... args) { (object_->*method_)(args...); }, params_);
    }
    void Cancel() override {
      if (liveness_)
        liveness_->Release();
      liveness_ = nullptr;
      object_ = nullptr;
      ReleaseHeld();
    }

   private:
    void ReleaseHeld() {
      if constexpr (internal::RefCountedTarget<T>) {
        if (held_)
          std::exchange(held_, nullptr)->Release();
      }
    }
    internal::MethodLiveness* liveness_;  // One reference.
    T* object_;
    T* held_ = nullptr;  // Holds one reference when the target is counted.
    Method method_;
    Params params_;
  };

  // Returns a new task, owned by the caller until it is posted, that calls
  // (object->*method)(copies of args...) when run.
  template <class Method, class... Args>
  CancelableTask* NewRunnableMethod(Method method, Args&&... args) {
    using Params = std::tuple<std::decay_t<Args>...>;
    internal::MethodLiveness* liveness;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!liveness_)
        liveness_ = new internal::MethodLiveness;
      liveness_->AddRef();
      liveness = liveness_;
    }
    return new RunnableMethod<Method, Params>(liveness, object_, method,
                                              Params(std::forward<Args>(args)...));
  }

 private:
  T* const object_;
  std::mutex mu_;
  internal::MethodLiveness* liveness_ = nullptr;  // One reference. Guarded by mu_.
};

}  // namespace async_task

#endif  // BASE_TASK_H_

// Thread-safe intrusive reference counting for objects shared across threads
// (pumps, loop proxies, objects that own task factories), and scoped_refptr.
#ifndef BASE_REF_COUNTED_H_
#define BASE_REF_COUNTED_H_

#include <atomic>
#include <cstdint>
#include <utility>

namespace async_task {
namespace destruct {

// Deletes the object on the thread that released the last reference.
struct RefCountedThreadPtrDestruct {
  template <class T>
  static void Destruct(const T* object) {
    delete object;
  }
};

}  // namespace destruct

// Base of reference-counted classes. The count starts at 0; the creator takes
// the first reference (scoped_refptr does). AddRef and Release are safe from
// any thread; when Release brings the count to 0, Traits::Destruct runs.
template <class T, class Traits = destruct::RefCountedThreadPtrDestruct>
class RefCountedThreadSafe {
 public:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  void AddRef() const { ref_count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const {
    if (ref_count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Traits::Destruct(static_cast<const T*>(this));
    }
  }
  bool HasOneRef() const { return ref_count_.load(std::memory_order_acquire) == 1; }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  mutable std::atomic<int32_t> ref_count_{0};
};

// Holds one reference on a reference-counted object.
template <class T>
class scoped_refptr {
 public:
  scoped_refptr() = default;
  scoped_refptr(T* p) : ptr_(p) {  // NOLINT: implicit, as in the old tree.
    if (ptr_)
      ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr& other) : scoped_refptr(other.ptr_) {}
  template <class U>
  scoped_refptr(const scoped_refptr<U>& other) : scoped_refptr(other.get()) {}
  scoped_refptr(scoped_refptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~scoped_refptr() {
    if (ptr_)
      ptr_->Release();
  }
  scoped_refptr& operator=(scoped_refptr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace async_task

#endif  // BASE_REF_COUNTED_H_

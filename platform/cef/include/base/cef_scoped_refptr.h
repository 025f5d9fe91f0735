/*
 * Implements a smart pointer whose count lives in the object itself. Each non-null pointer
 * accounts for one AddRef, matched by one Release on destruction, while moves pass that reference
 * on without touching the count. Assignment and reset are built on swap.
 */
#ifndef INCLUDE_BASE_CEF_SCOPED_REFPTR_H_
#define INCLUDE_BASE_CEF_SCOPED_REFPTR_H_

#include <cstddef>
#include <functional>
#include <utility>

// Intrusive reference to any object with AddRef()/Release().
template <class T>
class scoped_refptr {
 public:
  using element_type = T;

  constexpr scoped_refptr() = default;
  constexpr scoped_refptr(std::nullptr_t) {}
  // Adds a reference of its own, so a fresh object with a count of zero goes to one. Implicit,
  // which lets functions return raw pointers as references.
  scoped_refptr(T* p) : ptr_(p) {
    if (ptr_)
      ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr& r) : scoped_refptr(r.ptr_) {}
  template <typename U>
  scoped_refptr(const scoped_refptr<U>& r) : scoped_refptr(r.get()) {}
  // The source is left null, so its destructor releases nothing.
  scoped_refptr(scoped_refptr&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  template <typename U>
  scoped_refptr(scoped_refptr<U>&& r) noexcept : ptr_(r.release_unowned()) {}
  ~scoped_refptr() {
    if (ptr_)
      ptr_->Release();
  }

  scoped_refptr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  scoped_refptr& operator=(T* p) { return *this = scoped_refptr(p); }
  // Taking the argument by value secures the new reference before the old one is released when r
  // dies. Self-assignment of a sole reference thus goes from 1 to 2 and back to 1, never reaching
  // 0.
  scoped_refptr& operator=(scoped_refptr r) noexcept {
    swap(r);
    return *this;
  }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // The pointer is already null when the temporary releases the object, so code run by that
  // release sees an empty reference.
  void reset() { scoped_refptr().swap(*this); }
  void swap(scoped_refptr& r) noexcept { std::swap(ptr_, r.ptr_); }

  // Hands the held reference to the caller; used by converting moves.
  T* release_unowned() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

 private:
  T* ptr_ = nullptr;
};

template <typename T, typename U>
bool operator==(const scoped_refptr<T>& a, const scoped_refptr<U>& b) {
  return a.get() == b.get();
}
template <typename T, typename U>
bool operator!=(const scoped_refptr<T>& a, const scoped_refptr<U>& b) {
  return a.get() != b.get();
}
template <typename T, typename U>
bool operator==(const scoped_refptr<T>& a, const U* b) {
  return a.get() == b;
}
template <typename T, typename U>
bool operator!=(const scoped_refptr<T>& a, const U* b) {
  return a.get() != b;
}
template <typename T>
bool operator==(const scoped_refptr<T>& a, std::nullptr_t) {
  return !a;
}
template <typename T>
bool operator!=(const scoped_refptr<T>& a, std::nullptr_t) {
  return static_cast<bool>(a);
}
template <typename T>
bool operator==(std::nullptr_t, const scoped_refptr<T>& a) {
  return !a;
}
template <typename T>
bool operator!=(std::nullptr_t, const scoped_refptr<T>& a) {
  return static_cast<bool>(a);
}
template <typename T, typename U>
bool operator<(const scoped_refptr<T>& a, const scoped_refptr<U>& b) {
  // std::less gives a total order even for unrelated objects, which the built-in < does not
  // promise; this makes references usable as keys of ordered containers.
  return std::less<const void*>()(a.get(), b.get());
}

template <typename T>
scoped_refptr<T> WrapRefCounted(T* t) {
  return scoped_refptr<T>(t);
}

#endif  // INCLUDE_BASE_CEF_SCOPED_REFPTR_H_

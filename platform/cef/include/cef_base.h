/*
 * Supplies the reference counting that the API's classes inherit: an abstract counting interface,
 * an atomic counter, and a macro that joins the two inside a concrete class. A reference is taken
 * with AddRef and given back with Release, and the Release that brings the count to zero deletes
 * the object. Nothing may touch the object after that call.
 */
#ifndef INCLUDE_CEF_BASE_H_
#define INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

// Interface of every reference-counted object of the API. The owner of the
// last reference deletes the object through Release().
class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  // Answers true when this call released the last reference.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  // Protected, so code holding only this interface cannot delete the object and bypass the count.
  virtual ~CefBaseRefCounted() = default;
};

// Thread-safe counter behind IMPLEMENT_REFCOUNTING.
class CefRefCount {
 public:
  CefRefCount() = default;
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  // Relaxed order is enough because a caller already holds a reference; the decrement in Release
  // carries the ordering that makes other threads' writes visible before deletion.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // Answers true when the count reached zero.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) > 0; }

 private:
  // Starts at 0, not 1: a new object has no owner until the first AddRef, so one AddRef and one
  // Release delete it.
  mutable std::atomic<int> count_{0};
};

// Leaves the class in its private section and needs a semicolon after its use.
#define IMPLEMENT_REFCOUNTING(ClassName)          \
 public:                                          \
  void AddRef() const override {                  \
    ref_count_.AddRef();                          \
  }                                               \
  bool Release() const override {                 \
    if (ref_count_.Release()) {                   \
      delete static_cast<const ClassName*>(this); \
      return true;                                \
    }                                             \
    return false;                                 \
  }                                               \
  bool HasOneRef() const override {               \
    return ref_count_.HasOneRef();                \
  }                                               \
  bool HasAtLeastOneRef() const override {        \
    return ref_count_.HasAtLeastOneRef();         \
  }                                               \
                                                  \
 private:                                         \
  CefRefCount ref_count_

#endif  // INCLUDE_CEF_BASE_H_

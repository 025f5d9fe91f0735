#ifndef INCLUDE_INTERNAL_CEF_PTR_H_
#define INCLUDE_INTERNAL_CEF_PTR_H_

#include "include/base/cef_scoped_refptr.h"

template <class T>
using CefRefPtr = scoped_refptr<T>;

// A non-owning pointer handed to a callee for the duration of a call.
template <class T>
using CefRawPtr = T*;

#endif  // INCLUDE_INTERNAL_CEF_PTR_H_

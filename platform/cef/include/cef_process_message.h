#ifndef INCLUDE_CEF_PROCESS_MESSAGE_H_
#define INCLUDE_CEF_PROCESS_MESSAGE_H_

#include "include/cef_base.h"
#include "include/cef_values.h"

// A named message between the browser and a renderer process. Needs no
// script context; both processes use it.
class CefProcessMessage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  // Deep copy: name and arguments.
  virtual CefRefPtr<CefProcessMessage> Copy() = 0;
  virtual CefString GetName() = 0;
  // Live list owned by the message: arguments set on it travel with the
  // message; storing it into another container stores a copy.
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};

#endif  // INCLUDE_CEF_PROCESS_MESSAGE_H_

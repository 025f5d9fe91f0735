#ifndef INCLUDE_CEF_DOM_H_
#define INCLUDE_CEF_DOM_H_

#include "include/cef_base.h"

// A document node; the renderer host never supplies one (focus callbacks
// receive null).
class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
};

#endif  // INCLUDE_CEF_DOM_H_

/*
 * A named message with a list of arguments. GetArgumentList hands out the message's own list, so
 * edits to it change the message, while the name is fixed at creation.
 */
#include "include/cef_process_message.h"

#include <string>

#include "platform/cef/src/values_impl.h"

namespace {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  // The message owns its arguments: storing them elsewhere stores a copy.
  ProcessMessageImpl(const std::string& name, CefRefPtr<cef_internal::ListValueImpl> arguments)
      : name_(name), arguments_(arguments) {
    arguments->state().set_owned(true);
  }
  // A caller may still hold the list after the message is gone; from then on it no longer counts
  // as owned.
  ~ProcessMessageImpl() override { arguments_->state().set_owned(false); }

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefProcessMessage> Copy() override {
    // Clones the list because each message marks its own list as owned, and clears that mark when
    // destroyed.
    return new ProcessMessageImpl(name_, arguments_->Clone());
  }
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_; }

 private:
  const std::string name_;
  const CefRefPtr<cef_internal::ListValueImpl> arguments_;
  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

}  // namespace

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessageImpl(name.ToString(), new cef_internal::ListValueImpl());
}

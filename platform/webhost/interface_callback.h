#ifndef PLATFORM_WEBHOST_INTERFACE_CALLBACK_H_
#define PLATFORM_WEBHOST_INTERFACE_CALLBACK_H_

namespace webhost {

// What the browser host hands to its embedder: quality events and log lines.
// Calls may come from several threads.
class IInterfaceCallback {
 public:
  virtual void reportQos(const char* event, const char* msg) = 0;
  virtual void writeLog(const char* text) = 0;
  virtual ~IInterfaceCallback() {}
};

// The process-wide sink; null until the host installs one (the browser
// helper never does, so its log lines are dropped).
inline IInterfaceCallback* callback = nullptr;

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_INTERFACE_CALLBACK_H_

#ifndef PLATFORM_WEBHOST_SIMPLE_HANDLER_OBSERVER_H_
#define PLATFORM_WEBHOST_SIMPLE_HANDLER_OBSERVER_H_

// Receives a browser's notifications, always on the GUI thread.
class CSimpleHandlerObserver {
 public:
  virtual void notify(int type, void* data) = 0;
  virtual ~CSimpleHandlerObserver() = default;
};

namespace webhost {

// The types of CSimpleHandlerObserver::notify and what `data` points to.
enum BrowserNotify {
  kNotifyRenderProcessId = 0,  // int*: the renderer's process id
  kNotifyTitleChanged = 1,     // const char*: the title, UTF-8
  kNotifySnapshot = 2,         // null: the page asks for a snapshot
  kNotifyResize = 3,           // null: the browser wants to be laid out again
  kNotifyPopup = 4,            // PopupWindowInfo*: fill it before returning
  kNotifyBeforeClose = 999,    // null: the browser has closed
};

// The record of a pop-up notification. The observer fills it before notify
// returns: the pop-up handler (CefSimplehandler::getSimplehandler of a handler
// made with the pop-up constructor) and the native view to show it in. A
// record left without a handler refuses the pop-up.
struct PopupWindowInfo {
  void* handler = nullptr;
  void* native_view = nullptr;
  int width = 0;
  int height = 0;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_SIMPLE_HANDLER_OBSERVER_H_

#ifndef SRC_COMMON_BROWSER_CLIENT_APP_H_
#define SRC_COMMON_BROWSER_CLIENT_APP_H_

#include "include/cef_app.h"
#include "include/cef_command_line.h"

namespace client {

// Application base of the helper's child processes; the concrete class
// supplies the reference counting.
class ClientApp : public CefApp {
 public:
  enum ProcessType {
    BrowserProcess = 0,
    RendererProcess = 1,
    OtherProcess = 3,
  };

  ClientApp() = default;

  // Browser without a "type" switch, renderer for exactly "renderer", other
  // for any other value (an empty one included).
  static ProcessType GetProcessType(CefRefPtr<CefCommandLine> command_line);

 private:
  void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) override;

  DISALLOW_COPY_AND_ASSIGN(ClientApp);
};

}  // namespace client

#endif  // SRC_COMMON_BROWSER_CLIENT_APP_H_

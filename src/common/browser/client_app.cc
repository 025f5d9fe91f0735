/*
 * Sorts a process by its command line, testing for the switch before reading its value so that a
 * missing switch and an empty one stay apart, and registers no custom schemes.
 */
#include "src/common/browser/client_app.h"

#include <string>

namespace client {
namespace {

const char kProcessType[] = "type";
const char kRendererProcess[] = "renderer";

}  // namespace

ClientApp::ProcessType ClientApp::GetProcessType(CefRefPtr<CefCommandLine> command_line) {
  if (!command_line->HasSwitch(kProcessType))
    return BrowserProcess;
  const std::string process_type = command_line->GetSwitchValue(kProcessType);
  return process_type == kRendererProcess ? RendererProcess : OtherProcess;
}

void ClientApp::OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) {}

}  // namespace client

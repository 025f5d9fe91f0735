/*
 * Turns a command line into a running CEF helper process: the process type decides whether
 * CefExecuteProcess gets a renderer application or a null one. RunRendererProcess builds such a
 * command line in memory and takes the same path.
 */
#include "src/linux/helper_entry.h"

#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "src/common/browser/client_app.h"
#include "src/common/client_app_renderer.h"

namespace helper {

int HelperMain(int argc, char* argv[]) {
  CefMainArgs main_args(argc, argv);
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(argc, argv);
  CefRefPtr<CefApp> app;
  if (client::ClientApp::GetProcessType(command_line) == client::ClientApp::RendererProcess)
    app = new client::ClientAppRenderer();
  return CefExecuteProcess(main_args, app, nullptr);
}

int RunRendererProcess(const std::string& program, const std::vector<std::string>& switches) {
  std::vector<std::string> words = {program, "--type=renderer"};
  words.insert(words.end(), switches.begin(), switches.end());
  std::vector<char*> argv;
  // Pointers are taken only once words is complete, because growing it would move the strings.
  for (std::string& word : words)
    argv.push_back(&word[0]);
  // The closing null is not counted in argc.
  argv.push_back(nullptr);
  return HelperMain(static_cast<int>(words.size()), argv.data());
}

}  // namespace helper

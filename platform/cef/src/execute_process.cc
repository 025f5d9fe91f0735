/*
 * Decides from the "type" switch whether this process is a child and, if so, hands it to the
 * registered runner. The result is -1 without that switch, 1 when no runner is set, and otherwise
 * the runner's own. SetProcessRunner must therefore come before CefExecuteProcess in a child.
 */
#include <cstdio>
#include <mutex>
#include <utility>

#include "include/cef_app.h"
#include "platform/cef/host/renderer_host.h"

namespace cef_internal {
void SetGlobalCommandLine(int argc, const char* const* argv);
}  // namespace cef_internal

namespace {

std::mutex& RunnerMutex() {
  static std::mutex mutex;
  return mutex;
}

cef_host::ProcessRunner& Runner() {
  static auto* runner = new cef_host::ProcessRunner();
  return *runner;
}

}  // namespace

namespace cef_host {

void SetProcessRunner(ProcessRunner runner) {
  std::lock_guard<std::mutex> lock(RunnerMutex());
  Runner() = std::move(runner);
}

}  // namespace cef_host

int CefExecuteProcess(const CefMainArgs& args,
                      CefRefPtr<CefApp> application,
                      CefSandboxInfo windows_sandbox_info) {
  // Done before the type check, so the shared command line is also filled when -1 is returned.
  cef_internal::SetGlobalCommandLine(args.argc, args.argv);
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(args.argc, args.argv);
  if (!command_line->HasSwitch("type"))
    return -1;
  // Copied under the lock but called after its release, so a runner may itself call
  // SetProcessRunner without deadlock.
  cef_host::ProcessRunner runner;
  {
    std::lock_guard<std::mutex> lock(RunnerMutex());
    runner = Runner();
  }
  if (!runner) {
    std::fprintf(stderr, "CefExecuteProcess: no host for process type %s\n",
                 command_line->GetSwitchValue("type").c_str());
    return 1;
  }
  return runner(args, command_line, application);
}

// A stand-in updater for the relay's tests: every request is answered from
// its own text, so that tests see exactly what crossed.
//   check_update(text):   updateAvialable, downloadResult, internalError and
//                         exitProcess, each with the text.
//   start_download(text): "a b c d" -> downloadProgress(a, b, c, d).
//   start_install():      internalError "begin", a pause, internalError "end".

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/update_relay/update_relay.h"

namespace {

void OnCheck(const char* json) {
  updateAvialable(json);
  downloadResult(json);
  internalError(json);
  exitProcess(json);
}

void OnDownload(const char* json) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  sscanf(json, "%u %u %u %u", &a, &b, &c, &d);
  downloadProgress(a, b, c, d);
}

void OnInstall() {
  internalError("begin");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  internalError("end");
}

void OnExit() {
  internalError("exit requested");
}

}  // namespace

int main(int argc, char* argv[]) {
  registerNotifyCheckUpdate(&OnCheck);
  registerNotifyStartDownload(&OnDownload);
  registerNotifyStartInstall(&OnInstall);
  registerNotifyExitProcess(&OnExit);
  internalError("before start");
  initMsgEngine(argc > 1 ? argv[1] : nullptr);
  selfquit();
  internalError("after quit");
  return 3;
}

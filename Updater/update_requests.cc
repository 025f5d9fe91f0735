// Check and download requests: answered with an error until the package
// download exists, so that the client is never left waiting.

#include <glog/logging.h>

#include "include/updater.h"
#include "platform/update_relay/update_relay.h"

void Updater::CheckForUpdate(const char* json) {
  LOG(INFO) << "check update not supported";
  internalError("check update not supported");
}

void Updater::StartDownload(const char* json) {
  LOG(INFO) << "download not supported";
  internalError("download not supported");
  downloadResult("{\"success\": 0}");
}

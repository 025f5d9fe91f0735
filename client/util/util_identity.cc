#include "client/util/util_identity.h"

#include <vector>

#include "platform/webhost/webhost_functions.h"

namespace {

constexpr int kIdentityBufferSize = 200;

QString ReadHostText(void (*read)(char*, int)) {
  std::vector<char> buffer(kIdentityBufferSize, '\0');
  read(buffer.data(), kIdentityBufferSize);
  buffer.back() = '\0';
  return QString::fromUtf8(buffer.data());
}

}  // namespace

QString Util_GetAppVersion() {
  return ReadHostText(WebHost_GetAppVersion);
}

QString Util_GetAppNameID() {
  return ReadHostText(WebHost_GetAppNameID);
}

QString Util_GetMachineID() {
  return ReadHostText(WebHost_GetMachineID);
}

QString Util_GetOSVersion() {
  const DllString version = WebHost_GetSysVersion();
  return version.data ? QString::fromUtf8(version.data) : QString();
}

QString Util_GetFileVersion(const QString& path) {
  return path.isEmpty() ? Util_GetAppVersion() : QString();
}

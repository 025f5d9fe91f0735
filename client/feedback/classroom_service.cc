/*
 * Derives the service addresses from the browser's default URL, keeping its host and port and
 * replacing scheme and path. An empty host makes each address empty.
 */
#include "client/feedback/classroom_service.h"

#include <QUrl>

#include "platform/webhost/webhost_functions.h"

namespace {

QString WithScheme(const char* scheme, const QString& rest) {
  const QString host = ClassroomServiceHost();
  return host.isEmpty() ? QString() : QString("%1://%2%3").arg(scheme, host, rest);
}

}  // namespace

QString ClassroomServiceHost() {
  const QUrl url(QString::fromUtf8(WebHost_GetBrowserDefaulURL().data));
  if (url.scheme() != "http" && url.scheme() != "https")
    return QString();
  // QUrl gives port -1 when none is written; host "h" with port 8080 yields "h:8080".
  return url.port() < 0 ? url.host() : QString("%1:%2").arg(url.host()).arg(url.port());
}

QString AdviceCategoryListUrl() {
  return WithScheme("http", "/rest/classroomgw/api/noncore/user/advice/categorylist");
}

QString ClassroomLoginSite() {
  return WithScheme("https", "");
}

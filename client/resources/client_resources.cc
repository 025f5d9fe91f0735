/*
 * Registers Qt resources by hand, which a static library needs.
 */
#include "client/resources/client_resources.h"

#include <QtGlobal>

void InitClientResources() {
  Q_INIT_RESOURCE(skin);
  Q_INIT_RESOURCE(other);
}

#include <QCoreApplication>

#include <cstdlib>

#include "client/app_life.h"
#include "client/client_application.h"

int main(int argc, char** argv) {
  if (!ClientApplication::claimProcess())
    return 0;
  // The browser is embedded by X11 window reparenting.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  // The windows' menu bars stay hidden: this desktop has no global menu for
  // them, and asking for one costs the start-up a bus round trip.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  // No widget draws with OpenGL, and the OpenGL set-up at the first window
  // costs the start-up about as much as the window itself.
  QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
  return runApp(argc, argv, QString::fromStdString(GetAppdataPath()));
}

/*
 * Gives tests one shared QApplication and a polling wait that also works, without event
 * processing, before that application exists.
 */
#include "tests/client/client_test_env.h"

#include <stdlib.h>

#include <QApplication>
#include <QThread>

#include <chrono>

namespace client_test {

QApplication* App() {
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "client_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
  }
  return qobject_cast<QApplication*>(qApp);
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    if (qApp)
      QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

}  // namespace client_test

#include "client/util/close_every_window.h"

#include <QApplication>
#include <QPointer>
#include <QVector>
#include <QWidget>

void CloseEveryWindow() {
  QVector<QPointer<QWidget>> windows;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (!modal->isVisible() || windows.contains(modal))
      break;
    windows.append(modal);
    modal->close();
  }
  for (QWidget* widget : QApplication::topLevelWidgets())
    windows.append(widget);
  for (const QPointer<QWidget>& window : windows) {
    // Closing one window may close or delete others (a main window takes its
    // pop-up along).
    if (window && window->isVisible() && window->windowType() != Qt::Desktop &&
        !window->testAttribute(Qt::WA_DontShowOnScreen))
      window->close();
  }
}

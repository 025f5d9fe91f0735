#ifndef CLIENT_UPDATE_CHROME_H_
#define CLIENT_UPDATE_CHROME_H_

#include <QDialog>

#include "client/chrome/window_handler.h"

// The chrome of an update window built from its designer form: a tool
// window whose caption close button (only when `closable`) closes it.
template <typename Form>
WindowHandler* AttachUpdateChrome(QDialog* dialog, Form* form, bool closable) {
  dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowCloseButtonHint);
  if (!closable)
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowCloseButtonHint);
  dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
  WindowHandler* handler = AttachDialogChrome(dialog, form);
  QObject::connect(handler, &WindowHandler::closeClicked, dialog, &QWidget::close);
  return handler;
}

#endif  // CLIENT_UPDATE_CHROME_H_

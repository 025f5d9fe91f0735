#ifndef CLIENT_FEEDBACK_FEEDBACK_CHROME_H_
#define CLIENT_FEEDBACK_FEEDBACK_CHROME_H_

#include <QDialog>
#include <QLabel>

#include "client/chrome/window_handler.h"

// The chrome of the feedback dialogs (forms with "rootVLayout"): a closable,
// not resizable tool window without frame, whose centred caption shows the
// window title and whose close button closes the dialog.
template <typename Form>
WindowHandler* AttachFeedbackChrome(QDialog* dialog, Form* form) {
  dialog->setWindowFlag(Qt::WindowCloseButtonHint, true);
  dialog->setWindowFlag(Qt::Tool, true);
  auto* handler = new WindowHandler(dialog, form->rootVLayout, form->hFrameCaption,
                                    form->macSysBtns, form->winSysBtns, true);
  handler->setWindowFramelessFlags(WindowHandler::kBalanceCaption, false);
  form->lblCaption->setAlignment(Qt::AlignCenter);
  QObject::connect(handler, &WindowHandler::closeClicked, dialog, &QWidget::close);
  QObject::connect(dialog, &QWidget::windowTitleChanged, form->lblCaption, &QLabel::setText);
  return handler;
}

#endif  // CLIENT_FEEDBACK_FEEDBACK_CHROME_H_

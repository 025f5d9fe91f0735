/*
 * Shows the application's version in a window that can always be closed; WindowHandler paints it
 * and sees native events before the base class.
 */
#include "client/update/dialog_updated.h"

#include "client/update/chosen_text.h"
#include "client/update/update_chrome.h"
#include "client/util/util_identity.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_updated.h"

DialogUpdated::DialogUpdated(QWidget* parent) : CDialogBase(parent), ui_(new Ui_DialogUpdated) {
  ui_->setupUi(this);
  // With true the caption keeps its close button, which AttachUpdateChrome connects to
  // QWidget::close.
  handler_ = AttachUpdateChrome(this, ui_, true);

  setWidgetBackgroundImage(ui_->imgLogo, "app", "", "", "", "");
  ui_->lblVersion->setText(
      Util_ChosenText("Version V%1", "版本 V%1").arg(Util_GetFileVersion(QString())));
}

DialogUpdated::~DialogUpdated() {
  // Freed by hand, as the form object has no QObject parent; its widgets go with the dialog.
  delete ui_;
}

void DialogUpdated::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogUpdated::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

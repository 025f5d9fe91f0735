/*
 * Builds the update prompt from its form and leaves the answer to QDialog's result code. The
 * constructor's force decides on the caption's close button, while the message setters show or
 * hide btnLater, so a caller must pair force with setForceUpdateMessage, as
 * CUpdateWndManager::prompt does. WindowHandler does the painting and sees native events first.
 */
#include "client/update/dialog_update.h"

#include "client/update/chosen_text.h"
#include "client/chrome/group_push_button.h"
#include "client/update/update_chrome.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_update.h"

DialogUpdate::DialogUpdate(QWidget* parent, bool force)
    : CDialogBase(parent), ui_(new Ui_DialogUpdate) {
  ui_->setupUi(this);
  handler_ = AttachUpdateChrome(this, ui_, !force);

  setWidgetBackgroundImage(ui_->btnLater, "btn_update_cancel_n", "btn_update_cancel_h",
                           "btn_update_cancel_s", "", "");
  setWidgetBackgroundImage(ui_->btnUpdate, "btn_update_ok_n", "btn_update_ok_h", "btn_update_ok_s",
                           "", "");
  connect(ui_->btnLater, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->btnUpdate, &QPushButton::clicked, this, &QDialog::accept);
}

DialogUpdate::~DialogUpdate() {
  // The form object is not a QObject child, so it is freed by hand; the widgets it points to
  // belong to the dialog.
  delete ui_;
}

void DialogUpdate::setUpdateMessage(const char* version, const char* detail) {
  if (CGroupPushButton* close = handler_->closeBtn())
    close->show();
  ui_->btnLater->show();
  setTexts(Util_ChosenText("New version available | V%1", "发现新版本 | V%1"), version, detail);
}

void DialogUpdate::setForceUpdateMessage(const char* version, const char* detail) {
  ui_->btnLater->hide();
  setTexts(Util_ChosenText("Update to Version v%1 or Quit", "发现v%1版本，需要立即升级"), version,
           detail);
}

void DialogUpdate::setTexts(const QString& versionLine, const char* version, const char* detail) {
  // The version fills the %1 of either language's line: "2.3" gives "New version available |
  // V2.3".
  ui_->lblVersion->setText(versionLine.arg(QString::fromUtf8(version)));
  // Plain text, so markup in the detail is shown as it stands.
  ui_->textVerDetail->setPlainText(QString::fromUtf8(detail));
}

void DialogUpdate::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogUpdate::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  // The base class gets only the events for which the handler returns false.
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

#include "client/dialogs/dialog_message_box.h"

#include <QApplication>

#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_message_box.h"

DialogMessageBox::DialogMessageBox(QWidget* parent, const QString& title, const QString& text)
    : CDialogBase(parent), ui_(new Ui_DialogMessageBox) {
  ui_->setupUi(this);
  setStyleSheet(QString("font: \"%1\"").arg(QApplication::font().family()));
  setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);

  handler_ = AttachDialogChrome(this, ui_);
  connect(handler_, &WindowHandler::closeClicked, this, &QDialog::reject);

  setWidgetBackgroundImage(ui_->img, "error", "", "", "", "");
  setWidgetBackgroundImage(ui_->btnOk, "adv_suc_n", "adv_suc_h", "adv_suc_s", "", "");
  connect(ui_->btnOk, &QPushButton::clicked, this, &QDialog::accept);

  connect(this, &QWidget::windowTitleChanged, ui_->lblCaption, &QLabel::setText);
  setWindowTitle(title);
  ui_->lblTip->setText(text);
}

DialogMessageBox::~DialogMessageBox() {
  delete ui_;
}

void DialogMessageBox::critical(QWidget* parent, const QString& title, const QString& text) {
  DialogMessageBox box(parent, title, text);
  box.exec();
}

void DialogMessageBox::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogMessageBox::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

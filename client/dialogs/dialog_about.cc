#include "client/dialogs/dialog_about.h"

#include "client/util/util_identity.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_about.h"

DialogAbout::DialogAbout(QWidget* parent) : CDialogBase(parent), ui_(new Ui_DialogAbout) {
  ui_->setupUi(this);
  setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::Tool);

  handler_ = AttachDialogChrome(this, ui_);
  connect(handler_, &WindowHandler::closeClicked, this, &QWidget::close);

  setWidgetBackgroundImage(ui_->imgLogo, "app", "", "", "", "");
  ui_->lblVersion->setText(QString("Version V%1").arg(Util_GetFileVersion(QString())));
}

DialogAbout::~DialogAbout() {
  delete ui_;
}

void DialogAbout::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogAbout::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

#include "client/dialogs/dialog_ensure_exist.h"

#include "client/log_config/public_config.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_ensure_exist.h"

DialogEnsureExist::DialogEnsureExist(QWidget* parent)
    : CDialogBase(parent), ui_(new Ui_DialogEnsureExist) {
  ui_->setupUi(this);
  setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);

  handler_ = AttachDialogChrome(this, ui_);
  connect(handler_, &WindowHandler::closeClicked, this, &QDialog::reject);

  setWidgetBackgroundImage(ui_->img, "img_th", "", "", "", "");
  setWidgetBackgroundImage(ui_->btnYes, "btn_pop_yes_n", "btn_pop_yes_h", "btn_pop_yes_s", "", "");
  setWidgetBackgroundImage(ui_->btnNo, "btn_pop_no_n", "btn_pop_no_h", "btn_pop_no_s", "", "");
  ui_->lblTip->setText(CPublicConfig::getInstance()->getChinese()
                           ? QString::fromUtf8("确定要退出应用吗？")
                           : QString("Do you wish to exit the app?"));

  connect(ui_->btnYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnNo, &QPushButton::clicked, this, &QDialog::reject);
}

DialogEnsureExist::~DialogEnsureExist() {
  delete ui_;
}

void DialogEnsureExist::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogEnsureExist::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  return handler_->nativeEvent(eventType, message, result);
}

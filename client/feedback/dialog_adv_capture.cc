#include "client/feedback/dialog_adv_capture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "client/feedback/feedback_chrome.h"
#include "client/log_config/quality_events.h"
#include "client/feedback/temporary_file.h"
#include "client/feedback/window_capture.h"
#include "client/util/util_files.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_adv_capture.h"

DialogAdvCapture::DialogAdvCapture(QWindow* window, QWidget* parent)
    : CDialogBase(parent), ui_(new Ui_DialogAdvCapture) {
  ui_->setupUi(this);
  setStyleSheet(QString("font: \"%1\"").arg(QApplication::font().family()));
  handler_ = AttachFeedbackChrome(this, ui_);

  setWidgetBackgroundImage(ui_->btnSave, "btn_save_n", "btn_save_h", "btn_save_s", "", "");
  setWidgetBackgroundImage(ui_->btnSaveAndR, "btn_saver_n", "btn_saver_h", "btn_saver_s", "", "");
  connect(ui_->btnSave, &QPushButton::clicked, this, &DialogAdvCapture::onSaveClicked);
  connect(ui_->btnSaveAndR, &QPushButton::clicked, this, &DialogAdvCapture::onSaveAndReportClicked);

  captureWindowAndSaveToFile(window, capture_path_);
  ui_->qwPreview->setFrame(true);
  ui_->qwPreview->setPreviewImage(capture_path_);
  setWindowTitle(tr("Save a screenshot / Report an issue"));
  RecordFeedbackStep(FeedbackStep::TipsScreenshot);
}

DialogAdvCapture::~DialogAdvCapture() {
  // Removes just the temporary capture; copies made by the buttons stay.
  if (!capture_path_.isEmpty())
    QFile::remove(capture_path_);
  delete ui_;
}

void DialogAdvCapture::onSaveClicked() {
  RecordFeedbackStep(FeedbackStep::ClickSave);
  saved_image_path_ = saveImageToPath(capture_path_, true);
  close();
}

QString DialogAdvCapture::saveImageToPath(const QString& source, bool close) {
  // A name proposed to the user, who may choose another in the save dialog.
  const QString proposed =
      UnusedFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), ".jpg");
  if (!Util_SaveFileToPath(this, source, proposed, "JPG File(*.jpg)"))
    return QString();
  if (close)
    this->close();
  return proposed;
}

void DialogAdvCapture::onSaveAndReportClicked() {
  RecordFeedbackStep(FeedbackStep::ClickSaveAndReport);
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QDir().mkpath(desktop);
  const QString target = UnusedFileName(desktop, ".jpg");
  if (!target.isEmpty() && QFile::copy(capture_path_, target))
    saved_image_path_ = target;
  report_wanted_ = 1;
  close();
}

void DialogAdvCapture::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogAdvCapture::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  // Messages the handler declines go to the base, which returns false and leaves them to Qt.
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

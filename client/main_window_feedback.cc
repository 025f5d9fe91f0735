// The main window's road into the feedback path: the page's snapshot request
// and the capture button, and the guide bubble beside that button.

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include "client/cef_view.h"
#include "client/feedback/dialog_adv_capture.h"
#include "client/feedback/dialog_adv_report.h"
#include "client/feedback/dialog_guide_capture.h"
#include "client/feedback/report_log.h"
#include "client/log_config/local_config.h"
#include "client/main_window.h"
#include "client/feedback/shutter_sound.h"
#include "ui_main_window.h"

namespace {

// The bubble's arrow tip lies this far from its left edge.
constexpr int kGuideArrowX = 187;

}  // namespace

void MainWindow::initCaptureButton() {
  connect(ui_->btnCapture, &QPushButton::clicked, this, [this] { slot_captureClick(true); });
  ui_->btnCapture->setToolTip("Take a screenshot and report the issue to us");
  // Nothing shows it: the feedback path starts from the page.
  ui_->btnCapture->hide();
}

// Shown once, with the first showing of a visible capture button.
void MainWindow::showCaptureGuide() {
  if (guide_ || !ui_->btnCapture->isVisible() || !CLocalConfig::ShareInstance()->showGuideCapture())
    return;
  guide_ = new DialogGuideCapture(this);
  slot_guidePosition();
  guide_->show();
  CLocalConfig::ShareInstance()->SetNotShowGuideCapture();
}

void MainWindow::slot_guidePosition() {
  if (!guide_)
    return;
  const QPoint centre = ui_->btnCapture->mapToGlobal(ui_->btnCapture->rect().center());
  const QPoint caption_bottom = ui_->caption->mapToGlobal(QPoint(0, ui_->caption->height()));
  guide_->move(centre.x() - kGuideArrowX, caption_bottom.y());
}

void MainWindow::slot_captureClick(bool popupByCaptureBtn) {
  CReportLog::ShareInstance()->advice(ReportEventType::TakeScreenshot);
  QString image_path;
  if (popupByCaptureBtn) {
    if (guide_)
      guide_->hide();
    ShutterSound sound;
    sound.play();
    QWindow* window = windowHandle();
    if (!window)
      window = QGuiApplication::topLevelAt(QCursor::pos());
    DialogAdvCapture capture(window, this);
    capture.exec();
    if (capture.report_wanted_ != 1)
      return;
    image_path = capture.saved_image_path_;
  }
  setProperty("render_pid", view_ ? view_->render_process_id : 0);
  setProperty("cur_url", view_ ? view_->browserCurrentUrl() : QString());
  DialogAdvReport report(image_path, this);
  report.exec();
}

void MainWindow::OnBrowserOnSnapShot() {
  slot_captureClick(false);
}

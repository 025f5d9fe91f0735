/*
 * Shows a download's progress and reports how it ended through QDialog's result code. Figures come
 * in through UpdateProgress and reach the bar and labels in showFigures. The window never accepts
 * itself: its owner calls accept on success, and whatever the user does to leave ends in a reject.
 * With force_ set, the key and close handlers drop those user actions.
 */
#include "client/update/dialog_updating.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "client/update/chosen_text.h"
#include "client/util/util_skin.h"
#include "client/update/update_chrome.h"
#include "client/chrome/window_handler.h"
#include "ui_dialog_updating.h"

namespace {

// Always the ordinary-screen pictures: the sheet stretches them anyway.
constexpr char kProgressStyle[] =
    "QProgressBar:horizontal {border-image: url(%1);}QProgressBar::chunk:horizontal "
    "{border-width:5;border-image: url(%2)  5 5 5 5 stretch stretch;}";

}  // namespace

DialogUpdating::DialogUpdating(QWidget* parent, bool force)
    : CDialogBase(parent), ui_(new Ui_DialogUpdating), force_(force) {
  ui_->setupUi(this);
  handler_ = AttachUpdateChrome(this, ui_, !force);

  ui_->btnUpdatingCancel->setVisible(!force);
  setWidgetBackgroundImage(ui_->btnUpdatingCancel, "btn_cancel_update_n", "btn_cancel_update_h",
                           "btn_cancel_update_s", "", "");
  connect(ui_->btnUpdatingCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The two-argument arg fills %1 and %2 in one pass, the groove first and then the filled chunk.
  ui_->progressBar->setStyleSheet(
      QString(kProgressStyle).arg(":/imgs/bk_progress", ":/imgs/bk_progress_fore"));
  ui_->progressBar->setValue(0);
  ui_->lblDownloading->setText(Util_ChosenText("Downloading", "下载中"));
  ui_->lblDownloadtime->setText(
      Util_ChosenText("It may take a few minutes. Please wait.", "可能需要几分钟，请稍等"));
}

DialogUpdating::~DialogUpdating() {
  delete ui_;
}

void DialogUpdating::ResetUpdateProgress() {
  // Shows "0%" and "0M / 0M" until the first report arrives.
  showFigures(0, 0, 0);
}

void DialogUpdating::UpdateProgress(qlonglong totalSize, qlonglong transSize, qlonglong) {
  // Multiplying first keeps the fraction in whole numbers: 5120 of 20480 KB gives 512000 / 20480 =
  // 25, where dividing first would give 0 until the end. The test also keeps a zero total from
  // dividing.
  const qint64 percent = totalSize > 0 ? transSize * 100 / totalSize : 0;
  showFigures(percent, transSize, totalSize);
}

void DialogUpdating::showFigures(qint64 percent, qint64 doneKb, qint64 totalKb) {
  ui_->progressBar->setValue(static_cast<int>(percent));
  // The second percent sign has no digit after it, so arg leaves it in the text.
  ui_->lblDownPercent->setText(QString("%1%").arg(percent));
  // Division drops the rest: 1535 KB shows as 1M.
  ui_->lblDownSize->setText(QString("%1M / %2M").arg(doneKb / 1024).arg(totalKb / 1024));
}

void DialogUpdating::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

void DialogUpdating::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would reject on Escape. Accepting the event also keeps it from passing
  // on to the parent widget.
  if (force_ && event->matches(QKeySequence::Cancel))
    event->accept();
  else
    CDialogBase::keyPressEvent(event);
}

// Only the user's close is refused: the client's own (closing all windows)
// still closes a forced one.
void DialogUpdating::closeEvent(QCloseEvent* event) {
  if (force_ && event->spontaneous())
    event->ignore();
  else
    CDialogBase::closeEvent(event);
}

bool DialogUpdating::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}

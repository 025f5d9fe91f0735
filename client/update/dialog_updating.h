#ifndef CLIENT_DIALOG_UPDATING_H_
#define CLIENT_DIALOG_UPDATING_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogUpdating;
class WindowHandler;

// The download's progress. "btnUpdatingCancel", the caption's close button,
// the window manager's close and Escape reject. A forced download has
// neither button, and Escape and the window manager's close do nothing:
// only the download's end closes it.
class DialogUpdating : public CDialogBase {
  Q_OBJECT

 public:
  DialogUpdating(QWidget* parent, bool force);
  ~DialogUpdating() override;

  void ResetUpdateProgress();

 public slots:
  // Sizes in kilobytes, shown in whole megabytes; the speed is not shown. A
  // total that is not positive shows 0%.
  void UpdateProgress(qlonglong totalSize, qlonglong transSize, qlonglong speed);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  void showFigures(qint64 percent, qint64 doneKb, qint64 totalKb);

  Ui_DialogUpdating* ui_;
  WindowHandler* handler_;
  bool force_;
};

#endif  // CLIENT_DIALOG_UPDATING_H_

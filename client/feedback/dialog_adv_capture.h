#ifndef CLIENT_FEEDBACK_DIALOG_ADV_CAPTURE_H_
#define CLIENT_FEEDBACK_DIALOG_ADV_CAPTURE_H_

#include <QString>

#include "client/dialogs/dialog_base.h"

class QWindow;
class Ui_DialogAdvCapture;
class WindowHandler;

// Shows a capture of one window and offers Save (a copy where the user says)
// and Save and Report (a copy on the Desktop, then the report dialog). The
// capture is a temporary file that lives as long as the dialog. Every way out
// closes the dialog; the caller reads report_wanted_ and saved_image_path_
// after exec().
class DialogAdvCapture : public CDialogBase {
  Q_OBJECT

 public:
  DialogAdvCapture(QWindow* window, QWidget* parent = nullptr);
  ~DialogAdvCapture() override;

  // The Save flow: asks where to copy `source`. On success closes the dialog
  // when `close` is set and returns the proposed Documents name (not the one
  // chosen); "" on failure.
  QString saveImageToPath(const QString& source, bool close);

  QString capture_path_;
  // Where the picture went: the Desktop copy after Save and Report, the
  // proposed name after Save; "" otherwise.
  QString saved_image_path_;
  // 1 after Save and Report, else 0.
  int report_wanted_ = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  void onSaveClicked();
  void onSaveAndReportClicked();

  Ui_DialogAdvCapture* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_FEEDBACK_DIALOG_ADV_CAPTURE_H_

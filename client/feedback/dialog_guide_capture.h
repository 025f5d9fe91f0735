#ifndef CLIENT_FEEDBACK_DIALOG_GUIDE_CAPTURE_H_
#define CLIENT_FEEDBACK_DIALOG_GUIDE_CAPTURE_H_

#include <QDialog>

class Ui_DialogGuideCapture;

// The hint bubble that points at the main window's capture button: a
// frameless, always-on-top 266x44 window whose whole surface is one picture
// (the 2x one on a high-density screen). Whoever shows it places it.
class DialogGuideCapture : public QDialog {
  Q_OBJECT

 public:
  explicit DialogGuideCapture(QWidget* parent = nullptr);
  ~DialogGuideCapture() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Ui_DialogGuideCapture* ui_;
};

#endif  // CLIENT_FEEDBACK_DIALOG_GUIDE_CAPTURE_H_

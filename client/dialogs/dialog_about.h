#ifndef CLIENT_DIALOG_ABOUT_H_
#define CLIENT_DIALOG_ABOUT_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogAbout;
class WindowHandler;

// The product logo, name, version ("Version V" and the application version
// the browser host reports) and the company label. Closing is the only way
// out.
class DialogAbout : public CDialogBase {
  Q_OBJECT

 public:
  explicit DialogAbout(QWidget* parent);
  ~DialogAbout() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  Ui_DialogAbout* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_DIALOG_ABOUT_H_

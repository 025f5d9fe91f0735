#ifndef CLIENT_DIALOG_MESSAGE_BOX_H_
#define CLIENT_DIALOG_MESSAGE_BOX_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogMessageBox;
class WindowHandler;

// The client's error box: the window title in the caption, an error icon,
// one line of text and OK. OK accepts; the caption's close button and Escape
// reject.
class DialogMessageBox : public CDialogBase {
  Q_OBJECT

 public:
  DialogMessageBox(QWidget* parent, const QString& title, const QString& text);
  ~DialogMessageBox() override;

  // Runs the box modally, centred on the parent's screen, and destroys it.
  static void critical(QWidget* parent, const QString& title, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  Ui_DialogMessageBox* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_DIALOG_MESSAGE_BOX_H_

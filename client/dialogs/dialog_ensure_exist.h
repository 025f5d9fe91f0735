#ifndef CLIENT_DIALOG_ENSURE_EXIST_H_
#define CLIENT_DIALOG_ENSURE_EXIST_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogEnsureExist;
class WindowHandler;

// The quit confirmation. exec() gives 1 for yes and 0 for every other way
// out (no, the caption's close button, Escape).
class DialogEnsureExist : public CDialogBase {
  Q_OBJECT

 public:
  explicit DialogEnsureExist(QWidget* parent);
  ~DialogEnsureExist() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  Ui_DialogEnsureExist* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_DIALOG_ENSURE_EXIST_H_

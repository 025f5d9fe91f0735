#ifndef CLIENT_DIALOG_UPDATED_H_
#define CLIENT_DIALOG_UPDATED_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogUpdated;
class WindowHandler;

// Tells that the client is up to date: the logo, "Version V" and the
// application version, and the form's English detail line in either
// language. Closing is the only way out.
class DialogUpdated : public CDialogBase {
  Q_OBJECT

 public:
  explicit DialogUpdated(QWidget* parent);
  ~DialogUpdated() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  Ui_DialogUpdated* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_DIALOG_UPDATED_H_

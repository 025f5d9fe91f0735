#ifndef CLIENT_DIALOG_UPDATE_H_
#define CLIENT_DIALOG_UPDATE_H_

#include "client/dialogs/dialog_base.h"

class Ui_DialogUpdate;
class WindowHandler;

// The update prompt: the offered version and what it brings. "btnUpdate"
// accepts (update now); "btnLater", the caption's close button and Escape
// reject. A forced prompt has neither the close button nor "btnLater", but
// Escape still rejects it.
class DialogUpdate : public CDialogBase {
  Q_OBJECT

 public:
  DialogUpdate(QWidget* parent, bool force);
  ~DialogUpdate() override;

  // Both texts are UTF-8; null is empty.
  void setUpdateMessage(const char* version, const char* detail);
  void setForceUpdateMessage(const char* version, const char* detail);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  void setTexts(const QString& versionLine, const char* version, const char* detail);

  Ui_DialogUpdate* ui_;
  WindowHandler* handler_;
};

#endif  // CLIENT_DIALOG_UPDATE_H_

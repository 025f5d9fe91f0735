#ifndef CLIENT_DIALOG_BASE_H_
#define CLIENT_DIALOG_BASE_H_

#include <QDialog>

// Base of every dialog of the client: a tool window that centres itself on
// its parent's screen (the primary screen without a parent) whenever it is
// run modally, also when it is larger than that screen's available area.
class CDialogBase : public QDialog {
  Q_OBJECT

 public:
  explicit CDialogBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
  // Whether the dialog may be closed without asking; the report dialog and
  // the pop-up window say when.
  virtual bool allowElegantClose();

 public slots:
  int exec() override;

 private:
  QWidget* parent_;
};

#endif  // CLIENT_DIALOG_BASE_H_

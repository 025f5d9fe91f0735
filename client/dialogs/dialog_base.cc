#include "client/dialogs/dialog_base.h"

#include <QGuiApplication>
#include <QScreen>

CDialogBase::CDialogBase(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Tool), parent_(parent) {}

bool CDialogBase::nativeEvent(const QByteArray&, void*, long*) {
  return false;
}

bool CDialogBase::allowElegantClose() {
  return false;
}

int CDialogBase::exec() {
  QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
  if (screen)
    move(screen->availableGeometry().center() - rect().center());
  return QDialog::exec();
}

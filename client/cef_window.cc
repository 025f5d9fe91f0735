/*
 * A frameless native window that emits signalResize on expose and resize events before passing
 * them to QWindow.
 */
#include "client/cef_window.h"

CefWindow::CefWindow(QWindow* parent) : QWindow(parent) {
  setFlags(flags() | Qt::FramelessWindowHint);
}

void CefWindow::exposeEvent(QExposeEvent* event) {
  Q_EMIT signalResize();
  QWindow::exposeEvent(event);
}

void CefWindow::resizeEvent(QResizeEvent* event) {
  Q_EMIT signalResize();
  QWindow::resizeEvent(event);
}

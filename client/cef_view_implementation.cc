#include "client/cef_view_implementation.h"

#include <QVariant>

#include "client/log_config/local_log.h"
#include "client/popup_window.h"

CefView::Implementation::Implementation(const QString& url, QWindow* parentWindow, CefView* owner)
    : owner_(owner) {
  const int x = owner->property("default_x").toInt();
  const int y = owner->property("default_y").toInt();
  const int width = owner->property("default_cx").toInt();
  const int height = owner->property("default_cy").toInt();
  CLocalLog::ShareInstance()->log("--browser size : width=%d, height=%d", width, height);
  createWindow(parentWindow, width, height);
  handler_ = new CefSimplehandler(reinterpret_cast<void*>(window_->winId()), x, y, width, height,
                                  url.toUtf8().constData());
  handler_->RegisterObserver(this);
}

CefView::Implementation::Implementation(QWindow* parentWindow, CefView* owner) : owner_(owner) {
  createWindow(parentWindow, 0, 0);
  handler_ = new CefSimplehandler();
  handler_->RegisterObserver(this);
}

CefView::Implementation::~Implementation() {
  handler_->RegisterObserver(nullptr);
  delete handler_;
}

void CefView::Implementation::createWindow(QWindow* parentWindow, int width, int height) {
  window_ = new CefWindow(parentWindow);
  window_->create();
  window_->resize(width, height);
  QObject::connect(window_, &CefWindow::signalResize, owner_, &CefView::slotsResize,
                   Qt::QueuedConnection);
}

void CefView::Implementation::releaseWindow() {
  if (!window_)
    return;
  window_->destroy();
  window_ = nullptr;
}

void CefView::Implementation::closePopup() {
  if (popup_)
    popup_->close();
}

void CefView::Implementation::openPopup(void* popupInfo) {
  closePopup();
  popup_ = new PopupWindow(popupInfo, nullptr);
  popup_->show();
}

void CefView::Implementation::notify(int type, void* data) {
  switch (type) {
    case webhost::kNotifyRenderProcessId:
      owner_->render_process_id = *static_cast<int*>(data);
      break;
    case webhost::kNotifyTitleChanged:
      Q_EMIT owner_->setWindowTitle(QString::fromUtf8(static_cast<const char*>(data)));
      break;
    case webhost::kNotifySnapshot:
      Q_EMIT owner_->browserSnapShot();
      break;
    case webhost::kNotifyResize:
      if (window_)
        Q_EMIT window_->signalResize();
      break;
    case webhost::kNotifyPopup:
      openPopup(data);
      break;
    case webhost::kNotifyBeforeClose:
      Q_EMIT owner_->browserOnBeforeClose();
      break;
    default:
      break;
  }
}

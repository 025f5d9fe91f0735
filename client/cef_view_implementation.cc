#include "client/cef_view_implementation.h"

#include "client/log_config/local_log.h"

CefViewImplementation::CefViewImplementation(const QString& url,
                                             const QRect& place,
                                             QWindow* parentWindow,
                                             CefViewEvents* view)
    : view_(view) {
  CLocalLog::ShareInstance()->log("--browser size : width=%d, height=%d", place.width(),
                                  place.height());
  createWindow(parentWindow, place.width(), place.height());
  handler_ = new CefSimplehandler(reinterpret_cast<void*>(window_->winId()), place.x(), place.y(),
                                  place.width(), place.height(), url.toUtf8().constData());
  handler_->RegisterObserver(this);
}

CefViewImplementation::CefViewImplementation(QWindow* parentWindow, CefViewEvents* view)
    : view_(view) {
  createWindow(parentWindow, 0, 0);
  handler_ = new CefSimplehandler();
  handler_->RegisterObserver(this);
}

CefViewImplementation::~CefViewImplementation() {
  handler_->RegisterObserver(nullptr);
  delete handler_;
}

void CefViewImplementation::createWindow(QWindow* parentWindow, int width, int height) {
  window_ = new CefWindow(parentWindow);
  window_->create();
  window_->resize(width, height);
  QObject::connect(
      window_, &CefWindow::signalResize, &queued_calls_, [this] { view_->windowResized(); },
      Qt::QueuedConnection);
}

void CefViewImplementation::releaseWindow() {
  if (!window_)
    return;
  window_->destroy();
  window_ = nullptr;
}

void CefViewImplementation::notify(int type, void* data) {
  switch (type) {
    case webhost::kNotifyRenderProcessId:
      view_->renderProcessCreated(*static_cast<int*>(data));
      break;
    case webhost::kNotifyTitleChanged:
      view_->titleChanged(QString::fromUtf8(static_cast<const char*>(data)));
      break;
    case webhost::kNotifySnapshot:
      view_->snapshotAsked();
      break;
    case webhost::kNotifyResize:
      if (window_)
        Q_EMIT window_->signalResize();
      break;
    case webhost::kNotifyPopup:
      view_->popupAsked(data);
      break;
    case webhost::kNotifyBeforeClose:
      view_->beforeClose();
      break;
    default:
      break;
  }
}

#include "client/cef_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QTimer>
#include <QVariant>

#include <utility>

#include "client/cef_view_implementation.h"
#include "client/util/util_screen.h"
#include "platform/webhost/simple_handler_observer.h"

CefView::CefView(QString url, QWidget* parent) : QWidget(parent), url_(std::move(url)) {
  prepareNativeWindow();
  QTimer::singleShot(0, this, &CefView::openBrowser);
}

CefView::CefView(QWidget* parent) : CefView(QStringLiteral("about:blank"), parent) {}

CefView::CefView(void* popupInfo, int width, int height, QWidget* parent) : QWidget(parent) {
  prepareNativeWindow();
  implementation_ = new CefViewImplementation(windowHandle(), this);
  auto* info = static_cast<webhost::PopupWindowInfo*>(popupInfo);
  CefSimplehandler* handler = implementation_->handler();
  info->handler = handler ? handler->getSimplehandler() : nullptr;
  info->native_view = implementation_->window()
                          ? reinterpret_cast<void*>(implementation_->window()->winId())
                          : nullptr;
  info->width = width;
  info->height = height;
  QTimer::singleShot(0, this, [this] { addBrowserWindow(); });
}

CefView::~CefView() {
  delete implementation_;
}

void CefView::setPopupOpener(PopupOpener opener) {
  popup_opener_ = std::move(opener);
}

CefSimplehandler* CefView::handler() const {
  return implementation_ ? implementation_->handler() : nullptr;
}

void CefView::prepareNativeWindow() {
  setAttribute(Qt::WA_NativeWindow);
  // Set before winId() below; otherwise creating this native window would make the parent widgets
  // native as well.
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // Called for its effect: it creates the native window, without which windowHandle() would give
  // the Implementation null.
  winId();
  if (parentWidget())
    watchTopLevel();
}

void CefView::watchTopLevel() {
  // The QPointer reads as null once the old top-level window is destroyed, so a dead window is not
  // touched.
  if (watched_top_level_)
    watched_top_level_->removeEventFilter(this);
  watched_top_level_ = window();
  // A view that is its own top-level window gets no filter.
  if (watched_top_level_ != this)
    watched_top_level_->installEventFilter(this);
}

void CefView::openBrowser() {
  if (implementation_)
    return;
  // The owner's "default_*" properties give the first size and place.
  const QRect place(property("default_x").toInt(), property("default_y").toInt(),
                    property("default_cx").toInt(), property("default_cy").toInt());
  implementation_ = new CefViewImplementation(url_, place, windowHandle(), this);
  addBrowserWindow();
}

void CefView::addBrowserWindow() {
  // An existing layout means the window is already embedded, so a second call changes nothing.
  if (!implementation_ || !implementation_->window() || layout())
    return;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // The container takes ownership of the browser's window and keeps it at the widget's size
  // through the grid.
  grid->addWidget(QWidget::createWindowContainer(implementation_->window(), this));
}

void CefView::navigateToUrl(const QString& url) {
  // The temporary UTF-8 bytes live until the end of this statement, so the pointer is valid only
  // during the call.
  if (CefSimplehandler* browser = handler())
    browser->LoadURL(url.toUtf8().constData());
}

void CefView::navigateToString(const QString& content, const QString& url) {
  if (CefSimplehandler* browser = handler())
    browser->LoadString(content.toUtf8().constData(), url.toUtf8().constData());
}

void CefView::setBrowserFocus() {
  if (CefSimplehandler* browser = handler())
    browser->setBrowserFocus();
}

QString CefView::browserCurrentUrl() {
  CefSimplehandler* browser = handler();
  if (!browser)
    return QString();
  const DllString url = browser->currentUrl();
  // fromUtf8 copies the text, so the result does not depend on the local DllString.
  return url.data ? QString::fromUtf8(url.data) : QString();
}

bool CefView::IsBrowserClosing() {
  return !handler() || handler()->IsBrowserClosing();
}

bool CefView::hasBrowser() {
  return handler() && handler()->hasBrowser();
}

void CefView::closeBrowsers(bool force) {
  closePopup();
  closePopupBrowser(force);
}

void CefView::closePopup() {
  if (popup_)
    popup_->close();
}

void CefView::renderProcessCreated(int id) {
  render_process_id = id;
}

void CefView::titleChanged(const QString& title) {
  Q_EMIT setWindowTitle(title);
}

void CefView::snapshotAsked() {
  Q_EMIT browserSnapShot();
}

void CefView::popupAsked(void* popupInfo) {
  closePopup();
  if (popup_opener_)
    popup_ = popup_opener_(popupInfo);
}

void CefView::beforeClose() {
  Q_EMIT browserOnBeforeClose();
}

void CefView::windowResized() {
  slotsResize();
}

void CefView::closePopupBrowser(bool force) {
  if (!implementation_)
    return;
  // The browser is told to close before its window is released. The Implementation itself stays
  // until the view is destroyed or createBrowser replaces it.
  if (CefSimplehandler* browser = handler())
    browser->CloseAllBrowsers(force);
  implementation_->releaseWindow();
}

void CefView::browserGoBack() {
  if (CefSimplehandler* browser = handler())
    browser->Back();
}

void CefView::browserGoForward() {
  if (CefSimplehandler* browser = handler())
    browser->Forward();
}

void CefView::browserReload() {
  if (CefSimplehandler* browser = handler())
    browser->Reload();
}

void CefView::browserPopupReload() {
  if (CefSimplehandler* browser = handler())
    browser->PopupReload();
}

void CefView::browserHome() {
  if (CefSimplehandler* browser = handler())
    browser->Home();
}

void CefView::clearCache() {
  if (CefSimplehandler* browser = handler())
    browser->ClearCache();
}

void CefView::slotsResize() {
  CefSimplehandler* browser = handler();
  if (!browser)
    return;
  // implementation_ needs no check of its own, since a non-null handler comes only from it. The
  // browser is placed by its own window's size, from the corner 0, 0.
  if (CefWindow* window = implementation_->window()) {
    const QRect geometry = window->geometry();
    browser->reposCefBrowser(0, 0, geometry.width(), geometry.height(),
                             static_cast<float>(Util_getWidgetScreenDevicePixelRatioDPI(this)));
  }
  // Runs even without a browser window, and uses the widget's size instead of that window's.
  browser->ZoomPage(width(), height(), 1.0f);
}

bool CefView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_top_level_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize) && handler())
    handler()->notifyMoveOrResizeStarted();
  // On a screen of another scale the page is drawn anew at that scale, once
  // Qt has moved its own windows there.
  if (watched == watched_top_level_ && event->type() == QEvent::ScreenChangeInternal)
    QMetaObject::invokeMethod(this, &CefView::slotsResize, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

// Qt announces only the new parent to changeEvent, so the filter moves from
// the remembered top-level window to the new one.
void CefView::changeEvent(QEvent* event) {
  // By now window() already gives the new top-level window, which is what watchTopLevel() attaches
  // to.
  if (event->type() == QEvent::ParentChange)
    watchTopLevel();
  QWidget::changeEvent(event);
}

#include "client/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "client/util/app_flags.h"
#include "client/chrome/browser_window_chrome.h"
#include "client/cef_view.h"
#include "client/dialogs/dialog_ensure_exist.h"
#include "client/log_config/local_log.h"
#include "client/log_config/public_config.h"
#include "client/popup_window.h"
#include "client/update/update_wnd_manager.h"
#include "client/chrome/window_handler.h"
#include "client/window_min_size.h"
#include "platform/webhost/app_update/app_update.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/webhost_functions.h"
#include "ui_main_window.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui_MainWindow>()) {
  ui_->setupUi(this);
  ui_->rootLayout->setContentsMargins(0, 0, 0, 0);
  setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);

  handler_ = AddBrowserWindowChrome(this, ui_->rootLayout, ui_->hFrameCaption, ui_->macSysBtns,
                                    ui_->winSysBtns);

  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  initWindowMinSize();
  // Set before initViews, which works out the view's default size from the window's.
  setGeometry(available);

  initViews();
  setWindowTitle(CPublicConfig::getInstance()->getMainWndName());
  setWindowIcon(QIcon(":/icon/quorva"));
  // A zero timer fires from the event loop, so the update check starts after the constructor has
  // returned.
  QTimer::singleShot(0, this, &MainWindow::startUpdates);
}

MainWindow::~MainWindow() = default;

// QWidget::show() is not virtual: a call through a QWidget pointer would skip the guide and the
// screen connection.
void MainWindow::show() {
  QWidget::show();
  showCaptureGuide();
  // The native window is sure to exist only once the widget has been shown, so the connection
  // cannot be made in the constructor.
  if (QWindow* window = windowHandle())
    connect(window, &QWindow::screenChanged, this, &MainWindow::initWindowMinSize,
            Qt::DirectConnection);
}

bool MainWindow::initWindowMinSize() {
  return ApplyWindowMinSize(this);
}

void MainWindow::initViews() {
  const std::pair<QPushButton*, const char*> buttons[] = {
      {ui_->btnPrew, "btn_prew"},       {ui_->btnNext, "btn_next"},
      {ui_->btnRefresh, "btn_refresh"}, {ui_->btnHome, "btn_home"},
      {ui_->btnCapture, "btn_capture"}, {ui_->btnMenu, "btn_menu"},
  };
  for (const auto& [button, name] : buttons)
    SkinCaptionButton(button, name);
  ui_->btnMenu->hide();

  const DllString start_url = WebHost_GetBrowserDefaulURL();
  view_ = new CefView(QString::fromUtf8(start_url.data ? start_url.data : ""), this);
  view_->setPopupOpener(OpenPopupWindow);
  view_->setProperty("default_x", 0);
  view_->setProperty("default_y", 0);
  view_->setProperty("default_cx", width() - 1);
  view_->setProperty("default_cy", height() - ui_->lblCaption->height() - 1);
  PutViewInPlaceOf(ui_->rootLayout, ui_->browserSpacer, view_);

  connect(view_, &CefView::setWindowTitle, ui_->lblCaption, &QLabel::setText, Qt::QueuedConnection);
  connect(view_, &CefView::browserSnapShot, this, &MainWindow::OnBrowserOnSnapShot,
          Qt::QueuedConnection);
  connect(view_, &CefView::browserOnBeforeClose, this, &MainWindow::OnBrowserOnBeforeClose,
          Qt::QueuedConnection);
  const std::pair<QPushButton*, void (CefView::*)()> navigation[] = {
      {ui_->btnPrew, &CefView::browserGoBack},
      {ui_->btnNext, &CefView::browserGoForward},
      {ui_->btnRefresh, &CefView::browserReload},
      {ui_->btnHome, &CefView::browserHome},
  };
  for (const auto& [button, step] : navigation) {
    connect(button, &QPushButton::clicked, view_, step);
    connect(button, &QPushButton::clicked, ui_->lblCaption, &QLabel::clear);
  }
  initCaptureButton();
  initSystemMenu();
  view_->openBrowser();
}

// The application's menu bar, without menus; it is never shown.
void MainWindow::initSystemMenu() {
  menu_bar_ = std::make_unique<QMenuBar>();
}

void MainWindow::startUpdates() {
  update_wnd_ = new CUpdateWndManager(this);
  CAppUpdate* update = CAppUpdate::ShareInstance();
  update->cancel_update();
  update->reset_status();
  update->check_updates(update_wnd_, false);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  event->ignore();
  handler_->paintBackgroudStyleAsMainWindow(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The guide bubble is placed in global coordinates, so it has to follow the window.
  slot_guidePosition();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  slot_guidePosition();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A forced end asks nothing and confirms at once. If the view still has a browser, the loop runs
  // on until its notice.
  if (Util_IsAppWillBeForceTerminated()) {
    CLocalLog::ShareInstance()->log("--close by quit");
    event->ignore();
    if (view_)
      view_->closeBrowsers(false);
    hide();
    destroy(true, true);
    confirmClose();
    return;
  }
  if ((view_ && view_->IsBrowserClosing()) || browser_destroyed_) {
    CLocalLog::ShareInstance()->log("--close when browser_destroyed_");
    event->accept();
    confirmClose();
    return;
  }
  DialogEnsureExist confirmation(this);
  if (confirmation.exec() != QDialog::Accepted) {
    event->ignore();
    return;
  }
  // exec() runs an event loop of its own, so the browser may have started closing while the
  // question was open; the state is checked again.
  if (!view_ || view_->IsBrowserClosing()) {
    event->accept();
    confirmClose();
    return;
  }
  CLocalLog::ShareInstance()->log("--close normal");
  // Refused for now, with close_confirmed_ still false, so that the browser's notice brings the
  // second close().
  event->ignore();
  view_->closeBrowsers(false);
  hide();
  destroy(true, true);
}

void MainWindow::confirmClose() {
  close_confirmed_ = true;
  if (browser_destroyed_ || !view_ || !view_->hasBrowser())
    CCefManager::getInstance()->quitMessageLoop();
}

void MainWindow::OnBrowserOnBeforeClose() {
  CLocalLog::ShareInstance()->log("--browser_destroyed_ = true");
  if (close_confirmed_) {
    browser_destroyed_ = true;
    CCefManager::getInstance()->quitMessageLoop();
    return;
  }
  // The timer fires after this slot has returned. By then browser_destroyed_ is true, and
  // closeEvent accepts without asking again.
  QTimer::singleShot(0, this, &QWidget::close);
  browser_destroyed_ = true;
}

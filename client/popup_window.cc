#include "client/popup_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "client/chrome/browser_window_chrome.h"
#include "client/cef_view.h"
#include "client/log_config/local_log.h"
#include "client/log_config/public_config.h"
#include "client/chrome/window_handler.h"
#include "client/window_min_size.h"
#include "ui_popup_window.h"

PopupWindow::PopupWindow(void* popupInfo, QWidget* parent)
    : CDialogBase(parent, Qt::WindowFlags()),
      ui_(std::make_unique<Ui_PopupWindow>()),
      popup_info_(popupInfo) {
  ui_->setupUi(this);
  ui_->rootLayout->setContentsMargins(0, 0, 0, 0);
  setAttribute(Qt::WA_DeleteOnClose);
  const Qt::WindowFlags hints = windowFlags() | Qt::WindowCloseButtonHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                Qt::WindowFullscreenButtonHint;
  // Type and hints share one value. Clearing the type bits first makes Qt::Dialog replace the old
  // type instead of mixing with it, while the hints stay.
  setWindowFlags((hints & ~Qt::WindowType_Mask) | Qt::Dialog);

  handler_ = AddBrowserWindowChrome(this, ui_->rootLayout, ui_->hFrameCaption, ui_->macSysBtns,
                                    ui_->winSysBtns);

  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  initWindowMinSize();
  // Has to precede initViews, which passes the window's size on to the view.
  setGeometry(PopupGeometryFor(available));

  initViews();
  QWidget::setWindowTitle(CPublicConfig::getInstance()->getMainWndName());
  setWindowIcon(QIcon(":/icon/quorva"));
}

PopupWindow::~PopupWindow() = default;

QWidget* OpenPopupWindow(void* popupInfo) {
  auto* popup = new PopupWindow(popupInfo, nullptr);
  popup->show();
  return popup;
}

void PopupWindow::show() {
  QWidget::show();
  if (QWindow* window = windowHandle())
    connect(window, &QWindow::screenChanged, this, &PopupWindow::initWindowMinSize,
            Qt::DirectConnection);
}

bool PopupWindow::initWindowMinSize() {
  return ApplyWindowMinSize(this);
}

CefView* PopupWindow::getCefView() {
  return view_;
}

bool PopupWindow::allowElegantClose() {
  return true;
}

void PopupWindow::initViews() {
  SkinCaptionButton(ui_->btnPrew, "btn_prew");
  SkinCaptionButton(ui_->btnNext, "btn_next");
  SkinCaptionButton(ui_->btnRefresh, "btn_refresh");

  view_ = new CefView(popup_info_, width() - 1, height() - ui_->lblCaption->height() - 1, this);
  view_->setPopupOpener(OpenPopupWindow);
  PutViewInPlaceOf(ui_->rootLayout, ui_->browserSpacer, view_);

  connect(view_, &CefView::setWindowTitle, ui_->lblCaption, &QLabel::setText, Qt::QueuedConnection);
  connect(view_, &CefView::browserOnBeforeClose, this, &PopupWindow::OnBrowserOnBeforeClose,
          Qt::QueuedConnection);
  const std::pair<QPushButton*, void (CefView::*)()> navigation[] = {
      {ui_->btnPrew, &CefView::browserGoBack},
      {ui_->btnNext, &CefView::browserGoForward},
      {ui_->btnRefresh, &CefView::browserPopupReload},
  };
  for (const auto& [button, step] : navigation) {
    connect(button, &QPushButton::clicked, view_, step);
    connect(button, &QPushButton::clicked, ui_->lblCaption, &QLabel::clear);
  }
  initSystemMenu();
}

// The application's menu bar with its one empty menu; it is never shown.
void PopupWindow::initSystemMenu() {
  menu_bar_ = std::make_unique<QMenuBar>();
  menu_bar_->addMenu("app");
}

void PopupWindow::paintEvent(QPaintEvent* event) {
  event->ignore();
  handler_->paintBackgroudStyleAsMainWindow(event);
}

void PopupWindow::closeEvent(QCloseEvent* event) {
  if ((view_ && view_->IsBrowserClosing()) || browser_destroyed_) {
    CLocalLog::ShareInstance()->log("--close when browser_destroyed_");
    event->accept();
    // Keeps a notice that arrives after this from queueing one more close().
    close_confirmed_ = true;
  } else if (view_) {
    CLocalLog::ShareInstance()->log("--close normal");
    // Accepting here would delete the window, and the view it owns, while the browser is still
    // open.
    event->ignore();
    view_->closePopupBrowser(false);
    hide();
    destroy(true, true);
  } else {
    event->accept();
    close_confirmed_ = true;
  }
}

void PopupWindow::OnBrowserOnBeforeClose() {
  CLocalLog::ShareInstance()->log("--browser_destroyed_ = true");
  // Setting the flag after queueing is early enough: the timer cannot fire before this slot
  // returns, so the second close finds browser_destroyed_ true.
  if (!close_confirmed_)
    QTimer::singleShot(0, this, &QWidget::close);
  browser_destroyed_ = true;
}

#include "client/chrome/browser_window_chrome.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"

WindowHandler* AddBrowserWindowChrome(QWidget* window,
                                      QBoxLayout* rootLayout,
                                      QBoxLayout* captionLayout,
                                      QBoxLayout* macButtonsLayout,
                                      QBoxLayout* winButtonsLayout) {
  auto* handler = new WindowHandler(window, rootLayout, captionLayout, macButtonsLayout,
                                    winButtonsLayout, false);
  handler->setWindowFramelessFlags(8, true);
  QObject::connect(handler, &WindowHandler::fullSrceenClicked, window, &QWidget::showFullScreen);
  QObject::connect(handler, &WindowHandler::maxClicked, window, &QWidget::showMaximized);
  QObject::connect(handler, &WindowHandler::minClicked, window, &QWidget::showMinimized);
  QObject::connect(handler, &WindowHandler::restoreClicked, window, &QWidget::showNormal);
  QObject::connect(handler, &WindowHandler::closeClicked, window, &QWidget::close);
  return handler;
}

void SkinCaptionButton(QPushButton* button, const QString& name) {
  setWidgetBackgroundImage(button, name + "_n", name + "_h", name + "_s", QString(), QString());
  button->setCursor(Qt::ArrowCursor);
}

void PutViewInPlaceOf(QBoxLayout* layout, QSpacerItem*& placeholder, QWidget* view) {
  layout->removeItem(placeholder);
  delete placeholder;
  placeholder = nullptr;
  layout->addWidget(view);
}

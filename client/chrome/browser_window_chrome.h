#ifndef CLIENT_BROWSER_WINDOW_CHROME_H_
#define CLIENT_BROWSER_WINDOW_CHROME_H_

#include <QString>

class QBoxLayout;
class QPushButton;
class QSpacerItem;
class QWidget;
class WindowHandler;

// What the main and pop-up windows share: a resizable frameless window
// with its own caption, whose caption buttons drive the window's state.
WindowHandler* AddBrowserWindowChrome(QWidget* window,
                                      QBoxLayout* rootLayout,
                                      QBoxLayout* captionLayout,
                                      QBoxLayout* macButtonsLayout,
                                      QBoxLayout* winButtonsLayout);

// A caption button's normal, hover and pressed pictures: name + "_n", "_h",
// "_s"; and the arrow cursor.
void SkinCaptionButton(QPushButton* button, const QString& name);

// The form's place holder below the caption gives way to the view.
void PutViewInPlaceOf(QBoxLayout* layout, QSpacerItem*& placeholder, QWidget* view);

#endif  // CLIENT_BROWSER_WINDOW_CHROME_H_

#ifndef CLIENT_WINDOW_HANDLER_H_
#define CLIENT_WINDOW_HANDLER_H_

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVector>

#include <memory>

class CGroupPushButton;
class QBoxLayout;
class QColor;
class QPaintEvent;
class QTimer;
class QWidget;
class QWindow;

// Gives a top-level widget the client's own title bar: a frameless window
// whose caption (the designer form's caption layout) moves it, whose edges
// resize it (chrome flag 8), with close, minimise and full-screen caption
// buttons in the mac-buttons layout and a rounded background. The handler is
// a child of the widget and filters its events.
//
// Over an embedded page the pointer belongs to the page's own X window, so a
// resizable window gets thin native bands on its left, right and bottom that
// take the pointer there; they are restacked above the page whenever a
// native child window arrives in the window. In full screen the caption
// leaves the layout and comes back over the page, as a native child of the
// window itself, while the pointer is at the top edge; its full-screen
// button then restores (restoreClicked).
class WindowHandler : public QObject {
  Q_OBJECT

 public:
  enum ChromeFlag : unsigned { kBalanceCaption = 1, kResizable = 8 };

  // Any layout may be null. Sets the window icon ":/icon/quorva".
  WindowHandler(QWidget* widget,
                QBoxLayout* rootLayout,
                QBoxLayout* captionLayout,
                QBoxLayout* macButtonsLayout,
                QBoxLayout* winButtonsLayout,
                bool unused = false);
  ~WindowHandler() override;

  // Call before the widget is first shown. Makes the window frameless and
  // creates a caption button for each of the close, minimise and full-screen
  // (or maximise) hints in the widget's window flags. `useCocoa` (main and
  // pop-up windows) makes no difference on this platform.
  void setWindowFramelessFlags(unsigned flags, bool useCocoa);

  void paintBackgroudStyleAsNormal(QPaintEvent* event);
  void paintBackgroudStyleAsMainWindow(QPaintEvent* event);

  // Always false; dialogs return it from their own nativeEvent.
  bool nativeEvent(const QByteArray& eventType, void* message, long* result);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The close caption button, or null when the flags asked for none.
  CGroupPushButton* closeBtn() const;

 signals:
  void closeClicked();
  void minClicked();
  void restoreClicked();
  void maxClicked();
  void fullSrceenClicked();

 private:
  struct CaptionButtons;

  void createCaptionButtons();
  CGroupPushButton* makeCaptionButton(const char* image);
  void ensureResizeBands();
  void placeResizeBands();
  void raiseAbovePage();
  void watchNativeChildren();
  int hitTest(const QPoint& global, bool record, bool applyCursor);
  void onWindowStateChange();
  void watchTopEdge();
  void paintRoundedBackground(const QColor& colour, bool clearFirst);
  QWidget* captionWidget() const;
  QString groupId() const;

  int hit_area_ = 0;
  std::unique_ptr<CaptionButtons> buttons_;
  QWidget* widget_;
  QBoxLayout* root_layout_;
  QBoxLayout* caption_layout_;
  QBoxLayout* mac_buttons_layout_;
  QBoxLayout* win_buttons_layout_;
  unsigned flags_ = 0;
  QPoint drag_offset_;
  QVector<QWidget*> resize_bands_;
  QTimer* top_edge_watch_ = nullptr;
  QPointer<QWindow> watched_window_;
};

// The chrome of a dialog built from a designer form with the usual layout
// names ("rootLayout", "hFrameCaption", "macSysBtns", "winSysBtns"): a
// frameless window whose caption buttons follow the dialog's hints.
template <typename Form>
WindowHandler* AttachDialogChrome(QWidget* dialog, Form* form) {
  auto* handler = new WindowHandler(dialog, form->rootLayout, form->hFrameCaption, form->macSysBtns,
                                    form->winSysBtns);
  handler->setWindowFramelessFlags(0, false);
  return handler;
}

// Makes the widget's window frameless while keeping its hints (there is no
// native title bar to hide on this platform). Never re-sets the flags of a
// visible window, which would unmap it. Null widget: nothing.
void HideTitleBarUsingOC(QWidget* widget, unsigned chromeFlags, bool hideNativeButtons);

#endif  // CLIENT_WINDOW_HANDLER_H_

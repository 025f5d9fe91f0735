#ifndef CLIENT_CEF_VIEW_H_
#define CLIENT_CEF_VIEW_H_

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "client/cef_view_events.h"

class CefSimplehandler;
class CefViewImplementation;

// A widget showing one browser of the browser host inside a Qt window: the
// main window's page or a pop-up's. Its operations do nothing (or give the
// stated default) while it has no browser handler. GUI thread only.
//
// A main view gets its browser one event-loop turn after construction, or
// earlier through openBrowser, so the owner's "default_x/_y/_cx/_cy"
// properties set right after the constructor give its first size. A pop-up
// view has its handler at once, since the browser host needs the filled
// pop-up record when its notification returns.
class CefView : public QWidget, private CefViewEvents {
  Q_OBJECT

 public:
  // Opens and shows the window of a page's new window; popupInfo as for the
  // pop-up form below.
  using PopupOpener = std::function<QWidget*(void* popupInfo)>;

  CefView(QString url, QWidget* parent);
  // The main form on "about:blank".
  explicit CefView(QWidget* parent);
  // The pop-up form: fills the browser host's PopupWindowInfo at popupInfo.
  CefView(void* popupInfo, int width, int height, QWidget* parent);
  ~CefView() override;

  // The page's new windows open through `opener`; without one they do not
  // open.
  void setPopupOpener(PopupOpener opener);
  // Creates the main view's browser and starts its page now, so that the
  // page loads while the rest of the window is built; once the properties
  // and every connection to this view's signals are in place. Does nothing
  // when the view has its browser.
  void openBrowser();

  void navigateToUrl(const QString& url);
  void navigateToString(const QString& content, const QString& url);
  void setBrowserFocus();
  // Empty without a handler.
  QString browserCurrentUrl();
  // True without a handler.
  bool IsBrowserClosing();
  // A browser exists whose before-close notice is still to come.
  bool hasBrowser();
  // Closes the last pop-up window, then this browser; the notice
  // browserOnBeforeClose follows. The native window is released at once.
  void closeBrowsers(bool force);
  // The same, leaving pop-up windows alone.
  void closePopupBrowser(bool force);

  // The renderer's process id; 0 until the browser host reports it.
  int render_process_id = 0;

 Q_SIGNALS:
  // The page's title; the view's own window title stays as it is.
  void setWindowTitle(QString title);
  void browserSnapShot();
  void browserOnBeforeClose();

 public Q_SLOTS:
  void browserGoBack();
  void browserGoForward();
  void browserReload();
  void browserPopupReload();
  void browserHome();
  void clearCache();
  void slotsResize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Null while the view has no browser handler.
  CefSimplehandler* handler() const;
  void prepareNativeWindow();
  void watchTopLevel();
  void addBrowserWindow();
  void closePopup();

  // What the browser part tells. A new pop-up window closes the last one
  // first. Pop-up windows close themselves and are deleted on close, so the
  // last one is held through a guarded pointer.
  void renderProcessCreated(int id) override;
  void titleChanged(const QString& title) override;
  void snapshotAsked() override;
  void popupAsked(void* popupInfo) override;
  void beforeClose() override;
  void windowResized() override;

  // The main view's page.
  QString url_;
  CefViewImplementation* implementation_ = nullptr;
  PopupOpener popup_opener_;
  QPointer<QWidget> popup_;
  QPointer<QWidget> watched_top_level_;
};

#endif  // CLIENT_CEF_VIEW_H_

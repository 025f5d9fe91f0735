#ifndef CLIENT_CEF_VIEW_H_
#define CLIENT_CEF_VIEW_H_

#include <QPointer>
#include <QString>
#include <QWidget>

class CefSimplehandler;

// A widget showing one browser of the browser host inside a Qt window: the
// main window's page or a pop-up's. Its operations do nothing (or give the
// stated default) while it has no browser handler. GUI thread only.
//
// A main view gets its browser one event-loop turn after construction, so
// the owner's "default_x/_y/_cx/_cy" properties set right after the
// constructor give its first size. A pop-up view has its handler at once,
// since the browser host needs the filled pop-up record when its
// notification returns.
class CefView : public QWidget {
  Q_OBJECT

 public:
  class Implementation;

  CefView(QString url, QWidget* parent);
  // The main form on "about:blank".
  explicit CefView(QWidget* parent);
  // The pop-up form: fills the browser host's PopupWindowInfo at popupInfo.
  CefView(void* popupInfo, int width, int height, QWidget* parent);
  ~CefView() override;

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
  void createBrowser(const QString& url);
  void addBrowserWindow();

  Implementation* implementation_ = nullptr;
  QPointer<QWidget> watched_top_level_;
};

#endif  // CLIENT_CEF_VIEW_H_

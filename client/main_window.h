#ifndef CLIENT_MAIN_WINDOW_H_
#define CLIENT_MAIN_WINDOW_H_

#include <QMainWindow>

#include <memory>

class CUpdateWndManager;
class CefView;
class DialogGuideCapture;
class QMenuBar;
class WindowHandler;
class Ui_MainWindow;

// The client's one long-lived window: its own caption (caption buttons,
// back, forward, reload, home, the page title) over the classroom page. It
// runs the quit handshake: the browser host's loop ends once closing has
// been decided and the browser's before-close notice has come (at once when
// there is no browser to wait for). The page's snapshot request opens the
// report dialog; the capture road (slot_captureClick(true), the hidden
// capture button's) plays the shutter, runs the capture dialog and reports
// its picture when asked to. A visible capture button would have a guide
// bubble beside it on the user's first start.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void show();
  bool initWindowMinSize();

 public Q_SLOTS:
  void slot_captureClick(bool popupByCaptureBtn);
  void OnBrowserOnSnapShot();
  void OnBrowserOnBeforeClose();
  // Keeps the guide bubble's arrow on the capture button, under the caption.
  void slot_guidePosition();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initViews();
  void initSystemMenu();
  void initCaptureButton();
  void showCaptureGuide();
  void startUpdates();
  // Accepts the close; the loop ends now when no notice is to come.
  void confirmClose();

  bool browser_destroyed_ = false;
  bool close_confirmed_ = false;
  std::unique_ptr<Ui_MainWindow> ui_;
  CefView* view_ = nullptr;
  // Made by the start-up timer.
  CUpdateWndManager* update_wnd_ = nullptr;
  WindowHandler* handler_ = nullptr;
  std::unique_ptr<QMenuBar> menu_bar_;
  DialogGuideCapture* guide_ = nullptr;
};

#endif  // CLIENT_MAIN_WINDOW_H_

#ifndef CLIENT_POPUP_WINDOW_H_
#define CLIENT_POPUP_WINDOW_H_

#include <QPointer>

#include <memory>

#include "client/dialogs/dialog_base.h"

class CefView;
class QMenuBar;
class WindowHandler;
class Ui_PopupWindow;

// A page's new window: the main window's caption look with back, forward
// and reload, over a pop-up browser view. Closing it asks nothing and never
// ends the client; it closes its browser first and is deleted once the
// browser's before-close notice has come.
class PopupWindow : public CDialogBase {
  Q_OBJECT

 public:
  // popupInfo: the browser host's PopupWindowInfo, filled before this returns.
  PopupWindow(void* popupInfo, QWidget* parent);
  ~PopupWindow() override;

  void show();
  bool initWindowMinSize();
  CefView* getCefView();
  bool allowElegantClose() override;

 public Q_SLOTS:
  void OnBrowserOnBeforeClose();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void initViews();
  void initSystemMenu();

  bool browser_destroyed_ = false;
  bool close_confirmed_ = false;
  std::unique_ptr<Ui_PopupWindow> ui_;
  CefView* view_ = nullptr;
  WindowHandler* handler_ = nullptr;
  void* popup_info_;
  std::unique_ptr<QMenuBar> menu_bar_;
};

// A new PopupWindow, shown; the opener of every browser view's pop-ups.
QWidget* OpenPopupWindow(void* popupInfo);

#endif  // CLIENT_POPUP_WINDOW_H_

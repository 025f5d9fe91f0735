#ifndef CLIENT_CEF_WINDOW_H_
#define CLIENT_CEF_WINDOW_H_

#include <QWindow>

// The native child window a browser draws into. Every expose and resize is
// announced first, so that the view lays the browser out again afterwards.
class CefWindow : public QWindow {
  Q_OBJECT

 public:
  explicit CefWindow(QWindow* parent = nullptr);

 Q_SIGNALS:
  void signalResize();

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

#endif  // CLIENT_CEF_WINDOW_H_

#ifndef CLIENT_CLIENT_APPLICATION_H_
#define CLIENT_CLIENT_APPLICATION_H_

#include <QApplication>

class QWidget;

// The client's application object. The platform's quit command (SIGTERM,
// SIGINT, SIGHUP) reaches terminate() on the GUI thread; a second start of
// the client raises the running client's main window instead of starting.
class ClientApplication : public QApplication {
  Q_OBJECT

 public:
  // main's first step, before anything else exists: the quit signals and
  // the one-client rule. False when another client runs (it has been asked
  // to raise its window), and when no folder can hold the lock (the log
  // says why); a lock that had to go to a later folder is logged too.
  static bool claimProcess();

  // `forcedExit` ends the process for a quit command that meets a modal
  // client dialog; it never returns.
  ClientApplication(int& argc, char** argv, void (*forcedExit)());
  ~ClientApplication() override;

  // Later starts raise `mainWindow` from now on.
  void setMainWindow(QWidget* mainWindow);

 public Q_SLOTS:
  // With a modal client dialog open, the forced exit; otherwise every window
  // closes without asking.
  void terminate();

 private:
  void (*const forced_exit_)();
};

// The client's close rule: set the force-terminate flag, close every window.
void ClientCloseAllWindows();

#endif  // CLIENT_CLIENT_APPLICATION_H_

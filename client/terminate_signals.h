#ifndef CLIENT_TERMINATE_SIGNALS_H_
#define CLIENT_TERMINATE_SIGNALS_H_

#include <QObject>

class QSocketNotifier;

// The platform's quit command: SIGTERM, SIGINT and SIGHUP. The handlers only
// write a byte to a close-on-exec self-pipe; the watch reads it through a
// socket notifier on the GUI thread, so the quit logic runs there, in
// whichever event loop is running (modal dialogs included).
class TerminateSignals : public QObject {
  Q_OBJECT

 public:
  // Makes the pipe and installs the handlers; call first thing in main, so
  // that a signal during start-up waits in the pipe. False when the pipe
  // cannot be made (the signals then keep their default action).
  static bool Install();

  // Needs the Qt application. Signals that arrive together are one quit.
  explicit TerminateSignals(QObject* parent = nullptr);

 Q_SIGNALS:
  void terminateRequested();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

#endif  // CLIENT_TERMINATE_SIGNALS_H_

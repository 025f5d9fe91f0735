#ifndef TESTS_CLIENT_UPDATE_UPDATE_UI_H_
#define TESTS_CLIENT_UPDATE_UPDATE_UI_H_

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/log_config/quality_events.h"
#include "tests/client_ui/ui_session.h"

class CUpdateWndManager;

// What the update windows' tests share: the private X session with the GUI
// thread recorded, the update events, and the modal windows as a person
// finds them.
namespace update_ui {

// ui_session::Start(), and this thread as the client's GUI thread.
void Start();

// Records every update event as "event: message" from installation on.
class EventLog : public QualityEventSink {
 public:
  EventLog();
  ~EventLog();
  void qos(const char* event, const char* message) override;
  void feedbackStep(FeedbackStep) override {}
  std::vector<std::string> events() const;
  // The events of `event` only, as their messages.
  std::vector<std::string> messages(const std::string& event) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// The modal window of class T when it is on screen, else null.
QWidget* ModalOnScreen(const char* className);
template <typename T>
T* ModalOnScreen() {
  return static_cast<T*>(ModalOnScreen(T::staticMetaObject.className()));
}

// True once a modal window of the class has stayed on screen a moment.
std::function<bool()> SettledModal(const char* className);

bool NoModal();

// Steps run from the event loop, each once its condition holds and the one
// before has run. Every poll is a fresh single-shot timer, so a step may
// open a modal window inside which the later steps run.
class Script {
 public:
  Script& then(std::function<bool()> ready, std::function<void()> act);
  // As then(), once a modal T has been on screen a moment (painted, ready
  // for input); `act` gets it.
  template <typename T>
  Script& onModal(std::function<void(T&)> act) {
    return then(SettledModal(T::staticMetaObject.className()), [act] { act(*ModalOnScreen<T>()); });
  }
  void start();
  bool done() const { return next_ == steps_.size(); }

 private:
  void poll();

  std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
  size_t next_ = 0;
};

// A real click in the middle of the named child.
void ClickChild(QWidget& window, const char* name);
// A real click on the caption's close button.
void ClickClose(QWidget& window);
void PressEscape(QWidget& window);

// The share of the bar's middle row that the screen shows in the fill's
// colour.
double FilledShare(QProgressBar* bar);

// Counts the requests to close it.
class CountingMainWindow : public QMainWindow {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// A shown main window with the update-window manager as its child, the
// update events recorded and the force-terminate flag clear.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // As the client ends: the update controller goes first, the windows after.
  void TearDown() override;
  // A fresh main window and manager in place of the last.
  void Renew();
  // Runs `script` until it is done and `end` holds; windows that open in
  // its course run inside.
  bool Run(Script& script, const std::function<bool()>& end = NoModal);

  EventLog events_;
  std::unique_ptr<CountingMainWindow> main_;
  CUpdateWndManager* manager_ = nullptr;
};

}  // namespace update_ui

#endif  // TESTS_CLIENT_UPDATE_UPDATE_UI_H_

#include "client/util/close_every_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/client_ui/ui_session.h"

namespace {

// A top-level window that counts its close requests; one that holds its
// close back stays open, as a browser window does while its browser lives.
class Window : public QWidget {
 public:
  explicit Window(bool holdsBack) : holds_back_(holdsBack) { resize(200, 100); }
  int closes = 0;
  // Closing this one also closes `companion`, as a main window closes its
  // pop-up.
  QPointer<QWidget> companion;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    if (companion && companion->isVisible())
      companion->close();
    if (holds_back_) {
      event->ignore();
      hide();
    }
  }

 private:
  bool holds_back_;
};

// Whatever order the windows come in, each gets its own close: one that holds
// its close back stops nothing, one closed along with another is not asked
// twice, and a modal dialog's run ends.
TEST(CloseEveryWindowTest, EachWindowGetsItsOwnCloseOnce) {
  ui_session::Start();
  std::vector<std::unique_ptr<Window>> windows;
  for (bool holds_back : {true, false, true, false})
    windows.push_back(std::make_unique<Window>(holds_back));
  windows[2]->companion = windows[3].get();
  for (auto& window : windows)
    ASSERT_TRUE(ui_session::ShowAndWait(window.get()));

  QDialog modal;
  bool closed_while_modal = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(ui_session::WaitUntil([&] { return modal.isVisible(); }));
    CloseEveryWindow();
    closed_while_modal = true;
  });
  EXPECT_EQ(modal.exec(), QDialog::Rejected);
  EXPECT_TRUE(closed_while_modal);
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i]->closes, 1) << i;
    EXPECT_FALSE(windows[i]->isVisible()) << i;
  }
}

}  // namespace

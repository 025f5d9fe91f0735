// The update-window manager driven as the update controller drives it, with
// real windows and real input: its answers, its events, the progress window
// fed from other threads, and the closing of the client after an install.

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/util/app_flags.h"
#include "client/dialogs/dialog_message_box.h"
#include "client/update/dialog_update.h"
#include "client/update/dialog_updated.h"
#include "client/update/dialog_updating.h"
#include "client/update/update_wnd_manager.h"
#include "platform/webhost/app_update/app_update.h"
#include "tests/client_update/update_ui.h"

namespace {

using update_ui::Script;
using Strings = std::vector<std::string>;

// Adds the blocking case to the shared fixture: calls that return only when their modal window has
// been answered.
class UpdateWndManagerTest : public update_ui::ManagerTest {
 protected:
  // Runs `script` while `call` runs; the script must end it.
  template <typename Call>
  auto During(Script& script, Call call) {
    // The script must be started first, because the call does not return until a step has ended
    // its window. A script that leaves the window open hangs the test here.
    script.start();
    auto result = call();
    // A call that came back early, without opening its window, leaves steps unrun and fails here.
    EXPECT_TRUE(script.done());
    return result;
  }
};

// A way to answer a prompt, the code the manager returns for it, and the update_strategy messages
// it must record, none when the update was put off.
struct PromptCase {
  const char* name;
  bool force;
  std::function<void(DialogUpdate&)> answer;
  int result;
  Strings strategy;
};

TEST_F(UpdateWndManagerTest, PromptsAnswerUpdateNowOrLater) {
  // The returned action keeps the pointer, not a copy of the text, so the name must outlive it;
  // the literals below do.
  const auto click = [](const char* name) {
    return [name](DialogUpdate& d) { update_ui::ClickChild(d, name); };
  };
  // Accepting gives 20 and records which kind of prompt was accepted; every other way out gives 10
  // and records no strategy. Escape does end the forced prompt, but as a 10, not as consent.
  const PromptCase cases[] = {
      {"update now", false, click("btnUpdate"), 20, {"promot"}},
      {"later", false, click("btnLater"), 10, {}},
      {"caption close", false, [](DialogUpdate& d) { update_ui::ClickClose(d); }, 10, {}},
      {"forced, update now", true, click("btnUpdate"), 20, {"force"}},
      {"forced, Escape", true, [](DialogUpdate& d) { update_ui::PressEscape(d); }, 10, {}},
  };
  for (const PromptCase& c : cases) {
    // A new log for each case, so the exact comparisons below see no messages from the cases
    // before.
    update_ui::EventLog events;
    Script script;
    script.onModal<DialogUpdate>([&](DialogUpdate& d) {
      EXPECT_EQ(d.parentWidget(), main_.get()) << c.name;
      c.answer(d);
    });
    const int result = During(script, [&] {
      return c.force ? manager_->showForceUpdateMsg("2.0.0", "fixes")
                     : manager_->showUpdateMsg("2.0.0", "fixes");
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(events.messages("update_progress"),
              Strings{c.force ? "showForceUpdateMsg" : "showUpdateMsg"})
        << c.name;
    EXPECT_EQ(events.messages("update_strategy"), c.strategy) << c.name;
    EXPECT_EQ(update_ui::ModalOnScreen<DialogUpdate>(), nullptr) << "destroyed: " << c.name;
  }
}

TEST_F(UpdateWndManagerTest, UpToDateWindowClosesWithZero) {
  Script script;
  script.onModal<DialogUpdated>(update_ui::ClickClose);
  EXPECT_EQ(During(script, [&] { return manager_->showUpdatedWnd(); }), 0);
  // Compares the whole log, so an extra event of any kind fails too.
  EXPECT_EQ(events_.events(), Strings{"update_progress: showUpdatedWnd"});
}

// Each call as the controller's threads make it.
void OnWorker(const std::function<void()>& call) {
  // Waits for the worker, and the scripts call this on the GUI thread. The manager call must
  // therefore hand its work over and return; one that waited for the GUI thread would deadlock
  // here.
  std::thread(call).join();
}

TEST_F(UpdateWndManagerTest, ReportsFromOtherThreadsReachTheOpenWindow) {
  // Set by the second step and read by the third one's condition, which is not evaluated until the
  // second has run.
  QProgressBar* bar = nullptr;
  Script script;
  // Steps after the first run inside the progress window's own event loop, once the begin request
  // from the worker has reached the GUI thread and opened it.
  script.then([] { return true; }, [&] { OnWorker([&] { manager_->updateProgressBegin(false); }); })
      .onModal<DialogUpdating>([&](DialogUpdating& window) {
        EXPECT_EQ(window.parentWidget(), main_.get());
        bar = window.findChild<QProgressBar*>("progressBar");
        OnWorker([&] { manager_->showUpdateProgress(102400, 51200, 300); });
      })
      .then([&] { return bar->value() == 50; },
            [&] {
              auto* window = update_ui::ModalOnScreen<DialogUpdating>();
              EXPECT_EQ(window->findChild<QLabel*>("lblDownSize")->text(), "50M / 100M");
              OnWorker([&] { manager_->showUpdateSuccess(); });
            })
      .then(update_ui::NoModal,
            [&] {
              // Reports for a window that has gone are dropped.
              OnWorker([&] { manager_->showUpdateProgress(102400, 102400, 300); });
              EXPECT_EQ(main_->closes, 0) << "the install has not started";
              OnWorker([&] { manager_->UpdateInstallSuccess(); });
            })
      .then([&] { return main_->closes == 1; }, [] {});
  // Returns once the last step has run and no modal window is left.
  ASSERT_TRUE(Run(script));
  EXPECT_TRUE(Util_IsAppWillBeForceTerminated());
  // The order matters: the worker's call is recorded before the slot that opens the window, and
  // the client's close comes last. Neither progress report leaves an entry, the dropped one
  // included.
  EXPECT_EQ(events_.messages("update_progress"),
            (Strings{"updateProgressBegin", "slot_updateProgressBegin", "showUpdateSuccess",
                     "updating window closed!", "UpdateInstallSuccess",
                     "update start install success!", "client now close!"}));
}

// The notices are sent in the order given; closes is 0 or 1, and 1 also means that the
// force-terminate flag must be set.
struct NoticeCase {
  const char* name;
  Strings notices;  // "success", "install", "error"
  int closes;
};

TEST_F(UpdateWndManagerTest, ClientClosesOnceBothTheSuccessAndTheInstallCame) {
  const NoticeCase cases[] = {
      {"success, install", {"success", "install"}, 1},
      {"install, success", {"install", "success"}, 1},
      {"install alone", {"install"}, 0},
      {"error, install", {"error", "install"}, 0},
  };
  for (const NoticeCase& c : cases) {
    // Starts with a new manager and a close count of 0; otherwise a success or an install from the
    // case before could complete this one's pair.
    Renew();
    Script script;
    script.then([] { return true; }, [&] { manager_->updateProgressBegin(false); })
        .onModal<DialogUpdating>([&](DialogUpdating& window) {
          // All notices go out in one step, while the progress window is up, so an install may
          // arrive before the success it waits for.
          for (const std::string& notice : c.notices) {
            if (notice == "success")
              manager_->showUpdateSuccess();
            else if (notice == "install")
              manager_->UpdateInstallSuccess();
            else
              manager_->showUpdateError("network");
          }
          // Without a success the window stays until the user ends it.
          if (window.isVisible())
            window.reject();
        });
    // The error opens a message box that someone has to answer before Run() can end. The other
    // cases open none, and there this step would wait forever.
    if (c.notices.front() == "error")
      script.onModal<DialogMessageBox>([](DialogMessageBox& box) { box.accept(); });
    ASSERT_TRUE(Run(script)) << c.name;
    // Leaves time for a late close; without it the cases that expect 0 could pass too early.
    ui_session::Settle();
    EXPECT_EQ(main_->closes, c.closes) << c.name;
    EXPECT_EQ(Util_IsAppWillBeForceTerminated(), c.closes == 1) << c.name;
  }
}

TEST_F(UpdateWndManagerTest, ErrorClosesTheWindowAndKeepsItsTextAsUtf8) {
  // The texts are copied out because the box cannot be relied on once its button has been clicked.
  QString caption, tip;
  Script script;
  // Begins a forced download, the kind the user cannot leave; the error still has to take its
  // window away.
  script.then([] { return true; }, [&] { manager_->updateProgressBegin(true); })
      .onModal<DialogUpdating>(
          [&](DialogUpdating&) { manager_->showUpdateError("下载失败: über"); })
      .onModal<DialogMessageBox>([&](DialogMessageBox& box) {
        caption = box.findChild<QLabel*>("lblCaption")->text();
        tip = box.findChild<QLabel*>("lblTip")->text();
        update_ui::ClickChild(box, "btnOk");
      })
      .then(update_ui::NoModal, [&] {
        // With no window open, a null error is recorded with empty text and shows no second box,
        // and a success records nothing.
        manager_->showUpdateError(nullptr);
        manager_->showUpdateSuccess();
      });
  ASSERT_TRUE(Run(script));
  EXPECT_EQ(events_.messages("update_progress"),
            (Strings{"updateProgressBegin", "slot_updateProgressBegin",
                     "showUpdateError : 下载失败: über", "showUpdateError : "}))
      << "a success without a window records nothing";
  // The box shows a fixed sentence; the error's own text goes to the event log only.
  EXPECT_EQ(caption, "Update");
  EXPECT_EQ(tip, "The update could not be downloaded. It will be offered again.")
      << "told once, for the error that ended the window";
}

TEST_F(UpdateWndManagerTest, GoingAfterTheControllerMakesNoSecondOne) {
  // Brings the shared controller into being and then ends it, so the manager outlives it as it
  // does when the client ends.
  CAppUpdate::ShareInstance();
  CAppUpdate::PureInstance();
  // Destroys the main window and with it the manager, its child. A cleanup there that asked for
  // the shared controller through ShareInstance() would create a new one, which the check below
  // would find.
  main_.reset();
  EXPECT_EQ(CAppUpdate::ExistingInstance(), nullptr);
}

}  // namespace

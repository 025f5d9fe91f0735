// The capture road of the main window, reached through its slot as the
// (hidden) capture button would: the shutter, the capture of the window,
// and the report form with the saved picture.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "client/feedback/dialog_adv_capture.h"
#include "client/feedback/dialog_adv_report.h"
#include "client/feedback/report_log.h"
#include "client/feedback/widget_image_preview_full.h"
#include "client/log_config/local_config.h"
#include "client/log_config/local_log.h"
#include "client/main_window.h"
#include "platform/webhost/app_update/app_update.h"
#include "tests/client_ui/ui_session.h"
#include "tests/feedback/browser_host_env.h"
#include "tests/feedback/feedback_test_env.h"
#include "tests/support/test_server.h"

namespace {

const QColor kPage(0x12, 0xab, 0x34);

// Runs `act` on the modal dialog of kind T once it is on screen, from the
// event loop without nesting one, so that the dialog's own run can end.
template <typename T>
void WhenOpen(QObject* context, std::function<void(T*)> act) {
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
      return;
    poll->deleteLater();
    act(dialog);
  });
  poll->start(100);
}

QPoint CentreOf(QWidget* widget) {
  return widget->mapToGlobal(widget->rect().center());
}

TEST(CaptureRoadTest, TheMainWindowsCaptureRoadReportsTheSavedPicture) {
  ui_session::Start();
  feedback_test::UserFolders folders;
  test_support::TestServer server;
  server.Reply(
      "/main.html", 200,
      "<!doctype html><html><body style='margin:0;background:" + kPage.name().toStdString() +
          "'><script>addEventListener('load', () => fetch('/loaded'))</script></body>"
          "</html>",
      "text/html");
  {
    feedback_test::BrowserHost host("{\"version\":\"1.0.0\",\"ua\":\"UA\",\"url\":\"" +
                                    server.Url("/main.html") + "\"}");
    ASSERT_TRUE(host.initialised());
    MainWindow window;
    window.show();
    ASSERT_TRUE(ui_session::WaitUntil([&] { return server.RequestCount("/loaded") == 1; }, 20000));
    const QPoint middle_of_window = window.mapToGlobal(window.rect().center());
    ASSERT_TRUE(ui_session::WaitUntil(
        [&] {
          const QColor shown =
              ui_session::Grab(QRect(middle_of_window, QSize(1, 1))).pixelColor(0, 0);
          return std::abs(shown.green() - kPage.green()) + std::abs(shown.red() - kPage.red()) < 40;
        },
        20000))
        << "the page shows";
    EXPECT_FALSE(window.findChild<QPushButton*>("btnCapture")->isVisible())
        << "nothing shows the capture button";

    QString tile_picture;
    bool report_seen = false;
    WhenOpen<DialogAdvCapture>(&window, [&](DialogAdvCapture* capture) {
      ui_session::Click(CentreOf(capture->findChild<QPushButton*>("btnSaveAndR")));
      WhenOpen<DialogAdvReport>(&window, [&](DialogAdvReport* report) {
        report_seen = true;
        for (const WidgetImagePreviewFull* tile : report->tiles())
          if (!tile->isEmptyImage())
            tile_picture = tile->previewImage();
        report->reject();
      });
    });
    window.slot_captureClick(true);

    const QStringList saved = QDir(folders.desktop()).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    // The picture is the window's: the page below the caption.
    const QImage picture(folders.desktop() + "/" + saved.front());
    ASSERT_EQ(picture.size(), window.size());
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_LT(std::abs(middle.green() - kPage.green()) + std::abs(middle.red() - kPage.red()), 40)
        << middle.name().toStdString();
    EXPECT_TRUE(report_seen);
    EXPECT_FALSE(tile_picture.isEmpty()) << "the report holds the picture";
    EXPECT_TRUE(QFileInfo::exists(folders.privateTemp() + "/snapshot.mp3")) << "the shutter";
    CAppUpdate::PureInstance();
  }
  CReportLog::PureInstance();
  CLocalConfig::PureInstance();
  CLocalLog::PureInstance();
}

}  // namespace

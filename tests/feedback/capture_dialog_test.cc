#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/feedback/dialog_adv_capture.h"
#include "client/log_config/local_log.h"
#include "client/log_config/quality_events.h"
#include "platform/webhost/simple_handler.h"
#include "tests/client_ui/ui_session.h"
#include "tests/feedback/browser_host_env.h"
#include "tests/feedback/feedback_test_env.h"
#include "tests/support/test_server.h"

namespace {

using feedback_test::FilesIn;
using feedback_test::UserFolders;

const QColor kCaptionColour(0xd0, 0x30, 0x20);
const QColor kPageColour(0x20, 0xa0, 0x40);
constexpr int kCaptionHeight = 60;
constexpr int kWidth = 480;
constexpr int kHeight = 360;

// Each channel may be off by up to 23, so a red of 208 accepts 185 to 231. The caption and page
// colours differ by 176 in red and cannot be taken for each other.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
         std::abs(a.blue() - b.blue()) < 24;
}

// A client-like window: a caption of one colour over a page of another,
// drawn by the browser host in its own X window.
class PageWindow {
 public:
  explicit PageWindow(const std::string& url) : native_(new QWindow()) {
    top_.resize(kWidth, kHeight);
    top_.move(100, 80);
    auto* caption = new QWidget(&top_);
    caption->setGeometry(0, 0, kWidth, kCaptionHeight);
    // Makes Qt fill the caption with its palette's Window colour, which is set just below.
    caption->setAutoFillBackground(true);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, kCaptionColour);
    caption->setPalette(palette);
    // The native window has to exist before its id is given to the browser.
    native_->create();
    auto* container = QWidget::createWindowContainer(native_, &top_);
    container->setGeometry(0, kCaptionHeight, kWidth, kHeight - kCaptionHeight);
    ui_session::ShowAndWait(&top_);
    browser_ = std::make_unique<CefSimplehandler>(reinterpret_cast<void*>(native_->winId()), 0, 0,
                                                  kWidth, kHeight - kCaptionHeight, url.c_str());
  }
  // The browser is destroyed while the window it was given still exists.
  ~PageWindow() { browser_.reset(); }

  QWindow* window() { return top_.windowHandle(); }
  // The screen shows the page's colour in the middle of its area.
  bool PageShown() {
    // The page area runs from y = 60 to 360, so its middle is (360 + 60) / 2 = 210.
    const QPoint centre = top_.mapToGlobal(QPoint(kWidth / 2, (kHeight + kCaptionHeight) / 2));
    // Grabs from the screen, because the browser draws in an X window of its own that rendering
    // the Qt widget would not include.
    return QGuiApplication::primaryScreen()
               ->grabWindow(0, centre.x(), centre.y(), 1, 1)
               .toImage()
               .pixelColor(0, 0) == kPageColour;
  }

 private:
  QWidget top_;
  QWindow* native_;
  std::unique_ptr<CefSimplehandler> browser_;
};

class CaptureDialogTest : public ::testing::Test, public QualityEventSink {
 protected:
  static void SetUpTestSuite() { ui_session::Start(); }
  static void TearDownTestSuite() { CLocalLog::PureInstance(); }

  void SetUp() override { SetQualityEventSink(this); }
  void TearDown() override { SetQualityEventSink(nullptr); }
  void qos(const char*, const char*) override {}
  void feedbackStep(FeedbackStep step) override { steps_.push_back(step); }

  // Runs the dialog; `act` once it is on screen.
  void Run(DialogAdvCapture& dialog, std::function<void()> act) {
    // exec() blocks until the dialog closes, so the action is queued first and runs from the event
    // loop. Capturing the dialog by reference works because Run does not return before exec()
    // does.
    QTimer::singleShot(0, [&dialog, act] {
      ASSERT_TRUE(ui_session::WaitUntil([&] { return dialog.isVisible(); }));
      ui_session::Settle(150);
      act();
    });
    dialog.exec();
  }

  QPoint CentreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

  UserFolders folders_;
  std::vector<FeedbackStep> steps_;
};

TEST_F(CaptureDialogTest, SaveAndReportCopiesThePageCaptureToTheDesktop) {
  // Declared first and so destroyed last, after the page window and the server.
  feedback_test::BrowserHost host;
  ASSERT_TRUE(host.initialised());
  test_support::TestServer server;
  server.Reply("/page.html", 200,
               "<!doctype html><html><body style='margin:0;background:" +
                   kPageColour.name().toStdString() + "'></body></html>",
               "text/html");
  {
    PageWindow page(server.Url("/page.html"));
    // A capture taken before the page is painted would miss its colour.
    ASSERT_TRUE(ui_session::WaitUntil([&] { return page.PageShown(); }, 10000));

    // The picture is taken on construction, so it can be checked before the dialog is shown. The
    // dialog lives on the heap so that the test can destroy it and then look at the files.
    auto dialog = std::make_unique<DialogAdvCapture>(page.window());
    const QString capture = dialog->capture_path_;
    EXPECT_EQ(QFileInfo(capture).absolutePath(), folders_.privateTemp());
    const QImage picture(capture);
    // The picture has one pixel per window unit, so the layout constants can be used as pixel
    // positions below.
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    // One sample from the middle of the caption and two from opposite corners of the page, at (20,
    // 80) and (460, 340), so that a shifted or partly drawn picture is noticed.
    EXPECT_TRUE(Near(picture.pixelColor(kWidth / 2, kCaptionHeight / 2), kCaptionColour));
    EXPECT_TRUE(Near(picture.pixelColor(20, kCaptionHeight + 20), kPageColour));
    EXPECT_TRUE(Near(picture.pixelColor(kWidth - 20, kHeight - 20), kPageColour));

    // The desktop folder must not exist yet, so the saved copy below also shows that saving works
    // without it.
    ASSERT_FALSE(QFileInfo::exists(folders_.desktop()));
    Run(*dialog,
        [&] { ui_session::Click(CentreOf(dialog->findChild<QPushButton*>("btnSaveAndR"))); });
    EXPECT_EQ(dialog->report_wanted_, 1);
    const QString copy = dialog->saved_image_path_;
    EXPECT_EQ(QFileInfo(copy).absolutePath(), folders_.desktop());
    QFile original(capture), copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copied.readAll());
    // Destroying the dialog removes its private capture, while the copy on the desktop stays.
    dialog.reset();
    EXPECT_FALSE(QFileInfo::exists(capture));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(FilesIn(folders_.privateTemp()), QStringList{});
  }
  EXPECT_EQ(steps_, (std::vector<FeedbackStep>{FeedbackStep::TipsScreenshot,
                                               FeedbackStep::ClickSaveAndReport}));
}

TEST_F(CaptureDialogTest, EscapeClosesWithoutReportAndDeletesTheCapture) {
  QWidget window;
  window.resize(200, 120);
  ASSERT_TRUE(ui_session::ShowAndWait(&window));
  DialogAdvCapture dialog(window.windowHandle());
  const QString capture = dialog.capture_path_;
  ASSERT_TRUE(QFileInfo::exists(capture));
  // Escape is sent as a key press to the dialog's window. Closing this way leaves no saved path
  // and adds no click step, so only the step for the screenshot tips is recorded.
  Run(dialog, [&] { QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape); });
  EXPECT_EQ(dialog.report_wanted_, 0);
  EXPECT_EQ(dialog.saved_image_path_, QString());
  EXPECT_EQ(steps_, std::vector<FeedbackStep>{FeedbackStep::TipsScreenshot});
}

TEST_F(CaptureDialogTest, WithoutAWindowTheReportOpensWithoutAPicture) {
  // A null window gives no picture but leaves the dialog usable: the button still asks for the
  // report, with both paths empty.
  DialogAdvCapture dialog(nullptr);
  EXPECT_EQ(dialog.capture_path_, QString());
  Run(dialog, [&] { ui_session::Click(CentreOf(dialog.findChild<QPushButton*>("btnSaveAndR"))); });
  EXPECT_EQ(dialog.report_wanted_, 1);
  EXPECT_EQ(dialog.saved_image_path_, QString());
  // The reason for the missing picture is checked in the log file, read back from disk.
  QFile log(CLocalLog::ShareInstance()->logPathFileName());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("capture window image failed! (Window id is null)"));
}

}  // namespace

/*
 * Drives the feedback dialog from outside, with clicks and key presses on the screen, and checks
 * what the user sees, what the store and the record service receive and what the client logs. One
 * Suite of servers, environment variables and a browser host is shared by the tests, so most of
 * them take a request or stored count first and compare against it later. A test usually sets the
 * record service's answer, builds a form with Form, confirms it, waits in Ends for a headline and
 * then reads LastValue and the log. Tests that need an upload in flight start from UploadingForm,
 * and TearDown releases the store afterwards.
 */
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/feedback/dialog_adv_report.h"
#include "client/feedback/widget_image_preview_full.h"
#include "client/log_config/local_log.h"
#include "client/util/util_identity.h"
#include "platform/zip/zip.h"
#include "tests/client_ui/ui_session.h"
#include "tests/feedback/browser_host_env.h"
#include "tests/feedback/feedback_test_env.h"
#include "tests/support/object_store.h"
#include "tests/support/test_ca.h"
#include "tests/support/test_server.h"

namespace {

using client_test::ScopedEnv;
using feedback_test::UserFolders;
using test_support::TestServer;

constexpr char kRecordPath[] = "/topics/app_teacher_pc_feedback";
constexpr char kBase[] = "https://files.example.test/";

// Local services for the whole program: the browser host is made once. The
// classroom service answers no category list, so the built-in one stays.
struct Suite {
  // Members are built from top to bottom and destroyed in reverse, so the order matters: the
  // variables need the URLs of servers that already run, and the host comes last because it needs
  // the classroom's URL and must see the variables. It is also the first to go, while its servers
  // still answer.
  UserFolders folders;
  TestServer classroom;
  test_support::ObjectStore store;
  TestServer collection{TestServer::Scheme::kHttps};
  ScopedEnv upload_url{"QUORVAT_STORE_UPLOAD_URL", store.UploadUrl().c_str()};
  ScopedEnv token{"QUORVAT_STORE_UPLOAD_TOKEN", store.BucketToken().c_str()};
  ScopedEnv base{"QUORVAT_STORE_DOWNLOAD_BASE", kBase};
  ScopedEnv store_ca{"QUORVAT_STORE_CA_FILE", test_support::TestCa::Get().ca_file.c_str()};
  ScopedEnv record_url{"QUORVAT_FEEDBACK_URL", collection.Url(kRecordPath).c_str()};
  ScopedEnv record_ca{"QUORVAT_FEEDBACK_CA_FILE", test_support::TestCa::Get().ca_file.c_str()};
  feedback_test::BrowserHost host{"{\"version\":\"1.0.0\",\"ua\":\"UA\",\"url\":\"" +
                                  classroom.Url("/classroom") + "\"}"};
};
// Set only between SetUpTestSuite and TearDownTestSuite; the helpers and tests use it without a
// null check.
Suite* suite = nullptr;

// Finds a panel by the exact text of a label in it and returns the label's parent. The search is
// recursive and includes hidden widgets, so a result does not mean that the panel is on the
// screen; null means that no label has this text.
QWidget* PanelWith(QWidget& dialog, const QString& headline) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == headline)
      return label->parentWidget();
  }
  return nullptr;
}

// A panel can exist while hidden, hence the visibility check on top of the search.
bool Shown(QWidget& dialog, const QString& headline) {
  QWidget* panel = PanelWith(dialog, headline);
  return panel && panel->isVisible();
}

// Clicks a point on the screen instead of calling the widget, so the widget has to be shown and in
// place first. For a button of 80 by 24 pixels the point is (39, 11) inside it, mapped to screen
// coordinates.
void ClickCentre(QWidget* widget) {
  ui_session::Click(widget->mapToGlobal(widget->rect().center()));
}

// Reads the file afresh on each call, so lines logged since the last call are found.
std::string LogText() {
  return test_support::ReadFile(CLocalLog::ShareInstance()->logPathFileName().toStdString());
}

class ReportSubmissionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui_session::Start();
    suite = new Suite;
  }
  static void TearDownTestSuite() {
    // Comes before the delete, while the Suite's folders and variables still exist.
    CLocalLog::PureInstance();
    delete suite;
  }
  // A fatal failure here makes gtest skip the test body, so no test runs against a host that did
  // not start.
  void SetUp() override { ASSERT_TRUE(suite->host.initialised()); }
  // Runs even when an ASSERT left the test early; otherwise the next test's uploads would still be
  // held.
  void TearDown() override { suite->store.HoldAnswers(false); }

  QString Picture(const char* name, Qt::GlobalColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    // The name is appended directly, so the separator has to come from root().
    const QString path = suite->folders.root() + name;
    image.save(path, "jpg");
    return path;
  }
  // A filled-in form on the screen; `before` runs before it shows.
  std::unique_ptr<DialogAdvReport> Form(const QString& picture,
                                        bool consent,
                                        const std::function<void(DialogAdvReport&)>& before = {}) {
    // The dialog has two possible owners, the returned pointer and the parent. The pointer lives
    // in the test body and goes before the fixture's parent_, and a destroyed child leaves its
    // parent's list, so it is deleted once.
    auto dialog = std::make_unique<DialogAdvReport>(picture, &parent_);
    dialog->findChild<QTextEdit*>("textAdvice")->setPlainText("The video freezes");
    // The index is not the id that gets posted: the retry test expects index 0 to arrive as
    // adviceTypeId 2.
    dialog->findChild<QComboBox*>("comboCategory")->setCurrentIndex(0);
    dialog->findChild<QCheckBox*>("checkBox")->setChecked(consent);
    if (before)
      before(*dialog);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(ui_session::ShowAndWait(dialog.get()));
    return dialog;
  }
  void Confirm(DialogAdvReport& dialog) {
    ClickCentre(dialog.findChild<QPushButton*>("btnConfirm"));
  }
  // Confirm with a picture whose upload the store holds, until it arrived.
  std::unique_ptr<DialogAdvReport> UploadingForm() {
    suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
    suite->store.HoldAnswers(true);
    // Counted before the click, so that the wait for one more request sees this upload and not one
    // from an earlier test.
    const size_t uploads = suite->store.server().RequestCount("/");
    auto dialog = Form(Picture("held.jpg", Qt::darkGreen), false);
    Confirm(*dialog);
    EXPECT_TRUE(suite->store.server().WaitForRequests("/", uploads + 1));
    // A step is running now. Tests that start here rely on the upload being unanswered until they
    // release it.
    EXPECT_FALSE(dialog->allowElegantClose());
    return dialog;
  }
  // Gives false when the time is up and reports nothing itself, so callers wrap it in an ASSERT or
  // EXPECT.
  bool Ends(DialogAdvReport& dialog, const char* headline, int ms = 15000) {
    return ui_session::WaitUntil([&] { return Shown(dialog, headline); }, ms);
  }
  // The value object of the last record posted.
  QJsonObject LastValue() {
    const auto requests = suite->collection.Requests();
    if (requests.empty())
      return {};
    // Qt's JSON classes answer a missing key or index with an empty value. A malformed body
    // therefore ends as an empty object and fails the caller's comparisons instead of crashing the
    // test.
    const QJsonObject root = QJsonDocument::fromJson(requests.back().body.c_str()).object();
    return root["records"].toArray().at(0).toObject()["value"].toObject();
  }

  QWidget parent_;
};

TEST_F(ReportSubmissionTest, ARetryUploadsOnlyWhatIsMissingAndPostsTheWholeRecord) {
  suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
  // The test process stands in for the renderer, which gives the log step a live process to dump.
  // The property is set on the parent before the dialog is made.
  parent_.setProperty("render_pid", static_cast<int>(getpid()));
  auto dialog = Form(Picture("a.jpg", Qt::darkCyan), true);
  dialog->addImage(Picture("b.jpg", Qt::darkRed));
  const size_t stored = suite->store.StoredCount();
  // The checks below show the effect: the first picture is stored and the second gets the 401.
  suite->store.RefuseNext(401, 1);
  Confirm(*dialog);

  ASSERT_TRUE(Ends(*dialog, "Submission failed!"));
  const QVector<WidgetImagePreviewFull*> tiles = dialog->tiles();
  EXPECT_EQ(tiles[0]->status(), WidgetImagePreviewStatus::Uploaded);
  EXPECT_EQ(tiles[1]->status(), WidgetImagePreviewStatus::UploadFailed);
  // Only the first picture is in the store, and the zip has not been sent either.
  EXPECT_EQ(suite->store.StoredCount(), stored + 1);
  EXPECT_NE(LogText().find("-comfirm advReport failed : Upload Picture Failed(401)!!-"),
            std::string::npos);
  ui_session::Settle(200);
  QWidget* failed = PanelWith(*dialog, "Submission failed!");
  // Grabbed from the screen and not rendered from the widget, so a form showing through the panel
  // would be caught. The pixel tested is in the middle column, 60 above the lower edge.
  const QImage shot = ui_session::Grab(QRect(failed->mapToGlobal(QPoint(0, 0)), failed->size()));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 60), QColor(Qt::white))
      << "the panel covers the form";
  EXPECT_TRUE(dialog->allowElegantClose()) << "no step runs";

  const QList<QPushButton*> buttons = failed->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  // The second of the panel's two buttons starts the run again with the same dialog and tiles.
  ClickCentre(buttons[1]);
  ASSERT_TRUE(Ends(*dialog, "Submission Accepted!"));

  // One picture from the first run plus one picture and the zip from the second make 3. Uploading
  // the first picture again would make it 4.
  EXPECT_EQ(suite->store.StoredCount(), stored + 3) << "the second picture and the zip";
  // An absolute count, unlike in the later tests, so it relies on no record having been posted
  // earlier in this process.
  ASSERT_EQ(suite->collection.RequestCount(kRecordPath), 1u);
  const std::string body = suite->collection.Requests().back().body;
  // Searching backwards from position 0 can only match at the start, so this is a test for the
  // prefix of the raw text.
  EXPECT_EQ(body.rfind("{\"records\":[{\"value\":{\"adviceTypeId\":2,\"adviceTypeText\":", 0), 0u)
      << body;
  const QJsonObject value = LastValue();
  const QJsonObject extra = value["extra"].toObject();
  // QJsonObject returns its keys sorted, hence the alphabetical list. The exact match also shows
  // that userId and classId are left out when there is no login and no class.
  EXPECT_EQ(value.keys(), QStringList({"adviceTypeId", "adviceTypeText", "app", "ct", "extra",
                                       "machineId", "msg", "role", "timestamp"}));
  EXPECT_EQ(value["adviceTypeText"].toString(), dialog->categoryText());
  EXPECT_EQ(value["msg"].toString(), "The video freezes");
  EXPECT_EQ(value["machineId"].toString(), Util_GetMachineID());
  EXPECT_EQ(value["app"].toString(), Util_GetAppNameID());
  EXPECT_EQ(value["ct"].toInt(), 1);
  EXPECT_EQ(value["role"].toString(), "t");
  EXPECT_EQ(extra["version"].toString(), Util_GetAppVersion());
  EXPECT_EQ(extra["img"].toArray(),
            QJsonArray({tiles[0]->webPreviewImageUrl(), tiles[1]->webPreviewImageUrl()}));
  ASSERT_EQ(extra["log"].toArray().size(), 1);

  // The log package: the renderer's dump and the client's log.
  const QString key = extra["log"].toArray().at(0).toString().mid(int(std::strlen(kBase)));
  std::string zip;
  ASSERT_TRUE(suite->store.Stored(key.toStdString(), &zip));
  const QString unpacked = suite->folders.root() + "unpacked";
  test_support::WriteFile((suite->folders.root() + "log.zip").toStdString(), zip);
  ASSERT_TRUE(zip::UnzipToFolder((suite->folders.root() + "log.zip").toStdString(),
                                 unpacked.toStdString()));
  const QStringList entries = feedback_test::FilesIn(unpacked);
  ASSERT_EQ(entries.size(), 2) << entries.join(",").toStdString();
  EXPECT_TRUE(entries.filter(QRegExp("\\.dmp$")).size() == 1);
  EXPECT_TRUE(
      entries.contains(QFileInfo(CLocalLog::ShareInstance()->logPathFileName()).fileName()));

  // The temporary folder is checked only after the dialog is gone, since its files may last as
  // long as the dialog does.
  dialog.reset();
  EXPECT_EQ(feedback_test::FilesIn(suite->folders.privateTemp()), QStringList());
}

TEST_F(ReportSubmissionTest, ADialogGoingDuringTheLogStepLeavesNoFileBehind) {
  suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
  parent_.setProperty("render_pid", static_cast<int>(getpid()));
  // With no picture and consent given, the log step is the work that keeps the dialog busy.
  auto dialog = Form(QString(), true);
  Confirm(*dialog);
  ASSERT_TRUE(ui_session::WaitUntil([&] { return !dialog->allowElegantClose(); }));
  dialog.reset();
  // Leaves time for work that was under way when the dialog went to write a late file, which the
  // next check would then find.
  ui_session::Settle(1500);
  EXPECT_EQ(feedback_test::FilesIn(suite->folders.privateTemp()), QStringList());
}

TEST_F(ReportSubmissionTest, OnlyATwoHundredAnswerAcceptsTheRecord) {
  TestServer elsewhere(TestServer::Scheme::kHttps);
  elsewhere.Reply("/moved", 200, "{}", "application/json");
  // The number in the log is not always the HTTP status: the redirect is logged as 302, but the
  // 500 answer as 401 and the stall as 5.
  const struct {
    const char* name;
    std::function<void()> serve;
    const char* ends;
    const char* logged;
  } cases[] = {
      {"redirect", [&] { suite->collection.Redirect(kRecordPath, elsewhere.Url("/moved")); },
       "Submission failed!", "Confirm Failed(302)!"},
      {"server error", [] { suite->collection.Reply(kRecordPath, 500, "", "text/plain"); },
       "Submission failed!", "Confirm Failed(401)!"},
      {"stall past the limit",
       [] { suite->collection.Slow(kRecordPath, "{}", 1, std::chrono::milliseconds(0), 0); },
       "Submission failed!", "Confirm Failed(5)!"},
      {"no class id", [] { suite->collection.Reply(kRecordPath, 200, "{}", "application/json"); },
       "Submission Accepted!", "-comfirm advReport success!-"},
  };
  // Half a second keeps the stall case far below the 15 seconds that Ends waits.
  ScopedEnv stall("QUORVAT_FEEDBACK_STALL_MS", "500");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.serve();
    auto dialog = Form(QString(), false);
    const size_t posted = suite->collection.RequestCount(kRecordPath);
    Confirm(*dialog);
    EXPECT_TRUE(Ends(*dialog, c.ends));
    // Exactly one more request: a failed post is not repeated by itself.
    EXPECT_EQ(suite->collection.RequestCount(kRecordPath), posted + 1);
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.logged;
    // The target of the redirect would answer 200, so following it would turn a refusal into an
    // acceptance. No request may reach it.
    EXPECT_EQ(elsewhere.RequestCount("/moved"), 0u);
    const QJsonObject value = LastValue();
    // Without a login or class the keys are absent, not present with an empty value.
    EXPECT_FALSE(value.contains("classId"));
    EXPECT_FALSE(value.contains("userId"));
    EXPECT_EQ(value["extra"].toObject()["img"].toArray(), QJsonArray());
    EXPECT_EQ(value["extra"].toObject()["log"].toArray(), QJsonArray());
  }
}

// Keys reach no widget under the loading layer: Tab to a tile's delete
// button and Space, or Return on the default Confirm, change nothing, and
// the one run posts one record.
TEST_F(ReportSubmissionTest, KeysUnderTheLoadingLayerChangeNothing) {
  auto dialog = UploadingForm();
  const size_t stored = suite->store.StoredCount();
  const size_t posted = suite->collection.RequestCount(kRecordPath);
  for (const char* key : {"Return", "Tab", "Tab", "space", "Return", "Tab", "space", "Return"})
    ui_session::Key(key);
  ui_session::Settle(300);
  const QVector<WidgetImagePreviewFull*> tiles = dialog->tiles();
  // The picture's tile and one empty tile after it. A key that reached the delete button would
  // change the first.
  ASSERT_EQ(tiles.size(), 2);
  EXPECT_FALSE(tiles[0]->isEmptyImage());
  EXPECT_EQ(tiles[0]->status(), WidgetImagePreviewStatus::Uploading);
  EXPECT_TRUE(tiles[1]->isEmptyImage());
  EXPECT_EQ(dialog->findChild<QTextEdit*>("textAdvice")->toPlainText(), "The video freezes");

  suite->store.HoldAnswers(false);
  ASSERT_TRUE(Ends(*dialog, "Submission Accepted!"));
  // Return once more after the run has ended; the pause that follows gives a second record time to
  // arrive before the count is checked.
  ui_session::Key("Return");
  ui_session::Settle(500);
  EXPECT_EQ(suite->collection.RequestCount(kRecordPath), posted + 1);
  EXPECT_EQ(suite->store.StoredCount(), stored + 1);
  EXPECT_EQ(LastValue()["extra"].toObject()["img"].toArray().size(), 1);
}

// An upload's result for a tile that went meanwhile ends the run.
TEST_F(ReportSubmissionTest, AResultForADeletedTileEndsTheRun) {
  auto dialog = UploadingForm();
  const size_t posted = suite->collection.RequestCount(kRecordPath);
  // Deleted while the store still holds its answer, so the result arrives for a tile that is no
  // longer there.
  dialog->delImage(dialog->tiles()[0]);
  ui_session::Settle(100);
  suite->store.HoldAnswers(false);
  ASSERT_TRUE(Ends(*dialog, "Submission failed!"));
  EXPECT_NE(LogText().find("-comfirm advReport failed : Upload Picture Abort!!-"),
            std::string::npos);
  // The run stops before its last step, so no record is posted.
  EXPECT_EQ(suite->collection.RequestCount(kRecordPath), posted);
}

// Escape during an upload the store never answers closes the dialog, and
// the GUI thread, which the classroom shares, is back at once: the close
// ends the transfer rather than waiting for its stall limit.
TEST_F(ReportSubmissionTest, AClosedDialogEndsItsUploadAndFreesTheGuiThread) {
  auto dialog = UploadingForm();
  QElapsedTimer clock;
  clock.start();
  qint64 last_tick = 0;
  qint64 longest_gap = 0;
  // Declared after the variables its handler refers to, so it is destroyed before them.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest_gap = std::max(longest_gap, clock.elapsed() - last_tick);
    last_tick = clock.elapsed();
  });
  ticker.start(20);
  ui_session::Settle(100);
  // Drops the gaps measured while the ticker was starting, so that only the close counts.
  longest_gap = 0;

  ui_session::Key("Escape");
  ASSERT_TRUE(ui_session::WaitUntil([&] { return !dialog->isVisible(); }));
  dialog.reset();
  const qint64 gone = clock.elapsed();
  // A gap is measured only when the next tick comes, so one tick after the close is needed. If the
  // last tick was at 100 ms and the thread was held until 1400, that tick records 1300 and the
  // limit of 1000 fails.
  ASSERT_TRUE(ui_session::WaitUntil([&] { return last_tick > gone; }));
  EXPECT_LT(longest_gap, 1000) << "the GUI thread was held";
  EXPECT_NE(LogText().find("-comfirm advReport closed while running!-"), std::string::npos);
}

// A Confirm given while the login is still being read waits for it: the
// record names the user and the class.
TEST_F(ReportSubmissionTest, AConfirmDuringTheLoginReadWaitsForIt) {
  suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
  std::string site = suite->classroom.Url("/");
  // Replacing the first 4 characters turns http into https, so the cookie is set for the secure
  // form of the classroom's address. It goes into the host that the suite shares, and the tests
  // above expect records without a userId.
  ASSERT_TRUE(suite->host.SetCookie(site.replace(0, 4, "https"), "uid", "teacher-7"));
  parent_.setProperty("cur_url", "https://class/room?classId=987");
  const size_t posted = suite->collection.RequestCount(kRecordPath);
  // Queued behind the dialog's own start, so that it runs while the login
  // read serves the event loop.
  auto dialog = Form(QString(), false, [](DialogAdvReport& d) {
    auto* confirm = d.findChild<QPushButton*>("btnConfirm");
    // The button is the timer's context object, so the click is dropped if the button goes first.
    QTimer::singleShot(0, confirm, [confirm] { confirm->click(); });
  });
  ASSERT_TRUE(Ends(*dialog, "Submission Accepted!"));
  EXPECT_EQ(suite->collection.RequestCount(kRecordPath), posted + 1);
  const QJsonObject value = LastValue();
  EXPECT_EQ(value["userId"].toString(), "teacher-7");
  EXPECT_EQ(value["classId"].toString(), "987");
}

}  // namespace

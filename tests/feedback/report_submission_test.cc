#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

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

// Local services for the whole program: the browser host is made once.
struct Suite {
  UserFolders folders;
  test_support::ObjectStore store;
  TestServer collection{TestServer::Scheme::kHttps};
  ScopedEnv upload_url{"QUORVAT_STORE_UPLOAD_URL", store.UploadUrl().c_str()};
  ScopedEnv token{"QUORVAT_STORE_UPLOAD_TOKEN", store.BucketToken().c_str()};
  ScopedEnv base{"QUORVAT_STORE_DOWNLOAD_BASE", kBase};
  ScopedEnv store_ca{"QUORVAT_STORE_CA_FILE", test_support::TestCa::Get().ca_file.c_str()};
  ScopedEnv record_url{"QUORVAT_FEEDBACK_URL", collection.Url(kRecordPath).c_str()};
  ScopedEnv record_ca{"QUORVAT_FEEDBACK_CA_FILE", test_support::TestCa::Get().ca_file.c_str()};
  feedback_test::BrowserHost host;
};
Suite* suite = nullptr;

QWidget* PanelWith(QWidget& dialog, const QString& headline) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == headline)
      return label->parentWidget();
  }
  return nullptr;
}

bool Shown(QWidget& dialog, const QString& headline) {
  QWidget* panel = PanelWith(dialog, headline);
  return panel && panel->isVisible();
}

void ClickCentre(QWidget* widget) {
  ui_session::Click(widget->mapToGlobal(widget->rect().center()));
}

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
    CLocalLog::PureInstance();
    delete suite;
  }
  void SetUp() override { ASSERT_TRUE(suite->host.initialised()); }

  QString Picture(const char* name, Qt::GlobalColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    const QString path = suite->folders.root() + name;
    image.save(path, "jpg");
    return path;
  }
  // A filled-in form on the screen.
  std::unique_ptr<DialogAdvReport> Form(const QString& picture, bool consent) {
    auto dialog = std::make_unique<DialogAdvReport>(picture, &parent_);
    dialog->findChild<QTextEdit*>("textAdvice")->setPlainText("The video freezes");
    dialog->findChild<QComboBox*>("comboCategory")->setCurrentIndex(0);
    dialog->findChild<QCheckBox*>("checkBox")->setChecked(consent);
    EXPECT_TRUE(ui_session::ShowAndWait(dialog.get()));
    return dialog;
  }
  void Confirm(DialogAdvReport& dialog) {
    ClickCentre(dialog.findChild<QPushButton*>("btnConfirm"));
  }
  bool Ends(DialogAdvReport& dialog, const char* headline, int ms = 15000) {
    return ui_session::WaitUntil([&] { return Shown(dialog, headline); }, ms);
  }
  // The value object of the last record posted.
  QJsonObject LastValue() {
    const auto requests = suite->collection.Requests();
    if (requests.empty())
      return {};
    const QJsonObject root = QJsonDocument::fromJson(requests.back().body.c_str()).object();
    return root["records"].toArray().at(0).toObject()["value"].toObject();
  }

  QWidget parent_;
};

TEST_F(ReportSubmissionTest, ARetryUploadsOnlyWhatIsMissingAndPostsTheWholeRecord) {
  suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
  parent_.setProperty("render_pid", static_cast<int>(getpid()));
  auto dialog = Form(Picture("a.jpg", Qt::darkCyan), true);
  dialog->addImage(Picture("b.jpg", Qt::darkRed));
  const size_t stored = suite->store.StoredCount();
  suite->store.RefuseNext(401, 1);
  Confirm(*dialog);

  ASSERT_TRUE(Ends(*dialog, "Submission failed!"));
  const QVector<WidgetImagePreviewFull*> tiles = dialog->tiles();
  EXPECT_EQ(tiles[0]->status(), WidgetImagePreviewStatus::Uploaded);
  EXPECT_EQ(tiles[1]->status(), WidgetImagePreviewStatus::UploadFailed);
  EXPECT_EQ(suite->store.StoredCount(), stored + 1);
  EXPECT_NE(LogText().find("-comfirm advReport failed : Upload Picture Failed(401)!!-"),
            std::string::npos);
  ui_session::Settle(200);
  QWidget* failed = PanelWith(*dialog, "Submission failed!");
  const QImage shot = ui_session::Grab(QRect(failed->mapToGlobal(QPoint(0, 0)), failed->size()));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 60), QColor(Qt::white))
      << "the panel covers the form";
  EXPECT_TRUE(dialog->allowElegantClose()) << "no step runs";

  const QList<QPushButton*> buttons = failed->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  ClickCentre(buttons[1]);
  ASSERT_TRUE(Ends(*dialog, "Submission Accepted!"));

  EXPECT_EQ(suite->store.StoredCount(), stored + 3) << "the second picture and the zip";
  ASSERT_EQ(suite->collection.RequestCount(kRecordPath), 1u);
  const std::string body = suite->collection.Requests().back().body;
  EXPECT_EQ(body.rfind("{\"records\":[{\"value\":{\"adviceTypeId\":2,\"adviceTypeText\":", 0), 0u)
      << body;
  const QJsonObject value = LastValue();
  const QJsonObject extra = value["extra"].toObject();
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

  dialog.reset();
  EXPECT_EQ(feedback_test::FilesIn(suite->folders.privateTemp()), QStringList());
}

TEST_F(ReportSubmissionTest, ADialogGoingDuringTheLogStepLeavesNoFileBehind) {
  suite->collection.Reply(kRecordPath, 200, "{}", "application/json");
  parent_.setProperty("render_pid", static_cast<int>(getpid()));
  auto dialog = Form(QString(), true);
  Confirm(*dialog);
  ASSERT_TRUE(ui_session::WaitUntil([&] { return !dialog->allowElegantClose(); }));
  dialog.reset();
  ui_session::Settle(1500);
  EXPECT_EQ(feedback_test::FilesIn(suite->folders.privateTemp()), QStringList());
}

TEST_F(ReportSubmissionTest, OnlyATwoHundredAnswerAcceptsTheRecord) {
  TestServer elsewhere(TestServer::Scheme::kHttps);
  elsewhere.Reply("/moved", 200, "{}", "application/json");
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
  ScopedEnv stall("QUORVAT_FEEDBACK_STALL_MS", "500");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.serve();
    auto dialog = Form(QString(), false);
    const size_t posted = suite->collection.RequestCount(kRecordPath);
    Confirm(*dialog);
    EXPECT_TRUE(Ends(*dialog, c.ends));
    EXPECT_EQ(suite->collection.RequestCount(kRecordPath), posted + 1);
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.logged;
    EXPECT_EQ(elsewhere.RequestCount("/moved"), 0u);
    const QJsonObject value = LastValue();
    EXPECT_FALSE(value.contains("classId"));
    EXPECT_FALSE(value.contains("userId"));
    EXPECT_EQ(value["extra"].toObject()["img"].toArray(), QJsonArray());
    EXPECT_EQ(value["extra"].toObject()["log"].toArray(), QJsonArray());
  }
}

}  // namespace

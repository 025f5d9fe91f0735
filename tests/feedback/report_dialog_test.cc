#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "client/feedback/dialog_adv_report.h"
#include "client/feedback/net_request_data.h"
#include "client/feedback/network_manager.h"
#include "client/feedback/report_text.h"
#include "client/feedback/widget_image_preview_full.h"
#include "client/log_config/local_config.h"
#include "client/log_config/local_log.h"
#include "tests/client_ui/ui_session.h"
#include "tests/feedback/browser_host_env.h"
#include "tests/feedback/feedback_test_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace {

using feedback_test::BrowserHost;
using feedback_test::UserFolders;
using test_support::TestServer;

constexpr char kCategoryPath[] = "/rest/classroomgw/api/noncore/user/advice/categorylist";

// Each entry reads id, equals sign, item text. The blank in "11= A" belongs to the item's own
// text, and an item without a number shows id 0.
QStringList Texts(QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i)
    texts << QString("%1=%2").arg(box->itemData(i).toInt()).arg(box->itemText(i));
  return texts;
}

// Ids and positions differ, because the ids have gaps: index 5 holds id 8.
QStringList BuiltIn() {
  return {"2= Feedback / UA",
          "3= Audio / Video",
          "4= PPT / Chatbox",
          "6= The Others",
          "7= APP Crash(White Screen / Frozen / Loading Slow)",
          "8= Timer",
          "9= AR Sticker / Star"};
}

// The row of tiles as letters: F filled, E empty.
QString Row(const DialogAdvReport& dialog) {
  QString row;
  for (const WidgetImagePreviewFull* tile : dialog.tiles())
    row += tile->isEmptyImage() ? 'E' : 'F';
  return row;
}

// One browser host, classroom service and user for the whole program: the
// user settings are read once per process.
struct Suite {
  // Declared first so that the environment points into the temporary home before the server and
  // the host start. On deletion the order is reversed and the folders go last.
  UserFolders folders;
  TestServer server;
  std::unique_ptr<BrowserHost> host;
};
Suite* suite = nullptr;

class ReportDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui_session::Start();
    suite = new Suite;
    suite->host = std::make_unique<BrowserHost>("{\"version\":\"1.0.0\",\"ua\":\"UA\",\"url\":\"" +
                                                suite->server.Url("/classroom") + "\"}");
  }
  static void TearDownTestSuite() {
    // Both calls come before the suite is deleted, while the folders that the settings were read
    // from still exist.
    CLocalConfig::PureInstance();
    CLocalLog::PureInstance();
    delete suite;
  }

  void SetUp() override { ASSERT_TRUE(suite->host->initialised()); }

  void ServeCategories(int status, const std::string& body) {
    suite->server.Reply(kCategoryPath, status, body, "application/json");
  }
  // Opens a dialog and lets its category request be answered.
  std::unique_ptr<DialogAdvReport> Open(const std::function<void(DialogAdvReport&)>& before = {}) {
    // The server's count runs on through the whole suite, so only an increase from this point
    // shows that the new dialog has asked.
    const size_t asked = suite->server.RequestCount(kCategoryPath);
    auto dialog = std::make_unique<DialogAdvReport>(QString(), &parent_);
    // The event loop has not run since the dialog was made, so whatever `before` does happens
    // ahead of the service's answer.
    if (before)
      before(*dialog);
    EXPECT_TRUE(ui_session::WaitUntil(
        [&] { return suite->server.RequestCount(kCategoryPath) > asked; }, 5000));
    // The count rises when the request arrives, not when the reply is handled. This pause gives
    // the reply time to reach the dialog.
    ui_session::Settle(300);
    return dialog;
  }
  QComboBox* Combo(DialogAdvReport& dialog) {
    return dialog.findChild<QComboBox*>("comboCategory");
  }

  QWidget parent_;
};

TEST_F(ReportDialogTest, TheServiceListReplacesTheBuiltInOneOnlyWhenItIsGood) {
  const struct {
    const char* name;
    int status;
    const char* body;
    QStringList shown;
  } cases[] = {
      {"repeated names",
       200,
       R"({"success":true,"data":[{"id":11,"categoryName":"A"},{"id":12,"categoryName":"B"},)"
       R"({"id":13,"categoryName":"A"},{},{"categoryName":"C"}]})",
       {"11= A", "12= B", "0= C"}},
      {"not a success", 200, R"({"success":false,"data":[{"id":1,"categoryName":"A"}]})",
       BuiltIn()},
      {"no success key", 200, R"({"data":[{"id":1,"categoryName":"A"}]})", BuiltIn()},
      {"empty data", 200, R"({"success":true,"data":[]})", BuiltIn()},
      {"no category among the data", 200, R"({"success":true,"data":[1,"x",{},[]]})", BuiltIn()},
      {"not json", 200, "<html>", BuiltIn()},
      {"server error", 500, "", BuiltIn()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServeCategories(c.status, c.body);
    auto dialog = Open();
    EXPECT_EQ(Texts(Combo(*dialog)), c.shown);
    EXPECT_EQ(Combo(*dialog)->currentIndex(), -1);
  }
}

// The category request is one of the client's own: its fixed headers on
// the wire, and its transfer limit, which ends a list that stalls.
TEST_F(ReportDialogTest, TheCategoryRequestCarriesTheClientsHeadersAndLimit) {
  ServeCategories(200, R"({"success":true,"data":[{"id":5,"categoryName":"Pen"}]})");
  auto dialog = Open();
  EXPECT_EQ(Texts(Combo(*dialog)), QStringList({"5= Pen"}));
  const auto requests = suite->server.Requests();
  ASSERT_FALSE(requests.empty());
  const test_support::CapturedRequest& asked = requests.back();
  EXPECT_EQ(asked.path, kCategoryPath);
  EXPECT_EQ(asked.Header("User-Agent"), NetRequestData::kUserAgent);
  EXPECT_EQ(asked.Header("Accept"),
            "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;"
            "q=0.8");
  EXPECT_EQ(asked.Header("Accept-Encoding"), "gzip, deflate");

  client_test::ScopedEnv stall("QUORVAT_FEEDBACK_STALL_MS", "300");
  suite->server.Slow(kCategoryPath, R"({"success":true,"data":[{"id":5,"categoryName":"Pen"}]})", 4,
                     std::chrono::milliseconds(0), 8);
  auto stalled = Open();
  EXPECT_TRUE(ui_session::WaitUntil(
      [&] { return stalled->findChildren<NetworkManager*>().isEmpty(); }, 10000))
      << "the stalled request ended";
  EXPECT_EQ(Texts(Combo(*stalled)), BuiltIn());
}

TEST_F(ReportDialogTest, AnEarlierChoiceIsKeptByItsIdWhenTheListArrives) {
  const std::string list =
      R"({"success":true,"data":[{"id":8,"categoryName":"Timer"},{"id":2,"categoryName":"UA"}]})";
  const std::string without =
      R"({"success":true,"data":[{"id":2,"categoryName":"UA"},{"id":3,"categoryName":"AV"},)"
      R"({"id":4,"categoryName":"PPT"},{"id":6,"categoryName":"Other"},)"
      R"({"id":7,"categoryName":"Crash"},{"id":10,"categoryName":"New"}]})";
  // The user picks index 5, which is id 8 in the built-in list. In the first row that id moves to
  // index 0 and the choice follows it. In the second, index 5 belongs to id 10, so keeping the
  // position would silently report another category; the choice is cleared instead.
  const struct {
    const char* name;
    std::string body;
    int index;
    int id;
  } cases[] = {
      {"same id elsewhere", list, 0, 8},
      {"id gone, its place taken", without, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServeCategories(200, c.body);
    auto dialog = Open([](DialogAdvReport& d) {
      d.findChild<QTextEdit*>("textAdvice")->setPlainText("The timer stops");
      d.findChild<QComboBox*>("comboCategory")->setCurrentIndex(5);  // " Timer", id 8
    });
    EXPECT_EQ(Combo(*dialog)->currentIndex(), c.index);
    EXPECT_EQ(dialog->categoryId(), c.id);
    // The description is already filled in, so the button depends on the category alone here.
    EXPECT_EQ(dialog->findChild<QPushButton*>("btnConfirm")->isEnabled(), c.index >= 0);
    // The dialog is never shown in this test, so isVisible would be false either way. isVisibleTo
    // tells whether the hint would appear along with the dialog.
    EXPECT_EQ(dialog->findChild<QLabel*>("categoryHint")->isVisibleTo(dialog.get()), c.index < 0)
        << "the category hint";
  }
}

TEST_F(ReportDialogTest, ConfirmNeedsADescriptionAndACategory) {
  ServeCategories(500, "");
  auto dialog = Open();
  // Three blanks count as a description, so the text is not trimmed before the check. Index 0 is a
  // real choice; only -1 means none.
  const struct {
    const char* text;
    int category;
    bool enabled;
  } cases[] = {
      {"", -1, false}, {"words", -1, false}, {"", 2, false}, {"   ", 2, true}, {"words", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.category);
    Combo(*dialog)->setCurrentIndex(c.category);
    dialog->findChild<QTextEdit*>("textAdvice")->setPlainText(c.text);
    EXPECT_EQ(dialog->findChild<QPushButton*>("btnConfirm")->isEnabled(), c.enabled);
  }
}

TEST_F(ReportDialogTest, TheDescriptionLosesWhatWentOverTheLimitNeverHalfACharacter) {
  ServeCategories(500, "");
  auto dialog = Open();
  auto* edit = dialog->findChild<QTextEdit*>("textAdvice");
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  // The limit is 1500 UTF-16 units, and the excess is taken from the inserted text, not from the
  // end. Ten letters pasted into a full text at 1000 all vanish, and the 500 after them stay. An
  // emoji at 1499 would end at 1501, so it goes as a whole, together with the "x" after it. One
  // letter and 749 emojis make 1499 units, and another emoji would not fit.
  const struct {
    const char* name;
    QString before;
    int at;
    QString pasted;
    QString after;
    int cursor;
  } cases[] = {
      {"paste at the end", QString(1400, 'a'), 1400, QString(200, 'b'),
       QString(1400, 'a') + QString(100, 'b'), 1500},
      {"paste in the middle", QString(1000, 'a') + QString(500, 'c'), 1000, QString(10, 'b'),
       QString(1000, 'a') + QString(500, 'c'), 1000},
      {"emoji across the limit", QString(1499, 'a'), 1499, emoji + "x", QString(1499, 'a'), 1499},
      {"emojis after a letter", "a", 1, emoji.repeated(800), "a" + emoji.repeated(749), 1499},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->setPlainText(c.before);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(c.at);
    edit->setTextCursor(cursor);
    edit->insertPlainText(c.pasted);
    EXPECT_EQ(edit->toPlainText(), c.after);
    EXPECT_EQ(edit->textCursor().position(), c.cursor);
  }
}

TEST_F(ReportDialogTest, TheLogConsentIsTheUserSetting) {
  ServeCategories(500, "");
  auto dialog = Open();
  ASSERT_TRUE(ui_session::ShowAndWait(dialog.get()));
  auto* box = dialog->findChild<QCheckBox*>("checkBox");
  const QString config = CLocalConfig::ShareInstance()->configPathFileName();
  // Two rounds cover switching the consent both ways, and they leave the shared user setting as it
  // was found.
  for (int round = 0; round < 2; ++round) {
    const bool was = box->isChecked();
    ui_session::Click(box->mapToGlobal(QPoint(6, box->height() / 2)));
    ASSERT_TRUE(ui_session::WaitUntil([&] { return box->isChecked() != was; }));
    // The test reads the file directly, so pending changes have to be written out first.
    ASSERT_TRUE(CLocalConfig::ShareInstance()->flush());
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject advice =
        QJsonDocument::fromJson(file.readAll()).object()["advice"].toObject();
    EXPECT_EQ(advice["up_log"], QJsonValue(!was));
  }
}

TEST_F(ReportDialogTest, TheLoginIsReadFromTheCookiesAndThePageAddress) {
  ServeCategories(500, "");
  // Replacing the first four characters turns the server's "http" into "https" for the cookie's
  // address.
  ASSERT_TRUE(
      suite->host->SetCookie(suite->server.Url("/").replace(0, 4, "https"), "uid", "teacher-42"));
  // The parent hands over the page's details as properties, which must be set before the dialog is
  // constructed. The dialog takes them and clears them on the parent, so a later dialog can't pick
  // up stale values.
  parent_.setProperty("render_pid", 4242);
  parent_.setProperty("cur_url", "https://class/room?classId=123&x=1&classId=456");
  auto dialog = Open();
  EXPECT_EQ(dialog->userId(), "teacher-42");
  EXPECT_EQ(dialog->classId(), "123");
  EXPECT_EQ(dialog->property("render_pid").toInt(), 4242);
  EXPECT_EQ(parent_.property("render_pid").toInt(), 0);
  EXPECT_EQ(parent_.property("cur_url").toString(), QString());
}

TEST_F(ReportDialogTest, TheLoadingLayerCoversTheFormWhileASubmissionRuns) {
  ServeCategories(500, "");
  auto dialog = Open();
  ASSERT_TRUE(ui_session::ShowAndWait(dialog.get()));
  EXPECT_TRUE(dialog->allowElegantClose());
  dialog->showMaskLoadingLayout(true);
  EXPECT_FALSE(dialog->allowElegantClose());
  auto* layer = dialog->findChild<QWidget*>("loadingLayer");
  ASSERT_TRUE(layer && layer->isVisible());
  // The layer leaves a one-pixel edge of the dialog uncovered on every side.
  EXPECT_EQ(layer->geometry(), dialog->rect().adjusted(1, 1, -1, -1));
  dialog->showMaskLoadingLayout(false);
  EXPECT_TRUE(dialog->allowElegantClose());
}

TEST(ClassIdTest, IsTheDigitsOfTheFirstParameter) {
  // Reading stops at the first character that is not a digit, so "9a" gives "9". A later classId
  // is ignored, and an empty or absent one gives an empty string.
  const struct {
    const char* url;
    const char* id;
  } cases[] = {
      {"https://c/room?classId=77", "77"},
      {"https://c/room?classId=12&b=2&classId=34", "12"},
      {"https://c/room?classId=9a", "9"},
      {"https://c/room?classId=&b=1", ""},
      {"https://c/room", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassIdFromUrl(c.url), QString(c.id)) << c.url;
}

TEST_F(ReportDialogTest, TilesKeepOneEmptyTileLastWhileThereIsRoom) {
  ServeCategories(500, "");
  UserFolders& folders = suite->folders;
  auto picture = [&](const char* name, const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folders.root() + name;
    image.save(path, format);
    return path;
  };
  const QString a = picture("a.jpg", "jpg");
  const QString b = picture("b.jpg", "jpg");
  const QString c = picture("c.jpg", "jpg");
  const QString broken = folders.root() + "broken.jpg";
  test_support::WriteFile(broken.toStdString(), "text");

  // Must be running before the first broken picture is offered, since the refusal's modal box
  // would stop the test.
  feedback_test::MessageBoxAnswerer answerer;
  DialogAdvReport dialog(a, &parent_);
  // Looks the tile up afresh on each call, because adding and deleting pictures changes the row.
  auto tile = [&](int i) { return dialog.tiles().at(i); };
  // The steps build on one another, so their order can't be changed. A refused picture added to
  // the empty tile changes nothing, but a refused replacement costs the picture it was meant to
  // replace: "FFE" becomes "FE". A full row has no empty tile, and one returns at the end as soon
  // as a picture goes.
  const struct {
    const char* step;
    std::function<void()> act;
    const char* row;
  } steps[] = {
      {"opened with a picture", [] {}, "FE"},
      {"second", [&] { dialog.addImage(b); }, "FFE"},
      {"third", [&] { dialog.addImage(c); }, "FFF"},
      {"a fourth has no room", [&] { dialog.addImage(a); }, "FFF"},
      {"delete the middle", [&] { dialog.delImage(tile(1)); }, "FFE"},
      {"refused picture", [&] { dialog.addImage(broken); }, "FFE"},
      {"refused replacement", [&] { dialog.replaceImage(tile(0), broken); }, "FE"},
      {"delete the last filled", [&] { dialog.delImage(tile(0)); }, "E"},
      {"refill", [&] { dialog.addImage(b); }, "FE"},
      {"three again",
       [&] {
         dialog.addImage(c);
         dialog.addImage(a);
       },
       "FFF"},
      {"refused replacement in the middle", [&] { dialog.replaceImage(tile(1), broken); }, "FFE"},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(Row(dialog), s.row) << s.step;
  }
  // One box for each of the three times the broken file is offered. The fourth picture, which
  // found no room, opens none.
  EXPECT_EQ(answerer.texts().size(), 3);
}

TEST_F(ReportDialogTest, ADialogClosedAtOnceLeavesNothingRunning) {
  // The delayed answer keeps the request open long enough for the dialog to be closed while it is
  // still waiting.
  suite->server.Handle(kCategoryPath, [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content(R"({"success":true,"data":[{"id":1,"categoryName":"A"}]})", "application/json");
  });
  // This dialog goes before the event loop has run at all, while the one below goes after its
  // request has reached the server.
  delete new DialogAdvReport(QString(), &parent_);
  const size_t asked = suite->server.RequestCount(kCategoryPath);
  {
    DialogAdvReport dialog(QString(), &parent_);
    ASSERT_TRUE(ui_session::WaitUntil(
        [&] { return suite->server.RequestCount(kCategoryPath) > asked; }, 5000));
  }
  // Longer than the server's 300 ms delay, so a late answer arrives while the test is still
  // running and would reach anything the closed dialogs had left behind.
  ui_session::Settle(600);
}

// The darkest grey that the screen shows in the widget.
int Darkest(QWidget* widget) {
  const QImage image =
      ui_session::Grab(QRect(widget->mapToGlobal(QPoint(2, 2)), widget->size() - QSize(4, 4)));
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// Typed text reads clearly darker than the placeholder, and the consent
// line shows whole in the system's font.
TEST_F(ReportDialogTest, TypedTextStandsOutAndTheConsentLineShowsWhole) {
  ServeCategories(500, "");
  auto dialog = Open();
  ASSERT_TRUE(ui_session::ShowAndWait(dialog.get()));
  auto* edit = dialog->findChild<QTextEdit*>("textAdvice");
  const int placeholder = Darkest(edit);
  edit->setPlainText("The timer stops");
  ui_session::Settle(100);
  const int typed = Darkest(edit);
  EXPECT_LE(typed, 0x80);
  EXPECT_GE(placeholder - typed, 40);

  auto* box = dialog->findChild<QCheckBox*>("checkBox");
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  const QRect text_area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  const QSize needed = box->fontMetrics().size(Qt::TextShowMnemonic, box->text());
  EXPECT_LE(needed.width(), text_area.width());
  EXPECT_LE(needed.height(), box->height());
  EXPECT_LE(box->geometry().right(), dialog->rect().right());
}

// "Upload image" looks for pictures where the user keeps them: the Pictures
// folder the user folders name, else home.
TEST_F(ReportDialogTest, ThePictureDialogOpensInThePicturesFolderElseHome) {
  ServeCategories(500, "");
  const test_support::TempDir home;
  const client_test::ScopedEnv home_env("HOME", home.path().c_str());
  const std::string user_dirs = suite->folders.root().toStdString() + "config/user-dirs.dirs";
  const std::string kept = test_support::ReadFile(user_dirs);
  const QString pictures = QString::fromStdString(home.Path("Bilder"));
  test_support::WriteFile(user_dirs, "XDG_PICTURES_DIR=\"" + pictures.toStdString() + "\"\n");
  const struct {
    const char* name;
    bool made;
    QString opened;
  } cases[] = {
      {"Pictures missing", false, QString::fromStdString(home.path())},
      {"Pictures there", true, pictures},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.made)
      QDir().mkpath(pictures);
    auto dialog = Open();
    ASSERT_TRUE(ui_session::ShowAndWait(dialog.get()));
    QString opened;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        opened = files->directory().absolutePath();
        files->reject();
      }
    });
    poll.start(50);
    WidgetImagePreviewFull* tile = dialog->tiles().front();
    ui_session::Click(tile->mapToGlobal(tile->rect().center()));
    EXPECT_TRUE(ui_session::WaitUntil([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened, QDir(c.opened).absolutePath());
  }
  test_support::WriteFile(user_dirs, kept);
}

}  // namespace

/*
 * Runs the client's file helpers against real folders, links and dialogs: deleting and creating
 * trees, replacing and saving files, temporary names and the main-thread check. The disk tests
 * build what they need in a temporary folder, call the helper, and then compare both its answer
 * and what is left on disk. The delete tests share a fixture that moves the state folder into that
 * temporary folder, so that the log can be read back. The save test needs its answering timer
 * running before the call, because the call blocks while a dialog is open.
 */
#include "client/util/util_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

#include "client/util/app_flags.h"
#include "client/log_config/file_replace.h"
#include "client/log_config/local_log.h"
#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace {

using client_test::ScopedEnv;
using test_support::Exists;
using test_support::ReadFile;
using test_support::WriteFile;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

class DelDirTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the shared log is ended while its folder and the
  // changed environment still exist.
  void TearDown() override { CLocalLog::PureInstance(); }
  std::string LogText() {
    return ReadFile(CLocalLog::ShareInstance()->logPathFileName().toStdString());
  }

  test_support::TempDir root_;
  // Must follow root_, whose path it uses; members are destroyed in reverse, so this one also goes
  // first.
  ScopedEnv state_{"XDG_STATE_HOME", root_.Path("state").c_str()};
};

TEST_F(DelDirTest, DeletesTheTreeButNeverFollowsALinkOut) {
  // Lies outside the folder to be deleted and can be reached from it only through the links made
  // below.
  const std::string sentinel = root_.Path("sentinel");
  WriteFile(sentinel + "/keep.txt", "keep");
  WriteFile(sentinel + "/sub/keep.txt", "keep");
  const std::string cache = root_.Path("app/ua/Partitions/quorva/Cache");
  WriteFile(cache + "/a.bin", "a");
  WriteFile(cache + "/deep/er/b.bin", "b");
  // A neighbour of the cache folder, which keeps the parent from being empty and so from being
  // removed.
  WriteFile(root_.Path("app/ua/Partitions/quorva/Cookies"), "c");
  ASSERT_EQ(symlink(sentinel.c_str(), (cache + "/folder-link").c_str()), 0);
  ASSERT_EQ(symlink((sentinel + "/keep.txt").c_str(), (cache + "/deep/file-link").c_str()), 0);
  // A check that follows links calls this one missing, yet it must be unlinked or the folder
  // cannot be removed.
  ASSERT_EQ(symlink("/nonexistent-quorvat", (cache + "/dangling").c_str()), 0);
  // Neither a file, a folder nor a link; it too must go before the folder can.
  ASSERT_EQ(mkfifo((cache + "/fifo").c_str(), 0600), 0);

  EXPECT_TRUE(Util_DelDir(Q(cache)));
  EXPECT_FALSE(Exists(cache));
  EXPECT_TRUE(Exists(root_.Path("app/ua/Partitions/quorva/Cookies"))) << "a parent still in use";
  EXPECT_EQ(ReadFile(sentinel + "/keep.txt"), "keep");
  EXPECT_EQ(ReadFile(sentinel + "/sub/keep.txt"), "keep");
}

TEST_F(DelDirTest, EmptyParentsGoTooAndHiddenEntriesKeepTheFolder) {
  // Keeps the root from becoming empty: the removal climbs from c through b and a, and has to stop
  // here.
  WriteFile(root_.Path("keeper"), "x");
  WriteFile(root_.Path("a/b/c/file"), "x");
  EXPECT_TRUE(Util_DelDir(Q(root_.Path("a/b/c"))));
  EXPECT_FALSE(Exists(root_.Path("a")));
  EXPECT_TRUE(Exists(root_.path()));

  WriteFile(root_.Path("h/.hidden"), "x");
  WriteFile(root_.Path("h/seen"), "x");
  // A hidden entry makes the answer false, but the visible ones have been deleted by then: failure
  // does not mean that nothing was touched.
  EXPECT_FALSE(Util_DelDir(Q(root_.Path("h"))));
  EXPECT_TRUE(Exists(root_.Path("h/.hidden")));
  EXPECT_FALSE(Exists(root_.Path("h/seen")));
}

TEST_F(DelDirTest, LinkGivenAsTheFolderIsRemovedItself) {
  WriteFile(root_.Path("target/keep"), "keep");
  ASSERT_EQ(symlink(root_.Path("target").c_str(), root_.Path("link").c_str()), 0);
  // Only the link goes; its target keeps its content, as with links found inside a folder.
  EXPECT_TRUE(Util_DelDir(Q(root_.Path("link"))));
  EXPECT_FALSE(Exists(root_.Path("link")));
  EXPECT_EQ(ReadFile(root_.Path("target/keep")), "keep");
}

TEST_F(DelDirTest, EmptyPathFailsAndMissingFolderIsRecorded) {
  EXPECT_FALSE(Util_DelDir(""));
  // A missing folder counts as success, unlike an empty path, and leaves a log record naming only
  // the last part of the path.
  EXPECT_TRUE(Util_DelDir(Q(root_.Path("nowhere/Cache"))));
  EXPECT_NE(LogText().find("qos event=cache_file_path_wrong, msg=Cache\r\n"), std::string::npos);
}

TEST(CreateMutilDir, MakesEveryMissingAncestor) {
  test_support::TempDir root;
  // Both kinds of slash separate folders. On Linux a backslash is a legal character in a name, so
  // without the conversion a single folder called "a\b" would appear.
  EXPECT_TRUE(Util_CreateMutilDir(Q(root.path() + "/a\\b/c")));
  EXPECT_TRUE(QDir(Q(root.Path("a/b/c"))).exists());
  // Asking for a folder that already exists succeeds as well.
  EXPECT_TRUE(Util_CreateMutilDir(Q(root.Path("a/b/c"))));
}

TEST(FileReplacing, TargetIsTheOldFileOrTheWholeNewOne) {
  test_support::TempDir root;
  const std::string target = root.Path("target.txt");
  WriteFile(target, "old");
  // Set explicitly so that the mode compared later does not depend on the umask.
  chmod(target.c_str(), 0640);
  WriteFile(root.Path("source.txt"), "new content");

  EXPECT_TRUE(Util_CopyFileReplacing(Q(root.Path("source.txt")), Q(target)));
  EXPECT_EQ(ReadFile(target), "new content");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its mode";

  // Two failures, a missing source and a missing target folder; neither may disturb the existing
  // file.
  EXPECT_FALSE(Util_CopyFileReplacing(Q(root.Path("missing")), Q(target)));
  EXPECT_FALSE(Util_WriteFileReplacing(Q(root.Path("no/folder/x")), "bytes"));
  EXPECT_EQ(ReadFile(target), "new content");
  // Hidden files are listed too, so a temporary file left behind under a dotted name would show
  // up.
  EXPECT_EQ(QDir(Q(root.path())).entryList(QDir::Files | QDir::Hidden),
            QStringList({"source.txt", "target.txt"}));
}

// Answers the save dialog as a person would while it lives: types `chosen`
// into the name field, accepts, and answers whether to replace the file; a
// dialog still open after that is cancelled.
std::unique_ptr<QTimer> AnswerSaveDialog(const QString& chosen,
                                         QMessageBox::StandardButton replace) {
  auto timer = std::make_unique<QTimer>();
  // Shared because the handler keeps its captures as constant copies; the flag has to last from
  // one tick to the next.
  auto chose = std::make_shared<bool>(false);
  QObject::connect(timer.get(), &QTimer::timeout, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    // The question whether to replace opens over the file dialog and is then the active modal
    // window, so it is answered first.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(replace)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // The file dialog is active again after a choice when the replacement was refused;
      // cancelling it lets the blocked call return.
      if (*chose) {
        dialog->reject();
        return;
      }
      *chose = true;
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
      // Queued so that this handler returns first. accept() may open the replace question and wait
      // in it, and Qt does not fire a timer again while its handler is still running, so a direct
      // call would leave the question unanswered.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
  timer->start(20);
  return timer;
}

TEST(SaveFileToPath, ReplacesAFileOnlyWhenTheUserAgrees) {
  client_test::App();
  test_support::TempDir root;
  WriteFile(root.Path("capture.jpg"), "picture");
  struct Case {
    QMessageBox::StandardButton answer;
    std::string left;
  } cases[] = {{QMessageBox::Yes, "picture"}, {QMessageBox::No, "older"}};
  for (const Case& c : cases) {
    WriteFile(root.Path("saved.jpg"), "older");
    // Must stay a named variable: the timer stops when it is destroyed, and the dialog would then
    // wait forever.
    const auto answering = AnswerSaveDialog(Q(root.Path("saved.jpg")), c.answer);
    // The result is true for both answers, so only the file's content tells whether it was
    // replaced.
    EXPECT_TRUE(Util_SaveFileToPath(nullptr, Q(root.Path("capture.jpg")), Q(root.Path("x.jpg")),
                                    "Images (*.jpg)"));
    EXPECT_EQ(ReadFile(root.Path("saved.jpg")), c.left);
  }
  // No timer is running here, so a dialog opened by mistake would hang the test.
  EXPECT_TRUE(Util_SaveFileToPath(nullptr, Q(root.Path("none.jpg")), "", ""))
      << "no source: nothing to ask";
}

TEST(TemporaryFileName, StampedNameWithDefaultPrefix) {
  // The prefix, then groups of eight, six and three digits, one or two more digits, and the suffix
  // as passed in.
  const QRegularExpression form("^quorvat_\\d{8}_\\d{6}_\\d{3}_\\d{1,2}\\.jpg$");
  EXPECT_TRUE(form.match(Util_GetTemporaryFileName(".jpg")).hasMatch());
  EXPECT_TRUE(Util_GetTemporaryFileName(".zip", "log_").startsWith("log_"));
}

TEST(TemporaryFileName, FolderIsTheUsersPrivateOne) {
  test_support::TempDir root;
  ScopedEnv tmpdir("TMPDIR", root.path().c_str());
  // The user id is part of the name, so users who share a TMPDIR get different folders: id 1000
  // gives quorvat-1000.
  EXPECT_EQ(Util_GetTemporaryDir(), Q(root.Path("quorvat-" + std::to_string(getuid()))));
}

TEST(MainThread, KnownOnlyOnceRecordedAndOnlyOnThatThread) {
  // Needs the recorded id to be unset still, which is why the test clears it again at the end.
  EXPECT_FALSE(Util_IsCurrentInMainThread());
  g_mainThreadId = QThread::currentThreadId();
  EXPECT_TRUE(Util_IsCurrentInMainThread());
  // Starts as true so that only an answer from the other thread can make it false; join() makes it
  // readable.
  bool other = true;
  std::thread([&] { other = Util_IsCurrentInMainThread(); }).join();
  EXPECT_FALSE(other);
  g_mainThreadId = nullptr;
}

}  // namespace

/*
 * Checks the client's log from the calling threads down to the bytes in its file. Lines are queued
 * by log and written by a worker in batches of ten; flush, logPathFileName and PureInstance write
 * out what is still waiting. The tests therefore either wait for the worker or force the writing
 * before they read the file. Some hold the worker up, at a FIFO or in a hook, or kill a whole
 * process to see which lines survive. Texts removes the time stamps and checks the form of each
 * line on the way.
 */
#include "client/log_config/local_log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/log_config/background_writer.h"
#include "client/log_config/local_config.h"
#include "platform/webhost/host_settings.h"
#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace {

using client_test::ScopedEnv;
using client_test::WaitFor;

class LocalLogTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = QString::fromStdString(state_.Path("QUORVATEACHER")); }
  // Ends the log, so the next test's ShareInstance starts a new one with a file in that test's own
  // folder.
  void TearDown() override { CLocalLog::PureInstance(); }

  CLocalLog* Start() {
    CLocalLog* log = CLocalLog::ShareInstance();
    path_ = log->logPathFileName().toStdString();
    return log;
  }
  // The file's lines without their stamps; CR LF ends every line.
  QStringList Texts() const {
    const QString content = QString::fromLatin1(test_support::ReadFile(path_).c_str());
    QStringList lines = content.split("\r\n");
    // A text that ends in CR LF leaves an empty last piece after the split; anything else there
    // would be an unfinished line.
    EXPECT_EQ(lines.takeLast(), "") << "the file ends in CR LF";
    static const QRegularExpression stamp("^\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d_\\d\\d\\d ");
    QStringList texts;
    for (const QString& line : lines) {
      EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
      EXPECT_FALSE(line.contains('\n')) << line.toStdString();
      // The stamp takes 19 characters: 5 for the day, a space, 8 for the time, an underscore, 3
      // for the milliseconds and a space.
      texts << line.mid(19);
    }
    return texts;
  }

  test_support::TempDir state_;
  // Declared after state_, whose path it uses. It is in place before SetUp runs, and child
  // processes inherit it.
  ScopedEnv env_{"XDG_STATE_HOME", state_.path().c_str()};
  QString folder_;
  std::string path_;
};

QStringList Numbered(int from, int to) {
  QStringList lines;
  for (int i = from; i < to; ++i)
    lines << QString("line %1").arg(i);
  return lines;
}

TEST_F(LocalLogTest, FileIsNamedByTheStartInTheStateFolder) {
  Start();
  EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(folder_) +
                                 "/log_\\d{8}_\\d{6}_\\d{3}\\.txt$")
                  .match(QString::fromStdString(path_))
                  .hasMatch())
      << path_;
  EXPECT_TRUE(QDir(folder_).exists());
  EXPECT_FALSE(test_support::Exists(path_)) << "made by the first write";
}

TEST_F(LocalLogTest, LinesReachTheFileInBatchesOfTen) {
  CLocalLog* log = Start();
  for (const QString& line : Numbered(0, 9))
    log->log(line);
  // Nothing signals that a write did not happen, so the worker gets ample time to do it wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(test_support::Exists(path_)) << "nine lines stay queued";
  log->log("line 9");
  ASSERT_TRUE(WaitFor([&] { return Texts().size() == 10; }));
  EXPECT_EQ(Texts(), Numbered(0, 10));
}

TEST_F(LocalLogTest, FlushAndShutDownWriteEverythingInOrder) {
  CLocalLog* log = Start();
  log->log("one");
  log->log("two");
  log->flush();
  EXPECT_EQ(Texts(), QStringList({"one", "two"}));

  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t) {
    producers.emplace_back([log, t] {
      for (int i = 0; i < 250; ++i)
        log->log(QString("t%1 %2").arg(t).arg(i));
    });
  }
  // The producers have to be finished before "last" is queued, otherwise it could land among their
  // lines.
  for (std::thread& producer : producers)
    producer.join();
  log->log("last");
  CLocalLog::PureInstance();
  const QStringList texts = Texts();
  // Two lines from before the threads, 4 * 250 from them and the last one make 1003.
  ASSERT_EQ(texts.size(), 2 + 4 * 250 + 1);
  EXPECT_EQ(texts.last(), "last");
  for (int t = 0; t < 4; ++t) {
    // Lines of different threads may mix in any order; what must hold is the order within one
    // thread, so each thread's lines are picked out by their prefix.
    const QStringList mine = texts.filter(QRegularExpression(QString("^t%1 ").arg(t)));
    QStringList expected;
    for (int i = 0; i < 250; ++i)
      expected << QString("t%1 %2").arg(t).arg(i);
    EXPECT_EQ(mine, expected) << "thread " << t;
  }
}

TEST_F(LocalLogTest, TextIsWrittenAsLatin1) {
  CLocalLog* log = Start();
  // The two-byte character exists in Latin-1 and becomes the single byte 0xe9. The three-byte ones
  // do not, and each becomes one question mark, not three.
  log->log(QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 end"));
  log->log("%s=%d", "\xe4\xb8\xad", 7);
  log->flush();
  const std::string content = test_support::ReadFile(path_);
  EXPECT_NE(content.find("caf\xe9 ?? end\r\n"), std::string::npos);
  EXPECT_NE(content.find(" ?=7\r\n"), std::string::npos);
}

// A printf-style text is read as UTF-8 exactly as a QString made from it.
TEST_F(LocalLogTest, PrintfTextsReadAsUtf8LikeTheirQString) {
  // Some literals are split because a hex escape takes in as many hex digits as follow: without
  // the split, the "b" after \xff would become part of the number.
  const char* texts[] = {
      "\xc3\xbf Latin-1's last",
      "\xf0\x9f\x98\x80 beyond 16 bits",
      "a\xff"
      "b stray byte",
      "cut short \xe4\xb8",
      "\xc0\xaf overlong",
      "\xed\xa0\x80 surrogate",
      "\xef\xbb\xbf"
      "mark",
      "\xf4\x90\x80\x80 too high",
  };
  CLocalLog* log = Start();
  for (const char* text : texts) {
    log->log("%s", text);
    log->log(QString::fromUtf8(text));
  }
  log->flush();
  const std::string content = test_support::ReadFile(path_);
  std::vector<std::string> lines;
  // Works on raw bytes: a line runs from `at` to the CR LF at `end`, the first 19 bytes are its
  // stamp, and the next line starts 2 bytes after `end`.
  for (size_t at = 0, end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(content.substr(at + 19, end - at - 19));
  ASSERT_EQ(lines.size(), 2 * std::size(texts));
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(lines[2 * i], lines[2 * i + 1]) << texts[i];
}

TEST_F(LocalLogTest, PrintfTextsOfAnyLengthArriveWhole) {
  CLocalLog* log = Start();
  const size_t lengths[] = {0, 255, 256, 511, 5000, 100000};
  for (size_t length : lengths) {
    const std::string text(length, 'x');
    log->log("[%s]", text.c_str());
  }
  log->flush();
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), static_cast<int>(std::size(lengths)));
  // The brackets add two characters, so length 0 gives "[]" and 5000 gives 5002; a text cut short
  // would be noticed by its size.
  for (size_t i = 0; i < std::size(lengths); ++i)
    EXPECT_EQ(texts[i].size(), static_cast<int>(lengths[i] + 2)) << lengths[i];
}

// The worker has taken a batch and is blocked opening a FIFO that nobody
// reads yet: logPathFileName must not return before that batch is written.
TEST_F(LocalLogTest, FlushWaitsForTheBatchTheWorkerHasTaken) {
  CLocalLog* log = Start();
  // Opening a FIFO for writing blocks until someone opens it for reading. It has to be there
  // before the tenth line, since the first write would otherwise make a plain file.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  for (const QString& line : Numbered(0, 10))
    log->log(line);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  log->log("line 10");

  std::atomic<bool> returned{false};
  std::thread caller([&] {
    log->logPathFileName();
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned) << "returned while lines were still on their way";

  // With O_NONBLOCK the open returns whether or not a writer is there, and later reads can't hang.
  // This open is also what lets the worker go on.
  const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  auto drain = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof(buffer))) > 0)
      received.append(buffer, static_cast<size_t>(n));
  };
  // The pipe is emptied during the wait, since a full one would block the writer and the caller
  // would never return.
  ASSERT_TRUE(WaitFor([&] {
    drain();
    return returned.load();
  }));
  // Bytes may have arrived between the last drain and the moment `returned` was seen, so one more
  // pass collects them.
  drain();
  caller.join();
  close(reader);
  // The FIFO makes way for a plain file with the received bytes, so that Texts can check them as
  // usual.
  unlink(path_.c_str());
  test_support::WriteFile(path_, received);
  EXPECT_EQ(Texts(), Numbered(0, 11));
}

// Killed 1 ms after a burst of 2,000 lines logged 20 to 50 us apart, a
// process keeps every line its log's worker had taken: the worker takes
// each ten as they come, so only the last of them can be missing.
TEST_F(LocalLogTest, KillRightAfterABurstLosesOnlyTheLastLines) {
  constexpr int kLines = 2000;
  const pid_t child = fork();
  if (child == 0) {
    // This process hasn't started its own log here, so the single file found later is the child's.
    // If the program can't be started, exit code 127 fails the check for SIGKILL below.
    execl(LOG_CHILD, LOG_CHILD, std::to_string(kLines).c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const QStringList files = QDir(folder_).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  path_ = (folder_ + "/" + files[0]).toStdString();
  const QStringList texts = Texts();
  EXPECT_EQ(texts, Numbered(0, texts.size()).replaceInStrings("line", "burst line"))
      << "the lines kept are the first ones, whole and in order";
  // With batches of ten, at most 20 of the 2,000 lines may be missing.
  EXPECT_LE(kLines - texts.size(), 2 * CLocalLog::kBatchLines);
}

// Held after their wake-ups, the workers of the user configuration and of
// the log outlive their stops: what they would have written is written by
// the caller all the same, and the log says so.
TEST_F(LocalLogTest, WorkersThatOutliveTheirStopStillHaveTheirDataWritten) {
  static std::atomic<int> held{0};
  static std::atomic<bool> released{false};
  // The hook captures nothing, so the two variables it shares with the test are static. Each
  // worker that reaches it is counted and then parked until `released` is set.
  BackgroundWriter::setWaitHookForTesting([](QObject*) {
    ++held;
    while (!released)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  test_support::TempDir data;
  webhost::HostSettings settings = webhost::DefaultHostSettings();
  settings.data_home = data.path();
  webhost::SetHostSettings(settings);
  CLocalLog* log = Start();
  CLocalConfig* config = CLocalConfig::ShareInstance();
  const std::string config_path = config->configPathFileName().toStdString();
  config->SetAutoUploadLogWhenAdvice(true);
  log->log("one");
  log->log("two");
  // Both workers must be parked before the first stop, or one of them might still end in the
  // normal way.
  ASSERT_TRUE(WaitFor([] { return held == 2; }));

  // The configuration ends first, while the log can still take the line about its worker. The
  // log's own worker adds the second one, which is why the same text is expected twice, after the
  // two queued lines.
  CLocalConfig::PureInstance();
  EXPECT_EQ(test_support::ReadFile(config_path), R"({"advice":{"up_log":true}})");
  CLocalLog::PureInstance();
  EXPECT_EQ(Texts(),
            QStringList({"one", "two", "log thread is not quited", "log thread is not quited"}));
  // Lets the parked threads run on, then removes the hook so that workers of later tests aren't
  // held.
  released = true;
  BackgroundWriter::setWaitHookForTesting(nullptr);
}

// The log outlives its end: a late call from any thread, through a pointer
// kept from before or a fresh ShareInstance, goes to standard error; no
// second log, file or worker is made.
TEST_F(LocalLogTest, LinesAfterTheEndGoToStandardErrorFromAnyThread) {
  CLocalLog* log = Start();
  log->log("before");
  CLocalLog::PureInstance();
  testing::internal::CaptureStderr();
  std::vector<std::thread> late;
  std::atomic<int> others{0};
  for (int t = 0; t < 4; ++t) {
    late.emplace_back([log, t, &others] {
      CLocalLog* shared = CLocalLog::ShareInstance();
      // Counts the threads that were given a different object; the sum must stay 0.
      others += shared != log;
      shared->log("late %d", t);
      log->log(QString("kept %1").arg(t));
      shared->flush();
    });
  }
  for (std::thread& thread : late)
    thread.join();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(others, 0);
  // The late calls, flush included, leave the old file as it was and create no other.
  EXPECT_EQ(Texts(), QStringList({"before"}));
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files).size(), 1);
  for (int t = 0; t < 4; ++t) {
    // The space before the text is the end of the stamp, and the CR LF after it shows that threads
    // didn't cut into each other's lines.
    for (const std::string& text : {"late " + std::to_string(t), "kept " + std::to_string(t)})
      EXPECT_NE(errors.find(" " + text + "\r\n"), std::string::npos) << text << "\n" << errors;
  }
}

TEST_F(LocalLogTest, StartDeletesTextFilesOlderThanSevenDays) {
  struct Case {
    const char* name;
    int days_ago;
    bool kept;
  } cases[] = {
      {"eight.txt", 8, false}, {"thirty.txt", 30, false}, {"seven.txt", 7, true},
      {"today.txt", 0, true},  {"eight.log", 8, true},
  };
  QDir().mkpath(folder_);
  for (const Case& c : cases) {
    const std::string file = (folder_ + "/" + c.name).toStdString();
    test_support::WriteFile(file, "x");
    // Age counts in calendar days: run at six in the evening, "seven.txt" is seven days and six
    // hours old and still has to be kept. Noon keeps the file times well away from a change of
    // day.
    const QDateTime noon(QDate::currentDate().addDays(-c.days_ago), QTime(12, 0));
    struct utimbuf times = {noon.toSecsSinceEpoch(), noon.toSecsSinceEpoch()};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
  }
  // The files are checked right after this, so old ones must be gone by the time Start returns.
  Start();
  for (const Case& c : cases)
    EXPECT_EQ(test_support::Exists((folder_ + "/" + c.name).toStdString()), c.kept) << c.name;
}

}  // namespace

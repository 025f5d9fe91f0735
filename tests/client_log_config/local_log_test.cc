#include "client/log_config/local_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace {

using client_test::ScopedEnv;
using client_test::WaitFor;

class LocalLogTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = QString::fromStdString(state_.Path("QUORVATEACHER")); }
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
    EXPECT_EQ(lines.takeLast(), "") << "the file ends in CR LF";
    static const QRegularExpression stamp("^\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d_\\d\\d\\d ");
    QStringList texts;
    for (const QString& line : lines) {
      EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
      EXPECT_FALSE(line.contains('\n')) << line.toStdString();
      texts << line.mid(19);
    }
    return texts;
  }

  test_support::TempDir state_;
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
  for (std::thread& producer : producers)
    producer.join();
  log->log("last");
  CLocalLog::PureInstance();
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), 2 + 4 * 250 + 1);
  EXPECT_EQ(texts.last(), "last");
  for (int t = 0; t < 4; ++t) {
    const QStringList mine = texts.filter(QRegularExpression(QString("^t%1 ").arg(t)));
    QStringList expected;
    for (int i = 0; i < 250; ++i)
      expected << QString("t%1 %2").arg(t).arg(i);
    EXPECT_EQ(mine, expected) << "thread " << t;
  }
}

TEST_F(LocalLogTest, TextIsWrittenAsLatin1) {
  CLocalLog* log = Start();
  log->log(QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 end"));
  log->log("%s=%d", "\xe4\xb8\xad", 7);
  log->flush();
  const std::string content = test_support::ReadFile(path_);
  EXPECT_NE(content.find("caf\xe9 ?? end\r\n"), std::string::npos);
  EXPECT_NE(content.find(" ?=7\r\n"), std::string::npos);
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
  for (size_t i = 0; i < std::size(lengths); ++i)
    EXPECT_EQ(texts[i].size(), static_cast<int>(lengths[i] + 2)) << lengths[i];
}

// The worker has taken a batch and is blocked opening a FIFO that nobody
// reads yet: logPathFileName must not return before that batch is written.
TEST_F(LocalLogTest, FlushWaitsForTheBatchTheWorkerHasTaken) {
  CLocalLog* log = Start();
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

  const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  auto drain = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof(buffer))) > 0)
      received.append(buffer, static_cast<size_t>(n));
  };
  ASSERT_TRUE(WaitFor([&] {
    drain();
    return returned.load();
  }));
  drain();
  caller.join();
  close(reader);
  unlink(path_.c_str());
  test_support::WriteFile(path_, received);
  EXPECT_EQ(Texts(), Numbered(0, 11));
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
    const QDateTime noon(QDate::currentDate().addDays(-c.days_ago), QTime(12, 0));
    struct utimbuf times = {noon.toSecsSinceEpoch(), noon.toSecsSinceEpoch()};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
  }
  Start();
  for (const Case& c : cases)
    EXPECT_EQ(test_support::Exists((folder_ + "/" + c.name).toStdString()), c.kept) << c.name;
}

}  // namespace

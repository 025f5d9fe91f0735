#ifndef TESTS_FEEDBACK_FEEDBACK_TEST_ENV_H_
#define TESTS_FEEDBACK_FEEDBACK_TEST_ENV_H_

#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "tests/client/client_test_env.h"
#include "tests/support/temp_dir.h"

namespace feedback_test {

// A home of its own for one test: TMPDIR (so the private temporary folder),
// the XDG folders and the Desktop and Documents folders all lie in a fresh
// folder whose name is not Latin-1. The Desktop folder is not made.
class UserFolders {
 public:
  UserFolders();

  QString root() const;
  // The user's private temporary folder.
  QString privateTemp() const;
  QString desktop() const;
  QString documents() const;

 private:
  test_support::TempDir dir_;
  QString root_;
  client_test::ScopedEnv tmpdir_;
  client_test::ScopedEnv config_home_;
  client_test::ScopedEnv data_home_;
  client_test::ScopedEnv state_home_;
};

// The names of the files in `folder`.
QStringList FilesIn(const QString& folder);

// Answers every message box of the client that opens while it lives: records
// its text and closes it.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();

  QStringList texts() const { return texts_; }

 private:
  QTimer timer_;
  QStringList texts_;
};

}  // namespace feedback_test

#endif  // TESTS_FEEDBACK_FEEDBACK_TEST_ENV_H_

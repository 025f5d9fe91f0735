#ifndef TESTS_CLIENT_CLIENT_TEST_ENV_H_
#define TESTS_CLIENT_CLIENT_TEST_ENV_H_

#include <QString>

#include <functional>
#include <ostream>

#include "tests/support/scoped_env.h"

class QApplication;

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace client_test {

using test_support::ScopedEnv;

// The test program's Qt application on the offscreen platform (unless the
// environment names another), made on first use.
QApplication* App();

// Polls `done` for up to `seconds`, running Qt's events between polls.
bool WaitFor(const std::function<bool()>& done, double seconds = 5);

}  // namespace client_test

#endif  // TESTS_CLIENT_CLIENT_TEST_ENV_H_

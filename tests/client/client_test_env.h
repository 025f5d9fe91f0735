#ifndef TESTS_CLIENT_CLIENT_TEST_ENV_H_
#define TESTS_CLIENT_CLIENT_TEST_ENV_H_

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include <ostream>

class QApplication;

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace client_test {

// Sets or removes an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The test program's Qt application on the offscreen platform (unless the
// environment names another), made on first use.
QApplication* App();

// Polls `done` for up to `seconds`, running Qt's events between polls.
bool WaitFor(const std::function<bool()>& done, double seconds = 5);

}  // namespace client_test

#endif  // TESTS_CLIENT_CLIENT_TEST_ENV_H_

#ifndef TESTS_SUPPORT_SILENT_LISTENER_H_
#define TESTS_SUPPORT_SILENT_LISTENER_H_

#include <string>

namespace test_support {

// A socket of 127.0.0.2 that takes connections and never answers: an
// address other than 127.0.0.1 that still stays on this machine.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // "http://127.0.0.2:<port>" + path.
  std::string Url(const std::string& path) const;

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SILENT_LISTENER_H_

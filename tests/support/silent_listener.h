#ifndef TESTS_SUPPORT_SILENT_LISTENER_H_
#define TESTS_SUPPORT_SILENT_LISTENER_H_

#include <string>

namespace test_support {

// A socket that takes connections and never answers. By default on
// 127.0.0.2: an address other than 127.0.0.1 that still stays on this
// machine.
class SilentListener {
 public:
  explicit SilentListener(const std::string& address = "127.0.0.2");
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // "http://<address>:<port>" + path.
  std::string Url(const std::string& path) const;
  int port() const { return port_; }

 private:
  std::string address_;
  int fd_;
  int port_ = 0;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SILENT_LISTENER_H_

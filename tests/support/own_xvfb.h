#ifndef TESTS_SUPPORT_OWN_XVFB_H_
#define TESTS_SUPPORT_OWN_XVFB_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// An Xvfb of its own with one 24-bit screen of the given size, so that no
// other test's windows or input reach it. It goes with the test process
// however that ends, and is ended when the object goes.
class OwnXvfb {
 public:
  OwnXvfb(int width, int height, const std::vector<std::string>& extra_arguments = {});
  ~OwnXvfb();
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  // ":N", empty when the server did not start.
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_OWN_XVFB_H_

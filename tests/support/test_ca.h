#ifndef TESTS_SUPPORT_TEST_CA_H_
#define TESTS_SUPPORT_TEST_CA_H_

#include <string>

namespace test_support {

// A certificate authority made for this test process, and a server
// certificate it signed for 127.0.0.1 and localhost. Code under test trusts
// `ca_file`; TLS verification stays on.
struct TestCa {
  std::string ca_file;
  std::string cert_file;
  std::string key_file;

  // Made on first use, removed when the process ends.
  static const TestCa& Get();
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_CA_H_

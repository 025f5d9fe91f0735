#ifndef TESTS_SUPPORT_CLOSED_PORT_H_
#define TESTS_SUPPORT_CLOSED_PORT_H_

namespace test_support {

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago), so
// that a connection to it is refused.
int ClosedPort();

}  // namespace test_support

#endif  // TESTS_SUPPORT_CLOSED_PORT_H_

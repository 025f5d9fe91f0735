#ifndef TESTS_UPDATER_QOE_EXPECT_H_
#define TESTS_UPDATER_QOE_EXPECT_H_

#include <string>

#include "include/qoe_event.h"

namespace updater_test {

// The exact text a record with `expected`'s members must have, taking the
// time from `body` after checking it is the local time within a minute of
// now. Empty when `body` holds no well-formed time.
std::string ExpectedQoeText(const std::string& body, QoeRecord expected);

}  // namespace updater_test

#endif  // TESTS_UPDATER_QOE_EXPECT_H_
